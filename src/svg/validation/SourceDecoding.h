// Turns the bytes of an SVG file into text without guessing: UTF-8, UTF-16
// and three single-byte encodings are accepted, everything else is refused
// with a reason. No byte is ever replaced or dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

enum class SourceEncoding { Utf8 = 0, Utf16, Utf16Le, Utf16Be, Ascii, Latin1, Windows1252, Unknown };

struct DeclaredEncoding {
    std::string value;  // as written; empty when there is no usable declaration
    std::size_t valueOffset = 0;
    std::size_t valueLength = 0;
};

inline constexpr std::size_t kMaxSourceFileBytes = 33554432;  // 32 MiB
inline constexpr std::size_t kMaxSourceTextBytes = 16777216;  // 16 MiB

// Refuses NUL, bad lead or continuation bytes, cut sequences, overlong forms,
// surrogates and code points beyond U+10FFFF.
bool IsStrictUtf8(std::string_view bytes);
DeclaredEncoding FindDeclaredEncoding(std::string_view text);
SourceEncoding NormalizeEncodingName(std::string_view name);
bool DecodeSourceBytes(const std::string& bytes, wxString& text, SvgSourceDiagnostic& diagnostic);
// The same decoding, ending in strict UTF-8 (no NUL, no surrogate) instead of
// toolkit text: what the source checks read, without a round trip through
// wide characters.
// With `sameAsBytes`, bytes that are the UTF-8 text as they stand are not
// copied: `utf8` stays empty, the flag is set and the caller reads `bytes`.
bool DecodeSourceBytesToUtf8(const std::string& bytes, std::string& utf8, SvgSourceDiagnostic& diagnostic,
                             bool* sameAsBytes = nullptr);
// The text with a declared encoding renamed to UTF-8, which is what it is
// handled as from here on.
wxString DecodeSourceAsUtf8(const wxString& text);
// The same on UTF-8 text, in place; false when there is no declaration.
bool RenameDeclaredEncodingToUtf8(std::string& utf8);

// Strict conversion of toolkit text to UTF-8: false for a surrogate, a NUL or
// a code point beyond U+10FFFF, or when the result would exceed `maxBytes`
// (then `tooLong` is set), or when cancelled on the way.
bool TextToStrictUtf8(const wxString& text, std::string& out, std::size_t maxBytes, bool& tooLong,
                      const CancelCallback* cancel = nullptr);

}  // namespace swsvg

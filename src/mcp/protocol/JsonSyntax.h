// Whether a text is one JSON value, found by one forward pass that builds
// nothing: no token is copied, however long a string or number is, so the
// check of a line costs no memory beyond its nesting. The JSON library's
// own checking copies every token twice while it reads it, which for one
// long string costs several times the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace swmcp {

enum class JsonSyntax {
    Valid,
    Invalid,
    // Well formed, but a number's value lies past what a double holds,
    // which the library refuses; only its own reading can tell.
    NumberOutOfRange,
};

// RFC 8259 JSON as the library reads it: an optional UTF-8 byte order mark,
// one value between blanks, strings of valid UTF-8 with no control
// character and escapes whose surrogates pair up.
JsonSyntax CheckJsonSyntax(std::string_view text);

// Where and why a text is not one JSON value the library takes: the first
// fault in reading order (for NumberOutOfRange, the first such number).
struct JsonSyntaxFault {
    JsonSyntax syntax = JsonSyntax::Valid;
    // The byte offset of the fault (of the number, for NumberOutOfRange).
    std::size_t at = 0;
    // The token read when it was found: [tokenStart, tokenEnd), the faulty
    // byte included.
    std::size_t tokenStart = 0;
    std::size_t tokenEnd = 0;
    const char* reason = "";
};
JsonSyntaxFault DiagnoseJsonSyntax(std::string_view text);

// An error reply quotes at most this much of the token, so that it never
// grows with the line.
inline constexpr std::size_t kQuotedTokenBytes = 64;

// The bytes [from, to) of `text` as a reply quotes them: the last
// kQuotedTokenBytes of them, after "…" when cut, with control bytes and
// bytes that are no well-formed UTF-8 written as \xNN.
std::string QuotedTokenTail(std::string_view text, std::size_t from, std::size_t to);

// "Parse error at byte N: <reason>; read '<quoted token>'." for a fault
// DiagnoseJsonSyntax found in `text`.
std::string JsonSyntaxMessage(std::string_view text, const JsonSyntaxFault& fault);

}  // namespace swmcp

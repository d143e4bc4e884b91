// Recognising an SVG that an IDE hands the editor for inline editing: the
// session folder layout, the descriptor the IDE writes beside the exchange
// file, the strict JSON rules its files are read under, and the binding of a
// document to its session.
//
// Layout: <base>/inline-sessions/<session id>/exchange.svg, with the
// descriptor shapewright-inline.json in the same folder. The session id is a
// UUID version 4 text. Nothing here writes to the disk or throws: a file
// that does not read as a session in every respect is a plain document.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include "svg/document/DocumentServices.h"

namespace swide {

using InlineSvgContext = swsvg::InlineSvgContext;
using swsvg::HasPlainDirectoryAncestors;
using swsvg::IsSameInlineSession;

inline constexpr const char* kInlineSessionsFolderName = "inline-sessions";
inline constexpr const char* kExchangeFileName = "exchange.svg";
inline constexpr const char* kDescriptorFileName = "shapewright-inline.json";
inline constexpr const char* kOwnerFileName = "shapewright-inline-owner.json";
inline constexpr const char* kLifecycleFileName = "shapewright-inline-state.json";

// The descriptor and the session's records are small by contract.
inline constexpr std::size_t kSmallSessionFileLimit = 4096;
// The host name as the title and the Save command show it.
inline constexpr std::size_t kMaxHostNameBytes = 1024;
inline constexpr std::size_t kMaxHostNameCodePoints = 240;

// The whole text is a UUID version 4: 8-4-4-4-12 hexadecimal digits of
// either case, version digit 4, variant digit one of 8 9 a b (either case).
bool IsUuidV4Text(std::string_view text);

// The path (UTF-8) is laid out as an exchange file: absolute (not "//"),
// last element exactly "exchange.svg", grandparent exactly
// "inline-sessions", parent a session id, no NUL, no "." or ".." element.
// No disk access.
bool IsInlineExchangePath(const std::string& path);

// A regular file reached without a final link, with exactly one link; when
// `content` is given, at most 4096 bytes read whole and unchanged (size,
// link count and write time) during the read.
bool ReadSmallRegularFile(const std::string& path, std::string* content);

// 1 to 1024 bytes of well-formed UTF-8, not "." or "..", at most 240 code
// points, none of them a control, a slash or backslash, a line or paragraph
// separator or a bidirectional control.
bool IsValidHostDisplayName(std::string_view text);

// A reader's own two messages for the strict rules' refusals.
struct StrictJsonMessages {
    const char* nesting;
    const char* duplicate;
};

// Parses one complete JSON value (no comments, valid UTF-8 strings) that
// must be an object whose member names are exactly `expected`: containers
// are allowed only as members' values and only flat; a member named twice,
// even with equal values, or a member inside a nested object is refused.
// Throws std::runtime_error: the nesting or duplicate message, or the JSON
// library's parse error; a non-object or other member set throws
// `typeMessage`.
nlohmann::json ReadStrictJsonObject(std::string_view text, const std::set<std::string>& expected,
                                    const StrictJsonMessages& messages, const char* typeMessage);

// The binding the descriptor text describes for that exchange file; none
// for anything but exactly the five members with their required values.
std::optional<InlineSvgContext> ParseInlineSvgContext(std::string_view descriptor, const wxString& exchangeFile);

// The binding of a file the editor is about to load: the layout, plain
// folders above it, a single-linked exchange file and a descriptor beside
// it that parses. None on any failure.
std::optional<InlineSvgContext> FindInlineSvgContextForFile(const wxString& path);

}  // namespace swide

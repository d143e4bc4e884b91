// File paths in the bridge's JSON. A POSIX path is bytes, and JSON text is
// UTF-8: a path that is not UTF-8 cannot be written as it is, and writing
// its stray bytes as U+FFFD would give two files one path. Such a path is
// written escaped instead: kEscapedPathPrefix, then the path with each
// byte that is no part of well-formed UTF-8, and each '%', as %XX (two
// upper-case hex digits). No absolute path starts with the prefix, so an
// escaped path is told from a plain one, and unescaping gives the bytes
// back. A path that is UTF-8 is written as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace swmcp {

inline constexpr std::string_view kEscapedPathPrefix = "bytes:";

// The path as a reply writes it.
std::string PathTextForReply(std::string_view bytes);
// A list of them, each as a reply writes it.
nlohmann::json PathTextsForReply(const std::vector<std::string>& paths);
// Whether PathTextForReply escapes it.
bool PathNeedsEscape(std::string_view bytes);
// The bytes of an escaped path; nullopt for text that is no escaped path
// (no prefix, or a '%' not followed by two hex digits).
std::optional<std::string> UnescapePathText(std::string_view text);

// Every escaped path among the tools' path arguments in `arguments` (the
// members the catalogue names as paths, ToolPathArgumentNamesText, at any
// depth, as a string or a list of strings) replaced by its bytes; other text
// is left as it is.
void UnescapePathArguments(nlohmann::json& arguments);

// The name of the first of those members (in the same walk) that holds a
// NUL byte, itself or in one of its strings; empty when none does. No file
// is named by such a text: the bytes before the NUL would name another.
std::string FindPathArgumentWithNul(const nlohmann::json& arguments);

// The most of a path a text quotes: the system's longest path.
inline constexpr std::size_t kQuotedPathBytes = 4096;
// `text` with every whole quotation of a path argument longer than
// kQuotedPathBytes (the members above) cut to that many bytes, on a
// character's boundary, followed by "… (cut at N of M bytes)", so that a
// refusal never grows with the argument.
std::string CutQuotedPathArguments(std::string text, const nlohmann::json& arguments);
// The same for the messages of an error reply (its message and those of
// its rejection data).
void CutQuotedPathArgumentsInReply(nlohmann::json& reply, const nlohmann::json& arguments);

}  // namespace swmcp

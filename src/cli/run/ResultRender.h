// Prints the finished envelope once: as one compact JSON line on standard
// output, or as text with error diagnostics on standard error.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace swcli {

// JSON form: sorted keys, no blanks, UTF-8 written as it is, invalid bytes
// inside strings replaced by U+FFFD; nothing goes to `err`. Text form: the
// help text, version line, catalog/descriptor or operation summary, then one
// line per diagnostic (errors on `err`, `out` flushed first), then the report.
// Text form only: every text that comes from outside (paths, names, messages
// that quote them) is written through TerminalSafeText, so that a file name
// cannot move the cursor, retitle the terminal or break the layout.
void RenderTextResult(const nlohmann::json& envelope, bool json, std::ostream& out, std::ostream& err);

// `text` with its control characters escaped for a terminal: line feed,
// carriage return and tab as \n, \r and \t (kept as they are with
// `keepLineBreaks`), other C0 controls and DEL as \xHH, C1 controls as
// \u00HH, bytes that are not well-formed UTF-8 as \xHH, and a backslash
// doubled so that the escaped form reads back unambiguously. Everything else
// is written as it is.
std::string TerminalSafeText(std::string_view text, bool keepLineBreaks = false);

}  // namespace swcli

// Prints the finished envelope once: as one compact JSON line on standard
// output, or as text with error diagnostics on standard error.
#pragma once

#include <iosfwd>

#include <nlohmann/json.hpp>

namespace swcli {

// JSON form: sorted keys, no blanks, UTF-8 written as it is, invalid bytes
// inside strings replaced by U+FFFD; nothing goes to `err`. Text form: the
// help text, version line, catalog/descriptor or operation summary, then one
// line per diagnostic (errors on `err`, `out` flushed first), then the report.
void RenderTextResult(const nlohmann::json& envelope, bool json, std::ostream& out, std::ostream& err);

}  // namespace swcli

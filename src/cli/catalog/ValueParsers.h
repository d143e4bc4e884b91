// The small readers of option values: numbers, integers, colours, size and
// version lists, and the UTF-8 check of arguments. Each answers true with its
// result or false; none reports a diagnostic (the parser chooses code and
// message), none throws for bad input, none consults the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options/BatchOptionRecords.h"

namespace swcli {

inline constexpr std::int32_t kMaxSizeValue = 2048;
inline constexpr std::size_t kMaxSizeCount = 32;

// One selected icon version; a version list holds at most one of each, in
// the order hot, disabled, dark.
struct VersionEntry {
    sw::IconExplorerExportFormat exportFormat = sw::IconExplorerExportFormat::SvgHot;
    std::string suffix;  // "-hot", "-disabled", "-dark"

    bool operator==(const VersionEntry&) const = default;
};

// A finite decimal number in the general notation, an optional leading "+"
// allowed; -0 gives +0. Refuses infinities, NaN, hexadecimal and numbers that
// overflow or underflow a double.
bool ParseFiniteNumber(std::string_view text, double& value);
// Digits only, at most 2147483647; leading zeros allowed.
bool ParseNonNegativeInteger(std::string_view text, std::int32_t& value);
// "#RRGGBB" to 0xRRGGBBFF.
bool ParseOpaqueRgb(std::string_view text, std::uint32_t& rgba);
// "#RRGGBB" with upper-case letters, or "currentColor" exactly when allowed.
bool NormalizeColorValue(std::string_view text, bool allowCurrentColor, std::string& normalized);
// 1..32 distinct sizes of 1..2048, comma-separated, blanks allowed around
// each; the result is ascending.
bool ParseSizeList(std::string_view text, std::vector<std::int32_t>& sizes);
// Distinct "hot", "disabled", "dark", comma-separated.
bool ParseVersionList(std::string_view text, std::vector<VersionEntry>& versions);
// Strips blanks, tabs, line feeds and carriage returns at both ends.
std::string_view TrimAsciiWhitespace(std::string_view text);

// Well-formed UTF-8 (NUL bytes accepted). On false `message` names the
// zero-based offset of the first bad sequence's lead byte; on true it is
// left untouched.
bool IsValidUtf8(std::string_view bytes, std::string& message);

}  // namespace swcli

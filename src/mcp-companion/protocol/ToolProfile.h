// The companion's tool profiles: which of the catalogue's tools an MCP
// client sees and may call. The profile is chosen once on the command line
// and fixed for the life of the process, so the tool list never changes
// while a client is connected.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace swmcp {

enum class ToolProfile { Small = 0, Medium = 1, Full = 2 };

inline constexpr std::size_t kProfileListSize = 40;
// The small profile, in stored order (not catalogue order).
extern const std::array<std::string_view, kProfileListSize> kSmallProfileToolNames;
// What the medium profile adds to the small one, in stored order.
extern const std::array<std::string_view, kProfileListSize> kMediumProfileToolNames;

// Reads "--profile <small|medium|full>" from the arguments after the program
// name (full when absent). False with one English sentence in `message` on
// the first misuse: a joined value, a repeated option, a missing value or an
// unknown one. Other arguments are left alone.
bool ParseProfileOption(const std::vector<std::string>& arguments, ToolProfile& profile, std::string& message);

// "small", "medium" or "full".
std::string ProfileName(ToolProfile profile);

// Exact, case-sensitive membership; every name is in the full profile.
bool IsToolInProfile(ToolProfile profile, std::string_view canonicalName);

// {"shapewright/toolProfile": {name, toolCount, fullToolCount}}.
nlohmann::json BuildProfileMeta(ToolProfile profile, std::size_t toolCount, std::size_t fullToolCount);

}  // namespace swmcp

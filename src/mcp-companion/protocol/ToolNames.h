// Tool names as MCP clients write them. The catalogue and the editor use
// underscores between words ("document_getSvg"); a client may write dots
// in their place ("document.getSvg"). Nothing else is mapped: no case
// folding, no trimming, no aliases.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace swmcp {

// The catalogue name that `name` denotes once every "." is read as "_", or
// nothing when it names no tool (compared byte for byte, length included).
std::optional<std::string> CanonicalToolName(std::string_view name);

}  // namespace swmcp

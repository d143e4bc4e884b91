#include "mcp-companion/protocol/ToolNames.h"

#include "mcp/protocol/ToolCatalogue.h"

namespace swmcp {

std::optional<std::string> CanonicalToolName(std::string_view name)
{
    // The editor's own name list and mapping, so the companion refuses
    // exactly the names the bridge would not dispatch.
    std::string canonical = CanonicalizeMethodName(std::string(name));
    if (!IsCatalogueTool(canonical))
        return std::nullopt;
    return canonical;
}

}  // namespace swmcp

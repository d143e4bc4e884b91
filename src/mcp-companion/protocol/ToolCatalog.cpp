/*
 * Parses the catalogue and picks a profile's tools from it. Validation first gathers the
 * catalogue's names, then checks both profile lists against them, and only then filters, so a bad
 * list stops the start whichever profile was asked for.
 */
#include "mcp-companion/protocol/ToolCatalog.h"

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace swmcp {

nlohmann::json ParseToolCatalog(std::string_view text)
{
    return nlohmann::json::parse(text.begin(), text.end());
}

const nlohmann::json& LoadToolCatalog()
{
    // A static whose initialiser throws is initialised again on the next
    // call, which is the retry the contract promises.
    static const nlohmann::json catalogue = ParseToolCatalog(ToolCatalogJson());
    return catalogue;
}

nlohmann::json ValidateToolCatalog(const nlohmann::json& catalogue, ToolProfile profile)
{
    if (!catalogue.is_array())
        throw std::runtime_error("The MCP tool catalog must be an array.");
    std::set<std::string, std::less<>> names;
    for (const nlohmann::json& tool : catalogue) {
        const auto name = tool.is_object() ? tool.find("name") : tool.end();
        // The order matters: the name is read only once it is known to be a string, and the insert
        // fails on a duplicate.
        if (!tool.is_object() || name == tool.end() || !name->is_string() ||
            !names.insert(name->get<std::string>()).second)
            throw std::runtime_error("The MCP tool catalog contains an invalid or duplicate name.");
    }
    // Shared by both lists, so a name found in the small and the medium list also counts as a
    // duplicate.
    std::set<std::string_view> listed;
    const auto checkList = [&](const auto& list) {
        for (const std::string_view name : list) {
            if (!names.count(name) || !listed.insert(name).second)
                throw std::runtime_error("An MCP tool profile contains an unknown or duplicate name: " +
                                         std::string(name));
        }
    };
    checkList(kSmallProfileToolNames);
    checkList(kMediumProfileToolNames);

    if (profile == ToolProfile::Full)
        return catalogue;
    nlohmann::json tools = nlohmann::json::array();
    for (const nlohmann::json& tool : catalogue) {
        // Indexing a const object needs the key to exist; the first loop has made sure of that.
        if (IsToolInProfile(profile, tool["name"].get_ref<const std::string&>()))
            tools.push_back(tool);
    }
    return tools;
}

}  // namespace swmcp

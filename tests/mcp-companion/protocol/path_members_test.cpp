// Every member of every tool's schema that names a file or a folder, found
// by walking the catalogue the clients see at every depth, falls under the
// bridge's path rule: its escaped form gives the bytes back, and a NUL in it
// is found and named.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/ToolCatalog.h"
#include "mcp/protocol/PathText.h"

namespace {

using nlohmann::json;

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool SaysPath(const std::string& name, const json& schema)
{
    for (const char* exact : {"path", "paths", "destination"})
        if (name == exact)
            return true;
    for (const char* end : {"_path", "Path", "_paths", "Paths", "_folder", "Folder", "_directory", "Directory"})
        if (EndsWith(name, end))
            return true;
    const std::string about = schema.value("description", std::string());
    for (const char* words : {"bsolute path", "ative path", "older", "irectory"})
        if (about.find(words) != std::string::npos)
            return true;
    return false;
}

// A string, or a list of strings.
bool HoldsText(const json& schema)
{
    const json type = schema.value("type", json());
    if (type == "string")
        return true;
    return type == "array" && schema.contains("items") && schema.at("items").is_object() &&
           schema.at("items").value("type", json()) == "string";
}

// (tool, member, is a list) for every path member, at every depth.
std::vector<std::pair<std::string, std::pair<std::string, bool>>> PathMembers()
{
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> found;
    for (const json& tool : swmcp::LoadToolCatalog()) {
        const std::string name = tool.at("name").get<std::string>();
        std::vector<const json*> pending{&tool.at("inputSchema")};
        while (!pending.empty()) {
            const json* schema = pending.back();
            pending.pop_back();
            if (!schema->is_object())
                continue;
            if (const auto properties = schema->find("properties"); properties != schema->end())
                for (auto it = properties->begin(); it != properties->end(); ++it) {
                    if (it.value().is_object() && HoldsText(it.value()) && SaysPath(it.key(), it.value()))
                        found.push_back({name, {it.key(), it.value().value("type", json()) == "array"}});
                    pending.push_back(&it.value());
                }
            for (const char* nested : {"items", "oneOf", "anyOf", "allOf"}) {
                const auto it = schema->find(nested);
                if (it == schema->end())
                    continue;
                if (it->is_array())
                    for (const json& each : *it)
                        pending.push_back(&each);
                else
                    pending.push_back(&*it);
            }
        }
    }
    return found;
}

TEST(CataloguePathMembers, EveryPathMemberTakesTheEscapedFormAndHasItsNulFound)
{
    const auto members = PathMembers();
    std::set<std::string> tools;
    for (const auto& [tool, member] : members) {
        SCOPED_TRACE(tool + " " + member.first);
        tools.insert(tool + " " + member.first);
        auto given = [&, list = member.second](const std::string& text) {
            return json{{member.first, list ? json::array({text}) : json(text)}};
        };
        json escaped = given("bytes:/tmp/out%FF");
        swmcp::UnescapePathArguments(escaped);
        EXPECT_EQ(escaped, given(std::string("/tmp/out\xFF")));
        EXPECT_EQ(swmcp::FindPathArgumentWithNul(given(std::string("/tmp/a\0b", 8))), member.first);
        EXPECT_EQ(swmcp::FindPathArgumentWithNul(given("/tmp/ab")), "");
    }
    // The transforming batches' folder of copies, spelled as no other tool
    // spells it, is one of them.
    for (const char* tool : {"explorer_batch_center_fit", "explorer_batch_rotate_flip", "explorer_batch_outline_strokes",
                             "explorer_batch_auto_gradient"})
        EXPECT_EQ(tools.count(std::string(tool) + " outputFolder"), 1u) << tool;
    EXPECT_EQ(tools.count("explorer_batch_export_icons output_folder"), 1u);
    EXPECT_EQ(tools.count("explorer_paste destination"), 1u);
}

}  // namespace

// The one check of argument names before a tool's body: what the catalogue's
// schemas list passes, anything else is named, and the tools that answer or
// ignore unlisted members themselves are left to do so.
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/protocol/ToolArguments.h"
#include "mcp/protocol/ToolCatalogue.h"

namespace {

using nlohmann::json;

TEST(ToolArguments, ListedMembersPassAndTheFirstUnlistedIsNamed)
{
    const struct {
        const char* tool;
        json arguments;
        std::optional<std::string> unexpected;
    } cases[] = {
        {"document_save", json::object(), std::nullopt},
        {"document_save", {{"path", "/tmp/x.svg"}}, "path"},
        {"document_saveAs", {{"path", "/tmp/x.svg"}}, std::nullopt},
        {"export_toBitmap", {{"path", "/tmp/x.png"}, {"width", 48}}, "width"},
        {"export_toBitmap", {{"path", "/tmp/x.png"}, {"size", {{"mode", "pixels"}, {"widthPx", 48}}}}, std::nullopt},
        // Members are looked at in the object's order, ascending bytes.
        {"selection_selectAll", {{"zeta", 1}, {"alpha", 2}, {"includeHidden", true}}, "alpha"},
        // Names are exact.
        {"selection_selectAll", {{"IncludeHidden", true}}, "IncludeHidden"},
        // Params that are not an object are the tool's to refuse.
        {"selection_selectAll", json::array({1}), std::nullopt},
        {"selection_selectAll", "text", std::nullopt},
        // Tools that take what they do not read, and tools that answer
        // unlisted members with texts of their own.
        {"app_ping", {{"extra", 1}}, std::nullopt},
        {"icon_resize", {{"width", 32}, {"height", 32}, {"extra", 1}}, std::nullopt},
        {"explorer_paste", {{"extra", 1}}, std::nullopt},
        {"sprite_inspect", {{"extra", 1}}, std::nullopt},
        {"styles_apply", {{"extra", 1}}, std::nullopt},
        {"explorer_batch_resize_icons", {{"extra", 1}}, std::nullopt},
        {"explorer_create_folder", {{"extra", 1}}, std::nullopt},
        // A name outside the catalogue is the dispatcher's "Unknown method.".
        {"no_such_tool", {{"extra", 1}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swmcp::FindUnexpectedToolArgument(c.tool, c.arguments), c.unexpected)
            << c.tool << " " << c.arguments.dump();
    EXPECT_EQ(swmcp::UnexpectedArgumentText("width"), "Unexpected argument: width.");
}

TEST(ToolArguments, EveryCatalogueToolIsCheckedOrLeftToItselfByName)
{
    // The generated names cover the bridge's whole catalogue: a tool the
    // schemas miss would take anything.
    const std::set<std::string> leftToThemselves = {
        "app_ping", "app_getInfo", "app_getCapabilities", "app_get_workspace", "explorer_paste",
        "explorer_duplicate", "icon_colors_desaturate", "icon_colors_brightnessContrast",
        "icon_colors_hueSaturation", "icon_colors_levels", "icon_colors_invert", "icon_addAllColorsToPalette",
        "icon_recolorWithPalette", "icon_resize", "icon_resizeCanvas", "icon_variants_makeHotVersion",
        "icon_variants_makeDisabledVersion", "icon_variants_makeDarkThemeVersion", "icon_badge_add",
        "icon_badge_cutout", "icon_badge_shadow", "sprite_inspect", "sprite_select", "sprite_manage",
        "sprite_export", "sprite_create", "styles_list", "styles_manage", "styles_capture", "styles_apply",
        "document_placeTraceBitmap", "explorer_create_folder", "explorer_rename_folder", "explorer_delete_folder",
        "explorer_copy", "explorer_group_icons"};
    std::size_t checked = 0;
    for (const std::string& tool : swmcp::GetToolCatalogue()) {
        const bool own = leftToThemselves.count(tool) > 0 || tool.rfind("explorer_batch_", 0) == 0;
        const std::optional<std::string> found =
            swmcp::FindUnexpectedToolArgument(tool, {{"zz_not_an_argument", true}});
        EXPECT_EQ(found.has_value(), !own) << tool;
        checked += found.has_value();
    }
    EXPECT_EQ(checked, 175u - 36u - 14u);
}

}  // namespace

/*
 * Keeps two fixed name lists and answers from them which tools a profile holds. ParseProfileOption
 * turns the command line into a ToolProfile, IsToolInProfile tests a name against it, and
 * ProfileName and BuildProfileMeta describe it in replies. Profiles are cumulative: medium is the
 * small list plus its own, and full consults neither. Nothing here changes after start, so the
 * functions share no mutable state.
 */
#include "mcp-companion/protocol/ToolProfile.h"

#include <algorithm>
#include <cstdint>

namespace swmcp {

// The array's size is fixed, so adding a name means raising kProfileListSize, which the medium
// list shares. A list left shorter than that size still compiles, and its spare entries are empty
// names that an empty query would match.
const std::array<std::string_view, kProfileListSize> kSmallProfileToolNames{
    "app_ping",
    "app_getInfo",
    "app_getCapabilities",
    "app_get_workspace",
    "app_set_workspace",
    "document_new",
    "document_open",
    "document_save",
    "document_saveAs",
    "document_getInfo",
    "document_getSvg",
    "document_placeFiles",
    "selection_get",
    "selection_set",
    "dom_query",
    "dom_getElement",
    "dom_findById",
    "create_rect",
    "create_ellipse",
    "create_line",
    "create_path",
    "style_get",
    "style_setFill",
    "style_setStroke",
    "style_setStrokeWidth",
    "style_setLineCap",
    "style_setLineJoin",
    "element_move",
    "element_scale",
    "element_delete",
    "element_duplicate",
    "history_beginTransaction",
    "history_commitTransaction",
    "history_rollbackTransaction",
    "history_undo",
    "history_redo",
    "render_previewPng",
    "code_get",
    "export",
    "export_toBitmap",
};

// No name here repeats one from the small list, so medium offers 40 + 40 = 80 names.
const std::array<std::string_view, kProfileListSize> kMediumProfileToolNames{
    "document_setSvg",
    "dom_getSubtree",
    "dom_setAttributes",
    "dom_setStyle",
    "create_polygon",
    "create_polyline",
    "create_group",
    "create_textAsPaths",
    "style_setOpacity",
    "element_rotate",
    "element_reflect",
    "element_center",
    "element_group",
    "element_ungroup",
    "icon_resize",
    "icon_resizeCanvas",
    "icon_variants_makeDarkThemeVersion",
    "icon_variants_makeHotVersion",
    "icon_variants_makeDisabledVersion",
    "styles_list",
    "styles_manage",
    "styles_capture",
    "styles_apply",
    "explorer_get_state",
    "explorer_list_entries",
    "explorer_open_folder",
    "explorer_batch_apply_palette",
    "explorer_batch_resize_icons",
    "explorer_batch_apply_strokes",
    "explorer_batch_export_icons",
    "explorer_batch_replace_colors",
    "explorer_batch_make_icon_versions",
    "explorer_batch_adjust_colors",
    "explorer_batch_optimize_svg_files",
    "explorer_batch_convert_to_current_color",
    "explorer_batch_center_fit",
    "explorer_batch_rotate_flip",
    "explorer_batch_outline_strokes",
    "explorer_batch_auto_gradient",
    "explorer_batch_overlay_icons",
};

namespace {

constexpr std::string_view kProfileOption = "--profile";

bool InProfileList(const std::array<std::string_view, kProfileListSize>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

bool ParseProfileOption(const std::vector<std::string>& arguments, ToolProfile& profile, std::string& message)
{
    // Both outputs are reset first, so a reused variable carries nothing over. After a false
    // return `profile` may still hold an earlier value: "--profile small --profile full" fails
    // with Small stored, so callers must test the result first.
    profile = ToolProfile::Full;
    message.clear();
    bool taken = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument != kProfileOption) {
            // Catches "--profile=small", but also any longer word with this prefix, such as
            // "--profiles". Passing these over would silently leave the full profile in force.
            if (argument.size() > kProfileOption.size() && argument.compare(0, kProfileOption.size(), kProfileOption) == 0) {
                message = "Use --profile small|medium|full (two separate arguments).";
                return false;
            }
            continue;
        }
        // Tested before the value is looked at, so "--profile small --profile" is reported as a
        // repeat, not as a missing value. Repeating the same value is refused too.
        if (taken) {
            message = "--profile may be specified only once.";
            return false;
        }
        // Only a double dash marks the next option: a lone "-x" is a wrong
        // value, not a missing one.
        if (i + 1 >= arguments.size() || (arguments[i + 1].size() >= 2 && arguments[i + 1].compare(0, 2, "--") == 0)) {
            message = "--profile requires a value: small, medium or full.";
            return false;
        }
        // Stepping `i` consumes the value, so the loop doesn't examine it again as an argument. An
        // empty value or "-x" gets this far and ends as unknown.
        const std::string& value = arguments[++i];
        if (value == "small")
            profile = ToolProfile::Small;
        else if (value == "medium")
            profile = ToolProfile::Medium;
        else if (value == "full")
            profile = ToolProfile::Full;
        else {
            message = "Unknown MCP tool profile; expected small, medium or full.";
            return false;
        }
        taken = true;
    }
    return true;
}

std::string ProfileName(ToolProfile profile)
{
    switch (profile) {
    case ToolProfile::Small:
        return "small";
    case ToolProfile::Medium:
        return "medium";
    // Full and any value outside the enum share this branch, so every path returns a name.
    default:
        return "full";
    }
}

bool IsToolInProfile(ToolProfile profile, std::string_view canonicalName)
{
    // Full accepts a name without looking it up, even one no tool has, so this can't serve as a
    // test that a tool exists.
    if (profile == ToolProfile::Full)
        return true;
    if (InProfileList(kSmallProfileToolNames, canonicalName))
        return true;
    // Reached only when the small list lacks the name: "dom_setStyle" is true for Medium and false
    // for Small.
    return profile == ToolProfile::Medium && InProfileList(kMediumProfileToolNames, canonicalName);
}

nlohmann::json BuildProfileMeta(ToolProfile profile, std::size_t toolCount, std::size_t fullToolCount)
{
    nlohmann::json inner = nlohmann::json::object();
    inner["name"] = ProfileName(profile);
    // The fixed-width unsigned type stores the count as the same JSON number kind whatever the
    // width of std::size_t.
    inner["toolCount"] = static_cast<std::uint64_t>(toolCount);
    inner["fullToolCount"] = static_cast<std::uint64_t>(fullToolCount);
    return nlohmann::json{{"shapewright/toolProfile", inner}};
}

}  // namespace swmcp

/*
 * Keeps three fixed lists of tool names and answers from them: whether a name belongs, and which
 * tools and features a client is told about. The membership tests and the JSON report read the
 * same accessors, so one edit to a list changes both. Nothing here checks the lists against each
 * other, so a name added to a narrower list must also be put in the catalogue by hand. The lists
 * do not change once built, so calls may come in any order. The tests do not convert dotted names;
 * a caller holding one must canonicalize it first.
 */
#include "mcp/protocol/ToolCatalogue.h"

#include <algorithm>

#include "mcp/protocol/PreferenceTable.h"

namespace swmcp {

// A new entry shows up in the report's tools array and is accepted by IsCatalogueTool with no
// other change here. The vector does not remove duplicates, so a name entered twice would be
// reported twice. The prefix also matters: MakeCapabilitiesJson derives feature flags from it.
const std::vector<std::string>& GetToolCatalogue()
{
    // Built once on first use (thread-safe static initialisation); the order
    // is the order in which capabilities list the tools.
    static const std::vector<std::string> catalogue{
        "sprite_inspect",
        "sprite_select",
        "sprite_manage",
        "sprite_export",
        "sprite_create",
        "app_ping",
        "app_getInfo",
        "app_getCapabilities",
        "prefs_get",
        "prefs_set",
        "code_get",
        "render_previewPng",
        "document_new",
        "document_open",
        "document_save",
        "document_saveAs",
        "document_getInfo",
        "document_getSvg",
        "document_setSvg",
        "document_placeFiles",
        "document_placeTraceBitmap",
        "document_analyzeCleanupSvg",
        "export",
        "export_toBitmap",
        "palette_list",
        "palette_getActive",
        "palette_setActive",
        "palette_import",
        "palette_export",
        "palette_addColor",
        "palette_removeColor",
        "palette_addAllIconColors",
        "styles_list",
        "styles_manage",
        "styles_capture",
        "styles_apply",
        "selection_get",
        "selection_set",
        "selection_selectAll",
        "dom_getElement",
        "dom_getSubtree",
        "dom_findById",
        "dom_getDefs",
        "dom_query",
        "dom_createElement",
        "dom_deleteElement",
        "dom_setAttributes",
        "dom_setStyle",
        "dom_reparent",
        "dom_reorder",
        "style_get",
        "style_setFill",
        "style_setStroke",
        "style_setOpacity",
        "style_setStrokeWidth",
        "style_setLineCap",
        "style_setLineJoin",
        "view_centerCanvas",
        "view_showGrid",
        "view_showPreviewPanel",
        "view_showLayersPanel",
        "view_showColorPalettesPanel",
        "view_setGridVisible",
        "view_setSnapToGrid",
        "gradient_list",
        "gradient_get",
        "gradient_createLinear",
        "gradient_createRadial",
        "gradient_addStop",
        "gradient_updateStop",
        "gradient_applyToElement",
        "gradient_removeStop",
        "gradient_setAngle",
        "gradient_apply",
        "paint_autoGradient",
        "icon_resize",
        "icon_resizeCanvas",
        "icon_colors_desaturate",
        "icon_colors_brightnessContrast",
        "icon_colors_hueSaturation",
        "icon_colors_levels",
        "icon_colors_invert",
        "icon_addAllColorsToPalette",
        "icon_recolorWithPalette",
        "icon_variants_makeDarkThemeVersion",
        "icon_variants_makeHotVersion",
        "icon_variants_makeDisabledVersion",
        "icon_badge_add",
        "icon_badge_cutout",
        "icon_badge_shadow",
        "create_rect",
        "create_ellipse",
        "create_line",
        "create_path",
        "create_polygon",
        "create_polyline",
        "create_group",
        "create_textAsPaths",
        "element_move",
        "element_scale",
        "element_rotate",
        "element_reflect",
        "element_center",
        "element_centerHorizontally",
        "element_centerVertically",
        "element_alignHorizontalLeft",
        "element_alignHorizontalCenter",
        "element_alignVerticalCenter",
        "element_distributeHorizontally",
        "element_group",
        "element_ungroup",
        "element_bringToTop",
        "element_sendToBottom",
        "element_bringUp",
        "element_sendDown",
        "element_delete",
        "element_duplicate",
        "element_matrix",
        "element_setName",
        "element_getName",
        "path_convertToPath",
        "path_outlineStroke",
        "path_offset",
        "path_simplify",
        "path_makeCompound",
        "path_releaseCompound",
        "path_booleanUnion",
        "path_booleanSubtract",
        "path_booleanIntersect",
        "path_booleanExclude",
        "path_getEditable",
        "path_setEditable",
        "path_moveAnchor",
        "path_moveHandle",
        "path_insertAnchorAt",
        "path_deleteAnchor",
        "path_setAnchorType",
        "path_roundCorner",
        "history_beginTransaction",
        "history_commitTransaction",
        "history_rollbackTransaction",
        "history_undo",
        "history_redo",
        "action_list",
        "action_invoke",
        "app_get_workspace",
        "app_set_workspace",
        "explorer_get_state",
        "explorer_list_entries",
        "explorer_create_folder",
        "explorer_rename_folder",
        "explorer_delete_folder",
        "explorer_open_folder",
        "explorer_open_parent_folder",
        "explorer_open_child_folder",
        "explorer_go_back",
        "explorer_go_forward",
        "explorer_copy",
        "explorer_paste",
        "explorer_duplicate",
        "explorer_group_icons",
        "explorer_batch_apply_palette",
        "explorer_batch_resize_icons",
        "explorer_batch_apply_strokes",
        "explorer_batch_replace_colors",
        "explorer_batch_export_icons",
        "explorer_batch_make_icon_versions",
        "explorer_batch_overlay_icons",
        "explorer_batch_adjust_colors",
        "explorer_batch_optimize_svg_files",
        "explorer_batch_convert_to_current_color",
        "explorer_batch_center_fit",
        "explorer_batch_rotate_flip",
        "explorer_batch_outline_strokes",
        "explorer_batch_auto_gradient",
    };
    return catalogue;
}

// Each name here is also in the catalogue, though in a different order; allowedTools reports them
// in the order written here.
const std::vector<std::string>& GetSpriteQualifiedTools()
{
    static const std::vector<std::string> tools{
        "app_ping",         "app_getInfo",    "app_getCapabilities", "app_get_workspace",
        "prefs_get",        "prefs_set",      "document_getInfo",    "document_getSvg",
        "document_save",    "document_saveAs", "document_new",       "document_open",
        "sprite_inspect",   "sprite_select",  "sprite_manage",       "sprite_export",
        "sprite_create",    "document_placeTraceBitmap",
    };
    return tools;
}

// A strict subset of the sprite list. It leaves out seven names: prefs_set, document_new,
// document_open, document_placeTraceBitmap, sprite_select, sprite_manage and sprite_create. A name
// added here should be in the sprite list too, or the subset no longer holds.
const std::vector<std::string>& GetSharedEditingAllowedTools()
{
    static const std::vector<std::string> tools{
        "app_ping",       "app_getInfo",      "app_getCapabilities", "app_get_workspace",
        "prefs_get",      "document_getInfo", "document_getSvg",     "document_save",
        "document_saveAs", "sprite_inspect",  "sprite_export",
    };
    return tools;
}

// Looks only at the wider sprite list and knows nothing of shared editing: prefs_set gives true
// here even though the shared list omits it. A caller that cares about that state must also
// consult GetSharedEditingAllowedTools.
bool IsSpriteQualifiedTool(std::string_view name)
{
    const auto& tools = GetSpriteQualifiedTools();
    return std::find(tools.begin(), tools.end(), name) != tools.end();
}

bool IsCatalogueTool(std::string_view name)
{
    const auto& tools = GetToolCatalogue();
    // A linear scan that compares the view with each stored string without building a temporary.
    // An empty name matches no entry and gives false, as does "app.ping" with its dot.
    return std::find(tools.begin(), tools.end(), name) != tools.end();
}

// The three names are literals, separate from the lists, so renaming one of these tools means
// changing it here as well. All three also appear in both restricted lists.
bool IsLifecycleGuardExempt(std::string_view name)
{
    return name == "app_ping" || name == "app_getInfo" || name == "app_getCapabilities";
}

nlohmann::json MakeCapabilitiesJson(const std::optional<ActiveSpriteState>& sprite)
{
    // The flags start false and are only ever OR-ed, so one matching name is enough and catalogue
    // order does not affect the result.
    bool undo = false;
    bool mutation = false;
    bool palettes = false;
    nlohmann::json tools = nlohmann::json::array();
    for (const std::string& name : GetToolCatalogue()) {
        tools.push_back(name);
        undo = undo || name == "history_beginTransaction";
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test. The three names excluded here cannot turn the flag on by themselves.
        mutation = mutation || (name.rfind("dom_", 0) == 0 && name != "dom_getElement" && name != "dom_getSubtree" &&
                                name != "dom_findById");
        // Only a leading "palette_" counts: palette_list sets the flag, while
        // explorer_batch_apply_palette does not.
        palettes = palettes || name.rfind("palette_", 0) == 0;
    }
    // Each inner pair begins with a string, which is what makes the JSON library build an object;
    // a single entry of another shape would turn the whole value into an array. Style library
    // support is a constant, not derived from the names.
    nlohmann::json capabilities{
        {"tools", tools},
        {"supportsUndoTransactions", undo},
        {"supportsDomMutation", mutation},
        {"supportsPaletteTools", palettes},
        {"supportsStyleLibraryTools", true},
    };
    // Without a sprite the activeDocumentRestrictions key is absent altogether, not null, so a
    // reader must test for its presence.
    if (sprite) {
        // This one flag picks the whole restriction set. When true, 11 tools are allowed, the
        // preference key list is an empty array and sprite management is reported unavailable;
        // when false, 18 tools, the sprite-safe keys and management available. The empty key list
        // agrees with prefs_set being absent from the shared list.
        const bool shared = sprite->sharedEditingActive;
        capabilities["activeDocumentRestrictions"] = {
            {"containerType", "svg-sprite"},
            {"allowedTools", shared ? GetSharedEditingAllowedTools() : GetSpriteQualifiedTools()},
            {"sharedSymbolEditing", "gui_only"},
            {"sharedEditingActive", shared},
            {"prefsSetAllowedKeys", shared ? std::vector<std::string>{} : GetSpriteSafePrefsKeys()},
            {"mutationContextRequired", true},
            {"spriteManagementAvailable", !shared},
            {"spriteToolsProfile", "full"},
            {"genericDrawingAvailable", false},
        };
    }
    return capabilities;
}

// Works on its own by-value copy, so the caller's string stays as it was unless moved in.
// "icon.colors.invert" becomes "icon_colors_invert"; existing underscores stay and the length is
// unchanged. It does not check that the result names a tool: "no.such" comes back as "no_such",
// and an empty name stays empty.
std::string CanonicalizeMethodName(std::string name)
{
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

}  // namespace swmcp

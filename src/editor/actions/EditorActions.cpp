#include "editor/actions/EditorActions.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/translation.h>
#include <wx/utils.h>

namespace sw {

namespace {

constexpr unsigned kEdit = kActionEditsDocument;
constexpr unsigned kEditor = kActionEditorOnly;
constexpr unsigned kApart = kActionAcceleratorApart;
constexpr unsigned kPane = kActionPane;
constexpr unsigned kFocus = kActionLeavesFocusMode;
constexpr unsigned kSprite = kActionSpriteRestricted;
constexpr unsigned kAnyKey = kActionCanvasKeyAnyModifiers;
constexpr ActionKind kCheck = ActionKind::Check;
constexpr ActionKind kRadio = ActionKind::Radio;

bool ToolInUse(ActionState& state, int id) { return state.ActiveToolId() == id; }
bool HasElementModel(ActionState& state, int) { return state.HasElementModel(); }
bool HasDocument(ActionState& state, int) { return state.HasDocument(); }
bool DocumentModified(ActionState& state, int) { return state.IsDocumentModified(); }
bool GridShown(ActionState& state, int) { return state.IsGridShown(); }
bool SourceWindowShown(ActionState& state, int) { return state.IsSourceWindowShown(); }
bool PointsConnectable(ActionState& state, int) { return state.CanConnectSelectedPoints(); }
bool NoSharedSpriteEditing(ActionState& state, int) { return !state.IsSharedSpriteEditing(); }
bool EditorPaneLayout(ActionState& state, int) { return !state.IsExplorerLayoutActive(); }
bool PaneShown(ActionState& state, int id) { return state.IsPaneShown(id); }
bool Undoable(ActionState& state, int) { return state.CanUndo(); }
bool Redoable(ActionState& state, int) { return state.CanRedo(); }
bool EditorSelection(ActionState& state, int) { return state.HasEditorSelection(); }
bool EditorOrExplorerSelection(ActionState& state, int id)
{
    return state.HasEditorSelection() || state.CanEditExplorerSelection(id);
}
bool FillRuleTargets(ActionState& state, int) { return state.HasFillRuleTargets(); }
bool OneSelected(ActionState& state, int) { return state.SelectedElementCount() >= 1; }
bool TwoSelected(ActionState& state, int) { return state.SelectedElementCount() >= 2; }
bool ThreeSelected(ActionState& state, int) { return state.SelectedElementCount() >= 3; }
bool Ungroupable(ActionState& state, int) { return state.CanUngroup(); }
bool ShapeSelected(ActionState& state, int) { return state.HasShapeSelected(); }
bool Combinable(ActionState& state, int) { return state.CanCombinePaths(); }
bool CompoundSelected(ActionState& state, int) { return state.HasCompoundPathSelected(); }
bool Outlinable(ActionState& state, int) { return state.CanOutlineStroke(); }
bool Simplifiable(ActionState& state, int) { return state.CanSimplifyPaths(); }
bool Roundable(ActionState& state, int) { return state.CanRoundCorners(); }
bool FillRuleChecked(ActionState& state, int id) { return state.IsFillRuleChecked(id); }

std::vector<EditorAction> MakeActions()
{
    std::vector<EditorAction> rows = {
        {.id = kCommandExit, .name = "file.exit", .label = "&Exit", .accelerator = "Alt+F4",
         .frameKey = {wxACCEL_ALT, WXK_F4}},
        {.id = kCommandAbout, .name = "help.about", .label = "About Quorvel Shapewright..."},
        {.id = kCommandPreferences, .name = "edit.preferences", .label = "&Preferences...", .accelerator = "F2",
         .frameKey = {wxACCEL_NORMAL, WXK_F2}, .enable = &NoSharedSpriteEditing},

        {.id = kToolSelection, .name = "tool.selection", .label = "Selection", .kind = kCheck, .traits = kEditor,
         .canvasKey = 'V', .check = &ToolInUse},
        {.id = kToolDirectSelection, .name = "tool.path_editor", .label = "Path Editor", .kind = kCheck,
         .traits = kEditor, .canvasKey = 'A', .check = &ToolInUse},
        {.id = kToolPen, .name = "tool.pen", .label = "Pen", .kind = kCheck, .traits = kEditor, .canvasKey = 'P',
         .check = &ToolInUse},
        {.id = kToolRectangle, .name = "tool.rectangle", .label = "Rectangle", .kind = kCheck, .traits = kEditor,
         .canvasKey = 'M', .check = &ToolInUse},
        {.id = kToolEllipse, .name = "tool.ellipse", .label = "Ellipse", .kind = kCheck, .traits = kEditor,
         .canvasKey = 'L', .check = &ToolInUse},
        {.id = kToolLine, .name = "tool.line", .label = "Line", .kind = kCheck, .traits = kEditor, .canvasKey = 'K',
         .check = &ToolInUse},
        {.id = kToolText, .name = "tool.text", .label = "Text (T)", .kind = kCheck, .traits = kEditor,
         .canvasKey = 'T', .check = &ToolInUse},
        {.id = kToolZoom, .name = "view.zoom", .label = "&Zoom", .accelerator = "Num /", .traits = kEditor | kAnyKey,
         .frameKey = {wxACCEL_NORMAL, WXK_NUMPAD_DIVIDE}, .canvasKey = WXK_NUMPAD_DIVIDE, .check = &ToolInUse},
        {.id = kCommandZoomIn, .name = "view.zoom_in", .label = "Zoom &In", .accelerator = "Num +",
         .traits = kAnyKey, .canvasKey = WXK_NUMPAD_ADD},
        {.id = kCommandZoomOut, .name = "view.zoom_out", .label = "Zoom &Out", .accelerator = "Num -",
         .traits = kAnyKey, .canvasKey = WXK_NUMPAD_SUBTRACT},
        {.id = kCommandCenterCanvas, .name = "view.center_canvas", .label = "&Center Canvas", .accelerator = "Alt-C",
         .frameKey = {wxACCEL_ALT, 'C'}},

        {.id = kCommandNew, .name = "file.new", .label = "&New...", .accelerator = "Ctrl-N"},
        {.id = kCommandOpen, .name = "file.open", .label = "&Open...", .accelerator = "Ctrl-O"},
        {.id = kCommandOpenFolder, .name = "file.open_folder", .label = "Open &Folder...",
         .accelerator = "Ctrl+Shift+O"},
        // Ctrl+R belongs to Recent Files (a frame key of the Editor); the
        // Explorer menu gives it to Refresh there.
        {.id = kCommandRefreshFolder, .name = "explorer.refresh", .label = "Refresh", .traits = kApart},
        {.id = kCommandExplorerOpen, .name = "explorer.open", .label = "Open", .traits = kActionLabelOfOpen},
        {.id = kCommandOpenInNewWindow, .name = "file.open_in_new_window", .label = "&Open in a New Window...",
         .accelerator = "Ctrl+Alt+O"},
        {.id = kCommandShowRecents, .name = "file.show_recents", .label = "Recent Files",
         .frameKey = {wxACCEL_CTRL, 'R'}},
        {.id = kCommandSave, .name = "file.save", .label = "&Save", .accelerator = "Ctrl-S",
         .enable = &DocumentModified},
        {.id = kCommandSaveAs, .name = "file.save_as", .label = "Save &As...", .accelerator = "Shift-Ctrl-S",
         .enable = &HasDocument},
        {.id = kCommandClose, .name = "file.close", .label = "&Close", .accelerator = "Ctrl+W",
         .enable = &HasDocument},
        {.id = kCommandPlaceFiles, .name = "file.place_files", .label = "&Place Files...",
         .accelerator = "Shift-Ctrl-P"},
        {.id = kCommandPlaceTrace, .name = "file.place_trace_bitmap", .label = "Place && &Trace Bitmap..."},
        {.id = kCommandExportMinified, .name = "file.export_minified", .label = "Export &Minified...",
         .accelerator = "Shift-Ctrl-M"},
        {.id = kCommandExportXaml, .name = "file.export_xaml", .label = "Export to &XAML...",
         .accelerator = "Shift-Ctrl-X"},
        {.id = kCommandExportBitmap, .name = "file.export_bitmap", .label = "Export to &Bitmap...",
         .accelerator = "Ctrl-F3"},
        {.id = kCommandExportBitmaps, .name = "file.export_bitmaps", .label = "Export to M&ultiple &Bitmaps...",
         .accelerator = "Shift-Ctrl-F3"},
        {.id = kCommandRecoverUnsavedWork, .name = "file.recover_unsaved_work", .label = "Recover Unsaved Work"},

        {.id = kCommandUndo, .name = "edit.undo", .label = "&Undo", .accelerator = "Ctrl-Z",
         .traits = kEdit | kEditor, .enable = &Undoable},
        {.id = kCommandRedo, .name = "edit.redo", .label = "&Redo", .accelerator = "Shift-Ctrl-Z",
         .traits = kEdit | kEditor, .enable = &Redoable},
        {.id = kCommandDuplicate, .name = "edit.duplicate", .label = "Du&plicate", .accelerator = "Ctrl-D",
         .traits = kEdit, .enable = &EditorSelection},
        {.id = kCommandClear, .name = "edit.clear", .label = "C&lear", .accelerator = "Del",
         .enable = &EditorOrExplorerSelection},
        {.id = kCommandCut, .name = "edit.cut", .label = "&Cut", .accelerator = "Ctrl-X"},
        {.id = kCommandCopy, .name = "edit.copy", .label = "&Copy", .accelerator = "Ctrl-C",
         .enable = &EditorSelection},
        {.id = kCommandCopyMinified, .name = "edit.copy_minified", .label = "Copy &Minified",
         .accelerator = "Shift+Ctrl+C"},
        {.id = kCommandPaste, .name = "edit.paste", .label = "&Paste", .accelerator = "Ctrl-V"},
        // Ctrl+Shift+R belongs to Snap to Grid; the Explorer menu gives it to
        // Rename there, while Snap to Grid's item shows no key.
        {.id = kCommandRename, .name = "edit.rename", .label = "R&ename", .traits = kApart,
         .enable = &EditorOrExplorerSelection},
        {.id = kCommandSelectAll, .name = "edit.select_all", .label = "Select &All", .accelerator = "Ctrl-A"},

        {.id = kCommandResizeIcon, .name = "icon.resize", .label = "Resize &Icon...", .accelerator = "Ctrl-Y",
         .traits = kEdit | kEditor},
        {.id = kCommandResizeCanvas, .name = "icon.resize_canvas", .label = "Re&size Canvas...",
         .accelerator = "Shift-Ctrl-Y", .traits = kEdit | kEditor},
        {.id = kCommandFitToCanvas, .name = "icon.fit_to_canvas", .label = "Fit Icon to C&anvas...",
         .accelerator = "Alt-Ctrl-Y", .traits = kEdit | kEditor},
        {.id = kCommandSvgProperties, .name = "icon.properties", .label = "SVG &Properties...",
         .accelerator = "Ctrl-Alt-Enter", .traits = kEdit | kEditor | kActionNeedsManagedSprite,
         .frameKey = {wxACCEL_CTRL | wxACCEL_ALT, WXK_RETURN}},
        {.id = kCommandBrightnessContrast, .name = "icon.brightness_contrast", .label = "Brightness/Contrast...",
         .accelerator = "Shift-Ctrl-B", .traits = kEdit | kEditor},
        {.id = kCommandHueSaturation, .name = "icon.hue_saturation", .label = "Hue/Saturation...",
         .accelerator = "Shift-Ctrl-H", .traits = kEdit | kEditor},
        {.id = kCommandLevels, .name = "icon.levels", .label = "Levels...", .accelerator = "Shift-Ctrl-L",
         .traits = kEdit | kEditor},
        {.id = kCommandAutoGradient, .name = "icon.auto_gradient", .label = "Auto Gradient...",
         .traits = kEdit | kEditor},
        {.id = kCommandDesaturate, .name = "icon.desaturate", .label = "D&esaturate", .accelerator = "Shift-Ctrl-T",
         .traits = kEdit | kEditor},
        {.id = kCommandInvert, .name = "icon.invert", .label = "In&vert", .accelerator = "Shift-Ctrl-V",
         .traits = kEdit | kEditor},
        {.id = kCommandAddAllColorsToPalette, .name = "icon.add_all_colors_to_palette",
         .label = "Add All Colors to Palette", .traits = kEditor},
        {.id = kCommandAnalyzeCleanUp, .name = "icon.analyze_clean_up", .label = "A&nalyze/Clean Up Icon...",
         .accelerator = "Shift-Alt-A", .traits = kEditor | kSprite, .frameKey = {wxACCEL_SHIFT | wxACCEL_ALT, 'A'}},
        {.id = kCommandMakeHotVersion, .name = "icon.make_hot_version", .label = "Make &Hot Version",
         .traits = kEdit | kEditor},
        {.id = kCommandMakeDisabledVersion, .name = "icon.make_disabled_version", .label = "Make &Disabled Version",
         .traits = kEdit | kEditor},
        {.id = kCommandMakeDarkThemeVersion, .name = "icon.make_dark_theme_version",
         .label = "Make Dark &Theme Version", .traits = kEdit | kEditor},
        {.id = kCommandBadgeOverlay, .name = "icon.badge_overlay", .label = "Place a &Badge Overlay...",
         .accelerator = "Ctrl-F5", .traits = kEdit | kEditor | kSprite, .frameKey = {wxACCEL_CTRL, WXK_F5}},
        {.id = kCommandBadgeCutout, .name = "icon.badge_cutout", .label = "Make a Badge Overlay &Cutout...",
         .accelerator = "Ctrl-F6", .traits = kEdit | kEditor},
        {.id = kCommandBadgeShadow, .name = "icon.badge_shadow", .label = "Add a Badge Overlay S&hadow...",
         .accelerator = "Ctrl-F7", .traits = kEdit | kEditor},
        {.id = kCommandFindIcons, .name = "icon.find_icons", .label = "Search Quorvel &Icons Online...",
         .traits = kEditor},
        {.id = kCommandBuyIcons, .name = "icon.buy_icons", .label = "Quorvel Icon S&hop...", .traits = kEditor},

        {.id = kCommandElementMove, .name = "element.move", .label = "&Move...", .accelerator = "Ctrl-M",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementScale, .name = "element.scale", .label = "&Scale...", .accelerator = "Ctrl-E",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementRotate, .name = "element.rotate", .label = "&Rotate...", .accelerator = "Ctrl-T",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementReflect, .name = "element.reflect", .label = "R&eflect...", .accelerator = "Ctrl-F",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementMatrix, .name = "element.matrix", .label = "M&atrix...", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandBringToTop, .name = "element.bring_to_top", .label = "Bring to &Top",
         .accelerator = "Ctrl-Home", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandBringUp, .name = "element.bring_up", .label = "Bring &Up", .accelerator = "Ctrl-PageUp",
         .traits = kEdit | kEditor | kApart, .enable = &OneSelected},
        {.id = kCommandSendDown, .name = "element.send_down", .label = "Send &Down", .accelerator = "Ctrl-PageDown",
         .traits = kEdit | kEditor | kApart, .enable = &OneSelected},
        {.id = kCommandSendToBottom, .name = "element.send_to_bottom", .label = "Send to &Bottom",
         .accelerator = "Ctrl-End", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandGroup, .name = "element.group", .label = "&Group", .accelerator = "Ctrl-G",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterBoth, .name = "element.center_both", .label = "Center B&oth", .accelerator = "Alt-X",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterVertically, .name = "element.center_vertically", .label = "Center &Vertically",
         .accelerator = "Shift-Alt-X", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterHorizontally, .name = "element.center_horizontally", .label = "Center &Horizontally",
         .accelerator = "Ctrl-Alt-X", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterOnLargest, .name = "element.center_on_largest", .label = "Center on &Largest",
         .accelerator = "Ctrl-Alt-C", .traits = kEdit | kEditor, .enable = &TwoSelected},
        {.id = kCommandAlignLeft, .name = "element.align_left", .label = "Horizontal Align &Left",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignHorizontalCenter, .name = "element.align_horizontal_center",
         .label = "Horizontal Align &Center", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignRight, .name = "element.align_right", .label = "Horizontal Align &Right",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignTop, .name = "element.align_top", .label = "Vertical Align &Top",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignVerticalCenter, .name = "element.align_vertical_center",
         .label = "Vertical Align C&enter", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignBottom, .name = "element.align_bottom", .label = "Vertical Align &Bottom",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandDistributeVertically, .name = "element.distribute_vertically",
         .label = "Distribute &Vertically", .traits = kEdit | kEditor, .enable = &ThreeSelected},
        {.id = kCommandDistributeHorizontally, .name = "element.distribute_horizontally",
         .label = "Distribute &Horizontally", .traits = kEdit | kEditor, .enable = &ThreeSelected},
        {.id = kCommandUngroup, .name = "element.ungroup", .label = "&Ungroup", .accelerator = "Shift-Ctrl-G",
         .traits = kEdit | kEditor, .enable = &Ungroupable},

        {.id = kCommandConvertToPath, .name = "path.convert_to_path", .label = "Convert To &Path",
         .accelerator = "Ctrl-B", .traits = kEdit | kEditor, .enable = &ShapeSelected},
        {.id = kCommandMakeCompoundPath, .name = "path.make_compound", .label = "Make &Compound Path",
         .accelerator = "Ctrl-Q", .traits = kEdit | kEditor, .enable = &Combinable},
        {.id = kCommandFillRuleNonZero, .name = "path.fill_rule_nonzero", .label = "Non-Zero", .kind = kCheck,
         .traits = kEdit | kEditor, .enable = &FillRuleTargets, .check = &FillRuleChecked},
        {.id = kCommandFillRuleEvenOdd, .name = "path.fill_rule_evenodd", .label = "Even-Odd", .kind = kCheck,
         .traits = kEdit | kEditor, .enable = &FillRuleTargets, .check = &FillRuleChecked},
        {.id = kCommandReleaseCompoundPath, .name = "path.release_compound", .label = "Re&lease Compound Path",
         .accelerator = "Shift-Ctrl-Q", .traits = kEdit | kEditor, .enable = &CompoundSelected},
        {.id = kCommandOutlineStroke, .name = "path.outline_stroke", .label = "Outline Stroke",
         .accelerator = "Ctrl-J", .traits = kEdit | kEditor, .enable = &Outlinable},
        {.id = kCommandSimplifyPath, .name = "path.simplify", .label = "Simplify Path...", .traits = kEdit | kEditor, .enable = &Simplifiable},
        {.id = kCommandOffsetPath, .name = "path.offset", .label = "Offset Path...", .accelerator = "Ctrl-K",
         .traits = kEdit | kEditor, .enable = &Simplifiable},
        {.id = kCommandRoundCorners, .name = "path.round_corners", .label = "Round Corners...",
         .accelerator = "Ctrl-Alt-R", .traits = kEdit | kEditor, .enable = &Roundable},
        {.id = kCommandPathUnion, .name = "path.union", .label = "Union Path", .accelerator = "Ctrl-U",
         .traits = kEdit | kEditor, .enable = &Combinable},
        {.id = kCommandPathSubtract, .name = "path.subtract", .label = "Subtract Path", .accelerator = "Ctrl-I",
         .traits = kEdit | kEditor, .enable = &Combinable},
        {.id = kCommandPathIntersect, .name = "path.intersect", .label = "Intersect Path",
         .accelerator = "Shift-Ctrl-U", .traits = kEdit | kEditor, .enable = &Combinable},
        {.id = kCommandPathExclude, .name = "path.exclude", .label = "Exclude Path", .accelerator = "Shift-Ctrl-I",
         .traits = kEdit | kEditor, .enable = &Combinable},

        {.id = kCommandNewIconEditorWindow, .name = "view.new_editor_window", .label = "New Icon Editor Window",
         .accelerator = "Shift-Ctrl-N", .traits = kApart},
        {.id = kCommandShowEditor, .name = "view.editor", .label = "Icon Editor", .accelerator = "F4",
         .kind = kRadio, .traits = kApart},
        {.id = kCommandShowExplorer, .name = "view.explorer", .label = "E&xplorer", .accelerator = "F5",
         .kind = kRadio},
        {.id = kCommandToggleWorkspace, .name = "view.toggle_workspace", .label = "Switch Workspace"},
        {.id = kCommandPreviewPanel, .name = "view.preview_panel", .label = "&Preview Panel", .accelerator = "Ctrl+F8",
         .help = "Show/Hide the Preview panel", .kind = kCheck, .traits = kPane | kFocus,
         .enable = &EditorPaneLayout, .check = &PaneShown},
        {.id = kCommandColorsPanel, .name = "view.colors_panel", .label = "&Colors", .accelerator = "Shift+F8",
         .help = "Show/Hide the Colors pane", .kind = kCheck, .traits = kPane | kFocus, .enable = &EditorPaneLayout,
         .check = &PaneShown},
        {.id = kCommandLayersPanel, .name = "view.layers_panel", .label = "&Layers Panel", .accelerator = "F7",
         .help = "Show/Hide the Layers panel", .kind = kCheck, .traits = kPane | kFocus, .enable = &EditorPaneLayout,
         .check = &PaneShown},
        {.id = kCommandGrid, .name = "view.grid", .label = "&Grid", .kind = kCheck, .canvasKey = 'G',
         .check = &GridShown},
        {.id = kCommandSnapToGrid, .name = "view.snap_to_grid", .label = "&Snap to Grid",
         .accelerator = "Shift+Ctrl+R", .kind = kCheck},
        {.id = kCommandSourceCode, .name = "view.source_code", .label = "So&urce Code...", .accelerator = "F3",
         .kind = kCheck, .traits = kFocus, .enable = &HasElementModel, .check = &SourceWindowShown},
        {.id = kCommandRestoreUi, .name = "view.restore_ui", .label = "Restore &UI Default Positions",
         .traits = kPane | kFocus, .enable = &EditorPaneLayout},
        {.id = kCommandFocusMode, .name = "view.focus_mode", .label = "F&ocus Mode",
         .help = "Hide/show panels and toolbars for distraction-free editing. Press Tab while the canvas has focus.",
         .kind = kCheck, .traits = kPane, .enable = &EditorPaneLayout, .check = &PaneShown},

        {.id = kCommandHelp, .name = "help.help", .label = "Help", .accelerator = "F1"},
        {.id = kCommandCheckForUpdates, .name = "help.check_for_updates", .label = "Check For Updates..."},
        {.id = kCommandSuggestFeatures, .name = "help.suggest_features", .label = "Suggest Features, Report Bugs..."},
        {.id = kCommandOpenMcpFilesFolder, .name = "help.open_mcp_files_folder", .label = "Open MCP Files Folder..."},
        {.id = kCommandOpenColorPalettesFolder, .name = "help.open_color_palettes_folder",
         .label = "Open Color Palettes Folder..."},
        {.id = kCommandDownloadUpdate, .name = "help.download_update", .label = "Download Update"},
        {.id = kCommandWhatsNew, .name = "help.whats_new", .label = "What's New..."},

        {.id = kCommandStartupTasks, .name = "app.startup_tasks", .label = "Start-up Tasks"},
        {.id = kCommandStartupOpen, .name = "app.startup_open", .label = "Start-up Open"},
        {.id = kCommandAutoCenter, .name = "view.auto_center_canvas", .label = "A&uto Center Canvas",
         .accelerator = "Shift-Alt-C",
         .help = "Automatically center canvas when the main window is resized or Focus Mode is enabled",
         .kind = kCheck, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'C'}},
        {.id = kCommandRecolorWithPalette, .name = "icon.recolor_with_palette", .label = "Recolor with Palette",
         .traits = kEdit | kEditor},
        {.id = kCommandAutoGradientFill, .name = "icon.auto_gradient_fill", .label = "Auto Gradient Fill",
         .traits = kEdit | kEditor, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'F'}},
        {.id = kCommandAutoGradientStroke, .name = "icon.auto_gradient_stroke", .label = "Auto Gradient Stroke",
         .traits = kEdit | kEditor, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'S'}},
        {.id = kCommandAutoGradientBoth, .name = "icon.auto_gradient_both", .label = "Auto Gradient Fill and Stroke",
         .traits = kEdit | kEditor, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'B'}},
        {.id = kCommandSetZoomLevel, .name = "view.set_zoom_level", .label = "Set Zoom Level...",
         .accelerator = "Num *", .traits = kAnyKey, .frameKey = {wxACCEL_NORMAL, WXK_NUMPAD_MULTIPLY},
         .canvasKey = WXK_NUMPAD_MULTIPLY},
        {.id = kCommandElementLibrary, .name = "tool.element_library", .label = "Element Library",
         .traits = kEditor},
        {.id = kCommandAddFromLibrary, .name = "element.add_from_library", .label = "Add from Library...",
         .accelerator = "Shift-Ctrl-E", .traits = kEditor},
        {.id = kCommandPixelAlign, .name = "element.pixel_align", .label = "Pixel-Align &Selection",
         .accelerator = "Shift-Alt-P", .traits = kEdit | kEditor, .canvasKey = 'X', .enable = &OneSelected},
        {.id = kCommandBatchApplyPalette, .name = "batch.apply_palette", .label = "Apply Palette..."},
        {.id = kCommandBatchResizeIcons, .name = "batch.resize_icons", .label = "Resize Icons..."},
        {.id = kCommandBatchChangeLineStroke, .name = "batch.change_line_stroke", .label = "Change Line Stroke..."},
        {.id = kCommandExplorerBack, .name = "explorer.back", .label = "Back",
         .help = "Navigate to the previous Explorer folder"},
        {.id = kCommandExplorerForward, .name = "explorer.forward", .label = "Forward",
         .help = "Navigate to the next Explorer folder"},

        {.id = kCommandExplorerUp, .name = "explorer.up", .label = "Up"},
        // Del belongs to Clear; the Explorer menu gives it to Delete there.
        {.id = kCommandExplorerDelete, .name = "explorer.delete", .label = "&Delete"},
        {.id = kCommandExplorerBatchMenu, .name = "explorer.batch_menu", .label = "Batch Processing"},
        {.id = kCommandExplorerPreviewMenu, .name = "explorer.preview_menu", .label = "Preview"},
        {.id = kCommandExplorerMoreMenu, .name = "explorer.more_menu", .label = "More"},
        {.id = kCommandPreviewLight, .name = "explorer.preview_light", .label = "Light", .kind = kRadio},
        {.id = kCommandPreviewDark, .name = "explorer.preview_dark", .label = "Dark", .kind = kRadio},
        {.id = kCommandPreviewCheckerboard, .name = "explorer.preview_checkerboard", .label = "Checkerboard",
         .kind = kRadio},
        {.id = kCommandPreviewBorderless, .name = "explorer.preview_borderless", .label = "Borderless",
         .kind = kRadio},
        {.id = kCommandPreviewSize64, .name = "explorer.preview_64", .label = "64", .kind = kRadio},
        {.id = kCommandPreviewSize96, .name = "explorer.preview_96", .label = "96", .kind = kRadio},
        {.id = kCommandPreviewSize128, .name = "explorer.preview_128", .label = "128", .kind = kRadio},
        {.id = kCommandPreviewSize192, .name = "explorer.preview_192", .label = "192", .kind = kRadio},
        {.id = kCommandPreviewSize256, .name = "explorer.preview_256", .label = "256", .kind = kRadio},

        {.id = kCommandExplorerNewFolder, .name = "explorer.new_folder", .label = "New Folder"},
        {.id = kCommandNewExplorerWindow, .name = "view.new_explorer_window", .label = "New Explorer Window",
         .accelerator = "Shift+F5", .traits = kApart},
        {.id = kCommandExplorerGroupInFolder, .name = "explorer.group_in_folder", .label = "Group in Folder\u2026"},
        {.id = kCommandExplorerDeleteFolder, .name = "explorer.delete_folder", .label = "Delete Folder"},
        {.id = kCommandExplorerOpenIconInNewWindow, .name = "explorer.open_icon_in_new_window",
         .label = "Open Icon in a New Window\u2026"},
        {.id = kCommandExplorerOpenInNewWindow, .name = "explorer.open_in_new_window",
         .label = "Open in a New Window"},
        {.id = kCommandExplorerShowInFileManager, .name = "explorer.show_in_file_manager",
         .label = "Open in File Manager"},
        {.id = kCommandExplorerNewIcon, .name = "explorer.new_icon", .label = "New Icon"},
        {.id = kCommandExplorerAutoSave, .name = "explorer.auto_save_icons", .label = "Auto Save Icons",
         .kind = kCheck},
        {.id = kCommandBatchBitmapIcons, .name = "batch.bitmap_icons", .label = "Make PNG, ICO Bitmap Icons..."},
        {.id = kCommandBatchReplaceColors, .name = "batch.replace_colors", .label = "Replace Colors..."},
        {.id = kCommandBatchIconVersions, .name = "batch.icon_versions", .label = "Make Icon Versions..."},
        {.id = kCommandBatchAdjustColors, .name = "batch.adjust_colors", .label = "Adjust Icon Colors..."},
        {.id = kCommandBatchOptimize, .name = "batch.optimize", .label = "Optimize SVG Files..."},
        {.id = kCommandBatchCurrentColor, .name = "batch.current_color", .label = "Convert to currentColor..."},
        {.id = kCommandBatchCenterAndFit, .name = "batch.center_and_fit", .label = "Center and Fit..."},
        {.id = kCommandBatchRotateFlip, .name = "batch.rotate_flip", .label = "Rotate / Flip..."},
        {.id = kCommandBatchOutlineStrokes, .name = "batch.outline_strokes", .label = "Outline Strokes..."},
        {.id = kCommandBatchAutoGradient, .name = "batch.auto_gradient", .label = "Apply Auto Gradient..."},
        {.id = kCommandOpenElementLibraryFolder, .name = "help.open_element_library_folder",
         .label = "Open Element Library Folder..."},
        {.id = kCommandBatchBadgeOverlays, .name = "batch.badge_overlays", .label = "Add Badge Overlays..."},
        {.id = kCommandAddStyleToLibrary, .name = "element.add_style_to_library", .label = "Add Style to Library...",
         .help = "Save the selected element's appearance in the current style library"},
        {.id = kCommandPreviousExplorerIcon, .name = "editor.previous_explorer_icon",
         .label = "Previous Icon in Explorer", .traits = kEditor},
        {.id = kCommandNextExplorerIcon, .name = "editor.next_explorer_icon", .label = "Next Icon in Explorer",
         .traits = kEditor},
        {.id = kCommandBatchApplyStyle, .name = "batch.apply_style", .label = "Apply Style..."},
        {.id = kCommandSaveAll, .name = "file.save_all", .label = "Save A&ll", .accelerator = "Ctrl+Alt+S"},
        {.id = kCommandRevert, .name = "file.revert", .label = "&Revert to Saved..."},
        {.id = kCommandAddAllStylesToLibrary, .name = "icon.add_all_styles_to_library",
         .label = "Add All Styles to Library...",
         .help = "Collect unique supported appearances from the current icon into a style library"},
        {.id = kCommandInstallCodeExtension, .name = "file.install_code_extension",
         .label = "Install Visual Studio Code Extension..."},
        {.id = kCommandConnectSelectedPoints, .name = "path.connect_selected_points",
         .label = "Connect Selected Points", .accelerator = "Shift-Ctrl-J",
         .help = "Connect two selected open-path endpoints with a straight segment.", .traits = kEdit | kEditor,
         .enable = &PointsConnectable},
        {.id = kCommandEmbedStyles, .name = "icon.embed_styles", .label = "Embed Styles in Icon...",
         .help = "Embed or remove shared styles in this icon", .traits = kEdit | kEditor | kSprite},
        {.id = kCommandResponsiveIcon, .name = "icon.responsive", .label = "Responsive Icon (for use with CSS)",
         .help = "Omit SVG width and height so CSS can control this icon's displayed size", .kind = kCheck,
         .traits = kEdit | kEditor | kSprite},
        {.id = kCommandShowEmbeddedStyles, .name = "icon.show_embedded_styles", .label = "Show Embedded Styles",
         .traits = kEditor},
        {.id = kCommandNewEmbeddedStyle, .name = "icon.new_embedded_style", .label = "New Embedded Style...",
         .traits = kEditor | kSprite},
        {.id = kCommandShowStyleLibraries, .name = "icon.show_style_libraries", .label = "Show Style Libraries"},
        {.id = kCommandNewStyleLibrary, .name = "icon.new_style_library", .label = "New Style Library..."},
        {.id = kCommandImportStyleLibrary, .name = "icon.import_style_library", .label = "Import Style Library..."},
        {.id = kCommandExportStyleLibrary, .name = "icon.export_style_library", .label = "Export Style Library..."},
        {.id = kCommandOpenStylesFolder, .name = "help.open_styles_folder", .label = "Open Styles Folder..."},
        {.id = kCommandCreateSvgSprite, .name = "explorer.create_svg_sprite", .label = "Create SVG Sprite..."},
        {.id = kCommandInstallIdeExtension, .name = "file.install_ide_extension",
         .label = "Install Visual Studio Extension..."},
    };
    // The twenty entries of the recent-files history; their labels are the
    // files' names, set by the history.
    static const char* const recentNames[] = {
        "file.recent_1",  "file.recent_2",  "file.recent_3",  "file.recent_4",  "file.recent_5",
        "file.recent_6",  "file.recent_7",  "file.recent_8",  "file.recent_9",  "file.recent_10",
        "file.recent_11", "file.recent_12", "file.recent_13", "file.recent_14", "file.recent_15",
        "file.recent_16", "file.recent_17", "file.recent_18", "file.recent_19", "file.recent_20"};
    static_assert(std::size(recentNames) == kCommandRecentFileLast - kCommandRecentFileFirst + 1);
    for (int i = 0; i < static_cast<int>(std::size(recentNames)); ++i)
        rows.push_back({.id = static_cast<ActionId>(kCommandRecentFileFirst + i), .name = recentNames[i]});
    std::sort(rows.begin(), rows.end(), [](const EditorAction& a, const EditorAction& b) { return a.id < b.id; });
    return rows;
}

}  // namespace

const std::vector<EditorAction>& EditorActions()
{
    static const std::vector<EditorAction> rows = MakeActions();
    return rows;
}

const EditorAction* FindAction(int id)
{
    const std::vector<EditorAction>& rows = EditorActions();
    const auto at =
        std::lower_bound(rows.begin(), rows.end(), id, [](const EditorAction& row, int key) { return row.id < key; });
    return at != rows.end() && at->id == id ? &*at : nullptr;
}

const EditorAction* FindActionByName(std::string_view name)
{
    for (const EditorAction& row : EditorActions())
        if (name == row.name)
            return &row;
    return nullptr;
}

bool ActionHas(int id, ActionTrait trait)
{
    const EditorAction* row = FindAction(id);
    return row && row->Has(trait);
}

bool IsNudgeArrowKey(int keyCode)
{
    switch (keyCode) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
        return true;
    default:
        return false;
    }
}

wxString ActionMenuText(const EditorAction& action, const char* label, const char* accelerator)
{
    if (action.Has(kActionLabelOfOpen)) {
        // The Open command's label as translated, without its codes.
        const EditorAction* open = FindAction(kCommandOpen);
        wxString text = wxStripMenuCodes(ActionMenuText(*open));
        if (text.EndsWith(wxS("...")))
            text.RemoveLast(3);
        return text;
    }
    const wxString base = wxString::FromUTF8(label ? label : action.label);
    const wxString key = wxString::FromUTF8(accelerator ? accelerator : action.accelerator);
    if (key.empty())
        return wxGetTranslation(base);
    if (action.Has(kActionAcceleratorApart))
        return wxGetTranslation(base) + wxS("\t") + key;
    return wxGetTranslation(base + wxS("\t") + key);
}

void ApplyActionRules(const EditorAction& action, wxUpdateUIEvent& event, ActionState& state, bool checkable)
{
    if (action.enable)
        event.Enable(action.enable(state, action.id));
    if (action.check && checkable)
        event.Check(action.check(state, action.id));
}

void BindPaletteRules(wxEvtHandler& palette, ActionState& state)
{
    for (const PaletteSlot& slot : ToolPaletteSlots()) {
        const EditorAction* row = slot.check ? FindAction(slot.id) : nullptr;
        if (!row || !row->check)
            continue;
        palette.Bind(
            wxEVT_UPDATE_UI, [&state, row](wxUpdateUIEvent& event) { event.Check(row->check(state, row->id)); },
            slot.id);
    }
}

int CanvasKeyCommand(int keyCode, bool withModifiers)
{
    for (const EditorAction& row : EditorActions()) {
        if (row.canvasKey == 0 || row.canvasKey != keyCode)
            continue;
        if (withModifiers && !row.Has(kActionCanvasKeyAnyModifiers))
            continue;
        return row.id;
    }
    return 0;
}

const std::vector<FrameAcceleratorSlot>& FrameAcceleratorSlots()
{
    static const std::vector<FrameAcceleratorSlot> slots = {
        {kCommandShowRecents, true},         {kCommandCenterCanvas, false},     {kCommandAutoCenter, false},
        {kCommandAutoGradientFill, false},   {kCommandAutoGradientStroke, false}, {kCommandAutoGradientBoth, false},
        {kToolZoom, false},                  {kCommandSetZoomLevel, false},     {kCommandExit, false},
    };
    return slots;
}

const std::vector<ActionId>& RefusedCommandKeys()
{
    static const std::vector<ActionId> ids = {kCommandPreferences, kCommandBadgeOverlay, kCommandAnalyzeCleanUp,
                                              kCommandSvgProperties};
    return ids;
}

const std::vector<PaletteSlot>& ToolPaletteSlots()
{
    static const std::vector<PaletteSlot> slots = {
        {kToolSelection, "Selection", "Selection Tool (V)", true},
        {kToolDirectSelection, "Path Editor", "Path Editor Tool (A)", true},
        {kToolPen, "Pen", "Pen (P)", true},
        {kToolRectangle, "Rectangle", "Rectangle Tool (M)", true},
        {kToolEllipse, "Ellipse", "Ellipse Tool (L)", true},
        {kToolLine, "Line", "Line Segment Tool (K)", true},
        {kToolText, "Text (T)", "Text (T)", true},
        {kCommandElementLibrary, "Element Library", "Element Library", false},
        {kToolZoom, "Zoom", "Zoom (Num /)", true},
        {-1, "", "", false},
        {kCommandUndo, "Undo", "Undo (Ctrl+Z)", false},
        {kCommandRedo, "Redo", "Redo (Shift+Ctrl+Z)", false},
        {-1, "", "", false},
        {kCommandMakeCompoundPath, "Make Compound Path", "Make Compound Path (Ctrl-Q)", false},
        {kCommandReleaseCompoundPath, "Release Compound Path", "Release Compound Path (Shift-Ctrl-Q)", false},
        {-1, "", "", false},
        {kCommandPathUnion, "Union Selection", "Union Selection (Ctrl-U)", false},
        {kCommandPathSubtract, "Subtract Selection", "Subtract Selection (Ctrl-I)", false},
        {kCommandPathIntersect, "Intersect Selection", "Intersect Selection (Shift-Ctrl-U)", false},
        {kCommandPathExclude, "Exclude Selection", "Exclude Selection (Shift-Ctrl-I)", false},
    };
    return slots;
}

}  // namespace sw

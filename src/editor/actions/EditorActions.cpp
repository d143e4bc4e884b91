/*
 * Keeps one table of the editor's commands and answers what menus, the tool palette and key
 * handling ask about them. MakeActions writes the rows and sorts them by id; EditorActions keeps
 * the result, and FindAction's binary search relies on that order. Rows can name small rule
 * functions that read an ActionState; ApplyActionRules and the handlers of BindPaletteRules run
 * them for wxWidgets' update events, so enabling and check marks follow the current state. The
 * lists at the end refer to rows by id. The table holds untranslated text, and ActionMenuText
 * translates it when a menu text is asked for.
 */
#include "editor/actions/EditorActions.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/translation.h>
#include <wx/utils.h>

namespace sw {

namespace {

// Aliases for the trait flags, which are joined with | in a row's traits, such as kEdit | kEditor
// | kSprite. Two traits without an alias, kActionLabelOfOpen and kActionNeedsManagedSprite, are
// used by a single row each and written out there.
constexpr unsigned kEdit = kActionEditsDocument;
constexpr unsigned kEditor = kActionEditorOnly;
constexpr unsigned kApart = kActionAcceleratorApart;
constexpr unsigned kPane = kActionPane;
constexpr unsigned kFocus = kActionLeavesFocusMode;
constexpr unsigned kSprite = kActionSpriteRestricted;
// Carried by the four number-pad zoom rows. It lets CanvasKeyCommand accept the key while
// modifiers are held; the letter keys go without it, so 'V' picks the selection tool but Ctrl-V
// does not.
constexpr unsigned kAnyKey = kActionCanvasKeyAnyModifiers;
// The kind decides which sort of menu item is created, while the check rule supplies the mark. The
// two are independent: kCommandSnapToGrid is a check row without a rule, and ApplyActionRules
// leaves its mark alone.
constexpr ActionKind kCheck = ActionKind::Check;
constexpr ActionKind kRadio = ActionKind::Radio;

// The rules share one signature so that a row can store any of them as a pointer; those that need
// no id leave the parameter unnamed. This one compares the active tool with the row's id, which
// makes the marks exclusive: with the pen active, only the rule of kToolPen gives true.
bool ToolInUse(ActionState& state, int id) { return state.ActiveToolId() == id; }
// Decides whether kCommandSourceCode is enabled; the check mark of the same row comes from a
// separate rule, SourceWindowShown.
bool HasElementModel(ActionState& state, int) { return state.HasElementModel(); }
// Save As and Close need only a document, whereas Save uses DocumentModified and is off while
// there is nothing new to write.
bool HasDocument(ActionState& state, int) { return state.HasDocument(); }
bool DocumentModified(ActionState& state, int) { return state.IsDocumentModified(); }
bool GridShown(ActionState& state, int) { return state.IsGridShown(); }
bool SourceWindowShown(ActionState& state, int) { return state.IsSourceWindowShown(); }
bool PointsConnectable(ActionState& state, int) { return state.CanConnectSelectedPoints(); }
// Negated because an enable rule returns true for available: Preferences is off while a shared
// sprite is being edited.
bool NoSharedSpriteEditing(ActionState& state, int) { return !state.IsSharedSpriteEditing(); }
// Turns the three panel commands, Focus Mode and Restore UI off while the Explorer layout is
// active.
bool EditorPaneLayout(ActionState& state, int) { return !state.IsExplorerLayoutActive(); }
// Passes the id on, so one function serves the three panel rows and Focus Mode, each asking about
// itself.
bool PaneShown(ActionState& state, int id) { return state.IsPaneShown(id); }
bool Undoable(ActionState& state, int) { return state.CanUndo(); }
bool Redoable(ActionState& state, int) { return state.CanRedo(); }
// Looks only at the editor's selection. Duplicate and Copy use it, while Clear and Rename use the
// wider rule below.
bool EditorSelection(ActionState& state, int) { return state.HasEditorSelection(); }
// Clear and Rename can act on the editor's selection or on the Explorer's. The Explorer is asked
// only if the editor has no selection, and it receives the id so that it can tell the two commands
// apart.
bool EditorOrExplorerSelection(ActionState& state, int id)
{
    return state.HasEditorSelection() || state.CanEditExplorerSelection(id);
}
// Enables both fill-rule rows together; which of them carries a mark is decided by
// FillRuleChecked, which takes the id.
bool FillRuleTargets(ActionState& state, int) { return state.HasFillRuleTargets(); }
// The threshold rules test for at least that many elements, so a selection of three satisfies this
// rule and the two below it. This one enables the transforms, ordering, grouping, alignment and
// most of the centering commands.
bool OneSelected(ActionState& state, int) { return state.SelectedElementCount() >= 1; }
// Centering on the largest element needs another element to be moved, hence two.
bool TwoSelected(ActionState& state, int) { return state.SelectedElementCount() >= 2; }
// Distributing spaces out what lies between the outer elements, so with fewer than three there is
// nothing to adjust.
bool ThreeSelected(ActionState& state, int) { return state.SelectedElementCount() >= 3; }
bool Ungroupable(ActionState& state, int) { return state.CanUngroup(); }
bool ShapeSelected(ActionState& state, int) { return state.HasShapeSelected(); }
// Shared by Make Compound Path and the four path combinations, so these five commands are on or
// off together.
bool Combinable(ActionState& state, int) { return state.CanCombinePaths(); }
bool CompoundSelected(ActionState& state, int) { return state.HasCompoundPathSelected(); }
bool Outlinable(ActionState& state, int) { return state.CanOutlineStroke(); }
// Also enables Offset Path, so a change to CanSimplifyPaths affects both commands.
bool Simplifiable(ActionState& state, int) { return state.CanSimplifyPaths(); }
bool Roundable(ActionState& state, int) { return state.CanRoundCorners(); }
// Serves Non-Zero and Even-Odd alike. Both are check rows, not radio rows, so the menu does not
// force exactly one mark and this rule alone decides.
bool FillRuleChecked(ActionState& state, int id) { return state.IsFillRuleChecked(id); }

// Writes the rows, adds the recent-file entries and sorts everything by id. A new row may stand
// anywhere in the list, but its id has to be unique: FindAction returns a single row, and with two
// equal ids std::sort does not settle which one comes first.
std::vector<EditorAction> MakeActions()
{
    // Designated initializers have to follow the order of the struct's members, so a field can be
    // left out but not moved: kind comes before traits, and frameKey before canvasKey. The three
    // key fields serve different readers: accelerator is the text after the tab in a menu,
    // frameKey is a modifier and key code pair for the commands listed in FrameAcceleratorSlots
    // and RefusedCommandKeys, and canvasKey is what CanvasKeyCommand searches for. A row may have
    // all three, as kToolZoom does, and they then have to agree by hand.
    std::vector<EditorAction> rows = {
        {.id = kCommandExit, .name = "file.exit", .label = wxTRANSLATE("&Exit"), .accelerator = "Alt+F4",
         .frameKey = {wxACCEL_ALT, WXK_F4}},
        {.id = kCommandAbout, .name = "help.about", .label = wxTRANSLATE("About Quorvel Shapewright...")},
        {.id = kCommandPreferences, .name = "edit.preferences", .label = wxTRANSLATE("&Preferences..."), .accelerator = "F2",
         .frameKey = {wxACCEL_NORMAL, WXK_F2}, .enable = &NoSharedSpriteEditing},

        {.id = kToolSelection, .name = "tool.selection", .label = wxTRANSLATE("Selection"), .kind = kCheck, .traits = kEditor,
         .canvasKey = 'V', .check = &ToolInUse},
        {.id = kToolDirectSelection, .name = "tool.path_editor", .label = wxTRANSLATE("Path Editor"), .kind = kCheck,
         .traits = kEditor, .canvasKey = 'A', .check = &ToolInUse},
        {.id = kToolPen, .name = "tool.pen", .label = wxTRANSLATE("Pen"), .kind = kCheck, .traits = kEditor, .canvasKey = 'P',
         .check = &ToolInUse},
        {.id = kToolRectangle, .name = "tool.rectangle", .label = wxTRANSLATE("Rectangle"), .kind = kCheck, .traits = kEditor,
         .canvasKey = 'M', .check = &ToolInUse},
        {.id = kToolEllipse, .name = "tool.ellipse", .label = wxTRANSLATE("Ellipse"), .kind = kCheck, .traits = kEditor,
         .canvasKey = 'L', .check = &ToolInUse},
        {.id = kToolLine, .name = "tool.line", .label = wxTRANSLATE("Line"), .kind = kCheck, .traits = kEditor, .canvasKey = 'K',
         .check = &ToolInUse},
        {.id = kToolText, .name = "tool.text", .label = wxTRANSLATE("Text (T)"), .kind = kCheck, .traits = kEditor,
         .canvasKey = 'T', .check = &ToolInUse},
        {.id = kToolZoom, .name = "view.zoom", .label = wxTRANSLATE("&Zoom"), .accelerator = "Num /", .traits = kEditor | kAnyKey,
         .frameKey = {wxACCEL_NORMAL, WXK_NUMPAD_DIVIDE}, .canvasKey = WXK_NUMPAD_DIVIDE, .check = &ToolInUse},
        {.id = kCommandZoomIn, .name = "view.zoom_in", .label = wxTRANSLATE("Zoom &In"), .accelerator = "Num +",
         .traits = kAnyKey, .canvasKey = WXK_NUMPAD_ADD},
        {.id = kCommandZoomOut, .name = "view.zoom_out", .label = wxTRANSLATE("Zoom &Out"), .accelerator = "Num -",
         .traits = kAnyKey, .canvasKey = WXK_NUMPAD_SUBTRACT},
        {.id = kCommandCenterCanvas, .name = "view.center_canvas", .label = wxTRANSLATE("&Center Canvas"), .accelerator = "Alt-C",
         .frameKey = {wxACCEL_ALT, 'C'}},

        {.id = kCommandNew, .name = "file.new", .label = wxTRANSLATE("&New..."), .accelerator = "Ctrl-N"},
        {.id = kCommandOpen, .name = "file.open", .label = wxTRANSLATE("&Open..."), .accelerator = "Ctrl-O"},
        {.id = kCommandOpenFolder, .name = "file.open_folder", .label = wxTRANSLATE("Open &Folder..."),
         .accelerator = "Ctrl+Shift+O"},
        // Ctrl+R belongs to Recent Files (a frame key of the Editor); the
        // Explorer menu gives it to Refresh there.
        {.id = kCommandRefreshFolder, .name = "explorer.refresh", .label = wxTRANSLATE("Refresh"), .traits = kApart},
        {.id = kCommandExplorerOpen, .name = "explorer.open", .label = wxTRANSLATE("Open"), .traits = kActionLabelOfOpen},
        {.id = kCommandOpenInNewWindow, .name = "file.open_in_new_window", .label = wxTRANSLATE("&Open in a New Window..."),
         .accelerator = "Ctrl+Alt+O"},
        {.id = kCommandShowRecents, .name = "file.show_recents", .label = wxTRANSLATE("Recent Files"),
         .frameKey = {wxACCEL_CTRL, 'R'}},
        {.id = kCommandSave, .name = "file.save", .label = wxTRANSLATE("&Save"), .accelerator = "Ctrl-S",
         .enable = &DocumentModified},
        {.id = kCommandSaveAs, .name = "file.save_as", .label = wxTRANSLATE("Save &As..."), .accelerator = "Shift-Ctrl-S",
         .enable = &HasDocument},
        {.id = kCommandClose, .name = "file.close", .label = wxTRANSLATE("&Close"), .accelerator = "Ctrl+W",
         .enable = &HasDocument},
        {.id = kCommandPlaceFiles, .name = "file.place_files", .label = wxTRANSLATE("&Place Files..."),
         .accelerator = "Shift-Ctrl-P"},
        {.id = kCommandPlaceTrace, .name = "file.place_trace_bitmap", .label = wxTRANSLATE("Place && &Trace Bitmap...")},
        // Translators: writes the icon to a file as SVG text with its white
        // space and number digits reduced; name what is exported (the SVG),
        // not only the adjective.
        {.id = kCommandExportMinified, .name = "file.export_minified", .label = wxTRANSLATE("Export &Minified..."),
         .accelerator = "Shift-Ctrl-M"},
        {.id = kCommandExportXaml, .name = "file.export_xaml", .label = wxTRANSLATE("Export to &XAML..."),
         .accelerator = "Shift-Ctrl-X"},
        {.id = kCommandExportBitmap, .name = "file.export_bitmap", .label = wxTRANSLATE("Export to &Bitmap..."),
         .accelerator = "Ctrl-F3"},
        {.id = kCommandExportBitmaps, .name = "file.export_bitmaps", .label = wxTRANSLATE("Export to M&ultiple &Bitmaps..."),
         .accelerator = "Shift-Ctrl-F3"},
        {.id = kCommandRecoverUnsavedWork, .name = "file.recover_unsaved_work", .label = wxTRANSLATE("Recover Unsaved Work")},

        {.id = kCommandUndo, .name = "edit.undo", .label = wxTRANSLATE("&Undo"), .accelerator = "Ctrl-Z",
         .traits = kEdit | kEditor, .enable = &Undoable},
        {.id = kCommandRedo, .name = "edit.redo", .label = wxTRANSLATE("&Redo"), .accelerator = "Shift-Ctrl-Z",
         .traits = kEdit | kEditor, .enable = &Redoable},
        {.id = kCommandDuplicate, .name = "edit.duplicate", .label = wxTRANSLATE("Du&plicate"), .accelerator = "Ctrl-D",
         .traits = kEdit, .enable = &EditorSelection},
        {.id = kCommandClear, .name = "edit.clear", .label = wxTRANSLATE("C&lear"), .accelerator = "Del",
         .enable = &EditorOrExplorerSelection},
        {.id = kCommandCut, .name = "edit.cut", .label = wxTRANSLATE("&Cut"), .accelerator = "Ctrl-X"},
        {.id = kCommandCopy, .name = "edit.copy", .label = wxTRANSLATE("&Copy"), .accelerator = "Ctrl-C",
         .enable = &EditorSelection},
        // Translators: puts the selected elements on the clipboard as SVG text
        // with its white space and number digits reduced; name what is copied
        // (the SVG), not only the adjective.
        {.id = kCommandCopyMinified, .name = "edit.copy_minified", .label = wxTRANSLATE("Copy &Minified"),
         .accelerator = "Shift+Ctrl+C"},
        {.id = kCommandPaste, .name = "edit.paste", .label = wxTRANSLATE("&Paste"), .accelerator = "Ctrl-V"},
        // Ctrl+Shift+R belongs to Snap to Grid; the Explorer menu gives it to
        // Rename there, while Snap to Grid's item shows no key.
        {.id = kCommandRename, .name = "edit.rename", .label = wxTRANSLATE("R&ename"), .traits = kApart,
         .enable = &EditorOrExplorerSelection},
        {.id = kCommandSelectAll, .name = "edit.select_all", .label = wxTRANSLATE("Select &All"), .accelerator = "Ctrl-A"},

        // Translators: scales the icon's artwork and strokes to a new size.
        {.id = kCommandResizeIcon, .name = "icon.resize", .label = wxTRANSLATE("Resize &Icon..."), .accelerator = "Ctrl-Y",
         .traits = kEdit | kEditor},
        // Translators: changes the size of the canvas without scaling the
        // artwork (that is Resize Icon); artwork outside may be cropped.
        {.id = kCommandResizeCanvas, .name = "icon.resize_canvas", .label = wxTRANSLATE("Re&size Canvas..."),
         .accelerator = "Shift-Ctrl-Y", .traits = kEdit | kEditor},
        {.id = kCommandFitToCanvas, .name = "icon.fit_to_canvas", .label = wxTRANSLATE("Fit Icon to C&anvas..."),
         .accelerator = "Alt-Ctrl-Y", .traits = kEdit | kEditor},
        {.id = kCommandSvgProperties, .name = "icon.properties", .label = wxTRANSLATE("SVG &Properties..."),
         .accelerator = "Ctrl-Alt-Enter", .traits = kEdit | kEditor | kActionNeedsManagedSprite,
         .frameKey = {wxACCEL_CTRL | wxACCEL_ALT, WXK_RETURN}},
        {.id = kCommandBrightnessContrast, .name = "icon.brightness_contrast", .label = wxTRANSLATE("Brightness/Contrast..."),
         .accelerator = "Shift-Ctrl-B", .traits = kEdit | kEditor},
        {.id = kCommandHueSaturation, .name = "icon.hue_saturation", .label = wxTRANSLATE("Hue/Saturation..."),
         .accelerator = "Shift-Ctrl-H", .traits = kEdit | kEditor},
        {.id = kCommandLevels, .name = "icon.levels", .label = wxTRANSLATE("Levels..."), .accelerator = "Shift-Ctrl-L",
         .traits = kEdit | kEditor},
        {.id = kCommandAutoGradient, .name = "icon.auto_gradient", .label = wxTRANSLATE("Auto Gradient..."),
         .traits = kEdit | kEditor},
        {.id = kCommandDesaturate, .name = "icon.desaturate", .label = wxTRANSLATE("D&esaturate"), .accelerator = "Shift-Ctrl-T",
         .traits = kEdit | kEditor},
        {.id = kCommandInvert, .name = "icon.invert", .label = wxTRANSLATE("In&vert"), .accelerator = "Shift-Ctrl-V",
         .traits = kEdit | kEditor},
        {.id = kCommandAddAllColorsToPalette, .name = "icon.add_all_colors_to_palette",
         .label = wxTRANSLATE("Add All Colors to Palette"), .traits = kEditor},
        {.id = kCommandAnalyzeCleanUp, .name = "icon.analyze_clean_up", .label = wxTRANSLATE("A&nalyze/Clean Up Icon..."),
         .accelerator = "Shift-Alt-A", .traits = kEditor | kSprite, .frameKey = {wxACCEL_SHIFT | wxACCEL_ALT, 'A'}},
        {.id = kCommandMakeHotVersion, .name = "icon.make_hot_version", .label = wxTRANSLATE("Make &Hot Version"),
         .traits = kEdit | kEditor},
        {.id = kCommandMakeDisabledVersion, .name = "icon.make_disabled_version", .label = wxTRANSLATE("Make &Disabled Version"),
         .traits = kEdit | kEditor},
        {.id = kCommandMakeDarkThemeVersion, .name = "icon.make_dark_theme_version",
         .label = wxTRANSLATE("Make Dark &Theme Version"), .traits = kEdit | kEditor},
        {.id = kCommandBadgeOverlay, .name = "icon.badge_overlay", .label = wxTRANSLATE("Place a &Badge Overlay..."),
         .accelerator = "Ctrl-F5", .traits = kEdit | kEditor | kSprite, .frameKey = {wxACCEL_CTRL, WXK_F5}},
        {.id = kCommandBadgeCutout, .name = "icon.badge_cutout", .label = wxTRANSLATE("Make a Badge Overlay &Cutout..."),
         .accelerator = "Ctrl-F6", .traits = kEdit | kEditor},
        {.id = kCommandBadgeShadow, .name = "icon.badge_shadow", .label = wxTRANSLATE("Add a Badge Overlay S&hadow..."),
         .accelerator = "Ctrl-F7", .traits = kEdit | kEditor},
        {.id = kCommandFindIcons, .name = "icon.find_icons", .label = wxTRANSLATE("Search Quorvel &Icons Online..."),
         .traits = kEditor},
        {.id = kCommandBuyIcons, .name = "icon.buy_icons", .label = wxTRANSLATE("Quorvel Icon S&hop..."), .traits = kEditor},

        {.id = kCommandElementMove, .name = "element.move", .label = wxTRANSLATE("&Move..."), .accelerator = "Ctrl-M",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementScale, .name = "element.scale", .label = wxTRANSLATE("&Scale..."), .accelerator = "Ctrl-E",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementRotate, .name = "element.rotate", .label = wxTRANSLATE("&Rotate..."), .accelerator = "Ctrl-T",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementReflect, .name = "element.reflect", .label = wxTRANSLATE("R&eflect..."), .accelerator = "Ctrl-F",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandElementMatrix, .name = "element.matrix", .label = wxTRANSLATE("M&atrix..."), .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandBringToTop, .name = "element.bring_to_top", .label = wxTRANSLATE("Bring to &Top"),
         .accelerator = "Ctrl-Home", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandBringUp, .name = "element.bring_up", .label = wxTRANSLATE("Bring &Up"), .accelerator = "Ctrl-PageUp",
         .traits = kEdit | kEditor | kApart, .enable = &OneSelected},
        {.id = kCommandSendDown, .name = "element.send_down", .label = wxTRANSLATE("Send &Down"), .accelerator = "Ctrl-PageDown",
         .traits = kEdit | kEditor | kApart, .enable = &OneSelected},
        {.id = kCommandSendToBottom, .name = "element.send_to_bottom", .label = wxTRANSLATE("Send to &Bottom"),
         .accelerator = "Ctrl-End", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandGroup, .name = "element.group", .label = wxTRANSLATE("&Group"), .accelerator = "Ctrl-G",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterBoth, .name = "element.center_both", .label = wxTRANSLATE("Center B&oth"), .accelerator = "Alt-X",
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterVertically, .name = "element.center_vertically", .label = wxTRANSLATE("Center &Vertically"),
         .accelerator = "Shift-Alt-X", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterHorizontally, .name = "element.center_horizontally", .label = wxTRANSLATE("Center &Horizontally"),
         .accelerator = "Ctrl-Alt-X", .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandCenterOnLargest, .name = "element.center_on_largest", .label = wxTRANSLATE("Center on &Largest"),
         .accelerator = "Ctrl-Alt-C", .traits = kEdit | kEditor, .enable = &TwoSelected},
        {.id = kCommandAlignLeft, .name = "element.align_left", .label = wxTRANSLATE("Horizontal Align &Left"),
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignHorizontalCenter, .name = "element.align_horizontal_center",
         .label = wxTRANSLATE("Horizontal Align &Center"), .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignRight, .name = "element.align_right", .label = wxTRANSLATE("Horizontal Align &Right"),
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignTop, .name = "element.align_top", .label = wxTRANSLATE("Vertical Align &Top"),
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignVerticalCenter, .name = "element.align_vertical_center",
         .label = wxTRANSLATE("Vertical Align C&enter"), .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandAlignBottom, .name = "element.align_bottom", .label = wxTRANSLATE("Vertical Align &Bottom"),
         .traits = kEdit | kEditor, .enable = &OneSelected},
        {.id = kCommandDistributeVertically, .name = "element.distribute_vertically",
         .label = wxTRANSLATE("Distribute &Vertically"), .traits = kEdit | kEditor, .enable = &ThreeSelected},
        {.id = kCommandDistributeHorizontally, .name = "element.distribute_horizontally",
         .label = wxTRANSLATE("Distribute &Horizontally"), .traits = kEdit | kEditor, .enable = &ThreeSelected},
        {.id = kCommandUngroup, .name = "element.ungroup", .label = wxTRANSLATE("&Ungroup"), .accelerator = "Shift-Ctrl-G",
         .traits = kEdit | kEditor, .enable = &Ungroupable},

        {.id = kCommandConvertToPath, .name = "path.convert_to_path", .label = wxTRANSLATE("Convert To &Path"),
         .accelerator = "Ctrl-B", .traits = kEdit | kEditor, .enable = &ShapeSelected},
        {.id = kCommandMakeCompoundPath, .name = "path.make_compound", .label = wxTRANSLATE("Make &Compound Path"),
         .accelerator = "Ctrl-Q", .traits = kEdit | kEditor, .enable = &Combinable},
        {.id = kCommandFillRuleNonZero, .name = "path.fill_rule_nonzero", .label = wxTRANSLATE("Non-Zero"), .kind = kCheck,
         .traits = kEdit | kEditor, .enable = &FillRuleTargets, .check = &FillRuleChecked},
        {.id = kCommandFillRuleEvenOdd, .name = "path.fill_rule_evenodd", .label = wxTRANSLATE("Even-Odd"), .kind = kCheck,
         .traits = kEdit | kEditor, .enable = &FillRuleTargets, .check = &FillRuleChecked},
        {.id = kCommandReleaseCompoundPath, .name = "path.release_compound", .label = wxTRANSLATE("Re&lease Compound Path"),
         .accelerator = "Shift-Ctrl-Q", .traits = kEdit | kEditor, .enable = &CompoundSelected},
        // Translators: converts the stroke of each selected path into a filled
        // path of the stroke's outline; name the conversion (a verb, or a
        // noun of action), not only a noun.
        {.id = kCommandOutlineStroke, .name = "path.outline_stroke", .label = wxTRANSLATE("Outline Stroke"),
         .accelerator = "Ctrl-J", .traits = kEdit | kEditor, .enable = &Outlinable},
        {.id = kCommandSimplifyPath, .name = "path.simplify", .label = wxTRANSLATE("Simplify Path..."), .traits = kEdit | kEditor, .enable = &Simplifiable},
        {.id = kCommandOffsetPath, .name = "path.offset", .label = wxTRANSLATE("Offset Path..."), .accelerator = "Ctrl-K",
         .traits = kEdit | kEditor, .enable = &Simplifiable},
        {.id = kCommandRoundCorners, .name = "path.round_corners", .label = wxTRANSLATE("Round Corners..."),
         .accelerator = "Ctrl-Alt-R", .traits = kEdit | kEditor, .enable = &Roundable},
        // Translators: the four path combinations. Union joins the selected
        // paths' areas into one path, Subtract cuts the top paths out of the
        // bottom one, Intersect keeps only the area all of them cover, and
        // Exclude keeps what only one of them covers.
        {.id = kCommandPathUnion, .name = "path.union", .label = wxTRANSLATE("Union Path"), .accelerator = "Ctrl-U",
         .traits = kEdit | kEditor, .enable = &Combinable},
        // Translators: cuts the top paths out of the bottom one.
        {.id = kCommandPathSubtract, .name = "path.subtract", .label = wxTRANSLATE("Subtract Path"), .accelerator = "Ctrl-I",
         .traits = kEdit | kEditor, .enable = &Combinable},
        // Translators: keeps only the area every selected path covers (not a cut).
        {.id = kCommandPathIntersect, .name = "path.intersect", .label = wxTRANSLATE("Intersect Path"),
         .accelerator = "Shift-Ctrl-U", .traits = kEdit | kEditor, .enable = &Combinable},
        // Translators: keeps the areas that only one of the selected paths covers.
        {.id = kCommandPathExclude, .name = "path.exclude", .label = wxTRANSLATE("Exclude Path"), .accelerator = "Shift-Ctrl-I",
         .traits = kEdit | kEditor, .enable = &Combinable},

        {.id = kCommandNewIconEditorWindow, .name = "view.new_editor_window", .label = wxTRANSLATE("New Icon Editor Window"),
         .accelerator = "Shift-Ctrl-N", .traits = kApart},
        {.id = kCommandShowEditor, .name = "view.editor", .label = wxTRANSLATE("Icon Editor"), .accelerator = "F4",
         .kind = kRadio, .traits = kApart},
        {.id = kCommandShowExplorer, .name = "view.explorer", .label = wxTRANSLATE("E&xplorer"), .accelerator = "F5",
         .kind = kRadio},
        {.id = kCommandToggleWorkspace, .name = "view.toggle_workspace", .label = wxTRANSLATE("Switch Workspace")},
        {.id = kCommandPreviewPanel, .name = "view.preview_panel", .label = wxTRANSLATE("&Preview Panel"), .accelerator = "Ctrl+F8",
         .help = wxTRANSLATE("Show/Hide the Preview panel"), .kind = kCheck, .traits = kPane | kFocus,
         .enable = &EditorPaneLayout, .check = &PaneShown},
        {.id = kCommandColorsPanel, .name = "view.colors_panel", .label = wxTRANSLATE("&Colors"), .accelerator = "Shift+F8",
         .help = wxTRANSLATE("Show/Hide the Colors pane"), .kind = kCheck, .traits = kPane | kFocus, .enable = &EditorPaneLayout,
         .check = &PaneShown},
        {.id = kCommandLayersPanel, .name = "view.layers_panel", .label = wxTRANSLATE("&Layers Panel"), .accelerator = "F7",
         .help = wxTRANSLATE("Show/Hide the Layers panel"), .kind = kCheck, .traits = kPane | kFocus, .enable = &EditorPaneLayout,
         .check = &PaneShown},
        {.id = kCommandGrid, .name = "view.grid", .label = wxTRANSLATE("&Grid"), .kind = kCheck, .canvasKey = 'G',
         .check = &GridShown},
        {.id = kCommandSnapToGrid, .name = "view.snap_to_grid", .label = wxTRANSLATE("&Snap to Grid"),
         .accelerator = "Shift+Ctrl+R", .kind = kCheck},
        {.id = kCommandSourceCode, .name = "view.source_code", .label = wxTRANSLATE("So&urce Code..."), .accelerator = "F3",
         .kind = kCheck, .traits = kFocus, .enable = &HasElementModel, .check = &SourceWindowShown},
        {.id = kCommandRestoreUi, .name = "view.restore_ui", .label = wxTRANSLATE("Restore &UI Default Positions"),
         .traits = kPane | kFocus, .enable = &EditorPaneLayout},
        {.id = kCommandFocusMode, .name = "view.focus_mode", .label = wxTRANSLATE("F&ocus Mode"),
         .help = wxTRANSLATE("Hide/show panels and toolbars for distraction-free editing. Press Tab while the canvas has focus."),
         .kind = kCheck, .traits = kPane, .enable = &EditorPaneLayout, .check = &PaneShown},

        {.id = kCommandHelp, .name = "help.help", .label = wxTRANSLATE("Help"), .accelerator = "F1"},
        {.id = kCommandCheckForUpdates, .name = "help.check_for_updates", .label = wxTRANSLATE("Check For Updates...")},
        {.id = kCommandSuggestFeatures, .name = "help.suggest_features", .label = wxTRANSLATE("Suggest Features, Report Bugs...")},
        {.id = kCommandOpenMcpFilesFolder, .name = "help.open_mcp_files_folder", .label = wxTRANSLATE("Open MCP Files Folder...")},
        {.id = kCommandOpenColorPalettesFolder, .name = "help.open_color_palettes_folder",
         .label = wxTRANSLATE("Open Color Palettes Folder...")},
        {.id = kCommandDownloadUpdate, .name = "help.download_update", .label = wxTRANSLATE("Download Update")},
        {.id = kCommandWhatsNew, .name = "help.whats_new", .label = wxTRANSLATE("What's New...")},

        {.id = kCommandStartupTasks, .name = "app.startup_tasks", .label = wxTRANSLATE("Start-up Tasks")},
        {.id = kCommandStartupOpen, .name = "app.startup_open", .label = wxTRANSLATE("Start-up Open")},
        {.id = kCommandAutoCenter, .name = "view.auto_center_canvas", .label = wxTRANSLATE("A&uto Center Canvas"),
         .accelerator = "Shift-Alt-C",
         .help = wxTRANSLATE("Automatically center canvas when the main window is resized or Focus Mode is enabled"),
         .kind = kCheck, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'C'}},
        {.id = kCommandRecolorWithPalette, .name = "icon.recolor_with_palette", .label = wxTRANSLATE("Recolor with Palette"),
         .traits = kEdit | kEditor},
        {.id = kCommandAutoGradientFill, .name = "icon.auto_gradient_fill", .label = wxTRANSLATE("Auto Gradient Fill"),
         .traits = kEdit | kEditor, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'F'}},
        {.id = kCommandAutoGradientStroke, .name = "icon.auto_gradient_stroke", .label = wxTRANSLATE("Auto Gradient Stroke"),
         .traits = kEdit | kEditor, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'S'}},
        {.id = kCommandAutoGradientBoth, .name = "icon.auto_gradient_both", .label = wxTRANSLATE("Auto Gradient Fill and Stroke"),
         .traits = kEdit | kEditor, .frameKey = {wxACCEL_ALT | wxACCEL_SHIFT, 'B'}},
        {.id = kCommandSetZoomLevel, .name = "view.set_zoom_level", .label = wxTRANSLATE("Set Zoom Level..."),
         .accelerator = "Num *", .traits = kAnyKey, .frameKey = {wxACCEL_NORMAL, WXK_NUMPAD_MULTIPLY},
         .canvasKey = WXK_NUMPAD_MULTIPLY},
        {.id = kCommandElementLibrary, .name = "tool.element_library", .label = wxTRANSLATE("Element Library"),
         .traits = kEditor},
        {.id = kCommandAddFromLibrary, .name = "element.add_from_library", .label = wxTRANSLATE("Add from Library..."),
         .accelerator = "Shift-Ctrl-E", .traits = kEditor},
        {.id = kCommandPixelAlign, .name = "element.pixel_align", .label = wxTRANSLATE("Pixel-Align &Selection"),
         .accelerator = "Shift-Alt-P", .traits = kEdit | kEditor, .canvasKey = 'X', .enable = &OneSelected},
        {.id = kCommandBatchApplyPalette, .name = "batch.apply_palette", .label = wxTRANSLATE("Apply Palette...")},
        {.id = kCommandBatchResizeIcons, .name = "batch.resize_icons", .label = wxTRANSLATE("Resize Icons...")},
        {.id = kCommandBatchChangeLineStroke, .name = "batch.change_line_stroke", .label = wxTRANSLATE("Change Line Stroke...")},
        {.id = kCommandExplorerBack, .name = "explorer.back", .label = wxTRANSLATE("Back"),
         .help = wxTRANSLATE("Navigate to the previous Explorer folder")},
        {.id = kCommandExplorerForward, .name = "explorer.forward", .label = wxTRANSLATE("Forward"),
         .help = wxTRANSLATE("Navigate to the next Explorer folder")},

        {.id = kCommandExplorerUp, .name = "explorer.up", .label = wxTRANSLATE("Up")},
        // Del belongs to Clear; the Explorer menu gives it to Delete there.
        {.id = kCommandExplorerDelete, .name = "explorer.delete", .label = wxTRANSLATE("&Delete")},
        {.id = kCommandExplorerBatchMenu, .name = "explorer.batch_menu", .label = wxTRANSLATE("Batch Processing")},
        {.id = kCommandExplorerPreviewMenu, .name = "explorer.preview_menu", .label = wxTRANSLATE("Preview")},
        {.id = kCommandExplorerMoreMenu, .name = "explorer.more_menu", .label = wxTRANSLATE("More")},
        {.id = kCommandPreviewLight, .name = "explorer.preview_light", .label = wxTRANSLATE("Light"), .kind = kRadio},
        {.id = kCommandPreviewDark, .name = "explorer.preview_dark", .label = wxTRANSLATE("Dark"), .kind = kRadio},
        {.id = kCommandPreviewCheckerboard, .name = "explorer.preview_checkerboard", .label = wxTRANSLATE("Checkerboard"),
         .kind = kRadio},
        {.id = kCommandPreviewBorderless, .name = "explorer.preview_borderless", .label = wxTRANSLATE("Borderless"),
         .kind = kRadio},
        {.id = kCommandPreviewSize64, .name = "explorer.preview_64", .label = wxTRANSLATE("64"), .kind = kRadio},
        {.id = kCommandPreviewSize96, .name = "explorer.preview_96", .label = wxTRANSLATE("96"), .kind = kRadio},
        {.id = kCommandPreviewSize128, .name = "explorer.preview_128", .label = wxTRANSLATE("128"), .kind = kRadio},
        {.id = kCommandPreviewSize192, .name = "explorer.preview_192", .label = wxTRANSLATE("192"), .kind = kRadio},
        {.id = kCommandPreviewSize256, .name = "explorer.preview_256", .label = wxTRANSLATE("256"), .kind = kRadio},

        {.id = kCommandExplorerNewFolder, .name = "explorer.new_folder", .label = wxTRANSLATE("New Folder")},
        {.id = kCommandNewExplorerWindow, .name = "view.new_explorer_window", .label = wxTRANSLATE("New Explorer Window"),
         .accelerator = "Shift+F5", .traits = kApart},
        {.id = kCommandExplorerGroupInFolder, .name = "explorer.group_in_folder", .label = wxTRANSLATE("Group in Folder\u2026")},
        {.id = kCommandExplorerDeleteFolder, .name = "explorer.delete_folder", .label = wxTRANSLATE("Delete Folder")},
        {.id = kCommandExplorerOpenIconInNewWindow, .name = "explorer.open_icon_in_new_window",
         .label = wxTRANSLATE("Open Icon in a New Window\u2026")},
        {.id = kCommandExplorerOpenInNewWindow, .name = "explorer.open_in_new_window",
         .label = wxTRANSLATE("Open in a New Window")},
        {.id = kCommandExplorerShowInFileManager, .name = "explorer.show_in_file_manager",
         .label = wxTRANSLATE("Open in File Manager")},
        {.id = kCommandExplorerNewIcon, .name = "explorer.new_icon", .label = wxTRANSLATE("New Icon")},
        {.id = kCommandExplorerAutoSave, .name = "explorer.auto_save_icons", .label = wxTRANSLATE("Auto Save Icons"),
         .kind = kCheck},
        {.id = kCommandBatchBitmapIcons, .name = "batch.bitmap_icons", .label = wxTRANSLATE("Make PNG, ICO Bitmap Icons...")},
        {.id = kCommandBatchReplaceColors, .name = "batch.replace_colors", .label = wxTRANSLATE("Replace Colors...")},
        {.id = kCommandBatchIconVersions, .name = "batch.icon_versions", .label = wxTRANSLATE("Make Icon Versions...")},
        {.id = kCommandBatchAdjustColors, .name = "batch.adjust_colors", .label = wxTRANSLATE("Adjust Icon Colors...")},
        {.id = kCommandBatchOptimize, .name = "batch.optimize", .label = wxTRANSLATE("Optimize SVG Files...")},
        {.id = kCommandBatchCurrentColor, .name = "batch.current_color", .label = wxTRANSLATE("Convert to currentColor...")},
        {.id = kCommandBatchCenterAndFit, .name = "batch.center_and_fit", .label = wxTRANSLATE("Center and Fit...")},
        {.id = kCommandBatchRotateFlip, .name = "batch.rotate_flip", .label = wxTRANSLATE("Rotate / Flip...")},
        // Translators: converts the strokes of the selected icon files into
        // filled paths of their outlines; name the conversion, not only a
        // noun.
        {.id = kCommandBatchOutlineStrokes, .name = "batch.outline_strokes", .label = wxTRANSLATE("Outline Strokes...")},
        {.id = kCommandBatchAutoGradient, .name = "batch.auto_gradient", .label = wxTRANSLATE("Apply Auto Gradient...")},
        {.id = kCommandOpenElementLibraryFolder, .name = "help.open_element_library_folder",
         .label = wxTRANSLATE("Open Element Library Folder...")},
        {.id = kCommandBatchBadgeOverlays, .name = "batch.badge_overlays", .label = wxTRANSLATE("Add Badge Overlays...")},
        {.id = kCommandAddStyleToLibrary, .name = "element.add_style_to_library", .label = wxTRANSLATE("Add Style to Library..."),
         .help = wxTRANSLATE("Save the selected element's appearance in the current style library")},
        {.id = kCommandPreviousExplorerIcon, .name = "editor.previous_explorer_icon",
         .label = wxTRANSLATE("Previous Icon in Explorer"), .traits = kEditor},
        {.id = kCommandNextExplorerIcon, .name = "editor.next_explorer_icon", .label = wxTRANSLATE("Next Icon in Explorer"),
         .traits = kEditor},
        {.id = kCommandBatchApplyStyle, .name = "batch.apply_style", .label = wxTRANSLATE("Apply Style...")},
        {.id = kCommandSaveAll, .name = "file.save_all", .label = wxTRANSLATE("Save A&ll"), .accelerator = "Ctrl+Alt+S"},
        {.id = kCommandRevert, .name = "file.revert", .label = wxTRANSLATE("&Revert to Saved...")},
        {.id = kCommandAddAllStylesToLibrary, .name = "icon.add_all_styles_to_library",
         .label = wxTRANSLATE("Add All Styles to Library..."),
         .help = wxTRANSLATE("Collect unique supported appearances from the current icon into a style library")},
        {.id = kCommandInstallCodeExtension, .name = "file.install_code_extension",
         .label = wxTRANSLATE("Install Visual Studio Code Extension...")},
        {.id = kCommandConnectSelectedPoints, .name = "path.connect_selected_points",
         .label = wxTRANSLATE("Connect Selected Points"), .accelerator = "Shift-Ctrl-J",
         .help = wxTRANSLATE("Connect two selected open-path endpoints with a straight segment."), .traits = kEdit | kEditor,
         .enable = &PointsConnectable},
        {.id = kCommandEmbedStyles, .name = "icon.embed_styles", .label = wxTRANSLATE("Embed Styles in Icon..."),
         .help = wxTRANSLATE("Embed or remove shared styles in this icon"), .traits = kEdit | kEditor | kSprite},
        {.id = kCommandResponsiveIcon, .name = "icon.responsive", .label = wxTRANSLATE("Responsive Icon (for use with CSS)"),
         .help = wxTRANSLATE("Omit SVG width and height so CSS can control this icon's displayed size"), .kind = kCheck,
         .traits = kEdit | kEditor | kSprite},
        {.id = kCommandShowEmbeddedStyles, .name = "icon.show_embedded_styles", .label = wxTRANSLATE("Show Embedded Styles"),
         .traits = kEditor},
        {.id = kCommandNewEmbeddedStyle, .name = "icon.new_embedded_style", .label = wxTRANSLATE("New Embedded Style..."),
         .traits = kEditor | kSprite},
        {.id = kCommandShowStyleLibraries, .name = "icon.show_style_libraries", .label = wxTRANSLATE("Show Style Libraries")},
        {.id = kCommandNewStyleLibrary, .name = "icon.new_style_library", .label = wxTRANSLATE("New Style Library...")},
        {.id = kCommandImportStyleLibrary, .name = "icon.import_style_library", .label = wxTRANSLATE("Import Style Library...")},
        {.id = kCommandExportStyleLibrary, .name = "icon.export_style_library", .label = wxTRANSLATE("Export Style Library...")},
        {.id = kCommandOpenStylesFolder, .name = "help.open_styles_folder", .label = wxTRANSLATE("Open Styles Folder...")},
        {.id = kCommandCreateSvgSprite, .name = "explorer.create_svg_sprite", .label = wxTRANSLATE("Create SVG Sprite...")},
        {.id = kCommandInstallIdeExtension, .name = "file.install_ide_extension",
         .label = wxTRANSLATE("Install Visual Studio Extension...")},
    };
    // The twenty entries of the recent-files history; their labels are the
    // files' names, set by the history.
    static const char* const recentNames[] = {
        "file.recent_1",  "file.recent_2",  "file.recent_3",  "file.recent_4",  "file.recent_5",
        "file.recent_6",  "file.recent_7",  "file.recent_8",  "file.recent_9",  "file.recent_10",
        "file.recent_11", "file.recent_12", "file.recent_13", "file.recent_14", "file.recent_15",
        "file.recent_16", "file.recent_17", "file.recent_18", "file.recent_19", "file.recent_20"};
    // Stops the build if the id range and the names disagree: twenty names need the last id to be
    // the first plus 19. A wider range without more names would leave ids that have no row.
    static_assert(std::size(recentNames) == kCommandRecentFileLast - kCommandRecentFileFirst + 1);
    // Index 0 becomes kCommandRecentFileFirst with the name "file.recent_1", and index 19 becomes
    // the last id with "file.recent_20". The ids come from the position alone, so the names must
    // stay in numerical order, and no other row may use an id of this range.
    for (int i = 0; i < static_cast<int>(std::size(recentNames)); ++i)
        rows.push_back({.id = static_cast<ActionId>(kCommandRecentFileFirst + i), .name = recentNames[i]});
    // FindAction's binary search needs ascending ids, and the rows above are grouped by subject
    // instead. The order also decides which row CanvasKeyCommand and FindActionByName reach first.
    std::sort(rows.begin(), rows.end(), [](const EditorAction& a, const EditorAction& b) { return a.id < b.id; });
    return rows;
}

}  // namespace

// The table is made on the first call and does not change afterwards, so the pointers that
// FindAction hands out, and those BindPaletteRules captures in its handlers, stay valid. The
// language guarantees that concurrent first calls build it only once.
const std::vector<EditorAction>& EditorActions()
{
    // As a function-local static it is ready even when a static object elsewhere asks for it
    // during start-up, before this file's globals would be initialised.
    static const std::vector<EditorAction> rows = MakeActions();
    return rows;
}

// Takes any int, so ids from events and slots can be passed without a check beforehand. An id that
// has no row gives null, which callers such as AppendActionItem use to skip the command.
const EditorAction* FindAction(int id)
{
    const std::vector<EditorAction>& rows = EditorActions();
    // Finds the first row whose id is not less than the key. If the ids were 10, 20 and 30, a key
    // of 20 would land on 20, a key of 25 on 30, and a key of 35 on end().
    const auto at =
        std::lower_bound(rows.begin(), rows.end(), id, [](const EditorAction& row, int key) { return row.id < key; });
    // Both tests are needed, in this order: end() must not be dereferenced, and the position found
    // can belong to a larger id, as when 25 lands on 30.
    return at != rows.end() && at->id == id ? &*at : nullptr;
}

// Looks for the internal name, such as "edit.undo", by comparing row after row, since the table is
// sorted by id only. The match is exact and case-sensitive, and the label plays no part. The first
// match wins, so names have to be unique. Null means that no row has the name.
const EditorAction* FindActionByName(std::string_view name)
{
    for (const EditorAction& row : EditorActions())
        if (name == row.name)
            return &row;
    return nullptr;
}

// An id without a row gives false, the same answer as a command that lacks the trait. A caller
// that must tell these apart has to use FindAction.
bool ActionHas(int id, ActionTrait trait)
{
    const EditorAction* row = FindAction(id);
    // The short circuit keeps Has from being called through a null pointer.
    return row && row->Has(trait);
}

// True for the four arrows of the main block and the four of the number pad. Only the code is
// tested, so held modifiers make no difference here. The digit codes, such as WXK_NUMPAD4 with Num
// Lock on, are separate values and give false.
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

// Composes a menu text as label, tab and key, the form wxWidgets splits when an item is created.
// For kCommandSave this gives the translation of "&Save", a tab and "Ctrl-S". A null argument
// falls back to the row's own field, and AppendActionItem passes a slot's overrides straight
// through. The row with the trait kActionLabelOfOpen ignores both arguments.
wxString ActionMenuText(const EditorAction& action, const char* label, const char* accelerator)
{
    // kCommandExplorerOpen takes its text from the Open command, so one catalogue entry serves
    // both. The nested call goes a single level deep because the Open row does not carry this
    // trait; giving it the trait would recurse without end. The lookup relies on the Open row
    // being in the table.
    if (action.Has(kActionLabelOfOpen)) {
        // The Open command's label as translated, without its codes.
        const EditorAction* open = FindAction(kCommandOpen);
        // In English the full text is "&Open..." with a tab and "Ctrl-O"; wxStripMenuCodes removes
        // the ampersand and the part from the tab on, leaving "Open...".
        wxString text = wxStripMenuCodes(ActionMenuText(*open));
        // Takes off exactly three periods, so "Open..." becomes "Open"; a translation with another
        // ending stays whole. This has to come after the stripping, since with the key still
        // attached the text would end in "Ctrl-O" and the test would fail.
        if (text.EndsWith(wxS("...")))
            text.RemoveLast(3);
        return text;
    }
    const wxString base = wxString::FromUTF8(label ? label : action.label);
    // The pointer is tested, not the content, so an empty accelerator replaces the row's key and
    // leads to the return without a tab. The opposite case is Refresh: its row names no key, and
    // the Explorer slot passes "Ctrl+R", which is appended to the unchanged label.
    const wxString key = wxString::FromUTF8(accelerator ? accelerator : action.accelerator);
    // The label is translated alone and the accelerator appended as written:
    // the catalogues hold labels only, and the toolkit reads the key names.
    if (key.empty())
        return wxGetTranslation(base);
    // Accelerators may be written as Ctrl-N or Ctrl+W, because wxWidgets reads both separators
    // alike.
    return wxGetTranslation(base) + wxS("\t") + key;
}

// Answers an update event for one command. wxWidgets sends these events again and again, so the
// rules have to be quick and free of side effects. What has no rule is not set on the event, and
// wxWidgets then leaves it as it is: kCommandNew has neither rule, so this call changes nothing
// for it.
void ApplyActionRules(const EditorAction& action, wxUpdateUIEvent& event, ActionState& state, bool checkable)
{
    // Passing the row's id is what lets one rule function serve several rows, as
    // EditorOrExplorerSelection does.
    if (action.enable)
        event.Enable(action.enable(state, action.id));
    // The caller says through checkable whether the control can show a mark at all, since
    // wxWidgets does not accept one on a plain menu item. The row alone cannot tell: kToolZoom has
    // a check rule although it names no kind.
    if (action.check && checkable)
        event.Check(action.check(state, action.id));
}

// Keeps the marks of the palette's tool buttons in step with the active tool. The handlers hold a
// reference to state, so it has to outlive the palette or at least these bindings. Each call adds
// a new set of handlers, so a palette needs just one call. Enable rules are not applied here.
void BindPaletteRules(wxEvtHandler& palette, ActionState& state)
{
    for (const PaletteSlot& slot : ToolPaletteSlots()) {
        // Slots without a mark, such as Undo and the separators, leave row null and are passed
        // over by the next test. This also keeps the separators' id of -1 out of Bind, where it
        // equals wxID_ANY and would match events of every control.
        const EditorAction* row = slot.check ? FindAction(slot.id) : nullptr;
        // The handler calls row->check without a test of its own, so a row without a rule must not
        // get one.
        if (!row || !row->check)
            continue;
        // The pointer row is captured by value and leads into the table, which lives as long as
        // the process; a reference to the loop's local variable would dangle after the iteration.
        // Binding to slot.id limits each handler to its own button.
        palette.Bind(
            wxEVT_UPDATE_UI, [&state, row](wxUpdateUIEvent& event) { event.Check(row->check(state, row->id)); },
            slot.id);
    }
}

// Turns a key pressed on the canvas into a command id, with 0 for no match. 'P' gives kToolPen
// without modifiers and 0 with them, while WXK_NUMPAD_ADD gives kCommandZoomIn either way. Letters
// are stored in upper case and compared exactly, so the caller has to pass codes as wxWidgets'
// key-down events give them, not lower-case characters.
int CanvasKeyCommand(int keyCode, bool withModifiers)
{
    for (const EditorAction& row : EditorActions()) {
        // A canvasKey of 0 marks a row without a canvas key. Without the first test, a key code of
        // 0 would match the first such row.
        if (row.canvasKey == 0 || row.canvasKey != keyCode)
            continue;
        // The search goes on instead of giving up, so a later row with the same key could still
        // accept the modifiers. At present the canvas keys in the table are all different, so this
        // ends in 0.
        if (withModifiers && !row.Has(kActionCanvasKeyAnyModifiers))
            continue;
        // The enable rule is not consulted: 'X' gives kCommandPixelAlign even with nothing
        // selected.
        return row.id;
    }
    return 0;
}

// Names nine rows that have a frameKey; the other four rows with one are in RefusedCommandKeys.
// Only ids stand here, and the key stays in the row, so changing a key needs no edit in this list.
// A new row with a frameKey, however, is in neither list until it is added by hand.
const std::vector<FrameAcceleratorSlot>& FrameAcceleratorSlots()
{
    // The flag is true for kCommandShowRecents alone. Its key is Ctrl+R, which the Explorer menu
    // gives to Refresh; the keys of the other eight are not given to another command there.
    static const std::vector<FrameAcceleratorSlot> slots = {
        {kCommandShowRecents, true},         {kCommandCenterCanvas, false},     {kCommandAutoCenter, false},
        {kCommandAutoGradientFill, false},   {kCommandAutoGradientStroke, false}, {kCommandAutoGradientBoth, false},
        {kToolZoom, false},                  {kCommandSetZoomLevel, false},     {kCommandExit, false},
    };
    return slots;
}

// Each of these rows has both an accelerator text and a frameKey for the same key, such as "F2"
// and WXK_F2 for Preferences, or "Ctrl-F5" and WXK_F5 with wxACCEL_CTRL for the badge overlay. The
// two have to be changed together. None of the four is in FrameAcceleratorSlots.
const std::vector<ActionId>& RefusedCommandKeys()
{
    static const std::vector<ActionId> ids = {kCommandPreferences, kCommandBadgeOverlay, kCommandAnalyzeCleanUp,
                                              kCommandSvgProperties};
    return ids;
}

// The palette's texts are written here and not taken from the action rows, and they can differ:
// the row of kCommandPathUnion says "Union Path", the palette "Union Selection". Like the rows
// they are only marked for the catalogue, so whoever shows them has to translate them.
const std::vector<PaletteSlot>& ToolPaletteSlots()
{
    // An id of -1 stands for no command and divides the entries into tools, undo and redo,
    // compound paths, and path combinations. The final flag is true for the eight tools whose rows
    // use ToolInUse, and BindPaletteRules acts on those alone. The key in the second text is typed
    // by hand, so a new canvasKey or accelerator in a row, such as another letter for 'V', has to
    // be repeated here.
    static const std::vector<PaletteSlot> slots = {
        {kToolSelection, wxTRANSLATE("Selection"), wxTRANSLATE("Selection Tool (V)"), true},
        {kToolDirectSelection, wxTRANSLATE("Path Editor"), wxTRANSLATE("Path Editor Tool (A)"), true},
        {kToolPen, wxTRANSLATE("Pen"), wxTRANSLATE("Pen (P)"), true},
        {kToolRectangle, wxTRANSLATE("Rectangle"), wxTRANSLATE("Rectangle Tool (M)"), true},
        {kToolEllipse, wxTRANSLATE("Ellipse"), wxTRANSLATE("Ellipse Tool (L)"), true},
        {kToolLine, wxTRANSLATE("Line"), wxTRANSLATE("Line Segment Tool (K)"), true},
        {kToolText, wxTRANSLATE("Text (T)"), wxTRANSLATE("Text (T)"), true},
        {kCommandElementLibrary, wxTRANSLATE("Element Library"), wxTRANSLATE("Element Library"), false},
        {kToolZoom, wxTRANSLATE("Zoom"), wxTRANSLATE("Zoom (Num /)"), true},
        {-1, "", "", false},
        {kCommandUndo, wxTRANSLATE("Undo"), wxTRANSLATE("Undo (Ctrl+Z)"), false},
        {kCommandRedo, wxTRANSLATE("Redo"), wxTRANSLATE("Redo (Shift+Ctrl+Z)"), false},
        {-1, "", "", false},
        {kCommandMakeCompoundPath, wxTRANSLATE("Make Compound Path"), wxTRANSLATE("Make Compound Path (Ctrl-Q)"), false},
        {kCommandReleaseCompoundPath, wxTRANSLATE("Release Compound Path"), wxTRANSLATE("Release Compound Path (Shift-Ctrl-Q)"), false},
        {-1, "", "", false},
        {kCommandPathUnion, wxTRANSLATE("Union Selection"), wxTRANSLATE("Union Selection (Ctrl-U)"), false},
        {kCommandPathSubtract, wxTRANSLATE("Subtract Selection"), wxTRANSLATE("Subtract Selection (Ctrl-I)"), false},
        {kCommandPathIntersect, wxTRANSLATE("Intersect Selection"), wxTRANSLATE("Intersect Selection (Shift-Ctrl-U)"), false},
        {kCommandPathExclude, wxTRANSLATE("Exclude Selection"), wxTRANSLATE("Exclude Selection (Shift-Ctrl-I)"), false},
    };
    return slots;
}

}  // namespace sw

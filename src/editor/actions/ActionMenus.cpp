/*
 * Describes each menu of the main window as a list of slots and turns such a list into a wxMenu.
 * The per-menu functions write the lists, MenuSlots keeps them for the life of the process, and
 * BuildActionMenu walks one list from top to bottom. An ordinary command slot carries little more
 * than an id; its text, help and item kind are looked up in the action table through FindAction
 * and ActionMenuText. Slots of kind SpriteItem bypass that table and take their ids from the block
 * that SpriteCommandBase reserves. Slots for recent files, styles and batch commands go to the
 * caller's callback.
 */
#include "editor/actions/ActionMenus.h"

#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "editor/actions/EditorActions.h"

namespace sw {

// Returns the first of kSpriteCommandCount consecutive ids that wxWidgets hands out on the first
// call. A sprite command is this base plus its offset, so an offset must stay below the count. The
// base is known only at run time and cannot serve as a case label.
int SpriteCommandBase()
{
    // Reserved once: every main window of the process uses the same block.
    static const int base = wxWindow::NewControlId(kSpriteCommandCount);
    return base;
}

namespace {

using K = MenuSlotKind;

// A null label or accelerator keeps the action's own text, while an empty accelerator is a real
// replacement that removes the key. ActionMenuText tells the two apart by testing the pointer.
MenuSlot Item(int id, const char* label = nullptr, const char* accelerator = nullptr)
{
    return {K::Item, id, label, accelerator};
}
MenuSlot Separator() { return {K::Separator}; }
MenuSlot Submenu(const char* title) { return {K::SubmenuBegin, 0, title}; }
MenuSlot End() { return {K::SubmenuEnd}; }

// The two sprite entries carry their offsets, 0 and 16, in the id field and their whole text in
// the slot. wxTRANSLATE only marks a string for the catalogue, so the slots hold English text and
// the lookup happens when a menu is built.
std::vector<MenuSlot> FileSlots()
{
    return {Item(kCommandNew),
            {K::SpriteItem, 0, wxTRANSLATE("New &Sprite..."), "Ctrl-Alt-N"},
            Item(kCommandOpen),
            Item(kCommandOpenFolder),
            Item(kCommandOpenInNewWindow),
            {K::SpriteItem, 16, wxTRANSLATE("Open Legacy SVG Sprite..."), ""},
            {K::RecentFiles, 0, wxTRANSLATE("Open &Recent Files")},
            Item(kCommandSave),
            Item(kCommandSaveAs),
            Item(kCommandSaveAll),
            Item(kCommandRevert),
            Item(kCommandClose),
            Separator(),
            Item(kCommandPlaceFiles),
            Item(kCommandPlaceTrace),
            Separator(),
            Item(kCommandExportMinified),
            Item(kCommandExportXaml),
            Item(kCommandExportBitmap),
            Item(kCommandExportBitmaps),
            Separator(),
            Item(kCommandInstallCodeExtension),
            Item(kCommandInstallIdeExtension),
            Separator(),
            Item(kCommandExit)};
}

std::vector<MenuSlot> EditSlots()
{
    return {Item(kCommandUndo),      Item(kCommandRedo),
            Separator(),             Item(kCommandCut),
            Item(kCommandCopy),      Item(kCommandCopyMinified),
            Item(kCommandPaste),     Item(kCommandDuplicate),
            Separator(),             Item(kCommandSelectAll),
            Item(kCommandRename),
            Item(kCommandClear),     Separator(),
            Item(kCommandPreferences)};
}

std::vector<MenuSlot> IconSlots()
{
    return {Item(kCommandSvgProperties),
            Item(kCommandResponsiveIcon),
            Item(kCommandAnalyzeCleanUp),
            Separator(),
            Item(kCommandResizeIcon),
            Item(kCommandResizeCanvas),
            Item(kCommandFitToCanvas),
            Separator(),
            Submenu(wxTRANSLATE("&Colors")),
            Item(kCommandBrightnessContrast),
            Item(kCommandHueSaturation),
            Item(kCommandLevels),
            Item(kCommandAutoGradient),
            Separator(),
            Item(kCommandDesaturate),
            Item(kCommandInvert),
            End(),
            Item(kCommandAddAllColorsToPalette),
            Item(kCommandRecolorWithPalette),
            {K::Styles},
            Separator(),
            Item(kCommandMakeHotVersion),
            Item(kCommandMakeDisabledVersion),
            Item(kCommandMakeDarkThemeVersion),
            Separator(),
            Item(kCommandBadgeOverlay),
            Item(kCommandBadgeCutout),
            Item(kCommandBadgeShadow),
            Separator(),
            Item(kCommandFindIcons),
            Item(kCommandBuyIcons)};
}

// kCommandAddStyleToLibrary gets a label of its own here; in the Element menu the same command
// shows its row's label, "Add Style to Library...".
std::vector<MenuSlot> StylesSlots()
{
    return {Item(kCommandEmbedStyles),
            Separator(),
            Item(kCommandShowStyleLibraries),
            Item(kCommandNewStyleLibrary),
            Item(kCommandImportStyleLibrary),
            Item(kCommandExportStyleLibrary),
            Separator(),
            Item(kCommandAddStyleToLibrary, wxTRANSLATE("New Style from Selection...")),
            Item(kCommandAddAllStylesToLibrary)};
}

std::vector<MenuSlot> ElementSlots()
{
    return {Item(kCommandAddFromLibrary),
            Item(kCommandAddStyleToLibrary),
            Separator(),
            Item(kCommandElementMove),
            Item(kCommandElementScale),
            Item(kCommandElementRotate),
            Item(kCommandElementReflect),
            Item(kCommandElementMatrix),
            Separator(),
            Submenu(wxTRANSLATE("&Center")),
            Item(kCommandCenterHorizontally),
            Item(kCommandCenterVertically),
            Item(kCommandCenterBoth),
            Item(kCommandCenterOnLargest),
            End(),
            Submenu(wxTRANSLATE("A&lign")),
            Item(kCommandAlignLeft),
            Item(kCommandAlignHorizontalCenter),
            Item(kCommandAlignRight),
            Item(kCommandAlignTop),
            Item(kCommandAlignVerticalCenter),
            Item(kCommandAlignBottom),
            Separator(),
            Item(kCommandPixelAlign),
            End(),
            Submenu(wxTRANSLATE("&Distribute")),
            Item(kCommandDistributeHorizontally),
            Item(kCommandDistributeVertically),
            End(),
            Separator(),
            Item(kCommandBringToTop),
            Item(kCommandBringUp),
            Item(kCommandSendDown),
            Item(kCommandSendToBottom),
            Separator(),
            Item(kCommandGroup),
            Item(kCommandUngroup)};
}

std::vector<MenuSlot> PathSlots()
{
    return {Item(kCommandConvertToPath),
            Item(kCommandMakeCompoundPath),
            Submenu(wxTRANSLATE("Fill &Rule")),
            Item(kCommandFillRuleNonZero),
            Item(kCommandFillRuleEvenOdd),
            End(),
            Item(kCommandReleaseCompoundPath),
            Separator(),
            Item(kCommandOutlineStroke),
            Item(kCommandSimplifyPath),
            Item(kCommandOffsetPath),
            Item(kCommandRoundCorners),
            Item(kCommandConnectSelectedPoints),
            Separator(),
            Item(kCommandPathUnion),
            Item(kCommandPathSubtract),
            Item(kCommandPathIntersect),
            Item(kCommandPathExclude)};
}

// Editor and Explorer are radio rows, and wxWidgets makes adjacent radio items one group. An item
// of another kind put between the two would split them into independent groups.
std::vector<MenuSlot> ViewSlots()
{
    return {Item(kCommandShowEditor),   Item(kCommandShowExplorer),   Separator(),
            Item(kCommandNewIconEditorWindow), Item(kCommandNewExplorerWindow), Separator(),
            Item(kCommandPreviewPanel), Item(kCommandColorsPanel),    Item(kCommandLayersPanel),
            Item(kCommandFocusMode),    Separator(),                  Item(kToolZoom),
            Item(kCommandZoomIn),       Item(kCommandZoomOut),        Item(kCommandSetZoomLevel),
            Item(kCommandCenterCanvas), Item(kCommandAutoCenter),     Separator(),
            Item(kCommandSourceCode),   Item(kCommandGrid),           Item(kCommandSnapToGrid),
            Separator(),                Item(kCommandRestoreUi)};
}

std::vector<MenuSlot> HelpSlots()
{
    return {Item(kCommandHelp),
            Item(kCommandWhatsNew),
            Item(kCommandSuggestFeatures),
            Separator(),
            Item(kCommandCheckForUpdates),
            Separator(),
            Item(kCommandOpenMcpFilesFolder),
            Item(kCommandOpenColorPalettesFolder),
            Item(kCommandOpenStylesFolder),
            Item(kCommandOpenElementLibraryFolder),
            Separator(),
            Item(kCommandAbout)};
}

// The separator inside Preview is functional: it divides the radio items into a group of four
// looks and a group of five sizes. Without it wxWidgets would treat all nine as one group, and
// choosing a size would clear the chosen look. A null label with a key, as for Rename, changes
// only the key.
std::vector<MenuSlot> ExplorerSlots()
{
    return {Item(kCommandExplorerOpen),
            Item(kCommandExplorerOpenInNewWindow),
            Item(kCommandExplorerShowInFileManager),
            Separator(),
            Item(kCommandExplorerBack),
            Item(kCommandExplorerForward),
            Item(kCommandExplorerUp),
            // Keys the Editor gives to other commands (Recent Files' frame
            // key, Snap to Grid, Clear), which are off or show no key in the
            // Explorer.
            Item(kCommandRefreshFolder, nullptr, "Ctrl+R"),
            Separator(),
            Item(kCommandExplorerNewFolder),
            Item(kCommandExplorerNewIcon),
            Item(kCommandExplorerAutoSave),
            Separator(),
            Item(kCommandRename, nullptr, "Ctrl+Shift+R"),
            Item(kCommandExplorerDelete, nullptr, "Del"),
            Separator(),
            Item(kCommandExplorerGroupInFolder),
            Item(kCommandCreateSvgSprite),
            {K::Batch, 0, wxTRANSLATE("&Batch Processing")},
            Separator(),
            Submenu(wxTRANSLATE("Preview")),
            Item(kCommandPreviewLight),
            Item(kCommandPreviewDark),
            Item(kCommandPreviewCheckerboard),
            Item(kCommandPreviewBorderless),
            Separator(),
            Item(kCommandPreviewSize64),
            Item(kCommandPreviewSize96),
            Item(kCommandPreviewSize128),
            Item(kCommandPreviewSize192),
            Item(kCommandPreviewSize256),
            End()};
}

// Normal leaves the switch by break, so the final return also covers a value outside the
// enumeration. Without a default case, compilers can warn when a new kind is not handled.
wxItemKind ItemKindOf(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Check:
        return wxITEM_CHECK;
    case ActionKind::Radio:
        return wxITEM_RADIO;
    case ActionKind::Normal:
        break;
    }
    return wxITEM_NORMAL;
}

}  // namespace

// The first call for any menu builds all nine lists; later calls return references to the same
// vectors, which stay valid until the process ends. Styles is returned after the switch, so it is
// also the answer for a value that names no menu.
const std::vector<MenuSlot>& MenuSlots(ActionMenu menu)
{
    static const std::vector<MenuSlot> file = FileSlots(), edit = EditSlots(), icon = IconSlots(),
                                       element = ElementSlots(), path = PathSlots(), view = ViewSlots(),
                                       help = HelpSlots(), explorer = ExplorerSlots(), styles = StylesSlots();
    switch (menu) {
    case ActionMenu::File:
        return file;
    case ActionMenu::Edit:
        return edit;
    case ActionMenu::Icon:
        return icon;
    case ActionMenu::Element:
        return element;
    case ActionMenu::Path:
        return path;
    case ActionMenu::View:
        return view;
    case ActionMenu::Help:
        return help;
    case ActionMenu::Explorer:
        return explorer;
    case ActionMenu::Styles:
        break;
    }
    return styles;
}

const char* MenuTitle(ActionMenu menu)
{
    switch (menu) {
    case ActionMenu::File:
        return wxTRANSLATE("&File");
    case ActionMenu::Edit:
        return wxTRANSLATE("&Edit");
    case ActionMenu::Icon:
        return wxTRANSLATE("&Icon");
    case ActionMenu::Element:
        return wxTRANSLATE("E&lement");
    case ActionMenu::Path:
        return wxTRANSLATE("&Path");
    case ActionMenu::View:
        return wxTRANSLATE("&View");
    case ActionMenu::Help:
        return wxTRANSLATE("&Help");
    case ActionMenu::Explorer:
        return wxTRANSLATE("E&xplorer");
    case ActionMenu::Styles:
        break;
    }
    return wxTRANSLATE("&Styles");
}

// Adds nothing for an id without a row, so an unknown command is left out of the menu instead of
// showing as a dead item.
void AppendActionItem(wxMenu* menu, int id, const char* label, const char* accelerator)
{
    const EditorAction* row = FindAction(id);
    if (!row)
        return;
    // The empty help text is kept away from the catalogue because gettext uses the empty key for
    // the catalogue's header. The test reads the first character, so help must not be null.
    const wxString help = *row->help ? wxGetTranslation(wxString::FromUTF8(row->help)) : wxString();
    menu->Append(id, ActionMenuText(*row, label, accelerator), help, ItemKindOf(row->kind));
}

// The caller owns the returned menu until it is attached to a menu bar or another menu. Trace for
// Path: the Fill Rule slot saves the root and starts a new menu, the two rule items go into it,
// and its end attaches it to the root, where filling goes on with Release Compound Path.
wxMenu* BuildActionMenu(ActionMenu which, const SpecialSlotBuilder& special)
{
    auto* root = new wxMenu;
    // The submenus being filled, innermost last, with their titles.
    std::vector<std::pair<wxMenu*, const char*>> open;
    wxMenu* menu = root;
    for (const MenuSlot& slot : MenuSlots(which)) {
        switch (slot.kind) {
        case MenuSlotKind::Item:
            AppendActionItem(menu, slot.id, slot.text, slot.accelerator);
            break;
        case MenuSlotKind::Separator:
            menu->AppendSeparator();
            break;
        case MenuSlotKind::SubmenuBegin:
            open.emplace_back(menu, slot.text);
            menu = new wxMenu;
            break;
        case MenuSlotKind::SubmenuEnd: {
            // Each SubmenuEnd needs an earlier SubmenuBegin in the same list, as back() of an
            // empty vector is undefined. The pair is copied, not referenced, because pop_back
            // destroys the stored one.
            auto [parent, title] = open.back();
            open.pop_back();
            parent->AppendSubMenu(menu, wxGetTranslation(wxString::FromUTF8(title)));
            menu = parent;
            break;
        }
        // Offset 0 becomes the base id with the text "New &Sprite...", a tab and "Ctrl-Alt-N";
        // offset 16 has an empty accelerator and so gets no tab.
        case MenuSlotKind::SpriteItem: {
            wxString text = wxGetTranslation(wxString::FromUTF8(slot.text));
            if (slot.accelerator && *slot.accelerator)
                text += wxS("\t") + wxString::FromUTF8(slot.accelerator);
            menu->Append(SpriteCommandBase() + slot.id, text);
            break;
        }
        case MenuSlotKind::RecentFiles:
        case MenuSlotKind::Styles:
        case MenuSlotKind::Batch:
            // The callback receives the menu being filled, so what it appends lands at the slot's
            // position. Calling an empty std::function would throw, hence the test; the slot then
            // adds nothing.
            if (special)
                special(menu, slot);
            break;
        }
    }
    return root;
}

// Sorted by the English labels of the rows, not by the constants' names: kCommandBatchAutoGradient
// stands third because its label is "Apply Auto Gradient...", and kCommandBatchIconVersions
// precedes kCommandBatchBitmapIcons because "Make Icon" sorts before "Make PNG". A new command
// goes where its label belongs.
const std::vector<int>& BatchCommandIds()
{
    static const std::vector<int> ids = {
        kCommandBatchBadgeOverlays, kCommandBatchAdjustColors,     kCommandBatchAutoGradient,
        kCommandBatchApplyPalette,  kCommandBatchApplyStyle,       kCommandBatchCenterAndFit,
        kCommandBatchChangeLineStroke, kCommandBatchCurrentColor,  kCommandBatchIconVersions,
        kCommandBatchBitmapIcons,   kCommandBatchOptimize,         kCommandBatchOutlineStrokes,
        kCommandBatchReplaceColors, kCommandBatchResizeIcons,      kCommandBatchRotateFlip,
    };
    return ids;
}

}  // namespace sw

// The main window's menu bar, the menus that follow the workspace and the
// frame accelerators of each workspace.
#include "editor/frame/MainFrame.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <wx/confbase.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/MainFrameMenus.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

// NewControlId returns the first id of a consecutive block, and a sprite command is that base plus
// its offset: a base of -5000 would make offset 16 the id -4984. Offsets must stay below
// kSpriteCommandCount. The base is known at run time, so these ids can't be case labels.
int SpriteCommandBase()
{
    // Reserved once: every main window of the process uses the same block.
    static const int base = wxWindow::NewControlId(kSpriteCommandCount);
    return base;
}

namespace {

// One item: label translated; `accel`, when given, is appended to the
// translation untranslated.
wxMenuItem* AddMenuCommand(wxMenu* menu, int id, const char* label, wxItemKind kind = wxITEM_NORMAL,
                           const char* accel = nullptr, const char* help = nullptr)
{
    // The whole label is the lookup key for the translation, including an accelerator written
    // after a tab. Changing one character of it loses the existing translations, which is a reason
    // to pass a new key through `accel` instead.
    wxString text = wxGetTranslation(wxString::FromUTF8(label));
    if (accel)
        text += wxString::FromUTF8(accel);
    return menu->Append(id, text, help ? wxGetTranslation(wxString::FromUTF8(help)) : wxString(), kind);
}

// `recent` returns the submenu still empty; BuildMenuBar hands it to the file history, which fills
// it.
wxMenu* BuildFileMenu(wxMenu*& recent)
{
    auto* menu = new wxMenu;
    const int sprite = SpriteCommandBase();
    AddMenuCommand(menu, kCommandNew, "&New...\tCtrl-N");
    AddMenuCommand(menu, sprite + 0, "New &Sprite...", wxITEM_NORMAL, "\tCtrl-Alt-N");
    AddMenuCommand(menu, kCommandOpen, "&Open...\tCtrl-O");
    AddMenuCommand(menu, kCommandOpenFolder, "Open &Folder...\tCtrl+Shift+O");
    AddMenuCommand(menu, kCommandOpenInNewWindow, "&Open in a New Window...\tCtrl+Alt+O");
    AddMenuCommand(menu, sprite + 16, "Open Legacy SVG Sprite...");
    recent = new wxMenu;
    // The File menu owns the submenu from here on, so the pointer handed back in `recent` must not
    // be deleted by the caller.
    menu->AppendSubMenu(recent, _("Open &Recent Files"));
    AddMenuCommand(menu, kCommandSave, "&Save\tCtrl-S");
    AddMenuCommand(menu, kCommandSaveAs, "Save &As...\tShift-Ctrl-S");
    AddMenuCommand(menu, kCommandSaveAll, "Save A&ll\tCtrl+Alt+S");
    AddMenuCommand(menu, kCommandRevert, "&Revert to Saved...");
    AddMenuCommand(menu, kCommandClose, "&Close\tCtrl+W");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandPlaceFiles, "&Place Files...\tShift-Ctrl-P");
    AddMenuCommand(menu, kCommandPlaceTrace, "Place && &Trace Bitmap...");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandExportMinified, "Export &Minified...\tShift-Ctrl-M");
    AddMenuCommand(menu, kCommandExportXaml, "Export to &XAML...\tShift-Ctrl-X");
    AddMenuCommand(menu, kCommandExportBitmap, "Export to &Bitmap...\tCtrl-F3");
    AddMenuCommand(menu, kCommandExportBitmaps, "Export to M&ultiple &Bitmaps...\tShift-Ctrl-F3");
    menu->AppendSeparator();
    AddMenuCommand(menu, 13028, "Install Visual Studio Code Extension...");
    AddMenuCommand(menu, 13040, "Install Visual Studio Extension...");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandExit, "&Exit\tAlt+F4");
    return menu;
}

// Clear has to stay directly behind Rename. ApplyWorkspaceMenuContext takes both out for the
// Explorer and puts Clear back at Rename's position plus one.
wxMenu* BuildEditMenu()
{
    auto* menu = new wxMenu;
    AddMenuCommand(menu, kCommandUndo, "&Undo\tCtrl-Z");
    AddMenuCommand(menu, kCommandRedo, "&Redo\tShift-Ctrl-Z");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandCut, "&Cut\tCtrl-X");
    AddMenuCommand(menu, kCommandCopy, "&Copy\tCtrl-C");
    AddMenuCommand(menu, kCommandCopyMinified, "Copy &Minified\tShift+Ctrl+C");
    AddMenuCommand(menu, kCommandPaste, "&Paste\tCtrl-V");
    AddMenuCommand(menu, kCommandDuplicate, "Du&plicate\tCtrl-D");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandSelectAll, "Select &All\tCtrl-A");
    AddMenuCommand(menu, kCommandRename, "R&ename");
    AddMenuCommand(menu, kCommandClear, "C&lear\tDel");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandPreferences, "&Preferences...\tF2");
    return menu;
}

// `styles` receives the Styles submenu, which the Icon menu owns. The caller keeps the pointer to
// add or remove the embedded-style items later.
wxMenu* BuildIconMenu(bool embeddedStyles, wxMenu*& styles)
{
    auto* menu = new wxMenu;
    AddMenuCommand(menu, kCommandSvgProperties, "SVG &Properties...\tCtrl-Alt-Enter");
    AddMenuCommand(menu, 13031, "Responsive Icon (for use with CSS)", wxITEM_CHECK, nullptr,
                   "Omit SVG width and height so CSS can control this icon's displayed size");
    AddMenuCommand(menu, kCommandAnalyzeCleanUp, "A&nalyze/Clean Up Icon...\tShift-Alt-A");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6039, "Resize &Icon...\tCtrl-Y");
    AddMenuCommand(menu, 6040, "Re&size Canvas...\tShift-Ctrl-Y");
    AddMenuCommand(menu, 6041, "Fit Icon to C&anvas...\tAlt-Ctrl-Y");
    menu->AppendSeparator();
    auto* colours = new wxMenu;
    AddMenuCommand(colours, 6043, "Brightness/Contrast...\tShift-Ctrl-B");
    AddMenuCommand(colours, 6044, "Hue/Saturation...\tShift-Ctrl-H");
    AddMenuCommand(colours, 6045, "Levels...\tShift-Ctrl-L");
    AddMenuCommand(colours, 6046, "Auto Gradient...");
    colours->AppendSeparator();
    AddMenuCommand(colours, 6047, "D&esaturate\tShift-Ctrl-T");
    AddMenuCommand(colours, 6048, "In&vert\tShift-Ctrl-V");
    menu->AppendSubMenu(colours, _("&Colors"));
    AddMenuCommand(menu, 6049, "Add All Colors to Palette");
    AddMenuCommand(menu, 6126, "Recolor with Palette");
    styles = BuildStylesMenu(menu, embeddedStyles);
    menu->AppendSeparator();
    AddMenuCommand(menu, 6051, "Make &Hot Version");
    AddMenuCommand(menu, 6052, "Make &Disabled Version");
    AddMenuCommand(menu, 6053, "Make Dark &Theme Version");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandBadgeOverlay, "Place a &Badge Overlay...\tCtrl-F5");
    AddMenuCommand(menu, 6055, "Make a Badge Overlay &Cutout...\tCtrl-F6");
    AddMenuCommand(menu, 6056, "Add a Badge Overlay S&hadow...\tCtrl-F7");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6057, "Search Quorvel &Icons Online...");
    AddMenuCommand(menu, 6058, "Quorvel Icon S&hop...");
    return menu;
}

wxMenu* BuildElementMenu()
{
    auto* menu = new wxMenu;
    AddMenuCommand(menu, 6133, "Add from Library...\tShift-Ctrl-E");
    // The id 13021 is also that of "New Style from Selection..." in the Styles menu, so both
    // entries raise the same command and a handler can't tell them apart by id.
    AddMenuCommand(menu, 13021, "Add Style to Library...", wxITEM_NORMAL, nullptr,
                   "Save the selected element's appearance in the current style library");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6059, "&Move...\tCtrl-M");
    AddMenuCommand(menu, 6060, "&Scale...\tCtrl-E");
    AddMenuCommand(menu, 6061, "&Rotate...\tCtrl-T");
    AddMenuCommand(menu, 6062, "R&eflect...\tCtrl-F");
    AddMenuCommand(menu, 6063, "M&atrix...");
    menu->AppendSeparator();
    auto* center = new wxMenu;
    // The ids don't follow the display order: 6071 is horizontal, 6070 vertical and 6069 both. The
    // Distribute submenu is swapped likewise, with 6080 before 6079, so never derive an id from an
    // item's position.
    AddMenuCommand(center, 6071, "Center &Horizontally\tCtrl-Alt-X");
    AddMenuCommand(center, 6070, "Center &Vertically\tShift-Alt-X");
    AddMenuCommand(center, 6069, "Center B&oth\tAlt-X");
    AddMenuCommand(center, 6072, "Center on &Largest\tCtrl-Alt-C");
    menu->AppendSubMenu(center, _("&Center"));
    auto* align = new wxMenu;
    AddMenuCommand(align, 6073, "Horizontal Align &Left");
    AddMenuCommand(align, 6074, "Horizontal Align &Center");
    AddMenuCommand(align, 6075, "Horizontal Align &Right");
    AddMenuCommand(align, 6076, "Vertical Align &Top");
    AddMenuCommand(align, 6077, "Vertical Align C&enter");
    AddMenuCommand(align, 6078, "Vertical Align &Bottom");
    align->AppendSeparator();
    AddMenuCommand(align, 6134, "Pixel-Align &Selection\tShift-Alt-P");
    menu->AppendSubMenu(align, _("A&lign"));
    auto* distribute = new wxMenu;
    AddMenuCommand(distribute, 6080, "Distribute &Horizontally");
    AddMenuCommand(distribute, 6079, "Distribute &Vertically");
    menu->AppendSubMenu(distribute, _("&Distribute"));
    menu->AppendSeparator();
    AddMenuCommand(menu, 6064, "Bring to &Top\tCtrl-Home");
    AddMenuCommand(menu, 6065, "Bring &Up", wxITEM_NORMAL, "\tCtrl-PageUp");
    AddMenuCommand(menu, 6066, "Send &Down", wxITEM_NORMAL, "\tCtrl-PageDown");
    AddMenuCommand(menu, 6067, "Send to &Bottom\tCtrl-End");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6068, "&Group\tCtrl-G");
    AddMenuCommand(menu, 6081, "&Ungroup\tShift-Ctrl-G");
    return menu;
}

wxMenu* BuildPathMenu()
{
    auto* menu = new wxMenu;
    AddMenuCommand(menu, 6082, "Convert To &Path\tCtrl-B");
    AddMenuCommand(menu, 6083, "Make &Compound Path\tCtrl-Q");
    auto* rule = new wxMenu;
    // These are check items and not radio items, so wxWidgets doesn't keep them exclusive. Whoever
    // updates them sets both marks and can leave both clear.
    AddMenuCommand(rule, 6084, "Non-Zero", wxITEM_CHECK);
    AddMenuCommand(rule, 6085, "Even-Odd", wxITEM_CHECK);
    menu->AppendSubMenu(rule, _("Fill &Rule"));
    AddMenuCommand(menu, 6086, "Re&lease Compound Path\tShift-Ctrl-Q");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6087, "Outline Stroke\tCtrl-J");
    AddMenuCommand(menu, 6088, "Simplify Path...");
    AddMenuCommand(menu, 6089, "Offset Path...\tCtrl-K");
    AddMenuCommand(menu, 6090, "Round Corners...\tCtrl-Alt-R");
    AddMenuCommand(menu, 13029, "Connect Selected Points\tShift-Ctrl-J", wxITEM_NORMAL, nullptr,
                   "Connect two selected open-path endpoints with a straight segment.");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6091, "Union Path\tCtrl-U");
    AddMenuCommand(menu, 6092, "Substract Path\tCtrl-I");
    AddMenuCommand(menu, 6093, "Intersect Path\tShift-Ctrl-U");
    AddMenuCommand(menu, 6094, "Exclude Path\tShift-Ctrl-I");
    return menu;
}

// `snap` returns the Snap to Grid item, because its accelerator is taken off and put back when the
// workspace changes.
wxMenu* BuildViewMenu(wxMenuItem*& snap)
{
    auto* menu = new wxMenu;
    // Adjacent radio items form one group, and the separator after Explorer ends it. An item
    // placed between these two must be a radio item or it would split the pair.
    AddMenuCommand(menu, kCommandShowEditor, "Icon Editor", wxITEM_RADIO, "\tF4");
    AddMenuCommand(menu, kCommandShowExplorer, "E&xplorer\tF5", wxITEM_RADIO);
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandNewIconEditorWindow, "New Icon Editor Window", wxITEM_NORMAL, "\tShift-Ctrl-N");
    AddMenuCommand(menu, kCommandNewExplorerWindow, "New Explorer Window", wxITEM_NORMAL, "\tShift+F5");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandPreviewPanel, "&Preview Panel\tCtrl+F8", wxITEM_CHECK, nullptr,
                   "Show/Hide the Preview panel");
    AddMenuCommand(menu, kCommandColorsPanel, "&Colors\tShift+F8", wxITEM_CHECK, nullptr, "Show/Hide the Colors pane");
    AddMenuCommand(menu, kCommandLayersPanel, "&Layers Panel\tF7", wxITEM_CHECK, nullptr, "Show/Hide the Layers panel");
    AddMenuCommand(menu, kCommandFocusMode, "F&ocus Mode", wxITEM_CHECK, nullptr,
                   "Hide/show panels and toolbars for distraction-free editing. Press Tab while the canvas has focus.");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandZoomTool, "&Zoom\tNum /");
    AddMenuCommand(menu, kCommandZoomIn, "Zoom &In\tNum +");
    AddMenuCommand(menu, kCommandZoomOut, "Zoom &Out\tNum -");
    AddMenuCommand(menu, kCommandSetZoomLevel, "Set Zoom Level...\tNum *");
    AddMenuCommand(menu, kCommandCenterCanvas, "&Center Canvas\tAlt-C");
    AddMenuCommand(menu, kCommandAutoCenter, "A&uto Center Canvas\tShift-Alt-C", wxITEM_CHECK, nullptr,
                   "Automatically center canvas when the main window is resized or Focus Mode is enabled");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandSourceCode, "So&urce Code...\tF3", wxITEM_CHECK);
    AddMenuCommand(menu, kCommandGrid, "&Grid", wxITEM_CHECK);
    snap = AddMenuCommand(menu, kCommandSnapToGrid, "&Snap to Grid\tShift+Ctrl+R", wxITEM_CHECK);
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandRestoreUi, "Restore &UI Default Positions");
    return menu;
}

wxMenu* BuildHelpMenu()
{
    auto* menu = new wxMenu;
    AddMenuCommand(menu, 6107, "Help\tF1");
    AddMenuCommand(menu, 6114, "What's New...");
    AddMenuCommand(menu, 6109, "Suggest Features, Report Bugs...");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6108, "Check For Updates...");
    menu->AppendSeparator();
    AddMenuCommand(menu, 6110, "Open MCP Files Folder...");
    AddMenuCommand(menu, 6111, "Open Color Palettes Folder...");
    AddMenuCommand(menu, 13038, "Open Styles Folder...");
    AddMenuCommand(menu, 13019, "Open Element Library Folder...");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandAbout, "About Quorvel Shapewright...");
    return menu;
}

wxMenu* BuildExplorerMenu()
{
    auto* menu = new wxMenu;
    // The File menu's Open without mnemonic, accelerator and ellipsis.
    wxString open = wxStripMenuCodes(_("&Open...\tCtrl-O"));
    // wxStripMenuCodes has already removed the mnemonic and the accelerator, so "&Open...\tCtrl-O"
    // arrives as "Open..." and leaves as "Open". A translation that doesn't end in three dots is
    // kept whole.
    if (open.EndsWith(wxS("...")))
        open.RemoveLast(3);
    menu->Append(kCommandExplorerOpen, open);
    AddMenuCommand(menu, 13005, "Open in a New Window");
    AddMenuCommand(menu, 13006, "Open in Windows Explorer");
    menu->AppendSeparator();
    AddMenuCommand(menu, kCommandExplorerBack, "Back", wxITEM_NORMAL, nullptr,
                   "Navigate to the previous Explorer folder");
    AddMenuCommand(menu, kCommandExplorerForward, "Forward", wxITEM_NORMAL, nullptr,
                   "Navigate to the next Explorer folder");
    AddMenuCommand(menu, kCommandExplorerUp, "Up");
    AddMenuCommand(menu, kCommandRefreshFolder, "Refresh", wxITEM_NORMAL, "\tCtrl+R");
    menu->AppendSeparator();
    AddMenuCommand(menu, 13000, "New Folder");
    AddMenuCommand(menu, 13007, "New Icon");
    AddMenuCommand(menu, 13008, "Auto Save Icons", wxITEM_CHECK);
    menu->AppendSeparator();
    // This is the same id as Rename in the Edit menu, with a key of its own. The Edit menu's item
    // is taken out while the Explorer is shown, so the two aren't in the bar together.
    AddMenuCommand(menu, kCommandRename, "R&ename", wxITEM_NORMAL, "\tCtrl+Shift+R");
    AddMenuCommand(menu, kCommandExplorerDelete, "&Delete\tDel");
    menu->AppendSeparator();
    AddMenuCommand(menu, 13002, "Group in Folder\u2026");
    AddMenuCommand(menu, 13039, "Create SVG Sprite...");
    auto* batch = new wxMenu;
    BuildBatchMenu(batch);
    menu->AppendSubMenu(batch, _("&Batch Processing"));
    menu->AppendSeparator();
    auto* preview = new wxMenu;
    // The separator below splits the submenu into two radio groups, so one background and one size
    // can be marked at the same time. Without it the nine items would be a single group with a
    // single mark.
    AddMenuCommand(preview, 12029, "Light", wxITEM_RADIO);
    AddMenuCommand(preview, 12030, "Dark", wxITEM_RADIO);
    AddMenuCommand(preview, 12031, "Checkerboard", wxITEM_RADIO);
    AddMenuCommand(preview, 12032, "Borderless", wxITEM_RADIO);
    preview->AppendSeparator();
    AddMenuCommand(preview, 12033, "64", wxITEM_RADIO);
    AddMenuCommand(preview, 12034, "96", wxITEM_RADIO);
    AddMenuCommand(preview, 12035, "128", wxITEM_RADIO);
    AddMenuCommand(preview, 12036, "192", wxITEM_RADIO);
    AddMenuCommand(preview, 12037, "256", wxITEM_RADIO);
    menu->AppendSubMenu(preview, _("Preview"));
    return menu;
}

// Detaches an item from its menu without destroying it; true when it was
// there.
bool TakeMenuItemOut(wxMenu* menu, wxMenuItem* item)
{
    // FindChildItem looks in this menu alone and not in its submenus. An item that was already
    // taken out gives false, so the call can be repeated.
    if (!menu || !item || !menu->FindChildItem(item->GetId()))
        return false;
    // Remove hands ownership to the caller. The frame keeps the pointer in a member and either
    // inserts the item again or gives it back in DisposeMenus.
    return menu->Remove(item) != nullptr;
}

// A result of wxNOT_FOUND is how the other methods recognise a menu that is out of the bar. The
// search compares pointers, so translated titles play no part.
int MenuPositionOf(wxMenuBar* bar, const wxMenu* menu)
{
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

}  // namespace

// Used while the Icon menu is being built, at the point where the submenu shall appear. The parent
// takes ownership, and the returned pointer serves later calls to UpdateEmbeddedStylesItems.
wxMenu* BuildStylesMenu(wxMenu* parent, bool hasEmbeddedStyles)
{
    auto* menu = new wxMenu;
    AddMenuCommand(menu, kCommandEmbedStyles, "Embed Styles in Icon...", wxITEM_NORMAL, nullptr,
                   "Embed or remove shared styles in this icon");
    // Called while the embed item is the sole entry, so the two optional items are inserted at 1
    // and 2, directly behind it and before the separator.
    UpdateEmbeddedStylesItems(menu, hasEmbeddedStyles);
    menu->AppendSeparator();
    AddMenuCommand(menu, 13034, "Show Style Libraries");
    AddMenuCommand(menu, 13035, "New Style Library...");
    AddMenuCommand(menu, 13036, "Import Style Library...");
    AddMenuCommand(menu, 13037, "Export Style Library...");
    menu->AppendSeparator();
    AddMenuCommand(menu, 13021, "New Style from Selection...", wxITEM_NORMAL, nullptr,
                   "Save the selected element's appearance in the current style library");
    AddMenuCommand(menu, 13027, "Add All Styles to Library...", wxITEM_NORMAL, nullptr,
                   "Collect unique supported appearances from the current icon into a style library");
    parent->AppendSubMenu(menu, _("&Styles"));
    return menu;
}

// Brings the submenu to the wanted state from whichever state it is in. Presence is tested before
// an item is inserted or destroyed, so repeating a call adds no duplicates. A null menu is
// ignored.
void UpdateEmbeddedStylesItems(wxMenu* styles, bool hasEmbeddedStyles)
{
    if (!styles)
        return;
    // One command id serves both directions, and the label tells the user which one applies. Code
    // that handles the command therefore has to look at the document, not at the id.
    if (wxMenuItem* embed = styles->FindChildItem(kCommandEmbedStyles))
        embed->SetItemLabel(hasEmbeddedStyles ? _("Remove Embedded Styles...") : _("Embed Styles in Icon..."));
    if (!hasEmbeddedStyles) {
        // Destroy deletes the items, unlike Remove, so no pointer to them may be kept. They are
        // made anew when embedded styles appear again.
        for (const int id : {kCommandShowEmbeddedStyles, kCommandNewEmbeddedStyle})
            if (styles->FindChildItem(id))
                styles->Destroy(id);
        return;
    }
    // The fixed positions rely on the embed item being at 0. An entry added above it would require
    // both numbers to move, and this item must go in before the one at 2.
    if (!styles->FindChildItem(kCommandShowEmbeddedStyles))
        styles->Insert(1, kCommandShowEmbeddedStyles, _("Show Embedded Styles"));
    if (!styles->FindChildItem(kCommandNewEmbeddedStyle))
        styles->Insert(2, kCommandNewEmbeddedStyle, _("New Embedded Style..."));
}

// The labels are stored untranslated because this table lives as long as the process;
// SortedBatchMenu translates them on each call. A label and its id belong together, so reordering
// the rows changes nothing about which command runs.
const std::vector<BatchMenuEntry>& BatchMenuEntries()
{
    static const std::vector<BatchMenuEntry> entries = {
        {"Add Badge Overlays...", 13020},  {"Adjust Icon Colors...", 13012},
        {"Apply Auto Gradient...", 13018}, {"Apply Palette...", 6135},
        {"Apply Style...", 13024},         {"Center and Fit...", 13015},
        {"Change Line Stroke...", 6137},   {"Convert to currentColor...", 13014},
        {"Make Icon Versions...", 13011},  {"Make PNG, ICO Bitmap Icons...", 13009},
        {"Optimize SVG Files...", 13013},  {"Outline Strokes...", 13017},
        {"Replace Colors...", 13010},      {"Resize Icons...", 6136},
        {"Rotate / Flip...", 13016},
    };
    return entries;
}

// The translation is passed in as a function, so the order can be worked out for any language
// without touching the current locale.
std::vector<std::pair<int, wxString>> SortedBatchMenu(const std::function<wxString(const char*)>& translate)
{
    std::vector<std::pair<int, wxString>> items;
    for (const BatchMenuEntry& entry : BatchMenuEntries())
        items.emplace_back(entry.id, translate(entry.label));
    // Sorting happens after translation, so the menu is alphabetical in the language shown.
    // Mnemonics and case are left out of the comparison: "&Resize" sorts as "Resize". Labels that
    // compare equal keep their table order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return wxStripMenuCodes(a.second).CmpNoCase(wxStripMenuCodes(b.second)) < 0;
    });
    return items;
}

// Appends to the given menu without clearing it, so it is meant for a fresh one; a second call
// would list the commands twice.
void BuildBatchMenu(wxMenu* menu)
{
    for (const auto& [id, label] :
         SortedBatchMenu([](const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }))
        menu->Append(id, label);
}

// Builds the bar in its Icon Editor state. The Explorer menu is built as well but stays out of the
// bar, owned by the frame, until ApplyWorkspaceMenuContext swaps it in.
void MainFrame::BuildMenuBar()
{
    m_fileMenu = BuildFileMenu(m_recentMenu);
    m_editMenu = BuildEditMenu();
    m_renameItem = m_editMenu->FindChildItem(kCommandRename);
    m_clearItem = m_editMenu->FindChildItem(kCommandClear);
    // The position is counted instead of written down, so it follows changes in BuildEditMenu.
    // Separators count too: with the present menu Undo is 0, the separator after Select All's
    // group start is 8 and Rename is 10.
    m_renamePosition = 0;
    for (wxMenuItem* item : m_editMenu->GetMenuItems()) {
        if (item == m_renameItem)
            break;
        ++m_renamePosition;
    }
    // This flag mirrors what the Styles submenu currently shows. It must be set before
    // BuildIconMenu, which builds the submenu from it.
    m_stylesMenuEmbedded = false;
    m_iconMenu = BuildIconMenu(m_stylesMenuEmbedded, m_stylesMenu);
    m_elementWorkspaceMenu = BuildElementMenu();
    m_pathWorkspaceMenu = BuildPathMenu();
    wxMenu* view = BuildViewMenu(m_snapToGridItem);
    // The label is kept with its accelerator. For the Explorer the part before the tab is used,
    // "&Snap to Grid", and on return the full text restores the key.
    m_snapToGridLabel = m_snapToGridItem->GetItemLabel();
    m_explorerMenu = BuildExplorerMenu();

    auto* bar = new wxMenuBar;
    bar->Append(m_fileMenu, _("&File"));
    bar->Append(m_editMenu, _("&Edit"));
    bar->Append(m_iconMenu, _("&Icon"));
    bar->Append(m_elementWorkspaceMenu, _("E&lement"));
    bar->Append(m_pathWorkspaceMenu, _("&Path"));
    bar->Append(view, _("&View"));
    bar->Append(BuildHelpMenu(), _("&Help"));
    // These numbers are the places in the appends above, with File at 0 and Edit at 1. A menu
    // added in front of Icon has to move all three.
    m_workspaceMenuPosition = 2;
    m_elementMenuPosition = 3;
    m_pathMenuPosition = 4;
    SetMenuBar(bar);

    m_fileHistory = std::make_unique<qvFriendlyFileHistory>();
    // The submenu is registered before Load, because loading fills the menus the history already
    // knows.
    m_fileHistory->UseMenu(m_recentMenu);
    if (m_options.settingsStore) {
        // The trailing slash matters: wxConfigPathChanger takes the text before the last slash as
        // the group, so "/RecentFiles" without it would select the root. The former path comes
        // back when `group` goes out of scope.
        wxConfigPathChanger group(m_options.settingsStore, wxS("/RecentFiles/"));
        // Loading lists the files in every menu the history uses already;
        // adding them once more would show each file twice.
        m_fileHistory->Load(*m_options.settingsStore);
    }
}

// Cheap enough to call often, since the menu is touched just when the answer differs from
// m_stylesMenuEmbedded. No document, or one without an element model, counts as no embedded
// styles.
void MainFrame::RefreshEmbeddedStylesMenu()
{
    if (!m_stylesMenu)
        return;
    const qvSvgDocument* document = ActiveDocument();
    const bool embedded = document && document->GetElementModel() && document->HasEmbeddedStyles();
    if (embedded == m_stylesMenuEmbedded)
        return;
    UpdateEmbeddedStylesItems(m_stylesMenu, embedded);
    // The flag follows the menu change. If the two ever disagreed, the comparison above would skip
    // an update that is needed.
    m_stylesMenuEmbedded = embedded;
}

// The list is written to the settings on each call, not at exit, so it survives an abnormal end.
// Without a settings store it lasts for the session alone.
void MainFrame::NoteRecentFile(const wxString& path)
{
    if (!m_fileHistory || path.empty())
        return;
    m_fileHistory->AddFileToHistory(path);
    if (m_options.settingsStore) {
        wxConfigPathChanger group(m_options.settingsStore, wxS("/RecentFiles/"));
        m_fileHistory->Save(*m_options.settingsStore);
    }
}

void MainFrame::OnShowRecents(wxCommandEvent& /*event*/)
{
    // With nothing to list or no canvas to show it on, no menu appears, not even an empty one.
    if (!m_fileHistory || m_fileHistory->GetCount() == 0 || !m_canvas)
        return;
    wxMenu menu;
    // The files are added to this local menu without registering it with the history, which would
    // otherwise keep a pointer to it after the method returns. PopupMenu doesn't return until the
    // menu is closed, so a local object lives long enough.
    m_fileHistory->AddFilesToMenu(&menu);
    // The menu opens a third of the way into the canvas: at a client size of 900 by 600 that is
    // 300, 200.
    m_canvas->PopupMenu(&menu, m_canvas->GetClientSize().GetWidth() / 3, m_canvas->GetClientSize().GetHeight() / 3);
}

void MainFrame::OnRecentFile(wxCommandEvent& event)
{
    // An id below the first one gives a negative difference, which wraps to a huge index as
    // size_t. The one comparison below thus rejects ids on both sides of the range.
    const size_t index = static_cast<size_t>(event.GetId() - kCommandRecentFileFirst);
    if (!m_fileHistory || index >= m_fileHistory->GetCount())
        return;
    OpenDocumentPathInteractively(m_fileHistory->GetHistoryFile(index));
}

// Switches the menu bar between the Icon Editor and the Explorer by moving existing menus and
// items in and out. Each step checks what is present first, so calling it twice with the same
// value leaves the menus alone. A menu or item that is out of the bar belongs to the frame.
void MainFrame::ApplyWorkspaceMenuContext(bool explorer)
{
    wxMenuBar* bar = GetMenuBar();
    if (!bar || m_workspaceMenuPosition < 0 || m_workspaceMenuPosition >= static_cast<int>(bar->GetMenuCount()))
        return;
    wxMenu* wanted = explorer ? m_explorerMenu : m_iconMenu;
    if (!wanted)
        return;
    // Without this test a repeated call would replace a menu with itself and raise the replacement
    // count for nothing.
    if (bar->GetMenu(m_workspaceMenuPosition) != wanted) {
        ++m_workspaceMenuReplacements;
        // Replace returns the former menu without deleting it. It stays reachable through its
        // member, which is what allows the next switch to bring it back.
        wxMenu* replaced = bar->Replace(m_workspaceMenuPosition, wanted, explorer ? _("E&xplorer") : _("&Icon"));
        wxASSERT_MSG(replaced != nullptr, "replacedMenu != nullptr");
    }
    // The sprite menu follows the workspace once the sprite workspace exists.
    if (!explorer) {
        // Element goes in before Path, because Path's place is taken from it. With the workspace
        // menu at 2, Element lands at 3 and Path at 4; with a sprite menu shown they land at 4 and
        // 5.
        if (MenuPositionOf(bar, m_elementWorkspaceMenu) == wxNOT_FOUND) {
            const bool spriteShown = m_spriteWorkspaceMenu && MenuPositionOf(bar, m_spriteWorkspaceMenu) != wxNOT_FOUND;
            m_elementMenuPosition = m_workspaceMenuPosition + (spriteShown ? 2 : 1);
            const bool inserted = bar->Insert(m_elementMenuPosition, m_elementWorkspaceMenu, _("E&lement"));
            wxASSERT_MSG(inserted, "inserted");
        }
        if (MenuPositionOf(bar, m_pathWorkspaceMenu) == wxNOT_FOUND) {
            m_pathMenuPosition = MenuPositionOf(bar, m_elementWorkspaceMenu) + 1;
            const bool inserted = bar->Insert(m_pathMenuPosition, m_pathWorkspaceMenu, _("&Path"));
            wxASSERT_MSG(inserted, "inserted");
        }
    } else {
        // Positions are looked up right before each removal, so taking one menu out can't make the
        // other's index stale. Remove passes ownership back to the frame.
        const int path = MenuPositionOf(bar, m_pathWorkspaceMenu);
        if (path != wxNOT_FOUND) {
            wxMenu* removed = bar->Remove(path);
            wxASSERT_MSG(removed == m_pathWorkspaceMenu, "removed == m_pathWorkspaceMenu");
        }
        const int element = MenuPositionOf(bar, m_elementWorkspaceMenu);
        if (element != wxNOT_FOUND) {
            wxMenu* removed = bar->Remove(element);
            wxASSERT_MSG(removed == m_elementWorkspaceMenu, "removed == m_elementWorkspaceMenu");
        }
    }

    if (!explorer) {
        // Rename has to return before Clear. With both out, position 10 is the separator before
        // Preferences; Rename goes in there and Clear follows at 11. In the other order Clear
        // would end up behind that separator.
        if (m_renameItem && !m_editMenu->FindChildItem(kCommandRename))
            m_editMenu->Insert(m_renamePosition, m_renameItem);
        if (m_clearItem && !m_editMenu->FindChildItem(kCommandClear))
            m_editMenu->Insert(m_renamePosition + 1, m_clearItem);
    } else {
        TakeMenuItemOut(m_editMenu, m_renameItem);
        TakeMenuItemOut(m_editMenu, m_clearItem);
    }

    // Index 0 is the File menu, which neither workspace moves. Refresh Folder is destroyed and
    // made again rather than kept, so the frame has no pointer to it to release.
    if (wxMenu* file = bar->GetMenu(0)) {
        if (!explorer) {
            if (file->FindChildItem(kCommandRefreshFolder))
                file->Destroy(kCommandRefreshFolder);
        } else if (!file->FindChildItem(kCommandRefreshFolder)) {
            // FindChildItem reports where Open Folder is, so the new item lands directly below it:
            // found at 3, inserted at 4. If Open Folder is missing, nothing is inserted.
            size_t position = 0;
            if (file->FindChildItem(kCommandOpenFolder, &position))
                file->Insert(position + 1, kCommandRefreshFolder, _("&Refresh Folder"));
        }
    }

    // In the Explorer Ctrl+Shift+R belongs to Rename.
    if (m_snapToGridItem)
        m_snapToGridItem->SetItemLabel(explorer ? m_snapToGridLabel.BeforeFirst('\t') : m_snapToGridLabel);

    ApplyWorkspaceAccelerators(explorer);
}

// Builds the frame's whole table anew, since setting a table replaces the previous one. A shortcut
// that should work in a workspace has to be added here for that workspace or be carried by a menu
// label.
void MainFrame::ApplyWorkspaceAccelerators(bool explorer)
{
    std::vector<wxAcceleratorEntry> entries;
    // In the Explorer, Ctrl+R belongs to the Refresh item of its menu, so the recent files key is
    // left out there.
    if (!explorer)
        entries.emplace_back(wxACCEL_CTRL, static_cast<int>('R'), kCommandShowRecents);
    entries.emplace_back(wxACCEL_ALT, static_cast<int>('C'), kCommandCenterCanvas);
    entries.emplace_back(wxACCEL_ALT | wxACCEL_SHIFT, static_cast<int>('C'), kCommandAutoCenter);
    entries.emplace_back(wxACCEL_ALT | wxACCEL_SHIFT, static_cast<int>('F'), kCommandAutoGradientFill);
    entries.emplace_back(wxACCEL_ALT | wxACCEL_SHIFT, static_cast<int>('S'), kCommandAutoGradientStroke);
    entries.emplace_back(wxACCEL_ALT | wxACCEL_SHIFT, static_cast<int>('B'), kCommandAutoGradientBoth);
    entries.emplace_back(wxACCEL_NORMAL, WXK_NUMPAD_DIVIDE, kCommandZoomTool);
    entries.emplace_back(wxACCEL_NORMAL, WXK_NUMPAD_MULTIPLY, kCommandSetZoomLevel);
    entries.emplace_back(wxACCEL_ALT, WXK_F4, kCommandExit);
    // Rows with scope 0 repeat keys that the File and View labels already carry, so they are
    // skipped. Scope 1 marks keys without a menu label, at present Ctrl+Tab.
    for (const WorkspaceShortcut& shortcut : WorkspaceShortcuts()) {
        if (shortcut.scope != 1)
            continue;
        entries.emplace_back(AcceleratorFlagsOf(shortcut.modifiers), shortcut.keyCode,
                             WorkspaceShortcutCommand(shortcut.action));
    }
    // The copy is taken before the menu keys below are added, so m_accelerators holds the plain
    // workspace set without those four.
    m_accelerators = entries;
    // GTK drops the accelerator of a disabled menu item, so a refused command
    // would vanish without the status message that says why. The frame table
    // only sees these keys while the item's own accelerator is off.
    if (!explorer)
        for (const auto& [flags, key, id] :
             {std::tuple{int(wxACCEL_NORMAL), int(WXK_F2), int(kCommandPreferences)},
              std::tuple{int(wxACCEL_CTRL), int(WXK_F5), int(kCommandBadgeOverlay)},
              std::tuple{wxACCEL_SHIFT | wxACCEL_ALT, int('A'), int(kCommandAnalyzeCleanUp)},
              std::tuple{wxACCEL_CTRL | wxACCEL_ALT, int(WXK_RETURN), int(kCommandSvgProperties)}})
            entries.emplace_back(flags, key, id);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

// A row is modifiers, key code, action and scope. For example {1 | 4, 'O', 2, 0} is Ctrl+Alt+O
// with action 2, which WorkspaceShortcutCommand turns into kCommandOpenInNewWindow.
const std::vector<WorkspaceShortcut>& WorkspaceShortcuts()
{
    static const std::vector<WorkspaceShortcut> shortcuts = {
        {1, 'O', 0, 0},    {1 | 2, 'O', 1, 0}, {1 | 4, 'O', 2, 0}, {2, WXK_F5, 3, 0},
        {0, WXK_F4, 4, 0}, {0, WXK_F5, 5, 0},  {1, WXK_TAB, 6, 1},
    };
    return shortcuts;
}

// Translates the table's own modifier bits, 1 for Ctrl, 2 for Shift and 4 for Alt, to wxWidgets
// flags. A value of 3 gives Ctrl and Shift, 0 gives wxACCEL_NORMAL, and other bits are ignored.
int AcceleratorFlagsOf(int modifiers)
{
    int flags = wxACCEL_NORMAL;
    if (modifiers & 1)
        flags |= wxACCEL_CTRL;
    if (modifiers & 2)
        flags |= wxACCEL_SHIFT;
    if (modifiers & 4)
        flags |= wxACCEL_ALT;
    return flags;
}

int WorkspaceShortcutCommand(int action)
{
    // The action number is the index into this array, so new commands go at the end and the order
    // must match the rows of WorkspaceShortcuts. A number outside the array gives wxID_NONE.
    static const int commands[] = {
        kCommandOpen,       kCommandOpenFolder,   kCommandOpenInNewWindow, kCommandNewExplorerWindow,
        kCommandShowEditor, kCommandShowExplorer, kCommandToggleWorkspace};
    return action >= 0 && action < static_cast<int>(std::size(commands)) ? commands[action] : wxID_NONE;
}

// Works from either workspace, since it looks at what is in the bar and not at which workspace is
// shown. A second call finds no bar and returns.
void MainFrame::DisposeMenus()
{
    wxMenuBar* bar = GetMenuBar();
    if (!bar)
        return;
    // Items and menus taken out of the bar belong to the window: give each
    // back to its owner so the bar's destruction frees it exactly once.
    if (m_editMenu) {
        // The position is limited to the item count, so the item is given back to the menu even if
        // that has become shorter. Its exact place no longer matters here; being owned by the menu
        // does.
        if (m_renameItem && !m_editMenu->FindChildItem(kCommandRename))
            m_editMenu->Insert(std::min<size_t>(m_renamePosition, m_editMenu->GetMenuItemCount()), m_renameItem);
        if (m_clearItem && !m_editMenu->FindChildItem(kCommandClear))
            m_editMenu->Insert(std::min<size_t>(m_renamePosition + 1, m_editMenu->GetMenuItemCount()), m_clearItem);
    }
    // A menu still in the bar is deleted with it, so deleting it here too would free it twice. In
    // the Icon Editor this loop frees the Explorer menu; in the Explorer it frees Icon, Element
    // and Path.
    for (wxMenu* menu :
         {m_iconMenu, m_explorerMenu, m_elementWorkspaceMenu, m_pathWorkspaceMenu, m_spriteWorkspaceMenu})
        if (menu && MenuPositionOf(bar, menu) == wxNOT_FOUND)
            delete menu;
    // The recent submenu dies with the File menu below, so the history has to forget it first or
    // it would keep a dangling pointer.
    if (m_fileHistory && m_recentMenu)
        m_fileHistory->RemoveMenu(m_recentMenu);
    // The members are cleared because other methods test them for null; RefreshEmbeddedStylesMenu,
    // for one, then returns at once.
    m_iconMenu = m_explorerMenu = m_elementWorkspaceMenu = m_pathWorkspaceMenu = m_spriteWorkspaceMenu = nullptr;
    m_stylesMenu = nullptr;
    m_renameItem = m_clearItem = m_snapToGridItem = nullptr;
    m_fileMenu = m_editMenu = m_recentMenu = nullptr;
    // The bar is detached before it is deleted, so the frame isn't left pointing at a destroyed
    // bar.
    SetMenuBar(nullptr);
    delete bar;
}

}  // namespace sw

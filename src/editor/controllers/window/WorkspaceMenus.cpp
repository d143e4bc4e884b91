/*
 * Builds the window's menus once, then rearranges the same wxMenu objects whenever the workspace
 * in front changes. Build must come first: it fills the bar for the Editor, keeps the Explorer
 * menu aside and loads the recent files. ApplyWorkspace then swaps, inserts and removes menus and
 * items, and ends by installing the matching accelerator table. A menu or item taken out of the
 * bar is held by a member pointer alone, so Dispose puts the items back and deletes the menus that
 * are out before it destroys the bar.
 */
#include "editor/controllers/window/WorkspaceMenus.h"

#include <algorithm>
#include <vector>

#include <wx/confbase.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "editor/actions/ActionMenus.h"
#include "editor/actions/EditorActions.h"
#include "editor/controllers/window/qvFriendlyFileHistory.h"
#include "ui/MenuMnemonics.h"

namespace sw {

namespace {

// Detaches an item from its menu without destroying it; true when it was
// there.
bool TakeMenuItemOut(wxMenu* menu, wxMenuItem* item)
{
    // Remove expects an item of this very menu, so the direct children are searched first; for an
    // item already out the result is simply false.
    if (!menu || !item || !menu->FindChildItem(item->GetId()))
        return false;
    return menu->Remove(item) != nullptr;
}

int MenuPositionOf(wxMenuBar* bar, const wxMenu* menu)
{
    // Menus are matched by pointer, so translated or equal titles make no difference.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

}  // namespace

wxMenu* BuildStylesMenu(wxMenu* parent, bool hasEmbeddedStyles)
{
    wxMenu* menu = BuildActionMenu(ActionMenu::Styles);
    UpdateEmbeddedStylesItems(menu, hasEmbeddedStyles);
    // From here the parent owns the submenu; the returned pointer is only borrowed.
    parent->AppendSubMenu(menu, wxGetTranslation(MenuTitle(ActionMenu::Styles)));
    return menu;
}

void UpdateEmbeddedStylesItems(wxMenu* styles, bool hasEmbeddedStyles)
{
    if (!styles)
        return;
    // One command id serves both labels, so only the text changes with the state.
    if (wxMenuItem* embed = styles->FindChildItem(kCommandEmbedStyles))
        embed->SetItemLabel(hasEmbeddedStyles ? _("Remove Embedded Styles...")
                                              : ActionMenuText(*FindAction(kCommandEmbedStyles)));
    if (!hasEmbeddedStyles) {
        // Destroy deletes the items, so a later call with embedded styles makes new ones.
        for (const int id : {kCommandShowEmbeddedStyles, kCommandNewEmbeddedStyle})
            if (styles->FindChildItem(id))
                styles->Destroy(id);
        return;
    }
    // The order matters: with "Show" put in at 1, position 2 is the place right after it. Each
    // item is looked up first, so a repeated call adds nothing twice.
    if (!styles->FindChildItem(kCommandShowEmbeddedStyles))
        styles->Insert(1, kCommandShowEmbeddedStyles, ActionMenuText(*FindAction(kCommandShowEmbeddedStyles)));
    if (!styles->FindChildItem(kCommandNewEmbeddedStyle))
        styles->Insert(2, kCommandNewEmbeddedStyle, ActionMenuText(*FindAction(kCommandNewEmbeddedStyle)));
}

const std::vector<BatchMenuEntry>& BatchMenuEntries()
{
    // Built on the first call and kept for the process; the labels are the action table's own
    // untranslated pointers, so a caller translates them itself.
    static const std::vector<BatchMenuEntry> entries = [] {
        std::vector<BatchMenuEntry> out;
        for (const int id : BatchCommandIds())
            out.push_back({FindAction(id)->label, id});
        return out;
    }();
    return entries;
}

std::vector<std::pair<int, wxString>> SortedBatchMenu(const std::function<wxString(const char*)>& translate)
{
    std::vector<std::pair<int, wxString>> items;
    for (const BatchMenuEntry& entry : BatchMenuEntries())
        items.emplace_back(entry.id, translate(entry.label));
    // Mnemonics are stripped before comparing: "&Resize" sorts under R, not under the ampersand.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return wxStripMenuCodes(a.second).CmpNoCase(wxStripMenuCodes(b.second)) < 0;
    });
    return items;
}

void BuildBatchMenu(wxMenu* menu)
{
    for (const auto& [id, label] :
         SortedBatchMenu([](const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }))
        menu->Append(id, label);
}

WorkspaceMenus::WorkspaceMenus(wxFrame& frame, wxConfigBase* settingsStore) : m_frame(frame), m_store(settingsStore) {}

// Defined here because the header only forward-declares the history class, and unique_ptr needs
// the complete type to delete it. No menu is freed here; that is Dispose's work.
WorkspaceMenus::~WorkspaceMenus() = default;

void WorkspaceMenus::Build()
{
    m_fileMenu = BuildActionMenu(ActionMenu::File, [this](wxMenu* menu, const MenuSlot& slot) {
        m_recentMenu = new wxMenu;
        menu->AppendSubMenu(m_recentMenu, wxGetTranslation(slot.text));
    });
    m_editMenu = BuildActionMenu(ActionMenu::Edit);
    m_renameItem = m_editMenu->FindChildItem(kCommandRename);
    m_clearItem = m_editMenu->FindChildItem(kCommandClear);
    // Counts the items above Rename so that it can return to the same place: as the fourth item it
    // gives 3, and Clear goes back at 4.
    m_renamePosition = 0;
    for (wxMenuItem* item : m_editMenu->GetMenuItems()) {
        if (item == m_renameItem)
            break;
        ++m_renamePosition;
    }
    // Set before the Icon menu is built, because the callback below reads it to build the Styles
    // submenu.
    m_stylesMenuEmbedded = false;
    m_iconMenu = BuildActionMenu(ActionMenu::Icon, [this](wxMenu* menu, const MenuSlot&) {
        m_stylesMenu = BuildStylesMenu(menu, m_stylesMenuEmbedded);
    });
    m_elementWorkspaceMenu = BuildActionMenu(ActionMenu::Element);
    m_pathWorkspaceMenu = BuildActionMenu(ActionMenu::Path);
    wxMenu* view = BuildActionMenu(ActionMenu::View);
    m_snapToGridItem = view->FindChildItem(kCommandSnapToGrid);
    // The full label, including any key after the tab, is kept because ApplyWorkspace cuts it at
    // the tab for the Explorer and restores it for the Editor.
    m_snapToGridLabel = m_snapToGridItem->GetItemLabel();
    // This menu is not appended to the bar below, so nothing but the member pointer holds it until
    // ApplyWorkspace puts it in.
    m_explorerMenu = BuildActionMenu(ActionMenu::Explorer, [](wxMenu* menu, const MenuSlot& slot) {
        auto* batch = new wxMenu;
        BuildBatchMenu(batch);
        menu->AppendSubMenu(batch, wxGetTranslation(slot.text));
    });

    auto* bar = new wxMenuBar;
    // This order fixes the positions: File 0, Edit 1, Icon 2, Element 3, Path 4, View 5, Help 6.
    // ApplyWorkspace relies on File being at 0 and on the workspace menu being at 2.
    for (const auto& [menu, which] : {std::pair{m_fileMenu, ActionMenu::File}, std::pair{m_editMenu, ActionMenu::Edit},
                                      std::pair{m_iconMenu, ActionMenu::Icon},
                                      std::pair{m_elementWorkspaceMenu, ActionMenu::Element},
                                      std::pair{m_pathWorkspaceMenu, ActionMenu::Path}, std::pair{view, ActionMenu::View},
                                      std::pair{BuildActionMenu(ActionMenu::Help), ActionMenu::Help}})
        bar->Append(menu, wxGetTranslation(MenuTitle(which)));
    m_workspaceMenuPosition = 2;
    m_elementMenuPosition = 3;
    m_pathMenuPosition = 4;
    m_frame.SetMenuBar(bar);

    m_fileHistory = std::make_unique<qvFriendlyFileHistory>();
    // The menu is registered before Load, so that loading fills it.
    m_fileHistory->UseMenu(m_recentMenu);
    if (m_store) {
        wxConfigPathChanger group(m_store, wxS("/RecentFiles/"));
        // Loading lists the files in every menu the history uses already;
        // adding them once more would show each file twice.
        m_fileHistory->Load(*m_store);
    }
}

void WorkspaceMenus::RefreshEmbeddedStyles(bool embedded)
{
    if (!m_stylesMenu)
        return;
    // The last state applied is remembered, so frequent calls with an unchanged state leave the
    // menu alone.
    if (embedded == m_stylesMenuEmbedded)
        return;
    UpdateEmbeddedStylesItems(m_stylesMenu, embedded);
    m_stylesMenuEmbedded = embedded;
}

void WorkspaceMenus::NoteRecentFile(const wxString& path)
{
    if (!m_fileHistory || path.empty())
        return;
    // The list is read from any folder later: a path relative to the folder
    // the editor started in would name another file, or none.
    wxFileName name(path);
    if (!name.IsAbsolute())
        name.MakeAbsolute();
    m_fileHistory->AddFileToHistory(name.GetFullPath());
    // The whole list is written on each addition, so it doesn't depend on an orderly exit. The
    // path changer puts the store's former path back at the end of the block.
    if (m_store) {
        wxConfigPathChanger group(m_store, wxS("/RecentFiles/"));
        m_fileHistory->Save(*m_store);
    }
}

wxString WorkspaceMenus::RecentFile(int id) const
{
    // An id below the first one wraps to a huge index: a difference of -1 becomes the largest
    // size_t and fails the range check, so one comparison covers both ends.
    const size_t index = static_cast<size_t>(id - kCommandRecentFileFirst);
    if (!m_fileHistory || index >= m_fileHistory->GetCount())
        return wxString();
    return m_fileHistory->GetHistoryFile(index);
}

void WorkspaceMenus::ApplyWorkspace(bool explorer)
{
    wxMenuBar* bar = m_frame.GetMenuBar();
    if (!bar || m_workspaceMenuPosition < 0 || m_workspaceMenuPosition >= static_cast<int>(bar->GetMenuCount()))
        return;
    wxMenu* wanted = explorer ? m_explorerMenu : m_iconMenu;
    if (!wanted)
        return;
    // Replace hands the old menu back without deleting it, and its member pointer keeps it for the
    // next switch. When the wanted menu is already in place, neither the bar nor the counter
    // changes.
    if (bar->GetMenu(m_workspaceMenuPosition) != wanted) {
        ++m_workspaceMenuReplacements;
        wxMenu* replaced = bar->Replace(m_workspaceMenuPosition, wanted,
                                        wxGetTranslation(MenuTitle(explorer ? ActionMenu::Explorer : ActionMenu::Icon)));
        wxASSERT_MSG(replaced != nullptr, "replacedMenu != nullptr");
    }
    // The sprite menu follows the workspace once the sprite workspace exists.
    if (!explorer) {
        if (MenuPositionOf(bar, m_elementWorkspaceMenu) == wxNOT_FOUND) {
            const bool spriteShown = m_spriteWorkspaceMenu && MenuPositionOf(bar, m_spriteWorkspaceMenu) != wxNOT_FOUND;
            // Element follows the workspace menu, or the sprite menu when that is shown: 2 + 1 =
            // 3, or 2 + 2 = 4. Path is then placed from where Element really is.
            m_elementMenuPosition = m_workspaceMenuPosition + (spriteShown ? 2 : 1);
            const bool inserted = bar->Insert(m_elementMenuPosition, m_elementWorkspaceMenu,
                                              wxGetTranslation(MenuTitle(ActionMenu::Element)));
            wxASSERT_MSG(inserted, "inserted");
        }
        if (MenuPositionOf(bar, m_pathWorkspaceMenu) == wxNOT_FOUND) {
            m_pathMenuPosition = MenuPositionOf(bar, m_elementWorkspaceMenu) + 1;
            const bool inserted = bar->Insert(m_pathMenuPosition, m_pathWorkspaceMenu,
                                              wxGetTranslation(MenuTitle(ActionMenu::Path)));
            wxASSERT_MSG(inserted, "inserted");
        }
    } else {
        // Each menu's position is looked up just before its removal, because taking one out shifts
        // those after it.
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

    // Rename has to go in before Clear, whose position counts on Rename being there. The lookups
    // keep a repeated call for the same workspace from inserting an item twice.
    if (!explorer) {
        if (m_renameItem && !m_editMenu->FindChildItem(kCommandRename))
            m_editMenu->Insert(m_renamePosition, m_renameItem);
        if (m_clearItem && !m_editMenu->FindChildItem(kCommandClear))
            m_editMenu->Insert(m_renamePosition + 1, m_clearItem);
    } else {
        // The items are detached, not destroyed, so the same objects come back with the Editor.
        TakeMenuItemOut(m_editMenu, m_renameItem);
        TakeMenuItemOut(m_editMenu, m_clearItem);
    }

    if (wxMenu* file = bar->GetMenu(0)) {
        if (!explorer) {
            if (file->FindChildItem(kCommandRefreshFolder))
                file->Destroy(kCommandRefreshFolder);
        } else if (!file->FindChildItem(kCommandRefreshFolder)) {
            // Refresh Folder goes right below Open Folder: found at 2, it is inserted at 3.
            // Without an Open Folder item none is added.
            size_t position = 0;
            if (file->FindChildItem(kCommandOpenFolder, &position))
                file->Insert(position + 1, kCommandRefreshFolder,
                             ActionMenuText(*FindAction(kCommandRefreshFolder), wxTRANSLATE("&Refresh Folder"), ""));
        }
    }

    // In the Explorer Ctrl+Shift+R belongs to Rename.
    if (m_snapToGridItem)
        m_snapToGridItem->SetItemLabel(explorer ? m_snapToGridLabel.BeforeFirst('\t') : m_snapToGridLabel);

    ApplyAccelerators(explorer);
    // The page now in front is made by now: none of its labels may share a
    // top menu's letter, or every second press of it would go to the label.
    KeepMenuMnemonicsFirst(m_frame, *bar);
}

void WorkspaceMenus::ApplyAccelerators(bool explorer)
{
    std::vector<wxAcceleratorEntry> entries;
    for (const FrameAcceleratorSlot& slot : FrameAcceleratorSlots()) {
        if (slot.editorOnly && explorer)
            continue;
        const ActionKey key = FindAction(slot.id)->frameKey;
        entries.emplace_back(key.flags, key.keyCode, slot.id);
    }
    // Only scope 1 passes, which at present is Ctrl+Tab for the workspace switch.
    for (const WorkspaceShortcut& shortcut : WorkspaceShortcuts()) {
        if (shortcut.scope != 1)
            continue;
        entries.emplace_back(AcceleratorFlagsOf(shortcut.modifiers), shortcut.keyCode,
                             WorkspaceShortcutCommand(shortcut.action));
    }
    // The copy is taken before the refused commands' keys are added, so Accelerators() does not
    // list those.
    m_accelerators = entries;
    // The frame table only sees these keys while the item's own accelerator
    // is off.
    if (!explorer)
        for (const ActionId id : RefusedCommandKeys()) {
            const ActionKey key = FindAction(id)->frameKey;
            entries.emplace_back(key.flags, key.keyCode, id);
        }
    // This replaces the frame's whole table, which is why all entries are collected anew on each
    // call.
    m_frame.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

const std::vector<WorkspaceShortcut>& WorkspaceShortcuts()
{
    // Each row is modifiers, key, action, scope: {1 | 2, 'O', 1, 0} is Ctrl+Shift+O for action 1,
    // Open Folder.
    static const std::vector<WorkspaceShortcut> shortcuts = {
        {1, 'O', 0, 0},    {1 | 2, 'O', 1, 0}, {1 | 4, 'O', 2, 0}, {2, WXK_F5, 3, 0},
        {0, WXK_F4, 4, 0}, {0, WXK_F5, 5, 0},  {1, WXK_TAB, 6, 1},
    };
    return shortcuts;
}

int AcceleratorFlagsOf(int modifiers)
{
    // wxACCEL_NORMAL is zero, so the bits add up from nothing: 1 | 4 gives wxACCEL_CTRL |
    // wxACCEL_ALT.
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
    // The action number is the index, so the order here must match the numbers in
    // WorkspaceShortcuts; -1 or 7 gives wxID_NONE.
    static const int commands[] = {
        kCommandOpen,       kCommandOpenFolder,   kCommandOpenInNewWindow, kCommandNewExplorerWindow,
        kCommandShowEditor, kCommandShowExplorer, kCommandToggleWorkspace};
    return action >= 0 && action < static_cast<int>(std::size(commands)) ? commands[action] : wxID_NONE;
}

void WorkspaceMenus::Dispose()
{
    // After a first run the window has no bar, so a second call ends here.
    wxMenuBar* bar = m_frame.GetMenuBar();
    if (!bar)
        return;
    // Items and menus taken out of the bar belong to the window: give each
    // back to its owner so the bar's destruction frees it exactly once.
    if (m_editMenu) {
        // The position is capped at the item count, since Insert does not accept one past the end:
        // a saved 5 in a menu of 3 items becomes 3.
        if (m_renameItem && !m_editMenu->FindChildItem(kCommandRename))
            m_editMenu->Insert(std::min<size_t>(m_renamePosition, m_editMenu->GetMenuItemCount()), m_renameItem);
        if (m_clearItem && !m_editMenu->FindChildItem(kCommandClear))
            m_editMenu->Insert(std::min<size_t>(m_renamePosition + 1, m_editMenu->GetMenuItemCount()), m_clearItem);
    }
    // The bar deletes the menus it holds, so only those outside it are deleted here: the Explorer
    // menu when the Editor is in front, else Icon, Element and Path.
    for (wxMenu* menu :
         {m_iconMenu, m_explorerMenu, m_elementWorkspaceMenu, m_pathWorkspaceMenu, m_spriteWorkspaceMenu})
        if (menu && MenuPositionOf(bar, menu) == wxNOT_FOUND)
            delete menu;
    // The history outlives the bar and must forget the menu while it still exists, or later
    // additions would relabel a deleted one.
    if (m_fileHistory && m_recentMenu)
        m_fileHistory->RemoveMenu(m_recentMenu);
    // With the pointers cleared, a late RefreshEmbeddedStyles returns early instead of touching a
    // deleted menu.
    m_iconMenu = m_explorerMenu = m_elementWorkspaceMenu = m_pathWorkspaceMenu = m_spriteWorkspaceMenu = nullptr;
    m_stylesMenu = nullptr;
    m_renameItem = m_clearItem = m_snapToGridItem = nullptr;
    m_fileMenu = m_editMenu = m_recentMenu = nullptr;
    // Detached first, so that the frame no longer refers to the bar when it is deleted.
    m_frame.SetMenuBar(nullptr);
    delete bar;
}

}  // namespace sw

// The main window's menu bar: built from the action table, it follows the
// workspace (the Explorer menu in place of Icon, Element and Path, the
// File and Edit items each workspace has, the Snap to Grid key), installs
// the window's accelerator table and keeps the recent files. Also the menu
// builders the Explorer's own menus share, and the workspace shortcuts.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/accel.h>
#include <wx/string.h>

class qvFriendlyFileHistory;
class wxConfigBase;
class wxFrame;
class wxMenu;
class wxMenuItem;
class wxWindow;

namespace sw {

class WorkspaceMenus {
public:
    // `settingsStore` keeps the recent files; none keeps them for the run.
    WorkspaceMenus(wxFrame& frame, wxConfigBase* settingsStore);
    ~WorkspaceMenus();

    // Builds the bar of the Editor workspace and gives it to the window.
    void Build();
    // Puts the workspace's menus, items, labels and keys in place.
    void ApplyWorkspace(bool explorer);
    void ApplyAccelerators(bool explorer);
    // The entries the last ApplyAccelerators installed.
    const std::vector<wxAcceleratorEntry>& Accelerators() const { return m_accelerators; }
    // Gives every menu back to the bar and destroys the bar.
    void Dispose();

    qvFriendlyFileHistory& FileHistory() { return *m_fileHistory; }
    // Puts a file at the top of the recent files and stores the list.
    void NoteRecentFile(const wxString& path);
    // The file of a recent-files command; empty when there is none.
    wxString RecentFile(int id) const;

    // The Styles submenu follows whether the icon has embedded styles.
    void RefreshEmbeddedStyles(bool embedded);
    wxMenu* IconMenu() const { return m_iconMenu; }
    wxMenu* ExplorerMenu() const { return m_explorerMenu; }
    wxMenu* StylesMenu() const { return m_stylesMenu; }
    int Replacements() const { return m_workspaceMenuReplacements; }

private:
    wxFrame& m_frame;
    wxConfigBase* m_store;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_iconMenu = nullptr;
    wxMenu* m_explorerMenu = nullptr;
    wxMenu* m_stylesMenu = nullptr;
    bool m_stylesMenuEmbedded = false;
    wxMenu* m_spriteWorkspaceMenu = nullptr;
    wxMenu* m_elementWorkspaceMenu = nullptr;
    wxMenu* m_pathWorkspaceMenu = nullptr;
    wxMenuItem* m_renameItem = nullptr;
    wxMenuItem* m_clearItem = nullptr;
    int m_renamePosition = 0;
    wxMenuItem* m_snapToGridItem = nullptr;
    wxString m_snapToGridLabel;
    int m_workspaceMenuPosition = 2;
    int m_elementMenuPosition = 3;
    int m_pathMenuPosition = 4;
    int m_workspaceMenuReplacements = 0;
    std::vector<wxAcceleratorEntry> m_accelerators;
    std::unique_ptr<qvFriendlyFileHistory> m_fileHistory;
    wxMenu* m_recentMenu = nullptr;
};

// Appends "&Styles" to the parent and returns the new submenu.
wxMenu* BuildStylesMenu(wxMenu* parent, bool hasEmbeddedStyles);
// "Embed Styles in Icon..." or "Remove Embedded Styles...", with "Show
// Embedded Styles" and "New Embedded Style..." at positions 1 and 2 only
// while the icon has embedded styles.
void UpdateEmbeddedStylesItems(wxMenu* styles, bool hasEmbeddedStyles);

struct BatchMenuEntry {
    const char* label;
    int id;
};
// The 15 batch commands in their English order.
const std::vector<BatchMenuEntry>& BatchMenuEntries();
// The entries with their translated labels, sorted by label without menu
// codes, ignoring case; equal labels keep their listed order.
std::vector<std::pair<int, wxString>> SortedBatchMenu(const std::function<wxString(const char*)>& translate);
void BuildBatchMenu(wxMenu* menu);

// A workspace shortcut: modifiers Ctrl = 1, Shift = 2, Alt = 4; action 0..6;
// only scope 1 enters the frame's accelerator table (the others are served
// by menu labels).
struct WorkspaceShortcut {
    int modifiers;
    int keyCode;
    int action;
    int scope;
};
const std::vector<WorkspaceShortcut>& WorkspaceShortcuts();
// The toolkit's accelerator flags for the shortcut modifier bits.
int AcceleratorFlagsOf(int modifiers);
// 0 Open, 1 Open Folder, 2 Open in a New Window, 3 New Explorer Window,
// 4 Editor, 5 Explorer, 6 other workspace; anything else wxID_NONE.
int WorkspaceShortcutCommand(int action);

}  // namespace sw

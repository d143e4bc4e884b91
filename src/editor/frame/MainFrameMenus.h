// The menu builders the main window shares with the canvas and Explorer
// context menus and the Explorer control bar, and the workspace shortcuts.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <wx/string.h>

class wxMenu;

namespace sw {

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

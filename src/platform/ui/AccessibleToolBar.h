// A toolkit tool bar on the accessibility bus and from the keyboard: one
// push or toggle button per tool, named by its label, else its tool tip,
// else the text of the menu command of the same identifier, with its state
// and the action a click would have.
#pragma once

#include <functional>
#include <string>

class wxAuiManager;
class wxAuiNotebook;
class wxAuiToolBar;
class wxTreeCtrl;

namespace swplatform {

// `name` (UTF-8) names the bar itself. The bar keeps its object as long as
// it lives; call once per bar, after its tools are added. The bar also
// takes the keys (TakeToolBarKeys), and its marked tool is the button the
// bus reports focused.
void MakeAccessibleToolBar(wxAuiToolBar& bar, const std::string& name);

// While the bar holds the focus, one of its shown, enabled tools is marked
// (the one marked last, else the checked one, else the first; a click
// marks the tool clicked): the arrow keys move the mark to the tool before
// or after it, stopping at the ends, and Space or Return press it as a click
// does. Tab and the other keys go on to the window. The bar repaints as the
// mark moves and as the focus comes and goes; its art draws the mark.
void TakeToolBarKeys(wxAuiToolBar& bar);
// The identifier of the tool marked on a bar that takes the keys, while it
// holds the focus; wxID_NONE otherwise.
int KeyboardMarkedTool(const wxAuiToolBar& bar);
// Marks the tool `toolId` of a bar that takes the keys, for when the bar
// next holds the focus (the keyboard comes back to the tool that sent it
// away); nothing when that tool cannot be marked.
void MarkToolBarTool(wxAuiToolBar& bar, int toolId);

// The name the bus gives the tool of a bar that takes the keys that asked
// last (the one clicked, or pressed by the keys or through the bus), empty
// for none: a pop-up menu the bar opens for a tool is named after it.
std::string AskingToolName(const wxAuiToolBar& bar);

// A notebook's rows of tabs as page tab lists named `name` (UTF-8): one
// page tab per page, named by its caption, selected while its page shows,
// whose action shows it. Call once, after the pages are added.
void MakeAccessibleNotebook(wxAuiNotebook& notebook, const std::string& name);

// The captions a docking manager draws on its window for the docked panes,
// and their close buttons: a heading named by the pane's caption, and a
// push button named `closeName(caption)` (UTF-8) whose press closes the pane
// as a click on it does. The window's own child windows stay its children,
// the captions following them. Call once, when the manager has its window.
void MakeAccessiblePaneCaptions(wxAuiManager& manager,
                                std::function<std::string(const std::string& caption)> closeName);

// A tree the toolkit draws itself (a folder tree) as a tree named `name`
// (UTF-8): one tree item per row shown (the children of expanded rows),
// named by its text, selected, expandable and expanded as the row is; its
// actions select the row as a click does and expand or collapse it. The
// tree keeps its object as long as it lives.
void MakeAccessibleTree(wxTreeCtrl& tree, const std::string& name);

// What a click on the tool does: a check tool flips (a radio tool becomes
// the checked one of its group), then the bar sends the tool's command.
bool PressToolBarTool(wxAuiToolBar& bar, int toolId);

}  // namespace swplatform

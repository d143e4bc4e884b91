// A toolkit tool bar on the accessibility bus: one push or toggle button per
// tool, named by its label, else its tool tip, else the text of the menu
// command of the same identifier, with its state and the action a click
// would have.
#pragma once

#include <string>

class wxAuiNotebook;
class wxAuiToolBar;

namespace swplatform {

// `name` (UTF-8) names the bar itself. The bar keeps its object as long as
// it lives; call once per bar, after its tools are added.
void MakeAccessibleToolBar(wxAuiToolBar& bar, const std::string& name);

// A notebook's rows of tabs as page tab lists named `name` (UTF-8): one
// page tab per page, named by its caption, selected while its page shows,
// whose action shows it. Call once, after the pages are added.
void MakeAccessibleNotebook(wxAuiNotebook& notebook, const std::string& name);

// What a click on the tool does: a check tool flips (a radio tool becomes
// the checked one of its group), then the bar sends the tool's command.
bool PressToolBarTool(wxAuiToolBar& bar, int toolId);

}  // namespace swplatform

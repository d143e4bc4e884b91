// Where dialogs go on the screen: centred on their parent, in right-to-left
// layouts too.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace sw {

// Where a right-to-left dialog of `dialogSize` goes: centred over `reference`
// (the parent's rectangle, or the work area without a parent) and kept
// inside the work area.
wxPoint RightToLeftDialogPosition(const wxRect& reference, const wxRect& workArea, const wxSize& dialogSize);
// Centres the dialog on its parent; a null dialog is ignored.
void CentreDialogOnParentDisplay(wxWindow* dialog);

}  // namespace sw

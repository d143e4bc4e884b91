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
// Gives the dialog its minimum and first size, both in DIPs and each kept
// 24 px inside the work area of the display that shows its parent (the
// dialog itself without one); returns that work area.
wxRect SizeDialogForDisplay(wxWindow& dialog, const wxSize& minimumDip, const wxSize& sizeDip);
// Centres the dialog, at its current size, in the work area.
void CentreDialogInArea(wxWindow& dialog, const wxRect& area);

}  // namespace sw

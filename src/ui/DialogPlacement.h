// Where dialogs go on the screen: centred on their parent, in right-to-left
// layouts too.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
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

// The rule every top-level window of the program follows when it is shown:
// it lies inside the work area of the display it opens on (the display of
// its parent, else its own, else the first), at a size no larger than that
// area. A window already inside keeps its place and size. One that reaches
// past an edge is moved in (centred on its parent where that fits); one
// larger than the area is made as large as the area allows, and a dialog
// built on sizers keeps its button row (OK, Cancel, Close, Yes, No, Apply,
// Help) fixed at the bottom while the rest of its body scrolls.
//
// The outer size includes the window manager's frame; until the manager has
// reported it, kAssumedFrameDip is allowed for the title bar.
inline constexpr int kAssumedFrameDip = 32;
// The position and size the rule gives a window of `size` (frame included)
// that the toolkit put at `position`, centred on `parent` (empty: none),
// within `area`.
wxRect FitRectIntoWorkArea(const wxRect& window, const wxRect& parent, const wxRect& area);
// Moves everything of the dialog but its button row (the last item of its
// top sizer that holds a standard button) into a scrolled panel that fills
// the space above the row. False when the dialog has no sizer or scrolls
// already.
bool ScrollDialogBody(wxTopLevelWindow& dialog);
// The scrolled panel ScrollDialogBody made; null before.
wxWindow* ScrolledDialogBody(wxWindow& dialog);
// Applies the rule to one window now; true when it moved or resized it.
bool PlaceInsideWorkArea(wxWindow& window);
// Applies the rule to every top-level window as it is shown, from then on,
// and gives a window with a light surface of its own the light variant of
// the toolkit's theme in the dark appearance; a second call does nothing.
void InstallWorkAreaPlacement();

}  // namespace sw

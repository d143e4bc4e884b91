// A list in rows and columns (a report-mode wxListCtrl) for a screen reader.
// The toolkit draws such a list in a window of its own with no accessible
// children; this gives that window one list item per row, named by the
// row's cells in column order, with the rows' selection and the keyboard
// focus row reported as the program's own lists report theirs.
#pragma once

#include <string>

class wxListCtrl;
class wxWindow;

namespace sw {

// Gives the rows of `list` to the accessibility bus for as long as the list
// lives, the list named `name` (UTF-8) when one is given, else keeping the
// name its label gives it. Calling it again for the same list does nothing.
void ExposeListRows(wxListCtrl& list, const std::string& name = {});

// The window of a report-mode list that draws its rows and takes the mouse
// and the keys over them (its positions are the ones HitTest and
// GetItemRect use); null before the list has one.
wxWindow* ListRowsWindow(wxListCtrl& list);

}  // namespace sw

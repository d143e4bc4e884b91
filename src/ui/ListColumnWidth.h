// Column widths of report lists that follow the interface language.
#pragma once

#include <initializer_list>

#include <wx/string.h>

class wxListCtrl;

// The width a column of `list` needs to show each of `texts` (its heading
// and its widest entry) whole, with the room the desktop puts around a
// cell's text.
int ListColumnWidth(const wxListCtrl& list, std::initializer_list<wxString> texts);

/*
 * Measures the texts with the list's own font and adds a margin scaled to its DPI.
 */
#include "ui/ListColumnWidth.h"

#include <algorithm>

#include <wx/listctrl.h>

int ListColumnWidth(const wxListCtrl& list, std::initializer_list<wxString> texts)
{
    int widest = 0;
    for (const wxString& text : texts)
        widest = std::max(widest, list.GetTextExtent(text).x);
    return widest + list.FromDIP(18);
}

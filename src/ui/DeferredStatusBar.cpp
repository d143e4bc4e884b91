#include "ui/DeferredStatusBar.h"

#include <wx/gdicmn.h>

namespace sw {

void DeferredStatusBar::SetStatusTextAtNextPaint(const wxString& text, int field)
{
    m_atNextPaint = true;
    SetStatusText(text, field);
    m_atNextPaint = false;
}

void DeferredStatusBar::DoUpdateStatusText(int number)
{
    if (!m_atNextPaint) {
        wxStatusBar::DoUpdateStatusText(number);
        return;
    }
    wxRect rect;
    if (GetFieldRect(number, rect))
        RefreshRect(rect);
}

}  // namespace sw

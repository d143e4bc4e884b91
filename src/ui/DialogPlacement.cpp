#include "ui/DialogPlacement.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/window.h>

namespace sw {

wxPoint RightToLeftDialogPosition(const wxRect& reference, const wxRect& workArea, const wxSize& dialogSize)
{
    wxRect r = reference;
    if (r.x + r.width - 1 > workArea.x + workArea.width - 1)
        r.x = r.x - r.width + 1;
    int x = r.x + (r.width - dialogSize.x) / 2;
    int y = r.y + (r.height - dialogSize.y) / 2;
    x = std::min(std::max(x, workArea.x), std::max(workArea.x, workArea.x + workArea.width - dialogSize.x));
    y = std::min(std::max(y, workArea.y), std::max(workArea.y, workArea.y + workArea.height - dialogSize.y));
    return wxPoint(x, y);
}

void CentreDialogOnParentDisplay(wxWindow* dialog)
{
    if (!dialog)
        return;
    wxWindow* parent = dialog->GetParent();
    wxLayoutDirection direction = dialog->GetLayoutDirection();
    if (direction == wxLayout_Default && parent)
        direction = parent->GetLayoutDirection();
    if (direction == wxLayout_Default && wxTheApp)
        direction = wxTheApp->GetLayoutDirection();
    if (direction != wxLayout_RightToLeft) {
        dialog->CentreOnParent(wxBOTH);
        return;
    }
    int index = wxDisplay::GetFromWindow(parent ? parent : dialog);
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect workArea = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxRect reference = parent ? parent->GetScreenRect() : workArea;
    dialog->Move(RightToLeftDialogPosition(reference, workArea, dialog->GetSize()));
}

wxRect SizeDialogForDisplay(wxWindow& dialog, const wxSize& minimumDip, const wxSize& sizeDip)
{
    wxWindow* anchor = dialog.GetParent() ? dialog.GetParent() : &dialog;
    int index = wxDisplay::GetFromWindow(anchor);
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const int availableWidth = std::max(area.width - 24, 1);
    const int availableHeight = std::max(area.height - 24, 1);
    const auto fit = [&](const wxSize& dip) {
        const wxSize size = dialog.FromDIP(dip);
        return wxSize(std::min(availableWidth, size.x), std::min(availableHeight, size.y));
    };
    dialog.SetMinSize(fit(minimumDip));
    dialog.SetSize(fit(sizeDip));
    return area;
}

void CentreDialogInArea(wxWindow& dialog, const wxRect& area)
{
    const wxSize size = dialog.GetSize();
    dialog.Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

}  // namespace sw

#include "ui/StockButtonLabels.h"

#include <wx/button.h>
#include <wx/defs.h>
#include <wx/translation.h>
#include <wx/window.h>

namespace sw {

void LabelStockButtons(wxWindow* dialog)
{
    if (!dialog)
        return;
    const struct {
        int id;
        const char* label;
    } buttons[] = {
        {wxID_OK, wxTRANSLATE("OK")},   {wxID_CANCEL, wxTRANSLATE("Cancel")}, {wxID_YES, wxTRANSLATE("Yes")},
        {wxID_NO, wxTRANSLATE("No")},   {wxID_APPLY, wxTRANSLATE("Apply")},   {wxID_CLOSE, wxTRANSLATE("Close")},
    };
    for (const auto& button : buttons)
        if (auto* found = dynamic_cast<wxButton*>(dialog->FindWindow(button.id)))
            found->SetLabel(wxGetTranslation(wxString::FromUTF8(button.label)));
}

}  // namespace sw

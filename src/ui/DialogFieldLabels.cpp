#include "ui/DialogFieldLabels.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// Labels `field` when it is one; true when it was.
bool LabelField(wxWindow& field, wxStaticText& label)
{
    if (auto* framed = dynamic_cast<FramedEntryBase*>(&field)) {
        framed->SetAccessibleLabel(label);
        return true;
    }
    // An owner-drawn choice names itself by its value; it still gains the
    // relation to its label.
    if (dynamic_cast<wxTextCtrl*>(&field) != nullptr || dynamic_cast<wxSpinCtrl*>(&field) != nullptr ||
        dynamic_cast<wxSpinCtrlDouble*>(&field) != nullptr || dynamic_cast<wxChoice*>(&field) != nullptr ||
        dynamic_cast<wxComboBox*>(&field) != nullptr || dynamic_cast<ThemedComboBase*>(&field) != nullptr) {
        swplatform::SetAccessibleLabel(field, label);
        return true;
    }
    return false;
}

void LabelSizer(wxSizer& sizer, wxStaticText*& pending);

// The first window a sizer holds, looking into nested sizers.
wxWindow* FirstWindow(wxSizer& sizer)
{
    for (wxSizerItem* item : sizer.GetChildren()) {
        if (item->IsWindow())
            return item->GetWindow();
        if (item->IsSizer())
            if (wxWindow* found = FirstWindow(*item->GetSizer()))
                return found;
    }
    return nullptr;
}

void LabelWindow(wxWindow& window)
{
    if (wxSizer* sizer = window.GetSizer()) {
        wxStaticText* pending = nullptr;
        LabelSizer(*sizer, pending);
    }
}

void LabelSizer(wxSizer& sizer, wxStaticText*& pending)
{
    for (wxSizerItem* item : sizer.GetChildren()) {
        if (item->IsSpacer())
            continue;
        if (item->IsSizer()) {
            // A label before a column of controls names the column's first.
            if (pending != nullptr)
                if (wxWindow* first = FirstWindow(*item->GetSizer()))
                    if (dynamic_cast<wxStaticText*>(first) == nullptr)
                        LabelField(*first, *pending);
            pending = nullptr;
            wxStaticText* inner = nullptr;
            LabelSizer(*item->GetSizer(), inner);
            continue;
        }
        wxWindow* window = item->GetWindow();
        if (window == nullptr)
            continue;
        if (auto* text = dynamic_cast<wxStaticText*>(window)) {
            pending = text;
            continue;
        }
        if (pending != nullptr)
            LabelField(*window, *pending);
        pending = nullptr;
        LabelWindow(*window);
    }
}

}  // namespace

void LabelDialogFields(wxWindow& window) { LabelWindow(window); }

}  // namespace sw

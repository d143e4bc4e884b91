/*
 * Leads Enter in a number field and a click on the primary button to the same callback. A mouse
 * press takes a snapshot of the field texts that lasts until the click is handled; TextOf prefers
 * it and otherwise reads the live field. The handlers hold `this`, so the object must live as long
 * as they can run.
 */
#include "explorer/ui/BatchSpinPress.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>

namespace sw {

ExplorerSpinPress::ExplorerSpinPress(wxDialog* dialog, wxButton* primary, std::vector<wxSpinCtrl*> fields,
                                     std::function<void()> press)
    : m_fields(std::move(fields))
{
    dialog->Bind(wxEVT_CHAR_HOOK, [this, press](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() && FocusIsInAField()) {
            // The field never sees this Enter, so it commits nothing.
            m_captured.clear();
            press();
            return;
        }
        event.Skip();
    });
    primary->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        Capture();
    });
    primary->Bind(wxEVT_LEFT_UP, [this, primary](wxMouseEvent& event) {
        event.Skip();
        // After the click this release makes, if any, has been handled.
        primary->CallAfter([this] { m_captured.clear(); });
    });
    primary->Bind(wxEVT_BUTTON, [this, press](wxCommandEvent&) {
        press();
        // Cleared only after the callback, which reads the snapshot through TextOf.
        m_captured.clear();
    });
}

wxString ExplorerSpinPress::TextOf(const wxSpinCtrl* field) const
{
    const auto found = m_captured.find(field);
    return found != m_captured.end() ? found->second : field->GetTextValue();
}

void ExplorerSpinPress::Capture()
{
    m_captured.clear();
    for (const wxSpinCtrl* field : m_fields)
        m_captured[field] = field->GetTextValue();
}

// Climbs the parents because the focus may sit in a child window of the spin control.
bool ExplorerSpinPress::FocusIsInAField() const
{
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        for (const wxSpinCtrl* field : m_fields)
            if (focus == field)
                return true;
    return false;
}

}  // namespace sw

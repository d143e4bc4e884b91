// The texts of a dialog's number fields as the user left them when pressing
// the primary button. The toolkit's spin field commits what was typed by
// itself, before the button hears of the press: it clamps a number past its
// range to the nearest end (150 becomes 100) when it takes Enter or loses
// the focus to the button. A dialog that checked the field's text after
// that would accept a number the user never typed. This keeps the texts of
// the moment the press began: Enter in a field runs the press at once,
// before the field can commit, and a mouse press on the button takes the
// texts before the focus moves.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <wx/string.h>

class wxButton;
class wxDialog;
class wxSpinCtrl;

namespace sw {

class ExplorerSpinPress {
public:
    // `press` is the dialog's check of its input (the primary button's
    // action); it reads the fields through TextOf.
    ExplorerSpinPress(wxDialog* dialog, wxButton* primary, std::vector<wxSpinCtrl*> fields,
                      std::function<void()> press);

    // The field's text when the press began, else its text now.
    wxString TextOf(const wxSpinCtrl* field) const;

private:
    void Capture();
    bool FocusIsInAField() const;

    std::vector<wxSpinCtrl*> m_fields;
    std::map<const wxSpinCtrl*, wxString> m_captured;
};

}  // namespace sw

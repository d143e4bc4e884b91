// The two dialogs that ask for the one number a path command needs: the
// tolerance of Simplify Path and the distance of Offset Path. Their openers
// remember the value last accepted for the program's run.
#pragma once

#include <wx/dialog.h>

class wxQvSpinCtrlDouble;

namespace sw {

struct PathDialogMemory {
    double simplifyTolerance = 0.1;
    double offsetDistance = 1;
};
PathDialogMemory& LastPathDialogValues();

class SimplifyPathDialog : public wxDialog {
public:
    explicit SimplifyPathDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxQvSpinCtrlDouble* GetValueField() const { return m_value; }

private:
    wxQvSpinCtrlDouble* m_value = nullptr;
};

class OffsetPathDialog : public wxDialog {
public:
    explicit OffsetPathDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxQvSpinCtrlDouble* GetValueField() const { return m_value; }

private:
    wxQvSpinCtrlDouble* m_value = nullptr;
};

}  // namespace sw

// Resize Canvas and Resize Icon for a plain document: two whole pixel sizes
// from 8 to 1,024 and Keep Aspect Ratio, which keeps the two numbers equal.
// The opener truncates the values and builds the resize command; the
// Explorer's batch keeps one Resize Icon dialog and reads its fields.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxSpinDoubleEvent;
class wxQvSpinCtrlDouble;

namespace sw {

// What both dialogs are; only the title differs.
class SquareSizeDialog : public wxDialog {
public:
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnWidthChanged(wxSpinDoubleEvent& event);
    void OnHeightChanged(wxSpinDoubleEvent& event);

    wxQvSpinCtrlDouble* GetWidthField() const { return m_width; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_height; }
    wxCheckBox* GetKeepAspectRatio() const { return m_keepAspectRatio; }

protected:
    // `lightSurface`: the batch dialogs' light surface and text in either
    // appearance, set before the fields are made so that they follow it.
    SquareSizeDialog(wxWindow* parent, const wxString& title, int width, int height, bool lightSurface = false);

private:
    wxQvSpinCtrlDouble* m_width = nullptr;
    wxQvSpinCtrlDouble* m_height = nullptr;
    wxCheckBox* m_keepAspectRatio = nullptr;
};

class ResizeCanvasDialog : public SquareSizeDialog {
public:
    ResizeCanvasDialog(wxWindow* parent, int width, int height);
};

class ResizeIconDialog : public SquareSizeDialog {
public:
    ResizeIconDialog(wxWindow* parent, int width, int height, bool lightSurface = false);
};

}  // namespace sw

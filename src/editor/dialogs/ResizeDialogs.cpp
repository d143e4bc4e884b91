/*
 * Lays out a small form with a width field, a height field and a ticked checkbox, then keeps the
 * two numbers equal while the tick is there. The constructor does all the building and binds the
 * handlers last, once the fields exist. The two subclasses add nothing but a title. Results are
 * not stored: callers read them from the controls through the getters.
 */
#include "editor/dialogs/ResizeDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "editor/dialogs/DialogRows.h"
#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"

namespace sw {

SquareSizeDialog::SquareSizeDialog(wxWindow* parent, const wxString& title, int width, int height, bool lightSurface)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(300, 200), kStandardDialogStyle)
{
    if (lightSurface) {
        SetBackgroundColour(DialogBackgroundColour());
        SetForegroundColour(DialogTextColour());
    }
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    const int border = ScaleForDpi(5);
    // The field parameter is a reference to the member, so building a row is also what sets
    // m_width or m_height. Both rows must come before the Bind calls below, which use those
    // pointers.
    auto sizeRow = [&](const wxString& label, int value, wxQvSpinCtrlDouble*& field) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(ScaleForDpi(15));
        AddToDialogRow(row, MakeDialogLabel(this, label, ScaledDialogSize(70, 16)), border);
        field = MakeDialogValueField(this, {wxString::Format("%d", value), ScaledDialogSize(70, 22), 8, 1024,
                                            static_cast<double>(value), 1, 0});
        AddToDialogRow(row, field, border);
        AddToDialogRow(row, MakeDialogLabel(this, _("px"), ScaledDialogSize(40, 16)), border);
        return row;
    };
    main->Add(sizeRow(_("Width:"), width, m_width), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    main->Add(sizeRow(_("Height:"), height, m_height), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->AddSpacer(ScaleForDpi(90));
    m_keepAspectRatio = new wxCheckBox(this, wxID_ANY, _("&Keep Aspect Ratio"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, wxS("check"));
    // Starts ticked without touching the numbers: opened at 48 by 32 it shows both, and the first
    // width change, say to 50, makes the height 50 too.
    m_keepAspectRatio->SetValue(true);
    options->Add(m_keepAspectRatio, 0, wxALL, 5);
    options->AddSpacer(ScaleForDpi(20));
    main->Add(options, 0, wxEXPAND | wxALL, 10);
    AddDialogButtonRow(this, main);
    // Runs after the button row so that labels and checkboxes created by then are all reached.
    // Other kinds of children keep their own text colour.
    if (lightSurface)
        for (wxWindow* child : GetChildren())
            if (wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxCheckBox))
                child->SetForegroundColour(DialogTextColour());

    Bind(wxEVT_CHAR_HOOK, &SquareSizeDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &SquareSizeDialog::OnCloseWindow, this);
    m_width->Bind(wxEVT_SPINCTRLDOUBLE, &SquareSizeDialog::OnWidthChanged, this);
    m_height->Bind(wxEVT_SPINCTRLDOUBLE, &SquareSizeDialog::OnHeightChanged, this);
    // Fitting replaces the 300 by 200 passed to the base with the size the rows need.
    SetSizerAndFit(main);
    m_width->SetFocusAndSelectAll();
}

void SquareSizeDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void SquareSizeDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// The two numbers stay equal while the box is ticked: the icon stays square.
void SquareSizeDialog::OnWidthChanged(wxSpinDoubleEvent& event)
{
    event.Skip();
    if (m_keepAspectRatio->GetValue())
        m_height->SetValue(m_width->GetValue());
}

void SquareSizeDialog::OnHeightChanged(wxSpinDoubleEvent& event)
{
    // Skipping lets other handlers of the same event run as well.
    event.Skip();
    if (m_keepAspectRatio->GetValue())
        m_width->SetValue(m_height->GetValue());
}

ResizeCanvasDialog::ResizeCanvasDialog(wxWindow* parent, int width, int height)
    : SquareSizeDialog(parent, _("Resize Canvas"), width, height)
{
}

ResizeIconDialog::ResizeIconDialog(wxWindow* parent, int width, int height, bool lightSurface)
    : SquareSizeDialog(parent, _("Resize Icon"), width, height, lightSurface)
{
}

}  // namespace sw

/*
 * Builds the dialog's controls in the constructor, links width and height while the user edits,
 * and lets the caller read the result from the controls. The starting values come in as
 * constructor arguments and go straight into the fields; no separate copy of them is kept, so the
 * getters report whatever the controls hold at the time of the call. Key presses and close
 * requests are passed on to the shared dialog frame helpers. Nothing is saved or created here:
 * that is left to whoever opened the dialog.
 */
#include "editor/dialogs/NewDocumentDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/dialogs/DialogHeader.h"
#include "editor/dialogs/DialogRows.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"

namespace sw {

NewDocumentDialog::NewDocumentDialog(wxWindow* parent, wxString name, int width, int height, bool responsive,
                                     bool embedStyles)
    : wxDialog(parent, wxID_ANY, _("New Icon"), wxDefaultPosition, wxSize(300, 200), wxDEFAULT_DIALOG_STYLE)
{
    // AddDialogHeader receives row by reference and returns the column that takes the rest of the
    // controls. Row is the outer sizer, and it is the one installed on the dialog at the end.
    wxBoxSizer* row = nullptr;
    wxBoxSizer* column = AddDialogHeader(this, SvgIllustrationNewIcon, wxS("new.icon."), row);
    const int border = ScaleForDpi(5);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->AddSpacer(ScaleForDpi(15));
    AddToDialogRow(nameRow, MakeDialogLabel(this, _("Name:"), ScaledDialogSize(80, 16)), border);
    m_name = new wxQvTextCtrl(this, wxID_ANY, name, wxDefaultPosition, ScaledDialogSize(200, 22), 0, wxDefaultValidator,
                              wxS("new.icon.name"));
    AddToDialogRow(nameRow, m_name, border);
    nameRow->AddSpacer(ScaleForDpi(40));
    column->Add(nameRow, 0, wxEXPAND | wxALL, border);

    // Builds one label, field and unit row. The field parameter is a reference to the member
    // pointer, so the call itself fills m_width or m_height; both calls must come before the Bind
    // calls below, which dereference those pointers. The value is handed over twice, as text and
    // as a number, and the two have to agree. The lambda captures locals by reference and must not
    // outlive the constructor.
    auto sizeRow = [&](const wxString& label, int value, const wxString& fieldName, wxQvSpinCtrlDouble*& field) {
        auto* sizes = new wxBoxSizer(wxHORIZONTAL);
        sizes->AddSpacer(ScaleForDpi(15));
        AddToDialogRow(sizes, MakeDialogLabel(this, label, ScaledDialogSize(80, 16)), border);
        field = MakeDialogValueField(this, {wxString::Format("%d", value), ScaledDialogSize(70, 22), 8, 1024,
                                            static_cast<double>(value), 1, 0});
        field->SetName(fieldName);
        AddToDialogRow(sizes, field, border);
        AddToDialogRow(sizes, MakeDialogLabel(this, _("px"), ScaledDialogSize(40, 16)), border);
        return sizes;
    };
    column->Add(sizeRow(_("Width:"), width, wxS("new.icon.width"), m_width), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP,
                border);
    column->Add(sizeRow(_("Height:"), height, wxS("new.icon.height"), m_height), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->AddSpacer(ScaleForDpi(15));
    m_keepAspectRatio = new wxCheckBox(this, wxID_ANY, _("&Keep Aspect Ratio"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, wxS("new.icon.keepAspectRatio"));
    // The link starts on even when the given width and height differ. Opening with 64 x 32 shows
    // those numbers unchanged, because the handlers act only on a later change of a field.
    m_keepAspectRatio->SetValue(true);
    checks->Add(m_keepAspectRatio, 0, wxLEFT | wxRIGHT | wxTOP, border);
    checks->AddSpacer(ScaleForDpi(10));
    m_setAsDefault = new wxCheckBox(this, wxID_ANY, _("&Set As Default"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, wxS("new.icon.setSizeAsDefault"));
    // The tick has no effect inside the dialog; it is only reported through IsSetAsDefault for the
    // caller to act on.
    m_setAsDefault->SetToolTip(_("Use these canvas dimensions for future new icons. Responsive and embedded-style "
                                 "choices apply only to this icon."));
    checks->Add(m_setAsDefault, 0, wxLEFT | wxRIGHT | wxTOP, border);
    checks->AddSpacer(ScaleForDpi(10));
    column->Add(checks, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ScaleForDpi(10));
    column->AddSpacer(ScaleForDpi(6));

    m_responsive = new wxCheckBox(this, wxID_ANY, _("Responsive Icon (for use with CSS)"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, wxS("new.icon.responsive"));
    m_responsive->SetValue(responsive);
    m_responsive->SetToolTip(
        _("Omit SVG width and height while keeping the viewBox, so CSS can control the displayed size."));
    column->Add(m_responsive, 0, wxLEFT | wxRIGHT, ScaleForDpi(30));
    column->AddSpacer(ScaleForDpi(6));
    m_embedStyles = new wxCheckBox(this, wxID_ANY, _("Embed Styles in Icon"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, wxS("new.icon.embedStyles"));
    m_embedStyles->SetValue(embedStyles);
    m_embedStyles->SetToolTip(_("Start with an empty embedded style section, ready for shared styles. New artwork "
                                "keeps its local appearance properties."));
    column->Add(m_embedStyles, 0, wxLEFT | wxRIGHT, ScaleForDpi(30));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxS("button"));
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("button"));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    // Takes the dialog rather than the buttons, so OK and Cancel must already exist as its
    // children. It also has to run before the final fit, which measures the buttons.
    PadDialogButtonLabels(this);
    ok->SetDefault();

    // The label colour is read once, while the dialog is being built.
    for (wxCheckBox* box : {m_responsive, m_embedStyles})
        box->SetForegroundColour(DialogLabelColour());
    m_keepAspectRatio->SetForegroundColour(DialogLabelColour());
    m_setAsDefault->SetForegroundColour(DialogLabelColour());

    // The char hook gives the dialog a look at each key before the focused field handles it.
    Bind(wxEVT_CHAR_HOOK, &NewDocumentDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &NewDocumentDialog::OnCloseWindow, this);
    Bind(wxEVT_INIT_DIALOG, &NewDocumentDialog::OnInitDialog, this);
    m_width->Bind(wxEVT_SPINCTRLDOUBLE, &NewDocumentDialog::OnWidthChanged, this);
    m_height->Bind(wxEVT_SPINCTRLDOUBLE, &NewDocumentDialog::OnHeightChanged, this);
    // Fitting comes last, when every row is in place. It replaces the 300 x 200 passed to the base
    // constructor and makes the fitted size the minimum.
    SetSizerAndFit(row);
}

void NewDocumentDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void NewDocumentDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

void NewDocumentDialog::OnInitDialog(wxInitDialogEvent& event)
{
    // Skipping lets the standard wxDialog initialisation run as well.
    event.Skip();
    // wxWidgets sends this event each time the dialog is shown. Only the first showing moves the
    // focus to the name and selects it, so showing the same dialog again leaves the focus and
    // selection alone.
    if (m_initialised)
        return;
    m_initialised = true;
    m_name->SetFocusAndSelectAll();
}

// The link copies the value, keeping the canvas square; it does not scale
// by the earlier proportion.
void NewDocumentDialog::OnWidthChanged(wxSpinDoubleEvent& event)
{
    event.Skip();
    // With 64 x 32 and the box ticked, changing the width to 65 gives 65 x 65. With the box clear,
    // the height stays at 32. Ticking the box changes neither field by itself; the next edit does.
    if (m_keepAspectRatio->GetValue())
        m_height->SetValue(m_width->GetValue());
}

void NewDocumentDialog::OnHeightChanged(wxSpinDoubleEvent& event)
{
    event.Skip();
    // The mirror of OnWidthChanged: whichever field was edited last decides both values.
    if (m_keepAspectRatio->GetValue())
        m_width->SetValue(m_height->GetValue());
}

// The getters read child controls, so call them before the dialog is destroyed.
wxString NewDocumentDialog::GetIconName() const { return m_name->GetValue(); }
double NewDocumentDialog::GetIconWidth() const { return m_width->GetValue(); }
double NewDocumentDialog::GetIconHeight() const { return m_height->GetValue(); }
bool NewDocumentDialog::IsResponsive() const { return m_responsive->GetValue(); }
bool NewDocumentDialog::IsEmbedStyles() const { return m_embedStyles->GetValue(); }
bool NewDocumentDialog::IsSetAsDefault() const { return m_setAsDefault->GetValue(); }

}  // namespace sw

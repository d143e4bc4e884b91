/*
 * Shows fields for a dash pattern, an offset and a cap, redraws a sample stroke whenever one of
 * them changes, and lets OK through only when the texts parse. A change runs from OnInputChanged
 * to UpdatePreview, which reads the controls and leaves the stored results alone. OK runs from
 * OnOk to Validate, which writes the three results together after its last check.
 */
#include "editor/controlbar/StrokeDashCustomDialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/settings/Settings.h"
#include "ui/SvgBitmaps.h"
#include "ui/DialogPlacement.h"
#include "ui/FirstShow.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"
#include "editor/controlbar/StrokeGlyphs.h"
#include "svg/writer/ValueText.h"

namespace sw {

StrokeDashCustomDialog::StrokeDashCustomDialog(wxWindow* parent, const wxString& pattern, const wxString& offset,
                                               int cap)
    // Owned by the window the control bar lies in, so that it opens over
    // that window rather than centred on the bar at its top.
    : wxDialog(parent ? wxGetTopLevelParent(parent) : nullptr, wxID_ANY, _("Custom Dash"), wxDefaultPosition,
               wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog")),
      m_cap(cap)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, ScaleForDpi(8), ScaleForDpi(10));
    grid->AddGrowableCol(1, 1);

    auto addLabel = [&](const wxString& text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText")), 0,
                  wxALIGN_CENTER_VERTICAL);
    };
    addLabel(_("Dash pattern"));
    m_patternCtrl = new wxTextCtrl(this, wxID_ANY, pattern, wxDefaultPosition, wxSize(ScaleForDpi(220), -1), 0,
                                   wxDefaultValidator, wxS("text"));
    grid->Add(m_patternCtrl, 1, wxEXPAND);
    addLabel(_("Dash offset"));
    m_offsetCtrl = new wxTextCtrl(this, wxID_ANY, offset, wxDefaultPosition, wxSize(ScaleForDpi(80), -1), 0,
                                  wxDefaultValidator, wxS("text"));
    grid->Add(m_offsetCtrl, 0, wxEXPAND);
    addLabel(_("Cap"));
    wxArrayString caps;
    caps.Add(_("Butt"));
    caps.Add(_("Round"));
    caps.Add(_("Square"));
    m_capChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, caps, 0, wxDefaultValidator,
                                     wxS("choice"));
    ApplyThemedComboItemHeight(m_capChoice);
    // The list has entries 0 to 2, so a cap of 5 selects Square and -1 selects Butt. The member
    // keeps the number as passed until Validate replaces it with the selection.
    m_capChoice->SetSelection(std::clamp(cap, 0, 2));
    grid->Add(m_capChoice, 0, wxEXPAND);
    main->Add(grid, 0, wxEXPAND | wxALL, ScaleForDpi(12));

    m_previewBitmap = new wxStaticBitmap(this, wxID_ANY, wxBitmapBundle(), wxDefaultPosition,
                                         wxSize(ScaleForDpi(220), ScaleForDpi(34)), 0, wxS("staticBitmap"));
    main->Add(m_previewBitmap, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(12));

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    buttons->Realize();
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(12));

    SetSizer(main);
    // The best size is worked out from the sizer, so all rows must have been added by now. It
    // becomes the lower limit for the resizable border.
    SetMinSize(GetBestSize());
    Fit();
    CentreDialogOnParentDisplay(this);
    // Until a window of the program has shown with its frame, the toolkit
    // holds the first show for the window manager's frame size and then
    // takes the title bar off this fitted size, cutting the button row to
    // a few pixels.
    ShowWithoutWaitingForTheFrame(*this);

    // The fields got their first values before these handlers were bound, so the first picture
    // needs the direct call to UpdatePreview at the end.
    m_patternCtrl->Bind(wxEVT_TEXT, &StrokeDashCustomDialog::OnInputChanged, this);
    m_offsetCtrl->Bind(wxEVT_TEXT, &StrokeDashCustomDialog::OnInputChanged, this);
    m_capChoice->Bind(wxEVT_CHOICE, &StrokeDashCustomDialog::OnInputChanged, this);
    Bind(wxEVT_BUTTON, &StrokeDashCustomDialog::OnOk, this, wxID_OK);
    UpdatePreview();
}

void StrokeDashCustomDialog::ReportInvalid(const wxString& message)
{
    qvMessageBox(message, wxOK | wxICON_WARNING, _("Invalid dash pattern"));
}

bool StrokeDashCustomDialog::Validate()
{
    std::vector<double> lengths;
    wxString message;
    // Blanks around the text are dropped before parsing. The parser's own message is shown if it
    // gives one, the general sentence otherwise.
    if (!swsvg::ParseDashArray(m_patternCtrl->GetValue().Strip(wxString::both), lengths, &message)) {
        ReportInvalid(message.empty() ? _("Invalid dash pattern.") : message);
        return false;
    }
    const wxString offsetText = m_offsetCtrl->GetValue().Strip(wxString::both);
    wxString offset;
    // An empty offset is accepted and stays empty. Anything else must parse as a number of zero or
    // more, so "-1" keeps the dialog open.
    if (!offsetText.empty()) {
        double value = 0;
        if (!swsvg::ParseFiniteNumberText(offsetText.utf8_string(), value) || value < 0) {
            ReportInvalid(_("Invalid dash pattern."));
            return false;
        }
        // The number is rewritten with the decimal precision from the settings, so the stored text
        // can differ from what was typed.
        offset = wxString::FromUTF8(swsvg::FormatCompactNumber(value, CurrentSettings().decimalPrecision));
    }
    // Results are assigned only past the last refusal, so a refused OK leaves the earlier values
    // as they were.
    m_pattern = swsvg::FormatDashArray(lengths);
    m_offset = offset;
    m_cap = m_capChoice->GetSelection();
    return true;
}

void StrokeDashCustomDialog::UpdatePreview()
{
    // Half-typed text often fails to parse. It then gives an empty pattern, drawn as a solid line,
    // and no message appears because this runs at each keystroke.
    std::vector<double> lengths;
    const wxString pattern =
        swsvg::ParseDashArray(m_patternCtrl->GetValue(), lengths) ? swsvg::FormatDashArray(lengths) : wxString();
    const int selection = m_capChoice->GetSelection();
    // Butt is passed as an empty string, which BuildStrokePreviewSvg writes out as "butt".
    const wxString cap = selection == 1 ? wxS("round") : selection == 2 ? wxS("square") : wxString();
    m_previewSvg = BuildStrokePreviewSvg(pattern, cap, false);
    m_previewBitmap->SetBitmap(RenderSvgToBitmap(m_previewSvg, ScaleForDpi(220), ScaleForDpi(34), 0));
    m_previewBitmap->Refresh();
}

void StrokeDashCustomDialog::OnInputChanged(wxCommandEvent& /*event*/) { UpdatePreview(); }

void StrokeDashCustomDialog::OnOk(wxCommandEvent& event)
{
    // Skipping hands the click on to wxDialog's own OK handling, which closes the dialog; without
    // it the dialog stays open with the fields as typed. That handling calls Validate again, so a
    // repeated call must give the same answer.
    if (Validate())
        event.Skip();
}

}  // namespace sw

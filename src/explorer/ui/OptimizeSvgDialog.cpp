/*
 * Builds the modal form for SVG optimization settings and keeps its state in the controls
 * themselves. The constructor fills them from the given options, attaches them to the settings
 * store and then calls UpdateRounding, which matches the precision row, the warning and the window
 * size to the rounding box. Pressing the preview button runs ConfirmOptions through the press
 * helper; it either shows one message and stays open or ends the dialog with OK. GetOptions reads
 * the controls live, so the caller must ask while the dialog still exists.
 */
#include "explorer/ui/OptimizeSvgDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// In device-independent pixels: the shared dialog helpers receive it unscaled, while WrapLabel
// below needs it passed through FromDIP first.
constexpr int kOptimizeWrapDip = 500;

// A number field of about `dip` wide; never narrower than the toolkit's own
// field with its two step buttons, which it cannot lay out in less.
void SetOptimizeSpinWidth(wxSpinCtrl* spin, int dip)
{
    // Height -1 keeps the toolkit's default. At 100% scale a request of 100 with a best width of
    // 130 gives 130.
    spin->SetMinSize(wxSize(std::max(spin->FromDIP(dip), spin->GetBestSize().x), -1));
}

}  // namespace

IconExplorerOptimizeSvgDialog::IconExplorerOptimizeSvgDialog(wxWindow* parent, const SvgBatchOptimizeOptions& options)
    : wxDialog(parent, wxID_ANY, _("Optimize SVG Files"), wxDefaultPosition, wxDefaultSize, kResizableDialogStyle,
               wxS("dialog")),
      m_settings("optimize-svg")
{
    const ExplorerBatchDialogStart start = BeginExplorerBatchDialog(
        this,
        _("Reduce the size of the selected SVG files while preserving their metadata, comments, IDs and references. "
          "Review the changes and byte savings before modifying the originals. Files are changed only when the "
          "result is smaller."),
        kOptimizeWrapDip);
    const ExplorerDialogSpacing& spacing = start.spacing;
    wxBoxSizer* sizer = start.sizer;
    wxBoxSizer* column = start.column;
    // A gap of 0 adds no spacer, as for the error label that ends the form.
    const auto add = [&](wxWindow* window, int gap) {
        column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        if (gap > 0)
            column->AddSpacer(gap);
    };
    // The visible text is translated and carries the mnemonic ampersand; the window name is a
    // fixed literal without either.
    const auto check = [&](const wxString& text, const wxString& name, bool value) {
        auto* box = new wxCheckBox(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
        box->SetValue(value);
        box->SetForegroundColour(DialogTextColour());
        add(box, spacing.sectionGap);
        return box;
    };
    m_compactFormatting = check(_("Compact SVG &formatting"), wxS("Compact SVG formatting"), options.compactFormatting);
    m_shortenColors =
        check(_("Shorten hexadecimal paint &colors"), wxS("Shorten hexadecimal paint colors"), options.shortenHexColors);
    m_compactPaths = check(_("Compact path &numbers"), wxS("Compact path numbers"), options.compactPathNumbers);
    m_roundCoordinates = check(_("&Round path coordinates (may change appearance)"),
                               wxS("Round path coordinates (may change appearance)"), options.roundPathCoordinates);

    auto* precisionRow = new wxBoxSizer(wxHORIZONTAL);
    m_precisionLabel = MakeExplorerDialogLabel(this, _("Decimal &places (0-5):"));
    precisionRow->Add(m_precisionLabel, 0, wxALIGN_CENTER_VERTICAL);
    // The comparison is made unsigned, before the cast, so a huge stored value cannot turn into a
    // negative int. Out-of-range values fall back to 3 rather than to the nearest limit: 5 stays
    // 5, but 6 becomes 3.
    const int precision = options.decimalPrecision <= static_cast<std::uint32_t>(kOptimizeMaxPrecision)
                              ? static_cast<int>(options.decimalPrecision)
                              : 3;
    m_precision = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 kOptimizeMinPrecision, kOptimizeMaxPrecision, precision, wxS("Decimal places"));
    SetOptimizeSpinWidth(m_precision, 100);
    precisionRow->Add(m_precision, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, spacing.innerGap);
    column->Add(precisionRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);

    // Created in any case and hidden later by UpdateRounding. The bold font is set before wrapping
    // so that the line breaks are measured with the wider face.
    m_warningText = MakeExplorerDialogLabel(this, _("Rounding can change the shape or appearance of an icon. Inspect "
                                                    "the before/after preview before continuing."));
    m_warningText->SetFont(m_warningText->GetFont().Bold());
    WrapLabel(*m_warningText, FromDIP(kOptimizeWrapDip));
    add(m_warningText, spacing.innerGap);
    m_errorText = MakeExplorerDialogLabel(this, wxString());
    m_errorText->SetName(wxS("Optimize validation message"));
    add(m_errorText, 0);
    wxButton* preview = AddExplorerDialogActionRow(this, column, spacing, _("Preview Changes"), false);

    // Attached once the controls hold their starting values and before UpdateRounding below, which
    // therefore reads the rounding box in the state it will be shown in.
    m_settings.Toggle("compact-formatting", m_compactFormatting);
    m_settings.Toggle("shorten-colors", m_shortenColors);
    m_settings.Toggle("compact-paths", m_compactPaths);
    m_settings.Toggle("round-coordinates", m_roundCoordinates);
    m_settings.Spin("precision", m_precision);
    // Skip lets other handlers of the same click run as well. Setting the box from code sends no
    // such event, hence the direct UpdateRounding call further down.
    m_roundCoordinates->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        event.Skip();
        UpdateRounding();
    });
    // ConfirmOptions reads the precision text through this object, so it must exist before the
    // button can be pressed.
    m_press = std::make_unique<ExplorerSpinPress>(this, preview, std::vector<wxSpinCtrl*>{m_precision},
                                                  [this] { ConfirmOptions(); });

    SetSizer(sizer);
    // Needs the sizer set just above, because Fit takes the window size from it.
    UpdateRounding();
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_compactFormatting->SetFocus();
}

SvgBatchOptimizeOptions IconExplorerOptimizeSvgDialog::GetOptions() const
{
    SvgBatchOptimizeOptions options;
    options.compactFormatting = m_compactFormatting->GetValue();
    options.shortenHexColors = m_shortenColors->GetValue();
    options.compactPathNumbers = m_compactPaths->GetValue();
    options.roundPathCoordinates = m_roundCoordinates->GetValue();
    options.decimalPrecision = static_cast<std::uint32_t>(m_precision->GetValue());
    return options;
}

// Hidden windows take no room in a sizer, so switching the warning changes the height the dialog
// needs. Fit also drops any larger size the user had dragged the window to.
void IconExplorerOptimizeSvgDialog::UpdateRounding()
{
    const bool rounding = m_roundCoordinates->GetValue();
    m_precisionLabel->Enable(rounding);
    m_precision->Enable(rounding);
    m_warningText->Show(rounding);
    // Fit may only shrink the window back when the minimum allows it.
    SetMinSize(wxDefaultSize);
    Fit();
    // The fitted size becomes the new minimum. Layout follows because a Fit that leaves the size
    // unchanged brings no size event to rearrange the controls.
    SetMinSize(GetSize());
    Layout();
}

// An empty message with a null focus clears the previous error; the stored copy is what
// GetErrorMessage returns.
void IconExplorerOptimizeSvgDialog::ShowError(const wxString& message, wxWindow* focus)
{
    m_errorMessage = message;
    ShowExplorerDialogMessage(this, m_errorText, message, kOptimizeWrapDip, focus);
}

// Clears the old message first, so a corrected problem does not stay on screen while the next
// check fails or the dialog closes.
void IconExplorerOptimizeSvgDialog::ConfirmOptions()
{
    ShowError(wxString(), nullptr);
    if (!m_compactFormatting->GetValue() && !m_shortenColors->GetValue() && !m_compactPaths->GetValue() &&
        !m_roundCoordinates->GetValue()) {
        ShowError(_("Select at least one optimization."), m_compactFormatting);
        return;
    }
    // Judges the text of the field instead of the spin control's value. With rounding off the text
    // is not looked at, so leftover input there cannot block the dialog. "0" and "5" pass, while
    // "6" parses but fails the upper limit.
    long places = 0;
    if (m_roundCoordinates->GetValue() &&
        !(ParseBatchWholeNumber(m_press->TextOf(m_precision), places) && places >= kOptimizeMinPrecision &&
          places <= kOptimizeMaxPrecision)) {
        ShowError(_("Enter a whole number of decimal places between 0 and 5."), m_precision);
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace sw

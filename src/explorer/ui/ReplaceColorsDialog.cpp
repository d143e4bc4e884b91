/*
 * Offers the colours of a scan as a list, lets the user pick one with a replacement and a scope,
 * and hands the choice out as batch options. The constructor builds the controls and then calls
 * ApplyInventory, which fills the list, picks a row and sets the status. A change of scope scans
 * again and returns through ApplyInventory with the colour to keep. m_colors and the list rows
 * share one order, which SelectedColor relies on. The remembered source survives scopes that lack
 * it, so it can be selected again later.
 */
#include "explorer/ui/ReplaceColorsDialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchColourRows.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// In device-independent units, so direct WrapLabel calls convert it with FromDIP first. On a
// Windows display at 150 percent, 480 becomes 720 pixels.
constexpr int kReplaceColorsWrapDip = 480;

bool SameReplaceEntry(const IconExplorerReplaceColorEntry& a, const IconExplorerReplaceColorEntry& b)
{
    // currentColor equals only currentColor, and the colour stored beside it is ignored. An entry
    // for plain black therefore never matches a currentColor entry that also holds black. Alpha
    // takes no part in the comparison below.
    if (a.isCurrentColor || b.isCurrentColor)
        return a.isCurrentColor && b.isCurrentColor;
    return a.color.Red() == b.color.Red() && a.color.Green() == b.color.Green() && a.color.Blue() == b.color.Blue();
}

}  // namespace

// This text also serves as an identity: OnSourceChanged compares the current status with it to
// decide whether to clear it. Setting and testing must both go through this function.
wxString ReplaceColorsMissingSourceText()
{
    return _("The previous source color is not present in this scope. Choose a detected color.");
}

IconExplorerReplaceColorsDialog::IconExplorerReplaceColorsDialog(wxWindow* parent,
                                                                 const IconExplorerBatchReplaceColorsOptions& options,
                                                                 bool hasRememberedSource,
                                                                 const IconExplorerReplaceColorInventory& inventory,
                                                                 ExplorerColorRescan rescan)
    : wxDialog(parent, wxID_ANY, _("Replace Colors"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle,
               wxS("dialog")),
      m_rescan(std::move(rescan)),
      m_settings("replace-colors")
{
    const ExplorerBatchDialogStart start = BeginExplorerBatchDialog(
        this,
        _("This batch feature replaces an exact color in the fills and/or strokes of the selected SVG icons. Only "
          "colors found in the selected SVG icons are listed."),
        kReplaceColorsWrapDip);
    const ExplorerDialogSpacing& spacing = start.spacing;
    wxBoxSizer* sizer = start.sizer;
    wxBoxSizer* column = start.column;

    const auto label = [this](const wxString& text) { return MakeExplorerDialogLabel(this, text); };
    const ExplorerColourPairRow pair = AddExplorerColourPairRow(
        this, column, spacing, label, _("Color to &replace:"), wxS("Color to replace"), _("Replacement &color:"),
        _("Replacement color"), ToolkitColourOf(options.replacementColor));
    m_sourceCombo = pair.list;
    m_replacementButton = pair.button;
    m_hexText = pair.hexText;

    // The target's numeric value doubles as the row index of the scope list; GetOptions converts
    // the selected row back with the same function. The rows and the enum must keep the same
    // order.
    m_currentTarget = ColorTargetFromIndex(static_cast<int>(options.target));
    m_scopeChoice = AddExplorerColourScopeRow(this, column, spacing, label, m_currentTarget);
    wxStaticText* note = MakeExplorerDialogLabel(
        this, _("Gradients are unchanged. currentColor is replaced only when selected explicitly; transparency is "
                "preserved."));
    WrapLabel(*note, FromDIP(kReplaceColorsWrapDip));
    column->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);

    auto* statusBox = new wxBoxSizer(wxVERTICAL);
    m_statusText = MakeExplorerDialogLabel(this, wxString());
    m_statusText->SetName(wxS("Replace Colors status"));
    statusBox->Add(m_statusText, 0, wxEXPAND | wxTOP, spacing.innerGap);
    column->Add(statusBox, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_diagnosticsText = AddExplorerColourScanDiagnostics(this, column, spacing, kReplaceColorsWrapDip);
    m_previewButton = AddExplorerDialogActionRow(this, column, spacing, _("Preview Changes"), false);

    std::optional<IconExplorerReplaceColorEntry> preferred;
    // Without a remembered source this stays empty, and ApplyInventory then falls back to the
    // first listed colour instead of reporting a missing one.
    if (hasRememberedSource)
        preferred = IconExplorerReplaceColorEntry{options.sourceColor, options.sourceIsCurrentColor};
    // Needs the list, status, diagnostics and Preview controls created above, since it uses them
    // all. It also has to come before the dialog is fitted, so that a visible status or
    // diagnostics box counts in the initial and minimum size.
    ApplyInventory(inventory, preferred);
    m_replacementButton->Remember(m_settings, "replacement-color");
    m_sourceCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        OnSourceChanged();
    });
    m_scopeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnScopeChanged(); });

    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    // With no colours the list is disabled, so the focus goes to the scope, the control that can
    // still lead to a different result.
    if (m_sourceCombo->IsEnabled())
        m_sourceCombo->SetFocus();
    else
        m_scopeChoice->SetFocus();
}

IconExplorerBatchReplaceColorsOptions IconExplorerReplaceColorsDialog::GetOptions() const
{
    IconExplorerBatchReplaceColorsOptions options;
    // With no selected row both source fields keep their defaults, so a caller has to consult
    // SelectedColor to tell that case from a real choice.
    if (const std::optional<IconExplorerReplaceColorEntry> selected = SelectedColor()) {
        options.sourceColor = selected->color;
        options.sourceIsCurrentColor = selected->isCurrentColor;
    }
    options.replacementColor = BatchColourOf(m_replacementButton->GetColour());
    options.target = ColorTargetFromIndex(m_scopeChoice->GetSelection());
    return options;
}

std::optional<IconExplorerReplaceColorEntry> IconExplorerReplaceColorsDialog::SelectedColor() const
{
    const int selection = m_sourceCombo->GetSelection();
    // The first test catches wxNOT_FOUND (-1) before the cast to an unsigned type would turn it
    // into a huge index.
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_colors.size())
        return std::nullopt;
    return m_colors[static_cast<std::size_t>(selection)];
}

void IconExplorerReplaceColorsDialog::ApplyInventory(const IconExplorerReplaceColorInventory& inventory,
                                                     const std::optional<IconExplorerReplaceColorEntry>& preferred)
{
    // An empty preference leaves the older remembered source in place. The value is stored even if
    // this inventory lacks it, which lets a later scope find it again.
    if (preferred)
        m_rememberedSource = preferred;
    const bool scanOk = IsUsableColorInventory(inventory);
    // An unusable scan lists nothing, even if it carries some colours, so a partial result of a
    // failed scan cannot be chosen.
    m_colors = scanOk ? SortedInventoryEntries(inventory.colors) : std::vector<IconExplorerReplaceColorEntry>();

    m_sourceCombo->Freeze();
    m_sourceCombo->Clear();
    // Rows are appended in the order of m_colors, one for each entry. Skipping or sorting rows
    // here alone would make SelectedColor return the wrong colour.
    for (const IconExplorerReplaceColorEntry& entry : m_colors) {
        if (entry.isCurrentColor)
            m_sourceCombo->Append(wxS("currentColor"), m_swatches.Of(wxColour(1, 0, 1, 0)));
        else
            m_sourceCombo->Append(ColourToHex(ToolkitColourOf(entry.color)),
                                  m_swatches.Of(ToolkitColourOf(entry.color)));
    }
    m_sourceCombo->Thaw();
    int match = wxNOT_FOUND;
    if (preferred) {
        for (std::size_t i = 0; i < m_colors.size(); ++i)
            if (SameReplaceEntry(m_colors[i], *preferred)) {
                match = static_cast<int>(i);
                break;
            }
    }
    // A preferred colour that is missing is not silently swapped for another. With three colours
    // and no preference row 0 is selected; with a preference found at row 2 it is row 2; with one
    // not found it is wxNOT_FOUND and Preview is disabled.
    const int selection = preferred || m_colors.empty() ? match : 0;
    m_sourceCombo->SetSelection(selection);
    m_sourceCombo->Enable(!m_colors.empty());
    m_previewButton->Enable(selection != wxNOT_FOUND);

    const wxString diagnostics = InventoryDiagnosticsText(inventory.diagnostics);
    // ChangeValue sets the text without sending a text event.
    m_diagnosticsText->ChangeValue(diagnostics);
    m_diagnosticsText->Show(!diagnostics.empty());

    // The order sets the priority, as only one message is shown. A missing source outranks partly
    // failed files, whose details remain visible in the diagnostics box anyway.
    if (!scanOk)
        SetStatus(_("The color scan could not be completed. Review the details below and reopen Replace Colors."));
    else if (m_colors.empty())
        SetStatus(_("No replaceable colors were found for this scope. Select another scope or cancel."));
    else if (preferred && selection == wxNOT_FOUND)
        SetStatus(ReplaceColorsMissingSourceText());
    else if (!diagnostics.empty())
        SetStatus(_("Some selected files could not be scanned. Review the details below; their colors are not "
                    "listed."));
    else
        SetStatus(wxString());
}

void IconExplorerReplaceColorsDialog::SetStatus(const wxString& message)
{
    // Kept apart from the label because wrapping may alter the label's text, while OnSourceChanged
    // needs the exact message to compare.
    m_statusMessage = message;
    m_statusText->SetLabel(message);
    if (!message.empty())
        WrapLabel(*m_statusText, FromDIP(kReplaceColorsWrapDip));
    m_statusText->Show(!message.empty());
}

void IconExplorerReplaceColorsDialog::OnSourceChanged()
{
    const std::optional<IconExplorerReplaceColorEntry> selected = SelectedColor();
    if (selected) {
        m_rememberedSource = selected;
        // Written at once on each choice by the user, so it does not depend on how the dialog is
        // closed. The value is either the word currentColor or the colour's hex text.
        m_settings.Check(m_settings.Store().SetString(
            "source-color", selected->isCurrentColor ? wxString(wxS("currentColor"))
                                                     : ColourToHex(ToolkitColourOf(selected->color))));
        // Only the missing-source message is answered by choosing a colour. Messages about the
        // scan itself still hold and stay.
        if (m_statusMessage == ReplaceColorsMissingSourceText()) {
            SetStatus(wxString());
            Layout();
        }
    }
    m_previewButton->Enable(selected.has_value());
}

// The selected colour is carried into the new scope, or the remembered one if nothing is selected.
// For example, red is chosen, the next scope has no red and selects nothing, and a third scope
// that has red selects it again.
void IconExplorerReplaceColorsDialog::OnScopeChanged()
{
    std::optional<IconExplorerReplaceColorEntry> preferred = SelectedColor();
    if (!preferred)
        preferred = m_rememberedSource;
    // The lambda holds the local preference by reference, so it must be called before this method
    // returns.
    ChangeExplorerColourScope(this, m_scopeChoice, m_currentTarget, m_rescan, m_settings,
                              [&](const IconExplorerReplaceColorInventory& scan) { ApplyInventory(scan, preferred); });
}

}  // namespace sw

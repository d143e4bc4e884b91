/*
 * Lets the user choose which solid colours become currentColor, and keeps the list of detected
 * colours in step with the latest scan. ApplyInventory turns a scan into m_colors, the combo box
 * and a status message; UpdateState then derives what is enabled and shown from the scope, the
 * selection and m_rememberedSource. A change of target scans again and comes back through
 * ApplyInventory. The combo box and m_colors share their indices, so they must be refilled
 * together. The chosen options are read from the controls by GetOptions.
 */
#include "explorer/ui/CurrentColorDialog.h"

#include <algorithm>
#include <cstdint>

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

// Shared by the introduction, captions, diagnostics and status line, so that they wrap at the same
// width.
constexpr int kCurrentColorWrapDip = 500;

// Packs a colour as 0xRRGGBB, so 18, 52, 86 gives 0x123456. It orders by red, then green, then
// blue, and leaves alpha out: colours that differ only in alpha count as equal when sorting and
// matching.
std::uint32_t CurrentColorRgbKey(const wxColour& colour)
{
    return (static_cast<std::uint32_t>(colour.Red()) << 16) | (static_cast<std::uint32_t>(colour.Green()) << 8) |
           colour.Blue();
}

wxStaticText* MakeWrappedCurrentColorLabel(wxWindow* parent, const wxString& text)
{
    wxStaticText* label = MakeExplorerDialogLabel(parent, text);
    WrapLabel(*label, parent->FromDIP(kCurrentColorWrapDip));
    return label;
}

}  // namespace

wxString CurrentColorMissingSourceText()
{
    return _("The previous source color is not present in this scope. Choose a detected color or use All solid "
             "colors.");
}

// All controls must exist before ApplyInventory runs, because it ends in UpdateState, which
// touches the combo box, the status line and the action button. The sizer is set only at the end.
IconExplorerCurrentColorDialog::IconExplorerCurrentColorDialog(wxWindow* parent,
                                                               const IconExplorerBatchCurrentColorOptions& options,
                                                               bool hasRememberedSource, const wxColour& previewColor,
                                                               const IconExplorerReplaceColorInventory& inventory,
                                                               ExplorerColorRescan rescan)
    : wxDialog(parent, wxID_ANY, _("Convert to currentColor"), wxDefaultPosition, wxDefaultSize,
               kResizableDialogStyle, wxS("dialog")),
      m_rescan(std::move(rescan)),
      m_settings("current-color")
{
    const ExplorerBatchDialogStart start = BeginExplorerBatchDialog(
        this,
        _("Convert solid fills and/or strokes to symbolic currentColor for web and UI use, preserving transparency "
          "and geometry. All selected colors become one symbolic color; choose one detected color to preserve other "
          "colors. Gradients and existing currentColor paints remain unchanged."),
        kCurrentColorWrapDip);
    const ExplorerDialogSpacing& spacing = start.spacing;
    wxBoxSizer* sizer = start.sizer;
    wxBoxSizer* column = start.column;
    const auto row = [&start](wxWindow* window, int gap) { start.AddRow(window, gap); };

    row(MakeWrappedCurrentColorLabel(this, _("Colors to &convert:")), spacing.innerGap);
    wxArrayString scopes;
    scopes.Add(_("All solid colors"));
    scopes.Add(_("One selected color"));
    m_scopeChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, scopes, 0,
                                       wxDefaultValidator, wxS("Colors to convert"));
    // Any stored scope other than 1 falls back to all solid colours.
    m_scopeChoice->SetSelection(options.colorScope == 1 ? 1 : 0);
    row(m_scopeChoice, spacing.sectionGap);

    const auto label = [this](const wxString& text) { return MakeWrappedCurrentColorLabel(this, text); };
    const ExplorerColourPairRow pair =
        AddExplorerColourPairRow(this, column, spacing, label, _("&Detected color:"), wxS("Detected color"),
                                 _("&Preview color:"), _("Preview color"), previewColor);
    m_sourceCombo = pair.list;
    m_previewColorButton = pair.button;
    m_hexText = pair.hexText;

    // Set before the row below is built from it. The list position stands for the target, and
    // GetOptions converts it back with the same function.
    m_currentTarget = ColorTargetFromIndex(static_cast<int>(options.target));
    m_targetChoice = AddExplorerColourScopeRow(this, column, spacing, label, m_currentTarget);
    row(MakeWrappedCurrentColorLabel(
            this, _("Preview color affects only the thumbnails, not the SVG files. An authored color property is "
                    "preserved and may override this preview color or prevent outside theme inheritance; affected "
                    "files are flagged in the review.")),
        spacing.innerGap);
    m_statusText = MakeExplorerDialogLabel(this, wxString());
    m_statusText->SetName(wxS("Convert to currentColor status"));
    column->Add(m_statusText, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_diagnosticsText = AddExplorerColourScanDiagnostics(this, column, spacing, kCurrentColorWrapDip);
    m_previewButton = AddExplorerDialogActionRow(this, column, spacing, _("Preview Changes"), false);

    // Stays empty when nothing was remembered, so that the source colour in the options isn't
    // taken for a choice of the user; ApplyInventory then selects the first colour.
    std::optional<wxColour> preferred;
    if (hasRememberedSource)
        preferred = ToolkitColourOf(options.sourceColor);
    ApplyInventory(inventory, preferred);

    // The dialog's own handlers first: the bindings below run before them.
    m_scopeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // Passes the event on, so that other handlers of the same choice can run as well.
        event.Skip();
        UpdateState();
    });
    m_sourceCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        OnDetectedColorChanged();
    });
    m_targetChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTargetChanged(); });
    m_previewButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Tested again at the press, so that the dialog can't end with wxID_OK in a state that has
        // nothing valid to preview.
        if (CanPreview())
            EndModal(wxID_OK);
    });
    // The other two choices are not attached here: OnDetectedColorChanged stores the source colour
    // itself, and OnTargetChanged hands the settings to ChangeExplorerColourScope.
    m_settings.Choice("scope", m_scopeChoice);
    m_previewColorButton->Remember(m_settings, "preview-color");
    // ApplyInventory has already done this once, but the scope is worked out again now that the
    // settings are attached, in case it is no longer the one set above.
    UpdateState();

    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_scopeChoice->SetFocus();
}

// Starts from default options each time. The source colour is filled in only for scope 1 with a
// colour selected; otherwise it keeps its default.
IconExplorerBatchCurrentColorOptions IconExplorerCurrentColorDialog::GetOptions() const
{
    IconExplorerBatchCurrentColorOptions options;
    options.colorScope = OneSelectedColor() ? 1 : 0;
    options.target = ColorTargetFromIndex(m_targetChoice->GetSelection());
    if (options.colorScope == 1)
        if (const std::optional<wxColour> selected = SelectedColor())
            options.sourceColor = BatchColourOf(*selected);
    return options;
}

wxColour IconExplorerCurrentColorDialog::GetPreviewColor() const { return m_previewColorButton->GetColour(); }

// Uses the combo box position as an index into m_colors. No selection is a negative position and
// gives no colour, and a position beyond the list does too.
std::optional<wxColour> IconExplorerCurrentColorDialog::SelectedColor() const
{
    const int selection = m_sourceCombo->GetSelection();
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_colors.size())
        return std::nullopt;
    return m_colors[static_cast<std::size_t>(selection)];
}

bool IconExplorerCurrentColorDialog::OneSelectedColor() const { return m_scopeChoice->GetSelection() == 1; }

// For all solid colours a successful scan is enough, even one that found none. For one colour
// there must also be a selection.
bool IconExplorerCurrentColorDialog::CanPreview() const
{
    return m_scanSucceeded && (!OneSelectedColor() || SelectedColor().has_value());
}

// Rebuilds everything that depends on a scan. `preferred` is the colour to select again and
// becomes the remembered one; without it the colour remembered earlier is kept. A failed scan
// leaves the list empty.
void IconExplorerCurrentColorDialog::ApplyInventory(const IconExplorerReplaceColorInventory& inventory,
                                                    const std::optional<wxColour>& preferred)
{
    m_scanSucceeded = IsUsableColorInventory(inventory);
    if (preferred)
        m_rememberedSource = preferred;
    m_colors.clear();
    if (m_scanSucceeded)
        for (const IconExplorerReplaceColorEntry& entry : inventory.colors)
            if (!entry.isCurrentColor)
                m_colors.push_back(ToolkitColourOf(entry.color));
    // Must come before the removal of duplicates, which looks only at neighbours: #0000FF,
    // #FF0000, #0000FF sorts to blue, blue, red and then shrinks to blue, red.
    std::stable_sort(m_colors.begin(), m_colors.end(), [](const wxColour& a, const wxColour& b) {
        return CurrentColorRgbKey(a) < CurrentColorRgbKey(b);
    });
    m_colors.erase(RemoveAdjacentDuplicateColours(m_colors), m_colors.end());

    // Frozen while it is refilled, so that it doesn't repaint for each colour. Entries go in in
    // the order of m_colors, which keeps the indices equal.
    m_sourceCombo->Freeze();
    m_sourceCombo->Clear();
    for (const wxColour& colour : m_colors)
        m_sourceCombo->Append(ColourToHex(colour), m_swatches.Of(colour));
    m_sourceCombo->Thaw();
    int match = wxNOT_FOUND;
    if (preferred) {
        for (std::size_t i = 0; i < m_colors.size(); ++i)
            if (CurrentColorRgbKey(m_colors[i]) == CurrentColorRgbKey(*preferred)) {
                match = static_cast<int>(i);
                break;
            }
    }
    // A preferred colour that this scan lacks leaves nothing selected, instead of quietly moving
    // to another colour. The first entry is chosen only when there is no preference and the list
    // isn't empty.
    m_sourceCombo->SetSelection(preferred || m_colors.empty() ? match : 0);

    const wxString diagnostics = InventoryDiagnosticsText(inventory.diagnostics);
    m_diagnosticsText->ChangeValue(diagnostics);
    m_diagnosticsText->Show(!diagnostics.empty());
    // The order of the tests matters: a failed scan also leaves m_colors empty, and would
    // otherwise be reported as a selection without solid colours. Skipped files are mentioned here
    // only when some colours were found; the details box shows its text in any case.
    if (!m_scanSucceeded)
        m_statusMessage =
            _("The color scan could not be completed. Review the details below and reopen Convert to currentColor.");
    else if (m_colors.empty())
        m_statusMessage = _("No solid colors were found for this scope. Already-symbolic paints remain unchanged.");
    else if (!diagnostics.empty())
        m_statusMessage =
            _("Some selected files could not be scanned. Review the details below; their colors are not listed.");
    else
        m_statusMessage.clear();
    UpdateState();
}

// Brings the controls in line with the current state without changing any choice, so it can be
// called after every change.
void IconExplorerCurrentColorDialog::UpdateState()
{
    const bool one = OneSelectedColor();
    const bool selected = SelectedColor().has_value();
    m_sourceCombo->Enable(one && m_scanSucceeded && !m_colors.empty());
    m_previewButton->Enable(CanPreview());
    // A remembered colour that can't be selected takes priority over the scan's own message, but
    // only in the one-colour scope, where it holds up the preview. The text is kept apart because
    // wrapping may alter the label's.
    m_shownStatus = one && m_rememberedSource && !selected ? CurrentColorMissingSourceText() : m_statusMessage;
    m_statusText->SetLabel(m_shownStatus);
    if (!m_shownStatus.empty())
        WrapLabel(*m_statusText, FromDIP(kCurrentColorWrapDip));
    m_statusText->Show(!m_shownStatus.empty());
    // No sizer is set yet when the constructor first gets here. Later calls refit the dialog, as
    // the status line and details come and go.
    if (GetSizer()) {
        Fit();
        Layout();
    }
}

// A pick by the user replaces the remembered colour, which also ends the missing-colour message.
// With nothing selected the remembered colour is cleared, but the stored one is left as it is.
void IconExplorerCurrentColorDialog::OnDetectedColorChanged()
{
    m_rememberedSource = SelectedColor();
    if (m_rememberedSource)
        m_settings.Check(m_settings.Store().SetString("source-color", ColourToHex(*m_rememberedSource)));
    UpdateState();
}

// The selection is read before the new scan, since ApplyInventory empties the list. Falling back
// to the remembered colour lets it survive a target that lacks it: with #FF0000 found only in
// strokes, switching to fills selects nothing, and switching back selects #FF0000 again.
void IconExplorerCurrentColorDialog::OnTargetChanged()
{
    std::optional<wxColour> preferred = SelectedColor();
    if (!preferred)
        preferred = m_rememberedSource;
    ChangeExplorerColourScope(this, m_targetChoice, m_currentTarget, m_rescan, m_settings,
                              [&](const IconExplorerReplaceColorInventory& scan) { ApplyInventory(scan, preferred); });
}

}  // namespace sw

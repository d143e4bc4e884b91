#include "explorer/ui/CurrentColorDialog.h"

#include <algorithm>
#include <cstdint>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

constexpr int kCurrentColorWrapDip = 500;

std::uint32_t CurrentColorRgbKey(const wxColour& colour)
{
    return (static_cast<std::uint32_t>(colour.Red()) << 16) | (static_cast<std::uint32_t>(colour.Green()) << 8) |
           colour.Blue();
}

wxStaticText* MakeWrappedCurrentColorLabel(wxWindow* parent, const wxString& text)
{
    wxStaticText* label = MakeExplorerDialogLabel(parent, text);
    label->Wrap(parent->FromDIP(kCurrentColorWrapDip));
    return label;
}

}  // namespace

wxString CurrentColorMissingSourceText()
{
    return _("The previous source color is not present in this scope. Choose a detected color or use All solid "
             "colors.");
}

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
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = AddExplorerBatchHeader(
        this, sizer, spacing, GetTitle(),
        _("Convert solid fills and/or strokes to symbolic currentColor for web and UI use, preserving transparency "
          "and geometry. All selected colors become one symbolic color; choose one detected color to preserve other "
          "colors. Gradients and existing currentColor paints remain unchanged."),
        kCurrentColorWrapDip);
    column->AddSpacer(spacing.sectionGap);
    const auto row = [&](wxWindow* window, int gap) {
        column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(gap);
    };

    row(MakeWrappedCurrentColorLabel(this, _("Colors to &convert:")), spacing.innerGap);
    wxArrayString scopes;
    scopes.Add(_("All solid colors"));
    scopes.Add(_("One selected color"));
    m_scopeChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, scopes, 0,
                                       wxDefaultValidator, wxS("Colors to convert"));
    m_scopeChoice->SetSelection(options.colorScope == 1 ? 1 : 0);
    row(m_scopeChoice, spacing.sectionGap);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(MakeWrappedCurrentColorLabel(this, _("&Detected color:")), 0, wxEXPAND);
    left->AddSpacer(spacing.innerGap);
    m_sourceCombo = new qvThemedBitmapComboBox(this, wxString(), wxS("Detected color"));
    left->Add(m_sourceCombo, 0, wxEXPAND);
    columns->Add(left, 1, wxEXPAND);
    columns->AddSpacer(spacing.sectionGap);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(MakeWrappedCurrentColorLabel(this, _("&Preview color:")), 0, wxEXPAND);
    right->AddSpacer(spacing.innerGap);
    m_previewColorButton = new IconExplorerColorButton(
        this, previewColor, _("Preview color"),
        [this](const wxColour& colour) {
            if (m_hexText)
                m_hexText->SetLabel(ColourToHex(colour));
        },
        true);
    right->Add(m_previewColorButton, 0, wxEXPAND);
    right->AddSpacer(spacing.innerGap);
    m_hexText = MakeExplorerDialogLabel(this, ColourToHex(previewColor));
    right->Add(m_hexText, 0, wxALIGN_CENTER_HORIZONTAL);
    columns->Add(right, 1, wxEXPAND);
    column->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);

    row(MakeWrappedCurrentColorLabel(this, _("&Apply to:")), spacing.innerGap);
    wxArrayString targets;
    for (int target = 0; target < 3; ++target)
        targets.Add(ReplaceColorsScopeLabel(target));
    m_targetChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, targets, 0,
                                        wxDefaultValidator, wxS("Apply to"));
    m_currentTarget = ColorTargetFromIndex(static_cast<int>(options.target));
    m_targetChoice->SetSelection(static_cast<int>(m_currentTarget));
    row(m_targetChoice, spacing.sectionGap);
    row(MakeWrappedCurrentColorLabel(
            this, _("Preview color affects only the thumbnails, not the SVG files. An authored color property is "
                    "preserved and may override this preview color or prevent outside theme inheritance; affected "
                    "files are flagged in the review.")),
        spacing.innerGap);
    m_statusText = MakeExplorerDialogLabel(this, wxString());
    m_statusText->SetName(wxS("Convert to currentColor status"));
    column->Add(m_statusText, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_diagnosticsText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                       FromDIP(wxSize(kCurrentColorWrapDip, 85)),
                                       wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL, wxDefaultValidator,
                                       wxS("Color scan diagnostics"));
    column->Add(m_diagnosticsText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing.sideMargin);
    m_previewButton = AddExplorerDialogActionRow(this, column, spacing, _("Preview Changes"), false);

    std::optional<wxColour> preferred;
    if (hasRememberedSource)
        preferred = ToolkitColourOf(options.sourceColor);
    ApplyInventory(inventory, preferred);

    // The dialog's own handlers first: the bindings below run before them.
    m_scopeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        UpdateState();
    });
    m_sourceCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        OnDetectedColorChanged();
    });
    m_targetChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTargetChanged(); });
    m_previewButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (CanPreview())
            EndModal(wxID_OK);
    });
    m_settings.Choice("scope", m_scopeChoice);
    m_previewColorButton->Remember(m_settings, "preview-color");
    UpdateState();

    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_scopeChoice->SetFocus();
}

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

std::optional<wxColour> IconExplorerCurrentColorDialog::SelectedColor() const
{
    const int selection = m_sourceCombo->GetSelection();
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_colors.size())
        return std::nullopt;
    return m_colors[static_cast<std::size_t>(selection)];
}

bool IconExplorerCurrentColorDialog::OneSelectedColor() const { return m_scopeChoice->GetSelection() == 1; }

bool IconExplorerCurrentColorDialog::CanPreview() const
{
    return m_scanSucceeded && (!OneSelectedColor() || SelectedColor().has_value());
}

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
    std::stable_sort(m_colors.begin(), m_colors.end(), [](const wxColour& a, const wxColour& b) {
        return CurrentColorRgbKey(a) < CurrentColorRgbKey(b);
    });
    m_colors.erase(RemoveAdjacentDuplicateColours(m_colors), m_colors.end());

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
    m_sourceCombo->SetSelection(preferred || m_colors.empty() ? match : 0);

    const wxString diagnostics = InventoryDiagnosticsText(inventory.diagnostics);
    m_diagnosticsText->ChangeValue(diagnostics);
    m_diagnosticsText->Show(!diagnostics.empty());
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

void IconExplorerCurrentColorDialog::UpdateState()
{
    const bool one = OneSelectedColor();
    const bool selected = SelectedColor().has_value();
    m_sourceCombo->Enable(one && m_scanSucceeded && !m_colors.empty());
    m_previewButton->Enable(CanPreview());
    m_shownStatus = one && m_rememberedSource && !selected ? CurrentColorMissingSourceText() : m_statusMessage;
    m_statusText->SetLabel(m_shownStatus);
    if (!m_shownStatus.empty())
        m_statusText->Wrap(FromDIP(kCurrentColorWrapDip));
    m_statusText->Show(!m_shownStatus.empty());
    if (GetSizer()) {
        Fit();
        Layout();
    }
}

void IconExplorerCurrentColorDialog::OnDetectedColorChanged()
{
    m_rememberedSource = SelectedColor();
    if (m_rememberedSource)
        m_settings.Check(m_settings.Store().SetString("source-color", ColourToHex(*m_rememberedSource)));
    UpdateState();
}

void IconExplorerCurrentColorDialog::OnTargetChanged()
{
    std::optional<wxColour> preferred = SelectedColor();
    if (!preferred)
        preferred = m_rememberedSource;
    const IconExplorerBatchColorTarget target = ColorTargetFromIndex(m_targetChoice->GetSelection());
    const IconExplorerReplaceColorInventory inventory =
        m_rescan ? m_rescan(target, this) : IconExplorerReplaceColorInventory();
    if (inventory.status == IconExplorerBatchStatus::cancelled) {
        m_targetChoice->SetSelection(static_cast<int>(m_currentTarget));
        return;
    }
    m_currentTarget = target;
    ApplyInventory(inventory, preferred);
    m_settings.Check(m_settings.Store().SetLong("target", m_targetChoice->GetSelection()));
    Layout();
    Fit();
}

}  // namespace sw

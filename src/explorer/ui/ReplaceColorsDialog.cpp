#include "explorer/ui/ReplaceColorsDialog.h"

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

constexpr int kReplaceColorsWrapDip = 480;

bool SameReplaceEntry(const IconExplorerReplaceColorEntry& a, const IconExplorerReplaceColorEntry& b)
{
    if (a.isCurrentColor || b.isCurrentColor)
        return a.isCurrentColor && b.isCurrentColor;
    return a.color.Red() == b.color.Red() && a.color.Green() == b.color.Green() && a.color.Blue() == b.color.Blue();
}

}  // namespace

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
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = AddExplorerBatchHeader(
        this, sizer, spacing, GetTitle(),
        _("This batch feature replaces an exact color in the fills and/or strokes of the selected SVG icons. Only "
          "colors found in the selected SVG icons are listed."),
        kReplaceColorsWrapDip);
    column->AddSpacer(spacing.sectionGap);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(MakeExplorerDialogLabel(this, _("Color to &replace:")), 0, wxEXPAND);
    left->AddSpacer(spacing.innerGap);
    m_sourceCombo = new qvThemedBitmapComboBox(this, wxString(), wxS("Color to replace"));
    left->Add(m_sourceCombo, 0, wxEXPAND);
    columns->Add(left, 1, wxEXPAND);
    columns->AddSpacer(spacing.sectionGap);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(MakeExplorerDialogLabel(this, _("Replacement &color:")), 0, wxEXPAND);
    right->AddSpacer(spacing.innerGap);
    const wxColour replacement = ToolkitColourOf(options.replacementColor);
    m_replacementButton = new IconExplorerColorButton(
        this, replacement, _("Replacement color"),
        [this](const wxColour& colour) {
            if (m_hexText)
                m_hexText->SetLabel(ColourToHex(colour));
        },
        true);
    right->Add(m_replacementButton, 0, wxEXPAND);
    right->AddSpacer(spacing.innerGap);
    m_hexText = MakeExplorerDialogLabel(this, ColourToHex(replacement));
    right->Add(m_hexText, 0, wxALIGN_CENTER_HORIZONTAL);
    columns->Add(right, 1, wxEXPAND);
    column->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);

    column->AddSpacer(spacing.sectionGap);
    column->Add(MakeExplorerDialogLabel(this, _("&Apply to:")), 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);
    wxArrayString scopes;
    for (int scope = 0; scope < 3; ++scope)
        scopes.Add(ReplaceColorsScopeLabel(scope));
    m_scopeChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, scopes, 0,
                                       wxDefaultValidator, wxS("Apply to"));
    m_currentTarget = ColorTargetFromIndex(static_cast<int>(options.target));
    m_scopeChoice->SetSelection(static_cast<int>(m_currentTarget));
    column->Add(m_scopeChoice, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);
    wxStaticText* note = MakeExplorerDialogLabel(
        this, _("Gradients are unchanged. currentColor is replaced only when selected explicitly; transparency is "
                "preserved."));
    note->Wrap(FromDIP(kReplaceColorsWrapDip));
    column->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);

    auto* statusBox = new wxBoxSizer(wxVERTICAL);
    m_statusText = MakeExplorerDialogLabel(this, wxString());
    m_statusText->SetName(wxS("Replace Colors status"));
    statusBox->Add(m_statusText, 0, wxEXPAND | wxTOP, spacing.innerGap);
    column->Add(statusBox, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    m_diagnosticsText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                       FromDIP(wxSize(kReplaceColorsWrapDip, 85)),
                                       wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL, wxDefaultValidator,
                                       wxS("Color scan diagnostics"));
    column->Add(m_diagnosticsText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing.sideMargin);
    m_previewButton = AddExplorerDialogActionRow(this, column, spacing, _("Preview Changes"), false);

    std::optional<IconExplorerReplaceColorEntry> preferred;
    if (hasRememberedSource)
        preferred = IconExplorerReplaceColorEntry{options.sourceColor, options.sourceIsCurrentColor};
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
    if (m_sourceCombo->IsEnabled())
        m_sourceCombo->SetFocus();
    else
        m_scopeChoice->SetFocus();
}

IconExplorerBatchReplaceColorsOptions IconExplorerReplaceColorsDialog::GetOptions() const
{
    IconExplorerBatchReplaceColorsOptions options;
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
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_colors.size())
        return std::nullopt;
    return m_colors[static_cast<std::size_t>(selection)];
}

void IconExplorerReplaceColorsDialog::ApplyInventory(const IconExplorerReplaceColorInventory& inventory,
                                                     const std::optional<IconExplorerReplaceColorEntry>& preferred)
{
    if (preferred)
        m_rememberedSource = preferred;
    const bool scanOk = IsUsableColorInventory(inventory);
    m_colors = scanOk ? SortedInventoryEntries(inventory.colors) : std::vector<IconExplorerReplaceColorEntry>();

    m_sourceCombo->Freeze();
    m_sourceCombo->Clear();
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
    const int selection = preferred || m_colors.empty() ? match : 0;
    m_sourceCombo->SetSelection(selection);
    m_sourceCombo->Enable(!m_colors.empty());
    m_previewButton->Enable(selection != wxNOT_FOUND);

    const wxString diagnostics = InventoryDiagnosticsText(inventory.diagnostics);
    m_diagnosticsText->ChangeValue(diagnostics);
    m_diagnosticsText->Show(!diagnostics.empty());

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
    m_statusMessage = message;
    m_statusText->SetLabel(message);
    if (!message.empty())
        m_statusText->Wrap(FromDIP(kReplaceColorsWrapDip));
    m_statusText->Show(!message.empty());
}

void IconExplorerReplaceColorsDialog::OnSourceChanged()
{
    const std::optional<IconExplorerReplaceColorEntry> selected = SelectedColor();
    if (selected) {
        m_rememberedSource = selected;
        m_settings.Check(m_settings.Store().SetString(
            "source-color", selected->isCurrentColor ? wxString(wxS("currentColor"))
                                                     : ColourToHex(ToolkitColourOf(selected->color))));
        if (m_statusMessage == ReplaceColorsMissingSourceText()) {
            SetStatus(wxString());
            Layout();
        }
    }
    m_previewButton->Enable(selected.has_value());
}

void IconExplorerReplaceColorsDialog::OnScopeChanged()
{
    std::optional<IconExplorerReplaceColorEntry> preferred = SelectedColor();
    if (!preferred)
        preferred = m_rememberedSource;
    const IconExplorerBatchColorTarget target = ColorTargetFromIndex(m_scopeChoice->GetSelection());
    const IconExplorerReplaceColorInventory inventory =
        m_rescan ? m_rescan(target, this) : IconExplorerReplaceColorInventory();
    if (inventory.status == IconExplorerBatchStatus::cancelled) {
        m_scopeChoice->SetSelection(static_cast<int>(m_currentTarget));
        return;
    }
    m_currentTarget = target;
    ApplyInventory(inventory, preferred);
    m_settings.Check(m_settings.Store().SetLong("target", m_scopeChoice->GetSelection()));
    Layout();
    Fit();
}

}  // namespace sw

/*
 * Collects a base name and two numbering switches in a modal form and turns the answers into the
 * pattern the rename engine reads. The constructor gives the controls their starting values first,
 * binds them to the remembered settings next and fits the window last. GetOptions reads the
 * controls directly, and MakeBatchRenamePattern converts its result without checking it.
 */
#include "explorer/ui/BatchRenameDialog.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "ui/DialogFrame.h"

namespace sw {

// An empty or unusable base name passes through as it is. For example, "Icon" with the hyphen on
// and padding off gives prefix "Icon", separator true and zeroPad false.
IconExplorerBatchRenamePattern MakeBatchRenamePattern(const IconExplorerBatchRenameOptions& options)
{
    IconExplorerBatchRenamePattern pattern;
    pattern.prefix = options.baseName.utf8_string();
    pattern.separator = options.useHyphen;
    pattern.zeroPad = options.padNumbers;
    return pattern;
}

IconExplorerBatchRenameDialog::IconExplorerBatchRenameDialog(wxWindow* parent, std::uint64_t fileCount,
                                                             const wxString& initialStem)
    : wxDialog(parent, wxID_ANY, _("Batch Rename"), wxDefaultPosition, wxDefaultSize, kResizableDialogStyle),
      m_settings("rename")
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The plural form is chosen by an unsigned value, so the count is capped for that choice while
    // the text prints all 64 bits. Uncapped, 4294967297 files would wrap to 1 and pick the
    // singular.
    const wxString subtitle =
        wxString::Format(wxPLURAL("%llu selected icon will be renamed.", "%llu selected icons will be renamed.",
                                  static_cast<unsigned>(std::min<std::uint64_t>(fileCount, 1000000000u))),
                         static_cast<unsigned long long>(fileCount));
    wxBoxSizer* column = AddExplorerBatchHeader(this, sizer, spacing, GetTitle(), subtitle, 500);

    column->AddSpacer(spacing.innerGap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeExplorerDialogLabel(this, _("&Base name:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing.innerGap);
    m_stem = new wxTextCtrl(this, wxID_ANY, initialStem, wxDefaultPosition, wxSize(FromDIP(260), -1), 0,
                            wxDefaultValidator, wxS("Base name"));
    row->Add(m_stem, 1, wxEXPAND);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);

    column->AddSpacer(spacing.sectionGap);
    m_hyphen = new wxCheckBox(this, wxID_ANY, _("Use -N numbering"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("Use -N numbering"));
    m_hyphen->SetValue(true);
    m_hyphen->SetForegroundColour(DialogTextColour());
    column->Add(m_hyphen, 0, wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);
    m_pad = new wxCheckBox(this, wxID_ANY, _("Pad numbers with leading zeros"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, wxS("Pad numbers with leading zeros"));
    m_pad->SetValue(true);
    m_pad->SetForegroundColour(DialogTextColour());
    column->Add(m_pad, 0, wxLEFT | wxRIGHT, spacing.sideMargin);

    AddExplorerDialogActionRow(this, column, spacing, _("Rename"), false);

    // Bound after the starting values are set, so a remembered value can replace them. A stem has
    // to pass the same rule as a folder name.
    m_settings.Text("base-name", m_stem, [](const wxString& text) {
        return ValidateExplorerFolderName(text.utf8_string()) == IconExplorerFolderNameCheck::Valid;
    });
    m_settings.Toggle("use-hyphen", m_hyphen);
    m_settings.Toggle("pad-numbers", m_pad);

    SetSizerAndFit(sizer);
    // The fitted size becomes the lower limit, so resizing cannot cut off a row.
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_stem->SetFocus();
    // With the whole stem selected, the first key typed replaces the proposal.
    m_stem->SelectAll();
}

IconExplorerBatchRenameOptions IconExplorerBatchRenameDialog::GetOptions() const
{
    IconExplorerBatchRenameOptions options;
    options.baseName = m_stem->GetValue();
    options.useHyphen = m_hyphen->GetValue();
    options.padNumbers = m_pad->GetValue();
    return options;
}

}  // namespace sw

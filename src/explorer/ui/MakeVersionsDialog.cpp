/*
 * A modal dialog that collects which SVG versions to make, their filename suffixes, an output
 * folder and whether to replace files. One table describes the versions; the constructor builds a
 * checkbox and suffix field from each row, and ConfirmOptions reads them back by the same index.
 * Control values are tied to stored settings under the make-versions name. The preview button runs
 * ConfirmOptions, which either shows a status message and stays open or fills m_request and ends
 * with wxID_OK.
 */
#include "explorer/ui/MakeVersionsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/text/TextConversion.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/DialogFrame.h"
#include "ui/qvPathTextCtrl.h"

namespace sw {

namespace {

// Shared by the introduction and the status message, so both wrap at the same width.
constexpr int kMakeVersionsWrapDip = 500;

// The labels are plain literals that wxTRANSLATE only marks for the translation catalogue; the
// constructor looks them up at run time with wxGetTranslation. The key prefix is joined to
// -enabled and -suffix to name the stored settings, as in hot-enabled, so changing it would detach
// values already saved.
struct VersionRow {
    IconExplorerExportFormat format;
    const char* checkLabel;
    const char* defaultSuffix;
    const char* kindName;
    const char* keyPrefix;
};

// The rows in the order the request lists them.
const VersionRow kVersionRows[IconExplorerMakeVersionsDialog::kVersionCount] = {
    {IconExplorerExportFormat::SvgHot, wxTRANSLATE("Make &Hot Version"), "-hot", wxTRANSLATE("Hot"), "hot"},
    {IconExplorerExportFormat::SvgDisabled, wxTRANSLATE("Make &Disabled Version"), "-disabled", wxTRANSLATE("Disabled"), "disabled"},
    {IconExplorerExportFormat::SvgDark, wxTRANSLATE("Make Dark &Theme Version"), "-dark", wxTRANSLATE("Dark Theme"), "dark"},
};

}  // namespace

// Builds the controls from top to bottom, then ties them to settings and handlers. That order
// matters, because the second loop uses the checkboxes and fields created by the first.
IconExplorerMakeVersionsDialog::IconExplorerMakeVersionsDialog(
    wxWindow* parent, const wxString& initialOutputFolder,
    const std::vector<IconExplorerExportVersion>& initialVersions)
    : wxDialog(parent, wxID_ANY, _("Make Icon Versions"), wxDefaultPosition, wxDefaultSize, kResizableDialogStyle,
               wxS("dialog")),
      m_settings("make-versions")
{
    const ExplorerBatchDialogStart start = BeginExplorerBatchDialog(
        this,
        _("Create Hot, Disabled, or Dark Theme SVG copies of the selected icons, using the same adjustments as the "
          "Icon menu. Each version starts from the original; source SVGs and symbolic currentColor paints remain "
          "unchanged."),
        kMakeVersionsWrapDip);
    const ExplorerDialogSpacing& spacing = start.spacing;
    wxBoxSizer* sizer = start.sizer;
    wxBoxSizer* column = start.column;
    const auto add = [&start](wxWindow* window, int gap) { start.AddRow(window, gap); };

    auto* grid = new wxFlexGridSizer(2, spacing.sectionGap, spacing.sectionGap);
    grid->AddGrowableCol(1, 1);
    grid->Add(MakeExplorerDialogLabel(this, _("Versions to create:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeExplorerDialogLabel(this, _("Filename su&ffix (optional):")), 0, wxEXPAND);
    for (int row = 0; row < kVersionCount; ++row) {
        const VersionRow& version = kVersionRows[row];
        const std::size_t index = static_cast<std::size_t>(row);
        wxString suffix = wxString::FromAscii(version.defaultSuffix);
        bool chosen = false;
        // A version passed in starts ticked with its own suffix; the others start unticked with
        // the table's default. If a format occurs twice, the first one counts.
        for (const IconExplorerExportVersion& initial : initialVersions)
            if (initial.format == version.format) {
                chosen = true;
                suffix = wxString::FromUTF8(initial.suffix);
                break;
            }
        const wxString label = wxGetTranslation(version.checkLabel);
        wxString name = label;
        // The ampersand only marks the keyboard shortcut in the visible label, so it is removed
        // from the control's name.
        name.Replace(wxS("&"), wxString());
        m_checks[index] = new wxCheckBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, name);
        m_checks[index]->SetValue(chosen);
        m_checks[index]->SetForegroundColour(DialogTextColour());
        grid->Add(m_checks[index], 0, wxALIGN_CENTER_VERTICAL);
        m_suffixes[index] = new wxTextCtrl(this, wxID_ANY, suffix, wxDefaultPosition, wxSize(FromDIP(200), -1), 0,
                                           wxDefaultValidator,
                                           wxGetTranslation(version.kindName) + wxS(" ") + _("Filename suffix"));
        grid->Add(m_suffixes[index], 0, wxEXPAND);
        // Only the first row stands under the column's label: each field
        // says which version's suffix it holds.
        swplatform::SetAccessibleName(*m_suffixes[index],
                                      swplatform::AccessibleNameFromLabel(m_suffixes[index]->GetName().utf8_string()));
    }
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);

    add(MakeExplorerDialogLabel(this, _("&Output folder:")), spacing.innerGap);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folderText = new qvPathTextCtrl(this, initialOutputFolder, wxS("Output folder"));
    folderRow->Add(m_folderText, 1, wxEXPAND);
    m_browseButton = new wxButton(this, wxID_ANY, _("&Browse..."), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxS("Browse"));
    folderRow->Add(m_browseButton, 0, wxLEFT, spacing.innerGap);
    column->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.sectionGap);
    m_replaceExisting = new wxCheckBox(this, wxID_ANY, _("&Replace existing files"), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, wxS("Replace existing files"));
    m_replaceExisting->SetForegroundColour(DialogTextColour());
    add(m_replaceExisting, spacing.innerGap);
    m_statusText = MakeExplorerDialogLabel(this, wxString());
    m_statusText->SetName(wxS("Make Icon Versions status"));
    column->Add(m_statusText, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    wxButton* preview = AddExplorerDialogActionRow(this, column, spacing, _("Preview Versions"), false);

    for (int row = 0; row < kVersionCount; ++row) {
        const VersionRow& version = kVersionRows[row];
        const std::size_t index = static_cast<std::size_t>(row);
        m_settings.Toggle(std::string(version.keyPrefix) + "-enabled", m_checks[index]);
        m_settings.Text(std::string(version.keyPrefix) + "-suffix", m_suffixes[index], IsValidFileNameSuffix);
        // Runs after the settings calls, so the field follows the value the checkbox has by then.
        // The handler below keeps the two in step on later clicks.
        m_suffixes[index]->Enable(m_checks[index]->GetValue());
        m_checks[index]->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent& event) {
            // Lets other handlers of the same click run as well, instead of ending the event here.
            event.Skip();
            m_suffixes[index]->Enable(m_checks[index]->GetValue());
        });
    }
    m_settings.Text("output-folder", m_folderText, IsAbsolutePathText);
    m_settings.Toggle("replace-existing", m_replaceExisting);
    BindExplorerFolderBrowse(m_browseButton, this, m_folderText, chooser);
    preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ConfirmOptions(); });

    SetSizerAndFit(sizer);
    // The fitted size becomes the minimum, so the resizable dialog can grow but can't be made
    // small enough to cut off its controls.
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    Centre(wxBOTH);
    m_checks[0]->SetFocus();
}

// Keeps the message in m_statusMessage as well as showing it. The second argument is the control
// the message concerns, or null when the status is merely being cleared.
void IconExplorerMakeVersionsDialog::ShowStatus(const wxString& message, wxWindow* focus)
{
    m_statusMessage = message;
    ShowExplorerDialogMessage(this, m_statusText, message, kMakeVersionsWrapDip, focus);
}

// Checks the input in the order it appears and stops at the first problem, pointing at the control
// concerned. The request is rebuilt from scratch on each attempt and may be left half filled after
// a failure, so it is complete only when the dialog has ended with wxID_OK.
void IconExplorerMakeVersionsDialog::ConfirmOptions()
{
    ShowStatus(wxString(), nullptr);
    m_request = IconExplorerExportRequest();
    // This dialog asks for SVG versions only, so any PNG and ICO sizes a new request starts with
    // are removed.
    m_request.options.pngSizes.clear();
    m_request.options.icoSizes.clear();
    std::vector<wxString> accepted;
    for (int row = 0; row < kVersionCount; ++row) {
        const std::size_t index = static_cast<std::size_t>(row);
        // Unticked rows are skipped before validation, so a bad suffix in a disabled field doesn't
        // block the others.
        if (!m_checks[index]->GetValue())
            continue;
        const wxString suffix = m_suffixes[index]->GetValue();
        if (!IsValidFileNameSuffix(suffix)) {
            ShowStatus(_("The suffix must be a valid filename fragment, not a path."), m_suffixes[index]);
            return;
        }
        // Suffixes are compared in lower case, because -Hot and -hot would name the same file on a
        // file system that ignores case. The request still gets the spelling as typed.
        const wxString folded = suffix.Lower();
        for (const wxString& earlier : accepted)
            if (earlier == folded) {
                ShowStatus(_("Use a different filename suffix for each selected version."), m_suffixes[index]);
                return;
            }
        accepted.push_back(folded);
        m_request.options.versions.push_back(IconExplorerExportVersion{kVersionRows[row].format, suffix.utf8_string()});
    }
    // Can only be decided after the loop, once each row has had its chance to add a version.
    if (m_request.options.versions.empty()) {
        ShowStatus(_("Select at least one icon version."), m_checks[0]);
        return;
    }
    const wxString folder = m_folderText->GetPath();
    if (!IsAbsolutePathText(folder)) {
        ShowStatus(_("Choose an absolute output folder."), m_folderText);
        return;
    }
    // The folder is converted to a path only after it has passed the absolute path check, so the
    // result doesn't depend on the working directory.
    m_request.options.outputFolder = std::filesystem::path(WxToPathBytes(folder));
    m_request.options.replaceExisting = m_replaceExisting->GetValue();
    EndModal(wxID_OK);
}

}  // namespace sw

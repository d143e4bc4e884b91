/*
 * Builds the scrolling options panel of a batch dialog and the section that chooses between
 * modifying originals and creating copies. AddExplorerBatchOutputSection creates the controls and
 * returns a struct of pointers to them, which the section's methods then read, check, enable or
 * bind to settings. FinishBatchOptionsDialog comes last, once the panel's sizer is filled, and
 * adds the button row and fits the dialog. ShowBatchOptionsMessage reports a check's result and
 * locks the preview button while there is an error.
 */
#include "explorer/ui/BatchOutputSection.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchSettings.h"
#include "ui/DialogFrame.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/WrappedLabel.h"

namespace sw {

bool ChooseFolderWithToolkit(wxWindow* parent, const wxString& start, wxString& chosen)
{
    // On cancel the function leaves `chosen` untouched, so callers must use it only after a true
    // result.
    wxDirDialog chooser(parent, _("Choose output folder"), start, wxDD_DEFAULT_STYLE);
    if (chooser.ShowModal() != wxID_OK)
        return false;
    chosen = chooser.GetPath();
    return true;
}

wxScrolledWindow* MakeBatchOptionsPanel(wxWindow* dialog)
{
    auto* panel = new wxScrolledWindow(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL, wxS("panel"));
    // A horizontal rate of 0 turns off sideways scrolling although the style allows it; the
    // minimum width set later has to fit the content.
    panel->SetScrollRate(0, dialog->FromDIP(12));
    panel->SetBackgroundColour(DialogBackgroundColour());
    panel->SetForegroundColour(DialogTextColour());
    return panel;
}

void SetBatchOptionsPanelMinSize(wxScrolledWindow* panel, wxWindow* parent)
{
    // The panel must already have its sizer, which is dereferenced here without a test.
    const wxSize content = panel->GetSizer()->GetMinSize();
    int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    // Without a parent, or with one that lies on no display, the first display is measured.
    if (display == wxNOT_FOUND)
        display = 0;
    const int screenHeight = wxDisplay(static_cast<unsigned>(display)).GetClientArea().GetHeight();
    // The panel may grow to the screen's client height less 180 DIP, but the limit never drops
    // below 160 DIP. At 100% scale a 768 pixel screen gives 588: content of 300 gets 340, while
    // content of 700 is held at 588 and scrolls. A 300 pixel screen gives 160, not 120.
    const int limit = std::max(panel->FromDIP(160), screenHeight - panel->FromDIP(180));
    panel->SetMinSize(wxSize(content.x + panel->FromDIP(20), std::min(content.y + panel->FromDIP(40), limit)));
}

wxButton* FinishBatchOptionsDialog(wxDialog* dialog, wxScrolledWindow* panel, wxSizer* panelSizer, wxWindow* parent,
                                   const ExplorerDialogSpacing& spacing, const std::function<bool()>& validate)
{
    panel->SetSizer(panelSizer);
    // This needs the sizer set just above, and must precede SetSizerAndFit, which sizes the dialog
    // from the panel's minimum.
    SetBatchOptionsPanelMinSize(panel, parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    wxButton* previewButton = AddExplorerDialogActionRow(dialog, sizer, spacing, _("Preview Changes"), false);
    // The handler does not skip the event, so the dialog's standard OK handling does not run and a
    // failed check keeps the dialog open. `validate` is copied into the handler, so the caller's
    // function object may go away, but whatever it refers to must last as long as the dialog.
    previewButton->Bind(wxEVT_BUTTON, [dialog, validate](wxCommandEvent&) {
        if (validate())
            dialog->EndModal(wxID_OK);
    });
    dialog->SetSizerAndFit(sizer);
    // The fitted size becomes the least one, so the user cannot shrink the dialog until the
    // buttons are cut off.
    dialog->SetMinSize(dialog->GetSize());
    panel->FitInside();
    return previewButton;
}

bool ShowBatchOptionsMessage(wxScrolledWindow* panel, wxStaticText* errorText, wxButton* previewButton,
                             const wxString& message, int wrapDip)
{
    errorText->SetLabel(message);
    // SetLabel replaces the earlier wrapped text, so each new message has to be wrapped again.
    if (!message.empty())
        WrapLabel(*errorText, panel->GetParent()->FromDIP(wrapDip));
    // An error disables the button, so the check must run again after an edit; only a call with an
    // empty message enables it again.
    if (previewButton)
        previewButton->Enable(message.empty());
    panel->Layout();
    // The message may have changed the content's height, so the scrollable area is measured anew
    // after the layout.
    panel->FitInside();
    // True means no error, so a validate function can return this result directly.
    return message.empty();
}

// Index 1 is "Create Copies", by the order in which AddExplorerBatchOutputSection adds the
// entries. A section without a choice control counts as modifying originals.
bool ExplorerBatchOutputSection::IsCreateCopies() const { return outputChoice && outputChoice->GetSelection() == 1; }

void ExplorerBatchOutputSection::EnableCopyControls() const
{
    // The state is set once per call, so it has to be called again whenever the output choice
    // changes.
    const bool copies = IsCreateCopies();
    for (wxWindow* control : copyControls)
        control->Enable(copies);
}

wxString ExplorerBatchOutputSection::CheckCopies() const
{
    // When originals are modified the folder and suffix are not used, so bad text left in those
    // fields must not block the dialog. For copies, the folder's problem is reported before the
    // suffix's.
    if (!IsCreateCopies())
        return wxString();
    if (!IsAbsolutePathText(folderText->GetPath()))
        return _("Choose an absolute output folder.");
    if (!IsValidFileNameSuffix(suffixText->GetValue()))
        return _("The suffix must be a valid filename fragment, not a path.");
    return wxString();
}

void ExplorerBatchOutputSection::FillRequest(IconExplorerExportRequest& request) const
{
    // The request is reset as a whole, so nothing the caller put in it survives. The lists are
    // then emptied as well, whatever the defaults hold, so that no PNG, ICO or version output is
    // requested. Neither the output mode nor the fields are checked here; CheckCopies does that.
    request = IconExplorerExportRequest();
    request.options.pngSizes.clear();
    request.options.icoSizes.clear();
    request.options.versions.clear();
    request.options.outputFolder = std::filesystem::path(folderText->GetPath().utf8_string());
    request.options.suffix = suffixText->GetValue().utf8_string();
    request.options.replaceExisting = replaceExistingCheck->GetValue();
}

void BindExplorerFolderBrowse(wxButton* browse, wxWindow* dialog, qvPathTextCtrl* folder,
                              const ExplorerFolderChooser& chooser)
{
    // The chooser is captured by reference, so the caller's object must outlive this handler, as
    // must the folder field. An empty chooser makes the button do nothing, and a cancelled one
    // leaves the field as it was.
    browse->Bind(wxEVT_BUTTON, [dialog, folder, &chooser](wxCommandEvent&) {
        wxString chosen;
        if (chooser && chooser(dialog, folder->GetPath(), chosen))
            folder->SetValue(chosen);
    });
}

void ExplorerBatchOutputSection::ChooseOutputFolder(wxWindow* dialog) const
{
    wxString chosen;
    if (chooser && chooser(dialog, folderText->GetPath(), chosen))
        folderText->SetValue(chosen);
}

void ExplorerBatchOutputSection::BindOutputMode(const ExplorerBatchSettings& settings) const
{
    settings.Choice("output-mode", outputChoice);
}

void ExplorerBatchOutputSection::BindFolderSuffixAndReplace(const ExplorerBatchSettings& settings) const
{
    // Folder and suffix are bound with the same checks that CheckCopies applies, so both places
    // agree on what is valid.
    settings.Text("output-folder", folderText, IsAbsolutePathText);
    settings.Text("suffix", suffixText, IsValidFileNameSuffix);
    settings.Toggle("replace-existing", replaceExistingCheck);
}

ExplorerBatchOutputSection AddExplorerBatchOutputSection(wxWindow* panel, wxSizer* column,
                                                         const ExplorerDialogSpacing& spacing,
                                                         const std::function<wxStaticText*(const wxString&)>& makeLabel,
                                                         const wxString& initialFolder, const wxString& initialSuffix)
{
    ExplorerBatchOutputSection section;
    // Controls are created in the order they appear, which is also their Tab order; moving a
    // creation moves its place in the keyboard sequence.
    const auto add = [&](wxWindow* window, int gap) {
        column->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
        column->AddSpacer(gap);
    };
    add(makeLabel(_("&Output:")), spacing.innerGap);
    // IsCreateCopies tests these positions, so the order of the two entries must not change
    // without it.
    wxArrayString outputs;
    outputs.Add(_("Modify Originals"));
    outputs.Add(_("Create Copies"));
    section.outputChoice = new qvThemedChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, outputs, 0,
                                              wxDefaultValidator, wxS("Output"));
    section.outputChoice->SetSelection(0);
    add(section.outputChoice, spacing.sectionGap);

    wxStaticText* folderLabel = makeLabel(_("Output &folder:"));
    add(folderLabel, spacing.innerGap);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    section.folderText = new qvPathTextCtrl(panel, initialFolder, wxS("Output folder"));
    // Proportion 1 gives the spare width to the path field; the Browse button keeps its own width.
    folderRow->Add(section.folderText, 1, wxEXPAND);
    section.browseButton = new wxButton(panel, wxID_ANY, _("&Browse..."), wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, wxS("Browse"));
    folderRow->Add(section.browseButton, 0, wxLEFT, spacing.innerGap);
    column->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    column->AddSpacer(spacing.innerGap);

    wxStaticText* suffixLabel = makeLabel(_("Filename &suffix (optional):"));
    add(suffixLabel, spacing.innerGap);
    section.suffixText = new wxTextCtrl(panel, wxID_ANY, initialSuffix, wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, wxS("Filename suffix"));
    add(section.suffixText, spacing.innerGap);
    section.replaceExistingCheck = new wxCheckBox(panel, wxID_ANY, _("&Replace existing files"), wxDefaultPosition,
                                                  wxDefaultSize, 0, wxDefaultValidator, wxS("Replace existing files"));
    section.replaceExistingCheck->SetForegroundColour(DialogTextColour());
    add(section.replaceExistingCheck, spacing.innerGap);
    // The labels are listed too, so they grey out with their fields. The output choice is left
    // out, since disabling it would leave no way back to copies. The pointers do not own the
    // controls; their parent windows destroy them.
    section.copyControls = {folderLabel,       section.folderText, section.browseButton,
                            suffixLabel,       section.suffixText, section.replaceExistingCheck};
    return section;
}

}  // namespace sw

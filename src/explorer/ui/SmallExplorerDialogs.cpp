/*
 * Builds the small modal dialogs for entering a text, choosing one item, creating a folder and
 * grouping icons, and turns name-check results into messages. Each constructor calls
 * BeginSmallDialog, adds its controls to a sizer and ends with FinishSmallDialog, which sizes and
 * centres the dialog and binds Escape. The two folder dialogs route both OK and Enter through
 * their OnOk, which checks the name and stays open on a problem. The text entry dialog accepts its
 * text unchecked. Results are read through the getters after the modal loop ends.
 */
#include "explorer/ui/SmallExplorerDialogs.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/operations/ExplorerNameRules.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/ExplorerFailureMessages.h"
#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// Escape is caught before the focused control sees it.
void EndOnEscape(wxDialog* dialog)
{
    // EndModal is valid only for a dialog run with ShowModal, so all dialogs here must be shown
    // that way. Other keys have to be skipped, or the focused control would never receive them.
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        event.Skip();
    });
}

// Called before any child control is created, so the dialog's colours are already in place when
// the children are built.
void BeginSmallDialog(wxDialog* dialog)
{
    dialog->SetBackgroundColour(DialogBackgroundColour());
    dialog->SetForegroundColour(DialogTextColour());
}

// Must come after the last row is added: the fit measures the sizer's content, and that size
// becomes the minimum. Centring follows because it depends on the final size.
void FinishSmallDialog(wxDialog* dialog, wxSizer* sizer)
{
    dialog->SetSizerAndFit(sizer);
    dialog->SetMinSize(dialog->GetSize());
    dialog->Centre(wxBOTH);
    EndOnEscape(dialog);
}

// Returns to the still open dialog with the whole name selected, so that typing replaces the
// rejected name.
void ShowFolderNameProblem(wxDialog* dialog, wxTextCtrl* text, const wxString& message, const wxString& caption)
{
    qvMessageBox(message, wxOK | wxICON_ERROR, wxString(), caption, dialog);
    text->SetFocus();
    text->SelectAll();
}

// Zero means the name is accepted. The other numbers are the validator's enum values and must stay
// in step with the cases of ExplorerFolderNameMessage; reordering the enum would pair names with
// the wrong message. The name is checked as UTF-8.
int FolderNameCode(const wxString& name) { return static_cast<int>(ValidateExplorerFolderName(name.utf8_string())); }

}  // namespace

// Callers must rule out code 0 first, because success has no case of its own: 5 gives the message
// on a trailing dot or space, while 0 or 7 gives the general one.
wxString ExplorerFolderNameMessage(int code, bool shown)
{
    // wxTRANSLATE only marks a literal for the message catalogue and returns it unchanged;
    // ExplorerText receives the English text together with the flag.
    const auto tr = [shown](const char* english) { return ExplorerText(english, shown); };
    switch (code) {
    case 1:
        return tr(wxTRANSLATE("Enter a folder name."));
    case 2:
        return tr(wxTRANSLATE("The folder name cannot be '.' or '..'."));
    case 3:
        return tr(wxTRANSLATE("Enter one folder name, without a path or separator."));
    case 4:
        return tr(wxTRANSLATE("The folder name contains a character that Windows does not allow."));
    case 5:
        return tr(wxTRANSLATE("A folder name cannot end with a dot or space."));
    case 6:
        return tr(wxTRANSLATE("That name is reserved by Windows. Choose another folder name."));
    default:
        return tr(wxTRANSLATE("Enter a valid folder name."));
    }
}

// An empty result means the name has no problem, so callers can use it as the test itself. This
// differs from ExplorerFolderNameMessage, which returns a text for every code.
wxString ExplorerSvgFileNameMessage(const std::string& name, bool shown)
{
    const auto tr = [shown](const char* english) { return ExplorerText(english, shown); };
    switch (DescribeSvgFileNameProblem(name)) {
    case IconExplorerSvgNameProblem::None:
        return wxString();
    case IconExplorerSvgNameProblem::Empty:
        return tr(wxTRANSLATE("Enter a filename."));
    case IconExplorerSvgNameProblem::DotName:
        return tr(wxTRANSLATE("The filename cannot be '.' or '..'."));
    case IconExplorerSvgNameProblem::TooLong:
        return tr(wxTRANSLATE("The filename is too long: a name can have at most 255 bytes."));
    case IconExplorerSvgNameProblem::ControlCharacter:
        return tr(wxTRANSLATE("The filename cannot contain line breaks, tabs or other control characters."));
    case IconExplorerSvgNameProblem::ReservedCharacter:
        return tr(wxTRANSLATE("The filename cannot contain any of these characters: \\ / : * ? \" < > |"));
    case IconExplorerSvgNameProblem::TrailingDotOrSpace:
        return tr(wxTRANSLATE("A filename cannot end with a dot or space."));
    case IconExplorerSvgNameProblem::ReservedName:
        return tr(wxTRANSLATE("That name is reserved by Windows. Choose another filename."));
    case IconExplorerSvgNameProblem::NotSvgExtension:
        return tr(wxTRANSLATE("The filename must use the .svg extension."));
    // Catches any problem value without its own case, so a newly added one is still reported
    // rather than taken for a valid name.
    default:
        return tr(wxTRANSLATE("Enter one valid filename without a folder or path separators."));
    }
}

// ---- ExplorerTextEntryDialog ----

ExplorerTextEntryDialog::ExplorerTextEntryDialog(wxWindow* parent, const wxString& prompt, const wxString& title,
                                                 const wxString& initialValue, std::optional<int> selectionEnd)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStandardDialogStyle),
      m_selectionEnd(selectionEnd)
{
    BeginSmallDialog(this);
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(spacing.headingGap);
    sizer->Add(MakeExplorerDialogLabel(this, prompt), 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.innerGap);
    // wxTE_PROCESS_ENTER is what makes the control send wxEVT_TEXT_ENTER; without it the handler
    // bound below would not run.
    m_text = new wxTextCtrl(this, wxID_ANY, initialValue, wxDefaultPosition, wxSize(FromDIP(320), -1),
                            wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("text"));
    sizer->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    AddExplorerDialogActionRow(this, sizer, spacing, _("OK"), false);
    // Enter closes with wxID_OK whatever the text is, even empty, so the caller has to check the
    // value.
    m_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    // The initial selection is made when the dialog is first shown. The flag keeps a later show
    // event from overwriting a selection the user has made since.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || m_selectionApplied || !m_text)
            return;
        m_selectionApplied = true;
        m_text->SetFocus();
        if (!m_selectionEnd) {
            m_text->SelectAll();
            return;
        }
        // The end is clamped to the text. With "home.svg" an end of 4 selects "home" and leaves
        // the extension, 20 is cut to 8 and selects everything, and -1 becomes 0 and selects
        // nothing.
        const long length = static_cast<long>(m_text->GetValue().length());
        m_text->SetSelection(0, std::clamp<long>(*m_selectionEnd, 0, length));
    });
    FinishSmallDialog(this, sizer);
}

wxString ExplorerTextEntryDialog::GetValue() const { return m_text->GetValue(); }

// ---- ExplorerSingleChoiceDialog ----

ExplorerSingleChoiceDialog::ExplorerSingleChoiceDialog(wxWindow* parent, const wxString& message, const wxString& title,
                                                       const wxArrayString& choices)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    BeginSmallDialog(this);
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The title appears twice, as the window caption and as the heading above the message.
    wxBoxSizer* column = AddExplorerBatchHeader(this, sizer, spacing, title, message, 500);
    column->AddSpacer(spacing.sectionGap);
    // No row is chosen here; a caller that wants a preset one calls SetSelection before showing
    // the dialog.
    m_choice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(FromDIP(360), -1), choices, 0,
                                  wxDefaultValidator, wxS("choice"));
    ApplyThemedComboItemHeight(m_choice);
    column->Add(m_choice, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    AddExplorerDialogActionRow(this, column, spacing, _("OK"), false);
    FinishSmallDialog(this, sizer);
    m_choice->SetFocus();
}

void ExplorerSingleChoiceDialog::SetSelection(int index)
{
    if (m_choice)
        m_choice->SetSelection(index);
}

// wxNOT_FOUND is also what a list without a selected row reports, so callers have one value to
// test.
int ExplorerSingleChoiceDialog::GetSelection() const { return m_choice ? m_choice->GetSelection() : wxNOT_FOUND; }

// ---- NewExplorerFolderDialog ----

NewExplorerFolderDialog::NewExplorerFolderDialog(wxWindow* parent, CreateFolder createFolder)
    : wxDialog(parent, wxID_ANY, _("New Folder"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle),
      m_createFolder(std::move(createFolder))
{
    BeginSmallDialog(this);
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(spacing.headingGap);
    sizer->Add(MakeExplorerDialogLabel(this, _("Folder name:")), 0, wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.innerGap);
    m_text = new wxTextCtrl(this, wxID_ANY, _("New Folder"), wxDefaultPosition, wxSize(ScaleForDpi(320), -1),
                            wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("text"));
    sizer->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    AddExplorerDialogActionRow(this, sizer, spacing, _("OK"), false);
    // OnOk does not skip the event, so wxDialog's own OK handling, which would close the dialog,
    // does not run. The dialog then ends with wxID_OK only where OnOk says so.
    Bind(wxEVT_BUTTON, &NewExplorerFolderDialog::OnOk, this, wxID_OK);
    // Enter takes the same path as the button, so it cannot get round the name check.
    m_text->Bind(wxEVT_TEXT_ENTER, &NewExplorerFolderDialog::OnOk, this);
    FinishSmallDialog(this, sizer);
    m_text->SetFocus();
    m_text->SelectAll();
}

// Drops the callback and what it captured while the dialog's other members still exist.
NewExplorerFolderDialog::~NewExplorerFolderDialog() { m_createFolder = nullptr; }

wxString NewExplorerFolderDialog::GetFolderName() const { return m_text->GetValue(); }

// The folder is created while the dialog is still open, so a failure can be shown and another name
// tried. Only a successful callback ends the dialog; every other path falls through to the message
// at the end.
void NewExplorerFolderDialog::OnOk(wxCommandEvent&)
{
    // Taken as typed, without trimming, so the text that is checked is exactly the text passed to
    // the callback.
    const wxString name = m_text->GetValue();
    const int code = FolderNameCode(name);
    wxString message;
    if (code != 0) {
        message = ExplorerFolderNameMessage(code);
    } else if (m_createFolder) {
        wxString reason;
        if (m_createFolder(name, reason)) {
            EndModal(wxID_OK);
            return;
        }
        // The callback may fail without giving a reason; the general text then avoids an empty
        // message box.
        message = reason.empty() ? _("The folder could not be created.") : reason;
    } else {
        message = _("The folder could not be created.");
    }
    ShowFolderNameProblem(this, m_text, message, _("New Folder"));
}

// ---- IconExplorerGroupIconsDialog ----

IconExplorerGroupIconsDialog::IconExplorerGroupIconsDialog(wxWindow* parent, const wxString& initialName,
                                                           bool moveIcons)
    : wxDialog(parent, wxID_ANY, _("Group in Folder"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    BeginSmallDialog(this);
    const ExplorerDialogSpacing spacing = MakeExplorerDialogSpacing(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(spacing.headingGap);
    sizer->Add(MakeExplorerDialogLabel(this, _("Folder name:")), 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.innerGap);
    // The suggested name is only a starting value and passes the same check as a typed one when
    // the dialog is accepted.
    m_text = new wxTextCtrl(this, wxID_ANY, initialName, wxDefaultPosition, wxSize(FromDIP(320), -1),
                            wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("text"));
    sizer->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    sizer->AddSpacer(spacing.sectionGap);
    m_move = new wxCheckBox(this, wxID_ANY, _("Move icons into this folder"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxS("check"));
    m_move->SetValue(moveIcons);
    m_move->SetForegroundColour(DialogTextColour());
    sizer->Add(m_move, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing.sideMargin);
    AddExplorerDialogActionRow(this, sizer, spacing, _("OK"), false);
    // As in the new folder dialog, both OK and Enter lead to OnOk, and an unsuitable name keeps
    // the dialog open.
    Bind(wxEVT_BUTTON, &IconExplorerGroupIconsDialog::OnOk, this, wxID_OK);
    m_text->Bind(wxEVT_TEXT_ENTER, &IconExplorerGroupIconsDialog::OnOk, this);
    FinishSmallDialog(this, sizer);
    m_text->SetFocus();
    m_text->SelectAll();
}

wxString IconExplorerGroupIconsDialog::GetFolderName() const { return m_text->GetValue(); }

bool IconExplorerGroupIconsDialog::GetMoveIcons() const { return m_move->GetValue(); }

// Checks only the form of the name. Nothing is created or moved here; the caller does that after
// wxID_OK, using GetFolderName and GetMoveIcons, and must handle a failure itself because the
// dialog has closed by then.
void IconExplorerGroupIconsDialog::OnOk(wxCommandEvent&)
{
    const int code = FolderNameCode(m_text->GetValue());
    if (code == 0) {
        EndModal(wxID_OK);
        return;
    }
    ShowFolderNameProblem(this, m_text, ExplorerFolderNameMessage(code), _("Group in Folder"));
}

}  // namespace sw

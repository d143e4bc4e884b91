// The Edit menu on the Explorer page (Delete, Rename, Batch Rename), New
// Icon, and what calling programs ask of the Explorer: the workspace, folder
// openings, the history, the clipboard's files and the rescan after their
// own changes. Every change runs under one mutation, so the folder monitor
// stays quiet and the rescan that shows the result is the controller's own;
// the open document is never deleted or renamed from here.
#include "editor/controllers/explorer/ExplorerController.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/documents/DocumentRoad.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "explorer/ui/BatchRenameDialog.h"
#include "explorer/ui/ExplorerFailureMessages.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "ui/ClipboardFiles.h"
#include "ui/DialogPlacement.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// A refusal only the bridge replies with: English in every interface
// language.
wxString BridgeRefusal(const char* english) { return wxString::FromUTF8(english); }

// Every refusal below goes through here, so a caller that wants only the yes or no may pass no
// text output.
void SetRequestText(wxString* target, const wxString& text)
{
    if (target)
        *target = text;
}

// Names and paths as a person reads them: a name that is not valid UTF-8 is
// shown with its undecodable bytes marked rather than as nothing.
wxString RequestUtf8(const std::string& text) { return FromUtf8Marked(text); }

// Ends the mutation a command began on every way out of it.
class FileCommandMutationEnd {
public:
    // Build this only after BeginMutation has answered true. Its destructor ends the mutation
    // unconditionally, so a guard made after a refusal would end one that another command still
    // holds.
    explicit FileCommandMutationEnd(ExplorerController& owner) : m_owner(owner) {}
    ~FileCommandMutationEnd() { m_owner.EndMutation(); }
    FileCommandMutationEnd(const FileCommandMutationEnd&) = delete;
    FileCommandMutationEnd& operator=(const FileCommandMutationEnd&) = delete;

private:
    // A plain reference is enough because the guard lives on the stack of the controller's own
    // member functions.
    ExplorerController& m_owner;
};

// The words of a failed rename of one listed entry, as a calling program
// and the folder rename read them.
wxString RenameEntryMessage(const IconExplorerFileOperationResult& result,
                            const IconExplorerResolvedFileOperationTarget& target, const std::string& newName, bool shown)
{
    // English for the bridge; the folder rename's box looks it up.
    auto pick = [shown](const char* english) { return ExplorerText(english, shown); };
    // Each case only chooses the sentence; the system's own error text is joined to it once, at
    // the end.
    wxString text;
    switch (result.status) {
    case IconExplorerFileOperationStatus::InvalidName:
        // The status says only that the name was refused. The rules are therefore run again on the
        // same name to find the sentence for it, with folder names and SVG file names each going
        // through their own rules.
        text = target.entry.kind == IconExplorerEntryKind::Folder
                   ? ExplorerFolderNameMessage(static_cast<int>(ValidateExplorerFolderName(newName)), shown)
                   : ExplorerSvgFileNameMessage(newName, shown);
        // The second look at the name can come back with nothing to say although the operation
        // refused it. The general sentence keeps the caller from getting an empty reason.
        if (text.empty())
            text = pick(wxTRANSLATE("Enter one valid filename without a folder or path separators."));
        break;
    case IconExplorerFileOperationStatus::InvalidExtension:
        text = pick(wxTRANSLATE("The filename must use the .svg extension."));
        break;
    case IconExplorerFileOperationStatus::DestinationExists:
        text = pick(wxTRANSLATE("A file or folder with that name already exists."));
        break;
    case IconExplorerFileOperationStatus::StaleSelection:
        text = pick(wxTRANSLATE("The file or folder changed before the operation could be completed. Refresh the folder and try "
                 "again."));
        break;
    case IconExplorerFileOperationStatus::FilesystemFailure:
        text = pick(wxTRANSLATE("The file or folder could not be renamed."));
        break;
    case IconExplorerFileOperationStatus::RollbackFailure:
        text = pick(wxTRANSLATE("The rename failed and the original name could not be restored. Refresh the folder to reconcile its "
                 "current state."));
        break;
    default:
        text = pick(wxTRANSLATE("The rename could not be completed."));
        break;
    }
    return WithExplorerSystemText(text, result.error);
}

// The batch rename's proposal: the name without extension, trailing digits
// (and a hyphen right before them) and trailing spaces; "Icon" when nothing
// is left, as for names of digits only.
wxString SuggestBatchRenameStem(const std::string& fileName)
{
    // Worked examples: "arrow-012.svg" loses its extension, then "012", then the hyphen, and gives
    // "arrow"; "Star 3.svg" gives "Star"; "42.svg" leaves nothing and gives "Icon". Only the last
    // dot counts, so "a.b.svg" gives "a.b", and a name whose only dot is its first character keeps
    // it.
    std::string stem = fileName;
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.erase(dot);
    std::size_t end = stem.size();
    // The cast is needed: a byte of a non-ASCII UTF-8 character may be negative as a char, and
    // isdigit is undefined for such values.
    while (end > 0 && std::isdigit(static_cast<unsigned char>(stem[end - 1])))
        --end;
    // The hyphen goes only when digits were removed after it: "draft-7" becomes "draft", while
    // "draft-" keeps its hyphen. One hyphen at most is taken, so "a--1" becomes "a-".
    if (end < stem.size() && end > 0 && stem[end - 1] == '-')
        --end;
    stem.erase(end);
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    // Trimming works on bytes but removes only ASCII characters, so it cannot cut a multi-byte
    // UTF-8 character in half. Conversion for display comes last.
    return stem.empty() ? wxString(wxS("Icon")) : RequestUtf8(stem);
}

}  // namespace

// ---- enabling ----

bool ExplorerController::CanDeleteSelectedIcons() const
{
    // This only enables the command. DeleteSelectedIcons repeats these tests when it runs, because
    // the selection or the open document may have changed since the last update of the menu.
    if (!m_host.explorerShown() || !IsIdle(false))
        return false;
    const std::vector<IconExplorerResolvedFileOperationTarget>& targets = m_model->VisibleSelectedFileTargets();
    return !targets.empty() && !OpenDocumentInTargets(targets);
}

// A batch needs at least two files and nothing else in the selection. The second size test finds
// the mixture: with three SVG files and one folder selected there are three file targets but four
// selected ids, so the answer is no.
bool ExplorerController::CanBatchRenameSelection() const
{
    if (!m_host.explorerShown() || !IsIdle(false))
        return false;
    const std::vector<IconExplorerResolvedFileOperationTarget>& targets = m_model->VisibleSelectedFileTargets();
    return targets.size() > 1 && targets.size() == Presentation().selectedIds.size() &&
           !OpenDocumentInTargets(targets);
}

// Covers both forms of the command. A single target, folder or SVG file, is judged here; without
// one the answer is that of the batch rename, so RenameSelection can serve one menu entry for all
// three cases.
bool ExplorerController::CanRenameSelection() const
{
    if (!m_host.explorerShown())
        return false;
    if (!IsIdle(false))
        return CanBatchRenameSelection();
    const std::optional<IconExplorerResolvedFileOperationTarget> single = m_model->CurrentFolderMutationTarget();
    if (!single)
        return CanBatchRenameSelection();
    // The open document keeps its name: the Explorer does not rename it
    // under the editor.
    if (single->entry.kind == IconExplorerEntryKind::SvgFile && OpenDocumentInTargets({*single}))
        return false;
    return true;
}

bool ExplorerController::CanCreateNewIcon() const
{
    // A current folder target is required because CreateNewIcon hands that target to the new
    // document as its Explorer folder.
    return m_host.explorerShown() && IsIdle(false) && m_model->CurrentFolderTarget().has_value();
}

// ---- delete icons ----

void ExplorerController::DeleteSelectedIcons()
{
    if (!m_host.explorerShown() || !IsIdle(false))
        return;
    // Held by value through the question: the later checks and the deletion itself must work on
    // exactly the files the user was asked about, not on whatever is selected by then.
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = m_model->ResolveSelectedFileTargets();
    if (targets.empty() || OpenDocumentInTargets(targets))
        return;
    // Taken before the question is asked, not after, so that no other change to the folder can
    // begin while the box is open. From here on each return, including the answer No, ends the
    // mutation through the guard.
    if (!BeginMutation())
        return;
    const FileCommandMutationEnd end(*this);
    const bool one = targets.size() == 1;
    const wxString caption = one ? _("Delete SVG File") : _("Delete SVG Files");
    // One file is named in the question, several are counted. The count goes to wxPLURAL as well
    // as into the text, since a translation may have more than two plural forms.
    const wxString question =
        one ? wxString::Format(_("Permanently delete \"%s\"?\n\nThis file will be permanently deleted and cannot be "
                                 "restored by Shapewright."),
                               RequestUtf8(targets.front().entry.name))
            : wxString::Format(wxPLURAL("Permanently delete %llu selected icon?\n\nThis file will be permanently "
                                        "deleted and cannot be restored by Shapewright.",
                                        "Permanently delete %llu selected icons?\n\nThese files will be permanently "
                                        "deleted and cannot be restored by Shapewright.",
                                        targets.size()),
                               static_cast<unsigned long long>(targets.size()));
    // No is the default button, so pressing Enter by habit deletes nothing.
    const int answer = qvMessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, wxString(), caption,
                                    m_host.window, nullptr, wxString(), wxString(), wxString(), wxString(), wxID_NO);
    // The question ran a modal loop: the window may be closing, the folder
    // may have moved on meanwhile.
    if (answer != wxYES || m_closed)
        return;
    // The list must still match the model's selection. If the listing or the selection changed
    // while the question was open, the command stops with the stale-selection message and deletes
    // nothing.
    if (!m_model || !m_model->SelectionMatches(targets)) {
        if (m_host.showError)
            m_host.showError(ExplorerFileOperationFailureText(IconExplorerFileOperationStatus::StaleSelection, {}),
                             caption);
        return;
    }
    // Asked a second time because the modal loop may have let another document become the open one
    // since the first test.
    if (OpenDocumentInTargets(targets))
        return;
    if (one) {
        const IconExplorerFileOperationResult result = DeleteExplorerFile(targets.front(), {});
        if (result.status != IconExplorerFileOperationStatus::Completed) {
            if (m_host.showError)
                m_host.showError(ExplorerFileOperationFailureText(result.status, result.error), caption);
            return;
        }
    } else {
        // Several files go through one call whose result also tells how many were deleted, because
        // it can fail after some of them are gone.
        const IconExplorerDeleteFilesResult result = DeleteExplorerFiles(targets, {});
        if (result.status != IconExplorerFileOperationStatus::Completed) {
            // Files already gone must leave the grid too.
            const bool changed =
                result.deletedCount > 0 || result.status == IconExplorerFileOperationStatus::RollbackFailure;
            // Runs only when the folder changed, and before the error box, so the rescan is
            // already requested while the user reads. For example, a failure after two of five
            // files has deletedCount 2 and rescans; a failure with none deleted and no rollback
            // failure leaves the grid as it is.
            const bool started = changed && m_model->Refresh();
            if (m_host.showError)
                m_host.showError(ExplorerDeleteFailureText(result), caption);
            // A second message, apart from the failure itself: the grid may now list files that no
            // longer exist, and the user has to refresh by hand. It is left out when no refresh
            // was needed.
            if (changed && !started && m_host.showWarning)
                m_host.showWarning(_("The deletion changed the folder, but its refresh could not be started. Use File "
                                     "> Refresh Folder to reconcile the Explorer."),
                                   caption);
            return;
        }
    }
    // The guard is still alive here, so the refresh is requested inside the mutation. A false
    // answer concerns only the rescan; the files are deleted already, hence a warning and not an
    // error.
    if (!m_model->Refresh() && m_host.showWarning)
        m_host.showWarning(one ? _("The file was deleted, but the folder refresh could not be started. Use File > "
                                   "Refresh Folder to reconcile the Explorer.")
                               : _("The deletion changed the folder, but its refresh could not be started. Use File "
                                   "> Refresh Folder to reconcile the Explorer."),
                           caption);
}

// ---- rename ----

bool ExplorerController::RenameEntry(const IconExplorerResolvedFileOperationTarget& target, const std::string& newName,
                                     bool requireSoleSelection, std::string* newPath, wxString* error,
                                     bool* nameProblem, bool shown)
{
    // The same sentences serve a window and the bridge; `shown` decides for each of them whether
    // it is looked up in the interface language.
    auto pick = [shown](const char* english) { return ExplorerText(english, shown); };
    // Outputs are reset before the first refusal, so a caller that reuses its variables never
    // reads the result of an earlier rename.
    if (newPath)
        newPath->clear();
    if (nameProblem)
        *nameProblem = false;
    // `requireSoleSelection` is true for the dialog, whose target came from the selection, and
    // false for the bridge, which names a folder by path whatever the user has selected.
    if (!m_model || !m_model->IsFileTargetCurrent(target, requireSoleSelection)) {
        SetRequestText(error, pick(wxTRANSLATE("The file or folder changed before the operation could be "
                                                "completed. Refresh the folder and try again.")));
        return false;
    }
    const IconExplorerFileOperationResult result = RenameExplorerItem(target, newName, {});
    if (result.status != IconExplorerFileOperationStatus::Completed) {
        // These three are the failures that a different name can cure. The folder dialog asks
        // again on them and gives up on all others, such as a stale target or a filesystem error.
        if (nameProblem)
            *nameProblem = result.status == IconExplorerFileOperationStatus::InvalidName ||
                           result.status == IconExplorerFileOperationStatus::InvalidExtension ||
                           result.status == IconExplorerFileOperationStatus::DestinationExists;
        SetRequestText(error, RenameEntryMessage(result, target, newName, shown));
        return false;
    }
    // Filled before the refresh is tried, so that the caller learns the new path even when the
    // answer below is false.
    if (newPath)
        *newPath = result.path;
    // The old entry id is passed with the new path key, which tells the model that the entry was
    // renamed, rather than leaving it to see one entry vanish and another appear.
    if (m_model->Refresh(IconExplorerKnownRename{target.entry.id, result.key}))
        return true;
    // The rename on disk has happened and is not undone. `nameProblem` stays false here, which
    // keeps the folder dialog from offering the rename again for an entry that already has its new
    // name.
    SetRequestText(error, wxString::Format(pick(wxTRANSLATE("The item was renamed, but the folder refresh could not be "
                                                              "started. Use File > Refresh Folder to reconcile the "
                                                              "Explorer: %s")),
                                           RequestUtf8(result.path)));
    return false;
}

// Works on a path instead of the selection, but ends in the same RenameEntry as the dialog. The
// name is not checked here: a bad one comes back as InvalidName and RenameEntryMessage finds the
// sentence for it.
bool ExplorerController::RenameFolderFromMcp(const std::string& folder, const wxString& newName, std::string* newPath,
                                             wxString* error)
{
    if (newPath)
        newPath->clear();
    if (IsDeleteBusy()) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The Explorer workspace is busy.")));
        return false;
    }
    // The path is resolved against the model, so only a folder that it lists can be renamed this
    // way, not any path on the disk.
    const std::optional<IconExplorerResolvedFileOperationTarget> target = m_model->ResolveFolderTargetByPath(folder);
    if (!target || target->entry.kind != IconExplorerEntryKind::Folder) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE(
                                  "The folder is not an eligible direct child of the current Explorer folder.")));
        return false;
    }
    // BeginMutation writes its own reason into `error`, so nothing is added on refusal.
    if (!BeginMutation(error))
        return false;
    const FileCommandMutationEnd end(*this);
    // No `nameProblem` is asked for: there is no dialog to repeat, and the calling program gets
    // the sentence instead. `shown` keeps its default, which makes that sentence English.
    return RenameEntry(*target, newName.utf8_string(), false, newPath, error, nullptr);
}

// The caller holds the mutation for as long as the loop runs, including the time the dialog is
// open. The loop ends on Cancel, on closing, on success, or on a failure that another name would
// not cure.
void ExplorerController::RenameFolderTarget(const IconExplorerResolvedFileOperationTarget& target)
{
    const wxString caption = _("Rename Folder");
    // Kept outside the loop so that a refused name is offered again for correction and need not be
    // typed anew.
    wxString typed = RequestUtf8(target.entry.name);
    for (;;) {
        ExplorerTextEntryDialog dialog(m_host.window, _("Enter a new folder name:"), caption, typed);
        CentreDialogOnParentDisplay(&dialog);
        // ShowModal runs its own event loop, in which the window may have been closed; after that
        // nothing more may be done with the model.
        if (dialog.ShowModal() != wxID_OK || m_closed)
            return;
        typed = dialog.GetValue();
        const std::string name = typed.utf8_string();
        // Checked before the disk is touched, so an ill-formed name costs only a message and
        // another round.
        const IconExplorerFolderNameCheck check = ValidateExplorerFolderName(name);
        if (check != IconExplorerFolderNameCheck::Valid) {
            if (m_host.showError)
                m_host.showError(ExplorerFolderNameMessage(static_cast<int>(check)), caption);
            continue;
        }
        wxString message;
        bool retry = false;
        // True for the sole selection: if the user's selection is no longer this folder alone, the
        // rename is refused as changed. Passing `shown` as true gives the message in the interface
        // language.
        if (RenameEntry(target, name, true, nullptr, &message, &retry, true))
            return;
        if (m_host.showError)
            m_host.showError(message, caption);
        // For example, a name that is already taken sets `retry` and the dialog opens again; a
        // stale target does not, since the same target would be refused each time.
        if (!retry)
            return;
    }
}

// Asks once, unlike the folder rename: any refusal is shown and ends the command. The caller holds
// the mutation and has already ruled out the open document, which is tested again after the
// dialog.
void ExplorerController::RenameSvgTarget(const IconExplorerResolvedFileOperationTarget& target)
{
    const wxString caption = _("Rename SVG File");
    // The selection length is counted in characters of the displayed name, not in bytes of the
    // file name. "arrow.svg" has 9 characters, so the first 5 are selected; "ARROW.SVG" gives the
    // same because the comparison is made in lower case. A name with another ending is selected
    // whole.
    const wxString name = RequestUtf8(target.entry.name);
    // The whole name is offered with only the part before ".svg" selected,
    // so that typing keeps the extension.
    const int stemLength = name.Lower().EndsWith(wxS(".svg")) ? static_cast<int>(name.length()) - 4
                                                               : static_cast<int>(name.length());
    ExplorerTextEntryDialog dialog(m_host.window, _("Enter a new SVG filename:"), caption, name, stemLength);
    CentreDialogOnParentDisplay(&dialog);
    if (dialog.ShowModal() != wxID_OK || m_closed)
        return;
    // The target was resolved before the dialog opened. The listing, the selection or the open
    // document may have changed since, and all three cases are told to the user as a stale
    // selection.
    if (!m_model || !m_model->IsFileTargetCurrent(target, true) || OpenDocumentInTargets({target})) {
        if (m_host.showError)
            m_host.showError(ExplorerFileOperationFailureText(IconExplorerFileOperationStatus::StaleSelection, {}),
                             caption);
        return;
    }
    const IconExplorerFileOperationResult result = RenameExplorerItem(target, dialog.GetValue().utf8_string(), {});
    if (result.status != IconExplorerFileOperationStatus::Completed) {
        if (m_host.showError)
            m_host.showError(ExplorerFileOperationFailureText(result.status, result.error), caption);
        return;
    }
    if (!m_model->Refresh(IconExplorerKnownRename{target.entry.id, result.key}) && m_host.showWarning)
        m_host.showWarning(_("The file was renamed, but the folder refresh could not be started. Use File > Refresh "
                             "Folder to reconcile the Explorer."),
                           caption);
}

// Needs a list that is not empty, since the first entry is read at once; RenameSelection calls it
// with two files or more. `source` points into the caller's list, which outlives the dialog.
void ExplorerController::BatchRenameTargets(const std::vector<IconExplorerResolvedFileOperationTarget>& targets)
{
    const wxString caption = _("Batch Rename");
    // The proposal comes from the entry the keyboard is on when it is one of
    // the files, else from the first.
    const IconExplorerResolvedFileOperationTarget* source = &targets.front();
    // The declaration is also the test: without an active entry the loop is skipped and the first
    // file stays the source. An active entry that is not among the files, as after moving the
    // focus elsewhere, matches nothing and has the same effect.
    if (const std::optional<IconExplorerEntryId>& focus = Presentation().activeEntry)
        for (const IconExplorerResolvedFileOperationTarget& target : targets)
            if (target.entry.id == *focus)
                source = &target;
    IconExplorerBatchRenameDialog dialog(m_host.window, targets.size(), SuggestBatchRenameStem(source->entry.name));
    CentreDialogOnParentDisplay(&dialog);
    if (dialog.ShowModal() != wxID_OK || m_closed)
        return;
    // Declared before the checks so that a stale selection, found before any file is touched, is
    // worded by the same function as a failure of the operation.
    IconExplorerBatchRenameResult result;
    if (!m_model || !m_model->VisibleSelectionMatches(targets) || OpenDocumentInTargets(targets)) {
        result.status = IconExplorerFileOperationStatus::StaleSelection;
        if (m_host.showError)
            m_host.showError(ExplorerBatchRenameFailureText(result), caption);
        return;
    }
    result = BatchRenameExplorerFiles(targets, MakeBatchRenamePattern(dialog.GetOptions()), {});
    if (result.status != IconExplorerFileOperationStatus::Completed) {
        // After a failed rollback some files may carry new names and others their old ones, so the
        // folder is read again. The other failures show their message without a rescan.
        if (result.status == IconExplorerFileOperationStatus::RollbackFailure)
            m_model->Refresh();
        if (m_host.showError)
            m_host.showError(ExplorerBatchRenameFailureText(result), caption);
        return;
    }
    // One pair for each renamed file, old id with new key: a batch of three files gives three
    // pairs, so the rescan can carry over all of them and not just one.
    std::vector<IconExplorerKnownRename> renames;
    renames.reserve(result.items.size());
    for (const IconExplorerBatchRenameItem& item : result.items)
        renames.push_back(IconExplorerKnownRename{item.target.entry.id, item.newKey});
    if (!m_model->BeginRefresh(std::move(renames), {}, false) && m_host.showWarning)
        m_host.showWarning(_("The files were renamed, but the folder refresh could not be started. Use File > Refresh "
                             "Folder to reconcile the Explorer."),
                           caption);
}

// Decides among the three kinds of rename and holds one mutation around the chosen one. The
// selection is resolved afresh here, not taken from the state that enabled the menu entry.
void ExplorerController::RenameSelection()
{
    if (!m_host.explorerShown() || !IsIdle(false))
        return;
    const std::vector<IconExplorerResolvedFileOperationTarget> files = m_model->ResolveVisibleFileTargets();
    const std::optional<IconExplorerResolvedFileOperationTarget> single = m_model->CurrentFolderMutationTarget();
    // A mixed selection of files and folders is no rename at all.
    if (!single && !(files.size() >= 2 && files.size() == Presentation().selectedIds.size()))
        return;
    // Two questions because the lists come from different queries: `files` holds the visible
    // selected files, `single` the one entry that would be renamed. An open document found in
    // either stops the command before the mutation begins.
    if (OpenDocumentInTargets(files) ||
        (single && single->entry.kind == IconExplorerEntryKind::SvgFile && OpenDocumentInTargets({*single})))
        return;
    if (!BeginMutation())
        return;
    const FileCommandMutationEnd end(*this);
    // The order matters: the batch rename is reached only without a single target, and by then the
    // test above has proved that there are at least two files.
    if (single && single->entry.kind == IconExplorerEntryKind::Folder)
        RenameFolderTarget(*single);
    else if (single)
        RenameSvgTarget(*single);
    else
        BatchRenameTargets(files);
}

// ---- new icon ----

void ExplorerController::CreateNewIcon()
{
    // The hook is optional; without it the command does nothing and no mark is set.
    if (!m_host.explorerShown() || !IsIdle(false) || !m_host.newIconDocument)
        return;
    const std::optional<IconExplorerResolvedFolderMutationTarget> target = m_model->CurrentFolderTarget();
    if (!target || !m_model->IsCurrentFolderTarget(*target) || m_activationBusy)
        return;
    // The activation mark keeps other Explorer changes out while the dialog
    // and the document change run.
    m_activationBusy = true;
    if (m_host.setActivationBusy)
        m_host.setActivationBusy(true);
    // Takes back both marks, the controller's and the guard's, on every way out, an exception
    // included. Otherwise the Explorer would stay busy and refuse later changes.
    struct Clear {
        ExplorerController& owner;
        ~Clear()
        {
            owner.m_activationBusy = false;
            if (owner.m_host.setActivationBusy)
                owner.m_host.setActivationBusy(false);
        }
    } clear{*this};
    // The answer is not needed: when no document was made there is nothing to undo except the
    // marks, and those are cleared either way.
    m_host.newIconDocument(*target);
}

void ExplorerController::NoteSavedFile(const std::string& path)
{
    if (!m_closed && m_model)
        m_model->NoteChangedPath(path);
}

// ---- requests of calling programs ----

bool ExplorerController::IsWorkspaceFree() const
{
    // An unset hook counts as not closing and as no dialog. A pending navigation is not considered
    // here; the requests for a child or parent folder test it themselves, while OpenFolderFromMcp
    // goes on with one pending.
    return !m_closed && !(m_host.closing && m_host.closing()) &&
           !(m_host.modalDialogShown && m_host.modalDialogShown()) && !m_activationBusy && !m_mutationBusy;
}

bool ExplorerController::SetWorkspaceFromMcp(bool explorer, wxString* error)
{
    // Changing the workspace also has to wait for the document side, which the folder requests
    // below do not ask about.
    if (!IsWorkspaceFree() || (m_host.documentBusy && m_host.documentBusy())) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The workspace is busy.")));
        return false;
    }
    if (m_host.explorerShown() != explorer) {
        if (explorer && m_host.showExplorer)
            m_host.showExplorer();
        else if (!explorer && m_host.showEditor)
            m_host.showEditor();
    }
    // The hooks that switch return nothing, so success is read back from the window. This also
    // answers true at once when the wanted workspace was already shown.
    if (m_host.explorerShown() == explorer)
        return true;
    SetRequestText(error, explorer ? BridgeRefusal(wxTRANSLATE("The Explorer workspace could not be opened."))
                                   : BridgeRefusal(wxTRANSLATE("The Editor workspace could not be opened.")));
    return false;
}

bool ExplorerController::OpenFolderFromMcp(const std::string& folder, wxString* error, bool reportErrors)
{
    if (!IsWorkspaceFree()) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The Explorer workspace is busy.")));
        return false;
    }
    // With `reportErrors` the answer is false and `error` is empty. Callers must therefore go by
    // the returned value and not take an empty text for success.
    if (!OpenFolder(folder, ExplorerNavigationReason::Explicit, reportErrors)) {
        // A failure the user has seen needs no second box from the caller.
        SetRequestText(error, reportErrors ? wxString()
                                           : BridgeRefusal(wxTRANSLATE("The folder could not be opened in Explorer.")));
        return false;
    }
    // The page is brought up only after the folder was accepted, so a refused request leaves the
    // user in the workspace they were in.
    if (m_host.showExplorer)
        m_host.showExplorer();
    if (m_host.explorerShown())
        return true;
    SetRequestText(error, BridgeRefusal(wxTRANSLATE("The Explorer workspace could not be opened.")));
    return false;
}

bool ExplorerController::OpenChildFolderFromMcp(const std::string& folder, wxString* error)
{
    // A child is meant relative to the shown folder. While a navigation is pending that folder is
    // about to change, so the request is refused instead of being taken against the wrong one.
    if (!IsWorkspaceFree() || m_pending) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The Explorer workspace is busy.")));
        return false;
    }
    if (!OpenFolder(folder, ExplorerNavigationReason::EnterFolder, false)) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The folder could not be opened in Explorer.")));
        return false;
    }
    if (m_host.showExplorer)
        m_host.showExplorer();
    return m_host.explorerShown();
}

bool ExplorerController::OpenParentFolderFromMcp(const std::string& folder, wxString* error)
{
    if (!IsWorkspaceFree() || m_pending) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The Explorer workspace is busy.")));
        return false;
    }
    // The caller supplies the parent's path; it is not worked out here. The reason only tells
    // OpenFolder what kind of step this is.
    if (!OpenFolder(folder, ExplorerNavigationReason::ParentFolder, false)) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("The folder could not be opened in Explorer.")));
        return false;
    }
    if (m_host.showExplorer)
        m_host.showExplorer();
    return m_host.explorerShown();
}

bool ExplorerController::CanGoBack() const
{
    const std::int32_t index = m_history.CurrentIndex();
    // The size is made signed so that a negative index compares as negative; against an unsigned
    // size it would turn into a huge number. With three entries, index 0 allows no step back, and
    // indexes 1 and 2 do.
    return !m_pending && index > 0 && index < static_cast<std::int32_t>(m_history.Entries().size());
}

bool ExplorerController::CanGoForward() const
{
    const std::int32_t index = m_history.CurrentIndex();
    // With three entries, index 1 allows a step forward (2 < 3) and index 2 does not (3 < 3 is
    // false). A negative index allows neither direction.
    return !m_pending && index >= 0 && index + 1 < static_cast<std::int32_t>(m_history.Entries().size());
}

std::optional<std::string> ExplorerController::PreviousHistoryFolder() const
{
    const std::int32_t index = m_history.CurrentIndex();
    // Unlike CanGoBack this ignores a pending navigation, so it may name a folder while a step
    // back is refused. The range test keeps the subtraction below from wrapping: index 0 has no
    // predecessor.
    if (index <= 0 || index >= static_cast<std::int32_t>(m_history.Entries().size()))
        return std::nullopt;
    return m_history.Entries()[static_cast<std::size_t>(index - 1)].path;
}

std::optional<std::string> ExplorerController::NextHistoryFolder() const
{
    const std::int32_t index = m_history.CurrentIndex();
    if (index < 0 || index + 1 >= static_cast<std::int32_t>(m_history.Entries().size()))
        return std::nullopt;
    // With entries A, B, C and index 1 this gives C, and PreviousHistoryFolder gives A. Both
    // return a copy, so a later change of the history does not affect the caller.
    return m_history.Entries()[static_cast<std::size_t>(index + 1)].path;
}

bool ExplorerController::ReadClipboardFilePathsFromMcp(std::vector<wxString>* paths, wxString* error) const
{
    // Here the output is the point of the call, so a missing one is an error and not an option as
    // it is for `error`.
    if (!paths) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("No clipboard output was provided.")));
        return false;
    }
    *paths = ReadClipboardFilePaths();
    // The list was replaced as a whole, so on failure the caller holds an empty one and not its
    // earlier contents.
    if (!paths->empty())
        return true;
    SetRequestText(error, BridgeRefusal(wxTRANSLATE("The clipboard does not contain file paths.")));
    return false;
}

// Shared by the two refreshes below, which differ only in `select`. It starts nothing while a scan
// is running or when no folder is shown, and it does not end the mutation, which stays with the
// caller.
bool ExplorerController::RefreshWithKeys(const std::vector<std::string>& paths, bool select, wxString* error)
{
    // Only the mutation's holder knows what it changed; outside one the
    // folder monitor reports changes itself.
    if (!m_mutationBusy || m_closed || (m_host.closing && m_host.closing()) || !m_model || m_model->IsScanning() ||
        Presentation().folderPath.empty()) {
        SetRequestText(error, BridgeRefusal(wxTRANSLATE("Explorer is not ready to refresh changed files.")));
        return false;
    }
    std::vector<std::string> keys;
    keys.reserve(paths.size());
    // All keys are made before the rescan is requested: one path without a key refuses the whole
    // request and no scan starts. An empty list passes through with no keys.
    for (const std::string& path : paths) {
        std::error_code keyError;
        std::string key = MakeExplorerPathKey(path, &keyError);
        if (keyError || key.empty()) {
            SetRequestText(error, BridgeRefusal(wxTRANSLATE("A changed SVG path could not be reconciled.")));
            return false;
        }
        keys.push_back(std::move(key));
    }
    if (m_model->RefreshAndSelect(std::move(keys), select))
        return true;
    SetRequestText(error, BridgeRefusal(wxTRANSLATE("Explorer could not refresh the current folder.")));
    return false;
}

bool ExplorerController::RefreshExplorerChangedPaths(const std::vector<std::string>& paths, wxString* error)
{
    return RefreshWithKeys(paths, false, error);
}

bool ExplorerController::RefreshExplorerSelecting(const std::vector<std::string>& paths, wxString* error)
{
    return RefreshWithKeys(paths, true, error);
}

// ---- binding ----

// The Explorer's commands on the window, in the order they always were. The
// binding starts here because this file stands on the other two: the file
// commands call the mutations and the navigation, the mutations call the
// navigation, and the navigation calls neither.
void ExplorerController::Bind()
{
    BindNavigationCommands();
    BindMutationCommands();
    BindFileCommands();
}

void ExplorerController::BindFileCommands()
{
    wxFrame* window = m_host.window;
    // Delete and Rename are the editor's commands too: each acts here only
    // while the Explorer is shown and passes the event on otherwise, and
    // while a text field has the keyboard.
    const auto bind = [this, window](int id, void (ExplorerController::*action)()) {
        // One handler shape for both commands. The action is a member pointer, so each command
        // still makes its own checks when it is called.
        window->Bind(
            wxEVT_MENU,
            [this, action](wxCommandEvent& event) {
                // With no focused window FindFocus gives null, the cast gives null too, and the
                // Explorer acts. With a text field focused, Delete must remove text and not files.
                if (m_closed || !m_model || !m_host.explorerShown() ||
                    dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
                    // Skip lets the event go on to the next handler; without it the editor's own
                    // Delete and Rename would never run.
                    event.Skip();
                    return;
                }
                (this->*action)();
            },
            id);
    };
    bind(kCommandClear, &ExplorerController::DeleteSelectedIcons);
    bind(kCommandRename, &ExplorerController::RenameSelection);
    // This command belongs to the Explorer alone, so the event is not passed on. CreateNewIcon
    // itself checks that the page is shown and idle.
    window->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (!m_closed)
                CreateNewIcon();
        },
        kCommandExplorerNewIcon);
    // `m_closed` comes first, so that after closing CanCreateNewIcon is not run and neither the
    // host's hooks nor the model are asked.
    window->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_closed && CanCreateNewIcon()); },
        kCommandExplorerNewIcon);
    // Auto Save Icons: one setting for the process, always available.
    window->Bind(
        wxEVT_MENU, [](wxCommandEvent& event) { SetExplorerAutoSaveIcons(event.IsChecked()); },
        kCommandExplorerAutoSave);
    // The check mark is read from the setting at each update and not remembered here, so a change
    // made elsewhere in the process shows as well.
    window->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            event.Enable(true);
            event.Check(ExplorerAutoSaveIconsEnabled());
        },
        kCommandExplorerAutoSave);
    // The page's button takes the same path as the menu command, so both are subject to the same
    // checks.
    if (IconExplorerPage* page = m_host.page)
        page->SetNewIconAction([this] {
            if (!m_closed)
                CreateNewIcon();
        });
}

}  // namespace sw

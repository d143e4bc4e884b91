// The Explorer's changes to the shown folder: new folders, icons grouped
// into a new folder and empty folders deleted. Each runs alone under the
// mutation mark with the folder monitor suspended, so that the folder's own
// change notes do not start a second rescan beside the one that shows the
// result; every text a caller or the user reads is chosen here.
#include "editor/controllers/explorer/ExplorerController.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "common/runtime/EditorMessages.h"
#include "editor/actions/ActionIds.h"
#include "explorer/model/ExplorerFavorites.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerFolderTransactions.h"
#include "explorer/ui/ExplorerFailureMessages.h"
#include "explorer/ui/ExplorerFavoritesMenu.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "svg/document/DocumentServices.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// The byte length is passed along, so the text is not cut at an embedded NUL. wxString::FromUTF8
// gives an empty string when the bytes are not valid UTF-8, so a path in another encoding shows as
// blank.
wxString MutationUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// Error outputs are optional throughout these commands: a null target means that the caller wants
// no text. The target is written only when there is something to tell, so its old content stays on
// success.
void SetMutationText(wxString* target, const wxString& text)
{
    if (target)
        *target = text;
}

// The operating system's words after the message, when it gave any.
wxString WithSystemText(const wxString& message, const std::error_code& error)
{
    if (!error)
        return message;
    const wxString system = MutationUtf8(error.message());
    // With no message of its own the text is the system's words alone, without the blank line
    // before them. GroupMessage and DeleteFolderMessage pass an empty message for the statuses
    // that need none, so those give an empty text only while the error code is zero too.
    return message.empty() ? system : message + wxS("\n\n") + system;
}

// English for the bridge; the New Folder window's (`shown`) looked up.
wxString MutationText(const char* english, bool shown) { return ExplorerText(english, shown); }

// Turns the outcome of CreateExplorerFolder into one sentence. Created gives an empty string,
// which the caller takes as nothing to report. The switch has no default label, so a new status
// needs its own case here or it ends as an empty text as well.
wxString CreateFolderMessage(const IconExplorerCreateFolderResult& result, bool shown)
{
    switch (result.status) {
    case IconExplorerCreateFolderStatus::InvalidName:
        return ExplorerFolderNameMessage(static_cast<int>(result.nameCheck), shown);
    case IconExplorerCreateFolderStatus::FolderUnavailable:
        return MutationText(wxTRANSLATE("The current Explorer folder is not available."), shown);
    case IconExplorerCreateFolderStatus::FolderChanged:
        return MutationText(wxTRANSLATE("The current Explorer folder changed before the new folder could be created."), shown);
    case IconExplorerCreateFolderStatus::FolderExists:
        return MutationText(wxTRANSLATE("A folder with that name already exists."), shown);
    case IconExplorerCreateFolderStatus::FileExists:
        return MutationText(wxTRANSLATE("A file with that name already exists."), shown);
    case IconExplorerCreateFolderStatus::FilesystemFailure:
        // The system's words go inside the sentence here, not after it as WithSystemText puts
        // them. A zero error code takes the plain sentence instead, because its message would only
        // say that nothing went wrong.
        if (result.error)
            return wxString::Format(MutationText(wxTRANSLATE("The folder could not be created: %s"), shown), MutationUtf8(result.error.message()));
        return MutationText(wxTRANSLATE("The folder could not be created."), shown);
    case IconExplorerCreateFolderStatus::Created:
        break;
    }
    return wxString();
}

// `move` only picks the wording of the Failed case; `shown` chooses between looked-up and English
// text, as in MutationText. The statuses that set a text fall through to the last line, which adds
// the system's words when there are some.
wxString GroupMessage(const IconExplorerGroupIconsResult& result, bool move, bool shown)
{
    // A refused name outranks the status and returns at once, so neither the status text nor the
    // system error is added to it.
    if (result.refusal.Refused())
        return ExplorerNameRefusalText(result.refusal, shown);
    wxString text;
    switch (result.status) {
    case IconExplorerGroupStatus::InvalidName:
        text = ExplorerFolderNameMessage(static_cast<int>(result.nameCheck), shown);
        break;
    case IconExplorerGroupStatus::FolderUnavailable:
        text = MutationText(wxTRANSLATE("The current Explorer folder is not available."), shown);
        break;
    case IconExplorerGroupStatus::SelectionChanged:
        text = MutationText(wxTRANSLATE("The Explorer selection changed before the icons could be grouped."), shown);
        break;
    case IconExplorerGroupStatus::NoSvgSelected:
        text = MutationText(wxTRANSLATE("Select one or more SVG files to group."), shown);
        break;
    case IconExplorerGroupStatus::FolderExists:
        text = MutationText(wxTRANSLATE("A folder with this name already exists."), shown);
        break;
    case IconExplorerGroupStatus::FileExists:
        text = MutationText(wxTRANSLATE("A file with this name already exists."), shown);
        break;
    case IconExplorerGroupStatus::OpenInEditor:
        text = MutationText(wxTRANSLATE("Close the selected icon in the Editor before moving it."), shown);
        break;
    case IconExplorerGroupStatus::Failed:
        text = move ? MutationText(wxTRANSLATE("The icons could not be moved. No icons were grouped."), shown)
                    : MutationText(wxTRANSLATE("The icons could not be copied. No icons were grouped."), shown);
        break;
    case IconExplorerGroupStatus::ValidationFailed:
        text = MutationText(wxTRANSLATE("A copied SVG could not be validated. No icons were grouped."), shown);
        break;
    case IconExplorerGroupStatus::NotFullyUndone:
        text = MutationText(wxTRANSLATE("The operation failed and could not be fully rolled back. Refresh Explorer and inspect the reported "
                 "paths."), shown);
        // One line for each failure: the destination path, or the source path when no destination
        // was recorded. The user needs these paths to inspect what the undo left behind.
        for (const IconExplorerTransferFailure& failure : result.failures)
            text += wxS("\n") + MutationUtf8(failure.destination.empty() ? failure.source : failure.destination);
        break;
    case IconExplorerGroupStatus::Grouped:
        break;
    }
    return WithSystemText(text, result.error);
}

// Has no `shown` choice: these texts are looked up with _() for each caller of DeleteFolder.
wxString DeleteFolderMessage(const IconExplorerDeleteFolderResult& result)
{
    wxString text;
    switch (result.status) {
    case IconExplorerDeleteFolderStatus::Busy:
        text = _("The Explorer workspace is busy.");
        break;
    case IconExplorerDeleteFolderStatus::NotEligible:
        text = _("The folder is not an eligible direct child of the current Explorer folder.");
        break;
    case IconExplorerDeleteFolderStatus::FolderChanged:
        text = _("The folder changed before it could be deleted. Refresh the folder and try again.");
        break;
    case IconExplorerDeleteFolderStatus::NotEmpty:
        text = _("The folder is not empty.");
        break;
    case IconExplorerDeleteFolderStatus::Failed:
        text = _("The folder could not be deleted.");
        break;
    case IconExplorerDeleteFolderStatus::Deleted:
        break;
    }
    return WithSystemText(text, result.error);
}

void ShowMutationWarning(const wxString& message, const wxString& caption)
{
    swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_WARNING, caption, {});
}

}  // namespace

// ---- the guard ----

bool ExplorerController::IsIdle(bool allowModal) const
{
    // The order matters: m_model is tested first, so that IsScanning and the later tests run only
    // with a model. `allowModal` lifts the modal dialog test and no other; a running activation,
    // mutation or scan, or an empty folder path, still refuses.
    return m_model && !m_closed && !(m_host.closing && m_host.closing()) &&
           (allowModal || !(m_host.modalDialogShown && m_host.modalDialogShown())) && !m_activationBusy &&
           !m_mutationBusy && !m_model->IsScanning() && !Presentation().folderPath.empty();
}

// Takes the mutation mark, or refuses and changes nothing but the error text. Unlike IsIdle(true)
// it has no way round the modal dialog test, so a dialog must have ended its modal loop before a
// command that uses this may run. A true answer must be paired with EndMutation.
bool ExplorerController::BeginMutation(wxString* error)
{
    // The order of the tests is the order of the reasons a caller may see
    // in a log; the answer is the same for each.
    const bool refused = m_closed || (m_host.closing && m_host.closing()) ||
                         (m_host.modalDialogShown && m_host.modalDialogShown()) || m_activationBusy ||
                         m_mutationBusy || !m_model || m_model->IsScanning() || Presentation().folderPath.empty();
    if (refused) {
        SetMutationText(error, _("Explorer mutation is busy."));
        return false;
    }
    // The mark is set before the host is told, so a command that the host's callback might start
    // is already refused by the tests above.
    m_mutationBusy = true;
    if (m_host.setMutationBusy)
        m_host.setMutationBusy(true);
    // An operation that reports nothing (a rename) must not leave the report
    // of the one before ("1 SVG file duplicated.") standing as its own.
    if (m_host.resetStatus)
        m_host.resetStatus();
    // Reached only after the tests have passed. A refused call has therefore suspended nothing and
    // needs no EndMutation to resume the monitor.
    m_model->SuspendFolderMonitor();
    return true;
}

// May be called twice for one mutation: the second call finds the mark cleared and returns, so the
// monitor is resumed and the host told once. CreateFolderFromMcp relies on this when it ends early
// and its guard ends again.
void ExplorerController::EndMutation()
{
    if (!m_mutationBusy)
        return;
    // The monitor is resumed while the mark still stands, so a command started from within the
    // resume would still be refused.
    if (m_model)
        m_model->ResumeFolderMonitor();
    m_mutationBusy = false;
    if (m_host.setMutationBusy)
        m_host.setMutationBusy(false);
    // An operation that found the leftovers of one cut short put them right
    // before it began: that is told too.
    TellRecoveries();
}

namespace {

// Ends the mutation on every way out of the command that began it.
class ExplorerMutationEnd {
public:
    // Does not begin anything. Make it only after the mark has been taken by the same command:
    // made before a refusal, its destructor would end the mutation of another operation that is
    // still running.
    explicit ExplorerMutationEnd(ExplorerController& owner) : m_owner(owner) {}
    ~ExplorerMutationEnd() { m_owner.EndMutation(); }
    // A copy would call EndMutation a second time, which could end a later mutation that had begun
    // in between.
    ExplorerMutationEnd(const ExplorerMutationEnd&) = delete;
    ExplorerMutationEnd& operator=(const ExplorerMutationEnd&) = delete;

private:
    // Not owned. The guard lives on the stack of a method of this same controller, so the
    // controller must last until that method returns.
    ExplorerController& m_owner;
};

}  // namespace

// Run before the listing is refreshed or another folder is opened. With a page the filter is
// cleared through the page; only without one is the model's filter text emptied directly.
void ExplorerController::ClearFilterForResult()
{
    // The new item must be visible whatever the filter held.
    if (IconExplorerPage* page = m_host.page)
        page->ClearFilter();
    else if (m_model)
        m_model->SetFilterText(std::string());
}

// ---- new folder ----

bool ExplorerController::CreateFolderFromMcp(const wxString& name, std::string* createdPath, wxString* error,
                                             bool* refreshStarted, bool* selectionPending, bool shown)
{
    // The outputs are reset before the first refusal, so a caller that reuses its variables cannot
    // read the path or flags of an earlier call. Each of them may be null.
    if (createdPath)
        createdPath->clear();
    if (refreshStarted)
        *refreshStarted = false;
    if (selectionPending)
        *selectionPending = false;
    // The New Folder dialog is itself modal; only its own callback may
    // create while it is shown.
    if (!IsIdle(m_newFolderDialogCallback)) {
        SetMutationText(error, MutationText(wxTRANSLATE("The Explorer workspace is busy."), shown));
        return false;
    }
    // The steps of BeginMutation are written out here because that method refuses while a modal
    // dialog is shown, and the New Folder dialog is still open when its callback gets here.
    m_mutationBusy = true;
    if (m_host.setMutationBusy)
        m_host.setMutationBusy(true);
    m_model->SuspendFolderMonitor();
    // From here on each early return ends the mutation and resumes the monitor.
    const ExplorerMutationEnd end(*this);

    const std::optional<IconExplorerResolvedFolderMutationTarget> target = m_model->CurrentFolderTarget();
    if (!target) {
        SetMutationText(error, MutationText(wxTRANSLATE("The current Explorer folder is not available."), shown));
        return false;
    }
    IconExplorerCreateFolderHooks hooks;
    // The folder was resolved above, but the creation asks again through this hook whether it is
    // still the current one. The hook captures `this` only and is used during the call below,
    // while the controller is busy.
    hooks.verifyFolderTarget = [this](const IconExplorerResolvedFolderMutationTarget& folder) {
        return m_model && m_model->IsCurrentFolderTarget(folder);
    };
    const IconExplorerCreateFolderResult result = CreateExplorerFolder(*target, name.utf8_string(), hooks);
    if (result.status != IconExplorerCreateFolderStatus::Created) {
        // An empty message leaves the caller's text as it was; the false return still tells of the
        // failure.
        if (const wxString message = CreateFolderMessage(result, shown); !message.empty())
            SetMutationText(error, message);
        return false;
    }
    if (createdPath)
        *createdPath = result.path;
    // The folder exists on disk from here on, so nothing below turns the result into a failure.
    // The recent list is changed first, then saved, then shown on the page.
    m_recent.Add({result.path, result.key});
    SaveRecentFolders();
    RefreshRecentFoldersOnPage();
    ClearFilterForResult();
    // False means that the rescan did not start, not that the folder is missing. The caller learns
    // it through `refreshStarted`, and the retry below takes over when there is a window.
    const bool started = m_model->RefreshAndSelect({result.key}, true);
    if (refreshStarted)
        *refreshStarted = started;
    // Set even when the refresh did not start: with a window, the deferred retry asks for the same
    // key to be selected.
    if (selectionPending)
        *selectionPending = true;
    if (!started && m_host.window) {
        // The retry runs from the event loop after this method has returned, and the controller
        // may be gone by then. The lambda locks this weak pointer and reads the flag before it
        // touches `this`; the folder, key and path are copied because the locals they come from
        // will not exist any more.
        const std::weak_ptr<bool> alive = m_alive;
        const IconExplorerResolvedFolderMutationTarget folder = *target;
        m_host.window->CallAfter([this, alive, folder, key = result.key, path = result.path] {
            if (const std::shared_ptr<bool> live = alive.lock(); live && *live)
                RetryCreatedFolderRefresh(folder, key, path);
        });
    }
    // Ended by hand so that the mark is cleared and the monitor resumed before the host is asked
    // to show the Explorer. The guard's own call on return then finds no mark and does nothing.
    EndMutation();
    if (m_host.showExplorer)
        m_host.showExplorer();
    return true;
}

// Second and last try to show a folder that was created. If the user has gone to another folder
// meanwhile, the target is no longer current and no refresh is tried; the warning then gives the
// path. Nothing is shown once the controller is closed or the window is closing.
void ExplorerController::RetryCreatedFolderRefresh(const IconExplorerResolvedFolderMutationTarget& target,
                                                   const std::string& key, const std::string& path)
{
    const bool closed = m_closed || (m_host.closing && m_host.closing());
    if (!closed && m_model && m_model->IsCurrentFolderTarget(target)) {
        ClearFilterForResult();
        if (m_model->RefreshAndSelect({key}, true))
            return;
    }
    if (!closed)
        ShowMutationWarning(wxString::Format(_("The folder was created, but the Explorer refresh could not be "
                                               "started. Use File > Refresh Folder to reconcile it: %s"),
                                             MutationUtf8(path)),
                            _("New Folder"));
}

// Does not ask for an idle controller, so the dialog can open during a scan. The attempt to create
// is then refused by CreateFolderFromMcp, whose text goes back to the dialog through `message`.
// The host must supply `explorerShown`, which is called here without a test for an empty function,
// unlike `closing` and `modalDialogShown`.
void ExplorerController::ShowNewFolderDialog()
{
    if (!m_model || m_closed || !m_host.explorerShown() || (m_host.closing && m_host.closing()) ||
        (m_host.modalDialogShown && m_host.modalDialogShown()))
        return;
    NewExplorerFolderDialog dialog(m_host.window, [this](const wxString& name, wxString& message) {
        // Raised around this one call only. While the dialog merely stands open the flag is false,
        // so a request to create a folder from elsewhere is refused on account of the modal
        // dialog.
        m_newFolderDialogCallback = true;
        const bool created = CreateFolderFromMcp(name, nullptr, &message, nullptr, nullptr, true);
        m_newFolderDialogCallback = false;
        return created;
    });
    dialog.ShowModal();
}

// ---- delete an empty folder ----

bool ExplorerController::IsDeleteBusy() const
{
    // The tests of IsIdle turned round, except that an empty folder path does not count as busy
    // here; BeginMutation still refuses that case. The missing model comes first, so that
    // IsScanning is reached only with a model.
    return !m_model || m_closed || (m_host.closing && m_host.closing()) ||
           (m_host.modalDialogShown && m_host.modalDialogShown()) || m_activationBusy || m_mutationBusy ||
           m_model->IsScanning();
}

// Returns true once the folder is deleted, even if the listing could not be refreshed; that is
// told apart by `refreshStarted`. The checks run from cheap to binding: busy state, then the path,
// then the mark, and only then the transaction.
bool ExplorerController::DeleteFolder(const std::string& path, IconExplorerDeleteFolderResult* result,
                                      wxString* error, bool* refreshStarted)
{
    IconExplorerDeleteFolderResult local;
    // The work is done on the caller's result when there is one, else on a local, so the code
    // below needs no null tests. It is then reset, so nothing of an earlier deletion remains in a
    // reused result.
    IconExplorerDeleteFolderResult& out = result ? *result : local;
    out = IconExplorerDeleteFolderResult();
    if (refreshStarted)
        *refreshStarted = false;
    if (IsDeleteBusy()) {
        out.status = IconExplorerDeleteFolderStatus::Busy;
        SetMutationText(error, _("The Explorer workspace is busy."));
        return false;
    }
    // The path is looked up in the model instead of being used as given, so a path that the model
    // does not resolve, or one that resolves to a file, is refused before anything on disk is
    // touched.
    const std::optional<IconExplorerResolvedFileOperationTarget> target = m_model->ResolveFolderTargetByPath(path);
    if (!target || target->entry.kind != IconExplorerEntryKind::Folder) {
        out.status = IconExplorerDeleteFolderStatus::NotEligible;
        SetMutationText(error, _("The folder is not an eligible direct child of the current Explorer folder."));
        return false;
    }
    if (!BeginMutation(error)) {
        out.status = IconExplorerDeleteFolderStatus::Busy;
        return false;
    }
    // Made after BeginMutation has answered true; the refusal above returns without it and so
    // leaves a running mutation alone.
    const ExplorerMutationEnd end(*this);
    IconExplorerDeleteFolderHooks hooks;
    // The target was resolved before the monitor was suspended, so the transaction can have it
    // checked again. Both the model's view of the entry and the controller's own check must agree.
    hooks.verifyTarget = [this](const IconExplorerResolvedFileOperationTarget& folder) {
        return m_model && m_model->IsFileTargetCurrent(folder, false) && VerifyFileOperationTarget(folder);
    };
    out = DeleteExplorerFolderTransaction(*target, hooks);
    if (out.status != IconExplorerDeleteFolderStatus::Deleted) {
        SetMutationText(error, DeleteFolderMessage(out));
        return false;
    }
    // The list is saved and drawn anew only when the deleted folder was in it.
    if (m_recent.Remove(out.key)) {
        SaveRecentFolders();
        RefreshRecentFoldersOnPage();
    }
    // Started while the mark is still set; the guard resumes the monitor after the return value is
    // made.
    const bool started = m_model->Refresh();
    if (refreshStarted)
        *refreshStarted = started;
    return true;
}

// Decides from the model's counts, without reading the disk, because the menu's update handler
// asks it again and again. DeleteFolder makes its own checks when the command runs, so a true
// answer here is no promise that the deletion will succeed.
bool ExplorerController::CanDeleteSelectedFolder() const
{
    if (!m_host.explorerShown() || !IsIdle(false))
        return false;
    const IconExplorerPresentation& presentation = Presentation();
    if (presentation.selectedIds.size() != 1)
        return false;
    const std::optional<IconExplorerResolvedFileOperationTarget> target = m_model->CurrentFolderMutationTarget();
    if (!target || target->entry.kind != IconExplorerEntryKind::Folder)
        return false;
    const auto listed = std::find_if(presentation.entries.begin(), presentation.entries.end(),
                                     [&](const IconExplorerEntry& entry) { return entry.id == target->entry.id; });
    if (listed == presentation.entries.end())
        return false;
    // Folder counts refer to entries by their index in the listing. A folder that is fourth in
    // `entries` has position 3 and needs a count with index 3.
    const auto position = static_cast<std::uint64_t>(listed - presentation.entries.begin());
    // Only a count that finished and met nothing at all, SVG or not: a
    // pending or failed count proves nothing about the folder.
    return std::any_of(presentation.folderCounts.begin(), presentation.folderCounts.end(),
                       [&](const IconExplorerFolderCount& count) {
                           // The token and key must match as well as the index, so a count that
                           // belongs to another entry at the same place is not taken. For position
                           // 3, a matching count with state 1 and 0 entries visited allows the
                           // deletion; the same count with 2 entries visited does not.
                           return count.index == position && count.token == target->entry.id.token &&
                                  count.key == target->entry.id.key && count.state == 1 && count.entriesVisited == 0;
                       });
}

void ExplorerController::ConfirmDeleteFolder()
{
    if (!m_model || !m_host.explorerShown() || Presentation().selectedIds.size() != 1)
        return;
    // Held by value while the question is open. Only its path is used afterwards, and DeleteFolder
    // resolves that path afresh, so a listing that changed meanwhile is noticed.
    const std::optional<IconExplorerResolvedFileOperationTarget> target = m_model->CurrentFolderMutationTarget();
    if (!target || target->entry.kind != IconExplorerEntryKind::Folder)
        return;
    const int answer = qvMessageBox(wxString::Format(_("Delete folder \"%s\"?\n\nThis action cannot be undone."),
                                                     MutationUtf8(target->entry.displayName)),
                                    wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, wxString(), _("Delete Folder"),
                                    m_host.window, nullptr, wxString(), wxString(), wxString(), wxString(), wxID_NO);
    // Only an explicit Yes goes on; No is the default button, so Enter alone deletes nothing.
    if (answer != wxYES)
        return;
    wxString error;
    bool started = false;
    // Two separate outcomes need telling: a failed deletion shows the error text, while a deletion
    // whose refresh did not start gets a warning, since the list still shows the folder.
    if (!DeleteFolder(target->entry.id.path, nullptr, &error, &started)) {
        if (m_host.showError)
            m_host.showError(error, _("Delete Folder"));
    } else if (!started) {
        ShowMutationWarning(_("The folder was deleted, but the Explorer refresh could not be started. Use File > "
                              "Refresh Folder to reconcile it."),
                            _("Delete Folder"));
    }
}

// ---- group icons into a new folder ----

bool ExplorerController::GroupIconsFromMcp(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                           const wxString& folderName, bool move, IconExplorerGroupIconsResult* result,
                                           wxString* error, bool* folderOpened, bool* refreshStarted,
                                           bool shown)
{
    IconExplorerGroupIconsResult local;
    IconExplorerGroupIconsResult& out = result ? *result : local;
    out = IconExplorerGroupIconsResult();
    if (folderOpened)
        *folderOpened = false;
    if (refreshStarted)
        *refreshStarted = false;
    // Called without IsIdle before it, so this is the only gate for callers that come here
    // directly. No guard exists yet, hence the plain return.
    if (!BeginMutation(error))
        return false;
    const std::string name = folderName.utf8_string();
    {
        // The guard belongs to this inner block, so its destructor ends the mutation at the
        // closing brace, before the filter is cleared and the new folder opened.
        const ExplorerMutationEnd end(*this);
        const std::optional<IconExplorerResolvedFolderMutationTarget> folder = m_model->CurrentFolderTarget();
        if (!folder) {
            SetMutationText(error, MutationText(wxTRANSLATE("The current Explorer folder is not available."), shown));
            return false;
        }
        IconExplorerGroupIconsRequest request;
        request.folderTarget = *folder;
        request.targets = targets;
        request.folderName = name;
        request.move = move;
        // The path of the open document goes along with the request only when there is one;
        // otherwise the field keeps its initial value.
        if (m_host.activeDocumentPath) {
            const wxString open = m_host.activeDocumentPath();
            if (!open.empty())
                request.openDocumentPath = open.utf8_string();
        }
        IconExplorerGroupHooks hooks;
        // Inside this lambda `shown` is the folder target and hides the method's bool of the same
        // name, which chooses the language of the texts.
        hooks.createFolder.verifyFolderTarget = [this](const IconExplorerResolvedFolderMutationTarget& shown) {
            return m_model && m_model->IsCurrentFolderTarget(shown);
        };
        // Files are checked against the disk here, where DeleteFolder asks the model whether its
        // folder target is current. The controller's own check is the same in both.
        hooks.fileOperations.verifyTarget = [this](const IconExplorerResolvedFileOperationTarget& file) {
            return m_model && m_model->VerifyFileTargetOnDisk(file) && VerifyFileOperationTarget(file);
        };
        out = GroupExplorerIcons(request, hooks);
        if (out.status != IconExplorerGroupStatus::Grouped) {
            SetMutationText(error, GroupMessage(out, move, shown));
            return false;
        }
    }
    // The mutation has ended: the navigation into the new folder is an
    // ordinary one.
    ClearFilterForResult();
    // On success `refreshStarted` stays false: opening the new folder takes the place of a refresh
    // of the old one.
    if (OpenFolder(out.folderPath, ExplorerNavigationReason::EnterFolder, false)) {
        if (folderOpened)
            *folderOpened = true;
        if (m_host.showExplorer)
            m_host.showExplorer();
        return true;
    }
    // The icons are grouped but the view stays in the parent folder, so the new folder is at least
    // selected there. The model is tested again because the mutation, which had vouched for it, is
    // over.
    const bool started = m_model && m_model->RefreshAndSelect({out.folderKey}, true);
    if (refreshStarted)
        *refreshStarted = started;
    wxString text = wxString::Format(MutationText(wxTRANSLATE("The icons were grouped, but the new folder could not be opened: %s"), shown),
                                     MutationUtf8(out.folderPath));
    if (!started)
        text += wxS("\n\n") + MutationText(wxTRANSLATE("Use File > Refresh Folder to reconcile the Explorer."), shown);
    // Text is given although the method returns true. A caller must therefore look at the text on
    // success too, as GroupSelectionInFolder does.
    SetMutationText(error, text);
    return true;
}

// Gives either a target for the whole selection or nothing, never a part of it. With 3 entries
// selected of which one is a folder, 2 targets come back, 2 differs from 3, and the result is
// empty.
std::vector<IconExplorerResolvedFileOperationTarget> ExplorerController::SelectedSvgTargets() const
{
    if (!m_model)
        return {};
    std::vector<IconExplorerResolvedFileOperationTarget> targets = m_model->ResolveSelectedFileTargets();
    // Every selected entry must be an SVG file: a folder among them makes
    // the selection no group at all.
    if (targets.empty() || targets.size() != Presentation().selectedIds.size())
        return {};
    return targets;
}

void ExplorerController::GroupSelectionInFolder()
{
    if (!m_host.explorerShown() || !IsIdle(false))
        return;
    // Asked before the dialog opens so that the user is not made to type a name for a selection
    // that cannot be grouped. The targets themselves are taken later.
    if (SelectedSvgTargets().empty())
        return;
    wxString name;
    bool move = false;
    // Each round makes a new dialog filled from `name` and `move`, so after a refused name the
    // user finds the last input again. Cancel, success and every refusal that a different name
    // cannot cure leave the loop.
    for (;;) {
        IconExplorerGroupIconsDialog dialog(m_host.window, name, move);
        dialog.CentreOnParent();
        if (dialog.ShowModal() != wxID_OK)
            return;
        name = dialog.GetFolderName();
        move = dialog.GetMoveIcons();
        // Taken as the dialog closes: a refused attempt leaves its journal's
        // traces in the folder, and the folder watch's look at them lists
        // the folder anew, which the targets of an earlier listing no
        // longer match.
        const std::vector<IconExplorerResolvedFileOperationTarget> targets = SelectedSvgTargets();
        // The selection may have changed or vanished while the dialog was open.
        if (targets.empty())
            return;
        IconExplorerGroupIconsResult result;
        wxString message;
        if (GroupIconsFromMcp(targets, name, move, &result, &message, nullptr, nullptr, true)) {
            // The plural lookup takes an unsigned int, so the count is capped before the cast.
            // Where that type has 32 bits, 4294967297 would otherwise wrap to 1 and pick the
            // singular; capped, it is 1000000000 and picks the plural. The number printed is the
            // full one.
            const wxString format = wxPLURAL("%llu SVG file grouped into %s.", "%llu SVG files grouped into %s.",
                                             static_cast<unsigned>(std::min<unsigned long long>(
                                                 static_cast<unsigned long long>(result.movedCount), 1000000000u)));
            if (m_host.setStatusNotice)
                m_host.setStatusNotice(wxS(" ") + wxString::Format(format,
                                                                   static_cast<unsigned long long>(result.movedCount),
                                                                   name));
            // A message after success tells that the new folder could not be opened.
            if (!message.empty())
                ShowMutationWarning(message, _("Group in Folder"));
            return;
        }
        if (m_host.showError)
            m_host.showError(message, _("Group in Folder"));
        // Only these three statuses depend on the name typed, so only they bring the dialog back.
        // After the others the same attempt would meet the same obstacle.
        const auto code = result.status;
        if (code != IconExplorerGroupStatus::InvalidName && code != IconExplorerGroupStatus::FolderExists &&
            code != IconExplorerGroupStatus::FileExists)
            return;
    }
}

// ---- commands ----

bool ExplorerController::OpenDocumentInTargets(const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const
{
    // No host function and no open document both give an empty path, and so the answer false.
    // Paths are compared with IsSamePath rather than as plain strings.
    const wxString open = m_host.activeDocumentPath ? m_host.activeDocumentPath() : wxString();
    if (open.empty())
        return false;
    const std::string path = open.utf8_string();
    return std::any_of(targets.begin(), targets.end(), [&](const IconExplorerResolvedFileOperationTarget& target) {
        return IsSamePath(target.entry.id.path, path);
    });
}

// Picks a command and sends it to the window instead of deleting here, so the deletion passes
// through the same handlers as a menu choice; for a folder that is ConfirmDeleteFolder with its
// question.
void ExplorerController::DeleteSelection()
{
    // The Delete key chooses: one selected folder is a folder deletion,
    // a selection of SVG files only is the deletion of those icons.
    if (!m_host.explorerShown() || !IsIdle(false))
        return;
    int command = 0;
    const std::optional<IconExplorerResolvedFileOperationTarget> single = m_model->CurrentFolderMutationTarget();
    if (Presentation().selectedIds.size() == 1 && single && single->entry.kind == IconExplorerEntryKind::Folder) {
        // A folder that may not be deleted leaves the command at 0, and the key does nothing. It
        // does not fall to the icon branch, because the outer test has already settled that this
        // is a folder.
        if (CanDeleteSelectedFolder())
            command = kCommandExplorerDeleteFolder;
    } else if (!SelectedSvgTargets().empty()) {
        command = kCommandClear;
    }
    if (command == 0 || !m_host.window)
        return;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(m_host.window);
    m_host.window->GetEventHandler()->ProcessEvent(event);
}

// Needs `window` to be set, as it is used without a test. Each id gets a menu handler and the
// shared update handler, so a command added here also needs a case in OnUpdateMutationCommand to
// be enabled properly.
void ExplorerController::BindMutationCommands()
{
    wxFrame* window = m_host.window;
    const auto bind = [this, window](int id, void (ExplorerController::*action)()) {
        window->Bind(
            wxEVT_MENU,
            [this, action](wxCommandEvent&) {
                // The binding stays on the window after the controller is closed, so the test is
                // made at each command and not once at binding.
                if (!m_closed)
                    (this->*action)();
            },
            id);
        window->Bind(wxEVT_UPDATE_UI, &ExplorerController::OnUpdateMutationCommand, this, id);
    };
    bind(kCommandExplorerNewFolder, &ExplorerController::ShowNewFolderDialog);
    bind(kCommandExplorerDeleteFolder, &ExplorerController::ConfirmDeleteFolder);
    bind(kCommandExplorerGroupInFolder, &ExplorerController::GroupSelectionInFolder);
    bind(kCommandExplorerDelete, &ExplorerController::DeleteSelection);
    // Select All is the editor's command too: it acts here only while the
    // Explorer is shown and the key is not meant for a text field.
    window->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (m_closed || !m_model || !m_host.explorerShown() ||
                dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
                // Skipping passes the event on to the next handler, such as the editor's own or
                // that of the text field. With no focused window the cast gives null, which counts
                // as not being in a text field.
                event.Skip();
                return;
            }
            IconExplorerInteractionRequest request;
            request.kind = static_cast<std::uint8_t>(IconExplorerInteractionKind::SelectAll);
            m_model->ApplyInteraction(request);
        },
        kCommandSelectAll);
    if (IconExplorerPage* page = m_host.page) {
        page->SetNewFolderAction([this] {
            if (!m_closed)
                ShowNewFolderDialog();
        });
        page->SetFavoritesAction([this] {
            if (!m_closed)
                ShowFavorites();
        });
    }
}

void ExplorerController::ShowFavorites()
{
    IconExplorerPage* page = m_host.page;
    if (!page || !m_host.explorerShown() || !IsIdle(false))
        return;
    // Made for each opening: the menu reads the store afresh, so changes
    // made by other editors show.
    const IconExplorerFavoritesStore store = DefaultExplorerFavoritesStore();
    // The menu's callback may outlive this call, so it checks the controller's life token before
    // `this`, in the same way as the retry after a new folder.
    const std::weak_ptr<bool> alive = m_alive;
    ShowFavoritesMenu(m_host.window, page->FavoritesButton(), store, std::filesystem::path(Presentation().folderPath),
                      [this, alive](const std::filesystem::path& folder) {
                          const std::shared_ptr<bool> live = alive.lock();
                          if (live && *live && !m_closed)
                              OpenFolder(folder.string(), ExplorerNavigationReason::Explicit, true);
                      });
}

// Called by wxWidgets over and over while the window is idle or a menu opens, so it only reads
// state and avoids copying the target list. The tests mirror those of the commands, which make
// them again when they run.
void ExplorerController::OnUpdateMutationCommand(wxUpdateUIEvent& event)
{
    bool enable = false;
    switch (event.GetId()) {
    case kCommandExplorerNewFolder:
        enable = m_host.explorerShown() && IsIdle(false);
        break;
    case kCommandExplorerDeleteFolder:
        enable = CanDeleteSelectedFolder();
        break;
    case kCommandExplorerGroupInFolder:
        // The same rule as in SelectedSvgTargets, by counts alone: 3 selected entries with 2 file
        // targets keep the command off. IsIdle already implies a model.
        enable = m_host.explorerShown() && IsIdle(false) && m_model && m_model->SelectedFileTargetCount() != 0 &&
                 m_model->SelectedFileTargetCount() == Presentation().selectedIds.size();
        break;
    case kCommandExplorerDelete:
        if (m_host.explorerShown() && IsIdle(false)) {
            const std::optional<IconExplorerResolvedFileOperationTarget> single =
                m_model->CurrentFolderMutationTarget();
            // Splits folder from icons just as DeleteSelection does, so that the state shown for
            // the command agrees with the branch the key would take.
            if (Presentation().selectedIds.size() == 1 && single &&
                single->entry.kind == IconExplorerEntryKind::Folder) {
                enable = CanDeleteSelectedFolder();
            } else {
                // As SelectedSvgTargets gives them, without the copy.
                const std::vector<IconExplorerResolvedFileOperationTarget>& targets = m_model->SelectedFileTargets();
                // The open document is never deleted from here.
                enable = !targets.empty() && targets.size() == Presentation().selectedIds.size() &&
                         !OpenDocumentInTargets(targets);
            }
        }
        break;
    default:
        // For an id without a case the event is passed on and Enable is not called, so another
        // handler can decide.
        event.Skip();
        return;
    }
    event.Enable(enable);
}

}  // namespace sw

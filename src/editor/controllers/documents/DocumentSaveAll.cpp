// Save All across the user's editor windows: this window saves its own
// document and asks every other compatible editor window, one after
// another, to save theirs, then says what happened; and the timer's step
// through which this window answers such requests of the others.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "common/runtime/DocumentWindowCoordinator.h"
#include "common/text/TextNote.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/documents/DocumentWindowWake.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "platform/ProcessSpawn.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/ShownNote.h"
#include "ui/qvMessageBox.h"

namespace sw {

struct SaveAllState {
    std::unique_ptr<DocumentWindowCoordinator> coordinator;
    // The reason of the last failed start, so that each distinct reason is
    // logged once; empty after a start that worked.
    std::string lastError;
    std::int64_t nextStartMs = 0;
    std::int64_t nextAdvanceMs = 0;
    std::uint64_t startsTried = 0;
    // When the last incoming request was taken: a request that lands in
    // the folder is taken at once, but still no more than one per step.
    std::int64_t lastTakenMs = 0;
    bool taken = false;
    // Declared last, so that it stops watching before the coordinator goes.
    DocumentWindowWake wake;
};

void SaveAllStateDeleter::operator()(SaveAllState* state) const { delete state; }

namespace {

// Unforced starts while coordination fails, and the timer's own pace.
constexpr std::int64_t kSaveAllStartRetryMs = 5 * 1000;
constexpr std::int64_t kSaveAllStepMs = 500;
// How long another window may take before the waiting dialog appears, and
// the wait between two polls.
constexpr std::int64_t kSaveAllProgressDelayMs = 750;
constexpr int kSaveAllPollMs = 50;

// Times the wait for another window; record times use the wall clock.
std::int64_t SaveAllSteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sets a busy flag of the window for its scope; the window may go while
// dialogs run inside the scope, and is then left alone.
class SaveAllFlagScope {
public:
    SaveAllFlagScope(const std::shared_ptr<bool>& alive, bool& flag) : m_alive(alive), m_flag(flag) { m_flag = true; }
    ~SaveAllFlagScope()
    {
        if (!m_alive.expired())
            m_flag = false;
    }
    SaveAllFlagScope(const SaveAllFlagScope&) = delete;
    SaveAllFlagScope& operator=(const SaveAllFlagScope&) = delete;

private:
    std::weak_ptr<bool> m_alive;
    bool& m_flag;
};

// Lets timers, paints and other windows' answers run while this window
// waits, but no user input: the main window timer must keep answering the
// requests of other windows (as busy) and keep the own record fresh.
void SaveAllYieldWithoutInput()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
}

bool IsOwnIdentityIn(const std::vector<DocumentWindowIdentity>& windows, const DocumentWindowIdentity& own)
{
    return std::any_of(windows.begin(), windows.end(),
                       [&own](const DocumentWindowIdentity& window) { return window.Equals(own); });
}

struct SaveAllTally {
    int saved = 0;
    int unchanged = 0;
    int failed = 0;
    int busy = 0;
    int unavailable = 0;
    int notProcessed = 0;
    bool cancelled = false;
    bool possiblyInProgress = false;
};

wxString SaveAllSummaryText(const SaveAllTally& tally)
{
    wxString message = wxString::Format(
        _("Saved: %d\nUnchanged: %d\nFailed: %d\nBusy: %d\nUnavailable or unconfirmed: %d\nNot processed: %d"),
        tally.saved, tally.unchanged, tally.failed, tally.busy, tally.unavailable, tally.notProcessed);
    if (tally.cancelled)
        message = _("Save All was cancelled. Files already saved remain saved.") + wxS("\n\n") + message;
    if (tally.possiblyInProgress)
        message += wxS("\n\n") + _("A save may still be in progress in another window. Check that window before "
                                   "retrying; its outcome has not been counted as saved.");
    message += wxS("\n\n") + _("Only compatible windows running this application executable are included.");
    return message;
}

}  // namespace

void DocumentController::BindSaveAll()
{
    m_host.window->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSaveAll(); }, kCommandSaveAll);
    m_host.window->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!IsSaveAllBlocked(true)); }, kCommandSaveAll);
}

void DocumentController::StopSaveAllCoordination() { m_saveAll.reset(); }

std::uint64_t DocumentController::CoordinatorStartsTried() const { return m_saveAll ? m_saveAll->startsTried : 0; }

bool DocumentController::IsSaveAllBlocked(bool includeCapture) const
{
    // The window's guard reads the busy flags, the closing window and its
    // enabled state.
    return m_host.interactionBlocked(includeCapture);
}

bool DocumentController::EnsureDocumentWindowCoordinator(bool force)
{
    if (!m_saveAll)
        m_saveAll.reset(new SaveAllState);
    SaveAllState& state = *m_saveAll;
    if (state.coordinator && state.coordinator->IsAvailable())
        return true;
    if (m_workspaceState->closed)
        return false;
    const std::int64_t now = PaceMs();
    if (!force && now < state.nextStartMs)
        return false;
    state.nextStartMs = now + kSaveAllStartRetryMs;
    ++state.startsTried;
    if (!state.coordinator)
        state.coordinator = std::make_unique<DocumentWindowCoordinator>();
    std::string error;
    if (state.coordinator->Start(swplatform::RunningProgramPath(), m_host.version, error)) {
        state.lastError.clear();
        // Without the watch the timer's looks still find every request.
        wxWindow* window = m_host.window;
        std::weak_ptr<bool> alive = m_alive;
        state.wake.Start(state.coordinator->RuntimeDirectory(), [this, window, alive] {
            // After the folder's handler has returned.
            window->CallAfter([this, alive] {
                if (!alive.expired())
                    TakeLandedSaveAllRequest();
            });
        });
        return true;
    }
    if (error != state.lastError)
        wxLogDebug("Save All coordination unavailable: %s", wxString::FromUTF8(error));
    state.lastError = error;
    return false;
}

void DocumentController::AdvanceDocumentWindowCoordinator()
{
    if (m_workspaceState->closed)
        return;
    if (!m_saveAll)
        m_saveAll.reset(new SaveAllState);
    const std::int64_t now = PaceMs();
    if (now < m_saveAll->nextAdvanceMs)
        return;
    m_saveAll->nextAdvanceMs = now + kSaveAllStepMs;
    if (!EnsureDocumentWindowCoordinator(false))
        return;
    DocumentWindowCoordinator& coordinator = *m_saveAll->coordinator;
    SaveAllRequest request;
    std::string error;
    if (!coordinator.TakeIncomingRequest(request, error))
        return;
    m_saveAll->taken = true;
    m_saveAll->lastTakenMs = now;
    // A window that runs Save All itself, saves for another request, shows
    // a modal dialog or is otherwise blocked answers "busy" without
    // touching its document.
    SaveAllStatus outcome = SaveAllStatus::Busy;
    if (!IsSaveAllBlocked(false) && coordinator.IsRequestForThisWindow(request)) {
        std::weak_ptr<bool> self = m_alive;
        {
            SaveAllFlagScope busy(m_alive, m_documentOperationInProgress);
            outcome = SaveActiveDocumentForSaveAll(true);
        }
        if (self.expired() || !m_saveAll || m_saveAll->coordinator.get() != &coordinator)
            return;
    }
    if (!coordinator.RespondToRequest(request, static_cast<int>(outcome), std::string(), error))
        wxLogDebug("Save All response not delivered: %s", wxString::FromUTF8(error));
}

void DocumentController::TakeLandedSaveAllRequest()
{
    if (m_workspaceState->closed || !m_saveAll || !m_saveAll->coordinator || !m_saveAll->coordinator->IsAvailable())
        return;
    // At most one request per step: a second one within the step's pace
    // waits for the timer as before.
    const std::int64_t now = PaceMs();
    if (m_saveAll->taken && now < m_saveAll->lastTakenMs + kSaveAllStepMs)
        return;
    m_saveAll->nextAdvanceMs = 0;
    AdvanceDocumentWindowCoordinator();
}

SaveAllStatus DocumentController::SaveActiveDocumentForSaveAll(bool bringForward)
{
    qvSvgDocument* document = ActiveDocument();
    if (!m_host.canvas() || !document || !document->GetElementModel() || !document->IsModified())
        return SaveAllStatus::Unchanged;
    if (bringForward) {
        // A window that shows its editor already is only raised: laying it
        // out and painting it again first would hold the save up.
        if (!m_host.explorerPageActive || m_host.explorerPageActive())
            m_host.showEditorIfDocumentOpen();
        BringFrameToFront(m_host.window);
    }
    std::weak_ptr<bool> self = m_alive;
    const bool saved = document->Save();
    if (self.expired())
        return saved ? SaveAllStatus::Saved : SaveAllStatus::Failed;
    if (saved) {
        NoteDocumentSaved();
        return SaveAllStatus::Saved;
    }
    m_host.updateTitle();
    return document->WasSaveCancelled() ? SaveAllStatus::Cancelled : SaveAllStatus::Failed;
}

void DocumentController::OnSaveAll()
{
    if (IsSaveAllBlocked(false))
        return;
    const bool available = EnsureDocumentWindowCoordinator(true);
    std::string error = available ? std::string() : m_saveAll->lastError;
    std::vector<DocumentWindowIdentity> windows;
    DocumentWindowIdentity own;
    if (available) {
        DocumentWindowCoordinator& coordinator = *m_saveAll->coordinator;
        own = coordinator.Identity();
        coordinator.DiscoverWindows(windows, error);
        if (error.empty() && !IsOwnIdentityIn(windows, own)) {
            windows.push_back(own);
            std::sort(windows.begin(), windows.end(),
                      [](const DocumentWindowIdentity& a, const DocumentWindowIdentity& b) {
                          return a.pid != b.pid ? a.pid < b.pid : a.instanceId < b.instanceId;
                      });
        }
    }
    const bool peers = std::any_of(windows.begin(), windows.end(),
                                   [&own](const DocumentWindowIdentity& window) { return !window.Equals(own); });
    std::weak_ptr<bool> self = m_alive;
    SaveAllFlagScope busy(m_alive, m_saveAllInProgress);

    if (!peers) {
        SaveAllStatus outcome = SaveAllStatus::Unchanged;
        qvSvgDocument* document = ActiveDocument();
        if (document && document->IsModified()) {
            if (document->Save()) {
                if (self.expired())
                    return;
                NoteDocumentSaved();
                outcome = SaveAllStatus::Saved;
            } else {
                if (self.expired())
                    return;
                m_host.updateTitle();
                outcome = document->WasSaveCancelled() ? SaveAllStatus::Cancelled : SaveAllStatus::Failed;
            }
        }
        if (!error.empty())
            wxLogDebug("Save All peer discovery unavailable: %s", wxString::FromUTF8(error));
        if ((!available || !error.empty()) && outcome != SaveAllStatus::Cancelled) {
            wxString message = _("Other Shapewright windows could not be checked.\nOnly the current window was "
                                 "processed. Save the other icons directly.");
            // The coordination's own reason is looked up whole; a system
            // error shows as it came.
            if (!error.empty())
                message += wxS("\n\n") + ShownMessage(TextNote(), error);
            qvMessageBox(message, wxOK | wxICON_WARNING, _("Save All"), wxString(), m_host.window);
        }
        return;
    }

    SaveAllTally tally;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        bool stop = false;
        SaveAllStatus outcome = SaveAllStatus::Unchanged;
        if (windows[index].Equals(own)) {
            outcome = SaveActiveDocumentForSaveAll(true);
            if (self.expired())
                return;
        } else {
            DocumentWindowCoordinator& coordinator = *m_saveAll->coordinator;
            std::string requestError;
            const std::string token = coordinator.SendSaveAllRequest(windows[index], requestError);
            if (token.empty()) {
                ++tally.unavailable;
                continue;
            }
            std::optional<wxWindowDisabler> disabler(std::in_place);
            std::unique_ptr<wxProgressDialog> progress;
            const std::int64_t start = SaveAllSteadyMs();
            SaveAllOutcome result;
            SaveAllPollState state = SaveAllPollState::Pending;
            bool userCancelled = false;
            for (;;) {
                state = coordinator.PollSaveAllResult(token, result, requestError);
                if (state != SaveAllPollState::Pending)
                    break;
                if (!progress) {
                    if (SaveAllSteadyMs() - start >= kSaveAllProgressDelayMs) {
                        disabler.reset();
                        progress = std::make_unique<wxProgressDialog>(
                            _("Save All"),
                            _("Waiting for another Shapewright window.\nComplete any Save As or conflict dialog in "
                              "that window."),
                            100, m_host.window, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
                    } else {
                        SaveAllYieldWithoutInput();
                    }
                }
                if (progress && !progress->Pulse()) {
                    userCancelled = true;
                    break;
                }
                // Ends early when the answer lands.
                m_saveAll->wake.WaitForChange(kSaveAllPollMs);
            }
            progress.reset();
            disabler.reset();
            coordinator.FinishSaveAllRequest(token);
            if (userCancelled) {
                tally.cancelled = true;
                tally.possiblyInProgress = true;
                ++tally.unavailable;
                stop = true;
            } else if (state != SaveAllPollState::Completed) {
                ++tally.unavailable;
                tally.possiblyInProgress = true;
                stop = true;
            } else {
                outcome = result.status;
            }
        }
        if (!stop) {
            switch (outcome) {
            case SaveAllStatus::Saved:
                ++tally.saved;
                break;
            case SaveAllStatus::Unchanged:
                ++tally.unchanged;
                break;
            case SaveAllStatus::Failed:
                ++tally.failed;
                break;
            case SaveAllStatus::Busy:
                ++tally.busy;
                break;
            case SaveAllStatus::Cancelled:
                tally.cancelled = true;
                stop = true;
                break;
            }
        }
        if (stop) {
            tally.notProcessed = static_cast<int>(windows.size() - (index + 1));
            break;
        }
    }

    const bool warn = tally.failed != 0 || tally.busy != 0 || tally.unavailable != 0 || tally.possiblyInProgress;
    if (!warn && !tally.cancelled)
        return;
    qvMessageBox(SaveAllSummaryText(tally), wxOK | (warn ? wxICON_WARNING : wxICON_INFORMATION), _("Save All Results"),
                 wxString(), m_host.window);
}

}  // namespace sw

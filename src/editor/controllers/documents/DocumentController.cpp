/*
 * Swaps the document on the canvas, asks about unsaved changes, and brings the window's views in
 * line afterwards. An attach first settles what can refuse the document, then hands it to the
 * canvas, adopts or releases the inline session, resets history, selection and layers, and ends in
 * a document transition. The transition runs planned steps in order; its viewport step is queued
 * on the window, because the canvas may have no usable size yet. The workspace state's generation
 * number ties a queued viewport step to the transition that asked for it, so a stale one does
 * nothing.
 */
#include "editor/controllers/documents/DocumentController.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "common/files/SourceFile.h"
#include "common/runtime/EditorMessages.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/TextFiles.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/controllers/documents/SaveMenuLabels.h"
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/OpenSource.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "platform/ProcessSpawn.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"
#include "ui/CanvasInfoMessage.h"

namespace sw {

swsvg::DocumentServices& DocumentController::Services() { return swsvg::CurrentDocumentServices(); }

// A document that fails the check is still attached: the exception stops here, and the caller
// carries on without a proof.
void DocumentController::ProveActiveSource()
{
    ForgetProvenSource();
    try {
        CheckActiveSourceBeforeStep();
    } catch (const std::exception&) {
    }
}

DocumentController::CanvasFreeze::CanvasFreeze(wxWindow* window) : m_window(window) { m_window->Freeze(); }

DocumentController::CanvasFreeze::~CanvasFreeze() { Thaw(); }

// Clearing the pointer makes a second call harmless. The attach thaws early and the destructor
// calls this again, while wxWidgets needs each Freeze matched by exactly one Thaw.
void DocumentController::CanvasFreeze::Thaw()
{
    if (m_window) {
        m_window->Thaw();
        m_window = nullptr;
    }
}

DocumentController::DocumentController(std::shared_ptr<detail::CentralWorkspaceTransitionState> workspaceState,
                                       Host host)
    : m_workspaceState(std::move(workspaceState)), m_host(std::move(host)), m_alive(std::make_shared<bool>(true)),
      m_roadSeams(std::make_shared<DocumentRoadSeams>())
{
    // Reads m_host, since the host parameter has already been moved from in the initialiser list.
    m_exports = std::make_unique<ExportController>(
        ExportController::Host{[this] { return ActiveDocument(); }, m_host.window, m_host.settingsStore});
}

// The workers are joined before the members go, because destroying a std::thread that is still
// joinable ends the program. This can block until the slowest worker has finished.
DocumentController::~DocumentController()
{
    // A dropped open's worker reads what it holds until it ends.
    ++m_openTurn;
    TakePrefetchedOpen(wxString(), false);
    ReapOpenWorkers(true);
}

// Null when there is no canvas callback, no canvas or no document on it. The pointer is borrowed
// from the canvas, so it must not be kept across a swap of documents.
qvSvgDocument* DocumentController::ActiveDocument() const
{
    SvgCanvas* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    return canvas && canvas->HasDocument() ? canvas->GetDocument() : nullptr;
}

void DocumentController::StartRecovery()
{
    m_recovery = std::make_unique<RecoveryController>(
        *m_host.window,
        RecoveryController::Host{[this] { return ActiveDocument(); },
                                 [this](const wxString& path) { return OpenRecoveryCopy(path); },
                                 [](const wxString& path) { OpenFileInNewEditor(path); }});
}

wxString DocumentController::OfferedRecoveryCopy() const
{
    // The copy another editor left that is offered and not yet answered;
    // empty before the recovery controller exists.
    const RecoveryController* recovery = m_recovery.get();
    return recovery ? recovery->GetRecoveryPath() : wxString();
}

// A null argument installs default seams, which is why the attach can call through the pointer
// without testing it.
void DocumentController::SetDocumentRoadSeams(std::shared_ptr<DocumentRoadSeams> seams)
{
    m_roadSeams = seams ? std::move(seams) : std::make_shared<DocumentRoadSeams>();
}

// ---- Unsaved-changes question ------------------------------------------

bool DocumentController::AskToSave(const std::function<void()>& beforeQuestion)
{
    qvSvgDocument* document = ActiveDocument();
    if (m_saveQuestionShown)
        return false;
    // A close that was already answered passes without a box while both the document and its stamp
    // match. An answer taken at stamp 12 no longer counts once an edit has moved the stamp to 13.
    if (m_closeAnswer && document == m_closeAnswer->document && document &&
        document->GetEditStamp() == m_closeAnswer->editStamp)
        return true;
    // Resets the flag on every way out, exceptions included; a flag left set would make each later
    // question answer false.
    struct Shown {
        bool& flag;
        explicit Shown(bool& f) : flag(f) { flag = true; }
        ~Shown() { flag = false; }
    } shown(m_saveQuestionShown);
    SaveChangesPromptSteps steps;
    // The null test sits here alone. The steps below dereference the document unchecked, so they
    // may run only after this one has returned true.
    steps.hasUnsavedChanges = [document] { return document && document->IsModified(); };
    steps.beforeQuestion = beforeQuestion;
    steps.ask = [this, document] { return AskSaveChangesChoice(*document); };
    steps.hasFilePath = [document] { return !document->GetFilePath().empty(); };
    steps.saveInPlace = [this, document] {
        const InteractiveDocumentSaveResult result = ClassifySaveOutcome(document->Save(), *document);
        if (result == InteractiveDocumentSaveResult::Saved)
            NoteDocumentSaved();
        return result;
    };
    steps.saveAs = [this, document] { return SaveDocumentAsForPrompt(*document); };
    steps.reportSaveFailure = [] {
        Services().MessageBox(_("Save operation failed. Operation canceled."), wxOK | wxICON_ERROR, wxString(), {});
    };
    const bool goOn = RunSaveChangesPrompt(steps);
    // Taken after a save, which moves the stamp: a close that stands on this
    // answer asks again after any later edit.
    m_lastAnswer = goOn && document ? SaveAnswer{document, document->GetEditStamp()} : SaveAnswer{};
    return goOn;
}

InteractiveDirtyDocumentChoice DocumentController::AskSaveChangesChoice(const qvSvgDocument& document)
{
    const wxString text =
        FormatSaveChangesQuestion(document.GetDisplayTitle(), document.GetInlineEditBinding().has_value());
    const int answer = Services().MessageBox(text, wxYES_NO | wxCANCEL | wxICON_WARNING, _("Unsaved Changes"), {});
    if (answer == wxYES)
        return InteractiveDirtyDocumentChoice::Save;
    if (answer == wxNO)
        return InteractiveDirtyDocumentChoice::Discard;
    // Any answer other than Yes or No lands here, so an unexpected one keeps the document.
    return InteractiveDirtyDocumentChoice::Cancel;
}

InteractiveDocumentSaveResult DocumentController::SaveDocumentAsForPrompt(qvSvgDocument& document)
{
    const wxString path = Services().ChooseSavePath(_("Save SVG file"), document.GetFolder(), document.GetFileName());
    // An empty path means the user left the file dialog. It is reported as cancelled, apart from a
    // failed save, so the prompt can tell the two cases apart.
    if (path.empty())
        return InteractiveDocumentSaveResult::Cancelled;
    const InteractiveDocumentSaveResult result =
        ClassifySaveOutcome(swsvg::SaveDocumentTo(document, path, nullptr, true), document);
    if (result == InteractiveDocumentSaveResult::Saved)
        NoteDocumentSaved();
    return result;
}

// ---- Document state -----------------------------------------------------

bool DocumentController::IsDocumentLifecycleBusy() const
{
    if (m_documentOperationInProgress || m_saveAllInProgress || m_interactiveOpenInProgress)
        return true;
    if (!m_host.window->IsShownOnScreen())
        return true;
    return m_host.interactionBlocked(false);
}

// Forgets what belonged to the previous document when a new one arrives, then carries out the
// planner's steps in the order given. Steps without a case here are skipped.
void DocumentController::ApplyDocumentTransition(DocumentTransitionReason reason, bool fitToView)
{
    if (reason == DocumentTransitionReason::NewDocument || reason == DocumentTransitionReason::DocumentAttached) {
        // Dropped first, so that the timer cannot queue the previous document's viewport request
        // again.
        m_pendingViewportRequest = DeferredEditorViewportRequest{};
        // A new or attached document is no Explorer icon until the open that
        // brought it says so.
        m_documentFromExplorer = false;
        m_explorerFolder.reset();
        m_explorerIconNavigation = false;
        m_spriteFromExplorerSelection = false;
        m_spriteSavedInExplorerFolder = false;
    }
    const CentralWorkspaceTransitionPlan plan =
        sw::PlanCentralWorkspaceTransition(m_workspaceState, static_cast<int>(reason), fitToView ? 1 : 0);
    for (std::size_t i = 0; i < plan.Count(); ++i) {
        switch (plan.Step(i)) {
        case kStepSyncWorkspacePage:
            m_host.syncWorkspacePage();
            break;
        case kStepUpdateTitle:
            m_host.updateTitle();
            break;
        case kStepLayout:
            m_host.layout();
            break;
        case kStepScheduleViewport:
            // Remembered so that the deferred step can tell whether the zoom has changed since; if
            // it has, the user's view is left alone.
            m_viewportZoomAtRequest = m_host.canvas() ? m_host.canvas()->GetZoom() : 0.f;
            ScheduleEditorViewportInitialization(
                DeferredEditorViewportRequest{plan.ticket, plan.ticket.ViewportMode()});
            break;
        default:
            break;
        }
    }
}

void DocumentController::RefreshExplorerDocumentMarker()
{
    if (!m_roadSeams)
        return;
    const qvSvgDocument* document = ActiveDocument();
    // Navigation is offered for an Explorer icon, or for a sprite saved in the shown folder while
    // the document still has its sprite session. Without a document the call below turns it off in
    // both cases.
    const bool navigation = m_explorerIconNavigation || (m_spriteSavedInExplorerFolder && document &&
                                                         document->GetSpriteSession());
    m_roadSeams->MarkExplorerDocument(document ? document->GetFilePath() : wxString(),
                                      document && document->IsModified(), navigation && document);
}

void DocumentController::ScheduleEditorViewportInitialization(const DeferredEditorViewportRequest& request)
{
    // Kept besides the queued copy, so that RetryPendingViewport can queue it again when the
    // canvas was not ready.
    m_pendingViewportRequest = request;
    // The window can run the queued call after this controller is gone. The weak pointer is tested
    // before any member is touched.
    std::weak_ptr<bool> alive = m_alive;
    m_host.window->CallAfter([this, alive, request] {
        if (!alive.expired())
            ApplyDeferredEditorViewport(request);
    });
}

// Early returns for a canvas that is hidden or has no size leave the generation untouched, so the
// request can be tried again. Past those checks the request is used up, whether or not the view is
// then changed.
void DocumentController::ApplyDeferredEditorViewport(const DeferredEditorViewportRequest& request)
{
    SvgCanvas* canvas = m_host.canvas();
    if (!request.ticket.IsCurrent() || !m_host.shownOnce() || !canvas || !canvas->HasDocument())
        return;
    m_host.layout();
    // Measured after the layout call, which may have just given the canvas its size.
    const wxSize client = canvas->GetClientSize();
    if (!canvas->IsShownOnScreen() || client.x <= 0 || client.y <= 0) {
        // Tried again by the timer while the ticket is current.
        return;
    }
    detail::CentralWorkspaceTransitionState& state = *m_workspaceState;
    if (state.closed || state.generation != request.ticket.Generation())
        return;
    // Uses up the ticket. If the timer queued the same request twice with generation 7, the first
    // run sets the state to 0 and the second finds 0 instead of 7 and leaves.
    state.generation = 0;
    if (state.current != kWorkspaceEditor)
        return;
    m_pendingViewportRequest = DeferredEditorViewportRequest{};
    const float zoom = canvas->GetZoom();
    if (!(zoom == m_viewportZoomAtRequest))
        return;  // the user zoomed meanwhile
    const bool fit = request.fit == 1;
    canvas->UpdateLayout(fit);
    // Fitting can itself change the client area, say from 800 x 600 to 783 x 600. The second pass
    // fits to the new size, and there is no third, so this cannot loop.
    if (fit && canvas->GetClientSize() != client)
        canvas->UpdateLayout(true);
    m_host.repaintCanvas();
}

void DocumentController::RetryPendingViewport()
{
    if (m_pendingViewportRequest.ticket.IsCurrent())
        ScheduleEditorViewportInitialization(m_pendingViewportRequest);
}

// ---- Attaching ------------------------------------------------------------

void DocumentController::ResetViewsForNewDocument(const qvSvgDocument& document)
{
    // In an attach the canvas already holds the new document when this runs, so the callback
    // cannot reach the previous one through the canvas.
    if (m_host.documentLeft)
        m_host.documentLeft();
    m_host.history().Clear();
    IncrementTransitionCounter(m_workspaceState->transitionCounter);
    // No longer equal to the generation of a viewport step queued for the previous document, which
    // therefore gives up when it runs.
    m_workspaceState->generation = 0;
    // The locks and rows of the previous document go with it.
    ClearSelection();
    m_host.clearLayers();
    m_host.refreshSelectionInfo();
    m_host.canvas()->Refresh(true);
    // Comes after the list was emptied, so rows of the two documents do not mix.
    CurrentEditorHost().PopulateLayers(document.GetElementModel());
}

// The sprite entry and the inline session are settled before the canvas is touched, so a refusal
// there leaves the previous document with its history, selection and layers. An open waiting on
// its worker is dropped even when this attach is then refused.
bool DocumentController::AttachLoadedDocument(std::unique_ptr<qvSvgDocument> document, const wxString& path,
                                              bool interactive)
{
    if (!document)
        return false;
    // Another document takes the canvas: an open still waiting for its
    // worker would replace it afterwards.
    CancelOpenLoad();
    // 1. A `--sprite-entry` request for exactly this path is taken once.
    std::optional<std::size_t> entryIndex;
    if (const std::optional<wxString> requested = TakeSpriteEntryRequest(path)) {
        // Without a list of entry ids the request is spent and the attach goes on normally. With a
        // list, an id that is absent or occurs twice refuses the document.
        if (const std::optional<std::vector<wxString>> ids = m_roadSeams->SpriteEntryIds(*document)) {
            entryIndex = FindUniqueSpriteEntry(*ids, *requested);
            if (!entryIndex) {
                if (interactive)
                    Services().MessageBox(_("The requested SVG sprite icon ID was not found or is ambiguous."),
                                          wxOK | wxICON_WARNING, _("SVG Sprite"), {});
                return false;
            }
        }
    }
    // 2. The inline IDE session owner.
    std::unique_ptr<InlineSessionClaim> claim;
    wxString claimMessage;
    m_inlineRefusal.clear();
    if (!PrepareInlineSessionClaim(*document, claim, claimMessage)) {
        m_inlineRefusal = claimMessage;
        if (interactive && !claimMessage.empty())
            Services().MessageBox(swsvg::WrapMessageText(claimMessage), wxOK | wxICON_WARNING, _("Inline SVG Session"),
                                  {});
        return false;
    }
    // 3-7. One paint after the thaw, whatever the views refresh meanwhile.
    SvgCanvas* canvas = m_host.canvas();
    CanvasFreeze frozen(canvas);
    // Cancelled while the previous document is still in place, so a half-finished gesture is not
    // carried over to the new one.
    if (Tool* tool = canvas->GetTool())
        tool->Cancel();
    std::unique_ptr<qvSvgDocument> owned = std::move(document);
    if (!canvas->SetDocument(owned))
        return false;
    // Fetched from the canvas again, because the local pointer was handed to SetDocument and
    // cannot be relied on afterwards.
    qvSvgDocument& attached = *ActiveDocument();
    // Must follow the swap: without a new claim, the held one is compared with the active
    // document, which before the swap would still be the previous one.
    AdoptInlineSvgSessionOwner(std::move(claim), claimMessage);
    ResetViewsForNewDocument(attached);
    // Follows the reset, which clears the selection and fills the layers anew.
    if (entryIndex)
        m_roadSeams->ActivateSpriteEntry(*entryIndex);
    ProveActiveSource();
    m_host.updateStatusText();
    m_host.sourceWindow->Refresh();
    // Recovery copies stay out of the recent files, both the one on offer and the one being
    // opened, as does anything opened in a deep-link launch.
    if (!path.empty() && path != OfferedRecoveryCopy() && path != m_recoveryOpenPath && !IsLaunchedForDeepLink())
        m_host.noteRecentFile(path);
    frozen.Thaw();
    ApplyDocumentTransition(DocumentTransitionReason::DocumentAttached, true);
    return true;
}

// True with an empty claim means that the held claim already matches or that the seams do not
// object to opening without one. A message can accompany true as well; the adoption then shows it
// as a warning.
bool DocumentController::PrepareInlineSessionClaim(const qvSvgDocument& document,
                                                   std::unique_ptr<InlineSessionClaim>& claim, wxString& message)
{
    message.clear();
    claim.reset();
    if (m_inlineSessionClaim && m_inlineSessionClaim->Matches(document.GetInlineEditBinding()))
        return true;
    InlineClaimResult result = m_roadSeams->ClaimInlineSession(document);
    message = result.message;
    switch (result.outcome) {
    case InlineClaimOutcome::Busy:
    case InlineClaimOutcome::Stale:
        return false;
    case InlineClaimOutcome::Claimed:
        claim = std::move(result.claim);
        return true;
    default:
        return m_roadSeams->RejectOwnedInlineSession(document.GetFilePath(), message);
    }
}

void DocumentController::CloseInlineSvgSessionOwner(const std::string& reason)
{
    if (!m_inlineSessionClaim)
        return;
    if (!m_inlineSessionClaim->closed) {
        // Set before publishing, so that a repeated call during the report does not publish the
        // end twice. A failed report is logged, and the claim is released all the same.
        m_inlineSessionClaim->closed = true;
        wxString error;
        if (m_inlineSessionClaim->attached && !m_inlineSessionClaim->PublishLifecycle(true, reason, error))
            wxLogDebug("Inline SVG lifecycle reporting unavailable: %s", error);
    }
    m_inlineSessionClaim.reset();
}

void DocumentController::AdoptInlineSvgSessionOwner(std::unique_ptr<InlineSessionClaim> claim, const wxString& error)
{
    if (claim) {
        // The previous session is ended before the new claim takes its place; simply overwriting
        // the pointer would skip its closing report.
        CloseInlineSvgSessionOwner("document_detached");
        m_inlineSessionClaim = std::move(claim);
        InlineSessionClaim& held = *m_inlineSessionClaim;
        if (!(held.attached && !held.closed)) {
            wxString failure;
            bool published = false;
            if (!held.closed) {
                held.attached = true;
                published = held.PublishLifecycle(false, "attached", failure);
            }
            // A failed report warns the user but does not undo the adoption: the claim stays held
            // and the document stays open.
            if (!published) {
                wxLogDebug("Inline SVG lifecycle attachment unavailable: %s", failure);
                ShowCanvasWarningMessage(failure);
            }
        }
    } else {
        // No new claim was made, so the held one stays if it still matches the active document and
        // is closed otherwise.
        ReleaseDetachedInlineSvgSessionOwner();
    }
    if (!error.empty()) {
        wxLogDebug("Inline SVG owner preparation: %s", error);
        ShowCanvasWarningMessage(error);
    }
}

// Having no active document counts as a mismatch, so the claim is closed then too.
void DocumentController::ReleaseDetachedInlineSvgSessionOwner()
{
    if (!m_inlineSessionClaim)
        return;
    const qvSvgDocument* document = ActiveDocument();
    if (document && m_inlineSessionClaim->Matches(document->GetInlineEditBinding()))
        return;
    CloseInlineSvgSessionOwner("document_detached");
}

}  // namespace sw

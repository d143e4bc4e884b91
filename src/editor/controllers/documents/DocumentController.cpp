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
#include "explorer/operations/ExplorerNameRules.h"
#include "platform/ProcessSpawn.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"
#include "ui/CanvasInfoMessage.h"

namespace sw {

namespace {

// Raises and clears one of the window's busy flags, also on an exception.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

swsvg::DocumentServices& Services() { return swsvg::CurrentDocumentServices(); }

swsvg::SvgSourceDiagnostic Failure(const wxString& code, const wxString& message)
{
    return MakeOpenFailure(code, message);
}

wxString FolderOf(const wxString& path) { return wxFileName(path).GetPath(); }

// The first edit of a large icon would otherwise pay for the whole-document
// proof that later edits compare against; take it while the icon opens. A
// document that cannot be written is refused by its first edit instead.
void ProveActiveSource()
{
    ForgetProvenSource();
    try {
        CheckActiveSourceBeforeStep();
    } catch (const std::exception&) {
    }
}

// Keeps the canvas from painting until the end of the scope or Thaw().
class CanvasFreeze {
public:
    explicit CanvasFreeze(wxWindow* window) : m_window(window) { m_window->Freeze(); }
    ~CanvasFreeze() { Thaw(); }
    void Thaw()
    {
        if (m_window) {
            m_window->Thaw();
            m_window = nullptr;
        }
    }

private:
    wxWindow* m_window;
};

}  // namespace

// What one interactive open keeps while it runs.
struct DocumentController::OpenContext {
    wxString path;
    bool strict = true;
    std::function<bool()> callerGuard;
    std::function<void()> beforeQuestion;
    bool fromExplorer = false;
    bool detectLegacySprites = true;
    // The bytes read and decoded once: what the checks, the sprite steps
    // and the preparation read. Only the repair window widens them into the
    // toolkit's text.
    OpenSource input;
    bool legacyImported = false;
    // The tree the checks loaded from the decoded text, which the
    // preparation's sanitiser takes over rather than parse a large drawing
    // twice.
    swsvg::LoadedXmlTree checkedTree;
    std::unique_ptr<qvSvgDocument> prepared;
    swsvg::InteractiveDocumentOpenSteps steps;
};

DocumentController::DocumentController(std::shared_ptr<detail::CentralWorkspaceTransitionState> workspaceState,
                                       Host host)
    : m_workspaceState(std::move(workspaceState)), m_host(std::move(host)), m_alive(std::make_shared<bool>(true)),
      m_roadSeams(std::make_shared<DocumentRoadSeams>())
{
    m_exports = std::make_unique<ExportController>(
        ExportController::Host{[this] { return ActiveDocument(); }, m_host.window, m_host.settingsStore});
}

DocumentController::~DocumentController() = default;

qvSvgDocument* DocumentController::ActiveDocument() const
{
    SvgCanvas* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    return canvas && canvas->HasDocument() ? canvas->GetDocument() : nullptr;
}

void DocumentController::StartRecovery()
{
    m_recovery = std::make_unique<RecoveryController>(
        *m_host.window, RecoveryController::Host{[this] { return ActiveDocument(); },
                                                 [this](const wxString& path) { return OpenRecoveryCopy(path); }});
}

wxString DocumentController::OfferedRecoveryCopy() const
{
    // The copy another editor left that is offered and not yet answered;
    // empty before the recovery controller exists.
    const RecoveryController* recovery = m_recovery.get();
    return recovery ? recovery->GetRecoveryPath() : wxString();
}

void DocumentController::SetDocumentRoadSeams(std::shared_ptr<DocumentRoadSeams> seams)
{
    m_roadSeams = seams ? std::move(seams) : std::make_shared<DocumentRoadSeams>();
}

// ---- Unsaved-changes question ------------------------------------------

bool DocumentController::AskToSave(const std::function<void()>& beforeQuestion)
{
    qvSvgDocument* document = ActiveDocument();
    SaveChangesPromptSteps steps;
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
    return RunSaveChangesPrompt(steps);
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
    return InteractiveDirtyDocumentChoice::Cancel;
}

InteractiveDocumentSaveResult DocumentController::SaveDocumentAsForPrompt(qvSvgDocument& document)
{
    const wxString path = Services().ChooseSavePath(_("Save SVG file"), document.GetFolder(), document.GetFileName());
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

void DocumentController::ApplyDocumentTransition(DocumentTransitionReason reason, bool fitToView)
{
    if (reason == DocumentTransitionReason::NewDocument || reason == DocumentTransitionReason::DocumentAttached) {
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
    const bool navigation = m_explorerIconNavigation || (m_spriteSavedInExplorerFolder && document &&
                                                         document->GetSpriteSession());
    m_roadSeams->MarkExplorerDocument(document ? document->GetFilePath() : wxString(),
                                      document && document->IsModified(), navigation && document);
}

void DocumentController::ScheduleEditorViewportInitialization(const DeferredEditorViewportRequest& request)
{
    m_pendingViewportRequest = request;
    std::weak_ptr<bool> alive = m_alive;
    m_host.window->CallAfter([this, alive, request] {
        if (!alive.expired())
            ApplyDeferredEditorViewport(request);
    });
}

void DocumentController::ApplyDeferredEditorViewport(const DeferredEditorViewportRequest& request)
{
    SvgCanvas* canvas = m_host.canvas();
    if (!request.ticket.IsCurrent() || !m_host.shownOnce() || !canvas || !canvas->HasDocument())
        return;
    m_host.layout();
    const wxSize client = canvas->GetClientSize();
    if (!canvas->IsShownOnScreen() || client.x <= 0 || client.y <= 0) {
        // Tried again by the timer while the ticket is current.
        return;
    }
    detail::CentralWorkspaceTransitionState& state = *m_workspaceState;
    if (state.closed || state.generation != request.ticket.Generation())
        return;
    state.generation = 0;
    if (state.current != kWorkspaceEditor)
        return;
    m_pendingViewportRequest = DeferredEditorViewportRequest{};
    const float zoom = canvas->GetZoom();
    if (!(zoom == m_viewportZoomAtRequest))
        return;  // the user zoomed meanwhile
    const bool fit = request.fit == 1;
    canvas->UpdateLayout(fit);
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
    if (m_host.documentLeft)
        m_host.documentLeft();
    m_host.history().Clear();
    IncrementTransitionCounter(m_workspaceState->transitionCounter);
    m_workspaceState->generation = 0;
    // The locks and rows of the previous document go with it.
    ClearSelection();
    m_host.clearLayers();
    m_host.refreshSelectionInfo();
    m_host.canvas()->Refresh(true);
    CurrentEditorHost().PopulateLayers(document.GetElementModel());
}

bool DocumentController::AttachLoadedDocument(std::unique_ptr<qvSvgDocument> document, const wxString& path,
                                              bool interactive)
{
    if (!document)
        return false;
    // 1. A `--sprite-entry` request for exactly this path is taken once.
    std::optional<std::size_t> entryIndex;
    if (const std::optional<wxString> requested = TakeSpriteEntryRequest(path)) {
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
    if (Tool* tool = canvas->GetTool())
        tool->Cancel();
    std::unique_ptr<qvSvgDocument> owned = std::move(document);
    if (!canvas->SetDocument(owned))
        return false;
    qvSvgDocument& attached = *ActiveDocument();
    AdoptInlineSvgSessionOwner(std::move(claim), claimMessage);
    ResetViewsForNewDocument(attached);
    if (entryIndex)
        m_roadSeams->ActivateSpriteEntry(*entryIndex);
    ProveActiveSource();
    m_host.updateStatusText();
    m_host.sourceWindow->Refresh();
    if (!path.empty() && path != OfferedRecoveryCopy() && path != m_recoveryOpenPath && !IsLaunchedForDeepLink())
        m_host.noteRecentFile(path);
    frozen.Thaw();
    ApplyDocumentTransition(DocumentTransitionReason::DocumentAttached, true);
    return true;
}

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
            if (!published) {
                wxLogDebug("Inline SVG lifecycle attachment unavailable: %s", failure);
                ShowCanvasInfoMessage(failure);
            }
        }
    } else {
        ReleaseDetachedInlineSvgSessionOwner();
    }
    if (!error.empty()) {
        wxLogDebug("Inline SVG owner preparation: %s", error);
        ShowCanvasInfoMessage(error);
    }
}

void DocumentController::ReleaseDetachedInlineSvgSessionOwner()
{
    if (!m_inlineSessionClaim)
        return;
    const qvSvgDocument* document = ActiveDocument();
    if (document && m_inlineSessionClaim->Matches(document->GetInlineEditBinding()))
        return;
    CloseInlineSvgSessionOwner("document_detached");
}

// ---- Interactive open ---------------------------------------------------------

void DocumentController::FillOpenSteps(OpenContext& context)
{
    swsvg::InteractiveDocumentOpenSteps& steps = context.steps;
    steps.isAlreadyActive = [this, &context] {
        const qvSvgDocument* document = ActiveDocument();
        return document && !document->GetFilePath().empty() &&
               IsSamePath(WxToPathBytes(document->GetFilePath()), WxToPathBytes(context.path));
    };
    steps.reactivateDocument = [this] {
        ApplyDocumentTransition(DocumentTransitionReason::DocumentReactivated, false);
        BringFrameToFront(m_host.window);
    };
    steps.openedElsewhere = [&context] {
        if (IsSpriteEntryPendingFor(context.path))
            return false;
        return ActivateInstanceWithDocument(context.path.utf8_string());
    };
    steps.loadDocument = [this, &context] { return LoadDocumentForOpen(context); };
    steps.explorerTargetAccepted = [this, &context] {
        if (context.callerGuard && !context.callerGuard())
            return false;
        // The icon about to be saved for this open must not be saved for a
        // file that went meanwhile.
        IconExplorerFileIdentity identity;
        std::error_code error;
        if (IsExplorerAutoSaveDue() && !QueryExplorerFileIdentity(context.path.utf8_string(), identity, error)) {
            Services().MessageBox(_("The selected icon is no longer available. Refresh Explorer and try again."),
                                  wxOK | wxICON_ERROR, _("Auto Save Icons"), {});
            return false;
        }
        return true;
    };
    steps.replaceAccepted = [this, &context] {
        if (context.fromExplorer && IsExplorerAutoSaveDue())
            return AutoSaveExplorerIconBeforeOpen();
        return AskToSave(context.beforeQuestion);
    };
    if (context.callerGuard)
        steps.callerAccepted = context.callerGuard;
    steps.attachDocument = [this, &context] {
        if (!context.prepared)
            return false;
        return AttachLoadedDocument(std::move(context.prepared), context.legacyImported ? wxString() : context.path,
                                    true);
    };
    steps.onCancelled = [this] { ApplyDocumentTransition(DocumentTransitionReason::OpenCancelled, false); };
    steps.onFailed = [this] { ApplyDocumentTransition(DocumentTransitionReason::OpenFailed, false); };
}

InteractiveDocumentOpenResult
DocumentController::OpenDocumentPathInteractively(const wxString& path, const std::function<bool()>& callerGuard,
                                                  const std::function<void()>& beforeQuestion, bool fromExplorer,
                                                  bool detectLegacySprites)
{
    if (m_saveAllInProgress || m_documentOperationInProgress || m_interactiveOpenInProgress)
        return InteractiveDocumentOpenResult::Refused;
    InteractiveDocumentOpenResult result = InteractiveDocumentOpenResult::Failed;
    bool legacyImported = false;
    {
        BusyFlag busy(m_interactiveOpenInProgress);
        m_lastOpenFindings.clear();
        OpenContext context;
        context.path = path;
        context.strict = CurrentSettings().strictSvgSyntaxWhenOpeningIcons;
        context.callerGuard = callerGuard;
        context.beforeQuestion = beforeQuestion;
        context.fromExplorer = fromExplorer;
        context.detectLegacySprites = detectLegacySprites;
        FillOpenSteps(context);
        OpenContext* outer = m_openContext;
        m_openContext = &context;
        try {
            result = RunInteractiveOpenSteps(context.steps);
        } catch (...) {
            m_openContext = outer;
            throw;
        }
        m_openContext = outer;
        if (fromExplorer && !context.legacyImported &&
            (result == InteractiveDocumentOpenResult::Opened ||
             result == InteractiveDocumentOpenResult::AlreadyActive)) {
            m_documentFromExplorer = true;
            m_explorerIconNavigation = true;
            RefreshExplorerDocumentMarker();
        }
        legacyImported = context.legacyImported;
    }
    if (result == InteractiveDocumentOpenResult::Opened) {
        EnableNewDocumentDialog();
        if (legacyImported)
            ShowCanvasInfoMessage(_("Legacy SVG sprite imported. Save to create the new symbol sprite."));
        else
            ShowEmbeddedStylesInformation();
    }
    return result;
}

bool DocumentController::IsExplorerAutoSaveDue() const
{
    const qvSvgDocument* document = ActiveDocument();
    return m_documentFromExplorer && document && document->IsModified() && !document->IsMarkedModified() &&
           ExplorerAutoSaveIconsEnabled();
}

bool DocumentController::AutoSaveExplorerIconBeforeOpen()
{
    qvSvgDocument* document = ActiveDocument();
    if (!m_host.canvas() || !document)
        return false;
    const auto failed = [this](const wxString& detail) {
        m_host.showEditorIfDocumentOpen();
        wxString message =
            _("The icon could not be saved automatically. Save it manually before opening another icon.");
        if (!detail.empty())
            message += wxS("\n\n") + detail;
        Services().MessageBox(message, wxOK | wxICON_ERROR, _("Auto Save Icons"), {});
        return false;
    };
    if (!document->GetFilePath().empty()) {
        wxString error;
        if (!document->SaveForAutoSave(wxString(), &error))
            return failed(error);
        NoteDocumentSaved();
        return true;
    }
    // A new icon goes into the folder it was made for, and only while that
    // folder is still the one it was (not deleted, not replaced).
    if (!m_explorerFolder || !VerifyFolderMutationTarget(*m_explorerFolder)) {
        m_host.showEditorIfDocumentOpen();
        Services().MessageBox(
            _("The original Explorer folder is no longer available. Save the icon manually before opening another "
              "icon."),
            wxOK | wxICON_ERROR, _("Auto Save Icons"), {});
        return false;
    }
    const wxString name = document->GetFileName();
    if (name.Strip(wxString::both).empty() ||
        ValidateExplorerFolderName(name.utf8_string()) != IconExplorerFolderNameCheck::Valid)
        return AutoSaveExplorerIconAs();
    const wxString fileName = name.Lower().EndsWith(wxS(".svg")) ? name : name + wxS(".svg");
    const std::string folder = m_explorerFolder->source.resolvedPath;
    const std::string target =
        folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + fileName.utf8_string();
    std::error_code existsError;
    if (ExplorerItemExists(target, existsError) || existsError)
        return AutoSaveExplorerIconAs();
    // Written in create-only mode: a file that appears under the name after
    // the test above is never replaced; the user is asked instead.
    wxString error;
    if (!document->SaveForAutoSave(wxString::FromUTF8(target), &error)) {
        std::error_code again;
        if (ExplorerItemExists(target, again))
            return AutoSaveExplorerIconAs();
        return failed(error);
    }
    NoteDocumentSaved();
    return true;
}

bool DocumentController::AutoSaveExplorerIconAs()
{
    m_host.showEditorIfDocumentOpen();
    SaveDocumentAs();
    const qvSvgDocument* document = ActiveDocument();
    return document && !document->GetFilePath().empty() && !document->IsModified();
}

std::optional<InteractiveDocumentOpenResult> DocumentController::LoadDocumentForOpen(OpenContext& context)
{
    // The preparation reads the text decoded below; bytes that do not
    // decode prepare nothing and leave the decoder's message to the end.
    auto prepare = [this, &context](swsvg::SvgSourceDiagnostic& diagnostic, bool& declined,
                                    bool flatten) -> std::unique_ptr<qvSvgDocument> {
        diagnostic = swsvg::SvgSourceDiagnostic();
        declined = false;
        const OpenSource& input = context.input;
        if (!input.decodedOk)
            return nullptr;
        return PrepareDecodedDocumentForEditing(*input.source, *input.decoded, context.path, input.recovery, diagnostic,
                                                declined, flatten, true, *m_roadSeams, &context.checkedTree);
    };
    using Result = InteractiveDocumentOpenResult;
    const wxString& path = context.path;
    // 1. The caller may have moved on.
    if (context.callerGuard && !context.callerGuard())
        return Result::Refused;

    // 2-4. Reading, with the disk snapshot; this editor's recovery copy or
    // auto-save file without its marker; decoding, once for every step
    // below. Sprites are never strict-checked.
    bool recovery = false;
    for (const wxString& copy :
         {m_recoveryOpenPath, OfferedRecoveryCopy(), m_recovery ? m_recovery->GetAutoSavePath() : wxString()})
        if (!copy.empty() && swsvg::IsSameFilePath(path, copy))
            recovery = true;
    wxString readFailure;
    if (!ReadOpenSource(path, recovery, context.input, readFailure)) {
        m_host.reportError(readFailure, _("Error Opening File"));
        return Result::Failed;
    }
    const swsvg::SvgSourceDiagnostic& decodeFailure = context.input.decodeFailure;
    const bool decodedOk = context.input.decodedOk;
    const std::string& decoded = *context.input.decoded;
    const bool sprite = decodedOk && m_roadSeams->IsSymbolSprite(decoded);
    // An icon over the model's element limit is refused before the checks
    // and the sanitiser spend their time on it (seconds for megabytes).
    if (decodedOk && !sprite) {
        swsvg::SvgSourceDiagnostic tooMany;
        if (ExceedsElementLimit(decoded, tooMany)) {
            m_host.reportError(tooMany.message + wxS("\n\n") + path, _("Error Opening File"));
            return Result::Failed;
        }
    }

    // 5. A legacy grid sprite sheet becomes a new symbol sprite, attached
    // without a path.
    const bool spriteEntryElsewhere = IsSpriteEntryPending() && !IsSpriteEntryPendingFor(path);
    if (context.detectLegacySprites && CurrentSettings().detectLegacySvgSprites && decodedOk && !sprite &&
        !context.input.recovery && !IsLaunchedForDeepLink() && !spriteEntryElsewhere) {
        LegacySheetImport sheet = m_roadSeams->ImportLegacySpriteSheet(decoded, path);
        if (sheet.isSheet) {
            if (sheet.sprite) {
                context.prepared = std::move(sheet.sprite);
                context.legacyImported = true;
                return std::nullopt;
            }
            if (!sheet.openAsPlain)
                return Result::Cancelled;
        }
    }

    // 6. Strict checks with the warnings box.
    swsvg::SvgSourceDiagnostic firstError;
    bool review = false;
    bool checkedDecoded = false;
    if (context.strict && !sprite) {
        const bool decodable = decodedOk;
        const swsvg::SvgSourceValidationResult result =
            swsvg::CheckDecodedSource(decodable, decoded, decodeFailure, context.strict, &context.checkedTree);
        checkedDecoded = decodable;
        m_lastOpenFindings = swsvg::CollectSourceFindings(result);
        if (!result.valid) {
            firstError = result.diagnostic;
        } else if (!m_lastOpenFindings.empty()) {
            const wxString message =
                _("Additional SVG checks found warnings in this file.\nYou can review the source before opening the "
                  "icon.") +
                wxS("\n\n") + swsvg::FormatSourceFindingsSummary(result) + wxS("\n\n") + swsvg::WrapMessageText(path) +
                wxS("\n\n") + _("You can re-enable strict checking in Preferences > SVG Code.");
            bool notAgain = false;
            int answer = 0;
            bool openAsIs = false;
            if (decodable) {
                answer = Services().MessageBoxWithCheck(
                    message, wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_WARNING, _("SVG Source Warnings"),
                    {_("Edit SVG Source..."), _("Open Icon As Is"), _("Cancel")},
                    _("Don't show SVG warnings again (disable strict checking)"), notAgain);
                review = answer == wxYES;
                openAsIs = answer == wxNO;
            } else {
                answer = Services().MessageBoxWithCheck(
                    message, wxYES_NO | wxICON_WARNING, _("SVG Source Warnings"), {_("Open Icon As Is"), _("Cancel")},
                    _("Don't show SVG warnings again (disable strict checking)"), notAgain);
                openAsIs = answer == wxYES;
            }
            if (!review && !openAsIs)
                return Result::Cancelled;
            if (notAgain) {
                Settings settings = CurrentSettings();
                settings.strictSvgSyntaxWhenOpeningIcons = false;
                SetCurrentSettings(settings);
                if (SettingsStore* store = CurrentSettingsStore()) {
                    store->WriteText("Options/StrictSvgSyntaxWhenOpeningIcons", "0");
                    store->Flush();
                }
            }
        }
    }

    // 7-8. Preparation, with the flattened copy when styles cannot be kept.
    bool declined = false;
    if (firstError.code.empty() && !review) {
        swsvg::SvgSourceDiagnostic prepareFailure;
        context.prepared = prepare(prepareFailure, declined, false);
        if (!prepareFailure.code.empty())
            firstError = prepareFailure;
        if (!context.prepared && !declined && firstError.code.StartsWith(wxS("svg.styles."))) {
            const wxString message = swsvg::WrapMessageText(
                _("This SVG uses embedded styles that cannot be preserved safely by this version.") + wxS("\n\n") +
                firstError.message + wxS("\n\n") +
                _("You can review the SVG source, or open an editable flattened copy. A flattened copy keeps the "
                  "current appearance but loses shared style and theme links. The original file will not be "
                  "overwritten automatically."));
            const int answer = Services().MessageBox(
                message, wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING, _("Embedded SVG Styles"),
                {_("Open Flattened Copy"), _("Review SVG Source..."), _("Cancel")});
            if (answer == wxYES) {
                context.prepared = prepare(prepareFailure, declined, true);
                if (!context.prepared && !prepareFailure.code.empty())
                    firstError = prepareFailure;
            } else if (answer == wxNO) {
                review = true;
            } else {
                return Result::Cancelled;
            }
        }
    }

    // 9. The prepared document and its disk baseline.
    if (context.prepared) {
        AdoptOpenSource(*context.prepared, context.input);
        return std::nullopt;
    }
    // 10. A size question answered No.
    if (declined)
        return Result::Cancelled;

    // 11. The error box and the repair window.
    context.checkedTree.Clear();
    if (!checkedDecoded && !decodedOk) {
        m_host.reportError(swsvg::FormatDiagnosticLine(decodeFailure, false) + wxS("\n\n") + path,
                           _("Error Opening File"));
        return Result::Failed;
    }
    const swsvg::SvgSourceValidationResult check =
        swsvg::ValidateSvgSourceUtf8(decoded, {}, swsvg::OpenCheckOptions(context.strict));
    if (!check.valid || (review && firstError.code.empty()))
        firstError = check.diagnostic;
    const wxString message = OpenFailureMessage(firstError, path);
    if (!review) {
        const int answer = Services().MessageBox(message, wxYES_NO | wxICON_ERROR, _("Error Opening File"),
                                                 {_("Edit SVG Source..."), _("Close")});
        if (answer != wxYES)
            return Result::Failed;
    }
    bool accepted = false;
    try {
        swsvg::SvgSourceRepairDialog dialog(
            m_host.window, path, FromUtf8(decoded), firstError,
            [this](const wxString& repaired, swsvg::SvgSourceDiagnostic& diagnostic) {
                return ApplyRepairedSource(repaired, diagnostic);
            },
            swsvg::OpenCheckOptions(context.strict));
        accepted = dialog.ShowModal() == wxID_OK;
    } catch (const std::exception& failure) {
        m_host.reportError(wxString::Format(_("The source editor could not be started:\n%s"), FromUtf8(failure.what())),
                           _("Error Opening File"));
        return Result::Failed;
    }
    return accepted ? Result::Opened : Result::Cancelled;
}

bool DocumentController::ApplyRepairedSource(const wxString& text, swsvg::SvgSourceDiagnostic& diagnostic)
{
    diagnostic = swsvg::SvgSourceDiagnostic();
    OpenContext* context = m_openContext;
    const bool strict = context ? context->strict : CurrentSettings().strictSvgSyntaxWhenOpeningIcons;
    const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(text, {}, swsvg::OpenCheckOptions(strict));
    if (!result.valid) {
        diagnostic = result.diagnostic;
        return false;
    }
    auto failed = [&diagnostic] {
        diagnostic = Failure(wxS("svg.import.failed"), _("The repaired SVG could not be loaded into the Editor."));
        return false;
    };
    if (!context)
        return failed();
    bool declined = false;
    std::unique_ptr<qvSvgDocument> document = PrepareDocumentForEditing(
        ToUtf8(swsvg::DecodeSourceAsUtf8(text)), context->path, false, diagnostic, declined, false, true, *m_roadSeams);
    if (!document) {
        if (declined)
            diagnostic = swsvg::SvgSourceDiagnostic();
        return false;
    }
    const OpenSource& input = context->input;
    document->SetDiskBaseline(input.recovery || !input.hasSnapshot ? DiskBaseline{} : input.snapshot);
    // The repaired text differs from the file: it is saved only when the
    // user saves it.
    document->MarkModified();
    document->SetChangeCount(document->GetChangeCount() + 1);
    swsvg::InteractiveDocumentOpenSteps steps = context->steps;
    steps.loadDocument = nullptr;
    std::unique_ptr<qvSvgDocument> previous = std::move(context->prepared);
    context->prepared = std::move(document);
    const InteractiveDocumentOpenResult outcome = RunInteractiveOpenSteps(steps);
    context->prepared = std::move(previous);
    switch (outcome) {
    case InteractiveDocumentOpenResult::Opened:
        return true;
    case InteractiveDocumentOpenResult::Cancelled:
        return false;
    case InteractiveDocumentOpenResult::AlreadyActive:
    case InteractiveDocumentOpenResult::OpenElsewhere:
        diagnostic = Failure(wxS("svg.import.already_open"),
                             _("This SVG is already open in an editor window. Close that document before loading the "
                               "repaired source."));
        return false;
    case InteractiveDocumentOpenResult::Refused:
        diagnostic = Failure(wxS("svg.import.stale"), _("The selected SVG or its folder changed while the source was "
                                                        "being edited. The repaired text has been retained."));
        return false;
    default:
        return failed();
    }
}

void DocumentController::ShowEmbeddedStylesInformation()
{
    const qvSvgDocument* document = ActiveDocument();
    if (!document || !document->HasEmbeddedStyles() || document->GetSpriteSession() ||
        !CurrentSettings().displayEmbeddedSvgStylesInfo)
        return;
    bool notAgain = false;
    const int answer = Services().MessageBoxWithCheck(
        swsvg::WrapMessageText(
            _("This SVG contains embedded styles, available in the Styles panel under \"This Icon\".\n\nObject "
              "property changes automatically update the styles. Editing a shared style changes all its users. The "
              "original file is not changed until you save.\n\nYou can show this information again in Preferences > "
              "SVG Code.")),
        wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, _("Embedded SVG Styles"), {_("Show Styles"), _("OK")},
        _("Don't show this message again"), notAgain);
    if (notAgain) {
        Settings settings = CurrentSettings();
        settings.displayEmbeddedSvgStylesInfo = false;
        SetCurrentSettings(settings);
        SettingsStore* store = CurrentSettingsStore();
        if (store) {
            store->WriteText("Options/DisplayEmbeddedSvgStylesInfo", "0");
            if (!store->Flush())
                wxLogError(_("The embedded SVG styles information preference could not be saved."));
        }
    }
    if (answer == wxYES)
        m_roadSeams->ShowIconScope();
}

// ---- The File commands ----------------------------------------------------------

void DocumentController::OnFileOpen()
{
    wxString path = m_pendingOpenPath;
    m_pendingOpenPath.clear();
    const bool fromPending = !path.empty();
    if (!fromPending) {
        path = Services().ChooseOpenPath(_("Open SVG file"), DocumentFolders().open);
        if (path.empty()) {
            ApplyDocumentTransition(DocumentTransitionReason::OpenCancelled, false);
            return;
        }
    }
    const wxString offered = OfferedRecoveryCopy();
    const bool recoveryCopy = !offered.empty() && path == offered;
    if (!recoveryCopy) {
        DocumentFolders().open = FolderOf(path);
        SaveLastFolders();
    }
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path);
    // Started for a file another editor came forward with (two editors
    // started together, the other quicker): this window holds nothing and
    // ends, as a later start ends before making one, rather than stay in
    // front of the editor that shows the file.
    if (result == InteractiveDocumentOpenResult::OpenElsewhere && fromPending && !ActiveDocument() &&
        m_host.window) {
        m_host.window->Close();
        return;
    }
    if (result != InteractiveDocumentOpenResult::Opened)
        return;
    EnableNewDocumentDialog();
    if (RecoveryController* recovery = m_recovery.get())
        recovery->DoAutoSave();
}

void DocumentController::OnOpenNewWindow()
{
    const wxString path = Services().ChooseOpenPath(_("Open SVG file"), DocumentFolders().open);
    if (path.empty())
        return;
    DocumentFolders().open = FolderOf(path);
    SaveLastFolders();
    const qvSvgDocument* document = ActiveDocument();
    if (document && !document->GetFilePath().empty() &&
        IsSamePath(WxToPathBytes(document->GetFilePath()), WxToPathBytes(path))) {
        m_host.switchToEditor();
        BringFrameToFront(m_host.window);
        return;
    }
    const std::string normalized = NormalizePathForCompare(path.utf8_string());
    if (!normalized.empty() && ActivateInstanceWithDocument(normalized))
        return;
    const std::vector<std::string> arguments{swplatform::RunningProgramPath(), path.utf8_string()};
    std::string error;
    if (!swplatform::SpawnDetachedProgram(arguments, &error))
        wxLogError(_("Failed to launch new instance: %s"), FormatQuotedCommandLine(arguments));
}

bool DocumentController::OpenDocument(const wxString& path)
{
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path);
    if (result == InteractiveDocumentOpenResult::Opened)
        EnableNewDocumentDialog();
    return result == InteractiveDocumentOpenResult::Opened || result == InteractiveDocumentOpenResult::AlreadyActive;
}

bool DocumentController::NewDocumentInteractive(bool atStartup)
{
    if (m_saveAllInProgress || m_documentOperationInProgress)
        return false;
    const Settings& settings = CurrentSettings();
    if (m_newIconWidth < 1 || m_newIconHeight < 1) {
        m_newIconWidth = settings.defaultDocWidth > 0 ? settings.defaultDocWidth : m_host.defaultDocWidth;
        m_newIconHeight = settings.defaultDocHeight > 0 ? settings.defaultDocHeight : m_host.defaultDocHeight;
    }
    NewIconChoice choice;
    choice.name = TakeDefaultDocumentName();
    choice.width = m_newIconWidth;
    choice.height = m_newIconHeight;
    choice.responsive = settings.svgCodeResponsive;
    choice.embedStyles = settings.svgEmbedStylesByDefault;
    const bool withDialog = IsNewDocumentDialogEnabled() && !atStartup;
    if (withDialog) {
        const std::optional<NewIconChoice> chosen = m_roadSeams->ShowNewIconDialog(choice);
        if (!chosen)
            return false;
        choice = *chosen;
    }
    // Asked after the dialog's OK; also without the dialog, as the first icon
    // of a run may follow an open that never turned the dialog on.
    if (!AskToSave())
        return false;
    if (withDialog) {
        m_newIconWidth = choice.width;
        m_newIconHeight = choice.height;
        if (choice.setAsDefault) {
            Settings changed = CurrentSettings();
            changed.defaultDocWidth = choice.width;
            changed.defaultDocHeight = choice.height;
            SetCurrentSettings(changed);
        }
    }
    EnableNewDocumentDialog();
    IncrementTransitionCounter(m_workspaceState->transitionCounter);
    m_workspaceState->generation = 0;
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->New(wxString(), choice.width, choice.height, choice.responsive, choice.embedStyles)) {
        m_host.reportError(_("Failed to create a new document."), wxString());
        return false;
    }
    document->SetFileName(choice.name);
    document->MarkSaved();
    {
        SvgCanvas* canvas = m_host.canvas();
        CanvasFreeze frozen(canvas);
        if (Tool* tool = canvas->GetTool())
            tool->Cancel();
        std::unique_ptr<qvSvgDocument> owned = std::move(document);
        if (!canvas->SetDocument(owned)) {
            m_host.reportError(_("Failed to create a new document."), wxString());
            return false;
        }
        CloseInlineSvgSessionOwner("document_detached");
        ResetViewsForNewDocument(*ActiveDocument());
        ProveActiveSource();
    }
    ApplyDocumentTransition(DocumentTransitionReason::NewDocument, true);
    m_host.updateStatusText();
    m_host.updateControlBar();
    m_host.sourceWindow->Refresh();
    if (choice.embedStyles)
        m_roadSeams->ShowIconScope();
    return true;
}

bool DocumentController::NewIconDocumentForExplorer(const IconExplorerResolvedFolderMutationTarget& folder)
{
    if (!NewDocumentInteractive(false))
        return false;
    m_documentFromExplorer = true;
    m_explorerFolder = folder;
    RefreshExplorerDocumentMarker();
    return true;
}

bool DocumentController::CreateNewDocument(const wxString& name, int width, int height, bool discardChanges,
                                           wxString* error)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    // The canvas's document object, also while it holds no loaded icon.
    SvgCanvas* canvas = m_host.canvas();
    qvSvgDocument* active = canvas ? canvas->GetDocument() : nullptr;
    if (!active)
        return fail(_("No active document."));
    if (!discardChanges && active->GetElementModel() && active->IsModified())
        return fail(_("Document has unsaved changes."));
    const Settings& settings = CurrentSettings();
    const wxString iconName = name.empty() ? TakeDefaultDocumentName() : name;
    if (width < 1)
        width = settings.defaultDocWidth;
    if (height < 1)
        height = settings.defaultDocHeight;
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->New(wxString(), width, height, settings.svgCodeResponsive, settings.svgEmbedStylesByDefault))
        return fail(_("Failed to create a new document."));
    document->SetFileName(iconName);
    document->MarkSaved();
    if (!AttachLoadedDocument(std::move(document), wxString(), true))
        return fail(_("Failed to activate the new document."));
    if (qvSvgDocument* attached = ActiveDocument()) {
        attached->SetFileName(iconName);
        attached->MarkSaved();
    }
    ApplyDocumentTransition(DocumentTransitionReason::NewDocument, true);
    m_host.updateStatusText();
    m_host.updateControlBar();
    return true;
}

bool DocumentController::SaveDocument()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return false;
    const bool saved = document->Save();
    if (saved)
        NoteDocumentSaved();
    else
        m_host.updateTitle();
    return saved;
}

void DocumentController::OnFileSave()
{
    qvSvgDocument* document = ActiveDocument();
    if (!m_host.contextTargetIsOpenDocument() || !document || !document->IsModified())
        return;
    SaveDocument();
}

bool DocumentController::SaveDocumentAs()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return false;
    const wxString folder =
        ChooseSaveAsFolder(document->GetFilePath(), document->GetFolder(), DocumentFolders().saveAs);
    const wxString path = Services().ChooseSavePath(_("Save SVG file As..."), folder, document->GetFileName());
    if (path.empty())
        return false;
    DocumentFolders().saveAs = FolderOf(path);
    SaveLastFolders();
    const bool saved = swsvg::SaveDocumentTo(*document, path, nullptr, true);
    if (saved)
        NoteDocumentSaved();
    else
        m_host.updateTitle();
    return saved;
}

void DocumentController::OnFileClose()
{
    if (!m_host.contextTargetIsOpenDocument() || !ActiveDocument())
        return;
    if (!AskToSave([this] { m_host.showEditorIfDocumentOpen(); }))
        return;
    IncrementTransitionCounter(m_workspaceState->transitionCounter);
    m_workspaceState->generation = 0;
    SvgCanvas* canvas = m_host.canvas();
    if (Tool* tool = canvas->GetTool())
        tool->Cancel();
    m_host.history().Clear();
    canvas->CloseDocument();
    if (m_host.documentLeft)
        m_host.documentLeft();
    m_host.history().Clear();
    ClearSelection();
    m_host.clearLayers();
    {
        CanvasFreeze frozen(canvas);
        m_host.refreshSelectionInfo();
        canvas->UpdateVirtualSize();
        canvas->Refresh();
    }
    m_host.updateControlBar();
    m_host.sourceWindow->Refresh();
    m_host.updateTitle();
    m_host.updateStatusText();
}

bool DocumentController::SaveDocumentFromMcp(wxString* error)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return fail(_("No document loaded."));
    const wxString path = document->GetFilePath();
    if (path.empty())
        return fail(_("Document has no path. Use saveAs."));
    const wxString refused = CheckMcpSavePath(path);
    if (!refused.empty())
        return fail(refused);
    wxString message;
    if (!swsvg::SaveDocumentTo(*document, path, &message, false))
        return fail(message.empty() ? wxString(_("Save failed.")) : message);
    NoteDocumentSaved();
    return true;
}

bool DocumentController::SaveDocumentAsFromMcp(const wxString& path, wxString* error)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (path.empty())
        return fail(_("Missing file path."));
    const wxString refused = CheckMcpSavePath(path);
    if (!refused.empty())
        return fail(refused);
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return fail(_("No document loaded."));
    wxString message;
    if (!swsvg::SaveDocumentTo(*document, path, &message, false))
        return fail(message.empty() ? wxString(_("SaveAs failed.")) : message);
    DocumentFolders().saveAs = FolderOf(path);
    SaveLastFolders();
    NoteDocumentSaved();
    return true;
}

bool DocumentController::ConfirmWindowClose()
{
    // Unsaved changes are never dropped without asking.
    if (!AskToSave([this] { m_host.showEditorIfDocumentOpen(); }))
        return false;
    m_closeAccepted = true;
    m_host.saveEditorLayout();
    return true;
}

bool DocumentController::OpenRecoveryCopy(const wxString& path)
{
    // The copy goes through the open road like any file; the road knows it
    // for a recovery copy and loads it as this editor wrote it.
    const wxString source = ReadLeadingComment(path);
    m_recoveryOpenPath = path;
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path, {}, {}, false, false);
    m_recoveryOpenPath.clear();
    qvSvgDocument* document = ActiveDocument();
    if (result != InteractiveDocumentOpenResult::Opened || !document)
        return false;
    // The work belongs to its source, not to the copy: the first save asks
    // where it goes, starting at the source's folder and name.
    const bool absoluteSource = source.StartsWith(wxS("/"));
    const wxFileName sourceName(source);
    document->SetFilePath(wxString());
    document->SetDiskBaseline(DiskBaseline{});
    document->SetFolder(absoluteSource ? sourceName.GetPath() : wxString());
    if (!sourceName.GetFullName().empty())
        document->SetFileName(sourceName.GetFullName());
    else
        document->SetFileName(TakeDefaultDocumentName());
    document->NoteChange();
    EnableNewDocumentDialog();
    m_host.updateTitle();
    return true;
}

void DocumentController::NoteDocumentSaved()
{
    qvSvgDocument* document = ActiveDocument();
    if (!m_host.canvas() || !document || document->GetFilePath().empty())
        return;
    m_host.noteRecentFile(document->GetFilePath());
    if (m_host.noteSavedFile)
        m_host.noteSavedFile(document->GetFilePath());
    m_host.updateTitle();
    m_host.sourceWindow->NoteSaved();
    ShowCanvasInfoMessage(_("Save Successful"));
}

std::shared_ptr<void> DocumentController::ScopeDocumentOperation()
{
    m_documentOperationInProgress = true;
    std::weak_ptr<bool> alive = m_alive;
    return std::shared_ptr<void>(nullptr, [this, alive](void*) {
        if (!alive.expired())
            m_documentOperationInProgress = false;
    });
}

void DocumentController::Bind()
{
    wxFrame& window = *m_host.window;
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOpenNewWindow(); }, kCommandOpenInNewWindow);
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RevertToSaved(false); }, kCommandRevert);
    window.Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanRevertToSaved()); }, kCommandRevert);
    LoadLastFolders();
    m_host.canvas()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        ++m_canvasPaints;
        event.Skip();
    });
}

void DocumentController::UpdateSaveMenuLabel(wxUpdateUIEvent& event) const
{
    // The row's rule enables the item; this names what Save writes to.
    const qvSvgDocument* document = ActiveDocument();
    const std::optional<swsvg::InlineSvgContext> binding = document ? document->GetInlineEditBinding() : std::nullopt;
    event.SetText(MakeSaveMenuLabel(binding));
    if (wxMenuBar* bar = m_host.window->GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(kCommandSave))
            item->SetHelp(MakeSaveCommandHelp(binding));
}

}  // namespace sw

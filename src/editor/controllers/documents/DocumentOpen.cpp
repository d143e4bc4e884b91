#include "editor/controllers/documents/DocumentController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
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
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/OpenSource.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "platform/ProcessMemory.h"
#include "platform/ProcessSpawn.h"
#include "platform/ThreadPlacement.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"
#include "ui/CanvasInfoMessage.h"

namespace sw {

namespace {

// Raises one of the window's busy flags and puts back what it was, also on
// an exception.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = m_was; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

std::function<void()>& OpenWaitHook()
{
    static std::function<void()> hook;
    return hook;
}

swsvg::SvgSourceDiagnostic Failure(const wxString& code, const wxString& message)
{
    return MakeOpenFailure(code, message);
}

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
    // What the sanitiser removed from the prepared document, named.
    std::vector<swsvg::SvgSourceDiagnostic> removed;
    bool legacyImported = false;
    // The tree the checks loaded from the decoded text, which the
    // preparation's sanitiser takes over rather than parse a large drawing
    // twice.
    swsvg::LoadedXmlTree checkedTree;
    std::unique_ptr<qvSvgDocument> prepared;
    swsvg::InteractiveDocumentOpenSteps steps;
    // The open's turn, and whether its costly steps run on a worker; the
    // record is shared with the worker, which may outlive a dropped open.
    std::uint64_t turn = 0;
    bool offWindow = false;
    std::weak_ptr<OpenContext> self;
    // What the worker's steps give back.
    bool readOk = false;
    wxString readFailure;
    bool sprite = false;
    swsvg::SvgSourceDiagnostic tooMany;
    bool overLimit = false;
    swsvg::SvgSourceValidationResult checked;
    PreparationStage stage;
    std::unique_ptr<qvSvgDocument> loaded;
    swsvg::SvgSourceDiagnostic loadFailure;
    // A later open or a close took the turn while a step ran.
    bool dropped = false;
    // The steps a prefetch did (kPrefetched*), with what it was made with,
    // and its worker until the open waits for it.
    unsigned prefetched = 0;
    std::optional<int> prefetchPrecision;
    bool prefetchDimensionsNotAgain = false;
    std::shared_ptr<const DocumentRoadSeams> prefetchSeams;
    std::optional<OpenWorkerHandle> prefetchWorker;
};

namespace {

constexpr unsigned kPrefetchedRead = 1;
constexpr unsigned kPrefetchedCheck = 2;
constexpr unsigned kPrefetchedSanitise = 4;
constexpr unsigned kPrefetchedLoad = 8;

}  // namespace

void DocumentController::SetOpenWaitHookForTesting(std::function<void()> hook) { OpenWaitHook() = std::move(hook); }

void DocumentController::CancelOpenLoad()
{
    if (m_openWaits > 0)
        ++m_openTurn;
}

bool DocumentController::RunOpenStep(OpenContext& context, const std::function<void()>& work)
{
    if (!context.offWindow) {
        work();
        return true;
    }
    if (!RunOffWindow(context.turn, context.self.lock(), work)) {
        context.dropped = true;
        return false;
    }
    return true;
}

DocumentController::OpenWorkerHandle DocumentController::StartOpenWorker(std::function<void()> work,
                                                                        bool besideWindow)
{
    const auto done = std::make_shared<std::atomic<bool>>(false);
    const auto failure = std::make_shared<std::exception_ptr>();
    std::weak_ptr<bool> alive = m_alive;
    const int windowProcessor = besideWindow ? swplatform::CurrentProcessor() : -1;
    std::thread worker([this, work = std::move(work), done, failure, alive, windowProcessor] {
        // The window's thread only answers events while it waits: its
        // processor is the one this work would have had on it. Left where
        // it was placed, the work may share a busy processor while lowered
        // helpers have the other to themselves.
        if (windowProcessor >= 0)
            (void)swplatform::MoveCurrentThreadToProcessor(windowProcessor);
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
        done->store(true, std::memory_order_release);
        // The wait below looks again; a dropped open's worker is joined.
        if (wxTheApp)
            wxTheApp->CallAfter([this, alive] {
                if (alive.lock())
                    ReapOpenWorkers(false);
            });
    });
    return OpenWorkerHandle{std::move(worker), done, failure};
}

bool DocumentController::RunOffWindow(std::uint64_t turn, const std::shared_ptr<void>& keep,
                                      const std::function<void()>& work)
{
    ReapOpenWorkers(false);
    return WaitOffWindow(turn, keep, StartOpenWorker(work, true));
}

bool DocumentController::WaitOffWindow(std::uint64_t turn, const std::shared_ptr<void>& keep,
                                       OpenWorkerHandle worker)
{
    const std::shared_ptr<std::atomic<bool>>& done = worker.done;
    const auto lost = [this, turn] { return turn != m_openTurn; };
    {
        // Meanwhile the window answers as it does between commands: menus,
        // keys, edits of the shown document, another open, a close. The
        // unsaved-changes question of this open comes after the wait, when
        // the new document is about to take the place of the shown one.
        const bool wasOpening = m_interactiveOpenInProgress;
        m_interactiveOpenInProgress = false;
        ++m_openWaits;
        struct Restore {
            DocumentController& owner;
            bool wasOpening;
            ~Restore()
            {
                --owner.m_openWaits;
                owner.m_interactiveOpenInProgress = wasOpening;
            }
        } restore{*this, wasOpening};
        if (const std::function<void()> hook = OpenWaitHook())
            hook();
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        while (!done->load(std::memory_order_acquire) && !lost())
            loop.Dispatch();
    }
    if (!done->load(std::memory_order_acquire)) {
        // What the worker reads and writes stays until it has ended.
        m_openWorkers.push_back(OpenWorker{std::move(worker.thread), done, keep});
        return false;
    }
    worker.thread.join();
    if (*worker.failure)
        std::rethrow_exception(*worker.failure);
    return !lost();
}

bool DocumentController::IsOwnRecoveryCopy(const wxString& path) const
{
    for (const wxString& copy :
         {m_recoveryOpenPath, OfferedRecoveryCopy(), m_recovery ? m_recovery->GetAutoSavePath() : wxString()})
        if (!copy.empty() && swsvg::IsSameFilePath(path, copy))
            return true;
    return false;
}

void DocumentController::PrefetchOpen(const wxString& path)
{
    if (m_prefetch || IsOwnRecoveryCopy(path))
        return;
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(WxToPathBytes(path), sizeError);
    if (sizeError || !OpensOnWorker(size))
        return;
    auto context = std::make_shared<OpenContext>();
    context->self = context;
    context->path = path;
    context->strict = CurrentSettings().strictSvgSyntaxWhenOpeningIcons;
    context->prefetchPrecision = OpenPrecision(true, false);
    context->prefetchDimensionsNotAgain = FileDimensionsMessageNotAgain();
    OpenContext* const job = context.get();
    const std::shared_ptr<const DocumentRoadSeams> seams = m_roadSeams;
    context->prefetchSeams = seams;
    // What the open would do next, as far as it goes without a question:
    // the warnings box, a canvas question or a failure stops it there.
    context->prefetchWorker = StartOpenWorker([job, seams] {
        job->readOk = ReadOpenSource(job->path, false, job->input, job->readFailure);
        job->prefetched |= kPrefetchedRead;
        if (!job->readOk || !job->input.decodedOk)
            return;
        job->sprite = seams->IsSymbolSprite(*job->input.decoded);
        job->overLimit = !job->sprite && ExceedsElementLimit(*job->input.decoded, job->tooMany);
        if (job->sprite || job->overLimit)
            return;
        if (job->strict) {
            job->checked = swsvg::CheckDecodedSource(true, *job->input.decoded, job->input.decodeFailure, true,
                                                     &job->checkedTree);
            job->prefetched |= kPrefetchedCheck;
            if (!job->checked.valid || !swsvg::CollectSourceFindings(job->checked).empty())
                return;
        }
        const OpenSource& source = job->input;
        job->stage = SanitiseForEditing(*source.source, *source.decoded, job->path, false, false,
                                        job->prefetchPrecision, true, *seams, &job->checkedTree, &job->removed);
        job->prefetched |= kPrefetchedSanitise;
        if (job->stage.ended || NeedsCanvasQuestion(job->stage, job->prefetchDimensionsNotAgain))
            return;
        job->loaded = FinishPreparation(job->stage, job->path, job->loadFailure);
        job->prefetched |= kPrefetchedLoad;
        // The drafts of the load are gone; what they held goes back before
        // the window's thread takes on the document.
        swplatform::ReturnFreeHeapPages();
    }, false);
    m_prefetch = std::move(context);
}

std::shared_ptr<DocumentController::OpenContext> DocumentController::TakePrefetchedOpen(const wxString& path,
                                                                                        bool strict)
{
    std::shared_ptr<OpenContext> prefetch = std::move(m_prefetch);
    if (!prefetch)
        return nullptr;
    if (prefetch->path == path && prefetch->strict == strict && prefetch->prefetchSeams == m_roadSeams &&
        !IsOwnRecoveryCopy(path) &&
        prefetch->prefetchPrecision == OpenPrecision(true, false) &&
        prefetch->prefetchDimensionsNotAgain == FileDimensionsMessageNotAgain())
        return prefetch;
    // Let go: its worker is joined once it has ended.
    if (prefetch->prefetchWorker) {
        OpenWorkerHandle worker = std::move(*prefetch->prefetchWorker);
        prefetch->prefetchWorker.reset();
        m_openWorkers.push_back(OpenWorker{std::move(worker.thread), worker.done, prefetch});
    }
    return nullptr;
}

void DocumentController::ReapOpenWorkers(bool all)
{
    for (auto at = m_openWorkers.begin(); at != m_openWorkers.end();) {
        if (all || at->done->load(std::memory_order_acquire)) {
            at->thread.join();
            at = m_openWorkers.erase(at);
        } else {
            ++at;
        }
    }
}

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
    std::vector<swsvg::SvgSourceDiagnostic> removed;
    {
        BusyFlag busy(m_interactiveOpenInProgress);
        m_lastOpenFindings.clear();
        // The newest open wins: one still waiting for its worker is dropped.
        CancelOpenLoad();
        const bool strict = CurrentSettings().strictSvgSyntaxWhenOpeningIcons;
        std::shared_ptr<OpenContext> owned = TakePrefetchedOpen(path, strict);
        if (!owned) {
            owned = std::make_shared<OpenContext>();
            owned->self = owned;
            owned->path = path;
            owned->strict = strict;
        }
        OpenContext& context = *owned;
        context.turn = m_openTurn;
        context.callerGuard = callerGuard;
        context.beforeQuestion = beforeQuestion;
        context.fromExplorer = fromExplorer;
        context.detectLegacySprites = detectLegacySprites;
        FillOpenSteps(context);
        OpenContext* outer = m_openContext;
        m_openContext = &context;
        // A prefetch the open did not wait for (it ended before its load
        // step) is joined once its worker has ended.
        const auto letPrefetchGo = [this, &context, &owned] {
            if (!context.prefetchWorker)
                return;
            OpenWorkerHandle worker = std::move(*context.prefetchWorker);
            context.prefetchWorker.reset();
            m_openWorkers.push_back(OpenWorker{std::move(worker.thread), worker.done, owned});
        };
        try {
            result = RunInteractiveOpenSteps(context.steps);
        } catch (...) {
            m_openContext = outer;
            letPrefetchGo();
            throw;
        }
        m_openContext = outer;
        letPrefetchGo();
        if (fromExplorer && !context.legacyImported &&
            (result == InteractiveDocumentOpenResult::Opened ||
             result == InteractiveDocumentOpenResult::AlreadyActive)) {
            m_documentFromExplorer = true;
            m_explorerIconNavigation = true;
            RefreshExplorerDocumentMarker();
        }
        legacyImported = context.legacyImported;
        if (result == InteractiveDocumentOpenResult::Opened)
            removed = std::move(context.removed);
    }
    ReapOpenWorkers(false);
    // The window's close that dropped this open is made again now that the
    // open has left (the question it answered stands).
    if (m_closeAfterOpen && m_openWaits == 0) {
        m_closeAfterOpen = false;
        std::weak_ptr<bool> alive = m_alive;
        wxTheApp->CallAfter([this, alive] {
            if (alive.lock())
                CloseWindowAfterAnswer();
        });
    }
    if (result == InteractiveDocumentOpenResult::Opened) {
        EnableNewDocumentDialog();
        // What went is named beside the source checks' findings, and the
        // first of it on the canvas, without a question to answer.
        m_lastOpenFindings.insert(m_lastOpenFindings.end(), removed.begin(), removed.end());
        if (legacyImported)
            ShowCanvasInfoMessage(_("Legacy SVG sprite imported. Save to create the new symbol sprite."));
        else if (!removed.empty())
            // What the open gave up is no success: it shows as a warning.
            ShowCanvasWarningMessage(removed.size() == 1
                                      ? removed.front().message
                                      : wxString::Format(wxPLURAL("%zu things removed on opening. %s",
                                                                                  "%zu things removed on opening. %s",
                                                                                  static_cast<unsigned>(std::min<std::size_t>(
                                                                                      removed.size(), 1000000000u))),
                                                         removed.size(), removed.front().message));
        if (!legacyImported)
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
        if (!context.offWindow)
            return PrepareDecodedDocumentForEditing(*input.source, *input.decoded, context.path, input.recovery,
                                                    diagnostic, declined, flatten, true, *m_roadSeams,
                                                    &context.checkedTree, &context.removed);
        // The sanitiser and the load on the worker, the canvas questions
        // between them on the window's thread.
        OpenContext* const job = &context;
        const std::shared_ptr<const DocumentRoadSeams> seams = m_roadSeams;
        const std::optional<int> precision = OpenPrecision(true, input.recovery);
        const auto sanitise = [job, seams, flatten, precision] {
            const OpenSource& source = job->input;
            job->stage = SanitiseForEditing(*source.source, *source.decoded, job->path, source.recovery, flatten,
                                            precision, true, *seams, &job->checkedTree, &job->removed);
        };
        // A prefetch did these without flattening.
        const unsigned prefetched = flatten ? 0u : context.prefetched;
        context.prefetched &= ~(kPrefetchedSanitise | kPrefetchedLoad);
        if (!(prefetched & kPrefetchedSanitise) && !RunOpenStep(context, sanitise))
            return nullptr;
        if (!AskCanvasQuestions(context.stage)) {
            declined = true;
            return nullptr;
        }
        const auto load = [job] {
            job->loaded = FinishPreparation(job->stage, job->path, job->loadFailure);
            // The checks' tree and the sanitised text are gone: what they
            // held goes back before the window's thread takes on the
            // document (in the worker's own heap it would serve no one).
            swplatform::ReturnFreeHeapPages();
        };
        if (!(prefetched & kPrefetchedLoad) && !RunOpenStep(context, load))
            return nullptr;
        diagnostic = context.loadFailure;
        return std::move(context.loaded);
    };
    using Result = InteractiveDocumentOpenResult;
    const wxString& path = context.path;
    // 1. The caller may have moved on.
    if (context.callerGuard && !context.callerGuard())
        return Result::Refused;

    // 2-4. Reading, with the disk snapshot; this editor's recovery copy or
    // auto-save file without its marker; decoding, once for every step
    // below. Sprites are never strict-checked.
    const bool recovery = IsOwnRecoveryCopy(path);
    // A large file is read, checked and loaded on a worker; a recovery copy
    // (this editor's own, read as written) keeps the window's thread.
    {
        std::error_code sizeError;
        const std::uintmax_t size = std::filesystem::file_size(WxToPathBytes(path), sizeError);
        context.offWindow = !recovery && !sizeError && OpensOnWorker(size);
    }
    // A prefetch of the file: what is left of it is waited for here, as
    // for the steps below, which then start where it stopped.
    if (context.prefetchWorker) {
        context.offWindow = true;
        OpenWorkerHandle worker = std::move(*context.prefetchWorker);
        context.prefetchWorker.reset();
        if (!WaitOffWindow(context.turn, context.self.lock(), std::move(worker))) {
            context.dropped = true;
            return Result::Refused;
        }
    }
    const std::shared_ptr<const DocumentRoadSeams> seams = m_roadSeams;
    OpenContext* const job = &context;
    const auto readAndCount = [job, seams, recovery] {
        job->readOk = ReadOpenSource(job->path, recovery, job->input, job->readFailure);
        if (!job->readOk || !job->input.decodedOk)
            return;
        job->sprite = seams->IsSymbolSprite(*job->input.decoded);
        // An icon over the model's element limit is refused before the checks
        // and the sanitiser spend their time on it (seconds for megabytes).
        job->overLimit = !job->sprite && ExceedsElementLimit(*job->input.decoded, job->tooMany);
    };
    if (!(context.prefetched & kPrefetchedRead) && !RunOpenStep(context, readAndCount))
        return Result::Refused;
    if (!context.readOk) {
        m_host.reportError(context.readFailure, _("Error Opening File"));
        return Result::Failed;
    }
    const swsvg::SvgSourceDiagnostic& decodeFailure = context.input.decodeFailure;
    const bool decodedOk = context.input.decodedOk;
    const std::string& decoded = *context.input.decoded;
    const bool sprite = context.sprite;
    if (context.overLimit) {
        m_host.reportError(context.tooMany.message + wxS("\n\n") + path, _("Error Opening File"));
        return Result::Failed;
    }
    // A sprite goes to the sprite workspace on the window's thread.
    if (sprite)
        context.offWindow = false;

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
        const auto check = [job, decodable] {
            job->checked = swsvg::CheckDecodedSource(decodable, *job->input.decoded, job->input.decodeFailure,
                                                     job->strict, &job->checkedTree);
        };
        if (!(context.prefetched & kPrefetchedCheck) && !RunOpenStep(context, check))
            return Result::Refused;
        const swsvg::SvgSourceValidationResult result = std::move(context.checked);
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
        if (context.dropped)
            return Result::Refused;
        if (!prepareFailure.code.empty())
            firstError = prepareFailure;
        if (!context.prepared && !declined && firstError.code.StartsWith(wxS("svg.styles."))) {
            const wxString message = swsvg::WrapMessageText(
                _("This SVG uses embedded styles that cannot be preserved safely by this version.") + wxS("\n\n") +
                swsvg::FormatDiagnosticLine(firstError, false) + wxS("\n\n") +
                _("You can review the SVG source, or open an editable flattened copy. A flattened copy keeps the "
                  "current appearance but loses shared style and theme links. The original file will not be "
                  "overwritten automatically."));
            const int answer = Services().MessageBox(
                message, wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING, _("Embedded SVG Styles"),
                {_("Open Flattened Copy"), _("Review SVG Source..."), _("Cancel")});
            if (answer == wxYES) {
                context.prepared = prepare(prepareFailure, declined, true);
                if (context.dropped)
                    return Result::Refused;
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
    // The edited text is outside text like the file's: it goes through the
    // open's sanitiser, and what that removes is named as the open names it.
    bool declined = false;
    std::vector<swsvg::SvgSourceDiagnostic> removed;
    std::unique_ptr<qvSvgDocument> document =
        PrepareDocumentForEditing(ToUtf8(swsvg::DecodeSourceAsUtf8(text)), context->path, false, diagnostic, declined,
                                  false, true, *m_roadSeams, &removed);
    if (!document) {
        if (declined)
            diagnostic = swsvg::SvgSourceDiagnostic();
        return false;
    }
    context->removed = std::move(removed);
    // The findings the open reports are now the loaded text's, not those of
    // the file that failed.
    m_lastOpenFindings = strict ? swsvg::CollectSourceFindings(result) : std::vector<swsvg::SvgSourceDiagnostic>();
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

}  // namespace sw

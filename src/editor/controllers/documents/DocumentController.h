// The main window's document road: the unsaved-changes question, the one
// checked sequence every interactive open runs, attaching a loaded document,
// new icons, Save, Save As, Close, the MCP saves, Save All across the user's
// editor windows, auto-save and a recovery copy opened as unsaved work, and
// the export commands. The engine steps are the headless road's
// (editor/documents); this side holds the window's state of it and asks the
// window through its host for the rest.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "common/files/SourceFile.h"
#include "editor/controllers/window/CentralWorkspace.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "explorer/model/IconExplorerController.h"
#include "svg/document/DocumentServices.h"
#include "svg/validation/SourceDiagnostics.h"

class qvSvgDocument;
class wxCloseEvent;
class wxConfigBase;
class wxFrame;
class wxUpdateUIEvent;
class wxWindow;

namespace sw {

class CommandHistory;
class ExportController;
class RecoveryController;
class SourceWindowController;
class SvgCanvas;
// Save All's coordination; defined with the Save All command.
struct SaveAllState;
struct SaveAllStateDeleter {
    void operator()(SaveAllState* state) const;
};
enum class SaveAllStatus : int;

// Starts another editor on the file (a failure is logged).
void OpenFileInNewEditor(const wxString& path);

class DocumentController {
public:
    // What the road needs of the window it runs in.
    struct Host {
        wxFrame* window = nullptr;
        // The export choices' store; none keeps them for the run only.
        wxConfigBase* settingsStore = nullptr;
        std::function<SvgCanvas*()> canvas;
        std::function<CommandHistory&()> history;
        SourceWindowController* sourceWindow = nullptr;
        // The program's version as Save All's peers compare it.
        std::string version;
        // The size of a new icon when the settings give none.
        int defaultDocWidth = 32;
        int defaultDocHeight = 32;
        std::function<void()> syncWorkspacePage;
        // Lays out the workspace pages and the window.
        std::function<void()> layout;
        std::function<void()> updateTitle;
        std::function<void()> updateStatusText;
        std::function<void()> updateControlBar;
        std::function<void()> repaintCanvas;
        std::function<void()> refreshSelectionInfo;
        // Empties the layers list (its rows belong to the previous document).
        std::function<void()> clearLayers;
        std::function<void(const wxString& path)> noteRecentFile;
        // A file this window has just written: the Explorer's folder monitor
        // shows it without waiting for the system's change note.
        std::function<void(const wxString& path)> noteSavedFile;
        std::function<void()> showEditorIfDocumentOpen;
        std::function<void()> switchToEditor;
        std::function<bool(bool includeMouseCapture)> interactionBlocked;
        // Save and Close act only on the open document, not on an Explorer
        // icon a context menu targets.
        std::function<bool()> contextTargetIsOpenDocument;
        // True once the window was first shown.
        std::function<bool()> shownOnce;
        std::function<void()> saveEditorLayout;
        std::function<void(const wxString& message, const wxString& caption)> reportError;
        // The keyboard focus is inside the window.
        std::function<bool()> windowActive;
        // The Icon Explorer page is the shown workspace.
        std::function<bool()> explorerPageActive;
        // Runs the window's update handlers, recursively.
        std::function<void()> updateWindowUi;
        // The canvas's document was closed or another took its place.
        std::function<void()> documentLeft;
    };

    DocumentController(std::shared_ptr<detail::CentralWorkspaceTransitionState> workspaceState, Host host);
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    // Binds Open in New Window, counts the canvas's
    // paints and reads the last folders; called once the canvas exists.
    void Bind();
    // Binds Save All and its enabling.
    void BindSaveAll();
    // Auto-save and the recovery copy: finds a copy another editor left and
    // queues Recover Unsaved Work on the window when there is one.
    void StartRecovery();
    RecoveryController& Recovery() { return *m_recovery; }
    // Recovery starts once the window is built.
    bool HasRecovery() const { return m_recovery != nullptr; }
    // The File menu's export commands.
    ExportController& Exports() { return *m_exports; }

    qvSvgDocument* ActiveDocument() const;

    // --- the File menu's commands; each reports through message boxes of
    // the installed document services ---
    bool SaveDocument();
    bool SaveDocumentAs();
    // True when the file is open afterwards (also when it already was).
    bool OpenDocument(const wxString& path);
    // Open: the file given at start-up, or the one the user chooses.
    void OnFileOpen();
    void OnFileSave();
    void OnFileClose();
    // The file the next Open takes without asking (the start-up file).
    void SetPendingOpenPath(const wxString& path) { m_pendingOpenPath = path; }
    // New Icon: the first one of a run without the dialog. `atStartup`: the
    // window's own first icon, which never shows it (one window is one run
    // of the program; a process that makes several windows, as the tests
    // do, would otherwise meet the dialog at every later start).
    bool NewDocumentInteractive(bool atStartup = false);
    // The Explorer's New Icon: the same, and the new icon belongs to the
    // Explorer with `folder` as the folder Auto Save Icons saves it into.
    bool NewIconDocumentForExplorer(const IconExplorerResolvedFolderMutationTarget& folder);
    // Without dialogs (MCP, drops): false with the reason in `error`.
    bool CreateNewDocument(const wxString& name, int width, int height, bool discardChanges, wxString* error);
    bool SaveDocumentFromMcp(wxString* error);
    bool SaveDocumentAsFromMcp(const wxString& path, wxString* error);
    // The Save item's label and help follow where Save writes to; called
    // before the row's rules.
    void UpdateSaveMenuLabel(wxUpdateUIEvent& event) const;

    // The one unsaved-changes question: true when the document may be
    // replaced or closed (nothing to save, discarded, or saved). One
    // question at a time: asked again while its box is up (a close repeated
    // by the window manager, a queued key), it answers false without a box.
    bool AskToSave(const std::function<void()>& beforeQuestion = {});
    InteractiveDirtyDocumentChoice AskSaveChangesChoice(const qvSvgDocument& document);
    InteractiveDocumentSaveResult SaveDocumentAsForPrompt(qvSvgDocument& document);
    // Every interactive open: already active, open elsewhere, read and
    // check, replace question, caller guard, attach.
    InteractiveDocumentOpenResult OpenDocumentPathInteractively(const wxString& path,
                                                                const std::function<bool()>& callerGuard = {},
                                                                const std::function<void()>& beforeQuestion = {},
                                                                bool fromExplorer = false,
                                                                bool detectLegacySprites = true);
    // A file of at least this many bytes is read, checked and loaded on a
    // worker while the window keeps answering; a smaller one (and a sprite,
    // a recovery copy or a legacy sheet) takes the window's thread as
    // before. The swap into the window stays on the window's thread.
    static constexpr std::uint64_t kOpenOnWorkerBytes = 512u * 1024u;
    static bool OpensOnWorker(std::uint64_t fileBytes) { return fileBytes >= kOpenOnWorkerBytes; }
    // An open's costly step runs on its worker now; the window answers.
    bool IsOpenLoading() const { return m_openWaits > 0; }
    // Drops the open whose step runs on a worker, if any: its result is
    // thrown away when it comes. A later open, a close of the document or
    // of the window and another document taking the canvas do this.
    void CancelOpenLoad();
    // Starts the open's reading, checks and load of a file the window is
    // about to open (the start-up file) on a worker while the window is
    // still being built; the open of that file takes the work over when it
    // comes with the same settings, and waits for what is left of it as for
    // its own steps. Only a file the worker takes is started.
    void PrefetchOpen(const wxString& path);
    // Called on the window's thread each time an open's step has started
    // on its worker, before the window waits for it. Empty removes it.
    static void SetOpenWaitHookForTesting(std::function<void()> hook);
    // Takes the document in every case: the canvas shows it (true) or it is
    // destroyed and the previous document stays (false).
    bool AttachLoadedDocument(std::unique_ptr<qvSvgDocument> document, const wxString& path, bool interactive);
    // The repair window's load action: the corrected text through the same
    // open steps; false with the reason when it cannot be opened.
    bool ApplyRepairedSource(const wxString& text, swsvg::SvgSourceDiagnostic& diagnostic);
    void ApplyDocumentTransition(DocumentTransitionReason reason, bool fitToView);
    // Opens a recovery copy as unsaved work named after its source; the
    // document never saves back into the copy.
    bool OpenRecoveryCopy(const wxString& path);
    // After a successful save: recent files, title, the code window.
    void NoteDocumentSaved();
    // After Open of a file: the embedded styles note, unless turned off.
    void ShowEmbeddedStylesInformation();

    // The Explorer's mark on the open file and its icon navigation.
    void RefreshExplorerDocumentMarker();
    // Create Sprite has just opened its new sprite: whether it was made from
    // the Explorer's selection and whether it was saved inside the folder the
    // Explorer shows. Both hold until another document takes its place.
    void NoteCreatedSpriteOpened(bool fromExplorerSelection, bool savedInExplorerFolder);
    bool IsSpriteFromExplorerSelection() const { return m_spriteFromExplorerSelection; }
    bool IsSpriteSavedInExplorerFolder() const { return m_spriteSavedInExplorerFolder; }
    // The open sprite's entry names (in the title) and the control bar's
    // icon navigation, which a sprite saved inside the shown folder offers.
    void RefreshSpriteEntryList();
    bool IsDocumentFromExplorer() const { return m_documentFromExplorer; }
    // An open, Save All or document operation runs, the window is not on
    // screen or a modal dialog is shown.
    bool IsDocumentLifecycleBusy() const;
    // A revert, reload or Save All replaces or writes the document: edits
    // must wait.
    bool IsDocumentOperationRunning() const { return m_documentOperationInProgress || m_saveAllInProgress; }
    // The same, or an interactive open: the window's interaction is blocked.
    bool IsAnyOperationRunning() const { return IsDocumentOperationRunning() || m_interactiveOpenInProgress; }
    // A document operation (revert, reload, a Save All step) runs while the
    // returned scope lives; document-editing commands are refused meanwhile.
    [[nodiscard]] std::shared_ptr<void> ScopeDocumentOperation();
    // Findings of the strict checks of the last interactive open.
    const std::vector<swsvg::SvgSourceDiagnostic>& LastOpenFindings() const { return m_lastOpenFindings; }
    // The paints of the canvas since Bind; tests count them.
    int CanvasPaintCount() const { return m_canvasPaints; }
    // The seams of later subsystems the road calls on.
    void SetDocumentRoadSeams(std::shared_ptr<DocumentRoadSeams> seams);
    const DocumentRoadSeams& RoadSeams() const { return *m_roadSeams; }
    DocumentRoadSeams& RoadSeams() { return *m_roadSeams; }
    // For work that outlives the call on another thread.
    std::shared_ptr<const DocumentRoadSeams> SharedRoadSeams() const { return m_roadSeams; }
    // The window's close was agreed to (or nothing was left unsaved).
    bool IsCloseAccepted() const { return m_closeAccepted; }
    // The window's close: asks about unsaved changes; true when the window
    // may go (nothing to save, saved, or dropped by the user's choice).
    bool ConfirmWindowClose();
    // Closes the window for a request whose question was just answered (the
    // update's installer has started): the close asks again only when the
    // document changed after that answer.
    void CloseWindowAfterAnswer();

    // The inline IDE session owner of the active document.
    bool PrepareInlineSessionClaim(const qvSvgDocument& document, std::unique_ptr<InlineSessionClaim>& claim,
                                   wxString& message);
    void AdoptInlineSvgSessionOwner(std::unique_ptr<InlineSessionClaim> claim, const wxString& error);
    void CloseInlineSvgSessionOwner(const std::string& reason);
    void ReleaseDetachedInlineSvgSessionOwner();
    bool HoldsInlineSessionClaim() const { return m_inlineSessionClaim != nullptr; }

    // The window timer's step: a viewport set-up still waiting is queued
    // again, and another window's Save All request is answered.
    void RetryPendingViewport();

    // --- the bridge's document tools (DocumentMcp.cpp): no dialog, false
    // with an English message in `error` ---
    // A new empty symbol sprite, untitled "Sprite.svg" and modified.
    bool CreateSpriteDocumentFromMcp(bool force, wxString* error);
    // Opens the file with the open's checks; status-1 canvases are fitted,
    // status-2 ones only with `allowResize`.
    bool OpenDocumentFromMcp(const wxString& path, bool force, bool allowResize, wxString* error);
    // Replaces the icon by the text: untitled, unmodified, named after the
    // root's id.
    bool ReplaceDocumentSvgFromMcp(const wxString& svg, wxString* error);
    // The same in two steps, so that the costly part leaves the window's
    // thread free. PrepareSvgReplacement touches no window or document
    // state and may run on any thread: the sprite test, the strict source
    // check (when `strict`, the setting read on the window's thread before)
    // and the parse into a new document. ReplaceDocumentSvgWith then runs
    // on the window's thread: the checks of the window as it is then and
    // the swap.
    struct PreparedSvgReplacement {
        std::unique_ptr<qvSvgDocument> document;
        std::vector<swsvg::SvgSourceDiagnostic> findings;
        wxString error;
    };
    // The text is taken over, and freed once the sanitiser has read it.
    static PreparedSvgReplacement PrepareSvgReplacement(std::string utf8, bool strict, const DocumentRoadSeams& seams);
    bool ReplaceDocumentSvgWith(PreparedSvgReplacement prepared, wxString* error);
    // The strict check of SVG text, while strict checking is on.
    bool ValidateSvgTextForEditor(const wxString& svg, wxString* error);

    // --- Revert to Saved and the watch of the file on disk
    // (DocumentRevert.cpp) ---
    // Reloads the saved file after the open's checks, only when it did not
    // change again meanwhile; `force` also reloads a document without
    // unsaved changes. True when the file was reloaded.
    bool RevertToSaved(bool force);
    // Revert to Saved may be chosen: a loaded document with a path and
    // unsaved changes, interaction not blocked.
    bool CanRevertToSaved() const;
    // The window timer's step: at most every 2 s, while the window is in
    // front with the editor page, compares the file with its baseline and
    // asks once per disk state what to do.
    void CheckDocumentChangedOnDisk();
    // The next step of the watch looks at once, not after the 2 s pause.
    void RequestDiskCheck() { m_diskWatch.nextCheckMs = 0; }
    // How many times the watch has compared the file with its baseline.
    std::uint64_t DiskChecksMade() const { return m_diskWatch.checksMade; }
    // Called between Revert's two reads of the file; tests rewrite the file
    // there. Empty removes it.
    static void SetRevertSecondReadHookForTesting(std::function<void()> hook);

    // --- Save All across the user's editor windows ---
    // True when the window takes part in the coordination after the call;
    // unforced starts are tried at most every 5 s.
    bool EnsureDocumentWindowCoordinator(bool force);
    // The timer's step, at most every 500 ms: answers one request of
    // another window.
    void AdvanceDocumentWindowCoordinator();
    // The step, at once, for a request that has just landed in the folder.
    void TakeLandedSaveAllRequest();
    // Saves the document for Save All, bringing the window forward first
    // when asked and the document has unsaved changes.
    SaveAllStatus SaveActiveDocumentForSaveAll(bool bringForward);
    bool IsSaveAllInProgress() const { return m_saveAllInProgress; }
    // Other windows stop seeing this one.
    void StopSaveAllCoordination();
    // How many times joining the coordination was tried.
    std::uint64_t CoordinatorStartsTried() const;

    // The steady milliseconds that pace the disk watch and the Save All
    // retries; tests move it on instead of waiting. Empty restores the
    // system's clock.
    static void SetPaceClockForTesting(std::function<std::int64_t()> clock);
    static std::int64_t PaceMs();

private:
    // What the files of the document road share.
    static swsvg::DocumentServices& Services();
    // The first edit of a large icon would otherwise pay for the whole-document
    // proof that later edits compare against; take it while the icon opens. A
    // document that cannot be written is refused by its first edit instead.
    static void ProveActiveSource();
    // Keeps the canvas from painting until the end of the scope or Thaw().
    class CanvasFreeze {
    public:
        explicit CanvasFreeze(wxWindow* window);
        ~CanvasFreeze();
        void Thaw();

    private:
        wxWindow* m_window;
    };

    struct OpenContext;
    // Runs `work` on a worker of its own while the window keeps answering;
    // false when the open lost its turn meanwhile (CancelOpenLoad), and the
    // worker's result is left to it. `keep` holds what the work reads and
    // writes until the worker has ended, also when the open has left.
    bool RunOffWindow(std::uint64_t turn, const std::shared_ptr<void>& keep, const std::function<void()>& work);
    struct OpenWorkerHandle {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<std::exception_ptr> failure;
    };
    // `besideWindow`: the work starts on the processor the window's thread
    // runs on, which waits for it (a prefetch runs while the window is
    // built, and is left where the system puts it).
    OpenWorkerHandle StartOpenWorker(std::function<void()> work, bool besideWindow);
    // The wait of RunOffWindow for a worker already started.
    bool WaitOffWindow(std::uint64_t turn, const std::shared_ptr<void>& keep, OpenWorkerHandle worker);
    // The prefetched open of `path`, when it was made with the settings the
    // open has now; any other prefetch is let go.
    std::shared_ptr<OpenContext> TakePrefetchedOpen(const wxString& path, bool strict);
    // The file is one of this editor's recovery copies or its auto-save file.
    bool IsOwnRecoveryCopy(const wxString& path) const;
    // One costly step of the open: on its worker when the open runs there,
    // else at once; false when the open was dropped meanwhile.
    bool RunOpenStep(OpenContext& context, const std::function<void()>& work);
    // Joins the workers of dropped opens that have ended; `all` waits for
    // every one.
    void ReapOpenWorkers(bool all);
    std::optional<InteractiveDocumentOpenResult> LoadDocumentForOpen(OpenContext& context);
    void FillOpenSteps(OpenContext& context);
    void OnOpenNewWindow();
    // Auto Save Icons: the active icon came from the Explorer and has unsaved
    // changes that are no repaired source.
    bool IsExplorerAutoSaveDue() const;
    bool AutoSaveExplorerIconBeforeOpen();
    bool AutoSaveExplorerIconAs();
    void ScheduleEditorViewportInitialization(const DeferredEditorViewportRequest& request);
    void ApplyDeferredEditorViewport(const DeferredEditorViewportRequest& request);
    void ResetViewsForNewDocument(const qvSvgDocument& document);
    wxString OfferedRecoveryCopy() const;
    void OnSaveAll();
    bool IsSaveAllBlocked(bool includeCapture) const;

    std::shared_ptr<detail::CentralWorkspaceTransitionState> m_workspaceState;
    Host m_host;
    // Outlives the controller's lambdas queued on the window: they test it.
    std::shared_ptr<bool> m_alive;
    bool m_documentFromExplorer = false;
    // The folder a new icon of the Explorer's New Icon was made for; Auto
    // Save Icons saves it there.
    std::optional<IconExplorerResolvedFolderMutationTarget> m_explorerFolder;
    bool m_explorerIconNavigation = false;
    bool m_spriteFromExplorerSelection = false;
    bool m_spriteSavedInExplorerFolder = false;
    bool m_interactiveOpenInProgress = false;
    bool m_saveAllInProgress = false;
    bool m_documentOperationInProgress = false;
    bool m_closeAccepted = false;
    bool m_saveQuestionShown = false;
    // The document and its edit stamp when the question last let its
    // request go on, and the answer a close in progress may stand on.
    struct SaveAnswer {
        const qvSvgDocument* document = nullptr;
        std::uint64_t editStamp = 0;
    };
    SaveAnswer m_lastAnswer;
    std::optional<SaveAnswer> m_closeAnswer;
    std::vector<swsvg::SvgSourceDiagnostic> m_lastOpenFindings;
    // Every open takes a new turn; a step's result counts only while its
    // open still holds the latest one.
    std::uint64_t m_openTurn = 0;
    // Opens waiting for their worker, nested in the window's event loop.
    int m_openWaits = 0;
    // The window's close came while an open waited: the open was dropped,
    // and the close is made again once the open has left.
    bool m_closeAfterOpen = false;
    struct OpenWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<void> keep;
    };
    std::vector<OpenWorker> m_openWorkers;
    // The start-up file's open begun on a worker before the window showed.
    std::shared_ptr<OpenContext> m_prefetch;
    OpenContext* m_openContext = nullptr;
    wxString m_pendingOpenPath;
    // The recovery copy being opened through the road.
    wxString m_recoveryOpenPath;
    std::shared_ptr<DocumentRoadSeams> m_roadSeams;
    DeferredEditorViewportRequest m_pendingViewportRequest;
    float m_viewportZoomAtRequest = 0.f;
    int m_newIconWidth = 0;
    int m_newIconHeight = 0;
    int m_canvasPaints = 0;
    std::unique_ptr<InlineSessionClaim> m_inlineSessionClaim;
    // Why the last attach refused its document's inline session (empty when
    // it did not), for the callers that report without a box.
    wxString m_inlineRefusal;
    std::unique_ptr<SaveAllState, SaveAllStateDeleter> m_saveAll;
    // Null until StartRecovery.
    std::unique_ptr<RecoveryController> m_recovery;
    std::unique_ptr<ExportController> m_exports;
    // The watch of the active document's file: what it tracks and the disk
    // state the user was last asked about.
    struct DiskWatch {
        std::int64_t nextCheckMs = 0;
        const qvSvgDocument* tracked = nullptr;
        wxString path;
        // The baseline the watch started from, known by its identity, write
        // time and size: a save or a reload gives another, and its bytes (the
        // whole file) are neither copied nor compared at every check.
        struct BaselineMark {
            bool trusted = false;
            std::uint64_t volumeSerial = 0;
            std::uint64_t fileIndex = 0;
            std::uint64_t lastWriteTime = 0;
            std::uint64_t size = 0;
            bool operator==(const BaselineMark&) const = default;
        };
        BaselineMark baseline;
        std::optional<DiskStateCheck> notified;
        std::uint64_t checksMade = 0;
    };
    DiskWatch m_diskWatch;
    void AskAboutDiskState(const DiskStateCheck& state, const wxString& path);
};

}  // namespace sw

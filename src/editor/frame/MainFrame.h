// The editor's main window: menu bar, status bar, the two central workspaces
// (Editor and Explorer) with the side panes, the command filter, and the
// editor host the document commands call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "editor/controllers/ExplorerPreviewController.h"
#include "editor/controllers/PaneLayoutController.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/controllers/CentralWorkspace.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/actions/ActionIds.h"
#include "editor/frame/ScopedRegistration.h"
#include "editor/controllers/WorkspaceMenus.h"
#include "editor/controllers/qvFriendlyFileHistory.h"
#include "svg/document/DocumentServices.h"

class qvSvgDocument;
class wxConfigBase;
class wxPanel;
class wxAuiToolBar;
class wxSimplebook;
class qvThemedComboBox;
namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg
#include "svg/validation/SourceDiagnostics.h"

namespace sw {

class SvgCanvas;
class EditablePath;
class ElementListPanel;
class ColorsPanel;
class SourceCodeDialog;
enum class SourceCodeFormat : int;
struct DiskBaseline;
class CommandHistory;
class MainFrameCanvasHost;
class MainFrameZoomToolHost;
class ZoomToolController;
struct floatPoint;
class ActionBinding;
class SourceWindowController;
class ToolPaletteController;
class ControlBar;
class ControlBarController;
class MainFrameControlBarWindow;
class Command;
class RecoveryController;
class WorkspaceController;
class SelectionEditController;
class MainFrameSelectionEditHost;
// The window's Save All coordination; defined with the Save All command.
struct SaveAllState;
struct SaveAllStateDeleter {
    void operator()(SaveAllState* state) const;
};
enum class SaveAllStatus : int;

// What the window needs from start-up.
struct MainFrameOptions {
    bool newDocumentAtStartup = true;
    int defaultDocWidth = 32;
    int defaultDocHeight = 32;
    wxString startupFile;
    bool darkAppearance = false;
    // Start in the Explorer workspace (a new Explorer window).
    bool startInExplorer = false;
    // The settings store for the layout, the screen resolution and the
    // recent files; none keeps them for the run only.
    wxConfigBase* settingsStore = nullptr;
    // Vertical pixels per inch of the screen; 0 reads them from the display.
    int screenPpi = 0;
    // The folder the Explorer shows first; empty uses the icons folder.
    wxString explorerFolder;
};

// What the window needs to know about a sprite being edited. The sprite
// workspace fills it in when it is built; until then no document is a
// sprite.
class FrameSpriteRules {
public:
    virtual ~FrameSpriteRules() = default;
    virtual bool IsSharedEditingActive() const = 0;
    // Protected, or in shared-symbol editing.
    virtual bool IsActiveEntryReadOnly() const = 0;
    virtual bool CanManageActiveEntry() const = 0;
};

class ExplorerMenuController;
class IconExplorerPage;

class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, const MainFrameOptions& options);
    ~MainFrame() override;

    SvgCanvas* GetCanvas() const { return m_canvas; }
    qvSvgDocument* ActiveDocument() const;

    // The File menu's commands; each reports through message boxes of the
    // installed document services and returns whether it succeeded. New and
    // Open ask about unsaved changes first (AskToSave).
    bool NewDocument();
    bool OpenDocument(const wxString& path);
    bool SaveDocument();
    bool SaveDocumentAs();

    // --- the document road (MainFrameDocuments.cpp) ---
    // The one unsaved-changes question: true when the document may be
    // replaced or closed (nothing to save, discarded, or saved).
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
    // Takes the document in every case: the canvas shows it (true) or it is
    // destroyed and the previous document stays (false).
    bool AttachLoadedDocument(std::unique_ptr<qvSvgDocument> document, const wxString& path, bool interactive);
    // The bytes of a file as an editable document, not yet attached; none
    // with the reason in `diagnostic`, or with `declined` set when the user
    // said No to a size question.
    std::unique_ptr<qvSvgDocument> PrepareDocumentForEditing(const std::string& bytes, const wxString& path,
                                                             bool recovery, swsvg::SvgSourceDiagnostic& diagnostic,
                                                             bool& declined, bool flatten, bool applyPrecision);
    // The repair window's load action: the corrected text through the same
    // open steps; false with the reason when it cannot be opened.
    bool ApplyRepairedSource(const wxString& text, swsvg::SvgSourceDiagnostic& diagnostic);
    void ApplyDocumentTransition(DocumentTransitionReason reason, bool fitToView);
    // The Explorer's mark on the open file and its icon navigation.
    void RefreshExplorerDocumentMarker();
    bool IsDocumentFromExplorer() const { return m_documentFromExplorer; }
    // An open, Save All or document operation runs, the window is not on
    // screen or a modal dialog is shown.
    bool IsDocumentLifecycleBusy() const;
    // New Icon: the first one of a run without the dialog.
    bool NewDocumentInteractive();
    // Without dialogs (MCP, drops): false with the reason in `error`.
    bool CreateNewDocument(const wxString& name, int width, int height, bool discardChanges, wxString* error);
    bool SaveDocumentFromMcp(wxString* error);
    bool SaveDocumentAsFromMcp(const wxString& path, wxString* error);
    // Findings of the strict checks of the last interactive open.
    const std::vector<swsvg::SvgSourceDiagnostic>& LastOpenFindings() const { return m_lastOpenFindings; }
    // The paints of the canvas since the window was made; tests count them.
    int CanvasPaintCount() const;
    // The seams of later subsystems the road calls on.
    void SetDocumentRoadSeams(std::shared_ptr<DocumentRoadSeams> seams);
    const DocumentRoadSeams& RoadSeams() const { return *m_roadSeams; }
    bool IsCloseAccepted() const { return m_closeAccepted; }
    // After Open of a file: the embedded styles note, unless turned off.
    void ShowEmbeddedStylesInformation();
    // The inline IDE session owner of the active document.
    bool PrepareInlineSessionClaim(const qvSvgDocument& document, std::unique_ptr<InlineSessionClaim>& claim,
                                   wxString& message);
    void AdoptInlineSvgSessionOwner(std::unique_ptr<InlineSessionClaim> claim, const wxString& error);
    void CloseInlineSvgSessionOwner(const std::string& reason);
    void ReleaseDetachedInlineSvgSessionOwner();
    bool HoldsInlineSessionClaim() const { return m_inlineSessionClaim != nullptr; }
    // The timer's step: a viewport set-up still waiting is queued again.
    void RetryPendingViewport();

    void UpdateStatusText();
    void UpdateTitle();
    void RepaintCanvas();

    // The selected elements of the editor selection, which the layers list
    // publishes, in its row order.
    std::vector<wxlunasvg::SVGElement*> GetSelection() const;
    void RefreshSelectionInfo();
    // The layers list (docked as "Layers"); it lives as long as the window.
    ElementListPanel* GetLayersList() const { return m_layersList; }
    bool IsDarkAppearance() const { return m_options.darkAppearance; }
    // The union of the selected elements' boxes; false (and zeros) when no
    // selected element has a finite box.
    bool SelectionBounds(double& left, double& top, double& right, double& bottom) const;
    // The selected paths with more than one subpath, groups and svg elements
    // contributing their element children recursively; each element once.
    std::vector<wxlunasvg::SVGElement*> CollectSelectedCompoundPaths() const;

    // Preferences (F2).
    void OnPreferences(wxCommandEvent& event);

    // --- menus: the bar, its workspace variants, the window's keys and the
    // recent files belong to WorkspaceMenus ---
    void ApplyWorkspaceMenuContext(bool explorer) { m_menus->ApplyWorkspace(explorer); }
    void ApplyWorkspaceAccelerators(bool explorer) { m_menus->ApplyAccelerators(explorer); }
    // The entries the last ApplyWorkspaceAccelerators installed.
    const std::vector<wxAcceleratorEntry>& WorkspaceAccelerators() const { return m_menus->Accelerators(); }
    qvFriendlyFileHistory& FileHistory() { return m_menus->FileHistory(); }
    // Puts a file at the top of the recent files and stores the list.
    void NoteRecentFile(const wxString& path) { m_menus->NoteRecentFile(path); }
    // After a successful save: recent files, title, the code window.
    void NoteDocumentSaved();
    wxMenu* IconMenu() const { return m_menus->IconMenu(); }
    wxMenu* ExplorerMenu() const { return m_menus->ExplorerMenu(); }
    wxMenu* StylesMenu() const { return m_menus->StylesMenu(); }
    int WorkspaceMenuReplacements() const { return m_menus->Replacements(); }
    // The Styles submenu follows whether the icon has embedded styles.
    void RefreshEmbeddedStylesMenu();

    // --- workspaces (MainFrameWorkspaces.cpp) ---
    void SwitchToEditorWorkspace();
    void SwitchToExplorerWorkspace();
    bool IsExplorerShown() const;
    bool IsExplorerLayoutActive() const { return m_paneLayout->IsExplorerLayoutActive(); }
    bool AreExplorerCommandsDisabled() const { return m_explorerCommandsDisabled; }
    const std::shared_ptr<detail::CentralWorkspaceTransitionState>& CentralWorkspaceState() const
    {
        return m_workspaceState;
    }
    CentralWorkspaceTransitionPlan PlanCentralWorkspaceTransition(int reason, int viewportMode);
    WorkspaceController& Workspaces() { return *m_workspaces; }
    // With an icon that has unsaved changes on the canvas: the Editor comes
    // to the front (before another icon is refused from the Explorer).
    void ShowEditorIfDocumentOpen();
    // After a click in the layers list or the styles panel the keyboard
    // focus goes back to the canvas once the click is over, unless the user
    // has moved on.
    void ReturnCanvasFocusAfterPanelClick(wxWindow* panel);
    // The canvas takes the keyboard once the window is first shown, a menu
    // closed or the window became active again (a dialog closed), unless a
    // text field holds it; so keys reach the canvas without a click first.
    void QueueCanvasFocusAtRest();
    bool LoadExplorerPreview(const ExplorerPreviewModel& model, const ExplorerPreviewEntry& selection);
    void ClearExplorerPreview();
    ExplorerPreviewState GetExplorerPreviewState() const { return m_explorerPreview->State(); }
    wxSize ExplorerPreviewSize() const { return m_explorerPreview->Size(); }
    wxAuiManager& DockingManager() { return m_aui; }
    // The preview pane's pictures: at most 256 pixels a side, or exactly
    // the size asked for; empty without a document.
    wxBitmap RenderPreviewBitmap();
    wxBitmap RenderPreviewBitmapAtSize(int width, int height);
    int ScreenPpi() const { return m_screenPpi; }

    // --- guarded dispatch and the command table (MainFrameDispatch.cpp) ---
    bool ProcessEvent(wxEvent& event) override;
    // True when a handler runs the menu command `id`; the menu items of
    // the others are disabled.
    bool HasMenuHandler(int id);
    // One row of the window's command table: the event kind, the id or id
    // range it serves, and the handler of that kind.
    struct CommandEntry {
        wxEventType kind;
        int first;
        int last;
        void (*command)(MainFrame& frame, wxCommandEvent& event);
        void (*update)(MainFrame& frame, wxUpdateUIEvent& event);
        void (*size)(MainFrame& frame, wxSizeEvent& event) = nullptr;
    };
    // Made once, before any window; no id appears twice for one kind.
    static const std::vector<CommandEntry>& CommandTable();
    // The row serving `id` for `kind`; null when the table has none.
    static const CommandEntry* FindCommandEntry(wxEventType kind, int id);
    // A document operation (revert, reload, a Save All step) runs while the
    // returned scope lives; document-editing commands are refused meanwhile.
    [[nodiscard]] std::shared_ptr<void> ScopeDocumentOperation();
    // Enabled exactly while the canvas holds a loaded document.
    void OnUpdateNeedsDocument(wxUpdateUIEvent& event);
    // The window was resized: the zoom box follows its field and the canvas
    // is centred again once the layout settled (Auto Center Canvas).
    void OnSize(wxSizeEvent& event);
    // The enable and check rules of the command's row in the action table.
    void ApplyActionRules(wxUpdateUIEvent& event);
    // Ctrl+R: the recent files as a pop-up in the middle of the canvas.
    void ShowRecentFilesPopup();
    static bool ProcessCommandEventSafely(MainFrame* frame, wxCommandEvent& event);
    void SetSpriteRules(std::shared_ptr<FrameSpriteRules> rules) { m_spriteRules = std::move(rules); }
    const FrameSpriteRules* SpriteRules() const { return m_spriteRules.get(); }
    bool IsFocusModeActive() const { return m_focusModeActive; }
    // Focus Mode: hiding remembers which of the tool, control, colour,
    // preview and layers panes were shown; restoring shows them again.
    void HideWorkspacePanes();
    void RestoreWorkspacePanes();
    // Tab may toggle Focus Mode: the keyboard focus is in the canvas (not in
    // the source code window) and no modal dialog is shown.
    bool CanToggleWorkspacePanes() const;
    // True while a command must not run: a modal dialog is shown, or another
    // window holds the mouse (tolerated when tolerateCapture is set).
    bool IsInteractionBlocked(bool tolerateCapture = false) const;
    // The clipboard changed hands: the Explorer's clipboard-dependent state
    // is refreshed once, after the current event.
    void ScheduleExplorerClipboardUiRefresh();
    // What that refresh runs; the Explorer installs it when it is built.
    void SetExplorerClipboardRefresh(std::function<void()> refresh) { m_explorerClipboardRefresh = std::move(refresh); }
    bool IsListeningToClipboard() const { return m_clipboardListener.IsActive(); }

    // Another editor asked for this window's document: the Editor workspace
    // and the window to the front.
    void BringDocumentWindowForward();
    // The panes whose focus a canvas command hands back to the canvas; they
    // join as the control bar, layers list and styles panel are built.
    void SetCommandFocusPanes(wxWindow* controlBar, wxWindow* layersList, wxWindow* stylesPanel);

    // Source repair on open, and the source code window (F3).
    // The text of the code window's tab of this format; empty without a
    // document or for a format that cannot be produced.
    wxString GetSourceCodeText(SourceCodeFormat format) const;
    // Opens the source code window, or closes it when it is open.
    void OnViewSvgCode(wxCommandEvent& event);
    // Brings the open source code window in line with the document.
    void RefreshSourceCodeWindow();
    SourceCodeDialog* GetSourceCodeWindow() const;
    // The load action of the repair window (ApplyRepairedSource).
    bool LoadRepairedSvgSource(const wxString& text, swsvg::SvgSourceDiagnostic& diagnostic)
    {
        return ApplyRepairedSource(text, diagnostic);
    }
    // --- Crash recovery and auto-save: RecoveryController ---
    // Writes, refreshes or deletes this editor's recovery copy; never throws.
    void DoAutoSave();
    // Opens a recovery copy as unsaved work named after its source; the
    // document never saves back into the copy.
    bool OpenRecoveryCopy(const wxString& path);
    RecoveryController& Recovery() { return *m_recovery; }

private:
    std::unique_ptr<SourceWindowController> m_sourceWindow;

    // The document road's state (MainFrameDocuments.cpp).
    struct OpenContext;
    std::optional<InteractiveDocumentOpenResult> LoadDocumentForOpen(OpenContext& context);
    void FillOpenSteps(OpenContext& context);
    void BindDocumentEvents();
    void OnFileOpen();
    void OnOpenNewWindow(wxCommandEvent& event);
    void OnFileSaveAs();
    void OnFileSave();
    void OnFileClose(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Auto Save Icons: the active icon came from the Explorer and has unsaved
    // changes that are no repaired source.
    bool IsExplorerAutoSaveDue() const;
    bool AutoSaveExplorerIconBeforeOpen();
    bool m_documentFromExplorer = false;
    bool m_explorerIconNavigation = false;
    void ScheduleEditorViewportInitialization(const DeferredEditorViewportRequest& request);
    void ApplyDeferredEditorViewport(const DeferredEditorViewportRequest& request);
    void ResetViewsForNewDocument(const qvSvgDocument& document);
    bool m_interactiveOpenInProgress = false;
    bool m_saveAllInProgress = false;
    bool m_documentOperationInProgress = false;
    bool m_closeAccepted = false;
    std::vector<swsvg::SvgSourceDiagnostic> m_lastOpenFindings;
    OpenContext* m_openContext = nullptr;
    // The recovery copy being opened through the road.
    wxString m_recoveryOpenPath;
    std::shared_ptr<DocumentRoadSeams> m_roadSeams;
    DeferredEditorViewportRequest m_pendingViewportRequest;
    float m_viewportZoomAtRequest = 0.f;
    int m_newIconWidth = 0;
    int m_newIconHeight = 0;
    int m_canvasPaints = 0;
    std::unique_ptr<InlineSessionClaim> m_inlineSessionClaim;

    // The layers list (MainFrameLayers.cpp).
    ElementListPanel* CreateLayersList();
    void OnElementListSelectionChanged(wxCommandEvent& event);
    ElementListPanel* m_layersList = nullptr;
    // The "Colors" tab of the colour pane.
    ColorsPanel* CreateColorsPanel();
    ColorsPanel* m_colorsPanel = nullptr;

    // The rest of the window.
    void BuildStatusBar();
    void BuildPanes();
    void RestoreLayout();
    void ApplyInterfaceThemeColours();
    void BindCommandTable();
    void OnFirstShow(wxShowEvent& event);
    void ReportError(const wxString& message, const wxString& caption);
    void TearDownWorkspaces();
    void SyncWorkspacePage();
    void ApplyWorkspaceUi();
    std::array<bool, 6> CapturePaneVisibility() { return m_paneLayout->Capture(); }
    void ApplyPaneVisibility(const std::array<bool, 6>& visible) { m_paneLayout->Apply(visible); }
    void StartExplorerClipboardMonitoring();
    wxlunasvg::Document* PreviewSource(int& width, int& height) const;

    // --- the Explorer page's context menu: ExplorerMenuController ---
public:
    ExplorerMenuController& ExplorerContextMenus() { return *m_explorerMenus; }
    IconExplorerPage* GetExplorerPage() const;

private:
    std::unique_ptr<ExplorerMenuController> m_explorerMenus;

    // --- canvas tools: tool commands, zoom area, pixel align, undo and redo,
    // and the timer that lets info messages expire (MainFrameTools.cpp) ---
public:
    void BindToolsEvents();
    int GetActiveToolId() const { return m_activeToolId; }
    // The canvas or layers list that last had the user's attention; null
    // when neither has or it is gone.
    wxWindow* GetFocusedEditingView() const { return m_focusedEditingView.get(); }
    // Marks the tool as active: ends a zoom-area mode for any other tool,
    // turns the palette's buttons, and when the Path Editor is left cancels
    // its operation and refreshes the selection summary.
    void SetActiveToolId(int id);
    // The zoom tool (Num /): remembers the tool before it and arms the
    // canvas's zoom rectangle; RestorePreviousTool goes back to that tool.
    void ActivateZoomTool();
    void RestorePreviousTool();
    // The zoom box in the status bar (MainFrameZoomChoice.cpp).
    void CreateZoomChoice();
    void PositionZoomChoice();
    void UpdateZoomChoice();
    // Applies "250%", "250", "1:1", "Actual" or "Fit Canvas"; false when the
    // text is no zoom.
    bool ApplyZoomText(const wxString& text);
    // Clamped to the zoom steps (1 for a value that is not a number), kept
    // in place at the anchor (document units) or at the view centre.
    void SetCanvasZoom(float zoom, const floatPoint* anchor = nullptr);
    // Set Zoom Level (Num *): asks until the text is a zoom or cancelled.
    void ShowZoomLevelDialog();
    // Fits first when asked, then centres the document.
    void CenterCanvas(bool fit);
    ZoomToolController& ZoomTools() { return *m_zoomTools; }
    // After a selection gesture: the styles panel re-evaluates which style
    // actions are available, once per turn of the event loop however often
    // this is called before it.
    void QueueStylesAvailabilityRefresh();
    int StylesAvailabilityRefreshCount() const { return m_stylesRefreshes; }
    // The insertion gate: new artwork may go into the open document now
    // (a document with elements in the Editor, no document operation or
    // modal dialog, the active entry of its sprite).
    bool CanInsertIntoEditor() const;
    // Empty when the gate is shut; otherwise a check that later answers
    // whether the insertion may still go into the same document: false once
    // the window went, the workspaces were switched, the document was
    // replaced or reloaded, a modal dialog is up or its sprite changed.
    std::function<bool()> CaptureEditorInsertionGuard();
    // Selects the elements with these serials in the layers list; false with
    // the reason in `message` (selection untouched) when the list is missing
    // or a serial has no row.
    bool SelectElementsByOrdinals(const std::vector<int>& ordinals, wxString* message = nullptr);
    qvThemedComboBox* GetZoomChoice() const { return m_zoomChoice; }
    void CycleLineCap();
    void CycleLineJoin();
    CommandHistory& GetCommandHistory();

private:
    void OnToolCommand(wxCommandEvent& event);
    void OnGridCommand(wxCommandEvent& event);
    void OnPixelAlignCommand(wxCommandEvent& event);
    void OnToolsTimer();
    // Shared pointers, so that the window's destructor (elsewhere) needs
    // neither type complete.
    std::shared_ptr<CommandHistory> m_history;
    std::shared_ptr<MainFrameCanvasHost> m_canvasHost;
    int m_activeToolId = kToolSelection;
    std::shared_ptr<MainFrameZoomToolHost> m_zoomToolHost;
    std::shared_ptr<ZoomToolController> m_zoomTools;
    bool m_stylesRefreshPending = false;
    int m_stylesRefreshes = 0;
    wxWeakRef<wxWindow> m_focusedEditingView;
    wxTimer m_toolsTimer;
    friend class MainFrameCanvasHost;
    friend class MainFrameZoomToolHost;
    // --- end of canvas tools ---

    // --- tool palette: the vertical palette docked in the "ToolBar" pane,
    // made by ToolPaletteController (MainFrameToolPalette.cpp) ---
public:
    void BuildToolPalette();
    wxAuiToolBar* GetToolPalette() const;
    // Gives the control bar its colour menu.
    void InstallControlBarColourMenu();

private:
    std::unique_ptr<ToolPaletteController> m_toolPalette;
    // --- end of tool palette ---

    // --- control bar: built, filled and listened to by ControlBarController
    // (MainFrameControlBar.cpp) ---
public:
    void BuildControlBar();
    ControlBar* GetControlBar() const { return m_controlBar; }
    // Pushes the selection's values (or, with none, the drawing options)
    // into the bar and refreshes it.
    void UpdateControlBar();

private:
    ControlBar* m_controlBar = nullptr;
    std::shared_ptr<MainFrameControlBarWindow> m_controlBarWindow;
    std::shared_ptr<ControlBarController> m_controlBarController;
    // --- end of control bar ---
    // --- path tools: the pen's hooks and joining endpoints
    // (MainFramePathTools.cpp) ---
public:
    void BindPathToolsEvents();
    // Ends the pen's path in progress when the pen is the current tool.
    void FinishPenPath();
    // An undo of one of the pen's steps: the pen goes on from `path` (none:
    // the path is gone).
    void PenWorkingPathChanged(const EditablePath* path);
    // Connect Selected Points may run: the direct-selection tool, no
    // capture, a document, two selected endpoints that can be joined.
    bool CanConnectSelectedPoints();
    void OnPathConnectSelectedPoints(wxCommandEvent& event);
    // Paint, stroke, fill rule, undo and redo, duplicate, delete, rename and
    // select all on the selection (SelectionEditController).
    SelectionEditController& SelectionEdit() { return *m_selectionEdit; }
    // The bridge's undo and redo of the main window's history: false with
    // the reason when there is nothing to undo or redo.
    bool UndoFromMcp(wxString* message = nullptr);
    bool RedoFromMcp(wxString* message = nullptr);
    // A command sent through ProcessCommandEventSafely (the bridge) runs.
    bool IsBridgeDispatchRunning() const { return m_guardedDispatchDepth != 0; }

private:
    std::shared_ptr<MainFrameSelectionEditHost> m_selectionEditHost;
    std::shared_ptr<SelectionEditController> m_selectionEdit;
    // --- end of path tools ---

    // --- Save All across the user's editor windows (MainFrameSaveAll.cpp) ---
public:
    void BindSaveAllEvents();
    // True when the window takes part in the coordination after the call;
    // unforced starts are tried at most every 5 s.
    bool EnsureDocumentWindowCoordinator(bool force);
    // The timer's step, at most every 500 ms: answers one request of
    // another window.
    void AdvanceDocumentWindowCoordinator();
    // Saves the document for Save All, bringing the window forward first
    // when asked and the document has unsaved changes.
    SaveAllStatus SaveActiveDocumentForSaveAll(bool bringForward);
    bool IsSaveAllInProgress() const { return m_saveAllInProgress; }

private:
    void OnSaveAll(wxCommandEvent& event);
    void OnUpdateSaveAll(wxUpdateUIEvent& event);
    bool IsSaveAllBlocked(bool includeCapture) const;
    std::unique_ptr<SaveAllState, SaveAllStateDeleter> m_saveAll;
    // --- end of Save All ---

    wxAuiManager m_aui;
    SvgCanvas* m_canvas = nullptr;
    MainFrameOptions m_options;
    wxString m_displayName;
    wxString m_pendingOpenPath;
    int m_screenPpi = 96;
    bool m_resolutionChanged = false;
    bool m_shownOnce = false;
    bool m_canvasFocusAtRestQueued = false;
    qvThemedComboBox* m_zoomChoice = nullptr;
    wxString m_zoomChoiceText;
    bool m_zoomChoiceUpdating = false;
    wxString m_defaultLayout;

    std::unique_ptr<WorkspaceMenus> m_menus;

    // Workspaces.
    wxSimplebook* m_book = nullptr;
    wxPanel* m_explorerPage = nullptr;  // an IconExplorerPage
    std::shared_ptr<detail::CentralWorkspaceTransitionState> m_workspaceState;
    bool m_explorerCommandsDisabled = false;
    std::unique_ptr<PaneLayoutController> m_paneLayout;
    std::unique_ptr<WorkspaceController> m_workspaces;
    bool m_focusModeActive = false;
    std::array<bool, 6> m_preFocusVisibility{};
    std::unique_ptr<ExplorerPreviewController> m_explorerPreview;

    // Clipboard.
    ScopedRegistration m_clipboardListener;
    std::function<void()> m_explorerClipboardRefresh;
    bool m_clipboardRefreshQueued = false;

    // Guarded dispatch.
    std::unique_ptr<ActionBinding> m_actions;
    int m_guardedDispatchDepth = 0;
    std::shared_ptr<FrameSpriteRules> m_spriteRules;
    wxWeakRef<wxWindow> m_controlBarPane;
    wxWeakRef<wxWindow> m_layersListPane;
    wxWeakRef<wxWindow> m_stylesPane;

    std::unique_ptr<RecoveryController> m_recovery;
};

// Message boxes and the file chooser of the save road, shown over the main
// window.
class GuiDocumentServices : public swsvg::DocumentServices {
public:
    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>& labels) override;
    wxString ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName) override;
    int MessageBoxWithCheck(const wxString& message, long style, const wxString& caption,
                            const std::vector<wxString>& labels, const wxString& checkLabel, bool& checked) override;
    wxString ChooseOpenPath(const wxString& message, const wxString& folder) override;
};

// The Save item's label and help follow where Save writes to; the command
// table's Save row calls it before the row's rules.
void UpdateSaveMenuLabel(MainFrame& frame, wxUpdateUIEvent& event);

// The main window's status bar field widths at the display scale factor:
// -1 (stretching), S(150), S(96).
int StatusFieldWidth(int field);

}  // namespace sw

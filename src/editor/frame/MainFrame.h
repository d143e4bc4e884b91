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

#include "editor/controllers/CanvasFocusController.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/controllers/ControlBarController.h"
#include "editor/controllers/ExplorerPreviewController.h"
#include "editor/controllers/LayersController.h"
#include "editor/controllers/PathToolsController.h"
#include "editor/controllers/ToolPaletteController.h"
#include "editor/controllers/ZoomToolController.h"
#include "editor/controllers/PaneLayoutController.h"
#include "editor/controllers/CentralWorkspace.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/WorkspaceMenus.h"
#include "editor/controllers/qvFriendlyFileHistory.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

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

namespace sw {

class SvgCanvas;
class EditablePath;
class ElementListPanel;
class ColorsPanel;
class ColorPalettesPane;
class PixelPreviewPanel;
class SourceCodeDialog;
enum class SourceCodeFormat : int;
class CommandHistory;
class ZoomToolController;
struct floatPoint;
class ActionBinding;
class SourceWindowController;
class ExportController;
class ClipboardController;
class ToolPaletteController;
class ControlBar;
class ControlBarController;
class Command;
class RecoveryController;
class WorkspaceController;
class DocumentController;
class SelectionEditController;
class StylesPanelInterface;
class PaneCommandController;
class WindowCloseController;
class MainWindowTimer;
class HelpCommandController;
class UpdateCheckController;
class WhatsNewController;
class InteractionGuard;
class PlaceFilesController;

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

class ClipboardWatch;
class ZoomBoxController;
class PreferencesController;
class ExplorerMenuController;
class IconMenuController;
class IconExplorerPage;

class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, const MainFrameOptions& options);
    ~MainFrame() override;

    SvgCanvas* GetCanvas() const { return m_canvas; }
    qvSvgDocument* ActiveDocument() const;

    // The File menu's commands; the document road (DocumentController) runs
    // them. New and Open ask about unsaved changes first.
    bool NewDocument();
    bool OpenDocument(const wxString& path);
    bool SaveDocument();
    bool SaveDocumentAs();
    swsvg::InteractiveDocumentOpenResult OpenDocumentPathInteractively(const wxString& path,
                                                                const std::function<bool()>& callerGuard = {},
                                                                const std::function<void()>& beforeQuestion = {},
                                                                bool fromExplorer = false,
                                                                bool detectLegacySprites = true);
    DocumentController& Documents() { return *m_documents; }

    void UpdateStatusText();
    void UpdateTitle();
    void RepaintCanvas();

    // The selected elements of the editor selection, which the layers list
    // publishes, in its row order.
    std::vector<wxlunasvg::SVGElement*> GetSelection() const { return m_layers->Selection(); }
    void RefreshSelectionInfo();
    // The layers list (docked as "Layers"); it lives as long as the window.
    ElementListPanel* GetLayersList() const { return m_layers->List(); }
    // The Styles panel; null when the application installed none.
    StylesPanelInterface* StylesPanel() const { return m_stylesPanel; }
    bool IsDarkAppearance() const { return m_options.darkAppearance; }
    // The union of the selected elements' boxes; false (and zeros) when no
    // selected element has a finite box.
    bool SelectionBounds(double& left, double& top, double& right, double& bottom) const
    {
        return m_layers->SelectionBounds(left, top, right, bottom);
    }


    // --- menus: the bar, its workspace variants, the window's keys and the
    // recent files belong to WorkspaceMenus ---
    // The entries the menus last installed for the workspace.
    const std::vector<wxAcceleratorEntry>& WorkspaceAccelerators() const { return m_menus->Accelerators(); }
    qvFriendlyFileHistory& FileHistory() { return m_menus->FileHistory(); }
    // Puts a file at the top of the recent files and stores the list.
    void NoteRecentFile(const wxString& path) { m_menus->NoteRecentFile(path); }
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
    void ReturnCanvasFocusAfterPanelClick(wxWindow* panel) { m_focus->ReturnAfterPanelClick(panel); }
    // The Explorer's previewed file and the preview pane's pictures.
    ExplorerPreviewController& ExplorerPreview() { return *m_explorerPreview; }
    wxAuiManager& DockingManager() { return m_aui; }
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
    bool IsFocusModeActive() const { return m_paneLayout->IsFocusModeActive(); }
    // Focus Mode: hiding remembers which of the tool, control, colour,
    // preview and layers panes were shown; restoring shows them again.
    void HideWorkspacePanes() { m_paneLayout->EnterFocusMode(); }
    void RestoreWorkspacePanes() { m_paneLayout->LeaveFocusMode(); }
    // Shows or hides one docking pane by its name; see PaneLayoutController.
    void ShowPaneByName(const wxString& name, bool show);
    // The one periodic timer of the window.
    MainWindowTimer& WindowTimer() { return *m_timer; }
    // The close request was agreed to; the window is going.
    bool IsClosing() const;
    // Tab may toggle Focus Mode: the keyboard focus is in the canvas (not in
    // the source code window) and no modal dialog is shown.
    bool CanToggleWorkspacePanes() const;
    // True while a command must not run (InteractionGuard): user input and
    // menu updates include the mouse capture, naming the window that handles
    // the event when it may hold the capture itself; deferred and periodic
    // work passes false.
    bool IsInteractionBlocked(bool includeMouseCapture = true, const wxWindow* handler = nullptr) const;
    InteractionGuard& Guard() { return *m_guard; }
    // Place Files and the bridge's placement (MainFrameDocumentOperations.cpp).
    PlaceFilesController& PlaceFiles() { return *m_placeFiles; }
    // The Explorer's paste commands follow the clipboard through it.
    ClipboardWatch& Clipboard() { return *m_clipboard; }

    // Another editor asked for this window's document: the Editor workspace
    // and the window to the front.
    void BringDocumentWindowForward();
    // The panes whose focus a canvas command hands back to the canvas; they
    // join as the control bar, layers list and styles panel are built.
    void SetCommandFocusPanes(wxWindow* controlBar, wxWindow* layersList, wxWindow* stylesPanel)
    {
        m_focus->SetPanes(controlBar, layersList, stylesPanel);
    }

    // The source code window (F3).
    SourceCodeDialog* GetSourceCodeWindow() const;
    SourceWindowController& SourceWindow() { return *m_sourceWindow; }
    // Writes, refreshes or deletes this editor's recovery copy; never throws.
    void DoAutoSave();
    RecoveryController& Recovery() { return *m_recovery; }
    ExportController& Exports() { return *m_exports; }
    ClipboardController& ClipboardCommands() { return *m_clipboardCommands; }
    IconMenuController& IconMenu() { return *m_iconMenu; }

private:
    std::unique_ptr<SourceWindowController> m_sourceWindow;
    std::unique_ptr<ExportController> m_exports;
    std::unique_ptr<ClipboardController> m_clipboardCommands;

    std::unique_ptr<InteractionGuard> m_guard;
    std::unique_ptr<PlaceFilesController> m_placeFiles;
    void BuildDocumentOperations();
    std::unique_ptr<DocumentController> m_documents;
    void MakeDocumentController();
    void OnCharHook(wxKeyEvent& event);

    // The layers list and the colour pane.
    std::unique_ptr<LayersController> m_layers;
    // The Styles panel, when the application installed one.
    StylesPanelInterface* m_stylesPanel = nullptr;

    // The rest of the window.
    void BuildStatusBar();
    void BuildPanes();
    void RestoreLayout();
    // The interface palette for the appearance, pushed into the docking
    // art, the status bar, the zoom box and the Explorer page.
    void ApplyInterfaceTheme();
    void BindCommandTable();
    void OnFirstShow(wxShowEvent& event);
    void TearDownWorkspaces();
    void SyncWorkspacePage();
    void ApplyWorkspaceUi();

    // --- the Explorer page's context menu: ExplorerMenuController ---
public:
    ExplorerMenuController& ExplorerContextMenus() { return *m_explorerMenus; }
    IconExplorerPage* GetExplorerPage() const;

private:
    std::unique_ptr<ExplorerMenuController> m_explorerMenus;

    // --- canvas tools: the history, tool commands, zoom and the insertion
    // gate run in CanvasToolsController; the grid and the timer that lets
    // info messages expire stay here (MainFrameTools.cpp) ---
public:
    void BindToolsEvents();
    int GetActiveToolId() const { return m_tools->ActiveToolId(); }
    // The canvas or layers list that last had the user's attention; null
    // when neither has or it is gone.
    wxWindow* GetFocusedEditingView() const { return m_tools->FocusedEditingView(); }
    // Marks the tool as active: ends a zoom-area mode for any other tool,
    // turns the palette's buttons, and when the Path Editor is left cancels
    // its operation and refreshes the selection summary.
    void SetActiveToolId(int id) { m_tools->SetActiveToolId(id); }
    // The zoom tool (Num /): remembers the tool before it and arms the
    // canvas's zoom rectangle; RestorePreviousTool goes back to that tool.
    void ActivateZoomTool() { m_tools->Zoom().ActivateZoomTool(); }
    void RestorePreviousTool() { m_tools->Zoom().RestorePreviousTool(); }
    // Clamped to the zoom steps (1 for a value that is not a number), kept
    // in place at the anchor (document units) or at the view centre.
    void SetCanvasZoom(float zoom, const floatPoint* anchor = nullptr) { m_tools->Zoom().SetCanvasZoom(zoom, anchor); }
    // Set Zoom Level (Num *): asks until the text is a zoom or cancelled.
    void ShowZoomLevelDialog() { m_tools->Zoom().ShowZoomLevelDialog(); }
    // Fits first when asked, then centres the document.
    void CenterCanvas(bool fit) { m_tools->Zoom().CenterCanvas(fit); }
    ZoomToolController& ZoomTools() { return m_tools->Zoom(); }
    // After a selection gesture: the styles panel re-evaluates which style
    // actions are available, once per turn of the event loop however often
    // this is called before it.
    void QueueStylesAvailabilityRefresh() { m_tools->QueueStylesAvailabilityRefresh(); }
    int StylesAvailabilityRefreshCount() const { return m_tools->StylesAvailabilityRefreshCount(); }
    // The insertion gate: new artwork may go into the open document now
    // (a document with elements in the Editor, no document operation or
    // modal dialog, the active entry of its sprite).
    bool CanInsertIntoEditor() const { return m_tools->CanInsertIntoEditor(); }
    // Empty when the gate is shut; otherwise a check that later answers
    // whether the insertion may still go into the same document: false once
    // the window went, the workspaces were switched, the document was
    // replaced or reloaded, a modal dialog is up or its sprite changed.
    std::function<bool()> CaptureEditorInsertionGuard() { return m_tools->CaptureEditorInsertionGuard(); }
    // Selects the elements with these serials in the layers list; false with
    // the reason in `message` (selection untouched) when the list is missing
    // or a serial has no row.
    bool SelectElementsByOrdinals(const std::vector<int>& ordinals, wxString* message = nullptr)
    {
        return m_layers->SelectByOrdinals(ordinals, message);
    }
    // The zoom box in the status bar.
    qvThemedComboBox* GetZoomChoice() const;
    CommandHistory& GetCommandHistory() { return m_tools->History(); }

private:
    std::unique_ptr<CanvasToolsController> m_tools;
    // --- end of canvas tools ---

    // --- tool palette: the vertical palette docked in the "ToolBar" pane,
    // made by ToolPaletteController ---
public:
    wxAuiToolBar* GetToolPalette() const { return m_toolPalette->Palette(); }

private:
    std::unique_ptr<ToolPaletteController> m_toolPalette;
    // --- end of tool palette ---

    // --- control bar: built, filled and listened to by ControlBarController
    // ---
public:
    ControlBar* GetControlBar() const { return m_controlBarController ? m_controlBarController->Bar() : nullptr; }
    // Pushes the selection's values (or, with none, the drawing options)
    // into the bar and refreshes it.
    void UpdateControlBar()
    {
        if (m_controlBarController)
            m_controlBarController->Update();
    }

private:
    std::unique_ptr<ControlBarController> m_controlBarController;
    // --- end of control bar ---
    // --- path tools: the pen's hooks, joining endpoints and the selection
    // edits (PathToolsController) ---
public:
    // Ends the pen's path in progress when the pen is the current tool.
    void FinishPenPath() { m_pathTools->FinishPenPath(); }
    // Connect Selected Points may run: the direct-selection tool, no
    // capture, a document, two selected endpoints that can be joined.
    bool CanConnectSelectedPoints() { return m_pathTools->CanConnectSelectedPoints(); }
    // Paint, stroke, fill rule, undo and redo, duplicate, delete, rename and
    // select all on the selection (SelectionEditController).
    SelectionEditController& SelectionEdit() { return m_pathTools->SelectionEdit(); }
    // The bridge's undo and redo of the main window's history: false with
    // the reason when there is nothing to undo or redo.
    bool UndoFromMcp(wxString* message = nullptr);
    bool RedoFromMcp(wxString* message = nullptr);

private:
    std::unique_ptr<PathToolsController> m_pathTools;
    // --- end of path tools ---


    wxAuiManager m_aui;
    SvgCanvas* m_canvas = nullptr;
    MainFrameOptions m_options;
    wxString m_displayName;
    int m_screenPpi = 96;
    bool m_resolutionChanged = false;
    bool m_shownOnce = false;
    std::unique_ptr<ZoomBoxController> m_zoomBox;
    wxString m_defaultLayout;

    std::unique_ptr<WorkspaceMenus> m_menus;

    // Workspaces.
    wxSimplebook* m_book = nullptr;
    wxPanel* m_explorerPage = nullptr;  // an IconExplorerPage
    std::shared_ptr<detail::CentralWorkspaceTransitionState> m_workspaceState;
    bool m_explorerCommandsDisabled = false;
    std::unique_ptr<PaneLayoutController> m_paneLayout;
    std::unique_ptr<WorkspaceController> m_workspaces;
    std::unique_ptr<ExplorerPreviewController> m_explorerPreview;

    std::unique_ptr<ClipboardWatch> m_clipboard;
    std::unique_ptr<PreferencesController> m_preferences;

    // Guarded dispatch.
    std::unique_ptr<ActionBinding> m_actions;
    int m_guardedDispatchDepth = 0;
    std::shared_ptr<FrameSpriteRules> m_spriteRules;
    std::unique_ptr<CanvasFocusController> m_focus;

    // The Icon menu (MainFrameIconMenu.cpp).
    void MakeIconMenuController();
    std::unique_ptr<IconMenuController> m_iconMenu;

    std::unique_ptr<RecoveryController> m_recovery;

    // --- panes, closing, the timer, help, updates and What's New
    // (MainFrameWindowCommands.cpp) ---
    void BuildWindowCommands();
    std::unique_ptr<PaneCommandController> m_paneCommands;
    std::unique_ptr<WindowCloseController> m_close;
    std::unique_ptr<HelpCommandController> m_help;
    std::unique_ptr<UpdateCheckController> m_updates;
    std::unique_ptr<WhatsNewController> m_whatsNew;
    // Last: its ticks reach everything above.
    std::unique_ptr<MainWindowTimer> m_timer;
};

// Message boxes and the file chooser of the save road, shown over the main
// window; the document styles come from the embedded-style engine.
class GuiDocumentServices : public swsvgstyles::EmbeddedStyleDocumentServices {
public:
    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>& labels) override;
    wxString ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName) override;
    int MessageBoxWithCheck(const wxString& message, long style, const wxString& caption,
                            const std::vector<wxString>& labels, const wxString& checkLabel, bool& checked) override;
    wxString ChooseOpenPath(const wxString& message, const wxString& folder) override;
};


// The main window's status bar field widths at the display scale factor:
// -1 (stretching), S(150), S(96).
int StatusFieldWidth(int field);

}  // namespace sw

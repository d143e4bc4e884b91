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

#include "editor/controllers/canvas/CanvasFocusController.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/explorer/ExplorerPreviewController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/panes/ToolPaletteController.h"
#include "editor/controllers/canvas/ZoomToolController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/controllers/window/CentralWorkspace.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "editor/controllers/window/qvFriendlyFileHistory.h"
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
class SourceWindowController;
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
class WindowCommandController;
class MainWindowTimer;
class InteractionGuard;
class PlaceFilesController;
class TraceBitmapController;
class ElementLibraryController;
class ExplorerTransferController;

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

class ExplorerController;
class ExplorerBatchController;
class ExplorerMenuController;
class IconMenuController;
class IconExplorerPage;

class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, const MainFrameOptions& options);
    ~MainFrame() override;

    SvgCanvas* GetCanvas() const { return m_canvas; }
    qvSvgDocument* ActiveDocument() const;

    void UpdateStatusText();
    // The window became active (or inactive).
    void OnActivate(wxActivateEvent& event);
    // The bar takes the state texts of UpdateStatusText with the next paint.
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;
    void UpdateTitle();
    void RepaintCanvas();

    void RefreshSelectionInfo();
    // The Styles panel, made on the first call if it is not made yet; null
    // when the application installed none. It is made when its tab is first
    // shown, when a command needs it, or once the window has painted its
    // first frame, whichever comes first: it is not part of that frame.
    StylesPanelInterface* StylesPanel();
    // The Styles panel if it is made already; null otherwise. Refreshes and
    // enable rules ask this, so they never make it.
    StylesPanelInterface* MadeStylesPanel() const { return m_stylesPanel; }
    // Runs `work` once the window's first frame is on screen and the events
    // the start-up queued are handled (at once when that is past): what the
    // first frame does not need waits for it.
    void CallAfterFirstFrame(std::function<void()> work);
    // The Styles submenu follows whether the icon has embedded styles.
    void RefreshEmbeddedStylesMenu();
    // The program is told to end: unsaved work whose close was never agreed
    // to is written to its auto-save copy now, and that copy is kept, before
    // the window is torn down.
    void KeepUnsavedWorkForEnd();
    // An end that is no agreed close (a signal): every main window's layout
    // is stored now, the one without Focus Mode.
    static void StoreLayoutsForEnd();

    // --- the controllers: each feature's commands and state live in its
    // controller, beside the window ---
    // The File menu's commands with the exports, auto-save and recovery,
    // and the open checks.
    DocumentController& Documents() { return *m_documents; }
    // The Editor and Explorer workspaces, their pages and switching between
    // them.
    WorkspaceController& Workspaces() { return *m_workspaces; }
    ExplorerController& Explorer() { return *m_explorer; }
    ExplorerBatchController& ExplorerBatches() { return *m_explorerBatches; }
    // Null until the window has built its Explorer.
    const ExplorerController* FindExplorer() const { return m_explorer.get(); }
    // The menu bar, its workspace variants, the window's keys and the recent
    // files.
    WorkspaceMenus& Menus() { return *m_menus; }
    // The docking layout of both workspaces and Focus Mode.
    PaneLayoutController& PaneLayout() { return *m_paneLayout; }
    // The history, the tool commands, zoom with the status bar's zoom box,
    // and the insertion gate.
    CanvasToolsController& Tools() { return *m_tools; }
    // The layers list, the colour pane and the pixel preview.
    LayersController& Layers() { return *m_layers; }
    // The pen's hooks, joining endpoints and the selection edits.
    PathToolsController& PathTools() { return *m_pathTools; }
    // The vertical palette docked in the "ToolBar" pane.
    ToolPaletteController& ToolPalette() { return *m_toolPalette; }
    // The control bar: built, filled and listened to there.
    ControlBarController& ControlBarControls() { return *m_controlBarController; }
    // The command filter, the command table and the sprite rules.
    CommandDispatchController& CommandDispatch() { return *m_dispatch; }
    // Where a canvas command hands the keyboard focus back.
    CanvasFocusController& CanvasFocus() { return *m_focus; }
    // The Explorer's previewed file and the preview pane's pictures.
    ExplorerPreviewController& ExplorerPreview() { return *m_explorerPreview; }
    // The Explorer page's context menu.
    ExplorerMenuController& ExplorerContextMenus() { return *m_explorerMenus; }
    // The Explorer's clipboard, drag and drop and Create Sprite, with the
    // entries the bridge's tools call.
    ExplorerTransferController& ExplorerTransfers() { return *m_explorerTransfers; }
    // The source code window (F3).
    SourceWindowController& SourceWindow() { return *m_sourceWindow; }
    // Cut, Copy and Paste, and the watch of the clipboard.
    ClipboardController& ClipboardCommands() { return *m_clipboardCommands; }
    IconMenuController& IconMenu() { return *m_iconMenu; }
    // Whether a command may run now: user input and menu updates include the
    // mouse capture, naming the window that handles the event when it may
    // hold the capture itself; deferred and periodic work passes false.
    InteractionGuard& Guard() { return *m_guard; }
    // Place Files and the bridge's placement.
    PlaceFilesController& PlaceFiles() { return *m_placeFiles; }
    // Place & Trace Bitmap and the shared placing of traced artwork.
    TraceBitmapController& TraceBitmaps() { return *m_traceBitmaps; }
    // Traced SVG text (UTF-8) into the open icon as one undo step: the
    // menu command, Paste of a bitmap and the bridge all place this way.
    bool InsertTracedBitmap(const std::string& svg, const wxString& name, bool paste, wxString* placedId = nullptr);
    // The one periodic timer of the window.
    MainWindowTimer& WindowTimer() { return *m_timer; }
    // The pane commands, the close request and the Help menu.
    WindowCommandController& WindowCommands() { return *m_windowCommands; }
    // The Element Library popup and the insertion of its entries.
    ElementLibraryController& ElementLibrary() { return *m_elementLibrary; }

    // --- the command filter (MainFrameDispatch.cpp) ---
    bool ProcessEvent(wxEvent& event) override;

private:
    // The window's parts, in the order the constructor builds them.
    void MakeDocumentController();
    void BuildDocumentOperations();
    // The Icon menu (MainFrameIconMenu.cpp).
    void MakeIconMenuController();
    // The interface palette for the appearance, pushed into the docking
    // art, the status bar, the zoom box and the Explorer page.
    void ApplyInterfaceTheme();
    // A folder another command names (the Element Library's): opened in
    // the Explorer, which comes to the front.
    void ShowFolderInExplorer(const wxString& folder);
    // The preview pane follows the Explorer's active file.
    void ShowExplorerPreview();
    // What waits for the first frame: its first paint, then the first idle
    // time after it.
    void OnCanvasFirstPaint(wxPaintEvent& event);
    void OnIdleAfterFirstFrame(wxIdleEvent& event);

    // Declared in the order the window's teardown relies on: members go in
    // reverse, the timer first.
    // First made and last gone: every controller asks it which workspace is
    // in front and whether the window is closing.
    std::unique_ptr<WorkspaceController> m_workspaces;
    std::unique_ptr<SourceWindowController> m_sourceWindow;
    std::unique_ptr<ClipboardController> m_clipboardCommands;
    std::unique_ptr<InteractionGuard> m_guard;
    std::unique_ptr<PlaceFilesController> m_placeFiles;
    std::unique_ptr<TraceBitmapController> m_traceBitmaps;
    std::unique_ptr<DocumentController> m_documents;
    std::unique_ptr<LayersController> m_layers;
    // The Styles panel, when the application installed one.
    StylesPanelInterface* m_stylesPanel = nullptr;
    std::unique_ptr<ExplorerMenuController> m_explorerMenus;
    std::unique_ptr<CanvasToolsController> m_tools;
    std::unique_ptr<ToolPaletteController> m_toolPalette;
    std::unique_ptr<ControlBarController> m_controlBarController;
    std::unique_ptr<PathToolsController> m_pathTools;

    wxAuiManager m_aui;
    SvgCanvas* m_canvas = nullptr;
    MainFrameOptions m_options;
    bool m_shownOnce = false;
    // The canvas has painted once; then the first idle time after it came
    // (or the window showed no canvas to wait for).
    bool m_firstFramePainted = false;
    bool m_firstFrameDone = false;
    // Idle rounds the after-first-frame work let queued events go first;
    // bounded, so that a window that keeps queueing still gets its work.
    int m_firstFrameYields = 0;
    std::vector<std::function<void()>> m_afterFirstFrame;
    // The command the window runs after its first frame (kCommandOpen for
    // a file named at start), or 0.
    int m_startupCommand = 0;
    std::unique_ptr<WorkspaceMenus> m_menus;

    std::unique_ptr<PaneLayoutController> m_paneLayout;
    std::unique_ptr<ExplorerPreviewController> m_explorerPreview;

    std::unique_ptr<CommandDispatchController> m_dispatch;
    std::unique_ptr<CanvasFocusController> m_focus;

    std::unique_ptr<IconMenuController> m_iconMenu;
    std::unique_ptr<ElementLibraryController> m_elementLibrary;
    std::unique_ptr<WindowCommandController> m_windowCommands;
    std::unique_ptr<ExplorerController> m_explorer;
    std::unique_ptr<ExplorerBatchController> m_explorerBatches;
    std::unique_ptr<ExplorerTransferController> m_explorerTransfers;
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

// The canvas's tools as the window runs them: the history the tools and
// panels submit to, the tool commands and the palette's toggles, the zoom
// tool, zoom steps and the status bar's zoom box, Pixel-Align Selection, the insertion gate, and the
// canvas's reach into the window (its CanvasHost).
#pragma once

#include <functional>
#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "editor/actions/ActionIds.h"

class qvSvgDocument;
class wxAuiToolBar;
class wxCommandEvent;
class wxStatusBar;
class wxString;

namespace sw {

class Command;
class CommandHistory;
class LayersController;
class PathToolsController;
class SvgCanvas;
class ZoomBoxController;
class ZoomToolController;
namespace detail {
struct CentralWorkspaceTransitionState;
}

class CanvasToolsController {
public:
    struct Host {
        // The window the tool commands are sent to and the dialogs' parent.
        wxWindow* window = nullptr;
        std::shared_ptr<detail::CentralWorkspaceTransitionState> workspaceState;
        LayersController* layers = nullptr;
        std::function<SvgCanvas*()> canvas;
        std::function<qvSvgDocument*()> activeDocument;
        std::function<wxAuiToolBar*()> toolPalette;
        // Null until the window made it.
        std::function<PathToolsController*()> pathTools;
        std::function<bool()> explorerShown;
        std::function<bool()> documentOperationRunning;
        // Changes whenever the workspace menus were replaced.
        std::function<int()> menuReplacements;
        // Focus Mode, which the window keeps.
        std::function<bool()> canToggleWorkspacePanes;
        std::function<bool()> workspacePanesHidden;
        std::function<void()> hideWorkspacePanes;
        std::function<void()> restoreWorkspacePanes;
        // The styles pane, whose tool bar follows the selection; may be null.
        std::function<wxWindow*()> stylesPane;
        // The This Icon tools' enabling, refreshed with the tool bar.
        std::function<void()> refreshIconScopeControls;
        // The icon's embedded style sheet is on or holds a style (the
        // canvas's Styles submenu follows it).
        std::function<bool()> iconHasEmbeddedStyles;
        std::function<void()> refreshSelectionInfo;
        std::function<void()> updateStatusText;
        std::function<void()> updateTitle;
        // Field 0 of the status bar.
        std::function<void(const wxString&)> setStatusMessage;
    };

    explicit CanvasToolsController(Host host);
    ~CanvasToolsController();
    CanvasToolsController(const CanvasToolsController&) = delete;
    CanvasToolsController& operator=(const CanvasToolsController&) = delete;

    // The canvas reaches the window through this controller from now on,
    // with the selection tool in hand.
    void Attach();

    CommandHistory& History() { return *m_history; }
    // Runs the command as one undo step; the window's title follows.
    void Submit(std::unique_ptr<Command> command);
    ZoomToolController& Zoom() { return *m_zoom; }
    // The zoom box in field 2 of the status bar, which shows and takes the
    // zoom; built once the bar is there.
    void BuildZoomBox(wxStatusBar& status);
    // Null before BuildZoomBox.
    ZoomBoxController* ZoomBox() const { return m_zoomBox.get(); }

    int ActiveToolId() const { return m_activeToolId; }
    // Marks the tool as active: ends a zoom-area mode for any other tool,
    // turns the palette's buttons, and when the Path Editor is left cancels
    // its operation and refreshes the selection summary.
    void SetActiveToolId(int id);
    // The tool commands from the palette, the menus and the keys.
    void OnToolCommand(wxCommandEvent& event);
    void OnPixelAlignCommand(wxCommandEvent& event);

    // The canvas or layers list that last had the user's attention; null
    // when neither has or it is gone.
    wxWindow* FocusedEditingView() const { return m_focusedEditingView.get(); }

    // Once per turn of the event loop however often it is asked for.
    void QueueStylesAvailabilityRefresh();
    int StylesAvailabilityRefreshCount() const { return m_stylesRefreshes; }

    // New artwork may go into the open document now (a document with
    // elements in the Editor, no document operation or modal dialog, the
    // active entry of its sprite).
    bool CanInsertIntoEditor() const;
    // Empty when the gate is shut; otherwise a check that later answers
    // whether the insertion may still go into the same document.
    std::function<bool()> CaptureEditorInsertionGuard();

    // The pen is the canvas's tool and has a path in progress.
    bool IsPenDrawing() const;

private:
    class CanvasSide;
    class ZoomSide;

    void FinishPenPath();

    Host m_host;
    std::unique_ptr<CommandHistory> m_history;
    std::unique_ptr<ZoomSide> m_zoomSide;
    std::unique_ptr<ZoomToolController> m_zoom;
    std::unique_ptr<CanvasSide> m_canvasSide;
    std::unique_ptr<ZoomBoxController> m_zoomBox;
    int m_activeToolId = kToolSelection;
    bool m_stylesRefreshPending = false;
    int m_stylesRefreshes = 0;
    wxWeakRef<wxWindow> m_focusedEditingView;
    // Expires with the controller, for checks that run later.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace sw

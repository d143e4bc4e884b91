// The View menu's pane commands beside the main window: the Preview, Colors
// and Layers panes by their items and close buttons, Focus Mode, Grid and
// Snap to Grid, the default layout, and new program windows. The panes'
// layout itself is PaneLayoutController's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

class wxAuiManagerEvent;
class wxCommandEvent;
class wxConfigBase;
class wxFrame;
class wxUpdateUIEvent;

namespace sw {

class PaneLayoutController;
class SvgCanvas;

class PaneCommandController {
public:
    struct Host {
        wxFrame* window = nullptr;
        PaneLayoutController* layout = nullptr;
        // The settings store Snap to Grid is written to at once; none keeps
        // it for the run.
        wxConfigBase* store = nullptr;
        std::function<SvgCanvas*()> canvas;
        // A document is loaded on the canvas.
        std::function<bool()> hasDocument;
        std::function<void()> updateControlBar;
        // The Explorer page is in front; its preview follows its selection.
        std::function<bool()> explorerPageShown;
        std::function<void()> refreshExplorerPreview;
        // A message box (message, caption, style) that tests can answer.
        std::function<void(const wxString&, const wxString&, long)> message;
        // Starts a program by argument vector without waiting; false with the
        // reason when it could not be started. Empty: the platform's.
        std::function<bool(const std::vector<std::string>&, std::string*)> spawn;
        // The running program's own file. Empty: the platform's.
        std::function<std::string()> programPath;
    };

    explicit PaneCommandController(Host host);

    // Binds the commands and the pane close buttons to the window and puts
    // the stored Snap to Grid on the canvas.
    void Bind();

    // The option of a pane by its name ("ColorPalettes", "IconPreview",
    // "Layers"); false for the others.
    static bool PaneOption(const wxString& name);
    // Toggles the option of Preview, Colors or Layers (by command) and its
    // pane.
    void TogglePane(int id);
    void ToggleFocusMode();
    void ToggleGrid();
    void ToggleSnapToGrid();
    void RestoreDefaultPositions();
    void NewEditorWindow();
    void NewExplorerWindow();
    // A pane's close button: the pane's option goes off; the close goes on.
    void OnPaneClose(wxAuiManagerEvent& event);

private:
    void OnUpdateGridItems(wxUpdateUIEvent& event);

    Host m_host;
};

}  // namespace sw

// The pen's side of the window (its path ends before another tool or
// action, and follows an undo of its steps), Connect Selected Points, and
// the selection edits the window's commands run, bound on the window.
#pragma once

#include <functional>
#include <memory>

class qvSvgDocument;
class wxCommandEvent;
class wxConfigBase;
class wxString;
class wxWindow;

namespace sw {

class CommandHistory;
class ControlBar;
class EditablePath;
class LayersController;
class SelectionEditController;
class SvgCanvas;

class PathToolsController {
public:
    struct Host {
        // The window the commands are bound on and the dialogs' parent.
        wxWindow* window = nullptr;
        // None keeps settings for the run only.
        wxConfigBase* settingsStore = nullptr;
        LayersController* layers = nullptr;
        std::function<qvSvgDocument*()> activeDocument;
        std::function<SvgCanvas*()> canvas;
        std::function<CommandHistory&()> history;
        std::function<ControlBar*()> controlBar;
        std::function<int()> activeToolId;
        std::function<bool()> explorerShown;
        // A command sent through the bridge is running.
        std::function<bool()> bridgeDispatchRunning;
        std::function<void()> updateStatusText;
        std::function<void()> updateTitle;
        std::function<void()> refreshSelectionInfo;
        // Field 0 of the status bar.
        std::function<void(const wxString&)> setStatusMessage;
    };

    explicit PathToolsController(Host host);
    ~PathToolsController();
    PathToolsController(const PathToolsController&) = delete;
    PathToolsController& operator=(const PathToolsController&) = delete;

    // Binds Connect Selected Points and the selection edits on the window.
    void Bind();
    SelectionEditController& SelectionEdit() { return *m_selectionEdit; }

    // Ends the pen's path in progress when the pen is the canvas's tool.
    void FinishPenPath();
    // An undo of one of the pen's steps: the pen goes on from `path` (none:
    // the path is gone).
    void PenWorkingPathChanged(const EditablePath* path);
    // The direct-selection tool, no capture, a document, two selected
    // endpoints that can be joined.
    bool CanConnectSelectedPoints();
    void OnConnectSelectedPoints(wxCommandEvent& event);

private:
    class EditHost;

    Host m_host;
    std::unique_ptr<EditHost> m_editHost;
    std::unique_ptr<SelectionEditController> m_selectionEdit;
};

}  // namespace sw

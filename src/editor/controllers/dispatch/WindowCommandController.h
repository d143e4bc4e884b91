// The window-level commands of the main window: the Window menu's pane
// commands, the close request, the Help menu (help pages, folders, updates,
// What's New). They hold no document state; the window builds them once and
// they live as long as it does.
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

class wxConfigBase;
class wxFrame;

namespace sw {

class HelpCommandController;
class PaneCommandController;
class PaneLayoutController;
class SvgCanvas;
class UpdateCheckController;
class WhatsNewController;
class WindowCloseController;

class WindowCommandController {
public:
    struct Host {
        wxFrame* window = nullptr;
        PaneLayoutController* layout = nullptr;
        // Snap to Grid, the last update check and the What's New state, and
        // the hosts the web commands reach; none keeps them for the run.
        wxConfigBase* store = nullptr;
        // The running program's version as major * 100 + minor.
        int programVersion = 0;
        std::function<SvgCanvas*()> canvas;
        std::function<bool()> hasDocument;
        std::function<void()> updateControlBar;
        std::function<bool()> explorerShown;
        // A document operation or Save All runs.
        std::function<bool()> documentOperationRunning;
        // The Styles panel has no pending changes, or the user agreed to
        // drop them.
        std::function<bool()> confirmDiscardStyles;
        // The window's close question and the update's: false when the user
        // cancelled.
        std::function<bool()> confirmWindowClose;
        std::function<bool()> askToSave;
        // Closes the window once the update's installer has started, on the
        // answer its question was given.
        std::function<void()> closeAfterAnswer;
        // The close is agreed to: the window's state says so before the
        // toolkit destroys it.
        std::function<void()> closing;
        // The Explorer workspace on a folder.
        std::function<void(const wxString& folder)> showFolderInExplorer;
        // The window is closing or busy, or a modal dialog is shown.
        std::function<bool()> ideCommandsBlocked;
    };

    // Builds the controllers and binds their commands to the window.
    explicit WindowCommandController(Host host);
    ~WindowCommandController();
    WindowCommandController(const WindowCommandController&) = delete;
    WindowCommandController& operator=(const WindowCommandController&) = delete;

    WindowCloseController& Close() { return *m_close; }
    // The close request was agreed to; the window is going.
    bool IsClosing() const;

private:
    std::unique_ptr<PaneCommandController> m_panes;
    std::unique_ptr<WindowCloseController> m_close;
    std::unique_ptr<HelpCommandController> m_help;
    std::unique_ptr<UpdateCheckController> m_updates;
    std::unique_ptr<WhatsNewController> m_whatsNew;
};

}  // namespace sw

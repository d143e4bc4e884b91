// The one test of whether the main window is in the middle of something
// that a command, an update handler or periodic work must not interrupt: a
// document operation, a modal question, a drag out of the preview, a pen
// path being drawn, or a mouse capture held by another window.
#pragma once

#include <functional>

class wxMenuEvent;
class wxWindow;

namespace sw {

class InteractionGuard {
public:
    struct Host {
        // The main window; the guard tracks its menus' open and close.
        wxWindow* window = nullptr;
        // The window is being closed.
        std::function<bool()> closing;
        // An interactive open, Save All or another document operation runs.
        std::function<bool()> documentBusy;
        // The canvas's tool is the pen and its path is unfinished.
        std::function<bool()> penPathInProgress;
    };

    explicit InteractionGuard(Host host);
    ~InteractionGuard();
    InteractionGuard(const InteractionGuard&) = delete;
    InteractionGuard& operator=(const InteractionGuard&) = delete;

    // True when the operation must not run now. `includeMouseCapture` is
    // set by handlers of user input and menu update handlers: then a mouse
    // capture blocks too, unless it is the window's own while one of its
    // menus is open, or `handler` itself holds it and lies in the window
    // or in one of its floating panes. Deferred and periodic work passes
    // false and is still blocked by everything else.
    bool IsBlocked(bool includeMouseCapture, const wxWindow* handler) const;
    // The automation bridge's question: is the user being asked something
    // (a document prompt, an Explorer activation opening a file, a disabled
    // window, a modal dialog)? An Explorer folder waiting for its scan or
    // an Explorer file mutation is not such a wait: the bridge's Explorer
    // tools read the scan's progress and answer those states as busy.
    bool IsAwaitingChoice() const;

    // The Icon Explorer's states that block the editor, set by the Explorer
    // while they last.
    void SetExplorerActivation(bool active) { m_explorerActivation = active; }
    void SetExplorerMutation(bool active) { m_explorerMutation = active; }
    void SetExplorerFolderRequest(bool pending) { m_explorerFolderRequest = pending; }
    void SetEditorDropPending(bool pending) { m_editorDropPending = pending; }
    // A menu of the window is open (GTK reports no capture for it, so the
    // window tracks the menus itself).
    bool IsMenuOpen() const { return m_openMenus > 0; }

private:
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    bool BelongsToWindow(const wxWindow* handler) const;

    Host m_host;
    int m_openMenus = 0;
    bool m_explorerActivation = false;
    bool m_explorerMutation = false;
    bool m_explorerFolderRequest = false;
    bool m_editorDropPending = false;
};

}  // namespace sw

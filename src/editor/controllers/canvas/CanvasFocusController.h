// Where the keyboard focus goes back to the canvas: once the window is at
// rest (first shown, a menu closed, active again), after a click in the
// layers list or the styles panel, and after a canvas command from a pane;
// and whether Tab, pressed in the canvas, may toggle Focus Mode.
#pragma once

#include <functional>
#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "editor/controllers/canvas/CanvasCommandFocus.h"

class qvSvgDocument;
class wxTopLevelWindow;

namespace sw {

class CanvasFocusController {
public:
    struct Host {
        wxTopLevelWindow* window = nullptr;
        std::function<wxWindow*()> canvas;
        std::function<bool()> explorerShown;
        // The window's command guard (a modal dialog, a busy document, and
        // another window holding the mouse when asked).
        std::function<bool(bool includeMouseCapture)> interactionBlocked;
        std::function<qvSvgDocument*()> activeDocument;
        // The source code window while it is open; null otherwise.
        std::function<const wxWindow*()> sourceWindow;
    };

    explicit CanvasFocusController(Host host);
    CanvasFocusController(const CanvasFocusController&) = delete;
    CanvasFocusController& operator=(const CanvasFocusController&) = delete;

    // The panes whose focus a canvas command hands back to the canvas; they
    // join as the control bar, layers list and styles panel are built.
    void SetPanes(wxWindow* controlBar, wxWindow* layersList, wxWindow* stylesPanel);
    // The styles panel joins when its pane builds it, before the others.
    void SetStylesPane(wxWindow* stylesPanel) { m_stylesPane = stylesPanel; }
    wxWindow* StylesPane() const { return m_stylesPane.get(); }
    CanvasCommandFocusTargets Targets() const;

    // The canvas takes the keyboard once the window came to rest, unless a
    // text field or another window holds it.
    void QueueAtRest();
    // Whether that decision is still to come (queued behind the events that
    // brought the window to rest).
    bool AtRestPending() const { return m_atRestQueued; }
    // After a click in the layers list or the styles panel the focus goes
    // back to the canvas once the click is over, unless the user has moved
    // on.
    void ReturnAfterPanelClick(wxWindow* panel);
    // Tab may toggle Focus Mode: the keyboard focus is in the canvas (not in
    // the source code window) and no modal dialog is shown.
    bool CanToggleWorkspacePanes() const;

private:
    Host m_host;
    bool m_atRestQueued = false;
    wxWeakRef<wxWindow> m_controlBarPane;
    wxWeakRef<wxWindow> m_layersListPane;
    wxWeakRef<wxWindow> m_stylesPane;
    // Expires with the controller, for the calls queued after an event.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace sw

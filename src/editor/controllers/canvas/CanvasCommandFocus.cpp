/*
 * Decides whether the keyboard focus may go back to the canvas after a command, and moves it there
 * once the command's event is over. QueueCanvasCommandFocus runs the predicate and MayFocusReturn
 * at once, then queues a second round of the same tests against weak references, since windows may
 * close and the focus may move in between. MayFocusReturn checks the application and the windows
 * and leaves the question of where the focus is to IsFocusInCommandArea, which climbs the parent
 * chain.
 */
#include "editor/controllers/canvas/CanvasCommandFocus.h"

#include <memory>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace sw {

namespace {

// Containment stops at top-level windows: a floating dialog owned by a pane
// does not count as inside it.
bool IsWithinWindow(const wxWindow* window, const wxWindow* container)
{
    if (!window || !container)
        return false;
    for (const wxWindow* at = window; at; at = at->GetParent()) {
        if (at == container)
            return true;
        // Tested after the container, so a container that is itself top-level still matches.
        if (at->IsTopLevel())
            return false;
    }
    return false;
}

}  // namespace

bool IsTextEntryWindow(const wxWindow* window)
{
    if (!window)
        return false;
    // A read-only text control counts too, but a combo box with wxCB_READONLY does not.
    if (dynamic_cast<const wxTextCtrl*>(window))
        return true;
    const auto* combo = dynamic_cast<const wxComboBox*>(window);
    return combo && !combo->HasFlag(wxCB_READONLY);
}

bool CanvasCommandFocusTargets::IsFocusInCommandArea(wxWindow* focus) const
{
    if (!focus || focus == mainWindow)
        return true;
    // Comes before the search for text fields, so a field in the control bar still counts as the
    // command area, while one in the styles panel does not.
    if (IsWithinWindow(focus, canvas) || IsWithinWindow(focus, controlBar))
        return true;
    wxWindow* pane = nullptr;
    if (IsWithinWindow(focus, layersList))
        pane = layersList;
    else if (IsWithinWindow(focus, stylesPanel))
        pane = stylesPanel;
    if (!pane)
        return false;
    for (wxWindow* at = focus; at; at = at->GetParent()) {
        if (IsTextEntryWindow(at))
            return false;
        if (at == pane || at->IsTopLevel())
            return true;
    }
    return true;
}

bool CanvasCommandFocusTargets::MayFocusReturn(wxWindow* focus) const
{
    if (!mainWindow || !canvas || !wxTheApp || !wxTheApp->IsActive())
        return false;
    for (const wxWindow* window : {mainWindow, canvas})
        if (window->IsBeingDeleted() || !window->IsShown() || !window->IsEnabled())
            return false;
    if (wxWindow::GetCapture())
        return false;
    if (!IsFocusInCommandArea(focus))
        return false;
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(mainWindow));
    // A pane may float in a top-level window of its own, so that window being active will do as
    // well.
    auto* focusTop = focus ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus)) : nullptr;
    return (top && top->IsActive()) || (focusTop && focusTop->IsActive());
}

bool QueueCanvasCommandFocus(const CanvasCommandFocusTargets& targets, std::function<bool()> predicate)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!predicate || !predicate() || !targets.MayFocusReturn(focus))
        return false;
    struct Weak {
        wxWeakRef<wxWindow> mainWindow, canvas, controlBar, layersList, stylesPanel, focus;
    };
    auto weak = std::make_shared<Weak>();
    weak->mainWindow = targets.mainWindow;
    weak->canvas = targets.canvas;
    weak->controlBar = targets.controlBar;
    weak->layersList = targets.layersList;
    weak->stylesPanel = targets.stylesPanel;
    weak->focus = focus;
    // A null weak->focus can later mean no focus at the start or a window destroyed since; this
    // flag tells the two apart.
    const bool hadFocus = focus != nullptr;
    targets.mainWindow->CallAfter([weak, hadFocus, predicate = std::move(predicate)] {
        if (!weak->mainWindow || !weak->canvas || (hadFocus && !weak->focus))
            return;
        wxWindow* now = wxWindow::FindFocus();
        if (now != weak->focus.get())
            return;
        // Rebuilt from the weak references: a pane destroyed since reads as null and matches
        // nothing.
        const CanvasCommandFocusTargets current{weak->mainWindow, weak->canvas, weak->controlBar, weak->layersList,
                                                weak->stylesPanel};
        if (predicate() && current.MayFocusReturn(now))
            weak->canvas->SetFocus();
    });
    return true;
}

}  // namespace sw

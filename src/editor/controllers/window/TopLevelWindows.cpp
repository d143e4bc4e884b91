#include "editor/controllers/window/TopLevelWindows.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

namespace sw {

bool IsModalDialogShown()
{
    for (const wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (dialog && dialog->IsShown() && dialog->IsModal())
            return true;
    }
    return false;
}

wxWindow* TopModalDialogOr(wxWindow* fallback)
{
    wxWindow* found = fallback;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsShown() && dialog->IsModal())
            found = dialog;
    }
    return found;
}

void AskForAttention(wxTopLevelWindow* window)
{
    // GTK can only flag a mapped window, and an active one needs no flag.
    if (!window || !window->IsShownOnScreen() || window->IsActive())
        return;
    // The flag stays until the window is activated: the toolkit's briefer
    // form takes it away again from a timer that outlives a window closed
    // within its few seconds, and then runs on the freed window.
    constexpr int kUntilActivated = wxUSER_ATTENTION_ERROR;
    // The toolkit's request first handles the input already queued, through
    // the running event loop, and fails without one; a caller outside the
    // loop (before it runs, or between its runs) lends it one of its own.
    if (wxEventLoopBase::GetActive()) {
        window->RequestUserAttention(kUntilActivated);
        return;
    }
    wxGUIEventLoop lent;
    wxEventLoopActivator active(&lent);
    window->RequestUserAttention(kUntilActivated);
}

void BringFrameToFront(wxFrame* frame)
{
    if (!frame)
        return;
    const bool maximized = frame->IsMaximized();
    if (frame->IsIconized())
        frame->Iconize(false);
    if (maximized && !frame->IsMaximized())
        frame->Maximize(true);
    frame->Show();
    frame->Raise();
    AskForAttention(frame);
}

}  // namespace sw

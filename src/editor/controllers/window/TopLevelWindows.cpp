#include "editor/controllers/window/TopLevelWindows.h"

#include <wx/dialog.h>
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
    // GTK can only flag a mapped window, and an active one needs no flag.
    if (frame->IsShownOnScreen() && !frame->IsActive())
        frame->RequestUserAttention(wxUSER_ATTENTION_INFO);
}

}  // namespace sw

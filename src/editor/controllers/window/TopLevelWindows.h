// The program's top-level windows: the modal-dialog test and bringing a
// frame forward.
#pragma once

class wxFrame;

namespace sw {

// True when a shown top-level window of the program is a modal dialog.
bool IsModalDialogShown();

// De-minimises (keeping a maximised window maximised), shows and raises the
// frame, and asks for the user's attention when it is not the active window.
void BringFrameToFront(wxFrame* frame);

}  // namespace sw

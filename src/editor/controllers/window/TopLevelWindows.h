// The program's top-level windows: the modal-dialog test and bringing a
// frame forward.
#pragma once

class wxFrame;
class wxTopLevelWindow;
class wxWindow;

namespace sw {

// True when a shown top-level window of the program is a modal dialog.
bool IsModalDialogShown();
// The newest shown modal dialog, else `fallback`: the parent a message
// needs to stand over whatever holds the user's attention.
wxWindow* TopModalDialogOr(wxWindow* fallback);

// Flags a shown window that is not the active one as asking for the user's
// attention, until the user activates it; also from outside the event loop.
void AskForAttention(wxTopLevelWindow* window);

// De-minimises (keeping a maximised window maximised), shows and raises the
// frame, and asks for the user's attention when it is not the active window.
void BringFrameToFront(wxFrame* frame);

}  // namespace sw

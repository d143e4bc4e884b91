// Messages shown in the canvas's information pop-up.
#pragma once

#include <wx/string.h>

namespace sw {

// Shows the text, prefixes removed, in the canvas's information pop-up;
// nothing before the main window has a canvas.
void ShowCanvasInfoMessage(const wxString& text);
// The same for what went wrong or was given up (never with a tick).
void ShowCanvasWarningMessage(const wxString& text);

}  // namespace sw

// Messages shown in the canvas's information pop-up.
#pragma once

#include <wx/string.h>

namespace sw {

// Shows the text, prefixes removed, in the canvas's information pop-up;
// nothing before the main window has a canvas.
void ShowCanvasInfoMessage(const wxString& text);

}  // namespace sw

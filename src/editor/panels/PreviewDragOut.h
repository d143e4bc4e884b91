// Process-wide state of a drag out of the pixel preview. It is set and cleared
// on the main thread around the toolkit's modal drag loop; while it is set the
// editor runs no command, and the editor's own drop ignores the file being
// dragged out.
#pragma once

#include <wx/string.h>

namespace sw {

extern bool g_previewDragActive;
extern wxString g_previewDragPath;

}  // namespace sw

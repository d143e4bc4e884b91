/*
 * Defines the shared drag state, initially inactive with an empty path.
 */
#include "editor/panels/PreviewDragOut.h"

namespace sw {

bool g_previewDragActive = false;
wxString g_previewDragPath;

}  // namespace sw

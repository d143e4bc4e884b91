// Pictures read from the clipboard for tracing.
#pragma once

#include <wx/image.h>

namespace sw {

// Empties `image`, then fills it from the clipboard's image or bitmap data.
// False when the clipboard is busy or holds no picture.
bool LoadImageFromClipboard(wxImage& image);

}  // namespace sw

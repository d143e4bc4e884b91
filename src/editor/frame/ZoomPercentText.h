#pragma once

#include <wx/string.h>

namespace sw {

// Zoom factor as a whole percentage, halves away from zero: 0.125 -> "13%".
wxString FormatZoomPercent(float zoom);

}  // namespace sw

/*
 * Rounds the percentage before formatting it, because "%.0f" alone would usually turn 12.5 into
 * "12".
 */
#include "editor/frame/ZoomPercentText.h"

#include <cmath>

namespace sw {

wxString FormatZoomPercent(float zoom)
{
    return wxString::Format(wxS("%.0f%%"), std::round(static_cast<double>(zoom) * 100.0));
}

}  // namespace sw

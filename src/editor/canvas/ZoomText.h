// What a zoom typed into the zoom box or the Set Zoom Level dialog means,
// decided without a window so that every spelling can be checked alone.
#pragma once

#include <string_view>

#include <wx/string.h>

namespace sw {

struct ZoomTextMeaning {
    enum class Kind { Invalid, FitCanvas, Factor };
    Kind kind = Kind::Invalid;
    // The factor asked for (1 is 100%), not yet clamped to the zoom steps.
    double factor = 0;
};

// "250%", " 250 % ", "250" and "250,0" ask for 2.5; "1:1", "Actual" and
// "100" for 1; "Fit Canvas" in any case, with "-" or "_" or several blanks
// between the words, for fitting. Empty text, text that is no number, and a
// number that is not finite or not above 0 are Invalid. UTF-8 in.
ZoomTextMeaning ParseZoomText(std::string_view text);

// The factor as a whole percentage, halves away from zero: 0.125 -> "13%".
wxString FormatZoomPercent(float zoom);

// The factor a zoom command applies: not finite becomes 1, anything else is
// held to the smallest and largest zoom step.
float ClampZoomFactor(float factor);

}  // namespace sw

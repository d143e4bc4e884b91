// Colour text read the way the icon renders it: the SVG colour parser of
// the graphics layer, whose names are CSS's ("green" is 0,128,0). The
// toolkit's own colour database uses other values for some names, so a
// swatch or picker started from it would show a colour the icon never draws.
#pragma once

#include <string_view>

#include <wx/colour.h>

namespace swstylesui {

// An opaque colour, or an invalid one when the whole text (surrounding
// white space aside) is not one colour. "none", "currentColor", "inherit"
// and url() references are not colours.
wxColour ParseRenderedColour(std::string_view text);

}  // namespace swstylesui

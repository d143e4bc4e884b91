// The canvas keys that step the drawing options' line cap and line join to
// the next kind (butt, round, square; miter, round, bevel), for the shapes
// drawn from now on.
#pragma once

#include <wx/string.h>

namespace sw {

// Each steps the option, keeps the drawing defaults' style in step and
// returns the status text naming the new kind.
wxString CycleLineCap();
wxString CycleLineJoin();

}  // namespace sw

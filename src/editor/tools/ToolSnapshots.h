// What a tool took of its targets when a drag began.
#pragma once

#include <vector>

#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class SvgCanvas;

// Puts back the geometry and paint the targets had at the press, after a
// drag previewed on the document itself, and brings the document's derived
// state and layout up to date. A missing target is passed over.
void RestorePressSnapshots(SvgCanvas& canvas, const std::vector<wxlunasvg::SVGElement*>& targets,
                           const std::vector<ElementAttributeSnapshot>& snapshots);

}  // namespace sw

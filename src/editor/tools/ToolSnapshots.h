// What a tool took of its targets when a drag began.
#pragma once

#include <memory>
#include <vector>

#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class Command;
class SvgCanvas;

// Puts back the geometry and paint the targets had at the press, after a
// drag previewed on the document itself, and brings the document's derived
// state and layout up to date. A missing target is passed over.
void RestorePressSnapshots(SvgCanvas& canvas, const std::vector<wxlunasvg::SVGElement*>& targets,
                           const std::vector<ElementAttributeSnapshot>& snapshots);

// Hands the history a command whose result a drag already previewed on the
// document. The history records what the command's run changes, and a run
// over the preview changes nothing: the press state goes back first, so that
// the record goes from it to the result and undo returns to it.
bool SubmitFromPress(SvgCanvas& canvas, const std::vector<wxlunasvg::SVGElement*>& targets,
                     const std::vector<ElementAttributeSnapshot>& snapshots, std::unique_ptr<Command> command);

}  // namespace sw

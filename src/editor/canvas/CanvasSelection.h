// Changes of the editor selection made on the canvas (clicks, marquee,
// context menu). With a layers list the rows are selected and collected
// back; without one the editor selection is written directly, so the canvas
// tools work before and without the list.
#pragma once

#include <vector>

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// The selected elements, in selection order.
std::vector<wxlunasvg::SVGElement*> CanvasSelectedElements();
// Whether CanvasSelectedElements() holds any, without making the list.
bool CanvasHasSelection();
// Makes exactly these elements the selection (locked ones are left out by
// the layers list).
void ReplaceCanvasSelection(const std::vector<wxlunasvg::SVGElement*>& elements);
// Brings the descendants of selected groups into the selection, each once.
void ExtendCanvasSelectionWithDescendants();
// Whether `element` is selected itself or lies inside a selected group.
bool IsInsideCanvasSelection(const wxlunasvg::SVGElement* element);

}  // namespace sw

#include "editor/canvas/CanvasSelection.h"

#include <algorithm>
#include <unordered_set>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "svg/model/Element.h"

namespace sw {

std::vector<wxlunasvg::SVGElement*> CanvasSelectedElements()
{
    // Each element once, in selection order; a set keeps the check from
    // growing with the square of a large selection.
    std::vector<wxlunasvg::SVGElement*> elements;
    std::unordered_set<const wxlunasvg::SVGElement*> seen;
    const std::vector<wxlunasvg::Element>& selected = GetSelectedElements();
    elements.reserve(selected.size());
    seen.reserve(selected.size());
    for (const wxlunasvg::Element& element : selected)
        if (element.element() && seen.insert(element.element()).second)
            elements.push_back(element.element());
    return elements;
}

bool CanvasHasSelection()
{
    const std::vector<wxlunasvg::Element>& selected = GetSelectedElements();
    return std::any_of(selected.begin(), selected.end(), [](const wxlunasvg::Element& e) { return e.element(); });
}

void ReplaceCanvasSelection(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    EditorHost& host = CurrentEditorHost();
    if (host.HasLayersList()) {
        host.ClearLayerSelection();
        ClearSelection();
        host.SelectElements(elements);
        return;
    }
    ClearSelection();
    for (wxlunasvg::SVGElement* element : elements)
        if (element && !host.IsElementLocked(element))
            WriteSelectedElements().emplace_back(element);
    // A host without a layers list learns the selection from the canvas.
    host.SelectElements(CanvasSelectedElements());
}

void ExtendCanvasSelectionWithDescendants()
{
    ExtendSelectionWithDescendants();
    // Without a layers list nothing drops the elements added twice.
    if (!CurrentEditorHost().HasLayersList())
        ReplaceCanvasSelection(CanvasSelectedElements());
}

bool IsInsideCanvasSelection(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return false;
    const std::vector<wxlunasvg::Element> drawable = CollectDrawableElementsOfSelection(&GetSelectedElements(), true);
    for (const wxlunasvg::Element& candidate : drawable)
        if (candidate.element() == element)
            return true;
    return false;
}

}  // namespace sw

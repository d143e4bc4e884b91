#include "editor/canvas/CanvasSelection.h"

#include <algorithm>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "svg/model/Element.h"

namespace sw {

std::vector<wxlunasvg::SVGElement*> CanvasSelectedElements()
{
    std::vector<wxlunasvg::SVGElement*> elements;
    for (const wxlunasvg::Element& element : GetSelectedElements())
        if (element.element() && std::find(elements.begin(), elements.end(), element.element()) == elements.end())
            elements.push_back(element.element());
    return elements;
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
            GetSelectedElements().emplace_back(element);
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

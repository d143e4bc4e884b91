/*
 * Walks element subtrees with explicit stacks instead of recursion, to bring id maps and circle
 * records in line with a tree that has changed. Two of the walks edit the root's id map, one
 * adding ids below an element and one taking out those of definitions over the whole document. The
 * third follows a source and its clone side by side and writes to a map the caller owns.
 */
#include "commands/CopiedSubtrees.h"

#include <string>
#include <vector>

#include "svg/document/OutputSerialization.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/normalize/ConvertCirclesToEllipses.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

// Needs an element whose root can be found; with none, nothing is registered.
void RegisterSubtreeIds(SVGElement* element)
{
    if (!element)
        return;
    wxlunasvg::SVGRootElement* root = element->rootElement();
    if (!root)
        return;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        const std::string& id = e->getAttribute(PropertyID::Id);
        if (!id.empty() && !root->findElementById(id))
            root->addElementById(id, e);
        // Pushed from last to first, so the first child is popped first. When two descendants
        // share an id, the earlier one in document order gets it.
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

void UnregisterDefinitionIds(wxlunasvg::Document* document)
{
    if (!document || !document->rootElement())
        return;
    wxlunasvg::SVGRootElement* root = document->rootElement();
    std::vector<SVGElement*> stack{root};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        const ElementID kind = e->id();
        // Other kinds keep their ids, but the walk still goes below them, so a gradient outside
        // any defs is found too.
        if (kind == ElementID::Defs || kind == ElementID::LinearGradient || kind == ElementID::RadialGradient) {
            const std::string& id = e->getAttribute(PropertyID::Id);
            if (!id.empty())
                root->removeElementById(id, e);
        }
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

void MarkClonedCircleOrigins(const swsvg::CircleOriginSet& converted, swsvg::RememberedCircleMap& target, const SVGElement* source,
                             const SVGElement* clone)
{
    std::vector<std::pair<const SVGElement*, const SVGElement*>> work{{source, clone}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        if (!from || !to)
            continue;
        // A copy counts only if it is a circle or ellipse now, whatever its source was.
        if ((to->id() == ElementID::Ellipse || to->id() == ElementID::Circle) &&
            (from->id() == ElementID::Circle || converted.Contains(from)))
            target.Remember(to);
        const SVGNode* a = from->firstChild();
        const SVGNode* b = to->firstChild();
        // Each side skips its own non-element nodes, so a source with text before its circle still
        // pairs with a clone that has the circle alone. Pairing is by position and stops when
        // either side runs out.
        while (a && b) {
            while (a && !a->isElement())
                a = a->nextSibling();
            while (b && !b->isElement())
                b = b->nextSibling();
            if (!a || !b)
                break;
            work.emplace_back(static_cast<const SVGElement*>(a), static_cast<const SVGElement*>(b));
            a = a->nextSibling();
            b = b->nextSibling();
        }
    }
}

}  // namespace sw

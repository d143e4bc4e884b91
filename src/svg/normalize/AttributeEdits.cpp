#include "svg/normalize/AttributeEdits.h"

#include <algorithm>
#include <vector>

#include "svg/model/StructureElements.h"

namespace swsvg {

using namespace wxlunasvg;

bool RemoveAttribute(SVGElement* element, PropertyID id) { return element && element->removeAttribute(id); }

void ReplaceAttributeList(SVGElement* element, const AttributeList& attributes)
{
    if (!element)
        return;
    // Every change goes through the model's own writes, which an undo record
    // hears: entries that disappear are removed (their properties fall back
    // to the values they have without the attribute), then each entry of the
    // new list is put at its place in turn, so that after the i-th the list
    // starts with the new list's first i entries. The model keeps one entry
    // per property, so an entry put in place never takes out one placed
    // before it.
    std::vector<PropertyID> dropped;
    for (const AttributeEntry& e : element->attributes()) {
        const bool kept =
            std::any_of(attributes.begin(), attributes.end(), [&](const AttributeEntry& n) { return n.id == e.id; });
        if (!kept)
            dropped.push_back(e.id);
    }
    for (PropertyID id : dropped)
        element->removeAttribute(id);
    for (std::size_t i = 0; i < attributes.size(); ++i)
        element->restoreAttribute(attributes[i].id, &attributes[i], i);
}

void RegisterSubtreeIds(SVGElement* element)
{
    if (!element)
        return;
    SVGRootElement* root = element->rootElement();
    if (!root)
        return;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        if (const AttributeEntry* id = e->findAttribute(PropertyID::Id); id && !id->value.empty())
            root->addElementById(id->value, e);
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

}  // namespace swsvg

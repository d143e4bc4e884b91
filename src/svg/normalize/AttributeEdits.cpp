#include "svg/normalize/AttributeEdits.h"

#include <algorithm>
#include <vector>

#include "svg/model/StructureElements.h"

namespace swsvg {

using namespace wxlunasvg;

namespace {

// The model offers removal but no way to install a whole list in a given
// order; the list is an ordinary member of a non-const element, so editing it
// through the accessor is sound as long as the parsed values are re-read.
AttributeList& MutableAttributes(SVGElement* element) { return const_cast<AttributeList&>(element->attributes()); }

}  // namespace

bool RemoveAttribute(SVGElement* element, PropertyID id) { return element && element->removeAttribute(id); }

void ReplaceAttributeList(SVGElement* element, const AttributeList& attributes)
{
    if (!element)
        return;
    // Attributes that disappear go through the model's removal, so their
    // properties fall back to the values they have without the attribute.
    std::vector<PropertyID> dropped;
    for (const AttributeEntry& e : element->attributes()) {
        const bool kept =
            std::any_of(attributes.begin(), attributes.end(), [&](const AttributeEntry& n) { return n.id == e.id; });
        if (!kept)
            dropped.push_back(e.id);
    }
    for (PropertyID id : dropped)
        element->removeAttribute(id);
    MutableAttributes(element) = attributes;
    for (const AttributeEntry& e : element->attributes())
        element->parseAttribute(e.id, e.value);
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

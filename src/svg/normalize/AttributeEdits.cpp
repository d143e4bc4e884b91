#include "svg/normalize/AttributeEdits.h"

#include <algorithm>
#include <vector>

#include "svg/StructureElements.h"

using namespace wxlunasvg;

namespace swnorm {

namespace {

// The element model keeps its list private and has no removal; the list is
// an ordinary member of a non-const element, so editing it through the
// accessor is sound as long as the parsed values are re-read afterwards.
AttributeList& MutableAttributes(SVGElement* element)
{
    return const_cast<AttributeList&>(element->attributes());
}

// Texts that give a property the value it has when the attribute is absent,
// where an empty text would be refused and leave the old value.
std::string_view AbsentValueText(PropertyID id)
{
    switch (id) {
    case PropertyID::PreserveAspectRatio:
        return "xMidYMid meet";
    default:
        return {};
    }
}

} // namespace

bool RemoveAttribute(SVGElement* element, PropertyID id)
{
    if (!element)
        return false;
    AttributeList& list = MutableAttributes(element);
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const AttributeEntry& e) { return e.id == id; }),
               list.end());
    if (list.size() == before)
        return false;
    element->parseAttribute(id, AbsentValueText(id));
    return true;
}

void ReplaceAttributeList(SVGElement* element, const AttributeList& attributes)
{
    if (!element)
        return;
    std::vector<PropertyID> touched;
    for (const AttributeEntry& e : element->attributes())
        touched.push_back(e.id);
    MutableAttributes(element) = attributes;
    for (PropertyID id : touched)
        if (!element->findAttribute(id))
            element->parseAttribute(id, AbsentValueText(id));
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

} // namespace swnorm

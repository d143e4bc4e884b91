#include "svg/normalize/GroupAttributes.h"

#include <vector>

#include "svg/model/Element.h"
#include "svg/normalize/AttributeEdits.h"

using namespace wxlunasvg;

namespace {

bool StaysOnGroup(PropertyID id)
{
    switch (id) {
    case PropertyID::Id:
    case PropertyID::Opacity:
    case PropertyID::Class:
    case PropertyID::Style:
    case PropertyID::Display:
    case PropertyID::Clip_Path:
    case PropertyID::Mask:
    case PropertyID::Mask_Type:
    case PropertyID::Overflow:
        return true;
    default:
        return false;
    }
}

// Elements whose transform attribute places them in their parent's
// coordinates, so that a group's transform can move onto them.
bool TakesTransform(ElementID id)
{
    switch (id) {
    case ElementID::G:
    case ElementID::Path:
    case ElementID::Rect:
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Polyline:
    case ElementID::Polygon:
    case ElementID::Text:
    case ElementID::Use:
    case ElementID::Image:
        return true;
    default:
        return false;
    }
}

bool CanMoveTransform(const SVGElement* group)
{
    for (PropertyID id : {PropertyID::Clip_Path, PropertyID::Mask}) {
        const std::string& v = group->getAttribute(id);
        if (!v.empty() && v != "none")
            return false;
    }
    for (SVGNode* c = group->firstChild(); c; c = c->nextSibling())
        if (c->isElement() && !TakesTransform(static_cast<const SVGElement*>(c)->id()))
            return false;
    return true;
}

void PushDown(SVGElement* group)
{
    std::vector<SVGElement*> children;
    for (SVGNode* c = group->firstChild(); c; c = c->nextSibling())
        if (c->isElement())
            children.push_back(static_cast<SVGElement*>(c));
    const AttributeList attributes = group->attributes();
    const bool moveTransform = CanMoveTransform(group);
    for (const AttributeEntry& entry : attributes) {
        if (StaysOnGroup(entry.id))
            continue;
        if (entry.id == PropertyID::Transform) {
            if (!moveTransform)
                continue;
            for (SVGElement* child : children) {
                const AttributeEntry* own = child->findAttribute(PropertyID::Transform);
                if (entry.value.empty())
                    break;
                if (!own || own->value.empty()) {
                    child->setAttribute(entry.specificity, PropertyID::Transform, entry.value);
                } else {
                    // The group's list applies after the child's own.
                    const std::string composed = entry.value + " " + own->value;
                    const int specificity = std::max(entry.specificity, own->specificity);
                    child->setAttribute(specificity, PropertyID::Transform, composed);
                }
            }
            swsvg::RemoveAttribute(group, PropertyID::Transform);
            continue;
        }
        for (SVGElement* child : children)
            if (!child->findAttribute(entry.id))
                child->setAttribute(entry.specificity, entry.id, entry.value);
        swsvg::RemoveAttribute(group, entry.id);
    }
}

} // namespace

void PushGroupAttributesDown(SVGElement* element)
{
    if (!element)
        return;
    // Post-order without recursion: children before their group.
    struct Frame {
        SVGElement* element;
        SVGNode* next;
    };
    std::vector<Frame> stack{{element, element->firstChild()}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.next) {
            SVGElement* done = top.element;
            stack.pop_back();
            if (done->id() == ElementID::G)
                PushDown(done);
            continue;
        }
        SVGNode* child = top.next;
        top.next = child->nextSibling();
        if (child->isElement()) {
            auto* e = static_cast<SVGElement*>(child);
            stack.push_back({e, e->firstChild()});
        }
    }
}

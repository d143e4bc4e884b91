#include "svg/normalize/GroupAttributes.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/normalize/AttributeEdits.h"

namespace swsvg {

using namespace wxlunasvg;

namespace {

// Only inherited properties reach the children whether they are set on the
// group or on each child; anything else (opacity, clip, a stray x on a
// group) means something else, or nothing, on a child.
bool StaysOnGroup(PropertyID id)
{
    switch (id) {
    case PropertyID::Transform:
    case PropertyID::Marker_End:
    case PropertyID::Marker_Mid:
    case PropertyID::Marker_Start:
        return false;
    default:
        return !isInheritedPresentationProperty(id);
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

bool IsInherit(std::string_view value) { return trimSpaces(value) == "inherit"; }

bool HasRelativeFontSizeChild(const std::vector<SVGElement*>& children)
{
    for (const SVGElement* child : children) {
        const AttributeEntry* own = child->findAttribute(PropertyID::Font_Size);
        if (!own)
            continue;
        const std::string_view value = trimSpaces(own->value);
        if (value.empty())
            continue;
        const char last = value.back();
        if (last == '%' || value == "smaller" || value == "larger" ||
            (value.size() >= 2 && (value.substr(value.size() - 2) == "em" || value.substr(value.size() - 2) == "ex")))
            return true;
    }
    return false;
}

void PushDown(SVGElement* group, const std::unordered_set<std::string>& useTargets)
{
    std::vector<SVGElement*> children;
    for (SVGNode* c = group->firstChild(); c; c = c->nextSibling())
        if (c->isElement()) {
            // A use of the child takes what the use gives it where the group
            // gave nothing; an attribute moved onto the child would win.
            const std::string& id = static_cast<SVGElement*>(c)->getAttribute(PropertyID::Id);
            if (!id.empty() && useTargets.count(id))
                return;
            children.push_back(static_cast<SVGElement*>(c));
        }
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
        // A child's relative font size is measured against the group's; it
        // must stay where it is measured from.
        if (entry.id == PropertyID::Font_Size && HasRelativeFontSizeChild(children))
            continue;
        for (SVGElement* child : children) {
            const AttributeEntry* own = child->findAttribute(entry.id);
            if (!own)
                child->setAttribute(entry.specificity, entry.id, entry.value);
            else if (IsInherit(own->value))
                // "inherit" named the group's value; once the group loses it
                // the child would take the grandparent's instead.
                child->setAttribute(own->specificity, entry.id, entry.value);
        }
        swsvg::RemoveAttribute(group, entry.id);
    }
}

// True when some group under `element` (or itself) holds an attribute that
// PushDown would move: without one the whole pass changes nothing, which is
// the usual case after an edit, since loading pushed everything down.
bool HasMovableGroupAttribute(const SVGElement* element)
{
    std::vector<const SVGElement*> stack{element};
    while (!stack.empty()) {
        const SVGElement* e = stack.back();
        stack.pop_back();
        if (e->id() == ElementID::G)
            for (const AttributeEntry& entry : e->attributes())
                if (!StaysOnGroup(entry.id))
                    return true;
        for (const SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<const SVGElement*>(c));
    }
    return false;
}

}  // namespace

void PushGroupAttributesDown(SVGElement* element)
{
    if (!element || !HasMovableGroupAttribute(element))
        return;
    std::unordered_set<std::string> useTargets;
    {
        std::vector<SVGElement*> stack{element};
        while (!stack.empty()) {
            SVGElement* e = stack.back();
            stack.pop_back();
            if (e->id() == ElementID::Use) {
                const std::string& href = e->getAttribute(PropertyID::Href);
                if (href.size() > 1 && href[0] == '#')
                    useTargets.insert(href.substr(1));
                continue;  // the expanded copy below repeats the target
            }
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
    }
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
                PushDown(done, useTargets);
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

}  // namespace swsvg

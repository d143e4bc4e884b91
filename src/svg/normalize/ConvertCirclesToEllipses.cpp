/*
 * Walks a tree bottom-up and swaps circles for ellipses one by one: resolve the radius, build the
 * ellipse, move the children over, then take the circle out. The notes and the root's id map hold
 * element pointers, so ReplaceCircle carries both over to the ellipse before it returns.
 * CircleOriginSet is separate bookkeeping that the conversion does not fill itself; onReplaced
 * hands a caller both elements while they exist.
 */
#include "svg/normalize/ConvertCirclesToEllipses.h"

#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/NumericChecks.h"
#include "svg/writer/SvgNumericError.h"

namespace swsvg {

using namespace wxlunasvg;

void CircleOriginSet::Insert(const SVGElement* element)
{
    if (element)
        m_entries[element] = element->serial();
}

bool CircleOriginSet::Contains(const SVGElement* element) const
{
    if (!element)
        return false;
    auto it = m_entries.find(element);
    // Matching the address is not enough: once an element is freed, a new one can be created at
    // the same address, and the serial tells them apart.
    return it != m_entries.end() && it->second == element->serial();
}

void CircleOriginSet::MarkClones(const CircleOriginSet& sourceSet, CircleOriginSet& target, const SVGElement* source,
                                 const SVGElement* clone)
{
    // Both trees are walked in step, pairing children by position, so the clone must still have
    // its source's structure; where one child list is longer, its extra nodes are ignored.
    std::vector<std::pair<const SVGElement*, const SVGElement*>> work;
    if (source && clone)
        work.emplace_back(source, clone);
    while (!work.empty()) {
        auto [s, c] = work.back();
        work.pop_back();
        if ((c->id() == ElementID::Ellipse || c->id() == ElementID::Circle) &&
            (s->id() == ElementID::Circle || sourceSet.Contains(s)))
            target.Insert(c);
        SVGNode* sc = s->firstChild();
        SVGNode* cc = c->firstChild();
        for (; sc && cc; sc = sc->nextSibling(), cc = cc->nextSibling())
            if (sc->isElement() && cc->isElement())
                work.emplace_back(static_cast<const SVGElement*>(sc), static_cast<const SVGElement*>(cc));
    }
}

namespace {

std::string FormatRadius(float radius)
{
    std::ostringstream out;
    // Keeps the decimal point a dot whatever the global locale is. Nine significant digits are
    // enough to read the same float back: 0.1f becomes 0.100000001.
    out.imbue(std::locale::classic());
    out.precision(9);
    out << radius;
    return out.str();
}

float ResolveRadius(const SVGElement* circle)
{
    const std::string& text = circle->getAttribute(PropertyID::R);
    if (!swsvg::HasOnlyFiniteNumbersUtf8(text))
        throw SvgNumericError(wxS("SVG circle radius is non-finite or out of range."));
    // An empty text leaves the length at its default, and one that fails to parse, such as a
    // negative radius, is put back to that default instead of throwing.
    LengthValue length;
    if (!text.empty() && !length.parse(text, NegativeLengthRule::Forbid))
        length = LengthValue();
    const float radius = LengthResolver(circle, Units::UserSpaceOnUse).resolve(length, LengthAxis::Diagonal);
    if (!std::isfinite(radius))
        throw SvgNumericError(wxS("SVG circle radius is non-finite or out of range."));
    return radius;
}

void ReplaceCircle(CircleConversionContext& context, SVGElement* parent, SVGElement* circle)
{
    // Comes first because it can throw: nothing has been created or moved yet, so this circle is
    // still intact.
    const std::string radius = FormatRadius(ResolveRadius(circle));
    std::unique_ptr<SVGElement> ellipse =
        SVGElement::create(context.document ? context.document : circle->document(), ElementID::Ellipse);
    if (!ellipse)
        return;
    // A circle ignores rx and ry, but on an ellipse stray entries would take effect, so they stay
    // behind with r.
    AttributeList kept;
    for (const AttributeEntry& entry : circle->attributes())
        if (entry.id != PropertyID::R && entry.id != PropertyID::Rx && entry.id != PropertyID::Ry)
            kept.push_back(entry);
    // Storage order is oldest first; applying in that order keeps it.
    for (const AttributeEntry& entry : kept)
        ellipse->setAttribute(entry.specificity, entry.id, entry.value);
    ellipse->setAttribute(kSpecificityProgram, PropertyID::Rx, radius);
    ellipse->setAttribute(kSpecificityProgram, PropertyID::Ry, radius);
    std::vector<SVGElement*> moved;
    while (SVGNode* child = circle->firstChild()) {
        if (child->isElement())
            moved.push_back(static_cast<SVGElement*>(child));
        ellipse->appendChild(circle->removeChild(child));
    }

    SVGElement* raw = ellipse.get();
    // Runs while the circle is still in the tree with its attributes, but after its children have
    // moved and before the ellipse is attached.
    if (context.onReplaced)
        context.onReplaced(circle, raw);
    parent->insertChildBefore(circle, std::move(ellipse));

    const std::string& id = circle->getAttribute(PropertyID::Id);
    SVGRootElement* root = context.root ? context.root : parent->rootElement();
    // With duplicate ids the map may point to another element; the entry is reassigned below only
    // if the circle held it.
    const bool mapped = root && !id.empty() && root->findElementById(id) == circle;
    if (context.notes) {
        auto it = context.notes->find(circle);
        if (it != context.notes->end()) {
            context.notes->emplace(raw, std::move(it->second));
            context.notes->erase(it);
        }
    }
    // The reference points into the circle's own attributes, so the text is copied before the
    // circle is destroyed.
    const std::string idText = id;
    std::unique_ptr<SVGNode> removed = parent->removeChild(circle);
    removed.reset();
    if (mapped) {
        root->removeElementById(idText, circle);
        root->addElementById(idText, raw);
    }
    // Taking the children out of the circle dropped their ids from the map.
    if (root) {
        while (!moved.empty()) {
            SVGElement* e = moved.back();
            moved.pop_back();
            if (const AttributeEntry* entry = e->findAttribute(PropertyID::Id); entry && !entry->value.empty())
                root->addElementById(entry->value, e);
            for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    moved.push_back(static_cast<SVGElement*>(c));
        }
    }
    ++context.converted;
}

}  // namespace

void ConvertCirclesToEllipses(CircleConversionContext& context, SVGElement* parent)
{
    if (!parent)
        return;
    // Depth first without recursion: a frame is an element and the next
    // child to look at; circles are replaced when their subtree is done.
    struct Frame {
        SVGElement* element;
        SVGNode* next;
    };
    std::vector<Frame> stack{{parent, parent->firstChild()}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.next) {
            SVGElement* done = top.element;
            stack.pop_back();
            // The starting element has no frame beneath it, so it is not replaced even if it is a
            // circle.
            if (!stack.empty() && done->id() == ElementID::Circle)
                ReplaceCircle(context, stack.back().element, done);
            continue;
        }
        SVGNode* child = top.next;
        // Must be read before descending: the child may be destroyed when its frame finishes, and
        // push_back can move the frames and leave top dangling.
        top.next = child->nextSibling();
        if (child->isElement()) {
            auto* element = static_cast<SVGElement*>(child);
            stack.push_back({element, element->firstChild()});
        }
    }
}

}  // namespace swsvg

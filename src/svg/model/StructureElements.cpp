/*
 * Draws, measures and links the structural elements of the tree, from svg, g, use and image to
 * marker, clipPath and mask. A use first copies its target into the tree, layout then settles
 * boxes and sizes, and rendering walks from parent to child, opening and closing a DrawContext
 * group around the content. Clip paths and masks that need it are drawn the same way onto a canvas
 * of their own, which then cuts the layer of the element that refers to them. References are found
 * through the root's map from id to element. Limits on groups, layers and copies keep nested
 * references bounded.
 */
#include "svg/model/StructureElements.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/ImageFiles.h"
#include "svg/model/LayoutState.h"
#include "svg/model/PaintElements.h"

namespace wxlunasvg {

namespace {

// Draws `content` as the group of `element` under `parent`, with
// `transform` as the element's full transform to device pixels.
template <typename Content>
void drawElementGroup(const SVGElement* element, const DrawContext& parent, const Transform& transform,
                      Content&& content)
{
    // The context starts on the parent's canvas, and openGroup may move it onto a layer. The
    // content must therefore draw through the context it is handed, or it would escape opacity,
    // mask and clip. Both calls get the same effects, because closeGroup applies to the layer what
    // openGroup left out.
    DrawContext context(element, &parent, transform, parent.mode(), parent.canvasPtr());
    const GroupEffects effects{element->clipper(), element->masker(), element->opacity()};
    context.openGroup(effects);
    content(context);
    context.closeGroup(effects);
}

void renderChildElements(const SVGElement* element, const DrawContext& context)
{
    for (SVGNode* n = element->firstChild(); n && !context.exhausted(); n = n->nextSibling())
        if (n->isElement())
            static_cast<const SVGElement*>(n)->render(context);
}

// Elements in the subtree of `element` and the depth of its deepest one
// below it (0 for a leaf), without recursion.
std::size_t attributeBytes(const SVGElement* element)
{
    std::size_t bytes = 0;
    for (const AttributeEntry& a : element->attributes())
        bytes += a.value.size();
    return bytes;
}

// The count includes the element itself. For a g holding a path and another g with one rect, count
// is 4 and depth is 2, and bytes adds up the attribute values of all four.
void measureSubtree(const SVGElement* element, int& count, int& depth, std::size_t& bytes)
{
    count = 0;
    depth = 0;
    bytes = 0;
    std::vector<std::pair<const SVGElement*, int>> stack{{element, 0}};
    while (!stack.empty()) {
        auto [e, d] = stack.back();
        stack.pop_back();
        ++count;
        bytes += attributeBytes(e);
        depth = std::max(depth, d);
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.emplace_back(static_cast<const SVGElement*>(c), d + 1);
    }
}

}  // namespace

// ---- base paint box (shared by every element kind) ----

Rect SVGElement::paintBoundingBox() const
{
    resolvePendingPaint();
    if (m_paintBox.isValid())
        return m_paintBox;
    // An empty box stands in during the computation. A clip path or mask that leads back to this
    // element then reads that box instead of recursing without end.
    m_paintBox = Rect::empty();
    m_paintBox = strokeBoundingBox();
    if (m_clipper) {
        Rect clipBox = m_clipper->paintBoundingBox();
        // With objectBoundingBox units the clip content is mapped onto the filled box first and
        // through the clip path's own transform second, the same order that clipTransform uses for
        // drawing.
        if (m_clipper->clipPathUnits() == Units::ObjectBoundingBox)
            clipBox = boxMapping(fillBoundingBox()).transformRect(clipBox);
        clipBox = m_clipper->transform().transformRect(clipBox);
        m_paintBox.intersect(clipBox);
    }
    if (m_masker) {
        Rect maskBox = m_masker->paintBoundingBox();
        if (m_masker->maskContentUnits() == Units::ObjectBoundingBox)
            maskBox = boxMapping(fillBoundingBox()).transformRect(maskBox);
        maskBox.intersect(m_masker->region(this));
        m_paintBox.intersect(maskBox);
    }
    return m_paintBox;
}

// ---- mix-ins ----

SVGURIReference::SVGURIReference(SVGElement* element) : m_href(PropertyID::Href) { element->addProperty(m_href); }

SVGElement* SVGURIReference::resolveHref(const SVGElement* owner) const
{
    // A reference within the document, such as "#a", is followed and anything else gives null. The
    // look-up is noted with the document even when it finds nothing.
    const std::string& href = m_href.value();
    if (href.empty() || href.front() != '#')
        return nullptr;
    SVGRootElement* root = owner->rootElement();
    return root ? root->findElementById(std::string_view(href).substr(1)) : nullptr;
}

SVGFitToViewBox::SVGFitToViewBox(SVGElement* element)
    : m_viewBox(PropertyID::ViewBox, Rect::invalid()), m_preserveAspectRatio(PropertyID::PreserveAspectRatio)
{
    element->addProperty(m_viewBox);
    element->addProperty(m_preserveAspectRatio);
}

Transform SVGFitToViewBox::viewportTransform(float width, float height) const
{
    const Rect& vb = viewBox();
    if (vb.isInvalid() || vb.w <= 0 || vb.h <= 0 || width <= 0 || height <= 0)
        return Transform();
    return m_preserveAspectRatio.viewBoxTransform(vb, width, height);
}

// The result is in viewBox coordinates, so it has to be applied under a transform that includes
// viewportTransform. With slice, the larger scale fills the viewport and the overhang is cut: a
// viewBox of 0 0 100 50 in a 100 by 100 viewport has s = 2, and xMidYMid gives tx = -50 and ty =
// 0, so the rectangle starts at (25, 0) and is 50 by 50.
Rect SVGFitToViewBox::viewportClipRect(float w, float h) const
{
    const Rect& vb = viewBox();
    if (vb.w <= 0 || vb.h <= 0 || w <= 0 || h <= 0)
        return Rect(0, 0, w, h);
    if (m_preserveAspectRatio.meetOrSlice() == MeetOrSlice::Meet)
        return vb;
    const float s = std::max(w / vb.w, h / vb.h);
    float tx = -vb.x * s;
    float ty = -vb.y * s;
    switch (m_preserveAspectRatio.align()) {
    case AlignType::xMidYMin:
    case AlignType::xMidYMid:
    case AlignType::xMidYMax:
        tx += (w - vb.w * s) / 2;
        break;
    case AlignType::xMaxYMin:
    case AlignType::xMaxYMid:
    case AlignType::xMaxYMax:
        tx += w - vb.w * s;
        break;
    default:
        break;
    }
    switch (m_preserveAspectRatio.align()) {
    case AlignType::xMinYMid:
    case AlignType::xMidYMid:
    case AlignType::xMaxYMid:
        ty += (h - vb.h * s) / 2;
        break;
    case AlignType::xMinYMax:
    case AlignType::xMidYMax:
    case AlignType::xMaxYMax:
        ty += h - vb.h * s;
        break;
    default:
        break;
    }
    return Rect(-tx / s, -ty / s, w / s, h / s);
}

// ---- graphics element ----

SVGGraphicsElement::SVGGraphicsElement(Document* document, ElementID id)
    : SVGElement(document, id), m_transform(PropertyID::Transform)
{
    addProperty(m_transform);
}

PaintSource SVGGraphicsElement::resolvePaint(const Paint& paint, float opacity, PaintServerLookups* servers) const
{
    if (paint.id.empty() && (paint.color >> 24) == 0)
        return PaintSource();
    const SVGPaintElement* server = nullptr;
    if (!paint.id.empty()) {
        SVGElement* e = nullptr;
        if (servers)
            e = servers->find(paint.id);
        else if (SVGRootElement* root = rootElement())
            e = root->findElementById(paint.id);
        // An id that finds nothing, or finds an element that is no paint server, leaves the server
        // null, and the paint's colour then serves as the fallback.
        if (e && e->isPaintElement())
            server = static_cast<const SVGPaintElement*>(e);
    }
    return PaintSource(server, paint.color, opacity);
}

StrokeStyle SVGGraphicsElement::resolveStroke(const InheritedStyleState& state) const
{
    const Size vp = currentViewportSize();
    // Percentages refer to the viewport's diagonal divided by the square root of 2: for 300 by 400
    // that is 500 / 1.4142135, about 353.55, so 10% gives about 35.36. Their use is noted with the
    // document, as the result changes with the viewport.
    const float diagonal = std::sqrt(vp.w * vp.w + vp.h * vp.h) / 1.4142135f;
    auto resolve = [&](const LengthValue& v) {
        switch (v.unit) {
        case LengthUnit::Percent:
            if (document())
                document()->noteViewportLengthUsed();
            return v.value * diagonal / 100.f;
        case LengthUnit::Em:
            return v.value * fontSize();
        case LengthUnit::Ex:
            return v.value * fontSize() * 0.5f;
        default:
            return v.value;
        }
    };
    StrokeStyle style;
    style.lineWidth = resolve(state.strokeWidth());
    style.miterLimit = state.strokeMiterlimit();
    style.lineCap = static_cast<swgfx::LineCap>(state.strokeLinecap());
    style.lineJoin = static_cast<swgfx::LineJoin>(state.strokeLinejoin());
    style.dashOffset = resolve(state.strokeDashoffset());
    style.dashArray.reserve(state.strokeDasharray().size());
    for (const LengthValue& dash : state.strokeDasharray())
        style.dashArray.push_back(resolve(dash));
    return style;
}

// ---- svg ----

SVGSVGElement::SVGSVGElement(Document* document, ElementID id)
    : SVGGraphicsElement(document, id), SVGFitToViewBox(this),
      m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_width(PropertyID::Width, LengthAxis::Horizontal, NegativeLengthRule::Forbid, 100.f, LengthUnit::Percent),
      m_height(PropertyID::Height, LengthAxis::Vertical, NegativeLengthRule::Forbid, 100.f, LengthUnit::Percent)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_width);
    addProperty(m_height);
}

Transform SVGSVGElement::localTransform() const
{
    LengthResolver r(this, Units::UserSpaceOnUse);
    const float w = r.resolve(width(), LengthAxis::Horizontal);
    const float h = r.resolve(height(), LengthAxis::Vertical);
    const Transform v = viewportTransform(w, h);
    // The outermost svg gets its viewBox mapping and nothing else. A nested one is moved by x and
    // y afterwards: with viewBox 0 0 10 10, size 100 by 100 and x 20, the point (5, 5) goes to
    // (50, 50), then to (70, 50), and last through the element's own transform.
    if (parentElement() == nullptr)
        return v;
    const float x0 = r.resolve(x(), LengthAxis::Horizontal);
    const float y0 = r.resolve(y(), LengthAxis::Vertical);
    return v.then(Transform::makeTranslation(x0, y0)).then(transform());
}

void SVGSVGElement::render(const DrawContext& parent) const
{
    if (isDisplayNone())
        return;
    LengthResolver r(this, Units::UserSpaceOnUse);
    const float w = r.resolve(width(), LengthAxis::Horizontal);
    const float h = r.resolve(height(), LengthAxis::Vertical);
    // The negated comparisons also skip a size that is not a number.
    if (!(w > 0) || !(h > 0))
        return;
    drawElementGroup(this, parent, localTransform().then(parent.transform()), [&](const DrawContext& context) {
        if (isOverflowHidden())
            context.canvas().clipToRect(viewportClipRect(w, h), context.transform());
        renderChildElements(this, context);
    });
}

// ---- root ----

SVGRootElement::SVGRootElement(Document* document) : SVGSVGElement(document, ElementID::Svg) {}

SVGRootElement::~SVGRootElement() { m_idMap.clear(); }

// The first element to claim an id keeps it. A second holder leaves the entry alone and sets
// m_hadDuplicateIds, which makes refreshIdEntries decline until rebuildIdMap has looked at the
// whole tree again.
void SVGRootElement::addElementById(std::string_view id, SVGElement* element)
{
    noteModelChange();
    auto it = m_idMap.find(id);
    if (it == m_idMap.end()) {
        m_idMap.emplace(std::string(id), element);
        // References by id are resolved when laid out.
        if (document())
            document()->noteIdChanged(id);
    } else if (it->second != element) {
        m_hadDuplicateIds = true;
    }
}

// Walks the tree in document order with an explicit stack, and emplace keeps the first holder of
// an id. The former map is set aside so that, at the end, the document hears of just those ids
// that are new, gone or now name another element.
void SVGRootElement::rebuildIdMap()
{
    noteModelChange();
    decltype(m_idMap) previous;
    previous.swap(m_idMap);
    m_hadDuplicateIds = false;
    std::vector<SVGElement*> stack{this};
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        if (const AttributeEntry* id = element->findAttribute(PropertyID::Id); id && !id->value.empty()) {
            auto [it, added] = m_idMap.emplace(id->value, element);
            if (!added && it->second != element)
                m_hadDuplicateIds = true;
        }
        // What lies below a use is a copy carrying the ids of its original; indexing it would let
        // a copy take over an id or count as a duplicate.
        if (element->id() == ElementID::Use)
            continue;
        for (SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    if (Document* owner = document()) {
        for (const auto& [id, element] : m_idMap) {
            const auto was = previous.find(id);
            if (was == previous.end() || was->second != element)
                owner->noteIdChanged(id);
        }
        for (const auto& [id, element] : previous)
            if (m_idMap.find(id) == m_idMap.end())
                owner->noteIdChanged(id);
    }
}

namespace {

bool belowUse(const SVGElement* element)
{
    for (const SVGElement* a = element->parentElement(); a; a = a->parentElement())
        if (a->id() == ElementID::Use)
            return true;
    return false;
}

}  // namespace

// Brings the entries of the given ids up to date without walking the tree. It returns false with
// the map untouched when there is or was a second holder of an id, since document order then
// decides which one counts; rebuildIdMap settles that. The candidates must include the elements
// that may have gained one of the ids, and the element an entry holds now must still be alive,
// because its id and place are read.
bool SVGRootElement::refreshIdEntries(const std::vector<std::string>& ids, const std::vector<SVGElement*>& candidates)
{
    if (m_hadDuplicateIds)
        return false;
    // What each id names now: the one element holding it (there was never a
    // second, so the first in document order is the only one), or none.
    std::vector<std::pair<const std::string*, SVGElement*>> entries;
    entries.reserve(ids.size());
    // The candidates holding each of the ids, in their order: a step that
    // wrote many elements and many ids reads each element's id once, not
    // once for every id.
    std::unordered_map<std::string_view, std::vector<SVGElement*>> holders;
    holders.reserve(ids.size());
    for (const std::string& id : ids)
        holders.try_emplace(id);
    for (SVGElement* e : candidates)
        if (e)
            if (const auto found = holders.find(e->getAttribute(PropertyID::Id)); found != holders.end())
                found->second.push_back(e);
    for (const std::string& id : ids) {
        SVGElement* holder = nullptr;
        // Takes the element as the holder if it is in the tree, has the id and is not a copy below
        // a use. False means that a second holder turned up; an element passed over gives true.
        auto consider = [&](SVGElement* e) {
            if (!e || e == holder || !e->isInDocumentTree() || e->getAttribute(PropertyID::Id) != id || belowUse(e))
                return true;
            if (holder)
                return false;
            holder = e;
            return true;
        };
        // The present holder is tried first, as it need not be among the candidates; without this
        // an unchanged element could lose its entry.
        const auto known = m_idMap.find(id);
        if (known != m_idMap.end() && !consider(known->second))
            return false;
        for (SVGElement* e : holders.find(id)->second)
            if (!consider(e))
                return false;
        entries.emplace_back(&id, holder);
    }
    // No return of false follows from here on, so the map is updated either for all the ids or for
    // none.
    noteModelChange();
    for (const auto& [id, holder] : entries) {
        const auto known = m_idMap.find(*id);
        SVGElement* was = known == m_idMap.end() ? nullptr : known->second;
        if (was == holder)
            continue;
        if (Document* owner = document())
            owner->noteIdChanged(*id);
        if (!holder)
            m_idMap.erase(known);
        else if (known == m_idMap.end())
            m_idMap.emplace(*id, holder);
        else
            known->second = holder;
    }
    return true;
}

// The look-up is noted before the search, so that a miss counts too: when an element takes that id
// later, addElementById reports the id as changed.
SVGElement* SVGRootElement::findElementById(std::string_view id) const
{
    if (const Document* owner = document())
        owner->noteIdLookedUp(id);
    return findElementByIdUnnoted(id);
}

SVGElement* SVGRootElement::findElementByIdUnnoted(std::string_view id) const
{
    auto it = m_idMap.find(id);
    return it == m_idMap.end() ? nullptr : it->second;
}

// An element that is not the recorded holder leaves the entry alone, so removing a duplicate does
// not cut off the first. When the recorded holder goes, another one does not move up here; it
// takes rebuildIdMap to find it.
void SVGRootElement::removeElementById(std::string_view id, const SVGElement* element)
{
    noteModelChange();
    auto it = m_idMap.find(id);
    if (it != m_idMap.end() && it->second == element) {
        // Before the erase: `id` may view the entry's own key.
        if (document())
            document()->noteIdChanged(id);
        m_idMap.erase(it);
    }
}

void SVGRootElement::layout(const InheritedStyleState& state)
{
    SVGElement::layout(state);
    computeIntrinsicSize();
}

void SVGRootElement::layOutAlone()
{
    const SVGElement* outer = document() ? document()->noteLayingOut(this) : nullptr;
    const InheritedStyleState outside;
    const InheritedStyleState state(&outside, this);
    layoutElement(state);
    computeIntrinsicSize();
    if (document())
        document()->noteLayingOut(outer);
}

// Here 0 stands for an unknown side, and a percentage counts as unknown. One known side is
// completed by the viewBox ratio: height 50 with a viewBox of 200 by 100 gives width 100. With
// both unknown the viewBox size is taken. Without a viewBox, the right and bottom edges of the
// paint box fill in, so a box that starts at x 10 and is 30 wide gives width 40.
void SVGRootElement::computeIntrinsicSize()
{
    LengthResolver r(this, Units::UserSpaceOnUse);
    float w = width().isPercent() ? 0.f : r.resolve(width(), LengthAxis::Horizontal);
    float h = height().isPercent() ? 0.f : r.resolve(height(), LengthAxis::Vertical);
    const Rect& vb = viewBox();
    if (vb.w > 0 && vb.h > 0) {
        if (w == 0 && h != 0)
            w = h * vb.w / vb.h;
        else if (h == 0 && w != 0)
            h = w / (vb.w / vb.h);
    }
    if (vb.isValid() && (w == 0 || h == 0)) {
        w = vb.w;
        h = vb.h;
    }
    if (w == 0 || h == 0) {
        const Rect b = paintBoundingBox();
        if (w == 0)
            w = b.x + b.w;
        if (h == 0)
            h = b.y + b.h;
    }
    m_intrinsicWidth = w;
    m_intrinsicHeight = h;
}

// ---- g ----

namespace {

// A group and a use draw the same way: their children in one group layer
// under their own transform.
void renderAsPlainGroup(const SVGGraphicsElement* element, const DrawContext& parent)
{
    if (element->isDisplayNone())
        return;
    drawElementGroup(element, parent, element->localTransform().then(parent.transform()),
                     [&](const DrawContext& context) { renderChildElements(element, context); });
}

}  // namespace

void SVGGElement::render(const DrawContext& parent) const { renderAsPlainGroup(this, parent); }

// ---- use ----

SVGUseElement::SVGUseElement(Document* document)
    : SVGGraphicsElement(document, ElementID::Use), SVGURIReference(this),
      m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_width(PropertyID::Width, LengthAxis::Horizontal, NegativeLengthRule::Forbid, 100.f, LengthUnit::Percent),
      m_height(PropertyID::Height, LengthAxis::Vertical, NegativeLengthRule::Forbid, 100.f, LengthUnit::Percent)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_width);
    addProperty(m_height);
}

Transform SVGUseElement::localTransform() const
{
    LengthResolver r(this, Units::UserSpaceOnUse);
    return Transform::makeTranslation(r.resolve(x(), LengthAxis::Horizontal), r.resolve(y(), LengthAxis::Vertical))
        .then(transform());
}

void SVGUseElement::build()
{
    // A use that already holds elements was expanded before (it is a copy
    // of an expanded use); expanding again would draw the target twice.
    if (firstChildElement() == nullptr) {
        if (SVGElement* target = resolveHref(this)) {
            if (std::unique_ptr<SVGElement> copy = makeCopy(target))
                appendChild(std::move(copy));
        }
    }
    // Runs after the copy is attached, so that a use inside the copy is expanded too and the
    // ancestor test in makeCopy sees the whole chain above it.
    buildChildren();
}

// Returns a detached copy for build to append, or null when the target is this use, shares its id
// with an ancestor, is of a kind not listed here, or would exceed a limit.
std::unique_ptr<SVGElement> SVGUseElement::makeCopy(const SVGElement* target) const
{
    if (target == this)
        return nullptr;
    switch (target->id()) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::G:
    case ElementID::Image:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Svg:
    case ElementID::Symbol:
    case ElementID::Text:
    case ElementID::Tspan:
    case ElementID::Use:
        break;
    default:
        return nullptr;
    }
    const std::string& targetId = target->getAttribute(PropertyID::Id);
    // Ancestors are compared by id and not by address, because inside a copy the ancestors are
    // copies too. If a use in #a names #b, and #b holds a use of #a, that second use sits in the
    // copy of #b below #a, finds the id above itself and stops the cycle.
    for (const SVGElement* a = parentElement(); a; a = a->parentElement())
        if (a->getAttribute(PropertyID::Id) == targetId)
            return nullptr;

    // Copies of copies can grow the tree exponentially and deepen it past
    // what layout and rendering are bounded to: both are capped.
    SVGRootElement* root = rootElement();
    int count = 0;
    int depth = 0;
    std::size_t bytes = 0;
    measureSubtree(target, count, depth, bytes);
    // A use is copied without its expanded children and expands again when it is built, so it
    // counts as one element with its own attributes.
    if (target->id() == ElementID::Use)
        depth = 0, count = 1, bytes = attributeBytes(target);
    // The copy sits one level below this use: a use at depth 3 and a target whose deepest element
    // is 2 below it reach 3 + 1 + 2 = 6.
    if (nodeDepth(this) + 1 + depth > kMaxSvgDepth)
        return nullptr;
    // Both limits are tested before either total moves, so a refused copy charges nothing. The
    // totals live on the root and so add up over the uses of the tree.
    if (root) {
        if (root->elementCount() + count > kMaxSvgElements)
            return nullptr;
        if (root->copiedBytes() + bytes > kMaxUseCopyBytes)
            return nullptr;
        root->setElementCount(root->elementCount() + count);
        root->setCopiedBytes(root->copiedBytes() + bytes);
    }

    const ElementID kind = target->id() == ElementID::Symbol ? ElementID::Svg : target->id();
    std::unique_ptr<SVGElement> copy = SVGElement::create(document(), kind);
    if (!copy)
        return nullptr;
    copy->setAttributes(target->attributes());
    if (kind == ElementID::Svg) {
        // This reads what is written on the use and not the 100% default of its members, so a use
        // without a width leaves the target's own width in place.
        if (const AttributeEntry* w = findAttribute(PropertyID::Width))
            copy->setAttribute(w->specificity, PropertyID::Width, w->value);
        if (const AttributeEntry* h = findAttribute(PropertyID::Height))
            copy->setAttribute(h->specificity, PropertyID::Height, h->value);
    }
    if (kind != ElementID::Use)
        target->cloneChildren(copy.get());
    return copy;
}

void SVGUseElement::render(const DrawContext& parent) const { renderAsPlainGroup(this, parent); }

// ---- image ----

SVGImageElement::SVGImageElement(Document* document)
    : SVGGraphicsElement(document, ElementID::Image), SVGURIReference(this),
      m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_width(PropertyID::Width, LengthAxis::Horizontal, NegativeLengthRule::Forbid, 100.f, LengthUnit::Percent),
      m_height(PropertyID::Height, LengthAxis::Vertical, NegativeLengthRule::Forbid, 100.f, LengthUnit::Percent),
      m_preserveAspectRatio(PropertyID::PreserveAspectRatio)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_width);
    addProperty(m_height);
    addProperty(m_preserveAspectRatio);
}

Rect SVGImageElement::fillBoundingBox() const
{
    LengthResolver r(this, Units::UserSpaceOnUse);
    return Rect(r.resolve(m_x.value(), LengthAxis::Horizontal), r.resolve(m_y.value(), LengthAxis::Vertical),
                r.resolve(m_width.value(), LengthAxis::Horizontal), r.resolve(m_height.value(), LengthAxis::Vertical));
}

void SVGImageElement::layoutElement(const InheritedStyleState& state)
{
    // Decoding is the costly part of a layout; an unchanged reference keeps
    // the image decoded before.
    if (m_image.isNull() || m_loadedHref != href()) {
        m_loadedHref = href();
        // An empty reference skips the load below, so without this reset the former picture would
        // stay.
        m_image = Bitmap();
        if (!href().empty())
            m_image = loadImageReference(href(), document() ? document()->baseFolder() : std::string());
    }
    SVGElement::layoutElement(state);
}

void SVGImageElement::render(const DrawContext& parent) const
{
    if (m_image.isNull() || isDisplayNone() || isVisibilityHidden())
        return;
    Rect dst = fillBoundingBox();
    const float iw = float(m_image.width());
    const float ih = float(m_image.height());
    Rect src(0, 0, iw, ih);
    if (!(dst.w > 0) || !(dst.h > 0) || iw <= 0 || ih <= 0)
        return;
    // Meet shrinks the destination and slice crops the source, so the picture keeps its ratio
    // without a clip; None leaves both as they are and stretches the picture.
    const AlignType align = m_preserveAspectRatio.align();
    if (align != AlignType::None) {
        const float scale = ih / iw;
        const bool xMid = align == AlignType::xMidYMin || align == AlignType::xMidYMid || align == AlignType::xMidYMax;
        const bool xMax = align == AlignType::xMaxYMin || align == AlignType::xMaxYMid || align == AlignType::xMaxYMax;
        const bool yMid = align == AlignType::xMinYMid || align == AlignType::xMidYMid || align == AlignType::xMaxYMid;
        const bool yMax = align == AlignType::xMinYMax || align == AlignType::xMidYMax || align == AlignType::xMaxYMax;
        const float xFactor = xMid ? 0.5f : (xMax ? 1.f : 0.f);
        const float yFactor = yMid ? 0.5f : (yMax ? 1.f : 0.f);
        if (m_preserveAspectRatio.meetOrSlice() == MeetOrSlice::Meet) {
            // The second test needs the height as it was. The first step may have cut dst.h to
            // dst.w * scale, and rounding in the division could then trim the width as well. A 100
            // by 100 image in a 200 by 100 box has its width cut to 100 and, with xMid, its x
            // moved by 50.
            const float originalH = dst.h;
            if (dst.h > dst.w * scale) {
                const float h = dst.w * scale;
                dst.y += (dst.h - h) * yFactor;
                dst.h = h;
            }
            if (dst.w > originalH / scale) {
                const float w = dst.h / scale;
                dst.x += (dst.w - w) * xFactor;
                dst.w = w;
            }
        } else {
            // With the same image and box under slice, 100 is less than 200, so src.h = 100 * (100
            // / 200) = 50, and yMid takes the band that starts at 25.
            if (dst.h < dst.w * scale) {
                src.h = dst.h * (iw / dst.w);
                src.y = (ih - src.h) * yFactor;
            }
            if (dst.w < dst.h / scale) {
                src.w = dst.w * (ih / dst.h);
                src.x = (iw - src.w) * xFactor;
            }
        }
    }
    drawElementGroup(this, parent, transform().then(parent.transform()), [&](const DrawContext& context) {
        context.canvas().drawBitmap(m_image.surface(), dst, src, context.transform());
    });
}

// ---- marker ----

SVGMarkerElement::SVGMarkerElement(Document* document)
    : SVGElement(document, ElementID::Marker), SVGFitToViewBox(this),
      m_refX(PropertyID::RefX, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_refY(PropertyID::RefY, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_markerWidth(PropertyID::MarkerWidth, LengthAxis::Horizontal, NegativeLengthRule::Forbid, 3.f),
      m_markerHeight(PropertyID::MarkerHeight, LengthAxis::Vertical, NegativeLengthRule::Forbid, 3.f),
      m_markerUnits(PropertyID::MarkerUnits, MarkerUnits::StrokeWidth), m_orient(PropertyID::Orient)
{
    addProperty(m_refX);
    addProperty(m_refY);
    addProperty(m_markerWidth);
    addProperty(m_markerHeight);
    addProperty(m_markerUnits);
    addProperty(m_orient);
}

Transform SVGMarkerElement::localTransform() const
{
    LengthResolver r(this, Units::UserSpaceOnUse);
    return viewportTransform(r.resolve(m_markerWidth.value(), LengthAxis::Horizontal),
                             r.resolve(m_markerHeight.value(), LengthAxis::Vertical));
}

// Maps marker content to the user space of the marked shape. The reference point goes through the
// viewBox mapping and is moved to 0 before scale and rotation, so both pivot on it and it lands on
// origin. With viewBox 0 0 10 10, size 3 by 3, reference (5, 5), stroke width 2 in strokeWidth
// units and angle 0, the point (10, 5) becomes (3, 1.5), (1.5, 0), (3, 0) and ends 3 to the right
// of origin.
Transform SVGMarkerElement::instanceTransform(const Point& origin, float angle, float strokeWidth) const
{
    LengthResolver r(this, Units::UserSpaceOnUse);
    const float a = m_orient.kind() == AngleKind::Angle ? m_orient.value() : angle;
    const Transform vt = localTransform();
    const Point ref = vt.transformPoint(r.resolve(m_refX.value(), LengthAxis::Horizontal),
                                        r.resolve(m_refY.value(), LengthAxis::Vertical));
    const float k = m_markerUnits.value() == MarkerUnits::StrokeWidth ? strokeWidth : 1.f;
    return vt.then(Transform::makeTranslation(-ref.x, -ref.y))
        .then(Transform::makeScale(k, k))
        .then(Transform::makeRotation(a))
        .then(Transform::makeTranslation(origin.x, origin.y));
}

void SVGMarkerElement::drawInstance(const DrawContext& parent, const Point& origin, float angle,
                                    float strokeWidth) const
{
    // A marker whose content draws the same marker again would recurse without end; the chain of
    // parent contexts shows that it is already in progress.
    if (parent.isDrawing(this) || parent.exhausted())
        return;
    LengthResolver r(this, Units::UserSpaceOnUse);
    const float mw = r.resolve(m_markerWidth.value(), LengthAxis::Horizontal);
    const float mh = r.resolve(m_markerHeight.value(), LengthAxis::Vertical);
    drawElementGroup(this, parent, instanceTransform(origin, angle, strokeWidth).then(parent.transform()),
                     [&](const DrawContext& context) {
                         if (isOverflowHidden())
                             context.canvas().clipToRect(viewportClipRect(mw, mh), context.transform());
                         renderChildElements(this, context);
                     });
}

// ---- clipPath ----

SVGClipPathElement::SVGClipPathElement(Document* document)
    : SVGGraphicsElement(document, ElementID::ClipPath),
      m_clipPathUnits(PropertyID::ClipPathUnits, Units::UserSpaceOnUse)
{
    addProperty(m_clipPathUnits);
}

// Tells whether the clip can be set straight on the canvas, which takes at most one visible shape:
// several form a union, and text or a further clip path needs a drawn mask. The choice of shapes
// has to match clipCanvasDirectly, which takes the first one and stops.
bool SVGClipPathElement::isPlain() const
{
    if (clipper())
        return false;
    const SVGElement* shape = nullptr;
    for (SVGNode* n = firstChild(); n; n = n->nextSibling()) {
        if (!n->isElement())
            continue;
        auto* child = static_cast<const SVGElement*>(n);
        if (child->isDisplayNone())
            continue;
        const SVGElement* candidate = nullptr;
        if (child->isGeometryElement()) {
            candidate = child;
        } else if (child->isTextPositioningElement()) {
            return false;
        } else if (child->id() == ElementID::Use) {
            if (child->clipper())
                return false;
            const SVGElement* first = child->firstChildElement();
            if (first && first->isGeometryElement())
                candidate = first;
        }
        if (candidate == nullptr || candidate->isDisplayNone() || candidate->isVisibilityHidden())
            continue;
        if (shape || candidate->clipper())
            return false;
        shape = candidate;
    }
    return true;
}

Transform SVGClipPathElement::clipTransform(const DrawContext& context) const
{
    Transform m = transform().then(context.transform());
    if (clipPathUnits() == Units::ObjectBoundingBox && context.element())
        m = boxMapping(context.element()->fillBoundingBox()).then(m);
    return m;
}

void SVGClipPathElement::clipCanvasDirectly(const DrawContext& context) const
{
    const Transform m = clipTransform(context);
    for (SVGNode* n = firstChild(); n; n = n->nextSibling()) {
        if (!n->isElement())
            continue;
        auto* child = static_cast<const SVGElement*>(n);
        if (child->isDisplayNone())
            continue;
        const SVGGeometryElement* shape = nullptr;
        Transform shapeTransform = m;
        if (child->isGeometryElement()) {
            shape = static_cast<const SVGGeometryElement*>(child);
        } else if (child->id() == ElementID::Use) {
            const SVGElement* first = child->firstChildElement();
            if (first && first->isGeometryElement()) {
                shape = static_cast<const SVGGeometryElement*>(first);
                shapeTransform = child->localTransform().then(m);
            }
        }
        if (shape == nullptr || shape->isDisplayNone() || shape->isVisibilityHidden())
            continue;
        // The shape's own transform counts as it does when the clip is drawn
        // as a mask; leaving it out would clip a moved shape in the wrong place.
        context.canvas().clipToPath(shape->path(), static_cast<swgfx::FillRule>(shape->clipRule()),
                                    shape->localTransform().then(shapeTransform));
        return;
    }
    // With no visible shape the clip is empty, so nothing of the element shows.
    context.canvas().clipToRect(Rect::empty(), Transform());
}

// Draws the clip path's children onto a canvas of their own in Clipping mode and keeps of the
// context's layer what they cover. The context must already be on a layer, since DstIn would
// otherwise also erase what the parent's canvas held before.
void SVGClipPathElement::clipByMask(const DrawContext& context) const
{
    if (context.isDrawing(this) || context.exhausted())
        return;
    const Rect box = context.visibleDeviceBox();
    if (!context.chargeLayer(box))
        return;
    std::shared_ptr<Canvas> maskCanvas = Canvas::create(box.x, box.y, box.w, box.h);
    // The new context hangs below the given one, so it shares the budgets, and a clip path that
    // leads back to itself is found by isDrawing.
    DrawContext clipContext(this, &context, clipTransform(context), RenderMode::Clipping, maskCanvas);
    renderChildElements(this, clipContext);
    if (clipper())
        clipper()->clipByMask(clipContext);
    context.canvas().composite(*maskCanvas, swgfx::Operator::DstIn, 1.f);
}

// ---- mask ----

SVGMaskElement::SVGMaskElement(Document* document)
    : SVGElement(document, ElementID::Mask),
      m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow, -10.f, LengthUnit::Percent),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow, -10.f, LengthUnit::Percent),
      m_width(PropertyID::Width, LengthAxis::Horizontal, NegativeLengthRule::Forbid, 120.f, LengthUnit::Percent),
      m_height(PropertyID::Height, LengthAxis::Vertical, NegativeLengthRule::Forbid, 120.f, LengthUnit::Percent),
      m_maskUnits(PropertyID::MaskUnits, Units::ObjectBoundingBox),
      m_maskContentUnits(PropertyID::MaskContentUnits, Units::UserSpaceOnUse)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_width);
    addProperty(m_height);
    addProperty(m_maskUnits);
    addProperty(m_maskContentUnits);
}

void SVGMaskElement::layoutElement(const InheritedStyleState& state)
{
    m_maskType = state.maskType();
    SVGElement::layoutElement(state);
}

// With objectBoundingBox units the four values are fractions of the element's filled box. The
// defaults, -10% and 120%, on a box at (50, 50) of 100 by 200 give x 40, y 30, width 120 and
// height 240.
Rect SVGMaskElement::region(const SVGElement* element) const
{
    LengthResolver r(this, maskUnits());
    Rect rect(r.resolve(m_x.value(), LengthAxis::Horizontal), r.resolve(m_y.value(), LengthAxis::Vertical),
              r.resolve(m_width.value(), LengthAxis::Horizontal), r.resolve(m_height.value(), LengthAxis::Vertical));
    if (maskUnits() == Units::ObjectBoundingBox) {
        const Rect b = element->fillBoundingBox();
        rect = Rect(rect.x * b.w + b.x, rect.y * b.h + b.y, rect.w * b.w, rect.h * b.h);
    }
    return rect;
}

void SVGMaskElement::maskLayer(const DrawContext& context) const
{
    if (context.isDrawing(this) || context.exhausted())
        return;
    const SVGElement* target = context.element();
    const Rect box = context.visibleDeviceBox();
    if (!context.chargeLayer(box))
        return;
    std::shared_ptr<Canvas> maskCanvas = Canvas::create(box.x, box.y, box.w, box.h);
    // The region is in the user space of the masked element, whatever maskContentUnits says, so it
    // is clipped with the context's transform and not with the content transform formed next.
    if (target)
        maskCanvas->clipToRect(region(target), context.transform());
    Transform contentTransform = context.transform();
    if (maskContentUnits() == Units::ObjectBoundingBox && target)
        contentTransform = boxMapping(target->fillBoundingBox()).then(contentTransform);
    // Painting mode, unlike in clipByMask, because the opacity of the content counts here and so
    // do masks inside it.
    DrawContext maskContext(this, &context, contentTransform, RenderMode::Painting, maskCanvas);
    renderChildElements(this, maskContext);
    // The mask's own clip path and mask work on the drawn content, so they come before the change
    // to luminance.
    if (clipper())
        clipper()->clipByMask(maskContext);
    if (masker())
        masker()->maskLayer(maskContext);
    // Type 0 turns brightness into coverage, while other types use the alpha as drawn. DstIn then
    // scales the layer by that coverage.
    if (m_maskType == 0)
        maskCanvas->makeLuminanceMask();
    context.canvas().composite(*maskCanvas, swgfx::Operator::DstIn, 1.f);
}

}  // namespace wxlunasvg

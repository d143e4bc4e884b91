/*
 * Turns gradient and pattern elements into the paint a canvas fills or strokes with. Layout first
 * stores the resolved colour and opacity in the stop elements; drawing then calls setCanvasPaint
 * on the gradient or pattern. That call walks the href chain and records, for each attribute, the
 * nearest element that sets it. It then reads the values through those pointers, resolves the
 * lengths and sets a gradient, a solid colour or a tiled texture. A false result means that no
 * paint was set and the context's canvas was left as it was.
 */
#include "svg/model/PaintElements.h"

#include <algorithm>
#include <cmath>

#include "svg/model/LayoutState.h"

namespace wxlunasvg {

namespace {

// Used as the accept test of the gradient walks: linear and radial gradients may refer to each
// other, and the visitors cast to SVGGradientElement on the strength of it.
bool isGradient(const SVGElement* e)
{
    return e->id() == ElementID::LinearGradient || e->id() == ElementID::RadialGradient;
}

// Looks at direct children only, so a stop nested inside another element does not count.
bool hasChildElementOfKind(const SVGElement* e, ElementID kind)
{
    for (SVGNode* n = e->firstChild(); n; n = n->nextSibling())
        if (n->isElement() && static_cast<const SVGElement*>(n)->id() == kind)
            return true;
    return false;
}

// Walks the href chain of `start`, calling `visit` on each element, as long
// as `accept` takes the next element and no element repeats.
template <typename Accept, typename Visit> void walkHrefChain(const SVGElement* start, Accept&& accept, Visit&& visit)
{
    // Holds the elements already left behind. For A to B to A, the walk visits A and B, then finds
    // A here and stops; an element that refers to itself stops after one visit.
    std::vector<const SVGElement*> visited;
    const SVGElement* current = start;
    while (true) {
        // The start is visited without being passed to accept, so a caller must pass a start its
        // visitor can cast; the callers here pass themselves.
        visit(current);
        const SVGURIReference* ref = nullptr;
        // The reference base has to be reached through the concrete class, as SVGElement itself is
        // no SVGURIReference. An element of another kind leaves ref null and ends the chain.
        if (isGradient(current))
            ref = static_cast<const SVGGradientElement*>(current);
        else if (current->id() == ElementID::Pattern)
            ref = static_cast<const SVGPatternElement*>(current);
        if (ref == nullptr)
            return;
        const SVGElement* next = ref->resolveHref(current);
        if (next == nullptr || !accept(next))
            return;
        // The current element goes in before the search, so that a reference to itself is found
        // too.
        visited.push_back(current);
        if (std::find(visited.begin(), visited.end(), next) != visited.end())
            return;
        current = next;
    }
}

void setSolidColorOf(const DrawContext& context, const swgfx::GradientStop& stop)
{
    context.canvas().setSolidColor(stop.r, stop.g, stop.b, stop.a);
}

}  // namespace

// ---- stop ----

SVGStopElement::SVGStopElement(Document* document)
    : SVGElement(document, ElementID::Stop), m_offset(PropertyID::Offset, 0.f)
{
    addProperty(m_offset);
}

// Keeps the resolved values in the element, because buildStopList reads them while drawing, when
// no layout state is at hand. A gradient drawn before its stops are laid out would not have their
// current colours.
void SVGStopElement::layoutElement(const InheritedStyleState& state)
{
    m_stopColor = state.stopColor();
    m_stopOpacity = state.stopOpacity();
    SVGElement::layoutElement(state);
}

// The counterpart of layoutElement for a layout that resolves paint alone. It must refresh the
// same two members, or a gradient would go on drawing the old stop colours after such an edit.
void SVGStopElement::layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers)
{
    m_stopColor = paint.stopColor();
    m_stopOpacity = paint.stopOpacity();
    SVGElement::layoutPaint(paint, servers);
}

// ---- gradients ----

SVGGradientElement::SVGGradientElement(Document* document, ElementID id)
    : SVGPaintElement(document, id), SVGURIReference(this), m_gradientTransform(PropertyID::GradientTransform),
      m_gradientUnits(PropertyID::GradientUnits, Units::ObjectBoundingBox),
      m_spreadMethod(PropertyID::SpreadMethod, SpreadMethod::Pad)
{
    addProperty(m_gradientTransform);
    addProperty(m_gradientUnits);
    addProperty(m_spreadMethod);
}

// Called once for each gradient of the chain, nearest first. A field already set is left alone, so
// the nearest element wins. Each field is decided alone: a gradient may use its own transform with
// the units of the one it refers to.
void SVGGradientElement::gatherCommonAttributes(GradientCommonSources& s) const
{
    if (!s.gradientTransform && hasAttribute(PropertyID::GradientTransform))
        s.gradientTransform = this;
    if (!s.spreadMethod && hasAttribute(PropertyID::SpreadMethod))
        s.spreadMethod = this;
    if (!s.gradientUnits && hasAttribute(PropertyID::GradientUnits))
        s.gradientUnits = this;
    // Stops are taken as a whole list from one gradient and are not merged along the chain: a
    // single stop child here hides all the stops further along.
    if (!s.stopHolder && hasChildElementOfKind(this, ElementID::Stop))
        s.stopHolder = this;
}

// Must run after the walk, since it would otherwise hide what the chain sets. Afterwards none of
// the common pointers is null, which lets gradientMatrix and setCanvasPaint dereference them
// unchecked. With no stops in the chain, stopHolder becomes this gradient and the stop list comes
// out empty.
void SVGGradientElement::fillCommonSourcesFromSelf(GradientCommonSources& s) const
{
    // Attributes no element of the chain sets come from this gradient's defaults.
    if (!s.gradientTransform)
        s.gradientTransform = this;
    if (!s.spreadMethod)
        s.spreadMethod = this;
    if (!s.gradientUnits)
        s.gradientUnits = this;
    if (!s.stopHolder)
        s.stopHolder = this;
}

// Returns the holder's stops in document order, with the paint's opacity multiplied into each
// stop's alpha. An empty list tells the caller that there is nothing to paint with.
std::vector<swgfx::GradientStop> SVGGradientElement::buildStopList(const SVGGradientElement* holder, float opacity)
{
    std::vector<swgfx::GradientStop> stops;
    if (holder == nullptr)
        return stops;
    for (SVGNode* n = holder->firstChild(); n; n = n->nextSibling()) {
        if (!n->isElement() || static_cast<const SVGElement*>(n)->id() != ElementID::Stop)
            continue;
        auto* stop = static_cast<const SVGStopElement*>(n);
        const std::uint32_t c = stop->stopColor();
        const float factor = std::clamp(opacity * stop->stopOpacity(), 0.f, 1.f);
        swgfx::GradientStop s;
        s.offset = stop->offset();
        s.r = float((c >> 16) & 0xFF) / 255.f;
        s.g = float((c >> 8) & 0xFF) / 255.f;
        s.b = float(c & 0xFF) / 255.f;
        // The alpha is cut down to a whole step of 255 before it is made a fraction: alpha 255
        // with factor 0.5 gives 127.5, then 127, then about 0.498.
        s.a = float(static_cast<int>(float(c >> 24) * factor)) / 255.f;
        stops.push_back(s);
    }
    return stops;
}

SVGLinearGradientElement::SVGLinearGradientElement(Document* document)
    : SVGGradientElement(document, ElementID::LinearGradient),
      m_x1(PropertyID::X1, LengthAxis::Horizontal, NegativeLengthRule::Allow, 0.f, LengthUnit::Percent),
      m_y1(PropertyID::Y1, LengthAxis::Vertical, NegativeLengthRule::Allow, 0.f, LengthUnit::Percent),
      m_x2(PropertyID::X2, LengthAxis::Horizontal, NegativeLengthRule::Allow, 100.f, LengthUnit::Percent),
      m_y2(PropertyID::Y2, LengthAxis::Vertical, NegativeLengthRule::Allow, 0.f, LengthUnit::Percent)
{
    addProperty(m_x1);
    addProperty(m_y1);
    addProperty(m_x2);
    addProperty(m_y2);
}

// Finds the source of each attribute, not its value, so that the lengths can be resolved later in
// the units the whole chain settles on. No pointer of the result is null.
LinearGradientSources SVGLinearGradientElement::gatherAttributes() const
{
    LinearGradientSources s;
    walkHrefChain(this, isGradient, [&](const SVGElement* e) {
        auto* g = static_cast<const SVGGradientElement*>(e);
        g->gatherCommonAttributes(s);
        // A radial gradient in the chain gives its common attributes and stops but has no end
        // points to offer; the test also has to come before the cast below.
        if (e->id() != ElementID::LinearGradient)
            return;
        auto* l = static_cast<const SVGLinearGradientElement*>(e);
        if (!s.x1 && l->hasAttribute(PropertyID::X1))
            s.x1 = l;
        if (!s.y1 && l->hasAttribute(PropertyID::Y1))
            s.y1 = l;
        if (!s.x2 && l->hasAttribute(PropertyID::X2))
            s.x2 = l;
        if (!s.y2 && l->hasAttribute(PropertyID::Y2))
            s.y2 = l;
    });
    fillCommonSourcesFromSelf(s);
    if (!s.x1)
        s.x1 = this;
    if (!s.y1)
        s.y1 = this;
    if (!s.x2)
        s.x2 = this;
    if (!s.y2)
        s.y2 = this;
    return s;
}

namespace {

// With bounding box units the gradient's own transform acts first, in box fractions, and
// boxMapping then carries the result onto the element's fill box. Without an element in the
// context only the transform is used.
Transform gradientMatrix(const GradientCommonSources& s, const DrawContext& context)
{
    Transform m = s.gradientTransform->gradientTransform();
    if (s.gradientUnits->gradientUnits() == Units::ObjectBoundingBox && context.element())
        m = m.then(boxMapping(context.element()->fillBoundingBox()));
    return m;
}

}  // namespace

bool SVGLinearGradientElement::setCanvasPaint(const DrawContext& context, float opacity) const
{
    const LinearGradientSources s = gatherAttributes();
    const std::vector<swgfx::GradientStop> stops = buildStopList(s.stopHolder, opacity);
    if (stops.empty())
        return false;
    // Built with the units found through the chain, so an x1 taken from another gradient is read
    // in the units in effect here, not in those set beside it.
    LengthResolver r(this, s.gradientUnits->gradientUnits());
    const float x1 = r.resolve(s.x1->x1(), LengthAxis::Horizontal);
    const float y1 = r.resolve(s.y1->y1(), LengthAxis::Vertical);
    const float x2 = r.resolve(s.x2->x2(), LengthAxis::Horizontal);
    const float y2 = r.resolve(s.y2->y2(), LengthAxis::Vertical);
    // A gradient needs two stops and two distinct end points. With a single stop, or with both
    // points the same, the last stop's colour fills everything.
    if (stops.size() >= 2 && !(x1 == x2 && y1 == y2)) {
        context.canvas().setLinearGradient(x1, y1, x2, y2,
                                           static_cast<swgfx::SpreadMethod>(s.spreadMethod->spreadMethod()), stops,
                                           gradientMatrix(s, context));
    } else {
        setSolidColorOf(context, stops.back());
    }
    return true;
}

SVGRadialGradientElement::SVGRadialGradientElement(Document* document)
    : SVGGradientElement(document, ElementID::RadialGradient),
      m_cx(PropertyID::Cx, LengthAxis::Horizontal, NegativeLengthRule::Allow, 50.f, LengthUnit::Percent),
      m_cy(PropertyID::Cy, LengthAxis::Vertical, NegativeLengthRule::Allow, 50.f, LengthUnit::Percent),
      m_r(PropertyID::R, LengthAxis::Diagonal, NegativeLengthRule::Forbid, 50.f, LengthUnit::Percent),
      m_fx(PropertyID::Fx, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_fy(PropertyID::Fy, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_fr(PropertyID::Fr, LengthAxis::Diagonal, NegativeLengthRule::Forbid)
{
    addProperty(m_cx);
    addProperty(m_cy);
    addProperty(m_r);
    addProperty(m_fx);
    addProperty(m_fy);
    addProperty(m_fr);
}

// Unlike the other pointers, fx, fy and fr may stay null in the result: null means that no
// gradient of the chain sets them, and setCanvasPaint then derives the value.
RadialGradientSources SVGRadialGradientElement::gatherAttributes() const
{
    RadialGradientSources s;
    walkHrefChain(this, isGradient, [&](const SVGElement* e) {
        auto* g = static_cast<const SVGGradientElement*>(e);
        g->gatherCommonAttributes(s);
        if (e->id() != ElementID::RadialGradient)
            return;
        auto* rg = static_cast<const SVGRadialGradientElement*>(e);
        if (!s.cx && rg->hasAttribute(PropertyID::Cx))
            s.cx = rg;
        if (!s.cy && rg->hasAttribute(PropertyID::Cy))
            s.cy = rg;
        if (!s.r && rg->hasAttribute(PropertyID::R))
            s.r = rg;
        if (!s.fx && rg->hasAttribute(PropertyID::Fx))
            s.fx = rg;
        if (!s.fy && rg->hasAttribute(PropertyID::Fy))
            s.fy = rg;
        if (!s.fr && rg->hasAttribute(PropertyID::Fr))
            s.fr = rg;
    });
    fillCommonSourcesFromSelf(s);
    if (!s.cx)
        s.cx = this;
    if (!s.cy)
        s.cy = this;
    if (!s.r)
        s.r = this;
    return s;
}

bool SVGRadialGradientElement::setCanvasPaint(const DrawContext& context, float opacity) const
{
    const RadialGradientSources s = gatherAttributes();
    const std::vector<swgfx::GradientStop> stops = buildStopList(s.stopHolder, opacity);
    if (stops.empty())
        return false;
    LengthResolver res(this, s.gradientUnits->gradientUnits());
    const float cx = res.resolve(s.cx->cx(), LengthAxis::Horizontal);
    const float cy = res.resolve(s.cy->cy(), LengthAxis::Vertical);
    const float r = res.resolve(s.r->r(), LengthAxis::Diagonal);
    // An unset focal point falls on the resolved centre, wherever that came from: if the chain
    // gives cx as 30% and no fx, fx equals the resolved cx. An unset focal radius is 0.
    const float fx = s.fx ? res.resolve(s.fx->fx(), LengthAxis::Horizontal) : cx;
    const float fy = s.fy ? res.resolve(s.fy->fy(), LengthAxis::Vertical) : cy;
    const float fr = s.fr ? res.resolve(s.fr->fr(), LengthAxis::Diagonal) : 0.f;
    // A radius of 0 leaves no room for a transition, so it is painted like a single stop, in the
    // last stop's colour.
    if (stops.size() >= 2 && r != 0) {
        context.canvas().setRadialGradient(cx, cy, r, fx, fy, fr,
                                           static_cast<swgfx::SpreadMethod>(s.spreadMethod->spreadMethod()), stops,
                                           gradientMatrix(s, context));
    } else {
        setSolidColorOf(context, stops.back());
    }
    return true;
}

// ---- pattern ----

SVGPatternElement::SVGPatternElement(Document* document)
    : SVGPaintElement(document, ElementID::Pattern), SVGURIReference(this), SVGFitToViewBox(this),
      m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_width(PropertyID::Width, LengthAxis::Horizontal, NegativeLengthRule::Forbid),
      m_height(PropertyID::Height, LengthAxis::Vertical, NegativeLengthRule::Forbid),
      m_patternTransform(PropertyID::PatternTransform),
      m_patternUnits(PropertyID::PatternUnits, Units::ObjectBoundingBox),
      m_patternContentUnits(PropertyID::PatternContentUnits, Units::UserSpaceOnUse)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_width);
    addProperty(m_height);
    addProperty(m_patternTransform);
    addProperty(m_patternUnits);
    addProperty(m_patternContentUnits);
}

// Finds the nearest pattern of the chain that sets each attribute. The viewBox, its aspect ratio
// and the content are chosen separately and may come from three different patterns.
PatternSources SVGPatternElement::gatherAttributes() const
{
    PatternSources s;
    auto isPattern = [](const SVGElement* e) { return e->id() == ElementID::Pattern; };
    walkHrefChain(this, isPattern, [&](const SVGElement* e) {
        auto* p = static_cast<const SVGPatternElement*>(e);
        auto take = [&](const SVGPatternElement*& field, PropertyID id) {
            if (!field && p->hasAttribute(id))
                field = p;
        };
        take(s.x, PropertyID::X);
        take(s.y, PropertyID::Y);
        take(s.width, PropertyID::Width);
        take(s.height, PropertyID::Height);
        take(s.patternTransform, PropertyID::PatternTransform);
        take(s.patternUnits, PropertyID::PatternUnits);
        take(s.patternContentUnits, PropertyID::PatternContentUnits);
        take(s.viewBox, PropertyID::ViewBox);
        take(s.preserveAspectRatio, PropertyID::PreserveAspectRatio);
        // Content comes whole from the nearest pattern with a child element of any kind; text
        // alone does not make a pattern the holder.
        if (!s.contentHolder && p->firstChildElement())
            s.contentHolder = p;
    });
    // Runs after the walk, so that this pattern's defaults stand in only for what no pattern sets.
    // All ten pointers are non-null from here on.
    for (const SVGPatternElement** field :
         {&s.x, &s.y, &s.width, &s.height, &s.patternTransform, &s.patternUnits, &s.patternContentUnits, &s.viewBox,
          &s.preserveAspectRatio, &s.contentHolder})
        if (!*field)
            *field = this;
    return s;
}

// Draws the pattern's content once into a tile canvas, then sets that tile as a repeating texture.
bool SVGPatternElement::setCanvasPaint(const DrawContext& context, float opacity) const
{
    // Content painted with this same pattern would lead back here while its tile is being drawn;
    // this test ends that recursion.
    if (context.isDrawing(this) || context.exhausted())
        return false;
    const PatternSources s = gatherAttributes();
    const Units units = s.patternUnits->patternUnits();
    LengthResolver r(this, units);
    float x = r.resolve(s.x->x(), LengthAxis::Horizontal);
    float y = r.resolve(s.y->y(), LengthAxis::Vertical);
    float w = r.resolve(s.width->width(), LengthAxis::Horizontal);
    float h = r.resolve(s.height->height(), LengthAxis::Vertical);
    const Rect b = context.element() ? context.element()->fillBoundingBox() : Rect::empty();
    // The lengths are fractions of the fill box here. With b.x 10 and b.w 200, an x of 0.25
    // becomes 60 and a width of 0.25 becomes 50; the size is scaled but not shifted.
    if (units == Units::ObjectBoundingBox) {
        x = x * b.w + b.x;
        y = y * b.h + b.y;
        w *= b.w;
        h *= b.h;
    }
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(w > 0) || !(h > 0))
        return false;

    const Transform& t = s.patternTransform->patternTransform();
    const Transform m = context.transform().then(t);
    float xScale = std::sqrt(m.a * m.a + m.b * m.b);
    float yScale = std::sqrt(m.c * m.c + m.d * m.d);
    // The texture matrix divides by both scales, so zero must not get past this point.
    if (!(xScale > 0) || !(yScale > 0) || !std::isfinite(xScale) || !std::isfinite(yScale))
        return false;
    // The tile is capped by area: a tiny tile drawn under a huge scale would
    // otherwise claim the whole memory; past the cap it is drawn coarser.
    const float area = xScale * w * yScale * h;
    if (area > kMaxPatternTilePixels) {
        // The root shares the reduction between both axes and keeps the tile's proportions: at
        // four times the cap, shrink is 0.5, each scale is halved and the area falls to the cap.
        const float shrink = std::sqrt(kMaxPatternTilePixels / area);
        xScale *= shrink;
        yScale *= shrink;
    }

    std::shared_ptr<Canvas> tile = Canvas::create(0, 0, xScale * w, yScale * h);
    Transform k;
    const Rect& vb = s.viewBox->viewBox();
    // A valid viewBox takes precedence over patternContentUnits. It is fitted into the tile's w by
    // h in user units first, and only then scaled to tile pixels.
    if (vb.isValid()) {
        if (!(vb.w > 0) || !(vb.h > 0))
            return false;
        k = s.preserveAspectRatio->preserveAspectRatio().viewBoxTransform(vb, w, h).then(
            Transform::makeScale(xScale, yScale));
    } else if (s.patternContentUnits->patternContentUnits() == Units::ObjectBoundingBox) {
        // One content unit spans the whole fill box, so a shape of width 0.5 covers half the box,
        // whatever the tile's own size.
        k = Transform::makeScale(b.w * xScale, b.h * yScale);
    } else {
        k = Transform::makeScale(xScale, yScale);
    }
    DrawContext tileContext(this, &context, k, RenderMode::Painting, tile);
    // Drawing stops early once the context is exhausted; what has been drawn by then is still used
    // as the tile.
    for (SVGNode* n = s.contentHolder->firstChild(); n && !tileContext.exhausted(); n = n->nextSibling())
        if (n->isElement())
            static_cast<const SVGElement*>(n)->render(tileContext);

    // Takes tile pixels back to user units, moves the tile to its origin and applies
    // patternTransform last. With xScale 2 and x 3, pixel 10 goes to 5 and then to 8. The scales
    // must be the capped ones the tile was drawn with, so that a coarser tile still covers w by h.
    const Transform textureMatrix =
        Transform::makeScale(1.f / xScale, 1.f / yScale).then(Transform::makeTranslation(x, y)).then(t);
    // Opacity is applied to the finished tile, not to each element in it, so overlapping shapes
    // inside the pattern do not show through one another.
    context.canvas().setTexture(*tile, swgfx::TextureType::Tiled, opacity, textureMatrix);
    return true;
}

}  // namespace wxlunasvg

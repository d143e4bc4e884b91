/*
 * Turns the attributes of the basic shapes into paths and boxes at layout, and draws them at
 * rendering. The shared layoutElement resolves paint and stroke, lets the concrete shape's
 * updateShape fill m_path and return the fill box, then places markers along the finished path.
 * render and strokeBoundingBox read what the last layout left, so an edit shows in them only after
 * another layout. layoutPaint renews fill and stroke alone and keeps path, box and markers. A
 * shape without a usable size returns an empty box and adds nothing to the path, and render then
 * draws nothing for it, markers included.
 */
#include "svg/model/GeometryElements.h"

#include <algorithm>
#include <cmath>

#include "svg/model/LayoutState.h"

namespace wxlunasvg {

namespace {

constexpr float kRadToDeg = 180.f / 3.1415927f;

// Direction in degrees, from -180 to 180: (0,0) to (0,10) gives 90. Two equal points give 0.
float angleOf(const Point& from, const Point& to) { return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg; }

// Null for an empty id, an element without a root, an id not found, or an id that belongs to
// another kind of element. The marker stays owned by the tree.
const SVGMarkerElement* findMarker(const SVGElement* element, const std::string& id)
{
    if (id.empty())
        return nullptr;
    SVGRootElement* root = element->rootElement();
    SVGElement* e = root ? root->findElementById(id) : nullptr;
    // The kind test is what makes the static_cast valid, since any element may carry the id.
    return (e && e->id() == ElementID::Marker) ? static_cast<const SVGMarkerElement*>(e) : nullptr;
}

}  // namespace

// ---- shared behaviour ----

void SVGGeometryElement::layoutElement(const InheritedStyleState& state)
{
    m_fillRule = state.fillRule();
    m_clipRule = state.clipRule();
    // The base step first: it takes the font size that em-based stroke
    // widths and shape lengths resolve against.
    SVGElement::layoutElement(state);
    resolveOwnPaint(state.paint(), nullptr);
    m_strokeStyle = resolveStroke(state);
    // An unshared path keeps its storage: after an edit of a whole icon
    // every shape is laid out again, and a fresh path for each costs more
    // than building the shape.
    m_path.reset();
    // Must be emptied here, because collectMarkerPositions returns early when no marker applies
    // and would leave the old entries. They hold plain pointers to marker elements, so they hold
    // good only until the tree is edited.
    m_markerPositions.clear();
    m_fillBox = updateShape(m_path);
    // A shape that came out empty gives up the storage that reset kept.
    if (m_path.isEmpty())
        m_path = Path();
    collectMarkerPositions(state);
}

// Shared by the full layout and the paint-only one, so that both reach the same fill and stroke
// from the same inherited values.
void SVGGeometryElement::resolveOwnPaint(const InheritedPaint& paint, PaintServerLookups* servers)
{
    m_fill = resolvePaint(paint.fill(), paint.fillOpacity(), servers);
    m_stroke = resolvePaint(paint.stroke(), paint.strokeOpacity(), servers);
}

void SVGGeometryElement::layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers)
{
    SVGElement::layoutPaint(paint, servers);
    resolveOwnPaint(paint, servers);
}

// Grows the fill box by the farthest reach of caps and joins without looking at the actual
// corners, so it may be larger than the drawn stroke. With width 4, a miter join and limit 4, half
// is 2 and the join reaches 8: a 10 by 10 box at 0,0 becomes 26 by 26 at -8,-8.
Rect SVGGeometryElement::strokeBoundingBox() const
{
    resolvePendingPaint();
    Rect box = m_fillBox;
    if (m_stroke.isVisible()) {
        const float half = m_strokeStyle.lineWidth * 0.5f;
        // The corner of a square cap lies half the width along the line and half across it, hence
        // the square root of 2.
        const float capExtent = m_strokeStyle.lineCap == swgfx::LineCap::Square ? half * 1.4142135f : half;
        const float joinExtent =
            m_strokeStyle.lineJoin == swgfx::LineJoin::Miter ? half * m_strokeStyle.miterLimit : half;
        const float e = std::max(capExtent, joinExtent);
        box = Rect(box.x - e, box.y - e, box.w + 2 * e, box.h + 2 * e);
    }
    // Markers count even when the stroke is invisible, as render draws them regardless. The line
    // width passed here must be the one render passes to drawInstance, or box and picture would
    // disagree.
    for (const MarkerPosition& m : m_markerPositions) {
        const Rect markerBox = m.marker->paintBoundingBox();
        box.merge(m.marker->instanceTransform(m.origin, m.angle, m_strokeStyle.lineWidth).transformRect(markerBox));
    }
    return box;
}

// Walks the path one segment at a time and peeks at the next, since a vertex's angle depends on
// both neighbours. inStart to inEnd is the direction of arrival, current to out that of departure.
// For M0,0 L10,0 L10,10 the start marker gets 0 degrees, the mid marker at 10,0 gets 45 (between 0
// and 90), and the end marker gets 90.
void SVGGeometryElement::collectMarkerPositions(const InheritedStyleState& state)
{
    const SVGMarkerElement* startMarker = findMarker(this, state.markerStart());
    const SVGMarkerElement* midMarker = findMarker(this, state.markerMid());
    const SVGMarkerElement* endMarker = findMarker(this, state.markerEnd());
    if (!startMarker && !midMarker && !endMarker)
        return;
    if (m_path.isEmpty())
        return;

    Point current, start, inStart, inEnd, out, marker;
    int index = 0;
    PathIterator it(m_path);
    Point pts[3];
    while (!it.isDone()) {
        switch (it.currentSegment(pts)) {
        case SegmentKind::MoveTo:
            inStart = current;
            current = pts[0];
            inEnd = pts[0];
            marker = pts[0];
            start = pts[0];
            out = pts[0];
            break;
        case SegmentKind::LineTo:
            inStart = current;
            current = pts[0];
            inEnd = pts[0];
            marker = pts[0];
            out = pts[0];
            break;
        case SegmentKind::CubicTo:
            // A curve arrives along the line from its second control point to its end point, not
            // from where it began.
            inStart = pts[1];
            inEnd = pts[2];
            current = pts[2];
            marker = pts[2];
            out = pts[0];
            break;
        case SegmentKind::Close:
            inStart = current;
            current = start;
            // The vertex of a closing segment is the first point of its subpath.
            marker = start;
            inEnd = pts[0];
            out = pts[0];
            start = Point();
            break;
        }
        it.next();
        if (!it.isDone() && (startMarker || midMarker)) {
            Point next[3];
            it.currentSegment(next);
            // For a curve this is its first control point, which gives the direction in which it
            // leaves the vertex.
            out = next[0];
            // Only the very first segment of the path gets the start marker; the first points of
            // later subpaths count as mid vertices.
            if (index == 0 && startMarker) {
                float angle = angleOf(current, out);
                if (startMarker->orient().kind() == AngleKind::AutoStartReverse)
                    angle -= 180.f;
                m_markerPositions.push_back({startMarker, marker, angle});
            }
            if (index > 0 && midMarker) {
                float a = angleOf(inStart, inEnd);
                const float b = angleOf(current, out);
                // Keeps the average on the right side where angles wrap round. Arriving at -170
                // and leaving at 170 would average to 0, pointing backwards; with a raised to 190
                // the result is 180.
                if (std::fabs(a - b) > 180.f)
                    a += 360.f;
                m_markerPositions.push_back({midMarker, marker, (a + b) * 0.5f});
            }
        }
        if (it.isDone() && endMarker)
            m_markerPositions.push_back({endMarker, marker, angleOf(inStart, inEnd)});
        ++index;
    }
}

void SVGGeometryElement::render(const DrawContext& parent) const
{
    if (m_path.isEmpty() || isVisibilityHidden() || isDisplayNone())
        return;
    // Has to come before the drawing below, which reads m_fill and m_stroke directly.
    resolvePendingPaint();
    renderGroup(parent, localTransform(), [&](const DrawContext& context) {
        Canvas& canvas = context.canvas();
        // A clip path needs only the covered area, so the shape is filled in opaque white by the
        // clip rule, and paint, stroke and markers are left out.
        if (context.mode() == RenderMode::Clipping) {
            canvas.setSolidColor(1, 1, 1, 1);
            canvas.fill(m_path, static_cast<swgfx::FillRule>(m_clipRule), context.transform());
            return;
        }
        // Fill, stroke and markers are drawn in this order, each over the one before. A paint
        // whose apply returns false skips its step.
        if (m_fill.apply(context))
            canvas.fill(m_path, static_cast<swgfx::FillRule>(m_fillRule), context.transform());
        if (m_stroke.apply(context))
            canvas.stroke(m_path, m_strokeStyle, context.transform());
        for (const MarkerPosition& m : m_markerPositions)
            m.marker->drawInstance(context, m.origin, m.angle, m_strokeStyle.lineWidth);
    });
}

// ---- line ----

SVGLineElement::SVGLineElement(Document* document)
    : SVGGeometryElement(document, ElementID::Line),
      m_x1(PropertyID::X1, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y1(PropertyID::Y1, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_x2(PropertyID::X2, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y2(PropertyID::Y2, LengthAxis::Vertical, NegativeLengthRule::Allow)
{
    // parseAttribute finds a property through this registration; without it the attribute text
    // would be stored but never reach the member.
    addProperty(m_x1);
    addProperty(m_y1);
    addProperty(m_x2);
    addProperty(m_y2);
}

Rect SVGLineElement::updateShape(Path& path)
{
    const float x1 = resolveLength(m_x1.value(), LengthAxis::Horizontal);
    const float y1 = resolveLength(m_y1.value(), LengthAxis::Vertical);
    const float x2 = resolveLength(m_x2.value(), LengthAxis::Horizontal);
    const float y2 = resolveLength(m_y2.value(), LengthAxis::Vertical);
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    // Minimum and absolute difference keep the size from going negative when the line runs
    // backwards: x1 10 and x2 4 give x 4 and width 6.
    return Rect(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
}

// ---- rect ----

SVGRectElement::SVGRectElement(Document* document)
    : SVGGeometryElement(document, ElementID::Rect),
      m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_width(PropertyID::Width, LengthAxis::Horizontal, NegativeLengthRule::Forbid),
      m_height(PropertyID::Height, LengthAxis::Vertical, NegativeLengthRule::Forbid),
      m_rx(PropertyID::Rx, LengthAxis::Horizontal, NegativeLengthRule::Forbid),
      m_ry(PropertyID::Ry, LengthAxis::Vertical, NegativeLengthRule::Forbid)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_width);
    addProperty(m_height);
    addProperty(m_rx);
    addProperty(m_ry);
}

Rect SVGRectElement::updateShape(Path& path)
{
    const float w = resolveLength(m_width.value(), LengthAxis::Horizontal);
    const float h = resolveLength(m_height.value(), LengthAxis::Vertical);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(w > 0) || !(h > 0))
        return Rect::empty();
    const float x = resolveLength(m_x.value(), LengthAxis::Horizontal);
    const float y = resolveLength(m_y.value(), LengthAxis::Vertical);
    float rx = resolveLength(m_rx.value(), LengthAxis::Horizontal);
    float ry = resolveLength(m_ry.value(), LengthAxis::Vertical);
    // A radius that resolves to zero takes the other one. This comes before the limit to half the
    // side, so each axis is limited on its own: a 10 by 4 rect with only rx 5 ends with rx 5 and
    // ry 2.
    if (rx <= 0)
        rx = ry;
    if (ry <= 0)
        ry = rx;
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx > 0 && ry > 0)
        path.addRoundRect(x, y, w, h, rx, ry);
    else
        path.addRect(x, y, w, h);
    return Rect(x, y, w, h);
}

// ---- circle ----

SVGCircleElement::SVGCircleElement(Document* document)
    : SVGGeometryElement(document, ElementID::Circle),
      m_cx(PropertyID::Cx, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_cy(PropertyID::Cy, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_r(PropertyID::R, LengthAxis::Diagonal, NegativeLengthRule::Forbid)
{
    addProperty(m_cx);
    addProperty(m_cy);
    addProperty(m_r);
}

Rect SVGCircleElement::updateShape(Path& path)
{
    const float r = resolveLength(m_r.value(), LengthAxis::Diagonal);
    if (!(r > 0))
        return Rect::empty();
    const float cx = resolveLength(m_cx.value(), LengthAxis::Horizontal);
    const float cy = resolveLength(m_cy.value(), LengthAxis::Vertical);
    path.addEllipse(cx, cy, r, r);
    return Rect(cx - r, cy - r, 2 * r, 2 * r);
}

// ---- ellipse ----

SVGEllipseElement::SVGEllipseElement(Document* document)
    : SVGGeometryElement(document, ElementID::Ellipse),
      m_cx(PropertyID::Cx, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_cy(PropertyID::Cy, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_rx(PropertyID::Rx, LengthAxis::Diagonal, NegativeLengthRule::Forbid),
      m_ry(PropertyID::Ry, LengthAxis::Diagonal, NegativeLengthRule::Forbid),
      m_r(PropertyID::R, LengthAxis::Diagonal, NegativeLengthRule::Forbid)
{
    addProperty(m_cx);
    addProperty(m_cy);
    addProperty(m_rx);
    addProperty(m_ry);
    addProperty(m_r);
}

Rect SVGEllipseElement::updateShape(Path& path)
{
    float rx = resolveLength(m_rx.value(), LengthAxis::Diagonal);
    float ry = resolveLength(m_ry.value(), LengthAxis::Diagonal);
    // "auto" takes the other radius, so that one given radius draws a circle.
    const bool rxAuto = trimSpaces(getAttribute(PropertyID::Rx)) == "auto";
    const bool ryAuto = trimSpaces(getAttribute(PropertyID::Ry)) == "auto";
    // With "auto" on both sides there is no given radius to copy, so neither branch runs.
    if (rxAuto && !ryAuto)
        rx = ry;
    else if (ryAuto && !rxAuto)
        ry = rx;
    if (rx == 0 && ry == 0) {
        m_rx.setValue(m_r.value());
        m_ry.setValue(m_r.value());
        rx = ry = resolveLength(m_r.value(), LengthAxis::Diagonal);
    }
    if (!(rx > 0) || !(ry > 0))
        return Rect::empty();
    const float cx = resolveLength(m_cx.value(), LengthAxis::Horizontal);
    const float cy = resolveLength(m_cy.value(), LengthAxis::Vertical);
    path.addEllipse(cx, cy, rx, ry);
    return Rect(cx - rx, cy - ry, 2 * rx, 2 * ry);
}

// ---- polyline, polygon ----

SVGPolyElement::SVGPolyElement(Document* document, ElementID id)
    : SVGGeometryElement(document, id), m_points(PropertyID::Points)
{
    addProperty(m_points);
}

Rect SVGPolyElement::updateShape(Path& path)
{
    const std::vector<Point>& points = m_points.values();
    if (points.empty())
        return Rect::empty();
    path.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    // The closing segment brings the outline back to the first point, which is also where
    // collectMarkerPositions then puts the end marker. A polyline stays open and ends at its last
    // point.
    if (id() == ElementID::Polygon)
        path.close();
    return path.boundingBox();
}

// ---- path ----

SVGPathElement::SVGPathElement(Document* document) : SVGGeometryElement(document, ElementID::Path), m_d(PropertyID::D)
{
    addProperty(m_d);
}

// Stores the text together with geometry the caller already has, sparing a second parse. The two
// must describe the same path, as layout uses only the geometry. When a stronger entry refuses the
// write, false is returned and m_d keeps its value.
bool SVGPathElement::setPathData(int specificity, std::string_view text, Path geometry, bool parsed)
{
    return storeAttributeText(specificity, PropertyID::D, text, [&] { m_d.assign(std::move(geometry), parsed); });
}

// Unlike setPathData this makes no specificity comparison: the entry goes back at its old place in
// the storage order, and m_d gets the given geometry within the same write.
void SVGPathElement::restorePathData(const AttributeEntry& entry, std::size_t index, Path geometry, bool parsed)
{
    restoreAttribute(PropertyID::D, entry, index, [&] { m_d.assign(std::move(geometry), parsed); });
}

Rect SVGPathElement::updateShape(Path& path)
{
    // Path data has no lengths to resolve, so the stored geometry simply replaces the path that
    // layoutElement had reset.
    path = m_d.value();
    return path.boundingBox();
}

}  // namespace wxlunasvg

#include "geometry/HitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "geometry/ShapeAttributes.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;

// Kinds that are never drawn where they stand, or draw only through others.
bool IsNeverHitKind(ElementID id) { return id == ElementID::G || wxlunasvg::isHiddenKind(id); }

bool IsGroupKind(ElementID id) { return id == ElementID::G; }

std::string HitPathDataOf(const wxlunasvg::SVGElement* element)
{
    if (element->id() == ElementID::Path)
        return element->getAttribute("d");
    return BasicShapeToPathData(element).utf8_string();
}

// The map from the element's user space to the document, as the canvas
// draws it: the element's own transform, then each ancestor's (the root's
// viewport included). False when the map cannot be inverted: such an
// element is not drawn at all, so it is never hit.
bool HitElementToDocument(const wxlunasvg::SVGElement* element, wxlunasvg::Transform& toDocument)
{
    wxlunasvg::Transform t = element->localTransform();
    // The parser bounds the depth, so this walk is bounded too.
    // Most ancestors place nothing; the product is only formed for those
    // that do.
    for (const wxlunasvg::SVGElement* p = element->parentElement(); p; p = p->parentElement()) {
        const wxlunasvg::Transform step = p->localTransform();
        if (!step.isIdentity())
            t = t.isIdentity() ? step : t.then(step);
    }
    const double determinant = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    if (!std::isfinite(determinant) || determinant == 0.0 || !std::isfinite(t.e) || !std::isfinite(t.f))
        return false;
    toDocument = t;
    return true;
}

// Flattening runs in user units; a transform that enlarges the shape would
// enlarge the flattening error with it, so the threshold shrinks to keep
// 0.05 document units.
double HitFlattenThreshold(const wxlunasvg::Transform& toDocument)
{
    const double stretch =
        std::sqrt(static_cast<double>(toDocument.a) * toDocument.a + static_cast<double>(toDocument.b) * toDocument.b +
                  static_cast<double>(toDocument.c) * toDocument.c + static_cast<double>(toDocument.d) * toDocument.d);
    return 0.05 / std::max(1.0, stretch);
}

// How much a transform scales lengths, on average over directions; used for
// the stroke width, which is given in user units.
float HitLengthScale(const wxlunasvg::Transform& toDocument)
{
    return static_cast<float>(std::sqrt(std::fabs(static_cast<double>(toDocument.a) * toDocument.d -
                                                  static_cast<double>(toDocument.b) * toDocument.c)));
}

// The path data read and flattened, its polyline in document units; null
// for empty or unreadable data.
std::unique_ptr<livarot::Path> HitDocumentPolylineOf(const std::string& pathData,
                                                     const wxlunasvg::Transform& toDocument)
{
    if (pathData.empty())
        return nullptr;
    // The whole text is read at once, so a subpath that starts with a
    // relative move continues from where the one before it ended, as it is
    // drawn.
    std::unique_ptr<livarot::Path> path = PathFromSvgData(pathData);
    if (!path || path->commands.empty())
        return nullptr;
    path->FlattenSimple(HitFlattenThreshold(toDocument));
    if (!toDocument.isIdentity()) {
        for (livarot::PolylinePoint& point : path->points) {
            const double x = point.position.x;
            const double y = point.position.y;
            point.position.x = toDocument.a * x + toDocument.c * y + toDocument.e;
            point.position.y = toDocument.b * x + toDocument.d * y + toDocument.f;
        }
    }
    return path;
}

// The filled area of a flattened path under the fill rule, or null.
std::unique_ptr<livarot::Shape> HitFilledShapeOfPolyline(livarot::Path& path, int rule)
{
    if (path.points.empty())
        return nullptr;
    livarot::Shape graph;
    path.FillShape(&graph, -1);
    auto cleaned = std::make_unique<livarot::Shape>();
    if (cleaned->BuildFromGraph(&graph, rule) != 0)
        return nullptr;
    return cleaned;
}

// The filled area of the element's path data under the fill rule, in
// document units, or null. `flattened`, when given, receives the flattened
// path (also in document units).
std::unique_ptr<livarot::Shape> HitFilledShapeOf(const std::string& pathData, int rule,
                                                 const wxlunasvg::Transform& toDocument,
                                                 std::unique_ptr<livarot::Path>* flattened = nullptr)
{
    try {
        std::unique_ptr<livarot::Path> path = HitDocumentPolylineOf(pathData, toDocument);
        if (!path)
            return nullptr;
        std::unique_ptr<livarot::Shape> shape = HitFilledShapeOfPolyline(*path, rule);
        if (flattened)
            *flattened = std::move(path);
        return shape;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Whether a flattened segment has an end inside the rectangle or crosses
// one of its sides.
bool HitPolylineTouchesRect(const livarot::Path& path, const HitRect& rect)
{
    const swgfx::Point corners[4] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    const auto inside = [&rect](swgfx::Point p) {
        return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
    };
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        const swgfx::Point b{static_cast<float>(path.points[i].position.x),
                             static_cast<float>(path.points[i].position.y)};
        if (inside(b))
            return true;
        if (i == 0 || path.points[i].kind == 1)
            continue;
        const swgfx::Point a{static_cast<float>(path.points[i - 1].position.x),
                             static_cast<float>(path.points[i - 1].position.y)};
        for (int side = 0; side < 4; ++side)
            if (SegmentsIntersect(a, b, corners[side], corners[(side + 1) % 4]))
                return true;
    }
    return false;
}

bool HitFinite(const wxlunasvg::Rect& box)
{
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) && std::isfinite(box.h);
}

bool HitInsideGrown(const wxlunasvg::Rect& box, swgfx::Point p, float grow)
{
    return p.x >= box.x - grow && p.x <= box.x + box.w + grow && p.y >= box.y - grow && p.y <= box.y + box.h + grow;
}

// The cheap first test of a point hit: the element's map to the document
// can be inverted, and its painted box in document units, grown by `grow`,
// holds the point. `toDocument` receives the map for the exact test that
// follows.
bool HitBoxMayHold(const wxlunasvg::SVGElement* element, swgfx::Point point, float grow,
                   wxlunasvg::Transform& toDocument)
{
    if (!HitElementToDocument(element, toDocument))
        return false;
    const wxlunasvg::Rect local = element->paintBoundingBox();
    if (!HitFinite(local) || local.w < 0.f || local.h < 0.f)
        return false;
    const wxlunasvg::Rect box = toDocument.isIdentity() ? local : toDocument.transformRect(local);
    return HitFinite(box) && HitInsideGrown(box, point, grow);
}

// atof of an attribute text, read without the C locale.
double HitReadNumber(const std::string& text) { return swsvg::AtofClassic(text); }

bool HitOpacityAboveZero(const wxlunasvg::SVGElement* element, const char* name)
{
    if (!element->hasAttribute(name))
        return true;
    return HitReadNumber(element->getAttribute(name)) > 0.0;
}

bool HitFillVisible(const wxlunasvg::SVGElement* element)
{
    if (!element->hasAttribute("fill"))
        return false;
    std::string fill = element->getAttribute("fill");
    std::transform(fill.begin(), fill.end(), fill.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (fill == "none")
        return false;
    return HitOpacityAboveZero(element, "fill-opacity") && HitOpacityAboveZero(element, "opacity");
}

}  // namespace

bool PointNearSegment(swgfx::Point p, swgfx::Point a, swgfx::Point b, double tolerance)
{
    const double t = tolerance;
    if (p.x < std::min(a.x, b.x) - t || p.x > std::max(a.x, b.x) + t || p.y < std::min(a.y, b.y) - t ||
        p.y > std::max(a.y, b.y) + t)
        return false;
    const float vx = b.x - a.x;
    const float vy = b.y - a.y;
    const float lengthSquared = vx * vx + vy * vy;
    float distance;
    if (lengthSquared <= 0.f) {
        distance = std::hypot(p.x - b.x, p.y - b.y);
    } else {
        float u = ((p.x - a.x) * vx + (p.y - a.y) * vy) / lengthSquared;
        u = std::clamp(u, 0.f, 1.f);
        distance = std::hypot(p.x - (a.x + u * vx), p.y - (a.y + u * vy));
    }
    return t >= distance;
}

namespace {

// 0 collinear, 1 or 2 the two sides.
int HitOrientation(swgfx::Point a, swgfx::Point b, swgfx::Point c)
{
    const float value = (c.x - b.x) * (b.y - a.y) - (c.y - b.y) * (b.x - a.x);
    if (std::fabs(value) < 1e-6f)
        return 0;
    return value > 0.f ? 1 : 2;
}

bool HitWithinBox(swgfx::Point a, swgfx::Point b, swgfx::Point c)
{
    return c.x >= std::min(a.x, b.x) && c.x <= std::max(a.x, b.x) && c.y >= std::min(a.y, b.y) &&
           c.y <= std::max(a.y, b.y);
}

}  // namespace

bool SegmentsIntersect(swgfx::Point p, swgfx::Point q, swgfx::Point r, swgfx::Point s)
{
    const int o1 = HitOrientation(p, q, r);
    const int o2 = HitOrientation(p, q, s);
    const int o3 = HitOrientation(r, s, p);
    const int o4 = HitOrientation(r, s, q);
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && HitWithinBox(p, q, r)) || (o2 == 0 && HitWithinBox(p, q, s)) ||
           (o3 == 0 && HitWithinBox(r, s, p)) || (o4 == 0 && HitWithinBox(r, s, q));
}

bool PointInPolygon(swgfx::Point point, const std::vector<swgfx::Point>& polygon)
{
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
        const swgfx::Point a = polygon[i];
        const swgfx::Point b = polygon[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            const float xAt = (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x;
            if (point.x < xAt)
                inside = !inside;
        }
    }
    return inside;
}

bool ShapeIntersectsRect(const HitRect& rect, const livarot::Shape& shape)
{
    if (shape.PointCount() > 0) {
        float left = std::numeric_limits<float>::max(), top = left;
        float right = std::numeric_limits<float>::lowest(), bottom = right;
        for (int i = 0; i < shape.PointCount(); ++i) {
            const float x = static_cast<float>(shape.points[i].x);
            const float y = static_cast<float>(shape.points[i].y);
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        if (left > rect.right || right < rect.left || top > rect.bottom || bottom < rect.top)
            return false;
    }
    const swgfx::Point corners[4] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    const auto inside = [&rect](swgfx::Point p) {
        return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
    };
    for (const livarot::ShapeEdge& edge : shape.edges) {
        if (edge.start < 0 || edge.end < 0 || edge.start >= shape.PointCount() || edge.end >= shape.PointCount())
            continue;
        const swgfx::Point a{static_cast<float>(shape.points[edge.start].x),
                             static_cast<float>(shape.points[edge.start].y)};
        const swgfx::Point b{static_cast<float>(shape.points[edge.end].x),
                             static_cast<float>(shape.points[edge.end].y)};
        if (inside(a) || inside(b))
            return true;
        for (int side = 0; side < 4; ++side)
            if (SegmentsIntersect(a, b, corners[side], corners[(side + 1) % 4]))
                return true;
    }
    // A rectangle inside the filled area without meeting an edge touches no
    // outline: a marquee drawn inside a large shape takes nothing.
    return false;
}

bool ElementIntersectsRect(const HitRect& rect, const wxlunasvg::SVGElement* element)
{
    if (!element)
        return false;
    wxlunasvg::Transform toDocument;
    if (!HitElementToDocument(element, toDocument))
        return false;
    const wxlunasvg::Rect local = element->paintBoundingBox();
    if (!HitFinite(local) || local.w == 0.f || local.h == 0.f)
        return false;
    const wxlunasvg::Rect box = toDocument.isIdentity() ? local : toDocument.transformRect(local);
    if (!HitFinite(box))
        return false;
    const float boxLeft = std::min(box.x, box.x + box.w), boxRight = std::max(box.x, box.x + box.w);
    const float boxTop = std::min(box.y, box.y + box.h), boxBottom = std::max(box.y, box.y + box.h);
    const float left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const float top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    if (boxLeft > right || boxRight < left || boxTop > bottom || boxBottom < top)
        return false;
    if (!element->parentElement() || IsGroupKind(element->id()))
        return false;
    // Drawn wholly inside the rectangle, the outline has its every point in
    // it: no shape need be built (a marquee over a large icon holds most of
    // its elements so).
    if (boxLeft >= left && boxRight <= right && boxTop >= top && boxBottom <= bottom)
        return true;
    const HitRect normalised{left, top, right, bottom};
    try {
        const std::unique_ptr<livarot::Path> flattened =
            HitDocumentPolylineOf(HitPathDataOf(element), toDocument);
        if (!flattened)
            return false;
        // An outline that reaches into the rectangle takes the element (a
        // line or an open path has no filled edge where it is drawn, so its
        // segments decide), which most elements across the marquee's edge
        // do: the filled shape, a sweep over every segment, is built only
        // for a rectangle that may lie wholly inside the fill.
        if (HitPolylineTouchesRect(*flattened, normalised))
            return true;
        const std::unique_ptr<livarot::Shape> shape = HitFilledShapeOfPolyline(*flattened, livarot::kFillNonZero);
        return shape && ShapeIntersectsRect(normalised, *shape);
    } catch (const std::exception&) {
        return false;
    }
}

bool PointOnElementOutline(swgfx::Point point, const wxlunasvg::SVGElement* element, float tolerance)
{
    if (!element)
        return false;
    wxlunasvg::Transform toDocument;
    if (!HitBoxMayHold(element, point, tolerance, toDocument))
        return false;
    if (!element->parentElement() || IsGroupKind(element->id()))
        return false;
    try {
        const std::unique_ptr<livarot::Path> path = HitDocumentPolylineOf(HitPathDataOf(element), toDocument);
        return path && path->PolylineNearPoint(point.x, point.y, tolerance);
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

bool PointNearPointsBox(const EditablePath& path, swgfx::Point point, float tolerance)
{
    if (path.points.empty())
        return true;
    float left = path.points.front().x, right = left;
    float top = path.points.front().y, bottom = top;
    for (const PathPoint& p : path.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return true;
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const float t = std::max(tolerance, 0.f);
    if (point.x >= left - t && point.x <= right + t && point.y >= top - t && point.y <= bottom + t)
        return true;
    // Far from the box: only an arc, which may bulge past its points, can
    // still pass near.
    const wxString& data = path.sourceData;
    for (wxString::const_iterator it = data.begin(); it != data.end(); ++it)
        if (*it == 'A' || *it == 'a')
            return true;
    return false;
}

}  // namespace

const EditablePath* FindEditablePathAt(const std::vector<EditablePath>& paths, swgfx::Point point, float tolerance,
                                       const std::function<bool(const EditablePath&)>& editable)
{
    for (const EditablePath& candidate : paths) {
        if (editable && !editable(candidate))
            continue;
        if (candidate.sourceData.empty())
            continue;
        // Lines and curves stay inside the box of their anchors and control
        // points, so a path whose box the point is far from is passed over
        // unread; an arc may bulge past its end points and is always read.
        if (!PointNearPointsBox(candidate, point, tolerance))
            continue;
        try {
            std::unique_ptr<livarot::Path> path = PathFromSvgData(candidate.sourceData);
            if (path && path->IsNearPoint(point.x, point.y, tolerance))
                return &candidate;
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

bool HitTestElement(const wxlunasvg::SVGElement* element, swgfx::Point point, float tolerance)
{
    if (!element || IsGroupKind(element->id()))
        return false;
    const float t = std::max(0.001f, tolerance);
    wxlunasvg::Transform toDocument;
    if (!HitBoxMayHold(element, point, t, toDocument))
        return false;
    if (element->isDisplayNone() || IsNeverHitKind(element->id()) || element->isVisibilityHidden())
        return false;

    const bool fillVisible = HitFillVisible(element);
    if (fillVisible) {
        // The graph is cleaned under the element's own rule, so the hole of
        // an even-odd shape stays a hole.
        const wxString rule =
            swsvg::GetElementFillRule(wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)));
        const std::unique_ptr<livarot::Shape> shape = HitFilledShapeOf(
            HitPathDataOf(element), rule == wxS("evenodd") ? livarot::kFillEvenOdd : livarot::kFillNonZero, toDocument);
        if (shape && shape->PointCount() > 0) {
            float left = std::numeric_limits<float>::max(), top = left;
            float right = std::numeric_limits<float>::lowest(), bottom = right;
            for (const auto& p : shape->points) {
                left = std::min(left, static_cast<float>(p.x)), right = std::max(right, static_cast<float>(p.x));
                top = std::min(top, static_cast<float>(p.y)), bottom = std::max(bottom, static_cast<float>(p.y));
            }
            if (point.x >= left - t && point.x <= right + t && point.y >= top - t && point.y <= bottom + t) {
                if (shape->EdgeCount() > 0) {
                    for (const livarot::ShapeEdge& edge : shape->edges) {
                        if (edge.start < 0 || edge.end < 0)
                            continue;
                        const swgfx::Point a{static_cast<float>(shape->points[edge.start].x),
                                             static_cast<float>(shape->points[edge.start].y)};
                        const swgfx::Point b{static_cast<float>(shape->points[edge.end].x),
                                             static_cast<float>(shape->points[edge.end].y)};
                        if (PointNearSegment(point, a, b, t))
                            return true;
                    }
                    if (shape->WindingAt(point.x, point.y) != 0)
                        return true;
                }
            }
        }
    }

    const std::string& stroke = element->getAttribute("stroke");
    if (!element->hasAttribute("stroke") || stroke.empty() || stroke == "none")
        return false;
    double width = 1.0;
    if (element->hasAttribute("stroke-width")) {
        width = HitReadNumber(element->getAttribute("stroke-width"));
        if (!std::isfinite(width) || width < 0.0)
            width = 1.0;
    }
    // The width is in user units: the transform widens or narrows the stroke
    // as it is drawn.
    return PointOnElementOutline(point, element,
                                 static_cast<float>(width * 0.5 * HitLengthScale(toDocument) + tolerance));
}

}  // namespace sw

// Boxes from the raw geometry attributes of an element, without layout.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/Parsers.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

namespace {

// The leading decimal number of the text (white space before it skipped,
// anything after it ignored), or nothing.
std::optional<float> leadingNumber(std::string_view text)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are removed by
    // hand first.
    while (!text.empty() && (isSpace(text.front()) || text.front() == '\v' || text.front() == '\f'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0.f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A text without a number fails here, as does one outside the float range. from_chars also
    // reads "inf" and "nan" successfully, which is why finiteness is tested separately. "12.5px"
    // passes and gives 12.5.
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

float readNumber(const SVGElement* e, PropertyID id)
{
    const std::string& text = e->getAttribute(id);
    if (text.empty())
        return 0.f;
    return leadingNumber(text).value_or(0.f);
}

// Splits the list at commas and white space and pairs the numbers in order. "0,0 10,5 7" gives (0,
// 0) and (10, 5); the unpaired 7 is dropped.
std::vector<Point> readPoints(const std::string& text)
{
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', ' ');
    std::vector<float> numbers;
    std::string_view in(copy);
    while (skipSpaces(in)) {
        std::size_t n = 0;
        while (n < in.size() && !isSpace(in[n]))
            ++n;
        if (auto v = leadingNumber(in.substr(0, n)))
            numbers.push_back(*v);
        // The token is removed whether or not it gave a number, so the loop gets past unreadable
        // text.
        in.remove_prefix(n);
    }
    std::vector<Point> points;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(numbers[i], numbers[i + 1]);
    return points;
}

std::optional<Rect> readPathDataBox(const SVGElement* e);

// The box of the element's "d", in its own coordinates; nothing when "d" is
// missing, empty or rejected. A path element's box is kept per element
// serial with the attribute revision it was read at (revisions are never
// given twice, and every write of an attribute moves the element's): the
// window asks for the boxes of a whole selection several times after each
// edit, mostly of paths the edit left alone. Each thread keeps its own.
std::optional<Rect> pathDataBox(const SVGElement* e)
{
    if (e->id() != ElementID::Path)
        return readPathDataBox(e);
    struct Known {
        std::uint64_t revision = 0;
        std::optional<Rect> box;
    };
    constexpr std::size_t kMaxKnownBoxes = 200000;
    thread_local std::unordered_map<int, Known> known;
    const auto found = known.find(e->serial());
    // A kept nullopt counts as a hit too, so rejected path data is not looked at again until an
    // attribute changes.
    if (found != known.end() && found->second.revision == e->attributeRevision())
        return found->second.box;
    std::optional<Rect> box = readPathDataBox(e);
    // Dropping the whole map bounds its memory without tracking which entries are in use. It also
    // invalidates the iterator found, so nothing below may use it.
    if (known.size() >= kMaxKnownBoxes)
        known.clear();
    known[e->serial()] = Known{e->attributeRevision(), box};
    return box;
}

// Callers depend on two different empty results: nothing means there is no usable path data, while
// an empty rectangle means the data was read but gave no points. Only the first lets computeBox go
// on to other geometry.
std::optional<Rect> readPathDataBox(const SVGElement* e)
{
    const AttributeEntry* d = e->findAttribute(PropertyID::D);
    if (d == nullptr || d->value.empty())
        return std::nullopt;
    // A path element keeps the geometry its stored text was read into (the
    // same reader, kept in step with every write): boxes of thousands of
    // selected paths are not read from their texts again.
    swgfx::Path read;
    // Stays null for elements other than paths, whose text is parsed into the local path instead.
    const swgfx::Path* kept = nullptr;
    if (e->id() == ElementID::Path) {
        const auto* element = static_cast<const SVGPathElement*>(e);
        if (!element->pathDataParsed())
            return std::nullopt;
        kept = element->pathData().data();
    } else if (!swgfx::parsePathData(read, d->value)) {
        return std::nullopt;
    }
    const swgfx::Path& path = kept ? *kept : read;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first point sets all four limits; starting from the zeros above would stretch every box
    // to the origin.
    auto widen = [&](const Point& p) {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    Point current, start;
    swgfx::PathIterator it(path);
    swgfx::Point pts[3];
    for (; !it.done(); it.next()) {
        switch (it.current(pts)) {
        case swgfx::PathCommand::MoveTo:
            current = start = Point(pts[0].x, pts[0].y);
            widen(current);
            break;
        case swgfx::PathCommand::LineTo:
            current = Point(pts[0].x, pts[0].y);
            widen(current);
            break;
        case swgfx::PathCommand::CubicTo: {
            const Point p1(pts[0].x, pts[0].y), p2(pts[1].x, pts[1].y), p3(pts[2].x, pts[2].y);
            // The start point goes in first so that the limits are set before extendBoxByCubic
            // widens them in place. The control points are only handed over, since a curve need
            // not reach them.
            widen(current);
            extendBoxByCubic(current, p1, p2, p3, minX, minY, maxX, maxY);
            current = p3;
            break;
        }
        case swgfx::PathCommand::Close:
            // The start of the subpath is already in the box, so nothing is widened. A segment
            // that follows without a new MoveTo begins here.
            current = start;
            break;
        }
    }
    if (!any)
        return Rect::empty();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Gives the box in the parent's coordinates from the first source that applies: path data, the
// attributes of a basic shape, or the union of the child elements. The element's own transform is
// applied last, so a recursive call returns a box its caller can merge directly.
Rect computeBox(const SVGElement* e, int depth)
{
    if (auto box = pathDataBox(e))
        return e->localTransform().transformRect(*box);

    std::optional<Rect> own;
    switch (e->id()) {
    case ElementID::Circle: {
        const float cx = readNumber(e, PropertyID::Cx), cy = readNumber(e, PropertyID::Cy);
        const float r = readNumber(e, PropertyID::R);
        // With cx = 10, cy = 10 and r = 4 the box starts at (6, 6) and measures 8 by 8. A negative
        // r gives a negative size, which ends as the invalid box below.
        own = Rect(cx - r, cy - r, 2 * r, 2 * r);
        break;
    }
    case ElementID::Ellipse: {
        const float cx = readNumber(e, PropertyID::Cx), cy = readNumber(e, PropertyID::Cy);
        // An absent radius falls back to r, then to 0. hasAttribute is asked because readNumber
        // cannot tell an absent value from a written 0.
        auto radius = [&](PropertyID id) {
            if (e->hasAttribute(id))
                return readNumber(e, id);
            return e->hasAttribute(PropertyID::R) ? readNumber(e, PropertyID::R) : 0.f;
        };
        const float rx = radius(PropertyID::Rx), ry = radius(PropertyID::Ry);
        own = Rect(cx - rx, cy - ry, 2 * rx, 2 * ry);
        break;
    }
    case ElementID::Image:
    case ElementID::Rect:
        own = Rect(readNumber(e, PropertyID::X), readNumber(e, PropertyID::Y), readNumber(e, PropertyID::Width),
                   readNumber(e, PropertyID::Height));
        break;
    case ElementID::Line: {
        const float x1 = readNumber(e, PropertyID::X1), y1 = readNumber(e, PropertyID::Y1);
        const float x2 = readNumber(e, PropertyID::X2), y2 = readNumber(e, PropertyID::Y2);
        // The minimum and the absolute difference keep the size non-negative whichever end comes
        // first.
        own = Rect(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
        break;
    }
    case ElementID::Polygon:
    case ElementID::Polyline: {
        const std::vector<Point> points = readPoints(e->getAttribute(PropertyID::Points));
        if (points.empty()) {
            // Setting an empty box, rather than leaving own unset, keeps a shape without points
            // from going on to the child union.
            own = Rect::empty();
            break;
        }
        float minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
        for (const Point& p : points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        own = Rect(minX, minY, maxX - minX, maxY - minY);
        break;
    }
    default:
        break;
    }
    if (own) {
        // Zero sizes pass, so a horizontal line keeps its box; a negative or NaN size does not.
        if (own->w >= 0 && own->h >= 0)
            return e->localTransform().transformRect(*own);
        return Rect::invalid();
    }

    Rect u = Rect::empty();
    bool started = false;
    // The limit bounds the recursion; elements nested deeper add nothing to the box.
    if (depth < kMaxSvgDepth) {
        for (SVGNode* n = e->firstChild(); n; n = n->nextSibling()) {
            if (!n->isElement())
                continue;
            const Rect b = computeBox(static_cast<const SVGElement*>(n), depth + 1);
            // Merging a box of four zeros would pull the union to the origin: (50, 50) sized 10 by
            // 10 would grow to (0, 0) sized 60 by 60.
            if (b.x == 0 && b.y == 0 && b.w == 0 && b.h == 0)
                continue;
            if (!started) {
                u = b;
                started = true;
                continue;
            }
            // The union is formed from edges, not sizes: (0, 0, 10, 10) and (20, 5, 10, 10) reach
            // right to 30 and down to 15, giving (0, 0, 30, 15).
            const float x = std::min(u.x, b.x);
            const float y = std::min(u.y, b.y);
            const float r = std::max(u.right(), b.right());
            const float bottom = std::max(u.bottom(), b.bottom());
            u = Rect(x, y, r - x, bottom - y);
        }
    }
    if (u.w <= 0 || u.h <= 0)
        return Rect::empty();
    return e->localTransform().transformRect(u);
}

}  // namespace

Rect SVGElement::pathDataBoundingBox() const
{
    // Only the path data box gets the local transform here; the fallback is returned just as
    // fillBoundingBox gives it.
    if (auto box = pathDataBox(this))
        return localTransform().transformRect(*box);
    return fillBoundingBox();
}

Box Element::computeBoundingBox() const
{
    if (m_node == nullptr)
        return Box(0, 0, 0, 0);
    return Box(computeBox(element(), 0));
}

}  // namespace wxlunasvg

#include "geometry/PathEditor.h"

#include "common/settings/Settings.h"
#include "common/text/PathDataLexer.h"
#include "graphics/Arc.h"
#include "graphics/Parsers.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>

#include <wx/log.h>

namespace sw {

namespace {

// Longest number text the reader takes; real path data never comes close,
// and the cap keeps a run of digits from growing a buffer without bound.
constexpr std::size_t kMaxNumberChars = 512;

// Command letters are ASCII; anything else is data, whatever the locale.
bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The double nearest a decimal text (optional '-', digits with at most one
// point, optional exponent) the short way: with at most 15 significant
// digits and a power of ten up to 10^22 both factors are exact doubles, so
// the one product or quotient is the correctly rounded value, the value
// from_chars gives. False when the text needs the library (more digits, a
// larger power), with `out` untouched.
bool ReadDecimalQuickly(const char* p, const char* end, double& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxPower = 22;
    constexpr int kMaxSignificant = 15;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int significant = 0;
    int exponent = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '.') {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        if (point)
            --exponent;
        if (mantissa == 0 && c == '0')
            continue;
        if (++significant > kMaxSignificant)
            return false;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (p < end) {
        // The exponent: its letter, a sign, at most four digits.
        ++p;
        bool exponentNegative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        if (p == end || end - p > 4)
            return false;
        int written = 0;
        for (; p < end; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            written = written * 10 + (*p - '0');
        }
        exponent += exponentNegative ? -written : written;
    }
    double value = 0.0;
    if (mantissa != 0) {
        if (exponent > kMaxPower || exponent < -kMaxPower)
            return false;
        value = exponent >= 0 ? static_cast<double>(mantissa) * kPowers[exponent]
                              : static_cast<double>(mantissa) / kPowers[-exponent];
    }
    out = negative ? -value : value;
    return true;
}

// A number of UTF-8 path data where it stands, measured and read in one
// pass: the span the lexer would take (sign, digits with at most one point,
// an exponent only with digits) in `length`, and its value as
// ReadDecimalQuickly gives it for that span (a leading '+' left out), in
// `out`. False when the value needs the library; `length` is set then too.
bool ReadDecimalSpanQuickly(const char* const begin, const char* const end, std::size_t& length, double& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxPower = 22;
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    // Every digit goes into the mantissa, leading zeros adding nothing:
    // with at most 19 digits it cannot overflow, and it holds exactly the
    // significant digits, so it is below 10^15 exactly when they are at
    // most fifteen. A longer number is left to the library (which gives the
    // same correctly rounded value the quick reading would).
    constexpr int kMaxGathered = 19;
    constexpr std::uint64_t kSignificantBound = 1000000000000000ull;  // 10^15
    std::uint64_t mantissa = 0;
    int exponent = 0;
    int gathered = 0;
    const auto take = [&](char c) {
        if (++gathered <= kMaxGathered)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    };
    const char* const integerStart = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        take(*p);
    bool digits = p != integerStart;
    if (p < end && *p == '.') {
        const char* q = p + 1;
        const char* const fractionStart = q;
        for (; q < end && *q >= '0' && *q <= '9'; ++q)
            take(*q);
        // A point with no digit on either side is no number.
        if (q != fractionStart)
            digits = true;
        if (digits) {
            exponent = -static_cast<int>(q - fractionStart);
            p = q;
        }
    }
    if (!digits) {
        length = 0;
        return false;
    }
    bool quick = gathered <= kMaxGathered && mantissa < kSignificantBound;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool exponentNegative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            ++q;
        }
        if (q < end && *q >= '0' && *q <= '9') {
            const char* const first = q;
            int written = 0;
            for (; q < end && *q >= '0' && *q <= '9'; ++q)
                if (q - first < 4)
                    written = written * 10 + (*q - '0');
            if (q - first > 4)
                quick = false;
            exponent += exponentNegative ? -written : written;
            p = q;
        }
    }
    length = static_cast<std::size_t>(p - begin);
    if (!quick)
        return false;
    double value = 0.0;
    if (mantissa != 0) {
        if (exponent > kMaxPower || exponent < -kMaxPower)
            return false;
        value = exponent >= 0 ? static_cast<double>(mantissa) * kPowers[exponent]
                              : static_cast<double>(mantissa) / kPowers[-exponent];
    }
    out = negative ? -value : value;
    return true;
}

// Reads the toolkit's wide text and UTF-8 alike: every character that
// matters is ASCII, and any other is data that stops the reading. The
// editor takes hand-written data leniently (runs of commas and blanks).
template <class Char> class PathDataReader {
public:
    // A view: the text is read in place, never copied.
    explicit PathDataReader(std::basic_string_view<Char> text) : m_text(text), m_lex(text, PathSyntax::Lenient) {}

    bool AtEnd() const { return m_lex.AtEnd(); }
    wchar_t Peek() const { return static_cast<wchar_t>(m_lex.Peek()); }
    void Advance() { m_lex.Advance(); }

    void SkipSeparators() { m_lex.SkipSeparators(); }

    // More groups follow when the next character is data, not a letter.
    bool MoreGroups()
    {
        SkipSeparators();
        return !AtEnd() && !IsLetter(Peek());
    }

    // A number whose value is finite in single precision. Separators after
    // it are skipped. On failure nothing past the separators before it is
    // consumed.
    bool ReadNumber(float& out)
    {
        SkipSeparators();
        const std::size_t start = m_lex.Position();
        if constexpr (std::is_same_v<Char, char>) {
            // UTF-8 is measured and read in one pass (path data of many
            // megabytes is read on every load).
            const std::string_view rest = m_text.substr(start);
            std::size_t length = 0;
            double value = 0.0;
            const bool quick = ReadDecimalSpanQuickly(rest.data(), rest.data() + rest.size(), length, value);
            const std::size_t sign = length > 0 && rest.front() == '+' ? 1 : 0;
            if (length == 0 || length - sign > kMaxNumberChars)
                return false;
            if (!quick) {
                const char* const begin = rest.data() + sign;
                auto [ptr, ec] = std::from_chars(begin, rest.data() + length, value);
                if (ec != std::errc() || ptr != rest.data() + length)
                    return false;
            }
            const float f = static_cast<float>(value);
            if (!std::isfinite(f))
                return false;
            m_lex.SetPosition(start + length);
            out = f;
            SkipSeparators();
            return true;
        }
        std::basic_string_view<Char> text = m_lex.ReadNumber();
        // The number reader does not take a leading '+'.
        if (!text.empty() && text.front() == Char('+'))
            text.remove_prefix(1);
        const std::size_t length = text.size();
        if (length == 0 || length > kMaxNumberChars) {
            m_lex.SetPosition(start);
            return false;
        }
        // Every character of the span is ASCII by now; UTF-8 is read where
        // it stands.
        const char* begin;
        char narrow[kMaxNumberChars];
        if constexpr (std::is_same_v<Char, char>) {
            begin = text.data();
        } else {
            for (std::size_t i = 0; i < length; ++i)
                narrow[i] = static_cast<char>(text[i]);
            begin = narrow;
        }
        double value = 0.0;
        if (!ReadDecimalQuickly(begin, begin + length, value)) {
            auto [ptr, ec] = std::from_chars(begin, begin + length, value);
            if (ec != std::errc() || ptr != begin + length) {
                m_lex.SetPosition(start);
                return false;
            }
        }
        const float f = static_cast<float>(value);
        if (!std::isfinite(f)) {
            m_lex.SetPosition(start);
            return false;
        }
        out = f;
        SkipSeparators();
        return true;
    }

    // An arc flag is one character in the path grammar, so "a1 1 0 00-.7.3"
    // holds two flags; anything else is read as a number, non-zero set.
    bool ReadFlag(float& out)
    {
        SkipSeparators();
        bool set = false;
        if (m_lex.ReadFlag(set)) {
            out = set ? 1.f : 0.f;
            SkipSeparators();
            return true;
        }
        return ReadNumber(out);
    }

private:
    std::basic_string_view<Char> m_text;
    BasicPathDataLexer<Char> m_lex;
};

float Dist(float ax, float ay, float bx, float by)
{
    return static_cast<float>(std::hypot(static_cast<double>(ax) - bx, static_cast<double>(ay) - by));
}

template <class Point> bool SamePosition(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

// Distance from p to the nearest point of segment ab.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    double t = 0.0;
    if (len2 > 0.0)
        t = std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// The unnormalised extent test: the point projects onto segment ab within
// the tolerance.
bool WithinExtent(double px, double py, double ax, double ay, double bx, double by, double t)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    if (len2 <= t * t)
        return std::hypot(px - ax, py - ay) <= t;
    const double dot = (px - ax) * vx + (py - ay) * vy;
    return dot >= -t && dot <= len2 + t;
}

bool CubicIsFlat(const PathPoint& p0, const PathPoint& c1, const PathPoint& c2, const PathPoint& p3, double t)
{
    if (Dist(p0.x, p0.y, p3.x, p3.y) <= t)
        return Dist(c1.x, c1.y, p0.x, p0.y) <= t && Dist(c2.x, c2.y, p3.x, p3.y) <= t;
    for (const PathPoint* c : {&c1, &c2}) {
        if (DistanceToSegment(c->x, c->y, p0.x, p0.y, p3.x, p3.y) > t)
            return false;
        if (!WithinExtent(c->x, c->y, p0.x, p0.y, p3.x, p3.y, t))
            return false;
    }
    return true;
}

// The editor's points as the load-time rewrite of path data needs them:
// position and kind only, a seventh of a PathPoint.
struct BarePathPoint {
    float x = 0.f;
    float y = 0.f;
    int kind = PathPoint::kAnchor;

    BarePathPoint(float px, float py, int pointKind) : x(px), y(py), kind(pointKind) {}
    bool IsAnchor() const { return kind == PathPoint::kAnchor; }
    bool IsControl() const { return kind == PathPoint::kControl; }
};

template <class Point> void AddPoint(std::vector<Point>& points, float x, float y, int kind)
{
    points.emplace_back(x, y, kind);
}

// Elliptical arc from the current point to p2 as cubic segments.
template <class Point>
void ArcToCubics(std::vector<Point>& points, swgfx::Point& current, swgfx::Point p2, float rxIn, float ryIn,
                 float phiDeg, bool largeArc, bool sweep)
{
    const double x1 = current.x;
    const double y1 = current.y;
    const double x2 = p2.x;
    const double y2 = p2.y;
    double rx = std::fabs(static_cast<double>(rxIn));
    double ry = std::fabs(static_cast<double>(ryIn));
    if (x1 == x2 && y1 == y2)
        return;
    if (rx == 0.0 || ry == 0.0) {
        AddPoint(points, p2.x, p2.y, PathPoint::kAnchor);
        current = p2;
        return;
    }
    const swgfx::ArcCentre arc = swgfx::arcEndpointToCentre(
        x1, y1, x2, y2, rx, ry, static_cast<double>(phiDeg) * std::numbers::pi / 180.0, largeArc, sweep);
    rx = arc.rx;
    ry = arc.ry;
    const double cphi = arc.cosPhi, sphi = arc.sinPhi, cx = arc.cx, cy = arc.cy;
    const double ux = arc.ux, uy = arc.uy, vx = arc.vx, vy = arc.vy;
    const double theta1 = swgfx::vectorAngle(1.0, 0.0, ux, uy);
    double delta = swgfx::vectorAngle(ux, uy, vx, vy);
    if (sweep && delta < 0.0)
        delta += 2.0 * std::numbers::pi;
    else if (!sweep && delta > 0.0)
        delta -= 2.0 * std::numbers::pi;
    const int n = static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0)));
    if (n <= 0)
        return;
    const double step = delta / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double t, double& ex, double& ey) {
        ex = cx + rx * cphi * std::cos(t) - ry * sphi * std::sin(t);
        ey = cy + rx * sphi * std::cos(t) + ry * cphi * std::sin(t);
    };
    auto derivativeAt = [&](double t, double& ex, double& ey) {
        ex = -rx * cphi * std::sin(t) - ry * sphi * std::cos(t);
        ey = -rx * sphi * std::sin(t) + ry * cphi * std::cos(t);
    };
    double sx = x1;
    double sy = y1;
    for (int i = 0; i < n; ++i) {
        const double ta = theta1 + i * step;
        const double tb = ta + step;
        double dax, day, ebx, eby, dbx, dby;
        derivativeAt(ta, dax, day);
        pointAt(tb, ebx, eby);
        derivativeAt(tb, dbx, dby);
        AddPoint(points, static_cast<float>(sx + k * dax), static_cast<float>(sy + k * day), PathPoint::kControl);
        AddPoint(points, static_cast<float>(ebx - k * dbx), static_cast<float>(eby - k * dby), PathPoint::kControl);
        AddPoint(points, static_cast<float>(ebx), static_cast<float>(eby), PathPoint::kAnchor);
        current = swgfx::Point{static_cast<float>(ebx), static_cast<float>(eby)};
        sx = ebx;
        sy = eby;
    }
}

// Turns each cubic whose handles sit on its ends into its end anchor (a
// line); a last one back onto the first anchor closes the path instead.
// Works in place: the kept points only ever move towards the front.
template <class Point> void NormaliseStraightCubicPoints(std::vector<Point>& points, bool& closed)
{
    const std::size_t count = points.size();
    std::size_t firstAnchorAt = count;
    for (std::size_t i = 0; i < count; ++i)
        if (points[i].IsAnchor()) {
            firstAnchorAt = i;
            break;
        }
    // Kept by value: its slot may be written over before the last test.
    const float firstX = firstAnchorAt < count ? points[firstAnchorAt].x : 0.f;
    const float firstY = firstAnchorAt < count ? points[firstAnchorAt].y : 0.f;
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < count) {
        if (kept != i)
            points[kept] = points[i];
        ++kept;
        const Point& p = points[i];
        if (p.IsControl()) {
            ++i;
            continue;
        }
        if (i + 3 < count && points[i + 1].IsControl() && points[i + 2].IsControl() && points[i + 3].IsAnchor() &&
            SamePosition(points[i + 1], p) && SamePosition(points[i + 2], points[i + 3])) {
            // A final straight cubic back onto the first anchor is the
            // closing segment written as a curve: close instead. One that
            // ends anywhere else keeps its end anchor as a line.
            if (i + 4 == count && firstAnchorAt < count && points[i + 3].x == firstX && points[i + 3].y == firstY &&
                i != firstAnchorAt) {
                closed = true;
                break;
            }
            // The end anchor is copied by the next round, which also tests
            // it as the start of another straight cubic.
            i += 3;
            continue;
        }
        ++i;
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(kept), points.end());
}

int SerialOf(const wxlunasvg::SVGElement* element)
{
    return wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).uniqueId();
}

}  // namespace

// ---------------------------------------------------------------------------
// PathPoint

bool PathPoint::IsCorner() const
{
    auto cornerFrom = [this](const PathPoint* a, const PathPoint* b) {
        if (!a || !b)
            return true;
        if ((a->x == x && a->y == y) || (b->x == x && b->y == y) || (a->x == b->x && a->y == b->y))
            return true;
        const double cross = (static_cast<double>(a->y) - y) * (static_cast<double>(b->x) - x) -
                             (static_cast<double>(b->y) - y) * (static_cast<double>(a->x) - x);
        return std::fabs(cross) >= 0.1;
    };
    if (path && path->firstAnchor == this) {
        if (!path->closed)
            return false;
        const PathPoint* last = path->points.empty() ? nullptr : &path->points.back();
        return cornerFrom(outHandle, last ? last->inHandle : nullptr);
    }
    return cornerFrom(outHandle, inHandle);
}

void PathPoint::MoveRounded(float dx, float dy, bool snapToGrid)
{
    auto round = [snapToGrid](float v) -> float {
        const double d = v;
        return static_cast<float>(snapToGrid ? std::round(d) : std::round(10.0 * d) / 10.0);
    };
    x = round(originX + dx);
    y = round(originY + dy);
    const float moveX = x - originX;
    const float moveY = y - originY;
    for (PathPoint* handle : {inHandle, outHandle}) {
        if (!handle)
            continue;
        handle->x = handle->originX + moveX;
        handle->y = handle->originY + moveY;
    }
}

void PathPoint::MoveHandle(float dx, float dy, bool keepCollinear, bool mirror)
{
    x = originX + dx;
    y = originY + dy;
    if (!keepCollinear || !oppositeHandle || !anchor)
        return;
    const double ox = anchor->originX;
    const double oy = anchor->originY;
    const double ddx = x - ox;
    const double ddy = y - oy;
    const double len = std::hypot(ddx, ddy);
    // On the anchor itself there is no direction to follow: leave the
    // opposite handle where it is.
    if (len == 0.0)
        return;
    const double oppositeLen = mirror ? len : std::hypot(oppositeHandle->originX - ox, oppositeHandle->originY - oy);
    oppositeHandle->x = static_cast<float>(ox - ddx / len * oppositeLen);
    oppositeHandle->y = static_cast<float>(oy - ddy / len * oppositeLen);
}

PathHit::PathHit() : distance(std::numeric_limits<float>::max()) {}

// ---------------------------------------------------------------------------
// EditablePath: values, linking

EditablePath::EditablePath(const EditablePath& other)
    : points(other.points), element(other.element), sourceData(other.sourceData), closed(other.closed),
      closingHasHandle(other.closingHasHandle), closingDuplicatesStart(other.closingDuplicatesStart),
      firstAnchorIndex(other.firstAnchorIndex), lastAnchorIndex(other.lastAnchorIndex), subpaths(other.subpaths),
      isSubpath(other.isSubpath), elementSerial(other.elementSerial), subpathIndex(other.subpathIndex)
{
    Relink(subpathIndex, true);
}

EditablePath& EditablePath::operator=(const EditablePath& other)
{
    if (this == &other)
        return *this;
    EditablePath copy(other);
    *this = std::move(copy);
    return *this;
}

EditablePath::EditablePath(EditablePath&& other) noexcept
    : points(std::move(other.points)), element(other.element), sourceData(std::move(other.sourceData)),
      closed(other.closed), closingHasHandle(other.closingHasHandle),
      closingDuplicatesStart(other.closingDuplicatesStart), firstAnchorIndex(other.firstAnchorIndex),
      lastAnchorIndex(other.lastAnchorIndex), subpaths(std::move(other.subpaths)), isSubpath(other.isSubpath),
      elementSerial(other.elementSerial), subpathIndex(other.subpathIndex)
{
    firstAnchor = other.firstAnchor;
    lastAnchor = other.lastAnchor;
    // The buffer moved as it was, so the links between points stay valid;
    // only the owner changed. The element is not read here: a path may
    // outlive its element, and moving it must stay safe.
    for (PathPoint& p : points)
        p.path = this;
    other.Clear();
}

EditablePath& EditablePath::operator=(EditablePath&& other) noexcept
{
    if (this == &other)
        return *this;
    points = std::move(other.points);
    element = other.element;
    sourceData = std::move(other.sourceData);
    closed = other.closed;
    closingHasHandle = other.closingHasHandle;
    closingDuplicatesStart = other.closingDuplicatesStart;
    subpaths = std::move(other.subpaths);
    isSubpath = other.isSubpath;
    elementSerial = other.elementSerial;
    subpathIndex = other.subpathIndex;
    firstAnchor = other.firstAnchor;
    firstAnchorIndex = other.firstAnchorIndex;
    lastAnchor = other.lastAnchor;
    lastAnchorIndex = other.lastAnchorIndex;
    for (PathPoint& p : points)
        p.path = this;
    other.Clear();
    return *this;
}

void EditablePath::Clear()
{
    points.clear();
    element = nullptr;
    sourceData.clear();
    closed = false;
    closingHasHandle = false;
    closingDuplicatesStart = false;
    isSubpath = false;
    firstAnchor = nullptr;
    firstAnchorIndex = -1;
    lastAnchor = nullptr;
    lastAnchorIndex = -1;
    subpaths.clear();
    elementSerial = 0;
    subpathIndex = 0;
}

void EditablePath::NormaliseStraightCubics() { NormaliseStraightCubicPoints(points, closed); }

void EditablePath::Relink(int newSubpathIndex, bool normalise)
{
    if (newSubpathIndex >= 0)
        subpathIndex = newSubpathIndex;
    if (normalise)
        NormaliseStraightCubics();

    firstAnchor = nullptr;
    lastAnchor = nullptr;
    firstAnchorIndex = -1;
    lastAnchorIndex = -1;
    closingHasHandle = false;
    closingDuplicatesStart = false;
    if (points.empty()) {
        closed = false;
        return;
    }
    const int serial = element ? SerialOf(element) : 0;
    const int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        PathPoint& p = points[i];
        p.path = this;
        if (element)
            p.elementSerial = serial;
        p.index = i;
        p.subpathIndex = subpathIndex;
        p.isStart = false;
        p.isEnd = false;
        p.inHandle = nullptr;
        p.outHandle = nullptr;
        p.anchor = nullptr;
        p.oppositeHandle = nullptr;
    }
    bool lastHasHandle = false;
    for (int j = 0; j < count; ++j) {
        PathPoint& a = points[j];
        if (!a.IsAnchor())
            continue;
        if (!firstAnchor) {
            firstAnchor = &a;
            firstAnchorIndex = j;
        }
        lastAnchor = &a;
        lastAnchorIndex = j;
        if (j > 0 && points[j - 1].IsControl()) {
            a.inHandle = &points[j - 1];
            a.inHandle->anchor = &a;
        }
        if (j + 1 < count && points[j + 1].IsControl()) {
            a.outHandle = &points[j + 1];
            a.outHandle->anchor = &a;
        }
        if (a.inHandle && a.outHandle) {
            a.inHandle->oppositeHandle = a.outHandle;
            a.outHandle->oppositeHandle = a.inHandle;
        }
        lastHasHandle = a.inHandle || a.outHandle;
    }
    if (!firstAnchor)
        return;
    if (closed) {
        closingDuplicatesStart = firstAnchor->x == lastAnchor->x && firstAnchor->y == lastAnchor->y;
        closingHasHandle = lastHasHandle;
        if (closingDuplicatesStart && firstAnchor->outHandle && lastAnchor->inHandle) {
            firstAnchor->outHandle->oppositeHandle = lastAnchor->inHandle;
            lastAnchor->inHandle->oppositeHandle = firstAnchor->outHandle;
        }
    } else {
        firstAnchor->isStart = true;
        firstAnchor->inHandle = nullptr;
        if (firstAnchor->outHandle)
            firstAnchor->outHandle->oppositeHandle = nullptr;
        lastAnchor->isEnd = true;
        lastAnchor->outHandle = nullptr;
        if (lastAnchor->inHandle)
            lastAnchor->inHandle->oppositeHandle = nullptr;
    }
    if (CountAnchors() < 2) {
        closed = false;
        closingHasHandle = false;
        closingDuplicatesStart = false;
    }
}

int EditablePath::CountAnchors() const
{
    return static_cast<int>(
        std::count_if(points.begin(), points.end(), [](const PathPoint& p) { return p.IsAnchor(); }));
}

namespace {

// The point of segment a-b nearest to p, by projection clamped to the ends.
void NearestOnSegment(float ax, float ay, float bx, float by, float px, float py, float& x, float& y)
{
    const float vx = bx - ax;
    const float vy = by - ay;
    const float length = vx * vx + vy * vy;
    float t = length > 0.f ? ((px - ax) * vx + (py - ay) * vy) / length : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    x = ax + vx * t;
    y = ay + vy * t;
}

}  // namespace

int EditablePath::FindNearestSegment(float x, float y, float& nearestX, float& nearestY) const
{
    constexpr int kCubicSamples = 50;
    const int count = static_cast<int>(points.size());
    int start = 0;
    while (start < count && !points[static_cast<std::size_t>(start)].IsAnchor())
        ++start;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](int segment, float cx, float cy) {
        const float distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = segment;
            nearestX = cx;
            nearestY = cy;
        }
    };
    int i = start;
    while (i < count - 1) {
        const PathPoint& p0 = points[static_cast<std::size_t>(i)];
        if (i + 3 < count && points[static_cast<std::size_t>(i + 1)].IsControl() &&
            points[static_cast<std::size_t>(i + 2)].IsControl() && points[static_cast<std::size_t>(i + 3)].IsAnchor()) {
            const PathPoint& p1 = points[static_cast<std::size_t>(i + 1)];
            const PathPoint& p2 = points[static_cast<std::size_t>(i + 2)];
            const PathPoint& p3 = points[static_cast<std::size_t>(i + 3)];
            for (int k = 0; k <= kCubicSamples; ++k) {
                const float t = static_cast<float>(k) / kCubicSamples;
                const float u = 1.f - t;
                const float a = u * u * u, b = 3.f * u * u * t, c = 3.f * u * t * t, d = t * t * t;
                consider(i, a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
            }
            i += 3;
            continue;
        }
        const PathPoint& next = points[static_cast<std::size_t>(i + 1)];
        if (next.IsAnchor()) {
            float cx = 0.f, cy = 0.f;
            NearestOnSegment(p0.x, p0.y, next.x, next.y, x, y, cx, cy);
            consider(i, cx, cy);
        }
        ++i;
    }
    if (closed && count > 1 && start < count) {
        const PathPoint& last = points.back();
        const PathPoint& first = points[static_cast<std::size_t>(start)];
        float cx = 0.f, cy = 0.f;
        NearestOnSegment(last.x, last.y, first.x, first.y, x, y, cx, cy);
        consider(count - 1, cx, cy);
    }
    return best;
}

PathPoint* EditablePath::SeamTwin(const PathPoint* point)
{
    if (!point || !closed || !closingDuplicatesStart || !firstAnchor || !lastAnchor)
        return nullptr;
    if (point == firstAnchor)
        return lastAnchor;
    if (point == lastAnchor)
        return firstAnchor;
    return nullptr;
}

int EditablePath::NeighbourAnchor(int index, bool forward) const
{
    const int count = static_cast<int>(points.size());
    if (index < 0 || index >= count || !points[index].IsAnchor())
        return -1;
    const PathPoint* start = &points[index];
    const PathPoint* twin = nullptr;
    if (closed && closingDuplicatesStart && firstAnchor && lastAnchor) {
        if (start == firstAnchor)
            twin = lastAnchor;
        else if (start == lastAnchor)
            twin = firstAnchor;
    }
    int i = index;
    for (int step = 0; step < count - 1; ++step) {
        i += forward ? 1 : -1;
        if (i < 0 || i >= count) {
            if (!closed)
                return -1;
            i = (i + count) % count;
        }
        const PathPoint& p = points[i];
        if (p.IsAnchor() && &p != twin)
            return i;
    }
    return -1;
}

int EditablePath::IndexOf(const PathPoint* point) const
{
    if (!point || points.empty())
        return -1;
    const PathPoint* first = points.data();
    // std::less orders pointers that may point outside this buffer.
    const std::less<const PathPoint*> before;
    if (before(point, first) || !before(point, first + points.size()))
        return -1;
    return static_cast<int>(point - first);
}

// ---------------------------------------------------------------------------
// Reading and writing path data

bool EditablePath::LoadFromElement(const wxlunasvg::Element& handle)
{
    if (handle.isNull() || !handle.hasAttribute("d"))
        return false;
    const std::string& data = handle.getAttribute("d");
    const wxString text = wxString::FromUTF8(data.c_str());
    // A move after the first character starts a second piece; most paths
    // have none and are not split.
    const std::vector<wxString> pieces =
        data.find_first_of("Mm", 1) == std::string::npos ? std::vector<wxString>() : SplitPathDataAtMoves(text);
    if (pieces.size() < 2) {
        element = handle.element();
        parseSVGPathData(*this, text, swgfx::Point{0.f, 0.f});
        return true;
    }
    swgfx::Point current{0.f, 0.f};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EditablePath piece;
        current = parseSVGPathData(piece, pieces[i], current);
        piece.isSubpath = true;
        piece.element = handle.element();
        piece.Relink(static_cast<int>(i), true);
        subpaths.push_back(piece);
    }
    return true;
}

std::vector<wxString> SplitPathDataAtMoves(const wxString& text)
{
    std::vector<wxString> pieces;
    const std::wstring wide = text.ToStdWstring();
    std::size_t start = 0;
    // A drawing command right after a close begins a subpath of its own, at
    // the closed one's start, just as a move would.
    bool afterClose = false;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        const bool move = c == L'M' || c == L'm';
        const bool draws = c < 128 && std::strchr("LlHhVvCcSsQqTtAa", static_cast<char>(c)) != nullptr;
        if ((move || (draws && afterClose)) && i > start) {
            pieces.emplace_back(wide.substr(start, i - start));
            start = i;
        }
        if (c == L'Z' || c == L'z')
            afterClose = true;
        else if (move || draws)
            afterClose = false;
    }
    if (start < wide.size())
        pieces.emplace_back(wide.substr(start));
    return pieces;
}

namespace {

// Reads path data into anchors and cubic handles (every curve becomes a
// cubic from the current point); returns the current point after the last
// command. `closed` is set by a close command.
template <class Char, class Point>
swgfx::Point ReadPathPoints(std::basic_string_view<Char> text, swgfx::Point start, std::vector<Point>& pts,
                            bool& closed)
{
    pts.clear();
    PathDataReader<Char> reader(text);
    swgfx::Point current = start;
    swgfx::Point subpathStart{0.f, 0.f};
    swgfx::Point previousControl{0.f, 0.f};
    swgfx::Point previousQuad{0.f, 0.f};
    wchar_t command = 0;
    bool cubicFlag = false;
    bool quadFlag = false;
    constexpr float kTwoThirds = 0.6666667f;

    auto readPair = [&reader](float& a, float& b) { return reader.ReadNumber(a) && reader.ReadNumber(b); };
    bool numberError = false;

    // A piece that starts with a drawing command follows a close: it starts
    // where the closed subpath did, which the caller passes as `start`.
    reader.SkipSeparators();
    if (!reader.AtEnd() && IsLetter(reader.Peek())) {
        const wchar_t first = reader.Peek();
        if (first != L'M' && first != L'm' && first != L'Z' && first != L'z') {
            AddPoint(pts, start.x, start.y, PathPoint::kAnchor);
            subpathStart = start;
        }
    }

    for (;;) {
        reader.SkipSeparators();
        if (reader.AtEnd())
            break;
        bool implicit = false;
        if (IsLetter(reader.Peek())) {
            command = reader.Peek();
            reader.Advance();
        } else {
            if (!command) {
                wxLogWarning("No command found at beginning of path data.");
                break;
            }
            implicit = true;
        }
        reader.SkipSeparators();
        const bool relative = command >= L'a' && command <= L'z';
        const wchar_t upper = relative ? static_cast<wchar_t>(command - L'a' + L'A') : command;
        if (upper != L'Q' && upper != L'T')
            quadFlag = false;
        bool stop = false;
        auto offset = [&](float x, float y) {
            return relative ? swgfx::Point{current.x + x, current.y + y} : swgfx::Point{x, y};
        };
        auto badNumber = [&] {
            numberError = true;
            stop = true;
        };
        // Every curve is kept as a cubic from the current point.
        auto addCubic = [&](swgfx::Point c1, swgfx::Point c2, swgfx::Point end) {
            AddPoint(pts, c1.x, c1.y, PathPoint::kControl);
            AddPoint(pts, c2.x, c2.y, PathPoint::kControl);
            AddPoint(pts, end.x, end.y, PathPoint::kAnchor);
            current = end;
        };

        switch (upper) {
        case L'Z':
            // A close takes no numbers; data after it without a letter
            // would repeat it for ever.
            if (implicit) {
                wxLogWarning("Unexpected data after close command in path data.");
                stop = true;
                break;
            }
            current = subpathStart;
            closed = true;
            break;
        case L'M':
        case L'L': {
            // The pairs after a move's first one are lines.
            bool startsSubpath = upper == L'M';
            do {
                float x, y;
                if (!readPair(x, y)) {
                    badNumber();
                    break;
                }
                current = offset(x, y);
                AddPoint(pts, current.x, current.y, PathPoint::kAnchor);
                if (startsSubpath)
                    subpathStart = current;
                startsSubpath = false;
            } while (reader.MoreGroups());
            break;
        }
        case L'H':
        case L'V':
            do {
                float v;
                if (!reader.ReadNumber(v)) {
                    badNumber();
                    break;
                }
                if (upper == L'H')
                    current.x = relative ? current.x + v : v;
                else
                    current.y = relative ? current.y + v : v;
                AddPoint(pts, current.x, current.y, PathPoint::kAnchor);
            } while (reader.MoreGroups());
            break;
        case L'C':
            do {
                float x1, y1, x2, y2, x, y;
                if (!readPair(x1, y1) || !readPair(x2, y2) || !readPair(x, y)) {
                    badNumber();
                    break;
                }
                const swgfx::Point c2 = offset(x2, y2);
                addCubic(offset(x1, y1), c2, offset(x, y));
                previousControl = c2;
                cubicFlag = true;
            } while (reader.MoreGroups());
            break;
        case L'S':
            do {
                float x2, y2, x, y;
                if (!readPair(x2, y2) || !readPair(x, y)) {
                    badNumber();
                    break;
                }
                swgfx::Point c1 = current;
                if (cubicFlag)
                    c1 = swgfx::Point{2.f * current.x - previousControl.x, 2.f * current.y - previousControl.y};
                const swgfx::Point c2 = offset(x2, y2);
                addCubic(c1, c2, offset(x, y));
                previousControl = c2;
                cubicFlag = true;
            } while (reader.MoreGroups());
            break;
        case L'Q':
        case L'T':
            do {
                swgfx::Point q;
                swgfx::Point end;
                if (upper == L'Q') {
                    float x1, y1, x, y;
                    if (!readPair(x1, y1) || !readPair(x, y)) {
                        badNumber();
                        break;
                    }
                    q = offset(x1, y1);
                    end = offset(x, y);
                } else {
                    float x, y;
                    if (!readPair(x, y)) {
                        badNumber();
                        break;
                    }
                    q = quadFlag ? swgfx::Point{2.f * current.x - previousQuad.x, 2.f * current.y - previousQuad.y}
                                 : current;
                    end = offset(x, y);
                }
                addCubic(swgfx::Point{current.x + kTwoThirds * (q.x - current.x),
                                      current.y + kTwoThirds * (q.y - current.y)},
                         swgfx::Point{end.x + kTwoThirds * (q.x - end.x), end.y + kTwoThirds * (q.y - end.y)}, end);
                previousQuad = q;
                quadFlag = true;
            } while (reader.MoreGroups());
            break;
        case L'A':
            do {
                float rx, ry, rotation, large, sweep, x, y;
                if (!readPair(rx, ry) || !reader.ReadNumber(rotation) || !reader.ReadFlag(large) ||
                    !reader.ReadFlag(sweep) || !readPair(x, y)) {
                    badNumber();
                    break;
                }
                ArcToCubics(pts, current, offset(x, y), rx, ry, rotation, large != 0.f, sweep != 0.f);
            } while (reader.MoreGroups());
            break;
        default:
            wxLogWarning("Unsupported SVG path command: %c", command);
            stop = true;
            break;
        }
        cubicFlag = upper == L'C' || upper == L'S';
        quadFlag = upper == L'Q' || upper == L'T';
        if (numberError) {
            // Reading on with a made-up 0 would invent geometry; the groups
            // read so far are kept, as for an unsupported command.
            wxLogWarning("Missing or invalid number in path data.");
        }
        if (stop)
            break;
    }
    return current;
}

// The largest magnitude whose compact text, read back as the path reader
// does (to a double, then a float), writes the same digits again. Below 2^k
// the float read back lies within 2^(k-25) of the written decimal, plus the
// double's much smaller error; kept under a quarter of the last decimal's
// unit, the writer's rounding (whose error is far smaller again) cannot
// reach the next digit. Half of 2^k, so that the written decimal and the
// float read from it stay below 2^k.
double RereadSafeMagnitude(int decimals)
{
    const double unit = std::pow(10.0, -std::clamp(decimals, 0, 17));
    const int k = static_cast<int>(std::floor(std::log2(0.25 * unit))) + 25;
    return std::ldexp(1.0, k - 1);
}

// The geometry that the path parser (swgfx::parsePathData) gives for the
// text WritePathPoints writes, built beside the text instead of reading the
// text again. Nothing is built while the text is the same as `source` so
// far: a rewrite that gives its source back needs no new geometry, and the
// text before the first difference is given to the parser once it shows.
struct WrittenPathGeometry {
    std::string_view source;
    swgfx::Path* path = nullptr;  // an empty path to build into
    bool built = false;           // out: `path` holds the parser's geometry of the text
};

// The path data the editor writes for its points. With `settled`, also
// whether reading the text back and writing it again would give the same
// text: it is read back as what it says (an M, then lines and cubics, and a
// close), and it writes the same again when every number reads back as a
// float that writes the same digits (see RereadSafeMagnitude) and no cubic
// of it is straight once read (its handles written on its ends: the
// normalisation would turn it into a line or a close). Numbers read back
// compare equal exactly when their texts do, but for "0" and "-0".
template <class Point>
std::string WritePathPoints(const std::vector<Point>& points, bool closed, std::size_t expectedSize = 0,
                            bool* settled = nullptr, WrittenPathGeometry* geometry = nullptr)
{
    const int decimals = sw::CurrentSettings().decimalPrecision;
    const double safe = settled ? RereadSafeMagnitude(decimals) : 0.0;
    bool stays = true;
    struct Span {
        std::size_t at = 0;
        std::size_t size = 0;
        swsvg::CompactDigits written;
    };
    auto put = [decimals, safe, &stays](std::string& out, float v) {
        Span span{out.size(), 0, {}};
        swsvg::AppendCompactNumber(out, static_cast<double>(v), decimals, span.written);
        if (!(std::fabs(v) <= safe))
            stays = false;
        span.size = out.size() - span.at;
        return span;
    };
    std::string out;
    auto sameNumber = [&out](Span a, Span b) {
        const std::string_view x(out.data() + a.at, a.size);
        const std::string_view y(out.data() + b.at, b.size);
        const auto zero = [](std::string_view t) { return t == "0" || t == "-0"; };
        return x == y || (zero(x) && zero(y));
    };
    // The geometry: `matching` while the text is its source so far,
    // `building` once it differs and the parser took the text before.
    bool matching = geometry != nullptr;
    bool building = false;
    if (geometry)
        geometry->built = false;
    auto leaveSource = [&](std::size_t commandAt) {
        matching = false;
        building = swgfx::parsePathData(*geometry->path, std::string_view(out.data(), commandAt));
    };
    auto stillSource = [&](std::size_t commandAt) {
        const std::size_t size = out.size() - commandAt;
        return commandAt + size <= geometry->source.size() &&
               std::memcmp(geometry->source.data() + commandAt, out.data() + commandAt, size) == 0;
    };
    // The parser's coordinates: each number read, plus the origin of an
    // absolute command (which makes a written -0 a 0). A number whose digits
    // the writer told is not read back from the text.
    auto readCommand = [&](const Span* spans, int count, float* values) {
        for (int k = 0; k < count && building; ++k) {
            float v = 0.f;
            const swsvg::CompactDigits& written = spans[k].written;
            // (A number the quick reading does not take stops the building.)
            const bool read =
                written.known
                    ? swgfx::plainDecimalValue(written.digits, written.fractionDigits, written.negative, v)
                    : swgfx::readPlainDecimal(std::string_view(out.data() + spans[k].at, spans[k].size), v);
            if (read)
                values[k] = 0.f + v;
            else
                building = false;
        }
        return building;
    };
    // The caller's guess saves regrowing a text of many megabytes.
    out.reserve(expectedSize);
    bool wroteAnchor = false;
    Span anchorX, anchorY;
    const std::size_t count = points.size();
    std::size_t i = 0;
    while (i < count) {
        const Point& p = points[i];
        const std::size_t commandAt = out.size();
        if (p.IsAnchor()) {
            const bool move = !wroteAnchor;
            out += move ? 'M' : 'L';
            anchorX = put(out, p.x);
            out += ',';
            anchorY = put(out, p.y);
            wroteAnchor = true;
            ++i;
            if (matching && !stillSource(commandAt))
                leaveSource(commandAt);
            float at[2];
            const Span spans[2] = {anchorX, anchorY};
            if (building && readCommand(spans, 2, at)) {
                if (move)
                    geometry->path->moveTo(at[0], at[1]);
                else
                    geometry->path->lineTo(at[0], at[1]);
            }
        } else if (i + 2 < count && points[i + 1].IsControl() && points[i + 2].IsAnchor()) {
            // Read back, a text that starts with a curve gains an anchor at
            // the origin (and the parser refuses it: no geometry is built).
            if (!wroteAnchor) {
                stays = false;
                matching = false;
                building = false;
            }
            out += 'C';
            Span numbers[6];
            numbers[0] = put(out, p.x);
            int n = 1;
            for (const float v : {p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y}) {
                out += ',';
                numbers[n++] = put(out, v);
            }
            if (stays && sameNumber(numbers[0], anchorX) && sameNumber(numbers[1], anchorY) &&
                sameNumber(numbers[2], numbers[4]) && sameNumber(numbers[3], numbers[5]))
                stays = false;
            anchorX = numbers[4];
            anchorY = numbers[5];
            wroteAnchor = true;
            i += 3;
            if (matching && !stillSource(commandAt))
                leaveSource(commandAt);
            float c[6];
            if (building && readCommand(numbers, 6, c))
                geometry->path->cubicTo(c[0], c[1], c[2], c[3], c[4], c[5]);
        } else {
            ++i;
        }
    }
    if (closed && !out.empty()) {
        const std::size_t commandAt = out.size();
        out += 'z';
        if (matching && !stillSource(commandAt))
            leaveSource(commandAt);
        if (building)
            geometry->path->close();
    }
    if (matching && out.size() != geometry->source.size() && !out.empty())
        leaveSource(out.size());
    if (geometry)
        geometry->built = building;
    if (settled)
        *settled = stays && !out.empty();
    return out;
}

// The number of pieces LoadFromElement reads the data as: SplitPathDataAtMoves
// over UTF-8, counting instead of copying.
std::size_t CountPathPieces(std::string_view text)
{
    // Most paths have one move, at the start (memchr passes over a path of
    // many megabytes a word at a time).
    if (text.size() <= 1 || (std::memchr(text.data() + 1, 'M', text.size() - 1) == nullptr &&
                             std::memchr(text.data() + 1, 'm', text.size() - 1) == nullptr))
        return 1;
    std::size_t pieces = 0;
    std::size_t start = 0;
    bool afterClose = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool move = c == 'M' || c == 'm';
        const bool draws = c != 0 && c < 128 && std::strchr("LlHhVvCcSsQqTtAa", static_cast<char>(c)) != nullptr;
        if ((move || (draws && afterClose)) && i > start) {
            ++pieces;
            start = i;
        }
        if (c == 'Z' || c == 'z')
            afterClose = true;
        else if (move || draws)
            afterClose = false;
    }
    if (start < text.size())
        ++pieces;
    return pieces;
}

}  // namespace

swgfx::Point parseSVGPathData(EditablePath& path, const wxString& text, swgfx::Point start)
{
    const swgfx::Point current =
        ReadPathPoints(std::wstring_view(text.wc_str(), text.length()), start, path.points, path.closed);
    path.sourceData = text;
    path.Relink(-1, true);
    return current;
}

std::string EditorPathDataUtf8(std::string_view pathData, bool* settled, swgfx::Path* geometry, bool* geometryBuilt)
{
    if (settled)
        *settled = false;
    if (geometryBuilt)
        *geometryBuilt = false;
    // Several pieces load as subpaths, and the whole path then writes
    // nothing of its own.
    if (CountPathPieces(pathData) >= 2)
        return std::string();
    std::vector<BarePathPoint> points;
    // Room for a point per few characters at once: a text of many megabytes
    // would otherwise regrow the list into fresh memory again and again.
    points.reserve(pathData.size() / 4 + 4);
    bool closed = false;
    (void)ReadPathPoints(pathData, swgfx::Point{0.f, 0.f}, points, closed);
    NormaliseStraightCubicPoints(points, closed);
    // As Relink: a close needs two anchors.
    if (std::count_if(points.begin(), points.end(), [](const BarePathPoint& p) { return p.IsAnchor(); }) < 2)
        closed = false;
    WrittenPathGeometry written;
    if (geometry && geometryBuilt) {
        written.source = pathData;
        written.path = geometry;
        geometry->reset();
        // A command per point at most, and a point each, plus the close.
        geometry->reserve(static_cast<int>(points.size()) + 1, static_cast<int>(points.size()) + 1);
    }
    // The rewrite is about as long as the source: commas for spaces, the
    // same numbers.
    std::string text = WritePathPoints(points, closed, pathData.size() + pathData.size() / 8, settled,
                                       written.path ? &written : nullptr);
    if (written.path)
        *geometryBuilt = written.built;
    return text;
}

wxString EditablePath::ToPathData() const { return wxString::FromUTF8(ToPathDataUtf8().c_str()); }

std::string EditablePath::ToPathDataUtf8() const { return WritePathPoints(points, closed); }

// ---------------------------------------------------------------------------
// Point keys

PathPointKey MakePathPointKey(int elementSerial, int index, int subpathIndex)
{
    const std::int64_t upper =
        static_cast<std::int64_t>(index) + static_cast<std::int64_t>(kPathPointKeySubpathStride) * subpathIndex;
    return static_cast<PathPointKey>((static_cast<std::uint64_t>(upper) << 32) |
                                     static_cast<std::uint32_t>(elementSerial));
}

bool PathPointKeyMatches(PathPointKey key, const PathPoint& point)
{
    if (key < 0)
        return false;
    const int serial = static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff));
    const std::int64_t upper = key >> 32;
    const int pointSerial = point.path ? point.path->elementSerial : point.elementSerial;
    if (serial != pointSerial)
        return false;
    if (upper < kPathPointKeySubpathStride)
        return point.index == upper;
    return point.subpathIndex == upper / kPathPointKeySubpathStride &&
           point.index == upper % kPathPointKeySubpathStride;
}

// ---------------------------------------------------------------------------
// Anchor editing

PathHit EditablePath::InsertAnchorAt(swgfx::Point query) const
{
    PathHit hit;
    double best = std::numeric_limits<float>::max();
    const int count = static_cast<int>(points.size());
    int first = 0;
    while (first < count && !points[first].IsAnchor())
        ++first;
    if (first >= count)
        return hit;
    const double qx = query.x;
    const double qy = query.y;

    auto testLine = [&](const PathPoint& a, const PathPoint& b, int segmentStart) {
        const double vx = static_cast<double>(b.x) - a.x;
        const double vy = static_cast<double>(b.y) - a.y;
        const double len2 = vx * vx + vy * vy;
        if (len2 == 0.0)
            return;
        const double t = std::clamp(((qx - a.x) * vx + (qy - a.y) * vy) / len2, 0.0, 1.0);
        const double px = a.x + t * vx;
        const double py = a.y + t * vy;
        const double d = std::hypot(qx - px, qy - py);
        if (d < best) {
            best = d;
            hit.distance = static_cast<float>(d);
            hit.x = static_cast<float>(px);
            hit.y = static_cast<float>(py);
            hit.onCurve = false;
            hit.segmentStart = segmentStart;
        }
    };

    const PathPoint* p0 = &points[first];
    int l = first + 1;
    while (l < count) {
        const PathPoint& p = points[l];
        if (p.IsControl() && l + 2 < count && points[l + 1].IsControl() && points[l + 2].IsAnchor()) {
            const PathPoint& c1 = p;
            const PathPoint& c2 = points[l + 1];
            const PathPoint& p3 = points[l + 2];
            for (int k = 0; k <= 50; ++k) {
                const double t = k / 50.0;
                const double u = 1.0 - t;
                const double bx = u * u * u * p0->x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
                const double by = u * u * u * p0->y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
                const double d = std::hypot(qx - bx, qy - by);
                if (d < best) {
                    best = d;
                    hit.distance = static_cast<float>(d);
                    hit.x = static_cast<float>(bx);
                    hit.y = static_cast<float>(by);
                    hit.onCurve = true;
                    hit.control1X = c1.x;
                    hit.control1Y = c1.y;
                    hit.control2X = c2.x;
                    hit.control2Y = c2.y;
                    hit.segmentStart = l - 1;
                }
            }
            p0 = &p3;
            l += 3;
        } else if (p.IsAnchor()) {
            testLine(*p0, p, l - 1);
            p0 = &p;
            ++l;
        } else {
            ++l;
        }
    }
    if (closed)
        testLine(*p0, points[first], count - 1);
    return hit;
}

int EditablePath::PreviousAnchorForEdit(int i) const
{
    const int n = static_cast<int>(points.size());
    if (closed && i == firstAnchorIndex) {
        if (closingHasHandle) {
            for (int j = n - 2; j >= 0; --j)
                if (points[j].IsAnchor())
                    return j;
            return -1;
        }
        return n - 1;
    }
    for (int j = i - 1; j >= 0; --j)
        if (points[j].IsAnchor())
            return j;
    return -1;
}

int EditablePath::NextAnchorForEdit(int i) const
{
    const int n = static_cast<int>(points.size());
    if (closed && i == n - 1 && !closingHasHandle)
        return firstAnchorIndex;
    for (int j = i + 1; j < n; ++j)
        if (points[j].IsAnchor())
            return j;
    return -1;
}

bool EditablePath::MakeAnchorSmooth(const PathPoint* anchorPoint)
{
    const int i = IndexOf(anchorPoint);
    if (i < 0 || !anchorPoint->IsAnchor() || !anchorPoint->IsCorner())
        return false;
    const int n = static_cast<int>(points.size());
    const float x = points[i].x;
    const float y = points[i].y;
    const int prev = PreviousAnchorForEdit(i);
    const int next = NextAnchorForEdit(i);

    auto unit = [](double vx, double vy, double& ox, double& oy) {
        const double len = std::hypot(vx, vy);
        ox = len != 0.0 ? vx / len : vx;
        oy = len != 0.0 ? vy / len : vy;
    };
    double px = 0, py = 0, qx = 0, qy = 0;
    if (prev >= 0)
        unit(static_cast<double>(points[prev].x) - x, static_cast<double>(points[prev].y) - y, px, py);
    if (next >= 0)
        unit(static_cast<double>(points[next].x) - x, static_cast<double>(points[next].y) - y, qx, qy);
    double bx, by;
    if (std::hypot(px + qx, py + qy) == 0.0) {
        bx = px;
        by = py;
    } else {
        unit(px + qx, py + qy, bx, by);
    }
    const double c = qy * px - qx * py;
    float outX, outY, inX, inY;
    if (c < 0.0) {
        outX = static_cast<float>(x + 2 * by);
        outY = static_cast<float>(y - 2 * bx);
        inX = static_cast<float>(x - 2 * by);
        inY = static_cast<float>(y + 2 * bx);
    } else {
        outX = static_cast<float>(x - 2 * by);
        outY = static_cast<float>(y + 2 * bx);
        inX = static_cast<float>(x + 2 * by);
        inY = static_cast<float>(y - 2 * bx);
    }
    // Everything read from the links is taken before the list changes.
    const bool prevHasOut = prev >= 0 && points[prev].outHandle != nullptr;
    const bool nextHasIn = next >= 0 && points[next].inHandle != nullptr;
    const float nextX = next >= 0 ? points[next].x : 0.f;
    const float nextY = next >= 0 ? points[next].y : 0.f;
    const float prevX = prev >= 0 ? points[prev].x : 0.f;
    const float prevY = prev >= 0 ? points[prev].y : 0.f;

    if (closed && i == firstAnchorIndex) {
        if (closingHasHandle) {
            if (n >= 2) {
                points[n - 2].x = inX;
                points[n - 2].y = inY;
            }
        } else {
            const PathPoint last = points.back();
            points.emplace_back(last.x, last.y, PathPoint::kControl);
            points.emplace_back(inX, inY, PathPoint::kControl);
            points.emplace_back(x, y, PathPoint::kAnchor);
        }
        if (next >= 0) {
            if (nextHasIn) {
                points[i + 1].x = outX;
                points[i + 1].y = outY;
            } else {
                points.insert(points.begin() + i + 1, PathPoint(outX, outY, PathPoint::kControl));
                points.insert(points.begin() + i + 2, PathPoint(nextX, nextY, PathPoint::kControl));
            }
        }
        return true;
    }

    int at = i;
    if (prev >= 0) {
        if (prevHasOut) {
            points[i - 1].x = inX;
            points[i - 1].y = inY;
        } else {
            points.insert(points.begin() + i, PathPoint(inX, inY, PathPoint::kControl));
            points.insert(points.begin() + i, PathPoint(prevX, prevY, PathPoint::kControl));
            at = i + 2;
        }
    }
    if (next < 0)
        return true;
    if (next == firstAnchorIndex && closed) {
        const PathPoint& start = points[firstAnchorIndex];
        const float sx = start.x;
        const float sy = start.y;
        points.insert(points.begin() + at + 1, PathPoint(outX, outY, PathPoint::kControl));
        points.insert(points.begin() + at + 2, PathPoint(sx, sy, PathPoint::kControl));
        points.insert(points.begin() + at + 3, PathPoint(sx, sy, PathPoint::kAnchor));
    } else if (nextHasIn) {
        points[at + 1].x = outX;
        points[at + 1].y = outY;
    } else {
        points.insert(points.begin() + at + 1, PathPoint(outX, outY, PathPoint::kControl));
        points.insert(points.begin() + at + 2, PathPoint(nextX, nextY, PathPoint::kControl));
    }
    return true;
}

bool EditablePath::MakeAnchorCorner(const PathPoint* anchorPoint)
{
    const int i = IndexOf(anchorPoint);
    if (i < 0 || !anchorPoint->IsAnchor() || anchorPoint->IsCorner())
        return false;
    const int n = static_cast<int>(points.size());
    const int prev = PreviousAnchorForEdit(i);
    const int next = NextAnchorForEdit(i);
    const bool prevHasOut = prev >= 0 && points[prev].outHandle != nullptr;
    const bool nextHasIn = next >= 0 && points[next].inHandle != nullptr;
    const float x = points[i].x;
    const float y = points[i].y;

    if (closed && i == firstAnchorIndex && prevHasOut) {
        if (closingHasHandle && n >= 2 && points[n - 2].IsControl()) {
            points[n - 2].x = x;
            points[n - 2].y = y;
        }
        if (i + 1 < n && points[i + 1].IsControl()) {
            points[i + 1].x = x;
            points[i + 1].y = y;
        }
        return true;
    }
    const bool hasIn = points[i].inHandle != nullptr;
    const bool hasOut = points[i].outHandle != nullptr;
    // The out side first, so that removing it leaves index i - 1 in place.
    if (hasOut) {
        if (nextHasIn) {
            points[i + 1].x = x;
            points[i + 1].y = y;
        } else {
            points.erase(points.begin() + i + 1);
        }
    }
    if (hasIn) {
        if (prevHasOut) {
            points[i - 1].x = x;
            points[i - 1].y = y;
        } else {
            points.erase(points.begin() + i - 1);
        }
    }
    return true;
}

bool EditablePath::RemovePoint(const PathPoint* point)
{
    if (!point || points.empty())
        return false;
    if (point->IsControl()) {
        if (point->anchor) {
            const float ax = point->anchor->x;
            const float ay = point->anchor->y;
            const int index = IndexOf(point);
            if (index >= 0) {
                points[index].x = ax;
                points[index].y = ay;
            } else {
                const_cast<PathPoint*>(point)->x = ax;
                const_cast<PathPoint*>(point)->y = ay;
            }
        }
        return true;
    }
    const int i = IndexOf(point);
    if (i < 0)
        return false;
    std::vector<int> doomed{i};
    for (const PathPoint* handle : {point->inHandle, point->outHandle}) {
        const int h = IndexOf(handle);
        if (h >= 0)
            doomed.push_back(h);
    }
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        points.erase(points.begin() + *it);
    if (CountAnchors() < 2) {
        closed = false;
        closingDuplicatesStart = false;
    }
    return true;
}

bool EditablePath::NormalizeEnds()
{
    const int n = static_cast<int>(points.size());
    int f = -1, s = -1, e = -1;
    for (int j = 0; j < n; ++j) {
        if (!points[j].IsAnchor())
            continue;
        if (f < 0)
            f = j;
        else if (s < 0)
            s = j;
        e = j;
    }
    if (f < 0)
        return false;
    if (CountAnchors() < 3) {
        points.clear();
        closed = false;
        closingDuplicatesStart = false;
        return true;
    }
    if (!closed || !SamePosition(points[f], points[e]))
        return false;
    const int fh = (f + 1 < n && points[f + 1].IsControl()) ? f + 1 : -1;
    const int g = (s > 0 && points[s - 1].IsControl()) ? s - 1 : -1;
    const int h = (e > 0 && points[e - 1].IsControl()) ? e - 1 : -1;
    std::vector<PathPoint> result;
    result.reserve(points.size());
    for (int j = 0; j < n; ++j) {
        if (j == f || j == fh || j == g)
            continue;
        if (j == h) {
            if (g >= 0) {
                result.push_back(points[g]);
            } else {
                PathPoint moved = points[h];
                moved.x = points[s].x;
                moved.y = points[s].y;
                result.push_back(moved);
            }
            continue;
        }
        if (j == e) {
            result.push_back(points[s]);
            continue;
        }
        result.push_back(points[j]);
    }
    points = std::move(result);
    if (CountAnchors() < 2) {
        closed = false;
        closingDuplicatesStart = false;
    }
    return true;
}

bool EditablePath::CutSegment(int a, EditablePath& receiving)
{
    const int n = static_cast<int>(points.size());
    if (n == 0 || a < 0 || a >= n || CountAnchors() < 3)
        return false;
    auto range = [this](int from, int to) {
        std::vector<PathPoint> out;
        for (int j = from; j <= to && j < static_cast<int>(points.size()); ++j)
            out.push_back(points[j]);
        return out;
    };
    auto append = [](std::vector<PathPoint>& to, const std::vector<PathPoint>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    auto giveRest = [&](int from) {
        receiving.Clear();
        receiving.points = range(from, n - 1);
        receiving.elementSerial = elementSerial;
        receiving.closed = false;
        receiving.isSubpath = true;
    };
    // A closed path opened at the cut: it now runs from `restart` round to a.
    // Its seam copy is dropped so that the start is not drawn twice.
    auto rotateOpen = [&](int restart) {
        std::vector<PathPoint> rotated;
        if (a == 0) {
            rotated = range(restart, n - 1);
            if (!closingDuplicatesStart)
                rotated.push_back(points[0]);
        } else {
            rotated = range(restart, closingDuplicatesStart ? n - 2 : n - 1);
            append(rotated, range(0, a));
        }
        points = std::move(rotated);
        closed = false;
    };

    const bool cubic = a + 3 < n && points[a + 1].IsControl() && points[a + 2].IsControl() && points[a + 3].IsAnchor();
    if (!cubic) {
        if (a == n - 1 || !points[a + 1].IsAnchor()) {
            if (!closed)
                return false;
            closed = false;
        } else if (closed) {
            rotateOpen(a + 1);
        } else if (a == 0) {
            points.erase(points.begin());
        } else if (a + 1 == n - 1) {
            points.pop_back();
        } else {
            giveRest(a + 1);
            points.resize(static_cast<std::size_t>(a) + 1);
        }
    } else if (points[a].IsAnchor() && CubicIsFlat(points[a], points[a + 1], points[a + 2], points[a + 3], 0.0001)) {
        points.erase(points.begin() + a + 1, points.begin() + a + 3);
    } else if (closed) {
        rotateOpen(a + 3);
    } else if (a == 0) {
        // The segment's start anchor goes with both its handles, so that no
        // stray handle is left before the new first anchor.
        points.erase(points.begin(), points.begin() + 3);
    } else if (a + 3 == n - 1) {
        points.erase(points.begin() + a + 1, points.end());
    } else {
        giveRest(a + 3);
        points.resize(static_cast<std::size_t>(a) + 1);
    }
    Relink(-1, true);
    return true;
}

void EditablePath::RemoveRedundantPoints(float tolerance)
{
    const double t = tolerance;
    // Each pass copies what it keeps, so that long paths stay linear; a point
    // is always compared with the last point kept, as if the dropped ones
    // had been erased in place.
    std::vector<PathPoint> kept;
    kept.reserve(points.size());

    // Flat cubics become straight segments.
    for (std::size_t i = 0; i < points.size();) {
        kept.push_back(points[i]);
        if (points[i].IsAnchor() && i + 3 < points.size() && points[i + 1].IsControl() && points[i + 2].IsControl() &&
            points[i + 3].IsAnchor() && CubicIsFlat(points[i], points[i + 1], points[i + 2], points[i + 3], t)) {
            i += 3;
            continue;
        }
        ++i;
    }
    points.swap(kept);
    kept.clear();

    // Short straight segments.
    for (const PathPoint& p : points) {
        if (!kept.empty() && kept.back().IsAnchor() && p.IsAnchor() &&
            Dist(kept.back().x, kept.back().y, p.x, p.y) <= t)
            continue;
        kept.push_back(p);
    }
    points.swap(kept);
    kept.clear();

    // A straight closing segment onto the start is already drawn by the close.
    if (closed && points.size() >= 2 && points.front().IsAnchor() && points.back().IsAnchor() &&
        (points.size() == 2 || points[points.size() - 2].IsAnchor()) &&
        Dist(points.front().x, points.front().y, points.back().x, points.back().y) <= t) {
        points.pop_back();
    }

    // Anchors in line with their neighbours.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PathPoint& p = points[i];
        if (i > 0 && i + 1 < points.size() && p.IsAnchor() && kept.back().IsAnchor() && points[i + 1].IsAnchor()) {
            const PathPoint& a = kept.back();
            const PathPoint& b = points[i + 1];
            if (DistanceToSegment(p.x, p.y, a.x, a.y, b.x, b.y) <= t && WithinExtent(p.x, p.y, a.x, a.y, b.x, b.y, t))
                continue;
        }
        kept.push_back(p);
    }
    points.swap(kept);
    Relink(-1, true);
}

}  // namespace sw

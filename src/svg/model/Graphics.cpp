/*
 * Does the box and matrix arithmetic of the model and manages the reference count behind its
 * paths. Path copies share one swgfx::Path, and the mutating methods reach it through detach(), so
 * a change made through one holder does not show in another. PathIterator then reads that geometry
 * through borrowed pointers. Parsing, extents and cubic extremes are handed to swgfx, with the
 * types converted on the way.
 */
#include "svg/model/Graphics.h"

#include <algorithm>
#include <cmath>

#include "graphics/Parsers.h"

namespace wxlunasvg {

Rect& Rect::merge(const Rect& other)
{
    // Rect::empty() is valid, so merging it is not a no-op: it stretches the box to the origin.
    // Accumulate from Rect::invalid() instead.
    if (other.isInvalid())
        return *this;
    if (isInvalid()) {
        *this = other;
        return *this;
    }
    const float l = std::min(x, other.x);
    const float t = std::min(y, other.y);
    const float r = std::max(right(), other.right());
    const float b = std::max(bottom(), other.bottom());
    *this = Rect(l, t, r - l, b - t);
    return *this;
}

Rect Rect::intersection(const Rect& other) const
{
    if (other.isInvalid())
        return *this;
    if (isInvalid())
        return other;
    const float l = std::max(x, other.x);
    const float t = std::max(y, other.y);
    const float r = std::min(right(), other.right());
    const float b = std::min(bottom(), other.bottom());
    // Boxes that merely touch count as disjoint: x ranges 0..10 and 10..20 give l = r = 10, hence
    // the empty box.
    if (l >= r || t >= b)
        return Rect::empty();
    return Rect(l, t, r - l, b - t);
}

Transform Transform::makeRotation(float degrees, float cx, float cy)
{
    const float rad = degrees * 0.017453292f;
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    // The last two terms keep (cx, cy) fixed. For 90 degrees about (10, 0) they are 10 and -10, so
    // (10, 0) maps to (-0 + 10, 10 - 10), itself again.
    return Transform(cs, sn, -sn, cs, cx - cx * cs + cy * sn, cy - cx * sn - cy * cs);
}

Transform Transform::multiply(const Transform& o) const
{
    return Transform(o.a * a + o.b * c, o.a * b + o.b * d, o.c * a + o.d * c, o.c * b + o.d * d, o.e * a + o.f * c + e,
                     o.e * b + o.f * d + f);
}

Rect Transform::transformRect(const Rect& r) const
{
    if (r.isInvalid())
        return Rect::invalid();
    // All four corners are needed, since a rotation or skew can make any of them the extreme one.
    const Point p[4] = {transformPoint(r.x, r.y), transformPoint(r.right(), r.y), transformPoint(r.right(), r.bottom()),
                        transformPoint(r.x, r.bottom())};
    float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (int i = 1; i < 4; ++i) {
        l = std::min(l, p[i].x);
        t = std::min(t, p[i].y);
        rr = std::max(rr, p[i].x);
        bb = std::max(bb, p[i].y);
    }
    return Rect(l, t, rr - l, bb - t);
}

bool Transform::parse(const char* text, std::size_t length)
{
    swgfx::Matrix m;
    const bool ok = swgfx::parseTransform(m, std::string_view(text, length));
    *this = Transform(m);
    return ok;
}

Path::Path(const Path& other) : m_data(other.m_data ? other.m_data->retain() : nullptr) {}

Path& Path::operator=(const Path& other)
{
    // Equal pointers cover self-assignment and paths already sharing data; neither needs a count
    // change.
    if (m_data != other.m_data) {
        swgfx::Path* next = other.m_data ? other.m_data->retain() : nullptr;
        if (m_data)
            m_data->release();
        m_data = next;
    }
    return *this;
}

Path& Path::operator=(Path&& other) noexcept
{
    if (this != &other) {
        if (m_data)
            m_data->release();
        // The reference moves over with the pointer, so the count stays as it is and the source
        // becomes null.
        m_data = other.m_data;
        other.m_data = nullptr;
    }
    return *this;
}

Path::~Path()
{
    if (m_data)
        m_data->release();
}

swgfx::Path* Path::detach()
{
    if (m_data == nullptr) {
        m_data = swgfx::Path::create();
    } else if (m_data->refCount() > 1) {
        // Cloning comes before the release, while this holder's reference still keeps the source
        // alive.
        swgfx::Path* copy = m_data->clone();
        m_data->release();
        m_data = copy;
    }
    return m_data;
}

void Path::reset()
{
    if (m_data == nullptr)
        return;
    // Shared data is left to its other holders and this path turns null; data held alone is
    // emptied in place and stays allocated.
    if (m_data->refCount() > 1) {
        m_data->release();
        m_data = nullptr;
        return;
    }
    m_data->reset();
}

bool Path::parse(const char* text, std::size_t length)
{
    // The old geometry is dropped anyway: a shared one is let go rather than
    // copied first.
    reset();
    swgfx::Path* p = detach();
    return swgfx::parsePathData(*p, std::string_view(text, length));
}

Rect Path::boundingBox() const
{
    if (m_data == nullptr || m_data->empty())
        return Rect::empty();
    const swgfx::Rect r = m_data->extents(false);
    return Rect(r.x, r.y, r.w, r.h);
}

PathIterator::PathIterator(const Path& path)
{
    // The pointers are borrowed: the path must outlive the iterator and stay unmodified meanwhile.
    // A null path leaves the size 0, so isDone() holds at once.
    const swgfx::Path* p = path.data();
    if (p) {
        m_commands = p->commands().data();
        m_points = p->points().data();
        m_size = p->commandCount();
    }
}

SegmentKind PathIterator::currentSegment(Point points[3]) const
{
    const swgfx::PathCommand cmd = m_commands[m_index];
    const int n = swgfx::pointsOf(cmd);
    for (int i = 0; i < n; ++i)
        points[i] = Point(m_points[m_pointIndex + i].x, m_points[m_pointIndex + i].y);
    // The cast relies on SegmentKind numbering its values as swgfx::PathCommand does. Call this
    // only while isDone() is false.
    return static_cast<SegmentKind>(cmd);
}

void PathIterator::next()
{
    if (m_index < m_size) {
        // The point index moves first, because its step depends on the command being left: a move
        // then a cubic take it from 0 to 1 to 4.
        m_pointIndex += swgfx::pointsOf(m_commands[m_index]);
        ++m_index;
    }
}

void extendBoxByCubic(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float& minX, float& minY,
                      float& maxX, float& maxY)
{
    swgfx::extendBoxByCubic(swgfx::Point{p0.x, p0.y}, swgfx::Point{p1.x, p1.y}, swgfx::Point{p2.x, p2.y},
                            swgfx::Point{p3.x, p3.y}, minX, minY, maxX, maxY);
}

}  // namespace wxlunasvg

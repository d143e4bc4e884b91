/*
 * Tells whether a point lies within a given distance of the path by flattening it and measuring to
 * each polyline segment until one is close enough.
 */
#include <cmath>

#include "geometry/livarot/Path.h"

namespace livarot {

bool Path::IsNearPoint(float x, float y, float tolerance)
{
    FlattenSimple(0.05);
    return PolylineNearPoint(x, y, tolerance);
}

bool Path::PolylineNearPoint(float x, float y, float tolerance) const
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        // A point of kind 1 ends no segment, so the stretch from the point before it is not
        // measured.
        if (points[i].kind == 1)
            continue;
        // Single precision, as the pointer positions the tests compare with.
        const float ax = static_cast<float>(points[i - 1].position.x);
        const float ay = static_cast<float>(points[i - 1].position.y);
        const float bx = static_cast<float>(points[i].position.x);
        const float by = static_cast<float>(points[i].position.y);
        const float vx = bx - ax;
        const float vy = by - ay;
        const float lengthSquared = vx * vx + vy * vy;
        float nx = ax;
        float ny = ay;
        if (lengthSquared > 0.f) {
            float t = ((x - ax) * vx + (y - ay) * vy) / lengthSquared;
            // Clamping keeps the nearest point on the segment itself. A zero-length segment skips
            // this step and is measured from its start.
            t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
            nx = ax + t * vx;
            ny = ay + t * vy;
        }
        if (std::hypot(x - nx, y - ny) <= tolerance)
            return true;
    }
    return false;
}

}  // namespace livarot

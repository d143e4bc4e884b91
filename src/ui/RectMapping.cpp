/*
 * Carries points over by mapping x and y separately, each linearly from one interval to the other.
 * The sums run in double and are narrowed to float at the end; the result holds one pair per input
 * pair, in the same order.
 */
#include "ui/RectMapping.h"

namespace sw {

namespace {

double MapCoordinate(double v, double fromLow, double fromHigh, double toLow, double toHigh)
{
    const double span = fromHigh - fromLow;
    // 5 in 0..10 mapped to 100..200 gives 5 * 100 / 10 + 100 = 150. An interval of no length
    // cannot be scaled and would divide by zero, so the value is only shifted by the distance
    // between the low ends.
    if (span != 0.0)
        return (v - fromLow) * (toHigh - toLow) / span + toLow;
    return v + toLow - fromLow;
}

}  // namespace

std::vector<PointPair> MapPointsBetweenRects(const std::vector<PointPair>& points, const MapRect& from,
                                             const MapRect& to)
{
    std::vector<PointPair> out;
    out.reserve(points.size());
    for (const PointPair& p : points) {
        PointPair m;
        m.x0 = float(MapCoordinate(p.x0, from.left, from.right, to.left, to.right));
        m.y0 = float(MapCoordinate(p.y0, from.top, from.bottom, to.top, to.bottom));
        m.x1 = float(MapCoordinate(p.x1, from.left, from.right, to.left, to.right));
        m.y1 = float(MapCoordinate(p.y1, from.top, from.bottom, to.top, to.bottom));
        out.push_back(m);
    }
    return out;
}

}  // namespace sw

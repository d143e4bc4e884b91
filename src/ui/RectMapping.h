// Pairs of points carried from one rectangle to another.
#pragma once

#include <vector>

namespace sw {

struct PointPair {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
};
struct MapRect {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};
std::vector<PointPair> MapPointsBetweenRects(const std::vector<PointPair>& points, const MapRect& from,
                                             const MapRect& to);

}  // namespace sw

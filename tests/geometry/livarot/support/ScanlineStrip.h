// An area measure for boolean and clean-up tests that shares nothing with the
// sweep: the covered width of one horizontal strip through two polygons,
// summed by the caller over strips placed as its shapes need.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "geometry/livarot/Path.h"

namespace swtest {

using Ring = std::vector<livarot::Point>;
using Polygon = std::vector<Ring>;

// Where the polygon's edges cross the line at y, with +1 for an edge going
// down the screen and -1 for one going up.
inline std::vector<std::pair<double, int>> Crossings(const Polygon& polygon, double y)
{
    std::vector<std::pair<double, int>> out;
    for (const Ring& ring : polygon) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const livarot::Point a = ring[i], b = ring[(i + 1) % ring.size()];
            if ((a.y <= y) == (b.y <= y))
                continue;
            out.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
        }
    }
    return out;
}

// The area of the strip of height `height` centred on y where
// keep(windingA, windingB) holds.
template <typename Keep> double StripArea(const Polygon& a, const Polygon& b, Keep keep, double y, double height)
{
    std::vector<std::pair<double, int>> all = Crossings(a, y);
    for (auto c : Crossings(b, y))
        all.push_back({c.first, c.second * 1000});
    std::sort(all.begin(), all.end());
    int wa = 0, wb = 0;
    double area = 0;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        if (std::abs(all[i].second) == 1)
            wa += all[i].second;
        else
            wb += all[i].second / 1000;
        if (keep(wa, wb))
            area += (all[i + 1].first - all[i].first) * height;
    }
    return area;
}

// StripArea for several keeps over one strip: the crossings are found and
// sorted once, and each keep sums the same terms in the same order as
// StripArea would, so the areas are StripArea's to the last bit.
template <std::size_t N>
std::array<double, N> StripAreas(const Polygon& a, const Polygon& b,
                                 const std::array<std::function<bool(int, int)>, N>& keeps, double y, double height)
{
    std::vector<std::pair<double, int>> all = Crossings(a, y);
    for (auto c : Crossings(b, y))
        all.push_back({c.first, c.second * 1000});
    std::sort(all.begin(), all.end());
    std::array<double, N> areas{};
    for (std::size_t k = 0; k < N; ++k) {
        int wa = 0, wb = 0;
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            if (std::abs(all[i].second) == 1)
                wa += all[i].second;
            else
                wb += all[i].second / 1000;
            if (keeps[k](wa, wb))
                areas[k] += (all[i + 1].first - all[i].first) * height;
        }
    }
    return areas;
}

}  // namespace swtest

// A self-crossing test shape for the outline budget, shared by its test and
// the geometry benchmark.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace pathtest {

// Path data of a closed star of `points` vertices round the origin, radius
// alternating 100 and 105: each offset edge crosses many of its neighbours'
// offsets.
inline std::string StarPathData(int points)
{
    std::string d;
    d.reserve(static_cast<std::size_t>(points) * 24);
    char buffer[64];
    for (int i = 0; i < points; ++i) {
        const double a = i * 6.283185307179586 / points;
        const double r = i % 2 == 0 ? 100.0 : 105.0;
        std::snprintf(buffer, sizeof buffer, "%s%.4f %.4f ", i == 0 ? "M" : "L", r * std::cos(a), r * std::sin(a));
        d += buffer;
    }
    d += "Z";
    return d;
}

}  // namespace pathtest

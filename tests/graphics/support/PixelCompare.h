// Picture comparison that tolerates anti-aliasing: a pixel differs when one
// of its premultiplied channels differs by more than kChannelTolerance and no
// pixel next to it in the other picture is within that tolerance either, so
// edges placed a fraction of a pixel apart pass while a missing or extra
// feature does not. Two pictures count as alike when at most
// kMaxDifferingShare of their pixels differ.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"

namespace pixel_test {

inline constexpr int kChannelTolerance = 40;
inline constexpr double kMaxDifferingShare = 0.002;

inline bool ChannelsClose(std::uint32_t u, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((u >> shift) & 0xFF) - int((v >> shift) & 0xFF);
        if (d > kChannelTolerance || d < -kChannelTolerance)
            return false;
    }
    return true;
}

inline bool NoCloseNeighbour(std::uint32_t p, const swgfx::Surface& other, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= other.height())
            continue;
        const std::uint32_t* row = other.row(yy);
        for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx;
            if (xx >= 0 && xx < other.width() && ChannelsClose(p, row[xx]))
                return false;
        }
    }
    return true;
}

// Share of differing pixels; 1 when the sizes differ or a picture is missing.
inline double DifferingShare(const swgfx::Surface& a, const swgfx::Surface& b)
{
    if (!a || !b || a.width() != b.width() || a.height() != b.height())
        return 1.0;
    a.flush();
    b.flush();
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const std::uint32_t* pa = a.row(y);
        const std::uint32_t* pb = b.row(y);
        for (int x = 0; x < a.width(); ++x) {
            if (ChannelsClose(pa[x], pb[x]))
                continue;
            if (NoCloseNeighbour(pa[x], b, x, y) || NoCloseNeighbour(pb[x], a, x, y))
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

}  // namespace pixel_test

#include "common/raster/RenderedPixels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace sw {

namespace {

// c * 255 / a with the remainder dropped, for every premultiplied channel c
// and alpha a (row a); exact, and one look-up instead of a division. Built
// on first use, so that a start that renders nothing does not pay for it.
const std::uint8_t* UnpremultiplyTable()
{
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(256 * 256, 0);
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                t[a * 256 + c] = static_cast<std::uint8_t>(std::min(c * 255 / a, 255u));
        return t;
    }();
    return table.data();
}

// One premultiplied pixel (a native 0xAARRGGBB word at `in`) as straight
// red, green, blue and alpha bytes.
inline void UnpremultiplyPixel(const std::uint8_t* table, const std::uint8_t* in, unsigned char* out)
{
    std::uint32_t p;
    std::memcpy(&p, in, 4);
    const unsigned a = p >> 24;
    out[3] = static_cast<unsigned char>(a);
    // Icons are mostly fully transparent or fully opaque pixels: those need
    // no look-up.
    if (a == 0) {
        out[0] = out[1] = out[2] = 0;
    } else if (a == 255) {
        out[0] = static_cast<unsigned char>(p >> 16);
        out[1] = static_cast<unsigned char>(p >> 8);
        out[2] = static_cast<unsigned char>(p);
    } else {
        // A premultiplied channel above its alpha is malformed input; the
        // table keeps such bytes in range rather than wrap.
        const std::uint8_t* scale = table + a * 256;
        out[0] = scale[(p >> 16) & 0xFF];
        out[1] = scale[(p >> 8) & 0xFF];
        out[2] = scale[p & 0xFF];
    }
}

}  // namespace

bool UsableRenderedPixels(const RenderedPixels& bitmap)
{
    if (!bitmap.data || bitmap.width < 1 || bitmap.height < 1 || bitmap.stride < bitmap.width * 4)
        return false;
    const std::size_t pixels = std::size_t(bitmap.width) * std::size_t(bitmap.height);
    return pixels <= std::size_t(std::numeric_limits<int>::max()) / 4;
}

void UnpremultiplyRenderedPixels(const RenderedPixels& bitmap, unsigned char* rgb, unsigned char* alpha)
{
    const std::uint8_t* table = UnpremultiplyTable();
    const std::size_t width = std::size_t(bitmap.width);
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = bitmap.data + std::size_t(y) * std::size_t(bitmap.stride);
        unsigned char* rowAlpha = alpha + std::size_t(y) * width;
        unsigned char* rowRgb = rgb + std::size_t(y) * width * 3;
        for (std::size_t x = 0; x < width; ++x) {
            unsigned char rgba[4];
            UnpremultiplyPixel(table, row + x * 4, rgba);
            rowRgb[x * 3] = rgba[0];
            rowRgb[x * 3 + 1] = rgba[1];
            rowRgb[x * 3 + 2] = rgba[2];
            rowAlpha[x] = rgba[3];
        }
    }
}

void UnpremultiplyRenderedRow(const std::uint8_t* row, int width, unsigned char* rgba)
{
    const std::uint8_t* table = UnpremultiplyTable();
    const std::size_t count = std::size_t(width);
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Icons are mostly runs of clear pixels and of opaque ones: four at
        // a time, a clear run is copied as it is (a clear pixel is zero in
        // both forms) and an opaque one has red and blue swapped in place.
        for (; x + 4 <= count; x += 4) {
            std::uint32_t p[4];
            std::memcpy(p, row + x * 4, 16);
            if ((p[0] | p[1] | p[2] | p[3]) == 0) {
                std::memset(rgba + x * 4, 0, 16);
                continue;
            }
            if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xFF) {
                for (std::uint32_t& v : p)
                    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
                std::memcpy(rgba + x * 4, p, 16);
                continue;
            }
            for (std::size_t i = 0; i < 4; ++i)
                UnpremultiplyPixel(table, row + (x + i) * 4, rgba + (x + i) * 4);
        }
    }
    for (; x < count; ++x)
        UnpremultiplyPixel(table, row + x * 4, rgba + x * 4);
}

bool StraightFromRenderedPixels(const RenderedPixels& bitmap, StraightPixels& pixels)
{
    pixels = StraightPixels{};
    if (!UsableRenderedPixels(bitmap))
        return false;
    const std::size_t count = std::size_t(bitmap.width) * std::size_t(bitmap.height);
    StraightPixels out;
    try {
        out.rgb.resize(count * 3);
        out.alpha.resize(count);
    } catch (const std::exception&) {
        return false;
    }
    out.width = bitmap.width;
    out.height = bitmap.height;
    UnpremultiplyRenderedPixels(bitmap, out.rgb.data(), out.alpha.data());
    pixels = std::move(out);
    return true;
}

}  // namespace sw

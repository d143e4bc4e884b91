// swgfx::Surface: a shared handle to a cairo image surface of 32-bit
// premultiplied pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace swgfx {

// Largest side the layer accepts (cairo's own limit).
constexpr int kMaxSurfaceSide = 32767;
// Largest pixel count the layer accepts for one surface (1 GiB of pixels).
constexpr std::int64_t kMaxSurfacePixels = std::int64_t(1) << 28;

// Pixel format (callers may rely on it): rows from the top, `stride()` bytes
// apart (stride == width * 4), each pixel one native-endian 32-bit word
// holding premultiplied alpha, red, green, blue with alpha in the high byte
// (CAIRO_FORMAT_ARGB32).
//
// Copies of a Surface share the same pixels (each copy holds one reference;
// the pixels are freed with the last). A default Surface is null.
// Direct pixel access: call flush() before reading pixels that a Canvas drew
// and markDirty() after writing pixels, before a Canvas draws again. (Both
// are cheap for image surfaces.)
class Surface {
public:
    Surface() = default;
    // A new surface with every byte 0 (transparent black); null when the size
    // is refused: width or height below 1, a side above kMaxSurfaceSide, more
    // than kMaxSurfacePixels pixels, or no memory.
    static Surface create(int width, int height);
    // Takes one new reference to an existing cairo image surface of format
    // ARGB32 (null for anything else).
    static Surface fromNative(cairo_surface_t* surface);

    Surface(const Surface& o);
    Surface(Surface&& o) noexcept : m_s(o.m_s) { o.m_s = nullptr; }
    Surface& operator=(const Surface& o);
    Surface& operator=(Surface&& o) noexcept;
    ~Surface();

    explicit operator bool() const { return m_s != nullptr; }
    bool isNull() const { return m_s == nullptr; }
    int width() const;
    int height() const;
    int stride() const;
    std::uint8_t* data() const;
    std::uint32_t* row(int y) const
    {
        return reinterpret_cast<std::uint32_t*>(data() + std::size_t(y) * std::size_t(stride()));
    }

    // Sets every pixel to the colour (straight floats 0..1, clamped), stored
    // premultiplied with rounding to the nearest integer.
    void clear(const Color& c);
    void flush() const;
    void markDirty() const;

    // Every pixel becomes alpha L = (2R + 3G + B) / 6 (integer arithmetic on
    // the stored premultiplied channels) with colour channels 0.
    void convertToLuminanceMask();
    // Straight RGBA bytes (r, g, b, a in memory order) of the premultiplied
    // pixels into `dst` (width * 4 bytes per row, `dstStride` apart): alpha 0
    // gives four zero bytes, otherwise channel * 255 / alpha, remainder
    // dropped. `dst` may be data() (in place, with dstStride == stride()).
    void copyToRgba(std::uint8_t* dst, int dstStride) const;

    // The cairo surface (for the layer's own use and for PNG writing in
    // tools); the handle keeps ownership.
    cairo_surface_t* native() const { return m_s; }

private:
    cairo_surface_t* m_s = nullptr;
};

}  // namespace swgfx

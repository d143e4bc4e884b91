/*
 * Manages ARGB32 pixel buffers through cairo's reference count. Refused input gives a null Surface
 * instead of an error, copies add a reference, moves hand it over and the destructor drops it.
 * Since copies share pixels, an edit through one handle shows in the others. The pixel loops do
 * nothing on a null handle, and clear() and convertToLuminanceMask() run between flush() and
 * markDirty() so that cairo's drawing and the direct writes stay in order.
 */
#include "graphics/Surface.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace swgfx {

Surface Surface::create(int width, int height)
{
    Surface out;
    // Both side limits can hold while the area is refused: 32767 x 8192 is 268427264 pixels and
    // passes, 32767 x 8193 is 268460031 and exceeds 1 << 28.
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
        std::int64_t(width) * height > kMaxSurfacePixels)
        return out;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports failure through an error surface, not a null pointer, so the status has to be
    // tested.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return out;
    }
    // cairo hands out zeroed memory for new image surfaces; the stride is
    // width * 4 for ARGB32 (a multiple of 4 already).
    out.m_s = s;
    return out;
}

Surface Surface::fromNative(cairo_surface_t* surface)
{
    Surface out;
    if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        out.m_s = cairo_surface_reference(surface);
    return out;
}

Surface::Surface(const Surface& o) : m_s(o.m_s ? cairo_surface_reference(o.m_s) : nullptr) {}

Surface& Surface::operator=(const Surface& o)
{
    // Comparing the cairo pointers covers self-assignment and also two handles that already share
    // one surface; neither needs a count change.
    if (o.m_s != m_s) {
        cairo_surface_t* old = m_s;
        m_s = o.m_s ? cairo_surface_reference(o.m_s) : nullptr;
        if (old)
            cairo_surface_destroy(old);
    }
    return *this;
}

Surface& Surface::operator=(Surface&& o) noexcept
{
    // Without this test a self-move would release the pixels and leave the handle null.
    if (this != &o) {
        if (m_s)
            cairo_surface_destroy(m_s);
        m_s = o.m_s;
        o.m_s = nullptr;
    }
    return *this;
}

Surface::~Surface()
{
    if (m_s)
        cairo_surface_destroy(m_s);
}

int Surface::width() const { return m_s ? cairo_image_surface_get_width(m_s) : 0; }
int Surface::height() const { return m_s ? cairo_image_surface_get_height(m_s) : 0; }
int Surface::stride() const { return m_s ? cairo_image_surface_get_stride(m_s) : 0; }
std::uint8_t* Surface::data() const { return m_s ? cairo_image_surface_get_data(m_s) : nullptr; }

void Surface::flush() const
{
    if (m_s)
        cairo_surface_flush(m_s);
}

void Surface::markDirty() const
{
    if (m_s)
        cairo_surface_mark_dirty(m_s);
}

void Surface::clear(const Color& c)
{
    if (!m_s)
        return;
    auto chan = [](float v) {
        // Written as a negated comparison so that NaN also becomes 0.
        if (!(v > 0))
            return 0.f;
        return v > 1 ? 1.f : v;
    };
    // Red 1 with alpha 0.5 gives 127.5 for both, which lround takes to 128, so the pixel is
    // 0x80800000. Colours are scaled by the clamped alpha, so none can exceed A.
    const float a = chan(c.a);
    const std::uint32_t A = std::uint32_t(std::lround(a * 255.f));
    const std::uint32_t R = std::uint32_t(std::lround(chan(c.r) * a * 255.f));
    const std::uint32_t G = std::uint32_t(std::lround(chan(c.g) * a * 255.f));
    const std::uint32_t B = std::uint32_t(std::lround(chan(c.b) * a * 255.f));
    const std::uint32_t pixel = (A << 24) | (R << 16) | (G << 8) | B;
    flush();
    const int w = width(), h = height();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* p = row(y);
        if (pixel == 0)
            std::memset(p, 0, std::size_t(w) * 4);
        else
            for (int x = 0; x < w; ++x)
                p[x] = pixel;
    }
    markDirty();
}

void Surface::convertToLuminanceMask()
{
    if (!m_s)
        return;
    flush();
    const int w = width(), h = height();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* p = row(y);
        // Plain loop: the compiler vectorises it; same result per pixel.
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = p[x];
            const std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            // The weights add up to 6, so the result stays within 0..255 and fits the alpha byte.
            // For 0xFF804020 it is (256 + 192 + 32) / 6 = 80, stored as 0x50000000.
            p[x] = ((2 * r + 3 * g + b) / 6) << 24;
        }
    }
    markDirty();
}

void Surface::copyToRgba(std::uint8_t* dst, int dstStride) const
{
    if (!m_s || !dst)
        return;
    flush();
    const int w = width(), h = height();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = row(y);
        std::uint8_t* out = dst + std::size_t(y) * std::size_t(dstStride);
        for (int x = 0; x < w; ++x) {
            // The whole pixel is read before its four bytes are written, which is what lets dst be
            // the same memory.
            const std::uint32_t v = src[x];
            const std::uint32_t a = v >> 24;
            std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                // Premultiplied channels are at most a, which keeps the quotient within a byte: 64
                // at alpha 128 gives 16320 / 128 = 127.
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
            }
            out[4 * x] = std::uint8_t(r);
            out[4 * x + 1] = std::uint8_t(g);
            out[4 * x + 2] = std::uint8_t(b);
            out[4 * x + 3] = std::uint8_t(a);
        }
    }
}

}  // namespace swgfx

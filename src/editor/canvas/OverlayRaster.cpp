/*
 * Composes the decorations in memory as premultiplied ARGB and shows them as one bitmap. The
 * marker builders make small pictures, AddMarker gives each an index, and Stamp and Line blend
 * into a pixel buffer allocated on first use. DrawTo turns the part that holds something into a
 * bitmap, which stays valid until Touch marks it outdated. OverlayProgress keeps one such raster
 * across paints and replaces it when the key or the area changes.
 */
#include "editor/canvas/OverlayRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "editor/canvas/PremultipliedImage.h"

namespace sw {

namespace {

// Coverage scales the alpha, and the colour channels are scaled by the same factor. Red 255 with
// alpha 128 at coverage 0.5 gives a = 0.251, so alpha and red both become 64: 0x40400000.
std::uint32_t Premultiply(const wxColour& colour, double coverage)
{
    const double a = std::clamp(coverage, 0.0, 1.0) * colour.Alpha() / 255.0;
    const auto channel = [a](unsigned char c) { return static_cast<std::uint32_t>(std::lround(c * a)); };
    return (static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24) | (channel(colour.Red()) << 16) |
           (channel(colour.Green()) << 8) | channel(colour.Blue());
}

// Source over destination, both premultiplied.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t inverse = 255 - (source >> 24);
    if (inverse == 0)
        return source;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xFF;
        const std::uint32_t d = (destination >> shift) & 0xFF;
        // The cap at 255 stops a rounded sum from carrying into the next channel. With source 64
        // at alpha 64 over 255, inverse is 191 and the sum is 64 + 191 = 255.
        result |= std::min<std::uint32_t>(255, s + (d * inverse + 127) / 255) << shift;
    }
    return result;
}

// A marker's pixel is the sum of what its parts cover, sampled 4 x 4 times
// per pixel so the round shapes keep their soft edges.
template <typename Paint>
OverlayMarker MakeMarker(int size, Paint paint)
{
    OverlayMarker marker;
    marker.width = marker.height = size;
    marker.centreX = marker.centreY = size / 2;
    marker.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint32_t pixel = 0;
            paint(x, y, pixel);
            marker.pixels[static_cast<std::size_t>(y) * size + x] = pixel;
        }
    return marker;
}

}  // namespace

OverlayMarker MakeCircleMarker(double radius, double penWidth, const wxColour& pen, const wxColour& fill)
{
    // Values that are not finite become 0 first, because clamp lets NaN through and converting
    // that to int for the size is undefined.
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, 64.0);
    penWidth = std::clamp(std::isfinite(penWidth) ? penWidth : 0.0, 0.0, 16.0);
    const double outer = radius + penWidth / 2;
    const double inner = radius - penWidth / 2;
    // Always even, so size / 2 is exact and the rim stays clear. Radius 3 with pen 1 gives outer
    // 3.5, size 10 and centre 5: the circle spans 1.5 to 8.5, leaving columns 0 and 9 empty.
    const int size = 2 * static_cast<int>(std::ceil(outer)) + 2;
    const double centre = size / 2;
    return MakeMarker(size, [&](int x, int y, std::uint32_t& pixel) {
        int filled = 0, stroked = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                const double dx = x + (sx + 0.5) / 4 - centre, dy = y + (sy + 0.5) / 4 - centre;
                const double d = std::sqrt(dx * dx + dy * dy);
                // Each of the 16 samples counts for the outline or the fill, never both. A pen
                // wider than the diameter makes inner negative, so the whole disc is outline;
                // without a pen the fill reaches the full radius.
                if (penWidth > 0 && d >= inner && d <= outer)
                    ++stroked;
                else if (d < (penWidth > 0 ? inner : radius))
                    ++filled;
            }
        pixel = Over(Premultiply(pen, stroked / 16.0), Premultiply(fill, filled / 16.0));
    });
}

OverlayMarker MakeSquareMarker(int side, const wxColour& pen, const wxColour& fill)
{
    side = std::clamp(side, 1, 128);
    OverlayMarker marker = MakeMarker(side, [&](int x, int y, std::uint32_t& pixel) {
        // Sides of 1 and 2 consist of edge pixels only and show no fill.
        const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
        pixel = Premultiply(edge ? pen : fill, 1.0);
    });
    return marker;
}

OverlayMarker StackMarkers(OverlayMarker below, const OverlayMarker& above)
{
    // Shift that puts both centres on one pixel: centres 5 and 2 give 3, so pixel 2 of the upper
    // marker lands on 5. The result keeps the lower marker's size and what sticks out is cut off,
    // so the larger marker belongs below.
    const int offsetX = below.centreX - above.centreX, offsetY = below.centreY - above.centreY;
    for (int y = 0; y < above.height; ++y)
        for (int x = 0; x < above.width; ++x) {
            const int bx = x + offsetX, by = y + offsetY;
            if (bx < 0 || by < 0 || bx >= below.width || by >= below.height)
                continue;
            std::uint32_t& pixel = below.pixels[static_cast<std::size_t>(by) * below.width + bx];
            pixel = Over(above.pixels[static_cast<std::size_t>(y) * above.width + x], pixel);
        }
    return below;
}

OverlayRaster::OverlayRaster(int left, int top, int width, int height)
    : m_left(left), m_top(top), m_width(std::max(0, width)), m_height(std::max(0, height))
{
    // The visible area of one window; a larger one would be a caller's
    // mistake and is drawn as nothing.
    constexpr long long kMaxPixels = 64LL * 1024 * 1024;
    // Multiplied as long long, since two large int sizes would overflow. A zero size makes IsEmpty
    // true, and Stamp and Line then write nothing.
    if (static_cast<long long>(m_width) * m_height > kMaxPixels)
        m_width = m_height = 0;
}

int OverlayRaster::AddMarker(OverlayMarker marker)
{
    // Markers are only appended, so an index stays valid as long as the raster lives.
    m_markers.push_back(std::move(marker));
    return static_cast<int>(m_markers.size()) - 1;
}

bool OverlayRaster::Covers(double x, double y, double margin) const
{
    return x >= m_left - margin && y >= m_top - margin && x <= m_left + m_width + margin &&
           y <= m_top + m_height + margin;
}

bool OverlayRaster::Meets(double left, double top, double right, double bottom, double margin) const
{
    return right >= m_left - margin && bottom >= m_top - margin && left <= m_left + m_width + margin &&
           top <= m_top + m_height + margin;
}

void OverlayRaster::Touch()
{
    // DrawTo reads m_pixels once this is set, so Touch may be called only after the buffer is
    // allocated.
    m_touched = true;
    m_bitmapCurrent = false;
}

void OverlayRaster::Blend(int x, int y, std::uint32_t premultiplied)
{
    // There is no bounds check here: callers clip x and y to the area first.
    std::uint32_t& pixel = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    pixel = Over(premultiplied, pixel);
}

void OverlayRaster::Stamp(int index, double x, double y)
{
    ++m_asked;
    if (IsEmpty() || index < 0 || index >= static_cast<int>(m_markers.size()) || !std::isfinite(x) ||
        !std::isfinite(y))
        return;
    const OverlayMarker& marker = m_markers[static_cast<std::size_t>(index)];
    // Besides saving work, this drops far-off points before they are rounded to integers, where a
    // huge coordinate would not fit.
    if (!Covers(x, y, marker.width + marker.height))
        return;
    const int cx = static_cast<int>(std::lround(x)) - m_left;
    const int cy = static_cast<int>(std::lround(y)) - m_top;
    if (m_pixels.empty()) {
        m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
        m_lastMarker.assign(m_pixels.size(), 0);
    }
    if (cx >= 0 && cy >= 0 && cx < m_width && cy < m_height) {
        std::uint16_t& last = m_lastMarker[static_cast<std::size_t>(cy) * m_width + cx];
        const auto mark = static_cast<std::uint16_t>(std::min(index + 1, 0xFFFF));
        if (last == mark)
            return;
        last = mark;
    }
    const int x0 = cx - marker.centreX, y0 = cy - marker.centreY;
    // Clips the marker to the area. With width 10, centre 5 and cx = 2, x0 is -3 and copying
    // starts at marker column 3; a marker wholly outside gives an empty range.
    const int fromX = std::max(0, -x0), toX = std::min(marker.width, m_width - x0);
    const int fromY = std::max(0, -y0), toY = std::min(marker.height, m_height - y0);
    for (int my = fromY; my < toY; ++my) {
        const std::uint32_t* source = &marker.pixels[static_cast<std::size_t>(my) * marker.width];
        for (int mx = fromX; mx < toX; ++mx)
            if (source[mx] != 0)
                Blend(x0 + mx, y0 + my, source[mx]);
    }
    Touch();
}

void OverlayRaster::Line(double x0, double y0, double x1, double y1, const wxColour& colour)
{
    ++m_asked;
    if (IsEmpty() || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Into the area's pixels, then clipped to it (Liang-Barsky), so a long
    // line costs what its visible part costs.
    x0 -= m_left, x1 -= m_left, y0 -= m_top, y1 -= m_top;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[] = {-dx, dx, -dy, dy};
    // The tiny amount taken off keeps the right and bottom edges outside, as pixel indices end at
    // m_width - 1 and m_height - 1.
    const double q[] = {x0, m_width - 1e-9 - x0, y0, m_height - 1e-9 - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return;
            continue;
        }
        // A negative p means the line enters across this edge and raises t0; a positive one means
        // it leaves and lowers t1. From x = -50 to 150 in an area 100 wide, the left edge gives
        // 0.25 and the right about 0.75.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return;
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    if (m_pixels.empty()) {
        m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
        m_lastMarker.assign(m_pixels.size(), 0);
    }
    const std::uint32_t pixel = Premultiply(colour, 1.0);
    // One step per pixel along the longer axis leaves no gaps. A line within a single point has 0
    // steps and still draws one pixel.
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay))));
    int lastX = std::numeric_limits<int>::min(), lastY = lastX;
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        const int px = std::clamp(static_cast<int>(std::floor(ax + t * (bx - ax))), 0, m_width - 1);
        const int py = std::clamp(static_cast<int>(std::floor(ay + t * (by - ay))), 0, m_height - 1);
        // Consecutive samples on one pixel are blended once, otherwise a translucent colour would
        // grow denser there.
        if (px == lastX && py == lastY)
            continue;
        lastX = px, lastY = py;
        Blend(px, py, pixel);
    }
    Touch();
}

void OverlayRaster::DrawTo(wxGraphicsContext& gc) const
{
    if (!m_touched)
        return;
    if (m_bitmapCurrent) {
        if (m_bitmap.IsOk())
            gc.DrawBitmap(m_bitmap, m_bitmapX, m_bitmapY, m_bitmap.GetWidth(), m_bitmap.GetHeight());
        return;
    }
    // Set before the scan, so a picture that proves fully transparent is remembered too, as an
    // invalid bitmap that later paints skip.
    m_bitmapCurrent = true;
    m_bitmap = wxBitmap();
    // Only the rows and columns that hold something become a bitmap.
    int left = m_width, right = -1, top = m_height, bottom = -1;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* row = &m_pixels[static_cast<std::size_t>(y) * m_width];
        int first = 0;
        while (first < m_width && row[first] == 0)
            ++first;
        if (first == m_width)
            continue;
        int last = m_width - 1;
        // Needs no lower bound: the scan from the left has already found a pixel that is not 0 in
        // this row.
        while (row[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < left || bottom < top)
        return;
    const int width = right - left + 1, height = bottom - top + 1;
    // Reads the rectangle in place: the pointer starts at its first pixel and the row distance
    // stays the full m_width.
    const wxImage image = ImageFromPremultiplied(&m_pixels[static_cast<std::size_t>(top) * m_width + left],
                                                 static_cast<std::size_t>(m_width),
                                                 width, height);
    m_bitmap = wxBitmap(image);
    m_bitmapX = m_left + left;
    m_bitmapY = m_top + top;
    gc.DrawBitmap(m_bitmap, m_bitmapX, m_bitmapY, width, height);
}

bool OverlayProgress::Continue(std::uint64_t key, int left, int top, int width, int height)
{
    if (m_raster && key == m_key && left == m_left && top == m_top && width == m_width && height == m_height)
        return true;
    // The new raster has no markers, so after a false result they must be registered again before
    // stamping, and the items start from 0.
    m_raster.emplace(left, top, width, height);
    m_key = key;
    m_left = left, m_top = top, m_width = width, m_height = height;
    next = 0;
    finished = false;
    return false;
}

}  // namespace sw

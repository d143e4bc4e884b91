// Small images for the tracer's tests, built in memory: planes of RGB and
// alpha bytes seen through the tracers' pixel view, and helpers that draw
// shapes with or without anti-aliased edges.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "trace/TraceTypes.h"

namespace trace_test {

// Alpha defaults to 255, so a colour given by three values is opaque.
struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 255;
};

// Alpha bytes are always stored, whatever the constructor was told; alphaPlane only decides
// whether View shows them and whether Paint treats alpha 0 as transparent.
class TestImage {
public:
    TestImage(int width, int height, Rgba fill = {255, 255, 255, 255}, bool alphaPlane = false)
        : m_width(width), m_height(height), m_alphaPlane(alphaPlane),
          m_rgb(static_cast<std::size_t>(width) * height * 3), m_alpha(static_cast<std::size_t>(width) * height)
    {
        Fill(fill);
    }
    void Fill(Rgba c)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                Set(x, y, c);
    }
    // The position must lie inside the image, as nothing here checks it. In a 40 pixel wide image
    // (3, 3) is pixel 123, with its colour at bytes 369 to 371.
    void Set(int x, int y, Rgba c)
    {
        const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
        m_rgb[3 * i] = c.r;
        m_rgb[3 * i + 1] = c.g;
        m_rgb[3 * i + 2] = c.b;
        m_alpha[i] = c.a;
    }
    Rgba Get(int x, int y) const
    {
        const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
        return {m_rgb[3 * i], m_rgb[3 * i + 1], m_rgb[3 * i + 2], m_alpha[i]};
    }
    // x1 and y1 are exclusive, and an empty range paints nothing. Alpha is replaced along with the
    // colour, whereas Paint keeps the alpha of pixels that already show something.
    void FillRect(int x0, int y0, int x1, int y1, Rgba c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, c);
    }
    // Paints `c` over the image where `inside(px, py)` holds, each pixel
    // weighted by the share of 8 x 8 samples inside (none: all or nothing
    // by the pixel centre). Over transparency the coverage becomes alpha.
    void Paint(const std::function<bool(double, double)>& inside, Rgba c, bool antialias = true)
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                double share = 0;
                if (antialias) {
                    int hits = 0;
                    // The samples sit at the centres of an 8 x 8 grid, from 0.0625 to 0.9375
                    // within the pixel, so none falls on a pixel border.
                    for (int sy = 0; sy < 8; ++sy)
                        for (int sx = 0; sx < 8; ++sx)
                            hits += inside(x + (sx + 0.5) / 8, y + (sy + 0.5) / 8) ? 1 : 0;
                    share = hits / 64.0;
                } else {
                    share = inside(x + 0.5, y + 0.5) ? 1 : 0;
                }
                // Untouched pixels are skipped; otherwise the transparent ones would take on the
                // colour of c at alpha 0.
                if (share <= 0)
                    continue;
                const Rgba under = Get(x, y);
                if (m_alphaPlane && under.a == 0) {
                    // Half coverage by an opaque colour gives 127.5, stored as alpha 128. The
                    // colour stays pure, since there is nothing below to mix with.
                    Set(x, y, {c.r, c.g, c.b, static_cast<unsigned char>(std::lround(share * c.a))});
                    continue;
                }
                // Black over white at a share of 0.25 gives 255 * 0.75 = 191.25, stored as 191.
                auto mix = [share](int top, int bottom) {
                    return static_cast<unsigned char>(std::lround(top * share + bottom * (1 - share)));
                };
                // The pixel keeps its alpha, and c.a has no effect on this path.
                Set(x, y, {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), under.a});
            }
        }
    }
    // The view only points into this image and must not outlive it. On a temporary it is good
    // until the end of the full expression, which is enough for a call that takes it as an
    // argument.
    sw::TracePixelView View() const
    {
        sw::TracePixelView view;
        view.width = m_width;
        view.height = m_height;
        view.rgb = m_rgb.data();
        view.alpha = m_alphaPlane ? m_alpha.data() : nullptr;
        return view;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    bool m_alphaPlane;
    std::vector<unsigned char> m_rgb;
    std::vector<unsigned char> m_alpha;
};

inline std::function<bool(double, double)> Circle(double cx, double cy, double r)
{
    // Captured by value, so the returned function does not depend on the arguments' lifetime.
    // Points exactly on the circle count as inside.
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline std::function<bool(double, double)> Rect(double x0, double y0, double x1, double y1)
{
    // Half open, so rectangles that share a side never both claim a sample. With x0 = 12.3, six of
    // the eight sample columns of pixel 12 lie inside, a share of 0.75.
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// How often `needle` occurs in `text`.
inline int CountOf(const std::string& text, const std::string& needle)
{
    int count = 0;
    // Goes on behind each hit, so overlapping hits count once. The needle must not be empty, or
    // the search would never advance.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// The values of every `attribute="..."` in order.
inline std::vector<std::string> AttributeValues(const std::string& svg, const std::string& attribute)
{
    std::vector<std::string> values;
    // The leading space keeps "d" from matching the end of "id", and the equals sign with its
    // quote keeps "fill" from matching "fill-rule".
    const std::string key = " " + attribute + "=\"";
    for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const std::size_t begin = at + key.size();
        values.push_back(svg.substr(begin, svg.find('"', begin) - begin));
    }
    return values;
}

// The numbers of path data in order (command letters skipped).
inline std::vector<double> PathNumbers(const std::string& data)
{
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            // A minus sign ends the run, so "10-5" yields 10 and -5. Exponents are not understood:
            // the letter splits the number in two.
            while (end < data.size() && (data[end] == '.' || (data[end] >= '0' && data[end] <= '9')))
                ++end;
            double value = 0;
            // from_chars ignores the locale, so the point is always the decimal sign. On failure
            // it leaves value alone, and a lone "-" counts as 0.
            std::from_chars(data.data() + i, data.data() + end, value);
            numbers.push_back(value);
            i = end;
        } else {
            ++i;
        }
    }
    return numbers;
}

}  // namespace trace_test

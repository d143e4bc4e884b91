/*
 * Turns a map of palette indexes into an SVG of stacked filled paths, one per colour in use, with
 * the most frequent colour at the bottom. UpsampleIndexMap2x can first double the map, using the
 * coverage of mixed edge pixels to place the border more finely; `scale` then tells
 * WriteColorLayersSvg how many map pixels make up one image pixel. Each layer is described by a
 * pixel test, traced to path data and appended. An observer set beforehand on the same thread is
 * shown each layer as it is traced.
 */
#include <algorithm>
#include <utility>
#include <numeric>
#include <string>
#include <vector>

#include "trace/TraceSteps.h"

namespace sw {

namespace {

// How much of colour k a map pixel holds, out of 255.
int AmountOfColour(int k, unsigned char index, const CoverageEntry& entry)
{
    // With coverage 100 the index colour holds 155 and the secondary colour 100. If both are k the
    // sum is 255.
    return (index == k ? 255 - entry.coverage : 0) + (entry.secondary == k ? entry.coverage : 0);
}

// One per thread, so setting an observer does not affect traces running on other threads. An empty
// one switches it off.
thread_local ColorLayerObserver t_layerObserver;

}  // namespace

void SetColorLayerObserver(ColorLayerObserver observer) { t_layerObserver = std::move(observer); }

// Both maps need width * height entries, row by row. A pixel without coverage is copied to its
// four sub-pixels; a mixed one lets each sub-pixel choose between its two colours by the
// neighbours on that side.
std::vector<unsigned char> UpsampleIndexMap2x(int width, int height, const std::vector<unsigned char>& indexMap,
                                              const std::vector<CoverageEntry>& coverageMap)
{
    const int doubledWidth = 2 * width;
    std::vector<unsigned char> doubled(static_cast<std::size_t>(doubledWidth) * 2 * height);
    auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = at(x, y);
            const unsigned char d = indexMap[i];
            const CoverageEntry entry = coverageMap[i];
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    unsigned char value = d;
                    if (entry.coverage != 0) {
                        const int f = entry.secondary;
                        const int bias = f == d ? 0 : 9 * (255 - 2 * entry.coverage);
                        // At the border the clamp makes the pixel its own neighbour, so nothing
                        // outside the map is read.
                        const int ny = std::clamp(y + (sy == 0 ? -1 : 1), 0, height - 1);
                        const int nx = std::clamp(x + (sx == 0 ? -1 : 1), 0, width - 1);
                        auto balance = [&](std::size_t n) {
                            return AmountOfColour(d, indexMap[n], coverageMap[n]) -
                                   AmountOfColour(f, indexMap[n], coverageMap[n]);
                        };
                        // The pixel itself, its two side neighbours and the diagonal one weigh 9,
                        // 3, 3 and 1, as in bilinear interpolation. With coverage 100 the bias is
                        // 9 * 55 = 495; three neighbours wholly of the secondary colour add 7 *
                        // -255 and give -1290, so the sub-pixel switches. A tie keeps the index
                        // colour.
                        const int score =
                            bias + 3 * (balance(at(x, ny)) + balance(at(nx, y))) + balance(at(nx, ny));
                        if (score < 0)
                            value = static_cast<unsigned char>(f);
                    }
                    doubled[static_cast<std::size_t>(2 * y + sy) * doubledWidth + 2 * x + sx] = value;
                }
            }
        }
    }
    return doubled;
}

// On failure svgOut is unchanged, but the curve settings in params have been overwritten unless no
// colour was in use. The palette may hold at most kNoColour + 1 entries, the size of the tables
// below.
bool WriteColorLayersSvg(const std::vector<RgbaColour>& palette, const std::vector<unsigned char>& map, int width,
                         int height, int scale, potrace_param_t& params, std::string& svgOut)
{
    const int mapWidth = width * scale;
    const int mapHeight = height * scale;
    std::vector<long long> counts(kNoColour + 1, 0);
    for (const unsigned char index : map)
        if (index < palette.size())
            ++counts[index];
    std::vector<int> order;
    for (int index = 0; index < static_cast<int>(palette.size()); ++index)
        if (counts[index] > 0)
            order.push_back(index);
    // A stable sort keeps equally frequent colours in palette order, so the same input gives the
    // same stacking.
    std::stable_sort(order.begin(), order.end(), [&counts](int a, int b) { return counts[a] > counts[b]; });
    if (order.empty())
        return false;
    std::vector<int> rank(kNoColour + 1, 0);
    for (std::size_t position = 0; position < order.size(); ++position)
        rank[order[position]] = static_cast<int>(position);

    const int smaller = std::min(width, height);
    params.turdsize = 0;
    // An alphamax of 0 makes potrace keep every corner, so images under 4 pixels on a side get
    // straight edges.
    params.alphamax = smaller >= 4 ? 0.65 : 0.0;
    params.opticurve = 1;
    // Measured in map pixels, hence the factor: a smaller side of 320 gives 0.5, and 1.0 in a
    // doubled map, which is the same distance in the image.
    params.opttolerance = scale * std::clamp(smaller / 640.0, 0.2, 0.65);

    auto opaque = [&palette](int index) { return index < static_cast<int>(palette.size()) && palette[index].a == 255; };
    std::string svg;
    AppendSvgRoot(svg, width, height);
    std::string data;
    for (const int layer : order) {
        auto indexAt = [&map, mapWidth](int x, int y) { return map[static_cast<std::size_t>(y) * mapWidth + x]; };
        auto hasNeighbour = [&](int x, int y, int index) {
            return (x > 0 && indexAt(x - 1, y) == index) || (x + 1 < mapWidth && indexAt(x + 1, y) == index) ||
                   (y > 0 && indexAt(x, y - 1) == index) || (y + 1 < mapHeight && indexAt(x, y + 1) == index);
        };
        const bool layerOpaque = opaque(layer);
        // An opaque layer reaches one pixel (two sub-pixels in a doubled
        // map) under the opaque layers above it, so that no hairline of the
        // background shows between neighbouring colours.
        auto isLayerPixel = [&](int x, int y) {
            const int m = indexAt(x, y);
            if (m == layer)
                return true;
            // Translucent colours do not take part, since an overlap would show through them. The
            // opaque test also stops indexes beyond the palette before their rank is looked up.
            if (m == kNoColour || !layerOpaque || !opaque(m))
                return false;
            if (rank[m] <= rank[layer])
                return false;
            if (hasNeighbour(x, y, layer))
                return true;
            if (scale == 1)
                return false;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int j = 0; j < 4; ++j) {
                if (nx[j] < 0 || ny[j] < 0 || nx[j] >= mapWidth || ny[j] >= mapHeight)
                    continue;
                // The second step goes only through a pixel that a higher opaque layer covers. In
                // a doubled row A A B B B, with A below B, A's mask takes in the first two B.
                const int n = indexAt(nx[j], ny[j]);
                if (opaque(n) && rank[n] > rank[layer] && hasNeighbour(nx[j], ny[j], layer))
                    return true;
            }
            return false;
        };
        // Dividing by scale brings the path back to image units. One layer that fails, comes out
        // empty or exceeds the size limit gives up the whole drawing.
        if (!TraceBitmapMaskToPathData(mapWidth, mapHeight, isLayerPixel, params, 1.0 / scale, 1.0 / scale, data) ||
            data.empty() || svg.size() + data.size() > kMaxTraceSvgBytes)
            return false;
        // The mask is evaluated a second time only when somebody is watching.
        if (t_layerObserver) {
            std::vector<unsigned char> ink(map.size());
            for (int y = 0; y < mapHeight; ++y)
                for (int x = 0; x < mapWidth; ++x)
                    ink[static_cast<std::size_t>(y) * mapWidth + x] = isLayerPixel(x, y) ? 1 : 0;
            t_layerObserver(mapWidth, mapHeight, ink, scale, params, data);
        }
        const RgbaColour& colour = palette[layer];
        svg += "<path fill=\"";
        AppendHexColour(svg, colour.r, colour.g, colour.b);
        svg += '"';
        if (colour.a != 255) {
            svg += " fill-opacity=\"";
            AppendFixed3(svg, colour.a / 255.0);
            svg += '"';
        }
        svg += " stroke=\"none\" fill-rule=\"nonzero\" d=\"";
        svg += data;
        svg += "\"/>";
    }
    svg += "</svg>";
    svgOut = std::move(svg);
    return true;
}

}  // namespace sw

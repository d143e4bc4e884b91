/*
 * Reduces an image to at most 16 colours and one palette index for each pixel, then passes both to
 * the layer writer to become SVG. Run drives the steps over shared members: pixels fall into
 * coarse colour bins, the bins yield a palette, and each used bin is matched to it. Passes over
 * the index map then settle blended edges, specks and half-transparent rims, noting in m_coverage
 * how much of a second colour a pixel holds. The edge pass still reads the bins, and m_hasCoverage
 * must be settled before it.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "trace/TraceSteps.h"

namespace sw {

namespace {

// 5 bits of each colour channel and 4 of alpha: a 19-bit key.
constexpr std::uint32_t kColourBinCount = 524288;
// One past the last real key, given to pixels that fall in no bin. The lookup tables in Run have
// an extra entry for it; m_bins has none.
constexpr std::uint32_t kNoBin = kColourBinCount;
// Images from this smaller side on may be smoothed and cleaned of specks.
constexpr int kBusyMinSide = 48;

// Holds channel sums, not averages; BinMean does the division. An unused bin has count 0.
struct ColourBin {
    std::uint32_t r = 0, g = 0, b = 0, a = 0, count = 0;
};

struct HistogramEntry {
    RgbaColour colour;
    std::uint32_t count = 0;
};

std::uint32_t BinKey(int r, int g, int b, int a)
{
    // Full opacity has alpha class 15 to itself and 224 to 254 share 14, so opaque and translucent
    // pixels never meet in a bin, and the mean of an opaque bin keeps alpha 255. Opaque 200, 100,
    // 50 gives 25 << 14 | 12 << 9 | 6 << 4 | 15 = 415855.
    const int a4 = a == 255 ? 15 : a >= 224 ? 14 : a >> 4;
    return static_cast<std::uint32_t>((r >> 3) << 14 | (g >> 3) << 9 | (b >> 3) << 4 | a4);
}

// The bin must hold at least one pixel, as count is the divisor. Adding half the count rounds to
// the nearest level: a red sum of 602 over 3 pixels gives (602 + 1) / 3 = 201.
RgbaColour BinMean(const ColourBin& bin)
{
    const std::uint32_t half = bin.count / 2;
    return {static_cast<unsigned char>((bin.r + half) / bin.count), static_cast<unsigned char>((bin.g + half) / bin.count),
            static_cast<unsigned char>((bin.b + half) / bin.count), static_cast<unsigned char>((bin.a + half) / bin.count)};
}

// Distance on premultiplied values, alpha weighted most.
long long ColourDistance(const RgbaColour& p, const RgbaColour& q)
{
    // Scaling by 255 brings alpha to the 0 to 65025 range of the premultiplied channels. The
    // result is a weighted squared length and needs 64 bits: opaque white against empty gives 13 x
    // 65025^2.
    const long long da = (static_cast<long long>(p.a) - q.a) * 255;
    const long long dr = static_cast<long long>(p.r) * p.a - static_cast<long long>(q.r) * q.a;
    const long long dg = static_cast<long long>(p.g) * p.a - static_cast<long long>(q.g) * q.a;
    const long long db = static_cast<long long>(p.b) * p.a - static_cast<long long>(q.b) * q.a;
    return 5 * da * da + 2 * (dr * dr + 2 * dg * dg + db * db);
}

// Compares plain channels, not premultiplied ones. The relation is not transitive: red 120 is
// close to both 100 and 140, which are not close to each other, so the order in which colours are
// accepted matters.
bool CloseColours(const RgbaColour& p, const RgbaColour& q)
{
    return std::abs(p.a - q.a) <= 8 && std::abs(p.r - q.r) <= 20 && std::abs(p.g - q.g) <= 20 &&
           std::abs(p.b - q.b) <= 20;
}

// Two colours tie only when all four channels are equal, so sorting gives a repeatable order and
// brings duplicates together for std::unique.
bool ColourLess(const RgbaColour& p, const RgbaColour& q)
{
    if (p.r != q.r)
        return p.r < q.r;
    if (p.g != q.g)
        return p.g < q.g;
    if (p.b != q.b)
        return p.b < q.b;
    return p.a < q.a;
}

int Channel(const RgbaColour& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : axis == 2 ? c.b : c.a; }

// Serves one conversion. The view and the options are held by reference and must outlive the
// object.
class ColourQuantizer {
public:
    ColourQuantizer(const TracePixelView& view, const TraceOptions& options)
        : m_view(view), m_options(options), m_width(view.width), m_height(view.height),
          m_pixels(static_cast<std::size_t>(view.width) * view.height)
    {
    }

    bool Run(potrace_param_t& params, std::string& svgOut);

private:
    std::vector<HistogramEntry> BuildColorBins(bool smoothing, bool& variety);
    void DetectFlatPalette(std::vector<HistogramEntry>& list, int k);
    std::vector<RgbaColour> MedianCutPalette(std::vector<HistogramEntry> list, int k);
    bool IsTexturedImage() const;
    void SnapAntialiasedEdges();
    void RemoveSpeckles(int limit);
    void MarkAlphaEdgeCoverage();
    // An index past the palette's end is refused before the lookup.
    bool OpaqueIndex(int index) const
    {
        return index < static_cast<int>(m_palette.size()) && m_palette[index].a == 255;
    }
    std::size_t At(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }

    const TracePixelView& m_view;
    const TraceOptions& m_options;
    int m_width;
    int m_height;
    std::size_t m_pixels;
    std::vector<ColourBin> m_bins;
    // Bin key of each pixel, or kNoBin where the pixel counts as transparent.
    std::vector<std::uint32_t> m_binMap;
    bool m_hasEmptyPixel = false;
    std::vector<RgbaColour> m_palette;
    std::vector<unsigned char> m_binIndex;
    // Palette index of a bin, set only where bin and palette colour are both opaque and within 8
    // levels on r, g and b; otherwise kNoColour.
    std::vector<unsigned char> m_closeIndex;
    std::vector<unsigned char> m_indexMap;
    // The other colour a pixel contains and that colour's share of 255. Filled only when
    // m_hasCoverage is set.
    std::vector<CoverageEntry> m_coverage;
    bool m_hasCoverage = false;
};

// Rebuilds m_bins and m_binMap from scratch and returns the means of the used bins in key order.
// Run may call it twice, and the smoothed pass then replaces the first. variety tells whether
// opaque pixels within one bin differ in colour; it stays false when smoothing.
std::vector<HistogramEntry> ColourQuantizer::BuildColorBins(bool smoothing, bool& variety)
{
    m_bins.assign(kColourBinCount, ColourBin{});
    m_binMap.assign(m_pixels, kNoBin);
    m_hasEmptyPixel = false;
    variety = false;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = At(x, y);
            int a = m_view.Alpha(i);
            if (a > 0 && a < 255) {
                // Anti-aliased rims next to transparency snap to the
                // plateau they belong to or vanish, so that they do not
                // become layers of their own.
                const NeighbourStats stats = GatherNeighbourStats(m_view, x, y, a);
                if (a > 247 && stats.largestSimilarAlpha == 255)
                    a = 255;
                // The rim goes to whichever end is nearer. With a largest similar alpha of 255, a
                // pixel at 100 vanishes (200 < 255) and one at 128 becomes 255. Only the local
                // value changes; MarkAlphaEdgeCoverage reads the original alpha from the view
                // again.
                if (stats.touchesTransparency && stats.similar < 3 && stats.largestSimilarAlpha >= a + 24)
                    a = 2 * a < stats.largestSimilarAlpha ? 0 : stats.largestSimilarAlpha;
            }
            if (a <= 0) {
                m_hasEmptyPixel = true;
                continue;
            }
            const unsigned char* rgb = m_view.Rgb(i);
            int r = rgb[0], g = rgb[1], b = rgb[2];
            // The centre counts four times and each opaque neighbour within 24 levels on all
            // channels once, so noise is averaged while strong edges stay sharp. A red of 100
            // among eight of 106 gives (400 + 848 + 6) / 12 = 104. Neighbours come from the view,
            // not from smoothed values, so the scan order has no influence.
            if (smoothing && a == 255 && x > 0 && y > 0 && x + 1 < m_width && y + 1 < m_height) {
                int sr = 4 * r, sg = 4 * g, sb = 4 * b, weight = 4;
                for (int ny = y - 1; ny <= y + 1; ++ny) {
                    for (int nx = x - 1; nx <= x + 1; ++nx) {
                        if (nx == x && ny == y)
                            continue;
                        const std::size_t n = At(nx, ny);
                        if (m_view.Alpha(n) != 255)
                            continue;
                        const unsigned char* q = m_view.Rgb(n);
                        if (std::abs(q[0] - rgb[0]) > 24 || std::abs(q[1] - rgb[1]) > 24 || std::abs(q[2] - rgb[2]) > 24)
                            continue;
                        sr += q[0];
                        sg += q[1];
                        sb += q[2];
                        ++weight;
                    }
                }
                r = (sr + weight / 2) / weight;
                g = (sg + weight / 2) / weight;
                b = (sb + weight / 2) / weight;
            }
            const std::uint32_t key = BinKey(r, g, b, a);
            ColourBin& bin = m_bins[key];
            // Compares the new pixel with the running mean without a division, and must do so
            // before the pixel joins the sums. Two pixels of red 200 have the sum 400; a third of
            // 201 gives 2 x 201 = 402 and sets variety.
            if (!smoothing && a == 255 && bin.count > 0 &&
                (bin.count * static_cast<std::uint32_t>(r) != bin.r ||
                 bin.count * static_cast<std::uint32_t>(g) != bin.g ||
                 bin.count * static_cast<std::uint32_t>(b) != bin.b))
                variety = true;
            bin.r += static_cast<std::uint32_t>(r);
            bin.g += static_cast<std::uint32_t>(g);
            bin.b += static_cast<std::uint32_t>(b);
            bin.a += static_cast<std::uint32_t>(a);
            ++bin.count;
            m_binMap[i] = key;
        }
    }
    std::vector<HistogramEntry> list;
    for (std::uint32_t key = 0; key < kColourBinCount; ++key)
        if (m_bins[key].count > 0)
            list.push_back({BinMean(m_bins[key]), m_bins[key].count});
    return list;
}

// Replaces the list by a few flat colours if these explain nearly the whole image, and leaves it
// untouched otherwise. A bin counts as flat when more than two of its pixels have all four direct
// neighbours in the same bin, which one-pixel-wide blends along an edge do not.
void ColourQuantizer::DetectFlatPalette(std::vector<HistogramEntry>& list, int k)
{
    std::vector<std::uint32_t> interior(kColourBinCount, 0);
    for (int y = 1; y + 1 < m_height; ++y) {
        for (int x = 1; x + 1 < m_width; ++x) {
            const std::uint32_t key = m_binMap[At(x, y)];
            if (key != kNoBin && key == m_binMap[At(x - 1, y)] && key == m_binMap[At(x + 1, y)] &&
                key == m_binMap[At(x, y - 1)] && key == m_binMap[At(x, y + 1)])
                ++interior[key];
        }
    }
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t key = 0; key < kColourBinCount; ++key)
        if (interior[key] > 2)
            candidates.push_back(key);
    // The largest areas come first, so of two close colours the one with the bigger area is
    // accepted. Ties stay in key order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&interior](std::uint32_t a, std::uint32_t b) { return interior[a] > interior[b]; });
    std::vector<HistogramEntry> accepted;
    for (const std::uint32_t key : candidates) {
        const RgbaColour colour = BinMean(m_bins[key]);
        const bool close = std::any_of(accepted.begin(), accepted.end(),
                                       [&colour](const HistogramEntry& e) { return CloseColours(colour, e.colour); });
        if (close)
            continue;
        accepted.push_back({colour, m_bins[key].count});
        // More than k distinct flat colours do not fit the palette, so the full list is left for
        // the median cut.
        if (static_cast<int>(accepted.size()) > k)
            return;
    }
    if (accepted.empty())
        return;
    // Weights are pixel count times alpha, so faint pixels matter less. Of 1000 opaque pixels at
    // least 940 must be close to an accepted colour; the other colours then no longer influence
    // the palette.
    double total = 0, near = 0;
    for (const HistogramEntry& entry : list) {
        const double weight = static_cast<double>(entry.count) * entry.colour.a;
        total += weight;
        if (std::any_of(accepted.begin(), accepted.end(),
                        [&entry](const HistogramEntry& e) { return CloseColours(entry.colour, e.colour); }))
            near += weight;
    }
    if (near >= 0.94 * total)
        list = std::move(accepted);
}

// Splits the list into at most k boxes and averages each one. The list is taken by value because
// it is sorted in place; boxes are index ranges in it, and sorting one range leaves the others
// valid. Fewer than k colours may come back, as boxes without spread are not split and equal
// averages are merged.
std::vector<RgbaColour> ColourQuantizer::MedianCutPalette(std::vector<HistogramEntry> list, int k)
{
    struct Box {
        std::size_t begin, end;
        long long score;
        int axis;
    };
    auto score = [&list](Box& box) {
        box.score = 0;
        box.axis = 0;
        if (box.end - box.begin <= 1)
            return;
        static constexpr long long kWeights[4] = {2, 4, 2, 5};
        for (int axis = 0; axis < 4; ++axis) {
            long long w = 0, s1 = 0, s2 = 0;
            for (std::size_t i = box.begin; i < box.end; ++i) {
                const long long x = Channel(list[i].colour, axis);
                w += list[i].count;
                s1 += list[i].count * x;
                s2 += list[i].count * x * x;
            }
            // Weighted sum of squared deviations from the mean, times the axis weight. Red 100
            // with count 10 and red 104 with count 30 give (40 x 424480 - 4120^2) / 40 = 120,
            // doubled to 240. The integer division can turn a tiny spread into 0: two single
            // pixels one level apart give 1 / 2 = 0.
            const long long value = (w * s2 - s1 * s1) / w * kWeights[axis];
            if (value > box.score) {
                box.score = value;
                box.axis = axis;
            }
        }
    };
    std::vector<Box> boxes;
    boxes.push_back({0, list.size(), 0, 0});
    score(boxes.back());
    while (static_cast<int>(boxes.size()) < k) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].score > boxes[best].score)
                best = i;
        if (boxes[best].score == 0)
            break;
        Box box = boxes[best];
        const int axis = box.axis;
        std::sort(list.begin() + static_cast<std::ptrdiff_t>(box.begin), list.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [axis](const HistogramEntry& p, const HistogramEntry& q) {
                      const int a = Channel(p.colour, axis), b = Channel(q.colour, axis);
                      if (a != b)
                          return a < b;
                      return ColourLess(p.colour, q.colour);
                  });
        long long total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += list[i].count;
        const long long half = (total + 1) / 2;
        long long running = 0;
        // The loop stops before the last entry, so both parts hold at least one. Counts 5, 1, 1
        // have half 4 and split after the first; counts 1, 1, 5 do not reach 4 in the loop and
        // keep this default, which leaves the last entry alone.
        std::size_t split = box.end - 1;
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            running += list[i].count;
            if (running >= half) {
                split = i + 1;
                break;
            }
        }
        Box lower{box.begin, split, 0, 0};
        Box upper{split, box.end, 0, 0};
        score(lower);
        score(upper);
        boxes[best] = lower;
        boxes.push_back(upper);
    }
    std::vector<RgbaColour> palette;
    for (const Box& box : boxes) {
        std::uint64_t w = 0, s[4] = {0, 0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            w += list[i].count;
            for (int axis = 0; axis < 4; ++axis)
                s[axis] += static_cast<std::uint64_t>(list[i].count) * Channel(list[i].colour, axis);
        }
        if (w == 0)
            continue;
        palette.push_back({static_cast<unsigned char>((s[0] + w / 2) / w), static_cast<unsigned char>((s[1] + w / 2) / w),
                           static_cast<unsigned char>((s[2] + w / 2) / w), static_cast<unsigned char>((s[3] + w / 2) / w)});
    }
    std::sort(palette.begin(), palette.end(), ColourLess);
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

// Samples every second pixel in both directions. A sample is smooth when its four neighbours are
// opaque and within 12 levels, and varied when one of them also differs by more than 1. The image
// is textured if at least 8 samples vary and they exceed 1 in 100 of the smooth ones: with 5000
// smooth, 60 varied are enough and 40 are not.
bool ColourQuantizer::IsTexturedImage() const
{
    long long smooth = 0, varied = 0;
    for (int y = 1; y + 1 < m_height; y += 2) {
        for (int x = 1; x + 1 < m_width; x += 2) {
            const std::size_t i = At(x, y);
            if (m_view.Alpha(i) != 255)
                continue;
            const unsigned char* p = m_view.Rgb(i);
            bool allClose = true, someVaried = false;
            for (const std::size_t n : {At(x - 1, y), At(x + 1, y), At(x, y - 1), At(x, y + 1)}) {
                const unsigned char* q = m_view.Rgb(n);
                if (m_view.Alpha(n) != 255) {
                    allClose = false;
                    break;
                }
                int largest = 0;
                for (int c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(q[c] - p[c]));
                if (largest > 12) {
                    allClose = false;
                    break;
                }
                if (largest > 1)
                    someVaried = true;
            }
            if (allClose) {
                ++smooth;
                if (someVaried)
                    ++varied;
            }
        }
    }
    return varied > 7 && smooth < 100 * varied;
}

// Gives pixels that look like a blend of two flat colours nearby to the nearer of the two, rather
// than to a third palette colour that resembles the blend. Surroundings are judged through
// m_binMap and m_closeIndex, which the loop leaves alone, so writing m_indexMap in place does not
// affect later pixels.
void ColourQuantizer::SnapAntialiasedEdges()
{
    std::array<bool, kNoColour + 1> flat{};
    auto closeAt = [this](std::size_t i) {
        return m_binMap[i] == kNoBin ? kNoColour : m_closeIndex[m_binMap[i]];
    };
    for (int y = 1; y + 1 < m_height; ++y) {
        for (int x = 1; x + 1 < m_width; ++x) {
            const unsigned char c = closeAt(At(x, y));
            if (c != kNoColour && c == closeAt(At(x - 1, y)) && c == closeAt(At(x + 1, y)) &&
                c == closeAt(At(x, y - 1)) && c == closeAt(At(x, y + 1)))
                flat[c] = true;
        }
    }
    // A blend needs two flat colours.
    if (std::count(flat.begin(), flat.end(), true) < 2)
        return;
    std::vector<int> present;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = At(x, y);
            const int index = m_indexMap[i];
            if (!OpaqueIndex(index) || (flat[index] && closeAt(i) != kNoColour))
                continue;
            RgbaColour colour;
            if (m_hasCoverage) {
                const unsigned char* rgb = m_view.Rgb(i);
                colour = {rgb[0], rgb[1], rgb[2], static_cast<unsigned char>(m_view.Alpha(i))};
            } else {
                colour = BinMean(m_bins[m_binMap[i]]);
            }
            // The view's own alpha can be lower than the one the bin was given, where
            // BuildColorBins raised it; such pixels keep their index.
            if (colour.a != 255)
                continue;
            std::array<bool, kNoColour + 1> seen{};
            for (int ny = std::max(0, y - 2); ny <= std::min(m_height - 1, y + 2); ++ny)
                for (int nx = std::max(0, x - 2); nx <= std::min(m_width - 1, x + 2); ++nx) {
                    const unsigned char c = closeAt(At(nx, ny));
                    if (c != kNoColour && flat[c])
                        seen[c] = true;
                }
            present.clear();
            for (int c = 0; c < kNoColour; ++c)
                if (seen[c])
                    present.push_back(c);
            // Limit for the distance from the line between two colours. It equals 2 x (12 x
            // 255)^2, the ColourDistance of two opaque colours 12 levels apart in red alone. A
            // pixel with no pair below it keeps its palette colour.
            double best = 18727200.0;
            for (std::size_t p = 0; p < present.size(); ++p) {
                for (std::size_t q = p + 1; q < present.size(); ++q) {
                    const int l = present[p], h = present[q];
                    const double c = static_cast<double>(ColourDistance(colour, m_palette[l]));
                    const double b = static_cast<double>(ColourDistance(m_palette[l], m_palette[h]));
                    const double v = static_cast<double>(ColourDistance(colour, m_palette[h]));
                    if (b <= 0)
                        continue;
                    // ColourDistance is a squared length, so three distances give the position w
                    // along the line from l to h and the squared offset from that line. For reds 0
                    // and 200 and a pixel of 50, b : c : v is 40000 : 2500 : 22500, so w = 20000 /
                    // 80000 = 0.25 and off = 0. The pixel takes l, and coverage records h with
                    // 0.25 x 255, rounded to 64.
                    const double w = (b + c - v) / (2 * b);
                    const double off = c - w * w * b;
                    if (w > 0 && w < 1 && off < best) {
                        m_indexMap[i] = static_cast<unsigned char>(w < 0.5 ? l : h);
                        if (m_hasCoverage)
                            m_coverage[i] = {static_cast<unsigned char>(w < 0.5 ? h : l),
                                             static_cast<unsigned char>(std::lround(std::min(w, 1 - w) * 255))};
                        best = off;
                    }
                }
            }
        }
    }
}

// Flood-fills each region of an opaque colour, diagonals included, and repaints regions of at most
// limit pixels in the opaque colour that borders them most. Regions and votes are read from
// m_indexMap while changes go to a copy, so one repainted speck does not alter the votes for the
// next.
void ColourQuantizer::RemoveSpeckles(int limit)
{
    std::vector<unsigned char> result = m_indexMap;
    std::vector<unsigned char> visited(m_pixels, 0);
    std::vector<std::size_t> region, stack;
    for (std::size_t start = 0; start < m_pixels; ++start) {
        const int index = m_indexMap[start];
        if (visited[start] || !OpaqueIndex(index))
            continue;
        region.clear();
        stack.assign(1, start);
        visited[start] = 1;
        while (!stack.empty()) {
            const std::size_t p = stack.back();
            stack.pop_back();
            region.push_back(p);
            const int px = static_cast<int>(p % m_width), py = static_cast<int>(p / m_width);
            for (int ny = std::max(0, py - 1); ny <= std::min(m_height - 1, py + 1); ++ny)
                for (int nx = std::max(0, px - 1); nx <= std::min(m_width - 1, px + 1); ++nx) {
                    const std::size_t n = At(nx, ny);
                    if (!visited[n] && m_indexMap[n] == index) {
                        // Marked when pushed, not when popped, so a pixel enters the stack once.
                        visited[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
        if (static_cast<int>(region.size()) > limit)
            continue;
        std::array<long long, kNoColour + 1> votes{};
        for (const std::size_t p : region) {
            const int px = static_cast<int>(p % m_width), py = static_cast<int>(p / m_width);
            for (int ny = std::max(0, py - 1); ny <= std::min(m_height - 1, py + 1); ++ny)
                for (int nx = std::max(0, px - 1); nx <= std::min(m_width - 1, px + 1); ++nx) {
                    const int n = m_indexMap[At(nx, ny)];
                    if ((nx != px || ny != py) && n != index && OpaqueIndex(n))
                        ++votes[n];
                }
        }
        int winner = -1;
        // Ties go to the lowest palette index. A speck that touches no other opaque colour has no
        // winner and stays.
        for (int c = 0; c < kNoColour; ++c)
            if (votes[c] > 0 && (winner < 0 || votes[c] > votes[winner]))
                winner = c;
        if (winner < 0)
            continue;
        for (const std::size_t p : region) {
            result[p] = static_cast<unsigned char>(winner);
            // The recorded share belonged to the old colour and does not apply to the new one.
            if (m_hasCoverage)
                m_coverage[p] = CoverageEntry{};
        }
    }
    m_indexMap = std::move(result);
}

// Turns half-transparent pixels on the outline of an opaque shape into partly covered ones. A
// pixel qualifies if one neighbour is fully transparent and an opaque one has a similar colour.
// Neighbour indices count only where the alpha is 255, and this pass does not change those, so it
// can update in place. m_coverage must be allocated.
void ColourQuantizer::MarkAlphaEdgeCoverage()
{
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = At(x, y);
            const int alpha = m_view.Alpha(i);
            const int own = m_indexMap[i];
            if (alpha <= 0 || alpha >= 255 || !(own == kNoColour || OpaqueIndex(own)))
                continue;
            const unsigned char* rgb = m_view.Rgb(i);
            bool touches = false;
            int match = -1;
            for (int ny = std::max(0, y - 1); ny <= std::min(m_height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(m_width - 1, x + 1); ++nx) {
                    const std::size_t n = At(nx, ny);
                    const int a = m_view.Alpha(n);
                    if (a == 0)
                        touches = true;
                    const int t = m_indexMap[n];
                    // A pixel that already has a palette colour may match just that one; a pixel
                    // without may take the colour of any opaque neighbour.
                    if (a != 255 || !OpaqueIndex(t) || !(own == kNoColour || own == t))
                        continue;
                    const RgbaColour& c = m_palette[t];
                    if (std::abs(c.r - rgb[0]) <= 18 && std::abs(c.g - rgb[1]) <= 18 && std::abs(c.b - rgb[2]) <= 18)
                        match = t;
                }
            if (!touches || match < 0)
                continue;
            // The index gets the larger part and the coverage the smaller. Alpha 200 keeps the
            // matching colour with a share of 55 for transparency; alpha 60 becomes transparent
            // with a share of 60 for the colour.
            const unsigned char share = static_cast<unsigned char>(std::min(alpha, 255 - alpha));
            if (alpha >= 128) {
                m_indexMap[i] = static_cast<unsigned char>(match);
                m_coverage[i] = {kNoColour, share};
            } else {
                m_indexMap[i] = kNoColour;
                m_coverage[i] = {static_cast<unsigned char>(match), share};
            }
        }
    }
}

bool ColourQuantizer::Run(potrace_param_t& params, std::string& svgOut)
{
    bool variety = false;
    std::vector<HistogramEntry> list = BuildColorBins(false, variety);
    if (list.empty())
        return false;
    // 0 selects 8 colours; other values are held between 2 and 16, so 1 becomes 2 and 40 becomes
    // 16.
    const int k = m_options.maxColors == 0 ? 8 : std::clamp(m_options.maxColors, 2, 16);
    const int smaller = std::min(m_width, m_height);
    const bool busy = smaller >= kBusyMinSide && variety;
    const bool noiseMode = m_options.reduceNoise && busy;
    if (noiseMode) {
        bool ignored = false;
        list = BuildColorBins(true, ignored);
    }
    // Taken after the smoothed rebuild, so a smaller reducedSize below means that
    // DetectFlatPalette shortened the list.
    const std::size_t initialSize = list.size();
    if (static_cast<int>(initialSize) > k || busy)
        DetectFlatPalette(list, k);
    const std::size_t reducedSize = list.size();
    m_palette = MedianCutPalette(list, k);
    if (m_palette.empty())
        return false;

    // The extra entry at kNoBin stays kNoColour, so pixels without a bin need no test when the
    // index map is filled.
    m_binIndex.assign(kColourBinCount + 1, kNoColour);
    m_closeIndex.assign(kColourBinCount + 1, kNoColour);
    const RgbaColour nothing{0, 0, 0, 0};
    for (std::uint32_t key = 0; key < kColourBinCount; ++key) {
        if (m_bins[key].count == 0)
            continue;
        const RgbaColour mean = BinMean(m_bins[key]);
        std::size_t best = 0;
        long long bestDistance = ColourDistance(mean, m_palette[0]);
        for (std::size_t p = 1; p < m_palette.size(); ++p) {
            const long long d = ColourDistance(mean, m_palette[p]);
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
        const RgbaColour& chosen = m_palette[best];
        // A faint bin can be nearer to nothing than to its best colour. Black at alpha 20 is 235
        // away from opaque black but 20 from empty, so it stays transparent. In an image without
        // empty pixels each used bin gets a colour.
        if (m_hasEmptyPixel && mean.a < chosen.a && ColourDistance(mean, nothing) < bestDistance)
            continue;
        m_binIndex[key] = static_cast<unsigned char>(best);
        if (mean.a == 255 && chosen.a == 255 && std::abs(mean.r - chosen.r) <= 8 && std::abs(mean.g - chosen.g) <= 8 &&
            std::abs(mean.b - chosen.b) <= 8)
            m_closeIndex[key] = static_cast<unsigned char>(best);
    }
    m_indexMap.resize(m_pixels);
    for (std::size_t i = 0; i < m_pixels; ++i)
        m_indexMap[i] = m_binIndex[m_binMap[i]];

    const bool textured = busy && IsTexturedImage();
    // Has to be settled before the passes below, which write m_coverage only when it is set.
    m_hasCoverage = smaller >= 4 && !textured;
    if (m_hasCoverage)
        m_coverage.assign(m_pixels, CoverageEntry{});
    SnapAntialiasedEdges();
    if (noiseMode) {
        // Without a shortened list only single pixels are removed. With one, the limit grows with
        // the image: a smaller side of 640 gives 640 / 128 = 5, thus 25 pixels; the most is 64.
        int limit = 1;
        if (reducedSize < initialSize) {
            const int side = std::clamp(smaller / 128, 1, 8);
            limit = side * side;
        }
        RemoveSpeckles(limit);
    }
    // Comes after RemoveSpeckles, which clears the shares of pixels it repaints.
    if (m_hasCoverage && m_hasEmptyPixel)
        MarkAlphaEdgeCoverage();
    // The bins are done with; the layers need their memory more.
    m_bins = std::vector<ColourBin>();
    m_binMap = std::vector<std::uint32_t>();
    // A map of twice the size is built only if some share exceeds 11 of 255. If writing it fails,
    // the plain map is tried below.
    if (m_hasCoverage && std::any_of(m_coverage.begin(), m_coverage.end(),
                                     [](const CoverageEntry& e) { return e.coverage > 11; })) {
        const std::vector<unsigned char> doubled = UpsampleIndexMap2x(m_width, m_height, m_indexMap, m_coverage);
        if (WriteColorLayersSvg(m_palette, doubled, m_width, m_height, 2, params, svgOut))
            return true;
    }
    return WriteColorLayersSvg(m_palette, m_indexMap, m_width, m_height, 1, params, svgOut);
}

}  // namespace

bool QuantizeAndTraceColor(const TracePixelView& view, const TraceOptions& options, potrace_param_t& params,
                           std::string& svgOut)
{
    ColourQuantizer quantizer(view, options);
    return quantizer.Run(params, svgOut);
}

}  // namespace sw

/*
 * Describes an image of flat colours with smoothed edges as key colours plus, for each pixel, one
 * key or a blend of two, and refuses images that do not fit. Run takes the keys from uniform
 * blocks, marks the pixels that equal a key or lie inside a patch of it, and splits the others
 * between keys found nearby. Several checks on the way return false, and the output is written
 * only after all have passed. The palette is reduced last, because marks, candidates and records
 * share the original key indices.
 */
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "trace/TraceSteps.h"

namespace sw {

namespace {

// Lies above the highest possible key index, 15.
constexpr unsigned char kNoKey = 255;
// A key colour fills at least this many uniform 2 x 2 blocks.
constexpr int kKeyColourBlocks = 4;
// Also the size of the arrays in GatherCandidateColors, which are indexed by key, so FindKeyColors
// has to refuse more.
constexpr std::size_t kMaxKeyColours = 16;
constexpr std::size_t kMaxBlockColours = 1024;
// alpha^2 x squared RGB error past which a mixed pixel is looked at again
// with a wider window: 12 levels of error at full opacity.
constexpr double kRetryError = 9363600.0;

bool Opaque(std::uint32_t value) { return (value >> 24) == 255; }
int AlphaOf(std::uint32_t value) { return static_cast<int>(value >> 24); }
int ChannelOf(std::uint32_t value, int c) { return static_cast<int>((value >> (16 - 8 * c)) & 255); }
bool InBand(int v, int low, int high) { return v >= low && v <= high; }

// error is the squared RGB distance of the chosen mix, second that of the best rival that is a
// real blend. Both stay at DBL_MAX if nothing is found. Run compares the two to recognise
// ambiguous pixels.
struct SplitResult {
    PixelMix mix;
    double error = DBL_MAX;
    double second = DBL_MAX;
};

class FlatDecomposer {
public:
    FlatDecomposer(const TracePixelView& view) : m_width(view.width), m_height(view.height)
    {
        const std::size_t count = static_cast<std::size_t>(m_width) * m_height;
        m_values.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const int a = view.Alpha(i);
            const unsigned char* rgb = view.Rgb(i);
            // Transparent pixels become 0 whatever their colour, so they compare equal. Opaque
            // black stays distinct, as its alpha byte is 255.
            m_values[i] = a == 0 ? 0
                                 : static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(rgb[0]) << 16 |
                                       static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
            if (m_values[i] != 0)
                ++m_visible;
        }
    }

    bool Run(int k, FlatColorImage& out);

private:
    std::size_t At(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }
    bool FindKeyColors();
    bool IsInsideUniformRing(int x, int y, int d) const;
    std::vector<unsigned char> GatherCandidateColors(int x, int y, int radius, bool& nearExact) const;
    SplitResult SplitPixelColor(std::uint32_t value, const std::vector<unsigned char>& candidates) const;
    bool HasAntialiasedEdges(const std::vector<PixelMix>& records) const;
    void ReduceKeyPalette(int k, std::vector<PixelMix>& records);

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_values;
    long long m_visible = 0;
    std::vector<std::uint32_t> m_keys;
    std::vector<long long> m_blockCounts;
    // Key index of each pixel that equals a key, otherwise kNoKey.
    std::vector<unsigned char> m_exact;
    // The same, but only where the 3 x 3 neighbourhood, as far as it lies in the image, has that
    // colour too.
    std::vector<unsigned char> m_core;
};

// Counts overlapping 2 x 2 blocks of one opaque colour, so a uniform 3 x 3 square already has the
// 4 that make a key. Keys are appended to m_keys without clearing it, so this may run once per
// object.
bool FlatDecomposer::FindKeyColors()
{
    std::unordered_map<std::uint32_t, long long> counts;
    std::size_t keys = 0;
    for (int y = 0; y + 1 < m_height; ++y) {
        for (int x = 0; x + 1 < m_width; ++x) {
            const std::uint32_t v = m_values[At(x, y)];
            if (!Opaque(v) || v != m_values[At(x + 1, y)] || v != m_values[At(x, y + 1)] ||
                v != m_values[At(x + 1, y + 1)])
                continue;
            long long& count = counts[v];
            if (counts.size() > kMaxBlockColours)
                return false;
            // The equality holds once for each colour, at its fourth block, so no colour is
            // counted twice as a key.
            if (++count == kKeyColourBlocks && ++keys > kMaxKeyColours)
                return false;
        }
    }
    std::vector<std::pair<std::uint32_t, long long>> found;
    for (const auto& [value, count] : counts)
        if (count >= kKeyColourBlocks)
            found.emplace_back(value, count);
    // The map has no defined order; breaking ties by value keeps the key indices repeatable.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    for (const auto& [value, count] : found) {
        m_keys.push_back(value);
        m_blockCounts.push_back(count);
    }
    return !m_keys.empty();
}

// True when the pixels at distance d, the larger of the x and y offsets, share one value that
// differs from the centre and is fully opaque or transparent. The ring is cut off at the image
// border, and what lies between it and the centre is not looked at.
bool FlatDecomposer::IsInsideUniformRing(int x, int y, int d) const
{
    const int left = std::min(x, d), right = std::min(m_width - 1 - x, d);
    const int up = std::min(y, d), down = std::min(m_height - 1 - y, d);
    // Takes the side that reaches farther, to find a pixel that is on the ring. The centre of a 3
    // x 3 image reaches 1 on each side, so for d = 2 there is no ring.
    const int column = left < right ? x + right : x - left;
    const int row = up < down ? y + down : y - up;
    if (std::abs(column - x) < d && std::abs(row - y) < d)
        return false;
    const std::uint32_t reference = m_values[At(column, row)];
    const std::uint32_t own = m_values[At(x, y)];
    if (reference == own || (reference != 0 && !Opaque(reference)))
        return false;
    for (int ny = y - up; ny <= y + down; ++ny)
        for (int nx = x - left; nx <= x + right; ++nx)
            if (std::max(std::abs(nx - x), std::abs(ny - y)) == d && m_values[At(nx, ny)] != reference)
                return false;
    return true;
}

// A key is a candidate if a core pixel of it lies within 4, or if its exact colour occurs within 2
// and a core lies farther out. The second case needs a radius above 4, as in the retry with 8.
// nearExact tells whether the pixel or one of its eight neighbours equals a key.
std::vector<unsigned char> FlatDecomposer::GatherCandidateColors(int x, int y, int radius, bool& nearExact) const
{
    std::array<bool, kMaxKeyColours> nearCore{}, farCore{}, exact{};
    nearExact = false;
    for (int ny = std::max(0, y - radius); ny <= std::min(m_height - 1, y + radius); ++ny) {
        for (int nx = std::max(0, x - radius); nx <= std::min(m_width - 1, x + radius); ++nx) {
            const std::size_t n = At(nx, ny);
            const int d = std::max(std::abs(nx - x), std::abs(ny - y));
            if (m_core[n] != kNoKey)
                (d <= 4 ? nearCore : farCore)[m_core[n]] = true;
            if (m_exact[n] != kNoKey && d <= 2) {
                exact[m_exact[n]] = true;
                if (d <= 1)
                    nearExact = true;
            }
        }
    }
    std::vector<unsigned char> candidates;
    for (std::size_t c = 0; c < m_keys.size(); ++c)
        if (nearCore[c] || (exact[c] && farCore[c]))
            candidates.push_back(static_cast<unsigned char>(c));
    return candidates;
}

// Finds the single key or the line between two keys that is nearest to the pixel's colour. An
// exact key ends the search at once. Alpha is passed through and plays no part in the fit.
SplitResult FlatDecomposer::SplitPixelColor(std::uint32_t value, const std::vector<unsigned char>& candidates) const
{
    SplitResult result;
    const unsigned char alpha = static_cast<unsigned char>(AlphaOf(value));
    double p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = ChannelOf(value, c);
    auto key = [this](unsigned char index, int c) { return static_cast<double>(ChannelOf(m_keys[index], c)); };
    for (const unsigned char index : candidates) {
        double e = 0;
        for (int c = 0; c < 3; ++c)
            e += (p[c] - key(index, c)) * (p[c] - key(index, c));
        if (e < result.error) {
            result.error = e;
            result.mix = {index, index, 0, alpha};
            if (e == 0)
                return result;
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            const unsigned char c1 = candidates[i], c2 = candidates[j];
            double d[3], o[3], dd = 0, od = 0;
            for (int c = 0; c < 3; ++c) {
                d[c] = key(c2, c) - key(c1, c);
                o[c] = p[c] - key(c1, c);
                dd += d[c] * d[c];
                od += o[c] * d[c];
            }
            if (dd <= 0)
                continue;
            // Position along the line from c1 to c2; u is then the squared distance from that
            // line. For reds 0 and 200 and a pixel of 50, t = 10000 / 40000 = 0.25 and u = 0, and
            // the share of c2 is rounded to 64.
            const double t = od / dd;
            if (!(t > 0 && t < 1))
                continue;
            double u = 0;
            for (int c = 0; c < 3; ++c)
                u += (o[c] - t * d[c]) * (o[c] - t * d[c]);
            const long v = std::lround(t * 255);
            // The margin of 0.01 lets a single key or an earlier pair win a near tie. A beaten
            // result becomes the rival only if it was a real blend, with coverage from 17 to 238.
            if (u + 0.01 < result.error) {
                if (InBand(result.mix.coverage, 17, 238))
                    result.second = result.error;
                result.error = u;
                if (v <= 0)
                    result.mix = {c1, c1, 0, alpha};
                else if (v < 255)
                    result.mix = {c1, c2, static_cast<unsigned char>(v), alpha};
                else
                    result.mix = {c2, c2, 0, alpha};
            } else if (InBand(static_cast<int>(v), 17, 238)) {
                result.second = std::min(result.second, u);
            }
        }
    }
    return result;
}

// Scattered mixed pixels are not enough: it takes four that each have at least two mixed
// neighbours.
bool FlatDecomposer::HasAntialiasedEdges(const std::vector<PixelMix>& records) const
{
    auto mixed = [](const PixelMix& m) { return InBand(m.alpha, 5, 250) || InBand(m.coverage, 5, 250); };
    int found = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!mixed(records[At(x, y)]))
                continue;
            int neighbours = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(m_height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(m_width - 1, x + 1); ++nx)
                    if ((nx != x || ny != y) && mixed(records[At(nx, ny)]))
                        ++neighbours;
            if (neighbours >= 2 && ++found == 4)
                return true;
        }
    }
    return false;
}

// Merges keys until at most k remain, each time choosing the lowest product of weight and squared
// colour distance. A key merges only into one of at least equal weight: with block counts 100 and
// 10 and reds 200 and 190, the cost is 10 x 100 = 1000 and the heavier key survives.
void FlatDecomposer::ReduceKeyPalette(int k, std::vector<PixelMix>& records)
{
    const int count = static_cast<int>(m_keys.size());
    if (k >= count)
        return;
    std::vector<long long> weight(m_blockCounts);
    std::vector<int> target(count);
    for (int i = 0; i < count; ++i)
        target[i] = i;
    auto distance = [this](int a, int b) {
        long long sum = 0;
        for (int c = 0; c < 3; ++c) {
            const long long d = ChannelOf(m_keys[a], c) - ChannelOf(m_keys[b], c);
            sum += d * d;
        }
        return sum;
    };
    auto alive = [&weight]() { return std::count_if(weight.begin(), weight.end(), [](long long w) { return w > 0; }); };
    while (alive() > k) {
        int bestJ = -1, bestM = -1;
        long long bestCost = 0;
        for (int j = 0; j < count; ++j) {
            if (weight[j] <= 0)
                continue;
            for (int m = 0; m < count; ++m) {
                if (m == j || weight[m] < weight[j])
                    continue;
                const long long cost = weight[j] * distance(j, m);
                if (bestJ < 0 || cost < bestCost) {
                    bestJ = j;
                    bestM = m;
                    bestCost = cost;
                }
            }
        }
        if (bestJ < 0)
            break;
        weight[bestM] += weight[bestJ];
        weight[bestJ] = 0;
        // Keys merged into bestJ earlier have to follow it, or their records would point to a key
        // that is gone.
        for (int& t : target)
            if (t == bestJ)
                t = bestM;
    }
    std::vector<int> survivors;
    for (int i = 0; i < count; ++i)
        if (weight[i] > 0)
            survivors.push_back(i);
    std::stable_sort(survivors.begin(), survivors.end(), [&weight](int a, int b) { return weight[a] > weight[b]; });
    std::vector<int> position(count, 0);
    std::vector<std::uint32_t> keys;
    std::vector<long long> blocks;
    for (std::size_t p = 0; p < survivors.size(); ++p) {
        position[survivors[p]] = static_cast<int>(p);
        keys.push_back(m_keys[survivors[p]]);
        blocks.push_back(weight[survivors[p]]);
    }
    for (PixelMix& record : records) {
        if (record.alpha == 0)
            continue;
        record.primary = static_cast<unsigned char>(position[target[record.primary]]);
        record.secondary = static_cast<unsigned char>(position[target[record.secondary]]);
        // Both ends were merged into one key, so there is no blend left.
        if (record.primary == record.secondary)
            record.coverage = 0;
    }
    m_keys = std::move(keys);
    m_blockCounts = std::move(blocks);
}

bool FlatDecomposer::Run(int k, FlatColorImage& out)
{
    if (!FindKeyColors())
        return false;
    const std::size_t count = m_values.size();
    m_exact.assign(count, kNoKey);
    m_core.assign(count, kNoKey);
    std::unordered_map<std::uint32_t, unsigned char> keyIndex;
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        keyIndex[m_keys[i]] = static_cast<unsigned char>(i);
    long long exactCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!Opaque(m_values[i]))
            continue;
        const auto found = keyIndex.find(m_values[i]);
        if (found != keyIndex.end()) {
            m_exact[i] = found->second;
            ++exactCount;
        }
    }
    std::vector<bool> hasCore(m_keys.size(), false);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = At(x, y);
            if (m_exact[i] == kNoKey)
                continue;
            bool uniform = true;
            for (int ny = std::max(0, y - 1); uniform && ny <= std::min(m_height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(m_width - 1, x + 1); ++nx)
                    if (m_values[At(nx, ny)] != m_values[i]) {
                        uniform = false;
                        break;
                    }
            if (uniform) {
                m_core[i] = m_exact[i];
                hasCore[m_exact[i]] = true;
            }
        }
    }
    // Of 1000 visible pixels, 800 to 999 must equal a key; if all do, there are no edge pixels to
    // split. Each key needs a core pixel, since GatherCandidateColors offers no key without one.
    if (100 * exactCount < 80 * m_visible || exactCount == m_visible ||
        std::find(hasCore.begin(), hasCore.end(), false) != hasCore.end())
        return false;

    int bounds[3][2];
    for (int c = 0; c < 3; ++c) {
        bounds[c][0] = 255;
        bounds[c][1] = 0;
        for (const std::uint32_t key : m_keys) {
            bounds[c][0] = std::min(bounds[c][0], ChannelOf(key, c));
            bounds[c][1] = std::max(bounds[c][1], ChannelOf(key, c));
        }
    }
    std::vector<PixelMix> records(count);
    std::vector<std::size_t> retry;
    long long mixedCount = 0, ambiguous = 0, unexplained = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = At(x, y);
            if (m_core[i] != kNoKey) {
                records[i] = {m_core[i], m_core[i], 0, 255};
                continue;
            }
            // A speck of another colour inside a uniform ring is detail the
            // model cannot explain as an edge.
            if (IsInsideUniformRing(x, y, 1) || IsInsideUniformRing(x, y, 2))
                return false;
            const std::uint32_t value = m_values[i];
            // The ring check comes first, so a one-pixel transparent hole in a uniform area is
            // refused too. Other transparent pixels keep the default record.
            if (value == 0)
                continue;
            const int alpha = AlphaOf(value);
            if (alpha < 255) {
                bool opaqueNear = false, clearNear = false;
                for (int ny = std::max(0, y - 2); ny <= std::min(m_height - 1, y + 2); ++ny)
                    for (int nx = std::max(0, x - 2); nx <= std::min(m_width - 1, x + 2); ++nx) {
                        const std::uint32_t n = m_values[At(nx, ny)];
                        opaqueNear = opaqueNear || Opaque(n);
                        clearNear = clearNear || n == 0;
                    }
                const bool nearBorder = x < 2 || y < 2 || x + 2 >= m_width || y + 2 >= m_height;
                // Partial alpha is accepted only along an outline: an opaque pixel within 2, and a
                // transparent pixel or the image border within 2. The middle of a wide translucent
                // area fails this.
                if (!opaqueNear || !(clearNear || nearBorder))
                    return false;
            }
            bool nearExact = false;
            const std::vector<unsigned char> candidates = GatherCandidateColors(x, y, 4, nearExact);
            if (candidates.empty())
                return false;
            const SplitResult split = SplitPixelColor(value, candidates);
            records[i] = split.mix;
            const bool mixed = split.error != 0 || InBand(alpha, 5, 250) || InBand(split.mix.coverage, 5, 250);
            if (!mixed)
                continue;
            if (static_cast<double>(alpha) * alpha * split.error > kRetryError)
                retry.push_back(i);
            for (int c = 0; c < 3; ++c) {
                const int v = ChannelOf(value, c);
                const int outside = v < bounds[c][0] ? bounds[c][0] - v : v > bounds[c][1] ? v - bounds[c][1] : 0;
                // A blend of two keys stays inside the range the keys span on each channel. The
                // allowance is 4 levels at full opacity (255 x 4 = 1020) and grows as alpha falls,
                // to 20 levels at alpha 51.
                if (alpha * outside > 1020)
                    return false;
            }
            ++mixedCount;
            if (split.second <= split.error + 1 && InBand(split.mix.coverage, 17, 238))
                ++ambiguous;
            if (alpha == 255 && !nearExact)
                ++unexplained;
        }
    }
    // Of 1000 mixed pixels, at most 30 may be opaque without an exact key beside them, and at most
    // 50 may fit a second blend about as well.
    if (100 * unexplained > 3 * mixedCount || 100 * ambiguous > 5 * mixedCount)
        return false;
    if (!HasAntialiasedEdges(records))
        return false;
    // A small number of poor fits is kept as it is. Above 4 in 100, each is split again with
    // radius 8; those that still fail keep their first mix until the failures themselves exceed 4
    // in 100.
    if (100 * static_cast<long long>(retry.size()) > 4 * mixedCount) {
        long long failures = 0;
        for (const std::size_t i : retry) {
            bool nearExact = false;
            const int x = static_cast<int>(i % m_width), y = static_cast<int>(i / m_width);
            const std::vector<unsigned char> candidates = GatherCandidateColors(x, y, 8, nearExact);
            const SplitResult split = SplitPixelColor(m_values[i], candidates);
            const double alpha = AlphaOf(m_values[i]);
            const bool isAmbiguous = split.second <= split.error + 1 && InBand(split.mix.coverage, 17, 238);
            if (!candidates.empty() && alpha * alpha * split.error <= kRetryError && !isAmbiguous) {
                records[i] = split.mix;
            } else if (100 * ++failures > 4 * mixedCount) {
                return false;
            }
        }
    }
    // Has to follow the splits, since it renumbers the keys while m_exact and m_core keep the old
    // indices. Nothing before this point writes to out, so a refused image leaves it unchanged.
    ReduceKeyPalette(k, records);
    out.width = m_width;
    out.height = m_height;
    out.palette.clear();
    for (const std::uint32_t key : m_keys)
        out.palette.push_back({static_cast<unsigned char>(ChannelOf(key, 0)), static_cast<unsigned char>(ChannelOf(key, 1)),
                               static_cast<unsigned char>(ChannelOf(key, 2))});
    out.pixels = std::move(records);
    return true;
}

}  // namespace

bool DecomposeFlatColors(const TracePixelView& view, int k, FlatColorImage& out)
{
    // Widening the width first keeps the product from overflowing int. Sides of at least 3 give
    // each pixel a ring at distance 1.
    if (!view.rgb || view.width <= 2 || view.height <= 2 ||
        static_cast<long long>(view.width) * view.height > kMaxTracePixels)
        return false;
    FlatDecomposer decomposer(view);
    return decomposer.Run(k, out);
}

}  // namespace sw

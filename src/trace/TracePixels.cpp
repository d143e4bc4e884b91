/*
 * Decides how an image is traced and runs that trace. TracePixels checks the view, resolves the
 * automatic mode through DecideTraceMode and calls the monochrome or the colour path.
 * DecideTraceMode counts coloured and evenly translucent pixels, using GatherNeighbourStats to
 * tell real translucency from soft edges. In colour mode a flat decomposition is tried first and
 * quantizing is the fallback.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "trace/TraceSteps.h"
#include "trace/TraceTypes.h"

namespace sw {

// Looks at up to eight neighbours; places outside the image are skipped and do not count as
// transparent. The largest alpha is taken over all neighbours of similar colour, while similar
// counts only those within 8 of the given alpha.
NeighbourStats GatherNeighbourStats(const TracePixelView& view, int x, int y, int alpha)
{
    NeighbourStats stats;
    const unsigned char* own = view.Rgb(static_cast<std::size_t>(y) * view.width + x);
    for (int ny = std::max(0, y - 1); ny <= std::min(view.height - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(view.width - 1, x + 1); ++nx) {
            if (nx == x && ny == y)
                continue;
            const std::size_t index = static_cast<std::size_t>(ny) * view.width + nx;
            const int neighbourAlpha = view.Alpha(index);
            if (neighbourAlpha == 0) {
                stats.touchesTransparency = true;
                continue;
            }
            const unsigned char* rgb = view.Rgb(index);
            if (std::abs(rgb[0] - own[0]) <= 18 && std::abs(rgb[1] - own[1]) <= 18 && std::abs(rgb[2] - own[2]) <= 18) {
                stats.largestSimilarAlpha = std::max(stats.largestSimilarAlpha, neighbourAlpha);
                if (std::abs(neighbourAlpha - alpha) <= 8)
                    ++stats.similar;
            }
        }
    }
    return stats;
}

namespace {

// Pixels from this alpha up count as opaque when the mode is decided.
constexpr int kModeOpaqueAlpha = 248;

}  // namespace

TraceMode DecideTraceMode(const TracePixelView& view)
{
    long long visible = 0, chroma24 = 0, chroma72 = 0, plateau = 0;
    bool opaqueSeen = false;
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * view.width + x;
            const int alpha = view.Alpha(index);
            if (alpha == 0)
                continue;
            ++visible;
            const unsigned char* rgb = view.Rgb(index);
            const int chroma = std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
            if (alpha >= 24 && chroma >= 24)
                ++chroma24;
            if (alpha >= 128 && chroma >= 72)
                ++chroma72;
            if (alpha >= kModeOpaqueAlpha) {
                opaqueSeen = true;
                continue;
            }
            // A plateau is translucent throughout: a pixel beside an opaque
            // one of its own colour is the soft rim of opaque ink (an
            // anti-aliased edge that only grazes it). Long straight or
            // diagonal edges leave runs of such pixels, which would make
            // a black icon on transparency look like colour art.
            const NeighbourStats stats = GatherNeighbourStats(view, x, y, alpha);
            // A rim pixel of alpha 120 beside ink of 255 in its own colour fails, since 255
            // exceeds the limit of 128. The cap of 247 keeps opaque neighbours out at high alphas
            // too.
            if (stats.similar >= 2 && stats.largestSimilarAlpha <= std::min(alpha + 8, kModeOpaqueAlpha - 1))
                ++plateau;
        }
    }
    if (visible == 0)
        return TraceMode::Monochrome;
    // The monochrome trace leaves out pixels below alpha 128, so an image with nothing opaque
    // could lose much of its content there.
    if (!opaqueSeen)
        return TraceMode::Color;
    // Limits grow with the visible area, rounded up. At 4096 visible pixels, 2 strongly coloured,
    // 21 mildly coloured or 16 plateau pixels are enough for colour.
    const long long t1 = std::clamp((visible + 2047) / 2048, 1LL, 8LL);
    if (chroma72 >= t1)
        return TraceMode::Color;
    const long long q = (visible + 199) / 200;
    if (chroma24 >= std::clamp(q, 2LL, 32LL))
        return TraceMode::Color;
    if (plateau >= std::clamp(q, 3LL, 16LL))
        return TraceMode::Color;
    return TraceMode::Monochrome;
}

bool TracePixels(const TracePixelView& view, std::string& svgOut, int& widthOut, int& heightOut,
                 const TraceOptions& options, TraceResult* resultOut)
{
    svgOut.clear();
    widthOut = 0;
    heightOut = 0;
    // Dividing the limit avoids the overflow that width * height could cause, and the test for a
    // positive height has to come before it.
    if (!view.rgb || view.width <= 0 || view.height <= 0 || kMaxTracePixels / view.height < view.width)
        return false;
    PotraceParams params = MakePotraceParams();
    if (!params)
        return false;
    TraceMode mode = options.mode;
    if (mode == TraceMode::Auto)
        mode = DecideTraceMode(view);
    else if (mode != TraceMode::Color)
        mode = TraceMode::Monochrome;
    std::string svg;
    bool traced = false;
    if (mode == TraceMode::Color) {
        // 0 stands for the full 16 colours; other values are clamped, so 1 becomes 2 and 40
        // becomes 16.
        const int k = options.maxColors == 0 ? 16 : std::clamp(options.maxColors, 2, 16);
        FlatColorImage flat;
        if (DecomposeFlatColors(view, k, flat))
            traced = WriteFlatColorSvg(flat, svg);
        if (!traced) {
            // A failed writer may have left partial text, so the fallback starts from an empty
            // string.
            svg.clear();
            traced = QuantizeAndTraceColor(view, options, *params, svg);
        }
    } else {
        traced = TraceMonochrome(view, options, *params, svg);
    }
    if (!traced)
        return false;
    // Outputs are set only now, so after a failure they are still empty and zero. The size
    // reported is that of the image, not of the smaller monochrome drawing.
    svgOut = std::move(svg);
    widthOut = view.width;
    heightOut = view.height;
    if (resultOut)
        resultOut->mode = mode;
    return true;
}

}  // namespace sw

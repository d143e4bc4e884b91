/*
 * Traces an image to a one-colour SVG. One pass stores each pixel's luminance and fills a
 * histogram, from which OtsuThreshold picks the cut unless the options give one. A predicate over
 * the stored luminances then tells TraceBitmapMaskToPathData which pixels are ink, and the path
 * data that comes back may be simplified before it is wrapped in an SVG root.
 * TraceInkBitmapToPathData is the step that runs potrace on a filled bitmap and writes its curves
 * as path text.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/PathOperations.h"
#include "trace/TraceSteps.h"

namespace sw {

namespace {

// Image sides from which the monochrome trace keeps potrace's speckle
// filter and smooths its path data.
constexpr int kMonoTurdsizeMinSide = 4;
constexpr int kMonoSimplifyMinSide = 64;
// How far apart the opaque pixels' luminances may lie for a flat
// silhouette on transparency to be traced by its alpha instead.
constexpr int kSilhouetteLuminanceSpread = 24;

// Potrace's y axis points up and SVG's points down, so y is flipped before scaling: at height 8, a
// point at y 6 lands on 2 * scaleY.
void AppendPotracePoint(std::string& text, const potrace_dpoint_t& p, double scaleX, double scaleY, double height)
{
    text += ' ';
    AppendFixed3(text, scaleX * p.x);
    text += ' ';
    AppendFixed3(text, scaleY * (height - p.y));
}

}  // namespace

bool TraceInkBitmapToPathData(InkBitmap& bitmap, const potrace_param_t& params, double scaleX, double scaleY,
                              std::string& dataOut)
{
    dataOut.clear();
    const potrace_bitmap_t record = bitmap.Record();
    PotraceState state(potrace_trace(&params, &record));
    if (!state || state->status != POTRACE_STATUS_OK)
        return false;
    const double height = bitmap.Height();
    long long segments = 0;
    for (const potrace_path_t* path = state->plist; path; path = path->next) {
        const potrace_curve_t& curve = path->curve;
        if (curve.n <= 0)
            continue;
        segments += curve.n;
        // The limit counts the segments of all paths together. Text already written is dropped, so
        // a failed call leaves no partial drawing behind.
        if (segments > kMaxTraceSegments) {
            dataOut.clear();
            return false;
        }
        // A potrace curve is closed and stores no separate start point: it begins where its last
        // segment ends.
        dataOut += 'M';
        AppendPotracePoint(dataOut, curve.c[curve.n - 1][2], scaleX, scaleY, height);
        for (int j = 0; j < curve.n; ++j) {
            if (curve.tag[j] == POTRACE_CURVETO) {
                dataOut += 'C';
                AppendPotracePoint(dataOut, curve.c[j][0], scaleX, scaleY, height);
            } else {
                // A corner segment has only a vertex and an end, c[j][1] and c[j][2]; one L takes
                // both points as two lines.
                dataOut += 'L';
            }
            AppendPotracePoint(dataOut, curve.c[j][1], scaleX, scaleY, height);
            AppendPotracePoint(dataOut, curve.c[j][2], scaleX, scaleY, height);
        }
        dataOut += 'Z';
    }
    return true;
}

// Returns the highest level of the dark class, chosen where the class sizes times the squared
// distance of the class means is largest. Three pixels at 10 and one at 200 score 3 * 1 * 190 *
// 190 at level 10. A single level never forms two classes, so 127 stays.
int OtsuThreshold(const std::array<long long, 256>& histogram, long long count)
{
    double total = 0;
    for (int i = 0; i < 256; ++i)
        total += static_cast<double>(i) * static_cast<double>(histogram[i]);
    long long below = 0;
    double belowSum = 0;
    double best = -1;
    int result = 127;
    for (int i = 0; i < 256; ++i) {
        below += histogram[i];
        if (below == 0)
            continue;
        if (below == count)
            break;
        belowSum += static_cast<double>(i) * static_cast<double>(histogram[i]);
        const double w = static_cast<double>(below);
        const double rest = static_cast<double>(count - below);
        const double d = belowSum / w - (total - belowSum) / rest;
        const double score = rest * w * d * d;
        // Empty levels between two clusters tie, and the strict comparison keeps the lowest: 10 in
        // that example, not 199.
        if (score > best) {
            best = score;
            result = i;
        }
    }
    return result;
}

// Only std::runtime_error is swallowed; std::bad_alloc, for one, still reaches the caller.
std::string SimplifyTracedPathData(const std::string& data)
{
    // The simplifier throws when it cannot read its input; a trace reports
    // failure by its result only and often runs on a worker task, so its
    // own path data stands instead, as it does for an empty result.
    try {
        std::string simplified = SimplifyPathDataUtf8(data, 1.0f);
        if (!simplified.empty())
            return simplified;
    } catch (const std::runtime_error&) {
    }
    return data;
}

bool TraceMonochrome(const TracePixelView& view, const TraceOptions& options, potrace_param_t& params,
                     std::string& svgOut)
{
    return TraceMonochromeSteps(view, options, params, true, svgOut, nullptr);
}

bool TraceMonochromeSteps(const TracePixelView& view, const TraceOptions& options, potrace_param_t& params,
                          bool simplify, std::string& svgOut, std::vector<unsigned char>* inkOut)
{
    const int width = view.width;
    const int height = view.height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::array<long long, 256> histogram{};
    long long eligible = 0;
    int smallest = 255, largest = 0;
    // Each pixel's luminance, -1 where it is masked or transparent: read
    // once here and again per pixel when the ink bitmap is filled.
    std::vector<std::int16_t> luminance(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        if (view.IsMasked(i) || (view.alpha && view.alpha[i] < 128)) {
            luminance[i] = -1;
            continue;
        }
        const int l = Luminance(view.Rgb(i));
        luminance[i] = static_cast<std::int16_t>(l);
        ++histogram[l];
        ++eligible;
        smallest = std::min(smallest, l);
        largest = std::max(largest, l);
    }
    if (eligible == 0)
        return false;

    // A cut through a shape of nearly one shade would split it or miss it: a shape all at 200 gets
    // threshold 127 and no ink. The alpha decides instead, but only with an automatic threshold,
    // no inversion and at least one pixel left out. Luminances 10 to 34 still qualify, 10 to 35 do
    // not.
    const bool silhouette = options.threshold < 0 && !options.invert && eligible < static_cast<long long>(pixels) &&
                            largest - smallest <= kSilhouetteLuminanceSpread;
    const int threshold = options.threshold >= 0 ? options.threshold : OtsuThreshold(histogram, eligible);
    const bool invert = options.invert;
    const std::int16_t* lum = luminance.data();
    auto isInk = [lum, width, silhouette, threshold, invert](int x, int y) {
        const int l = lum[static_cast<std::size_t>(y) * width + x];
        // Has to come before the threshold test, which the -1 of a left-out pixel would pass as a
        // very dark level.
        if (l < 0)
            return false;
        if (silhouette)
            return true;
        return (threshold >= l) != invert;
    };

    params.turdsize = std::min(width, height) >= kMonoTurdsizeMinSide ? std::max(0, options.turdsize) : 0;
    params.alphamax = options.alphamax;
    params.opticurve = options.opticurve ? 1 : 0;
    params.opttolerance = 0.5;

    // The drawing is a quarter of the image size, rounded down but at least 1. The scales use the
    // rounded size so that the path fills it: width 10 gives 2 and scale 0.2.
    const int outWidth = std::max(1, width / 4);
    const int outHeight = std::max(1, height / 4);
    const double scaleX = static_cast<double>(outWidth) / width;
    const double scaleY = static_cast<double>(outHeight) / height;
    // Filled before tracing, so the mask is available even when the trace then fails.
    if (inkOut) {
        inkOut->assign(pixels, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                (*inkOut)[static_cast<std::size_t>(y) * width + x] = isInk(x, y) ? 1 : 0;
    }
    std::string data;
    if (!TraceBitmapMaskToPathData(width, height, isInk, params, scaleX, scaleY, data) || data.empty())
        return false;
    if (simplify && std::min(width, height) >= kMonoSimplifyMinSide)
        data = SimplifyTracedPathData(data);

    std::string svg;
    AppendSvgRoot(svg, outWidth, outHeight);
    svg += "<path fill=\"currentColor\" stroke=\"none\" fill-rule=\"nonzero\" d=\"";
    svg += data;
    svg += "\"/></svg>";
    svgOut = std::move(svg);
    return true;
}

// Binary PBM: rows are padded to whole bytes, the leftmost pixel is the highest bit, and a set bit
// is ink. At width 10 a row takes 2 bytes and x = 9 sets 0x40 in the second. The mask must hold
// width * height entries.
std::string EncodeInkPbm(int width, int height, const std::vector<unsigned char>& ink)
{
    std::string bytes = "P4\n" + std::to_string(width) + ' ' + std::to_string(height) + '\n';
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    for (int y = 0; y < height; ++y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<std::size_t>(y) * width + x])
                row[x / 8] = static_cast<char>(static_cast<unsigned char>(row[x / 8]) | (0x80 >> (x % 8)));
        bytes += row;
    }
    return bytes;
}

}  // namespace sw

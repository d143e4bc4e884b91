/*
 * Turns an image whose pixels mix at most sixteen flat colours into an SVG of stacked traced
 * layers, each palette entry painted over those before it. WriteFlatColorSvg carries a running
 * sum, cumulative, from layer to layer. For each layer, BuildLayerField computes a share per pixel
 * and fills in what later layers cover, SharpenLayerField turns shares into signed edge distances,
 * and TraceLayerField supersamples these and gives potrace the samples at or above zero.
 * DetectDiscSilhouette runs once beforehand on alpha alone, and a circle it finds goes along with
 * every curve written. A failed check rejects the whole image and leaves the output string
 * unchanged.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "trace/TraceSteps.h"

namespace sw {

namespace {

constexpr int kMaxFlatSide = 4096;
constexpr int kMaxSupersampling = 6;
// Caps width * height * n * n, the bitmap size of one layer. The next limit caps that same product
// times the number of colours.
constexpr long long kMaxSupersampledPixels = 10485760;
constexpr long long kMaxSupersampledLayerPixels = 150994944;
// Where less than this much of a pixel is left for the layers from k on,
// the layer's share there is unknown and filled in from around it.
constexpr float kHiddenCumulative = 0.002f;
constexpr int kFillIterations = 28;
constexpr std::size_t kMaxDiscEdgePoints = 32768;
constexpr std::size_t kMinDiscEdgePoints = 35;

struct ResampleTap {
    std::array<int, 4> index{};
    std::array<float, 4> weight{};
};

// Interpolating cubic: 1 at distance 0, 0 at distances 1 and 2, so a sample that lands on a pixel
// centre gets exactly that pixel's value. It vanishes from 2 outward, which is why four taps are
// enough.
double KeysCubic(double x)
{
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x <= 1)
        return (a + 2) * x * x * x - (a + 3) * x * x + 1;
    if (x < 2)
        return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
    return 0;
}

std::vector<ResampleTap> CubicResampleTable(int size, int factor)
{
    std::vector<ResampleTap> table(static_cast<std::size_t>(size) * factor);
    for (int i = 0; i < size * factor; ++i) {
        // Position of the output sample's centre in source pixel indices. With factor 2, i = 0
        // gives c = -0.25 and j = -1, so the taps look at sources -2 to 1.
        const double c = (i + 0.5) / factor - 0.5;
        const int j = static_cast<int>(std::floor(c));
        double weights[4], sum = 0;
        ResampleTap& tap = table[i];
        for (int t = 0; t < 4; ++t) {
            const int source = j - 1 + t;
            tap.index[t] = std::clamp(source, 0, size - 1);
            // Taps outside the image weigh nothing; their index is clamped only so that it can be
            // read. Dividing by the sum makes up for them: in the example above, sources 0 and 1
            // have 0.867 and -0.070, which become 1.088 and -0.088.
            weights[t] = source >= 0 && source < size ? KeysCubic(source - c) : 0.0;
            sum += weights[t];
        }
        for (int t = 0; t < 4; ++t)
            tap.weight[t] = static_cast<float>(sum != 0 ? weights[t] / sum : 0.0);
    }
    return table;
}

struct LinearTap {
    int low = 0, high = 0;
    float fraction = 0;
};

std::vector<LinearTap> BilinearResampleTable(int sourceSize, int targetSize)
{
    std::vector<LinearTap> table(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        // Centres are aligned, then clamped so that the border repeats instead of extrapolating.
        // Going from 4 to 8 samples, i = 1 gives 1.5 * 4 / 8 - 0.5 = 0.25, a quarter of the way
        // from source 0 to source 1.
        const double position =
            std::clamp((i + 0.5) * sourceSize / targetSize - 0.5, 0.0, static_cast<double>(sourceSize - 1));
        const int low = static_cast<int>(std::floor(position));
        table[i] = {std::clamp(low, 0, sourceSize - 1), std::clamp(low + 1, 0, sourceSize - 1),
                    static_cast<float>(position - low)};
    }
    return table;
}

// The layer's share of what is left of each pixel for the layers from this
// one up; under upper layers it continues smoothly from around them.
std::vector<float> BuildLayerField(int width, int height, const std::vector<float>& coverage,
                                   const std::vector<float>& cumulative)
{
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<float> field(count, 0.0f);
    std::vector<std::size_t> hidden;
    for (std::size_t i = 0; i < count; ++i) {
        // The threshold also keeps the division away from zero. Pixels that pass are final here;
        // the steps below write only to the hidden ones.
        if (cumulative[i] > kHiddenCumulative)
            field[i] = coverage[i] / cumulative[i];
        else
            hidden.push_back(i);
    }
    if (hidden.empty())
        return field;
    // The hidden pixels start from a solution at half size, found by recursion until the shorter
    // side is 3 or less. This carries values across wide covered areas, which the few smoothing
    // rounds below could not cross alone.
    if (std::min(width, height) > 3) {
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        std::vector<float> coarseCoverage(static_cast<std::size_t>(cw) * ch), coarseCumulative(coarseCoverage.size());
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                // With an odd size the last column or row is counted twice, so the divisor stays
                // 4. For width 5, cw is 3 and x = 2 reads column 4 twice.
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, width - 1);
                const int y0 = 2 * y, y1 = std::min(2 * y + 1, height - 1);
                float sumCoverage = 0, sumCumulative = 0;
                for (const int fy : {y0, y1})
                    for (const int fx : {x0, x1}) {
                        sumCoverage += coverage[static_cast<std::size_t>(fy) * width + fx];
                        sumCumulative += cumulative[static_cast<std::size_t>(fy) * width + fx];
                    }
                // Coverage and cumulative are averaged separately and divided only in the
                // recursive call, so a pixel counts by how much of it is visible and nearly hidden
                // ones add little noise.
                coarseCoverage[static_cast<std::size_t>(y) * cw + x] = sumCoverage / 4;
                coarseCumulative[static_cast<std::size_t>(y) * cw + x] = sumCumulative / 4;
            }
        }
        const std::vector<float> coarse = BuildLayerField(cw, ch, coarseCoverage, coarseCumulative);
        const std::vector<LinearTap> columns = BilinearResampleTable(cw, width);
        const std::vector<LinearTap> rows = BilinearResampleTable(ch, height);
        for (const std::size_t i : hidden) {
            const LinearTap& c = columns[i % width];
            const LinearTap& r = rows[i / width];
            auto at = [&](int x, int y) { return coarse[static_cast<std::size_t>(y) * cw + x]; };
            const float top = at(c.low, r.low) + c.fraction * (at(c.high, r.low) - at(c.low, r.low));
            const float bottom = at(c.low, r.high) + c.fraction * (at(c.high, r.high) - at(c.low, r.high));
            field[i] = top + r.fraction * (bottom - top);
        }
    }
    std::vector<float> next(field);
    for (int iteration = 0; iteration < kFillIterations; ++iteration) {
        // Each round replaces a hidden pixel by the mean of its four neighbours, with the visible
        // pixels as fixed boundary values. New values go to next first, so the result doesn't
        // depend on the order in which pixels are visited.
        for (const std::size_t i : hidden) {
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            auto at = [&](int px, int py) {
                return field[static_cast<std::size_t>(std::clamp(py, 0, height - 1)) * width + std::clamp(px, 0, width - 1)];
            };
            next[i] = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) / 4;
        }
        for (const std::size_t i : hidden)
            field[i] = next[i];
    }
    return field;
}

// Central-difference gradient of `values` at (x, y), rows and columns
// clamped; false when it is too flat to say where an edge runs.
bool EdgeGradient(const std::vector<float>& values, int width, int height, int x, int y, double& gx, double& gy)
{
    auto at = [&](int px, int py) { return static_cast<double>(values[static_cast<std::size_t>(py) * width + px]); };
    const int up = std::max(0, y - 1), down = std::min(height - 1, y + 1);
    const int left = std::max(0, x - 1), right = std::min(width - 1, x + 1);
    // Dividing by the real distance makes this a one-sided difference at the border, and a side of
    // one pixel gives 0 instead of a division by zero.
    gy = down > up ? (at(x, down) - at(x, up)) / (down - up) : 0.0;
    gx = right > left ? (at(right, y) - at(left, y)) / (right - left) : 0.0;
    const double length = std::hypot(gx, gy);
    if (length <= 0.28)
        return false;
    // Only a true result leaves a unit vector, pointing towards higher values; after false, gx and
    // gy hold the raw slope.
    gx /= length;
    gy /= length;
    return true;
}

// How far the edge lies from the pixel centre along the unit gradient for
// a straight edge covering q of the pixel.
double EdgeOffset(double gx, double gy, double q, double v)
{
    const double a = std::max(std::fabs(gx), std::fabs(gy)), b = std::min(std::fabs(gx), std::fabs(gy));
    // Below b / (2a) the edge cuts off a corner triangle, so the area grows with the square of the
    // distance; above it the cut is a trapezoid and the relation is linear. Both give (a - b) / 2
    // at the switch. For gradient (1, 0) and v = 0.25, s is 0.25 and the result -0.25: the edge
    // lies a quarter pixel along the gradient.
    const double s = q < b / (2 * a) ? (a + b) / 2 - std::sqrt(2 * a * b * q) : (0.5 - q) * a;
    return v < 0.5 ? -s : s;
}

void SharpenLayerField(const FlatColorImage& image, const std::vector<float>& cumulative, std::vector<float>& field)
{
    const int width = image.width, height = image.height;
    const std::size_t count = field.size();
    std::array<double, 9> gauss;
    for (int d2 = 0; d2 <= 8; ++d2)
        gauss[d2] = std::exp(-d2 / 1.5138);
    std::vector<double> weights(count, 0.0), distances(count, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const double v = field[i];
            const double q = std::min(v, 1 - v);
            // Only pixels that are truly split and almost free of later layers may vote on where
            // the edge runs; filled-in shares are guesses. The negated comparisons also skip NaN.
            if (!(q > 0.005) || !(cumulative[i] > 0.98))
                continue;
            double gx = 0, gy = 0;
            if (!EdgeGradient(field, width, height, x, y, gx, gy))
                continue;
            const double s = EdgeOffset(gx, gy, q, v);
            for (int l = -2; l <= 2; ++l) {
                const int ny = y + l;
                if (ny < 0 || ny >= height)
                    continue;
                for (int m = -2; m <= 2; ++m) {
                    const int nx = x + m;
                    if (nx < 0 || nx >= width)
                        continue;
                    const double g = gauss[l * l + m * m];
                    const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                    // Each edge pixel extends its straight edge over the 5x5 block around it,
                    // adding the distance that line predicts there, weighted by nearness. The
                    // field must stay unchanged during this pass, because EdgeGradient still reads
                    // it as shares.
                    weights[n] += g;
                    distances[n] += (m * gx + s + l * gy) * g;
                }
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double v = field[i];
        // Fallback away from edges: shares 0 and 1 become -0.8 and 0.8, with the outline at zero.
        double e = 1.6 * (v - 0.5);
        if (weights[i] > 0) {
            const double mean = distances[i] / weights[i];
            // A predicted distance that clearly contradicts the pixel's own side is ignored, which
            // protects thin shapes and corners. Otherwise the blend grows with the votes: one edge
            // pixel two columns away weighs about 0.071, so the mean counts for about 0.44, while
            // a direct neighbour gives it full effect.
            if (mean * (v - 0.5) >= -0.12)
                e += std::min(weights[i] / 0.16, 1.0) * (mean - e);
        }
        // Fully transparent pixels are held just below zero, so that neighbouring votes can't pull
        // them inside a layer.
        if (image.pixels[i].alpha == 0 && e > -0.01)
            e = -0.01;
        field[i] = static_cast<float>(e);
    }
}

// State shared by the layers of one image. The pointers are borrowed from WriteFlatColorSvg's
// locals, and segments keeps counting across layers, so its limit holds for the whole SVG.
struct LayerTrace {
    int n = 1;
    const std::vector<ResampleTap>* columns = nullptr;
    const std::vector<ResampleTap>* rows = nullptr;
    const potrace_param_t* params = nullptr;
    const TraceDisc* disc = nullptr;
    long long segments = 0;
};

bool TraceLayerField(const std::vector<float>& field, int width, int height, LayerTrace& trace,
                     const std::array<unsigned char, 3>& colour, std::string& svg)
{
    const int n = trace.n;
    const int bitmapWidth = width * n, bitmapHeight = height * n;
    InkBitmap bitmap(bitmapWidth, bitmapHeight);
    std::vector<float> row(static_cast<std::size_t>(width));
    std::vector<unsigned char> above(static_cast<std::size_t>(bitmapWidth), 0);
    long long transitions = 0;
    long long lastRowInk = 0;
    for (int ty = 0; ty < bitmapHeight; ++ty) {
        // The resampling is separable: rows are blended once into a line of source width, then
        // columns are blended for each output sample.
        const ResampleTap& rt = (*trace.rows)[ty];
        for (int x = 0; x < width; ++x) {
            float value = 0;
            for (int t = 0; t < 4; ++t)
                value += rt.weight[t] * field[static_cast<std::size_t>(rt.index[t]) * width + x];
            row[x] = value;
        }
        unsigned char left = 0;
        lastRowInk = 0;
        for (int tx = 0; tx < bitmapWidth; ++tx) {
            const ResampleTap& ct = (*trace.columns)[tx];
            float value = 0;
            for (int t = 0; t < 4; ++t)
                value += ct.weight[t] * row[ct.index[t]];
            const unsigned char ink = value >= 0 ? 1 : 0;
            if (ink) {
                bitmap.Set(tx, ty);
                ++lastRowInk;
            }
            // Counts the unit edges between ink and blank, which is the total outline length
            // potrace would have to follow. A single ink cell counts 4. The right border is added
            // after each row and the bottom border after the last, so that ink touching them is
            // counted too.
            transitions += (ink != left) + (ink != above[tx]);
            above[tx] = ink;
            left = ink;
        }
        transitions += left;
        if (transitions > kMaxTraceTransitions)
            return false;
    }
    if (transitions + lastRowInk > kMaxTraceTransitions)
        return false;
    const potrace_bitmap_t record = bitmap.Record();
    PotraceState state(potrace_trace(trace.params, &record));
    if (!state || state->status != POTRACE_STATUS_OK)
        return false;
    bool open = false;
    for (const potrace_path_t* path = state->plist; path; path = path->next) {
        // Potrace lists each outer path before its holes, so a plus path starts a new element and
        // the minus paths after it join the same one. A layer without ink has an empty list and
        // adds nothing.
        if (path->sign == '+') {
            if (open)
                svg += "\"/>";
            svg += "<path fill=\"";
            AppendHexColour(svg, colour[0], colour[1], colour[2]);
            svg += "\" stroke=\"none\" fill-rule=\"nonzero\" d=\"";
            open = true;
        } else if (!open) {
            return false;
        }
        trace.segments += path->curve.n;
        if (path->curve.n <= 0 || trace.segments > kMaxTraceSegments)
            return false;
        if (!WriteRefittedCurve(path->curve, bitmapHeight, n, trace.disc, svg) || svg.size() > kMaxTraceSvgBytes)
            return false;
    }
    if (open)
        svg += "\"/>";
    return true;
}

}  // namespace

bool DetectDiscSilhouette(const FlatColorImage& image, TraceDisc& disc)
{
    const int width = image.width, height = image.height;
    const std::size_t count = image.pixels.size();
    std::vector<float> alpha(count);
    double mass = 0;
    for (std::size_t i = 0; i < count; ++i) {
        alpha[i] = image.pixels[i].alpha / 255.0f;
        mass += alpha[i];
    }
    std::vector<double> xs, ys;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double a = alpha[static_cast<std::size_t>(y) * width + x];
            const double q = std::min(a, 1 - a);
            if (!(q > 0.02))
                continue;
            double gx = 0, gy = 0;
            if (!EdgeGradient(alpha, width, height, x, y, gx, gy))
                continue;
            const double s = EdgeOffset(gx, gy, q, a);
            // Steps from the pixel centre back to the edge, in coordinates where pixel x spans x
            // to x + 1. With v = 0.25 and gradient (1, 0), the point is x + 0.75.
            xs.push_back(x + 0.5 - s * gx);
            ys.push_back(y + 0.5 - s * gy);
            if (xs.size() > kMaxDiscEdgePoints)
                return false;
        }
    }
    const std::size_t n = xs.size();
    if (n < kMinDiscEdgePoints)
        return false;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += xs[i];
        my += ys[i];
    }
    mx /= n;
    my /= n;
    double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Least-squares circle fit, solved as a linear system. Coordinates are taken relative to
        // the mean, which removes the first-order sums and keeps the cubic ones small.
        const double u = xs[i] - mx, v = ys[i] - my;
        suu += u * u;
        svv += v * v;
        suv += u * v;
        suuu += u * u * u;
        svvv += v * v * v;
        suvv += u * v * v;
        svuu += v * u * u;
    }
    const double det = suu * svv - suv * suv;
    // Points on or near a line have no usable circle; the determinant is compared relative to suu
    // * svv, so the test doesn't depend on image size.
    if (!(suu > 0) || !(svv > 0) || det <= 1e-12 * suu * svv)
        return false;
    const double bu = 0.5 * (suuu + suvv), bv = 0.5 * (svvv + svuu);
    const double uc = (bu * svv - bv * suv) / det, vc = (suu * bv - suv * bu) / det;
    const double r2 = uc * uc + vc * vc + (suu + svv) / n;
    if (!(r2 > 0))
        return false;
    const double cx = mx + uc, cy = my + vc, r = std::sqrt(r2);
    const double area = M_PI * r2;
    // The summed alpha must match the circle's area within 0.4 percent, which rules out holes and
    // missing pieces that a fit to edge points alone could miss. At radius 50 that is about 31
    // pixels of 7854.
    if (std::fabs(mass - area) > 0.004 * area)
        return false;
    std::array<bool, 16> sectors{};
    std::vector<double> residuals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double angle = std::atan2(ys[i] - cy, xs[i] - cx);
        // Edge points must occur in all sixteen directions, so a partial arc is refused. An angle
        // of exactly pi computes to 16 and is clamped into sector 15.
        const int sector = std::clamp(static_cast<int>(std::floor((angle + M_PI) / (2 * M_PI) * 16)), 0, 15);
        sectors[sector] = true;
        residuals[i] = std::fabs(std::hypot(xs[i] - cx, ys[i] - cy) - r);
    }
    if (std::find(sectors.begin(), sectors.end(), false) != sectors.end())
        return false;
    std::sort(residuals.begin(), residuals.end());
    // Interpolated 98th percentile, so that a few stray points don't decide. With n = 35 the
    // position is 33.32, between the two largest residuals. The minimum point count above keeps n
    // - 1 from wrapping.
    const double position = 0.98 * (n - 1);
    const std::size_t low = static_cast<std::size_t>(std::floor(position));
    const std::size_t high = std::min(low + 1, n - 1);
    const double quantile = residuals[low] + (position - low) * (residuals[high] - residuals[low]);
    if (quantile > 0.14)
        return false;
    disc = {cx, cy, r};
    return true;
}

bool WriteFlatColorSvg(const FlatColorImage& image, std::string& svgOut)
{
    const int width = image.width, height = image.height;
    const std::size_t colours = image.palette.size();
    if (width < 2 || height < 2 || width > kMaxFlatSide || height > kMaxFlatSide || colours < 1 || colours > 16 ||
        image.pixels.size() != static_cast<std::size_t>(width) * height ||
        static_cast<long long>(width) * height > kMaxTracePixels)
        return false;
    // A lone opaque or transparent pixel would become a speck of its own.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const PixelMix& p = image.pixels[static_cast<std::size_t>(y) * width + x];
            if (p.alpha != 0 && p.alpha != 255)
                continue;
            const bool opaque = p.alpha == 255;
            bool same = false;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int j = 0; j < 4 && !same; ++j) {
                if (nx[j] < 0 || ny[j] < 0 || nx[j] >= width || ny[j] >= height)
                    continue;
                // A partly transparent neighbour counts as opaque from alpha 128 up. One matching
                // neighbour among the four is enough.
                same = (image.pixels[static_cast<std::size_t>(ny[j]) * width + nx[j]].alpha >= 128) == opaque;
            }
            if (!same)
                return false;
        }
    }
    const long long pixels = static_cast<long long>(width) * height;
    int n = kMaxSupersampling;
    // Picks the largest factor that meets both limits, with 1 as the floor. For 1024x1024 and 16
    // colours, 4 gives 16777216 samples, too many; 3 gives 9437184, which is exactly 150994944 /
    // 16 and passes.
    while (n > 1 && (pixels * n * n > kMaxSupersampledPixels ||
                     kMaxSupersampledLayerPixels / static_cast<long long>(colours) < pixels * n * n))
        --n;
    const std::vector<ResampleTap> columns = CubicResampleTable(width, n);
    const std::vector<ResampleTap> rows = CubicResampleTable(height, n);
    PotraceParams params = MakePotraceParams();
    if (!params)
        return false;
    // Potrace measures in bitmap pixels, so the speck area scales with n * n and the curve
    // tolerance with n, which keeps both constant in image pixels.
    params->turdsize = n * n;
    params->alphamax = 1.0;
    params->opticurve = 1;
    params->opttolerance = 0.4 * n;
    TraceDisc disc;
    const bool hasDisc = DetectDiscSilhouette(image, disc);
    LayerTrace trace{n, &columns, &rows, params.get(), hasDisc ? &disc : nullptr, 0};

    std::string svg;
    AppendSvgRoot(svg, width, height);
    const std::size_t count = image.pixels.size();
    std::vector<float> cumulative(count), coverage(count);
    // The sum starts with the transparent part, so that antialiased outer borders lower the share
    // of the layers next to them.
    for (std::size_t i = 0; i < count; ++i)
        cumulative[i] = 1.0f - image.pixels[i].alpha / 255.0f;
    for (std::size_t k = 0; k < colours; ++k) {
        for (std::size_t i = 0; i < count; ++i) {
            const PixelMix& p = image.pixels[i];
            // Equal primary and secondary indices add up to the full 255, and an index outside the
            // palette matches no layer. For an opaque pixel with primary 0, secondary 1 and
            // coverage 64, layer 0 has 191 / 255 of a cumulative equal to it, a share of 1, so it
            // runs on beneath layer 1, whose share is 64 / 255.
            const int share = (p.primary == k ? 255 - p.coverage : 0) + (p.secondary == k ? p.coverage : 0);
            coverage[i] = static_cast<float>(share * p.alpha) / 65025.0f;
            cumulative[i] += coverage[i];
        }
        std::vector<float> field = BuildLayerField(width, height, coverage, cumulative);
        SharpenLayerField(image, cumulative, field);
        if (!TraceLayerField(field, width, height, trace, image.palette[k], svg))
            return false;
    }
    svg += "</svg>";
    if (svg.size() > kMaxTraceSvgBytes)
        return false;
    svgOut = std::move(svg);
    return true;
}

}  // namespace sw

// Compares our traces with the potrace program's on rendered icons. For
// each SVG file: renders it with rsvg-convert on white at the given width,
// traces the picture in monochrome, writes the bitmap our tracer hands
// potrace as PBM and runs
//   potrace -b svg --flat -z minority -t T -a A -O 0.5 [-n] -u 1000
// with our parameters on it, renders both results at the image size and
// counts the pixels where they differ (our path data before
// simplification) and the intersection over union (after it). With
// --layers it does the same for every layer of the general colour tracer,
// against the program's trace of that layer's bitmap.
//   potrace_compare --width N --work <folder> [--layers] <svg>...
// Prints one line per comparison and a summary line at the end:
//   images N traced T, mono worst diff D % , iou min/p5/median ..., layers L worst diff ..., failed F
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/ProcessSpawn.h"
#include "trace/TraceSteps.h"
#include "trace/TraceTypes.h"

namespace {

namespace fs = std::filesystem;

bool Run(const std::vector<std::string>& argv)
{
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(argv);
    return end.started && end.exitCode == 0;
}

bool WritePbm(const fs::path& path, int width, int height, const std::vector<unsigned char>& ink)
{
    const std::string bytes = sw::EncodeInkPbm(width, height, ink);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The coverage of each pixel of an SVG rendered at width x height (its
// alpha; 128 and above counts as ink).
bool RenderCoverage(const fs::path& svg, const fs::path& png, int width, int height, std::vector<unsigned char>& out)
{
    if (!Run({"rsvg-convert", "-w", std::to_string(width), "-h", std::to_string(height), "-o", png.string(),
              svg.string()}))
        return false;
    wxImage image;
    if (!image.LoadFile(png.string(), wxBITMAP_TYPE_PNG) || image.GetWidth() != width || image.GetHeight() != height)
        return false;
    out.assign(static_cast<std::size_t>(width) * height, 0);
    const unsigned char* alpha = image.GetAlpha();
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = alpha ? alpha[i] : 255;
    return true;
}

struct Agreement {
    double diff = 0;  // share of the program's ink pixels that differ
    double iou = 0;
};

// The renderer's scan converter samples 15 rows per pixel, so outlines a
// few thousandths of a pixel apart (our 3 decimals against the program's
// 1/1000 units) can change an edge pixel's alpha by one row, 17 levels: a
// pixel differs when it is ink on one side only and the alphas are more
// than that apart.
constexpr int kOneSampleRow = 17;

Agreement Compare(const std::vector<unsigned char>& ours, const std::vector<unsigned char>& theirs)
{
    long long differ = 0, ink = 0, both = 0, either = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const bool a = ours[i] >= 128, b = theirs[i] >= 128;
        differ += a != b && std::abs(ours[i] - theirs[i]) > kOneSampleRow;
        ink += b;
        both += a && b;
        either += a || b;
    }
    return {ink ? static_cast<double>(differ) / ink : (differ ? 1.0 : 0.0),
            either ? static_cast<double>(both) / either : 1.0};
}

std::vector<std::string> PotraceArgs(const potrace_param_t& params, double opttolerance, const fs::path& out,
                                     const fs::path& pbm)
{
    char alphamax[32], tolerance[32];
    std::snprintf(alphamax, sizeof alphamax, "%.6g", params.alphamax);
    std::snprintf(tolerance, sizeof tolerance, "%.6g", opttolerance);
    std::vector<std::string> argv = {"potrace", "-b", "svg", "--flat", "-z", "minority", "-t",
                                     std::to_string(params.turdsize), "-a", alphamax, "-O", tolerance};
    if (!params.opticurve)
        argv.push_back("-n");
    for (const std::string& tail : {std::string("-u"), std::string("1000"), std::string("-o"), out.string(),
                                    pbm.string()})
        argv.push_back(tail);
    return argv;
}

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * (values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    int width = 0;
    fs::path work;
    bool layers = false;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--width" && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (arg == "--layers")
            layers = true;
        else
            inputs.push_back(arg);
    }
    if (width <= 0 || work.empty()) {
        std::fprintf(stderr, "usage: potrace_compare --width N --work <folder> [--layers] <svg>...\n");
        return 2;
    }
    fs::create_directories(work);
    int traced = 0, failed = 0;
    std::size_t layerCount = 0;
    double worstDiff = 0, worstLayerDiff = 0;
    std::vector<double> ious, layerIous;
    for (const fs::path& input : inputs) {
        const std::string name = input.stem().string();
        const fs::path source = work / "source.png";
        wxImage image;
        if (!Run({"rsvg-convert", "-w", std::to_string(width), "--background-color=white", "-o", source.string(),
                  input.string()}) ||
            !image.LoadFile(source.string(), wxBITMAP_TYPE_PNG)) {
            std::printf("%s: not rendered\n", name.c_str());
            ++failed;
            continue;
        }
        sw::TracePixelView view;
        view.width = image.GetWidth();
        view.height = image.GetHeight();
        view.rgb = image.GetData();
        view.alpha = image.GetAlpha();
        const int w = view.width, h = view.height;

        // The paste command's options: Otsu, turdsize 2, corners, no curve
        // optimisation.
        sw::TraceOptions options;
        sw::PotraceParams params = sw::MakePotraceParams();
        std::string raw, simplified;
        std::vector<unsigned char> ink;
        if (!sw::TraceMonochromeSteps(view, options, *params, false, raw, &ink)) {
            std::printf("%s: no monochrome trace\n", name.c_str());
            continue;
        }
        sw::PotraceParams again = sw::MakePotraceParams();
        if (!sw::TraceMonochrome(view, options, *again, simplified)) {
            std::printf("%s: FAILED simplified trace\n", name.c_str());
            ++failed;
            continue;
        }
        ++traced;
        std::vector<unsigned char> ours, oursSimplified, theirs;
        const bool rendered = WritePbm(work / "ink.pbm", w, h, ink) &&
                              Run(PotraceArgs(*params, 0.5, work / "potrace.svg", work / "ink.pbm")) &&
                              WriteText(work / "ours.svg", raw) && WriteText(work / "simplified.svg", simplified) &&
                              RenderCoverage(work / "potrace.svg", work / "potrace.png", w, h, theirs) &&
                              RenderCoverage(work / "ours.svg", work / "ours.png", w, h, ours) &&
                              RenderCoverage(work / "simplified.svg", work / "simplified.png", w, h, oursSimplified);
        if (!rendered) {
            std::printf("%s: FAILED to run potrace or rsvg-convert\n", name.c_str());
            ++failed;
            continue;
        }
        const Agreement rawAgreement = Compare(ours, theirs);
        const Agreement simplifiedAgreement = Compare(oursSimplified, theirs);
        const bool ok = rawAgreement.diff < 0.005 && simplifiedAgreement.iou >= 0.97;
        std::printf("%s %dx%d: diff %.4f %% iou %.4f%s\n", name.c_str(), w, h, 100 * rawAgreement.diff,
                    simplifiedAgreement.iou, ok ? "" : " FAILED");
        failed += ok ? 0 : 1;
        worstDiff = std::max(worstDiff, rawAgreement.diff);
        ious.push_back(simplifiedAgreement.iou);

        if (!layers)
            continue;
        struct Layer {
            int width, height, scale;
            std::vector<unsigned char> ink;
            sw::PotraceParams params;
            std::string data;
        };
        std::vector<Layer> seen;
        sw::SetColorLayerObserver([&seen](int mw, int mh, const std::vector<unsigned char>& layerInk, int scale,
                                          const potrace_param_t& p, const std::string& data) {
            Layer layer{mw, mh, scale, layerInk, sw::MakePotraceParams(), data};
            *layer.params = p;
            seen.push_back(std::move(layer));
        });
        sw::PotraceParams colourParams = sw::MakePotraceParams();
        std::string colourSvg;
        sw::TraceOptions colourOptions;
        colourOptions.mode = sw::TraceMode::Color;
        const bool colourTraced = sw::QuantizeAndTraceColor(view, colourOptions, *colourParams, colourSvg);
        sw::SetColorLayerObserver(nullptr);
        if (!colourTraced) {
            std::printf("%s: general colour trace FAILED\n", name.c_str());
            ++failed;
            continue;
        }
        // A failed scale-2 attempt leaves layers that were written again at
        // scale 1: only the final attempt's layers count.
        const int finalScale = seen.empty() ? 1 : seen.back().scale;
        for (std::size_t l = 0; l < seen.size(); ++l) {
            const Layer& layer = seen[l];
            if (layer.scale != finalScale)
                continue;
            const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                    "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                                    " " + std::to_string(h) + "\"><path d=\"" + layer.data + "\"/></svg>";
            std::vector<unsigned char> ourLayer, theirLayer;
            const bool layerRendered =
                WritePbm(work / "layer.pbm", layer.width, layer.height, layer.ink) &&
                Run(PotraceArgs(*layer.params, layer.params->opttolerance, work / "layer-potrace.svg",
                                work / "layer.pbm")) &&
                WriteText(work / "layer.svg", svg) &&
                RenderCoverage(work / "layer-potrace.svg", work / "layer-potrace.png", layer.width, layer.height,
                               theirLayer) &&
                RenderCoverage(work / "layer.svg", work / "layer.png", layer.width, layer.height, ourLayer);
            if (!layerRendered) {
                std::printf("%s layer %zu: FAILED to run potrace or rsvg-convert\n", name.c_str(), l);
                ++failed;
                continue;
            }
            const Agreement agreement = Compare(ourLayer, theirLayer);
            const bool layerOk = agreement.diff < 0.005;
            std::printf("%s layer %zu (scale %d): diff %.4f %% iou %.4f%s\n", name.c_str(), l, layer.scale,
                        100 * agreement.diff, agreement.iou, layerOk ? "" : " FAILED");
            failed += layerOk ? 0 : 1;
            ++layerCount;
            worstLayerDiff = std::max(worstLayerDiff, agreement.diff);
            layerIous.push_back(agreement.iou);
        }
    }
    std::printf("images %zu traced %d, mono worst diff %.4f %%, iou min %.4f p5 %.4f median %.4f, layers %zu worst "
                "diff %.4f %% iou min %.4f, failed %d\n",
                inputs.size(), traced, 100 * worstDiff, Quantile(ious, 0), Quantile(ious, 0.05), Quantile(ious, 0.5),
                layerCount, 100 * worstLayerDiff, Quantile(layerIous, 0), failed);
    return failed == 0 ? 0 : 1;
}

// Traces every PNG image of a folder (as the paste command does, or in the
// mode asked for) and times the potrace program on the same monochrome
// bitmaps in the same run, process start included on its side.
//   trace_bench <folder of PNG> [--mode auto|mono|colour] [--out <folder>]
// With --out it writes <name>.svg for each traced image there. Ends with
//   N images, M mono, C colour (F flat), X failed, median A ms, worst W ms,
//   potrace P ms median, ratio R; processor X
// where R is the median monochrome trace before simplification over the
// program's median on the same bitmaps; the line before gives the
// monochrome figures on their own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/ProcessSpawn.h"
#include "support/BenchSupport.h"
#include "trace/TraceSteps.h"
#include "trace/TraceTypes.h"
#include "ui/TraceBitmap.h"

namespace {

namespace fs = std::filesystem;

// Takes the list by copy, so sorting here leaves the caller's values in the order they were
// measured. An empty list gives 0, which main checks for before it divides by a median.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // With five values this is values[2]; with four it is the mean of values[1] and values[2].
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Runs the step once, on a steady clock that changes of the system time do not move. The step's
// own results have to leave through variables it captures by reference.
template <typename Step>
double TimeMs(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The stream closes when the function returns, so the bitmap is fully on disk before main starts
// the program that reads it.
bool WritePbm(const fs::path& path, int width, int height, const std::vector<unsigned char>& ink)
{
    const std::string bytes = sw::EncodeInkPbm(width, height, ink);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// GetData and GetAlpha hand out the image's own buffers, so the image has to outlive the view and
// stay unmodified meanwhile. GetAlpha is null for an image without an alpha channel, and the mask
// colours mean something only when hasMask is true.
sw::TracePixelView ViewOf(const wxImage& image)
{
    sw::TracePixelView view;
    view.width = image.GetWidth();
    view.height = image.GetHeight();
    view.rgb = image.GetData();
    view.alpha = image.GetAlpha();
    view.hasMask = image.HasMask();
    view.maskRed = image.GetMaskRed();
    view.maskGreen = image.GetMaskGreen();
    view.maskBlue = image.GetMaskBlue();
    return view;
}

}  // namespace

int main(int argc, char** argv)
{
    // Keeps the toolkit initialised until main returns, on the early returns too.
    wxInitializer initializer;
    // With the toolkit's log off, a broken PNG is reported only by the bench's own line on stderr.
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    if (argc < 2) {
        std::fprintf(stderr, "usage: trace_bench <folder of PNG> [--mode auto|mono|colour] [--out <folder>]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    sw::TraceOptions options;
    options.mode = sw::TraceMode::Auto;
    fs::path outFolder;
    // An option given as the last word, without its value, fails the i + 1 < argc test and ends as
    // an unknown argument with exit code 2.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mode" && i + 1 < argc) {
            const std::string mode = argv[++i];
            if (mode == "auto")
                options.mode = sw::TraceMode::Auto;
            else if (mode == "mono")
                options.mode = sw::TraceMode::Monochrome;
            else if (mode == "colour")
                options.mode = sw::TraceMode::Color;
            else {
                std::fprintf(stderr, "trace_bench: unknown mode \"%s\" (auto, mono or colour)\n", mode.c_str());
                return 2;
            }
        } else if (arg == "--out" && i + 1 < argc) {
            outFolder = argv[++i];
        } else {
            std::fprintf(stderr, "trace_bench: unknown argument \"%s\"\n", arg.c_str());
            return 2;
        }
    }
    std::error_code error;
    std::vector<fs::path> files;
    // The error_code forms do not throw on a folder that can't be read; the loop ends and the
    // check below stops the run, so no figures come from half a folder.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".png")
            files.push_back(it->path());
    if (error) {
        std::fprintf(stderr, "trace_bench: cannot read %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting makes every run visit the images in the same order.
    std::sort(files.begin(), files.end());
    if (!outFolder.empty())
        fs::create_directories(outFolder, error);
    const fs::path scratch = fs::temp_directory_path() / ("trace_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(scratch, error);

    int mono = 0, colour = 0, flat = 0, failed = 0;
    // Each traced image adds to times and to one of colourTimes or monoTimes. monoRawTimes and
    // potraceTimes grow only on the monochrome side and feed the ratio.
    std::vector<double> times, monoTimes, monoRawTimes, colourTimes, potraceTimes;
    for (const fs::path& file : files) {
        wxImage image;
        if (!image.LoadFile(file.string(), wxBITMAP_TYPE_PNG)) {
            // Failures leave before a time is stored, so the medians cover traced images only,
            // while the image count in the summary still includes them.
            ++failed;
            std::fprintf(stderr, "unreadable: %s\n", file.c_str());
            continue;
        }
        std::string svg;
        int width = 0, height = 0;
        sw::TraceResult result;
        bool traced = false;
        const double ms = TimeMs([&] { traced = sw::TraceBitmapToSvg(image, svg, width, height, options, &result); });
        if (!traced) {
            ++failed;
            std::fprintf(stderr, "failed: %s\n", file.c_str());
            continue;
        }
        times.push_back(ms);
        const sw::TracePixelView view = ViewOf(image);
        // The mode comes from the result, not from the options, because Auto leaves the choice to
        // the tracer, image by image.
        if (result.mode == sw::TraceMode::Color) {
            ++colour;
            colourTimes.push_back(ms);
            sw::FlatColorImage decomposed;
            // The limit of 0 becomes 16 and other values are held to 2 to 16: 1 gives 2, 40 gives
            // 16.
            const int k = options.maxColors == 0 ? 16 : std::clamp(options.maxColors, 2, 16);
            if (sw::DecomposeFlatColors(view, k, decomposed)) {
                // Counted only when both the decomposition and its writing succeed. This runs
                // after the timed trace, so it adds nothing to the colour times.
                std::string flatSvg;
                if (sw::WriteFlatColorSvg(decomposed, flatSvg))
                    ++flat;
            }
        } else {
            ++mono;
            monoTimes.push_back(ms);
            // The same trace before simplification, and the bitmap it hands
            // potrace, for the program to trace with the same parameters.
            std::vector<unsigned char> ink;
            std::string raw;
            sw::PotraceParams params = sw::MakePotraceParams();
            bool rawTraced = false;
            // The timed call passes no place for the bitmap; a second, untimed call below fetches
            // it, so that work stays out of the raw median.
            monoRawTimes.push_back(TimeMs([&] {
                rawTraced = sw::TraceMonochromeSteps(view, options, *params, false, raw, nullptr);
            }));
            // Fresh parameters give the second call the same starting point as the timed one. The
            // command line below takes its values from this object.
            params = sw::MakePotraceParams();
            if (rawTraced && sw::TraceMonochromeSteps(view, options, *params, false, raw, &ink)) {
                // One pair of scratch names serves every image, which works because each program
                // run is waited for before the next bitmap is written.
                const fs::path pbm = scratch / "ink.pbm";
                WritePbm(pbm, view.width, view.height, ink);
                std::vector<std::string> argvPotrace = {"potrace", "-b", "svg", "--flat", "-z", "minority", "-t",
                                                        std::to_string(params->turdsize), "-a",
                                                        std::to_string(params->alphamax), "-O", "0.5"};
                // potrace joins curve segments by default, so the switch is needed only when the
                // parameters turn that off.
                if (!params->opticurve)
                    argvPotrace.push_back("-n");
                for (const char* tail : {"-u", "1000", "-o"})
                    argvPotrace.push_back(tail);
                argvPotrace.push_back((scratch / "ink.svg").string());
                argvPotrace.push_back(pbm.string());
                swplatform::ProgramEnd end;
                const double potraceMs = TimeMs([&] { end = swplatform::RunProgramAndWait(argvPotrace); });
                // Only a run that started and exited with 0 counts. If potrace is not installed
                // the list stays empty, its median is 0 and the ratio prints as 0.00.
                if (end.started && end.exitCode == 0)
                    potraceTimes.push_back(potraceMs);
                else
                    std::fprintf(stderr, "potrace did not run on %s\n", file.c_str());
            }
        }
        if (!outFolder.empty()) {
            std::ofstream out(outFolder / (file.stem().string() + ".svg"), std::ios::binary);
            out << svg;
        }
    }
    fs::remove_all(scratch, error);

    // max_element of an empty range returns its end, which must not be read, hence the test.
    const double worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    const double potraceMedian = Median(potraceTimes);
    const double rawMedian = Median(monoRawTimes);
    std::printf("mono: median %.1f ms, %.1f ms before simplification (potrace %.1f ms, ratio %.2f); "
                "colour: median %.1f ms, worst %.1f ms\n",
                Median(monoTimes), rawMedian, potraceMedian, potraceMedian > 0 ? rawMedian / potraceMedian : 0.0,
                Median(colourTimes), colourTimes.empty() ? 0.0 : *std::max_element(colourTimes.begin(), colourTimes.end()));
    // The ratio compares the raw median with the program's: 12 ms against 8 ms prints 1.50.
    std::printf("%zu images, %d mono, %d colour (%d flat), %d failed, median %.1f ms, worst %.1f ms, "
                "potrace %.1f ms median, ratio %.2f; processor %s\n",
                files.size(), mono, colour, flat, failed, Median(times), worst, potraceMedian,
                potraceMedian > 0 ? rawMedian / potraceMedian : 0.0, sw_bench::ProcessorModel().c_str());
    return 0;
}

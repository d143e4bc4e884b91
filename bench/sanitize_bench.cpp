// Sanitiser throughput on real files.
//
//   sanitize_bench <folder> [--out <folder>] [--large] [--compare <renders-folder>]
//
// Every *.svg under the folder is sanitised the way a file open does it (the
// bounded read, decoding, the prolog check, the sanitiser and, for oversized
// canvases, the rescale). With --out each accepted result is written under the
// same relative path there. Each refused file gets one line with its code.
// --large times generated documents of 2,000 and 20,000 elements (the larger
// 16 MiB), best of three runs each, and prints their ratio, then one document
// holding a single path of 16 MiB. The last line is the summary.
// --compare renders each source and its accepted result at 256 px with the
// element model and counts the icons whose pictures differ beyond
// anti-aliasing, and among them those the import gave no warning for; both
// pictures of each such icon go to the renders folder (name.source.png,
// name.imported.png) with a line in changed.txt. The last line then ends in
// "L look changed, S silently".
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cairo.h>

#include "common/text/TextConversion.h"
#include "graphics/support/PixelCompare.h"
#include "support/BenchSupport.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Sanitises like a file open; false with the diagnostic on refusal.
bool OpenLikeTheEditor(const wxString& sanitized, swsvg::SvgSourceDiagnostic& diagnostic, wxString& result)
{
    if (sanitized.empty())
        return false;
    swsvg::SvgCanvasInfo plan;
    result = sanitized;
    if (swsvg::ReadSvgCanvasInfo(sanitized, plan) && plan.mode != 0) {
        swsvg::PixelSize size;
        if (!swsvg::NormalizeSvgCanvas(sanitized, plan, result, &size)) {
            diagnostic.code = "svg.import.canvas_rescale";
            return false;
        }
    }
    return true;
}

std::string GeneratedDocument(std::size_t elements, std::size_t bytes)
{
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\" width=\"1000\" "
                      "height=\"1000\">\n";
    const std::size_t perElement = (bytes - out.size() - 16) / elements;
    for (std::size_t i = 0; i < elements; ++i) {
        std::string element =
            "<path fill=\"#336699\" stroke=\"red\" stroke-width=\"1.5\" d=\"M" + std::to_string(i % 1000) + " 0";
        while (element.size() + 24 < perElement)
            element += " L" + std::to_string((i * 7 + element.size()) % 1000) + ".25 " +
                       std::to_string(element.size() % 997) + ".5";
        element += "Z\"/>\n";
        out += element;
    }
    out += "</svg>\n";
    return out;
}

// The best of three runs, so that a busy machine does not decide the ratio.
double TimeGenerated(std::size_t elements, std::size_t bytes, bool& accepted)
{
    const std::string text = GeneratedDocument(elements, bytes);
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        accepted = !swsvg::SanitizeSvgBytesWithDiagnostics(text, size, &diagnostic).empty();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!accepted) {
            std::printf("generated %zu elements refused: %s %s\n", elements, sw::ToUtf8(diagnostic.code).c_str(),
                        sw::ToUtf8(diagnostic.message).c_str());
            return seconds;
        }
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// One path whose data fills the source limit: the sanitiser must stay
// linear in the length of one attribute.
double TimeSinglePath(std::size_t& bytes, double& processorSeconds, bool& accepted)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\" width=\"1000\" "
                       "height=\"1000\">\n<path fill=\"#336699\" d=\"M0 0";
    const std::string tail = "Z\"/>\n</svg>\n";
    const std::size_t limit = swsvg::kMaxSourceTextBytes - tail.size();
    text.reserve(swsvg::kMaxSourceTextBytes);
    for (std::size_t i = 0;; ++i) {
        const std::string segment = " L" + std::to_string(i * 7 % 1000) + ".25 " + std::to_string(i * 13 % 997) + ".5";
        if (text.size() + segment.size() > limit)
            break;
        text += segment;
    }
    text += tail;
    bytes = text.size();
    const std::clock_t processorStart = std::clock();
    const auto start = Clock::now();
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    accepted = !swsvg::SanitizeSvgBytesWithDiagnostics(text, size, &diagnostic).empty();
    if (!accepted)
        std::printf("single path refused: %s %s\n", sw::ToUtf8(diagnostic.code).c_str(),
                    sw::ToUtf8(diagnostic.message).c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    processorSeconds = double(std::clock() - processorStart) / CLOCKS_PER_SEC;
    return seconds;
}

constexpr int kComparePixels = 256;

swgfx::Surface RenderIcon(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(kComparePixels, kComparePixels).surface();
}

struct CompareCounts {
    std::size_t compared = 0;
    std::size_t changed = 0;
    std::size_t silent = 0;
    std::size_t unrendered = 0;
};

void WritePicture(const swgfx::Surface& picture, const fs::path& path)
{
    if (!picture)
        return;
    picture.flush();
    cairo_surface_write_to_png(picture.native(), path.string().c_str());
}

// Renders the source and the imported text; a changed icon leaves both
// pictures and a line in the list.
void CompareOne(const fs::path& source, const fs::path& relative, const wxString& imported,
                const swsvg::ImportWarnings& warnings, const fs::path& renders, std::ofstream& list,
                CompareCounts& counts)
{
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const swgfx::Surface before = RenderIcon(bytes);
    if (!before) {
        ++counts.unrendered;
        return;
    }
    ++counts.compared;
    const swgfx::Surface after = RenderIcon(sw::ToUtf8(imported));
    const double share = pixel_test::DifferingShare(before, after);
    if (share <= pixel_test::kMaxDifferingShare)
        return;
    ++counts.changed;
    if (warnings.empty())
        ++counts.silent;
    std::string flat = relative.string();
    std::replace(flat.begin(), flat.end(), '/', '_');
    WritePicture(before, renders / (flat + ".source.png"));
    WritePicture(after, renders / (flat + ".imported.png"));
    list << relative.string() << "\t" << share << "\t" << (warnings.empty() ? "silent" : "warned");
    for (const swsvg::SvgSourceDiagnostic& warning : warnings)
        list << "\t" << sw::ToUtf8(warning.message);
    list << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sanitize_bench <folder> [--out <folder>] [--large] [--compare <folder>]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::path out, renders;
    bool large = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--large") {
            large = true;
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--compare" && i + 1 < argc) {
            renders = argv[++i];
        } else {
            std::fprintf(stderr, "usage: sanitize_bench <folder> [--out <folder>] [--large] [--compare <folder>]\n");
            return 2;
        }
    }
    std::error_code ec;
    const std::vector<fs::path> paths = sw_bench::SvgFilesBelow(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::ofstream changedList;
    if (!renders.empty()) {
        fs::create_directories(renders, ec);
        changedList.open(renders / "changed.txt", std::ios::binary | std::ios::trunc);
        if (!changedList) {
            std::fprintf(stderr, "cannot write in %s\n", renders.string().c_str());
            return 1;
        }
    }
    CompareCounts counts;
    std::size_t refused = 0;
    Clock::duration total{};
    for (const fs::path& path : paths) {
        const fs::path relative = fs::relative(path, folder);
        const auto start = Clock::now();
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::ImportWarnings warnings;
        wxString result;
        const bool accepted = OpenLikeTheEditor(
            swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(path.string()), size, &diagnostic, nullptr, &warnings),
            diagnostic, result);
        total += Clock::now() - start;
        if (!accepted) {
            ++refused;
            std::printf("REFUSED %s: %s\n", relative.string().c_str(), sw::ToUtf8(diagnostic.code).c_str());
            continue;
        }
        if (!out.empty()) {
            const fs::path target = out / relative;
            fs::create_directories(target.parent_path(), ec);
            std::ofstream(target, std::ios::binary) << sw::ToUtf8(result);
        }
        if (!renders.empty())
            CompareOne(path, relative, result, warnings, renders, changedList, counts);
    }
    if (large) {
        bool smallAccepted = false, largeAccepted = false;
        const double small = TimeGenerated(2000, swsvg::kMaxSourceTextBytes / 10, smallAccepted);
        const double big = TimeGenerated(20000, swsvg::kMaxSourceTextBytes - 64, largeAccepted);
        std::printf("generated: 2000 elements %.3f s, 20000 elements %.3f s, ratio %.1f (limit 15)%s\n", small, big,
                    small > 0 ? big / small : 0.0, smallAccepted && largeAccepted ? "" : ", refused");
        std::size_t pathBytes = 0;
        bool pathAccepted = false;
        double processor = 0;
        const double single = TimeSinglePath(pathBytes, processor, pathAccepted);
        std::printf("single path: %zu bytes %.3f s, processor %.3f s (limit 2)%s\n", pathBytes, single, processor,
                    pathAccepted ? "" : ", refused");
    }
    const double seconds = std::chrono::duration<double>(total).count();
    if (renders.empty()) {
        std::printf("%zu files, %zu refused, %.3f s, %.1f files/s\n", paths.size(), refused, seconds,
                    seconds > 0 ? double(paths.size()) / seconds : 0.0);
        return 0;
    }
    std::printf("%zu files, %zu refused, %.3f s; %zu the element model cannot draw\n", paths.size(), refused, seconds,
                counts.unrendered);
    std::printf("%zu files, %zu compared, %.2f %% changed, %zu look changed, %zu silently\n", paths.size(),
                counts.compared, counts.compared ? 100.0 * double(counts.changed) / double(counts.compared) : 0.0,
                counts.changed, counts.silent);
    return 0;
}

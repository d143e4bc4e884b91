// Sanitiser throughput on real files.
//
//   sanitize_bench <folder> [--out <folder>] [--large]
//
// Every *.svg under the folder is sanitised the way a file open does it (the
// bounded read, decoding, the prolog check, the sanitiser and, for oversized
// canvases, the rescale). With --out each accepted result is written under the
// same relative path there. Each refused file gets one line with its code.
// --large times generated documents of 2,000 and 20,000 elements (the larger
// 16 MiB), best of three runs each, and prints their ratio. The last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "support/BenchSupport.h"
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sanitize_bench <folder> [--out <folder>] [--large]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::path out;
    bool large = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--large") {
            large = true;
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: sanitize_bench <folder> [--out <folder>] [--large]\n");
            return 2;
        }
    }
    std::error_code ec;
    const std::vector<fs::path> paths = sw_bench::SvgFilesBelow(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::size_t refused = 0;
    Clock::duration total{};
    for (const fs::path& path : paths) {
        const fs::path relative = fs::relative(path, folder);
        const auto start = Clock::now();
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        wxString result;
        const bool accepted = OpenLikeTheEditor(
            swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(path.string()), size, &diagnostic), diagnostic, result);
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
    }
    if (large) {
        bool smallAccepted = false, largeAccepted = false;
        const double small = TimeGenerated(2000, swsvg::kMaxSourceTextBytes / 10, smallAccepted);
        const double big = TimeGenerated(20000, swsvg::kMaxSourceTextBytes - 64, largeAccepted);
        std::printf("generated: 2000 elements %.3f s, 20000 elements %.3f s, ratio %.1f (limit 15)%s\n", small, big,
                    small > 0 ? big / small : 0.0, smallAccepted && largeAccepted ? "" : ", refused");
    }
    const double seconds = std::chrono::duration<double>(total).count();
    std::printf("%zu files, %zu refused, %.3f s, %.1f files/s\n", paths.size(), refused, seconds,
                seconds > 0 ? double(paths.size()) / seconds : 0.0);
    return 0;
}

// Writes the full bitmap family of generated 24-unit icons (16 pixel sizes,
// 8 scales, PNG, BMP, 24-bit BMP and JPEG, one ICO and one ICNS each), each
// icon rendered once; then times every code text and the symbol conversion
// of a generated 16 MiB icon.
//
//   bitmap_set_bench [--icons N] [--out <folder>]
//
// Without --out the files go to a temporary folder that is removed after.
// Prints one line: N icons, F files, T s, code C ms.
#include "common/raster/ui/BitmapSetExport.h"
#include "svg/export/CodeTemplates.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>

namespace fs = std::filesystem;

namespace {

std::string GeneratedIcon(int index)
{
    const int hue = (index * 47) % 360;
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"hsl(" +
           std::to_string(hue) +
           ",70%,50%)\"/><path d=\"M7 12l3 3 7-7\" fill=\"none\" stroke=\"#fff\" stroke-width=\"2\"/></svg>";
}

// About `bytes` of SVG source: many small paths in one icon.
std::string LargeIcon(std::size_t bytes)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
                       "id=\"large icon\">\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "  <path fill=\"url(#g" + std::to_string(i % 7) + ")\" d=\"M" + std::to_string(i % 24) +
                " 1h2v2h-2z\"/>\n";
    text += "</svg>\n\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    int icons = 4;
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--icons" && i + 1 < argc)
            icons = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else {
            std::fprintf(stderr, "usage: bitmap_set_bench [--icons N] [--out <folder>]\n");
            return 2;
        }
    }
    const bool temporary = out.empty();
    if (temporary)
        out = fs::temp_directory_path() / ("bitmap_set_bench-" + std::to_string(::getpid()));
    wxInitAllImageHandlers();

    sw::BitmapSetChoice choice;
    choice.formats = {true, true, true, true, true, true};
    choice.scales.fill(true);
    choice.pixelSizes.fill(true);
    std::size_t files = 0;
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < icons; ++i) {
        auto document = wxlunasvg::Document::loadFromData(GeneratedIcon(i));
        const wxImage master = sw::RenderBitmapSetMaster(document.get(), 24, 24, false);
        sw::BitmapSetReport report;
        if (!sw::ExportBitmapSet((out / ("icon" + std::to_string(i))).string(), "icon" + std::to_string(i), master,
                                 24, choice, sw::BitmapSetOutput{}, report)) {
            ++failed;
            for (const std::string& failure : report.failures)
                std::fprintf(stderr, "%s\n", failure.c_str());
        }
        files += report.written.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string large = LargeIcon(std::size_t(16) << 20);
    const auto codeStart = std::chrono::steady_clock::now();
    std::size_t produced = 0;
    produced += swsvg::MakeVueTsSource(large, "large icon").size();
    produced += swsvg::MakeReactTsSource(large, "large icon").size();
    produced += swsvg::MakeCppSource(large, "large icon").size();
    produced += swsvg::ConvertSvgToSymbol(large, "large icon").size();
    const double codeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - codeStart).count();
    if (produced < 4 * large.size())
        ++failed;

    if (temporary) {
        std::error_code ignored;
        fs::remove_all(out, ignored);
    }
    std::printf("%d icons, %zu files, %.2f s, code %.0f ms\n", icons, files, seconds, codeMs);
    return failed == 0 ? 0 : 1;
}

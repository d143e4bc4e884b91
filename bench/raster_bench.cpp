// Renders every SVG icon under a folder into the bitmap outputs: a
// multi-size ICO, a full ICNS and a 64-pixel file of each single-image
// format, optionally writing them beside each other under --out.
//
//   raster_bench <folder> [--out <folder>]
//
// Prints each failure, then one line: N files, F failed, S s, R icons/s.
#include "common/raster/BitmapFileWrite.h"
#include "common/raster/ExportGate.h"
#include "common/raster/ui/ImageRender.h"
#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/RasterEncoders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxIconBytes = sw::kMaxBatchExportSvgBytes;
const std::vector<std::int32_t> kIcoSizes = {16, 24, 32, 48, 64, 128, 256};
const std::vector<std::pair<int, int>> kIcnsSizes = {{16, 16},   {32, 32},   {48, 48},   {64, 64},
                                                     {128, 128}, {256, 256}, {512, 512}, {1024, 1024}};
const char* const kSingleFormats[] = {"png", "bmp", "jpeg", "gif", "tiff", "pnm", "tga", "pcx", "xpm"};

bool ReadIcon(const fs::path& path, std::string& text, std::string& error)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxIconBytes) {
        error = ec ? "cannot read the file" : "file larger than the SVG limit";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

struct Output {
    std::string suffix;  // appended to the icon's path without ".svg"
    std::string bytes;
};

// Every output of one icon, or false with the first failure.
bool EncodeIcon(const std::string& svg, std::vector<Output>& outputs, std::string& error)
{
    const wxColour black(0, 0, 0);
    Output ico{".ico", {}};
    if (!sw::EncodeBatchRaster(svg, black, "ico", kIcoSizes, ico.bytes, error)) {
        error = "ico: " + error;
        return false;
    }
    outputs.push_back(std::move(ico));

    std::vector<wxImage> images;
    if (!sw::RenderSvgAtSizes(svg, black, kIcnsSizes, images, error)) {
        error = "icns: " + error;
        return false;
    }
    Output icns{".icns", {}};
    if (!sw::EncodeIcnsFile(images, icns.bytes, error)) {
        error = "icns: " + error;
        return false;
    }
    outputs.push_back(std::move(icns));

    images.clear();
    if (!sw::RenderSvgAtSizes(svg, black, {{64, 64}}, images, error)) {
        error = "64: " + error;
        return false;
    }
    for (const char* format : kSingleFormats) {
        Output single{std::string(".64.") + format, {}};
        if (!sw::EncodeRasterFormat(images, format, single.bytes, error)) {
            error = std::string(format) + ": " + error;
            return false;
        }
        outputs.push_back(std::move(single));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path input;
    fs::path output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            output = argv[++i];
        else if (input.empty())
            input = arg;
        else
            input.clear(), i = argc;
    }
    if (input.empty() || !fs::is_directory(input)) {
        std::fprintf(stderr, "usage: raster_bench <folder> [--out <folder>]\n");
        return 2;
    }
    sw::EnsureRasterImageHandlers();

    std::vector<fs::path> icons;
    for (const auto& entry : fs::recursive_directory_iterator(input, fs::directory_options::skip_permission_denied))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            icons.push_back(entry.path());
    std::sort(icons.begin(), icons.end());

    std::size_t failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& icon : icons) {
        std::string svg, error;
        std::vector<Output> outputs;
        if (!ReadIcon(icon, svg, error) || !EncodeIcon(svg, outputs, error)) {
            ++failed;
            std::printf("FAILED %s: %s\n", icon.string().c_str(), error.c_str());
            continue;
        }
        if (output.empty())
            continue;
        const fs::path relative = fs::relative(icon, input);
        const fs::path base = output / relative.parent_path() / relative.stem();
        std::error_code ec;
        fs::create_directories(base.parent_path(), ec);
        for (const Output& out : outputs) {
            if (!sw::WriteBitmapFileAtomically(base.string() + out.suffix, out.bytes, error)) {
                ++failed;
                std::printf("FAILED %s%s: %s\n", base.string().c_str(), out.suffix.c_str(), error.c_str());
                break;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = seconds > 0 ? double(icons.size()) / seconds : 0.0;
    std::printf("%zu files, %zu failed, %.2f s, %.1f icons/s\n", icons.size(), failed, seconds, rate);
    return failed == 0 ? 0 : 1;
}

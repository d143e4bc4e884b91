// render_bench <folder> --width <px> [--height <px>] [--out <folder>]
//
// Renders every .svg file under the folder with the element model at the
// given width (height from the document's aspect unless given), optionally
// writes each picture as PNG to the output folder under the same relative
// path with the extension .png, lists the failures with their reasons and
// ends with one line:
//   N files, F failed, S s, R icons/s
// S covers reading nothing but parsing, layout and rendering (file reading
// and PNG encoding are outside it); R is the number of icons rendered
// successfully per second of S.
#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: render_bench <folder> --width <px> [--height <px>] [--out <folder>]\n");
    return 2;
}

bool readInt(const char* text, int& out)
{
    const char* end = text + std::char_traits<char>::length(text);
    const auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && out > 0;
}

bool readFile(const fs::path& path, std::string& out, std::string& reason)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        reason = "not a regular file";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        reason = "cannot read the size: " + ec.message();
        return false;
    }
    if (size > wxlunasvg::kMaxSvgSourceBytes) {
        reason = "larger than the source limit";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open the file";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "cannot read the file";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    fs::path folder;
    fs::path outFolder;
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--width" && i + 1 < argc) {
            if (!readInt(argv[++i], width))
                return usage();
        } else if (arg == "--height" && i + 1 < argc) {
            if (!readInt(argv[++i], height))
                return usage();
        } else if (arg == "--out" && i + 1 < argc) {
            outFolder = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            return usage();
        }
    }
    if (folder.empty() || width <= 0)
        return usage();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "render_bench: %s is not a folder\n", folder.c_str());
        return 2;
    }

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".svg")
            files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "render_bench: cannot walk %s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());

    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    int failed = 0;
    std::string source;
    for (const fs::path& file : files) {
        std::string reason;
        const fs::path rel = file.lexically_relative(folder);
        if (!readFile(file, source, reason)) {
            ++failed;
            std::printf("failed: %s: %s\n", rel.c_str(), reason.c_str());
            continue;
        }
        const std::string base = file.parent_path().string();
        const auto start = Clock::now();
        auto document = wxlunasvg::Document::loadFromData(source.data(), source.size(), base);
        wxlunasvg::Bitmap bitmap;
        if (document)
            bitmap = document->renderToBitmap(width, height, 0x00000000);
        total += Clock::now() - start;
        if (!document) {
            ++failed;
            std::printf("failed: %s: the SVG text does not parse\n", rel.c_str());
            continue;
        }
        if (bitmap.isNull()) {
            ++failed;
            std::printf("failed: %s: no picture (the document has no size, or the size is refused)\n", rel.c_str());
            continue;
        }
        if (!outFolder.empty()) {
            fs::path target = outFolder / rel;
            target.replace_extension(".png");
            fs::create_directories(target.parent_path(), ec);
            bitmap.surface().flush();
            if (ec || cairo_surface_write_to_png(bitmap.surface().native(), target.c_str()) != CAIRO_STATUS_SUCCESS) {
                ++failed;
                std::printf("failed: %s: cannot write %s\n", rel.c_str(), target.c_str());
            }
        }
    }
    const double seconds = std::chrono::duration<double>(total).count();
    const int rendered = int(files.size()) - failed;
    const double rate = seconds > 0 ? rendered / seconds : 0.0;
    std::printf("%zu files, %d failed, %.3f s, %.1f icons/s\n", files.size(), failed, seconds, rate);
    return 0;
}

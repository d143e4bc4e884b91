// Many rsvg-convert drawings and picture comparisons in one process, for
// the test scripts that check outputs against librsvg over whole icon sets.
//
//   rsvg_batch [--jobs N] < jobs       one job a line, fields split by tabs:
//     render <size> <svg> <png>        as `rsvg-convert -w size -h size svg -o png`
//     diff <size> <a> <b>              a and b each an .svg (drawn at size x size)
//                                      or a PNG (read as it is)
//   rsvg_batch --self-check <size> [-a] [-b white] <svg>...
//                                      each file drawn here and by rsvg-convert
//                                      (with its -a and -b white when given):
//                                      the PNG bytes must be the same
//
// One answer a line, in the order of the jobs: "ok", or for diff
// "size <w> <h> <w2> <h2> <differing> <over32> <over128> <ae>" (pixels whose
// premultiplied channels differ at all, by over 32, by over 128 in any
// channel; and the pixels ImageMagick 6's `compare -metric AE` would count
// between the two pictures written as PNG files: a colour channel times
// alpha that differs, alpha itself not compared; the counts only when both
// sizes agree), or "error <which> <message>" (which: a or b, "-" for render).
#include <cairo.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "graphics/support/RsvgReference.h"

extern char** environ;

namespace {

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool EndsWith(const std::string& text, const char* tail)
{
    const std::size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool ReadPng(const std::string& path, swtest::RsvgPicture& picture, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    // The reader gives ARGB32 for pictures with alpha and RGB24 (alpha byte
    // unset) without: the latter are opaque.
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = opaque ? row[x] | 0xFF000000u : row[x];
    }
    cairo_surface_destroy(surface);
    return true;
}

bool Picture(const std::string& path, int size, swtest::RsvgPicture& picture, std::string& error)
{
    if (EndsWith(path, ".png"))
        return ReadPng(path, picture, error);
    return swtest::RenderLikeRsvgConvert(path, size, size, picture, error);
}

// A colour channel as cairo's PNG writer stores it (unpremultiplied,
// rounded), times alpha: what ImageMagick 6 compares for AE.
int StoredTimesAlpha(std::uint32_t pixel, int shift)
{
    const int alpha = static_cast<int>(pixel >> 24);
    if (alpha == 0)
        return 0;
    const int channel = static_cast<int>((pixel >> shift) & 255);
    return (channel * 255 + alpha / 2) / alpha * alpha;
}

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string RunJob(const std::string& line)
{
    const std::vector<std::string> f = SplitTabs(line);
    int size = 0;
    if (f.size() != 4 || std::from_chars(f[1].data(), f[1].data() + f[1].size(), size).ec != std::errc() ||
        size <= 0 || size > 4096)
        return "error - not a job: " + OneLine(line.substr(0, 200));
    std::string error;
    if (f[0] == "render") {
        swtest::RsvgPicture picture;
        if (!swtest::RenderLikeRsvgConvert(f[2], size, size, picture, error) ||
            !swtest::WriteRsvgPicturePng(picture, f[3], error))
            return "error - " + OneLine(error);
        return "ok";
    }
    if (f[0] != "diff")
        return "error - unknown job " + OneLine(f[0]);
    swtest::RsvgPicture a, b;
    if (!Picture(f[2], size, a, error))
        return "error a " + OneLine(error);
    if (!Picture(f[3], size, b, error))
        return "error b " + OneLine(error);
    long differing = 0, over32 = 0, over128 = 0, absolute = 0;
    if (a.width == b.width && a.height == b.height)
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            const std::uint32_t p = a.pixels[i], q = b.pixels[i];
            if (p == q)
                continue;
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
            ++differing;
            over32 += worst > 32;
            over128 += worst > 128;
            bool colour = false;
            for (int shift = 0; shift < 24; shift += 8)
                colour = colour || StoredTimesAlpha(p, shift) != StoredTimesAlpha(q, shift);
            absolute += colour;
        }
    return "size " + std::to_string(a.width) + " " + std::to_string(a.height) + " " + std::to_string(b.width) + " " +
           std::to_string(b.height) + " " + std::to_string(differing) + " " + std::to_string(over32) + " " +
           std::to_string(over128) + " " + std::to_string(absolute);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each file drawn here and by rsvg-convert itself: the same PNG bytes.
int SelfCheck(int size, std::vector<std::string> files)
{
    swtest::RsvgOptions options;
    std::vector<std::string> extra;
    while (!files.empty() && (files.front() == "-a" || files.front() == "-b")) {
        if (files.front() == "-a") {
            options.keepAspectRatio = true;
            extra.push_back("-a");
            files.erase(files.begin());
        } else if (files.size() >= 2 && files[1] == "white") {
            options.hasBackground = true;
            extra.insert(extra.end(), {"-b", "white"});
            files.erase(files.begin(), files.begin() + 2);
        } else {
            return 2;
        }
    }
    const std::string folder = "/tmp/sw-rsvg-self-check-" + std::to_string(::getpid());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        std::perror(folder.c_str());
        return 2;
    }
    int same = 0, differ = 0, refusedBoth = 0;
    const std::string side = std::to_string(size);
    for (const std::string& file : files) {
        const std::string ours = folder + "/ours.png", theirs = folder + "/theirs.png";
        ::unlink(ours.c_str());
        ::unlink(theirs.c_str());
        std::string error;
        swtest::RsvgPicture picture;
        const bool drawn = swtest::RenderLikeRsvgConvert(file, size, size, picture, error, options) &&
                           swtest::WriteRsvgPicturePng(picture, ours, error);
        std::vector<std::string> words{"rsvg-convert", "-w", side, "-h", side};
        words.insert(words.end(), extra.begin(), extra.end());
        words.insert(words.end(), {file, "-o", theirs});
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        const bool theirsDrawn = status == 0;
        if (!drawn && !theirsDrawn) {
            ++refusedBoth;
        } else if (drawn && theirsDrawn && ReadWhole(ours) == ReadWhole(theirs)) {
            ++same;
        } else {
            ++differ;
            std::printf("differs: %s (%s)\n", file.c_str(),
                        drawn == theirsDrawn ? "other bytes" : drawn ? "rsvg-convert refuses it" : error.c_str());
        }
    }
    ::unlink((folder + "/ours.png").c_str());
    ::unlink((folder + "/theirs.png").c_str());
    ::rmdir(folder.c_str());
    std::printf("self-check at %d px: %d files, %d the same bytes, %d refused by both, %d differ\n", size,
                static_cast<int>(files.size()), same, refusedBoth, differ);
    return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == "--self-check") {
        int size = 0;
        std::from_chars(arguments[1].data(), arguments[1].data() + arguments[1].size(), size);
        if (size <= 0)
            return 2;
        return SelfCheck(size, std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    }
    unsigned jobs = 1;
    if (arguments.size() == 2 && arguments[0] == "--jobs") {
        jobs = static_cast<unsigned>(std::max(1, std::atoi(arguments[1].c_str())));
    } else if (!arguments.empty()) {
        std::fprintf(stderr, "usage: rsvg_batch [--jobs N] < jobs | rsvg_batch --self-check <size> <svg>...\n");
        return 2;
    }
    std::vector<std::string> lines, answers;
    for (std::string line; std::getline(std::cin, line);)
        if (!line.empty())
            lines.push_back(line);
    answers.resize(lines.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobs; ++w)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < lines.size(); i = next++)
                answers[i] = RunJob(lines[i]);
        });
    for (std::thread& worker : workers)
        worker.join();
    for (const std::string& answer : answers)
        std::printf("%s\n", answer.c_str());
    return 0;
}

// Thumbnails of every SVG file of a folder: the drawing core in this
// process, then whole runs of shapewright-thumbnailer beside rsvg-convert
// on the same files.
//   thumbnail_bench <folder> [--size N]
// Last line: N files, F failed, median M ms, worst W ms, peak P MiB,
// program/rsvg R (M and W time the core; R compares whole runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell-thumbnails/render/SvgThumbnail.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program to its end with no output; its wall time in ms, or -1.
double TimeRun(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto started = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double took = Ms(Clock::now() - started);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: thumbnail_bench <folder> [--size N]\n");
        return 2;
    }
    int side = 256;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--size")
            side = std::atoi(argv[i + 1]);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1]))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no SVG files in %s\n", argv[1]);
        return 2;
    }

    // One large render on its own first, so that the peak below is the
    // folder's and this one's is its own line.
    {
        const std::string square = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                   "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"none\" stroke=\"currentColor\" "
                                   "stroke-width=\"2\"/><path d=\"m8 12 3 3 5-6\" stroke=\"#2a7\" fill=\"none\"/></svg>";
        const double before = PeakMiB();
        const auto started = Clock::now();
        const auto result = swthumb::RenderSvgThumbnail(square, swthumb::kMaxThumbnailSide, "#000000");
        std::printf("4096 x 4096: %s in %.1f ms, peak %.1f MiB (%.1f before)\n",
                    result.status == swthumb::ThumbnailStatus::Rendered ? "rendered" : "failed",
                    Ms(Clock::now() - started), PeakMiB(), before);
    }

    std::vector<double> times;
    int failed = 0;
    for (const fs::path& file : files) {
        const std::string bytes = ReadWhole(file);
        const auto started = Clock::now();
        const auto result = swthumb::RenderSvgThumbnail(bytes, side, "#000000");
        times.push_back(Ms(Clock::now() - started));
        failed += result.status != swthumb::ThumbnailStatus::Rendered;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2], worst = times.back();
    const double peak = PeakMiB();

    // Whole programs, alternating, each writing into a scratch folder.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string program = (self.parent_path() / "shapewright-thumbnailer").string();
    const fs::path scratch = fs::temp_directory_path() / ("sw-thumbnail-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    double ours = 0, theirs = 0;
    int compared = 0;
    const std::string size = std::to_string(side);
    for (const fs::path& file : files) {
        const double a = TimeRun({program, "-s", size, file.string(), (scratch / "a.png").string()});
        const double b = TimeRun({"rsvg-convert", "-w", size, "-h", size, "--keep-aspect-ratio", file.string(), "-o",
                                  (scratch / "b.png").string()});
        if (a < 0 || b < 0)
            continue;
        ours += a;
        theirs += b;
        ++compared;
    }
    fs::remove_all(scratch);
    std::printf("whole runs of %d files: program %.1f ms, rsvg-convert %.1f ms per file\n", compared,
                compared ? ours / compared : 0.0, compared ? theirs / compared : 0.0);
    std::printf("%zu files, %d failed, median %.2f ms, worst %.2f ms, peak %.1f MiB, program/rsvg %.2f\n",
                files.size(), failed, median, worst, peak, theirs > 0 ? ours / theirs : 0.0);
    return 0;
}

// Pins and lists a folder the way the Icon Explorer does (a scan task on its
// own thread, batches of 256) and times `find` over the same folder in the
// same run.
//
//   explorer_scan_bench <folder> [--generate N]
//
// With --generate the folder is emptied first and filled with N small SVG
// files. Each side runs three times on a warm cache and the fastest run
// counts. The first batch is timed from the call that starts the scan. Last
// line: "N entries, first batch F ms, listed L ms, find P ms, ratio R" (N the
// SVG file entries, R = L / P).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "explorer/model/ExplorerScanTask.h"
#include "platform/ProcessSpawn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Milliseconds(double value, int digits = 1)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    return std::string(buffer, end.ptr);
}

bool Generate(const fs::path& folder, long count)
{
    std::error_code error;
    fs::create_directories(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        fs::remove_all(entry.path(), error);
    if (error) {
        std::fprintf(stderr, "cannot empty %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (long i = 0; i < count; ++i) {
        std::ofstream out(folder / ("icon-" + std::to_string(i) + ".svg"));
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M" << i % 24
            << " 0h4v4z\"/></svg>\n";
        if (!out) {
            std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
            return false;
        }
    }
    return true;
}

struct ScanTiming {
    double firstBatchMs = 0;
    double listedMs = 0;
    std::size_t files = 0;
    bool completed = false;
    std::string problem;
};

ScanTiming TimeScan(const std::string& folder, std::uint64_t generation)
{
    ScanTiming timing;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::optional<Clock::time_point> firstBatch;
    Clock::time_point end;
    const sw::IconExplorerSource source = sw::MakeExplorerSource(folder, generation, {0, 1});
    const Clock::time_point start = Clock::now();
    sw::IconExplorerScanTask task({source, 256}, [&](sw::IconExplorerScanDelivery delivery) {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        if (const auto* batch = std::get_if<sw::IconExplorerScanBatch>(&delivery.payload)) {
            if (!firstBatch)
                firstBatch = now;
            for (const sw::IconExplorerEntry& entry : batch->entries)
                timing.files += entry.kind == sw::IconExplorerEntryKind::SvgFile ? 1 : 0;
            return;
        }
        const auto& outcome = std::get<sw::IconExplorerScanOutcome>(delivery.payload);
        timing.completed = outcome.state == sw::IconExplorerScanOutcomeState::Completed;
        if (!outcome.diagnostics.empty())
            timing.problem = outcome.diagnostics.front().message;
        end = now;
        done = true;
        finished.notify_one();
    });
    task.Start();
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    task.Join();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    timing.firstBatchMs = firstBatch ? ms(*firstBatch - start) : ms(end - start);
    timing.listedMs = ms(end - start);
    return timing;
}

double TimeFind(const std::string& folder)
{
    const Clock::time_point start = Clock::now();
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
        {"find", folder, "-maxdepth", "1", "-type", "f", "-iname", "?*.svg", "-printf", "%s %T@\\n"}, "/dev/null");
    if (!end.started || end.exitCode != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--generate")) {
        std::fprintf(stderr, "usage: explorer_scan_bench <folder> [--generate N]\n");
        return 2;
    }
    const std::string folder = fs::absolute(argv[1]).lexically_normal().string();
    if (argc == 4) {
        long count = 0;
        const std::string text = argv[3];
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), count);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || count < 0) {
            std::fprintf(stderr, "--generate wants a count of files, not \"%s\"\n", argv[3]);
            return 2;
        }
        if (!Generate(folder, count))
            return 1;
    }
    ScanTiming best;
    double bestFind = -1;
    for (int round = 0; round < 3; ++round) {
        const ScanTiming timing = TimeScan(folder, static_cast<std::uint64_t>(round) + 1);
        if (!timing.completed) {
            std::fprintf(stderr, "the scan of %s did not complete: %s\n", folder.c_str(), timing.problem.c_str());
            return 1;
        }
        if (round == 0 || timing.listedMs < best.listedMs)
            best = timing;
        const double find = TimeFind(folder);
        if (find < 0) {
            std::fprintf(stderr, "find failed on %s\n", folder.c_str());
            return 1;
        }
        bestFind = bestFind < 0 ? find : std::min(bestFind, find);
        std::printf("round %d: first batch %s ms, listed %s ms, find %s ms\n", round + 1,
                    Milliseconds(timing.firstBatchMs).c_str(), Milliseconds(timing.listedMs).c_str(),
                    Milliseconds(find).c_str());
    }
    std::printf("%zu entries, first batch %s ms, listed %s ms, find %s ms, ratio %s\n", best.files,
                Milliseconds(best.firstBatchMs).c_str(), Milliseconds(best.listedMs).c_str(),
                Milliseconds(bestFind).c_str(), Milliseconds(best.listedMs / bestFind, 2).c_str());
    return 0;
}

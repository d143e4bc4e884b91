// Pins and lists a folder the way the Icon Explorer does (a scan task on its
// own thread, batches of 256) and times `find` over the same folder in the
// same run.
//
//   explorer_scan_bench <folder> [--generate N [--copies-of SET] | --one-path-file] [--thumbnails]
//
// With --generate the folder is emptied first and filled with N small SVG
// files, or with copies of the SVG files of the folder SET taken in turn;
// --one-path-file fills it with one 8 MiB file holding a single path. Each
// side runs three times on a warm cache and the fastest run counts. The first
// batch is timed from the call that starts the scan. Last line: "N entries,
// first batch F ms, listed L ms, find P ms, ratio R" (N the SVG file entries,
// R = L / P).
//
// --thumbnails then drives the Explorer controller in a console event loop:
// the folder is opened, and as soon as 48 entries are shown the first screen
// (48 entries, 128 px) is demanded, as the grid does. The line adds "first
// screen S ms" (from opening to the first presentation showing 48 entries),
// "visible thumbnails V ms" (from opening until every visible thumbnail is
// ready or failed), "longest pump P ms" (the longest timer dispatch of the
// loop, which holds the render pump: an upper bound of any one pump call)
// and "cache C MiB" (the thumbnail cache's charged bytes).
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
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "explorer/model/ExplorerScanTask.h"
#include "explorer/model/IconExplorerController.h"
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

bool GenerateCopies(const fs::path& folder, long count, const fs::path& set)
{
    std::vector<fs::path> sources;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(set, error))
        if (entry.path().extension() == ".svg")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    if (sources.empty()) {
        std::fprintf(stderr, "no SVG files in %s\n", set.c_str());
        return false;
    }
    if (!Generate(folder, 0))
        return false;
    for (long i = 0; i < count; ++i) {
        const fs::path& from = sources[static_cast<std::size_t>(i) % sources.size()];
        const fs::path to = folder / (std::to_string(i) + "-" + from.filename().string());
        if (!fs::copy_file(from, to, error)) {
            std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

// One file of 8,388,608 bytes whose drawing is a single path: a staircase
// of about a million small steps that never crosses itself.
bool GenerateOnePathFile(const fs::path& folder)
{
    if (!Generate(folder, 0))
        return false;
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><path d=\"M0 0";
    const std::string tail = "V24z\"/></svg>\n";
    std::string text = head;
    const std::size_t size = 8388608;
    while (text.size() + 16 + tail.size() < size)
        text += "h.00002v.00002";
    text.resize(size - tail.size(), ' ');
    text += tail;
    std::ofstream out(folder / "one-path.svg", std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

struct ThumbnailTiming {
    double firstScreenMs = -1;
    double visibleMs = -1;
    double longestTurnMs = 0;
    double longestEventsMs = 0;
    double cacheMiB = 0;
    std::uint64_t rendered = 0;
    std::uint64_t failed = 0;
    bool ok = false;
};

ThumbnailTiming TimeThumbnails(const std::string& folder)
{
    ThumbnailTiming timing;
    wxConsoleEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Clock::time_point start;
    const sw::IconExplorerThumbnailDemand screen{0, 48, 0, 96, 128, 128, 0, 0};
    sw::IconExplorerController explorer([&](const sw::IconExplorerPresentation& p) {
        if (timing.firstScreenMs < 0 && (p.entries.size() >= 48 || p.scanSettled))
            timing.firstScreenMs = ms(Clock::now() - start);
    });
    auto visibleDone = [&] {
        const sw::IconExplorerPresentation& p = explorer.Presentation();
        if (p.thumbnails.empty())
            return false;
        for (const sw::IconExplorerThumbnailSlot& slot : p.thumbnails)
            if (slot.index < 48 && slot.state == 0)
                return false;
        return true;
    };
    start = Clock::now();
    if (!explorer.BeginFolder(folder))
        return timing;
    const Clock::time_point deadline = start + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        // Turns that never wait. The render pump runs from the thumbnail
        // gate's timer, inside the dispatch, so the longest dispatch bounds
        // the longest pump call; queued thread events (scan batches, worker
        // answers) are handled after it.
        const Clock::time_point turn = Clock::now();
        loop.DispatchTimeout(0);
        timing.longestTurnMs = std::max(timing.longestTurnMs, ms(Clock::now() - turn));
        const Clock::time_point events = Clock::now();
        if (wxAppConsole* application = wxAppConsole::GetInstance())
            application->ProcessPendingEvents();
        timing.longestEventsMs = std::max(timing.longestEventsMs, ms(Clock::now() - events));
        // Every batch of the first scan rebuilds the listing and drops the
        // demand; the grid sends it again with its next paint, as here.
        const sw::IconExplorerPresentation& p = explorer.Presentation();
        if (p.thumbnails.empty() && (p.entries.size() >= 48 || p.scanSettled))
            explorer.ApplyThumbnailDemand(screen);
        if (p.scanSettled && visibleDone()) {
            timing.visibleMs = ms(Clock::now() - start);
            timing.ok = true;
            break;
        }
    }
    const sw::IconExplorerPresentation& p = explorer.Presentation();
    timing.cacheMiB = static_cast<double>(p.cacheDiagnostics.usedBytes) / 1048576.0;
    timing.rendered = p.thumbnailsRendered;
    timing.failed = p.thumbnailsFailed;
    explorer.Shutdown();
    return timing;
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
    const char* usage =
        "usage: explorer_scan_bench <folder> [--generate N [--copies-of SET] | --one-path-file] [--thumbnails]\n";
    if (argc < 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const std::string folder = fs::absolute(argv[1]).lexically_normal().string();
    std::optional<long> generate;
    std::string copiesOf;
    bool onePath = false;
    bool thumbnails = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--generate" && i + 1 < argc) {
            long count = 0;
            const std::string text = argv[++i];
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), count);
            if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || count < 0) {
                std::fprintf(stderr, "--generate wants a count of files, not \"%s\"\n", text.c_str());
                return 2;
            }
            generate = count;
        } else if (option == "--copies-of" && i + 1 < argc) {
            copiesOf = argv[++i];
        } else if (option == "--one-path-file") {
            onePath = true;
        } else if (option == "--thumbnails") {
            thumbnails = true;
        } else {
            std::fprintf(stderr, "unknown option \"%s\"\n%s", option.c_str(), usage);
            return 2;
        }
    }
    if (onePath ? !GenerateOnePathFile(folder)
                : generate && !(copiesOf.empty() ? Generate(folder, *generate) : GenerateCopies(folder, *generate, copiesOf)))
        return 1;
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
    std::string line = std::to_string(best.files) + " entries, first batch " + Milliseconds(best.firstBatchMs) +
                       " ms, listed " + Milliseconds(best.listedMs) + " ms, find " + Milliseconds(bestFind) +
                       " ms, ratio " + Milliseconds(best.listedMs / bestFind, 2);
    if (thumbnails) {
        wxInitializer toolkit;
        if (!toolkit.IsOk()) {
            std::fprintf(stderr, "the toolkit cannot start\n");
            return 1;
        }
        const ThumbnailTiming timing = TimeThumbnails(folder);
        if (!timing.ok) {
            std::fprintf(stderr, "the first screen's thumbnails of %s did not arrive\n", folder.c_str());
            return 1;
        }
        std::printf("thumbnails: %llu rendered, %llu failed; longest handling of queued events %s ms\n",
                    static_cast<unsigned long long>(timing.rendered), static_cast<unsigned long long>(timing.failed),
                    Milliseconds(timing.longestEventsMs).c_str());
        line += ", first screen " + Milliseconds(timing.firstScreenMs) + " ms, visible thumbnails " +
                Milliseconds(timing.visibleMs) + " ms, longest pump " + Milliseconds(timing.longestTurnMs) +
                " ms, cache " + Milliseconds(timing.cacheMiB) + " MiB";
    }
    std::printf("%s\n", line.c_str());
    return 0;
}

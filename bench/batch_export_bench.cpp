// Throughput of an export into a new folder: planning and applying PNGs at
// 16, 24, 32 and 48 pixels for the first 1,000 SVG files under a folder.
//
//   batch_export_bench <folder> [--out <folder>] [--jobs N]
//
// The outputs go to a scratch folder (or to --out, kept afterwards for
// outside checkers); --jobs sets the render workers (default: one per core).
// The last line is the summary:
//   N inputs, O outputs, plan S s, apply S s, journal S s, R outputs/s, J jobs
// where outputs/s counts planning and applying together and journal is the
// time the apply spent writing its recovery journal. A line before it
// splits the apply into its phases (checks and folders before the first
// staged output, staging, the checks before the commit, the commit and the
// cleanup after it) and gives the process's CPU time and the part of it
// spent on the calling thread, which runs every serial step: wall times move
// with the machine's load, the split and the CPU times much less, and the
// calling thread's share bounds what more workers can gain.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>


#include "batch/engine/export/ExportEngine.h"
#include "common/raster/ExportGate.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// When each apply phase was first and last heard of.
struct PhaseClock {
    Clock::time_point stageFirst, stageLast, commitFirst, commitLast;
    bool staged = false, committed = false;

    void Heard(const std::string& phase)
    {
        const auto now = Clock::now();
        if (phase == "stage") {
            if (!staged)
                stageFirst = now;
            staged = true;
            stageLast = now;
        } else if (phase == "commit") {
            if (!committed)
                commitFirst = now;
            committed = true;
            commitLast = now;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_export_bench <folder> [--out <folder>] [--jobs N]\n");
        return 2;
    }
    fs::path out;
    bool keep = false;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 2; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--out") {
            out = argv[++i];
            keep = true;
        } else if (option == "--jobs") {
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        }
    }
    std::error_code error;
    const fs::path source = fs::canonical(argv[1], error);
    if (error) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.size() > 1000)
        files.resize(1000);
    if (files.empty()) {
        std::fprintf(stderr, "no SVG files under %s\n", source.c_str());
        return 1;
    }

    if (out.empty()) {
        std::string pattern = (fs::temp_directory_path() / "batch_export_bench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        out = pattern;
    }
    fs::create_directories(out, error);
    out = fs::canonical(out, error);

    sw::IconExplorerExportRequest request;
    request.sources = files;
    request.options.outputFolder = out;
    request.options.pngSizes = {16, 24, 32, 48};
    request.options.renderPreviews = false;
    request.options.replaceExisting = true;

    // Each call makes its own colour: shared toolkit objects are not safe to
    // copy from several threads.
    PhaseClock phases;
    sw::IconExplorerExportHooks hooks;
    hooks.progress = [&](const std::string& phase, std::uint64_t, std::uint64_t) { phases.Heard(phase); };
    sw::IconExplorerBatchExport engine([](const fs::path&, const std::string& bytes, sw::IconExplorerExportFormat format,
                                          const std::vector<std::int32_t>& sizes, std::uint32_t colour,
                                          std::string& output, std::string& message) {
        const sw::Colour current((colour >> 24) & 0xFF, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF);
        return sw::EncodeBatchRaster(bytes, current, sw::ExportFormatName(format), sizes, output, message);
    }, hooks);
    engine.SetRenderWorkers(jobs);

    const double cpuStart = CpuSeconds();
    const double threadStart = CpuSeconds(RUSAGE_THREAD);
    const auto planStart = Clock::now();
    const sw::IconExplorerExportPlan plan = engine.Plan(request);
    const auto planEnd = Clock::now();
    if (plan.outcome != sw::IconExplorerExportOutcome::planned) {
        for (const auto& d : plan.diagnostics)
            std::fprintf(stderr, "%s: %s (%s)\n", d.code.c_str(), d.message.c_str(), d.path.c_str());
        return 1;
    }
    const std::uint64_t journalBefore = sw::ExportJournalNanoseconds();
    const double applyThreadStart = CpuSeconds(RUSAGE_THREAD);
    const auto applyStart = Clock::now();
    const sw::IconExplorerExportApplyResult result = engine.Apply(plan, plan.id, request.context);
    const auto applyEnd = Clock::now();
    const double cpu = CpuSeconds() - cpuStart;
    const double threadCpu = CpuSeconds(RUSAGE_THREAD) - threadStart;
    const double applyThreadCpu = CpuSeconds(RUSAGE_THREAD) - applyThreadStart;
    const double journal = double(sw::ExportJournalNanoseconds() - journalBefore) / 1e9;
    if (result.outcome != sw::IconExplorerExportOutcome::completed) {
        for (const auto& d : result.diagnostics)
            std::fprintf(stderr, "%s: %s (%s)\n", d.code.c_str(), d.message.c_str(), d.path.c_str());
        return 1;
    }
    if (!keep)
        fs::remove_all(out, error);

    const double planSeconds = Seconds(planStart, planEnd);
    const double applySeconds = Seconds(applyStart, applyEnd);
    const std::size_t outputs = plan.outputs.size();
    if (phases.staged && phases.committed)
        std::printf("apply phases: before staging %.2f s, staging %.2f s, pre-commit %.2f s, commit %.2f s, "
                    "after %.2f s; CPU %.2f s for plan and apply, %.2f s of it on the calling thread, %.2f s of "
                    "that in the apply\n",
                    Seconds(applyStart, phases.stageFirst), Seconds(phases.stageFirst, phases.stageLast),
                    Seconds(phases.stageLast, phases.commitFirst), Seconds(phases.commitFirst, phases.commitLast),
                    Seconds(phases.commitLast, applyEnd), cpu, threadCpu, applyThreadCpu);
    std::printf("%zu inputs, %zu outputs, plan %.2f s, apply %.2f s, journal %.3f s, %.0f outputs/s, %u jobs\n",
                plan.inputs.size(), outputs, planSeconds, applySeconds, journal,
                double(outputs) / std::max(1e-9, planSeconds + applySeconds), jobs);
    return 0;
}

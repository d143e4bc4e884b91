// How fast the repair window's background check lets go of a stale text.
//
//   repair_bench <folder>
//
// A 16 MiB source of 5,000 groups of shapes is written to
// <folder>/repair_source.svg and checked in full, plainly and on the worker;
// then the same check is started on the worker again and superseded at
// points spread over its run, and the time from the supersede to the end of
// the stale check is taken. One line per point, then the summary: the
// slowest cancel and, where the tree has their timing support, the auto-save
// figures (a trigger after a change, and one with nothing changed).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/text/TextConversion.h"
#include "editor/documents/AutoSave.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/ValidationWorker.h"

// Auto-save triggers on a generated document of 20,000 elements: a trigger
// after a change (the copy is built and written) and a trigger with nothing
// changed since the last copy (no text is made at all).
namespace swbench {

struct AutoSaveFigures {
    bool ok = false;
    std::string error;
    // Mean milliseconds of one trigger after a change.
    double autosaveMs = 0;
    // Mean milliseconds of one trigger with nothing changed.
    double unchangedMs = 0;
    // Size of the copy written.
    std::uint64_t copyBytes = 0;
};


namespace {

// The root and 19,999 shapes: the element limit exactly.
std::string GenerateAutoSaveDocument()
{
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
    text.reserve(20000 * 80);
    for (int i = 0; i < 19999; ++i) {
        const int x = (i * 7) % 500;
        const int y = (i * 13) % 500;
        text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                "\" width=\"6\" height=\"4\" fill=\"#" + std::to_string(100000 + (i * 37) % 800000) + "\"/>\n";
    }
    text += "</svg>\n";
    return text;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

AutoSaveFigures TimeAutoSaveTriggers(const std::filesystem::path& folder)
{
    AutoSaveFigures figures;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    qvSvgDocument document;
    if (!document.LoadFromUtf8(GenerateAutoSaveDocument(), wxString::FromUTF8((folder / "bench.svg").string()), true)) {
        figures.error = "the generated document did not load";
        return figures;
    }
    sw::AutoSaveWriter writer(folder / sw::AutoSaveFileName(1));
    constexpr int kChangedRounds = 5;
    constexpr int kUnchangedRounds = 2000;
    double changed = 0;
    for (int round = 0; round < kChangedRounds; ++round) {
        document.NoteChange();
        std::string failure;
        const auto start = std::chrono::steady_clock::now();
        const sw::AutoSaveWriter::Result result = writer.Update(&document, &failure);
        changed += MillisecondsSince(start);
        if (result != sw::AutoSaveWriter::Result::Written) {
            figures.error = "a trigger after a change wrote nothing: " + failure;
            writer.Remove();
            return figures;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kUnchangedRounds; ++round) {
        if (writer.Update(&document) != sw::AutoSaveWriter::Result::Unchanged) {
            figures.error = "an unchanged trigger was not recognised";
            writer.Remove();
            return figures;
        }
    }
    figures.unchangedMs = MillisecondsSince(start) / kUnchangedRounds;
    figures.autosaveMs = changed / kChangedRounds;
    figures.copyBytes = std::filesystem::file_size(writer.Path(), error);
    writer.Remove();
    figures.ok = true;
    return figures;
}

}  // namespace swbench

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Groups of shapes with styled paths, so that every stage of the check (the
// tokenizer, the parser, the numbers, the path data and the vocabulary) has
// its share of the text.
std::string MakeRepairSource()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
                      "viewBox=\"0 0 512 512\">\n";
    const std::size_t groups = 5000;
    const std::size_t budget = (swsvg::kMaxSourceTextBytes - 4096 - out.size()) / groups;
    for (std::size_t g = 0; g < groups; ++g) {
        std::string group = "<g id=\"g" + std::to_string(g) + "\" transform=\"translate(" + std::to_string(g % 97) +
                            " " + std::to_string(g % 89) + ")\">\n";
        group += "<rect x=\"1\" y=\"2\" width=\"30\" height=\"20\" rx=\"3\" fill=\"#2a6fb0\"/>\n";
        group += "<circle cx=\"12\" cy=\"12\" r=\"7.5\" style=\"fill:none;stroke:#c03020;stroke-width:2\"/>\n";
        group += "<ellipse cx=\"8\" cy=\"9\" rx=\"4\" ry=\"2\" opacity=\"0.5\"/>\n<path d=\"M0 0";
        const std::string tail = "Z\" stroke=\"black\"/>\n</g>\n";
        std::size_t step = g;
        while (group.size() + tail.size() + 24 < budget) {
            group += " C" + std::to_string(step % 512) + " 4 " + std::to_string((step * 3) % 512) + ".5 9 1 " +
                     std::to_string((step * 11) % 512);
            ++step;
        }
        out += group + tail;
    }
    out += "</svg>\n";
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: repair_bench <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string source = MakeRepairSource();
    {
        std::ofstream out(folder / "repair_source.svg", std::ios::binary);
        out << source;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / "repair_source.svg").string().c_str());
            return 1;
        }
    }
    const wxString text = sw::FromUtf8(source);

    // The end of every check the worker runs, in nanoseconds since start.
    const auto origin = Clock::now();
    std::atomic<long long> lastEnd{0};
    std::atomic<int> endedChecks{0};
    std::atomic<long long> noticed{0};
    auto worker = std::make_shared<swsvg::ValidationWorker>(
        [&](const wxString& input, const swsvg::CancelCallback& cancel, const swsvg::SvgSourceValidationOptions& o) {
            const swsvg::CancelCallback noting = [&] {
                const bool stop = cancel();
                if (stop && noticed.load() == 0)
                    noticed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
                return stop;
            };
            noticed = 0;
            swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(input, noting, o);
            lastEnd = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
            ++endedChecks;
            return result;
        });
    swsvg::ValidationWorkerThread thread(worker);
    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = true;
    std::uint64_t id = 1;

    auto waitEnded = [&](int count) {
        while (endedChecks.load() < count)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    // The copy of the text is made before the clock starts, as the window
    // makes it before it submits.
    auto prepare = [&]() { return swsvg::ValidationRequest{++id, text, options}; };
    auto submit = [&](swsvg::ValidationRequest request) {
        worker->Supersede(request.id);
        worker->Submit(std::move(request));
    };

    // Two plain runs first: the first one also builds the vocabulary tables.
    // The second gives the length of a check and the longest stretch it
    // runs without asking whether it is still wanted.
    double fullMs = 0;
    for (int run = 0; run < 2; ++run) {
        const auto start = Clock::now();
        auto last = start;
        double longestGap = 0, gapAt = 0;
        const swsvg::CancelCallback poll = [&] {
            const auto now = Clock::now();
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            if (gap > longestGap) {
                longestGap = gap;
                gapAt = std::chrono::duration<double, std::milli>(last - start).count();
            }
            last = now;
            return false;
        };
        const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(text, poll, options);
        fullMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!result.valid) {
            std::fprintf(stderr, "the generated source did not pass its check\n");
            return 1;
        }
        std::printf("full check %.1f ms over %zu bytes; longest stretch without a cancel poll %.1f ms at %.1f ms\n",
                    fullMs, source.size(), longestGap, gapAt);
    }
    // The same check on the worker, timed to spread the supersedes over it;
    // again twice, as the thread's first large allocations are slow.
    int ended = 0;
    for (int run = 0; run < 2; ++run) {
        swsvg::ValidationRequest request = prepare();
        const auto start = Clock::now();
        submit(std::move(request));
        waitEnded(++ended);
        fullMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worker->TakeCompleted();
        std::printf("full check on the worker %.1f ms\n", fullMs);
    }

    double slowest = 0;
    for (const double fraction : {0.02, 0.1, 0.25, 0.4, 0.55, 0.7, 0.85, 0.95}) {
        submit(prepare());
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(fullMs * fraction));
        const long long superseded =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
        worker->Supersede(++id);
        waitEnded(++ended);
        const double ms = std::max(0.0, static_cast<double>(lastEnd.load() - superseded) / 1e6);
        slowest = std::max(slowest, ms);
        std::printf("superseded at %2.0f%%: noticed after %.2f ms, stopped after %.2f ms%s\n", fraction * 100,
                    noticed.load() ? static_cast<double>(noticed.load() - superseded) / 1e6 : -1.0, ms,
                    worker->TakeCompleted() ? " (it had finished first)" : "");
    }
    double autosaveMs = 0, unchangedMs = 0;
    const swbench::AutoSaveFigures autosave = swbench::TimeAutoSaveTriggers(folder / "autosave");
    if (!autosave.ok) {
        std::fprintf(stderr, "auto-save timing failed: %s\n", autosave.error.c_str());
        return 1;
    }
    autosaveMs = autosave.autosaveMs;
    unchangedMs = autosave.unchangedMs;
    std::printf("cancel %.1f ms, autosave %.1f ms, unchanged %.3f ms\n", slowest, autosaveMs, unchangedMs);
    return slowest < 100.0 ? 0 : 1;
}

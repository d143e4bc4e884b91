// Throughput of an in-place batch: selection, planning and commit.
//
//   batch_bench <folder> [--out <folder>] [--replace <#rrggbb> <#rrggbb>]
//
// Every *.svg under the folder is copied to a scratch folder (or to --out,
// kept afterwards for outside checkers), selected, planned with Optimize SVG
// Files (or with Replace Colors, fills and strokes, from the first colour to
// the second) and committed. The last line is the summary:
//   N files, C changed, plan S s, commit S s, F files/s
// where files/s is the planning rate. Each finding of the plan goes to the
// error output as "finding<TAB>path<TAB>code<TAB>message".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/engine/BatchCommit.h"
#include "common/paint/ColorText.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_bench <folder> [--out <folder>]\n");
        return 2;
    }
    const fs::path source = argv[1];
    fs::path scratch;
    bool keep = false;
    bool replace = false;
    sw::IconExplorerBatchReplaceColorsOptions colours;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--out") {
            scratch = argv[++i];
            keep = true;
        } else if (std::string(argv[i]) == "--replace" && i + 2 < argc) {
            if (!sw::ParseColourString(argv[i + 1], colours.sourceColor) ||
                !sw::ParseColourString(argv[i + 2], colours.replacementColor)) {
                std::fprintf(stderr, "--replace takes two colours\n");
                return 2;
            }
            i += 2;
            replace = true;
        }
    }
    if (scratch.empty()) {
        std::string pattern = (fs::temp_directory_path() / "batch_bench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        scratch = pattern;
    }
    fs::create_directories(scratch);

    std::vector<wxString> paths;
    std::size_t counter = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg")
            continue;
        // Flattened with a number so that equal names in subfolders stay apart.
        const fs::path copy = scratch / (std::to_string(counter++) + "-" + entry.path().filename().string());
        fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
        paths.push_back(wxString::FromUTF8(copy.string()));
    }

    sw::IconExplorerBatchEngine engine;
    std::vector<sw::IconExplorerBatchDiagnostic> findings;
    const auto selection = sw::ReadBatchSelection(engine, paths, {}, 0, 0, &findings);
    if (!selection) {
        std::fprintf(stderr, "no SVG files under %s\n", source.c_str());
        return 1;
    }
    sw::IconExplorerBatchRequest request;
    request.operation =
        replace ? sw::IconExplorerBatchOperation::ReplaceColors : sw::IconExplorerBatchOperation::OptimizeSvgFiles;
    if (replace)
        request.options = colours;
    else
        request.options = sw::SvgBatchOptimizeOptions{};
    request.selection = *selection;

    const auto planStart = Clock::now();
    const auto plan = engine.PlanModifyingBatch(request);
    const double planSeconds = std::chrono::duration<double>(Clock::now() - planStart).count();
    if (plan.status != sw::IconExplorerBatchStatus::planned) {
        std::fprintf(stderr, "planning failed: %s\n",
                     plan.diagnostics.empty() ? "?" : plan.diagnostics.back().message.c_str());
        return 1;
    }
    // Each file's findings, for outside checkers: which files the
    // operation refused and why.
    for (const auto& item : plan.planItems)
        for (const auto& finding : item.diagnostics)
            std::fprintf(stderr, "finding\t%s\t%s\t%s\n", item.path.utf8_string().c_str(), finding.code.c_str(),
                         finding.message.c_str());
    const auto commitStart = Clock::now();
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    const double commitSeconds = std::chrono::duration<double>(Clock::now() - commitStart).count();
    if (result.status != sw::IconExplorerBatchStatus::completed &&
        result.status != sw::IconExplorerBatchStatus::completed_with_diagnostics) {
        std::fprintf(stderr, "commit failed: %s\n",
                     result.diagnostics.empty() ? "?" : result.diagnostics.back().message.c_str());
        return 1;
    }
    if (!keep)
        fs::remove_all(scratch);
    const double rate = planSeconds > 0 ? static_cast<double>(plan.planItems.size()) / planSeconds : 0;
    std::printf("%zu files, %llu changed, plan %.3f s, commit %.3f s, %.0f files/s\n", plan.planItems.size(),
                static_cast<unsigned long long>(plan.changedCount), planSeconds, commitSeconds, rate);
    return 0;
}

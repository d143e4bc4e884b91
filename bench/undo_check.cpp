// Random edit sequences on real icons through the command history, each
// undone and redone whole, checked against the saved texts.
//
//   undo_check <folder> [--sequences N] [--seed S]
//
// Sequence i takes an icon of the folder (drawn from the seed), makes 5 to
// 30 random edits of every kind the editor has (move, resize, rotate,
// reflect, align, distribute, arrange, group, ungroup, convert,
// rotate-with-convert, booleans, fill, stroke, gradient, colorize, delete,
// duplicate, paste, rename), then undoes all and redoes all. Undo is exact
// when every undo gives the saved text the document had at that point, byte
// for byte, down to the loaded one; redo likewise up to the last edit. Each
// sequence runs in a process of its own, so that a crash is counted and the
// run goes on. The first problems are printed, then the summary line
// "N sequences, U undo not exact, R redo not exact, C crashed".
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "commands/history/support/RandomEdits.h"
#include "platform/ProcessSpawn.h"
#include "support/BenchSupport.h"
#include "svg/document/qvSvgDocument.h"

namespace {

// The exit codes of one sequence's process.
constexpr int kExact = 0;
constexpr int kUndoNotExact = 1;
constexpr int kRedoNotExact = 2;
constexpr int kBothNotExact = 3;
constexpr int kNotLoaded = 4;

class BenchHost : public sw::EditorHost {
public:
    qvSvgDocument* document = nullptr;
    qvSvgDocument* ActiveDocument() override { return document; }
};

// One sequence, in the child process.
int RunOne(const std::string& path, unsigned seed)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    qvSvgDocument document;
    if (!in || !document.LoadFromUtf8(buffer.str(), wxString::FromUTF8(path), true))
        return kNotLoaded;
    auto host = std::make_unique<BenchHost>();
    host->document = &document;
    sw::InstallEditorHost(std::move(host));
    std::mt19937 random(seed);
    const int length = std::uniform_int_distribution<int>(5, 30)(random);
    randomedits::SequenceResult result;
    {
        sw::CommandHistory history;
        result = randomedits::RunSequence(document, history, random, length, randomedits::kPasteText);
    }
    sw::InstallEditorHost(nullptr);
    if (!result.problem.empty() || !result.outputsValid)
        std::printf("%s (seed %u): %s\n", path.c_str(), seed, result.problem.substr(0, 4000).c_str());
    if (!result.undoExact && !result.redoExact)
        return kBothNotExact;
    if (!result.undoExact)
        return kUndoNotExact;
    if (!result.redoExact)
        return kRedoNotExact;
    return kExact;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--one")
        return RunOne(argv[2], static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));

    std::string folder;
    int sequences = 600;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sequences" && i + 1 < argc)
            sequences = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (folder.empty() && !arg.empty() && arg[0] != '-')
            folder = arg;
        else {
            std::fprintf(stderr, "usage: undo_check <folder> [--sequences N] [--seed S]\n");
            return 2;
        }
    }
    if (folder.empty() || sequences <= 0) {
        std::fprintf(stderr, "usage: undo_check <folder> [--sequences N] [--seed S]\n");
        return 2;
    }
    std::error_code error;
    const std::vector<std::filesystem::path> files = sw_bench::SvgFilesBelow(folder, error);
    if (error || files.empty()) {
        std::fprintf(stderr, "undo_check: no .svg files in %s\n", folder.c_str());
        return 1;
    }
    const std::string self = swplatform::RunningProgramPath();
    // A name of its own for each run: runs side by side (one per icon set)
    // must not share the folder, which the first to end removes.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                          ("undo_check." + std::to_string(seed) + "." +
                                           std::to_string(std::random_device{}()));
    std::filesystem::create_directories(scratch, error);

    // Which icon and which seed each sequence takes, fixed by the seed.
    std::mt19937 picker(seed);
    std::vector<std::pair<std::string, unsigned>> plan;
    for (int i = 0; i < sequences; ++i)
        plan.emplace_back(files[picker() % files.size()].string(), picker());

    std::atomic<int> next{0}, undoBad{0}, redoBad{0}, crashed{0}, skipped{0};
    std::mutex printing;
    int shown = 0;
    auto worker = [&](int index) {
        const std::string output = (scratch / ("out" + std::to_string(index))).string();
        for (int i = next++; i < sequences; i = next++) {
            std::string why;
            const swplatform::ProgramEnd end =
                swplatform::RunProgramAndWait({self, "--one", plan[i].first, std::to_string(plan[i].second)}, output, &why);
            std::ifstream report(output);
            std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
            if (!end.started || end.signalNumber != 0 || end.exitCode < 0 || end.exitCode > kNotLoaded) {
                ++crashed;
                text += plan[i].first + " (seed " + std::to_string(plan[i].second) + "): ended by signal " +
                        std::to_string(end.signalNumber) + " " + why + "\n";
            } else if (end.exitCode == kNotLoaded) {
                ++skipped;
            } else {
                if (end.exitCode == kUndoNotExact || end.exitCode == kBothNotExact)
                    ++undoBad;
                if (end.exitCode == kRedoNotExact || end.exitCode == kBothNotExact)
                    ++redoBad;
            }
            if (!text.empty()) {
                const std::lock_guard<std::mutex> lock(printing);
                if (shown++ < 5)
                    std::fputs(text.c_str(), stdout);
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < count; ++w)
        workers.emplace_back(worker, static_cast<int>(w));
    for (std::thread& t : workers)
        t.join();
    std::filesystem::remove_all(scratch, error);
    if (skipped > 0)
        std::printf("%d icons did not load (not counted as failures)\n", skipped.load());
    std::printf("%d sequences, %d undo not exact, %d redo not exact, %d crashed\n", sequences, undoBad.load(),
                redoBad.load(), crashed.load());
    return 0;
}

// Opens a folder of icons in the Explorer page the way the main window does
// (the Explorer controller publishing into the page in a real window) and
// scrolls the thumbnail grid down one row at a time; with --mutate it then
// batch-renames and deletes 1,000 of the icons as the Explorer's commands do
// (the selection resolved, the transaction, the rescan that names the known
// renames) until the grid shows the result.
//
//   xvfb-run explorer_grid_bench <folder> [--copies N] [--mutate]
//
// The SVG files of <folder> are copied in turn into a scratch folder until
// it holds N files (default 10,000); the scratch folder is what is opened.
// "apply" is the longest single ApplyPresentation of the page; "first
// screen" runs from the open command until every thumbnail on the first
// screen is ready (or failed) and painted; each scroll frame is one row
// down, painted at once. Last line: "N entries, apply A ms, first screen F
// ms, scroll frame median M ms worst W ms"; --mutate adds "rename R s,
// delete D s" and, in the same run, the bare transactions on 1,000 files of
// a folder no grid shows: "plain rename r s, plain delete d s, rename over
// plain +X s, delete over plain +Y s".
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include "explorer/model/ExplorerSource.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Fixed(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, end.ptr);
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class GridBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool FillCopies(const fs::path& source, const fs::path& target, long copies)
{
    std::vector<fs::path> icons;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            icons.push_back(entry.path());
    if (icons.empty())
        return false;
    std::sort(icons.begin(), icons.end());
    fs::remove_all(target, error);
    fs::create_directories(target, error);
    for (long i = 0; i < copies; ++i) {
        const fs::path& from = icons[static_cast<std::size_t>(i) % icons.size()];
        const fs::path to = target / (std::to_string(i) + "-" + from.filename().string());
        if (!fs::copy_file(from, to, error))
            return false;
    }
    return true;
}

template <typename Condition>
bool Pump(Condition done, double limitMs)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (MillisecondsSince(start) > limitMs)
            return false;
        wxTheApp->Yield(true);
        if (!wxTheApp->Pending())
            wxMilliSleep(1);
    }
    return true;
}

constexpr std::size_t kMutatedFiles = 1000;

struct MutationTimes {
    double rename = -1;
    double remove = -1;
    const char* failure = "";
};

// The grid's own list holds exactly `count` icons whose names start with
// `prefix`, and `total` icons in all (the way up is no icon).
bool GridShows(const sw::IconExplorerThumbnailGrid& grid, const std::string& prefix, std::size_t count,
               std::size_t total)
{
    std::size_t icons = 0;
    std::size_t found = 0;
    for (const sw::IconExplorerEntry& entry : grid.Entries()) {
        if (entry.kind != sw::IconExplorerEntryKind::SvgFile)
            continue;
        ++icons;
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
            ++found;
    }
    return icons == total && found == count;
}

// What the Rename and Delete commands do once their questions are answered:
// the selection resolved, the transaction with the folder monitor quiet,
// the rescan, until the grid has painted the result.
MutationTimes MutateThroughTheGrid(sw::IconExplorerController& controller, sw::IconExplorerThumbnailGrid& grid,
                                   std::size_t total)
{
    MutationTimes times;
    std::vector<std::string> keys;
    for (const sw::IconExplorerEntry& entry : controller.Presentation().entries)
        if (entry.kind == sw::IconExplorerEntryKind::SvgFile && keys.size() < kMutatedFiles)
            keys.push_back(entry.id.key);
    times.failure = "the first icons could not be selected";
    if (keys.size() != kMutatedFiles || !controller.SelectPaths(keys))
        return times;
    Clock::time_point start = Clock::now();
    std::vector<sw::IconExplorerResolvedFileOperationTarget> targets = controller.ResolveSelectedFileTargets();
    times.failure = "the selection did not resolve";
    if (targets.size() != kMutatedFiles)
        return times;
    controller.SuspendFolderMonitor();
    const sw::IconExplorerBatchRenameResult renamed =
        sw::BatchRenameExplorerFiles(targets, {"renamed", true, true}, {});
    std::vector<sw::IconExplorerKnownRename> renames;
    std::vector<std::string> renamedKeys;
    for (const sw::IconExplorerBatchRenameItem& item : renamed.items) {
        renames.push_back({item.target.entry.id, item.newKey});
        renamedKeys.push_back(item.newKey);
    }
    const bool renameShown = renamed.status == sw::IconExplorerFileOperationStatus::Completed &&
                             controller.BeginRefresh(std::move(renames), {}, false) &&
                             Pump([&] { return !controller.IsScanning() && GridShows(grid, "renamed-", kMutatedFiles, total); },
                                  60000);
    controller.ResumeFolderMonitor();
    times.failure = renamed.status != sw::IconExplorerFileOperationStatus::Completed ? "the batch rename failed"
                                                                                     : "the grid did not show the renames";
    if (!renameShown)
        return times;
    grid.Refresh(false);
    grid.Update();
    times.rename = MillisecondsSince(start) / 1000.0;

    times.failure = "the renamed icons could not be selected";
    if (!controller.SelectPaths(renamedKeys))
        return times;
    start = Clock::now();
    targets = controller.ResolveSelectedFileTargets();
    if (targets.size() != kMutatedFiles)
        return times;
    controller.SuspendFolderMonitor();
    const sw::IconExplorerDeleteFilesResult deleted = sw::DeleteExplorerFiles(targets, {});
    const bool deleteShown =
        deleted.status == sw::IconExplorerFileOperationStatus::Completed && controller.Refresh() &&
        Pump([&] { return !controller.IsScanning() && GridShows(grid, "renamed-", 0, total - kMutatedFiles); }, 60000);
    controller.ResumeFolderMonitor();
    times.failure = deleted.status != sw::IconExplorerFileOperationStatus::Completed ? "the deletion failed"
                                                                                     : "the grid did not show the deletion";
    if (!deleteShown)
        return times;
    grid.Refresh(false);
    grid.Update();
    times.remove = MillisecondsSince(start) / 1000.0;
    times.failure = "";
    return times;
}

// The same two transactions on 1,000 copies in a folder of their own, with
// no grid and no rescan: the floor the commands are measured against.
MutationTimes MutatePlainFolder(const fs::path& source, const fs::path& folder)
{
    MutationTimes times;
    if (!FillCopies(source, folder, static_cast<long>(kMutatedFiles)))
        return times;
    const auto targetsOf = [&](std::uint64_t generation) {
        std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
        sw::IconExplorerSource pinned = sw::MakeExplorerSource(folder.string(), generation, {0, 1});
        if (sw::PinExplorerSource(pinned).status != sw::IconExplorerPathStatus::Resolved)
            return targets;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const sw::IconExplorerEntryResult opened = sw::OpenExplorerFileInSource(pinned, file.string(), generation);
            if (opened.entry)
                targets.push_back({generation, pinned, *opened.entry, std::nullopt});
        }
        return targets;
    };
    Clock::time_point start = Clock::now();
    const sw::IconExplorerBatchRenameResult renamed = sw::BatchRenameExplorerFiles(targetsOf(1), {"plain", true, true}, {});
    if (renamed.status != sw::IconExplorerFileOperationStatus::Completed)
        return times;
    times.rename = MillisecondsSince(start) / 1000.0;
    start = Clock::now();
    const sw::IconExplorerDeleteFilesResult deleted = sw::DeleteExplorerFiles(targetsOf(2), {});
    if (deleted.status != sw::IconExplorerFileOperationStatus::Completed)
        return times;
    times.remove = MillisecondsSince(start) / 1000.0;
    return times;
}

std::string Seconds(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, end.ptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: explorer_grid_bench <folder> [--copies N] [--mutate]\n");
        return 2;
    }
    long copies = 10000;
    bool mutate = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--mutate") {
            mutate = true;
        } else if (std::string(argv[i]) == "--copies" && i + 1 < argc) {
            const std::string text = argv[++i];
            std::from_chars(text.data(), text.data() + text.size(), copies);
        }
    }
    const fs::path scratch = fs::temp_directory_path() / "explorer_grid_bench";
    if (mutate && copies < static_cast<long>(kMutatedFiles)) {
        std::fprintf(stderr, "explorer_grid_bench: --mutate needs at least %zu copies\n", kMutatedFiles);
        return 2;
    }
    if (copies < 1 || !FillCopies(argv[1], scratch, copies)) {
        std::fprintf(stderr, "explorer_grid_bench: no SVG files to copy from %s\n", argv[1]);
        return 1;
    }
    wxApp::SetInstance(new GridBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "explorer_grid_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    int status = 0;
    {
        // The folder watch and the delivery gates register with the active
        // loop, as under the program's main loop.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("explorer_grid_bench"), wxDefaultPosition, wxSize(1300, 900));
        auto* page = new sw::IconExplorerPage(frame, wxFont(), 22);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        Pump([&] { return page->Grid()->GetClientSize().y > 100; }, 5000);

        double applyWorst = 0;
        sw::IconExplorerController controller([&](const sw::IconExplorerPresentation& presentation) {
            const Clock::time_point start = Clock::now();
            page->ApplyPresentation(presentation);
            applyWorst = std::max(applyWorst, MillisecondsSince(start));
        });
        page->SetThumbnailDemandAction(
            [&](const sw::IconExplorerThumbnailDemand& demand) { controller.ApplyThumbnailDemand(demand); });
        sw::IconExplorerThumbnailGrid& grid = *page->Grid();
        const auto screenReady = [&] {
            const sw::IconExplorerPresentation& shown = controller.Presentation();
            if (!shown.scanSettled || shown.entries.size() < static_cast<std::size_t>(copies))
                return false;
            const sw::IconExplorerThumbnailGridLayout layout = grid.Layout();
            if (layout.endVisible <= layout.firstVisible)
                return false;
            std::vector<bool> done(layout.endVisible - layout.firstVisible, false);
            // Folders and the way up have no thumbnail.
            for (std::uint64_t i = layout.firstVisible; i < layout.endVisible; ++i)
                if (shown.entries[i].kind != sw::IconExplorerEntryKind::SvgFile)
                    done[i - layout.firstVisible] = true;
            for (const sw::IconExplorerThumbnailSlot& slot : shown.thumbnails)
                if (slot.index >= layout.firstVisible && slot.index < layout.endVisible && slot.state != 0)
                    done[slot.index - layout.firstVisible] = true;
            return std::all_of(done.begin(), done.end(), [](bool d) { return d; });
        };

        const Clock::time_point opened = Clock::now();
        const bool started = controller.BeginFolder(scratch.string());
        double firstScreen = -1;
        if (started && Pump(screenReady, 60000)) {
            grid.Refresh(false);
            grid.Update();
            firstScreen = MillisecondsSince(opened);
        }
        std::vector<double> frames;
        if (firstScreen >= 0) {
            const int pitch = std::max(grid.Layout().rowHeight, 1);
            for (int i = 0; i < 200; ++i) {
                const Clock::time_point start = Clock::now();
                grid.ScrollToOffset(grid.GetScrollOffset() + pitch);
                grid.Update();
                frames.push_back(MillisecondsSince(start));
                // What the scroll asked for arrives between frames.
                wxTheApp->Yield(true);
            }
        }
        MutationTimes mutated;
        MutationTimes plain;
        if (mutate && firstScreen >= 0) {
            mutated = MutateThroughTheGrid(controller, grid, static_cast<std::size_t>(copies));
            plain = MutatePlainFolder(argv[1], scratch.string() + "-plain");
        }
        controller.Shutdown();
        frame->Destroy();
        wxTheApp->Yield(true);
        if (firstScreen < 0 || frames.empty()) {
            std::fprintf(stderr, "explorer_grid_bench: the folder did not show\n");
            status = 1;
        } else if (mutate && (mutated.rename < 0 || mutated.remove < 0 || plain.rename < 0 || plain.remove < 0)) {
            std::fprintf(stderr, "explorer_grid_bench: %s%s\n", mutated.failure,
                         plain.rename < 0 || plain.remove < 0 ? " (the plain folder's transactions failed)" : "");
            status = 1;
        } else {
            std::sort(frames.begin(), frames.end());
            const double median = frames[frames.size() / 2];
            std::string line = std::to_string(copies) + " entries, apply " + Fixed(applyWorst) + " ms, first screen " +
                               Fixed(firstScreen) + " ms, scroll frame median " + Fixed(median) + " ms worst " +
                               Fixed(frames.back()) + " ms";
            if (mutate)
                line += ", rename " + Seconds(mutated.rename) + " s, delete " + Seconds(mutated.remove) +
                        " s, plain rename " + Seconds(plain.rename) + " s, plain delete " + Seconds(plain.remove) +
                        " s, rename over plain +" + Seconds(mutated.rename - plain.rename) +
                        " s, delete over plain +" + Seconds(mutated.remove - plain.remove) + " s";
            std::printf("%s\n", line.c_str());
        }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    fs::remove_all(scratch.string() + "-plain", ignored);
    wxEntryCleanup();
    return status;
}

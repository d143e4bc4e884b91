// Opens a folder of icons in the Explorer page the way the main window does
// (the Explorer controller publishing into the page in a real window) and
// scrolls the thumbnail grid down one row at a time.
//
//   xvfb-run explorer_grid_bench <folder> [--copies N]
//
// The SVG files of <folder> are copied in turn into a scratch folder until
// it holds N files (default 10,000); the scratch folder is what is opened.
// "apply" is the longest single ApplyPresentation of the page; "first
// screen" runs from the open command until every thumbnail on the first
// screen is ready (or failed) and painted; each scroll frame is one row
// down, painted at once. Last line: "N entries, apply A ms, first screen F
// ms, scroll frame median M ms worst W ms".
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

#include "explorer/model/IconExplorerController.h"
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: explorer_grid_bench <folder> [--copies N]\n");
        return 2;
    }
    long copies = 10000;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--copies" && i + 1 < argc) {
            const std::string text = argv[++i];
            std::from_chars(text.data(), text.data() + text.size(), copies);
        }
    }
    const fs::path scratch = fs::temp_directory_path() / "explorer_grid_bench";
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
        controller.Shutdown();
        frame->Destroy();
        wxTheApp->Yield(true);
        if (firstScreen < 0 || frames.empty()) {
            std::fprintf(stderr, "explorer_grid_bench: the folder did not show\n");
            status = 1;
        } else {
            std::sort(frames.begin(), frames.end());
            const double median = frames[frames.size() / 2];
            std::printf("%ld entries, apply %s ms, first screen %s ms, scroll frame median %s ms worst %s ms\n", copies,
                        Fixed(applyWorst).c_str(), Fixed(firstScreen).c_str(), Fixed(median).c_str(),
                        Fixed(frames.back()).c_str());
        }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    wxEntryCleanup();
    return status;
}

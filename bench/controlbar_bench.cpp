// The control bar's costs: UpdateControls 1,000 times with nothing changed
// (after one warm-up call), one full first build of the colour menu (50 icon
// colours, 20 palettes of 100 swatches, recent colours) and an unchanged
// drawing-defaults sync with a live style.
// Usage: controlbar_bench   (needs a display; use xvfb-run)
// Last line: "update U µs, menu M ms, sync S µs".
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "editor/controlbar/ColourMenuBench.h"
#include "editor/controlbar/ControlBar.h"
#include "styles/library/DrawingDefaultsBench.h"

namespace {

class ControlBarBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new ControlBarBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "controlbar_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    int layouts = 0;
    double perUpdateUs = 0;
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("bench"), wxDefaultPosition, wxSize(1200, 100));
        auto* bar = new sw::ControlBar(frame, wxID_ANY, nullptr);
        frame->Show();
        bar->SetSelectionBounds(1, 2, 30, 40);
        bar->UpdateControls();
        const int before = bar->GetBoundsLayoutCount();
        constexpr int kRuns = 1000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i)
            bar->UpdateControls();
        const auto end = std::chrono::steady_clock::now();
        layouts = bar->GetBoundsLayoutCount() - before;
        perUpdateUs = std::chrono::duration<double, std::micro>(end - start).count() / kRuns;
        frame->Destroy();
    }
    // The menu build is timed a few times and the fastest kept: one run is
    // at the mercy of whatever else the machine does.
    double menuMs = 0;
    for (int i = 0; i < 5; ++i) {
        const double ms = sw::TimeFullColourMenuBuild();
        menuMs = i == 0 ? ms : std::min(menuMs, ms);
    }
    const double syncUs = swstyles::TimeUnchangedDrawingDefaultsSync(100000);
    std::printf("unchanged updates laid the bar out %d times\n", layouts);
    std::printf("update %.1f µs, menu %.1f ms, sync %.3f µs\n", perUpdateUs, menuMs, syncUs);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

// What the benchmarks that drive the editor's main window share: the
// toolkit started without a window of its own, a large generated icon, the
// window shown with that icon open, menu commands sent as the menu sends
// them, the wait until what a step queued has run, and a step's wall and
// window-thread times.
//
// No library header here (benchmarks of different lines include it): the
// window is a template parameter, the editor's main window.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/init.h>
#include <wx/window.h>

namespace sw_bench {

// An application that opens no window of its own: the benchmark makes the
// windows it times.
class WindowBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit with that application. False, said on stderr under
// `program`'s name, where it does not start (no display).
inline bool StartWindowToolkit(int& argc, char** argv, const char* program)
{
    wxApp::SetInstance(new WindowBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: the toolkit did not start (is there a display?)\n", program);
        return false;
    }
    return true;
}

// Which offset of a segment's end RandomClosedPathsIcon draws first. The
// icons of a seed differ by it; each benchmark keeps the order its figures
// were first taken with, so that its icon stays the same from run to run.
enum class DrawOrder { XFirst, YFirst };

// The selection response benchmark's icon: a 512 canvas of `count` closed
// paths of 69 straight segments around random centres, each with a fill of
// its own; the same text for the same seed and order.
inline std::string RandomClosedPathsIcon(int count, unsigned seed, DrawOrder order)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
    constexpr double kSize = 512;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
    char piece[64];
    for (int i = 0; i < count; ++i) {
        const double cx = uniform(20, kSize - 20), cy = uniform(20, kSize - 20);
        std::snprintf(piece, sizeof piece, "<path fill=\"#%06x\" d=\"M%.2f %.2f", static_cast<unsigned>(rng() & 0xFFFFFF),
                      cx, cy);
        svg += piece;
        for (int s = 0; s < 69; ++s) {
            double x = 0, y = 0;
            if (order == DrawOrder::XFirst) {
                x = std::clamp(cx + uniform(-20, 20), 0.0, kSize);
                y = std::clamp(cy + uniform(-20, 20), 0.0, kSize);
            } else {
                y = std::clamp(cy + uniform(-20, 20), 0.0, kSize);
                x = std::clamp(cx + uniform(-20, 20), 0.0, kSize);
            }
            std::snprintf(piece, sizeof piece, " L%.2f %.2f", x, y);
            svg += piece;
        }
        svg += " Z\"/>\n";
    }
    return svg + "</svg>\n";
}

// Runs what is queued (refreshes, calls after, the paint): it is part of the
// answer of the step that queued it. A bounded number of passes keeps a busy
// timer from holding the run.
inline void Settle()
{
    for (int i = 0; i < 50; ++i) {
        wxTheApp->ProcessPendingEvents();
        if (!wxTheApp->Pending() && !wxTheApp->HasPendingEvents())
            break;
        wxTheApp->Dispatch();
    }
    wxYield();
}

// The calling thread's own processor time, in milliseconds.
inline double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Shows `frame` (the editor's main window) at 1200 by 800 and opens `svg` in
// it from a file named `name` in the temporary folder, removed once the open
// has read it; then lets what the open queued run. False where the icon did
// not open.
template <typename Frame>
bool ShowWithIcon(Frame& frame, const std::string& name, const std::string& svg)
{
    frame.SetSize(1200, 800);
    frame.Show();
    for (int i = 0; i < 20; ++i)
        wxYield();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / (name + ".svg");
    std::ofstream(file) << svg;
    const bool opened = frame.Documents().OpenDocument(wxString::FromUTF8(file.string()));
    std::filesystem::remove(file);
    if (!opened)
        return false;
    for (int i = 0; i < 20; ++i)
        Settle();
    return true;
}

// Sends the command `id` to `frame` as its menu sends it.
inline void SendMenuCommand(wxWindow& frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&frame);
    frame.GetEventHandler()->ProcessEvent(event);
}

// Times steps: Time gives the wall time until the step and what it queued
// have run, and leaves in lastCpuMs the window thread's own processor time
// over the same span, which other work on a shared machine does not
// inflate. With SW_PERF_CONTROL naming a profiler's control pipe (perf
// record --control fifo:<path> -D -1), only the timed steps are profiled.
class StepTimer {
public:
    double lastCpuMs = 0;

    double Time(const std::function<void()>& step)
    {
        Profile("enable");
        const double cpuStart = ThreadCpuMilliseconds();
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        step();
        Settle();
        lastCpuMs = ThreadCpuMilliseconds() - cpuStart;
        Profile("disable");
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    const char* m_perfControl = std::getenv("SW_PERF_CONTROL");

    void Profile(const char* word) const
    {
        if (m_perfControl && *m_perfControl)
            std::ofstream(m_perfControl) << word << std::endl;
    }
};

}  // namespace sw_bench

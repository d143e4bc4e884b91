// Time from process start to the first paint of the editor's canvas, with no
// file (the new document of the default settings) and with an icon open,
// beside the same figure for a bare toolkit window (a frame with one plain
// child window) started from this same program, so with the editor's
// libraries loaded, and in a program of its own that loads the toolkit's
// core only (startup_bare_window, beside it). The kinds alternate; each figure is the median of
// several fresh processes, measured from just before the spawn, and split
// into phases: the libraries loaded and relocated until the program's own
// code runs, the toolkit's start, the application's start-up (settings,
// services, the main window built and shown), the window on screen and the
// first paint (after the events queued by the start-up: the new document,
// the start-up tasks, the first layout of the panes).
// Usage: startup_bench [runs]   (needs a display; use xvfb-run)
// Last line: "no file over the bare program: mapped M x, painted P x
// (target 2x: met|missed)", the editor without a file against the bare
// window in its own program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "app/MyApp.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/MainFrame.h"

extern char** environ;

namespace {

long long MonotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class BareStartupApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Milliseconds from `startNs` to now.
double SinceMs(long long startNs) { return (MonotonicNs() - startNs) / 1e6; }

// The phases of one start, in ms from just before the spawn: the program's
// own code reached (loading and relocating the libraries before), the
// toolkit started, the application's start-up done (for the editor: the
// settings, services and main window built and shown), the window on
// screen, and its first paint.
struct Phases {
    double main = 0, toolkit = 0, startup = 0, mapped = 0, painted = 0;
};

// Runs the event loop until `window` has painted once; prints the phases
// and ends the process without tear-down.
[[noreturn]] void ReportFirstPaint(wxWindow* top, wxWindow* window, long long startNs, Phases phases)
{
    bool painted = false;
    // Shown by the start-up itself: on screen as soon as the toolkit says so.
    if (top->IsShownOnScreen())
        phases.mapped = SinceMs(startNs);
    window->Bind(wxEVT_PAINT, [&painted, &phases, startNs, window](wxPaintEvent& event) {
        event.Skip();
        // After the window's own handler has drawn; the time is taken here,
        // not after what the program queued behind the paint.
        window->CallAfter([&painted, &phases, startNs] {
            if (!painted)
                phases.painted = SinceMs(startNs);
            painted = true;
        });
    });
    while (!painted) {
        wxTheApp->Yield(true);
        if (phases.mapped == 0 && top->IsShownOnScreen())
            phases.mapped = SinceMs(startNs);
        if (!painted)
            wxMilliSleep(1);
    }
    // Seen after the Yield that painted, or not at all: no later than the
    // paint.
    if (phases.mapped == 0 || phases.mapped > phases.painted)
        phases.mapped = phases.painted;
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", phases.main, phases.toolkit, phases.startup, phases.mapped,
                phases.painted);
    std::fflush(stdout);
    std::_Exit(0);
}

int RunChild(const std::string& kind, long long startNs, const std::string& icon, double mainMs)
{
    Phases phases;
    phases.main = mainMs;
    static char name[] = "Shapewright";
    static char iconWord[4096];
    std::snprintf(iconWord, sizeof iconWord, "%s", icon.c_str());
    static char* argv[] = {name, iconWord, nullptr};
    const bool editor = kind != "bare";
    int argc = kind == "editor" ? 2 : 1;
    if (editor)
        wxApp::SetInstance(new sw::MyApp);
    else
        wxApp::SetInstance(new BareStartupApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    phases.toolkit = SinceMs(startNs);
    if (!wxTheApp->CallOnInit())
        return 1;
    if (editor) {
        phases.startup = SinceMs(startNs);
        auto* frame = dynamic_cast<sw::MainFrame*>(wxTheApp->GetTopWindow());
        if (frame == nullptr || frame->GetCanvas() == nullptr)
            return 1;
        ReportFirstPaint(frame, frame->GetCanvas(), startNs, phases);
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Bare"), wxDefaultPosition, wxSize(800, 600));
    auto* child = new wxWindow(frame, wxID_ANY);
    frame->Show();
    phases.startup = SinceMs(startNs);
    ReportFirstPaint(frame, child, startNs, phases);
}

// Starts this program as a child of the given kind; its phases, or false
// on failure.
bool TimeChild(const std::string& self, const std::string& kind, const std::string& icon,
               const std::filesystem::path& output, Phases& phases)
{
    const long long startNs = MonotonicNs();
    const std::string start = std::to_string(startNs);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--child"),
                            const_cast<char*>(kind.c_str()), const_cast<char*>(start.c_str()),
                            const_cast<char*>(icon.c_str()), nullptr};
    // The bare program takes the spawn time only.
    if (kind == "program")
        argv = {const_cast<char*>(icon.c_str()), const_cast<char*>(start.c_str()), nullptr};
    const std::string& program = kind == "program" ? icon : self;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream file(output);
    return static_cast<bool>(file >> phases.main >> phases.toolkit >> phases.startup >> phases.mapped >>
                             phases.painted) &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}


// The median of each phase over the runs of one kind.
Phases MedianPhases(const std::vector<Phases>& runs)
{
    const auto of = [&](double Phases::*member) {
        std::vector<double> values;
        for (const Phases& run : runs)
            values.push_back(run.*member);
        return Median(values);
    };
    return Phases{of(&Phases::main), of(&Phases::toolkit), of(&Phases::startup), of(&Phases::mapped),
                  of(&Phases::painted)};
}

void PrintPhases(const char* label, const Phases& p)
{
    std::printf("%-22s libraries %5.0f  toolkit %5.0f  start-up %5.0f  mapped %5.0f  painted %5.0f ms\n", label,
                p.main, p.toolkit - p.main, p.startup - p.toolkit, p.mapped, p.painted);
}

}  // namespace

int main(int argc, char** argv)
{
    const long long mainNs = MonotonicNs();
    wxDisableAsserts();
    if (argc == 5 && std::string(argv[1]) == "--child")
        return RunChild(argv[2], std::atoll(argv[3]), argv[4], (mainNs - std::atoll(argv[3])) / 1e6);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "startup_bench needs a display (run it under xvfb-run)\n");
        return 1;
    }

    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("sw-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "config");
    fs::create_directories(scratch / "data");
    // The editor reads and writes its settings and data here, not in the
    // user's folders, and opens a 24 x 24 icon of its own.
    ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    ::unsetenv("SHAPEWRIGHT_MCP_PORT");
    const fs::path icon = scratch / "startup.svg";
    std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                           "viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"#3a7\"/></svg>\n";
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    // The kinds alternate, so that the load of a shared machine falls on
    // each alike: the editor without a file (its new document), the editor
    // opening the icon, the bare window in this program and, when it is
    // built beside it, the bare window in a program of its own.
    const fs::path bareProgram = fs::path(self).parent_path() / "startup_bare_window";
    const bool haveProgram = fs::exists(bareProgram);
    std::vector<Phases> empty, editor, bare, program;
    for (int i = 0; i < runs; ++i) {
        Phases e, o, b, p;
        if (!TimeChild(self, "empty", icon.string(), scratch / "out", e) ||
            !TimeChild(self, "editor", icon.string(), scratch / "out", o) ||
            !TimeChild(self, "bare", icon.string(), scratch / "out", b) ||
            (haveProgram && !TimeChild(self, "program", bareProgram.string(), scratch / "out", p))) {
            std::fprintf(stderr, "a start-up child failed\n");
            fs::remove_all(scratch);
            return 1;
        }
        empty.push_back(e);
        editor.push_back(o);
        bare.push_back(b);
        program.push_back(p);
    }
    fs::remove_all(scratch);
    const Phases e = MedianPhases(empty), o = MedianPhases(editor), b = MedianPhases(bare);
    std::printf("medians of %d alternated runs, ms from the spawn:\n", runs);
    PrintPhases("editor, no file", e);
    PrintPhases("editor, opening icon", o);
    PrintPhases("bare window, here", b);
    if (haveProgram)
        PrintPhases("bare window program", MedianPhases(program));
    std::printf("no file over the bare window here: mapped %.2fx, painted %.2fx\n", e.mapped / b.mapped,
                e.painted / b.painted);
    std::printf("editor first paint %.0f ms, bare window %.0f ms, over bare %.0f ms\n", o.painted, b.painted,
                o.painted - b.painted);
    // The target: the editor without a file maps and paints within twice
    // the bare window's times, the bare window in a program of its own when
    // it is built, else the one here.
    const Phases bareline = haveProgram ? MedianPhases(program) : b;
    const double mappedRatio = e.mapped / bareline.mapped, paintedRatio = e.painted / bareline.painted;
    std::printf("no file over the bare %s: mapped %.2fx, painted %.2fx (target 2x: %s)\n",
                haveProgram ? "program" : "window here", mappedRatio, paintedRatio,
                mappedRatio <= 2.0 && paintedRatio <= 2.0 ? "met" : "missed");
    return 0;
}

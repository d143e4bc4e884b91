// Time from process start to the first paint of the editor's canvas with an
// icon open, beside the same figure for a bare toolkit window (a frame with
// one plain child window). Each figure is the median of several fresh
// processes, measured from just before the spawn.
// Usage: startup_bench [runs]   (needs a display; use xvfb-run)
// Last line: "editor first paint E ms, bare window B ms, over bare D ms".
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

// Runs the event loop until `window` has painted once; prints the time since
// `startNs` and ends the process without tear-down.
[[noreturn]] void ReportFirstPaint(wxWindow* window, long long startNs)
{
    bool painted = false;
    window->Bind(wxEVT_PAINT, [&painted, window](wxPaintEvent& event) {
        event.Skip();
        // After the window's own handler has drawn.
        window->CallAfter([&painted] { painted = true; });
    });
    while (!painted) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    std::printf("%.1f\n", (MonotonicNs() - startNs) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

int RunChild(const std::string& kind, long long startNs, const std::string& icon)
{
    static char name[] = "Shapewright";
    static char iconWord[4096];
    std::snprintf(iconWord, sizeof iconWord, "%s", icon.c_str());
    static char* argv[] = {name, iconWord, nullptr};
    int argc = kind == "editor" ? 2 : 1;
    if (kind == "editor")
        wxApp::SetInstance(new sw::MyApp);
    else
        wxApp::SetInstance(new BareStartupApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    if (kind == "editor") {
        auto* frame = dynamic_cast<sw::MainFrame*>(wxTheApp->GetTopWindow());
        if (frame == nullptr || frame->GetCanvas() == nullptr)
            return 1;
        ReportFirstPaint(frame->GetCanvas(), startNs);
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Bare"), wxDefaultPosition, wxSize(800, 600));
    auto* child = new wxWindow(frame, wxID_ANY);
    frame->Show();
    ReportFirstPaint(child, startNs);
}

// Starts this program as a child of the given kind; its first paint in ms,
// or a negative value on failure.
double TimeChild(const std::string& self, const std::string& kind, const std::string& icon,
                 const std::filesystem::path& output)
{
    const long long startNs = MonotonicNs();
    const std::string start = std::to_string(startNs);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--child"),
                            const_cast<char*>(kind.c_str()), const_cast<char*>(start.c_str()),
                            const_cast<char*>(icon.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream file(output);
    double ms = -1;
    if (!(file >> ms) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    wxDisableAsserts();
    if (argc == 5 && std::string(argv[1]) == "--child")
        return RunChild(argv[2], std::atoll(argv[3]), argv[4]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "startup_bench needs a display (run it under xvfb-run)\n");
        return 1;
    }

    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("sw-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "config");
    // The editor reads and writes its settings here, not in the user's
    // folder, and opens a 24 x 24 icon of its own.
    ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    ::unsetenv("SHAPEWRIGHT_MCP_PORT");
    const fs::path icon = scratch / "startup.svg";
    std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                           "viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"#3a7\"/></svg>\n";
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    std::vector<double> editor;
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i) {
        const double e = TimeChild(self, "editor", icon.string(), scratch / "out");
        const double b = TimeChild(self, "bare", icon.string(), scratch / "out");
        if (e < 0 || b < 0) {
            std::fprintf(stderr, "a start-up child failed\n");
            fs::remove_all(scratch);
            return 1;
        }
        editor.push_back(e);
        bare.push_back(b);
    }
    fs::remove_all(scratch);
    const double e = Median(editor);
    const double b = Median(bare);
    std::printf("editor first paint %.0f ms, bare window %.0f ms, over bare %.0f ms\n", e, b, e - b);
    return 0;
}

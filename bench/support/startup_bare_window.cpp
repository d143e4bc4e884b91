// A bare toolkit window in a program of its own, linked with the toolkit's
// core libraries only: what the start-up bench compares the editor with.
// Usage (by startup_bench): startup_bare_window <spawn time in ns>
// Prints the phases as startup_bench's children do, in ms from the spawn.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace {

long long BareMonotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class BareWindowApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv)
{
    const long long mainNs = BareMonotonicNs();
    if (argc != 2)
        return 2;
    const long long startNs = std::atoll(argv[1]);
    const auto since = [startNs](long long ns) { return (ns - startNs) / 1e6; };
    wxApp::SetInstance(new BareWindowApp);
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    const double toolkit = since(BareMonotonicNs());
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Bare"), wxDefaultPosition, wxSize(800, 600));
    auto* child = new wxWindow(frame, wxID_ANY);
    frame->Show();
    const double startup = since(BareMonotonicNs());
    double mapped = frame->IsShownOnScreen() ? startup : 0;
    bool painted = false;
    double paintedMs = 0;
    child->Bind(wxEVT_PAINT, [&painted, &paintedMs, &since, child](wxPaintEvent& event) {
        event.Skip();
        // Timed as startup_bench times the editor's canvas.
        child->CallAfter([&painted, &paintedMs, &since] {
            if (!painted)
                paintedMs = since(BareMonotonicNs());
            painted = true;
        });
    });
    while (!painted) {
        wxTheApp->Yield(true);
        if (mapped == 0 && frame->IsShownOnScreen())
            mapped = since(BareMonotonicNs());
        if (!painted)
            wxMilliSleep(1);
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", since(mainNs), toolkit, startup, mapped == 0 || mapped > paintedMs ? paintedMs : mapped,
                paintedMs);
    std::fflush(stdout);
    std::_Exit(0);
}

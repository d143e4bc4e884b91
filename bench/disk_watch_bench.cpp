// The two costs of the guarded document operations that grow with input:
// the disk watch's check of an unchanged 32 MiB icon (read whole and
// compared byte by byte on the main thread, inside the window's 100 ms
// tick), and the bridge's placement of 100 icons into the open icon as one
// undo step. Each figure is the fastest of several runs.
// Usage: disk_watch_bench <folder> [runs]   (needs a display; use xvfb-run -a)
// The icons are written into the folder and left there for outside tools.
// Last line: "check C ms, place P ms".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "support/BenchSupport.h"
#include "commands/history/CommandHistory.h"
#include "common/files/DiskWatch.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/AnsweringServices.h"

using document_test_support::AnsweringServices;

namespace {

class DiskWatchBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Just under 32 MiB of valid SVG: one path whose data runs long.
std::string LargeIcon()
{
    constexpr std::size_t kTarget = 32u * 1024 * 1024 - 4096;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                      "<path d=\"M0 0";
    const std::string step = " l0.5 0.25 l-0.5 -0.25";
    while (svg.size() + step.size() + 64 < kTarget)
        svg += step;
    svg += "\" fill=\"none\" stroke=\"#000\"/></svg>\n";
    return svg;
}

std::string SmallIcon(int i)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\"><rect x=\"" +
           std::to_string(i % 8) + "\" y=\"2\" width=\"6\" height=\"6\" fill=\"#369\"/><circle cx=\"8\" cy=\"11\" "
           "r=\"3\" fill=\"#c33\"/></svg>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: disk_watch_bench <folder> [runs]\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    int wxArgc = 1;
    wxApp::SetInstance(new DiskWatchBenchApp);
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "disk_watch_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }

    const std::filesystem::path large = folder / "large-icon.svg";
    std::ofstream(large, std::ios::binary) << LargeIcon();
    sw::DiskBaseline baseline;
    std::string error;
    if (!sw::ReadSourceFileSnapshot(large, baseline, &error, sw::kDiskCheckByteLimit)) {
        std::fprintf(stderr, "disk_watch_bench: %s\n", error.c_str());
        return 1;
    }
    bool unchanged = true;
    const double checkMs = sw_bench::FastestMs(runs, [&] {
        unchanged = unchanged && sw::CompareWithDisk(large, baseline).state == sw::DiskState::Unchanged;
    });
    if (!unchanged) {
        std::fprintf(stderr, "disk_watch_bench: the unchanged icon did not compare equal\n");
        return 1;
    }

    std::vector<wxString> icons;
    for (int i = 0; i < 100; ++i) {
        const std::filesystem::path icon = folder / ("placed-" + std::to_string(i) + ".svg");
        std::ofstream(icon) << SmallIcon(i);
        icons.push_back(wxString::FromUTF8(icon.string()));
    }
    double placeMs = 0;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("disk_watch_bench", wxYES));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = true;
        auto* frame = new sw::MainFrame(wxS("disk_watch_bench"), options);
        frame->SetSize(1200, 800);
        frame->Show();
        for (int i = 0; i < 30; ++i)
            wxYield();
        if (!frame->ActiveDocument()) {
            std::fprintf(stderr, "disk_watch_bench: no icon to place into\n");
            return 1;
        }
        bool placed = true;
        placeMs = sw_bench::FastestMs(runs, [&] {
            wxString message;
            placed = placed && frame->PlaceFiles().PlaceFilesFromMcp(icons, false, std::nullopt, nullptr, &message);
            if (!message.empty())
                std::fprintf(stderr, "disk_watch_bench: %s\n", message.utf8_string().c_str());
            frame->Tools().History().Undo();
        });
        if (qvSvgDocument* document = frame->ActiveDocument())
            document->MarkSaved();
        frame->Destroy();
        wxYield();
        if (!placed)
            return 1;
    }
    std::fprintf(stderr, "disk_watch_bench: %zu bytes checked, 100 icons placed, fastest of %d runs\n",
                 baseline.bytes.size(), runs);
    std::printf("check %.1f ms, place %.1f ms\n", checkMs, placeMs);
    wxEntryCleanup();
    return 0;
}

// Paints every SVG icon of a folder on the editor canvas at zooms 1, 21, 100
// and 2000, twice each: the first paint renders, the repeat must not.
// Usage: canvas_bench <folder> [--client WIDTHxHEIGHT]
// Last line: "N documents, first F ms, repeat R ms, peak P MiB".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "common/files/SourceFile.h"
#include "editor/canvas/SvgCanvas.h"
#include "svg/document/qvSvgDocument.h"

namespace {

// Times the editor canvas painting a folder's SVG files into a bitmap and compares a first paint
// with an identical second one. main starts wxWidgets by hand and never enters an event loop; one
// canvas in one frame takes the documents in sorted path order. At each zoom the same centred area
// is painted twice, the times go into separate totals, and the canvas's render count shows whether
// the repeat rendered anew. The class here only serves as the application object the toolkit
// needs.
class CanvasBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Peak resident size of this process in MiB, as the kernel reports it.
double PeakMiB()
{
    // VmHWM is the high-water mark in kB, so 2048 there becomes 2.0. It never falls while the
    // process runs, so a later reading also covers earlier work.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    // Without such a line, or without /proc, the result is 0 rather than an error.
    return 0;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: canvas_bench <folder> [--client WIDTHxHEIGHT]\n");
        return 2;
    }
    int clientWidth = 1600, clientHeight = 1000;
    // A trailing --client with no value after it never enters the loop, so the default size stays.
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--client" && std::sscanf(argv[i + 1], "%dx%d", &clientWidth, &clientHeight) != 2) {
            std::fprintf(stderr, "canvas_bench: --client wants WIDTHxHEIGHT\n");
            return 2;
        }
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // An unreadable folder sets error and gives an empty range; only the check after the loop
    // tells that from a folder without SVG files.
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "canvas_bench: cannot read folder %s\n", argv[1]);
        return 1;
    }
    std::sort(files.begin(), files.end());

    // The instance has to be set before wxEntryStart, which then uses it instead of creating one.
    wxApp::SetInstance(new CanvasBenchApp);
    // The toolkit is told of the program name alone, so it does not try to parse the folder or
    // --client.
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "canvas_bench: no display\n");
        return 1;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "canvas_bench");
    auto* canvas = new sw::SvgCanvas(frame);
    frame->SetClientSize(clientWidth, clientHeight);
    frame->Show();
    canvas->SetSize(clientWidth, clientHeight);
    wxBitmap target(clientWidth, clientHeight, 24);

    const float zooms[] = {1.f, 21.f, 100.f, 2000.f};
    double first = 0, repeat = 0, peakZoom1 = 0, peakZoom2000 = 0;
    std::size_t documents = 0;
    for (const auto& file : files) {
        sw::DiskBaseline snapshot;
        // A file that cannot be read under the 16 MiB limit, loaded or set on the canvas is
        // skipped and left out of the document count.
        if (!sw::ReadSourceFileSnapshot(file, snapshot, nullptr, 16u << 20))
            continue;
        auto document = std::make_unique<qvSvgDocument>();
        if (!document->LoadFromUtf8(snapshot.bytes, wxString::FromUTF8(file.string()), true) ||
            !canvas->SetDocument(document))
            continue;
        ++documents;
        for (const float zoom : zooms) {
            canvas->SetZoom(zoom);
            // Events already queued are handled here, before the size is read and outside the
            // timed part.
            wxTheApp->ProcessPendingEvents();
            const wxSize virtualSize = canvas->ComputeVirtualSize();
            // The view centred on the document, as the editor shows it.
            const int x = std::max(0, (virtualSize.GetWidth() - clientWidth) / 2);
            // A virtual height of 3000 in a client height of 1000 starts at 1000; a document
            // smaller than the client would give a negative offset and is held at 0.
            const int y = std::max(0, (virtualSize.GetHeight() - clientHeight) / 2);
            wxMemoryDC dc(target);
            auto start = std::chrono::steady_clock::now();
            canvas->PaintArea(dc, {x, y, clientWidth, clientHeight});
            first += Milliseconds(std::chrono::steady_clock::now() - start);
            // Taken between the two paints, so a difference after the second can only come from
            // the repeat. It is reported on stderr and leaves the exit status at 0.
            const auto renders = canvas->RenderCount();
            start = std::chrono::steady_clock::now();
            canvas->PaintArea(dc, {x, y, clientWidth, clientHeight});
            repeat += Milliseconds(std::chrono::steady_clock::now() - start);
            if (canvas->RenderCount() != renders)
                std::fprintf(stderr, "canvas_bench: %s rendered again at zoom %g\n", file.string().c_str(), zoom);
            // A bitmap can be selected into only one DC at a time, so it is released before the
            // next zoom makes a new one.
            dc.SelectObject(wxNullBitmap);
            (zoom == 1.f ? peakZoom1 : peakZoom2000) = std::max(zoom == 1.f ? peakZoom1 : peakZoom2000, PeakMiB());
        }
    }
    std::printf("zoom 1 peak %.1f MiB, zoom 2000 peak %.1f MiB\n", peakZoom1, peakZoom2000);
    std::printf("%zu documents, first %.1f ms, repeat %.1f ms, peak %.1f MiB\n", documents, first, repeat, PeakMiB());
    // Windows end through Destroy, not delete, and the frame takes its canvas along. OnExit is
    // called by hand because no main loop runs, and wxEntryCleanup comes last because it deletes
    // the application object.
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

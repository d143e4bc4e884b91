// The main window's refresh costs on a large icon of compound paths with
// everything selected:
// RefreshSelectionInfo (control bar summary, styles menu) and one update pass
// of the menu bar and the tool palette (the command table's update rules).
// Each figure is the fastest of several runs. Then one Fit Icon to Canvas of
// the whole icon, and one badge cutout over an icon of 2,000 shapes.
// Usage: frame_bench [runs]   (needs a display; use xvfb-run)
// Last line: "20000 elements, refresh R ms, update U ms, tick T µs, fit F ms,
// cutout C ms".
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
#include <wx/aui/auibar.h>
#include <wx/init.h>
#include <wx/menu.h>

#include "support/BenchSupport.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/window/MainWindowTimer.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/AnsweringServices.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

using document_test_support::AnsweringServices;

namespace {

class FrameBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The root and paths up to the element limit, each with two subpaths, so
// that the Path menu's rules (fill rule, compound paths) have paths to read.
std::string LargeIcon(int elements)
{
    // An icon-sized canvas: a large one would bring the size question.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">";
    for (int i = 1; i < elements; ++i) {
        const std::string x = std::to_string(i % 200);
        const std::string y = std::to_string(i / 200 * 2);
        svg += "<path d=\"M" + x + " " + y + "h1v1h-1z m0.25 0.25h0.5v0.5h-0.5z\" fill=\"#336699\" "
               "stroke=\"#000\" stroke-dasharray=\"2 1\"/>";
    }
    svg += "</svg>";
    return svg;
}

// Shapes under a badge group: the cutout's targets.
std::string BadgeIcon(int shapes)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">";
    for (int i = 0; i < shapes; ++i) {
        const std::string x = std::to_string(i % 50 * 5);
        const std::string y = std::to_string(i / 50 * 6);
        svg += "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"4\" height=\"5\" fill=\"#336699\"/>";
    }
    svg += "<g id=\"badge\"><circle cx=\"202\" cy=\"203\" r=\"1\" fill=\"#cc0000\"/></g></svg>";
    return svg;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    wxApp::SetInstance(new FrameBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "frame_bench: the toolkit did not start (is there a display?)\n");
        return 1;
    }
    constexpr int kElements = 20000;
    double refreshMs = 0;
    double updateMs = 0;
    double tickUs = 0;
    double fitMs = 0;
    double cutoutMs = 0;
    std::size_t selected = 0;
    {
        swsvg::InstallDocumentServices(std::make_unique<AnsweringServices>("frame_bench", wxYES));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        auto* frame = new sw::MainFrame(wxS("frame_bench"), options);
        frame->SetSize(1200, 800);
        frame->Show();
        for (int i = 0; i < 20; ++i)
            wxYield();
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "frame_bench.svg";
        std::ofstream(file) << LargeIcon(kElements);
        const bool opened = frame->Documents().OpenDocument(wxString::FromUTF8(file.string()));
        std::filesystem::remove(file);
        if (!opened) {
            std::fprintf(stderr, "frame_bench: the icon did not open\n");
            return 1;
        }
        for (int i = 0; i < 20; ++i)
            wxYield();
        frame->GetCanvas()->SelectAll(false);
        selected = frame->Layers().Selection().size();
        refreshMs = sw_bench::FastestMs(runs, [&] { frame->RefreshSelectionInfo(); });
        updateMs = sw_bench::FastestMs(runs, [&] {
            if (wxMenuBar* bar = frame->GetMenuBar())
                bar->UpdateMenus();
            if (wxAuiToolBar* palette = frame->ToolPalette().Palette())
                palette->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
        });
        // The first tick after a document came saves its recovery copy; the
        // ones after it are the idle ticks every 100 ms.
        frame->WindowTimer().Tick();
        tickUs = 1000.0 * sw_bench::FastestMs(std::max(runs, 20), [&] { frame->WindowTimer().Tick(); });
        // One step each: a second run would measure another drawing.
        fitMs = sw_bench::FastestMs(1, [&] {
            if (!frame->IconMenu().FitIconToCanvas())
                std::fprintf(stderr, "frame_bench: the fit changed nothing\n");
        });
        if (qvSvgDocument* document = frame->ActiveDocument())
            document->MarkSaved();
        const std::filesystem::path badged = std::filesystem::temp_directory_path() / "frame_bench_badge.svg";
        std::ofstream(badged) << BadgeIcon(2000);
        const bool badgeOpened = frame->Documents().OpenDocument(wxString::FromUTF8(badged.string()));
        std::filesystem::remove(badged);
        if (!badgeOpened) {
            std::fprintf(stderr, "frame_bench: the badge icon did not open\n");
            return 1;
        }
        for (int i = 0; i < 20; ++i)
            wxYield();
        sw::ElementListPanel* list = frame->Layers().List();
        list->SelectElements({frame->ActiveDocument()->GetElementModel()->getElementById("badge").element()});
        frame->RefreshSelectionInfo();
        cutoutMs = sw_bench::FastestMs(1, [&] {
            wxString message;
            if (!frame->IconMenu().BadgeOverlayCutout(1, &message))
                std::fprintf(stderr, "frame_bench: the cutout failed: %s\n", message.utf8_string().c_str());
        });
        if (qvSvgDocument* document = frame->ActiveDocument())
            document->MarkSaved();
        frame->Destroy();
        wxYield();
    }
    std::fprintf(stderr, "frame_bench: %zu elements selected, fastest of %d runs\n", selected, runs);
    std::printf("%d elements, refresh %.1f ms, update %.1f ms, tick %.1f \u00b5s, fit %.0f ms, cutout %.0f ms\n",
                kElements, refreshMs, updateMs, tickUs, fitMs, cutoutMs);
    wxEntryCleanup();
    return 0;
}

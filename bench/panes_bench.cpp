// Times the side panes: one preview update of a 256-pixel icon at 1000 %
// (the icon rendered at its own size, then enlarged), one keystroke's search
// in an Element Library group of 300 elements whose pictures are cached, and
// one repaint of a palette of 1,000 swatches.
// Usage: panes_bench [--elements N] [--swatches N]   (defaults 300 and 1000;
// needs a display for the toolkit's windows: use xvfb-run -a)
// Last line: "preview P ms, search S ms, grid G ms".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>

#include "commands/library/ElementCatalogue.h"
#include "common/palette/ColorPalette.h"
#include "common/settings/Settings.h"
#include "editor/panels/ColorPalettesPanel.h"
#include "editor/panels/ElementLibraryPopup.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "svg/model/wxlunasvg.h"
#include "ui/SvgBitmaps.h"

namespace {

namespace fs = std::filesystem;

// Makes no windows itself: main builds them after OnInit and drives every step without entering
// the main event loop.
class PanesBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Stands in for the main window behind the palettes panel. It reports no document, canvas or tool
// palette and ignores commands, so a repaint is timed without any editor work.
struct BenchHost : sw::SidePanelHost {
    wxlunasvg::Document* ActiveElementModel() override { return nullptr; }
    void SubmitCommand(std::unique_ptr<sw::Command>) override {}
    wxWindow* CanvasWindow() override { return nullptr; }
    wxWindow* ToolPaletteWindow() override { return nullptr; }
    int ActiveToolId() const override { return 6001; }
    void CancelActiveTool() override {}
    void RefreshSelectionSummary() override {}
    void RepaintCanvas() override {}
    void ReturnFocusAfterPanelClick(wxWindow*) override {}
    void ShowStylesPane() override {}
    bool HasEmbeddedStyleState() const override { return false; }
    bool IsDarkAppearance() const override { return false; }
};

// Lets the popup run without an editor: the insertion guard it hands out is true whenever it is
// asked, and an insertion reports success without doing anything.
struct BenchOwner : sw::ElementLibraryOwner {
    std::function<bool()> CaptureInsertionGuard() override
    {
        return [] { return true; };
    }
    bool InsertPredefinedElement(const std::string&, int) override { return true; }
    void ShowElementLibraryInExplorer() override {}
    void FocusCanvas() override {}
    void ShowStatusText(const wxString&) override {}
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Takes a copy, so the caller's samples keep their order. The list must not be empty. The callers
// pass 11, 21 and 27 samples, so the middle is a real sample: index 5, 10 or 13.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Draws 400 circles in 20 columns and 20 rows, 13 units apart, the two colours alternating with i.
// Circle 21 falls in column 1, row 1, so its centre is (19, 19).
std::string MakeIcon()
{
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)";
    for (int i = 0; i < 400; ++i)
        svg += "<circle cx=\"" + std::to_string(i % 20 * 13 + 6) + "\" cy=\"" + std::to_string(i / 20 * 13 + 6) +
               "\" r=\"5\" fill=\"#" + (i % 2 ? std::string("c03020") : std::string("2030c0")) + "\"/>";
    return svg + "</svg>";
}

// Stands in for the main loop: handling one event can queue others, such as the paint after a
// layout, so a single yield may not be enough.
void Settle()
{
    for (int i = 0; i < 20; ++i)
        wxYield();
}

}  // namespace

int main(int argc, char** argv)
{
    int elements = 300;
    int swatches = 1000;
    // Stops one short of the end so that argv[i + 1] is there to read; an option given last
    // without a value is ignored. Text that is not a number gives 0 from atoi, which max raises to
    // 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--elements") == 0)
            elements = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--swatches") == 0)
            swatches = std::max(1, std::atoi(argv[i + 1]));
    }
    char pattern[] = "/tmp/panes-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::fprintf(stderr, "panes_bench: no scratch folder\n");
        return 1;
    }
    // XDG_DATA_HOME is set before the toolkit starts, so whatever looks it up afterwards is led to
    // this folder, which is removed at the end.
    const std::string scratch = pattern;
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    // Must come before wxEntryStart, which then uses this object as wxTheApp. wxEntryCleanup
    // deletes it.
    wxApp::SetInstance(new PanesBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "panes_bench: the toolkit could not start (no display?)\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    int status = 0;
    // Declared outside the block because they are printed after it, once the windows are gone and
    // the toolkit is shut down.
    double preview = 0, search = 0, grid = 0;
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(700, 700));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);

        // The preview: the pixel source renders the icon at its own size as
        // the main window's does, then the panel enlarges it.
        const std::string icon = MakeIcon();
        // Both sources below capture this pointer by reference, so it has to outlive the preview
        // panel.
        std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(icon.data(), icon.size());
        if (!document) {
            std::fprintf(stderr, "panes_bench: the generated icon did not load\n");
            return 1;
        }
        sw::PreviewSources sources;
        // Keeps to 256 x 256 whatever the zoom, so enlarging is left to the panel; the vector
        // source renders at the size it is asked for.
        sources.pixels = [&document] {
            return sw::BitmapFromSvgBitmap(document->renderToBitmap(256, 256, 0));
        };
        sources.vector = [&document](int width, int height) {
            return sw::BitmapFromSvgBitmap(document->renderToBitmap(width, height, 0));
        };
        auto* previewPanel = new sw::PixelPreviewPanel(frame, sources);
        sizer->Add(previewPanel, 1, wxEXPAND);

        // The grid: one palette of many swatches.
        sw::ColorPalette palette("Bench");
        // The casts keep each channel modulo 256, which spreads the colours: swatch 40 gets 280,
        // 520 and 1160, stored as 24, 8 and 136. Each colour gets its name in the same step, so
        // the two lists stay equally long.
        for (int i = 0; i < swatches; ++i) {
            palette.colors.emplace_back(static_cast<unsigned char>(i * 7), static_cast<unsigned char>(i * 13),
                                        static_cast<unsigned char>(i * 29));
            palette.swatchNames.push_back("s" + std::to_string(i));
        }
        // Added before the panel is built and refreshed, so that the palette is there to be shown.
        sw::LoadedColorPalettes().push_back(palette);
        auto host = std::make_shared<BenchHost>();
        auto* palettes = new sw::ColorPalettesPanel(frame, host);
        palettes->BuildUi();
        palettes->RefreshPalettes();
        sizer->Add(palettes, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        // Lets the first layout and paints happen now, outside the timed runs.
        Settle();

        previewPanel->SetVectorMode(false);
        previewPanel->SetScalePercent(1000);
        std::vector<double> previews;
        for (int run = 0; run < 11; ++run) {
            const auto start = Clock::now();
            // Update paints the area at once. Without it the paint would wait in the queue and
            // fall outside the measured time.
            previewPanel->UpdatePreview();
            previewPanel->Area()->Update();
            previews.push_back(Ms(start));
        }
        preview = Median(previews);
        // 256 pixels at 1000 % make 2560; any other width means that the timed work was not the
        // intended enlargement.
        if (previewPanel->PreviewBitmap().GetWidth() != 2560)
            status = 1;

        std::vector<double> repaints;
        for (int run = 0; run < 21; ++run) {
            const auto start = Clock::now();
            // Refresh only marks the area as dirty; the painting itself happens in Update, so both
            // belong in the measured time.
            palettes->SwatchArea()->Refresh();
            palettes->SwatchArea()->Update();
            repaints.push_back(Ms(start));
        }
        grid = Median(repaints);

        // The library: one group of many elements.
        const std::string group = sw::GetElementLibraryFolder() + "/Shapes";
        fs::create_directories(group);
        // The shape's width runs from 4 to 19 units and repeats after 16 files: element-17 gets 5.
        // Each stream is a temporary, closed at the end of its statement, so the files are
        // complete before the library reads them.
        for (int i = 0; i < elements; ++i)
            std::ofstream(group + "/element-" + std::to_string(i) + ".svg")
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"currentColor\" "
                   "d=\"M4 4h"
                << (i % 16 + 4) << "v16H4z\"/></svg>";
        auto owner = std::make_shared<BenchOwner>();
        auto* popup = new sw::InsertVectorElementPalette(frame, owner);
        sw::GetPredefinedElementGroups(true);
        popup->RebuildPages();
        popup->PopupAt(wxPoint(40, 40), wxPoint(40, 40));
        // Waits for the tiles for at most 50 rounds of 20 yields. If they never come the run goes
        // on, and the tile count checked after the searches shows it.
        for (int i = 0; i < 50 && popup->SelectedTiles().empty(); ++i)
            Settle();
        // Read once the tiles are up, so pictures rendered for the first showing do not count
        // against the searches.
        const std::size_t rendered = sw::ElementPreviewRenderCount();
        // Types the common start of the file names letter by letter, so the letters typed fit
        // every element and no tile should drop out. Nine queries in three rounds give 27 samples.
        const char* queries[] = {"e", "el", "ele", "elem", "eleme", "elemen", "element", "element-", ""};
        std::vector<double> keystrokes;
        for (int round = 0; round < 3; ++round)
            for (const char* query : queries) {
                const auto start = Clock::now();
                // ChangeValue sends no text event, unlike SetValue. The event is made by hand and
                // processed directly, so its handlers have finished when the time is taken.
                popup->Search()->ChangeValue(query);
                wxCommandEvent text(wxEVT_TEXT, popup->Search()->GetId());
                text.SetEventObject(popup->Search());
                popup->Search()->GetEventHandler()->ProcessEvent(text);
                keystrokes.push_back(Ms(start));
            }
        search = Median(keystrokes);
        if (popup->SelectedTiles().size() != static_cast<std::size_t>(elements)) {
            std::fprintf(stderr, "panes_bench: %zu tiles shown of %d\n", popup->SelectedTiles().size(), elements);
            status = 1;
        }
        // An unchanged count shows that the searches worked from cached pictures, which is the
        // case this figure is meant to time.
        if (sw::ElementPreviewRenderCount() != rendered) {
            std::fprintf(stderr, "panes_bench: a search rendered SVG again\n");
            status = 1;
        }
        popup->Dismiss();
        popup->Destroy();
        frame->Destroy();
        // wx deletes a destroyed frame later, from its event handling. Running events here gives
        // it the chance while the document that the preview sources refer to still exists.
        Settle();
    }
    wxEntryCleanup();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    std::printf("preview %.1f ms, search %.1f ms, grid %.1f ms\n", preview, search, grid);
    return status;
}

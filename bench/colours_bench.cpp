// Times the colours panel on a generated icon of 10,000 rectangles, all
// selected: following the selection when its colour changed and when it did
// not, one step of a field drag (the change, both pickers and the current
// swatch repainted) and one rebuild of a 300 x 300 field.
// Usage: colours_bench [--elements N]   (default 10000; needs a display for
// the toolkit's windows: use xvfb-run -a)
// Last line: "sync S ms, unchanged U ms, drag D ms, rebuild R ms".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "commands/EditorSelection.h"
#include "editor/panels/ColorsPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"

namespace {

// Gives the toolkit an application object without running its event loop. OnInit opens no window
// and returns true, so main keeps control and builds the frame itself.
class ColoursBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The panel's host, reduced to handing out one document. Submitted commands are dropped and
// ApplyPaintColour reports success without changing anything, so no document edit made through the
// host enters the drag time. document must be set before the panel asks for the element model,
// because ActiveElementModel dereferences it unchecked.
struct BenchHost : sw::SidePanelHost {
    qvSvgDocument* document = nullptr;
    wxlunasvg::Document* ActiveElementModel() override { return document->GetElementModel(); }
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
    bool ApplyPaintColour(int, const wxColour&) override { return true; }
    qvSvgDocument* ActiveSvgDocument() override { return document; }
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Sorts its own copy and takes the element at size / 2, so values must not be empty. The runs here
// have odd lengths, which makes that the true middle: index 5 of 11, 20 of 41, 10 of 21.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Lays the squares out on a grid of 100 columns with a pitch of 10, filling the 1000 x 1000 view
// box row by row. Element 1234 lands at x = 34 * 10 = 340, y = 12 * 10 = 120. From element 10,000
// on the rows wrap to the top and the rectangles lie over earlier ones.
std::string MakeIcon(int elements, const char* colour)
{
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">)";
    for (int i = 0; i < elements; ++i) {
        svg += "<rect x=\"" + std::to_string(i % 100 * 10) + "\" y=\"" + std::to_string(i / 100 % 100 * 10) +
               "\" width=\"8\" height=\"8\" fill=\"" + colour + "\"/>";
    }
    return svg + "</svg>";
}

// Collects the root's direct element children only. That is the whole icon here, as MakeIcon nests
// nothing.
std::vector<wxlunasvg::Element> AllShapes(qvSvgDocument& document)
{
    std::vector<wxlunasvg::Element> selection;
    const wxlunasvg::Element root(document.GetElementModel()->rootElement());
    for (const wxlunasvg::Node& child : root.children())
        if (child.isElement())
            selection.push_back(child.toElement());
    return selection;
}

}  // namespace

int main(int argc, char** argv)
{
    int elements = 10000;
    // Stops one short of argc so that a value always follows the option. Text that is no number
    // reads as 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--elements") == 0)
            elements = std::max(1, std::atoi(argv[i + 1]));
    // The instance must be set before wxEntryStart, which otherwise creates an application object
    // of its own.
    wxApp::SetInstance(new ColoursBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "colours_bench: the toolkit could not start (no display?)\n");
        return 1;
    }
    // Keeps toolkit log messages from opening dialogs or adding to the measured times.
    wxLog::EnableLogging(false);
    {
        qvSvgDocument red;
        qvSvgDocument blue;
        if (!red.LoadFromData(wxString::FromUTF8(MakeIcon(elements, "#c03020")), wxString(), false) ||
            !blue.LoadFromData(wxString::FromUTF8(MakeIcon(elements, "#2030c0")), wxString(), false)) {
            std::fprintf(stderr, "colours_bench: the generated icon did not load\n");
            return 1;
        }
        const std::vector<wxlunasvg::Element> redSelection = AllShapes(red);
        const std::vector<wxlunasvg::Element> blueSelection = AllShapes(blue);
        BenchHost host;
        host.document = &red;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "colours", wxPoint(0, 0), wxSize(260, 360));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* panel = new sw::ColorsPanel(frame, &host);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        // Lets the pending show, size and paint events run first, so the field has its laid-out
        // size when it is read below.
        for (int i = 0; i < 20; ++i)
            wxYield();

        // Following the selection: alternate two icons, so every sync finds
        // a new colour and repaints.
        std::vector<double> changed;
        std::vector<double> unchanged;
        for (int run = 0; run < 11; ++run) {
            const bool even = run % 2 == 0;
            const auto start = Clock::now();
            panel->SynchronizeSelectionColor((even ? red : blue).GetElementModel(),
                                             even ? redSelection : blueSelection);
            changed.push_back(Ms(start));
            const auto again = Clock::now();
            // Repeats the call just timed with the same model and selection, so the colour cannot
            // have changed in between.
            panel->SynchronizeSelectionColor((even ? red : blue).GetElementModel(),
                                             even ? redSelection : blueSelection);
            unchanged.push_back(Ms(again));
        }

        // One drag step: the move, then both pickers and the swatch painted.
        sw::ColorsPanel::PickerControl* field = panel->Field();
        const wxSize size = field->GetClientSize();
        // Events go straight to the field's handler, so no real pointer is needed. The press comes
        // before the timed loop and starts the drag that the moves continue.
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(wxPoint(size.x / 2, size.y / 2));
        press.m_leftDown = true;
        field->GetEventHandler()->ProcessEvent(press);
        std::vector<double> drag;
        for (int step = 0; step < 41; ++step) {
            wxMouseEvent move(wxEVT_MOTION);
            move.m_leftDown = true;
            // Runs diagonally from the bottom left towards the top right. The step ends at 40 of
            // 41, so the point stays inside the field: at a width of 205 the last x is 200.
            move.SetPosition(wxPoint(step * size.x / 41, size.y - 1 - step * size.y / 41));
            const auto start = Clock::now();
            field->GetEventHandler()->ProcessEvent(move);
            // Update paints the invalidated area at once; without it the painting would wait for
            // the event loop and fall outside the measured time.
            field->Update();
            panel->HueStrip()->Update();
            panel->Target(0)->Update();
            drag.push_back(Ms(start));
        }
        // No button release is sent, so the drag has to be ended explicitly.
        panel->CancelPickerDrag();
        field->AbandonDrag();

        // A 300 x 300 field rebuilt for a new hue.
        double hue = 0;
        // The colour callback captures hue by reference, so assigning the variable is enough to
        // give the picker a new colour. The frame is its parent and destroys it.
        auto* big = new sw::ColorsPanel::PickerControl(
            frame, sw::ColorsPanel::PickerControl::Kind::ColorField, [&] { return sw::ColorPanelHsv{hue, 1, 1}; },
            [](double, double) {}, nullptr, nullptr, nullptr);
        big->SetSize(wxSize(300, 300));
        std::vector<double> rebuild;
        for (int run = 0; run < 21; ++run) {
            // Steps from 0 to 300 in fifteens, a different hue each run, so a bitmap built for the
            // previous one does not fit.
            hue = run * 15.0;
            const auto start = Clock::now();
            big->EnsureBitmap();
            rebuild.push_back(Ms(start));
        }
        // Destroy defers the deletion of a top-level window. Events are pumped here while the
        // host, the documents and hue, which the panel and picker refer to, are still in scope.
        frame->Destroy();
        for (int i = 0; i < 5; ++i)
            wxYield();
        std::printf("%d selected elements, field %d x %d\n", elements, size.x, size.y);
        std::printf("sync %.2f ms, unchanged %.2f ms, drag %.2f ms, rebuild %.2f ms\n", Median(changed),
                    Median(unchanged), Median(drag), Median(rebuild));
    }
    // Runs after the block above has closed, so both documents are gone before the toolkit shuts
    // down.
    wxEntryCleanup();
    return 0;
}

// The direct-selection tool on one path of 20,000 corner anchors (a zigzag
// 20,000 units long, seen at zoom 1 in a 1600 x 1000 view): painting the
// tool's points and corner widgets over the cached document, the two hit
// tests a pointer motion runs, and one anchor drag step (move and preview).
// Each figure is the mean of several runs.
// Last line: "points P ms, hit H ms, drag D ms".
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "commands/EditorSelection.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/DirectSelectionTool.h"
#include "geometry/CornerRounding.h"
#include "svg/document/qvSvgDocument.h"

namespace {

class PathToolsBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int kAnchors = 20000;
constexpr int kRuns = 20;

}  // namespace

int main(int, char** argv)
{
    wxApp::SetInstance(new PathToolsBenchApp);
    // Passes only the program's name on, so the toolkit does not interpret any other arguments.
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "path_tools_bench: no display\n");
        return 1;
    }
    // Odd anchors lie at y 10 and even ones at y 0, one unit apart: the path starts M0,0 L1,10
    // L2,0. Anchor 1001 is therefore at (1001, 10), where the press below aims.
    std::string d = "M0,0";
    for (int i = 1; i < kAnchors; ++i)
        d += " L" + std::to_string(i) + "," + (i % 2 ? "10" : "0");
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kAnchors) +
                            "\" height=\"20\"><path id=\"p\" fill=\"none\" stroke=\"#000\" d=\"" + d + "\"/></svg>";

    const int width = 1600, height = 1000;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "path_tools_bench");
    auto* canvas = new sw::SvgCanvas(frame);
    frame->SetClientSize(width, height);
    frame->Show();
    canvas->SetSize(width, height);
    if (!canvas->LoadSvgText(wxString::FromUTF8(svg.c_str()), wxString())) {
        std::fprintf(stderr, "path_tools_bench: the path did not load\n");
        return 1;
    }
    canvas->SetZoom(1.f);
    canvas->Scroll(0, 0);
    auto tool = std::make_unique<sw::DirectSelectionTool>(canvas);
    // The canvas takes ownership of the tool in SetTool, so this plain pointer is kept for calling
    // it directly. It must not be used after the tool is replaced at the end.
    sw::DirectSelectionTool* direct = tool.get();
    canvas->SetTool(std::move(tool));
    wxlunasvg::SVGElement* element = canvas->GetDocument()->GetElementModel()->getElementById("p").element();
    // The selection is set before SyncEditedPaths, so that the tool's edited paths, which the hit
    // tests read later, match the selected element.
    sw::ReplaceCanvasSelection({element});
    direct->SyncEditedPaths();
    wxTheApp->ProcessPendingEvents();

    wxBitmap target(width, height, 24);
    wxMemoryDC dc(target);
    canvas->PaintArea(dc, {0, 0, width, height});  // renders the document once
    // Starts after the first paint, so the one rendering of the document is not part of the mean.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
        canvas->PaintArea(dc, {0, 0, width, height});
    const double points = Milliseconds(std::chrono::steady_clock::now() - start) / kRuns;
    dc.SelectObject(wxNullBitmap);

    std::vector<sw::EditablePath>& paths = sw::GetEditorSelection().EditedPaths();
    start = std::chrono::steady_clock::now();
    int found = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Runs along y 5, halfway between the two rows of anchors, from x 1000 to 1019, so
        // successive tests do not repeat the same point.
        const swgfx::Point pointer{static_cast<float>(1000 + i), 5.f};
        sw::CornerWidget widget;
        found += sw::HitTestCornerWidget(paths, pointer, 1.f, 8.f, widget) ? 1 : 0;
        found += sw::HitTestPathPoint(paths, pointer, 8.f) ? 1 : 0;
    }
    // The mean for one pair of tests, corner widget and path point together, as one pointer motion
    // needs both.
    const double hit = Milliseconds(std::chrono::steady_clock::now() - start) / kRuns;

    // Press on an anchor at (1001, 10), then motions with the button held.
    const float margin = canvas->GetMargin();
    // Turns a document point into a canvas position: the margin is added first, then the sum is
    // scaled by the zoom. With a margin of 20 at zoom 1, (1001, 10) becomes (1021, 30).
    auto at = [&](float x, float y) {
        return wxPoint(static_cast<int>((x + margin) * canvas->GetZoom()),
                       static_cast<int>((y + margin) * canvas->GetZoom()));
    };
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(at(1001, 10));
    press.SetLeftDown(true);
    direct->OnMouseDown(press);
    double drag = 0;
    for (int i = 0; i < kRuns; ++i) {
        wxMouseEvent motion(wxEVT_MOTION);
        // The x goes through 1001 to 1005 and starts again, so each motion differs from the one
        // before. The first already differs from the press, as y is 12 instead of 10.
        motion.SetPosition(at(1001.f + (i % 5), 12.f));
        motion.SetLeftDown(true);
        // Restarted for each motion so that only OnMouseMove is measured, not the making of the
        // event.
        start = std::chrono::steady_clock::now();
        direct->OnMouseMove(motion);
        drag += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    drag /= kRuns;
    // Asked before Cancel, which ends the drag. If the press had missed, the motions above would
    // have timed plain hovering instead.
    if (!direct->IsDragging())
        std::fprintf(stderr, "path_tools_bench: the press did not grab the anchor\n");
    direct->Cancel();

    std::printf("%d anchors, %d hits\n", kAnchors, found);
    std::printf("points %.2f ms, hit %.2f ms, drag %.2f ms\n", points, hit, drag);
    // Takes the tool off the canvas while the canvas still exists, as the tool was built with a
    // pointer to it.
    canvas->SetTool(nullptr);
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

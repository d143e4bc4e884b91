// Times the colour picker's pictures: the saturation/brightness square
// rebuilt for every hue (a hue drag rebuilds it once per step, so one
// rebuild must fit a frame at scale 2), the square control repainted from
// its cache with its marker (every step of a square drag), and the gradient
// bitmap at the Auto Gradient preview's and a recent swatch's sizes.
// Usage: picker_bench [output folder]   (writes square-285.png, square-570.png
// and gradient.png there; needs a display: use xvfb-run)
// Last line: "square 285 A ms, square 570 B ms, repaint C ms, gradient D ms"
// (means per square, per repaint and per pair of gradient bitmaps).
#include <chrono>
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "common/paint/GradientData.h"
#include "ui/ColourPickerControls.h"
#include "ui/GradientBitmap.h"

namespace {

class PickerBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Mean milliseconds of one square rebuild over all 360 hues.
double TimeSquares(int size, const std::string& output)
{
    wxBitmap target(size, size, 24);
    wxMemoryDC dc(target);
    const auto start = Clock::now();
    for (int hue = 0; hue < 360; ++hue)
        sw::DrawSatValBitmap(dc, wxRect(0, 0, size, size), hue);
    const double mean = MillisecondsSince(start) / 360.0;
    dc.SelectObject(wxNullBitmap);
    if (!output.empty())
        target.SaveFile(wxString::FromUTF8(output + "/square-" + std::to_string(size) + ".png"), wxBITMAP_TYPE_PNG);
    return mean;
}

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new PickerBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "picker_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    const std::string output = argc > 1 ? argv[1] : "";

    const double square285 = TimeSquares(285, output);
    const double square570 = TimeSquares(570, output);

    // The real control on screen: the hue stays, so every paint blits the
    // cached square and draws the marker.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "picker_bench");
    auto* box = new sw::SatValBox(frame);
    frame->SetClientSize(box->GetSize());
    frame->Show();
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield();
    constexpr int kRepaints = 300;
    const auto repaintStart = Clock::now();
    for (int i = 0; i < kRepaints; ++i) {
        box->saturation = i % 101;
        box->value = 100 - i % 101;
        box->Refresh();
        box->Update();
    }
    const double repaint = MillisecondsSince(repaintStart) / kRepaints;
    frame->Destroy();

    sw::GradientData gradient;
    gradient.stops.insert(gradient.stops.begin() + 1, sw::GradientStop{0.5, 1.0, sw::Colour(52, 152, 219, 255)});
    gradient.angle = 45;
    constexpr int kPairs = 200;
    const auto gradientStart = Clock::now();
    wxBitmap preview, swatch;
    for (int i = 0; i < kPairs; ++i) {
        gradient.kind = i % 2;
        preview = sw::CreateGradientBitmap(gradient, 240, 64);
        swatch = sw::CreateGradientBitmap(gradient, 33, 33);
    }
    const double gradientMs = MillisecondsSince(gradientStart) / kPairs;
    if (!output.empty())
        preview.SaveFile(wxString::FromUTF8(output + "/gradient.png"), wxBITMAP_TYPE_PNG);

    std::printf("square 285 %.2f ms, square 570 %.2f ms, repaint %.3f ms, gradient %.3f ms\n", square285, square570,
                repaint, gradientMs);
    wxEntryCleanup();
    return 0;
}

// Picking and marquee selection over real icons: how long the selection
// tool's top-most-first hit walk and its marquee walk take.
//
//   hit_bench <folder> [--large]
//
// Every *.svg under the folder is loaded as the editor loads it; 1,000
// random points are picked top-most first with HitTestElement (tolerance of
// 8 pixels at zoom 8) and 1,000 random marquees are run over each document.
// --large adds a generated icon of 20,000 elements and times one move-drag
// preview step over 1,000 of its elements (snapshots to command, no
// painting), and the same picks with the visible-pixels test, which draws
// each candidate near the point. The last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <wx/log.h>

#include "commands/MoveCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "geometry/HitTest.h"
#include "support/BenchSupport.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Each document adds this many samples whatever its size, so in the pooled median a ten-element
// icon weighs as much as one of 20,000.
constexpr int kPicks = 1000;
constexpr int kMarquees = 1000;
constexpr int kMovedElements = 1000;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The root counts as one of the elements, so the loop starts at 1 and LargeIcon(20000) writes
// 19,999 shapes. The fixed seed repeats the same icon on each run with the same standard library.
std::string LargeIcon(int elements)
{
    std::mt19937 random(2024);
    // The largest corner plus the largest size is 960 + 30 = 990, which keeps squares, triangles
    // and lines inside the 1000-unit view box. Circles are placed by their centre and can cross
    // the left or top edge.
    std::uniform_int_distribution<int> place(0, 960), size(2, 30);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" "
                       "viewBox=\"0 0 1000 1000\">\n";
    for (int i = 1; i < elements; ++i) {
        const int x = place(random), y = place(random), s = size(random);
        char piece[256];
        switch (i % 4) {
        case 0:
            std::snprintf(piece, sizeof piece, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#36a\"/>\n",
                          x, y, s, s);
            break;
        case 1:
            // The added 1 keeps the radius above zero: sizes 2 to 30 give radii 2 to 16.
            std::snprintf(piece, sizeof piece, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#a63\" stroke=\"#000\"/>\n",
                          x, y, s / 2 + 1);
            break;
        case 2:
            // A closed triangle with no fill: size 10 at (x, y) runs to (x+10, y), then to (x+5,
            // y+10), and back.
            std::snprintf(piece, sizeof piece,
                          "<path d=\"M%d %dl%d 0l-%d %dz\" fill=\"none\" stroke=\"#222\" stroke-width=\"2\"/>\n", x, y,
                          s, s / 2, s);
            break;
        default:
            std::snprintf(piece, sizeof piece, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#000\"/>\n", x,
                          y, x + s, y + s);
            break;
        }
        text += piece;
    }
    return text + "</svg>\n";
}

// Picks keep every sample because a median and a worst case are read from them; marquees need only
// a sum and a count for their mean.
struct Timings {
    std::vector<double> picks;
    std::vector<double> pixelPicks;
    double marqueeTotal = 0.0;
    int marqueeRuns = 0;
};

// The caller must have checked that the document has an element model. The generator is shared
// between documents, so adding or removing a file changes the points drawn for those after it.
void RunDocument(qvSvgDocument& document, Timings& timings, std::mt19937& random)
{
    wxlunasvg::Document* model = document.GetElementModel();
    // Called before any clock starts, so its cost is not charged to the first pick.
    model->updateLayout();
    const std::vector<wxlunasvg::SVGElement*>& elements = document.GetElements();
    // The floor of 1 keeps the ranges below valid for a document of zero width or height.
    const float width = std::max(1.f, document.GetWidth()), height = std::max(1.f, document.GetHeight());
    std::uniform_real_distribution<float> x(0.f, width), y(0.f, height);
    const float tolerance = 8.f / 8.f;
    for (int i = 0; i < kPicks; ++i) {
        const swgfx::Point p{x(random), y(random)};
        const auto start = Clock::now();
        // Later elements paint over earlier ones, so walking backwards meets the top-most first. A
        // point that hits nothing tests the whole list, the longest walk.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            if (sw::HitTestElement(*it, p, tolerance))
                break;
        timings.picks.push_back(Milliseconds(Clock::now() - start));
        // The same point is timed again with the pixel test, so the two figures compare like with
        // like.
        const auto pixelStart = Clock::now();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            if (sw::HitTestElementPixels(*it, p, tolerance))
                break;
        timings.pixelPicks.push_back(Milliseconds(Clock::now() - pixelStart));
    }
    // Sides reach up to a tenth of the document: at width 1000 a marquee is at most 100 wide, and
    // one starting near the right edge may run past it.
    std::uniform_real_distribution<float> extent(0.f, 0.1f);
    // One clock spans all the marquees, drawing their random numbers included. Unlike a pick, a
    // marquee has no early exit and tests every element.
    const auto start = Clock::now();
    std::size_t taken = 0;
    for (int i = 0; i < kMarquees; ++i) {
        const float left = x(random), top = y(random);
        const sw::HitRect rect{left, top, left + extent(random) * width, top + extent(random) * height};
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            taken += sw::ElementIntersectsRect(rect, *it) ? 1 : 0;
    }
    timings.marqueeTotal += Milliseconds(Clock::now() - start);
    timings.marqueeRuns += kMarquees;
    (void)taken;
}

// Changes the document: the steps are executed and not undone, so any measurement of the original
// artwork has to come first.
double MovePreviewStep(qvSvgDocument& document)
{
    std::vector<wxlunasvg::SVGElement*> targets;
    for (wxlunasvg::SVGElement* element : document.GetElements())
        if (element->parentElement() && wxlunasvg::isBasicShapeKind(element->id()) &&
            static_cast<int>(targets.size()) < kMovedElements)
            targets.push_back(element);
    // Snapshot i belongs to target i, so the two vectors must keep the same length and order.
    // Capturing happens once, outside the timed steps.
    std::vector<sw::ElementAttributeSnapshot> snapshots(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        snapshots[i].Capture(targets[i]);
    // Several steps as a drag makes them; the worst counts.
    double worst = 0.0;
    for (int step = 1; step <= 5; ++step) {
        const auto start = Clock::now();
        sw::MoveCommand preview(targets, snapshots, 0.5f * step, 0.25f * step);
        preview.execute();
        worst = std::max(worst, Milliseconds(Clock::now() - start));
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hit_bench <folder> [--large]\n");
        return 2;
    }
    wxLog::EnableLogging(false);
    // The flag counts only as the second argument, after the folder.
    const bool large = argc > 2 && std::string(argv[2]) == "--large";
    std::error_code error;
    const std::vector<fs::path> files = sw_bench::SvgFilesBelow(argv[1], error);
    if (error) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    std::mt19937 random(7);
    Timings timings;
    int documents = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        qvSvgDocument document;
        // A file that fails to load or has no element model is skipped and left out of the
        // document count.
        if (!document.LoadFromUtf8(bytes.str(), wxString::FromUTF8(file.string()), true) || !document.GetElementModel())
            continue;
        RunDocument(document, timings, random);
        ++documents;
    }
    if (large) {
        qvSvgDocument document;
        if (document.LoadFromUtf8(LargeIcon(20000), wxS("large.svg"), true) && document.GetElementModel()) {
            // Kept apart from the folder's timings so that the large icon gets its own line before
            // being merged into the summary.
            Timings largeTimings;
            RunDocument(document, largeTimings, random);
            std::sort(largeTimings.picks.begin(), largeTimings.picks.end());
            std::sort(largeTimings.pixelPicks.begin(), largeTimings.pixelPicks.end());
            // The move preview runs while these arguments are evaluated. That is harmless to the
            // figures beside it, since the picks and marquees have already been timed.
            std::printf("20000 elements: pick %.3f ms median / %.3f ms worst, marquee %.3f ms, move preview %.3f ms, "
                        "pixel pick %.3f ms median / %.3f ms worst\n",
                        largeTimings.picks[largeTimings.picks.size() / 2], largeTimings.picks.back(),
                        largeTimings.marqueeTotal / largeTimings.marqueeRuns, MovePreviewStep(document),
                        largeTimings.pixelPicks[largeTimings.pixelPicks.size() / 2], largeTimings.pixelPicks.back());
            // The merged samples make --large shift the summary line too. Appending breaks any
            // order, so the sort has to come after this.
            timings.picks.insert(timings.picks.end(), largeTimings.picks.begin(), largeTimings.picks.end());
            timings.marqueeTotal += largeTimings.marqueeTotal;
            timings.marqueeRuns += largeTimings.marqueeRuns;
            ++documents;
        }
    }
    // RunDocument adds picks and marquee runs together, so this one test guards both the median
    // lookup and the division by marqueeRuns.
    if (timings.picks.empty()) {
        std::printf("0 documents, pick 0 ms median / 0 ms worst, marquee 0 ms\n");
        return 0;
    }
    std::sort(timings.picks.begin(), timings.picks.end());
    // The median is the upper middle sample: 3 documents give 3,000 picks, and index 1500 is read.
    std::printf("%d documents, pick %.3f ms median / %.3f ms worst, marquee %.3f ms\n", documents,
                timings.picks[timings.picks.size() / 2], timings.picks.back(),
                timings.marqueeTotal / timings.marqueeRuns);
    return 0;
}

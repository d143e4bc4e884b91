// The direct-selection tool driven by real pointer and key input: point
// insertion, deletion, corner/smooth toggling, anchor and handle drags with
// their modifiers, corner rounding by widget and dialog, and gestures cut
// short. A screenshot is kept after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/CornerRoundingSteps.h"
#include "editor/tools/DirectSelectionTool.h"
#include "editor/tools/ToolFactory.h"
#include "geometry/CornerRounding.h"
#include "geometry/PathEditor.h"
#include "svg/model/Element.h"
#include "tools_window.h"

namespace {

using tools_test::DragTestWindow;

wxString IconWithPath(const char* d)
{
    return wxString::Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" "
                            "viewBox=\"0 0 60 36\"><path id=\"p\" d=\"%s\" fill=\"none\" stroke=\"#000\"/></svg>",
                            d);
}

// The path element's data read back as points.
sw::EditablePath Points(DragTestWindow& window)
{
    sw::EditablePath path;
    path.LoadFromElement(wxlunasvg::Element(window.ById("p")));
    path.Relink(0, false);
    return path;
}

struct XY {
    float x, y;
};

void ExpectAnchors(const sw::EditablePath& path, const std::vector<XY>& expected, const char* what)
{
    std::vector<XY> anchors;
    for (const sw::PathPoint& p : path.points)
        if (p.IsAnchor())
            anchors.push_back({p.x, p.y});
    ASSERT_EQ(anchors.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(anchors[i].x, expected[i].x, 0.01) << what << " anchor " << i;
        EXPECT_NEAR(anchors[i].y, expected[i].y, 0.01) << what << " anchor " << i;
    }
}

// Opens the window with the direct-selection tool and the path selected.
void SelectPath(DragTestWindow& window)
{
    window.Use(6002);
    sw::ReplaceCanvasSelection({window.ById("p")});
    static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool())->SyncEditedPaths();
    window.canvas->Refresh();
    DragTestWindow::Settle();
}

TEST(DirectSelectionDrag, ClickOnCubicSplitsItAndSelectsOnlyTheNewAnchor)
{
    DragTestWindow window(IconWithPath("M0,0 C0,10 20,10 20,0"));
    window.Use(6002);
    window.Click(10, 7.5f);  // picks the path by its outline
    window.Shot(wxS("direct-pick"));
    ASSERT_EQ(sw::CanvasSelectedElements().size(), 1u);
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
    // On the same spot: the press waits out the double-click time.
    window.Click(10, 7.5f);
    window.Shot(wxS("direct-insert-on-cubic"));
    const sw::EditablePath path = Points(window);
    ASSERT_EQ(path.points.size(), 7u);
    const XY expected[] = {{0, 0}, {0, 5}, {5, 7.5f}, {10, 7.5f}, {15, 7.5f}, {20, 5}, {20, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(path.points[i].x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(path.points[i].y, expected[i].y, 0.01) << i;
    }
    EXPECT_EQ(sw::GetEditorSelection().selectedPointKeys,
              std::vector<sw::PathPointKey>{sw::MakePathPointKey(window.ById("p")->serial(), 3, 0)});
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
}

TEST(DirectSelectionDrag, AltClickDeletesAndSClickToggles)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10 L0,10"));
    SelectPath(window);
    window.Click(10, 0, wxMOD_ALT);
    window.Shot(wxS("direct-alt-delete"));
    ExpectAnchors(Points(window), {{0, 0}, {10, 10}, {0, 10}}, "after delete");
    EXPECT_EQ(window.host.history.UndoCount(), 1u);

    // S held: the corner at (10, 10) becomes smooth (handles appear), and
    // a second S+click makes it a corner again.
    wxUIActionSimulator input;
    modal_test::MovePointer(window.Screen(10, 10));
    input.KeyDown('S');
    DragTestWindow::Settle();
    ASSERT_TRUE(window.canvas->IsSKeyHeld());
    DragTestWindow::Button("click");
    window.Shot(wxS("direct-s-smooth"));
    sw::EditablePath smooth = Points(window);
    ASSERT_GT(smooth.points.size(), 3u);
    const sw::PathPoint* middle = nullptr;
    for (const sw::PathPoint& p : smooth.points)
        if (p.IsAnchor() && p.x == 10 && p.y == 10)
            middle = &p;
    ASSERT_NE(middle, nullptr);
    EXPECT_FALSE(middle->IsCorner());
    DragTestWindow::Button("click");  // after the double-click time: a second click
    input.KeyUp('S');
    DragTestWindow::Settle();
    window.Shot(wxS("direct-s-corner"));
    sw::EditablePath corner = Points(window);
    for (const sw::PathPoint& p : corner.points)
        if (p.IsAnchor() && p.x == 10 && p.y == 10) {
            EXPECT_TRUE(p.IsCorner());
        }
    EXPECT_EQ(window.host.history.UndoCount(), 3u);
}

// The editor's history undoes a step by what its run changed. A drag shows
// its result on the document before the step is submitted, so the run must
// start again from the press for undo to get back there.
class ActiveCanvasHost : public sw::EditorHost {
public:
    explicit ActiveCanvasHost(sw::SvgCanvas* shown) : canvas(shown) {}
    qvSvgDocument* ActiveDocument() override { return canvas->GetDocument(); }

private:
    sw::SvgCanvas* canvas;
};

TEST(PreviewedDrag, UndoOfTheRecordedStepGivesBackThePressText)
{
    struct Case {
        const char* name;
        int tool;
        XY from, to;
    };
    const Case cases[] = {
        {"anchor drag", 6002, {10, 0}, {15, 4}},
        {"element move", 6001, {10, 5}, {14, 7}},
    };
    for (const Case& c : cases) {
        DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10"));
        auto previous = sw::InstallEditorHost(std::make_unique<ActiveCanvasHost>(window.canvas));
        if (c.tool == 6002) {
            SelectPath(window);
        } else {
            window.Use(c.tool);
            sw::ReplaceCanvasSelection({window.ById("p")});
            DragTestWindow::Settle();
        }
        auto data = [&] { return wxlunasvg::Element(window.ById("p")).getAttribute("d"); };
        const std::string pressed = data();
        window.Drag(c.from.x, c.from.y, c.to.x, c.to.y);
        const std::string dragged = data();
        EXPECT_NE(dragged, pressed) << c.name;
        EXPECT_EQ(window.host.history.UndoCount(), 1u) << c.name;
        window.host.history.Undo();
        EXPECT_EQ(data(), pressed) << c.name;
        window.host.history.Redo();
        EXPECT_EQ(data(), dragged) << c.name;
        sw::InstallEditorHost(std::move(previous));
    }
}

TEST(DirectSelectionDrag, ShiftDragMovesInEighthTurnsAsOneUndoStep)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10"));
    SelectPath(window);
    window.Drag(10, 0, 15, 4, wxMOD_SHIFT, [&] {
        EXPECT_TRUE(static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool())->IsDragging());
        window.Shot(wxS("direct-shift-drag-mid"));
    });
    window.Shot(wxS("direct-shift-drag-after"));
    ExpectAnchors(Points(window), {{0, 0}, {15, 5}, {10, 10}}, "45 degree move");
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
    window.host.history.Undo();
    ExpectAnchors(Points(window), {{0, 0}, {10, 0}, {10, 10}}, "undone");
}

TEST(DirectSelectionDrag, HandleDragKeepsMirrorsOrFreesTheOppositeHandle)
{
    // ALT at the press would delete the handle's anchor, so the modifier is
    // pressed once the drag has begun.
    struct Case {
        int key;
        XY opposite;
        const char* name;
    } cases[] = {
        {0, {14.642f, 11.857f}, "direct-handle-collinear"},
        {WXK_CONTROL, {15, 10}, "direct-handle-ctrl-free"},
        {WXK_ALT, {15, 12}, "direct-handle-alt-mirror"},
    };
    for (const Case& c : cases) {
        DragTestWindow window(IconWithPath("M0,0 C0,5 5,10 10,10 C15,10 20,5 20,0"));
        SelectPath(window);
        wxUIActionSimulator input;
        input.MouseMove(window.Screen(5, 10));
        DragTestWindow::Settle();
        input.MouseDown();
        DragTestWindow::Settle();
        input.MouseMove(window.Screen(5, 9.5f));
        DragTestWindow::Settle();
        if (c.key)
            input.KeyDown(c.key);
        DragTestWindow::Settle();
        input.MouseMove(window.Screen(5, 8));
        DragTestWindow::Settle();
        input.MouseUp();
        DragTestWindow::Settle();
        if (c.key)
            input.KeyUp(c.key);
        DragTestWindow::Settle();
        window.Shot(wxString::FromUTF8(c.name));
        const sw::EditablePath path = Points(window);
        ASSERT_EQ(path.points.size(), 7u) << c.name;
        EXPECT_NEAR(path.points[2].x, 5, 0.01) << c.name;
        EXPECT_NEAR(path.points[2].y, 8, 0.01) << c.name;
        EXPECT_NEAR(path.points[4].x, c.opposite.x, 0.01) << c.name;
        EXPECT_NEAR(path.points[4].y, c.opposite.y, 0.01) << c.name;
        EXPECT_EQ(window.host.history.UndoCount(), 1u) << c.name;
    }
}

TEST(DirectSelectionDrag, EscapeAndCaptureLossPutThePressStateBack)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10"));
    SelectPath(window);
    const std::string before = window.ById("p")->getAttribute("d");
    window.Drag(10, 0, 20, 5, 0, [&] {
        EXPECT_NE(window.ById("p")->getAttribute("d"), before) << "the preview moved the anchor";
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
        DragTestWindow::Settle();
        window.Shot(wxS("direct-escape-mid-drag"));
    });
    EXPECT_EQ(window.ById("p")->getAttribute("d"), before);
    EXPECT_EQ(window.host.history.UndoCount(), 0u);

    // A corner drag cut short by Cancel leaves nothing behind either.
    const float d = 1.8f / std::sqrt(2.f);
    window.Drag(10 - d, d, 6, 4, 0, [&] {
        EXPECT_TRUE(static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool())->IsRoundingCorner());
        EXPECT_NE(window.ById("p")->getAttribute("d"), before);
        window.canvas->GetTool()->Cancel();
    });
    window.Shot(wxS("direct-corner-cancelled"));
    EXPECT_EQ(window.ById("p")->getAttribute("d"), before);
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
    ExpectAnchors(sw::GetEditorSelection().EditedPaths().front(), {{0, 0}, {10, 0}, {10, 10}}, "edited paths");
}

TEST(DirectSelectionDrag, CornerWidgetDragRoundsAndABackDragRecordsNothing)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10 L0,10 Z"));
    SelectPath(window);
    window.Shot(wxS("direct-corner-widgets"));
    // At zoom 10 the widget of (10, 0) sits 1.8 units in along the bisector.
    const float d = 1.8f / std::sqrt(2.f);
    const std::string before = window.ById("p")->getAttribute("d");
    wxUIActionSimulator input;
    window.Drag(10 - d, d, 10 - d, d, 0, [&] {
        input.MouseMove(window.Screen(5, 5));
        DragTestWindow::Settle();
        EXPECT_NE(window.ById("p")->getAttribute("d"), before);
        input.MouseMove(window.Screen(10 - d, d));
        DragTestWindow::Settle();
        EXPECT_EQ(window.canvas->GetCursorMessage(), wxS("0.00 px"));
        EXPECT_EQ(window.ById("p")->getAttribute("d"), before);
    });
    EXPECT_EQ(window.ById("p")->getAttribute("d"), before);
    EXPECT_EQ(window.host.history.UndoCount(), 0u);

    // Out to a radius of about 3.
    const float along = 1.8f + 3.f * std::sqrt(2.f);
    window.Drag(10 - d, d, 10 - along / std::sqrt(2.f), along / std::sqrt(2.f), 0,
                [&] { window.Shot(wxS("direct-corner-drag-mid")); });
    window.Shot(wxS("direct-corner-drag-after"));
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
    sw::EditablePath path = Points(window);
    sw::CornerWidget fillet;
    ASSERT_TRUE(sw::DetectRoundedCorner(path, 1, fillet));
    float tangent = 0, radius = 0;
    ASSERT_TRUE(fillet.RadiusForPointer(fillet.widgetX, fillet.widgetY, tangent, radius));
    EXPECT_NEAR(radius, 3.f, 0.1f);
}

TEST(DirectSelectionDrag, RoundCornerDialogTakesSizesAndRefusesBadOnes)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10 L0,10 Z"));
    SelectPath(window);
    auto* tool = static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool());
    const float d = 1.8f / std::sqrt(2.f);
    const wxPoint client = window.canvas->ScreenToClient(window.Screen(10 - d, d));
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(client);

    struct Step {
        const char* entered;
        const char* shownFirst;
        bool changes;
    } steps[] = {
        {"-1", "0.00", false},
        {"abc", "0.00", false},
        {" 2 ", "0.00", true},
        {"0", "2.00", true},  // removes the rounding
    };
    std::size_t undoSteps = 0;
    for (const Step& step : steps) {
        wxString shown;
        sw::DirectSelectionTool::SetSizePromptForTesting([&](const wxString& initial, wxString& entered) {
            shown = initial;
            entered = wxString::FromUTF8(step.entered);
            return true;
        });
        // After a rounding the widget sits on the fillet's centre.
        wxMouseEvent event = dclick;
        if (std::string(step.shownFirst) == "2.00") {
            std::vector<sw::CornerWidget> widgets;
            sw::CollectCornerWidgets(sw::GetEditorSelection().EditedPaths().front(), window.canvas->GetZoom(), widgets);
            for (const sw::CornerWidget& w : widgets)
                if (w.rounded)
                    event.SetPosition(window.canvas->ScreenToClient(window.Screen(w.widgetX, w.widgetY)));
        }
        EXPECT_TRUE(tool->ShowRoundCornerDialog(event)) << step.entered;
        EXPECT_EQ(shown, wxString::FromUTF8(step.shownFirst)) << step.entered;
        undoSteps += step.changes ? 1 : 0;
        EXPECT_EQ(window.host.history.UndoCount(), undoSteps) << step.entered;
        window.Shot(wxString::Format("direct-dialog-%zu", undoSteps));
    }
    ExpectAnchors(Points(window), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "rounding removed");
    // No widget under the pointer: the double-click is not taken.
    wxMouseEvent away = dclick;
    away.SetPosition(window.canvas->ScreenToClient(window.Screen(40, 30)));
    EXPECT_FALSE(tool->ShowRoundCornerDialog(away));
    sw::DirectSelectionTool::SetSizePromptForTesting({});
}

TEST(DirectSelectionDrag, MarqueeSelectsAnchorsThatThenMoveTogether)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10"));
    SelectPath(window);
    window.Drag(8, -2, 12, 12, 0, [&] {
        EXPECT_TRUE(static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool())->IsMarqueeActive());
        window.Shot(wxS("direct-marquee-mid"));
    });
    window.Shot(wxS("direct-marquee-after"));
    const int serial = static_cast<int>(window.ById("p")->serial());
    EXPECT_EQ(sw::GetEditorSelection().selectedPointKeys,
              (std::vector<sw::PathPointKey>{sw::MakePathPointKey(serial, 1, 0), sw::MakePathPointKey(serial, 2, 0)}));
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
    // Grabbing one of them keeps both selected, and both move.
    window.Drag(10, 0, 12, 0);
    window.Shot(wxS("direct-marquee-moved"));
    ExpectAnchors(Points(window), {{0, 0}, {12, 0}, {12, 10}}, "both moved");
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
}

TEST(DirectSelectionDrag, DoubleClickOnACornerWidgetAsksForTheSize)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10 L0,10 Z"));
    SelectPath(window);
    wxString shown;
    int asked = 0;
    sw::DirectSelectionTool::SetSizePromptForTesting([&](const wxString& initial, wxString&) {
        shown = initial;
        ++asked;
        return false;  // Cancel
    });
    const float d = 1.8f / std::sqrt(2.f);
    wxUIActionSimulator input;
    input.MouseMove(window.Screen(10 - d, d));
    DragTestWindow::Settle();
    input.MouseDblClick();
    DragTestWindow::Settle();
    window.Shot(wxS("direct-double-click-cancelled"));
    sw::DirectSelectionTool::SetSizePromptForTesting({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, wxS("0.00"));
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
    ExpectAnchors(Points(window), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "cancelled");
}

// Random closed paths of lines and curves filling the icon, each with its
// id, so that the points cover much of the canvas.
wxString IconWithManyPaths(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(2.f, 58.f), reach(-3.f, 3.f);
    wxString svg = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" viewBox=\"0 0 60 36\">");
    for (int i = 0; i < count; ++i) {
        const float x = place(random), y = place(random) * 0.6f;
        wxString d = wxString::Format("M%.1f,%.1f", x, y);
        for (int k = 0; k < 6; ++k)
            d += k % 2 ? wxString::Format(" L%.1f,%.1f", x + reach(random), y + reach(random))
                       : wxString::Format(" C%.1f,%.1f %.1f,%.1f %.1f,%.1f", x + reach(random), y + reach(random),
                                          x + reach(random), y + reach(random), x + reach(random), y + reach(random));
        svg += wxString::Format("<path id=\"p%d\" d=\"%s Z\" fill=\"none\" stroke=\"#000\"/>", i, d);
    }
    return svg + wxS("</svg>");
}

// What the canvas shows, painted into memory.
wxImage PaintedCanvas(DragTestWindow& window)
{
    const wxSize client = window.canvas->GetClientSize();
    const wxPoint start = window.canvas->GetViewStart();
    wxBitmap bitmap(client.GetWidth(), client.GetHeight(), 24);
    wxMemoryDC memory(bitmap);
    window.canvas->PaintArea(memory, {start.x, start.y, client.GetWidth(), client.GetHeight()});
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// Paints until the points' picture is finished (a bounded number of times:
// each paint adds at least one path to each layer); the paints it took.
int PaintUntilFinished(DragTestWindow& window, wxImage& last, int most)
{
    int paints = 0;
    do {
        last = PaintedCanvas(window);
        ++paints;
    } while (window.canvas->OverlayPending() && paints < most);
    return paints;
}

// The point tool on every shape of the icon, its paths read.
void EditThePointsOfEveryShape(DragTestWindow& window)
{
    window.Use(6002);
    sw::ReplaceCanvasSelection(window.Shapes());
    static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool())->SyncEditedPaths();
}

// A picture of another view in between: the view's own starts afresh.
void RestartPictureOfView(DragTestWindow& window, float zoom)
{
    window.canvas->SetZoom(zoom * 2);
    (void)PaintedCanvas(window);
    window.canvas->SetZoom(zoom);
    window.canvas->Scroll(0, 0);
}

TEST(DirectSelectionPicture, ManyPathsArePaintedOverSeveralPaintsIntoThePictureOfOne)
{
    DragTestWindow window(IconWithManyPaths(40, 7));
    EditThePointsOfEveryShape(window);
    // The picture a paint without a budget to keep makes at once.
    window.canvas->SetOverlayBudgetForTesting(1e9);
    wxImage whole;
    ASSERT_EQ(PaintUntilFinished(window, whole, 1), 1);
    EXPECT_FALSE(window.canvas->OverlayPending());
    // The same view again: the kept picture, no paint left to come.
    wxImage again = PaintedCanvas(window);
    EXPECT_FALSE(window.canvas->OverlayPending());
    EXPECT_TRUE(SamePixels(whole, again));

    // Without a budget each paint adds one path to each layer: the picture
    // grows over the paints and ends as the one made at once.
    window.canvas->SetOverlayBudgetForTesting(0);
    const float zoom = window.canvas->GetZoom();
    const auto restart = [&] { RestartPictureOfView(window, zoom); };
    restart();
    wxImage first = PaintedCanvas(window);
    EXPECT_TRUE(window.canvas->OverlayPending());
    EXPECT_FALSE(SamePixels(first, whole));
    wxImage sliced;
    EXPECT_GT(PaintUntilFinished(window, sliced, 200), 30);
    EXPECT_FALSE(window.canvas->OverlayPending());
    EXPECT_TRUE(SamePixels(sliced, whole));
    window.Shot(wxS("direct-many-paths-sliced"));

    // A path edited while its picture is being made: the picture starts
    // again and shows the edit, as one made at once after it does.
    restart();
    for (int i = 0; i < 5; ++i)
        (void)PaintedCanvas(window);
    ASSERT_TRUE(window.canvas->OverlayPending());
    window.ById("p3")->setAttribute("d", "M20,10 L40,10 L40,30 Z");
    window.canvas->DocumentChanged();
    EXPECT_GT(PaintUntilFinished(window, sliced, 200), 30);
    window.canvas->SetOverlayBudgetForTesting(1e9);
    restart();
    wxImage edited;
    ASSERT_EQ(PaintUntilFinished(window, edited, 1), 1);
    EXPECT_FALSE(SamePixels(edited, whole));
    EXPECT_TRUE(SamePixels(sliced, edited));

    // Through the window's own paints: each asks for the next until the
    // picture is whole.
    window.canvas->SetOverlayBudgetForTesting(0);
    restart();
    (void)PaintedCanvas(window);
    ASSERT_TRUE(window.canvas->OverlayPending());
    window.canvas->Refresh(false);
    EXPECT_TRUE(real_input::PumpUntil([&] { return !window.canvas->OverlayPending(); }, 20000));
    window.canvas->SetOverlayBudgetForTesting(sw::SvgCanvas::kOverlayBudgetMilliseconds);
}

// With thousands of paths selected, a paint costs what changed since the
// last one: three paints of an unchanged selection read no path's data,
// compare no path with what it was read from and look at no point (neither
// to tell that the points' picture holds nor to make it), a look of the
// pointer over the points changes none of that, and after one path's data
// changes the next paint reads that path only, its edited path then holding
// the new data, and the paint after it looks at nothing again.
TEST(DirectSelectionPicture, APaintReadsOnlyThePathsWrittenSinceTheLast)
{
    using sw::DirectSelectionTool;
    constexpr int kPaths = 15000;
    DragTestWindow window(IconWithManyPaths(kPaths, 11));
    EditThePointsOfEveryShape(window);
    // Each picture is made whole at its first paint.
    window.canvas->SetOverlayBudgetForTesting(1e9);
    const std::uint64_t loaded = DirectSelectionTool::PathReadsForTesting();
    const std::uint64_t visitsBefore = DirectSelectionTool::PointVisitsForTesting();
    (void)PaintedCanvas(window);
    ASSERT_FALSE(window.canvas->OverlayPending());
    EXPECT_GT(DirectSelectionTool::PointVisitsForTesting(), visitsBefore) << "the first paint makes the picture";
    const auto expectNothingLookedAt = [&](const char* what) {
        const std::uint64_t checks = DirectSelectionTool::PathChecksForTesting();
        const std::uint64_t visits = DirectSelectionTool::PointVisitsForTesting();
        const std::uint64_t reads = DirectSelectionTool::PathReadsForTesting();
        (void)PaintedCanvas(window);
        EXPECT_FALSE(window.canvas->OverlayPending()) << what;
        EXPECT_EQ(DirectSelectionTool::PathReadsForTesting(), reads) << what;
        EXPECT_EQ(DirectSelectionTool::PathChecksForTesting(), checks) << what;
        EXPECT_EQ(DirectSelectionTool::PointVisitsForTesting(), visits) << what;
    };
    for (const char* paint : {"paint 1", "paint 2", "paint 3"})
        expectNothingLookedAt(paint);
    EXPECT_EQ(DirectSelectionTool::PathReadsForTesting(), loaded);

    // The pointer over the points finds its cursor among them: a look. (The
    // first moves make the cursors, each read from its picture into a tree
    // of the window's thread, which counts as a change of its trees.)
    const auto hover = [&] {
        for (const float x : {30.f, 31.f, 30.5f}) {
            modal_test::MovePointer(window.Screen(x, 18.f));
            DragTestWindow::Settle();
        }
    };
    hover();
    (void)PaintedCanvas(window);
    hover();
    expectNothingLookedAt("after the pointer moved");
    // A key with the pointer where it was (a zoom key, before the view
    // moves) finds the cursor it found last.
    const std::uint64_t looks = DirectSelectionTool::HoverLooksForTesting();
    auto* tool = static_cast<DirectSelectionTool*>(window.canvas->GetTool());
    for (const int code : {WXK_NUMPAD_ADD, WXK_NUMPAD_SUBTRACT}) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        tool->OnKeyDown(key);
    }
    EXPECT_EQ(DirectSelectionTool::HoverLooksForTesting(), looks);
    expectNothingLookedAt("after keys that change nothing");

    ASSERT_TRUE(window.ById("p3")->setAttribute("d", "M20,10 L40,10 L40,30 Z"));
    window.canvas->DocumentChanged();
    (void)PaintedCanvas(window);
    EXPECT_EQ(DirectSelectionTool::PathReadsForTesting(), loaded + 1);
    expectNothingLookedAt("the paint after the change");
    EXPECT_EQ(DirectSelectionTool::PathReadsForTesting(), loaded + 1);
    const std::vector<sw::EditablePath>& paths = sw::GetEditorSelection().EditedPaths();
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(kPaths));
    const auto edited = std::find_if(paths.begin(), paths.end(),
                                     [&](const sw::EditablePath& path) { return path.element == window.ById("p3"); });
    ASSERT_NE(edited, paths.end());
    sw::EditablePath fresh;
    ASSERT_TRUE(fresh.LoadFromElement(wxlunasvg::Element(window.ById("p3"))));
    EXPECT_EQ(edited->points.size(), fresh.points.size()) << "the edited path holds the new data";
}

// An icon of one compound path of many small pieces spread over it:
// squares, and curved pieces whose handles reach out of them.
wxString IconOfOnePathOfManyPieces(std::mt19937& random, int pieces)
{
    std::uniform_real_distribution<float> place(1.f, 58.f), size(0.2f, 1.5f), reach(-1.f, 1.f);
    wxString d;
    for (int i = 0; i < pieces; ++i) {
        const float x = place(random), y = place(random) * 0.6f, s = size(random);
        if (i % 3)
            d += wxString::Format("M%.2f,%.2f h%.2f v%.2f h%.2f z ", x, y, s, s, -s);
        else
            d += wxString::Format("M%.2f,%.2f C%.2f,%.2f %.2f,%.2f %.2f,%.2f L%.2f,%.2f z ", x, y, x + reach(random),
                                  y - s, x + s + reach(random), y + reach(random), x + s, y + s, x, y + s);
    }
    return wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" "
               "viewBox=\"0 0 60 36\"><path id=\"p\" fill=\"none\" stroke=\"#000\" d=\"") +
           d + wxS("\"/></svg>");
}

// One path of many pieces is painted over several paints too, each paint
// stopping between pieces once its time is up, and ends as the picture made
// at once; an edit meanwhile starts it again.
TEST(DirectSelectionPicture, APathOfManyPiecesIsPaintedOverSeveralPaintsIntoThePictureOfOne)
{
    std::mt19937 random(4417);
    DragTestWindow window(IconOfOnePathOfManyPieces(random, 400));
    EditThePointsOfEveryShape(window);
    window.canvas->SetOverlayBudgetForTesting(1e9);
    wxImage whole;
    ASSERT_EQ(PaintUntilFinished(window, whole, 1), 1);
    const std::size_t wholeItems = window.canvas->PointsPictureItemsForTesting();
    window.canvas->SetOverlayBudgetForTesting(0);
    const float zoom = window.canvas->GetZoom();
    const auto restart = [&] { RestartPictureOfView(window, zoom); };
    restart();
    wxImage first = PaintedCanvas(window);
    EXPECT_TRUE(window.canvas->OverlayPending());
    EXPECT_FALSE(SamePixels(first, whole));
    // The first paint drew a run of the pieces, not the whole path.
    EXPECT_GT(window.canvas->PointsPictureItemsForTesting(), 0u);
    EXPECT_LT(window.canvas->PointsPictureItemsForTesting() * 4, wholeItems);
    // The tool's own layer adds a piece per paint.
    wxImage sliced;
    EXPECT_GT(PaintUntilFinished(window, sliced, 1000), 10);
    EXPECT_FALSE(window.canvas->OverlayPending());
    EXPECT_TRUE(SamePixels(sliced, whole));

    restart();
    for (int i = 0; i < 3; ++i)
        (void)PaintedCanvas(window);
    ASSERT_TRUE(window.canvas->OverlayPending());
    window.ById("p")->setAttribute("d", "M20,10 L40,10 L40,30 Z M5,5 h3 v3 z");
    window.canvas->DocumentChanged();
    (void)PaintUntilFinished(window, sliced, 1000);
    EXPECT_FALSE(window.canvas->OverlayPending());
    window.canvas->SetOverlayBudgetForTesting(1e9);
    restart();
    wxImage edited;
    ASSERT_EQ(PaintUntilFinished(window, edited, 1), 1);
    EXPECT_TRUE(SamePixels(sliced, edited));
    window.canvas->SetOverlayBudgetForTesting(sw::SvgCanvas::kOverlayBudgetMilliseconds);
}

// One compound path of many small pieces spread over the icon: a view of
// part of it draws only what can show there, and shows the same pixels as a
// picture that draws every piece.
TEST(DirectSelectionPicture, PiecesOutsideTheViewAreLeftOutAndNothingVisibleIsLost)
{
    std::mt19937 random(1762);
    DragTestWindow window(IconOfOnePathOfManyPieces(random, 600));
    EditThePointsOfEveryShape(window);
    window.canvas->SetOverlayBudgetForTesting(1e9);
    const float fit = window.canvas->GetZoom();
    const auto picture = [&](bool cull, std::size_t& items) {
        window.canvas->SetPointsCullingForTesting(cull);
        wxImage image;
        EXPECT_EQ(PaintUntilFinished(window, image, 1), 1);
        items = window.canvas->PointsPictureItemsForTesting();
        return image;
    };
    // The whole icon in view: every piece is drawn.
    std::size_t all = 0, every = 0;
    const wxImage whole = picture(true, all);
    EXPECT_TRUE(SamePixels(whole, picture(false, every)));
    EXPECT_EQ(all, every);
    EXPECT_GT(all, 600u * 5);
    // Views of parts of it, at several zooms and places.
    std::uniform_real_distribution<double> where(0.0, 1.0);
    for (const float times : {2.f, 6.f, 16.f}) {
        window.canvas->SetZoom(fit * times);
        for (int k = 0; k < 4; ++k) {
            const wxSize virtualSize = window.canvas->GetVirtualSize(), client = window.canvas->GetClientSize();
            int unitX = 1, unitY = 1;
            window.canvas->GetScrollPixelsPerUnit(&unitX, &unitY);
            const int x = static_cast<int>(where(random) * std::max(0, virtualSize.x - client.x));
            const int y = static_cast<int>(where(random) * std::max(0, virtualSize.y - client.y));
            window.canvas->Scroll(x / std::max(1, unitX), y / std::max(1, unitY));
            SCOPED_TRACE(wxString::Format("zoom %.0f times, view at %d,%d", times, x, y).ToStdString());
            std::size_t culled = 0, full = 0;
            const wxImage left = picture(true, culled);
            EXPECT_TRUE(SamePixels(left, picture(false, full)));
            EXPECT_LE(culled, full);
            // A view of a small part of the icon draws far less than every
            // piece (pieces within their own size of it included).
            if (times >= 16.f) {
                EXPECT_LT(culled * 4, full);
            }
        }
    }
    window.canvas->SetPointsCullingForTesting(true);
    window.canvas->SetOverlayBudgetForTesting(sw::SvgCanvas::kOverlayBudgetMilliseconds);
}

TEST(DirectSelectionKeys, AKeyAndCtrlSwitchTools)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10"));
    window.Use(6001);
    wxUIActionSimulator input;
    input.MouseMove(window.Screen(30, 20));
    DragTestWindow::Settle();
    input.KeyDown(WXK_CONTROL);
    DragTestWindow::Settle();
    input.KeyUp(WXK_CONTROL);
    DragTestWindow::Settle();
    window.Shot(wxS("direct-ctrl-switch"));
    ASSERT_GE(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[window.commands.size() - 2], 6002);
    EXPECT_EQ(window.commands.back(), 6001);
    auto tool = sw::MakeToolForId(6002, window.canvas);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ToolId(), 6002);
}

// Every point of the path (anchors and handles) in order.
void ExpectPoints(const sw::EditablePath& path, const std::vector<XY>& expected, const std::string& what)
{
    ASSERT_EQ(path.points.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(path.points[i].x, expected[i].x, 1e-4) << what << " point " << i;
        EXPECT_NEAR(path.points[i].y, expected[i].y, 1e-4) << what << " point " << i;
    }
}

TEST(DirectSelectionKeys, ArrowsMoveTheSelectedPointsOneUndoStepPerPress)
{
    const char* curve = "M10,10 C10,20 30,20 30,10 L40,10";
    const char* closed = "M0 0 L10 0 L10 10 L0 0 Z";
    struct Case {
        const char* d;
        std::vector<int> selected;  // point indices
        int key, modifiers;
        std::vector<XY> points;
        const char* what;
    };
    const Case cases[] = {
        {curve,
         {3},
         WXK_RIGHT,
         wxMOD_NONE,
         {{10, 10}, {10, 20}, {30.1f, 20}, {30.1f, 10}, {40, 10}},
         "an anchor by a tenth, its handle with it"},
        {curve, {3}, WXK_DOWN, wxMOD_SHIFT, {{10, 10}, {10, 20}, {30, 21}, {30, 11}, {40, 10}}, "SHIFT: a whole unit"},
        {curve,
         {3, 2},
         WXK_LEFT,
         wxMOD_NONE,
         {{10, 10}, {10, 20}, {29.9f, 20}, {29.9f, 10}, {40, 10}},
         "a handle selected with its anchor moves once"},
        {curve,
         {2},
         WXK_NUMPAD_UP,
         wxMOD_NONE,
         {{10, 10}, {10, 20}, {30, 19.9f}, {30, 10}, {40, 10}},
         "a handle alone, by the keypad"},
        {curve,
         {0, 4},
         WXK_RIGHT,
         wxMOD_ALT,
         {{11, 10}, {11, 20}, {30, 20}, {30, 10}, {41, 10}},
         "ALT: a unit and no copy"},
        {closed,
         {0},
         WXK_RIGHT,
         wxMOD_SHIFT,
         {{1, 0}, {10, 0}, {10, 10}, {1, 0}},
         "the closing twin follows the start"},
    };
    for (const Case& c : cases) {
        DragTestWindow window(IconWithPath(c.d));
        // The loader writes path data in its own compact form; put the text
        // back as a person wrote it, so that undo has to give back this very
        // text and not a rewrite of it.
        window.ById("p")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, c.d);
        window.canvas->GetDocument()->GetElementModel()->updateLayout();
        // Snapping to whole units must not swallow a tenth.
        window.canvas->SetSnapToGrid(true);
        SelectPath(window);
        const int serial = static_cast<int>(window.ById("p")->serial());
        std::vector<sw::PathPointKey> keys;
        for (int index : c.selected)
            keys.push_back(sw::MakePathPointKey(serial, index, 0));
        sw::GetEditorSelection().selectedPointKeys = keys;
        const std::size_t shapes = window.Shapes().size();
        const std::string before = window.ById("p")->getAttribute("d");
        window.canvas->SetFocus();
        DragTestWindow::Settle();
        wxUIActionSimulator input;
        input.Char(c.key, c.modifiers);
        DragTestWindow::Settle();
        window.Shot(wxString::Format("direct-nudge-%d-%d", c.key, c.modifiers));
        ExpectPoints(Points(window), c.points, c.what);
        EXPECT_EQ(window.Shapes().size(), shapes) << c.what;
        EXPECT_EQ(sw::GetEditorSelection().selectedPointKeys, keys) << c.what;
        ASSERT_EQ(window.host.history.UndoCount(), 1u) << c.what;
        window.host.history.Undo();
        EXPECT_EQ(before, c.d) << c.what;
        EXPECT_EQ(window.ById("p")->getAttribute("d"), before) << c.what;
    }
}

TEST(DirectSelectionKeys, RepeatedPressesStackAndUndoOneByOne)
{
    DragTestWindow window(IconWithPath("M0,0 L10,0 L10,10"));
    SelectPath(window);
    const std::string d = window.ById("p")->getAttribute("d");
    const int serial = static_cast<int>(window.ById("p")->serial());
    sw::GetEditorSelection().selectedPointKeys = {sw::MakePathPointKey(serial, 1, 0)};
    wxUIActionSimulator input;
    for (int i = 0; i < 3; ++i) {
        window.canvas->SetFocus();
        DragTestWindow::Settle();
        input.Char(WXK_RIGHT);
        DragTestWindow::Settle();
    }
    ExpectAnchors(Points(window), {{0, 0}, {10.3f, 0}, {10, 10}}, "three tenths");
    ASSERT_EQ(window.host.history.UndoCount(), 3u);
    window.host.history.Undo();
    ExpectAnchors(Points(window), {{0, 0}, {10.2f, 0}, {10, 10}}, "one undone");
    window.host.history.Undo();
    window.host.history.Undo();
    EXPECT_EQ(window.ById("p")->getAttribute("d"), d);
    // Without selected points the arrow moves the path as a whole.
    sw::ReplaceCanvasSelection({window.ById("p")});
    sw::GetEditorSelection().selectedPointKeys.clear();
    window.canvas->SetFocus();
    DragTestWindow::Settle();
    input.Char(WXK_DOWN, wxMOD_SHIFT);
    DragTestWindow::Settle();
    ExpectAnchors(Points(window), {{0, 1}, {10, 1}, {10, 11}}, "the element moved");
}

// The key bookkeeping of roundings, without a window.
TEST(CornerRoundingSteps, KeysFollowRoundingsAndSizesParse)
{
    std::vector<sw::PathPointKey> keys = {sw::MakePathPointKey(5, 1, 0), sw::MakePathPointKey(5, 4, 0),
                                          sw::MakePathPointKey(6, 4, 0), sw::MakePathPointKey(5, 2, 1)};
    sw::ShiftPathPointKeysAfterRounding(keys, 5, 0, 1);
    const std::vector<sw::PathPointKey> shifted = {sw::MakePathPointKey(5, 1, 0), sw::MakePathPointKey(5, 7, 0),
                                                   sw::MakePathPointKey(6, 4, 0), sw::MakePathPointKey(5, 2, 1),
                                                   sw::MakePathPointKey(5, 4, 0)};
    EXPECT_EQ(keys, shifted);

    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {{"2", true, 2.f},  {"  3.5\t", true, 3.5f}, {"0", true, 0.f},  {"-1", false, 0.f},
                 {"abc", false, 0}, {"", false, 0},          {"inf", false, 0}, {"1e39", false, 0}};
    for (const Case& c : cases) {
        float value = -7.f;
        EXPECT_EQ(sw::ParseCurveSize(wxString::FromUTF8(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CornerRoundingSteps, TwoSelectedAnchorsRoundWithOneRadius)
{
    sw::ClearSelection();
    sw::EditorSelection& selection = sw::GetEditorSelection();
    sw::EditablePath path;
    path.elementSerial = 9;
    sw::parseSVGPathData(path, wxS("M0,20 L0,0 L10,0 L10,20"), {0.f, 0.f});
    path.Relink(0, false);
    selection.EditedPaths() = {path};
    selection.selectedPointKeys = {sw::MakePathPointKey(9, 1, 0), sw::MakePathPointKey(9, 2, 0)};
    sw::CornerWidget hit;
    ASSERT_TRUE(sw::MeasureCorner(selection.EditedPaths()[0], 1, 18.f, hit, true));
    // Radius 4 at both ends of a 10-unit edge: the same radius at each, and
    // both ends of each rounding stay selected.
    ASSERT_TRUE(sw::RoundSelectedCorners(selection.EditedPaths(), selection.selectedPointKeys, hit, 4.f, true));
    const sw::EditablePath& rounded = selection.EditedPaths()[0];
    ASSERT_EQ(rounded.points.size(), 10u);
    EXPECT_NEAR(rounded.points[4].x, 4.f, 1e-3);  // end of the first rounding
    EXPECT_NEAR(rounded.points[5].x, 6.f, 1e-3);  // start of the second
    EXPECT_EQ(selection.selectedPointKeys.size(), 4u);
    sw::ClearSelection();
}

}  // namespace

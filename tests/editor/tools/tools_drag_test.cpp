// The canvas tools driven by real pointer and key input: shape drags with
// their modifiers, picking, marquee, move, rotate and scale of the
// selection, one undo step per gesture, and a gesture cut short.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/SelectionTool.h"
#include "editor/tools/ShapeTools.h"
#include "editor/tools/ToolFactory.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "tools_window.h"

namespace {

using tools_test::DragTestWindow;

// A 60 by 36 document with no children, so that whatever Shapes() returns in the shape tests was
// drawn by the tool under test.
const wxString kEmptyIcon = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" "
                                "viewBox=\"0 0 60 36\"/>");

// Copies the attribute into a std::string so that it compares by value. The element must exist:
// there is no null check, which is why the tests assert the shape count before they index
// Shapes().
std::string Attr(const wxlunasvg::SVGElement* element, const char* name) { return element->getAttribute(name); }

TEST(ShapeToolDrag, AltShiftRectangleIsASquareAboutThePressAndOneUndoStep)
{
    DragTestWindow window(kEmptyIcon);
    window.Use(6004);
    // Filled during the drag and compared after it, because the release empties the canvas's
    // cursor message.
    wxString midLabel;
    // The pointer moves 4 right and 2 down. With ALT the press is the centre, and with SHIFT both
    // sides reach equally far, here by the smaller offset of 2: 10 - 2 = 8 and 10 + 2 = 12. The
    // callback runs before the button comes up, while the tool still holds this box.
    window.Drag(10, 10, 14, 12, wxMOD_ALT | wxMOD_SHIFT, [&] {
        midLabel = window.canvas->GetCursorMessage();
        window.Shot(wxS("rectangle-mid-drag"));
        const auto* tool = static_cast<sw::RectangleTool*>(window.canvas->GetTool());
        // Box() holds left, top, right and bottom, not a size: 8 to 12 is the width of 4 that the
        // label reports.
        EXPECT_EQ(tool->Box()[0], 8.f);
        EXPECT_EQ(tool->Box()[1], 8.f);
        EXPECT_EQ(tool->Box()[2], 12.f);
        EXPECT_EQ(tool->Box()[3], 12.f);
    });
    window.Shot(wxS("rectangle-after-release"));
    EXPECT_EQ(midLabel, wxS("4.00 x 4.00"));
    ASSERT_EQ(window.Shapes().size(), 1u);
    // The moves of the drag change the preview several times, yet the whole gesture must end as a
    // single history entry.
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
    EXPECT_TRUE(window.canvas->GetCursorMessage().empty());
    EXPECT_TRUE(window.canvas->GetHelpMessage().empty());
    window.host.history.Undo();
    EXPECT_TRUE(window.Shapes().empty());
}

TEST(ShapeToolDrag, ClickWithoutDragCreatesNothing)
{
    DragTestWindow window(kEmptyIcon);
    // The three shape tools share one window, since the document has to stay empty from one tool
    // to the next. The streamed id tells which tool broke that.
    for (const int tool : {6004, 6005, 6006}) {
        window.Use(tool);
        window.Click(20, 20);
        EXPECT_TRUE(window.Shapes().empty()) << tool;
        EXPECT_EQ(window.host.history.UndoCount(), 0u) << tool;
    }
}

TEST(ShapeToolDrag, ShiftLineSnapsToEighthTurnsWithoutFill)
{
    // x and y are where the pointer ends, with the press at the origin; endX and endY are where
    // the line must end.
    struct Case {
        float x, y;
        float endX, endY;
    };
    // (10, 9) lies at about 42 degrees and snaps to 45; (10, 4) lies at about 21.8, just short of
    // the 22.5 halfway mark, and snaps to 0. Both lines come out 10 long, so the first ends at 10
    // * cos 45 = 7.0710678 on each axis.
    const Case cases[] = {{10, 9, 7.0710678f, 7.0710678f}, {10, 4, 10, 0}};
    for (const Case& c : cases) {
        // A new window for each case makes Shapes()[0] and the undo count of 1 belong to this line
        // alone.
        DragTestWindow window(kEmptyIcon);
        window.Use(6006);
        window.Drag(0, 0, c.x, c.y, wxMOD_SHIFT);
        ASSERT_EQ(window.Shapes().size(), 1u);
        // The cast is unchecked. It holds because Use(6006) installed a LineTool and the drag
        // leaves it in place, with its end point still readable after the release.
        const auto* tool = static_cast<sw::LineTool*>(window.canvas->GetTool());
        EXPECT_NEAR(tool->End().x, c.endX, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(tool->End().y, c.endY, 1e-4) << c.x << "," << c.y;
        EXPECT_EQ(Attr(window.Shapes()[0], "fill"), "none");
        EXPECT_EQ(window.host.history.UndoCount(), 1u);
    }
}

TEST(ShapeToolDrag, NewShapesTakeTheEditorsDrawingOptions)
{
    // A reference to the options that the whole program shares, so the assignments below reach the
    // tool without being passed to it.
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    // A copy by value: a reference would follow the changes and leave nothing to restore.
    const swstyles::DrawingOptions saved = options;
    // Each channel becomes two upper-case hex digits: 10, 20, 30 is 0A, 14, 1E.
    options.fillColour = sw::Colour(10, 20, 30, 255);
    options.strokeColour = sw::Colour(200, 0, 0, 255);
    options.strokeWidth = 3;
    // Opacity is a percentage here and a fraction in the document, written without its leading
    // zero: 50 becomes .5.
    options.opacity = 50;
    options.lineJoin = 1;
    options.dashArray = "4 2";
    DragTestWindow window(kEmptyIcon);
    window.Use(6004);
    window.Drag(4, 4, 20, 20, 0);
    // Restored before the first ASSERT, which returns from the test when it fails and would
    // otherwise leave these options to the tests that follow.
    options = saved;
    ASSERT_EQ(window.Shapes().size(), 1u);
    const wxlunasvg::SVGElement* shape = window.Shapes()[0];
    EXPECT_EQ(Attr(shape, "fill"), "#0A141E");
    EXPECT_EQ(Attr(shape, "stroke"), "#C80000");
    EXPECT_EQ(Attr(shape, "stroke-width"), "3");
    EXPECT_EQ(Attr(shape, "opacity"), ".5");
    EXPECT_EQ(Attr(shape, "stroke-linejoin"), "round");
    EXPECT_EQ(Attr(shape, "stroke-dasharray"), "4 2");
}

TEST(ShapeToolDrag, EllipseFromTheBox)
{
    DragTestWindow window(kEmptyIcon);
    window.Use(6005);
    window.Drag(10, 10, 20, 16);
    ASSERT_EQ(window.Shapes().size(), 1u);
    // Measures the shape instead of reading its attributes, so the check does not depend on how
    // the tool writes an ellipse. The drag from (10, 10) to (20, 16) must give a box of 10 by 6.
    const wxlunasvg::Box box = wxlunasvg::Element(window.Shapes()[0]).computeBoundingBox();
    EXPECT_NEAR(box.x, 10, 1e-3);
    EXPECT_NEAR(box.y, 10, 1e-3);
    EXPECT_NEAR(box.w, 10, 1e-3);
    EXPECT_NEAR(box.h, 6, 1e-3);
}

// The tests rely on these places: a covers 2 to 12 both ways, b covers 20 to 30 by 2 to 8, and big
// covers 34 to 58 by 2 to 32 with a stroke but no fill.
const wxString kThreeShapes =
    wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" viewBox=\"0 0 60 36\">"
        "<rect id=\"a\" x=\"2\" y=\"2\" width=\"10\" height=\"10\" fill=\"#d02020\"/>"
        "<rect id=\"b\" x=\"20\" y=\"2\" width=\"10\" height=\"6\" fill=\"#2060d0\"/>"
        "<rect id=\"big\" x=\"34\" y=\"2\" width=\"24\" height=\"30\" fill=\"none\" stroke=\"#20a040\"/>"
        "</svg>");

// Keeps the order in which the canvas reports its selection. The tests compare whole vectors, so
// that order is checked as well as the membership.
std::vector<std::string> SelectedIds()
{
    std::vector<std::string> ids;
    for (wxlunasvg::SVGElement* element : sw::CanvasSelectedElements())
        ids.push_back(element->getAttribute("id"));
    return ids;
}

TEST(SelectionToolDrag, ClickPicksShiftTogglesEmptyClears)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    window.Click(5, 5);
    EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"a"}));
    // (25, 4) lies inside b. The same click comes twice: the first adds b, the second takes it out
    // again and leaves a selected.
    window.Click(25, 4, wxMOD_SHIFT);
    EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"a", "b"}));
    window.Click(25, 4, wxMOD_SHIFT);
    EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"a"}));
    window.Shot(wxS("selection-picked"));
    // (16, 25) lies below a and b and left of big, so the click hits no shape.
    window.Click(16, 25);
    EXPECT_TRUE(SelectedIds().empty());
    EXPECT_EQ(window.host.history.UndoCount(), 0u) << "clicks record nothing";
}

TEST(SelectionToolDrag, MarqueeTakesTouchedOutlinesOnly)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    // From empty canvas across the right edge of a and into b.
    window.Drag(10, 14, 22, 5, 0, [&] {
        EXPECT_TRUE(static_cast<sw::SelectionTool*>(window.canvas->GetTool())->IsMarqueeActive());
        window.Shot(wxS("marquee-mid-drag"));
    });
    // The marquee spans x 10 to 22 and y 5 to 14, which meets the right side of a and the left
    // side of b. The selection lists b first, the reverse of the document order.
    EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"b", "a"}));
    window.Shot(wxS("marquee-after-release"));
    // A marquee wholly inside a large shape touches no outline.
    window.Drag(40, 10, 50, 20);
    // Without a modifier a marquee replaces the selection, so b and a are dropped even though
    // nothing new is taken.
    EXPECT_TRUE(SelectedIds().empty());
    // One that crosses its outline takes it.
    window.Drag(50, 20, 59, 34);
    // The marquee reaches x 59 and y 34, past the right edge at 58 and the bottom edge at 32.
    EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"big"}));
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
}

TEST(SelectionToolDrag, MoveIsOneUndoStepAndAltDuplicates)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    window.Click(5, 5);
    window.Drag(5, 5, 9, 8, 0, [&] {
        // The label gives the offset from the press, (9 - 5, 8 - 5). The first number carries a
        // plus sign and the second does not.
        EXPECT_EQ(window.canvas->GetCursorMessage(), wxS("(+4.00, 3.00)"));
        window.Shot(wxS("move-mid-drag"));
    });
    window.Shot(wxS("move-after-release"));
    EXPECT_EQ(Attr(window.ById("a"), "x"), "6");
    EXPECT_EQ(Attr(window.ById("a"), "y"), "5");
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
    // Undo must bring back both coordinates, and it also empties the undo stack, so that the count
    // of 2 further down comes from the ALT drag alone.
    window.host.history.Undo();
    EXPECT_EQ(Attr(window.ById("a"), "x"), "2");
    EXPECT_EQ(Attr(window.ById("a"), "y"), "2");

    // ALT: the copy stays, the original moves; duplicate and move are two
    // steps.
    window.Drag(5, 5, 5, 15, wxMOD_ALT);
    EXPECT_EQ(window.Shapes().size(), 4u);
    // The id stays with the element that moves: 2 + 10 = 12.
    EXPECT_EQ(Attr(window.ById("a"), "y"), "12");
    EXPECT_EQ(window.host.history.UndoCount(), 2u);
}

TEST(SelectionToolDrag, ShiftRotationSnapsAndConvertsShapesFirst)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    window.Click(5, 5);
    // Rotation zone of the top-right corner (12, 2): 1.6 units outside it
    // diagonally at zoom 10; drag round the centre (7, 7) by a quarter turn.
    float label = 0.f;
    wxString text;
    // From the centre (7, 7) the press lies at (6.6, -6.6) and the end at (6.6, 6.6), which is a
    // quarter turn clockwise on the screen.
    window.Drag(13.6f, 0.4f, 13.6f, 13.6f, wxMOD_SHIFT, [&] {
        const auto* tool = static_cast<sw::SelectionTool*>(window.canvas->GetTool());
        EXPECT_TRUE(tool->IsRotating());
        // Read while the button is down, as the angle belongs to the running gesture.
        label = tool->Angle();
        text = window.canvas->GetCursorMessage();
        window.Shot(wxS("rotate-mid-drag"));
    });
    window.Shot(wxS("rotate-after-release"));
    // Compared exactly and not within a tolerance: a snapped angle is a whole multiple of 15, and
    // one merely near it must fail.
    EXPECT_EQ(std::fmod(label, 15.f), 0.f);
    EXPECT_EQ(label, 90.f);
    // The label shows the opposite sign of the tool's angle, so a clockwise 90 reads -90.00. The
    // two escaped bytes are the degree sign in UTF-8.
    EXPECT_EQ(text, wxString::FromUTF8("-90.00 \xC2\xB0"));
    EXPECT_EQ(window.host.history.UndoCount(), 2u) << "conversion, then rotation";
    EXPECT_EQ(sw::RotationLabel(90.f), wxString::FromUTF8("-90.00 \xC2\xB0"));
}

TEST(SelectionToolDrag, ShiftCornerHandleKeepsTheRatio)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    window.Click(25, 4);  // b: 10 by 6 at (20, 2)
    // The press is on the lower right corner of b. The pointer asks for 20 by 7; the width grows
    // the most, so it sets the scale of 2 and the height follows to 12.
    window.Drag(30, 8, 40, 9, wxMOD_SHIFT);
    const wxlunasvg::Box box = wxlunasvg::Element(window.ById("b")).computeBoundingBox();
    EXPECT_NEAR(box.w / box.h, 10.0 / 6.0, 0.02);
    EXPECT_NEAR(box.w, 20, 0.1);
    EXPECT_EQ(window.host.history.UndoCount(), 1u);
}

// Losing the capture mid-drag (another window grabs the pointer) must not
// leave the previewed move in the document without a history entry.
TEST(SelectionToolDrag, CaptureLossPutsThePressStateBack)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    window.Click(5, 5);
    // The preview writes to the document itself, so x already reads 2 + 10 = 12 during the drag.
    // That is why a lost capture has to put the old values back.
    window.Drag(5, 5, 15, 15, 0, [&] {
        EXPECT_EQ(Attr(window.ById("a"), "x"), "12") << "the preview moved it";
        // What the toolkit does when another window takes the pointer: the
        // capture is gone, then the canvas hears of it.
        if (window.canvas->HasCapture())
            window.canvas->ReleaseMouse();
        wxMouseCaptureLostEvent lost(window.canvas->GetId());
        lost.SetEventObject(window.canvas);
        // Handled at once, before the callback returns. The button release that Drag sends
        // afterwards therefore finds the gesture over and must not record a move.
        window.canvas->GetEventHandler()->ProcessEvent(lost);
    });
    EXPECT_EQ(Attr(window.ById("a"), "x"), "2");
    EXPECT_EQ(Attr(window.ById("a"), "y"), "2");
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
}

// GTK sends no scroll events while the canvas holds the capture: holding
// the pointer past the edge during a drag scrolls from the canvas's timer.
TEST(SelectionToolDrag, DragPastTheEdgeScrollsTheView)
{
    DragTestWindow window(kThreeShapes);
    window.Use(6001);
    // At 30 pixels per unit the 60 units take 1800 pixels, more than the 880 of the client, which
    // gives the view room to scroll.
    window.canvas->SetZoom(30.f);
    DragTestWindow::Settle();
    window.canvas->Scroll(0, 0);
    DragTestWindow::Settle();
    // Drives the pointer directly because Drag takes document points and releases at the end; this
    // test needs a fixed screen point outside the canvas and a button that stays down.
    wxUIActionSimulator input;
    // (14, 8) lies in the gap between a, which ends at x 12, and b, which begins at x 20, so the
    // press starts on empty canvas.
    input.MouseMove(window.Screen(14, 8));
    DragTestWindow::Settle();
    input.MouseDown();
    DragTestWindow::Settle();
    const wxPoint outside = window.canvas->ClientToScreen(wxPoint(window.canvas->GetClientSize().GetWidth() + 30, 200));
    input.MouseMove(outside);
    // The pointer stands still from here on. Each pass only lets the event loop run, so that the
    // timer can fire.
    for (int i = 0; i < 30; ++i)
        DragTestWindow::Settle();
    EXPECT_GT(window.canvas->GetViewStart().x, 0);
    window.Shot(wxS("edge-scroll-mid-drag"));
    input.MouseUp();
    DragTestWindow::Settle();
    EXPECT_FALSE(window.canvas->HasCapture());
}

TEST(SelectionHelpers, HandlesZonesAndScaledBoxes)
{
    // The box is given by its edges. The point lies half a unit outside the lower right corner,
    // within the tolerance of 1, and that corner is handle 8. Handle 2 is the middle of the top
    // edge, and 0 means no handle.
    EXPECT_EQ(sw::HitSelectionHandle(0, 0, 10, 10, {10.5f, 10.5f}, 1.f), 8);
    EXPECT_EQ(sw::HitSelectionHandle(0, 0, 10, 10, {5, 0.2f}, 1.f), 2);
    EXPECT_EQ(sw::HitSelectionHandle(0, 0, 10, 10, {5, 5}, 1.f), 0);
    // 1.6 units out on both axes still counts as the rotation zone; the middle of the box does
    // not.
    EXPECT_TRUE(sw::HitRotationZone(0, 0, 10, 10, {-1.6f, -1.6f}, 1.6f, 1.6f));
    EXPECT_FALSE(sw::HitRotationZone(0, 0, 10, 10, {5, 5}, 1.6f, 1.6f));
    // Stands in for the canvas's grid: the box function passes coordinates through it, and
    // rounding gives whole numbers that can be compared exactly.
    const auto round = [](float v) { return std::round(v); };
    // ALT grows about the centre; a zero width gets 1e-5.
    EXPECT_EQ(sw::ScaledSelectionBox({0, 0, 10, 10}, 8, 2, 2, true, round), (std::array<float, 4>{-2, -2, 12, 12}));
    // Handle 5 is the right edge. Moving it by -10 puts it on the left edge at 0, and the result
    // keeps it 1e-5 away so that the box still has a width.
    const auto flat = sw::ScaledSelectionBox({0, 0, 10, 10}, 5, -10, 0, false, round);
    EXPECT_FLOAT_EQ(flat[2], 1e-5f);
}

}  // namespace

// The main window's control bar: docked as its pane, and the receivers of
// the bar's nine events, which set the drawing options and turn each change
// of a selection into one undoable command before the sender returns.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>

#include "commands/PaintCommands.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/controlbar/ControlBar.h"
#include "commands/EditorHost.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace {

// Opens a frame on a one-rectangle icon and drives its control bar, checking the values shown, the
// attributes written and the undo steps counted. A test selects the rectangle, calls the bar or
// sends it an event, and reads the result at once, without running the event loop. The settings
// and the drawing options are shared by the whole process, so they are reset around each test.
class ControlBarReceiversTest : public frame_test::MainFrameFixture {
protected:
    void SetUp() override
    {
        // The reset comes before the frame opens, so the window starts from the default options
        // and not from those a previous test left.
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        WriteIconFile("sw-frame-bar-", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" "
                                       "viewBox=\"0 0 40 40\"><rect id=\"r1\" x=\"0\" y=\"0\" width=\"20\" "
                                       "height=\"30\" fill=\"#FF0000\" stroke=\"#000000\"/></svg>");
        ASSERT_NO_FATAL_FAILURE(OpenFrame(1200, 700));
    }
    void TearDown() override
    {
        // The base class tears down first, so whatever closing the window writes to the shared
        // options is reset as well.
        MainFrameFixture::TearDown();
        sw::SetCurrentSettings(sw::Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
    }
    wxlunasvg::SVGElement* Rect() { return frame->ActiveDocument()->GetElementModel()->getElementById("r1").element(); }
    // A missing attribute reads as an empty string, which the checks below use to show that
    // nothing was written.
    std::string Attr(const char* name) { return wxlunasvg::Element(Rect()).getAttribute(name); }
    // Leaves the rectangle as the sole selection and then refreshes, as the refresh carries its
    // values to the bar. It needs the rectangle to exist in the active document.
    void SelectRect()
    {
        frame->Layers().List()->DeselectAll();
        frame->Layers().List()->SelectElements({Rect()});
        frame->RefreshSelectionInfo();
    }
};

TEST_F(ControlBarReceiversTest, BarIsDockedAndShowsNothingSelected)
{
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(frame->PaneLayout().Manager().GetPane(wxS("ControlBar")).IsShown());
    sw::CurrentEditorHost().ClearSelection();
    frame->RefreshSelectionInfo();
    EXPECT_EQ(bar->GetSelectionText(), wxS("No Selection"));
    EXPECT_FALSE(bar->AreBoundsShown());
    EXPECT_FALSE(bar->IsFillRuleApplicable());
    wx_gui_test::KeepWindowShot(frame, wxS("frame-control-bar-editor"));
}

TEST_F(ControlBarReceiversTest, SelectionValuesReachTheBar)
{
    SelectRect();
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    EXPECT_EQ(bar->GetSelectionText(), wxS("Rectangle"));
    EXPECT_EQ(bar->GetFillColour(), wxColour(255, 0, 0, 255));
    EXPECT_TRUE(bar->AreBoundsShown());
    // Fields 2 and 3 hold the width and height, here 20 and 30 from the icon.
    EXPECT_DOUBLE_EQ(bar->GetBoundsSpin(2)->GetValue(), 20.0);
    EXPECT_DOUBLE_EQ(bar->GetBoundsSpin(3)->GetValue(), 30.0);
    // The fill rule comes from compound paths; a rectangle has none.
    EXPECT_FALSE(bar->IsFillRuleApplicable());
}

// The edits build on one another, and the undo count must grow by exactly one with each, so a new
// edit in the middle shifts the numbers after it.
TEST_F(ControlBarReceiversTest, EachEditOfTheSelectionIsOneUndoStep)
{
    SelectRect();
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    sw::CommandHistory& history = frame->Tools().History();

    // The width is written with two decimals, so 1.2345 becomes 1.23.
    bar->ApplyStrokeWidth(1.2345);
    EXPECT_EQ(history.UndoCount(), 1u);
    // The refresh after the edit takes the one selected element's width, as
    // written, into the drawing options.
    EXPECT_DOUBLE_EQ(swstyles::CurrentDrawingOptions().strokeWidth, 1.23);
    EXPECT_EQ(Attr("stroke-width"), "1.23");

    bar->ApplyOpacity(50);
    EXPECT_EQ(history.UndoCount(), 2u);
    // 50 percent is written as a fraction without the leading zero.
    EXPECT_EQ(Attr("opacity"), ".5");

    // The menu id carries the choice as an offset: first plus 1 gives line cap 1, which is written
    // as round.
    wxCommandEvent cap(wxEVT_MENU, sw::kLineCapMenuFirst + 1);
    bar->GetEventHandler()->ProcessEvent(cap);
    EXPECT_EQ(history.UndoCount(), 3u);
    EXPECT_EQ(Attr("stroke-linecap"), "round");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().lineCap, 1);

    bar->ApplyDash(wxS("4 2"), wxString(), 0, false);
    EXPECT_EQ(history.UndoCount(), 4u);
    EXPECT_EQ(Attr("stroke-dasharray"), "4 2");

    // The arguments are x, y, width and height. The size stays 20 by 30, so just the position
    // moves, from 0 to 10.
    bar->ApplySelectionBounds(10, 0, 20, 30);
    EXPECT_EQ(history.UndoCount(), 5u);
    EXPECT_EQ(Attr("x"), "10");

    bar->SetPaintTarget(0);
    // Target 0 is the fill. This colour, with alpha 0, is not written as a plain colour: the fill
    // becomes a url(# reference.
    bar->ApplyPaintColour(bar->GetPaintTarget(), wxColour(1, 2, 0, 0));
    EXPECT_EQ(history.UndoCount(), 6u);
    ASSERT_NE(history.UndoCount(), 0u);
    EXPECT_TRUE(Attr("fill").rfind("url(#", 0) == 0) << Attr("fill");

    // The same concrete colour again submits nothing.
    bar->ApplyPaintColour(bar->GetPaintTarget(), wxColour(0, 0, 255, 255));
    // Changing from the reference to opaque blue is step 7; repeating it leaves the count at 7.
    EXPECT_EQ(history.UndoCount(), 7u);
    bar->ApplyPaintColour(bar->GetPaintTarget(), wxColour(0, 0, 255, 255));
    EXPECT_EQ(history.UndoCount(), 7u);
}

TEST_F(ControlBarReceiversTest, ZeroWidthAlsoClearsTheStrokeOption)
{
    SelectRect();
    // Zero means no stroke, so the colour option becomes the no-paint value as well.
    frame->ControlBarControls().Bar()->ApplyStrokeWidth(0.0);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().strokeColour, sw::kNoPaintColour);
    // The element keeps no width of its own, which the refresh reads as the
    // default width.
    EXPECT_EQ(Attr("stroke-width"), "");
    EXPECT_DOUBLE_EQ(swstyles::CurrentDrawingOptions().strokeWidth, 1.0);
}

TEST_F(ControlBarReceiversTest, FillRuleReceiverNormalisesTheRule)
{
    SelectRect();
    // Surrounding spaces and letter case do not matter, and a recognised text wins over the
    // integer: nonzero with 1 still gives 0. For an unknown or empty text the integer decides, so
    // bogus with 1 gives even-odd and an empty text with 0 gives nonzero.
    const struct {
        const char* text;
        int integer;
        bool evenOdd;
        const char* attr;
    } cases[] = {{" EvenOdd ", 0, true, "evenodd"},
                 {"nonzero", 1, false, "nonzero"},
                 {"bogus", 1, true, "evenodd"},
                 {"", 0, false, "nonzero"}};
    for (const auto& c : cases) {
        wxCommandEvent event(sw::EVT_CONTROLBAR_FILL_RULE);
        event.SetString(wxString(c.text));
        event.SetInt(c.integer);
        frame->ControlBarControls().Bar()->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(swstyles::CurrentDrawingOptions().fillRule, c.evenOdd ? 1 : 0) << c.text;
        // The rule belongs to compound paths: a rectangle keeps none.
        EXPECT_EQ(Attr("fill-rule"), "") << c.text;
    }
}

TEST_F(ControlBarReceiversTest, PositionWithoutSelectionDoesNothing)
{
    sw::CurrentEditorHost().ClearSelection();
    frame->RefreshSelectionInfo();
    // With nothing selected the request must add no undo step and leave the rectangle at x 0.
    frame->ControlBarControls().Bar()->ApplySelectionBounds(10, 10, 5, 5);
    EXPECT_EQ(frame->Tools().History().UndoCount(), 0u);
    EXPECT_EQ(Attr("x"), "0");
}

}  // namespace

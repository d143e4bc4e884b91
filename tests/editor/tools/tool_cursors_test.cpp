// The cursors of the direct-selection and pen tools: their pictures put the
// tip on the hot spot, and each tool shows the right one in each situation.
#include <gtest/gtest.h>

#include <vector>

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/tools/DirectSelectionTool.h"
#include "editor/tools/PenTool.h"
#include "svg/model/Element.h"
#include "tools_window.h"

namespace {

using sw::DirectCursor;
using tools_test::DragTestWindow;

// A closed square with four corner anchors, and an open path whose middle
// anchor (15, 20) is smooth.
const wxString kCursorIcon =
    wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" viewBox=\"0 0 60 36\">"
        "<path id=\"square\" d=\"M0,0 L10,0 L10,10 L0,10 Z\" fill=\"none\" stroke=\"#000\"/>"
        "<path id=\"wave\" d=\"M0,20 C5,15 10,15 15,20 C20,25 25,25 30,20\" fill=\"none\" stroke=\"#000\"/>"
        "</svg>");

struct CursorPicture {
    const char* name;
    const wxString* svg;
    int size;
    int hotSpotX, hotSpotY;
};

const CursorPicture kPictures[] = {
    {"direct-arrow", &sw::SvgCursorDirectArrow, 22, 4, 2},
    {"direct-point", &sw::SvgCursorDirectPoint, 22, 2, 2},
    {"direct-add-point", &sw::SvgCursorDirectAddPoint, 22, 2, 1},
    {"direct-remove", &sw::SvgCursorDirectRemove, 22, 2, 2},
    {"direct-make-smooth", &sw::SvgCursorDirectMakeSmooth, 22, 2, 2},
    {"direct-make-corner", &sw::SvgCursorDirectMakeCorner, 22, 2, 2},
    {"direct-round-corner", &sw::SvgCursorDirectRoundCorner, 22, 2, 2},
    {"pen-nib", &sw::SvgCursorPenNib, 24, 5, 1},
    {"pen-close", &sw::SvgCursorPenClose, 24, 3, 0},
};

TEST(ToolCursors, PicturesPutTheTipOnTheHotSpot)
{
    for (const CursorPicture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const wxImage image = sw::RenderSvgToBitmap(*picture.svg, picture.size, picture.size, 0).ConvertToImage();
        ASSERT_TRUE(image.IsOk() && image.HasAlpha());
        const int x = picture.hotSpotX, y = picture.hotSpotY;
        // Drawn right under the hot spot, nothing two pixels left of it or
        // above it: the tip is what points.
        EXPECT_GT(image.GetAlpha(x, y + 1), 0);
        EXPECT_EQ(image.GetAlpha(x - 2, y), 0);
        if (y >= 2) {
            EXPECT_EQ(image.GetAlpha(x, y - 2), 0);
        }
        // Large, on a light and a dark ground, to look at.
        tools_test::KeepShot(sw::RenderSvgToBitmap(*picture.svg, 96, 96, 0xE8E8E8FFu),
                             wxString::FromUTF8(picture.name) + wxS("-light"));
        tools_test::KeepShot(sw::RenderSvgToBitmap(*picture.svg, 96, 96, 0x202020FFu),
                             wxString::FromUTF8(picture.name) + wxS("-dark"));
    }
}

TEST(ToolCursors, EachCursorIsMadeOnceAndDiffersFromTheOthers)
{
    std::vector<const wxCursor*> cursors;
    for (int i = 0; i < sw::kDirectCursorCount; ++i)
        cursors.push_back(&sw::DirectSelectionCursor(static_cast<DirectCursor>(i)));
    cursors.push_back(&sw::PenNibCursor());
    cursors.push_back(&sw::PenCloseCursor());
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        ASSERT_TRUE(cursors[i]->IsOk()) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(cursors[i]->IsSameAs(*cursors[j])) << i << " and " << j;
    }
    for (int i = 0; i < sw::kDirectCursorCount; ++i)
        EXPECT_EQ(&sw::DirectSelectionCursor(static_cast<DirectCursor>(i)), cursors[static_cast<std::size_t>(i)]);
    EXPECT_EQ(&sw::PenNibCursor(), cursors[sw::kDirectCursorCount]);
    EXPECT_EQ(&sw::PenCloseCursor(), cursors[sw::kDirectCursorCount + 1]);
}

// Moves the real pointer there and gives the cursor the canvas then shows.
wxCursor HoverAt(DragTestWindow& window, float x, float y)
{
    wxUIActionSimulator input;
    input.MouseMove(window.Screen(x, y));
    DragTestWindow::Settle();
    return window.canvas->GetCursor();
}

TEST(ToolCursors, DirectSelectionShowsWhatAClickWouldDo)
{
    DragTestWindow window(kCursorIcon);
    window.Use(6002);
    auto* tool = static_cast<sw::DirectSelectionTool*>(window.canvas->GetTool());
    const auto shows = [](DirectCursor which) { return sw::DirectSelectionCursor(which); };

    // Nothing selected: the arrow, also over a path.
    EXPECT_TRUE(HoverAt(window, 5, 0).IsSameAs(shows(DirectCursor::Arrow)));
    sw::ReplaceCanvasSelection({window.ById("square"), window.ById("wave")});
    tool->SyncEditedPaths();
    window.canvas->Refresh();
    DragTestWindow::Settle();

    // The corner widget of (10, 0) sits 1.8 units in along the bisector at
    // zoom 10.
    const float d = 1.8f / std::sqrt(2.f);
    struct Case {
        float x, y;
        bool alt, s;
        DirectCursor expected;
        const char* what;
    };
    const Case cases[] = {
        {30, 30, false, false, DirectCursor::Arrow, "empty canvas"},
        {10, 0, false, false, DirectCursor::Point, "corner anchor"},
        {10, 0, true, false, DirectCursor::Remove, "ALT over an anchor"},
        {10, 0, false, true, DirectCursor::MakeSmooth, "S over a corner anchor"},
        {15, 20, false, true, DirectCursor::MakeCorner, "S over a smooth anchor"},
        {15, 20, false, false, DirectCursor::Point, "smooth anchor"},
        {10, 15, false, false, DirectCursor::Point, "handle"},
        {5, 0, false, false, DirectCursor::AddPoint, "outline"},
        {5, 0, true, false, DirectCursor::Remove, "ALT over the outline"},
        {5, 0, false, true, DirectCursor::AddPoint, "S over the outline"},
        {10 - d, d, false, false, DirectCursor::RoundCorner, "corner widget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.alt && !c.s) {
            // Real motion for the plain cases, through the canvas.
            EXPECT_TRUE(HoverAt(window, c.x, c.y).IsSameAs(shows(c.expected)));
        }
        tool->UpdateHoverCursor(window.canvas->ScreenToClient(window.Screen(c.x, c.y)), c.alt, c.s);
        EXPECT_TRUE(window.canvas->GetCursor().IsSameAs(shows(c.expected)));
    }
    window.Shot(wxS("cursor-direct-hover"));
}

TEST(ToolCursors, PenShowsTheRingWhereAPressClosesOrContinues)
{
    DragTestWindow window(kCursorIcon);
    window.Use(6003);
    auto* pen = static_cast<sw::PenTool*>(window.canvas->GetTool());
    const wxCursor& nib = sw::PenNibCursor();
    const wxCursor& ring = sw::PenCloseCursor();

    EXPECT_TRUE(HoverAt(window, 40, 30).IsSameAs(nib));
    window.Click(40, 5);
    ASSERT_TRUE(pen->IsDrawing());
    // Near the first anchor before a segment exists: no closing yet.
    EXPECT_TRUE(HoverAt(window, 40.3f, 5).IsSameAs(nib));
    EXPECT_TRUE(HoverAt(window, 50, 5).IsSameAs(nib));
    window.Click(50, 5);
    EXPECT_TRUE(HoverAt(window, 40.3f, 5).IsSameAs(ring));
    EXPECT_EQ(window.canvas->GetCursorMessage(), wxS("Close path"));
    EXPECT_TRUE(HoverAt(window, 45, 15).IsSameAs(nib));
    // Pulling handles out of a new anchor shows the plain nib, even when the
    // pointer passes the first anchor.
    window.Drag(50, 15, 40.3f, 5, 0, [&] { EXPECT_TRUE(window.canvas->GetCursor().IsSameAs(nib)); });
    window.Shot(wxS("cursor-pen-drawing"));
    pen->FinishPath();
    ASSERT_FALSE(pen->IsDrawing());

    // Idle: the free ends of a selected open path take the ring, since a
    // press there continues it; a closed path's anchors do not.
    const std::vector<wxlunasvg::SVGElement*> shapes = window.Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    sw::ReplaceCanvasSelection({shapes.back(), window.ById("square")});
    EXPECT_TRUE(HoverAt(window, 40, 5).IsSameAs(ring));
    EXPECT_TRUE(HoverAt(window, 50, 15).IsSameAs(ring));
    EXPECT_TRUE(HoverAt(window, 50, 5).IsSameAs(nib)) << "a middle anchor";
    EXPECT_TRUE(HoverAt(window, 10, 0).IsSameAs(nib)) << "an anchor of a closed path";
    sw::ReplaceCanvasSelection({});
    EXPECT_TRUE(HoverAt(window, 40, 5).IsSameAs(nib)) << "nothing selected";
    window.Shot(wxS("cursor-pen-idle"));
}

}  // namespace

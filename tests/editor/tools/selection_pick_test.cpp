// What a click of the selection tool takes under each hit-test preference,
// and which cursor its hover shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "common/settings/Settings.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/tools/SelectionTool.h"
#include "svg/model/Element.h"
#include "tools_window.h"

namespace {

using tools_test::DragTestWindow;

// A red square with an invisible twin over it (its fill has no opacity),
// and a ring drawn by its stroke alone.
const wxString kPickIcon =
    wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"36\" viewBox=\"0 0 60 36\">"
        "<rect id=\"under\" x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#d02020\"/>"
        "<rect id=\"glass\" x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#2060d0\" fill-opacity=\"0\"/>"
        "<circle id=\"ring\" cx=\"40\" cy=\"18\" r=\"10\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\"/>"
        "</svg>");

std::string PickedId()
{
    const std::vector<wxlunasvg::SVGElement*> selected = sw::CanvasSelectedElements();
    if (selected.size() != 1)
        return selected.empty() ? std::string() : std::string("several");
    return selected.front()->getAttribute("id");
}

// Sets the preference for the scope of a test and puts the old one back.
class HitModeScope {
public:
    explicit HitModeScope(int mode) : m_saved(sw::CurrentSettings())
    {
        sw::Settings settings = m_saved;
        settings.selectionHitTestMode = mode;
        sw::SetCurrentSettings(settings);
    }
    ~HitModeScope() { sw::SetCurrentSettings(m_saved); }

    void Set(int mode)
    {
        sw::Settings settings = sw::CurrentSettings();
        settings.selectionHitTestMode = mode;
        sw::SetCurrentSettings(settings);
    }

private:
    sw::Settings m_saved;
};

TEST(SelectionPick, EachPressUsesTheHitModeSetAtThatTime)
{
    DragTestWindow window(kPickIcon);
    window.Use(6001);
    HitModeScope scope(1);
    struct Case {
        int mode;
        float x, y;
        const char* picked;  // empty: nothing
    };
    const Case cases[] = {
        // Visible pixels: the invisible fill lets the square under it be
        // taken, on its edge and inside; the ring only on its stroke.
        {1, 12, 12, "under"},
        {1, 2.3f, 12, "under"},
        {1, 50, 18, "ring"},
        {1, 40, 18, ""},
        {1, 45, 18, ""},
        // Wireframe: only outlines count, and the topmost outline wins even
        // when it draws nothing.
        {0, 12, 12, ""},
        {0, 2.3f, 12, "glass"},
        {0, 50, 18, "ring"},
        {0, 40, 18, ""},
        // Back to pixels without a new tool: read at the press.
        {1, 2.3f, 12, "under"},
    };
    for (const Case& c : cases) {
        scope.Set(c.mode);
        sw::ReplaceCanvasSelection({});
        window.Click(c.x, c.y);  // near the last press only after the double-click time
        EXPECT_EQ(PickedId(), c.picked) << "mode " << c.mode << " at " << c.x << "," << c.y;
    }
    window.Shot(wxS("pick-modes"));
    EXPECT_EQ(window.host.history.UndoCount(), 0u);
}

TEST(SelectionPick, DirectSelectionAlwaysPicksByOutline)
{
    DragTestWindow window(kPickIcon);
    HitModeScope scope(1);
    window.Use(6002);
    window.Click(12, 12);
    EXPECT_EQ(PickedId(), "");
    window.Click(2.3f, 12);
    EXPECT_EQ(PickedId(), "glass");
}

TEST(SelectionPick, HoverShowsTheToolsOwnCursors)
{
    DragTestWindow window(kPickIcon);
    window.Use(6001);
    const wxCursor& arrow = sw::SelectionArrowCursor();
    const wxCursor& rotation = sw::SelectionRotationCursor();
    ASSERT_TRUE(arrow.IsOk());
    ASSERT_TRUE(rotation.IsOk());
    EXPECT_FALSE(arrow.IsSameAs(rotation));
    // The pictures put what the hot spots point at there: the arrow's tip
    // at (4, 2) with nothing above or left of it, the turning arrow's
    // centre mark at (11, 11).
    const wxImage arrowImage = sw::RenderSvgToBitmap(sw::SvgCursorSelectionArrow, 22, 22, 0).ConvertToImage();
    const wxImage rotationImage = sw::RenderSvgToBitmap(sw::SvgCursorSelectionRotate, 22, 22, 0).ConvertToImage();
    ASSERT_TRUE(arrowImage.IsOk() && arrowImage.HasAlpha());
    ASSERT_TRUE(rotationImage.IsOk() && rotationImage.HasAlpha());
    EXPECT_GT(arrowImage.GetAlpha(4, 3), 0);
    EXPECT_EQ(arrowImage.GetAlpha(2, 0), 0);
    EXPECT_EQ(arrowImage.GetAlpha(1, 3), 0);
    EXPECT_GT(rotationImage.GetAlpha(11, 11), 0);
    tools_test::KeepShot(sw::RenderSvgToBitmap(sw::SvgCursorSelectionArrow, 88, 88, 0x88AACCFFu), wxS("cursor-arrow"));
    tools_test::KeepShot(sw::RenderSvgToBitmap(sw::SvgCursorSelectionRotate, 88, 88, 0x88AACCFFu),
                         wxS("cursor-rotation"));
    // Made once: the same object on every call.
    EXPECT_EQ(&arrow, &sw::SelectionArrowCursor());

    wxUIActionSimulator input;
    // Where the canvas last saw the pointer move: the cursor is chosen as it
    // handles that motion.
    wxPoint seen(-1, -1);
    window.canvas->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) {
        seen = event.GetPosition();
        event.Skip();
    });
    // The cursor the canvas shows once it has handled the pointer's move
    // there and the cursor it should show has come (or the wait for it ran
    // out).
    const auto hover = [&](float x, float y, const std::function<bool(const wxCursor&)>& expected) {
        const wxPoint screen = window.Screen(x, y);
        const wxPoint client = window.canvas->ScreenToClient(screen);
        input.MouseMove(screen);
        real_input::PumpUntil([&] { return seen == client; }, 30000);
        DragTestWindow::Settle();
        real_input::PumpUntil([&] { return expected(window.canvas->GetCursor()); }, 2000);
        return window.canvas->GetCursor();
    };
    const auto is = [](const wxCursor& wanted) {
        return [&wanted](const wxCursor& shown) { return shown.IsSameAs(wanted); };
    };
    // Nothing selected: the arrow everywhere.
    EXPECT_TRUE(hover(30, 30, is(arrow)).IsSameAs(arrow));
    sw::ReplaceCanvasSelection({window.ById("under")});
    window.canvas->Refresh();
    DragTestWindow::Settle();
    // Away from the box, in a rotation zone (16 px outside a corner at zoom
    // 10), and on a corner handle, which takes a stock sizing cursor.
    EXPECT_TRUE(hover(30, 30, is(arrow)).IsSameAs(arrow));
    EXPECT_TRUE(hover(23.6f, 23.6f, is(rotation)).IsSameAs(rotation));
    EXPECT_TRUE(hover(0.4f, 0.4f, is(rotation)).IsSameAs(rotation));
    const wxCursor handle = hover(22, 22, [&](const wxCursor& shown) {
        return shown.IsOk() && !shown.IsSameAs(arrow) && !shown.IsSameAs(rotation);
    });
    EXPECT_TRUE(handle.IsOk());
    EXPECT_FALSE(handle.IsSameAs(arrow));
    EXPECT_FALSE(handle.IsSameAs(rotation));
    window.Shot(wxS("pick-cursor"));
}

}  // namespace

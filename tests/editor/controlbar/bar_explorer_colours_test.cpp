/*
 * Runs a real control bar in a shown frame and checks two things: which of the three Explorer tool
 * bars is visible at a given panel width, and what colour menu commands do to the drawing options
 * and the recent colours. The width test resizes the frame and waits for the events to settle
 * before it looks. The colour test sends menu events straight to the bar, so no menu opens. That
 * test works on process-wide lists and options, which it clears or puts back at its end.
 */
#include "controlbar_wx_app.h"

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "common/settings/Settings.h"
#include "editor/controlbar/ColourMenu.h"
#include "editor/controlbar/ColourMenuForBar.h"
#include "editor/controlbar/ControlBar.h"
#include "styles/library/DrawingDefaults.h"

using namespace sw;

namespace {

// The frame must be declared before the bar, because members are initialised in this order and the
// bar takes the frame as its parent. The frame then owns the bar, so destroying the frame is
// enough.
struct BarFrame : ::testing::Test {
    wxFrame* frame = controlbar_test::NewBarFrame("Control bar", wxPoint(10, 10), wxSize(1400, 60));
    ControlBar* bar = new ControlBar(frame, wxID_ANY, nullptr);

    void SetUp() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 1, wxEXPAND);
        frame->SetSizer(sizer);
        bar->SetColourMenu(MakeControlBarColourMenu());
        frame->Show();
        controlbar_test::AwaitShown(frame);
    }
    void TearDown() override
    {
        // Destroy() on a frame only schedules the deletion; draining the events lets it happen
        // before the next test opens its own frame.
        frame->Destroy();
        real_input::Drain();
    }
};

TEST_F(BarFrame, ExplorerFaceFollowsItsWidth)
{
    // Made on the first switch to the Explorer.
    EXPECT_FALSE(bar->explorerToolBars[0]);
    bar->SetWorkspace(true);
    real_input::PumpUntil(
        [&] { return bar->explorerToolBars[0] && bar->explorerToolBars[1] && bar->explorerToolBars[2]; });
    controlbar_test::AwaitDrawn(frame);
    ASSERT_TRUE(bar->explorerToolBars[0] && bar->explorerToolBars[1] && bar->explorerToolBars[2]);
    const int full = bar->explorerFullWidth;
    const int compact = bar->explorerCompactWidth;
    // The gap has to be real: the row full - 1 expects the compact face, which needs full - 1 to
    // be no less than compact.
    ASSERT_GT(full, compact);
    // The panel gets whatever the rest of the bar leaves; grow or shrink the
    // frame until the panel is exactly as wide as asked.
    const auto panelWidthTo = [&](int width) {
        // The frame changes by the difference the panel is off: a panel at 900 that should be 880
        // shrinks the frame by 20. The loop measures again after each step, as one resize may not
        // land exactly.
        for (int tries = 0; tries < 4; ++tries) {
            const int now = bar->GetExplorerPanel()->GetClientSize().GetWidth();
            if (now == width)
                return true;
            frame->SetClientSize(frame->GetClientSize().GetWidth() + width - now, 44);
            // A window manager answers the resize some time later.
            // The bar picks its face in the panel's size event.
            real_input::PumpUntil([&] { return bar->GetExplorerPanel()->GetClientSize().GetWidth() != now; });
            real_input::Drain();
        }
        return bar->GetExplorerPanel()->GetClientSize().GetWidth() == width;
    };
    // The rows sit on the edges: exactly full still shows face 0, one pixel less shows face 1, and
    // one below compact shows face 2. The last row widens the bar again to see that the full face
    // returns; its null shot keeps no picture.
    const struct {
        int width;
        int variant;
        const char* shot;
    } widths[] = {{full, 0, "bar-explorer-full"},
                  {full - 1, 1, "bar-explorer-compact"},
                  {compact - 1, 2, "bar-explorer-minimal"},
                  {full + 10, 0, nullptr}};
    for (const auto& w : widths) {
        ASSERT_TRUE(panelWidthTo(w.width)) << w.width;
        EXPECT_EQ(bar->explorerVariant, w.variant) << w.width;
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(bar->explorerToolBars[v]->IsShown(), v == w.variant) << w.width;
        if (w.shot)
            wx_gui_test::KeepWindowShot(frame, w.shot);
    }
}

TEST_F(BarFrame, ColourMenuCommandsApplyAndRemember)
{
    // A copy, not a reference, as the commands below change the live options.
    const swstyles::DrawingOptions saved = swstyles::CurrentDrawingOptions();
    RecentColours().clear();
    LoadedColorPalettes().clear();
    LoadedColorPalettes().resize(1);
    LoadedColorPalettes()[0].colors = {{12, 34, 56, 255}};
    LoadedColorPalettes()[0].swatchNames = {"Sea"};

    // Target 1 is the stroke and target 0 the fill. Command 8000 picks the palette's only swatch;
    // 8001 further down has no swatch behind it.
    bar->SetPaintTarget(1);
    wxCommandEvent swatch(wxEVT_MENU, 8000);
    bar->GetEventHandler()->ProcessEvent(swatch);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().strokeColour, sw::Colour(12, 34, 56, 255));
    ASSERT_FALSE(RecentColours().empty());
    EXPECT_EQ(RecentColours().front(), sw::Colour(12, 34, 56, 255));

    bar->SetPaintTarget(0);
    wxCommandEvent none(wxEVT_MENU, kColourMenuNone);
    bar->GetEventHandler()->ProcessEvent(none);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, sw::kNoPaintColour);
    EXPECT_EQ(RecentColours().size(), 1u) << "markers are not remembered";

    wxCommandEvent gone(wxEVT_MENU, 8001);
    bar->GetEventHandler()->ProcessEvent(gone);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, sw::kNoPaintColour) << "a vanished swatch does nothing";
    swstyles::CurrentDrawingOptions() = saved;
    LoadedColorPalettes().clear();
}

}  // namespace

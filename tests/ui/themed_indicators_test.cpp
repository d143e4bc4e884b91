/*
 * Checks the progress bar, the two-sided switch, the busy spinner and the shared interface font.
 * Bars and glyphs are drawn into bitmaps and read pixel by pixel, while presses come from the real
 * pointer on a shown window. The pane colours source, the spinner artwork and the main window are
 * state shared by the whole program, so a test that changes one puts it back or clears it.
 */
#include "dialog_input_support.h"
#include "themed_test_support.h"

#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceWindows.h"
#include "ui/SvgBitmaps.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/ThemedIndicators.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

using namespace sw;

namespace {

// The four colours must stay distinct: a column counts as filled when its pixel is not the track's
// colour, and the cases tell the bar's states apart by the other three.
const wxColour kTrack(220, 220, 220);
const wxColour kFill(0, 120, 215);
const wxColour kHigh(230, 160, 0);
const wxColour kFull(30, 170, 60);

wxImage DrawProgress(qvProgressBar& bar, int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the DC's hold on the bitmap before the bitmap is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        bar.DrawBar(dc, wxSize(width, height));
    }
    return bitmap.ConvertToImage();
}

// Reads the middle row only, so it counts columns and does not show where they lie; the test
// probes column 0 for that.
int FilledColumns(const wxImage& image)
{
    int filled = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (!themed_test::PixelIs(image, x, image.GetHeight() / 2, kTrack.Red(), kTrack.Green(), kTrack.Blue()))
            ++filled;
    return filled;
}

}  // namespace

TEST(ThemedProgressBar, FillWidthAndColourByValue)
{
    wxFrame frame(nullptr, wxID_ANY, "progress");
    // Widths are rounded: 101 * 1 / 2 = 50.5 gives 51, and 100 * 699 / 1000 = 69.9 gives 70. The
    // colour follows the value and not the width, since 699 of 1000 keeps the plain fill while 7
    // of 10, also 70 columns, is already high. Values outside the range are cut to it, so 15 of 10
    // is full and -3 is empty. A range of 0 with value 1 draws a full bar.
    struct Case {
        int range, value, width;
        int filled;
        wxColour colour;
    } const cases[] = {
        {2, 1, 101, 51, kFill},  {10, 7, 100, 70, kHigh}, {10, 10, 100, 100, kFull}, {1000, 699, 100, 70, kFill},
        {10, 15, 80, 80, kFull}, {10, -3, 80, 0, kFill},  {0, 1, 50, 50, kFull},     {1, 0, 50, 0, kFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.range << " at " << c.width);
        auto* bar = new qvProgressBar(&frame, c.range, kTrack, kFill, kHigh, kFull);
        bar->SetValue(c.value);
        const wxImage image = DrawProgress(*bar, c.width, 16);
        EXPECT_EQ(FilledColumns(image), c.filled);
        EXPECT_EQ(bar->CurrentFillColour(), c.colour);
        // An empty bar has no filled pixel at column 0 to compare.
        if (c.filled > 0) {
            EXPECT_TRUE(themed_test::PixelIs(image, 0, 8, c.colour.Red(), c.colour.Green(), c.colour.Blue()));
        }
        bar->Destroy();
    }
    EXPECT_EQ(ProgressFillWidth(101, 1, 2), 51);
}

TEST(ThemedToggleButton, OneButtonEventPerPressNoneOnRelease)
{
    wxFrame frame(nullptr, wxID_ANY, "switch", wxPoint(30, 30), wxSize(260, 80));
    auto* panel = new wxPanel(&frame);
    auto* toggle = new qvToggleButton(panel, 321, "Editor", "Explorer", wxSize(200, 30));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toggle, 0, wxALL, 10);
    panel->SetSizer(sizer);
    bool flag = false;
    // The switch writes its state into this variable, so the flag must follow every press below.
    toggle->BindFlag(&flag);
    int presses = 0;
    panel->Bind(
        wxEVT_BUTTON,
        [&](wxCommandEvent& e) {
            EXPECT_EQ(e.GetEventObject(), toggle);
            // The event does not carry the new state; a handler reads it from IsOn() or the bound
            // flag.
            EXPECT_EQ(e.GetInt(), 0);
            ++presses;
        },
        321);
    frame.Show();
    frame.Raise();
    dialog_input::WaitShown(&frame);

    // The pointer stays at this point for both presses. The first turns the switch on and the
    // second off again, so a press flips the state whichever side it hits.
    dialog_input::MovePointer(toggle->ClientToScreen(wxPoint(60, 15)));
    dialog_input::PressButton();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(toggle->IsOn());
    // Pressed and on are separate states: the release below ends the first and leaves the second.
    EXPECT_TRUE(toggle->IsPressed());
    EXPECT_TRUE(flag);
    dialog_input::ReleaseButton();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(toggle->IsPressed());
    wxUIActionSimulator sim;
    // A whole click, press and release together, may add only one event.
    sim.MouseClick();
    dialog_input::Settle();
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(flag);
}

// A switch found by a name of its own is still read by its sides (a reader
// never hears the name code looks it up by), unless its owner says what it
// is called.
TEST(ThemedToggleButton, SpokenNameIsNeverTheWindowsName)
{
    wxFrame frame(nullptr, wxID_ANY, "switch", wxPoint(30, 30), wxSize(260, 80));
    auto* toggle = new qvToggleButton(&frame, wxID_ANY, "Libraries", "This Icon", wxSize(200, 30));
    toggle->SetName("styles.scope");
    frame.Show();
    dialog_input::WaitShown(&frame);
    // Off means that the first label is selected, on the second. The platform's lookup must give
    // the same words as the control.
    EXPECT_EQ(toggle->AccessibleName(), "Libraries or This Icon: Libraries selected");
    EXPECT_EQ(swplatform::AccessibleName(*toggle), "Libraries or This Icon: Libraries selected");
    toggle->SetOn(true);
    EXPECT_EQ(toggle->AccessibleName(), "Libraries or This Icon: This Icon selected");
    // The owner's words replace the whole phrase, so they have to name the selected side
    // themselves.
    toggle->SetSpokenName("Workspace switch: This Icon selected");
    EXPECT_EQ(toggle->AccessibleName(), "Workspace switch: This Icon selected");
    EXPECT_EQ(toggle->GetName(), "styles.scope");
}

TEST(ThemedToggleButton, GlyphStartsAfterTheIndentWithoutALeftLabel)
{
    wxFrame frame(nullptr, wxID_ANY, "glyph");
    const wxColour pane(32, 32, 32);
    // The source refers to the local colour, so it must be removed before the test returns, as is
    // done after the loop.
    SetThemedPaneColoursSource([&] { return ThemedPaneColours{pane, wxColour(230, 230, 234)}; });
    for (int indent : {0, 7}) {
        SCOPED_TRACE(indent);
        auto* toggle = new qvToggleButton(&frame, wxID_ANY, "", "Right", wxSize(120, 24));
        toggle->SetLabelIndent(indent);
        wxBitmap bitmap(120, 24, 24);
        {
            wxMemoryDC dc(bitmap);
            toggle->DrawSwitch(dc, wxSize(120, 24));
        }
        const wxImage image = bitmap.ConvertToImage();
        // Scans columns from the left for the first pixel that differs from the pane. With an
        // indent of 7 it should be column 12, give or take one. If nothing is drawn the value
        // stays -1 and the check fails.
        int first = -1;
        for (int x = 0; x < image.GetWidth() && first < 0; ++x)
            for (int y = 0; y < image.GetHeight(); ++y)
                if (!themed_test::PixelIs(image, x, y, pane.Red(), pane.Green(), pane.Blue(), 8)) {
                    first = x;
                    break;
                }
        // The glyph's round end antialiases into the column before it.
        EXPECT_NEAR(first, indent + 5, 1);
        toggle->Destroy();
    }
    SetThemedPaneColoursSource(nullptr);
    auto* negative = new qvToggleButton(&frame, wxID_ANY, "L", "R", wxSize(50, 20));
    // A negative indent is stored as 0.
    negative->SetLabelIndent(-4);
    EXPECT_EQ(negative->GetLabelIndent(), 0);
}

TEST(ThemedBusySpinner, SixteenPixelSpinnerHoldsTwelveFramesOfFiveBitmaps)
{
    wxFrame frame(nullptr, wxID_ANY, "spinner");
    auto* spinner = new wxAnimatedBitmapCtrl(&frame, wxID_ANY, wxDefaultPosition, wxSize(16, 16));
    EXPECT_EQ(spinner->GetFrameCount(), 12u);
    EXPECT_TRUE(spinner->IsAnimating());
    const auto bitmaps = BuildBusyStripFrameBitmaps(BusySpinnerSvg, 16);
    ASSERT_EQ(bitmaps.size(), 12u);
    // The sides are 16 pixels at scales of 1, 1.25, 1.5, 2 and 3.
    const int sides[] = {16, 20, 24, 32, 48};
    for (const auto& frameBitmaps : bitmaps) {
        ASSERT_EQ(frameBitmaps.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(frameBitmaps[i].GetWidth(), sides[i]);
            EXPECT_EQ(frameBitmaps[i].GetHeight(), sides[i]);
        }
    }
    EXPECT_EQ(spinner->GetFrame(0).GetDefaultSize(), wxSize(16, 16));
}

// A second spinner of the same artwork and size takes the frames the first
// one drew; another size, or the artwork of another theme, gets its own.
TEST(ThemedBusySpinner, SpinnersShareTheirFramesUntilArtworkOrSizeChanges)
{
    wxFrame frame(nullptr, wxID_ANY, "spinner");
    const auto made = [&](int side) {
        return new wxAnimatedBitmapCtrl(&frame, wxID_ANY, wxDefaultPosition, wxSize(side, side));
    };
    wxAnimatedBitmapCtrl* first = made(16);
    wxAnimatedBitmapCtrl* second = made(16);
    ASSERT_EQ(first->GetFrameCount(), second->GetFrameCount());
    // IsSameAs() tells whether two bundles share the same data and does not compare pixels, so
    // equal pictures drawn twice would fail here.
    for (size_t i = 0; i < first->GetFrameCount(); ++i)
        EXPECT_TRUE(first->GetFrame(i).IsSameAs(second->GetFrame(i))) << i;
    wxAnimatedBitmapCtrl* larger = made(24);
    ASSERT_GT(larger->GetFrameCount(), 0u);
    EXPECT_EQ(larger->GetFrame(0).GetDefaultSize(), wxSize(24, 24));
    EXPECT_FALSE(larger->GetFrame(0).IsSameAs(first->GetFrame(0)));

    const wxString artwork = BusySpinnerSvg;
    // The added attribute changes the text of the artwork but nothing that is drawn, so new frames
    // must come from the changed text. The shared string is restored right after the spinner is
    // made, before any check can leave the test.
    BusySpinnerSvg.Replace("<svg", "<svg data-theme=\"other\"", false);
    wxAnimatedBitmapCtrl* themed = made(16);
    BusySpinnerSvg = artwork;
    ASSERT_EQ(themed->GetFrameCount(), first->GetFrameCount());
    EXPECT_FALSE(themed->GetFrame(0).IsSameAs(first->GetFrame(0)));
    EXPECT_EQ(themed->GetFrame(0).GetDefaultSize(), wxSize(16, 16));
}

TEST(ThemedUiFont, MadeOnceFromTheMainWindow)
{
    wxFrame frame(nullptr, wxID_ANY, "main");
    SetInterfaceMainWindow(&frame);
    const wxFont& font = GetThemedUiFont();
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetPixelSize().GetHeight(), 13);
    EXPECT_EQ(font.GetNumericWeight(), 500);
    // Compares addresses: each call must return the same font object, not an equal copy.
    EXPECT_EQ(&GetThemedUiFont(), &font);
    // Cleared while the frame still exists, so no pointer to a destroyed window is left behind.
    // The font must stay the same object without a main window.
    SetInterfaceMainWindow(nullptr);
    EXPECT_EQ(&GetThemedUiFont(), &font);
}

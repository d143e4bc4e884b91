// Runs the sampler over windows of known colours on the virtual display and
// drives it with real pointer and key input.
#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "ui/support/ModalDriver.h"
#include "editor/sampler/ScreenColorSampler.h"
#include "editor/sampler/sampler_run_support.h"
#include "editor/sampler/sampler_wx_app.h"

namespace {

using sampler_test::ColourBoard;
using sampler_test::kLeftColour;
using sampler_test::kRightColour;
using sampler_test::Pause;
using sampler_test::RunScripted;
using sampler_test::ScreenArea;

// One click to try: the panel to aim at, the mouse button to press and the result expected. Panel
// and button vary together, so the two rows cover both colours and both button codes.
struct PickCase {
    const char* name;
    bool rightPanel;
    bool rightButton;
    wxColour expected;
    // Expected value of the result's button field: 0 for the left button, 1 for the right.
    int button;
};

// Each case builds a fresh board and sampler, because a sampler runs once: a second Run hands back
// the first result. The pointer move is handled before the click is sent, so the sampler's window
// has already followed the pointer when the press arrives.
TEST(SamplerRun, ClickReturnsTheExactColourAndButton)
{
    const PickCase cases[] = {
        {"left button over the left panel", false, false, kLeftColour, 0},
        {"right button over the right panel", true, true, kRightColour, 1},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColourBoard board;
        const wxPoint target = c.rightPanel ? board.RightCentre() : board.LeftCentre();
        sw::ScreenColorSampler sampler(board.Frame(), nullptr);
        const sw::ScreenColorSampleResult result = RunScripted(sampler, [&](sw::ScreenColorSampler&) {
            wxUIActionSimulator input;
            input.MouseMove(target);
            Pause();
            input.MouseClick(c.rightButton ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
            Pause();
        });
        EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Picked);
        EXPECT_EQ(result.button, c.button);
        EXPECT_EQ(wxColour(result.red, result.green, result.blue), c.expected)
            << sw::FormatSampledColour(result.red, result.green, result.blue).utf8_string();
        EXPECT_EQ(sampler.GetSamplerWindow(), nullptr) << "the window outlives the run";
    }
}

// The script reads the run's state while the button is still down, since the run is over by the
// time RunScripted returns. No watchdog flag is passed, so a run that went on after the release
// fails the test there, whatever status it ends with.
TEST(SamplerRun, EscapeDuringPressCancelsAtTheRelease)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    bool runningAfterEscape = false;
    const sw::ScreenColorSampleResult result = RunScripted(sampler, [&](sw::ScreenColorSampler& s) {
        wxUIActionSimulator input;
        input.MouseMove(board.LeftCentre());
        Pause();
        input.MouseDown(wxMOUSE_BTN_LEFT);
        Pause();
        input.Char(WXK_ESCAPE);
        Pause();
        // The run waits for the release, so it does not reach the window below.
        runningAfterEscape = !s.IsRunDone();
        // Ends the run, and leaves no button held on the display that the later tests share.
        input.MouseUp(wxMOUSE_BTN_LEFT);
        Pause();
    });
    EXPECT_TRUE(runningAfterEscape);
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
}

// With the left button held, a whole press and release of the right button must leave the run
// open: that release does not complete the press the left button began.
TEST(SamplerRun, ReleaseOfTheOtherButtonPicksNothing)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    bool stillRunning = false;
    const sw::ScreenColorSampleResult result = RunScripted(sampler, [&](sw::ScreenColorSampler& s) {
        wxUIActionSimulator input;
        input.MouseMove(board.LeftCentre());
        Pause();
        input.MouseDown(wxMOUSE_BTN_LEFT);
        Pause();
        input.MouseDown(wxMOUSE_BTN_RIGHT);
        input.MouseUp(wxMOUSE_BTN_RIGHT);
        Pause();
        stillRunning = !s.IsRunDone();
        // Escape comes while the left button is still down, so the release after it ends the run
        // as cancelled instead of picking the left panel's colour.
        input.Char(WXK_ESCAPE);
        input.MouseUp(wxMOUSE_BTN_LEFT);
        Pause();
    });
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
}

// With no press pending there is no release to wait for, so the key alone has to end the run.
// RunScripted fails the test if the watchdog had to do it.
TEST(SamplerRun, EscapeAloneCancels)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    const sw::ScreenColorSampleResult result = RunScripted(sampler, [&](sw::ScreenColorSampler&) {
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
        Pause();
    });
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
}

// The sampler's window is titled in the interface language: a reader names
// it by its title.
TEST(SamplerRun, TheWindowsTitleIsInTheInterfaceLanguage)
{
    // A null language installs no translations, so the title is then the untranslated text. That
    // row comes second and relies on the reset at the end of the first.
    struct Case {
        const char* language;
        const char* title;
    };
    const Case cases[] = {
        {"de", "Shapewright: Bildschirm-Pipette"},
        {nullptr, "Shapewright screen color sampler"},
    };
    // The catalogs are looked up beside the test program: for a program at /x/bin/tests the prefix
    // is /x/bin/locale. It must be registered before AddCatalog searches for the German catalog.
    const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + wxS("/locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "en");
        if (c.language) {
            // wxTranslations::Set takes ownership, so nothing here deletes the object. It is
            // installed before Run creates the sampler's window, whose title is looked up in it.
            auto* translations = new wxTranslations;
            translations->SetLanguage(wxString::FromUTF8(c.language));
            wxTranslations::Set(translations);
            ASSERT_TRUE(translations->AddCatalog(wxS("Shapewright"))) << folder.utf8_string();
        }
        ColourBoard board;
        sw::ScreenColorSampler sampler(board.Frame(), nullptr);
        std::string title;
        const sw::ScreenColorSampleResult result = RunScripted(sampler, [&](sw::ScreenColorSampler& s) {
            // The title is taken from the GTK window itself and copied at once, because both the
            // window and GTK's string are gone after the run.
            if (wxWindow* window = s.GetSamplerWindow())
                if (const gchar* text = gtk_window_get_title(GTK_WINDOW(window->GetHandle())))
                    title = text;
            wxUIActionSimulator input;
            input.Char(WXK_ESCAPE);
            Pause();
        });
        // Deletes the German translations, so that the next case and the later tests see
        // untranslated text again.
        wxTranslations::Set(nullptr);
        EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
        EXPECT_EQ(title, c.title);
    }
}

// The script sends no input after hiding the owner, so the run has to notice the change by itself
// before RunScripted's watchdog fires at 8000 ms.
TEST(SamplerRun, HidingTheOwnerCancelsWithinATimerPeriod)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    const sw::ScreenColorSampleResult result =
        RunScripted(sampler, [&](sw::ScreenColorSampler&) { board.Frame()->Hide(); });
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
}

// Asks GDK about the default seat's pointer, so it tells of grabs made through GDK in this
// program.
bool PointerGrabbed()
{
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    return gdk_display_device_is_grabbed(gdk_display_get_default(), pointer);
}

// The application asks to quit while the sampler runs from its main loop:
// the run ends at once without a pick, lets go of the pointer and removes
// its window, and the main loop then ends as asked.
TEST(SamplerRun, QuitRequestEndsTheRunAndReachesTheMainLoop)
{
    const struct {
        const char* name;
        bool buttonHeld;  // a press is pending when the request comes
    } cases[] = {{"pointer idle", false}, {"button held", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColourBoard board;
        sw::ScreenColorSampler sampler(board.Frame(), nullptr);
        sw::ScreenColorSampleResult result;
        result.status = sw::ScreenColorSampleResult::Picked;  // must be overwritten
        bool returned = false;
        bool runningAtQuit = false;
        bool grabbedAtQuit = false;
        // Starts as true, so that the check below passes only on a real reading taken after the
        // loop.
        bool grabbedAfterRun = true;
        bool watchdogFired = false;
        // RunScripted calls Run directly, but here Run must be nested in the main loop, so the
        // timers are set by hand. The start timer fires after 1 ms and its handler stays inside
        // Run; quit follows 20 ms later, the watchdog at 6000 ms and the last resort 300 ms after
        // that.
        wxTimer start;
        wxTimer quit;
        wxTimer watchdog;
        wxTimer lastResort;
        start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Due at the run's first turn of its own loop, grab and window up.
            quit.StartOnce(20);
            result = sampler.Run();
            returned = true;
        });
        quit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Shows that the request came during a real run; without this, a run that had ended
            // early would also look cancelled.
            runningAtQuit = !sampler.IsRunDone() && sampler.GetSamplerWindow() != nullptr;
            grabbedAtQuit = PointerGrabbed();
            wxUIActionSimulator input;
            if (c.buttonHeld) {
                input.MouseMove(board.LeftCentre());
                input.MouseDown(wxMOUSE_BTN_LEFT);
                wx_gui_test::SyncWithDisplayServer();
            }
            // This is aimed at the application's main loop, while the active loop is the sampler's
            // own. MainLoop cannot return before the nested Run does, so the sampler has to notice
            // the request.
            wxTheApp->ExitMainLoop();
        });
        // A run that ignores the request is ended by force, and so is a main
        // loop that never heard of it, so that a fault fails instead of hangs.
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            watchdogFired = true;
            sampler.CancelRun();
            lastResort.StartOnce(300);
        });
        lastResort.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->ScheduleExit(0);
        });
        start.StartOnce(1);
        watchdog.StartOnce(6000);
        wxTheApp->MainLoop();
        // Both timers are stopped before Pause, which handles events and could otherwise let one
        // of them fire late.
        watchdog.Stop();
        lastResort.Stop();
        Pause();
        grabbedAfterRun = PointerGrabbed();
        // The button goes up only after the grab was read, so the release cannot be what ended the
        // grab. It also leaves the button up for the next test.
        if (c.buttonHeld) {
            wxUIActionSimulator().MouseUp(wxMOUSE_BTN_LEFT);
            Pause();
        }
        EXPECT_FALSE(watchdogFired) << "the run went on after the quit request";
        EXPECT_TRUE(runningAtQuit);
        EXPECT_TRUE(grabbedAtQuit);
        EXPECT_TRUE(returned);
        EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
        // Tells a cancel caused by a quit request from other cancels; ClosingTheOwnerEndsTheRun
        // expects false here.
        EXPECT_TRUE(sampler.WasQuitRequested());
        EXPECT_FALSE(grabbedAfterRun) << "the grab outlived the run";
        EXPECT_EQ(sampler.GetSamplerWindow(), nullptr);
    }
}

// Closing the owner's window while the run is open takes the sampler window
// with it (it is a child of that window): the run ends cancelled and clean.
TEST(SamplerRun, ClosingTheOwnerEndsTheRun)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    const sw::ScreenColorSampleResult result = RunScripted(sampler, [&](sw::ScreenColorSampler&) {
        // Destroying a top-level window is deferred, so Pause lets it happen while the run is
        // open. The board holds its frame by a weak reference and copes with the loss, but
        // LeftCentre and RightCentre read panels that die with the frame and must not be called
        // after this.
        board.Frame()->Destroy();
        Pause();
    });
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Cancelled);
    EXPECT_EQ(sampler.GetSamplerWindow(), nullptr);
    EXPECT_FALSE(sampler.WasQuitRequested());
    EXPECT_FALSE(PointerGrabbed());
}

TEST(SamplerRun, NoRunWithoutOwnerOrTwice)
{
    // Run is called without a watchdog here, so with no owner it has to return at once rather than
    // enter a loop.
    sw::ScreenColorSampler orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.Run().status, sw::ScreenColorSampleResult::Cancelled);
    EXPECT_EQ(orphan.GetSamplerWindow(), nullptr);

    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    const sw::ScreenColorSampleResult first = RunScripted(sampler, [&](sw::ScreenColorSampler&) {
        wxUIActionSimulator input;
        // A left click over the right panel: the colour follows the pointer, not the button.
        input.MouseMove(board.RightCentre());
        Pause();
        input.MouseClick(wxMOUSE_BTN_LEFT);
        Pause();
    });
    ASSERT_EQ(first.status, sw::ScreenColorSampleResult::Picked);
    // A second call neither grabs nor shows anything again.
    const sw::ScreenColorSampleResult second = sampler.Run();
    EXPECT_EQ(second.status, first.status);
    // The stored colour comes back too, not just the status, though no input was sent for this
    // call.
    EXPECT_EQ(wxColour(second.red, second.green, second.blue), kRightColour);
    EXPECT_EQ(sampler.GetSamplerWindow(), nullptr);
}

// The rectangle, the colour state and the screen pixels are collected inside the script, while the
// window exists, and checked after the run. Paints are flushed before the screen is read, or the
// image could show an older frame.
TEST(SamplerRun, MagnifierShowsThePixelUnderThePointer)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    wxRect preview;
    wxImage shown;
    bool valid = false;
    RunScripted(sampler, [&](sw::ScreenColorSampler& s) {
        wxUIActionSimulator input;
        input.MouseMove(board.LeftCentre());
        Pause();
        wx_gui_test::FlushWindowPaints(s.GetSamplerWindow());
        preview = s.GetPreviewRect();
        valid = s.IsColourValid();
        shown = ScreenArea(preview);
        wx_gui_test::KeepWindowShot(s.GetSamplerWindow(), wxS("sampler_magnifier"));
        input.Char(WXK_ESCAPE);
        Pause();
    });
    ASSERT_TRUE(valid);
    const wxPoint centre = board.LeftCentre();
    // The magnifier sits 28 pixels right of and below the pointer, in screen coordinates. Its
    // width is nine cells of 16 plus a margin of 12 on each side: 144 + 24 = 168. The remaining
    // height under the grid holds the label.
    EXPECT_EQ(preview, wxRect(centre.x + 28, centre.y + 28, 168, 184));
    ASSERT_TRUE(shown.IsOk());
    // The white frame, the black panel, and the marked centre cell (the
    // fifth of nine, inside its white and black frames) in the sampled colour.
    EXPECT_EQ(wxColour(shown.GetRed(0, 0), shown.GetGreen(0, 0), shown.GetBlue(0, 0)), *wxWHITE);
    EXPECT_EQ(wxColour(shown.GetRed(5, 170), shown.GetGreen(5, 170), shown.GetBlue(5, 170)), *wxBLACK);
    // Middle of the fifth cell: 12 of margin, four cells of 16, then half a cell, which gives 84.
    // The cell is on the grid's diagonal, so one number serves for x and y.
    const int cell = 12 + 16 * 4 + 8;
    EXPECT_EQ(wxColour(shown.GetRed(cell, cell), shown.GetGreen(cell, cell), shown.GetBlue(cell, cell)), kLeftColour);
    // The same cell's left edge, at x = 12 + 64 = 76 and half way down, where its white frame
    // runs.
    EXPECT_EQ(
        wxColour(shown.GetRed(12 + 16 * 4, cell), shown.GetGreen(12 + 16 * 4, cell), shown.GetBlue(12 + 16 * 4, cell)),
        *wxWHITE);
    // Some white label text sits in the strip under the magnifier.
    bool labelInk = false;
    // The grid ends at row 156, so rows 160 to 180 lie below it. The ranges stop short of the
    // magnifier's outer edge, whose white frame would otherwise count as label text.
    for (int y = 160; y < 181 && !labelInk; ++y)
        for (int x = 4; x < 164 && !labelInk; ++x)
            labelInk = shown.GetRed(x, y) > 200 && shown.GetGreen(x, y) > 200 && shown.GetBlue(x, y) > 200;
    EXPECT_TRUE(labelInk);
}

}  // namespace

namespace {

// At the desktop's corners the magnifier shows the corner pixels, the marked
// cell moving to the grid's matching corner instead of reading off-screen.
TEST(SamplerRun, MagnifierAtTheDesktopCorners)
{
    ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    struct Corner {
        const char* name;
        bool bottomRight;
        wxRect preview;
        wxImage shown;
    };
    Corner corners[] = {{"top-left", false, {}, {}}, {"bottom-right", true, {}, {}}};
    RunScripted(sampler, [&](sw::ScreenColorSampler& s) {
        wxUIActionSimulator input;
        const wxRect desktop = s.GetVirtualScreen();
        for (Corner& corner : corners) {
            // GetBottomRight is the last pixel inside the rectangle, not one past it: a desktop
            // 1280 wide from 0 gives x = 1279.
            input.MouseMove(corner.bottomRight ? desktop.GetBottomRight() : desktop.GetTopLeft());
            Pause();
            wx_gui_test::FlushWindowPaints(s.GetSamplerWindow());
            corner.preview = s.GetPreviewRect();
            corner.shown = ScreenArea(corner.preview);
        }
        input.Char(WXK_ESCAPE);
        Pause();
    });
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.name);
        ASSERT_TRUE(corner.shown.IsOk());
        // The marked cell's white frame: its left edge at column 0 or 8.
        const int cellLeft = 12 + (corner.bottomRight ? 16 * 8 : 0);
        // At the top left the cell starts at 12 and its middle is 20; at the bottom right they are
        // 140 and 148. The marked cell is on the diagonal in both cases, so this middle is used as
        // the row.
        const int middle = cellLeft + 8;
        EXPECT_EQ(wxColour(corner.shown.GetRed(cellLeft, middle), corner.shown.GetGreen(cellLeft, middle),
                           corner.shown.GetBlue(cellLeft, middle)),
                  *wxWHITE);
        // The left edge of the cell at the opposite end of the same row. It must not be white,
        // which shows that the frame moved and is not drawn at both ends.
        const int other = corner.bottomRight ? 12 : 12 + 16 * 8;
        EXPECT_NE(wxColour(corner.shown.GetRed(other, middle), corner.shown.GetGreen(other, middle),
                           corner.shown.GetBlue(other, middle)),
                  *wxWHITE);
    }
}

}  // namespace

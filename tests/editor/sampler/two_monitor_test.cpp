// Runs the sampler on a display with two real monitors side by side
// (tests/two-monitor-run.sh): 1280x1024 at (0, 0) and 1024x768 at
// (1280, 0). Elsewhere these tests skip.
#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <wx/arrstr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "editor/sampler/ScreenColorSampler.h"
#include "editor/sampler/sampler_run_support.h"
#include "editor/sampler/sampler_wx_app.h"
#include "ui/support/RealInput.h"

namespace {

const wxRect kFirstMonitor(0, 0, 1280, 1024);
const wxRect kSecondMonitor(1280, 0, 1024, 768);

bool OnTwoMonitorDisplay()
{
    const char* flag = std::getenv("SW_TWO_MONITOR_DISPLAY");
    return flag != nullptr && flag[0] == '1';
}

constexpr const char* kNeedsTwoMonitors = "needs the two-monitor display of tests/two-monitor-run.sh";

std::vector<wxRect> ToolkitMonitors()
{
    std::vector<wxRect> monitors;
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle area{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        monitors.emplace_back(area.x, area.y, area.width, area.height);
    }
    return monitors;
}

// The window's place on the screen as the X server reports it to xwininfo,
// or an empty rectangle.
wxRect ServerWindowRect(wxWindow* window)
{
    const unsigned long id = wx_gui_test::ToolkitXWindowId(window);
    // Waited for directly, not through the toolkit's synchronous run, which
    // once missed the end of a child and waited for ever.
    int status = -1;
    const std::string text = id == 0 ? std::string() : real_input::RunProgram({"xwininfo", "-id", std::to_string(id)}, &status);
    if (status != 0)
        return wxRect();
    const wxArrayString output = wxSplit(wxString::FromUTF8(text), '\n', '\0');
    wxRect rect;
    const struct {
        const char* label;
        int* field;
    } fields[] = {{"Absolute upper-left X:", &rect.x},
                  {"Absolute upper-left Y:", &rect.y},
                  {"Width:", &rect.width},
                  {"Height:", &rect.height}};
    for (const wxString& line : output) {
        const wxString trimmed = wxString(line).Trim(false);
        for (const auto& f : fields) {
            long value = 0;
            if (trimmed.StartsWith(wxString::FromUTF8(f.label)) &&
                trimmed.Mid(std::strlen(f.label)).Trim(false).ToLong(&value))
                *f.field = int(value);
        }
    }
    return rect;
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The display itself: without two monitors on outputs of their own the
// placement checks below would prove nothing.
TEST(SamplerTwoMonitors, DisplayShowsTwoMonitorsSideBySide)
{
    if (!OnTwoMonitorDisplay())
        GTEST_SKIP() << kNeedsTwoMonitors;
    const std::vector<wxRect> monitors = ToolkitMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0], kFirstMonitor);
    EXPECT_EQ(monitors[1], kSecondMonitor);
}

struct FlipCase {
    const char* name;
    wxPoint pointer;
    wxRect expected;
};

// The pointer moves over the frozen desktop; for each stop the magnifier is
// read back from the screen where the sampler says it is, and checked
// absent from where it would be without the flip.
TEST(SamplerTwoMonitors, PreviewFlipsAtThePointersMonitorEdge)
{
    if (!OnTwoMonitorDisplay())
        GTEST_SKIP() << kNeedsTwoMonitors;
    // 28 px gap and 168 px panel: the flip starts 196 px before the edge of
    // the pointer's monitor, here 1280 for the first, not the desktop's 2304.
    const FlipCase cases[] = {
        {"far from the first monitor's edge", {400, 300}, {428, 328, 168, 184}},
        {"197 px before the first monitor's edge", {1083, 300}, {1111, 328, 168, 184}},
        {"196 px before it, just fits", {1084, 300}, {1112, 328, 168, 184}},
        {"195 px before it, flips left", {1085, 300}, {897, 328, 168, 184}},
        {"last column of the first monitor", {1279, 300}, {1091, 328, 168, 184}},
        {"first column of the second monitor", {1280, 300}, {1308, 328, 168, 184}},
        {"near the second monitor's right edge", {2200, 300}, {2012, 328, 168, 184}},
        {"near the second monitor's bottom edge", {1500, 700}, {1528, 496, 168, 184}},
        {"first monitor's bottom right corner", {1200, 900}, {1012, 696, 168, 184}},
        // The server keeps the pointer out of the area no monitor shows:
        // it stops at the first monitor's last column, and flips there.
        {"into the dead area below the second monitor", {1500, 900}, {1091, 696, 168, 184}},
    };
    sampler_test::ColourBoard board;
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    struct Seen {
        wxRect preview;
        bool valid = false;
        wxImage shown;
        wxImage unflipped;  // where the panel would sit without the flip
    };
    std::vector<Seen> seen(std::size(cases));
    wxRect samplerWindow;
    std::vector<sw::SamplerMonitor> monitors;
    sampler_test::RunScripted(
        sampler,
        [&](sw::ScreenColorSampler& s) {
            samplerWindow = ServerWindowRect(s.GetSamplerWindow());
            monitors = s.GetMonitors();
            wxUIActionSimulator input;
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                input.MouseMove(cases[i].pointer);
                sampler_test::Pause();
                wx_gui_test::FlushWindowPaints(s.GetSamplerWindow());
                seen[i].preview = s.GetPreviewRect();
                seen[i].valid = s.IsColourValid();
                if (!seen[i].preview.IsEmpty())
                    seen[i].shown = sampler_test::ScreenArea(seen[i].preview);
                const wxRect unflipped(cases[i].pointer.x + 28, cases[i].pointer.y + 28, 168, 184);
                seen[i].unflipped = sampler_test::ScreenArea(unflipped.Intersect(wxRect(0, 0, 2304, 1024)));
                if (i == 3)
                    wx_gui_test::KeepWindowShot(s.GetSamplerWindow(), wxS("sampler_two_monitors_flipped"));
            }
            input.Char(WXK_ESCAPE);
            sampler_test::Pause();
        },
        nullptr, 60000);

    // One window over the whole desktop (as the server has it), placing by
    // both monitors.
    EXPECT_EQ(samplerWindow, wxRect(0, 0, 2304, 1024));
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(wxRect(monitors[1].left, monitors[1].top, monitors[1].width, monitors[1].height), kSecondMonitor);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FlipCase& c = cases[i];
        const Seen& s = seen[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.preview, c.expected) << s.preview.x << "," << s.preview.y;
        EXPECT_TRUE(s.valid);
        ASSERT_TRUE(s.shown.IsOk());
        // The panel on screen: white frame, black body.
        EXPECT_EQ(PixelAt(s.shown, 0, 0), *wxWHITE);
        EXPECT_EQ(PixelAt(s.shown, 167, 183), *wxWHITE);
        EXPECT_EQ(PixelAt(s.shown, 5, 170), *wxBLACK);
        if (c.expected.GetPosition() != c.pointer + wxPoint(28, 28) && s.unflipped.IsOk()) {
            EXPECT_NE(PixelAt(s.unflipped, 0, 0), *wxWHITE) << "the panel shows at its unflipped place too";
        }
    }
}

// The capture spans both monitors: a window on the second one gives its
// exact colour.
TEST(SamplerTwoMonitors, ClickOnTheSecondMonitorPicksItsColour)
{
    if (!OnTwoMonitorDisplay())
        GTEST_SKIP() << kNeedsTwoMonitors;
    sampler_test::ColourBoard board(wxPoint(1500, 200));
    ASSERT_TRUE(kSecondMonitor.Contains(board.RightCentre()));
    sw::ScreenColorSampler sampler(board.Frame(), nullptr);
    const sw::ScreenColorSampleResult result = sampler_test::RunScripted(sampler, [&](sw::ScreenColorSampler&) {
        wxUIActionSimulator input;
        input.MouseMove(board.RightCentre());
        sampler_test::Pause();
        input.MouseClick(wxMOUSE_BTN_LEFT);
        sampler_test::Pause();
    });
    EXPECT_EQ(result.status, sw::ScreenColorSampleResult::Picked);
    EXPECT_EQ(result.button, 0);
    EXPECT_EQ(wxColour(result.red, result.green, result.blue), sampler_test::kRightColour)
        << sw::FormatSampledColour(result.red, result.green, result.blue).utf8_string();
}

}  // namespace

// What the sampler's run tests share: an owner window of known colours, a
// scripted run with a watchdog, and a read-back of the screen.
#pragma once

#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <functional>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"
#include "editor/sampler/ScreenColorSampler.h"

namespace sampler_test {

inline const wxColour kLeftColour(0x12, 0xAB, 0x3C);
inline const wxColour kRightColour(0xC0, 0xFF, 0xEE);

// An owner window with two solid panels side by side.
class ColourBoard {
public:
    explicit ColourBoard(const wxPoint& at = wxPoint(40, 40))
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, wxS("Sampler owner"), at, wxSize(400, 200));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        m_left = new wxPanel(m_frame);
        m_left->SetBackgroundColour(kLeftColour);
        m_right = new wxPanel(m_frame);
        m_right->SetBackgroundColour(kRightColour);
        sizer->Add(m_left, 1, wxEXPAND);
        sizer->Add(m_right, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Move(at);
        m_frame->Layout();
        real_input::PumpUntil([this] { return m_frame->IsShownOnScreen(); }, 5000);
        real_input::Drain();
        wx_gui_test::FlushWindowPaints(m_frame);
    }
    ~ColourBoard()
    {
        if (m_frame && !m_frame->IsBeingDeleted())
            m_frame->Destroy();
        real_input::PumpUntil([this] { return !m_frame; }, 2000);
    }
    wxFrame* Frame() const { return m_frame; }
    wxPoint LeftCentre() const { return m_left->GetScreenRect().GetPosition() + m_left->GetSize() / 2; }
    wxPoint RightCentre() const { return m_right->GetScreenRect().GetPosition() + m_right->GetSize() / 2; }

private:
    wxWeakRef<wxFrame> m_frame;  // a test may close the owner
    wxPanel* m_left = nullptr;
    wxPanel* m_right = nullptr;
};

// Returns once the toolkit has handled the input sent so far: every event
// the display server queued for this program, and the pointer motion GTK
// holds back until its next frame (the sampler's window follows the pointer
// from there).
inline void Pause()
{
    real_input::Drain();
    real_input::AwaitFrame(wxGetMousePosition());
    real_input::Drain();
}

// Runs the sampler with `script` started from inside its loop once the
// window is up. A watchdog cancels a run that never ends, so a fault fails
// the test instead of hanging it; a long script gives it more time.
inline sw::ScreenColorSampleResult RunScripted(sw::ScreenColorSampler& sampler,
                                               const std::function<void(sw::ScreenColorSampler&)>& script,
                                               bool* watchdogFired = nullptr, int watchdogMs = 8000)
{
    wxTimer start;
    wxTimer watchdog;
    bool fired = false;
    start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        Pause();
        script(sampler);
    });
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        fired = true;
        sampler.CancelRun();
    });
    // The run's own loop starts the script at its first turn; the script's
    // input then waits on what the toolkit handled (Pause).
    start.StartOnce(1);
    watchdog.StartOnce(watchdogMs);
    const sw::ScreenColorSampleResult result = sampler.Run();
    start.Stop();
    watchdog.Stop();
    if (watchdogFired != nullptr)
        *watchdogFired = fired;
    else
        EXPECT_FALSE(fired) << "the run did not end by itself";
    return result;
}

// Reads what the display server shows in a rectangle of the screen.
inline wxImage ScreenArea(const wxRect& area)
{
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, area.x, area.y, area.width, area.height);
    if (pixels == nullptr)
        return wxImage();
    wxImage image(area.width, area.height, false);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const guchar* p = data + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixels);
    return image;
}

}  // namespace sampler_test

// Picks the colour of one pixel anywhere on the desktop. On an X11 display
// the whole screen is captured once and shown frozen under a borderless
// window that follows the pointer with a magnifier; the pointer and keyboard
// are grabbed until a click, Escape or any loss of control ends the run. On
// other displays the desktop's colour-pick portal does the picking.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxPopupWindow;
class wxTimer;

namespace sw {

// Error codes of a failed run, the values callers show to the user.
inline constexpr std::uint32_t kSamplerErrorAccessDenied = 5;     // the grab was refused
inline constexpr std::uint32_t kSamplerErrorNotEnoughMemory = 8;  // desktop too large to capture
inline constexpr std::uint32_t kSamplerErrorGeneralFailure = 31;
inline constexpr std::uint32_t kSamplerErrorNotSupported = 50;  // no way to sample on this display

struct ScreenColorSampleResult {
    enum Status : std::int32_t { Picked = 0, Cancelled = 1, Failed = 3 };
    std::int32_t status = Cancelled;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::int32_t button = 0;  // 0 left, 1 right
    std::uint32_t error = 0;  // with Failed
};

// A monitor as left, top, width, height in screen pixels.
struct SamplerMonitor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The magnifier panel's size and its offsets from the pointer.
inline constexpr int kSamplerPreviewWidth = 168;
inline constexpr int kSamplerPreviewHeight = 184;

// Where the magnifier goes for a pointer at (x, y) in screen pixels, in
// sampler-window coordinates (the virtual screen's origin subtracted). It
// stays on the pointer's monitor, flipping to the left or above when it
// would cross that monitor's right or bottom edge. Empty when no monitor
// holds the point.
wxRect PlaceSamplerPreview(int x, int y, const std::vector<SamplerMonitor>& monitors, int virtualX, int virtualY);

// The index of the monitor holding (x, y), or -1; monitors without area
// never hold a point.
int FindSamplerMonitor(int x, int y, const std::vector<SamplerMonitor>& monitors);

// The label of a sampled colour: "#RRGGBB" in upper-case hexadecimal.
wxString FormatSampledColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

class ScreenColorSampler {
public:
    // owner is the window that starts the run; cursor may be null (a cross
    // is shown then). Both must outlive the run; the owner may be destroyed
    // during it, which cancels the run.
    ScreenColorSampler(wxWindow* owner, const wxCursor* cursor);
    ~ScreenColorSampler();
    ScreenColorSampler(const ScreenColorSampler&) = delete;
    ScreenColorSampler& operator=(const ScreenColorSampler&) = delete;

    // Samples once; returns when the run ends. A second call returns the
    // first run's result. A request to end an enclosing event loop (the
    // application quitting, a dialog ending) ends the run with its result
    // as it stands (cancelled unless already picked) and is passed on to
    // that loop once the grab is released and the window is gone.
    ScreenColorSampleResult Run();
    // Ends the run: releases the grab, removes the window, gives the focus
    // back to the owner. Safe to call more than once.
    void Finish();
    void SampleAtCursor();
    void Paint(wxDC& dc, const wxRect& invalid);

    // What the run shows, for its callers' checks.
    wxWindow* GetSamplerWindow() const;
    wxRect GetPreviewRect() const { return m_preview; }
    bool IsColourValid() const { return m_colourValid; }
    bool IsRunDone() const { return m_done; }
    // Whether the last run ended on a request to end an enclosing loop.
    bool WasQuitRequested() const { return m_quitRequested; }
    const std::vector<SamplerMonitor>& GetMonitors() const { return m_monitors; }
    wxRect GetVirtualScreen() const { return wxRect(m_virtualX, m_virtualY, m_virtualWidth, m_virtualHeight); }

    // Event entry points of the sampler window.
    void OnButtonDown(int button);
    void OnButtonUp(int button);
    void OnEscape();
    void OnAltTab();
    void OnTimerCheck();
    void CancelRun();
    void OnWindowDestroyed();

private:
    void HandlePaint(wxPaintEvent& event);
    void HandleMouse(wxMouseEvent& event);
    ScreenColorSampleResult RunOnX11();
    void Fail(std::uint32_t code);
    void EndLoop();
    bool HoldsGrab() const;

    wxWeakRef<wxWindow> m_owner;
    // The window dies with the owner's top-level window, which may close
    // during the run.
    wxWeakRef<wxWindow> m_window;
    const wxCursor* m_cursor = nullptr;
    void* m_grabCursor = nullptr;  // the GdkCursor shown during the grab
    bool m_grabbed = false;

    wxImage m_snapshot;  // RGB, rows from the top
    wxBitmap m_snapshotBitmap;
    int m_virtualX = 0;
    int m_virtualY = 0;
    int m_virtualWidth = 0;
    int m_virtualHeight = 0;
    std::vector<SamplerMonitor> m_monitors;
    int m_cursorX = 0;
    int m_cursorY = 0;
    wxRect m_preview;
    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
    bool m_colourValid = false;
    ScreenColorSampleResult m_result;
    int m_pendingButton = -1;  // the button of the press awaiting its release
    bool m_done = false;
    bool m_escapePending = false;
    bool m_started = false;
    unsigned m_loopLevel = 0;  // the toolkit's main loop level of the run, 0 outside it
    bool m_quitRequested = false;
    wxTimer* m_timer = nullptr;
    // GTK handlers to disconnect: the window's (gone with it) and the screen's.
    std::vector<unsigned long> m_windowSignals;
    std::vector<std::pair<void*, unsigned long>> m_screenSignals;
    void* m_windowWidget = nullptr;
};

// Asks the desktop's colour-pick portal for a colour and waits for its answer
// in a nested event loop. busAddress empty means the session bus. A picked
// colour comes back with button 0; a portal that cannot be reached fails
// with kSamplerErrorNotSupported, one that reports a failure with
// kSamplerErrorGeneralFailure. A request to end an enclosing event loop
// during the wait withdraws the portal's picker, ends the pick as cancelled
// (`quitRequested` set) and is passed on to that loop.
ScreenColorSampleResult PickColourThroughPortal(const std::string& busAddress = std::string(),
                                                bool* quitRequested = nullptr);

}  // namespace sw

// What the themed-control tests share: appearance and display-scale guards,
// a look at what the virtual display shows for a window, pixel counting and
// screenshots of a window in the light and dark appearance.
#pragma once

#include "bitmaps_wx_app.h"

#include "ui/InterfaceState.h"
#include "ui/support/RealInput.h"

#include <functional>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace themed_test {

struct AppearanceScope {
    explicit AppearanceScope(int appearance) { sw::SetEffectiveAppearance(appearance); }
    ~AppearanceScope() { sw::SetEffectiveAppearance(sw::kAppearanceLight); }
};

struct DisplayScaleScope {
    explicit DisplayScaleScope(double factor) { sw::SetDisplayScaleFactor(factor); }
    ~DisplayScaleScope() { sw::SetDisplayScaleFactor(1.0); }
};

// Lets the toolkit map, lay out and paint whatever is pending.
inline void SettleWindows(int rounds = 20)
{
    real_input::Drain();
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

// What the display shows inside the window, as an image.
inline wxImage ScreenImageOf(wxWindow* window)
{
    // Without a window manager the server maps and exposes a new window a
    // little after Show(), later still on a loaded machine: wait for the map
    // itself, never for a fixed time after which the picture would be read
    // off a window not yet there.
    real_input::PumpUntil([&] { return window->IsShownOnScreen(); }, 10000);
    real_input::Drain();
    wx_gui_test::FlushWindowPaints(wxGetTopLevelParent(window));
    const wxRect area = window->GetScreenRect();
    wxBitmap shot(area.width, area.height, 24);
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    memory.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

inline void KeepWindowScreenshot(wxWindow* window, const wxString& name)
{
    real_input::PumpUntil([&] { return window->IsShownOnScreen(); }, 10000);
    real_input::Drain();
    wx_gui_test::KeepWindowShot(window, name);
}

// Pixels of the image that satisfy the test.
inline int CountPixels(const wxImage& image, const std::function<bool(int, int)>& test)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (test(x, y))
                ++count;
    return count;
}

inline bool PixelIs(const wxImage& image, int x, int y, int r, int g, int b, int tolerance = 0)
{
    return std::abs(image.GetRed(x, y) - r) <= tolerance && std::abs(image.GetGreen(x, y) - g) <= tolerance &&
           std::abs(image.GetBlue(x, y) - b) <= tolerance;
}

inline int AlphaAt(const wxImage& image, int x, int y) { return image.HasAlpha() ? image.GetAlpha(x, y) : 255; }

}  // namespace themed_test

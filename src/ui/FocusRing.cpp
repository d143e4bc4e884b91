#include "ui/FocusRing.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/pen.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/ui/KeyboardFocus.h"
#include "ui/PanelColours.h"
#include "ui/ToolkitTheme.h"

namespace sw {

wxColour FocusMarkColourOn(const wxColour& ground)
{
    const wxColour opaque(ground.Red(), ground.Green(), ground.Blue());
    const wxColour preferred = FocusMarkColour(!IsLightSurface(opaque));
    if (ContrastRatio(preferred, opaque) >= kMinimumFocusMarkContrast)
        return preferred;
    const wxColour black(0, 0, 0);
    const wxColour white(255, 255, 255);
    return ContrastRatio(black, opaque) >= ContrastRatio(white, opaque) ? black : white;
}

int FocusRingWidth(const wxWindow& window) { return std::max(window.FromDIP(2), 2); }

namespace {

// A frame `width` pixels wide just inside `rect`, filled edge by edge so
// that it covers the same pixels on every device context.
void FillFrame(wxDC& dc, const wxRect& rect, int width)
{
    dc.DrawRectangle(rect.x, rect.y, rect.width, width);
    dc.DrawRectangle(rect.x, rect.GetBottom() + 1 - width, rect.width, width);
    dc.DrawRectangle(rect.x, rect.y + width, width, rect.height - 2 * width);
    dc.DrawRectangle(rect.GetRight() + 1 - width, rect.y + width, width, rect.height - 2 * width);
}

}  // namespace

void DrawFocusRing(const wxWindow& window, wxDC& dc, const wxRect& rect, const wxColour& ground)
{
    const int width = FocusRingWidth(window);
    // The ring and the line of ground inside it, with room left within.
    if (rect.width <= 2 * (width + 2) || rect.height <= 2 * (width + 2))
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FocusMarkColourOn(ground)));
    FillFrame(dc, rect, width);
    dc.SetBrush(wxBrush(wxColour(ground.Red(), ground.Green(), ground.Blue())));
    FillFrame(dc, wxRect(rect).Deflate(width), 1);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

bool HoldsKeyboardFocus(const wxWindow& window) { return swplatform::HoldsKeyboardFocus(window); }

void RepaintWhenFocusMoves(wxWindow& window)
{
    const auto repaint = [&window](wxFocusEvent& event) {
        event.Skip();
        window.Refresh(false);
    };
    window.Bind(wxEVT_SET_FOCUS, repaint);
    window.Bind(wxEVT_KILL_FOCUS, repaint);
    // The ring follows the keys (HoldsKeyboardFocus), which also go when
    // the window's top-level window loses the keyboard without the window
    // hearing of it (a dialog opened from a pop-up menu).
    if (wxWindow* top = wxGetTopLevelParent(&window)) {
        wxWeakRef<wxWindow> weak(&window);
        top->Bind(wxEVT_ACTIVATE, [weak](wxActivateEvent& event) {
            event.Skip();
            if (weak)
                weak->Refresh(false);
        });
    }
}

}  // namespace sw

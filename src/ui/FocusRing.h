// The focus mark the owner-drawn controls paint themselves: a solid ring
// that stands out from what it is drawn on by the least contrast a person
// with low vision sees as a control's outline (the web's accessibility
// guidelines for non-text marks), whatever the control's ground is (a
// panel, a selected tile's highlight, a document's own colours).
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

namespace sw {

// The least contrast of a focus mark against its ground.
inline constexpr double kMinimumFocusMarkContrast = 3.0;

// The appearance's focus colour (FocusMarkColour of the light or dark look,
// chosen by whether `ground` is a light surface) when it stands out from
// `ground` by kMinimumFocusMarkContrast; otherwise black or white, whichever
// stands out more (one of them always reaches 4.5:1). Opaque.
wxColour FocusMarkColourOn(const wxColour& ground);

// The width of the ring in the window's pixels: two at 100%, more on a
// denser screen.
int FocusRingWidth(const wxWindow& window);

// Draws the ring just inside `rect` (FocusRingWidth wide) in
// FocusMarkColourOn(ground), and a
// one-pixel line of `ground` inside it, so that the ring stays apart from
// whatever the control draws within (an icon, a document's shapes). Draws
// nothing when the rectangle is too small to hold it. The pen and brush of
// `dc` are left transparent.
void DrawFocusRing(const wxWindow& window, wxDC& dc, const wxRect& rect, const wxColour& ground);

// Whether `window` holds the keyboard, the focus inside it included (the
// desktop's own record, which a pop-up menu's call does not hold back):
// when its ring is drawn.
bool HoldsKeyboardFocus(const wxWindow& window);

// Repaints `window` whenever it gains or loses the focus, so that a ring
// drawn while it holds the focus comes and goes with it.
void RepaintWhenFocusMoves(wxWindow& window);

}  // namespace sw

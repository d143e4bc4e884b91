// Colour arithmetic shared by the owner-drawn controls of the side panels:
// fading one colour towards another, the highlight behind hovered, pressed
// and checked buttons, and the background of a value editor that holds a
// valid or an invalid entry. Nothing here allocates; the controls call it on
// every repaint.
#pragma once

#include <utility>

#include <wx/colour.h>

namespace sw {

// percent per cent of the way from base to tint, limited to 0..100; the
// result is opaque whatever the inputs' alpha.
wxColour MixColours(const wxColour& base, const wxColour& tint, int percent);

struct HighlightColours {
    wxColour hover;
    wxColour pressed;
};
HighlightColours GetHighlightColours(bool dark);

// Interaction states of an owner-drawn button or swatch.
enum ControlInteractionState {
    kControlNormal = 0,
    kControlHovered = 1,
    kControlPressed = 2,
    kControlChecked = 3,
    kControlDisabled = 4
};
// (true, highlight) for hovered, pressed and checked; (false, base) for
// every other state.
std::pair<bool, wxColour> HighlightColourForState(const wxColour& base, bool dark, int state);

// The least contrast of text against its background that reads for a
// person with low vision (the web's accessibility guidelines, normal text).
inline constexpr double kMinimumTextContrast = 4.5;
// The contrast ratio of two opaque colours, from 1 (alike) to 21 (black on
// white), by their relative luminance.
double ContrastRatio(const wxColour& a, const wxColour& b);
// `preferred` when it reads on `background` at kMinimumTextContrast; else
// the nearest colour on the way from it to black (on a light background) or
// to white (on a dark one) that does, so that a muted text stays as muted
// as it can.
wxColour ReadableTextColour(const wxColour& preferred, const wxColour& background);

// The panel background in the valid look, a faint red tint of it in the
// invalid one (stronger in the dark appearance, where a faint tint is lost).
wxColour ValueEditorBackgroundColour(bool valid);

}  // namespace sw

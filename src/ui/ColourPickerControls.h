// The owner-drawn pieces of the colour picker (hue strip, saturation and
// brightness square, one-colour swatch button) and the whole-number HSB/RGB
// conversions the picker shows. The controls know nothing of each other:
// the strip and the square report to their parent with slider command
// events, and the owner writes their members back and repaints them.
#pragma once

#include <wx/colour.h>
#include <wx/panel.h>
#include <wx/string.h>

class wxDC;
class wxWindow;

namespace sw {

struct HsbTriple {
    int hue = 0;         // degrees
    int saturation = 0;  // percent
    int brightness = 0;  // percent
    bool operator==(const HsbTriple&) const = default;
};

struct RgbTriple {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbTriple&) const = default;
};

// Any integers are accepted; a hue of 360 is the same as 0. Rounding is to
// the nearest integer, halves away from zero, so a colour that passes
// through HSB can move by one step per channel.
RgbTriple HsvToRgb(const HsbTriple& hsb);
// Red wins ties for the maximum, then green; a grey has hue 0.
HsbTriple RgbToHsv(const RgbTriple& rgb);

// The square's payload: saturation in bits 8 and up, brightness below.
constexpr int PackSatVal(int saturation, int brightness) { return saturation * 256 + brightness; }

// Draw the cached strip or square with its top-left corner at the
// rectangle's origin; the rectangle's size is the bitmap's. Each cache is
// rebuilt only when its key (size, and hue for the square) changes.
void DrawHueBarBitmap(wxDC& dc, const wxRect& rect);
void DrawSatValBitmap(wxDC& dc, const wxRect& rect, int hue);

// The focus mark of an owner-drawn control that shows colours: a dotted
// rectangle 2 pixels inside its edge, in black over white so that it shows
// on any colour. Drawn last by the control's paint handler, and only while
// the window holds the focus; BindFocusMark repaints the window as it gains
// or loses the focus.
void DrawFocusMark(wxWindow& window, wxDC& dc);
void BindFocusMark(wxWindow& window);

// A colour as a screen reader says it: #RRGGBB, and its opacity in percent
// when it is not opaque. An invalid colour is "no color".
wxString AccessibleColourName(const wxColour& colour);

// The hue strip: the mouse drags it, Up and Down move it a degree and Page
// Up and Page Down ten; focused, it shows the dotted focus mark.
class HueBar : public wxPanel {
public:
    explicit HueBar(wxWindow* parent);

    int hue = 214;
    bool dragging = false;

    // Sets the hue from a client y, refreshes and tells the parent, also
    // when the hue did not change.
    void SetHueFromY(int y);
    // The same for a hue in degrees (clamped to 0..359).
    void SetHue(int degrees);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};

// The saturation and brightness square: the mouse drags it, Left and Right
// move the saturation a per cent and Up and Down the brightness; focused, it
// shows the dotted focus mark.
class SatValBox : public wxPanel {
public:
    explicit SatValBox(wxWindow* parent);

    int hue = 214;
    int saturation = 65;
    int value = 86;
    bool dragging = false;

    // Sets saturation and brightness from a client point, refreshes and
    // tells the parent. A box under 2 pixels a side reports 0 and 0.
    void SetFromPoint(const wxPoint& point);
    // Sets both in percent (clamped), refreshes and tells the parent.
    void SetSaturationAndBrightness(int newSaturation, int newBrightness);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};

// One colour (its background colour) that sends a button command event to
// its parent when the left button is released over it.
class ColourSwatch : public wxPanel {
public:
    ColourSwatch(wxWindow* parent, wxWindowID id, const wxColour& colour);
    // What a click does.
    void Press();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);
};

}  // namespace sw

/*
 * Paints the hue strip, the saturation and brightness square and the colour swatch, and turns
 * mouse, keyboard and screen-reader input into command events for the parent. On the strip and the
 * square, input of each kind ends in a setter that limits the value, stores it in the public
 * members, asks for a repaint and only then sends the event, so a parent handler that reads the
 * members finds them current. Painting works from those members alone, so whoever writes them
 * directly must also call Refresh. The gradients come from two picture caches that all controls
 * share without locking, which ties the drawing to the GUI thread.
 */
#include "ui/ColourPickerControls.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"
#include "ui/SvgBitmaps.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/intl.h>

namespace sw {

namespace {

int RoundToInt(double value) { return static_cast<int>(std::lround(value)); }

// One cached picture and the key it was drawn for.
struct PictureCache {
    // The starting key of -1 matches no real size, and an invalid bitmap also forces a build. The
    // strip leaves `hue` at -1, as its picture does not depend on it.
    wxBitmap bitmap;
    int width = -1;
    int height = -1;
    int hue = -1;
};

// There is one picture per process, not one per control: two strips of different sizes would
// rebuild it in turn at each paint.
PictureCache& HueStripCache()
{
    static PictureCache cache;
    return cache;
}

PictureCache& SatValCache()
{
    static PictureCache cache;
    return cache;
}

wxBitmap BuildHueStrip(int width, int height)
{
    // The `false` leaves the pixels uncleared, so the loops must write each one.
    wxImage image(width, height, false);
    unsigned char* data = image.GetData();
    for (int row = 0; row < height; ++row) {
        // The top row is hue 360 and the bottom row 0, so both ends are the same red. The height
        // test avoids dividing by zero for a strip one row high.
        const int hue = height > 1 ? RoundToInt(double(height - 1 - row) * 360.0 / double(height - 1)) : 0;
        const RgbTriple rgb = HsvToRgb({hue, 100, 100});
        unsigned char* line = data + std::size_t(row) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            line[x * 3] = static_cast<unsigned char>(rgb.red);
            line[x * 3 + 1] = static_cast<unsigned char>(rgb.green);
            line[x * 3 + 2] = static_cast<unsigned char>(rgb.blue);
        }
    }
    return wxBitmap(image);
}

// One HsvToRgb per 2 x 2 block keeps a hue change within a frame of a drag
// at twice the display scale.
wxBitmap BuildSatValSquare(int width, int height, int hue)
{
    wxImage image(width, height, false);
    unsigned char* data = image.GetData();
    for (int row = 0; row < height; row += 2) {
        // A block takes the colour of its top-left pixel. Brightness falls from 100 in the top row
        // towards 0 at the bottom, and saturation rises from left to right.
        const double down = height > 1 ? double(row) / double(height - 1) : 0.0;
        const int brightness = RoundToInt((1.0 - down) * 100.0);
        // At an odd height the last block has one row; without this limit, and the same one for
        // columns, the writes would run past the image data.
        const int rows = std::min(2, height - row);
        for (int column = 0; column < width; column += 2) {
            const double across = width > 1 ? double(column) / double(width - 1) : 0.0;
            const RgbTriple rgb = HsvToRgb({hue, RoundToInt(across * 100.0), brightness});
            const int columns = std::min(2, width - column);
            for (int dy = 0; dy < rows; ++dy) {
                unsigned char* pixel = data + (std::size_t(row + dy) * std::size_t(width) + std::size_t(column)) * 3;
                for (int dx = 0; dx < columns; ++dx) {
                    pixel[dx * 3] = static_cast<unsigned char>(rgb.red);
                    pixel[dx * 3 + 1] = static_cast<unsigned char>(rgb.green);
                    pixel[dx * 3 + 2] = static_cast<unsigned char>(rgb.blue);
                }
            }
        }
    }
    return wxBitmap(image);
}

// Hands the event straight to the parent's handler and returns after it has run, so the parent may
// already have changed the control's members by then. Callers send it as their last step for that
// reason.
void SendSliderEvent(wxWindow* control, int payload)
{
    wxCommandEvent event(wxEVT_SLIDER, control->GetId());
    event.SetEventObject(control);
    event.SetInt(payload);
    if (wxWindow* parent = control->GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

// The strip and the square as sliders: the strip's value is the hue, the
// square's the saturation, its brightness told in the value's text.
class HueBarAnswers final : public swplatform::DescribedAnswers {
public:
    explicit HueBarAnswers(HueBar& bar) : DescribedAnswers(bar), m_bar(bar) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::Slider;
        self.name = _("Hue").utf8_string();
        self.state.unavailable = !m_bar.IsEnabled();
        // The hue is kept from going below 0 for the plural choice, because a negative number cast
        // to unsigned would turn into a huge count.
        self.value = swplatform::AccessibleValue{
            double(m_bar.hue), 0, 359, 1,
            wxString::Format(wxPLURAL("%d degree", "%d degrees", static_cast<unsigned>(std::max(m_bar.hue, 0))),
                             m_bar.hue)
                .utf8_string()};
        items.push_back(self);
    }
    bool Act(int, int) override { return false; }
    bool ChangeValue(double value) override
    {
        if (!m_bar.IsEnabled())
            return false;
        // Going through SetHue clamps the request and tells the parent, just as a key press does.
        m_bar.SetHue(static_cast<int>(std::lround(value)));
        return true;
    }

private:
    HueBar& m_bar;
};

class SatValAnswers final : public swplatform::DescribedAnswers {
public:
    explicit SatValAnswers(SatValBox& box) : DescribedAnswers(box), m_box(box) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::Slider;
        self.name = _("Saturation and brightness").utf8_string();
        self.state.unavailable = !m_box.IsEnabled();
        self.value = swplatform::AccessibleValue{
            double(m_box.saturation), 0, 100, 1,
            wxString::Format(_("saturation %d%%, brightness %d%%"), m_box.saturation, m_box.value).utf8_string()};
        items.push_back(self);
    }
    bool Act(int, int) override { return false; }
    bool ChangeValue(double value) override
    {
        if (!m_box.IsEnabled())
            return false;
        // A slider has one number to set, so a change from the screen reader moves the saturation
        // and passes the present brightness back unchanged.
        m_box.SetSaturationAndBrightness(static_cast<int>(std::lround(value)), m_box.value);
        return true;
    }

private:
    SatValBox& m_box;
};

// wxWidgets asserts when a window releases a mouse it has not captured, hence the test.
void ReleaseCaptureOf(wxWindow* window)
{
    if (window->HasCapture())
        window->ReleaseMouse();
}

}  // namespace

void DrawFocusMark(wxWindow& window, wxDC& dc)
{
    if (!HoldsKeyboardFocus(window))
        return;
    const wxSize size = window.GetClientSize();
    const int inset = ScaleForDpi(2);
    // A window too small to hold the inset rectangle gets no mark, as its width or height would be
    // zero or negative.
    if (size.x <= 2 * inset || size.y <= 2 * inset)
        return;
    // The transparent brush keeps the colours inside the rectangle visible; the solid white
    // outline then shows through the gaps of the dotted black one.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(inset, inset, size.x - 2 * inset, size.y - 2 * inset);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(inset, inset, size.x - 2 * inset, size.y - 2 * inset);
}

void BindFocusMark(wxWindow& window) { RepaintWhenFocusMoves(window); }

// Splits the hue circle into six sectors of 60 degrees; in each, one channel is at the maximum V,
// one at the minimum p, and the third rises (t) or falls (q) with the fraction f. For 214, 65, 86:
// e is 3.567, so sector 3 with f 0.567, V 219, p 77 and q 139, giving 77, 139, 219.
RgbTriple HsvToRgb(const HsbTriple& hsb)
{
    const double s = hsb.saturation / 100.0;
    const double v = hsb.brightness / 100.0;
    if (s == 0.0) {
        const int grey = RoundToInt(v * 255.0);
        return {grey, grey, grey};
    }
    const double e = hsb.hue / 360.0 * 6.0;
    const int i = static_cast<int>(std::floor(e));
    const double f = e - i;
    // Hue 360 gives i = 6 and f = 0; the remainder brings it back to sector 0, the same red as hue
    // 0.
    const int sector = i % 6;
    const int V = RoundToInt(v * 255.0);
    const int p = RoundToInt((1.0 - s) * v * 255.0);
    const int q = RoundToInt((1.0 - f * s) * v * 255.0);
    const int t = RoundToInt((1.0 - (1.0 - f) * s) * v * 255.0);
    switch (sector) {
    case 0: return {V, t, p};
    case 1: return {q, V, p};
    case 2: return {p, V, t};
    case 3: return {p, q, V};
    case 4: return {t, p, V};
    default: return {V, p, q};
    }
}

// Finds the hue from which channel is largest and how the other two differ. For 77, 139, 219 blue
// is largest: (77 - 139) / 142 + 4 is 3.563, times 60 is 214 degrees; saturation is 142 / 219, or
// 65, and brightness 219 / 255, or 86. The hue can round up to 360, as it does for 255, 0, 1.
HsbTriple RgbToHsv(const RgbTriple& rgb)
{
    const double r = rgb.red / 255.0;
    const double g = rgb.green / 255.0;
    const double b = rgb.blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    double h = 0.0;
    // A grey has no spread between its channels, so the divisions by `d` must be skipped.
    if (d > 0.0) {
        if (max == r)
            h = std::fmod((g - b) / d, 6.0);
        else if (max == g)
            h = (b - r) / d + 2.0;
        else
            h = (r - g) / d + 4.0;
        h *= 60.0;
        // fmod keeps the sign of its first argument, so reds with more blue than green come out
        // negative: 255, 0, 128 gives -30, which becomes 330.
        if (h < 0.0)
            h += 360.0;
    }
    // Black has a maximum of 0 and would divide by zero; its saturation is taken as 0.
    const double saturation = max != 0.0 ? d / max : 0.0;
    return {RoundToInt(h), RoundToInt(saturation * 100.0), RoundToInt(max * 100.0)};
}

wxString AccessibleColourName(const wxColour& colour)
{
    if (!colour.IsOk())
        return _("no color");
    const wxString hex = wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
    if (colour.Alpha() == wxALPHA_OPAQUE)
        return hex;
    // Alpha 128 is told as 50% opaque.
    return wxString::Format(_("%s, %d%% opaque"), hex, RoundToInt(colour.Alpha() * 100.0 / 255.0));
}

void DrawHueBarBitmap(wxDC& dc, const wxRect& rect)
{
    // No picture can be built without at least one pixel each way, for instance while a layout has
    // shrunk the control to nothing.
    if (rect.width < 1 || rect.height < 1)
        return;
    PictureCache& cache = HueStripCache();
    if (!cache.bitmap.IsOk() || cache.width != rect.width || cache.height != rect.height) {
        cache.bitmap = BuildHueStrip(rect.width, rect.height);
        cache.width = rect.width;
        cache.height = rect.height;
    }
    dc.DrawBitmap(cache.bitmap, rect.x, rect.y, false);
}

void DrawSatValBitmap(wxDC& dc, const wxRect& rect, int hue)
{
    if (rect.width < 1 || rect.height < 1)
        return;
    PictureCache& cache = SatValCache();
    // While only the saturation or brightness moves, the key stays the same and the square is not
    // rebuilt; a new hue costs a full rebuild.
    if (!cache.bitmap.IsOk() || cache.width != rect.width || cache.height != rect.height || cache.hue != hue) {
        cache.bitmap = BuildSatValSquare(rect.width, rect.height, hue);
        cache.width = rect.width;
        cache.height = rect.height;
        cache.hue = hue;
    }
    dc.DrawBitmap(cache.bitmap, rect.x, rect.y, false);
}

HueBar::HueBar(wxWindow* parent)
{
    // wxAutoBufferedPaintDC requires this style. Setting it before Create means the window has it
    // from its first paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(25), ScaleForDpi(285)),
           wxBORDER_SIMPLE | wxCLIP_CHILDREN, "panel");
    Bind(wxEVT_PAINT, &HueBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &HueBar::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &HueBar::OnLeftUp, this);
    Bind(wxEVT_MOTION, &HueBar::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &HueBar::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &HueBar::OnKeyDown, this);
    BindFocusMark(*this);
    swplatform::AttachAccessible(*this, std::make_unique<HueBarAnswers>(*this));
}

void HueBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    DrawHueBarBitmap(dc, wxRect(wxPoint(0, 0), size));
    const int h = size.y;
    // Hue 359 lies on the top row and 0 on the bottom one, the reverse of SetHueFromY. With 285
    // client rows hue 214 is drawn at y 115, and a click at y 115 gives 214 again.
    const int y = (h - 1) - static_cast<int>(std::lround(hue / 359.0 * (h - 1)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(0, y, size.x - 1, y);
    DrawFocusMark(*this, dc);
}

void HueBar::SetHueFromY(int y)
{
    const int h = GetClientSize().y;
    if (h > 1) {
        // During a captured drag the pointer can leave the strip; the hue then stays at 359 above
        // it and at 0 below it.
        const int clamped = std::clamp(y, 0, h - 1);
        hue = 359 - RoundToInt(double(clamped) / double(h - 1) * 359.0);
    } else {
        hue = 0;
    }
    Refresh();
    SendSliderEvent(this, hue);
}

void HueBar::SetHue(int degrees)
{
    // The hue stops at the ends and does not wrap: Up at 359 stays at 359.
    hue = std::clamp(degrees, 0, 359);
    Refresh();
    SendSliderEvent(this, hue);
}

void HueBar::OnLeftDown(wxMouseEvent& event)
{
    // The press itself picks a hue, before any movement. The capture keeps the motion events and
    // the release coming when the pointer leaves the strip.
    SetHueFromY(event.GetY());
    if (!HasCapture())
        CaptureMouse();
    dragging = true;
}

void HueBar::OnMotion(wxMouseEvent& event)
{
    if (dragging)
        SetHueFromY(event.GetY());
}

void HueBar::OnLeftUp(wxMouseEvent&)
{
    // Ignores a release whose press began in another window.
    if (!dragging)
        return;
    dragging = false;
    ReleaseCaptureOf(this);
}

// The drag ends where it was; the last value sent stands.
void HueBar::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging = false; }

// Up and Down move the hue by a degree, Page Up and Page Down by ten.
void HueBar::OnKeyDown(wxKeyEvent& event)
{
    int step = 0;
    switch (event.GetKeyCode()) {
    case WXK_UP:
        step = 1;
        break;
    case WXK_DOWN:
        step = -1;
        break;
    case WXK_PAGEUP:
        step = 10;
        break;
    case WXK_PAGEDOWN:
        step = -10;
        break;
    default:
        // Other keys are passed on, so that Tab, Enter and Escape still reach the dialog's own
        // handling.
        event.Skip();
        return;
    }
    // With a modifier held the key is used up but the hue stays as it is.
    if (!event.HasAnyModifiers())
        SetHue(hue + step);
}

SatValBox::SatValBox(wxWindow* parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(285), ScaleForDpi(285)),
           wxBORDER_SIMPLE | wxCLIP_CHILDREN, "panel");
    Bind(wxEVT_PAINT, &SatValBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &SatValBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &SatValBox::OnLeftUp, this);
    Bind(wxEVT_MOTION, &SatValBox::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SatValBox::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &SatValBox::OnKeyDown, this);
    BindFocusMark(*this);
    swplatform::AttachAccessible(*this, std::make_unique<SatValAnswers>(*this));
}

void SatValBox::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    DrawSatValBitmap(dc, wxRect(wxPoint(0, 0), size), hue);
    // The ring's centre, the reverse of SetFromPoint: in a client area of 285 by 285, saturation
    // 65 and brightness 86 give x 185 and y 40.
    const int x = static_cast<int>(std::lround(saturation / 100.0 * (size.x - 1)));
    const int y = static_cast<int>(std::lround((1.0 - value / 100.0) * (size.y - 1)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    // A black ring around a white one keeps the marker visible on light and dark colours alike.
    dc.DrawEllipse(x - 5, y - 5, 10, 10);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawEllipse(x - 4, y - 4, 8, 8);
    DrawFocusMark(*this, dc);
}

void SatValBox::SetFromPoint(const wxPoint& point)
{
    const wxSize size = GetClientSize();
    // Guards the divisions by size - 1 below, which would be by zero for a side of one pixel.
    if (size.x < 2 || size.y < 2) {
        saturation = 0;
        value = 0;
    } else {
        const int x = std::clamp(point.x, 0, size.x - 1);
        const int y = std::clamp(point.y, 0, size.y - 1);
        saturation = RoundToInt(double(x) / double(size.x - 1) * 100.0);
        value = RoundToInt((1.0 - double(y) / double(size.y - 1)) * 100.0);
    }
    Refresh();
    SendSliderEvent(this, PackSatVal(saturation, value));
}

void SatValBox::SetSaturationAndBrightness(int newSaturation, int newBrightness)
{
    // Both must be in range before they are packed: a brightness below 0 or above 255 would spill
    // into the saturation bits. 65 and 86 are sent as 65 * 256 + 86 = 16726.
    saturation = std::clamp(newSaturation, 0, 100);
    value = std::clamp(newBrightness, 0, 100);
    Refresh();
    SendSliderEvent(this, PackSatVal(saturation, value));
}

void SatValBox::OnLeftDown(wxMouseEvent& event)
{
    SetFromPoint(event.GetPosition());
    if (!HasCapture())
        CaptureMouse();
    dragging = true;
}

void SatValBox::OnMotion(wxMouseEvent& event)
{
    if (dragging)
        SetFromPoint(event.GetPosition());
}

void SatValBox::OnLeftUp(wxMouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    ReleaseCaptureOf(this);
}

// wxWidgets asserts if a window that captures the mouse leaves this event unhandled. The capture
// is already gone here, so it is not released again.
void SatValBox::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging = false; }

// Left and Right move the saturation by one per cent, Up and Down the
// brightness.
void SatValBox::OnKeyDown(wxKeyEvent& event)
{
    int across = 0;
    int up = 0;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        across = -1;
        break;
    case WXK_RIGHT:
        across = 1;
        break;
    case WXK_UP:
        up = 1;
        break;
    case WXK_DOWN:
        up = -1;
        break;
    default:
        event.Skip();
        return;
    }
    // One key changes one of the two; the other is passed with a step of 0.
    if (!event.HasAnyModifiers())
        SetSaturationAndBrightness(saturation + across, value + up);
}

ColourSwatch::ColourSwatch(wxWindow* parent, wxWindowID id, const wxColour& colour)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxSize(ScaleForDpi(24), ScaleForDpi(24)), wxBORDER_SIMPLE, "panel");
    SetBackgroundColour(colour);
    Bind(wxEVT_PAINT, &ColourSwatch::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &ColourSwatch::OnLeftUp, this);
    // The name is worked out from the background colour whenever it is asked for, so it follows a
    // later colour change. The screen reader's action runs Press, the same path as a click.
    swplatform::MakeAccessibleControl(
        *this, swplatform::AccessibleRole::PushButton,
        [this] { return AccessibleColourName(GetBackgroundColour()).utf8_string(); }, wxTRANSLATE("press"), [this] { Press(); });
}

void ColourSwatch::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Without an outline pen the fill alone makes up the swatch.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

void ColourSwatch::OnLeftUp(wxMouseEvent&) { Press(); }

// The event carries the swatch's own id, by which a parent with many swatches can tell which was
// pressed; the colour itself is not in the event.
void ColourSwatch::Press()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

}  // namespace sw

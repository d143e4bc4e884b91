/*
 * Draws a colour picker, either a saturation and brightness field or a hue strip, and turns mouse
 * drags and arrow keys into new colour values. The control reads the colour afresh through
 * m_getHsv and reports changes through m_onChange, leaving the owner to store them. A drag starts
 * in BeginDrag, follows OnMotion and finishes in EndDrag, which applies the colour, or in
 * CancelDrag, which tells the owner to drop it. Arrow keys report a change without applying it.
 * The gradient is kept in a bitmap that EnsureBitmap rebuilds when size, scale or the relevant hue
 * differs.
 */
#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "editor/panels/ColorsPanel.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/ColourPickerControls.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

int ClampInt(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

// The two numbers given to onChange depend on the kind: saturation and brightness for the field,
// hue and an unused 0 for the strip. getHsv and onChange are called unchecked and must be set,
// while the other callbacks may be empty. getHsv already runs inside this constructor, through
// UpdateAccessibleLabel.
ColorsPanel::PickerControl::PickerControl(wxWindow* parent, Kind kind, std::function<ColorPanelHsv()> getHsv,
                                          std::function<void(double, double)> onChange,
                                          std::function<void(ColorPanelApplyChannel)> onApply,
                                          std::function<void()> onBegin, std::function<void()> onCancel)
    : m_kind(kind),
      m_getHsv(std::move(getHsv)),
      m_onChange(std::move(onChange)),
      m_onApply(std::move(onApply)),
      m_onBegin(std::move(onBegin)),
      m_onCancel(std::move(onCancel))
{
    // wxAutoBufferedPaintDC in OnPaint expects this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS lets the arrow keys reach OnKeyDown instead of moving the focus to another
    // control.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    UpdateAccessibleLabel();
    SetHelpText(kind == Kind::HueSpectrum ? _("Hue spectrum") : _("Saturation and brightness color field"));
    SetToolTip(_("Left-click or drag for FILL - Right-click or drag for STROKE - Escape cancels"));
    swplatform::MakeAccessibleControl(*this, swplatform::AccessibleRole::Canvas,
                                      [this] { return GetLabel().utf8_string(); });

    Bind(wxEVT_PAINT, &PickerControl::OnPaint, this);
    Bind(wxEVT_SIZE, &PickerControl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { BeginDrag(event, 0); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { BeginDrag(event, 1); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { EndDrag(event, 0); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { EndDrag(event, 1); });
    // A double click starts no second drag, and no menu opens.
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_RIGHT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_MOTION, &PickerControl::OnMotion, this);
    // The mouse can be taken away in mid-drag, for instance by another window. No button-up would
    // follow, so the drag is cancelled here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (m_dragging)
            CancelDrag();
    });
    Bind(wxEVT_CHAR_HOOK, &PickerControl::OnCharHook, this);
    Bind(wxEVT_KEY_DOWN, &PickerControl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        if (m_dragging)
            CancelDrag();
        Refresh();
        event.Skip();
    });
}

ColorsPanel::PickerControl::~PickerControl() { AbandonDrag(); }

// Ends a drag silently: unlike CancelDrag it does not call m_onCancel, so the destructor can use
// it without calling back into the owner. The capture has to be given up before the window goes.
void ColorsPanel::PickerControl::AbandonDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
}

void ColorsPanel::PickerControl::UpdateAccessibleLabel()
{
    const ColorPanelHsv hsv = m_getHsv();
    if (m_kind == Kind::HueSpectrum) {
        // The remainder comes after rounding, so a hue of 359.6 reads as 0 degrees and not 360.
        const int hue = RoundPanelNumber(NormalizeHue(hsv.hue)) % 360;
        SetLabel(wxString::Format(wxPLURAL("Hue %d degree", "Hue %d degrees", static_cast<unsigned>(std::max(hue, 0))),
                                  hue));
        return;
    }
    const ColorPanelRgb rgb = HsvToRgb(hsv.hue, hsv.saturation, hsv.value);
    SetLabel(wxString::Format(_("Color field %s; saturation %d%%; brightness %d%%"), FormatPanelHex(rgb),
                              ClampInt(RoundPanelNumber(hsv.saturation * 100), 0, 100),
                              ClampInt(RoundPanelNumber(hsv.value * 100), 0, 100)));
}

// The strip shows the whole range of hues, so its bitmap does not depend on the current one and
// the key is constant. The field's key counts thousandths of a degree: 210.5 becomes 210500.
long ColorsPanel::PickerControl::HueKey(const ColorPanelHsv& hsv) const
{
    if (m_kind == Kind::HueSpectrum)
        return 0;
    return std::lround(NormalizeHue(hsv.hue) * 1000);
}

void ColorsPanel::PickerControl::EnsureBitmap()
{
    const wxSize size = GetClientSize();
    const ColorPanelHsv hsv = m_getHsv();
    const int scale = std::max(1, RoundPanelNumber(GetContentScaleFactor() * 100));
    const long hueKey = HueKey(hsv);
    if (m_cacheValid && size.x == m_keyWidth && size.y == m_keyHeight && scale == m_keyScale &&
        hueKey == m_keyHue && m_bitmap.IsOk())
        return;
    // The keys are stored before the check for an empty window. With no valid bitmap the test
    // above fails, so the next call comes through here again.
    m_keyWidth = size.x;
    m_keyHeight = size.y;
    m_keyScale = scale;
    m_keyHue = hueKey;
    m_cacheValid = true;
    if (size.x < 1 || size.y < 1) {
        m_bitmap = wxBitmap();
        return;
    }
    ++m_builds;
    wxImage image(size.x, size.y, false);
    unsigned char* data = image.GetData();
    for (int y = 0; y < size.y; ++y) {
        // Runs from 0 in the top row to 1 in the bottom row: with 101 rows, row 50 gives 0.5. A
        // single row would divide by zero and takes 0.
        const double fy = size.y < 2 ? 0.0 : static_cast<double>(y) / (size.y - 1);
        unsigned char* row = data + static_cast<std::size_t>(y) * size.x * 3;
        if (m_kind == Kind::HueSpectrum) {
            const ColorPanelRgb rgb = HsvToRgb(fy * 360, 1, 1);
            for (int x = 0; x < size.x; ++x) {
                row[x * 3] = rgb.red;
                row[x * 3 + 1] = rgb.green;
                row[x * 3 + 2] = rgb.blue;
            }
            continue;
        }
        for (int x = 0; x < size.x; ++x) {
            const double fx = size.x < 2 ? 0.0 : static_cast<double>(x) / (size.x - 1);
            // Saturation grows to the right and brightness falls downwards, so the top right
            // corner is the pure hue and the bottom row is black.
            const ColorPanelRgb rgb = HsvToRgb(hsv.hue, fx, 1 - fy);
            row[x * 3] = rgb.red;
            row[x * 3 + 1] = rgb.green;
            row[x * 3 + 2] = rgb.blue;
        }
    }
    m_bitmap = wxBitmap(image);
}

void ColorsPanel::PickerControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ThemePanelBackgroundColour()));
    dc.DrawRectangle(wxPoint(0, 0), size);
    EnsureBitmap();
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0, false);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ThemeBorderColour(), std::max(1, ScaleForDpi(1))));
    dc.DrawRectangle(wxPoint(0, 0), size);

    const ColorPanelHsv hsv = m_getHsv();
    const int w = size.x;
    const int h = size.y;
    const int maxX = std::max(0, w - 1);
    const int maxY = std::max(0, h - 1);
    const int widths[2] = {std::max(1, ScaleForDpi(3)), std::max(1, ScaleForDpi(1))};
    const wxColour colours[2] = {*wxBLACK, *wxWHITE};
    // A wide black line goes down first and a narrow white one over it, so the marker stands out
    // against both light and dark colours.
    for (int pass = 0; pass < 2; ++pass) {
        dc.SetPen(wxPen(colours[pass], widths[pass], wxPENSTYLE_SOLID));
        if (m_kind == Kind::ColorField) {
            // The inverse of UpdateFromPoint: at a width of 101, a saturation of 0.25 puts the
            // marker at x 25.
            const int x = ClampInt(RoundPanelNumber((w - 1) * hsv.saturation), 0, maxX);
            const int y = ClampInt(RoundPanelNumber((h - 1) * (1 - hsv.value)), 0, maxY);
            const int r = std::max(2, ScaleForDpi(4));
            dc.DrawEllipse(x - r, y - r, 2 * r, 2 * r);
        } else {
            const int y = ClampInt(RoundPanelNumber(NormalizeHue(hsv.hue) / 360 * (h - 1)), 0, maxY);
            dc.DrawLine(0, y, w, y);
        }
    }
    DrawFocusMark(*this, dc);
}

void ColorsPanel::PickerControl::OnSize(wxSizeEvent& event)
{
    m_cacheValid = false;
    Refresh();
    event.Skip();
}

// While the mouse is captured, points can lie outside the window; Clamp01 holds them at the
// nearest edge. The divisor is at least 1, so a window one pixel wide or high does not divide by
// zero.
void ColorsPanel::PickerControl::UpdateFromPoint(const wxPoint& point)
{
    const wxSize size = GetClientSize();
    if (size.x < 1 || size.y < 1)
        return;
    const double fy = Clamp01(static_cast<double>(point.y) / std::max(size.y - 1, 1));
    if (m_kind == Kind::ColorField) {
        const double saturation = Clamp01(static_cast<double>(point.x) / std::max(size.x - 1, 1));
        m_onChange(saturation, 1 - fy);
    } else {
        m_onChange(NormalizeHue(fy * 360), 0);
    }
}

// A second button pressed during a drag is ignored. Focus and m_onBegin come before m_dragging is
// set and before the first m_onChange, so the owner hears of the start while the old colour still
// stands.
void ColorsPanel::PickerControl::BeginDrag(wxMouseEvent& event, int button)
{
    if (m_dragging)
        return;
    SetFocus();
    if (m_onBegin)
        m_onBegin();
    m_dragging = true;
    m_dragButton = button;
    if (!HasCapture())
        CaptureMouse();
    UpdateFromPoint(event.GetPosition());
}

void ColorsPanel::PickerControl::OnMotion(wxMouseEvent& event)
{
    if (m_dragging && (m_dragButton == 0 ? event.LeftIsDown() : event.RightIsDown()))
        UpdateFromPoint(event.GetPosition());
    event.Skip();
}

void ColorsPanel::PickerControl::EndDrag(wxMouseEvent& event, int button)
{
    // Only the button that began the drag can end it. The second release of a double click also
    // stops here, because no drag is running.
    if (!m_dragging || button != m_dragButton)
        return;
    UpdateFromPoint(event.GetPosition());
    // The flag is cleared before the capture is released and the owner called, so a focus or
    // capture event caused by either does not cancel a finished drag.
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
    if (m_onApply)
        m_onApply(button == 1 ? ColorPanelApplyChannel::Stroke : ColorPanelApplyChannel::Fill);
}

// Does not test m_dragging itself; the handlers that call it do so first.
void ColorsPanel::PickerControl::CancelDrag()
{
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
    if (m_onCancel)
        m_onCancel();
}

void ColorsPanel::PickerControl::OnCharHook(wxKeyEvent& event)
{
    if (m_dragging && event.GetKeyCode() == WXK_ESCAPE) {
        // The event is not skipped, so Escape ends the drag and goes no further, for example to a
        // dialog it would close.
        CancelDrag();
        return;
    }
    event.Skip();
}

void ColorsPanel::PickerControl::OnKeyDown(wxKeyEvent& event)
{
    const ColorPanelHsv hsv = m_getHsv();
    const int key = event.GetKeyCode();
    if (m_dragging) {
        if (key == WXK_ESCAPE)
            CancelDrag();
        // Other keys are swallowed during a drag, so the arrows cannot compete with the mouse.
        return;
    }
    if (m_kind == Kind::HueSpectrum) {
        double step = 0;
        if (key == WXK_LEFT || key == WXK_UP)
            step = -1;
        else if (key == WXK_RIGHT || key == WXK_DOWN)
            step = 1;
        if (step == 0) {
            event.Skip();
            return;
        }
        // One degree per key press. The step can leave the range, as from 0 to -1, which is why
        // the sum goes through NormalizeHue.
        m_onChange(NormalizeHue(hsv.hue + step), 0);
        return;
    }
    double saturation = hsv.saturation;
    double value = hsv.value;
    if (key == WXK_LEFT)
        saturation -= 0.01;
    else if (key == WXK_RIGHT)
        saturation += 0.01;
    else if (key == WXK_UP)
        value += 0.01;
    else if (key == WXK_DOWN)
        value -= 0.01;
    else {
        event.Skip();
        return;
    }
    m_onChange(std::clamp(saturation, 0.0, 1.0), std::clamp(value, 0.0, 1.0));
}

}  // namespace sw

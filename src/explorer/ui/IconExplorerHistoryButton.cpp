/*
 * Paints a small arrow button and turns mouse, key and accessibility input into one ordinary
 * wxEVT_BUTTON. The input handlers mostly change the hover and press flags and ask for a repaint,
 * and OnPaint and AccessibleState derive the look and the reported state from those flags. A press
 * begins in OnLeftDown or OnKeyDown, and the click leaves through SendClick on the matching
 * release. The mouse stays captured from press to release, so a press cut short by disabling or
 * destruction must give the capture back.
 */
#include "explorer/ui/IconExplorerHistoryButton.h"

#include "ui/FocusRing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/translation.h>

namespace sw {

namespace {

// The weight runs from 0 (background only) to 255 (overlay only). With weight 100, an overlay
// channel of 48 over 255 gives (4800 + 39525) / 255 = 173.
wxColour BlendInto(const wxColour& overlay, const wxColour& background, int weight)
{
    const auto mix = [weight](int over, int under) { return (weight * over + (255 - weight) * under) / 255; };
    return wxColour(mix(overlay.Red(), background.Red()), mix(overlay.Green(), background.Green()),
                    mix(overlay.Blue(), background.Blue()));
}

}  // namespace

namespace {

// The button as one push button on the accessibility bus.
class HistoryButtonAnswers final : public swplatform::AccessibleAnswers {
public:
    explicit HistoryButtonAnswers(IconExplorerHistoryButton& button) : m_button(button) {}
    int ChildCount() override { return 0; }
    std::string Name(int) override { return m_button.AccessibleName().utf8_string(); }
    std::string Description(int) override { return std::string(); }
    swplatform::AccessibleRole Role(int) override { return swplatform::AccessibleRole::PushButton; }
    swplatform::AccessibleState State(int) override
    {
        // Hover and pressed stay in the model; four of its six answers are passed on here.
        const ExplorerHistoryButtonAccessibleState state = m_button.AccessibleState();
        swplatform::AccessibleState answer;
        answer.focusable = state.focusable;
        answer.focused = state.focused;
        answer.unavailable = state.unavailable;
        answer.offScreen = state.invisible;
        return answer;
    }
    swplatform::AccessibleRect ScreenRect(int) override
    {
        const wxRect r = m_button.GetScreenRect();
        return {r.x, r.y, r.width, r.height};
    }
    // Child 0 is the button itself; another number gets an empty action here and a refusal below.
    std::string DefaultAction(int child) override { return child == 0 ? Name(0) : std::string(); }
    bool DoDefaultAction(int child) override { return child == 0 && m_button.DoAccessibleDefaultAction(); }
    bool Select(int) override { return false; }
    std::vector<int> Selections() override { return {}; }
    int ChildAt(int, int) override { return 0; }

private:
    IconExplorerHistoryButton& m_button;
};

}  // namespace

IconExplorerHistoryButton::IconExplorerHistoryButton(wxWindow* parent)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style. The toolkit then erases nothing, so
    // OnPaint has to fill the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS brings Tab and Enter to OnKeyDown, which is why Tab navigation is done by hand
    // there.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    SetName(_("Recent folders"));
    SetToolTip(_("Recent folders"));
    SetInitialSize(FromDIP(wxSize(28, 24)));
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<HistoryButtonAnswers>(*this));
    // SetInitialSize also made 28 x 24 the minimum; this lowers the minimum height to 20. The
    // maximum below fixes the width but leaves the height free to stretch.
    SetMinSize(FromDIP(wxSize(28, 20)));
    SetMaxSize(wxSize(FromDIP(28), -1));
    Bind(wxEVT_PAINT, &IconExplorerHistoryButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        m_hover = IsEnabled();
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        m_hover = false;
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &IconExplorerHistoryButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &IconExplorerHistoryButton::OnLeftUp, this);
    // The capture is already gone here, so nothing is released. With the flag cleared, a later
    // OnLeftUp sends no click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_mousePressed = false;
        Refresh(false);
    });
    Bind(wxEVT_KEY_DOWN, &IconExplorerHistoryButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &IconExplorerHistoryButton::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Refresh(false);
        event.Skip();
    });
    // The key's release would go to another window, so the press is dropped without a click.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_keyPressed = false;
        m_pressedKey = 0;
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        Refresh(false);
        event.Skip();
    });
}

IconExplorerHistoryButton::~IconExplorerHistoryButton()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

wxSize IconExplorerHistoryButton::DoGetBestSize() const { return FromDIP(wxSize(28, 24)); }

bool IconExplorerHistoryButton::Enable(bool enable)
{
    const bool changed = wxControl::Enable(enable);
    if (!enable)
        ClearPressState();
    Refresh(false);
    return changed;
}

void IconExplorerHistoryButton::ClearPressState()
{
    m_hover = false;
    m_mousePressed = false;
    m_keyPressed = false;
    m_pressedKey = 0;
    if (HasCapture())
        ReleaseMouse();
}

// The handlers run before this returns and may open a menu, so callers finish their own state
// changes first.
void IconExplorerHistoryButton::SendClick()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

ExplorerHistoryButtonAccessibleState IconExplorerHistoryButton::AccessibleState() const
{
    ExplorerHistoryButtonAccessibleState state;
    state.unavailable = !IsEnabled();
    state.focused = sw::HoldsKeyboardFocus(*this);
    state.hotTracked = m_hover;
    // A mouse press counts only while the pointer is over the button; a key press counts wherever
    // the pointer is.
    state.pressed = (m_mousePressed && m_hover) || m_keyPressed;
    state.invisible = !IsShownOnScreen();
    return state;
}

bool IconExplorerHistoryButton::DoAccessibleDefaultAction()
{
    if (!IsEnabled())
        return false;
    SendClick();
    return true;
}

wxSize IconExplorerHistoryButton::GlyphSize(int dpi)
{
    // A DPI below 1 counts as 1. Adding 48, half of 96, rounds to the nearest pixel: at 144 DPI
    // the glyph is 14 x 8.
    dpi = std::max(dpi, 1);
    return wxSize(std::max(1, (9 * dpi + 48) / 96), std::max(1, (5 * dpi + 48) / 96));
}

// Scales 1.5 pixels with halves rounded up: 384 / 192 = 2 at 96 DPI, and 672 / 192 = 3 at 192 DPI.
int IconExplorerHistoryButton::PenWidth(int dpi) { return std::max(1, (3 * std::max(dpi, 1) + 96) / 192); }

void IconExplorerHistoryButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxWindow* parent = GetParent();
    const wxColour background = parent && parent->GetBackgroundColour().IsOk()
                                    ? parent->GetBackgroundColour()
                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // The weights add up to 1000, so the limit of 128000 is a brightness of 128 out of 255.
    const bool dark = 299 * background.Red() + 587 * background.Green() + 114 * background.Blue() < 128000;
    const wxColour glyph = dark ? wxColour(238, 238, 238) : wxColour(48, 48, 48);
    const wxColour disabledGlyph = BlendInto(glyph, background, dark ? 85 : 100);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const int dpi = GetDPI().y;
    const wxSize glyphSize = GlyphSize(dpi);
    const int pen = PenWidth(dpi);
    const bool enabled = IsEnabled();
    const bool pressed = enabled && ((m_mousePressed && m_hover) || m_keyPressed);
    const bool hover = enabled && m_hover;
    const bool focused = enabled && sw::HoldsKeyboardFocus(*this);
    const wxSize client = GetClientSize();
    const wxRect inner = wxRect(client).Deflate(std::max(2, pen));
    if (!inner.IsEmpty() && (hover || pressed || focused)) {
        // Pressed wins over hover, and hover over focus. The inset can leave no area in a very
        // small window, hence the test above.
        const wxColour fill = pressed ? BlendInto(highlight, background, dark ? 80 : 48)
                              : hover ? BlendInto(highlight, background, dark ? 52 : 28)
                                      : BlendInto(highlight, background, dark ? 64 : 38);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill));
        const int radius = inner.height / 3 < 3 ? 2 : inner.height / 3;
        dc.DrawRoundedRectangle(inner, radius);
    }
    // Declared after dc, so it is destroyed, and its drawing finished, before dc copies its buffer
    // to the window.
    const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    const wxColour colour = !enabled ? disabledGlyph : focused ? highlight : glyph;
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(colour, pen).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
    const double x = (client.x - glyphSize.x) / 2.0;
    // A pressed arrow drops by half the pen width, at least one pixel: 1 for a pen of 2 or 3.
    const double y = (client.y - glyphSize.y) / 2.0 + (pressed ? std::max(1, pen / 2) : 0);
    wxGraphicsPath path = gc->CreatePath();
    path.MoveToPoint(x, y);
    path.AddLineToPoint(x + glyphSize.x / 2.0, y + glyphSize.y);
    path.AddLineToPoint(x + glyphSize.x, y);
    gc->StrokePath(path);
}

void IconExplorerHistoryButton::OnLeftDown(wxMouseEvent&)
{
    if (!IsEnabled())
        return;
    SetFocus();
    // Set here too, so the press shows even if no enter event came first.
    m_hover = true;
    m_mousePressed = true;
    if (!HasCapture())
        CaptureMouse();
    Refresh(false);
}

void IconExplorerHistoryButton::OnLeftUp(wxMouseEvent& event)
{
    if (!IsEnabled() || !m_mousePressed)
        return;
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    // The press and the capture end before SendClick, because the click may open a menu that takes
    // the mouse itself.
    m_mousePressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh(false);
    if (inside)
        SendClick();
}

void IconExplorerHistoryButton::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Tab drops a held key press before the focus moves. If Navigate finds nowhere to go, the
    // event is passed on.
    if (code == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
        m_keyPressed = false;
        m_pressedKey = 0;
        if (GetParent() && Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                                      : wxNavigationKeyEvent::IsForward))
            return;
        event.Skip();
        return;
    }
    if (IsEnabled() && (code == WXK_RETURN || code == WXK_SPACE || code == WXK_NUMPAD_ENTER)) {
        // Auto-repeat sends more key-downs while the key is held; they are swallowed, so one press
        // gives one click.
        if (m_keyPressed)
            return;
        m_keyPressed = true;
        m_pressedKey = code;
        Refresh(false);
        return;
    }
    event.Skip();
}

void IconExplorerHistoryButton::OnKeyUp(wxKeyEvent& event)
{
    // Only the key that began the press ends it: with Space held, releasing Enter is passed on and
    // releasing Space clicks.
    if (m_keyPressed && event.GetKeyCode() == m_pressedKey) {
        m_keyPressed = false;
        m_pressedKey = 0;
        Refresh(false);
        if (IsEnabled())
            SendClick();
        return;
    }
    event.Skip();
}

}  // namespace sw

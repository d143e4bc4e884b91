/*
 * Implements two small controls of the colours panel: a strip of recently used colours and single
 * swatches for fixed or special paints. Both take their colours from the owner's State() and keep
 * just hover, press and focus marks themselves. Input follows one pattern: a left click, Return or
 * Space paints the fill, while a right click, the menu key or Shift+F10 paints the stroke. The
 * result goes to the host or through the owner's own apply methods. The strip also describes its
 * swatches to screen readers, one child for each visible swatch, and tells them from its paint
 * handler when the set changes.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/intl.h>

#include "editor/panels/ColorsPanel.h"
#include "editor/panels/SidePanelHost.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PaintSwatches.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// The alpha has to be 255 here, because PaintColour uses colours with alpha 0 for the special
// paints.
wxColour Opaque(const ColorPanelRgb& rgb) { return wxColour(rgb.red, rgb.green, rgb.blue, 255); }

// The host takes the target as a number: 0 for fill and 1 for stroke, the same numbers the
// eyedropper passes to SendPaint.
int TargetOf(ColorPanelApplyChannel channel) { return channel == ColorPanelApplyChannel::Stroke ? 1 : 0; }

void DrawFocusMark(wxDC& dc, const wxRect& rect)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ThemeTextColour(), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(rect);
}

}  // namespace

// --- recent colours -------------------------------------------------------

namespace {

// The row of swatches as a list on the accessibility bus.
class RecentSwatchAnswers final : public swplatform::AccessibleAnswers {
public:
    // Child 0 is the strip itself and swatches count from 1, so child 3 is entry 2 of the recent
    // list. The strip is held by reference and owns the AccessibleWindow that receives this
    // object.
    explicit RecentSwatchAnswers(ColorsPanel::RecentControl& strip) : m_strip(strip) {}
    int ChildCount() override { return m_strip.AccessibleChildCount(); }
    std::string Name(int child) override { return m_strip.AccessibleName(child).utf8_string(); }
    std::string Description(int child) override
    {
        return child == 0 ? m_strip.GetHelpText().utf8_string() : std::string();
    }
    swplatform::AccessibleRole Role(int child) override
    {
        return child == 0 ? swplatform::AccessibleRole::List : swplatform::AccessibleRole::ListItem;
    }
    swplatform::AccessibleState State(int child) override
    {
        swplatform::AccessibleState state;
        state.focusable = true;
        // One element at a time reports the focus: the strip while no swatch is chosen, otherwise
        // the chosen swatch. A FocusIndex of 2 makes child 3 the focused one.
        state.focused = sw::HoldsKeyboardFocus(m_strip) && (child == 0 ? m_strip.FocusIndex() < 0 : child - 1 == m_strip.FocusIndex());
        state.unavailable = !m_strip.IsEnabled();
        return state;
    }
    swplatform::AccessibleRect ScreenRect(int child) override
    {
        const wxRect r = m_strip.SwatchScreenRect(child);
        return {r.x, r.y, r.width, r.height};
    }
    std::string DefaultAction(int child) override { return m_strip.AccessibleDefaultAction(child).utf8_string(); }
    bool DoDefaultAction(int child) override
    {
        // The strip itself has no action, and the count may have shrunk since the screen reader
        // last asked, so the number is checked on each call.
        if (child < 1 || child > m_strip.VisibleCount())
            return false;
        m_strip.ApplyRecent(child - 1, ColorPanelApplyChannel::Fill);
        return true;
    }
    bool Select(int) override { return false; }
    std::vector<int> Selections() override { return {}; }
    int ChildAt(int screenX, int screenY) override
    {
        // A miss returns -1 from IndexAtPoint, which the added 1 turns into 0, the strip itself.
        return m_strip.IndexAtPoint(m_strip.ScreenToClient(wxPoint(screenX, screenY))) + 1;
    }

private:
    ColorsPanel::RecentControl& m_strip;
};

}  // namespace

ColorsPanel::RecentControl::RecentControl(ColorsPanel* owner, wxWindow* parent) : m_owner(owner)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    SetLabel(_("Recent colors"));
    SetHelpText(_("Recent colors. Left-click applies Fill; Right-click applies Stroke."));
    Bind(wxEVT_PAINT, &RecentControl::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_MOTION, &RecentControl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &RecentControl::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &RecentControl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &RecentControl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &RecentControl::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &RecentControl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &RecentControl::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &RecentControl::OnFocus, this);
    // Losing the capture drops the press, so nothing is applied for it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_pressedIndex = -1;
        Refresh();
    });
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<RecentSwatchAnswers>(*this));
}

// A window must not be destroyed while it still holds the mouse capture.
ColorsPanel::RecentControl::~RecentControl()
{
    if (HasCapture())
        ReleaseMouse();
}

int ColorsPanel::RecentControl::SwatchSize() const { return ScaleForDpi(17); }
int ColorsPanel::RecentControl::Gap() const { return ScaleForDpi(4); }

// Counts the swatches that fit in full. The last one needs no gap after it, so one gap is added to
// the width: with a swatch of 17 and a gap of 4, a width of 101 gives 105 / 21 = 5, while 100
// gives 4. Entries beyond that are neither drawn nor hit by the mouse.
int ColorsPanel::RecentControl::VisibleCount() const
{
    const int width = GetClientSize().x;
    const int s = SwatchSize();
    const auto& list = m_owner->State().recent;
    if (width <= 0 || s <= 0 || list.empty())
        return 0;
    return std::min(static_cast<int>(list.size()), (width + Gap()) / (s + Gap()));
}

// The gaps belong to no swatch: with a size of 17 and a gap of 4, x 16 is in swatch 0, x 17 to 20
// hit nothing and x 21 is in swatch 1. Points below the row miss as well.
int ColorsPanel::RecentControl::IndexAtPoint(const wxPoint& point) const
{
    const int s = SwatchSize();
    const int count = VisibleCount();
    for (int i = 0; i < count; ++i)
        if (wxRect(i * (s + Gap()), 0, s, s).Contains(point))
            return i;
    return -1;
}

// Goes straight to the host rather than through the owner's ApplyColor. An index outside the list
// or a missing host makes the call do nothing.
void ColorsPanel::RecentControl::ApplyRecent(int index, ColorPanelApplyChannel channel)
{
    const auto& list = m_owner->State().recent;
    if (index < 0 || index >= static_cast<int>(list.size()) || !m_owner->Host())
        return;
    m_owner->Host()->ApplyPaintColour(TargetOf(channel), Opaque(list[static_cast<std::size_t>(index)]));
}

// A number outside the visible swatches gives an empty name, so a stale request from a screen
// reader does not read past the list.
wxString ColorsPanel::RecentControl::AccessibleName(int child) const
{
    if (child == 0)
        return GetLabel();
    if (child < 1 || child > VisibleCount())
        return wxString();
    return wxString::Format(_("%s. Left-click applies Fill; Right-click applies Stroke."),
                            FormatPanelHex(m_owner->State().recent[static_cast<std::size_t>(child - 1)]));
}

// Uses the same step of size plus gap as OnPaint and IndexAtPoint; the three have to stay in
// agreement, or screen readers would point beside the swatch.
wxRect ColorsPanel::RecentControl::SwatchScreenRect(int child) const
{
    if (child == 0)
        return GetScreenRect();
    if (child < 1 || child > VisibleCount())
        return wxRect();
    const int s = SwatchSize();
    return wxRect(ClientToScreen(wxPoint((child - 1) * (s + Gap()), 0)), wxSize(s, s));
}

wxString ColorsPanel::RecentControl::AccessibleDefaultAction(int child) const
{
    if (child < 1 || child > VisibleCount())
        return wxString();
    return _("Apply Fill");
}

void ColorsPanel::RecentControl::OnPaint(wxPaintEvent&)
{
    // Whatever changed the swatches (a new recent colour, a wider panel)
    // repaints them: screen readers learn of it here, once per change.
    std::vector<std::string> shown;
    // Each name contains the colour's hex value, so comparing the names catches a changed colour
    // or order as well as a changed count. Repaints for hover or focus leave the list equal and
    // announce nothing.
    for (int child = 1; child <= VisibleCount(); ++child)
        shown.push_back(AccessibleName(child).utf8_string());
    if (shown != m_announced) {
        m_announced = std::move(shown);
        m_screenReader->ChildrenChanged();
    }
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ThemePanelBackgroundColour()));
    dc.Clear();
    const int s = SwatchSize();
    const int count = VisibleCount();
    const bool focused = sw::HoldsKeyboardFocus(*this);
    for (int i = 0; i < count; ++i) {
        const wxRect rect(i * (s + Gap()), 0, s, s);
        dc.SetPen(wxPen(ThemeBorderColour(), 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(Opaque(m_owner->State().recent[static_cast<std::size_t>(i)])));
        dc.DrawRectangle(rect);
        // m_focusIndex survives the loss of focus, so it is marked only while the strip holds the
        // keyboard. A pressed swatch gets the thicker line.
        if (i == m_hoverIndex || i == m_pressedIndex || (focused && i == m_focusIndex)) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(ThemeTextColour(), std::max(1, ScaleForDpi(i == m_pressedIndex ? 2 : 1))));
            dc.DrawRectangle(wxRect(rect).Deflate(1));
        }
    }
}

void ColorsPanel::RecentControl::OnMotion(wxMouseEvent& event)
{
    const int i = IndexAtPoint(event.GetPosition());
    // The tip and the repaint are needed just when the pointer crosses into another swatch or a
    // gap, not for each movement.
    if (i != m_hoverIndex) {
        m_hoverIndex = i;
        if (i < 0)
            UnsetToolTip();
        else
            SetToolTip(wxString::Format(_("%s - Left-click for FILL - Right-click for STROKE"),
                                        FormatPanelHex(m_owner->State().recent[static_cast<std::size_t>(i)])));
        Refresh();
    }
    event.Skip();
}

void ColorsPanel::RecentControl::OnLeave(wxMouseEvent& event)
{
    m_hoverIndex = -1;
    Refresh();
    event.Skip();
}

// The index is remembered so that OnLeftUp can compare it. The capture brings the release here
// even when it happens outside the strip; a press on a gap takes no capture.
void ColorsPanel::RecentControl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    m_pressedIndex = IndexAtPoint(event.GetPosition());
    if (m_pressedIndex != -1 && !HasCapture())
        CaptureMouse();
    Refresh();
}

void ColorsPanel::RecentControl::OnLeftUp(wxMouseEvent& event)
{
    const int i = IndexAtPoint(event.GetPosition());
    // The release has to be on the swatch that was pressed: pressing swatch 1 and letting go over
    // swatch 2 applies nothing. The test for -1 is needed because a press and a release that both
    // miss would otherwise count as equal.
    const bool click = i != -1 && i == m_pressedIndex;
    m_pressedIndex = -1;
    if (HasCapture())
        ReleaseMouse();
    if (click) {
        m_focusIndex = i;
        ApplyRecent(i, ColorPanelApplyChannel::Fill);
    }
    Refresh();
}

// The stroke is applied on the press itself, so there is no pressed state or capture to undo here.
void ColorsPanel::RecentControl::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    const int i = IndexAtPoint(event.GetPosition());
    if (i != -1) {
        m_focusIndex = i;
        ApplyRecent(i, ColorPanelApplyChannel::Stroke);
    }
    Refresh();
}

void ColorsPanel::RecentControl::OnKeyDown(wxKeyEvent& event)
{
    const int count = VisibleCount();
    // With no swatch to act on, the key is passed on. It also keeps count - 1 below from becoming
    // -1.
    if (count == 0) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    // Before any swatch is chosen the index is -1, and the keys that apply a colour then use the
    // first swatch.
    const int target = m_focusIndex < 1 ? 0 : m_focusIndex;
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE)
        ApplyRecent(target, ColorPanelApplyChannel::Fill);
    else if (key == WXK_LEFT)
        m_focusIndex = std::max(0, m_focusIndex - 1);
    else if (key == WXK_RIGHT)
        m_focusIndex = std::min(count - 1, m_focusIndex + 1);
    else if (key == WXK_MENU || (key == WXK_F10 && event.ShiftDown()))
        ApplyRecent(target, ColorPanelApplyChannel::Stroke);
    else {
        event.Skip();
        return;
    }
    Refresh();
}

void ColorsPanel::RecentControl::OnFocus(wxFocusEvent& event)
{
    // The first focus chooses the first swatch; later ones come back to the swatch used last. An
    // empty strip keeps -1, and the strip itself then reports the focus.
    if (event.GetEventType() == wxEVT_SET_FOCUS && m_focusIndex == -1 && VisibleCount() > 0)
        m_focusIndex = 0;
    Refresh();
    event.Skip();
}

// --- paint target swatches ------------------------------------------------

ColorsPanel::PaintTargetControl::PaintTargetControl(ColorsPanel* owner, wxWindow* parent, Kind kind)
    : m_owner(owner), m_kind(kind)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    // Sets the label, which the accessible name below reads through GetLabel at the time it is
    // asked, so a later UpdateTexts reaches screen readers too.
    UpdateTexts();
    // A press applies the paint as a left click does: to the fill.
    swplatform::MakeAccessibleControl(
        *this, swplatform::AccessibleRole::PushButton, [this] { return GetLabel().utf8_string(); }, wxTRANSLATE("press"),
        [this] { Apply(ColorPanelApplyChannel::Fill); });
    Bind(wxEVT_PAINT, &PaintTargetControl::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        m_hovered = true;
        Refresh();
        event.Skip();
    });
    // Leaving also ends the press, so a release that comes after it applies nothing.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        m_hovered = false;
        m_pressed = false;
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &PaintTargetControl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &PaintTargetControl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &PaintTargetControl::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &PaintTargetControl::OnKeyDown, this);
    auto focus = [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    };
    Bind(wxEVT_SET_FOCUS, focus);
    Bind(wxEVT_KILL_FOCUS, focus);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_pressed = false;
        Refresh();
    });
}

ColorsPanel::PaintTargetControl::~PaintTargetControl()
{
    if (HasCapture())
        ReleaseMouse();
}

// The two special paints are told apart by colour values at alpha 0: 1, 0, 1 for currentColor and
// all zeros for none. Code that compares or copies these colours has to keep all four components.
wxColour ColorsPanel::PaintTargetControl::PaintColour() const
{
    switch (m_kind) {
    case Kind::CurrentColor:
        return Opaque(m_owner->State().current);
    case Kind::White:
        return wxColour(255, 255, 255, 255);
    case Kind::Black:
        return wxColour(0, 0, 0, 255);
    case Kind::CurrentColorKeyword:
        return wxColour(1, 0, 1, 0);
    case Kind::None:
        break;
    }
    return wxColour(0, 0, 0, 0);
}

// The text for the current colour contains its hex value, so this has to run again when
// State().current changes. The texts of the other kinds do not depend on the colour.
void ColorsPanel::PaintTargetControl::UpdateTexts()
{
    wxString label;
    wxString tip;
    switch (m_kind) {
    case Kind::CurrentColor:
        label = wxString::Format(_("Selected solid color %s"), FormatPanelHex(m_owner->State().current));
        tip = _("Left-click for FILL - Right-click for STROKE");
        break;
    case Kind::White:
        label = _("White (#FFFFFF)");
        tip = _("White (#FFFFFF) - Left-click for FILL - Right-click for STROKE");
        break;
    case Kind::Black:
        label = _("Black (#000000)");
        tip = _("Black (#000000) - Left-click for FILL - Right-click for STROKE");
        break;
    case Kind::CurrentColorKeyword:
    case Kind::None:
        label = m_kind == Kind::None ? _("None") : _("currentColor");
        tip = wxString::Format(_("%s - Left-click for FILL - Right-click for STROKE"), label);
        break;
    }
    SetLabel(label);
    SetHelpText(wxString::Format(_("%s. Left-click applies Fill; Right-click applies Stroke."), label));
    SetToolTip(tip);
}

// Three routes lead out of here. The current colour goes through the owner's ApplyColor, white and
// black go directly to the host if there is one, and the paints with alpha 0 go through
// ApplySpecialPaint.
void ColorsPanel::PaintTargetControl::Apply(ColorPanelApplyChannel channel)
{
    switch (m_kind) {
    case Kind::CurrentColor:
        m_owner->ApplyColor(m_owner->State().current, channel);
        break;
    case Kind::White:
    case Kind::Black:
        if (m_owner->Host())
            m_owner->Host()->ApplyPaintColour(TargetOf(channel), PaintColour());
        break;
    case Kind::CurrentColorKeyword:
    case Kind::None:
        m_owner->ApplySpecialPaint(PaintColour(), channel);
        break;
    }
}

void ColorsPanel::PaintTargetControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(wxPoint(0, 0), GetClientSize());
    // A press outranks hovering, since both flags are usually set while the button is down.
    const int state = m_pressed ? kControlPressed : (m_hovered ? kControlHovered : kControlNormal);
    const wxColour background =
        HighlightColourForState(ThemePanelBackgroundColour(), EffectiveAppearance() == kAppearanceDark, state).second;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(client);
    const wxRect inner = wxRect(client).Deflate(ScaleForDpi(2));
    if (m_kind == Kind::CurrentColor || m_kind == Kind::White || m_kind == Kind::Black) {
        dc.SetBrush(wxBrush(PaintColour()));
        dc.DrawRectangle(inner);
    } else {
        // The special paints have alpha 0 and would not show as a plain fill, so a marker bitmap
        // stands for them. It is centred: in a client width of 40, a marker 25 wide starts at x 7.
        const wxBitmap marker = MakeColorSwatchBitmap(PaintColour(), ScaleForDpi(25), ScaleForDpi(14));
        if (marker.IsOk())
            dc.DrawBitmap(marker, (client.width - marker.GetWidth()) / 2, (client.height - marker.GetHeight()) / 2,
                          true);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ThemeBorderColour(), std::max(1, ScaleForDpi(1))));
    dc.DrawRectangle(client);
    if (sw::HoldsKeyboardFocus(*this))
        DrawFocusMark(dc, inner);
}

void ColorsPanel::PaintTargetControl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    m_pressed = true;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    event.Skip();
}

void ColorsPanel::PaintTargetControl::OnLeftUp(wxMouseEvent& event)
{
    // The click is worked out before m_pressed is cleared. Because of the capture, a release
    // outside the swatch arrives here too, and the rectangle test makes it a way to back out.
    const bool click = m_pressed && wxRect(wxPoint(0, 0), GetClientSize()).Contains(event.GetPosition());
    m_pressed = false;
    if (HasCapture())
        ReleaseMouse();
    // The press is fully undone before Apply runs, so whatever the host does in response finds the
    // control without capture or pressed look.
    Refresh();
    if (click)
        Apply(ColorPanelApplyChannel::Fill);
}

void ColorsPanel::PaintTargetControl::OnRightDown(wxMouseEvent&)
{
    SetFocus();
    Apply(ColorPanelApplyChannel::Stroke);
}

// Keys act on the press, without a pressed look, and those not handled are skipped so that other
// handlers can use them.
void ColorsPanel::PaintTargetControl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE)
        Apply(ColorPanelApplyChannel::Fill);
    else if (key == WXK_MENU || (key == WXK_F10 && event.ShiftDown()))
        Apply(ColorPanelApplyChannel::Stroke);
    else
        event.Skip();
}

}  // namespace sw

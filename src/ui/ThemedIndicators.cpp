/*
 * Draws the switch, the progress bar and the busy spinner, and tells screen readers about the
 * first two through small answer objects that read the live control. A change of the switch runs
 * through Flip(), whether it came from the mouse, the Space key or a screen reader: state, bound
 * flag, picture and then the event to the owner, in that order. The progress bar only stores a
 * limited value and works out width and colour when it paints. The spinner takes its frames from a
 * strip that is rendered once, cut into squares and kept for later spinners, and a timer steps
 * through them.
 */
#include "ui/ThemedIndicators.h"

#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceWindows.h"
#include "ui/SvgBitmaps.h"
#include "ui/InterfaceFonts.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/dcclient.h>

namespace sw {

namespace {

constexpr int kSpinnerIntervalMs = 100;
constexpr int kSwitchGlyphWidth = 28;
constexpr int kSwitchGlyphHeight = 15;
constexpr int kSwitchGap = 5;
// The limit belongs to the high range: 7 of 10 gives 0.7 and already takes the high-fill colour.
constexpr double kProgressHighFill = 0.7;

// Half away from zero, as the strip's sizes are specified.
int RoundHalfAway(double value)
{
    // 2.5 becomes 3 and -2.5 becomes -3; a plain floor(value + 0.5) would turn -2.5 into -2.
    return static_cast<int>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// ThemeIconSvg gets a local copy to work on, so the glyph constant handed in stays as it is for
// the next drawing.
wxBitmap RenderSwitchGlyph(const wxString& glyph)
{
    wxString text = glyph;
    ThemeIconSvg(text);
    return RenderSvgToBitmap(text, ScaleForDpi(kSwitchGlyphWidth), ScaleForDpi(kSwitchGlyphHeight), 0);
}

}  // namespace

// The font is cached only once it could be made. A call that comes too early, or while the caption
// font is not valid, gets the invalid font and leaves the next call free to try again, so callers
// check IsOk() as DrawSwitch() does.
const wxFont& GetThemedUiFont()
{
    static wxFont font;
    if (!InterfaceMainWindow() || font.IsOk())
        return font;
    wxFont made = DockCaptionFont();
    if (!made.IsOk())
        return font;
    ApplyInterfaceFaceName(made);
    // A width of 0 lets the toolkit choose the width that goes with the height.
    made.SetPixelSize(wxSize(0, ScaleForDpi(13)));
    made.SetNumericWeight(500);
    font = made;
    return font;
}

// With width 200, value 1 and range 3 the share is 66.67 pixels; adding 0.5 and cutting the
// fraction gives 67. The value is not limited here: one above the range gives more than the width,
// so qvProgressBar limits it beforehand.
int ProgressFillWidth(int width, int value, int range)
{
    // Keeps the division below from a zero or negative range.
    if (range < 1)
        range = 1;
    const double f = double(value) / double(range);
    return static_cast<int>(std::trunc(width * f + 0.5));
}

// Renders the whole strip once, scales that image to each bundle scale and cuts it into squares.
// The outer index of the result is the frame, the inner one the scale. The result is filled only
// in the last loop, so a failure on the way returns an empty list and not a partly filled one.
std::vector<std::vector<wxBitmap>> BuildBusyStripFrameBitmaps(const wxString& stripSvg, int height)
{
    std::vector<std::vector<wxBitmap>> frames;
    if (height <= 0)
        return frames;
    const wxScopedCharBuffer utf8 = stripSvg.utf8_str();
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(utf8.data(), utf8.length());
    if (!document || !document->rootElement())
        return frames;
    const double docWidth = document->rootElement()->intrinsicWidth();
    const double docHeight = document->rootElement()->intrinsicHeight();
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero and negative ones.
    if (!(docWidth > 0) || !(docHeight > 0))
        return frames;
    const int h = height;
    // The width follows the strip's own proportions: a drawing of 1200 by 100 at height 16 becomes
    // 192 wide.
    const int w = RoundHalfAway(h / docHeight * docWidth);
    if (w <= 0)
        return frames;
    // Rendered at three times the size, here 576 by 48, and only once; the bitmaps for the
    // separate scales are made from this image.
    const wxlunasvg::Bitmap rendered = document->renderToBitmap(3 * w, 3 * h, 0);
    const wxImage image = ImageFromSvgBitmap(rendered);
    if (!image.IsOk())
        return frames;
    // The number of frames is not stored anywhere but follows from the shape, as each frame is a
    // square: 576 / 48 gives 12. A strip with frames that are not square would be cut in the wrong
    // places.
    const int count = RoundHalfAway(double(image.GetWidth()) / double(image.GetHeight()));
    if (count <= 0)
        return frames;
    std::vector<wxBitmap> strips;
    for (double s : kBundleScales) {
        // Each strip is scaled to exactly `count` squares of the frame
        // height: rounding the strip's width on its own can leave it a few
        // pixels short of the last square at some heights.
        const int t = RoundHalfAway(h * s);
        const wxImage scaled = image.Scale(count * t, t, wxIMAGE_QUALITY_HIGH);
        if (!scaled.IsOk())
            return frames;
        wxBitmap bitmap(scaled);
        if (!bitmap.IsOk())
            return frames;
        strips.push_back(bitmap);
    }
    // Frame a starts at a * t. The strip is exactly count * t wide, so the last square ends at its
    // edge and no cut reaches outside the bitmap.
    for (int a = 0; a < count; ++a) {
        std::vector<wxBitmap> squares;
        for (const wxBitmap& strip : strips) {
            const int t = strip.GetHeight();
            squares.push_back(strip.GetSubBitmap(wxRect(a * t, 0, t, t)));
        }
        frames.push_back(std::move(squares));
    }
    return frames;
}

// Each frame's bitmaps show the same picture in different sizes, which lets the bundle pick the
// one that suits the display's scale. An empty list of frames gives an empty list of bundles.
std::vector<wxBitmapBundle> BuildBusyStripFrames(const wxString& stripSvg, int height)
{
    std::vector<wxBitmapBundle> bundles;
    for (const std::vector<wxBitmap>& squares : BuildBusyStripFrameBitmaps(stripSvg, height)) {
        wxVector<wxBitmap> set(squares.begin(), squares.end());
        bundles.push_back(wxBitmapBundle::FromBitmaps(set));
    }
    return bundles;
}

}  // namespace sw

// --- qvToggleButton ---------------------------------------------------------

namespace {

// The switch as one toggle button, checked while its right side is on.
class SwitchAnswers final : public swplatform::DescribedAnswers {
public:
    explicit SwitchAnswers(qvToggleButton& button) : DescribedAnswers(button), m_button(button) {}

    // The switch is described as a single item, which makes it child 0 in Act(). State and name
    // are read from the button on each call, so a flip needs no copy kept up to date here.
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::ToggleButton;
        self.name = m_button.AccessibleName().utf8_string();
        const std::string tip = m_button.GetToolTipText().utf8_string();
        // A tip that equals the name is left out, so that the same words are not given twice.
        self.description = tip != self.name ? tip : std::string();
        // wxTRANSLATE only marks the word for the translation catalogue; the string stored here is
        // still the English one.
        self.actions = {wxTRANSLATE("toggle")};
        self.state.checkable = true;
        self.state.checked = m_button.IsOn();
        // Follows the side that is on, not IsPressed(), which tells whether the mouse button is
        // held.
        self.state.pressed = m_button.IsOn();
        self.state.unavailable = !m_button.IsEnabled();
        self.state.focusable = true;
        self.state.focused = sw::HoldsKeyboardFocus(m_button);
        items.push_back(self);
    }

    // Child 0 is the switch itself and index 0 its one action. Flip() also sends the button event,
    // so the owner can't tell this from a click; a disabled switch refuses.
    bool Act(int child, int index) override
    {
        if (child != 0 || index != 0 || !m_button.IsEnabled())
            return false;
        m_button.Flip();
        return true;
    }

private:
    qvToggleButton& m_button;
};

}  // namespace

qvToggleButton::qvToggleButton(wxWindow* parent, wxWindowID id, const wxString& leftLabel, const wxString& rightLabel,
                               const wxSize& minSize)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxASCII_STR("panel")), m_leftLabel(leftLabel),
      m_rightLabel(rightLabel)
{
    SetMinSize(minSize);
    SetBackgroundColour(sw::CurrentThemedPaneColours().pane);
    Bind(wxEVT_PAINT, &qvToggleButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &qvToggleButton::OnLeftDown, this);
    // GTK reports the second of two quick presses as a double click only;
    // it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &qvToggleButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &qvToggleButton::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &qvToggleButton::OnLeave, this);
    // The empty handlers don't call Skip(), which marks these events as handled and keeps the
    // toolkit's default handling from running.
    Bind(wxEVT_MOTION, &qvToggleButton::OnIgnoredMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &qvToggleButton::OnIgnoredMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &qvToggleButton::OnIgnoredMouse, this);
    Bind(wxEVT_KEY_DOWN, &qvToggleButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &qvToggleButton::OnIgnoredKey, this);
    Bind(wxEVT_CHAR, &qvToggleButton::OnIgnoredKey, this);
    Bind(wxEVT_SET_FOCUS, &qvToggleButton::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &qvToggleButton::OnFocusChange, this);
    // The answers keep a reference to this switch and are owned by it, so they go when it goes.
    // OnFocusChange() uses this pointer without a test and relies on it being set here.
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<SwitchAnswers>(*this));
}

// Defined here, where AccessibleWindow is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
qvToggleButton::~qvToggleButton() = default;

wxString qvToggleButton::AccessibleName() const
{
    if (!m_spokenName.empty())
        return m_spokenName;
    // With the labels "Off" and "On" and the right side on, this reads "Off or On: On selected",
    // so the name changes with each flip.
    return wxString::Format(_("%s or %s: %s selected"), m_leftLabel, m_rightLabel, m_on ? m_rightLabel : m_leftLabel);
}

// Sends no event, so an owner can call it from its own button handler without setting off another
// round.
void qvToggleButton::SetOn(bool on) { m_on = on; }

void qvToggleButton::SetLabelIndent(int indent)
{
    m_labelIndent = std::max(0, indent);
    Refresh(false);
}

// Lays the parts out from left to right: indent, left label, gap, glyph, gap, right label. With
// indent 0, a left label of 40, a gap of 5 and a glyph of 28 pixels, the glyph starts at 45 and
// the right label at 78. An empty label takes no width, but its gap stays.
void qvToggleButton::DrawSwitch(wxDC& dc, const wxSize& size)
{
    // Both glyphs are rendered anew for each drawing, so that a change of theme or scale shows
    // without any cache to clear.
    m_offGlyph = sw::RenderSwitchGlyph(sw::SwitchOffGlyphSvg);
    m_onGlyph = sw::RenderSwitchGlyph(sw::SwitchOnGlyphSvg);
    const wxBitmap& glyph = m_on ? m_onGlyph : m_offGlyph;

    const sw::ThemedPaneColours colours = sw::CurrentThemedPaneColours();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.pane));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetTextForeground(colours.text);
    const wxFont& font = sw::GetThemedUiFont();
    // Before the interface font can be made, the window's own font stands in for it.
    dc.SetFont(font.IsOk() ? font : GetFont());

    const int gap = sw::ScaleForDpi(sw::kSwitchGap);
    // The label rectangles start this far above the window but keep its full height, which raises
    // the centred text by the same amount.
    const int lift = sw::ScaleForDpi(2);
    const int lw = m_leftLabel.empty() ? 0 : dc.GetTextExtent(m_leftLabel).GetWidth();
    const int rw = m_rightLabel.empty() ? 0 : dc.GetTextExtent(m_rightLabel).GetWidth();
    const int gw = glyph.IsOk() ? glyph.GetWidth() : 0;
    const int gh = glyph.IsOk() ? glyph.GetHeight() : 0;
    if (lw > 0)
        dc.DrawLabel(m_leftLabel, wxRect(m_labelIndent, -lift, lw, size.y), wxALIGN_CENTER);
    if (gw > 0)
        dc.DrawBitmap(glyph, m_labelIndent + gap + lw, (size.y - gh) / 2, true);
    if (rw > 0)
        dc.DrawLabel(m_rightLabel, wxRect(m_labelIndent + 2 * gap + gw + lw, -lift, rw, size.y), wxALIGN_CENTER);
    if (sw::HoldsKeyboardFocus(*this)) {
        // The focus mark of an owner-drawn control: dotted, 2 pixels inside
        // its edge.
        const int inset = sw::ScaleForDpi(2);
        dc.SetPen(wxPen(colours.text, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(inset, inset, size.x - 2 * inset, size.y - 2 * inset);
    }
}

// Draws straight away and doesn't queue a paint event, so that Flip() has drawn the new side
// before the owner's handler starts, however long that takes.
void qvToggleButton::RepaintNow()
{
    wxClientDC dc(this);
    DrawSwitch(dc, GetSize());
}

void qvToggleButton::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    DrawSwitch(dc, GetSize());
}

void qvToggleButton::OnLeftDown(wxMouseEvent& /*event*/)
{
    // The switch acts on the press, not the release. The mark is set before Flip(), so the owner's
    // handler already finds IsPressed() true.
    m_pressed = true;
    Flip();
}

// The event goes out last: by then the state, the bound flag and the picture agree, and the
// handler may read any of them. The event carries no state of its own, as its integer is 0 either
// way.
void qvToggleButton::Flip()
{
    m_on = !m_on;
    if (m_boundFlag)
        *m_boundFlag = m_on;
    RepaintNow();
    wxCommandEvent press(wxEVT_BUTTON, GetId());
    press.SetEventObject(this);
    press.SetInt(0);
    GetEventHandler()->ProcessEvent(press);
}

void qvToggleButton::OnLeftUp(wxMouseEvent& /*event*/)
{
    m_pressed = false;
    RepaintNow();
}

void qvToggleButton::OnLeave(wxMouseEvent& /*event*/)
{
    // Without a press there is nothing to undo, so a pointer that only crosses the switch causes
    // no repaint.
    if (!m_pressed)
        return;
    m_pressed = false;
    RepaintNow();
}

void qvToggleButton::OnIgnoredMouse(wxMouseEvent& /*event*/) {}

namespace {

// Keys with Ctrl or Alt and the function keys belong to the window's menus
// and shortcuts: the switch is where the focus first rests, so an Alt+F
// pressed as the window opens lands here.
bool IsWindowKey(const wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    return event.ControlDown() || event.AltDown() || (code >= WXK_F1 && code <= WXK_F24);
}

}  // namespace

void qvToggleButton::OnIgnoredKey(wxKeyEvent& event)
{
    if (IsWindowKey(event))
        event.Skip();
}

void qvToggleButton::OnKeyDown(wxKeyEvent& event)
{
    // Tab and Shift+Tab move on, as from any control; Space flips the
    // switch as a click does; window keys go on; other keys do nothing
    // here.
    if (IsWindowKey(event)) {
        // Tested before Tab and Space, so Ctrl+Tab goes on to the window and does not move the
        // focus from here.
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    if (code == WXK_TAB) {
        // As this handler keeps the keys it gets, the step to the next control has to be asked for
        // explicitly.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    // HasAnyModifiers() counts Shift too, so Shift+Space does not flip the switch.
    if (code == WXK_SPACE && !event.HasAnyModifiers() && IsEnabled()) {
        Flip();
        // What the flip shows may take the focus; the key was the switch's.
        if (IsShownOnScreen() && !HasFocus())
            SetFocus();
    }
}

void qvToggleButton::OnFocusChange(wxFocusEvent& event)
{
    event.Skip();
    Refresh(false);
    // Item 0 is the switch itself. Both gain and loss repaint the focus mark, but only a gain is
    // reported as a move.
    if (event.GetEventType() == wxEVT_SET_FOCUS)
        m_screenReader->FocusMoved(0);
}

// --- qvProgressBar ----------------------------------------------------------

namespace {

// The bar as a read-only progress bar: its value is the share done, named
// by its tool tip when the owner gave one.
class ProgressAnswers final : public swplatform::DescribedAnswers {
public:
    explicit ProgressAnswers(qvProgressBar& bar) : DescribedAnswers(bar), m_bar(bar) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::ProgressBar;
        const wxString tip = m_bar.GetToolTipText();
        self.name = (tip.empty() ? _("Progress") : tip).utf8_string();
        self.state.readOnly = true;
        // Whole-number division cuts the fraction: 2 of 3 reads as 66 %, and 100 % appears only
        // when the bar is full.
        const int percent = m_bar.GetRange() > 0 ? m_bar.GetValue() * 100 / m_bar.GetRange() : 0;
        self.value = swplatform::AccessibleValue{double(m_bar.GetValue()), 0, double(m_bar.GetRange()), 1,
                                                 wxString::Format(_("%d%%"), percent).utf8_string()};
        items.push_back(self);
    }
    // A read-only bar offers no action, so each request is refused.
    bool Act(int, int) override { return false; }

private:
    qvProgressBar& m_bar;
};

}  // namespace

// A range below 1 becomes 1, which keeps the divisions by m_range valid. The whole bar is
// repainted on a resize because the filled width depends on the full width.
qvProgressBar::qvProgressBar(wxWindow* parent, int range, const wxColour& track, const wxColour& fill,
                             const wxColour& highFill, const wxColour& fullFill, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE, wxASCII_STR("panel")),
      m_range(range < 2 ? 1 : range), m_track(track), m_fill(fill), m_highFill(highFill), m_fullFill(fullFill)
{
    // wxAutoBufferedPaintDC in OnPaint() requires this background style; the bar covers its whole
    // area itself, so no erased background is needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(sw::ScaleForDpi(200), sw::ScaleForDpi(16)));
    Bind(wxEVT_PAINT, &qvProgressBar::OnPaint, this);
    swplatform::AttachAccessible(*this, std::make_unique<ProgressAnswers>(*this));
}

void qvProgressBar::SetValue(int value)
{
    m_value = std::min(std::max(value, 0), m_range);
    Refresh();
}

const wxColour& qvProgressBar::CurrentFillColour() const
{
    const double f = double(m_value) / double(m_range);
    // Tested first, as a full bar would pass the high-fill test too. With range 10, value 6 takes
    // the normal colour, 7 to 9 the high one and 10 the full one.
    if (f >= 1.0)
        return m_fullFill;
    if (f >= sw::kProgressHighFill)
        return m_highFill;
    return m_fill;
}

// Paints the track over the whole size and then the fill over its left part, so no older pixels
// stay when the value falls. At a filled width of 0 only the track is left.
void qvProgressBar::DrawBar(wxDC& dc, const wxSize& size) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_track));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int filled = sw::ProgressFillWidth(size.x, m_value, m_range);
    if (filled <= 0)
        return;
    dc.SetBrush(wxBrush(CurrentFillColour()));
    dc.DrawRectangle(0, 0, filled, size.y);
}

void qvProgressBar::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    DrawBar(dc, GetClientSize());
}

// --- wxAnimatedBitmapCtrl ---------------------------------------------------

wxAnimatedBitmapCtrl::wxAnimatedBitmapCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& logicalSize, const wxString& name)
    : wxStaticBitmap(parent, id, wxBitmapBundle(), pos,
                     wxSize(sw::ScaleForDpi(logicalSize.x), sw::ScaleForDpi(logicalSize.y)), 0, name),
      m_timer(this), m_logicalSize(logicalSize)
{
    Bind(wxEVT_TIMER, &wxAnimatedBitmapCtrl::OnTimer, this);
    // The frames must exist before the tests below. With no frames the control stays blank, with
    // one it shows a still picture, and the timer runs only from two frames on.
    BuildFrames();
    if (!m_frames.empty())
        SetBitmap(m_frames.front());
    if (m_frames.size() >= 2)
        m_timer.Start(sw::kSpinnerIntervalMs, wxTIMER_CONTINUOUS);
}

wxAnimatedBitmapCtrl::~wxAnimatedBitmapCtrl()
{
    if (m_timer.IsRunning())
        m_timer.Stop();
}

void wxAnimatedBitmapCtrl::BuildFrames()
{
    // Every progress window shows a spinner of the same artwork and size,
    // and drawing its frames takes tens of milliseconds of the window's
    // thread: the frames last made are kept for the next spinner, until
    // the artwork (its theme) or the size changes. Controls are made on
    // the window's thread only, so the kept frames are never shared with
    // another. They live as long as the process.
    struct KeptFrames {
        wxString svg;
        int height = 0;
        std::vector<wxBitmapBundle> frames;
    };
    // Held by a pointer that is not deleted, so no bitmap is destroyed by static clean-up after
    // the toolkit has shut down.
    static KeptFrames* const kept = new KeptFrames;
    // An empty list counts as not made, so a strip that failed to render is tried again for the
    // next spinner.
    if (kept->frames.empty() || kept->height != m_logicalSize.y || kept->svg != sw::BusySpinnerSvg) {
        kept->frames = sw::BuildBusyStripFrames(sw::BusySpinnerSvg, m_logicalSize.y);
        kept->svg = sw::BusySpinnerSvg;
        kept->height = m_logicalSize.y;
    }
    // Each spinner holds its own list, so replacing the kept frames later does not disturb one
    // that is already running. The bundles share their picture data, which makes the copy cheap.
    m_frames = kept->frames;
    m_frameIndex = 0;
}

void wxAnimatedBitmapCtrl::OnTimer(wxTimerEvent& /*event*/)
{
    // Also keeps the remainder below from dividing by zero.
    if (m_frames.empty())
        return;
    // After the last frame it starts over: with 12 frames, index 11 is followed by 0.
    m_frameIndex = (m_frameIndex + 1) % m_frames.size();
    SetBitmap(m_frames[m_frameIndex]);
}

#include "ui/ThemedSpinField.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/utils.h>

#include "platform/ui/AccessibleWindow.h"

namespace sw {

namespace {

constexpr unsigned kSpinFieldMaxDigits = 20;
// A held arrow steps once at the press, again after the first delay and then
// at the repeat interval, like a held key.
constexpr int kSpinFirstRepeatMs = 400;
constexpr int kSpinRepeatMs = 60;
// Page keys move by this many increments.
constexpr double kSpinPageIncrements = 10;

// The inner text field. GTK's entry asks for a text margin and a height of
// its own that the framed fields have no room for; the field's owner gives
// it its exact place, so the entry drops them.
class SpinFieldTextEntry : public wxTextCtrl {
public:
    SpinFieldTextEntry(wxWindow* parent, long style)
        : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE)
    {
#ifdef __WXGTK3__
        GTKApplyCssStyle("entry { padding: 0 2px; min-height: 0; min-width: 0; border-width: 0; box-shadow: none; }");
#endif
    }
};

wxColour BlendSpinColours(const wxColour& over, const wxColour& under, double amount)
{
    auto mix = [amount](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>(std::lround(a * amount + b * (1.0 - amount)));
    };
    return wxColour(mix(over.Red(), under.Red()), mix(over.Green(), under.Green()), mix(over.Blue(), under.Blue()));
}

// The field as a reader hears it: a spin button with its range and step.
class SpinFieldNumber final : public swplatform::NumberAnswers {
public:
    explicit SpinFieldNumber(SpinField& field) : m_field(field) {}

    bool Value(swplatform::AccessibleValue& value) override
    {
        value.current = m_field.GetValue();
        value.minimum = m_field.GetMin();
        value.maximum = m_field.GetMax();
        value.step = m_field.GetIncrement();
        return true;
    }

    void SetValue(double value) override
    {
        if (!m_field.IsEnabled() || !std::isfinite(value))
            return;
        m_field.GetTextCtrl()->ChangeValue(FormatSpinValue(value, m_field.GetDigits()));
        m_field.CommitText();
    }

private:
    SpinField& m_field;
};

}  // namespace

wxString FormatSpinValue(double value, unsigned digits)
{
    return wxString::FromCDouble(value, static_cast<int>(std::min(digits, kSpinFieldMaxDigits)));
}

bool ParseSpinText(const wxString& text, double* value)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
        return false;
    // Only one decimal mark makes sense in a number field, so a comma is one.
    trimmed.Replace(wxS(","), wxS("."));
    double parsed = 0;
    if (!trimmed.ToCDouble(&parsed) || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

double SettleSpinValue(double value, double min, double max, unsigned digits)
{
    const double scale = std::pow(10.0, std::min(digits, kSpinFieldMaxDigits));
    double settled = std::clamp(value, min, max);
    double rounded = std::round(settled * scale) / scale;
    // Rounding must not leave the range: a bound with more decimals than
    // shown rounds inwards.
    if (rounded > max)
        rounded = std::floor(settled * scale) / scale;
    else if (rounded < min)
        rounded = std::ceil(settled * scale) / scale;
    if (std::isfinite(rounded) && rounded >= min && rounded <= max)
        settled = rounded;
    // No "-0.00" in the field.
    return settled == 0 ? 0.0 : settled;
}

SpinField::SpinField(wxWindow* parent, wxWindowID id, const wxString& value, long style, double min, double max,
                     double initial, double increment, const wxString& name)
    : m_repeat(this), m_increment(increment)
{
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, name);
    m_arrowKeys = (style & wxSP_ARROW_KEYS) != 0;
    m_processEnter = (style & wxTE_PROCESS_ENTER) != 0;
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    // The toolkit's spin fields show as many decimals as the increment needs.
    if (increment != 0 && std::fabs(increment) < 1)
        m_digits = std::min(5u, static_cast<unsigned>(-std::floor(std::log10(std::fabs(increment)))));
    double first = initial;
    double typed = 0;
    if (ParseSpinText(value, &typed))
        first = typed;
    m_value = std::isfinite(first) ? SettleSpinValue(first, m_min, m_max, m_digits) : m_min;

    m_text = new SpinFieldTextEntry(this, m_processEnter ? wxTE_PROCESS_ENTER : 0);
    m_accessible = std::make_shared<SpinFieldNumber>(*this);
    swplatform::MakeSpinButton(*m_text, m_accessible);
    ShowValue();
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    Bind(wxEVT_PAINT, &SpinField::OnPaint, this);
    Bind(wxEVT_SIZE, &SpinField::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &SpinField::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &SpinField::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &SpinField::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SpinField::OnCaptureLost, this);
    Bind(wxEVT_MOUSEWHEEL, &SpinField::OnWheel, this);
    Bind(wxEVT_TIMER, &SpinField::OnRepeat, this);
    m_text->Bind(wxEVT_MOUSEWHEEL, &SpinField::OnWheel, this);
    m_text->Bind(wxEVT_KEY_DOWN, &SpinField::OnTextKeyDown, this);
    if (m_processEnter)
        m_text->Bind(wxEVT_TEXT_ENTER, &SpinField::OnTextEnter, this);
    m_text->Bind(wxEVT_KILL_FOCUS, &SpinField::OnTextKillFocus, this);
}

double SpinField::GetValue() const
{
    double typed = 0;
    if (!ParseSpinText(m_text->GetValue(), &typed))
        return m_value;
    return SettleSpinValue(typed, m_min, m_max, m_digits);
}

void SpinField::SetValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_value = SettleSpinValue(value, m_min, m_max, m_digits);
    ShowValue();
}

void SpinField::SetRange(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_value = SettleSpinValue(m_value, m_min, m_max, m_digits);
    ShowValue();
    InvalidateBestSize();
}

void SpinField::SetDigits(unsigned digits)
{
    m_digits = std::min(digits, kSpinFieldMaxDigits);
    m_value = SettleSpinValue(m_value, m_min, m_max, m_digits);
    ShowValue();
    InvalidateBestSize();
}

void SpinField::ShowValue()
{
    const wxString shown = FormatSpinValue(m_value, m_digits);
    if (m_text->GetValue() != shown) {
        m_text->ChangeValue(shown);
        swplatform::AnnounceNumberChanged(*m_text);
    }
    Refresh();
}

void SpinField::SendSpinEvent()
{
    wxSpinDoubleEvent changed(wxEVT_SPINCTRLDOUBLE, GetId(), m_value);
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
}

void SpinField::CommitText()
{
    const double value = GetValue();
    const bool changed = value != m_value;
    m_value = value;
    ShowValue();
    if (changed)
        SendSpinEvent();
}

void SpinField::Step(double increments)
{
    const double value = SettleSpinValue(GetValue() + increments * m_increment, m_min, m_max, m_digits);
    const bool changed = value != m_value;
    m_value = value;
    ShowValue();
    if (changed)
        SendSpinEvent();
}

wxRect SpinField::ArrowRect(bool up) const
{
    const wxSize size = GetClientSize();
    const int width = std::min(FromDIP(10), std::max(0, size.x / 2));
    const int upper = size.y / 2;
    if (up)
        return wxRect(size.x - width, 0, width, upper);
    return wxRect(size.x - width, upper, width, size.y - upper);
}

SpinField::Arrow SpinField::ArrowAt(const wxPoint& point) const
{
    if (ArrowRect(true).Contains(point))
        return Arrow::Up;
    if (ArrowRect(false).Contains(point))
        return Arrow::Down;
    return Arrow::None;
}

bool SpinField::SetBackgroundColour(const wxColour& colour)
{
    if (!wxNavigationEnabled<wxControl>::SetBackgroundColour(colour))
        return false;
    if (m_text)
        m_text->SetBackgroundColour(colour);
    Refresh();
    return true;
}

bool SpinField::SetForegroundColour(const wxColour& colour)
{
    if (!wxNavigationEnabled<wxControl>::SetForegroundColour(colour))
        return false;
    if (m_text)
        m_text->SetForegroundColour(colour);
    Refresh();
    return true;
}

wxSize SpinField::DoGetBestSize() const
{
    if (!m_text)
        return wxSize(FromDIP(60), GetCharHeight());
    // Room for every value of the range as the field shows it, in the
    // field's font at the desktop's text size: the widest value has the
    // most digits of either end (and the sign of a negative end), and
    // digits are alike in width.
    int widest = 0;
    for (const double end : {m_min, m_max})
        widest = std::max(widest, WidthFor(FormatSpinValue(end, m_digits)));
    return wxSize(std::max(FromDIP(60), widest), m_text->GetSizeFromTextSize(0).y);
}

int SpinField::WidthFor(const wxString& text) const
{
    if (!m_text)
        return FromDIP(60);
    return m_text->GetSizeFromTextSize(m_text->GetTextExtent(text).x).x + FromDIP(10);
}

void SpinField::DoSetToolTipText(const wxString& tip)
{
    wxNavigationEnabled<wxControl>::DoSetToolTipText(tip);
    if (m_text)
        m_text->SetToolTip(tip);
}

void SpinField::DoEnable(bool enable)
{
    wxNavigationEnabled<wxControl>::DoEnable(enable);
    if (!enable)
        StopRepeat();
    Refresh();
}

void SpinField::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    const wxColour background = GetBackgroundColour();
    const wxColour text = GetForegroundColour();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(GetClientRect());

    for (const bool up : {true, false}) {
        const wxRect area = ArrowRect(up);
        if (area.IsEmpty())
            continue;
        if (m_pressed == (up ? Arrow::Up : Arrow::Down)) {
            dc.SetBrush(wxBrush(BlendSpinColours(text, background, 0.25)));
            dc.DrawRectangle(area);
        }
        // An arrow that cannot move the value any further is greyed.
        const bool live = IsThisEnabled() && (up ? m_value < m_max : m_value > m_min);
        dc.SetBrush(wxBrush(live ? text : BlendSpinColours(text, background, 0.4)));
        const int half = std::max(2, std::min(area.width - 4, FromDIP(7)) / 2);
        const int height = std::max(2, (half + 1) * 2 / 3 + 1);
        const int cx = area.x + area.width / 2;
        const int top = area.y + (area.height - height) / 2 + (up ? 1 : 0);
        wxPoint points[3];
        if (up) {
            points[0] = wxPoint(cx - half, top + height);
            points[1] = wxPoint(cx + half + 1, top + height);
            points[2] = wxPoint(cx, top);
        } else {
            points[0] = wxPoint(cx - half, top);
            points[1] = wxPoint(cx + half + 1, top);
            points[2] = wxPoint(cx, top + height);
        }
        dc.DrawPolygon(3, points);
    }
}

void SpinField::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    const int arrows = ArrowRect(true).width;
    if (m_text)
        m_text->SetSize(0, 0, std::max(1, size.x - arrows), std::max(1, size.y));
    Refresh();
    event.Skip();
}

void SpinField::OnLeftDown(wxMouseEvent& event)
{
    const Arrow arrow = ArrowAt(event.GetPosition());
    if (arrow == Arrow::None || !IsEnabled()) {
        event.Skip();
        return;
    }
    if (wxWindow::FindFocus() != m_text)
        m_text->SetFocus();
    m_pressed = arrow;
    if (!HasCapture())
        CaptureMouse();
    Step(arrow == Arrow::Up ? 1 : -1);
    m_repeat.StartOnce(kSpinFirstRepeatMs);
    Refresh();
}

void SpinField::OnLeftUp(wxMouseEvent& event)
{
    StopRepeat();
    event.Skip();
}

void SpinField::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    m_repeat.Stop();
    m_pressed = Arrow::None;
    Refresh();
}

void SpinField::StopRepeat()
{
    m_repeat.Stop();
    if (HasCapture())
        ReleaseMouse();
    if (m_pressed != Arrow::None) {
        m_pressed = Arrow::None;
        Refresh();
    }
}

void SpinField::OnRepeat(wxTimerEvent& /*event*/)
{
    if (m_pressed == Arrow::None)
        return;
    // The arrow steps only while the pointer stays on it, as a held button
    // clicks only where it was pressed.
    if (ArrowAt(ScreenToClient(wxGetMousePosition())) == m_pressed)
        Step(m_pressed == Arrow::Up ? 1 : -1);
    m_repeat.StartOnce(kSpinRepeatMs);
}

void SpinField::OnWheel(wxMouseEvent& event)
{
    if (!IsEnabled() || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    // Fine-grained wheels report parts of a notch; they step once a whole
    // notch has come together.
    m_wheelRemainder += event.GetWheelRotation();
    const int notches = m_wheelRemainder / event.GetWheelDelta();
    m_wheelRemainder -= notches * event.GetWheelDelta();
    if (notches != 0)
        Step(notches);
}

void SpinField::OnTextKeyDown(wxKeyEvent& event)
{
    if (!m_arrowKeys) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        Step(1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        Step(-1);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        Step(kSpinPageIncrements);
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        Step(-kSpinPageIncrements);
        return;
    default:
        event.Skip();
    }
}

void SpinField::OnTextEnter(wxCommandEvent& /*event*/)
{
    // The owner hears Enter as the number field's, with the text as typed,
    // before the text becomes the value; an owner that handles it takes the
    // value when the field loses the focus.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, GetId());
    enter.SetEventObject(this);
    enter.SetString(m_text->GetValue());
    if (ProcessWindowEvent(enter))
        return;
    CommitText();
}

void SpinField::OnTextKillFocus(wxFocusEvent& event)
{
    CommitText();
    DropSelection(*m_text);
    event.Skip();
}

void DropSelection(wxTextCtrl& text)
{
    long from = 0;
    long to = 0;
    text.GetSelection(&from, &to);
    if (from != to)
        text.SetSelection(to, to);
}

}  // namespace sw

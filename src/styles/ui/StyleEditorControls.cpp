/*
 * Parses and formats SVG colour and number text, and builds the themed fields that edit it in a
 * style editor. The text control holds the current value of a colour or numeric field: swatches,
 * steps and the picker read it, parse it and write new text back, and the resulting text event
 * refreshes whatever depends on it. A parse that fails leaves the caller's colour or number
 * unchanged, and callers use that to supply fallbacks. Numeric fields also remember the string
 * they were loaded with, so a value nobody edits is returned exactly as it came. Choice fields
 * pair each visible entry with a stored value by index.
 */
#include "styles/ui/StyleEditorControls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <locale>
#include <sstream>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/controlbar/StrokeGlyphs.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/ColourPickerControls.h"
#include "ui/ColourTextButton.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/PaintSwatches.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemText.h"

namespace swstylesui {

namespace {

// Counted in bytes after a trailing percent sign has been removed, so 80 characters plus "%" still
// pass.
constexpr std::size_t kMaxNumberLength = 80;

// Plain range tests depend on no locale and simply fail for the negative char values that UTF-8
// bytes can have.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that passed IsHexDigit; anything else falls through to the last line and
// gives a meaningless number. 'B' gives 11.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A double read by a classic-locale stream that must consume the whole text.
bool ReadWholeDouble(const std::string& text, double& value)
{
    // The classic locale fixes the decimal separator to a dot whatever the user's language. The
    // eof test rejects leftovers: "0.5x" stops at the x and fails, as does "50%". Overflow such as
    // "1e999" sets the fail bit. The result goes to a local first, so value changes only on
    // success.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double read = 0;
    in >> read;
    if (in.fail() || !in.eof() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// The rgba(...) form, scanned by hand: "rgba(", then four components
// separated by commas, blanks allowed around each, then ")" ending the text.
bool ParseRgba(const std::string& text, int channels[3], std::string& alpha)
{
    // Matching is exact: lower case, no blank before the bracket and none ahead of the word.
    static const std::string kStart = "rgba(";
    if (text.compare(0, kStart.size(), kStart) != 0)
        return false;
    std::size_t at = kStart.size();
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    };
    for (int i = 0; i < 3; ++i) {
        skipBlanks();
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        const std::size_t digits = at - start;
        // At most three digits, so stoi can neither throw nor overflow. Values from 256 to 999
        // still pass here; ParseStyleColor rejects them.
        if (digits < 1 || digits > 3)
            return false;
        channels[i] = std::stoi(text.substr(start, digits));
        skipBlanks();
        if (at >= text.size() || text[at] != ',')
            return false;
        ++at;
    }
    skipBlanks();
    const std::size_t start = at;
    // The alpha is taken as any run of characters up to a blank, comma or bracket and is not
    // checked as a number here. "rgba(1,2,3,50%)" therefore scans successfully with alpha "50%",
    // and ParseStyleColor turns it down when it reads the number.
    while (at < text.size() && !IsBlank(text[at]) && text[at] != ',' && text[at] != ')')
        ++at;
    if (at == start)
        return false;
    alpha = text.substr(start, at - start);
    skipBlanks();
    // The bracket must be the last character, so trailing blanks or a fifth component fail. The
    // length test comes first and keeps text[at] within the string.
    return at + 1 == text.size() && text[at] == ')';
}

// [+-]? (digits (. digits*)? | . digits) ([eE] [+-]? digits)?
bool IsNumberSyntax(const std::string& text)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    // Advances past a run of digits and returns its length; callers compare with zero where at
    // least one digit is required.
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - start;
    };
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0)
            return false;
    } else {
        if (digits() == 0)
            return false;
        // Digits after the point are optional once there are some before it: "1." passes, while
        // "." alone fails in the branch above.
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits();
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

wxString JoinIconSvg(const std::string& value)
{
    return sw::LineJoinGlyphSvg(wxString::FromUTF8(value));
}

}  // namespace

// Accepts "#" with 3, 4, 6 or 8 hex digits, or the rgba form. The colour is assigned only on
// success, so callers can preset a fallback. alphaText is cleared first and filled only for rgba,
// where it keeps the alpha as typed, since a byte cannot hold it exactly: "0.5" becomes
// round(127.5) = 128.
bool ParseStyleColor(const wxString& given, wxColour& colour, wxString* alphaText)
{
    if (alphaText)
        alphaText->clear();
    const std::string text = given.utf8_string();
    if (!text.empty() && text[0] == '#') {
        std::string digits = text.substr(1);
        // Short forms double each digit: "#1AF" becomes "11AAFF", and a fourth digit gives the
        // alpha the same way.
        if (digits.size() == 3 || digits.size() == 4) {
            std::string doubled;
            for (char c : digits)
                doubled += std::string(2, c);
            digits = doubled;
        }
        // Must come before pair runs, because HexValue does not check its input and pair indexes
        // up to digit 7.
        if ((digits.size() != 6 && digits.size() != 8) || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
            return false;
        const auto pair = [&](std::size_t i) {
            return static_cast<unsigned char>(HexValue(digits[i]) * 16 + HexValue(digits[i + 1]));
        };
        colour = wxColour(pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : 255);
        return true;
    }
    int channels[3] = {0, 0, 0};
    std::string alpha;
    if (!ParseRgba(text, channels, alpha))
        return false;
    for (int channel : channels)
        if (channel > 255)
            return false;
    double value = 0;
    if (!ReadWholeDouble(alpha, value) || value < 0 || value > 1)
        return false;
    colour = wxColour(static_cast<unsigned char>(channels[0]), static_cast<unsigned char>(channels[1]),
                      static_cast<unsigned char>(channels[2]), static_cast<unsigned char>(std::round(value * 255)));
    if (alphaText)
        *alphaText = wxString::FromUTF8(alpha);
    return true;
}

// Reuses the typed alpha text when the alpha byte still equals the reference's, so "0.5" survives
// a change of RGB. Otherwise it writes hex: six digits when opaque, eight when not. Red 10, green
// 20, blue 30 with alpha 128 and no alpha text gives "#0A141E80".
wxString FormatStyleColor(const wxColour& colour, const wxColour& reference, const wxString& alphaText)
{
    if (!alphaText.empty() && colour.Alpha() == reference.Alpha())
        return wxString::Format(wxS("rgba(%u,%u,%u,%s)"), colour.Red(), colour.Green(), colour.Blue(), alphaText);
    if (colour.Alpha() == 255)
        return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
    return wxString::Format(wxS("#%02X%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

// Percent is reported but not applied: "50%" yields 50 with hadPercent true, and scaling is left
// to the caller. hadPercent is set even when the parse fails, as with "%" alone.
bool ParseStyleNumber(const wxString& given, double& number, bool& hadPercent)
{
    std::string text = given.utf8_string();
    hadPercent = !text.empty() && text.back() == '%';
    if (hadPercent)
        text.pop_back();
    // The syntax check is stricter than the stream, which would skip leading blanks: " 5" is
    // refused here.
    if (text.empty() || text.size() > kMaxNumberLength || !IsNumberSyntax(text))
        return false;
    return ReadWholeDouble(text, number);
}

// ---- StyleColorButton ----

StyleColorButton::StyleColorButton(wxWindow* parent, wxTextCtrl* field, const wxString& label, const wxString& name)
    : wxBitmapButton(parent, wxID_ANY, sw::MakeColorSwatchBundle(*wxBLACK, 60, 14), wxDefaultPosition,
                     wxDefaultSize, 0, wxDefaultValidator, name),
      m_field(field),
      m_label(label)
{
    SetToolTip(label);
    SetBitmapMargins(0, 0);
    SetMinSize(FromDIP(wxSize(80, 26)));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        RefreshSwatch();
    });
    // The refresh is deferred until the DPI event has been handled, so it measures the button
    // after the change rather than during it.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        CallAfter(&StyleColorButton::RefreshSwatch);
    });
    // The handler keeps a pointer to this button and is never unbound, so the button has to exist
    // for as long as the field can send text events. MakeStyleColorField meets this by giving both
    // the same parent row.
    m_field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        RefreshSwatch();
        event.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickColor(); });
    RefreshSwatch();
}

StyleColorButton::~StyleColorButton() = default;

wxSize StyleColorButton::DoGetBestSize() const
{
    return FromDIP(wxSize(80, 26));
}

// The text box takes the row label as its name; the arrows get a name of their own built from it,
// so a screen reader can tell the two apart.
void StyleNumericField::SetAccessibleLabel(wxStaticText& label)
{
    swplatform::SetAccessibleLabel(*m_text, label);
    const std::string name = swplatform::AccessibleNameFromLabel(label.GetLabel().utf8_string());
    swplatform::SetAccessibleName(*m_spin, wxString::Format(_("%s step"), wxString::FromUTF8(name)).utf8_string());
}

void StyleColorButton::RefreshSwatch()
{
    // Mid grey is what the swatch shows for text that does not parse, since ParseStyleColor then
    // leaves the colour alone.
    wxColour colour(128, 128, 128);
    const bool parsed = ParseStyleColor(m_field->GetValue(), colour);
    // Its picture is its only text: the caption and the colour name it.
    swplatform::SetAccessibleName(
        *this, wxString::Format(wxS("%s: %s"), m_label, parsed ? sw::AccessibleColourName(colour) : _("no color"))
                   .utf8_string());
    const wxSize client = GetClientSize();
    // Leaves 10 pixels in total on each axis and converts to DIPs. An 80 by 26 client area at 100%
    // scale gives a 70 by 16 swatch. The inner max keeps a tiny or not yet laid out button from
    // producing a zero or negative size.
    const wxSize size(std::max(1, ToDIP(std::max(1, client.x - 10))), std::max(1, ToDIP(std::max(1, client.y - 10))));
    SetBitmap(sw::MakeColorSwatchBundle(colour, size.x, size.y));
    SetBitmapPosition(wxLEFT);
}

// Replaces the field's RGB and keeps its alpha. With "rgba(10,20,30,0.5)" in the field, picking
// pure red writes "rgba(255,0,0,0.5)". If the field did not parse, there is no alpha to keep and
// the chosen colour is written as it is.
void StyleColorButton::PickColor()
{
    wxColour parsed(*wxBLACK);
    wxString alphaText;
    const bool hadColour = ParseStyleColor(m_field->GetValue(), parsed, &alphaText);
    wxColour chosen = parsed;
    if (!sw::ChooseColour(GetParent(), chosen, m_label) || !chosen.IsOk())
        return;
    wxColour next = chosen;
    if (hadColour) {
        next = wxColour(chosen.Red(), chosen.Green(), chosen.Blue(), parsed.Alpha());
        // Choosing the same colour leaves the text alone; writing it back could turn "#abc" into
        // "#AABBCC" and count as an edit.
        if (next == parsed && next.Alpha() == parsed.Alpha())
            return;
    }
    // SetValue sends a text event, and that event redraws the swatch through the handler bound in
    // the constructor.
    m_field->SetValue(FormatStyleColor(next, parsed, alphaText));
}

// ---- StyleNumericField ----

StyleNumericField::StyleNumericField(wxWindow* parent, const wxString& name, const std::string& value,
                                     double minimum, double maximum, double step, unsigned precision, bool percent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, name + wxS(".editor")),
      m_minimum(minimum),
      m_maximum(maximum),
      m_step(step),
      m_precision(precision),
      m_percent(percent)
{
    SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    m_text->SetMinSize(wxSize(FromDIP(68), -1));
    sizer->Add(m_text, 1, wxEXPAND);
    m_spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL, name + wxS(".spin"));
    // The spin button holds no number. It rests at 0 with one unit of room each way, and the
    // handlers below veto the move so it stays there; otherwise it would reach an end of its range
    // and stop sending events in that direction.
    m_spin->SetRange(-1, 1);
    m_spin->SetValue(0);
    // The arrows are for the mouse; the field takes the same steps by keys.
    m_spin->DisableFocusFromKeyboard();
    // Gives accessibility clients the number in the text box. Reading reports no number while the
    // text does not parse. Writing ignores non-finite values and a disabled field, and clamps the
    // rest to the range.
    m_number = swplatform::NumberFrom(
        [this](swplatform::AccessibleValue& shown) {
            bool hadPercent = false;
            if (!ParseStyleNumber(m_text->GetValue(), shown.current, hadPercent))
                return false;
            shown.minimum = m_minimum;
            shown.maximum = m_maximum;
            shown.step = m_step;
            return true;
        },
        [this](double value) {
            if (!std::isfinite(value) || !IsEnabled())
                return;
            m_touched = true;
            m_text->SetValue(FormatNumber(std::clamp(value, m_minimum, m_maximum)));
        });
    swplatform::MakeSpinButton(*m_text, m_number);
    // GTK's spin button refuses to be drawn lower than its own minimum, so
    // it keeps its natural height beside the field.
    sizer->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
    // GTK draws its spin button as two wide buttons; the field keeps its own
    // width beside them.
    SetMinSize(wxSize(std::max(FromDIP(94), FromDIP(68) + m_spin->GetBestSize().x), -1));
    // Loaded before the text handler is bound, and through ChangeValue, which sends no event, so
    // the initial value does not count as an edit.
    LoadValue(value);
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        m_touched = true;
        event.Skip();
    });
    m_spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        event.Veto();
        Step(1);
    });
    m_spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        event.Veto();
        Step(-1);
    });
    // Keys that step are not skipped, so the text box does not act on them too. All others must be
    // skipped or typing would stop working. Page keys move ten steps.
    m_text->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_UP: Step(1); return;
        case WXK_DOWN: Step(-1); return;
        case WXK_PAGEUP: Step(10); return;
        case WXK_PAGEDOWN: Step(-10); return;
        default: event.Skip();
        }
    });
    // The wheel steps the value only while the text box has focus. Otherwise the event is passed
    // on, so scrolling with the pointer over a field does not alter it.
    m_text->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (wxWindow::FindFocus() == m_text && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL &&
            event.GetWheelRotation() != 0) {
            Step(event.GetWheelRotation() > 0 ? 1 : -1);
            return;
        }
        event.Skip();
    });
    m_text->SetToolTip(percent ? _("Percentage from 0 to 100. Arrows change it by 10. An untouched value keeps its "
                                   "original precision.")
                               : _("Use the arrows for small increments, or type an exact value. An untouched value "
                                   "keeps its original precision."));
}

// Fixed notation with a dot as separator in any locale, so the output can be parsed again by
// ParseStyleNumber.
wxString StyleNumericField::FormatNumber(double number) const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(static_cast<std::streamsize>(m_precision));
    out << number;
    return wxString::FromUTF8(out.str());
}

// Shows a rounded form while keeping the exact string. A percent field shows "0.5" as 50 and "50%"
// also as 50. A plain field leaves "50%" as it stands, and text that does not parse is shown
// unchanged. The range is not enforced here.
void StyleNumericField::LoadValue(const std::string& value)
{
    m_loadedValue = value;
    double number = 0;
    bool hadPercent = false;
    wxString shown = wxString::FromUTF8(value);
    if (ParseStyleNumber(shown, number, hadPercent)) {
        if (m_percent)
            shown = FormatNumber(hadPercent ? number : number * 100);
        else if (!hadPercent)
            shown = FormatNumber(number);
    }
    m_loadedDisplay = shown;
    m_text->ChangeValue(shown);
    m_touched = false;
}

// With precision 2, a loaded "0.123456" shows as "0.12" but is returned in full while untouched.
// Once edited, the visible text counts, even if it is typed back to "0.12". Percent fields add the
// sign, so 60 returns "60%", while an emptied field returns an empty string. The result is not
// validated.
std::string StyleNumericField::GetValueText() const
{
    const wxString text = m_text->GetValue();
    if (!m_touched && text == m_loadedDisplay)
        return m_loadedValue;
    std::string result = text.utf8_string();
    if (m_percent && !result.empty() && result.back() != '%')
        result += '%';
    return result;
}

// Does nothing for text that does not parse, for a percent value in a plain field, or for a number
// already out of range, so an unusual typed value is not pulled to a limit. A step past an end
// stops there: 95 plus 10 with a maximum of 100 gives 100.
void StyleNumericField::Step(int multiple)
{
    double number = 0;
    bool hadPercent = false;
    if (!ParseStyleNumber(m_text->GetValue(), number, hadPercent) || (hadPercent && !m_percent))
        return;
    if (number < m_minimum || number > m_maximum)
        return;
    const double next = std::clamp(number + multiple * m_step, m_minimum, m_maximum);
    // Set before the text changes, because a handler bound later by other code runs ahead of this
    // field's own and may already call GetValueText.
    m_touched = true;
    m_text->SetValue(FormatNumber(next));
}

// ---- pages, labels, fields ----

StyleEditorPage::StyleEditorPage(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
              wxS("style.categoryFrame"))
{
    // This colour shows only as the thin frame around the body, which the sizer insets by at least
    // one pixel. A red channel of 128 or more in the panel colour is taken as a light theme.
    SetBackgroundColour(sw::ThemePanelBackgroundColour().Red() >= 128 ? wxColour(175, 175, 175)
                                                                      : wxColour(100, 100, 100));
    m_body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxS("style.categoryBody"));
    // Zero minimum sizes here and on the page let the layout shrink it below its content, which
    // then scrolls.
    m_body->SetMinSize(wxSize(0, 0));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_body, 1, wxEXPAND | wxALL, std::max(1, FromDIP(1)));
    SetSizer(sizer);
    SetMinSize(wxSize(0, 0));
}

StyleIconChoice::StyleIconChoice(wxWindow* parent, const wxString& name) : qvThemedBitmapComboBox(parent, wxString(), name)
{
}

StyleIconChoice::~StyleIconChoice() = default;

// Colours are settled in order, each step overriding the last: theme, high contrast, selection,
// then grey text when disabled. A disabled control shows no selection highlight.
void StyleIconChoice::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    wxColour background = GetBackgroundColour();
    wxColour text = GetForegroundColour();
    if (sw::IsHighContrastActive()) {
        background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    }
    if ((flags & wxODCB_PAINTING_SELECTED) && IsEnabled()) {
        background = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    }
    if (!IsEnabled())
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    wxDCClipper clip(dc, rect);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(rect);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(text);
    // The background is painted before this test, so a control with nothing selected is still
    // cleared.
    if (item < 0 || item >= static_cast<int>(GetCount()))
        return;
    const int gap = 4;
    int x = rect.x + gap;
    const wxBitmap bitmap = GetItemBitmap(static_cast<unsigned>(item)).GetBitmapFor(this);
    if (bitmap.IsOk()) {
        dc.DrawBitmap(bitmap, x, rect.y + (rect.height - bitmap.GetLogicalHeight()) / 2, true);
        // A 20-wide bitmap puts the label 28 to the right of the rectangle's edge: the gap before
        // it, its width and the gap after.
        x = rect.x + static_cast<int>(bitmap.GetLogicalWidth()) + 2 * gap;
    }
    const int width = std::max(0, rect.GetRight() - x - gap - 1);
    const wxString label = wxControl::Ellipsize(GetString(static_cast<unsigned>(item)), dc, wxELLIPSIZE_END, width);
    dc.DrawText(label, x, rect.y + (rect.height - GetCharHeight()) / 2);
}

// The selection indexes values, which FillChoice keeps in step with the visible entries. No
// control or no selection gives an empty string, which is also what an entry whose value is empty
// returns.
std::string StyleChoiceField::Value() const
{
    if (!items)
        return {};
    const int selection = items->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(values.size()))
        return {};
    return values[static_cast<std::size_t>(selection)];
}

wxString ThemedStyleBrushIconSvg()
{
    const wxColour& text = sw::ThemeTextColour();
    wxString svg = sw::SvgStyleEdit;
    // The placeholder is replaced first, so ThemeIconSvg receives an image with a concrete text
    // colour.
    svg.Replace(wxS("currentColor"), wxString::Format(wxS("#%02X%02X%02X"), text.Red(), text.Green(), text.Blue()));
    sw::ThemeIconSvg(svg);
    return svg;
}

wxStaticText* MakeStyleLabel(wxWindow* parent, const wxString& label, bool bold)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->SetForegroundColour(sw::ThemeTextColour());
    if (bold)
        text->SetFont(text->GetFont().Bold());
    return text;
}

wxTextCtrl* MakeStyleTextField(wxWindow* parent, const wxString& name, const std::string& value)
{
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxString::FromUTF8(value), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, name);
    field->SetMinSize(wxSize(parent->FromDIP(110), -1));
    return field;
}

// Two columns, so controls must be added in label and control pairs, as AddStyleFieldRow does; a
// single extra item would shift every later row.
wxFlexGridSizer* AddStyleFieldGrid(wxWindow* parent, wxBoxSizer* pageSizer)
{
    auto* grid = new wxFlexGridSizer(2, parent->FromDIP(9), parent->FromDIP(12));
    pageSizer->Add(grid, 0, wxALL, parent->FromDIP(12));
    return grid;
}

void AddStyleFieldRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control)
{
    wxStaticText* text = MakeStyleLabel(parent, label, false);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    // A screen reader names the row's field by its label; a row made of
    // several controls has its text field labelled, its pick button names
    // itself.
    if (auto* numeric = dynamic_cast<StyleNumericField*>(control)) {
        numeric->SetAccessibleLabel(*text);
    } else if (dynamic_cast<wxTextCtrl*>(control) == nullptr && dynamic_cast<wxControl*>(control) == nullptr) {
        // Looks at direct children only, which suits the row panel made by MakeStyleColorField.
        for (wxWindow* child : control->GetChildren())
            if (dynamic_cast<wxTextCtrl*>(child) != nullptr)
                swplatform::SetAccessibleLabel(*child, *text);
    } else {
        swplatform::SetAccessibleLabel(*control, *text);
    }
}

namespace {

// Adds each option to the control and to values in the same order, so both share one index; the
// control has to start empty. If the current value occurs twice in the options, the later one is
// selected.
void FillChoice(StyleChoiceField& field, const std::string& current, const StyleOptions& options,
                const std::function<void(const wxString&, const std::string&)>& append)
{
    int matched = -1;
    for (const auto& [value, label] : options) {
        if (value == current)
            matched = static_cast<int>(field.values.size());
        append(label, value);
        field.values.push_back(value);
    }
    // A current value outside the options gets an entry of its own, so opening the editor does not
    // replace it. It is passed to append with an empty value, which makes the icon variant show it
    // as text without a glyph, while values still stores the real string.
    if (matched < 0) {
        matched = static_cast<int>(field.values.size());
        append(wxString::FromUTF8(current), std::string());
        field.values.push_back(current);
    }
    field.items->SetSelection(matched);
}

}  // namespace

StyleChoiceField MakeStyleChoiceField(wxWindow* parent, const wxString& name, const std::string& current,
                                      const StyleOptions& options)
{
    auto* choice = new qvThemedChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                      wxDefaultValidator, name);
    sw::ApplyThemedComboItemHeight(choice);
    choice->SetForegroundColour(sw::ThemeTextColour());
    choice->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    // Wide enough for the longest option, which the themed choice does not
    // measure itself.
    choice->SetMinSize(wxSize(parent->FromDIP(150), -1));
    StyleChoiceField field;
    field.control = choice;
    field.items = choice;
    FillChoice(field, current, options, [choice](const wxString& label, const std::string&) { choice->Append(label); });
    return field;
}

StyleChoiceField MakeStyleIconChoiceField(wxWindow* parent, const wxString& name, const std::string& current,
                                          const StyleOptions& options, StrokeIcons icons)
{
    auto* choice = new StyleIconChoice(parent, name);
    choice->SetForegroundColour(sw::ThemeTextColour());
    choice->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    choice->SetMinSize(wxSize(parent->FromDIP(150), -1));
    StyleChoiceField field;
    field.control = choice;
    field.items = choice;
    FillChoice(field, current, options, [choice, icons](const wxString& label, const std::string& value) {
        // An empty current value that is not among the options arrives here and becomes a blank
        // row.
        if (value.empty() && label.empty()) {
            choice->Append(label, wxBitmapBundle());
            return;
        }
        wxString svg = icons == StrokeIcons::Caps ? sw::LineCapGlyphSvg(wxString::FromUTF8(value))
                                                  : JoinIconSvg(value);
        sw::ThemeIconSvg(svg);
        choice->Append(label, value.empty() ? wxBitmapBundle() : sw::MakeSvgBitmapBundle(svg, 20, 20));
    });
    return field;
}

// The returned row owns the text box and the button; field receives the text box, and button may
// be null if the caller does not need it.
wxWindow* MakeStyleColorField(wxWindow* parent, const wxString& namePrefix, const wxString& label,
                              const std::string& value, wxTextCtrl*& field, StyleColorButton** button)
{
    auto* row = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    row->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    field = MakeStyleTextField(row, namePrefix + wxS(".color"), value);
    field->SetMinSize(wxSize(row->FromDIP(225), -1));
    field->SetToolTip(_("SVG color: #RGB, #RGBA, #RRGGBB, #RRGGBBAA or rgba(r,g,b,a). Alpha is the last component. "
                        "The color picker changes RGB only; edit alpha here."));
    sizer->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, row->FromDIP(8));
    swplatform::SetAccessibleName(*field, swplatform::AccessibleNameFromLabel(label.utf8_string()));
    // The text box must exist by now, as the button's constructor binds to it and reads its text
    // for the first swatch.
    auto* pick = new StyleColorButton(row, field, label, namePrefix + wxS(".pick"));
    sizer->Add(pick, 0, wxALIGN_CENTER_VERTICAL);
    row->SetSizer(sizer);
    if (button)
        *button = pick;
    return row;
}

}  // namespace swstylesui

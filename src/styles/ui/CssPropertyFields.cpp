#include "styles/ui/CssPropertyFields.h"

#include "platform/ui/AccessibleWindow.h"
#include "ui/ColourPickerControls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "styles/ui/RenderedColour.h"
#include "ui/InterfacePalette.h"
#include "ui/PaintSwatches.h"
#include "ui/ThemedItemControls.h"

namespace swstylesui {

namespace {

bool IsCssHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digit must already have passed IsCssHexDigit, because whatever isn't 0-9 or a-f is taken as
// A-F. For example, 'C' gives 12.
int CssHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool IsCssPatternSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Moves only the start of the caller's view; the characters it looks at stay where they are.
void SkipCssPatternSpace(std::string_view& text)
{
    while (!text.empty() && IsCssPatternSpace(text.front()))
        text.remove_prefix(1);
}

// One to three decimal digits.
bool ReadCssChannel(std::string_view& text, int& out)
{
    // Counting goes up to four so that a fourth digit is noticed: "1234" is refused instead of
    // being read as 123 with a stray 4. Values up to 999 pass here, and the caller checks them
    // against 255.
    std::size_t length = 0;
    while (length < text.size() && length < 4 && text[length] >= '0' && text[length] <= '9')
        ++length;
    if (length == 0 || length > 3)
        return false;
    out = 0;
    for (std::size_t i = 0; i < length; ++i)
        out = out * 10 + (text[i] - '0');
    text.remove_prefix(length);
    return true;
}

// The whole text is rgb(r, g, b) or rgba(r, g, b, anything but ")"): white
// space around every part, one to three digits per channel.
bool ReadCssRgbForm(std::string_view text, int channels[3])
{
    // The name is matched in lower case with no space before "(". Other spellings fail here and
    // are left to the parser ParseSolidColorText ends with. `channels` may be partly written when
    // the result is false.
    if (text.substr(0, 3) != "rgb")
        return false;
    text.remove_prefix(3);
    if (!text.empty() && text.front() == 'a')
        text.remove_prefix(1);
    if (text.empty() || text.front() != '(')
        return false;
    text.remove_prefix(1);
    for (int i = 0; i < 3; ++i) {
        SkipCssPatternSpace(text);
        if (!ReadCssChannel(text, channels[i]))
            return false;
        if (i < 2) {
            SkipCssPatternSpace(text);
            if (text.empty() || text.front() != ',')
                return false;
            text.remove_prefix(1);
        }
    }
    // The rest: an optional ",..." tail without ")" then space and ")".
    if (text.empty() || text.back() != ')')
        return false;
    // The last ")" is taken off first, so a further ")" in the tail can be refused.
    // "rgba(1,2,3,0.5)" leaves ",0.5" and passes, while "rgb(1,2,3,)" leaves a lone "," and fails.
    text.remove_suffix(1);
    std::string_view rest = text;
    SkipCssPatternSpace(rest);
    if (rest.empty())
        return true;
    if (rest.front() != ',' || rest.size() < 2)
        return false;
    return rest.find(')') == std::string_view::npos;
}

}  // namespace

CssIconChoice::CssIconChoice(wxWindow* parent, const wxString& name) : StyleIconChoice(parent, name)
{
    SetName(name);
}

CssPage::CssPage(wxWindow* notebook) : StyleEditorPage(notebook)
{
    SetName(wxS("panel"));
    Body()->SetName(wxS("panel"));
    Body()->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    Body()->SetScrollRate(FromDIP(8), FromDIP(8));
}

// In percent mode `step` counts percentage points: a step of 10 moves "50%" by 10 but a bare "0.5"
// by 0.1.
CssNumber::CssNumber(wxWindow* parent, const wxString& name, double step, bool percentMode)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_step(step), m_percentMode(percentMode), m_negativesAllowed(name.EndsWith(wxS("stroke-dashoffset")))
{
    SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            name);
    m_text->SetMinSize(wxSize(FromDIP(90), -1));
    if (percentMode)
        m_text->SetToolTip(_("Use 0 to 1, or 0% to 100%. Arrows change by 10 percentage points."));
    auto* arrows = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL,
                                    wxS("wxSpinButton"));
    arrows->SetName(name + wxS(".spin"));
    // The button rests at 0 with room for one move either way. The handlers below veto the move,
    // so it stays at 0 and both directions keep firing.
    arrows->SetRange(-1, 1);
    arrows->SetValue(0);
    // The arrows are for the mouse; the field takes the same steps by keys.
    arrows->DisableFocusFromKeyboard();
    // The first function reports value and range, and fails when the text is no number. The second
    // writes a value given from outside the keyboard and arrow path, unless the panel is disabled.
    m_number = swplatform::NumberFrom(
        [this](swplatform::AccessibleValue& shown) {
            bool hadPercent = false;
            if (!ParseStyleNumber(m_text->GetValue(), shown.current, hadPercent))
                return false;
            shown.minimum = m_negativesAllowed ? std::numeric_limits<double>::lowest() : 0.0;
            shown.maximum = m_percentMode ? (hadPercent ? 100.0 : 1.0) : std::numeric_limits<double>::max();
            shown.step = m_percentMode && !hadPercent ? m_step / 100.0 : m_step;
            return true;
        },
        [this](double value) {
            if (!std::isfinite(value) || !IsEnabled())
                return;
            std::ostringstream out;
            // CSS needs "." as the decimal point, whatever the global locale uses.
            out.imbue(std::locale::classic());
            out << value;
            m_text->SetValue(wxString::FromUTF8(out.str()));
        });
    swplatform::MakeSpinButton(*m_text, m_number);
    // The toolkit's arrows refuse to be drawn lower than their own minimum.
    arrows->SetMinSize(wxSize(-1, std::max(m_text->GetBestSize().y, arrows->GetBestSize().y)));
    sizer->Add(m_text, 1, wxEXPAND);
    sizer->Add(arrows, 0, wxEXPAND);
    SetSizer(sizer);
    SetMinSize(wxSize(FromDIP(120), -1));
    arrows->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        event.Veto();
        Step(+1);
    });
    arrows->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        event.Veto();
        Step(-1);
    });
}

// Works on the text in place: it sets "%" aside, skips leading space and one "+", and needs the
// rest to be one whole number. "12px" or "50 %" therefore stays untouched.
void CssNumber::Step(int direction)
{
    std::string text = m_text->GetValue().utf8_string();
    bool percent = false;
    if (!text.empty() && text.back() == '%') {
        text.pop_back();
        percent = true;
    }
    std::string_view rest(text);
    while (!rest.empty() && IsCssPatternSpace(rest.front()))
        rest.remove_prefix(1);
    // from_chars takes no "+"; the C reader does.
    if (rest.size() > 1 && rest.front() == '+' && rest[1] != '-' && rest[1] != '+')
        rest.remove_prefix(1);
    double number = 0;
    // from_chars ignores the locale but accepts "inf" and "nan", hence the finite check. Stopping
    // before the end means something other than a number follows.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(number))
        return;
    const double step = m_percentMode && !percent ? m_step / 100.0 : m_step;
    const double next = number + direction * step;
    // A hair of slack, so that 0.9 + 0.1 still counts as 1.
    constexpr double kSlack = 1e-9;
    // A step past a limit is dropped, not clamped: "95%" plus 10 stays "95%" and doesn't become
    // "100%".
    if (next < -kSlack && !m_negativesAllowed)
        return;
    if (m_percentMode && next > (percent ? 100.0 : 1.0) + kSlack)
        return;
    char buffer[64];
    // Percentages are written whole and other numbers with two decimals, so the step also rounds:
    // "33.3%" plus 10 becomes "43%", and "0.5" plus 0.1 becomes "0.60".
    const int decimals = m_percentMode && percent ? 0 : 2;
    // A tiny negative remainder of the subtraction would otherwise be written as "-0.00".
    const double shown = std::fabs(next) < kSlack ? 0.0 : next;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, decimals);
    wxString value = wxString::FromUTF8(buffer, static_cast<std::size_t>(written.ptr - buffer));
    if (percent)
        value += wxS("%");
    // SetValue sends a text event, so a step reaches the field's listeners just as typing does.
    m_text->SetValue(value);
}

bool CssField::IsDefined() const
{
    // Selection 1 is "Defined". A row without a state choice counts as not declared.
    return state && state->GetSelection() == 1;
}

std::optional<std::string> CssField::Value() const
{
    if (!IsDefined())
        return std::nullopt;
    if (text)
        return text->GetValue().utf8_string();
    if (list)
        return list->GetValue().utf8_string();
    if (glyphs) {
        // Entry i of the picture choice stands for glyphValues[i], so both must be filled in the
        // same order. Without a matching entry the shown text is used.
        const int selection = glyphs->GetSelection();
        if (selection >= 0 && static_cast<std::size_t>(selection) < glyphValues.size())
            return glyphValues[static_cast<std::size_t>(selection)];
        return glyphs->GetValue().utf8_string();
    }
    return std::nullopt;
}

wxStaticText* MakeThemedLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(sw::ThemeTextColour());
    return label;
}

// Tries "#" digits, then the rgb forms, then the icon's parser. Text that fails one step falls
// through to the next, so "#12345" or a channel of 300 still reaches the last one.
wxColour ParseSolidColorText(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    if (!utf8.empty() && utf8.front() == '#') {
        std::string digits = utf8.substr(1);
        if (digits.size() == 3 || digits.size() == 4) {
            std::string doubled;
            // Short forms double each digit: "#1af8" becomes "11aaff88", which gives red 0x11,
            // green 0xaa and blue 0xff. The final pair is alpha and isn't read.
            for (char c : digits)
                doubled += std::string(2, c);
            digits = doubled;
        }
        if ((digits.size() == 6 || digits.size() == 8) &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return IsCssHexDigit(c); })) {
            const auto pair = [&digits](std::size_t at) {
                return static_cast<unsigned char>(CssHexValue(digits[at]) * 16 + CssHexValue(digits[at + 1]));
            };
            return wxColour(pair(0), pair(2), pair(4));
        }
    }
    int channels[3] = {0, 0, 0};
    if (ReadCssRgbForm(utf8, channels) && channels[0] <= 255 && channels[1] <= 255 && channels[2] <= 255)
        return wxColour(static_cast<unsigned char>(channels[0]), static_cast<unsigned char>(channels[1]),
                        static_cast<unsigned char>(channels[2]));
    // Names and the remaining notations as the icon renders them.
    return ParseRenderedColour(utf8);
}

wxString PickedColourText(const wxString& oldText, const wxColour& picked)
{
    const wxString hex = wxString::Format(wxS("#%02X%02X%02X"), picked.Red(), picked.Green(), picked.Blue());
    // Lengths include the "#". "#1af8" with pure red picked becomes "#FF000088", because the
    // single alpha digit is doubled as in the short form.
    if (oldText.StartsWith(wxS("#")) && oldText.length() == 5)
        return hex + wxString(oldText.Last()) + wxString(oldText.Last());
    if (oldText.StartsWith(wxS("#")) && oldText.length() == 9)
        return hex + oldText.Right(2);
    // Alpha zero is kept here too, so the result remains fully transparent after the pick.
    if (oldText.Lower() == wxS("transparent"))
        return hex + wxS("00");
    if (oldText.Lower().StartsWith(wxS("rgba(")) && oldText.EndsWith(wxS(")")) && oldText.Find(wxS(',')) != wxNOT_FOUND) {
        // The last comma starts the alpha. In "rgba(1, 2, 3, 0.5)" it is at 12 of 18 characters,
        // so Mid takes four from 13, " 0.5", with its space.
        const int comma = oldText.Find(wxS(','), true);
        const wxString alpha = oldText.Mid(static_cast<size_t>(comma) + 1, oldText.length() - comma - 2);
        return wxString::Format(wxS("rgba(%u,%u,%u,%s)"), picked.Red(), picked.Green(), picked.Blue(), alpha);
    }
    return hex;
}

void RefreshColorSwatch(wxBitmapButton* button, wxTextCtrl* text, wxComboBox* list)
{
    if (!button)
        return;
    // The list wins over the text field when both are given. A colour that can't be read is shown
    // as mid grey.
    wxColour colour = ParseSolidColorText(list ? list->GetValue() : text ? text->GetValue() : wxString());
    if (!colour.IsOk())
        colour = wxColour(128, 128, 128);
    // The swatch leaves 10 pixels of the button free. The lower bounds keep the size at 1 or more
    // even when the button has no real size yet.
    const wxSize client = button->GetClientSize();
    const int width = std::max(1, button->ToDIP(std::max(1, client.x - 10)));
    const int height = std::max(1, button->ToDIP(std::max(1, client.y - 10)));
    button->SetBitmap(sw::MakeColorSwatchBundle(colour, width, height), wxLEFT);
    // Its picture is its only text: the colour names it.
    swplatform::SetAccessibleName(
        *button, wxString::Format(_("Choose color: %s"), sw::AccessibleColourName(colour)).utf8_string());
}

void PickFieldColor(wxWindow* parent, wxTextCtrl* text, wxComboBox* list, wxBitmapButton* button,
                    const ColourChooser& chooser)
{
    const wxString oldText = list ? list->GetValue() : text ? text->GetValue() : wxString();
    const wxColour start = ParseSolidColorText(oldText);
    // Unreadable text starts the chooser at black. `start` stays invalid, so even picking black
    // then counts as a change.
    wxColour colour = start.IsOk() ? start : *wxBLACK;
    if (!chooser || !chooser(parent, colour, _("Icon Style Color")) || !colour.IsOk())
        return;
    // Confirming the same colour keeps the user's notation: "red" isn't rewritten as "#FF0000".
    if (start.IsOk() && start.Red() == colour.Red() && start.Green() == colour.Green() &&
        start.Blue() == colour.Blue())
        return;
    const wxString written = PickedColourText(oldText, colour);
    if (list)
        list->SetValue(written);
    else if (text)
        text->SetValue(written);
    // Must follow the write, because the swatch reads its colour back from the field.
    RefreshColorSwatch(button, text, list);
}

}  // namespace swstylesui

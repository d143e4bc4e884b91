/*
 * Turns typed colour text into a wxColour and back, and drives a swatch button from it. The button
 * works in two modes: it holds its own colour and reports a change through a callback, or it
 * borrows a text field and treats that field's text as the colour. In field mode a pick is written
 * to the field, whose text event then redraws the swatch, so both views follow the same text.
 */
#include "ui/ColourTextButton.h"

#include "platform/ui/AccessibleWindow.h"
#include "platform/ui/InterfaceDirection.h"
#include "ui/ColourPickerControls.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>

#include "ui/PaintSwatches.h"

namespace sw {

namespace {

bool IsColourTextHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a value already limited to 0..255, as ParseColorChannel ensures for its callers. Halves
// round up, so 127.5 becomes 128.
unsigned char RoundedColourByte(double value) { return static_cast<unsigned char>(std::round(value)); }

// Splits "<prefix>( a , b , ... )" (prefix case-insensitive) into its
// tokens; each token must be non-empty without blanks, commas or brackets.
bool SplitColourFunction(const wxString& text, const wxString& prefix, size_t count, std::vector<wxString>& tokens)
{
    // The length test guarantees room for both brackets, so the Mid below cannot underflow.
    // Requiring '(' right after the prefix keeps "rgb" from matching an "rgba(" text.
    if (text.length() < prefix.length() + 2 || !text.Left(prefix.length()).IsSameAs(prefix, false) ||
        text[prefix.length()] != '(' || text.Last() != ')')
        return false;
    const wxString inside = text.Mid(prefix.length() + 1, text.length() - prefix.length() - 2);
    tokens.clear();
    wxString current;
    // Runs one step past the end so that the last token, which no comma follows, is checked and
    // stored too. Empty brackets and a trailing comma both fail there as an empty token.
    for (size_t i = 0; i <= inside.length(); ++i) {
        if (i == inside.length() || inside[i] == ',') {
            current.Trim(true).Trim(false);
            if (current.empty())
                return false;
            // The ends are trimmed by now, so a blank found here lies inside the token, as in "1
            // 2".
            for (wxUniChar c : current)
                if (wxIsspace(c))
                    return false;
            tokens.push_back(current);
            current.clear();
        } else if (inside[i] == '(' || inside[i] == ')') {
            return false;
        } else {
            current += inside[i];
        }
    }
    return tokens.size() == count;
}

}  // namespace

bool ParseColorChannel(const wxString& token, double maximum, double& value)
{
    wxString rest = token;
    const bool percent = rest.EndsWith("%");
    if (percent)
        rest.RemoveLast();
    if (rest.empty())
        return false;
    std::istringstream in(std::string(rest.utf8_str()));
    // The classic locale keeps '.' as the decimal separator whatever language the user runs, so
    // "0.5" reads the same everywhere.
    in.imbue(std::locale::classic());
    double number = 0.0;
    // Anything left after the number refuses the token, so "12px" fails instead of reading as 12.
    if (!(in >> number) || in.peek() != std::char_traits<char>::eof())
        return false;
    if (!std::isfinite(number) || number < 0.0 || number > (percent ? 100.0 : maximum))
        return false;
    // "50%" of a maximum of 255 gives 127.5, and of a maximum of 1 gives 0.5. The value is written
    // only once every check has passed.
    value = percent ? number * maximum / 100.0 : number;
    return true;
}

bool ParseColorText(const wxString& input, wxColour& colour, wxString& alphaText)
{
    alphaText.clear();
    wxString text = input;
    text.Trim(true).Trim(false);
    if (text.StartsWith("#")) {
        wxString digits = text.Mid(1);
        // The short forms repeat each digit: "#36C" becomes "3366CC", and a fourth digit becomes
        // the alpha pair.
        if (digits.length() == 3 || digits.length() == 4) {
            wxString doubled;
            for (wxUniChar c : digits)
                doubled << c << c;
            digits = doubled;
        }
        if (digits.length() != 6 && digits.length() != 8)
            return false;
        for (wxUniChar c : digits)
            if (!IsColourTextHexDigit(c))
                return false;
        // Alpha starts at 255 and is overwritten only when eight digits supply a fourth pair. The
        // digits were checked above, so the conversions below cannot meet a bad character.
        unsigned long parts[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < digits.length() / 2; ++i)
            digits.Mid(i * 2, 2).ToULong(&parts[i], 16);
        colour.Set(parts[0], parts[1], parts[2], parts[3]);
        return true;
    }
    std::vector<wxString> tokens;
    if (SplitColourFunction(text, "rgba", 4, tokens)) {
        double r, g, b, a;
        if (!ParseColorChannel(tokens[0], 255, r) || !ParseColorChannel(tokens[1], 255, g) ||
            !ParseColorChannel(tokens[2], 255, b) || !ParseColorChannel(tokens[3], 1, a))
            return false;
        colour.Set(RoundedColourByte(r), RoundedColourByte(g), RoundedColourByte(b), RoundedColourByte(a * 255.0));
        // Keeps the alpha as typed, because the byte loses precision: 0.5 is stored as 128, which
        // would not turn back into exactly 0.5.
        alphaText = tokens[3];
        return true;
    }
    if (SplitColourFunction(text, "rgb", 3, tokens)) {
        double r, g, b;
        if (!ParseColorChannel(tokens[0], 255, r) || !ParseColorChannel(tokens[1], 255, g) ||
            !ParseColorChannel(tokens[2], 255, b))
            return false;
        colour.Set(RoundedColourByte(r), RoundedColourByte(g), RoundedColourByte(b), 255);
        return true;
    }
    if (text.empty())
        return false;
    // Only letters and hyphens go on to the colour database, so malformed "#" or "rgb(" text is
    // refused here.
    for (wxUniChar c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
            return false;
    const wxColour named = wxTheColourDatabase->Find(text);
    if (!named.IsOk())
        return false;
    colour.Set(named.Red(), named.Green(), named.Blue(), 255);
    return true;
}

wxString FormatColorText(const wxColour& colour, const wxString& alphaText)
{
    if (!alphaText.empty())
        return wxString::Format("rgba(%u,%u,%u,%s)", colour.Red(), colour.Green(), colour.Blue(), alphaText);
    if (colour.Alpha() == 255)
        return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    return wxString::Format("#%02X%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

QvPreferenceColorButton::QvPreferenceColorButton(wxWindow* parent, const wxColour& colour, const wxString& caption,
                                                 std::function<void(const wxColour&)> onChange)
    : wxBitmapButton(parent, wxID_ANY, MakeColorSwatchBundle(colour, 60, 14), wxDefaultPosition, wxDefaultSize, 0,
                     wxDefaultValidator, "button"),
      m_colour(colour), m_caption(caption), m_onChange(std::move(onChange)), m_opaque(true)
{
    Initialize();
}

// In this mode m_colour stays opaque black, since picks go to the field and the swatch is computed
// from its text.
QvPreferenceColorButton::QvPreferenceColorButton(wxWindow* parent, wxTextEntry* field, const wxString& caption,
                                                 const wxString& name)
    : wxBitmapButton(parent, wxID_ANY, MakeColorSwatchBundle(wxColour(128, 128, 128), 60, 14), wxDefaultPosition,
                     wxDefaultSize, 0, wxDefaultValidator, "button"),
      m_colour(0, 0, 0, 255), m_caption(caption), m_field(field), m_opaque(false)
{
    Initialize();
    // Must follow Initialize, which sets the window name to the caption.
    SetName(name);
    if (auto* window = dynamic_cast<wxWindow*>(m_field)) {
        // The colour's text is code ("#3366CC", "rgb(…)") in every language.
        swplatform::ShowLeftToRight(*window);
        // Skipping the event lets other handlers of the field's text still see it.
        window->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            UpdateSwatch();
            event.Skip();
        });
    }
    UpdateSwatch();
}

void QvPreferenceColorButton::Initialize()
{
    SetName(m_caption);
    SetToolTip(m_caption);
    SetBitmapMargins(0, 0);
    SetMinSize(FromDIP(wxSize(80, 26)));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        UpdateSwatch();
    });
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        // Deferred until the current event is done, so the swatch is measured from the client size
        // the button has after the DPI change.
        CallAfter([this] { UpdateSwatch(); });
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickColour(); });
}

// A fixed size, independent of the bitmap: UpdateSwatch sizes the bitmap from the client area, so
// a best size taken from the bitmap would make each depend on the other.
wxSize QvPreferenceColorButton::DoGetBestSize() const { return FromDIP(wxSize(80, 26)); }

void QvPreferenceColorButton::UpdateSwatch()
{
    wxColour source = m_colour;
    if (m_field) {
        // Mid grey stands for field text that does not parse, including an empty field.
        source = wxColour(128, 128, 128, 255);
        wxColour parsed;
        wxString alpha;
        if (ParseColorText(m_field->GetValue(), parsed, alpha))
            source = parsed;
    }
    // Space left free around the picture, in physical pixels: 10 in total at 100% scale, so an 80
    // by 26 client area gives a 70 by 16 swatch.
    const int inset = 2 * FromDIP(2) + 2 * FromDIP(3);
    const wxSize client = GetClientSize();
    wxSize swatch(std::max(1, client.x - inset), std::max(1, client.y - inset));
    swatch = ToDIP(swatch);
    // Clamped again because the conversion can round a one-pixel side down to 0 on a scaled
    // display.
    swatch.x = std::max(1, swatch.x);
    swatch.y = std::max(1, swatch.y);
    SetBitmapLabel(MakeColorSwatchBundle(source, swatch.x, swatch.y));
    SetBitmapPosition(wxLEFT);
    // Its picture is its only text: the caption and the colour name it.
    swplatform::SetAccessibleName(
        *this, wxString::Format(wxS("%s: %s"), m_caption, AccessibleColourName(source)).utf8_string());
}

void QvPreferenceColorButton::PickColour()
{
    wxColour start = m_colour;
    wxString alphaText;
    if (m_field) {
        wxColour parsed;
        if (ParseColorText(m_field->GetValue(), parsed, alphaText)) {
            start = parsed;
        } else {
            wxString word = m_field->GetValue();
            word.Trim(true).Trim(false);
            word.MakeLower();
            // Empty text, "none" and "currentcolor" hold no fixed colour, so the picker opens on
            // black for them. Other unreadable text ends the click before any dialog appears.
            if (!word.empty() && word != "none" && word != "currentcolor")
                return;  // keep the user's text rather than replace it
            start = wxColour(0, 0, 0, 255);
            alphaText.clear();
        }
    }
    if (!start.IsOk())
        start = wxColour(0, 0, 0, 255);
    wxColour picked = start;
    if (!chooser || !chooser(GetParent(), picked, m_caption) || !picked.IsOk())
        return;
    // The chooser deals in opaque colours, so a field's alpha is carried over from the start
    // colour: picking pure red over "#3366CC80" writes "#FF000080".
    const wxColour result(picked.Red(), picked.Green(), picked.Blue(), m_opaque ? 255 : start.Alpha());
    // An unchanged pick leaves the field's spelling alone, so "red" is not rewritten as "#FF0000".
    if (result == start && result.Alpha() == start.Alpha())
        return;
    if (m_field) {
        // SetValue raises the text event bound in the constructor, which redraws the swatch, so no
        // direct update is needed here.
        m_field->SetValue(FormatColorText(result, alphaText));
        return;
    }
    // Stored before the callback runs, so a listener that calls GetColour already gets the new
    // colour.
    m_colour = result;
    UpdateSwatch();
    Refresh();
    if (m_onChange)
        m_onChange(m_colour);
}

}  // namespace sw

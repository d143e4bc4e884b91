/*
 * Converts between SVG attribute text and the editor's numbers, dash patterns, fill rules and
 * opacities. Formatting tries an integer shortcut first, ScaledDigitsQuickly, and turns to
 * std::to_chars when the value is too large or too close to a rounding tie; both routes have to
 * give the same characters. Numbers are read through ReadLeadingNumber, except whole percentages,
 * and its callers decide how strict to be about leftover text and range. Dash presets come from
 * one table, PresetList, used both to write a preset and to recognise it again. No state is kept
 * between calls; FormatDashArray alone reads the current settings.
 */
#include "svg/writer/ValueText.h"

#include "common/settings/Settings.h"
#include "common/text/NumberText.h"
#include "common/text/InlineStyleText.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

#include <wx/intl.h>

namespace swsvg {

namespace {

// Beyond this many decimals a double carries no further information; the
// cap also keeps a corrupt setting from asking for a huge text.
constexpr int kMaxDecimals = 17;

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through and the
// result does not depend on the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToNarrow(const wxString& text) { return std::string(text.utf8_str()); }

double RoundHalfAway(double v) { return std::round(v); }

// The whole number of units of the last of `decimals` places nearest to
// |value|, as std::to_chars rounds it, for the usual case: a magnitude whose
// scaled digits fit a double exactly. The one product it takes may round, so
// a fraction within a few units of the last place of one half is left to
// to_chars (which rounds the exact binary value); elsewhere that product
// rounds to the same whole number as the exact value. Path data writes
// millions of numbers and to_chars's general rounding costs most of their
// time. False when not taken.
inline bool ScaledDigitsQuickly(double value, int decimals, std::uint64_t& digits)
{
    // These powers of ten are exact as doubles, so the multiplication below is the only step that
    // can round.
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9)
        return false;
    const double scaled = std::fabs(value) * kScales[decimals];
    // Written as a negation so that NaN is refused along with infinity and large magnitudes. The
    // limit also keeps the cast to an integer below in range.
    if (!(scaled < 4e15))
        return false;
    // floor, ilogb and ldexp by hand: exact for these non-negative values
    // below 2^53 (and normal where the exponent is read), and without a
    // library call each per number.
    const double whole = static_cast<double>(static_cast<std::uint64_t>(scaled));
    const double fraction = scaled - whole;
    const auto powerOfTwo = [](int exponent) {
        return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
    };
    const int binaryExponent =
        scaled >= 1.0 ? static_cast<int>((std::bit_cast<std::uint64_t>(scaled) >> 52) & 0x7ff) - 1023 : 0;
    // The slack is 16 times the spacing of doubles at this size. 1.255 at 2 places scales to about
    // 125.5 with a slack near 2.3e-13, so to_chars has to decide it. From 2^47 up the slack is at
    // least one half, which leaves every such value to to_chars.
    const double slack = powerOfTwo(binaryExponent - 48);
    if (std::fabs(fraction - 0.5) <= slack)
        return false;
    // 12.346 at 2 places scales to 1234.6: whole is 1234, fraction about 0.6, so digits becomes
    // 1235. The sign is lost here and callers take it from the value.
    digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
    return true;
}

// The integer counterpart of kScales. The index must be 0 to 9, which holds once
// ScaledDigitsQuickly has returned true.
constexpr std::uint64_t kWholeScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Fixed notation with `decimals` places, as std::to_chars writes it, where
// ScaledDigitsQuickly takes the value. False when not taken.
bool WriteFixedQuickly(double value, int decimals, char* buffer, char*& end)
{
    std::uint64_t digits = 0;
    if (!ScaledDigitsQuickly(value, decimals, digits))
        return false;
    char* out = buffer;
    // signbit also sees a negative zero, so -0.0 and -0.001 at 2 places both give "-0.00", as
    // to_chars writes them.
    if (std::signbit(value))
        *out++ = '-';
    // 1.5 at 2 places has digits 150, which split into 1 and 50 and give "1.50".
    const std::uint64_t integer = digits / kWholeScales[decimals];
    out = std::to_chars(out, out + 24, integer).ptr;
    if (decimals > 0) {
        *out++ = '.';
        std::uint64_t part = digits % kWholeScales[decimals];
        // Filling from the right keeps the leading zeros of the fraction: 1.05 at 2 places has
        // part 5 and writes "05".
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + part % 10);
            part /= 10;
        }
        out += decimals;
    }
    end = out;
    return true;
}

// The compact text of WriteFixedQuickly's digits written at once: the
// fraction without its trailing zeros (and without its point when nothing
// is left of it), no zero before the point of a fraction. False when not
// taken; `written` then stays unknown.
// The whole units and the remainder of `digits` at `decimals` places, each
// divisor a constant the compiler turns into a multiplication (a division by
// a variable costs tens of cycles, twice per number of a path).
template <std::uint64_t Scale> void SplitAt(std::uint64_t digits, std::uint64_t& integer, std::uint64_t& part)
{
    integer = digits / Scale;
    part = digits - integer * Scale;
}

void SplitAtPlaces(std::uint64_t digits, int decimals, std::uint64_t& integer, std::uint64_t& part)
{
    switch (decimals) {
    case 0:
        integer = digits;
        part = 0;
        return;
    case 1:
        return SplitAt<10>(digits, integer, part);
    case 2:
        return SplitAt<100>(digits, integer, part);
    case 3:
        return SplitAt<1000>(digits, integer, part);
    case 4:
        return SplitAt<10000>(digits, integer, part);
    case 5:
        return SplitAt<100000>(digits, integer, part);
    case 6:
        return SplitAt<1000000>(digits, integer, part);
    case 7:
        return SplitAt<10000000>(digits, integer, part);
    case 8:
        return SplitAt<100000000>(digits, integer, part);
    // Reached with 9 only, since ScaledDigitsQuickly refuses places outside 0 to 9.
    default:
        return SplitAt<1000000000>(digits, integer, part);
    }
}

// Gives the text of FormatCompactNumber without building the fixed text first. 12.5 at 2 places
// has digits 1250, split into 12 and 50; trimming leaves part 5 with one place, so the text is
// "12.5" and `written` holds 125 with one fraction digit.
bool WriteCompactQuickly(double value, int decimals, char* buffer, char*& end, CompactDigits& written)
{
    std::uint64_t digits = 0;
    if (!ScaledDigitsQuickly(value, decimals, digits))
        return false;
    std::uint64_t integer = 0, part = 0;
    SplitAtPlaces(digits, decimals, integer, part);
    int places = part == 0 ? 0 : decimals;
    while (places > 0 && part % 10 == 0) {
        part /= 10;
        --places;
    }
    // Has to be computed before the digit loop below, which uses up part.
    written.digits = integer * kWholeScales[places] + part;
    char* out = buffer;
    written.negative = std::signbit(value);
    if (written.negative)
        *out++ = '-';
    // A zero before the point is dropped only when a fraction follows. Without that condition
    // 0.001 at 2 places would give an empty text instead of "0".
    if (integer != 0 || places == 0)
        out = std::to_chars(out, out + 24, integer).ptr;
    if (places > 0) {
        *out++ = '.';
        for (int i = places - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + part % 10);
            part /= 10;
        }
        out += places;
    }
    end = out;
    written.fractionDigits = places;
    written.known = true;
    return true;
}

}  // namespace

// The length counts from the start of the text, so a caller can compare it with the text's size. "
// +1.5px" gives 1.5 with length 5, and "px" gives length 0.
LeadingNumber ReadLeadingNumber(std::string_view text)
{
    LeadingNumber result;
    std::size_t pos = 0;
    while (pos < text.size() && sw::IsClassicSpace(text[pos]))
        ++pos;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (pos < text.size() && text[pos] == '+') {
        ++pos;
        // from_chars refuses a sign of its own after our '+'
        if (pos < text.size() && text[pos] == '-')
            return result;
    }
    double value = 0.0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr == first)
        return result;
    result.length = static_cast<std::size_t>(ptr - text.data());
    // On this error from_chars leaves value unchanged but still moves ptr past the number. The
    // length is therefore set although the value is reported as 0: "1e999" has length 5.
    if (ec == std::errc::result_out_of_range) {
        result.outOfRange = true;
        result.value = 0.0;
    } else {
        result.value = value;
    }
    return result;
}

// Text after the number is ignored, so "12px" gives 12. "inf" and "nan" are not out of range and
// are returned as such.
double AtofClassic(std::string_view text)
{
    LeadingNumber n = ReadLeadingNumber(text);
    return (n.length == 0 || n.outOfRange) ? 0.0 : n.value;
}

bool ParseFiniteNumberText(std::string_view text, double& out)
{
    // ReadLeadingNumber skips leading blanks and counts them in its length, so the length test
    // below would not notice them.
    if (text.empty() || sw::IsClassicSpace(text.front()))
        return false;
    LeadingNumber n = ReadLeadingNumber(text);
    // Refuses "12px" and trailing blanks by length, "1e999" by range and "inf" by finiteness.
    // `out` keeps its old value on failure.
    if (n.length != text.size() || n.outOfRange || !std::isfinite(n.value))
        return false;
    out = n.value;
    return true;
}

std::string FormatFixedNumber(double value, int decimals)
{
    // Infinity and NaN skip this branch; the clamp below then raises negative decimals to 0 for
    // them.
    if (decimals < 0 && std::isfinite(value)) {
        // No rounding: the shortest fixed text that reads back to the value.
        // The editor's geometry is single precision: a value a float holds
        // exactly gets the shortest text that reads back to that float (21.1,
        // not the 17 digits of its widened double).
        char buffer[512];
        const float single = static_cast<float>(value);
        const auto [end, error] =
            static_cast<double>(single) == value
                ? std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::fixed)
                : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        if (error == std::errc())
            return std::string(buffer, end);
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The same digits as the classic-locale stream, without building one
    // per number (path data writes millions of them).
    char buffer[512];
    char* quickEnd = nullptr;
    if (WriteFixedQuickly(value, decimals, buffer, quickEnd))
        return std::string(buffer, quickEnd);
    // The longest text, a sign, 309 digits, the point and 17 decimals, fits the buffer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc())
        return std::string(buffer, end);
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(decimals);
    stream << value;
    return stream.str();
}

void AppendCompactNumber(std::string& out, double value, int decimals)
{
    CompactDigits written;
    AppendCompactNumber(out, value, decimals, written);
}

void AppendCompactNumber(std::string& out, double value, int decimals, CompactDigits& written)
{
    // Reset first, so a caller that reuses one struct finds `known` false after either of the
    // slower routes.
    written = CompactDigits();
    if (decimals < 0) {
        out += FormatCompactNumber(value, decimals);
        return;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The quick text has at most 16 digits, a sign and a point. The rest of the room covers the 24
    // bytes offered to to_chars for the integer part.
    char buffer[64];
    char* end = nullptr;
    if (!WriteCompactQuickly(value, decimals, buffer, end, written)) {
        out += FormatCompactNumber(value, decimals);
        return;
    }
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

std::string FormatCompactNumber(double value, int decimals)
{
    std::string text = FormatFixedNumber(value, decimals);
    const std::size_t point = text.find('.');
    // Zeros are cut only behind a point, so "100" keeps its own. "2.50" becomes "2.5" and "3.00"
    // becomes "3".
    if (point != std::string::npos) {
        const std::size_t lastNonZero = text.find_last_not_of('0');
        if (lastNonZero == point)
            text.erase(point);
        else
            text.erase(lastNonZero + 1);
    }
    // "0.5" becomes ".5" and "-0.5" becomes "-.5". A text like "-0.00" has already lost its point
    // above and stays "-0".
    if (text.size() > 1 && text[0] == '0' && text[1] == '.') {
        text.erase(0, 1);
    } else if (text.size() > 2 && text[0] == '-' && text[1] == '0' && text[2] == '.') {
        text.erase(1, 1);
    }
    return text;
}

// Without the grid 12.34 becomes 12.3; with it -2.5 becomes -3.
swgfx::Point RoundCanvasPoint(swgfx::Point point, bool snapToGrid)
{
    auto round = [snapToGrid](float v) -> float {
        if (snapToGrid)
            return static_cast<float>(RoundHalfAway(v));
        return std::round(v * 10.0f) / 10.0f;
    };
    return swgfx::Point{round(point.x), round(point.y)};
}

// Splits at runs of commas and blanks, so "5,,4" reads as 5 and 4. Values are collected aside and
// handed over only when the whole text has passed, so `out` is empty after a failure. `message` is
// left alone on success.
bool ParseDashArray(const wxString& text, std::vector<double>& out, wxString* message)
{
    out.clear();
    const std::string narrow = ToNarrow(text);
    const std::string_view trimmed = sw::TrimClassicSpace(narrow);
    if (trimmed.empty())
        return true;
    {
        std::string lowered(trimmed);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return AsciiLower(c); });
        if (lowered == "none")
            return true;
    }

    std::vector<double> values;
    bool ok = true;
    std::size_t pos = 0;
    auto isSeparator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (pos < trimmed.size()) {
        while (pos < trimmed.size() && isSeparator(trimmed[pos]))
            ++pos;
        if (pos >= trimmed.size())
            break;
        std::size_t end = pos;
        while (end < trimmed.size() && !isSeparator(trimmed[end]))
            ++end;
        const std::string_view piece = sw::TrimClassicSpace(trimmed.substr(pos, end - pos));
        double value = 0.0;
        // One piece with a unit, a negative length or a non-finite number fails the whole list.
        if (!ParseFiniteNumberText(piece, value) || value < 0.0) {
            ok = false;
            break;
        }
        values.push_back(value);
        pos = end;
    }
    // At least one length must be positive. "0 0" fails, and so does a lone ",", which leaves the
    // list empty.
    if (ok)
        ok = std::any_of(values.begin(), values.end(), [](double v) { return v > 0.0; });
    if (!ok) {
        if (message)
            *message = _("Invalid dash pattern.");
        return false;
    }
    out = std::move(values);
    return true;
}

wxString FormatDashArray(const std::vector<double>& dashes)
{
    // {2.5, 3.5} at 2 decimals gives "2.5 3.5". A negative setting means no rounding, as in
    // FormatFixedNumber.
    const int decimals = sw::CurrentSettings().decimalPrecision;
    std::string text;
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += FormatCompactNumber(dashes[i], decimals);
    }
    return wxString::FromUTF8(text.c_str());
}

namespace {

// A width of 0 would turn RoundedDash into {0, 0}, which ParseDashArray refuses, so unusable
// widths count as 1.
double UsableWidth(double width) { return (std::isfinite(width) && width > 0.0) ? width : 1.0; }

// Dotted and RoundedDash grow with the stroke, the other lengths are fixed. A dash of length 0
// shows as a dot only with a cap that extends the line, so the pattern alone does not make a
// stroke dotted. At width 4 Dotted is {0, 8}; at width 0.25 its gap stays at 1.
std::vector<double> PresetList(DashPreset preset, double width)
{
    switch (preset) {
    case DashPreset::Dotted:
        return {0.0, std::max(1.0, 2.0 * width)};
    case DashPreset::ShortDash:
        return {2.5, 3.5};
    case DashPreset::Dash:
        return {5.0, 4.0};
    case DashPreset::LongDash:
        return {9.0, 4.5};
    case DashPreset::RoundedDash:
        return {2.0 * width, 2.0 * width};
    default:
        return {};
    }
}

}  // namespace

// DashPreset has int as its underlying type, so the cast is valid for any number, and unknown ones
// reach the default branch of PresetList.
wxString DashPresetDashArray(int preset, double strokeWidth)
{
    return FormatDashArray(PresetList(static_cast<DashPreset>(preset), UsableWidth(strokeWidth)));
}

// Tests run from general to specific: an offset that is unreadable or not zero is Custom even for
// a solid line, then an unreadable pattern is Custom, an empty one Solid, and only then are the
// lengths compared.
int MatchDashPreset(const wxString& dashArray, const wxString& dashOffset, double strokeWidth, const wxString& lineCap)
{
    const std::string offsetText = ToNarrow(dashOffset);
    const std::string_view offset = sw::TrimClassicSpace(offsetText);
    if (!offset.empty()) {
        double value = 0.0;
        if (!ParseFiniteNumberText(offset, value) || std::fabs(value) > 0.0001)
            return static_cast<int>(DashPreset::Custom);
    }
    std::vector<double> dashes;
    if (!ParseDashArray(dashArray, dashes))
        return static_cast<int>(DashPreset::Custom);
    if (dashes.empty())
        return static_cast<int>(DashPreset::Solid);

    const double width = UsableWidth(strokeWidth);
    // Leaves room for lengths that were rounded when written. RoundedDash at width 1.33 is 2.66,
    // written as 2.7 at one decimal, and still lies within 0.05. From a width of about 1.67 the 3
    // percent share is the larger one.
    const double tolerance = std::max(0.03 * width, 0.05);
    auto matches = [&](DashPreset preset) {
        const std::vector<double> expected = PresetList(preset, width);
        if (expected.size() != dashes.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!(std::fabs(expected[i] - dashes[i]) <= tolerance))
                return false;
        }
        return true;
    };
    // The width-dependent presets also require a round cap: "0 8" at width 4 is Dotted with
    // "round" and Custom with "butt".
    if (lineCap.Lower() == "round") {
        if (matches(DashPreset::Dotted))
            return static_cast<int>(DashPreset::Dotted);
        if (matches(DashPreset::RoundedDash))
            return static_cast<int>(DashPreset::RoundedDash);
    }
    // The fixed lengths are recognised with whatever cap the stroke has.
    for (DashPreset preset : {DashPreset::ShortDash, DashPreset::Dash, DashPreset::LongDash}) {
        if (matches(preset))
            return static_cast<int>(preset);
    }
    return static_cast<int>(DashPreset::Custom);
}

// Butt and numbers outside the enum both give empty text.
wxString LineCapName(int cap)
{
    switch (cap) {
    case static_cast<int>(LineCap::Round):
        return "round";
    case static_cast<int>(LineCap::Square):
        return "square";
    default:
        return wxString();
    }
}

// Miter and unknown numbers give empty text, as in LineCapName.
wxString LineJoinName(int join)
{
    switch (join) {
    case static_cast<int>(LineJoin::Round):
        return "round";
    case static_cast<int>(LineJoin::Bevel):
        return "bevel";
    default:
        return wxString();
    }
}

// " EvenOdd " counts as true; every other text, valid or not, is false.
bool IsEvenOddRule(const wxString& text)
{
    const std::string narrow = ToNarrow(text);
    std::string lowered(sw::TrimClassicSpace(narrow));
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return AsciiLower(c); });
    return lowered == "evenodd";
}

// Uses the same code, 1 for evenodd, that GetElementFillRule reads from a shape.
wxString FillRuleName(int rule) { return rule == 1 ? wxString("evenodd") : wxString("nonzero"); }

wxString GetElementFillRule(const wxlunasvg::Element& handle)
{
    const wxlunasvg::SVGElement* element = handle.element();
    if (!element)
        return "nonzero";
    if (element->isGeometryElement()) {
        // The cast relies on the isGeometryElement test just made. A shape answers from its own
        // computed value and never reaches the walk below.
        const auto* shape = static_cast<const wxlunasvg::SVGGeometryElement*>(element);
        return shape->fillRule() == 1 ? "evenodd" : "nonzero";
    }
    // The walk follows parent links, so its length is the tree's depth,
    // which the element model bounds.
    for (; element; element = element->parentElement()) {
        // On one element the style is asked before the attribute. A text that IsValidFillRule
        // refuses does not end the walk: the attribute is tried next, then the parent.
        const wxString styleRule =
            sw::FindInlineStyleValue(wxString::FromUTF8(element->getAttribute("style").c_str()), "fill-rule");
        if (sw::IsValidFillRule(styleRule))
            return IsEvenOddRule(styleRule) ? "evenodd" : "nonzero";
        const wxString attributeRule = wxString::FromUTF8(element->getAttribute("fill-rule").c_str());
        if (sw::IsValidFillRule(attributeRule))
            return IsEvenOddRule(attributeRule) ? "evenodd" : "nonzero";
    }
    return "nonzero";
}

wxString GetPresentationValue(const wxlunasvg::Element& handle, const wxString& name)
{
    const wxlunasvg::SVGElement* element = handle.element();
    if (!element)
        return wxString();
    const std::string key(name.utf8_str());
    // The attribute comes before the style here, the reverse of the walk in GetElementFillRule. An
    // empty attribute counts as absent.
    const std::string& value = element->getAttribute(key);
    if (!value.empty())
        return wxString::FromUTF8(value.c_str());
    return sw::FindInlineStyleValue(wxString::FromUTF8(element->getAttribute("style").c_str()), name);
}

int ParseOpacityPercent(std::string_view text)
{
    constexpr int kFullyOpaque = 100;
    if (text.empty())
        return kFullyOpaque;

    long long percent = 0;
    // Percentages are read as whole numbers and digits after a point are ignored, so "40.7%" gives
    // 40. A bare "%" has no number and gives 100.
    if (text.back() == '%') {
        std::string_view body = text.substr(0, text.size() - 1);
        std::size_t pos = 0;
        while (pos < body.size() && sw::IsClassicSpace(body[pos]))
            ++pos;
        bool negative = false;
        if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) {
            negative = body[pos] == '-';
            ++pos;
        }
        long long magnitude = 0;
        auto [ptr, ec] = std::from_chars(body.data() + pos, body.data() + body.size(), magnitude, 10);
        if (ptr == body.data() + pos || ec != std::errc())
            return kFullyOpaque;
        percent = negative ? -magnitude : magnitude;
    } else {
        LeadingNumber n = ReadLeadingNumber(text);
        if (n.length == 0 || n.outOfRange)
            return kFullyOpaque;
        float value = static_cast<float>(n.value);
        if (!std::isfinite(value))
            return kFullyOpaque;
        // Values from 0 to 1 are fractions and larger ones already percentages: 0.5 gives 50, 1
        // gives 100, and 50 stays 50.
        if (value >= 0.0f && value <= 1.0f)
            value *= 100.0f;
        // Clamped before the cast, because converting a double outside the range of long long is
        // undefined. The bounds -1 and 101 still lie outside 0 to 100, so the checks below cut
        // them off as usual.
        const double shifted = std::trunc(static_cast<double>(value) + 0.5);
        percent = static_cast<long long>(std::clamp(shifted, -1.0, 101.0));
    }
    if (percent < 1)
        return 0;
    if (percent > 100)
        return 100;
    return static_cast<int>(percent);
}

}  // namespace swsvg

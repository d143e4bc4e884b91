/*
 * Reads paint values from a parsed XML tree and turns numbers and text back into SVG source text.
 * Property lookup is layered: one reader takes an element's own style declaration or attribute,
 * and the inheriting, resolving, numeric and visibility readers build on it by walking towards the
 * root. The formatting functions check a value before or after writing it and throw when it cannot
 * be written within their limits, while the colour and dash parsers report bad input by returning
 * false.
 */
#include "batch/transform/PaintSource.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

#include <wx/xml/xml.h>

#include "common/paint/ColorText.h"
#include "common/text/TextNote.h"
#include "geometry/operations/PaintBounds.h"
#include "graphics/Parsers.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

bool IsSvgSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimSvgSpace(std::string_view text)
{
    while (!text.empty() && IsSvgSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSvgSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

const wxXmlNode* ParentElement(const wxXmlNode* node)
{
    const wxXmlNode* parent = node->GetParent();
    return IsXmlElement(parent) ? parent : nullptr;
}

[[noreturn]] void ThrowPaintNumber()
{
    throw std::runtime_error(SW_TEXT("An SVG paint number cannot be represented safely."));
}

// Turns a failed parse into the one fixed exception, so the number readers below never hand back a
// half-read value.
double ParsePaintNumberText(std::string_view text)
{
    double value = 0;
    if (!swsvg::ParseSvgNumber(text, value, true, true))
        ThrowPaintNumber();
    return value;
}

}  // namespace

bool IsXmlElement(const wxXmlNode* node) { return node && node->GetType() == wxXML_ELEMENT_NODE; }

// `value` is left as it was when the attribute is absent, so test the result before using it; a
// present but empty attribute gives true and an empty string.
bool ReadXmlAttribute(const wxXmlNode* node, std::string_view name, std::string& value)
{
    wxString text;
    if (!node->GetAttribute(wxString::FromUTF8(name.data(), name.size()), &text))
        return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    value.assign(utf8.data(), utf8.length());
    return true;
}

std::string FormatSvgCoordinate(double value)
{
    if (!std::isfinite(value) || !IsRendererFinite(value))
        throw std::runtime_error(SW_TEXT("A generated coordinate is outside the supported numeric range."));
    // Negative zero compares equal to zero, so this also keeps "-0" out of the output.
    if (value == 0)
        return "0";
    char buffer[64];
    // Seventeen significant digits let any double read back as the same value, at the cost of
    // longer text: 0.1 becomes 0.10000000000000001. The buffer has ample room for these digits
    // with sign, point and exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

// Writes 15 decimals, strips what is redundant and then reads the text back to prove the error
// bound. For 0.5 the steps are 0.500000000000000, then 0.5; for 1 they are 1.000000000000000, then
// "1." and finally "1".
std::string FormatGradientCoordinate(double value)
{
    if (!std::isfinite(value) || value < 0 || value > 1)
        throw std::runtime_error(SW_TEXT("A generated gradient coordinate is outside [0,1]."));
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
    if (written.ec != std::errc())
        throw std::runtime_error(SW_TEXT("A generated gradient coordinate cannot be formatted safely."));
    std::string text(buffer, written.ptr);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    // The zeros must go first: only then can the decimal point be the last character.
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    // Negative zero passes the range check, because it is not less than 0, and arrives here as
    // "-0".
    if (text == "-0")
        text = "0";
    // The whole text has to be consumed and the result must again lie in [0,1]. A tiny value such
    // as 1e-16 is written as "0" and still passes, since the difference stays below 1e-15.
    double back = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(back) ||
        back < 0 || back > 1 || std::fabs(back - value) > 1e-15)
        throw std::runtime_error(SW_TEXT("A generated gradient coordinate cannot meet its precision bound."));
    return text;
}

std::string EscapePaintAttribute(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        // An XML parser turns a literal line break inside an attribute into a space, so line
        // breaks survive only as character references.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string FormatPaintAttribute(std::string_view name, std::string_view value)
{
    std::string out = " ";
    out += name;
    out += "=\"";
    out += EscapePaintAttribute(value);
    out += '"';
    return out;
}

// A style declaration wins over an attribute of the same name, as in CSS. The keyword "inherit" is
// returned as written; resolving it is left to the callers.
std::string ReadOwnPresentationValue(const wxXmlNode* element, std::string_view property)
{
    std::string text;
    if (ReadXmlAttribute(element, "style", text)) {
        // A refused style still yields the declarations read before the
        // fault, and those are what a renderer would have applied.
        std::map<std::string, std::string> declarations;
        swsvg::ParsePresentationStyle(text, declarations);
        const auto found = declarations.find(std::string(property));
        if (found != declarations.end())
            return found->second;
    }
    if (!ReadXmlAttribute(element, property, text))
        return {};
    return std::string(TrimSvgSpace(text));
}

// Suits properties that inherit by default, such as stroke-width: an unset value climbs to the
// parent just as "inherit" does.
std::string ReadInheritedPresentationValue(const wxXmlNode* element, std::string_view property,
                                           std::string_view fallback)
{
    for (const wxXmlNode* node = element; IsXmlElement(node); node = node->GetParent()) {
        const std::string value = ReadOwnPresentationValue(node, property);
        // On the color property itself, currentColor means the inherited colour, so it is skipped
        // like "inherit"; on fill or stroke it is a real value and is returned.
        if (value.empty() || value == "inherit" || (property == "color" && value == "currentColor"))
            continue;
        return value;
    }
    return std::string(fallback);
}

// Suits properties that do not inherit by default, such as opacity: only an explicit "inherit"
// climbs, and the first element without a value ends the search with the fallback.
std::string ReadResolvedPresentationValue(const wxXmlNode* node, std::string_view property, std::string_view fallback)
{
    // Iterative, so that a deep chain of "inherit" cannot exhaust the stack.
    while (IsXmlElement(node)) {
        std::string value = ReadOwnPresentationValue(node, property);
        if (value.empty())
            return std::string(fallback);
        if (value != "inherit")
            return value;
        node = ParentElement(node);
    }
    return std::string(fallback);
}

double ReadPaintNumber(const wxXmlNode* element, std::string_view property, std::string_view fallback,
                       bool inherited)
{
    std::string text = inherited ? ReadInheritedPresentationValue(element, property, "")
                                 : ReadOwnPresentationValue(element, property);
    if (text.empty())
        text = std::string(fallback);
    // Reached only for the non-inherited reading or an "inherit" fallback, because the inherited
    // lookup skips that keyword. The parent is read by its own value too, so a chain of "inherit"
    // climbs one element per call.
    if (text == "inherit") {
        const wxXmlNode* parent = ParentElement(element);
        return parent ? ReadPaintNumber(parent, property, fallback, false) : ParsePaintNumberText(fallback);
    }
    return ParsePaintNumberText(text);
}

bool IsElementUnpainted(const wxXmlNode* element)
{
    // Visibility inherits, so the nearest set value decides, and a visible child of a hidden group
    // still counts as painted.
    if (ReadInheritedPresentationValue(element, "visibility", "visible") != "visible")
        return true;
    // Display and opacity do not inherit but act on the whole subtree, so each ancestor has to be
    // tested separately.
    for (const wxXmlNode* node = element; IsXmlElement(node); node = ParentElement(node)) {
        if (ReadOwnPresentationValue(node, "display") == "none")
            return true;
        std::string opacity = ReadOwnPresentationValue(node, "opacity");
        double value = 1;
        if (opacity == "inherit") {
            const wxXmlNode* parent = ParentElement(node);
            value = parent ? ReadPaintNumber(parent, "opacity", "1", false) : 1.0;
        } else {
            value = ParsePaintNumberText(opacity.empty() ? std::string_view("1") : std::string_view(opacity));
        }
        // Only an exact zero counts; an opacity of 0.001 still leaves the element painted.
        if (value == 0)
            return true;
    }
    return false;
}

bool ParseRgbaColor(std::string_view text, sw::Colour& colour, double& alpha)
{
    swgfx::Color parsed;
    const int used = swgfx::parseColor(parsed, text);
    // The parser may stop early, so "red blue" is refused rather than read as red.
    if (used <= 0 || static_cast<std::size_t>(used) != text.size())
        return false;
    // Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 and so 128. Values outside the range are
    // clamped first.
    const auto channel = [](float v) {
        const double clamped = std::fmin(1.0, std::fmax(0.0, static_cast<double>(v)));
        return static_cast<unsigned char>(std::round(clamped * 255.0));
    };
    double a = parsed.a;
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The alpha is read again from the text between the last comma and the closing bracket, as a
    // double, so that 0.1 is not rounded through a narrower type. An rgba() form without commas is
    // refused here.
    if (lower.rfind("rgba(", 0) == 0) {
        const std::size_t comma = lower.rfind(',');
        const std::size_t close = lower.rfind(')');
        if (comma == std::string::npos || close == std::string::npos || close < comma)
            return false;
        double value = 0;
        if (!swsvg::ParseSvgNumber(std::string_view(text).substr(comma + 1, close - comma - 1), value, false, true))
            return false;
        a = std::fmin(1.0, std::fmax(0.0, value));
    } else if (!text.empty() && text.front() == '#' && (text.size() == 5 || text.size() == 9)) {
        // The alpha is the last digit of #rgba or the last two of #rrggbbaa. One digit is doubled
        // by the factor 17: 8 becomes 136, the same as 88, and gives 136/255, about 0.533.
        const std::string_view digits = text.size() == 5 ? text.substr(4, 1) : text.substr(7, 2);
        unsigned byte = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16);
        if (digits.size() == 1)
            byte = byte * 17;
        a = byte / 255.0;
    }
    if (!std::isfinite(a) || !IsRendererFinite(a) || a < 0 || a > 1)
        return false;
    // Both outputs are written only after every check has passed, so a false result leaves them
    // untouched.
    colour = sw::Colour(channel(parsed.r), channel(parsed.g), channel(parsed.b), 255);
    alpha = a;
    return true;
}

bool ParsePaintDashArray(std::string_view text, std::vector<double>& values)
{
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() && IsSvgSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (i == text.size())
        return false;
    bool appended = false;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && !IsSvgSpace(text[i]) && text[i] != ',')
            ++i;
        // An empty token here means a leading comma.
        if (i == start)
            return false;
        double value = 0;
        if (!swsvg::ParseSvgNumber(text.substr(start, i - start), value, false, false) || value < 0)
            return false;
        values.push_back(value);
        appended = true;
        skipSpace();
        // One comma may follow a number, and another number must follow the comma: "5, 3 2" gives
        // 5, 3 and 2, while "5,,3" and "5," fail.
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipSpace();
            if (i == text.size() || text[i] == ',')
                return false;
        }
    }
    return appended;
}

}  // namespace sw

/*
 * Reduces presentation values to comparable text and uses that text to tell whether two icons look
 * the same. ComputedPropertyValue climbs from an element towards the root to find the value in
 * force, and NormalizePropertyValue then rewrites it so that different spellings of one value,
 * such as "0.5" and ".50", become equal strings. CompareComputedAppearance runs that pair over two
 * documents element by element, while CompareRenderedIcons draws both and compares the pixels.
 * Text the normalisers do not recognise is passed through unchanged, so an unknown form compares
 * by its spelling. The functions keep no state between calls apart from a constant table of
 * defaults.
 */
#include "styles/embedded/ComputedValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "graphics/Geometry.h"
#include "graphics/Parsers.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/library/AppearanceKey.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsRegexSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsHex(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Strips spaces, tabs and line breaks from both ends. The result is a view into the argument, so
// it is valid only as long as the caller's text is.
std::string_view TrimValue(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Values used when the climb in ComputedPropertyValue finds nothing. The transparent comparator
// lets a string_view be looked up without building a string. Properties missing here, such as
// font-size or clip-rule, fall back to an empty string.
const std::map<std::string, std::string, std::less<>>& Defaults()
{
    static const std::map<std::string, std::string, std::less<>> defaults = {
        {"fill", "#000000"},         {"fill-opacity", "1"},      {"fill-rule", "nonzero"},   {"stroke", "none"},
        {"stroke-width", "1"},       {"stroke-opacity", "1"},    {"stroke-linecap", "butt"}, {"stroke-linejoin", "miter"},
        {"stroke-miterlimit", "4"},  {"stroke-dasharray", "none"}, {"stroke-dashoffset", "0"}, {"color", "#000000"},
        {"opacity", "1"},            {"display", "inline"},      {"visibility", "visible"},  {"clip-path", "none"},
        {"mask", "none"},            {"filter", "none"}};
    return defaults;
}

// For these names an element without a value of its own takes the default at once, and its parent
// is not asked.
bool IsNonInherited(std::string_view name)
{
    return name == "opacity" || name == "display" || name == "clip-path" || name == "mask" || name == "filter";
}

// Length of the number (with an optional unit or percent sign) that starts
// at `at`, or 0 when none does.
std::size_t MatchNumber(std::string_view text, std::size_t at, bool allowUnit)
{
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && IsDecimalDigit(text[i]))
        ++i;
    // Digits may be followed by a bare point, so "12." is a number of length 3. Without leading
    // digits a point must have a digit after it: ".5" matches, "." does not.
    if (i > digitsStart) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && IsDecimalDigit(text[i]))
                ++i;
        }
    } else {
        if (i + 1 >= text.size() || text[i] != '.' || !IsDecimalDigit(text[i + 1]))
            return 0;
        ++i;
        while (i < text.size() && IsDecimalDigit(text[i]))
            ++i;
    }
    // The exponent is taken only when a digit follows the e and its optional sign. In "2em" the e
    // is therefore left alone and read below as the start of the unit, giving length 3, while
    // "2e3" is consumed whole.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        if (k < text.size() && IsDecimalDigit(text[k])) {
            while (k < text.size() && IsDecimalDigit(text[k]))
                ++k;
            i = k;
        }
    }
    // A percent sign is accepted even when allowUnit is false, because colour arguments may be
    // percentages.
    if (i < text.size() && text[i] == '%')
        return i + 1 - at;
    if (allowUnit && i + 1 < text.size()) {
        static const char* const units[] = {"px", "pt", "pc", "mm", "cm", "in", "em", "ex"};
        for (const char* unit : units)
            if (text.compare(i, 2, unit) == 0)
                return i + 2 - at;
    }
    return i - at;
}

// Turns a 0 to 1 channel into two upper-case hex digits. Clamping first keeps the value in 0 to
// 255 and so both table indexes in range; 0.5 gives 127.5, rounded to 128, which is "80".
std::string HexByte(double channel)
{
    const double clamped = std::clamp(channel, 0.0, 1.0);
    const int value = static_cast<int>(std::lround(clamped * 255.0));
    static const char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 15]};
}

// Accepts exactly three unsigned integers separated by commas, with optional blanks around them.
// Signs, decimals and percentages fail here and are left to CanonicalRgbFunction. An empty text
// fails the prefix test first, so back() is not reached on it.
bool IsStrictRgbIntegers(std::string_view text)
{
    if (text.substr(0, 4) != "rgb(" || text.back() != ')')
        return false;
    std::size_t i = 4;
    for (int n = 0; n < 3; ++n) {
        while (i < text.size() && IsRegexSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && IsDecimalDigit(text[i]))
            ++i;
        if (i == start)
            return false;
        while (i < text.size() && IsRegexSpace(text[i]))
            ++i;
        if (n < 2) {
            if (i >= text.size() || text[i] != ',')
                return false;
            ++i;
        }
    }
    // The scan must have stopped on the closing bracket that ends the text, so a fourth argument
    // or trailing words are refused.
    return i + 1 == text.size();
}

// The rgb()/rgba() form with canonical arguments, or empty when the text is
// not one.
std::string CanonicalRgbFunction(std::string_view text)
{
    std::string name;
    std::size_t i = 0;
    if (text.substr(0, 5) == "rgba(") {
        name = "rgba";
        i = 5;
    } else if (text.substr(0, 4) == "rgb(") {
        name = "rgb";
        i = 4;
    } else {
        return {};
    }
    std::vector<std::string_view> arguments;
    while (true) {
        while (i < text.size() && IsRegexSpace(text[i]))
            ++i;
        const std::size_t length = MatchNumber(text, i, false);
        if (length == 0)
            return {};
        arguments.push_back(text.substr(i, length));
        i += length;
        while (i < text.size() && IsRegexSpace(text[i]))
            ++i;
        // A comma after the fourth argument ends the loop instead of continuing it, and the
        // closing bracket test below then refuses the text.
        if (i < text.size() && text[i] == ',' && arguments.size() < 4) {
            ++i;
            continue;
        }
        break;
    }
    if (i + 1 != text.size() || text[i] != ')' || arguments.size() < 3)
        return {};
    // rgb must have three arguments and rgba four; a mismatch counts as unrecognised.
    if ((arguments.size() == 4) != (name == "rgba"))
        return {};
    std::string out = name + "(";
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0)
            out += ',';
        out += CanonicalNumber(arguments[k], false);
    }
    // Alpha is a fraction, so a percentage is converted: "rgba(255, 0, 0, 50%)" becomes
    // "rgba(255e0,0,0,5e-1)". The colour channels above keep their percent sign, so 100% and 255
    // remain different texts.
    if (arguments.size() == 4)
        out += "," + CanonicalNumber(arguments[3], true);
    return out + ")";
}

// Brings opaque colours to "#RRGGBB" where possible, so "red", "#f00" and "rgb(255, 0, 0)" compare
// equal. Keywords and url() references come back as written, and so does text that matches none of
// the forms below.
std::string NormalizeColor(std::string_view value)
{
    if (value == "none" || value == "currentColor" || value == "inherit" || value == "initial" || value == "unset" ||
        value.find("url(") != std::string_view::npos)
        return std::string(value);
    if (!value.empty() && value[0] == '#') {
        const std::string_view digits = value.substr(1);
        const bool hex = std::all_of(digits.begin(), digits.end(), IsHex);
        const std::size_t n = digits.size();
        if (!hex || (n != 3 && n != 4 && n != 6 && n != 8))
            return std::string(value);
        std::string out = "#";
        // Short forms are expanded by doubling digits: "#f0a" becomes "#FF00AA" and "#f0af"
        // becomes "#FF00AAFF". The latter then loses its FF alpha below, since full alpha is the
        // same as none, and equals the former.
        for (char c : digits) {
            out += UpperByte(c);
            if (n <= 4)
                out += UpperByte(c);
        }
        if (out.size() == 9 && out.compare(7, 2, "FF") == 0)
            out.resize(7);
        return out;
    }
    const bool letters = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (letters || IsStrictRgbIntegers(value)) {
        swgfx::Color color;
        // The parser must consume the whole value, so a name that is only partly a colour is not
        // converted. A colour that is not fully opaque is left out as well, because the six-digit
        // form would lose its alpha.
        if (swgfx::parseColor(color, value) == static_cast<int>(value.size()) && color.a == 1.f)
            return "#" + HexByte(color.r) + HexByte(color.g) + HexByte(color.b);
    }
    std::string function = CanonicalRgbFunction(value);
    return function.empty() ? std::string(value) : function;
}

// Rewrites a dash list as canonical numbers joined by single commas, so "5, 10" and "5 10" both
// give "5e0,1e1". One unreadable item makes the whole text come back unchanged rather than half
// converted, and a text with no numbers does the same.
std::string NormalizeDashArray(std::string_view value)
{
    if (value == "none" || value == "inherit" || value == "initial" || value == "unset")
        return std::string(value);
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; };
    std::string out;
    bool any = false;
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t length = MatchNumber(value, i, true);
        if (length == 0) {
            if (!separator(value[i]))
                return std::string(value);
            ++i;
            continue;
        }
        if (any)
            out += ',';
        out += CanonicalNumber(value.substr(i, length), false);
        any = true;
        i += length;
    }
    return any ? out : std::string(value);
}

}  // namespace

// Returns the trimmed text of the nearest value that applies, without normalising it. The root's
// own colour is taken from rootColorText and not from its attribute, so the caller must supply it.
std::string ComputedPropertyValue(const wxlunasvg::Document& document, std::string_view rootColorText,
                                  const wxlunasvg::SVGElement& element, std::string_view property)
{
    const auto found = Defaults().find(property);
    const std::string fallback = found == Defaults().end() ? std::string() : found->second;
    bool inherited = !IsNonInherited(property);
    const wxlunasvg::PropertyID id = PropertyIdOf(property);
    const wxlunasvg::SVGElement* root = document.rootElement();
    for (const wxlunasvg::SVGElement* at = &element; at; at = at->parentElement()) {
        std::string_view own;
        if (property == "color" && at == root)
            own = TrimValue(rootColorText);
        else if (id != wxlunasvg::PropertyID::Unknown)
            own = TrimValue(at->getAttribute(id));
        if (own == "inherit") {
            inherited = true;
            continue;
        }
        // "initial" ends the climb with the default, even for an inherited property whose
        // ancestors set a value.
        if (own == "initial")
            return fallback;
        // "unset" is handled like a missing value: an inherited property goes on to the parent,
        // the others stop at their default.
        if (own.empty() || own == "unset") {
            if (!inherited)
                return fallback;
            continue;
        }
        return std::string(own);
    }
    return fallback;
}

// Writes a number as its significant digits, an exponent and its unit, without going through
// floating point, so no precision is lost. "15", "15.0" and "1.50e1" all become "15e0". Text that
// is not entirely one number with an optional known unit is returned as it is, which also lets
// keywords pass through.
std::string CanonicalNumber(std::string_view text, bool percentAsFraction)
{
    if (text.empty() || MatchNumber(text, 0, true) != text.size())
        return std::string(text);
    std::size_t unitStart = text.size();
    // Walking back over lower-case letters cannot swallow an exponent marker, because a matched
    // exponent ends in digits: "1e3px" gives the unit "px" and the body "1e3".
    while (unitStart > 0 && ((text[unitStart - 1] >= 'a' && text[unitStart - 1] <= 'z') || text[unitStart - 1] == '%'))
        --unitStart;
    std::string unit(text.substr(unitStart));
    std::string_view body = text.substr(0, unitStart);
    long long exponent = 0;
    // Dropping the percent sign is paid for with two powers of ten, so "50%" and "0.5" both end as
    // "5e-1".
    if (percentAsFraction && unit == "%") {
        unit.clear();
        exponent = -2;
    }
    std::string_view exponentText;
    const std::size_t e = body.find_first_of("eE");
    if (e != std::string_view::npos) {
        exponentText = body.substr(e + 1);
        body = body.substr(0, e);
    }
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    std::string digits;
    bool afterPoint = false;
    for (char c : body) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        digits += c;
        // Each digit after the point lowers the exponent by one, so "1.50" is held as digits "150"
        // with exponent -2.
        if (afterPoint)
            --exponent;
    }
    // Zero has many spellings, so sign, exponent and decimals are dropped: "-0.00px" becomes
    // "0px". Returning here also guarantees a non-zero digit for the stripping of zeros below,
    // whose loop would otherwise run past an empty string.
    if (digits.find_first_not_of('0') == std::string::npos)
        return "0" + unit;
    if (!exponentText.empty()) {
        bool exponentNegative = false;
        if (exponentText[0] == '+' || exponentText[0] == '-') {
            exponentNegative = exponentText[0] == '-';
            exponentText.remove_prefix(1);
        }
        long long kept = 0;
        for (char c : exponentText) {
            kept = kept * 10 + (c - '0');
            // Bounds the accumulated exponent so that it cannot overflow; a larger one leaves the
            // text unnormalised.
            if (kept > 1000000)
                return std::string(text);
        }
        exponent += exponentNegative ? -kept : kept;
    }
    digits.erase(0, digits.find_first_not_of('0'));
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent) + unit;
}

std::string NormalizePropertyValue(std::string_view property, std::string_view value)
{
    const std::string_view trimmed = TrimValue(value);
    if (property == "fill" || property == "stroke" || property == "color")
        return NormalizeColor(trimmed);
    if (property == "stroke-dasharray")
        return NormalizeDashArray(trimmed);
    const bool fraction = property == "opacity" || property == "fill-opacity" || property == "stroke-opacity";
    return CanonicalNumber(trimmed, fraction);
}

// Builds a key from names and normalised values in list order. The same declarations in another
// order give another signature, so callers that want them equal must order them first.
std::string AppearanceSignature(const std::vector<Declaration>& declarations)
{
    std::string signature;
    for (const Declaration& declaration : declarations) {
        swstyles::AppendKeyField(signature, declaration.name);
        swstyles::AppendKeyField(signature, NormalizePropertyValue(declaration.name, declaration.value));
    }
    return signature;
}

// Pairs elements by their position in document order and stops at the first difference.
// CollectElements throws SvgNumericError when a document is over the element limit, and that
// passes through to the caller.
AppearanceComparison CompareComputedAppearance(const wxlunasvg::Document& before, const wxlunasvg::Document& after)
{
    const auto rootColor = [](const wxlunasvg::Document& document) {
        const wxlunasvg::SVGElement* root = document.rootElement();
        return root ? root->getAttribute(wxlunasvg::PropertyID::Color) : std::string();
    };
    const std::string beforeColor = rootColor(before);
    const std::string afterColor = rootColor(after);
    const auto beforeElements = CollectElements(before);
    const auto afterElements = CollectElements(after);
    AppearanceComparison result;
    // Taking the smaller count keeps both indexes in range; surplus elements are not reported as a
    // difference.
    const std::size_t count = std::min(beforeElements.size(), afterElements.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (beforeElements[i]->id() != afterElements[i]->id()) {
            result.kind = AppearanceComparison::Kind::ElementTypeDiffers;
            result.index = i;
            return result;
        }
        for (const std::string& property : PresentationProperties()) {
            const std::string was =
                NormalizePropertyValue(property, ComputedPropertyValue(before, beforeColor, *beforeElements[i], property));
            const std::string now =
                NormalizePropertyValue(property, ComputedPropertyValue(after, afterColor, *afterElements[i], property));
            if (was != now) {
                result.kind = AppearanceComparison::Kind::PropertyDiffers;
                result.property = property;
                return result;
            }
        }
    }
    return result;
}

// Requires exact equality of the pixels at both sizes, with no tolerance. A bitmap that is null or
// of unequal dimensions gives NotCheckable, even at the second size after the first one matched.
RenderComparison CompareRenderedIcons(const wxlunasvg::Document& before, const wxlunasvg::Document& after)
{
    for (const int size : {48, 160}) {
        const wxlunasvg::Bitmap first = before.renderToBitmap(size, size, 0);
        const wxlunasvg::Bitmap second = after.renderToBitmap(size, size, 0);
        if (first.isNull() || second.isNull() || first.width() != second.width() || first.height() != second.height())
            return RenderComparison::NotCheckable;
        // Only the four bytes per pixel of the visible width are compared. Rows are found through
        // each bitmap's own stride, so padding at the end of a row cannot cause a false
        // difference.
        const std::size_t rowBytes = static_cast<std::size_t>(first.width()) * 4;
        for (int row = 0; row < first.height(); ++row) {
            const std::uint8_t* a = first.data() + static_cast<std::size_t>(row) * first.stride();
            const std::uint8_t* b = second.data() + static_cast<std::size_t>(row) * second.stride();
            if (std::memcmp(a, b, rowBytes) != 0)
                return RenderComparison::Differs;
        }
    }
    return RenderComparison::Identical;
}

}  // namespace swsvgstyles

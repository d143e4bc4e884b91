/*
 * Judges pieces of SVG text by plain scanning and hands back a yes or no, with parsed values
 * through out parameters. Single numbers and number lists both end in ReadWholeNumber, so one
 * range rule holds for them all. A style string goes through ParsePresentationStyle, which splits
 * it and checks the property names but not the values; IsValidPresentationValue then judges a name
 * and value pair, choosing the test by name, and gathers the ids that paints refer to.
 * CheckXmlPrologEncoding stands apart: it compares a source with its edited copy and may rewrite
 * the declared encoding. The only shared state is the constant set of property names.
 */
#include "svg/validation/SourceHelpers.h"

#include <cmath>
#include <limits>

#include "common/text/NumberText.h"
#include "common/text/XmlText.h"
#include "graphics/Parsers.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/PrologChecks.h"

namespace swsvg {

namespace {

// The largest finite float, written as a double so that the comparison is made before anything is
// narrowed.
constexpr double kFloatMax = 3.4028234663852886e38;

// SVG white space is XML's: space, tab, line feed, carriage return.
bool IsSvgSpace(char c) { return sw::IsXmlSpace(c); }

// The white space of the reference pattern's "\s" in the classic locale.
bool IsPatternSpace(char c) { return IsSvgSpace(c) || c == '\f' || c == '\v'; }

std::string_view TrimSvgSpace(std::string_view text) { return sw::TrimXmlSpace(text); }

bool IsRepresentable(double value)
{
    // The range test has to come before the cast below, since converting a double beyond float's
    // range is undefined behaviour.
    if (!std::isfinite(value) || std::fabs(value) > kFloatMax)
        return false;
    // A true zero passes, but a value that only turns into zero when narrowed does not: 1e-50 is
    // not 0 as a double yet gives 0.f, so it is refused.
    return value == 0 || static_cast<float>(value) != 0.f;
}

// One whole SVG number, read in double precision and held to the float range.
bool ReadWholeNumber(std::string_view number, double& value)
{
    // The match has to cover the whole text, so anything left after the number refuses it. The
    // empty test is needed because a match of length 0 would equal the size of an empty text.
    if (number.empty() || sw::MatchDecimal(number) != number.size())
        return false;
    double parsed = 0;
    if (sw::ReadDecimal(number, parsed) != sw::NumberRead::Ok || !IsRepresentable(parsed))
        return false;
    // Written only after every test has passed, so a refused number leaves the caller's variable
    // as it was.
    value = parsed;
    return true;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> words)
{
    for (std::string_view word : words)
        if (value == word)
            return true;
    return false;
}

// The whole value as url( [quote] #id [same quote] ), white space allowed
// inside the parentheses; the id without its "#".
bool MatchLocalReference(std::string_view value, std::string& id)
{
    // Text that passes starts with "url(" and ends with ")", so it has at least five bytes and the
    // size() - 5 below cannot wrap; "url(" alone fails because its last byte is "(".
    if (value.substr(0, 4) != "url(" || value.empty() || value.back() != ')')
        return false;
    std::string_view inner = value.substr(4, value.size() - 5);
    while (!inner.empty() && IsPatternSpace(inner.front()))
        inner.remove_prefix(1);
    while (!inner.empty() && IsPatternSpace(inner.back()))
        inner.remove_suffix(1);
    if (!inner.empty() && (inner.front() == '\'' || inner.front() == '"')) {
        const char quote = inner.front();
        // A lone quote is both front and back of the text, so the size test is what refuses it.
        if (inner.size() < 2 || inner.back() != quote)
            return false;
        inner = inner.substr(1, inner.size() - 2);
    }
    if (inner.size() < 2 || inner.front() != '#')
        return false;
    // Forbidding blanks, quotes and parentheses keeps the match to one reference: "url(#a)
    // url(#b)" also starts and ends correctly, but its inner text "#a) url(#b" holds a ")" and is
    // refused.
    for (char c : inner.substr(1))
        if (IsPatternSpace(c) || c == '\'' || c == '"' || c == '(' || c == ')')
            return false;
    id.assign(inner.substr(1));
    return true;
}

bool IsOpacityValue(std::string_view value)
{
    double number = 0;
    // The range is tested after the percent sign has been applied, so "50%" is 0.5 and passes
    // while "150%" is 1.5 and fails.
    return ParseSvgNumber(value, number, false, true) && number >= 0 && number <= 1;
}

}  // namespace

bool ParseSvgNumber(std::string_view text, double& value, bool allowPx, bool allowPercent)
{
    text = TrimSvgSpace(text);
    // The text is not trimmed again after the unit is cut, so the blank in "12 px" stays and the
    // number no longer fills the text. A bare "px" keeps its letters and fails as a number.
    if (allowPx && text.size() > 2 && text.substr(text.size() - 2) == "px")
        text.remove_suffix(2);
    bool percent = false;
    if (allowPercent && !text.empty() && text.back() == '%') {
        text.remove_suffix(1);
        percent = true;
    }
    double number = 0;
    if (!ReadWholeNumber(text, number))
        return false;
    if (percent) {
        number /= 100.0;
        // Dividing can push a number that was acceptable below float's range: 1e-44 is still
        // nonzero as a float, but "1e-44%" is 1e-46, which narrows to 0.
        if (!IsRepresentable(number))
            return false;
    }
    value = number;
    return true;
}

bool ParseSvgNumberList(std::string_view text, std::vector<double>& values)
{
    std::size_t i = 0;
    // Tells whether it moved, which is how the loop knows that white space separated two numbers.
    auto skipSpace = [&] {
        const std::size_t from = i;
        while (i < text.size() && IsSvgSpace(text[i]))
            ++i;
        return i != from;
    };
    skipSpace();
    while (i < text.size()) {
        const std::size_t length = sw::MatchDecimal(text.substr(i));
        double number = 0;
        if (length == 0 || !ReadWholeNumber(text.substr(i, length), number))
            return false;
        // Numbers are appended without clearing the list, so a caller that wants only this text's
        // numbers must pass an empty one.
        values.push_back(number);
        i += length;
        bool separated = skipSpace();
        // Takes one comma at most. In "1,,2" the second comma is left for the next round, where no
        // number matches and the list is refused.
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipSpace();
            if (i >= text.size())
                return false;
            separated = true;
        }
        // With no separator only a sign may start the next number: "10-5" reads as 10 and -5,
        // while "10a" fails here.
        if (i < text.size() && !separated && text[i] != '+' && text[i] != '-')
            return false;
    }
    return true;
}

bool IsBasicShapeElementName(std::string_view name)
{
    return IsOneOf(name, {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"});
}

bool IsGroupOrBasicShapeElementName(std::string_view name) { return name == "g" || IsBasicShapeElementName(name); }

bool IsGradientElementName(std::string_view name) { return name == "linearGradient" || name == "radialGradient"; }

bool AreNumberTokensRepresentable(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sw::MatchDecimal(text.substr(i));
        // A byte that starts no number is stepped over, so the scan finds numbers inside other
        // text. In "rgb(1e39,0,0)" it passes the first four bytes and then refuses 1e39.
        if (length == 0) {
            ++i;
            continue;
        }
        double number = 0;
        if (!ParseSvgNumber(text.substr(i, length), number, false, false))
            return false;
        i += length;
    }
    return true;
}

const std::set<std::string, std::less<>>& PresentationPropertyNames()
{
    // Built once on the first call, which the language makes thread-safe, and never changed, so
    // the returned reference can be kept and shared. std::less<> lets a std::string_view be looked
    // up without building a string.
    static const std::set<std::string, std::less<>> names{"fill",
                                                          "stroke",
                                                          "color",
                                                          "fill-opacity",
                                                          "stroke-opacity",
                                                          "opacity",
                                                          "stroke-width",
                                                          "stroke-linecap",
                                                          "stroke-linejoin",
                                                          "stroke-miterlimit",
                                                          "stroke-dasharray",
                                                          "stroke-dashoffset",
                                                          "fill-rule",
                                                          "clip-rule",
                                                          "display",
                                                          "visibility",
                                                          "stop-color",
                                                          "stop-opacity",
                                                          "overflow",
                                                          "shape-rendering",
                                                          "enable-background"};
    return names;
}

bool ParsePresentationStyle(std::string_view style, std::map<std::string, std::string>& declarations)
{
    // Comments become one blank each. Removing them left to right in one pass
    // gives what removing the first and searching again from the start gives:
    // a blank never joins the bytes around it into a new "/*".
    std::string text;
    text.reserve(style.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = style.find("/*", from);
        if (open == std::string_view::npos) {
            text.append(style.substr(from));
            break;
        }
        const std::size_t close = style.find("*/", open + 2);
        if (close == std::string_view::npos)
            return false;
        text.append(style.substr(from, open - from));
        text.push_back(' ');
        from = close + 2;
    }
    // Tested once the comments are gone, so these bytes may appear inside a comment but nowhere
    // else, not even within quotes.
    if (text.find_first_of("{}\\@!") != std::string::npos)
        return false;

    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    const std::size_t size = text.size();
    // Runs one step past the end and treats that position as a ";", so the last declaration needs
    // no code of its own. In "fill:red;stroke:none" the real ";" at 8 ends the first and the
    // imagined one at 20 ends the second.
    for (std::size_t i = 0; i <= size; ++i) {
        const char c = i < size ? text[i] : ';';
        if (quote != 0) {
            if (i == size)
                break;  // the imaginary end falls inside a quote
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            if (--depth < 0)
                return false;
            continue;
        }
        // A ";" inside parentheses belongs to the value. If they are still open at the end, the
        // last declaration is never stored and the final depth test refuses the style.
        if (c != ';' || depth != 0)
            continue;
        const std::string_view declaration = TrimSvgSpace(std::string_view(text).substr(start, i - start));
        start = i + 1;
        if (declaration.empty()) {
            // Only the imagined end may close an empty declaration: "fill:red;" passes,
            // "fill:red;;" fails at its second ";", and a blank style passes with nothing added.
            if (i < size)
                return false;
            continue;
        }
        // Splits at the first colon; later ones stay in the value.
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            return false;
        std::string name(TrimSvgSpace(declaration.substr(0, colon)));
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        const std::string_view value = TrimSvgSpace(declaration.substr(colon + 1));
        if (!PresentationPropertyNames().contains(name) || value.empty())
            return false;
        declarations[name] = std::string(value);
    }
    return quote == 0 && depth == 0;
}

bool IsSupportedPaintValue(std::string_view value, std::set<std::string>& referencedIds)
{
    if (IsOneOf(value, {"none", "currentColor", "inherit"}))
        return true;
    std::string id;
    if (MatchLocalReference(value, id)) {
        referencedIds.insert(std::move(id));
        return true;
    }
    // Only values with a parenthesis have their numbers tested. A hex colour such as "#1e9999"
    // must skip this, or its digits would be read as the number 1e9999 and refused.
    if (value.find('(') != std::string_view::npos &&
        (!AreNumberTokensRepresentable(value) || !HasOnlyFiniteNumbersUtf8(value)))
        return false;
    // An empty value has size 0, which a parse result of 0 would match in the comparison below.
    if (value.empty())
        return false;
    swgfx::Color colour;
    // The parsed colour itself is dropped; only how far the parser got matters, so text left after
    // a colour refuses the value.
    return swgfx::parseColor(colour, value) == static_cast<int>(value.size());
}

bool IsValidEnableBackground(std::string_view value)
{
    if (IsOneOf(value, {"accumulate", "new", "inherit"}))
        return true;
    if (value.size() < 4 || value.substr(0, 3) != "new" || !IsSvgSpace(value[3]))
        return false;
    // Starts on the white space after "new", which the loop skips before the first number.
    std::size_t i = 3;
    for (int n = 0; n < 4; ++n) {
        while (i < value.size() && IsSvgSpace(value[i]))
            ++i;
        std::size_t end = i;
        while (end < value.size() && !IsSvgSpace(value[end]) && value[end] != ',')
            ++end;
        double number = 0;
        // An empty piece is no number, so too few values ("new 0 0 10") and two commas in a row
        // both fail here.
        if (!ParseSvgNumber(value.substr(i, end - i), number, false, false))
            return false;
        // The third and fourth numbers are sizes and may not be negative; the first two are
        // positions and may be.
        if (n >= 2 && number < 0)
            return false;
        i = end;
        while (i < value.size() && IsSvgSpace(value[i]))
            ++i;
        if (i < value.size() && value[i] == ',')
            ++i;
    }
    while (i < value.size() && IsSvgSpace(value[i]))
        ++i;
    // A fifth number or other leftover text keeps the position short of the end and refuses the
    // value.
    return i == value.size();
}

bool IsValidPresentationValue(std::string_view name, std::string_view value, std::set<std::string>& referencedIds)
{
    if (value == "inherit")
        return true;
    const bool colourOnly = name == "color" || name == "stop-color";
    // These two properties take a colour but no "none" and no reference. Refusing them before the
    // shared paint check also keeps their ids out of `referencedIds`.
    if (colourOnly && (value == "none" || value.substr(0, 4) == "url("))
        return false;
    if (colourOnly || name == "fill" || name == "stroke")
        return IsSupportedPaintValue(value, referencedIds);
    if (IsOneOf(name, {"opacity", "fill-opacity", "stroke-opacity", "stop-opacity"}))
        return IsOpacityValue(value);
    double number = 0;
    // Zero is allowed, and so is a "px" unit, but not a percentage.
    if (name == "stroke-width")
        return ParseSvgNumber(value, number, true, false) && number >= 0;
    if (name == "stroke-miterlimit")
        return ParseSvgNumber(value, number, false, false) && number >= 1;
    // Unlike the width, the offset may be negative.
    if (name == "stroke-dashoffset")
        return ParseSvgNumber(value, number, true, false);
    if (name == "stroke-dasharray") {
        if (value == "none")
            return true;
        std::vector<double> lengths;
        // A blank text parses as a valid empty list, so the emptiness has to be tested here.
        if (!ParseSvgNumberList(value, lengths) || lengths.empty())
            return false;
        for (double length : lengths)
            if (length < 0)
                return false;
        return true;
    }
    if (name == "stroke-linecap")
        return IsOneOf(value, {"butt", "round", "square"});
    if (name == "stroke-linejoin")
        return IsOneOf(value, {"miter", "round", "bevel"});
    if (name == "fill-rule" || name == "clip-rule")
        return IsOneOf(value, {"nonzero", "evenodd"});
    if (name == "display")
        return IsOneOf(value, {"none", "inline", "block"});
    if (name == "visibility")
        return IsOneOf(value, {"visible", "hidden", "collapse"});
    if (name == "overflow")
        return IsOneOf(value, {"visible", "hidden"});
    if (name == "shape-rendering")
        return IsOneOf(value, {"auto", "optimizeSpeed", "crispEdges", "geometricPrecision"});
    if (name == "enable-background")
        return IsValidEnableBackground(value);
    return false;
}

void CheckXmlPrologEncoding(std::string_view source, std::string& edited)
{
    auto hasHighByte = [](std::string_view text) {
        // Reads the bytes as unsigned: where plain char is signed, a byte of 0x80 or above would
        // be negative and the comparison would never hold.
        for (unsigned char c : text)
            if (c >= 0x80)
                return true;
        return false;
    };
    if (hasHighByte(source) || !hasHighByte(edited))
        return;
    if (source.substr(0, 5) != "<?xml")
        return;
    const std::size_t close = source.find("?>");
    if (close == std::string_view::npos)
        return;
    const std::string_view prolog = source.substr(0, close + 2);
    // The offset found below is measured in the source's declaration, so it fits the edited text
    // only while both begin with the same bytes.
    if (std::string_view(edited).substr(0, prolog.size()) != prolog)
        return;
    const EncodingDeclarationMatch match = FindEncodingDeclaration(prolog);
    if (!match.found)
        return;
    // A lower-cased copy for comparing only; the length stays the same, so match.value still gives
    // the span to replace.
    std::string lowered = match.value;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lowered == "iso-8859-1" || lowered == "us-ascii")
        edited.replace(match.valueOffset, match.value.size(), "UTF-8");
}

}  // namespace swsvg

/*
 * Holds the word tables for SVG names and CSS keywords and the value checks built on them. A check
 * answers Valid, Invalid, or Unchecked for a form it recognises but does not verify, such as a
 * var() call or a viewport unit. The checks trim a view and consume it from the front:
 * ReadCssNumber takes a number off, and its caller judges what remains as unit or separator.
 * CheckPaint falls back on CheckColor and CheckLengthList on CheckLength, so a change in the inner
 * check shows in both.
 */
#include "svg/validation/SvgVocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "common/text/TextConversion.h"

namespace swsvg {
namespace {

using sw::IsCssSpace;
// Plain ASCII ranges, so the locale has no say and the negative char values of UTF-8 bytes need no
// cast.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Lengths with these units are Valid, those with the list below Unchecked. Entries are in lower
// case because callers lower the unit before looking it up.
constexpr std::string_view kVerifiedLengthUnits = "px cm mm q in pc pt em ex";
// Each broken line needs the blank before its closing quote. Without it the last word of one line
// and the first of the next would join into a single unknown word.
constexpr std::string_view kUncheckedLengthUnits =
    "ch rem ic lh rlh cap rcap rex rch ric vw vh vi vb vmin vmax svw svh svi svb svmin svmax lvw lvh lvi lvb lvmin "
    "lvmax dvw dvh dvi dvb dvmin dvmax cqw cqh cqi cqb cqmin cqmax";
// Used for transform arguments, so it mixes lengths, angles and the percent sign. It tells that a
// unit is known, not that it suits the function.
constexpr std::string_view kDimensionUnits =
    "% px cm mm q in pc pt em ex ch rem ic lh rlh cap vw vh vi vb vmin vmax svw svh lvw lvh dvw dvh deg rad grad turn";
constexpr std::string_view kAngleUnits = "deg grad rad turn";
constexpr std::string_view kSystemColors =
    "accentcolor accentcolortext activetext buttonborder buttonface buttontext canvas canvastext field fieldtext "
    "graytext highlight highlighttext linktext mark marktext selecteditem selecteditemtext visitedtext activeborder "
    "activecaption appworkspace background buttonhighlight buttonshadow captiontext inactiveborder inactivecaption "
    "inactivecaptiontext infobackground infotext menu menutext scrollbar threeddarkshadow threedface threedhighlight "
    "threedlightshadow threedshadow window windowframe windowtext";

// For values with functions that are not evaluated here, the shape alone decides: calc(1px + 2px)
// is Unchecked, while calc(1px with its bracket left open is Invalid.
ValueCheck BalancedOrInvalid(std::string_view value)
{
    return HasBalancedQuotesAndParentheses(value) ? ValueCheck::Unchecked : ValueCheck::Invalid;
}

// Takes the view by reference, so the caller's own position moves past the blanks.
void SkipCssSpace(std::string_view& view)
{
    while (!view.empty() && IsCssSpace(view.front()))
        view.remove_prefix(1);
}

}  // namespace

// The result points into the caller's characters and copies nothing, so it must not outlive them.
// Text of white space alone gives an empty view.
std::string_view TrimCssWhitespace(std::string_view text)
{
    while (!text.empty() && IsCssSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsCssSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Changes the bytes A to Z and no others, which leaves multi-byte UTF-8 sequences whole and the
// result independent of the locale.
std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Compares whole words between single blanks. For cm in the list px cm, the first segment runs
// from 0 to 2, the next starts at 3 and matches. An empty word is not found as long as the list
// has no doubled, leading or trailing blank, and the callers rely on that when a unit may be
// missing.
bool IsWordInList(std::string_view word, std::string_view list)
{
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t end = list.find(' ', pos);
        if (end == std::string_view::npos)
            end = list.size();
        if (list.substr(pos, end - pos) == word)
            return true;
        pos = end + 1;
    }
    return false;
}

WordSet MakeWordSet(std::string_view list)
{
    WordSet set;
    list = TrimCssWhitespace(list);
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t end = list.find(' ', pos);
        if (end == std::string_view::npos)
            end = list.size();
        // Skips the empty piece between two blanks, so the set does not gain an empty name.
        if (end > pos)
            set.emplace(list.substr(pos, end - pos));
        pos = end + 1;
    }
    return set;
}

// Built on the first call and kept until the program ends; the language guards the initialization
// against concurrent first calls. Names keep their case here, as XML names differ by case.
const WordSet& KnownElementNames()
{
    static const WordSet set = MakeWordSet(
        "a altGlyph altGlyphDef altGlyphItem animate animateColor animateMotion animateTransform circle clipPath "
        "color-profile cursor defs desc discard ellipse feBlend feColorMatrix feComponentTransfer feComposite "
        "feConvolveMatrix feDiffuseLighting feDisplacementMap feDistantLight feDropShadow feFlood feFuncA feFuncB "
        "feFuncG feFuncR feGaussianBlur feImage feMerge feMergeNode feMorphology feOffset fePointLight "
        "feSpecularLighting feSpotLight feTile feTurbulence filter font font-face font-face-format font-face-name "
        "font-face-src font-face-uri foreignObject g glyph glyphRef hatch hatchpath hkern image line linearGradient "
        "marker mask mesh meshgradient meshpatch meshrow metadata missing-glyph mpath path pattern polygon polyline "
        "radialGradient rect script set solidcolor stop style svg switch symbol text textPath title tref tspan use "
        "view vkern");
    return set;
}

// Presentation attributes stand beside those with no CSS counterpart. The CSS table below is
// separate: viewBox is an attribute alone, z-index a property alone.
const WordSet& KnownAttributeNames()
{
    static const WordSet set = MakeWordSet(
        "accent-height accumulate additive alignment-baseline alphabetic amplitude arabic-form ascent attributeName "
        "attributeType autoReverse azimuth baseFrequency baseProfile baseline-shift bbox begin bias by calcMode "
        "cap-height class clip clip-path clip-rule clipPathUnits color color-interpolation color-interpolation-filters "
        "color-profile color-rendering contentScriptType contentStyleType crossorigin cursor cx cy d decelerate "
        "descent diffuseConstant direction display divisor dominant-baseline dur dx dy edgeMode elevation "
        "enable-background end exponent externalResourcesRequired fill fill-opacity fill-rule filter filterRes "
        "filterUnits flood-color flood-opacity font-family font-size font-size-adjust font-stretch font-style "
        "font-variant font-weight format fr from fx fy g1 g2 glyph-name glyph-orientation-horizontal "
        "glyph-orientation-vertical glyphRef gradientTransform gradientUnits hanging height href horiz-adv-x "
        "horiz-origin-x horiz-origin-y id ideographic image-rendering in in2 intercept k k1 k2 k3 k4 kernelMatrix "
        "kernelUnitLength kerning keyPoints keySplines keyTimes lang lengthAdjust letter-spacing lighting-color "
        "limitingConeAngle local marker-end marker-mid marker-start markerHeight markerUnits markerWidth mask "
        "mask-type maskContentUnits maskUnits mathematical max media method min mode name numOctaves offset opacity "
        "operator order orient orientation origin overflow overline-position overline-thickness paint-order panose-1 "
        "path pathLength patternContentUnits patternTransform patternUnits pitch pointer-events points pointsAtX "
        "pointsAtY pointsAtZ preserveAlpha preserveAspectRatio primitiveUnits r radius refX refY rendering-intent "
        "repeatCount repeatDur requiredExtensions requiredFeatures restart result role rotate rx ry scale seed "
        "shape-rendering slope spacing specularConstant specularExponent speed spreadMethod startOffset stdDeviation "
        "stemh stemv stitchTiles stop-color stop-opacity strikethrough-position strikethrough-thickness string stroke "
        "stroke-alignment stroke-dasharray stroke-dashoffset stroke-linecap stroke-linejoin stroke-miterlimit "
        "stroke-opacity stroke-width style surfaceScale systemLanguage tabindex tableValues target targetX targetY "
        "text-anchor text-decoration text-rendering textLength to transform transform-origin type u1 u2 "
        "underline-position underline-thickness unicode unicode-bidi unicode-range units-per-em v-alphabetic "
        "v-hanging v-ideographic v-mathematical values vector-effect version vert-adv-y vert-origin-x vert-origin-y "
        "viewBox viewTarget visibility white-space width widths word-spacing writing-mode x x-height x1 x2 "
        "xChannelSelector y y1 y2 yChannelSelector z zoomAndPan");
    return set;
}

const WordSet& KnownCssProperties()
{
    static const WordSet set = MakeWordSet(
        "alignment-baseline all animation animation-delay animation-direction animation-duration animation-fill-mode "
        "animation-iteration-count animation-name animation-play-state animation-timing-function appearance "
        "background background-color baseline-shift border box-sizing clip clip-path clip-rule color "
        "color-interpolation color-interpolation-filters color-rendering content cursor cx cy d direction display "
        "dominant-baseline fill fill-opacity fill-rule filter flex float flood-color flood-opacity font font-family "
        "font-feature-settings font-kerning font-size font-size-adjust font-stretch font-style font-variant "
        "font-variant-caps font-variation-settings font-weight gap height image-rendering isolation left "
        "letter-spacing lighting-color line-height margin marker marker-end marker-mid marker-start mask mask-type "
        "mix-blend-mode offset opacity order outline overflow padding paint-order pointer-events position r right rx "
        "ry shape-rendering stop-color stop-opacity stroke stroke-alignment stroke-dasharray stroke-dashoffset "
        "stroke-linecap stroke-linejoin stroke-miterlimit stroke-opacity stroke-width text-anchor text-decoration "
        "text-rendering top transform transform-box transform-origin transition transition-delay transition-duration "
        "transition-property transition-timing-function vector-effect vertical-align visibility white-space width "
        "word-spacing writing-mode x y z-index");
    return set;
}

// All in lower case; CheckColor lowers its value before it looks here.
const WordSet& NamedColors()
{
    static const WordSet set = MakeWordSet(
        "aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue blueviolet brown "
        "burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan darkblue darkcyan "
        "darkgoldenrod darkgray darkgreen darkgrey darkkhaki darkmagenta darkolivegreen darkorange darkorchid darkred "
        "darksalmon darkseagreen darkslateblue darkslategray darkslategrey darkturquoise darkviolet deeppink "
        "deepskyblue dimgray dimgrey dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro ghostwhite gold "
        "goldenrod gray green greenyellow grey honeydew hotpink indianred indigo ivory khaki lavender lavenderblush "
        "lawngreen lemonchiffon lightblue lightcoral lightcyan lightgoldenrodyellow lightgray lightgreen lightgrey "
        "lightpink lightsalmon lightseagreen lightskyblue lightslategray lightslategrey lightsteelblue lightyellow "
        "lime limegreen linen magenta maroon mediumaquamarine mediumblue mediumorchid mediumpurple mediumseagreen "
        "mediumslateblue mediumspringgreen mediumturquoise mediumvioletred midnightblue mintcream mistyrose moccasin "
        "navajowhite navy oldlace olive olivedrab orange orangered orchid palegoldenrod palegreen paleturquoise "
        "palevioletred papayawhip peachpuff peru pink plum powderblue purple rebeccapurple red rosybrown royalblue "
        "saddlebrown salmon sandybrown seagreen seashell sienna silver skyblue slateblue slategray slategrey snow "
        "springgreen steelblue tan teal thistle tomato turquoise violet wheat white whitesmoke yellow yellowgreen");
    return set;
}

// Finds the name with the smallest edit distance, where an insertion, a deletion and a replacement
// each cost 1. At most 2 edits are accepted, or 1 for names under five bytes, and an empty string
// means that nothing is close enough. Among attribute names, widht is 2 edits from both width and
// widths, and the tie goes to width as the smaller string.
std::string FindClosestName(std::string_view name, const WordSet& names)
{
    if (name.size() > 64)
        return std::string();
    const std::string lowerName = AsciiLower(name);
    const std::string* best = nullptr;
    std::size_t bestDistance = 3;
    // Rows of the distance table. The name has at most 64 bytes and a candidate at most two more,
    // so indices 0 to 66 are in use. Raising the length limit above means raising these sizes and
    // the test for 66.
    std::size_t previous[67];
    std::size_t row[67];
    for (const std::string& candidate : names) {
        // A difference in case alone wins at once over any close spelling, so viewbox gives
        // viewBox.
        if (AsciiLower(candidate) == lowerName)
            return candidate;
        const std::size_t n = name.size();
        const std::size_t m = candidate.size();
        // The distance is at least the difference in length, so a candidate more than two bytes
        // longer or shorter cannot qualify. The larger size comes first in the subtraction because
        // the sizes are unsigned.
        if ((n > m ? n - m : m - n) > 2 || m > 66)
            continue;
        // The row for an empty prefix of the name: reaching j letters of the candidate takes j
        // insertions.
        for (std::size_t j = 0; j <= m; ++j)
            previous[j] = j;
        for (std::size_t i = 1; i <= n; ++i) {
            row[0] = i;
            for (std::size_t j = 1; j <= m; ++j) {
                // Compares with case, so a capital in the wrong place costs an edit here once the
                // test without case has failed.
                const std::size_t substitution = previous[j - 1] + (name[i - 1] == candidate[j - 1] ? 0 : 1);
                row[j] = std::min({previous[j] + 1, row[j - 1] + 1, substitution});
            }
            std::copy(row, row + m + 1, previous);
        }
        const std::size_t distance = previous[m];
        // bestDistance starts at 3, which keeps out anything beyond 2 edits. Ties go to the
        // smaller string, so the answer does not depend on the order in which the set is walked.
        if (distance < bestDistance || (distance == bestDistance && best && candidate < *best)) {
            bestDistance = distance;
            best = &candidate;
        }
    }
    if (!best)
        return std::string();
    // Two edits in a name of four letters would change half of it, so short names get 1. A best
    // match at distance 2 is then dropped here.
    if (bestDistance <= (name.size() < 5 ? 1u : 2u))
        return *best;
    return std::string();
}

// Looks for the nearest declaration of the element's prefix, starting at the element itself and
// climbing until a parent is no element. The first one found decides, so an inner declaration
// overrides an outer one.
bool IsForeignElement(const wxXmlNode* element)
{
    const wxString name = element->GetName();
    const int colon = name.Find(':', true);
    const bool prefixed = colon != wxNOT_FOUND;
    const wxString declaring = prefixed ? wxS("xmlns:") + name.Left(colon) : wxString(wxS("xmlns"));
    for (const wxXmlNode* node = element; node && node->GetType() == wxXML_ELEMENT_NODE; node = node->GetParent()) {
        wxString value;
        if (node->GetAttribute(declaring, &value)) {
            const wxXmlNode* parent = node->GetParent();
            const bool topmost = !parent || parent->GetType() != wxXML_ELEMENT_NODE;
            // An empty xmlns on the topmost element counts as if it were absent, in line with the
            // root check of the source validation. Further down, an empty one takes the element
            // out of the SVG namespace and makes it foreign.
            if (value.empty() && topmost && !prefixed)
                return false;
            return value != kSvgNamespace;
        }
    }
    // No ancestor declares the prefix, so it cannot stand for SVG.
    if (prefixed)
        return true;
    // For an unprefixed element with no declaration above it, the topmost name decides. Under a
    // plain svg root it belongs to the drawing; under svg:svg it has no namespace and is foreign.
    const wxXmlNode* top = element;
    while (top->GetParent() && top->GetParent()->GetType() == wxXML_ELEMENT_NODE)
        top = top->GetParent();
    return top->GetName().Find(':') != wxNOT_FOUND;
}

bool IsCssWideKeyword(std::string_view value)
{
    return IsWordInList(AsciiLower(TrimCssWhitespace(value)), "inherit initial unset revert revert-layer");
}

// Takes one number off the front of the view. On failure neither the view nor the value is
// changed, because both are written after the last test. Callers read the unit from what is left.
bool ReadCssNumber(std::string_view& view, double* value)
{
    std::size_t p = 0;
    if (p < view.size() && (view[p] == '+' || view[p] == '-'))
        ++p;
    std::size_t digits = 0;
    while (p < view.size() && IsDigit(view[p])) {
        ++p;
        ++digits;
    }
    if (p < view.size() && view[p] == '.') {
        std::size_t q = p + 1;
        std::size_t fraction = 0;
        while (q < view.size() && IsDigit(view[q])) {
            ++q;
            ++fraction;
        }
        // Digits on either side of the dot are enough: .5 and 5. are both read whole, while a dot
        // alone leaves digits at 0 and is refused.
        if (fraction > 0 || digits > 0) {
            digits += fraction;
            p = q;
        }
    }
    if (digits == 0)
        return false;
    // The e belongs to the number only when a digit follows it, after a sign if there is one. So
    // 1e3 is read whole, but 2em gives 2 and leaves em as the unit.
    if (p < view.size() && (view[p] == 'e' || view[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < view.size() && (view[q] == '+' || view[q] == '-'))
            ++q;
        if (q < view.size() && IsDigit(view[q])) {
            while (q < view.size() && IsDigit(view[q]))
                ++q;
            p = q;
        }
    }
    if (value) {
        std::string_view text = view.substr(0, p);
        // std::from_chars takes a leading minus but no plus, so the plus is cut off first.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double parsed = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // A number that does not fit a double, such as 1e999, is refused here. Callers that pass
        // no value test the form alone and do not get this range check.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
            return false;
        *value = parsed;
    }
    view.remove_prefix(p);
    return true;
}

// Brackets inside quotes do not count, and a backslash inside quotes hides the character after it,
// so an escaped quote does not end the string. A backslash at the very end leaves the quote open
// and gives false.
bool HasBalancedQuotesAndParentheses(std::string_view value)
{
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            // More than 64 open brackets count as unbalanced, however well they close later.
            if (++depth > 64)
                return false;
        } else if (c == ')') {
            // Refused at once, since a later opening bracket could bring the count back to 0: the
            // pair )( would otherwise pass.
            if (depth == 0)
                return false;
            --depth;
        }
    }
    return depth == 0 && !quote;
}

// A search for the name with its bracket anywhere in the value, without case. The bare word max
// does not match, while rgb(var(--r), 0, 0) does through its inner call.
bool UsesUncheckedFunction(std::string_view value)
{
    const std::string lower = AsciiLower(value);
    for (const char* fn : {"var(", "env(", "calc(", "min(", "max(", "clamp(", "attr("})
        if (lower.find(fn) != std::string::npos)
            return true;
    return false;
}

// Converts once and applies both tests to the same bytes. An unbalanced call gives false, so the
// number check then sees the value as it was written.
bool HasBalancedUncheckedFunction(const wxString& value)
{
    const std::string utf8 = sw::ToUtf8(value);
    return UsesUncheckedFunction(utf8) && HasBalancedQuotesAndParentheses(utf8);
}

// Reads a number, then judges the remainder as its unit. 12 and 12PX are Valid, 12vw is Unchecked
// and 12xyz is Invalid. A blank before the unit stays in the remainder, so 12 px is Invalid as
// well.
ValueCheck CheckLength(std::string_view value, bool nonNegative, bool allowAuto)
{
    value = TrimCssWhitespace(value);
    if (allowAuto && AsciiLower(value) == "auto")
        return ValueCheck::Valid;
    // Has to precede the number: a value starting with calc( has none at its front and would be
    // Invalid. The sign of such a value is not known, so nonNegative has no effect on it.
    if (UsesUncheckedFunction(value))
        return BalancedOrInvalid(value);
    double number = 0;
    std::string_view rest = value;
    if (!ReadCssNumber(rest, &number))
        return ValueCheck::Invalid;
    if (nonNegative && number < 0)
        return ValueCheck::Invalid;
    const std::string unit = AsciiLower(rest);
    if (unit.empty() || unit == "%" || IsWordInList(unit, kVerifiedLengthUnits))
        return ValueCheck::Valid;
    if (IsWordInList(unit, kUncheckedLengthUnits))
        return ValueCheck::Unchecked;
    return ValueCheck::Invalid;
}

// Cuts the list at commas and blanks and gives each item to CheckLength. One Invalid item settles
// the result, while an Unchecked one lowers it and the later items are still read.
ValueCheck CheckLengthList(std::string_view value, bool nonNegative, bool allowNone)
{
    value = TrimCssWhitespace(value);
    if (allowNone && AsciiLower(value) == "none")
        return ValueCheck::Valid;
    // Tested on the whole list, because the blanks inside calc(1px + 2px) would be taken as
    // separators.
    if (UsesUncheckedFunction(value))
        return BalancedOrInvalid(value);
    if (value.empty())
        return ValueCheck::Invalid;
    ValueCheck result = ValueCheck::Valid;
    while (true) {
        std::size_t end = 0;
        while (end < value.size() && value[end] != ',' && !IsCssSpace(value[end]))
            ++end;
        // An item of no length means a comma where a length should be, as at the start of the list
        // or between two commas in 5,,3.
        if (end == 0)
            return ValueCheck::Invalid;
        const ValueCheck item = CheckLength(value.substr(0, end), nonNegative, false);
        if (item == ValueCheck::Invalid)
            return ValueCheck::Invalid;
        if (item == ValueCheck::Unchecked)
            result = ValueCheck::Unchecked;
        value.remove_prefix(end);
        SkipCssSpace(value);
        if (value.empty())
            return result;
        if (value.front() == ',') {
            value.remove_prefix(1);
            SkipCssSpace(value);
            // A comma promises another item, so one at the end is refused, while trailing blanks
            // were trimmed at the start.
            if (value.empty())
                return ValueCheck::Invalid;
        }
    }
}

// Appends to numbers and does not clear it. An empty list succeeds with nothing added, so callers
// judge the count themselves. After a false return the numbers read so far are still there.
bool ReadNumberList(std::string_view value, std::vector<double>& numbers, std::size_t maxCount)
{
    value = TrimCssWhitespace(value);
    if (value.empty())
        return true;
    std::size_t read = 0;
    while (true) {
        // Tested before each read, so with a maxCount of 16 the list fails as the 17th number is
        // due.
        if (read >= maxCount)
            return false;
        double number = 0;
        if (!ReadCssNumber(value, &number))
            return false;
        numbers.push_back(number);
        ++read;
        if (value.empty())
            return true;
        // Noted before the blanks are skipped, as the test for glued numbers below needs to know
        // whether there were some.
        const bool spaced = IsCssSpace(value.front());
        SkipCssSpace(value);
        if (value.empty())
            return true;
        // Without comma or blank the next number must show its own start by a sign or a dot: 1-2
        // gives 1 and -2, and 1.5.5 gives 1.5 and .5. In 10px the p is none of these, so the list
        // fails.
        if (value.front() == ',') {
            value.remove_prefix(1);
            SkipCssSpace(value);
            if (value.empty())
                return false;
        } else if (!spaced && value.front() != '+' && value.front() != '-' && value.front() != '.') {
            return false;
        }
    }
}

// Numbers that may carry a unit. Here items must be parted by a comma or blanks, because the text
// after a number is read as its unit, and an empty list is refused.
bool IsDimensionList(std::string_view value)
{
    value = TrimCssWhitespace(value);
    if (value.empty())
        return false;
    while (true) {
        std::size_t end = 0;
        while (end < value.size() && value[end] != ',' && !IsCssSpace(value[end]))
            ++end;
        if (end == 0)
            return false;
        std::string_view item = value.substr(0, end);
        // No value is asked for, so this tests the form and not the range. What stays in item is
        // the unit.
        if (!ReadCssNumber(item))
            return false;
        if (!item.empty() && !IsWordInList(AsciiLower(item), kDimensionUnits))
            return false;
        value.remove_prefix(end);
        SkipCssSpace(value);
        if (value.empty())
            return true;
        if (value.front() == ',') {
            value.remove_prefix(1);
            SkipCssSpace(value);
            if (value.empty())
                return false;
        }
    }
}

// Reads one function after another, each a name with its arguments in brackets. With cssSyntax
// names are lowered first, so Rotate(45) is Valid; without it the same text is Invalid. A single
// form that is known but not verified makes the whole list Unchecked.
ValueCheck CheckTransformList(std::string_view value, bool cssSyntax)
{
    value = TrimCssWhitespace(value);
    if (value.empty() || AsciiLower(value) == "none")
        return ValueCheck::Valid;
    if (UsesUncheckedFunction(value))
        return BalancedOrInvalid(value);
    bool unchecked = false;
    while (true) {
        std::size_t n = 0;
        while (n < value.size() && (IsAsciiLetter(value[n]) || IsDigit(value[n])))
            ++n;
        if (n == 0)
            return ValueCheck::Invalid;
        std::string name(value.substr(0, n));
        if (cssSyntax)
            name = AsciiLower(name);
        value.remove_prefix(n);
        SkipCssSpace(value);
        if (value.empty() || value.front() != '(')
            return ValueCheck::Invalid;
        // The first closing bracket ends the arguments. Functions that nest, such as calc(), have
        // already left through the test above.
        const std::size_t close = value.find(')');
        if (close == std::string_view::npos)
            return ValueCheck::Invalid;
        const std::string_view args = value.substr(1, close - 1);
        if (cssSyntax && !HasBalancedQuotesAndParentheses(args))
            return ValueCheck::Invalid;
        std::vector<double> numbers;
        const bool plain = ReadNumberList(args, numbers, 16);
        // In translate(10px, 5px) the plain read stops at the p, the unit list accepts both items,
        // and the result becomes Unchecked. In CSS the units may be right, but this code does not
        // match them to the function.
        if (!plain) {
            if (!IsDimensionList(args))
                return ValueCheck::Invalid;
            unchecked = true;
        }
        const std::size_t count = numbers.size();
        // The name skewX reaches this point as skewx under cssSyntax, so both spellings are asked
        // for.
        const bool skewX = name == "skewX" || (cssSyntax && name == "skewx");
        const bool skewY = name == "skewY" || (cssSyntax && name == "skewy");
        if (name == "matrix" || name == "translate" || name == "scale" || name == "rotate" || skewX || skewY) {
            // The count is used for plain lists alone, because a failed read leaves a partial one
            // in numbers. rotate takes an angle, or an angle with a centre: rotate(45 10) is
            // Invalid, rotate(45 10 10) Valid.
            if (plain) {
                bool ok;
                if (name == "matrix")
                    ok = count == 6;
                else if (name == "translate" || name == "scale")
                    ok = count == 1 || count == 2;
                else if (name == "rotate")
                    ok = count == 1 || count == 3;
                else
                    ok = count == 1;
                if (!ok)
                    return ValueCheck::Invalid;
            }
        } else if (IsWordInList(AsciiLower(name), "matrix3d translatex translatey translatez translate3d scalex "
                                                  "scaley scalez scale3d rotatex rotatey rotatez rotate3d skew "
                                                  "perspective") &&
                   !TrimCssWhitespace(args).empty()) {
            // Known by name in either syntax, but their arguments are neither counted nor matched
            // to the function, so the list cannot be Valid any more.
            unchecked = true;
        } else {
            return ValueCheck::Invalid;
        }
        value.remove_prefix(close + 1);
        SkipCssSpace(value);
        if (value.empty())
            break;
        // Functions may follow each other with a comma, blanks or nothing between them, as in
        // scale(2)rotate(5). A comma with no function after it is refused.
        if (value.front() == ',') {
            value.remove_prefix(1);
            SkipCssSpace(value);
            if (value.empty())
                return ValueCheck::Invalid;
        }
    }
    return unchecked ? ValueCheck::Unchecked : ValueCheck::Valid;
}

namespace {

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads three components and perhaps an alpha, either all parted by commas or by blanks with a
// slash before the alpha. Both 255, 0, 0, 0.5 and 255 0 0 / 50% are Valid. Expects trimmed
// arguments.
ValueCheck CheckColorFunctionComponents(const std::string& function, std::string_view args)
{
    // Arguments starting with from and a blank take their components from another color and do not
    // follow the grammar below.
    if (AsciiLower(args.substr(0, 5)) == "from ")
        return ValueCheck::Unchecked;
    if (args.empty())
        return ValueCheck::Invalid;
    // One comma anywhere settles the form for the whole list, so a mix such as 255, 0 0 fails at
    // the second separator.
    const bool commaForm = args.find(',') != std::string_view::npos;
    const bool angleFirst = function == "hsl" || function == "hsla" || function == "hwb";
    int components = 0;
    bool slashSeen = false;
    while (true) {
        // Reached with four components when a separator promised a fifth.
        if (components == 4)
            return ValueCheck::Invalid;
        if (AsciiLower(args.substr(0, 4)) == "none") {
            args.remove_prefix(4);
        } else {
            if (!ReadCssNumber(args))
                return ValueCheck::Invalid;
            std::size_t u = 0;
            while (u < args.size() && (IsAsciiLetter(args[u]) || args[u] == '%'))
                ++u;
            const std::string unit = AsciiLower(args.substr(0, u));
            // An angle unit fits the first component of hsl, hsla and hwb alone: hsl(120deg 50%
            // 50%) passes, rgb(120deg 0 0) does not. The percent sign is taken on any component.
            if (!unit.empty() && unit != "%" && !(components == 0 && angleFirst && IsWordInList(unit, kAngleUnits)))
                return ValueCheck::Invalid;
            args.remove_prefix(u);
        }
        ++components;
        // Noted before the blanks go, because in the blank form 10%20% has nothing to part its
        // components and must fail.
        const bool spaced = !args.empty() && IsCssSpace(args.front());
        SkipCssSpace(args);
        if (args.empty())
            break;
        if (commaForm) {
            if (args.front() != ',')
                return ValueCheck::Invalid;
            args.remove_prefix(1);
        } else if (args.front() == '/') {
            // The slash is good after exactly three components, so a fourth one behind it is the
            // alpha.
            if (components != 3)
                return ValueCheck::Invalid;
            slashSeen = true;
            args.remove_prefix(1);
        } else if (!spaced) {
            return ValueCheck::Invalid;
        }
        SkipCssSpace(args);
        if (args.empty())
            return ValueCheck::Invalid;
    }
    if (components < 3)
        return ValueCheck::Invalid;
    // Four components without commas need the slash: 1 2 3 4 is Invalid, 1 2 3 / 4 is not.
    if (!commaForm && components == 4 && !slashSeen)
        return ValueCheck::Invalid;
    return function == "hwb" ? ValueCheck::Unchecked : ValueCheck::Valid;
}

}  // namespace

// Goes from fixed words to hex digits to functions. The order matters, as several later branches
// would refuse what an earlier one accepts.
ValueCheck CheckColor(std::string_view value)
{
    value = TrimCssWhitespace(value);
    const std::string lower = AsciiLower(value);
    // Comes before the hash test, since in a value like #fff icc-color(...) the part after the
    // hash is not all hex digits.
    if (lower.find("icc-color(") != std::string::npos)
        return BalancedOrInvalid(value);
    if (lower == "currentcolor" || lower == "transparent" || lower == "context-fill" || lower == "context-stroke")
        return ValueCheck::Valid;
    if (NamedColors().count(lower))
        return ValueCheck::Valid;
    if (IsWordInList(lower, kSystemColors))
        return ValueCheck::Unchecked;
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        const std::size_t n = digits.size();
        // 3 and 6 digits give a color, 4 and 8 one with alpha. A value that starts with a hash is
        // settled here, so #12345 is Invalid without further tests.
        if ((n == 3 || n == 4 || n == 6 || n == 8) && std::all_of(digits.begin(), digits.end(), IsHexDigit))
            return ValueCheck::Valid;
        return ValueCheck::Invalid;
    }
    // Must stay ahead of the component check, which would call rgb(var(--r), 0, 0) Invalid because
    // its first component is no number.
    if (UsesUncheckedFunction(value))
        return BalancedOrInvalid(value);
    const std::size_t open = value.find('(');
    // Finding the opening bracket first also shows that the value is not empty, which back()
    // requires.
    if (open == std::string_view::npos || value.back() != ')' || !HasBalancedQuotesAndParentheses(value))
        return ValueCheck::Invalid;
    const std::string function = AsciiLower(TrimCssWhitespace(value.substr(0, open)));
    // Cuts off the name and both brackets. For rgb(1,2,3) the size is 10 and open is 3, so 5
    // characters from position 4 remain: 1,2,3.
    const std::string_view args = TrimCssWhitespace(value.substr(open + 1, value.size() - open - 2));
    // Known names whose arguments are not read; all that is asked is that there are some.
    if (IsWordInList(function, "lab lch oklab oklch color color-mix light-dark device-cmyk"))
        return args.empty() ? ValueCheck::Invalid : ValueCheck::Unchecked;
    if (IsWordInList(function, "rgb rgba hsl hsla hwb"))
        return CheckColorFunctionComponents(function, args);
    return ValueCheck::Invalid;
}

// Accepts none, a color, or a url() reference with an optional fallback after it. Whether the
// reference leads to an existing element is not looked at here.
ValueCheck CheckPaint(std::string_view value)
{
    value = TrimCssWhitespace(value);
    const std::string lower = AsciiLower(value);
    if (lower == "none")
        return ValueCheck::Valid;
    if (lower.compare(0, 4, "url(") != 0)
        return CheckColor(value);
    if (!HasBalancedQuotesAndParentheses(value))
        return ValueCheck::Invalid;
    // Starts behind url( and looks for the bracket that closes it. One inside quotes or after a
    // backslash within them belongs to the reference and does not count.
    std::size_t p = 4;
    char quote = 0;
    for (; p < value.size(); ++p) {
        const char c = value[p];
        if (quote) {
            if (c == '\\')
                ++p;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ')') {
            break;
        }
    }
    if (p >= value.size())
        return ValueCheck::Invalid;
    // In url(#g) red the loop stops at p = 6, so the reference is the 2 characters from position
    // 4, and red is left for the fallback.
    const std::string_view reference = TrimCssWhitespace(value.substr(4, p - 4));
    if (reference.empty())
        return ValueCheck::Invalid;
    if (reference.front() != '"' && reference.front() != '\'') {
        // An unquoted reference may hold no white space or quote unless a backslash stands before
        // it; the escaped character is stepped over.
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const char c = reference[i];
            if (c == '\\')
                ++i;
            else if (IsCssSpace(c) || c == '"' || c == '\'')
                return ValueCheck::Invalid;
        }
    }
    const std::string_view rest = TrimCssWhitespace(value.substr(p + 1));
    if (rest.empty() || AsciiLower(rest) == "none")
        return ValueCheck::Valid;
    // The fallback is a color, not a full paint: a second url() has no matching function in
    // CheckColor and comes out Invalid. An Unchecked color makes the whole paint Unchecked.
    return CheckColor(rest);
}

}  // namespace swsvg

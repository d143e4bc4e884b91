/*
 * Judges one SVG element at a time, its name, its attributes and its inline CSS, and hands each
 * finding to a sink as soon as it is made. CheckElementSemantics drives the work and passes a
 * style attribute on to CheckInlineCss, which splits it into declarations; both send single values
 * to CheckAttributeValue, with a flag that tells CSS from attribute syntax. Of the three verdicts,
 * Valid is silent, Invalid becomes an error and Unchecked a warning. The callers' budget of
 * close-name searches is shared by elements, attributes and CSS properties, and cancellation ends
 * the work between items without taking back findings already sent.
 */
#include "svg/validation/SemanticChecks.h"

#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "common/text/TextConversion.h"

namespace swsvg {
namespace {

using sw::IsCssSpace;

// Number alone: the whole value is one number.
bool IsNumberAlone(std::string_view value, double* number = nullptr)
{
    // ReadCssNumber moves value past the number it read, so what is left must be empty: "12"
    // passes, "12px" leaves "px" and fails. Callers look at the number only after a true result.
    return ReadCssNumber(value, number) && value.empty();
}

// Cuts a lowercased value into tokens at SPACE, TAB, CR and LF.
std::vector<std::string> Tokens(std::string_view value)
{
    std::vector<std::string> tokens;
    // Trimming here and after each token swallows runs of blanks, so "Fill   stroke" gives "fill"
    // and "stroke" with no empty token between them.
    value = TrimCssWhitespace(value);
    while (!value.empty()) {
        std::size_t end = 0;
        while (end < value.size() && value[end] != ' ' && value[end] != '\t' && value[end] != '\r' &&
               value[end] != '\n')
            ++end;
        tokens.push_back(AsciiLower(value.substr(0, end)));
        value = TrimCssWhitespace(value.substr(end));
    }
    return tokens;
}

ValueCheck CheckDisplay(std::string_view value)
{
    const std::string lower = AsciiLower(value);
    if (IsWordInList(lower, "compact marker"))
        return ValueCheck::Unchecked;
    if (IsWordInList(lower,
                     "none inline block run-in flow list-item inline-block table inline-table table-row-group "
                     "table-header-group table-footer-group table-row table-column-group table-column table-cell "
                     "table-caption flex inline-flex grid inline-grid flow-root contents ruby ruby-base ruby-text "
                     "ruby-base-container ruby-text-container"))
        return ValueCheck::Valid;
    if (value.empty())
        return ValueCheck::Invalid;
    // Single keywords are settled above; what remains is the form of several words, judged by how
    // many of each kind it has. "block flex" has one outer and one inner word and comes out
    // Unchecked, while "inline block" has two outer words and is Invalid.
    int outer = 0, inner = 0, listItem = 0;
    std::string innerWord;
    const std::vector<std::string> tokens = Tokens(value);
    for (const std::string& token : tokens) {
        if (IsWordInList(token, "block inline run-in")) {
            ++outer;
        } else if (IsWordInList(token, "flow flow-root table flex grid ruby")) {
            ++inner;
            innerWord = token;
        } else if (token == "list-item") {
            ++listItem;
        } else {
            return ValueCheck::Invalid;
        }
    }
    // list-item goes with no inner word, or with flow or flow-root, so "list-item flex" is
    // Invalid. innerWord holds the last inner word, which is enough because more than one is
    // refused anyway.
    if (tokens.size() >= 2 && outer <= 1 && inner <= 1 && listItem <= 1 &&
        (listItem == 0 || inner == 0 || innerWord == "flow" || innerWord == "flow-root"))
        return ValueCheck::Unchecked;
    return ValueCheck::Invalid;
}

ValueCheck CheckPaintOrder(std::string_view value)
{
    if (AsciiLower(value) == "normal")
        return ValueCheck::Valid;
    // A part of the list will do, in whatever order, but no word twice: "stroke" and "markers
    // fill" pass, "fill fill" doesn't. "normal" stands alone, so "normal fill" fails at its first
    // word.
    const std::vector<std::string> tokens = Tokens(value);
    std::vector<std::string> seen;
    for (const std::string& token : tokens) {
        if (!IsWordInList(token, "fill stroke markers"))
            return ValueCheck::Invalid;
        for (const std::string& s : seen)
            if (s == token)
                return ValueCheck::Invalid;
        seen.push_back(token);
    }
    return tokens.empty() ? ValueCheck::Invalid : ValueCheck::Valid;
}

ValueCheck CheckAspectRatio(std::string_view value)
{
    // The comparisons in this function use the value as written, so case matters. "defer xMidYMid
    // slice" loses its first 6 characters, then "xMidYMid" is looked up and "slice" is left as the
    // rest; an alignment with nothing after it is also complete.
    if (value.substr(0, 6) == "defer ")
        value = TrimCssWhitespace(value.substr(6));
    std::size_t end = 0;
    while (end < value.size() && value[end] != ' ' && value[end] != '\t' && value[end] != '\r' && value[end] != '\n')
        ++end;
    if (!IsWordInList(value.substr(0, end), "none xMinYMin xMidYMin xMaxYMin xMinYMid xMidYMid xMaxYMid xMinYMax "
                                            "xMidYMax xMaxYMax") ||
        end == 0)
        return ValueCheck::Invalid;
    const std::string_view rest = TrimCssWhitespace(value.substr(end));
    return rest.empty() || rest == "meet" || rest == "slice" ? ValueCheck::Valid : ValueCheck::Invalid;
}

bool In(std::string_view name, std::string_view list) { return IsWordInList(name, list); }

wxString Utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

void Report(const SemanticFindingSink& sink, SvgSourceSeverity severity, const char* code, const char* message,
            const wxString& subject, const wxString& suggestion, const wxString& attribute,
            std::int64_t valueOffset = -1, std::uint64_t valueLength = 0)
{
    // A valueOffset of -1 with length 0 means the finding has no place inside the value.
    // BuildFindingEdits makes no CSS edit from such a finding, so a caller that wants one must
    // pass both.
    detail::SvgSemanticFinding finding;
    MakeSemanticDiagnostic(finding.diagnostic, severity, code, message, subject, suggestion);
    finding.attribute = attribute;
    finding.valueOffset = valueOffset;
    finding.valueLength = valueLength;
    sink(std::move(finding));
}

std::string Suggest(std::string_view name, const WordSet& names, std::size_t* budget)
{
    // A search costs one unit even when it finds no close name. With a null or spent budget the
    // finding is still reported, but with an empty suggestion, and so without edits.
    if (!budget || *budget == 0)
        return std::string();
    --*budget;
    return FindClosestName(name, names);
}

}  // namespace

ValueCheck MatchKeyword(bool cssSyntax, std::string_view lowered, std::string_view trimmed, std::string_view list,
                        bool attributeExact)
{
    if (lowered.empty() || trimmed.empty())
        return ValueCheck::Invalid;
    // For exact lists, attributes must match the spelling in the list, while CSS ignores case,
    // which is why the list is lowered too. "userspaceonuse" is thus Invalid as an attribute and
    // Valid in CSS. The last branch compares a lowered value with the list as it stands, so lists
    // passed with attributeExact false must be in lower case.
    bool found;
    if (attributeExact && cssSyntax)
        found = IsWordInList(lowered, AsciiLower(list));
    else if (attributeExact)
        found = IsWordInList(trimmed, list);
    else
        found = IsWordInList(lowered, list);
    return found ? ValueCheck::Valid : ValueCheck::Invalid;
}

// The general cases come first, since escapes, CSS-wide keywords and unchecked functions may stand
// in for many kinds of value and would fail the narrower rules below. The element matters for a
// few names only, and is expected without its prefix.
ValueCheck CheckAttributeValue(std::string_view element, std::string_view name, std::string_view rawValue, bool css)
{
    const std::string_view value = TrimCssWhitespace(rawValue);
    // A CSS escape can spell a keyword or a unit in another way, so comparing the text as written
    // would prove nothing.
    if (value.find('\\') != std::string_view::npos)
        return ValueCheck::Unchecked;
    if (IsCssWideKeyword(value)) {
        if (css)
            return ValueCheck::Valid;
        // As attributes, the names listed here take no CSS-wide keyword: "inherit" is Invalid for
        // viewBox but Valid for fill.
        return In(name, "viewBox points transform gradientUnits gradientTransform spreadMethod patternUnits "
                        "patternContentUnits patternTransform maskUnits maskContentUnits clipPathUnits filterUnits primitiveUnits "
                        "markerUnits preserveAspectRatio pathLength orient")
                   ? ValueCheck::Invalid
                   : ValueCheck::Valid;
    }
    // The arguments of such a function aren't looked into; unbalanced quotes or parentheses are
    // enough to call it Invalid.
    if (UsesUncheckedFunction(value))
        return HasBalancedQuotesAndParentheses(value) ? ValueCheck::Unchecked : ValueCheck::Invalid;
    // Path data runs to megabytes; only "none" matters here, so it is not
    // copied into lower case.
    if (name == "d") {
        // The length test comes first so that at most 4 bytes are ever lowered here.
        if (value.size() == 4 && AsciiLower(value) == "none")
            return css ? ValueCheck::Valid : ValueCheck::Unchecked;
        // Valid means no more than that no finding is made: the path commands aren't parsed here.
        return ValueCheck::Valid;
    }
    const std::string lower = AsciiLower(value);
    auto keywords = [&](std::string_view list, bool exact) { return MatchKeyword(css, lower, value, list, exact); };

    // On animation elements fill says what happens after the end and isn't a paint, so this must
    // come before the paint rule, which would judge "freeze" as a colour.
    if (name == "fill" && In(element, "animate animateColor animateMotion animateTransform set"))
        return value == "freeze" || value == "remove" ? ValueCheck::Valid : ValueCheck::Invalid;
    if (name == "fill" || name == "stroke")
        return CheckPaint(value);
    if (In(name, "color stop-color flood-color lighting-color"))
        return CheckColor(value);
    if (name == "stroke-linecap")
        return keywords("butt round square", false);
    if (name == "stroke-linejoin")
        return keywords("miter miter-clip round bevel arcs", false);
    if (name == "fill-rule" || name == "clip-rule")
        return keywords("nonzero evenodd", false);
    if (name == "visibility")
        return keywords("visible hidden collapse", false);
    if (name == "display")
        return CheckDisplay(value);
    if (In(name, "gradientUnits patternUnits patternContentUnits maskUnits maskContentUnits clipPathUnits "
                 "filterUnits primitiveUnits"))
        return keywords("objectBoundingBox userSpaceOnUse", true);
    if (name == "markerUnits")
        return keywords("strokeWidth userSpaceOnUse", true);
    if (name == "spreadMethod")
        return keywords("pad reflect repeat", true);
    if (name == "vector-effect")
        return keywords("none non-scaling-stroke non-scaling-size non-rotation fixed-position", false);
    if (name == "text-anchor")
        return keywords("start middle end", false);
    if (name == "color-interpolation" || name == "color-interpolation-filters")
        return keywords("auto sRGB linearRGB", true);
    if (name == "shape-rendering")
        return keywords("auto optimizeSpeed crispEdges geometricPrecision", true);
    if (name == "color-rendering")
        return keywords("auto optimizeSpeed optimizeQuality", true);
    if (name == "image-rendering")
        return keywords("auto optimizeSpeed optimizeQuality smooth high-quality crisp-edges pixelated", true);
    if (name == "mask-type")
        return keywords("luminance alpha", false);
    // The list is in lower case because the value is lowered first: "visiblePainted" matches as
    // "visiblepainted". A word added in mixed case would not match.
    if (name == "pointer-events")
        return keywords(
            "none auto bounding-box visiblepainted visiblefill visiblestroke visible painted fill stroke all", false);
    if (name == "paint-order")
        return CheckPaintOrder(value);
    if (name == "preserveAspectRatio")
        return CheckAspectRatio(value);
    if (In(name, "transform gradientTransform patternTransform"))
        return CheckTransformList(value, css);
    if (name == "viewBox") {
        std::vector<double> numbers;
        // Exactly four numbers, the last two being width and height: "0 0 0 10" passes, "0 0 -1
        // 10" doesn't.
        if (!ReadNumberList(value, numbers, 4) || numbers.size() != 4 || numbers[2] < 0 || numbers[3] < 0)
            return ValueCheck::Invalid;
        return ValueCheck::Valid;
    }
    if (name == "points") {
        std::vector<double> numbers;
        // Coordinates come in pairs, so an odd count is refused: "0,0 10" has three numbers.
        if (!ReadNumberList(value, numbers, 524288) || numbers.size() % 2 != 0)
            return ValueCheck::Invalid;
        return ValueCheck::Valid;
    }
    if (name == "stroke-dasharray")
        return CheckLengthList(value, true, true);
    if (In(name, "x y dx dy")) {
        // Text elements can place single glyphs, so "10 20" is read as a list on text and tspan;
        // on other elements the value must be one length.
        if (element == "text" || element == "tspan")
            return CheckLengthList(value, false, false);
        return CheckLength(value, false, false);
    }
    // Keyword positions for refX and refY are caught before the length rule below, which takes
    // both names and would otherwise have to judge "center" as a length.
    if (name == "refX" && keywords("left center right", false) == ValueCheck::Valid)
        return ValueCheck::Unchecked;
    if (name == "refY" && keywords("top center bottom", false) == ValueCheck::Valid)
        return ValueCheck::Unchecked;
    if (In(name, "x1 y1 x2 y2 cx cy fx fy refX refY stroke-dashoffset startOffset letter-spacing word-spacing")) {
        // "normal" belongs to the two spacing properties alone; the other names in this group go
        // straight to the length rule.
        if ((name == "letter-spacing" || name == "word-spacing") && lower == "normal")
            return ValueCheck::Valid;
        return CheckLength(value, false, false);
    }
    if (In(name, "width height r rx ry fr markerWidth markerHeight stroke-width textLength"))
        return CheckLength(value, true, In(name, "width height r rx ry"));
    if (name == "font-size") {
        if (keywords("xx-small x-small small medium large x-large xx-large xxx-large smaller larger math", false) ==
            ValueCheck::Valid)
            return ValueCheck::Valid;
        return CheckLength(value, true, false);
    }
    if (name == "font-weight") {
        if (keywords("normal bold bolder lighter", false) == ValueCheck::Valid)
            return ValueCheck::Valid;
        double number = 0;
        // Numeric weights run from 1 to 1000 and need not be multiples of 100: 450 passes, 0 and
        // 1001 don't. The order of the tests matters, as number is meaningful only once the whole
        // value was read.
        return IsNumberAlone(value, &number) && number >= 1 && number <= 1000 ? ValueCheck::Valid : ValueCheck::Invalid;
    }
    if (name == "font-style") {
        if (keywords("normal italic oblique", false) == ValueCheck::Valid)
            return ValueCheck::Valid;
        // The space is part of the comparison, so "obliquely" isn't taken for it. The value was
        // trimmed, so something follows, such as "10deg" in "oblique 10deg"; that part is only
        // tested for balance.
        if (lower.compare(0, 8, "oblique ") == 0)
            return HasBalancedQuotesAndParentheses(value) ? ValueCheck::Unchecked : ValueCheck::Invalid;
        return ValueCheck::Invalid;
    }
    if (name == "orient") {
        if (value == "auto" || value == "auto-start-reverse")
            return ValueCheck::Valid;
        std::string_view rest = value;
        // A bare number or one with an angle unit passes: "45" leaves nothing and "45deg" leaves
        // "deg". The read works on rest, a view of its own, so value keeps its start.
        if (ReadCssNumber(rest) && (rest.empty() || IsWordInList(rest, "deg grad rad turn")))
            return ValueCheck::Valid;
        return ValueCheck::Invalid;
    }
    if (In(name, "opacity fill-opacity stroke-opacity stop-opacity flood-opacity offset")) {
        std::string_view rest = value;
        // The form is checked and not the range: "1.5" passes, in keeping with CSS, which clamps
        // opacities instead of refusing them.
        return ReadCssNumber(rest) && (rest.empty() || rest == "%") ? ValueCheck::Valid : ValueCheck::Invalid;
    }
    if (name == "stroke-miterlimit") {
        double number = 0;
        // 1 is the lowest miter limit, so "0.5" is Invalid, while pathLength below also accepts 0.
        return IsNumberAlone(value, &number) && number >= 1 ? ValueCheck::Valid : ValueCheck::Invalid;
    }
    if (name == "pathLength") {
        double number = 0;
        return IsNumberAlone(value, &number) && number >= 0 ? ValueCheck::Valid : ValueCheck::Invalid;
    }
    // Names without a rule above pass. Both callers report unknown names themselves and don't ask
    // about their values, so this is reached by known names whose values aren't judged.
    return ValueCheck::Valid;
}

SvgSourceDiagnostic& MakeSemanticDiagnostic(SvgSourceDiagnostic& diagnostic, SvgSourceSeverity severity,
                                            const char* code, const char* messageTemplate, const wxString& subject,
                                            const wxString& suggestion)
{
    // Starting from a fresh diagnostic drops whatever it held before, edits included. A subject
    // fills the "%s" of the message; an empty one adds no argument, so it must go with a message
    // that has no placeholder.
    diagnostic = SvgSourceDiagnostic();
    diagnostic.code = wxString::FromUTF8(code);
    diagnostic.severity = severity;
    std::vector<wxString> arguments;
    if (!subject.empty())
        arguments.push_back(subject);
    SetDiagnosticMessage(diagnostic, wxString::FromUTF8(messageTemplate), std::move(arguments));
    diagnostic.suggestion = suggestion;
    return diagnostic;
}

std::string BlankCssComments(std::string_view text, bool& terminated)
{
    terminated = true;
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            out += c;
            // The character after a backslash is copied without a look, so an escaped quote
            // doesn't end the string.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
            out += c;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = i + 4 <= text.size() ? text.find("*/", i + 2) : std::string_view::npos;
            // The text returned here stops before the open comment and is shorter than the input,
            // so offsets into the rest have no counterpart. CheckInlineCss drops it and reports
            // the whole list as malformed.
            if (end == std::string_view::npos) {
                terminated = false;
                return out;
            }
            out.append(end + 2 - i, ' ');
            i = end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

void CheckInlineCss(const wxXmlNode* element, const SemanticFindingSink& sink, const CancelCallback& cancel,
                    std::size_t* budget)
{
    static const char* const kMalformed = wxTRANSLATE("The inline CSS declaration list is malformed.");
    const wxString styleName = wxS("style");
    // This is the value after XML parsing, with references such as "&quot;" already resolved, so
    // offsets reported from it aren't source offsets yet; BuildFindingEdits maps them.
    const std::string style = sw::ToUtf8(element->GetAttribute(styleName, wxString()));
    bool terminated = true;
    const std::string text = BlankCssComments(style, terminated);
    auto malformed = [&] {
        Report(sink, SvgSourceSeverity::Error, "svg.semantic.css", kMalformed, wxString(), wxString(), styleName);
    };
    if (!terminated) {
        malformed();
        return;
    }
    const wxString name = element->GetName();
    const int colon = name.Find(':', true);
    const std::string local = sw::ToUtf8(colon == wxNOT_FOUND ? name : name.Mid(colon + 1));
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (IsCancelRequested(cancel))
            return;
        // A ';' ends the declaration only outside quotes and brackets, so
        // "url(data:image/png;base64,AAAA)" stays in one piece. An error in this scan ends the
        // whole check, because the start of the next declaration is then unknown; later errors
        // cost just the one declaration.
        char quote = 0;
        std::vector<char> brackets;
        std::size_t p = pos;
        bool failed = false;
        for (; p < text.size(); ++p) {
            const char c = text[p];
            if (quote) {
                if (c == '\\')
                    ++p;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(' || c == '[' || c == '{') {
                // Nesting is limited to 64 open brackets; one more makes the list malformed.
                if (brackets.size() >= 64) {
                    failed = true;
                    break;
                }
                // Pushing the closer that is due lets one comparison check both kind and order:
                // "(]" fails because ')' is on top.
                brackets.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
            } else if (c == ')' || c == ']' || c == '}') {
                if (brackets.empty() || brackets.back() != c) {
                    failed = true;
                    break;
                }
                brackets.pop_back();
            } else if (c == ';' && brackets.empty()) {
                break;
            }
        }
        // Reaching the end inside a string or bracket is an error too. After a backslash as the
        // last character p is already past the end, hence >= and not ==.
        if (failed || (p >= text.size() && (quote || !brackets.empty()))) {
            malformed();
            return;
        }
        const std::size_t declEnd = std::min(p, text.size());
        std::size_t a = pos;
        std::size_t b = declEnd;
        while (a < b && IsCssSpace(text[a]))
            ++a;
        while (b > a && IsCssSpace(text[b - 1]))
            --b;
        // Stepping past the ';' before the tests below lets each continue go on with the next
        // declaration. After the last one, pos lies beyond the text and the loop ends.
        pos = declEnd + 1;
        // Nothing between two semicolons, after the last one or around a blanked comment is no
        // error.
        if (a == b)
            continue;
        // The views taken from here on point into text, which stays unchanged; the name's offset
        // is later worked out from their addresses.
        const std::string_view declaration(text.data() + a, b - a);
        const std::size_t colonAt = declaration.find(':');
        const std::string_view rawName =
            colonAt == std::string_view::npos ? std::string_view() : declaration.substr(0, colonAt);
        const std::string_view trimmedName = TrimCssWhitespace(rawName);
        if (colonAt == std::string_view::npos || trimmedName.empty()) {
            malformed();
            continue;
        }
        const std::string property = AsciiLower(trimmedName);
        std::string_view value = TrimCssWhitespace(declaration.substr(colonAt + 1));
        // Custom properties may hold nearly anything, so "--x" is passed over without a look at
        // its value.
        if (property == "enable-background" || property.compare(0, 2, "--") == 0)
            continue;
        const wxString subject = Utf8(property);
        // An escaped name can't be compared with the known ones, so it gets a warning instead of
        // being called unknown or malformed.
        if (property.find('\\') != std::string::npos) {
            Report(sink, SvgSourceSeverity::Warning, "svg.semantic.css_unchecked",
                   wxTRANSLATE("CSS property '%s' requires checks beyond this SVG checker."), subject, wxString(),
                   styleName);
            continue;
        }
        // Bytes from 0x80 up are let through because CSS names may hold non-ASCII characters.
        // Upper case was lowered before, so what fails is something like the space in "fill
        // color:red".
        bool badByte = false;
        for (char ch : property) {
            const auto u = static_cast<unsigned char>(ch);
            if (u < 0x80 && !((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_'))
                badByte = true;
        }
        if (badByte) {
            malformed();
            continue;
        }
        const std::size_t bang = value.find('!');
        // "red ! important" is cut down to "red". If another word follows the '!', the value stays
        // whole and the value rules judge it as it is.
        if (bang != std::string_view::npos && AsciiLower(TrimCssWhitespace(value.substr(bang + 1))) == "important")
            value = TrimCssWhitespace(value.substr(0, bang));
        // Names with a single leading '-' are vendor extensions; those with two were passed over
        // above. The name isn't empty here, so reading its first character is valid.
        if (property[0] == '-') {
            Report(sink, SvgSourceSeverity::Warning, "svg.semantic.css_unchecked",
                   wxTRANSLATE("CSS property '%s' requires checks beyond this SVG checker."), subject, wxString(),
                   styleName);
            continue;
        }
        if (!KnownCssProperties().count(property)) {
            // Blanked comments kept their length, so this is also the offset in the parsed style
            // value. In "fill:red; strok:blue" the name "strok" is at 10 with length 5, the bytes
            // a rename would replace.
            const std::size_t nameOffset = static_cast<std::size_t>(trimmedName.data() - text.data());
            Report(sink, SvgSourceSeverity::Warning, "svg.semantic.css_property",
                   wxTRANSLATE("Unknown CSS property '%s'."), subject,
                   Utf8(Suggest(property, KnownCssProperties(), budget)), styleName,
                   static_cast<std::int64_t>(nameOffset), trimmedName.size());
            continue;
        }
        const ValueCheck verdict = CheckAttributeValue(local, property, value, true);
        if (verdict == ValueCheck::Invalid)
            Report(sink, SvgSourceSeverity::Error, "svg.semantic.css_value",
                   wxTRANSLATE("Invalid value for CSS property '%s'."), subject, wxString(), styleName);
        else if (verdict == ValueCheck::Unchecked)
            Report(sink, SvgSourceSeverity::Warning, "svg.semantic.css_unchecked",
                   wxTRANSLATE(
                       "CSS property '%s' uses a valid or modern expression that this checker cannot fully verify."),
                   subject, wxString(), styleName);
    }
}

void CheckElementSemantics(const wxXmlNode* element, const SemanticFindingSink& sink, const CancelCallback& cancel,
                           std::size_t* budget)
{
    // An element IsForeignElement picks out is skipped with its attributes, since the SVG name
    // lists say nothing about it.
    if (IsCancelRequested(cancel) || IsForeignElement(element))
        return;
    const wxString qualified = element->GetName();
    // The search runs from the end, so "svg:rect" is judged as "rect", and reports name it without
    // its prefix.
    const int colon = qualified.Find(':', true);
    const wxString localName = colon == wxNOT_FOUND ? qualified : qualified.Mid(colon + 1);
    const std::string local = sw::ToUtf8(localName);
    if (KnownElementNames().count(local)) {
        // Filter primitives are recognised by their first two letters. The test sits inside the
        // known-name branch, so a misspelt "feBlnd" is reported as unknown with a suggestion and
        // not as unsupported.
        if (local.compare(0, 2, "fe") == 0 ||
            IsWordInList(local, "filter animate animateColor animateMotion animateTransform set discard font "
                                "font-face glyph textPath switch a foreignObject hatch hatchpath mesh meshgradient "
                                "meshpatch meshrow solidcolor"))
            Report(sink, SvgSourceSeverity::Warning, "svg.semantic.unsupported",
                   wxTRANSLATE("SVG element '%s' is valid or recognized but may not be supported by the Editor."),
                   localName, wxString(), wxString());
    } else {
        // The attribute argument is empty because the finding is about the element itself. Its
        // attributes are still checked below, with value rules that depend on the unknown name
        // falling to their general case.
        Report(sink, SvgSourceSeverity::Warning, "svg.semantic.element", wxTRANSLATE("Unknown SVG element '%s'."),
               localName, Utf8(Suggest(local, KnownElementNames(), budget)), wxString());
    }
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext()) {
        if (IsCancelRequested(cancel))
            return;
        const wxString& attributeName = attribute->GetName();
        const std::string name = sw::ToUtf8(attributeName);
        // Names outside the SVG list are passed over rather than called unknown: those with a
        // prefix such as "xlink:href", data and ARIA attributes, and names starting with "on",
        // which covers event handlers.
        if (name == "enable-background" || name == "xmlns" || name.find(':') != std::string::npos ||
            (name.size() >= 5 && (name.compare(0, 5, "data-") == 0 || name.compare(0, 5, "aria-") == 0)) ||
            name.compare(0, 2, "on") == 0)
            continue;
        if (KnownAttributeNames().count(name)) {
            // The inline CSS check reports its own findings, so the style value must not go
            // through the attribute rules as well.
            if (name == "style") {
                CheckInlineCss(element, sink, cancel, budget);
                continue;
            }
            const std::string value = sw::ToUtf8(attribute->GetValue());
            const ValueCheck verdict = CheckAttributeValue(local, name, value, false);
            if (verdict == ValueCheck::Invalid)
                Report(sink, SvgSourceSeverity::Error, "svg.semantic.value",
                       wxTRANSLATE("Invalid value for SVG attribute '%s'."), attributeName, wxString(), attributeName);
            else if (verdict == ValueCheck::Unchecked)
                Report(
                    sink, SvgSourceSeverity::Warning, "svg.semantic.unchecked",
                    wxTRANSLATE(
                        "SVG attribute '%s' uses a valid or modern expression that this checker cannot fully verify."),
                    attributeName, wxString(), attributeName);
        } else {
            // The name goes in twice: once for the message and once as the attribute by which
            // BuildFindingEdits finds the place to rename.
            Report(sink, SvgSourceSeverity::Warning, "svg.semantic.attribute",
                   wxTRANSLATE("Unknown SVG attribute '%s'."), attributeName,
                   Utf8(Suggest(name, KnownAttributeNames(), budget)), attributeName);
        }
    }
}

}  // namespace swsvg

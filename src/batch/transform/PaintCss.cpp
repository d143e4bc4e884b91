/*
 * Reads the narrow part of CSS and SVG markup that decides how a drawing is painted: start tags
 * with attribute positions, declarations, simple selectors, style sheets, numbers and colours.
 * ParsePaintStyleSheet strips comments, has each block read by ParsePaintDeclarations and stores
 * one rule for each selector, which MatchesSimpleSelector later tests against an element.
 * ParsePaintColor keeps alpha as text, so that FormatPaintColor can put the same alpha behind
 * changed channels. Failures return false, with an empty message where no particular sentence
 * applies, and results gathered before a failure may remain in the output.
 */
#include "batch/transform/PaintCss.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "graphics/Parsers.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SvgVocabulary.h"

namespace sw {

// The one sentence for every paint limit; a caller that must tell a limit from bad syntax reads
// the budget's limitHit flag.
const char* const kPaintCssLimitMessage =
    SW_TEXT("SVG paint CSS exceeds the supported rule, declaration, expanded-text or cascade-work safety limit.");

namespace {

// Form feed counts as white space in CSS though not in XML, which is why ScanTagAttributes makes
// it a choice of its caller.
bool IsPaintCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view TrimPaintCss(std::string_view text) { return swsvg::TrimCssWhitespace(text); }

std::string LowerPaintCss(std::string_view text) { return swsvg::AsciiLower(text); }

// Returns false in every case, so that a parser can end with a single return statement. Without a
// budget only the message is set.
bool RefuseAtPaintCssLimit(PaintCssBudget* budget, std::string& message)
{
    if (budget)
        budget->limitHit = true;
    message = kPaintCssLimitMessage;
    return false;
}

// Plain ASCII ranges, independent of the locale. A byte of a non-ASCII character does not pass, so
// a selector that contains one is refused.
bool IsPaintSelectorChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsPaintHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Call it only for characters that passed IsPaintHexDigit; everything else falls through to the
// upper-case branch and gives a meaningless number.
int PaintHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

}  // namespace

// Reads attributes from `pos`, just behind the tag name, up to the first '>' or '/' outside a
// value, where tagEnd is set. Positions count from the start of `source`: for ` a="x">` the name
// starts at 1, the value spans 4 to 5, and attributeEnd and tagEnd are both 6. Results are
// appended to the vector.
bool ScanTagAttributes(std::string_view source, std::size_t pos, std::size_t limit, bool formFeedIsSpace,
                       std::vector<SourceAttribute>& attributes, std::size_t& tagEnd)
{
    // The loops below test only `limit` before they index, so it must not exceed the source's
    // size.
    limit = std::min(limit, source.size());
    const auto space = [&](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || (formFeedIsSpace && c == '\f');
    };
    std::size_t i = pos;
    while (true) {
        while (i < limit && space(source[i]))
            ++i;
        if (i >= limit)
            return false;
        if (source[i] == '>' || source[i] == '/') {
            tagEnd = i;
            return true;
        }
        SourceAttribute attribute;
        attribute.nameStart = i;
        while (i < limit && !space(source[i]) && source[i] != '=')
            ++i;
        attribute.name.assign(source.substr(attribute.nameStart, i - attribute.nameStart));
        while (i < limit && space(source[i]))
            ++i;
        // An attribute without a value ends the scan with a failure, as does an unquoted value
        // further down.
        if (i >= limit || source[i] != '=')
            return false;
        ++i;
        while (i < limit && space(source[i]))
            ++i;
        if (i >= limit || (source[i] != '"' && source[i] != '\''))
            return false;
        const char quote = source[i];
        // Searching for the quote alone lets '>' and '/' stand inside a value. The search runs to
        // the end of the source, so a quote found past the limit has to be refused separately.
        const std::size_t close = source.find(quote, i + 1);
        if (close == std::string_view::npos || close >= limit)
            return false;
        attribute.valueStart = i + 1;
        attribute.valueEnd = close;
        attribute.attributeEnd = close + 1;
        attributes.push_back(std::move(attribute));
        i = close + 1;
    }
}

// Jumps from one '<' to the next, records the start tags and prepares `parserText`, a copy of
// equal length with the document type blanked, so that a position in one text is valid in the
// other. `nesting` receives the greatest depth.
bool PrescanSvgSource(std::string_view source, std::vector<SourceStartTag>& tags, std::string& parserText,
                      std::string& message, std::size_t* nesting)
{
    message.clear();
    std::size_t open = 0;
    if (nesting)
        *nesting = 0;
    if (source.find('\0') != std::string_view::npos)
        return false;
    // Text that already has the source's length is taken as it is, so a caller that passes such
    // text must make sure it matches the source position by position.
    if (parserText.size() != source.size())
        parserText.assign(source);
    bool doctypeSeen = false;
    std::size_t pos = 0;
    const std::size_t size = source.size();
    while (true) {
        pos = source.find('<', pos);
        if (pos == std::string_view::npos)
            return true;
        const std::string_view rest = source.substr(pos);
        // Comments and CDATA sections are passed over whole, so a '<' inside them is not taken for
        // a tag. Searching from behind the opening mark keeps `<!-->` from closing itself.
        if (rest.substr(0, 4) == "<!--") {
            const std::size_t close = source.find("-->", pos + 4);
            if (close == std::string_view::npos)
                return false;
            pos = close + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            const std::size_t close = source.find("]]>", pos + 9);
            if (close == std::string_view::npos)
                return false;
            pos = close + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            const std::size_t close = source.find("?>", pos + 2);
            if (close == std::string_view::npos)
                return false;
            const std::string_view instruction = source.substr(pos, close + 2 - pos);
            // White space must follow the five characters, so `<?xml-stylesheet` does not count as
            // the XML declaration and is refused below.
            if (instruction.size() > 5 && instruction.substr(0, 5) == "<?xml" &&
                (instruction[5] == ' ' || instruction[5] == '\n' || instruction[5] == '\r' || instruction[5] == '\t')) {
                if (!swsvg::CheckDeclaredEncoding(std::string(source), std::string(instruction), message))
                    return false;
                pos = close + 2;
                continue;
            }
            message = SW_TEXT("Processing instructions/external stylesheets are not supported.");
            return false;
        }
        if (rest.substr(0, 2) == "<!") {
            // A document type may appear once and only before the first start tag.
            if (doctypeSeen || !tags.empty())
                return false;
            const std::size_t close = source.find('>', pos);
            if (close == std::string_view::npos)
                return false;
            if (!swsvg::IsSvg11DocumentType(source.substr(pos, close + 1 - pos))) {
                message = SW_TEXT("External XML declarations and entity subsets are not supported.");
                return false;
            }
            // Overwritten, not removed, to keep all later positions unchanged; line breaks inside
            // it become spaces too.
            for (std::size_t i = pos; i <= close; ++i)
                parserText[i] = ' ';
            doctypeSeen = true;
            pos = close + 1;
            continue;
        }
        // An end tag only lowers the depth, never below zero; its name is not compared with the
        // start tag's.
        if (rest.substr(0, 2) == "</") {
            if (open > 0)
                --open;
            pos += 2;
            continue;
        }
        SourceStartTag tag;
        std::size_t i = pos + 1;
        while (i < size && !IsPaintCssSpace(source[i]) && source[i] != '>' && source[i] != '/')
            ++i;
        tag.name.assign(source.substr(pos + 1, i - pos - 1));
        if (!ScanTagAttributes(source, i, size, true, tag.attributes, tag.tagEnd))
            return false;
        // The element itself counts, even when it closes itself: `<a><b/></a>` has a depth of 2.
        if (nesting)
            *nesting = std::max(*nesting, open + 1);
        // A tag that stopped at '/' is taken as an empty element and opens no level.
        if (source[tag.tagEnd] != '/')
            ++open;
        pos = tag.tagEnd + 1;
        tags.push_back(std::move(tag));
    }
}

bool StripCssComments(std::string& text)
{
    std::size_t pos = 0;
    while ((pos = text.find("/*", pos)) != std::string::npos) {
        const std::size_t close = text.find("*/", pos + 2);
        if (close == std::string::npos)
            return false;
        text.replace(pos, close + 2 - pos, " ");
        pos += 1;
    }
    return true;
}

// Splits a block at each ';' outside quotes and parentheses and keeps only the paint properties
// asked for, with lower-case names and values as written. `fill:url(a;b);stroke:red` gives two
// declarations. They are added to the vector in source order.
bool ParsePaintDeclarations(std::string_view input, std::vector<PaintDeclaration>& declarations, std::string& message,
                            bool withOpacity, bool withStrokeStyle, PaintCssBudget* budget)
{
    std::string text(input);
    // Names are compared as plain text further on, so an escape could hide one from the checks; a
    // brace would mean a nested block.
    if (!StripCssComments(text) || text.find_first_of("{}\\") != std::string::npos) {
        message = SW_TEXT("CSS escapes or nested declarations are not supported.");
        return false;
    }
    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        // The end of the text acts as a last ';', so the final declaration needs none of its own.
        const char c = atEnd ? ';' : text[i];
        if (!atEnd && quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (!atEnd && (c == '"' || c == '\'')) {
            quote = c;
            continue;
        }
        if (!atEnd && c == '(') {
            ++depth;
            continue;
        }
        if (!atEnd && c == ')') {
            if (depth == 0) {
                message.clear();
                return false;
            }
            --depth;
            continue;
        }
        // The end passes even with a parenthesis open, so that the check below can report it.
        if (c != ';' || (depth != 0 && !atEnd))
            continue;
        if (atEnd && (quote || depth != 0)) {
            message = SW_TEXT("Unbalanced CSS declaration.");
            return false;
        }
        const std::string_view declaration = TrimPaintCss(std::string_view(text).substr(start, i - start));
        start = i + 1;
        // An empty rest after the last ';' is normal, and so is an empty block. `fill:red;` is
        // accepted while `fill:red;;` is refused at its second ';'.
        if (declaration.empty()) {
            if (atEnd)
                break;
            message = SW_TEXT("Empty CSS declarations are not supported by the SVG renderer.");
            return false;
        }
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            message = SW_TEXT("Invalid CSS declaration.");
            return false;
        }
        const std::string name = LowerPaintCss(TrimPaintCss(declaration.substr(0, colon)));
        const std::string_view value = TrimPaintCss(declaration.substr(colon + 1));
        // These could change the paint without naming a paint property, so they are refused before
        // the filter below would drop them unseen. Searching within the name also catches prefixed
        // forms such as -webkit-animation.
        if (name == "all" || name.find("animation") != std::string::npos ||
            name.find("transition") != std::string::npos) {
            message = SW_TEXT("CSS reset/animation declarations are not supported.");
            return false;
        }
        const bool kept = name == "fill" || name == "stroke" || name == "color" ||
                          (withOpacity && (name == "fill-opacity" || name == "stroke-opacity")) ||
                          (withStrokeStyle &&
                           (name == "stroke-width" || name == "stroke-linecap" || name == "stroke-linejoin"));
        // Other properties are dropped here, before their value is looked at, so an important mark
        // or an empty value matters only for the kept ones.
        if (!kept)
            continue;
        if (value.find('!') != std::string_view::npos) {
            message = SW_TEXT("Important paint declarations are not supported by the SVG renderer.");
            return false;
        }
        if (value.empty()) {
            message.clear();
            return false;
        }
        // Counts what the vector already held as well, so a caller that collects several blocks in
        // one vector shares the limit among them.
        if (declarations.size() >= kMaxPaintDeclarations)
            return RefuseAtPaintCssLimit(budget, message);
        declarations.push_back({name, std::string(value)});
    }
    return true;
}

// Accepts an optional type name or '*', followed by classes and IDs without a space between them.
// The weights add up: `rect.a#b` has 1 + 100 + 10000 = 10101, and '*' adds nothing.
bool ParseSimpleSelector(std::string_view input, SimpleSelector& selector)
{
    selector = {};
    const std::string_view text = TrimPaintCss(input);
    // An empty piece of a selector list, as between the commas of `a,,b`, ends up here and fails.
    if (text.empty())
        return false;
    std::size_t i = 0;
    if (text[0] == '*') {
        i = 1;
    } else if (text[0] != '.' && text[0] != '#') {
        while (i < text.size() && IsPaintSelectorChar(text[i]))
            ++i;
        if (i == 0)
            return false;
        selector.typeName.assign(text.substr(0, i));
        selector.specificity = 1;
    }
    while (i < text.size()) {
        const char kind = text[i];
        // A space, '>', ':' or '[' behind a name fails here, which rules out combinators,
        // pseudo-classes and attribute selectors.
        if (kind != '.' && kind != '#')
            return false;
        const std::size_t begin = ++i;
        while (i < text.size() && IsPaintSelectorChar(text[i]))
            ++i;
        if (i == begin || selector.parts.size() >= kMaxSelectorParts)
            return false;
        selector.parts.emplace_back(kind, std::string(text.substr(begin, i - begin)));
        selector.specificity += kind == '.' ? 100 : 10000;
    }
    return true;
}

// The type name, compared with its case, and all parts must match; one miss is enough to fail.
bool MatchesSimpleSelector(const SimpleSelector& selector, const wxXmlNode* element)
{
    if (!element)
        return false;
    if (!selector.typeName.empty() && ToUtf8(element->GetName()) != selector.typeName)
        return false;
    // A selector of '*' or a type name alone is decided here, without reading any attribute.
    if (selector.parts.empty())
        return true;
    wxString value;
    const std::string id = element->GetAttribute("id", &value) ? ToUtf8(value) : std::string();
    const bool hasId = element->HasAttribute("id");
    const std::string classes = element->GetAttribute("class", &value) ? ToUtf8(value) : std::string();
    for (const auto& [kind, name] : selector.parts) {
        if (kind == '#') {
            if (!hasId || id != name)
                return false;
            continue;
        }
        // The class attribute is taken apart at white space and compared word by word, so `.a`
        // does not match class `ab`.
        bool found = false;
        std::size_t pos = 0;
        while (!found && pos < classes.size()) {
            while (pos < classes.size() && IsPaintCssSpace(classes[pos]))
                ++pos;
            std::size_t end = pos;
            while (end < classes.size() && !IsPaintCssSpace(classes[end]))
                ++end;
            found = end > pos && std::string_view(classes).substr(pos, end - pos) == name;
            pos = end;
        }
        if (!found)
            return false;
    }
    return true;
}

// Turns each block into as many rules as its selector list has entries, in source order.
// `a,.b{fill:red}` gives two rules with the same declaration, charged to the budget as 2
// declarations and 2 x 7 = 14 bytes. Rules are appended to the vector.
bool ParsePaintStyleSheet(std::string_view input, std::vector<PaintRule>& rules, std::string& message,
                          bool withOpacity, bool withStrokeStyle, PaintCssBudget* budget)
{
    std::string text(input);
    // No '@' is accepted anywhere, so the loop below has only plain rules to deal with.
    if (!StripCssComments(text) || text.find_first_of("@\\") != std::string::npos) {
        message = SW_TEXT("CSS imports, at-rules and escaped selectors are not supported.");
        return false;
    }
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && IsPaintCssSpace(text[pos]))
            ++pos;
        // Blank text, or text made of comments alone, succeeds without adding a rule.
        if (pos >= text.size())
            return true;
        const std::size_t open = text.find('{', pos);
        const std::size_t close = text.find('}', pos);
        // The first '}' must come after the first '{'. An opening brace nested in the block is
        // left in its text and refused by the declaration parser.
        if (open == std::string::npos || close == std::string::npos || close < open) {
            message.clear();
            return false;
        }
        // A new vector for each rule block, so the declaration limit inside the parser applies to
        // this block alone; the budget adds up across blocks and calls.
        std::vector<PaintDeclaration> block;
        if (!ParsePaintDeclarations(std::string_view(text).substr(open + 1, close - open - 1), block, message,
                                    withOpacity, withStrokeStyle, budget))
            return false;
        std::uint64_t sum = 0;
        for (const auto& declaration : block)
            sum += declaration.name.size() + declaration.value.size();
        if (sum > kMaxPaintCssText)
            return RefuseAtPaintCssLimit(budget, message);
        const std::string_view selectors = std::string_view(text).substr(pos, open - pos);
        std::size_t pieceStart = 0;
        while (true) {
            const std::size_t comma = selectors.find(',', pieceStart);
            const std::string_view piece =
                selectors.substr(pieceStart, comma == std::string_view::npos ? std::string_view::npos : comma - pieceStart);
            if (rules.size() >= kMaxPaintRules)
                return RefuseAtPaintCssLimit(budget, message);
            // Tested before the rule is stored, so the totals never pass the limits. The block
            // counts once for each selector because each rule holds its own copy.
            if (budget &&
                (budget->declarations + block.size() > kMaxPaintDeclarations || budget->textBytes + sum > kMaxPaintCssText))
                return RefuseAtPaintCssLimit(budget, message);
            PaintRule rule;
            if (!ParseSimpleSelector(piece, rule.selector)) {
                message = SW_TEXT("Only simple type, class, ID and universal CSS selectors are supported.");
                return false;
            }
            if (budget) {
                budget->declarations += block.size();
                budget->textBytes += sum;
            }
            rule.declarations = block;
            rules.push_back(std::move(rule));
            if (comma == std::string_view::npos)
                break;
            pieceStart = comma + 1;
        }
        pos = close + 1;
    }
}

// The whole text must be one finite number: leading white space and a sign are allowed, a unit
// such as in `5px` or a trailing space is not. `out` is written only on success.
bool ParseCssNumber(std::string_view text, double& out)
{
    std::size_t i = 0;
    while (i < text.size() && (IsPaintCssSpace(text[i]) || text[i] == '\v'))
        ++i;
    std::string_view rest = text.substr(i);
    if (!rest.empty() && rest[0] == '+') {
        // from_chars does not read a leading '+', so it is removed here; a second sign, as in
        // `+-1`, is refused.
        rest.remove_prefix(1);
        if (!rest.empty() && (rest[0] == '+' || rest[0] == '-'))
            return false;
    }
    if (rest.empty())
        return false;
    // from_chars also reads "inf" and "nan"; only digits, a point or a sign
    // may start a CSS number.
    const char first = rest[0] == '-' && rest.size() > 1 ? rest[1] : rest[0];
    if (!((first >= '0' && first <= '9') || first == '.'))
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(value))
        return false;
    // A zero that comes from a mantissa with other digits, such as `1e-999`, is an underflow and
    // is refused. The exponent is cut off first, so that `0e5` still counts as a true zero.
    if (value == 0) {
        const std::string_view mantissa = rest.substr(0, rest.find_first_of("eE"));
        if (mantissa.find_first_of("123456789") != std::string_view::npos)
            return false;
    }
    out = value;
    return true;
}

// True means only that the value was understood. For none, url() and the context paints neither
// isColor nor isCurrentColor is set here, so a caller must look at the flags before it uses the
// channels.
bool ParsePaintColor(std::string_view input, PaintColor& out)
{
    out = {};
    std::string text(TrimPaintCss(input));
    const std::string lower = LowerPaintCss(text);
    if (lower == "currentcolor") {
        out.isCurrentColor = true;
        return true;
    }
    if (lower == "none" || lower == "context-fill" || lower == "context-stroke" || lower.rfind("url(", 0) == 0)
        return true;
    if (lower == "transparent") {
        out.isColor = true;
        // Stored as functional alpha, so that FormatPaintColor writes an rgba() value that stays
        // fully transparent after the channels change.
        out.functionalAlpha = "0";
        return true;
    }
    std::uint32_t rgb = 0;
    // A named colour is rewritten as #RRGGBB and goes through the hex branch below. The mask drops
    // everything above 24 bits, so the text fits the buffer with its final null.
    if (!lower.empty() && lower[0] != '#' && swgfx::lookupNamedColor(lower, rgb)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
        text = hex;
    }
    if (!text.empty() && text[0] == '#') {
        const std::size_t length = text.size();
        // The lengths include the '#': three or six digits, or four or eight with alpha.
        if (length != 4 && length != 5 && length != 7 && length != 9)
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if (!IsPaintHexDigit(text[i]))
                return false;
        if (length >= 7) {
            out.red = PaintHexValue(text[1]) * 16 + PaintHexValue(text[2]);
            out.green = PaintHexValue(text[3]) * 16 + PaintHexValue(text[4]);
            out.blue = PaintHexValue(text[5]) * 16 + PaintHexValue(text[6]);
            if (length == 9)
                out.hexAlpha = text.substr(7, 2);
        } else {
            // Multiplying by 17 repeats the digit: 8 becomes 136, which is 88 in hex, and f
            // becomes 255. The alpha digit is doubled as text in the same way.
            out.red = PaintHexValue(text[1]) * 17;
            out.green = PaintHexValue(text[2]) * 17;
            out.blue = PaintHexValue(text[3]) * 17;
            if (length == 5)
                out.hexAlpha = std::string(2, text[4]);
        }
        out.isColor = true;
        return true;
    }
    const std::size_t open = lower.find('(');
    // Empty text has no parenthesis, so back() is not reached for it. Since the text must end in
    // ')', the length taken for `inner` cannot go below zero.
    if (open == std::string::npos || text.back() != ')')
        return false;
    const std::string name = lower.substr(0, open);
    std::size_t expected = 0;
    if (name == "rgb")
        expected = 3;
    else if (name == "rgba")
        expected = 4;
    else
        return false;
    const std::string_view inner = std::string_view(text).substr(open + 1, text.size() - open - 2);
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inner.find(',', start);
        components.push_back(
            TrimPaintCss(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Only commas separate components, so the forms with spaces or a slash give the wrong count
    // and fail.
    if (components.size() != expected)
        return false;
    int channels[3] = {0, 0, 0};
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::string_view component = components[i];
        const bool percent = !component.empty() && component.back() == '%';
        if (percent)
            component.remove_suffix(1);
        double number = 0;
        if (!ParseCssNumber(component, number))
            return false;
        if (i < 3) {
            // 50% becomes 127.5 and rounds to 128. Clamping comes before rounding, so 300 gives
            // 255 and a huge number cannot overflow lround.
            if (percent)
                number = number * 255.0 / 100.0;
            number = std::clamp(number, 0.0, 255.0);
            channels[i] = static_cast<int>(std::lround(number));
        } else {
            // The alpha was parsed above only to prove it is a number; its text is kept with any
            // percent sign, so writing the colour back does not alter it.
            out.functionalAlpha.assign(components[i]);
        }
    }
    out.red = channels[0];
    out.green = channels[1];
    out.blue = channels[2];
    out.isColor = true;
    return true;
}

std::string FormatPaintColor(const PaintColor& alphaSource, const PaintColor& colour)
{
    if (!alphaSource.functionalAlpha.empty())
        return "rgba(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
               std::to_string(colour.blue) + "," + alphaSource.functionalAlpha + ")";
    char hex[8];
    // The masks hold each channel to two digits, so seven characters and the final null fit the
    // buffer.
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour.red & 0xFF, colour.green & 0xFF, colour.blue & 0xFF);
    return hex + alphaSource.hexAlpha;
}

bool ParseOpacityValue(std::string_view input, double& out)
{
    std::string_view text = TrimPaintCss(input);
    const bool percent = !text.empty() && text.back() == '%';
    if (percent)
        text.remove_suffix(1);
    double value = 0;
    if (!ParseCssNumber(text, value))
        return false;
    if (percent)
        value /= 100.0;
    // Values out of range are drawn to the nearest end, not refused: 150% becomes 1.5 and then 1.
    out = std::clamp(value, 0.0, 1.0);
    return true;
}

// Functional alpha goes first, then the hex digits, where 80 means 128 / 255 or about 0.502. A
// colour with neither is opaque.
bool PaintColorAlpha(const PaintColor& colour, double& out)
{
    if (!colour.functionalAlpha.empty())
        return ParseOpacityValue(colour.functionalAlpha, out);
    if (colour.hexAlpha.empty()) {
        out = 1;
        return true;
    }
    if (colour.hexAlpha.size() != 2 || !IsPaintHexDigit(colour.hexAlpha[0]) || !IsPaintHexDigit(colour.hexAlpha[1]))
        return false;
    out = (PaintHexValue(colour.hexAlpha[0]) * 16 + PaintHexValue(colour.hexAlpha[1])) / 255.0;
    return true;
}

std::string FormatCssNumber(double value)
{
    char buffer[64];
    // 17 significant digits are enough to read the same double back, at the price of forms such as
    // 0.10000000000000001 for 0.1. to_chars ignores the locale, so the decimal mark is a point.
    // Pass finite values only, since infinity and NaN would come out as words.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}

}  // namespace sw

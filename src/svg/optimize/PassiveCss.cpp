/*
 * Tests CSS text against a small passive grammar and names the first thing that breaks it; an
 * empty string means nothing did. FindActiveCss blanks comments first, because the later checks
 * would otherwise read them as content, then hands the copy to the value, declaration or sheet
 * check. The sheet check cuts out one rule at a time, tests its selector and passes its block to
 * the declaration check, which passes property values on to the value check. No state is kept
 * between calls.
 */
#include "svg/optimize/PassiveCss.h"

#include <cstddef>

#include "common/text/InlineStyleText.h"

namespace swsvg {

namespace {

// CheckValue compares after counting, so the eighth open parenthesis passes and the ninth is
// refused. Its message spells the number out and has to change with this constant.
constexpr std::size_t kMaxCssNesting = 8;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII only: a byte from 0x80 up is no name byte, which is why CheckValue looks separately at the
// byte before a function name.
bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Takes an unsigned char because UTF-8 bytes are negative where char is signed and would then
// count as below 0x20.
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && sw::IsCssSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && sw::IsCssSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Comments outside quotes become blanks of the same length, so that the
// checks below see what a browser parses. False for an unclosed comment.
bool BlankComments(std::string_view css, std::string& out)
{
    out.assign(css);
    char quote = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        // The escaped byte is skipped so that an escaped quote neither opens nor closes a string.
        // The backslash stays in the copy, where the value and selector checks still see it.
        if (c == '\\') {
            ++i;
        } else if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const std::size_t close = out.find("*/", i + 2);
            if (close == std::string::npos)
                return false;
            for (std::size_t j = i; j < close + 2; ++j)
                out[j] = ' ';
            i = close + 1;
        }
    }
    return true;
}

// The argument of url(), as the reference it names: a fragment of this file
// and nothing that could end the reference early or start another.
bool IsLocalFragment(std::string_view argument)
{
    argument = Trim(argument);
    // The length test keeps a lone quote from pairing with itself. Only one matching pair is
    // removed; a quote left over is refused below.
    if (argument.size() >= 2 && (argument.front() == '"' || argument.front() == '\'') &&
        argument.back() == argument.front())
        argument = argument.substr(1, argument.size() - 2);
    // A bare "#" names nothing and is refused, as is a reference with a file before the "#", such
    // as "a.svg#b".
    if (argument.size() < 2 || argument.front() != '#')
        return false;
    for (const char c : argument.substr(1)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '#' || c == '\'' || c == '(' || c == ')' || c == ';' ||
            c == '<' || c == '>' || c == '\\' || c == '{' || c == '}')
            return false;
    }
    return true;
}

// The colour functions the value checks call valid in either syntax: they
// compute a colour from numbers and fetch nothing. Their arguments are held
// to the same grammar as the rest of the value, so nothing nests inside.
bool IsColourFunction(std::string_view name)
{
    return name == "rgb" || name == "rgba" || name == "hsl" || name == "hsla";
}

// Returns a phrase naming the finding, or "" when the value passes, as an empty one does.
std::string CheckValue(std::string_view value)
{
    char quote = 0;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const unsigned char u = static_cast<unsigned char>(c);
        // This and the escape test come before the quote handling, so they hold inside strings
        // too. With no backslash let through, the next matching quote byte is sure to end a
        // string, and no function name can be spelled with escapes.
        if (IsControl(u))
            return "a control character";
        if (c == '\\')
            return "an escape";
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\n' || c == '\r' || c == '\f')
                return "a line break inside a quoted string";
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            quote = c;
            break;
        case '!':
        case ';':
        case '<':
        case '>':
        case '@':
        case '{':
        case '}':
            return std::string("the delimiter ") + c;
        case ')':
            if (depth == 0)
                return "unbalanced parentheses";
            --depth;
            break;
        case '(': {
            if (++depth > kMaxCssNesting)
                return "functions nested more than 8 deep";
            // Walks back from the parenthesis to the start of the name: in "1px rgb(", i is 7 and
            // start becomes 4.
            std::size_t start = i;
            while (start > 0 && IsNameByte(value[start - 1]))
                --start;
            // A name that goes on in bytes beyond ASCII is some other name.
            const bool foreign = start > 0 && static_cast<unsigned char>(value[start - 1]) >= 0x80;
            std::string name;
            for (std::size_t j = start; j < i; ++j)
                name += Lower(value[j]);
            if (!foreign && name == "url") {
                // The first ")" ends the argument even inside quotes; a quoted argument cut short
                // this way fails the fragment test. i is not moved, so the loop still walks the
                // argument and its ")" lowers the depth again.
                const std::size_t close = value.find(')', i + 1);
                if (close == std::string_view::npos || !IsLocalFragment(value.substr(i + 1, close - i - 1)))
                    return kCssUrlLeavingFile;
            } else if (foreign || !IsColourFunction(name)) {
                // A bare "(" has an empty name and is refused here, as is any function not listed,
                // such as calc().
                return name.empty() || foreign ? std::string("a parenthesis that is no known function")
                                               : "the " + name + "() function";
            }
            break;
        }
        default:
            break;
        }
    }
    if (quote || depth != 0)
        return "unbalanced quotes or parentheses";
    return std::string();
}

std::string CheckPropertyName(std::string_view name)
{
    std::string lower;
    for (const char c : name)
        lower += Lower(c);
    // One leading hyphen is stepped over, so "-webkit-x" is tested from its "w". With two hyphens
    // at stays 0, the hyphen there is no letter, and custom properties such as "--x" are refused.
    std::size_t at = 0;
    if (lower.size() > 1 && lower[0] == '-' && lower[1] != '-')
        at = 1;
    bool valid = at < lower.size() && lower[at] >= 'a' && lower[at] <= 'z';
    for (std::size_t i = at; valid && i < lower.size(); ++i)
        valid = IsNameByte(lower[i]) && !(lower[i] >= 'A' && lower[i] <= 'Z');
    if (!valid)
        return "the property name " + std::string(name.substr(0, 40));
    // The last two words are looked for anywhere in the name, which also catches
    // "-webkit-animation-name" and "transition-delay"; the others must match whole.
    if (lower == "all" || lower == "behavior" || lower == "-moz-binding" ||
        lower.find("animation") != std::string::npos || lower.find("transition") != std::string::npos)
        return "the " + lower + " property";
    return std::string();
}

// Over text whose comments are already blanked.
std::string CheckDeclarations(std::string_view list)
{
    for (const std::string_view piece : sw::SplitCssDeclarations(list)) {
        const std::string_view declaration = Trim(piece);
        if (declaration.empty())
            continue;
        // The first colon divides name from value; later ones stay in the value.
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            return "a declaration without a colon";
        std::string found = CheckPropertyName(Trim(declaration.substr(0, colon)));
        if (!found.empty())
            return found;
        std::string_view value = Trim(declaration.substr(colon + 1));
        // The priority, the one place a "!" may stand.
        const std::size_t bang = value.rfind('!');
        if (bang != std::string_view::npos) {
            std::string priority;
            for (const char c : Trim(value.substr(bang + 1)))
                priority += Lower(c);
            // Any other text behind the "!" leaves the value whole, and CheckValue then refuses
            // the "!". Only the last priority is cut off, so "red !important !important" is
            // refused as well.
            if (priority == "important")
                value = Trim(value.substr(0, bang));
        }
        found = CheckValue(value);
        if (!found.empty())
            return found;
    }
    return std::string();
}

// Expects at to be the offset of the "@" and gives the name lower-cased, at most 40 bytes with the
// "@": "@IMPORT x" becomes "@import".
std::string AtRuleAt(std::string_view sheet, std::size_t at)
{
    std::string name = "@";
    for (std::size_t i = at + 1; i < sheet.size() && IsNameByte(sheet[i]) && name.size() < 40; ++i)
        name += Lower(sheet[i]);
    return name;
}

// The offset of the first `wanted` byte outside quotes from `from`, or npos.
std::size_t FindOutsideQuotes(std::string_view text, std::size_t from, char wanted)
{
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            ++i;
        else if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == wanted)
            return i;
    }
    return std::string_view::npos;
}

// Quotes are not tracked, so a delimiter is refused even within a quoted attribute value, as in
// [a=";"]. The child combinator ">" is allowed.
std::string CheckSelector(std::string_view selector)
{
    if (Trim(selector).empty())
        return "a rule without a selector";
    std::size_t depth = 0;
    for (const char c : selector) {
        if (IsControl(static_cast<unsigned char>(c)))
            return "a control character";
        if (c == '\\')
            return "an escape";
        if (c == ';' || c == '@' || c == '}' || c == '<' || c == '!')
            return std::string("the delimiter ") + c + " in a selector";
        if (c == '(')
            ++depth;
        if (c == ')') {
            if (depth == 0)
                return "unbalanced parentheses";
            --depth;
        }
    }
    return depth == 0 ? std::string() : "unbalanced parentheses";
}

std::string CheckSheet(std::string_view sheet)
{
    std::size_t at = 0;
    while (at < sheet.size()) {
        while (at < sheet.size() && sw::IsCssSpace(sheet[at]))
            ++at;
        if (at >= sheet.size())
            break;
        // The markers old sheets wrap themselves in are no rule.
        if (sheet.compare(at, 4, "<!--") == 0) {
            at += 4;
            continue;
        }
        if (sheet.compare(at, 3, "-->") == 0) {
            at += 3;
            continue;
        }
        if (sheet[at] == '@')
            return "the " + AtRuleAt(sheet, at) + " rule";
        const std::size_t open = FindOutsideQuotes(sheet, at, '{');
        if (open == std::string_view::npos)
            return "text outside a rule";
        const std::string_view selector = sheet.substr(at, open - at);
        // Catches an "@" further into the selector, so that the finding names the at-rule and not
        // just a delimiter.
        if (selector.find('@') != std::string_view::npos)
            return "the " + AtRuleAt(selector, selector.find('@')) + " rule";
        std::string found = CheckSelector(selector);
        if (!found.empty())
            return found;
        const std::size_t close = FindOutsideQuotes(sheet, open + 1, '}');
        if (close == std::string_view::npos)
            return "an unclosed rule";
        const std::string_view block = sheet.substr(open + 1, close - open - 1);
        // The block ends at the first "}" outside quotes, so for "a{b{c:d}}" it is "b{c:d", and
        // the inner "{" gives the nesting away.
        if (FindOutsideQuotes(block, 0, '{') != std::string_view::npos)
            return "a nested block";
        found = CheckDeclarations(block);
        if (!found.empty())
            return found;
        // In "a{fill:red}b{}" the first rule closes at 10 and the next pass starts at 11.
        at = close + 1;
    }
    return std::string();
}

}  // namespace

std::string FindActiveCss(std::string_view css, CssText kind)
{
    std::string blanked;
    if (!BlankComments(css, blanked))
        return "an unclosed comment";
    switch (kind) {
    case CssText::Value:
        return CheckValue(Trim(blanked));
    case CssText::Declarations:
        return CheckDeclarations(blanked);
    case CssText::Sheet:
        return CheckSheet(blanked);
    }
    return std::string();
}

std::string FirstCssAtRule(std::string_view sheet)
{
    std::string blanked;
    BlankComments(sheet, blanked);
    const std::size_t at = FindOutsideQuotes(blanked, 0, '@');
    return at == std::string::npos ? std::string() : AtRuleAt(blanked, at);
}

}  // namespace swsvg

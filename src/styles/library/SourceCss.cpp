// The CSS screen of source-preserving style application.
#include "styles/library/SourceCss.h"

#include <vector>

#include "common/text/TextNote.h"

namespace swstyles {
namespace {

bool IsCssBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimCssBlank(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsCssBlank(text[begin]))
        ++begin;
    while (end > begin && IsCssBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string CssLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// ASCII only, so a selector name with any byte above 0x7F is refused.
bool IsCssNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

const char* const kEscapes = SW_TEXT("CSS escapes, at-rules or nested declarations cannot be mapped safely.");
const char* const kEmpty = SW_TEXT("Empty CSS declarations are not supported by the SVG renderer.");
const char* const kDeclarationBudget =
    SW_TEXT("The SVG exceeds the Styles CSS declaration budget (32,768 declarations).");
const char* const kReset = SW_TEXT(
    "CSS reset, animation, variables and important declarations cannot be applied faithfully by the SVG renderer.");
const char* const kExternal = SW_TEXT("External CSS resources are not supported.");
const char* const kSheetEscapes = SW_TEXT("CSS imports, at-rules and escaped selectors are not supported.");
const char* const kSelector = SW_TEXT("Only simple type, class, ID and universal CSS selectors can be mapped safely.");
const char* const kExpansion = SW_TEXT(
    "The SVG exceeds the Styles CSS expansion budget (4,096 selectors; 2,000,000 matching/declaration visits; 32 "
    "MiB expanded rule text).");

// Returns false so that a check can refuse in one statement. The checks below also have bare false
// returns for malformed structure, which leave the error empty; callers must test the result, not
// the text.
bool CssFail(std::string& error, const char* message)
{
    error = message;
    return false;
}

}  // namespace

// Overwrites each comment with the same number of spaces, so tokens on either side stay apart and
// offsets do not move. False means an unclosed string or comment, with the text possibly changed
// up to there.
bool BlankCssComments(std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // Skipping strings keeps a comment opener inside quotes from being blanked. Backslash
            // escapes are not interpreted; both checks below refuse any backslash left in the
            // text.
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string::npos)
                return false;
            i = close + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                return false;
            for (std::size_t k = i; k < close + 2; ++k)
                text[k] = ' ';
            i = close + 2;
        } else {
            ++i;
        }
    }
    return true;
}

// Blanks the comments in a copy, splits it into declarations and tests each in turn. Empty input
// is accepted. The budget may be null; when given, its count goes on from earlier calls, so the
// limit covers all blocks that share it.
bool CheckSourceCssDeclarations(std::string_view input, std::string& error, CssBudget* budget)
{
    error.clear();
    std::string text(input);
    if (!BlankCssComments(text) || text.find_first_of("{}\\@") != std::string::npos)
        return CssFail(error, kEscapes);
    // Split at ';' outside quotes and parentheses.
    std::vector<std::string_view> pieces;
    // Semicolons inside parentheses or quotes belong to the value, so url(a;b) remains one piece
    // for the tests below.
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                return false;
            --depth;
        } else if (c == ';' && depth == 0) {
            pieces.push_back(std::string_view(text).substr(start, i - start));
            start = i + 1;
        }
    }
    // Reported only at the end, so a more specific error found in one of the pieces comes first.
    const bool unbalanced = quote || depth != 0;
    pieces.push_back(std::string_view(text).substr(start));
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const std::string_view piece = TrimCssBlank(pieces[index]);
        if (piece.empty()) {
            // Only the last piece may be empty. "fill:red;" splits into "fill:red" and an empty
            // end and passes, whereas "fill:red;;stroke:blue" has an empty middle and fails.
            if (index + 1 < pieces.size())
                return CssFail(error, kEmpty);
            continue;
        }
        if (budget) {
            if (++budget->declarations > kMaxCssDeclarations) {
                budget->exceeded = true;
                return CssFail(error, kDeclarationBudget);
            }
        }
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string name = CssLower(TrimCssBlank(piece.substr(0, colon)));
        const std::string_view value = TrimCssBlank(piece.substr(colon + 1));
        // Names are already lower case, so ALL is caught as well. The substring tests also cover
        // longer names such as animation-delay and -webkit-transition. Any '!' refuses the value,
        // even inside quotes.
        if (value.empty() || name == "all" || name.find("animation") != std::string::npos ||
            name.find("transition") != std::string::npos || value.find('!') != std::string_view::npos ||
            value.find("var(") != std::string_view::npos)
            return CssFail(error, kReset);
        std::size_t pos = 0;
        while ((pos = value.find("url(", pos)) != std::string_view::npos) {
            const std::size_t close = value.find(')', pos + 4);
            if (close == std::string_view::npos)
                return false;
            // Blanks go first, then one pair of matching quotes: url( '#grad' ) is reduced to
            // #grad.
            std::string_view reference = TrimCssBlank(value.substr(pos + 4, close - pos - 4));
            if (reference.size() >= 2 && (reference.front() == '"' || reference.front() == '\'') &&
                reference.back() == reference.front())
                reference = reference.substr(1, reference.size() - 2);
            // Needs '#' and at least one more character, so url(#) is refused too.
            if (reference.size() < 2 || reference[0] != '#')
                return CssFail(error, kExternal);
            pos = close + 1;
        }
    }
    return !unbalanced;
}

// Accepts an optional type name or '*', followed by class and ID parts without blanks. "rect.a#b"
// passes with two parts; "g rect", "a>b" and "a:hover" stop at a character that is neither '.' nor
// '#'.
bool IsSimpleCssSelector(std::string_view input)
{
    const std::string_view selector = TrimCssBlank(input);
    if (selector.empty())
        return false;
    std::size_t pos = 0;
    if (selector[0] == '*') {
        pos = 1;
    } else if (selector[0] != '.' && selector[0] != '#') {
        while (pos < selector.size() && IsCssNameChar(selector[pos]))
            ++pos;
        if (pos == 0)
            return false;
    }
    int parts = 0;
    while (pos < selector.size()) {
        if (selector[pos] != '.' && selector[pos] != '#')
            return false;
        if (++parts > kMaxCssSelectorParts)
            return false;
        // Steps over the '.' or '#' and remembers where the name begins, so that a bare marker, as
        // in "rect.", is recognised as an empty name.
        const std::size_t nameStart = ++pos;
        while (pos < selector.size() && IsCssNameChar(selector[pos]))
            ++pos;
        if (pos == nameStart)
            return false;
    }
    return true;
}

// Takes the sheet rule by rule, checking the block before its selectors, and charges the budget as
// it goes. The budget is not reset here, so its limits span every sheet passed with the same
// object.
bool CheckSourceStyleSheet(std::string_view input, std::string& error, CssBudget& budget)
{
    error.clear();
    std::string text(input);
    if (!BlankCssComments(text) || text.find_first_of("@\\") != std::string::npos)
        return CssFail(error, kSheetEscapes);
    std::size_t pos = 0;
    while (!TrimCssBlank(std::string_view(text).substr(pos)).empty()) {
        const std::size_t open = text.find('{', pos);
        const std::size_t close = text.find('}', pos);
        // Catches text without a block as well as a stray '}' before the next '{'. A nested '{'
        // falls inside the block and is refused by the declaration check.
        if (open == std::string::npos || close == std::string::npos || close < open)
            return false;
        const std::string_view block = std::string_view(text).substr(open + 1, close - open - 1);
        const std::uint64_t before = budget.declarations;
        if (!CheckSourceCssDeclarations(block, error, &budget))
            return false;
        // Declarations are counted once per block, but the estimates below charge them again for
        // each selector in the list.
        const std::uint64_t added = budget.declarations - before;
        const std::string_view selectors = std::string_view(text).substr(pos, open - pos);
        std::vector<std::string_view> list;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = selectors.find(',', start);
            list.push_back(selectors.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                   : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        // The whole list is checked before any of it is charged. An empty entry, as in
        // "a,{fill:red}", fails here.
        for (std::string_view selector : list)
            if (!IsSimpleCssSelector(selector))
                return CssFail(error, kSelector);
        for (std::string_view selector : list) {
            ++budget.selectors;
            // Tested before adding, so the visit and byte totals never pass their limits. The
            // `exceeded` flag lets a caller tell an exhausted budget from a syntax refusal.
            if (budget.selectors > kMaxCssSelectors || added >= kMaxCssVisits ||
                budget.estimatedVisits + added + 1 > kMaxCssVisits || block.size() > kMaxCssExpandedBytes ||
                budget.expandedBytes + selector.size() + block.size() > kMaxCssExpandedBytes) {
                budget.exceeded = true;
                return CssFail(error, kExpansion);
            }
            // For "a,b{fill:red;stroke:blue}", each selector adds 2 + 1 = 3 visits and 1 + 20 = 21
            // bytes, making 6 and 42 for the rule.
            budget.estimatedVisits += added + 1;
            budget.expandedBytes += selector.size() + block.size();
        }
        pos = close + 1;
    }
    return true;
}

}  // namespace swstyles

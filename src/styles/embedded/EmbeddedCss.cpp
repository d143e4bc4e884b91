/*
 * Turns embedded style sheet text into a list of class rules and back, accepting a narrow CSS
 * subset: simple .ClassName selectors, plain property values, local url(#id) references and
 * rgb/rgba colours. ReadStyleSheet goes through ParseStyleSheet, which blanks comments with
 * PrepareCssText, cuts the text into blocks, hands each body to ParseDeclarations, then marks
 * which rules are editable and validates the whole list. Blanking keeps the byte count, so an
 * offset found in the prepared text also points into the original. Failures return false with a
 * Diagnostic, and the parsers replace the caller's list only after everything has passed.
 * FormatStyleSheet writes rules back as text.
 */
#include "styles/embedded/EmbeddedCss.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace swsvgstyles {

namespace {

constexpr const char* kInvalidCss = "embedded_styles.invalid_css";
constexpr const char* kUnsupportedCss = "embedded_styles.unsupported_css";
constexpr const char* kLimit = "embedded_styles.limit";

// Tab, line feed, carriage return and form feed pass, matching IsCssSpace; vertical tab does not.
// Bytes from 0x80 up pass too, so UTF-8 text is not refused here.
bool IsControl(unsigned char c) { return c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char LowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Accepts names that are already lowercase, which is why ParseDeclarations lowers them first. One
// leading hyphen is allowed, as in -webkit-x, but custom properties such as --x are refused.
bool IsValidPropertyName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxPropertyNameBytes || name.substr(0, 2) == "--")
        return false;
    // The character after the optional hyphen must be a letter, so "-" alone and "-1a" both fail.
    std::size_t i = name[0] == '-' ? 1 : 0;
    if (i >= name.size() || !IsAsciiLetter(name[i]))
        return false;
    for (; i < name.size(); ++i) {
        const char c = name[i];
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_' && c != '-')
            return false;
    }
    return name == LowerAscii(name);
}

}  // namespace

bool Diagnostic::FailAt(std::string_view failCode, std::string_view failMessage, std::string_view text, std::size_t offset)
{
    code = failCode;
    message = failMessage;
    note = sw::TextNote();
    const std::size_t limit = std::min(offset, text.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < limit; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = 1 + (offset - lineStart);
    return false;
}

bool Diagnostic::Fail(std::string_view failCode, std::string_view failMessage)
{
    code = failCode;
    message = failMessage;
    note = sw::TextNote();
    line = 0;
    column = 0;
    return false;
}

// Keeps the translatable note and derives the plain message from it, so the two describe the same
// failure.
bool Diagnostic::Fail(std::string_view failCode, const sw::TextNote& failNote)
{
    sw::TextNote kept = failNote;  // the note may be this diagnostic's own
    code = failCode;
    message = sw::EnglishNote(kept);
    note = std::move(kept);
    line = 0;
    column = 0;
    return false;
}

// Successful checks call this so that a diagnostic reused from an earlier failure does not still
// look like one.
void Diagnostic::Clear() { *this = Diagnostic{}; }

bool IsCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Changes A to Z only, independent of locale; bytes of multi-byte UTF-8 characters stay as they
// are.
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerByte(c);
    return out;
}

// The result is a view into the caller's text and lives no longer than that text. Input made of
// spaces alone gives an empty view.
std::string_view TrimCssSpace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsCssSpace(text[begin]))
        ++begin;
    while (end > begin && IsCssSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Copies the text with comments overwritten by spaces, and refuses backslash escapes, control
// characters and unclosed quotes or comments. Because escapes are refused, later scanners can find
// the end of a quoted string by looking for the same quote character, with no escaped quotes to
// consider.
bool PrepareCssText(std::string_view text, std::string& prepared, Diagnostic& diagnostic)
{
    prepared.assign(text);
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (quote == 0 && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                return diagnostic.FailAt(kInvalidCss, SW_TEXT("The CSS comment is not closed."), text, i);
            // Whitespace inside the comment is kept and other bytes become spaces one for one.
            // Line feeds and length therefore survive, which keeps lines, columns and offsets
            // equal to those of the original.
            for (std::size_t k = i; k < end + 2; ++k)
                if (!IsCssSpace(prepared[k]))
                    prepared[k] = ' ';
            // Lands on the closing slash and the loop steps past it. The contents of a comment
            // thus skip the control and backslash checks below.
            i = end + 1;
            continue;
        }
        if (IsControl(c))
            return diagnostic.FailAt(kInvalidCss, SW_TEXT("A CSS control character is not supported."), text, i);
        if (c == '\\')
            return diagnostic.FailAt(kUnsupportedCss,
                                     SW_TEXT("Escaped CSS syntax is not supported by embedded styles."), text, i);
        if (quote != 0) {
            if (c == static_cast<unsigned char>(quote))
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = static_cast<char>(c);
        }
    }
    if (quote != 0)
        return diagnostic.FailAt(kInvalidCss, SW_TEXT("A quoted CSS value is not closed."), text, text.size());
    diagnostic.Clear();
    return true;
}

// Takes the text between the parentheses of url(...). One matching pair of quotes is removed, so "
// '#grad' " is read as #grad and accepted, while "#" alone, a path before the # or a space inside
// the name is refused.
bool IsLocalFragmentUrl(std::string_view argument)
{
    std::string_view text = TrimCssSpace(argument);
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    if (text.size() < 2 || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || std::string_view(" \"#'();<>\\{}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

// Checks one value without its priority: "!" outside quotes is refused, so the caller must have
// split off !important already. Failures carry no position. An empty value is reported under the
// limit code, together with oversized ones.
bool ValidateCssValue(std::string_view value, Diagnostic& diagnostic)
{
    if (value.empty() || value.size() > kMaxValueBytes)
        return diagnostic.Fail(kLimit, SW_TEXT("Use a nonempty CSS value no larger than 16 KiB."));
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (IsControl(c) || c == '\\')
            return diagnostic.Fail(kUnsupportedCss, SW_TEXT("CSS escapes and control characters are not supported."));
        if (quote != 0) {
            if (c == static_cast<unsigned char>(quote))
                quote = 0;
            // Quoted text is exempt from the delimiter and parenthesis rules below, though not
            // from the control and escape check above.
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = static_cast<char>(c);
        } else if (std::string_view("!;<>@{}").find(static_cast<char>(c)) != std::string_view::npos) {
            return diagnostic.Fail(kInvalidCss, SW_TEXT("The CSS value contains an unsupported delimiter."));
        } else if (c == ')') {
            if (depth == 0)
                return diagnostic.Fail(kInvalidCss, SW_TEXT("CSS parentheses are not balanced."));
            --depth;
        } else if (c == '(') {
            if (++depth > kMaxParenthesisDepth)
                return diagnostic.Fail(kLimit, SW_TEXT("CSS function nesting exceeds the supported limit."));
            // Walks back over name characters to find which function this parenthesis opens. In
            // "RGB(1,2,3)" the walk goes from index 3 to 0 and yields "rgb". A bare "(" yields an
            // empty name and is refused like an unknown function.
            std::size_t start = i;
            while (start > 0) {
                const char p = value[start - 1];
                if (!IsAsciiLetter(p) && !IsAsciiDigit(p) && p != '_' && p != '-')
                    break;
                --start;
            }
            const std::string name = LowerAscii(value.substr(start, i - start));
            if (name == "url") {
                // The argument runs to the first closing parenthesis. The main loop still
                // continues through it afterwards, so its quotes and parentheses are counted as
                // usual.
                const std::size_t close = value.find(')', i + 1);
                if (close == std::string_view::npos || !IsLocalFragmentUrl(value.substr(i + 1, close - i - 1)))
                    return diagnostic.Fail("embedded_styles.external_resource",
                                           SW_TEXT("Embedded styles accept only local url(#fragment) resources."));
            } else if (name != "rgb" && name != "rgba") {
                return diagnostic.Fail(
                    kUnsupportedCss,
                    SW_TEXT("CSS variables, expressions and unsupported functions require source editing."));
            }
        }
    }
    if (depth != 0 || quote != 0)
        return diagnostic.Fail(kInvalidCss, SW_TEXT("CSS quotes or parentheses are not balanced."));
    diagnostic.Clear();
    return true;
}

// Validates a whole list, whether parsed or built by a caller, stopping at the first failure.
bool ValidateDeclarations(const std::vector<Declaration>& declarations, Diagnostic& diagnostic)
{
    if (declarations.size() > kMaxDeclarations)
        return diagnostic.Fail(kLimit, SW_TEXT("The embedded stylesheet exceeds 16,384 declarations."));
    std::size_t budget = 0;
    for (const Declaration& declaration : declarations) {
        if (!IsValidPropertyName(declaration.name))
            return diagnostic.Fail("embedded_styles.invalid_property",
                                   SW_TEXT("Use an unescaped lowercase CSS property name."));
        if (!ValidateCssValue(declaration.value, diagnostic))
            return false;
        const std::string& name = declaration.name;
        // The two searches match anywhere in the name, so prefixed forms such as
        // -webkit-animation-name are refused as well.
        if (name == "all" || name == "behavior" || name == "-moz-binding" || name.find("animation") != std::string::npos ||
            name.find("transition") != std::string::npos)
            return diagnostic.Fail(kUnsupportedCss,
                                   SW_TEXT("CSS resets, animation and executable declarations are not supported."));
        // The 16 bytes cover what FormatDeclarations adds around a name and value, at most 15: a
        // separating space, ": ", " !important" and ";". For fill and red the charge is 4 + 3 + 16
        // = 23.
        budget += name.size() + declaration.value.size() + 16;
        if (budget > kMaxDeclarationListBytes)
            return diagnostic.Fail(kLimit, SW_TEXT("The embedded stylesheet exceeds 1 MiB."));
    }
    diagnostic.Clear();
    return true;
}

// Parses a list such as "fill: red; stroke: blue". Syntax errors found while splitting carry a
// position in `text`, those from ValidateDeclarations do not. `out` stays untouched on failure.
bool ParseDeclarations(std::string_view text, std::vector<Declaration>& out, Diagnostic& diagnostic)
{
    if (text.size() > kMaxDeclarationListBytes)
        return diagnostic.Fail(kLimit, SW_TEXT("The CSS declaration list exceeds 1 MiB."));
    std::string prepared;
    if (!PrepareCssText(text, prepared, diagnostic))
        return false;
    std::vector<Declaration> parsed;
    char quote = 0;
    int depth = 0;
    std::size_t segmentStart = 0;
    // Runs one step past the end and treats that step as a semicolon, so a last declaration
    // without one is still stored.
    for (std::size_t i = 0; i <= prepared.size(); ++i) {
        const bool atEnd = i == prepared.size();
        const char c = atEnd ? ';' : prepared[i];
        if (!atEnd && quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (!atEnd && (c == '\'' || c == '"')) {
            quote = c;
        } else if (!atEnd && c == '(') {
            if (++depth > kMaxParenthesisDepth)
                return diagnostic.FailAt(kLimit, SW_TEXT("CSS function nesting exceeds the supported limit."), text, i);
        } else if (!atEnd && c == ')') {
            if (depth == 0)
                return diagnostic.FailAt(kInvalidCss, SW_TEXT("CSS parentheses are not balanced."), text, i);
            --depth;
        } else if (c == ';' && (depth == 0 || atEnd)) {
            // Leaves the unbalanced case to the check after the loop, which reports it at the end
            // of the text.
            if (atEnd && (depth != 0 || quote != 0))
                break;
            const std::string_view segment = std::string_view(prepared).substr(segmentStart, i - segmentStart);
            const std::size_t declarationStart = segmentStart;
            segmentStart = i + 1;
            const std::string_view trimmed = TrimCssSpace(segment);
            // Stray semicolons and blank stretches are skipped, so ";;" and an empty text are
            // valid and add nothing.
            if (trimmed.empty())
                continue;
            // Splitting at the first colon leaves later ones in the value.
            const std::size_t colon = trimmed.find(':');
            if (colon == std::string_view::npos)
                return diagnostic.FailAt(kInvalidCss, SW_TEXT("A CSS declaration needs a property and colon."), text,
                                         declarationStart);
            Declaration declaration;
            declaration.name = LowerAscii(TrimCssSpace(trimmed.substr(0, colon)));
            std::string_view value = TrimCssSpace(trimmed.substr(colon + 1));
            // The priority is matched without regard to case or surrounding spaces: "red !
            // IMPORTANT" gives the value "red" with the flag set. Other words after the mark are
            // an error.
            const std::size_t bang = value.rfind('!');
            if (bang != std::string_view::npos) {
                if (LowerAscii(TrimCssSpace(value.substr(bang + 1))) != "important")
                    return diagnostic.FailAt(kInvalidCss, SW_TEXT("The CSS priority must be !important."), text,
                                             declarationStart);
                declaration.important = true;
                value = TrimCssSpace(value.substr(0, bang));
            }
            declaration.value = value;
            parsed.push_back(std::move(declaration));
            // Checked after each addition so that an oversized list stops here instead of being
            // collected in full.
            if (parsed.size() > kMaxDeclarations)
                return diagnostic.FailAt(kLimit, SW_TEXT("The embedded stylesheet exceeds 16,384 declarations."), text,
                                         i);
        }
    }
    if (depth != 0 || quote != 0)
        return diagnostic.FailAt(kInvalidCss, SW_TEXT("CSS quotes or parentheses are not balanced."), text,
                                 text.size());
    if (!ValidateDeclarations(parsed, diagnostic))
        return false;
    out = std::move(parsed);
    return true;
}

// Writes the list on one line in its given order, for example "fill: red; stroke: blue
// !important;". An empty list gives an empty string.
std::string FormatDeclarations(const std::vector<Declaration>& declarations)
{
    std::string out;
    for (const Declaration& declaration : declarations) {
        if (!out.empty())
            out += ' ';
        out += declaration.name;
        out += ": ";
        out += declaration.value;
        if (declaration.important)
            out += " !important";
        out += ';';
    }
    return out;
}

// The properties a rule may contain and still be editable; SourceManagedReason relies on this
// list. Comparison is case-sensitive, so names must be lowercase. The transparent comparator lets
// the lookup use the view without building a string.
bool IsStyleProperty(std::string_view name)
{
    static const std::set<std::string, std::less<>> properties = {
        "fill",        "stroke",         "color",           "opacity",           "fill-opacity",
        "stroke-opacity", "fill-rule",   "stroke-width",    "stroke-linecap",    "stroke-linejoin",
        "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset"};
    return properties.find(name) != properties.end();
}

// Stricter than CSS: ASCII only and no escapes. "a1", "_x" and "-a" pass; "-", "--a", "-1" and
// "1a" do not.
bool IsValidClassName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxClassNameBytes)
        return false;
    std::size_t i = 0;
    if (name[0] == '-') {
        if (name.size() < 2 || name[1] == '-')
            return false;
        i = 1;
    }
    if (!IsAsciiLetter(name[i]) && name[i] != '_')
        return false;
    for (++i; i < name.size(); ++i) {
        const char c = name[i];
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_' && c != '-')
            return false;
    }
    return true;
}

// Returns the lowest free number, so gaps are filled: with embedded-rule-1 and embedded-rule-3 in
// use the result is embedded-rule-2. When the numbers run out it returns an empty string, which
// ValidateRules refuses as an identity.
std::string NewRuleIdentity(const std::vector<Rule>& rules)
{
    std::set<std::string, std::less<>> used;
    for (const Rule& rule : rules)
        used.insert(rule.identity);
    for (int n = 1; n <= kMaxRuleIdentityNumber; ++n) {
        std::string candidate = "embedded-rule-" + std::to_string(n);
        if (used.find(candidate) == used.end())
            return candidate;
    }
    return {};
}

// Looks at one rule alone and gives the first reason found in declaration order; an empty result
// means the rule can be edited. Repeats across rules are handled by MarkSourceManagedRules.
std::string SourceManagedReason(const Rule& rule)
{
    std::set<std::string, std::less<>> seen;
    for (const Declaration& declaration : rule.declarations) {
        if (declaration.important)
            return SW_TEXT("Important declarations are managed in the SVG source.");
        if (!IsStyleProperty(declaration.name))
            return SW_TEXT("This rule contains properties managed in the SVG source.");
        if (!seen.insert(declaration.name).second)
            return SW_TEXT("Repeated declarations are managed in the SVG source.");
    }
    return {};
}

// Needs the complete list, since a later rule for the same class changes the answer for an earlier
// one. Counting first means that with two .a rules both become read-only, not just the second. Run
// it again after rules are added or removed, or the flags go stale.
void MarkSourceManagedRules(std::vector<Rule>& rules)
{
    std::map<std::string, std::size_t, std::less<>> counts;
    for (const Rule& rule : rules)
        ++counts[rule.className];
    for (Rule& rule : rules) {
        rule.sourceManagedReason = counts[rule.className] >= 2
                                       ? std::string(SW_TEXT("Repeated class rules are managed in the SVG source."))
                                       : SourceManagedReason(rule);
        rule.editable = rule.sourceManagedReason.empty();
    }
}

// Applies the limits to the list as a whole. Declarations and bytes are summed over the rules, so
// rules that each pass alone can still fail together.
bool ValidateRules(const std::vector<Rule>& rules, Diagnostic& diagnostic)
{
    if (rules.size() > kMaxRules)
        return diagnostic.Fail(kLimit, SW_TEXT("The embedded stylesheet exceeds 1,024 rules."));
    std::set<std::string, std::less<>> identities;
    std::size_t declarations = 0;
    std::size_t budget = 0;
    for (const Rule& rule : rules) {
        // The insertion doubles as the duplicate test: it reports false when the identity was seen
        // before.
        if (rule.identity.empty() || rule.identity.size() > kMaxIdentityBytes || !identities.insert(rule.identity).second)
            return diagnostic.Fail("embedded_styles.invalid_identity",
                                   SW_TEXT("Embedded style rule identities must be nonempty and unique."));
        if (!IsValidClassName(rule.className))
            return diagnostic.Fail("embedded_styles.invalid_name",
                                   SW_TEXT("Use a simple class name beginning with a letter or underscore."));
        if (!ValidateDeclarations(rule.declarations, diagnostic))
            return false;
        declarations += rule.declarations.size();
        if (declarations > kMaxDeclarations)
            return diagnostic.Fail(kLimit, SW_TEXT("The embedded stylesheet exceeds 16,384 declarations."));
        // Measures the rule as FormatStyleSheet would write it. The 8 bytes cover the dot, " { "
        // and " }\n", which take 7.
        budget += FormatDeclarations(rule.declarations).size() + rule.className.size() + 8;
        if (budget > kMaxSheetBytes)
            return diagnostic.Fail(kLimit, SW_TEXT("The embedded stylesheet exceeds 1 MiB."));
    }
    diagnostic.Clear();
    return true;
}

// Appends the rules of one sheet to those already in `rules`, so several sheets can be read in
// turn into one list. On failure `rules` keeps its former contents.
bool ParseStyleSheet(std::string_view text, std::vector<Rule>& rules, Diagnostic& diagnostic)
{
    if (text.size() > kMaxSheetBytes)
        return diagnostic.Fail(kLimit, SW_TEXT("The embedded stylesheet exceeds 1 MiB."));
    // The incoming rules are checked before parsing, since new identities and the final totals
    // build on them.
    if (!ValidateRules(rules, diagnostic))
        return false;
    std::string prepared;
    if (!PrepareCssText(text, prepared, diagnostic))
        return false;
    // Work happens on a copy, which replaces the caller's list only after the last check.
    std::vector<Rule> working = rules;
    std::size_t pos = 0;
    while (true) {
        while (pos < prepared.size() && IsCssSpace(prepared[pos]))
            ++pos;
        if (pos >= prepared.size())
            break;
        // Everything up to the next brace is taken as the selector. At-rules, groups such as ".a,
        // .b", descendant selectors and a stray "}" therefore all fail the class name test below.
        const std::size_t open = prepared.find('{', pos);
        if (open == std::string::npos)
            return diagnostic.FailAt(kInvalidCss, SW_TEXT("A class style needs a declaration block."), text, pos);
        const std::string_view selector = TrimCssSpace(std::string_view(prepared).substr(pos, open - pos));
        if (selector.size() < 2 || selector[0] != '.' || !IsValidClassName(selector.substr(1)))
            return diagnostic.FailAt(
                "embedded_styles.unsupported_selector",
                SW_TEXT("This version preserves simple .ClassName selectors only. Review the original SVG "
                        "source or open an explicit flattened copy."),
                text, pos);
        char quote = 0;
        std::size_t close = std::string::npos;
        // Finds the closing brace, ignoring braces inside quotes. Comments are already blank in
        // the prepared text, so braces in them cannot end the block.
        for (std::size_t i = open + 1; i < prepared.size(); ++i) {
            const char c = prepared[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '{') {
                return diagnostic.FailAt(kInvalidCss, SW_TEXT("Nested CSS blocks are not supported."), text, i);
            } else if (c == '}') {
                close = i;
                break;
            }
        }
        if (close == std::string::npos)
            return diagnostic.FailAt(kInvalidCss, SW_TEXT("The CSS class declaration block is not closed."), text,
                                     open);
        Rule rule;
        // Computed against the working list, so it differs from the incoming rules and from those
        // added earlier in this loop.
        rule.identity = NewRuleIdentity(working);
        rule.className = selector.substr(1);
        // The original text, not the prepared one: the declaration parser
        // blanks comments itself and reports positions into what it was given.
        const std::string_view body = text.substr(open + 1, close - open - 1);
        Diagnostic inner;
        if (!ParseDeclarations(body, rule.declarations, inner)) {
            // No position to translate, so only the code and message are passed on.
            if (inner.line == 0)
                return diagnostic.Fail(inner.code, inner.message);
            std::uint64_t line = 1;
            std::uint64_t column = 1;
            std::size_t k = open + 1;
            while (k < close && !(line == inner.line && column == inner.column)) {
                if (text[k] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
                ++k;
            }
            return diagnostic.FailAt(inner.code, inner.message, text, k);
        }
        working.push_back(std::move(rule));
        if (working.size() > kMaxRules)
            return diagnostic.FailAt(kLimit, SW_TEXT("The embedded stylesheet exceeds 1,024 rules."), text, pos);
        pos = close + 1;
    }
    // Must wait until the last rule is in, because repeats are counted over earlier and new rules
    // together.
    MarkSourceManagedRules(working);
    if (!ValidateRules(working, diagnostic))
        return false;
    rules = std::move(working);
    return true;
}

// Reads a sheet on its own: starting from an empty list, identities begin at embedded-rule-1, and
// `out` is replaced rather than extended.
bool ReadStyleSheet(std::string_view text, std::vector<Rule>& out, Diagnostic& diagnostic)
{
    std::vector<Rule> rules;
    if (!ParseStyleSheet(text, rules, diagnostic))
        return false;
    out = std::move(rules);
    return true;
}

// Writes one rule per line. Identities and the editable state are not part of the text, so reading
// it back assigns them anew.
std::string FormatStyleSheet(const std::vector<Rule>& rules)
{
    std::string out;
    // The first pass writes rules with declarations, the second those without, each in list order.
    // An empty .a followed by .b with fill: red comes out with .b first. Moving empty rules last
    // does not affect the cascade, as they set nothing.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Rule& rule : rules) {
            if (rule.declarations.empty() != (pass == 1))
                continue;
            out += '.';
            out += rule.className;
            out += " { ";
            out += FormatDeclarations(rule.declarations);
            out += " }\n";
        }
    }
    return out;
}

// Splits a class attribute at CSS whitespace, keeping order and duplicates: " a  b a" gives a, b,
// a. Tokens are not checked against IsValidClassName, and a blank value gives an empty list.
std::vector<std::string> SplitClassList(std::string_view value)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsCssSpace(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !IsCssSpace(value[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(value.substr(start, i - start));
    }
    return tokens;
}

}  // namespace swsvgstyles

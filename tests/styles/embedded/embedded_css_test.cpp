/*
 * Feeds literal CSS text to the embedded style parser and compares what comes back: declaration
 * lists, whole sheets, class names, class lists and single values. A refusal is checked through
 * the diagnostic it fills in, so message texts, codes and positions are held fixed here. Sheet
 * parsing appends to the caller's rule list and numbers new rules around the identities already
 * there, which is why some tests fill that list beforehand. Parsed results also go through the
 * formatters, which write one normal spelling whatever the spacing of the input.
 */
#include <gtest/gtest.h>

#include "styles/embedded/EmbeddedCss.h"

using namespace swsvgstyles;

TEST(EmbeddedCss, DeclarationListsParseOrFailWithTheirMessage)
{
    struct Case {
        const char* text;
        const char* message;  // empty: parses
        // Compared only when the text parses, so the 0 in a failing row says nothing about the
        // list.
        std::size_t count;
    };
    // Stray semicolons and lone comments add no declaration, and a semicolon or brace inside
    // quotes does not end the value. Eight nested rgb( calls still parse; the ninth is refused.
    const Case cases[] = {
        {"fill:red", "", 1},
        {";;fill:red;;", "", 1},
        {"", "", 0},
        {" /* only */ ", "", 0},
        {"fill: url( '#a' )", "", 1},
        {"fill: URL(#a)", "", 1},
        {"fill: rgb(1, 2, 3); stroke: RGBA(1,2,3,.5)", "", 2},
        {"font-family: 'a;}b'", "", 1},
        {"fill: url(a.svg#b)", "Embedded styles accept only local url(#fragment) resources.", 0},
        {"fill: url(#)", "Embedded styles accept only local url(#fragment) resources.", 0},
        {"fill: url(#a", "CSS quotes or parentheses are not balanced.", 0},
        {"fill: var(--x)", "CSS variables, expressions and unsupported functions require source editing.", 0},
        {"fill: (1)", "CSS variables, expressions and unsupported functions require source editing.", 0},
        {"fill: red ! importantly", "The CSS priority must be !important.", 0},
        {"fill:", "Use a nonempty CSS value no larger than 16 KiB.", 0},
        {"--x: 1", "Use an unescaped lowercase CSS property name.", 0},
        {"animation-name: a", "CSS resets, animation and executable declarations are not supported.", 0},
        {"-webkit-transition: a", "CSS resets, animation and executable declarations are not supported.", 0},
        {"fill: 'a\\b'", "Escaped CSS syntax is not supported by embedded styles.", 0},
        {"fill: red /* open", "The CSS comment is not closed.", 0},
        {"red", "A CSS declaration needs a property and colon.", 0},
        {"fill: rgb(rgb(rgb(rgb(rgb(rgb(rgb(rgb(1))))))))", "", 1},
        {"fill: rgb(rgb(rgb(rgb(rgb(rgb(rgb(rgb(rgb(1)))))))))", "CSS function nesting exceeds the supported limit.", 0},
    };
    for (const Case& c : cases) {
        std::vector<Declaration> out;
        Diagnostic diagnostic;
        const bool ok = ParseDeclarations(c.text, out, diagnostic);
        EXPECT_EQ(ok, c.message[0] == '\0') << c.text;
        // A parsed row expects an empty message, so this also checks that success reports nothing.
        EXPECT_EQ(diagnostic.message, c.message) << c.text;
        if (ok) {
            EXPECT_EQ(out.size(), c.count) << c.text;
        }
    }
}

TEST(EmbeddedCss, NamesAreLoweredAndPriorityRead)
{
    std::vector<Declaration> out;
    Diagnostic diagnostic;
    // Names are lowered but values keep their case, so FILL becomes fill while Red stays Red. The
    // priority is read apart from the value, and a space after the exclamation mark is allowed.
    ASSERT_TRUE(ParseDeclarations("FILL: Red; stroke: blue ! IMPORTANT; opacity: 1 /*x*/ ;", out, diagnostic));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].name, "fill");
    EXPECT_EQ(out[0].value, "Red");
    EXPECT_TRUE(out[1].important);
    EXPECT_EQ(out[1].value, "blue");
    EXPECT_EQ(out[2].value, "1");
    EXPECT_EQ(FormatDeclarations(out), "fill: Red; stroke: blue !important; opacity: 1;");
}

TEST(EmbeddedCss, SheetsParseMarkAndWriteBack)
{
    std::vector<Rule> rules;
    Diagnostic diagnostic;
    ASSERT_TRUE(ParseStyleSheet(".a{fill:red}.b{}", rules, diagnostic));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].identity, "embedded-rule-1");
    EXPECT_EQ(rules[1].identity, "embedded-rule-2");
    EXPECT_TRUE(rules[0].editable && rules[1].editable);
    // The rules go in as .b, .a and still come out as .a, .b, so the written order does not follow
    // the vector. A rule with no declarations is kept and written as an empty block.
    EXPECT_EQ(FormatStyleSheet({rules[1], rules[0]}), ".a { fill: red; }\n.b {  }\n");

    std::vector<Rule> marked;
    ASSERT_TRUE(ReadStyleSheet(".a{fill:red}.a{stroke:red}.c{font-size:2px}.d{fill:red;fill:blue}", marked, diagnostic));
    EXPECT_EQ(marked[0].sourceManagedReason, "Repeated class rules are managed in the SVG source.");
    EXPECT_EQ(marked[1].sourceManagedReason, "Repeated class rules are managed in the SVG source.");
    EXPECT_EQ(marked[2].sourceManagedReason, "This rule contains properties managed in the SVG source.");
    EXPECT_EQ(marked[3].sourceManagedReason, "Repeated declarations are managed in the SVG source.");

    // Numbers 1 and 3 are taken, so .p gets the gap at 2 and .q goes on to 4. The new rules land
    // behind the two given ones.
    std::vector<Rule> gaps(2);
    gaps[0].identity = "embedded-rule-1";
    gaps[0].className = "x";
    gaps[1].identity = "embedded-rule-3";
    gaps[1].className = "y";
    ASSERT_TRUE(ParseStyleSheet(".p{}.q{}", gaps, diagnostic));
    EXPECT_EQ(gaps[2].identity, "embedded-rule-2");
    EXPECT_EQ(gaps[3].identity, "embedded-rule-4");
}

TEST(EmbeddedCss, SheetFailuresLeaveTheListAndCarryPositions)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const char* selector =
        "This version preserves simple .ClassName selectors only. Review the original SVG source or open an explicit "
        "flattened copy.";
    const Case cases[] = {
        {"svg{fill:red}", selector},         {".a .b{fill:red}", selector},   {".a:hover{fill:red}", selector},
        {".a,.b{fill:red}", selector},       {"#a{fill:red}", selector},      {"@media print{.a{fill:red}}", selector},
        {".a{.b{fill:red}}", "Nested CSS blocks are not supported."},
        {".a", "A class style needs a declaration block."},
        {".a{fill:red", "The CSS class declaration block is not closed."},
    };
    for (const Case& c : cases) {
        // One rule is in the list beforehand, so a failed parse that appended a partial result or
        // cleared the list would change the size.
        std::vector<Rule> rules(1);
        rules[0].identity = "embedded-rule-1";
        rules[0].className = "keep";
        Diagnostic diagnostic;
        EXPECT_FALSE(ParseStyleSheet(c.text, rules, diagnostic)) << c.text;
        EXPECT_EQ(diagnostic.message, c.message) << c.text;
        EXPECT_EQ(rules.size(), 1u);
    }
    std::vector<Rule> rules;
    Diagnostic diagnostic;
    EXPECT_FALSE(ParseStyleSheet(".a{\n  fill: red )}", rules, diagnostic));
    EXPECT_EQ(diagnostic.message, "CSS parentheses are not balanced.");
    // Line and column count from 1. The second line holds two spaces, fill:, a space, red and a
    // space in columns 1 to 12, which puts the stray parenthesis at 13.
    EXPECT_EQ(diagnostic.line, 2u);
    EXPECT_EQ(diagnostic.column, 13u);
}

TEST(EmbeddedCss, ClassNamesAndClassLists)
{
    // 256 characters are still accepted; the bad list adds one more to reach 257.
    const std::string longest(256, 'a');
    for (const std::string& good : {std::string("a"), std::string("_x"), std::string("-a1"), longest})
        EXPECT_TRUE(IsValidClassName(good)) << good;
    for (const std::string& bad : {std::string(), std::string("-"), std::string("--a"), std::string("1a"), longest + "a"})
        EXPECT_FALSE(IsValidClassName(bad)) << bad;
    // Tab, newline, form feed and carriage return separate names as a space does, and a run of
    // them yields no empty name.
    EXPECT_EQ(SplitClassList(" a\t\nb\f\rc  "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitClassList("").empty());
}

TEST(EmbeddedCss, ValueSizeAndResourceCodes)
{
    Diagnostic diagnostic;
    EXPECT_TRUE(ValidateCssValue(std::string(kMaxValueBytes, 'a'), diagnostic));
    EXPECT_FALSE(ValidateCssValue(std::string(kMaxValueBytes + 1, 'a'), diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.limit");
    EXPECT_FALSE(ValidateCssValue("url(a.svg#b)", diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.external_resource");
    // The fragment is local here, but an unclosed url( falls under the resource code too.
    EXPECT_FALSE(ValidateCssValue("url(#a", diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.external_resource");
}

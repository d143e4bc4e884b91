// The CSS screen applied to SVG sources before a style edits their text.
#include <gtest/gtest.h>

#include <string>

#include "styles/library/SourceCss.h"

namespace {

using namespace swstyles;

const std::string kEmptyText = "Empty CSS declarations are not supported by the SVG renderer.";
const std::string kResetText =
    "CSS reset, animation, variables and important declarations cannot be applied faithfully by the SVG renderer.";

// A refusal with an empty error is a result of its own: the list is malformed, but the check gives
// no specific reason, as with an unclosed parenthesis or a missing colon.
TEST(SourceCss, DeclarationLists)
{
    // One trailing semicolon is fine, while a blank between two semicolons counts as an empty
    // declaration. A semicolon inside quotes does not separate, so the font-family case is a
    // single declaration.
    struct Case {
        std::string css;
        bool ok;
        std::string error;
    } cases[] = {
        {"fill:red;", true, ""},
        {"", true, ""},
        {"fill:red;;stroke:blue", false, kEmptyText},
        {"fill:red; ; ", false, kEmptyText},
        {"fill:url(#g)", true, ""},
        {"fill:url('#g')", true, ""},
        {"fill:url(a.svg#g)", false, "External CSS resources are not supported."},
        {"fill:url(#g", false, ""},
        {"fill:red !important", false, kResetText},
        {"fill:var(--x)", false, kResetText},
        {"all:unset", false, kResetText},
        {"animation-name:a", false, kResetText},
        {"transition:all 1s", false, kResetText},
        {"--x:1", true, ""},
        {"fill:", false, kResetText},
        {"fill:red /* note */", true, ""},
        {"fill:red /* note", false, "CSS escapes, at-rules or nested declarations cannot be mapped safely."},
        {"fill:\\72 ed", false, "CSS escapes, at-rules or nested declarations cannot be mapped safely."},
        {"fill:red}", false, "CSS escapes, at-rules or nested declarations cannot be mapped safely."},
        {"fill red", false, ""},
        {"fill:a)", false, ""},
        {"font-family:'a;b'", true, ""},
    };
    for (const Case& c : cases) {
        // Starts with old text so that accepted cases also show that the check clears the error.
        std::string error = "stale";
        // The null budget leaves declarations uncounted; the budget test below passes a real one.
        EXPECT_EQ(CheckSourceCssDeclarations(c.css, error, nullptr), c.ok) << c.css;
        EXPECT_EQ(error, c.error) << c.css;
    }
}

TEST(SourceCss, StyleSheets)
{
    struct Case {
        std::string css;
        bool ok;
        std::string error;
    } cases[] = {
        {"path.a, #b, *, g.c.d { fill: red }", true, ""},
        {"g > path { fill: red }", false, "Only simple type, class, ID and universal CSS selectors can be mapped safely."},
        {"a:hover { fill: red }", false, "Only simple type, class, ID and universal CSS selectors can be mapped safely."},
        {"[x] { }", false, "Only simple type, class, ID and universal CSS selectors can be mapped safely."},
        {"@media print { a { fill: red } }", false, "CSS imports, at-rules and escaped selectors are not supported."},
        {"a { fill: red ", false, ""},
        {"} a {", false, ""},
        {"  ", true, ""},
    };
    for (const Case& c : cases) {
        // Budgets add up across calls, so each case gets a new one and cannot be affected by the
        // cases before it.
        CssBudget budget;
        std::string error;
        EXPECT_EQ(CheckSourceStyleSheet(c.css, error, budget), c.ok) << c.css;
        EXPECT_EQ(error, c.error) << c.css;
    }
    // A type name with 32 classes is still simple, and the 33rd class takes it over the limit.
    std::string selector = "g";
    for (int i = 0; i < 32; ++i)
        selector += ".c";
    EXPECT_TRUE(IsSimpleCssSelector(selector));
    EXPECT_FALSE(IsSimpleCssSelector(selector + ".c"));
}

TEST(SourceCss, Budgets)
{
    // Builds one rule with 4,096 selectors, which shows that the budget counts selectors and not
    // rules. The last comma is removed because it would leave an empty selector before the brace.
    std::string sheet;
    for (int i = 0; i < 4096; ++i)
        sheet += ".c" + std::to_string(i) + ",";
    sheet.pop_back();
    sheet += "{fill:red}";
    CssBudget budget;
    std::string error;
    EXPECT_TRUE(CheckSourceStyleSheet(sheet, error, budget)) << error;
    EXPECT_EQ(budget.selectors, 4096u);
    // A single selector in another sheet goes over the limit, because the budget object carries
    // the 4,096 already counted.
    EXPECT_FALSE(CheckSourceStyleSheet("p{fill:red}", error, budget));
    EXPECT_TRUE(budget.exceeded);
    EXPECT_EQ(error, "The SVG exceeds the Styles CSS expansion budget (4,096 selectors; 2,000,000 matching/declaration "
                     "visits; 32 MiB expanded rule text).");

    // The first list uses up all 32,768 declarations, and its final semicolon adds none. The next
    // call fails on its single declaration, since the count continues from there.
    CssBudget declarations;
    std::string list;
    for (int i = 0; i < 32768; ++i)
        list += "fill:red;";
    EXPECT_TRUE(CheckSourceCssDeclarations(list, error, &declarations));
    EXPECT_FALSE(CheckSourceCssDeclarations("fill:red", error, &declarations));
    EXPECT_TRUE(declarations.exceeded);
    EXPECT_EQ(error, "The SVG exceeds the Styles CSS declaration budget (32,768 declarations).");
}

TEST(SourceCss, BlankingKeepsOffsets)
{
    // The seven characters of the comment become seven spaces, so b stays at offset 8 and
    // positions found in the blanked text still fit the source. The quoted text only looks like a
    // comment and stays.
    std::string text = "a/* x */b'/* s */'";
    ASSERT_TRUE(BlankCssComments(text));
    EXPECT_EQ(text, "a       b'/* s */'");
    // A comment or quote that never closes is reported as a failure, as its end cannot be known.
    std::string open = "a/* x";
    EXPECT_FALSE(BlankCssComments(open));
    std::string quote = "'abc";
    EXPECT_FALSE(BlankCssComments(quote));
}

}  // namespace

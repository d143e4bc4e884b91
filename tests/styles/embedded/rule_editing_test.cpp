/*
 * Edits class attribute texts, rule lists and single rules, and compares the results along with
 * the diagnostics of refused edits. The rules come from short sheets read by one helper and are
 * then changed in place, so the steps inside a test build on one another and their order matters.
 * A refused edit has to leave the class text or the declarations as they were, which is why the
 * old text is compared again after a failure.
 */
#include <gtest/gtest.h>

#include "styles/embedded/RuleEditing.h"

using namespace swsvgstyles;

namespace {

// The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value,
// so after a failed read the test goes on with whatever rules were filled in.
std::vector<Rule> Sheet(const char* text)
{
    std::vector<Rule> rules;
    Diagnostic diagnostic;
    EXPECT_TRUE(ReadStyleSheet(text, rules, diagnostic)) << diagnostic.message;
    return rules;
}

}  // namespace

TEST(RuleEditing, ClassTokenEdits)
{
    struct Case {
        const char* before;
        char op;  // a add, r remove, n rename name to other
        const char* name;
        const char* other;
        const char* after;
        const char* message;  // empty: succeeds
    };
    // Shared by the three cases whose existing text holds a non-ASCII token: the whole attribute
    // is refused, even when the name to edit is a simple one.
    const char* grammar = "This class token cannot be edited using the supported simple-name grammar.";
    // An edit with nothing to do keeps the text byte for byte, so adding a to " a  b" leaves the
    // odd spaces, while a real change writes the tokens with single spaces. Remove takes out
    // repeats too: "a b a" without a is "b". Rename merges: "a b c a" with a renamed to b gives "b
    // c", with one b left in first place.
    const Case cases[] = {
        {" a  b", 'a', "c", "", "a b c", ""},
        {" a  b", 'a', "a", "", " a  b", ""},
        {"a b a", 'r', "a", "", "b", ""},
        {"a", 'r', "a", "", "", ""},
        {" a  b", 'r', "c", "", " a  b", ""},
        {"a b c a", 'n', "a", "b", "b c", ""},
        {"a b", 'n', "a", "a", "a b", ""},
        {"a b", 'n', "x", "y", "a b", ""},
        {"a \xC3\xA9", 'a', "b", "", "a \xC3\xA9", grammar},
        {"a \xC3\xA9", 'r', "a", "", "a \xC3\xA9", grammar},
        {"a \xC3\xA9", 'n', "a", "b", "a \xC3\xA9", grammar},
        {"a", 'a', "1x", "", "a", "The class name is not a supported simple CSS name."},
        {"a", 'n', "a", "--b", "a", "The class names are not supported simple CSS names."},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        Diagnostic diagnostic;
        bool ok = false;
        if (c.op == 'a')
            ok = AddClassToken(text, c.name, diagnostic);
        else if (c.op == 'r')
            ok = RemoveClassToken(text, c.name, diagnostic);
        else
            ok = RenameClassToken(text, c.name, c.other, diagnostic);
        // An empty expected message doubles as the expected success, so success must also leave
        // the diagnostic message empty.
        EXPECT_EQ(ok, c.message[0] == '\0') << c.before << ' ' << c.op << ' ' << c.name;
        EXPECT_EQ(diagnostic.message, c.message) << c.before;
        EXPECT_EQ(text, c.after) << c.before << ' ' << c.op << ' ' << c.name;
    }
}

TEST(RuleEditing, ClassAttributeLimits)
{
    // Tokens c0 to c127 put the text exactly at the limit. The trailing space stays in and shows
    // below whether the text was rewritten.
    std::string full;
    for (int i = 0; i < 128; ++i)
        full += "c" + std::to_string(i) + " ";
    Diagnostic diagnostic;
    std::string text = full;
    EXPECT_FALSE(AddClassToken(text, "extra", diagnostic));
    EXPECT_EQ(diagnostic.message, "An element may have at most 128 class tokens.");
    EXPECT_EQ(text, full);
    // The limit applies to the resulting tokens: c5 is already there, so the call succeeds on a
    // full attribute and changes nothing.
    EXPECT_TRUE(AddClassToken(text, "c5", diagnostic));
    EXPECT_EQ(text, full);

    std::vector<std::string> tokens;
    // This makes 129 tokens, one over the limit.
    EXPECT_FALSE(ParseClassTokens(full + "more", tokens, diagnostic));
    EXPECT_EQ(diagnostic.message, "An element may have at most 128 class tokens.");
    // Too long is refused before any token is looked at.
    EXPECT_FALSE(ParseClassTokens(std::string(kMaxClassAttributeBytes + 1, '1'), tokens, diagnostic));
    EXPECT_EQ(diagnostic.message, "An element has too many or too long class names.");
    EXPECT_TRUE(ParseClassTokens(std::string(256, 'a'), tokens, diagnostic));
}

TEST(RuleEditing, RuleListEdits)
{
    DocumentStyles styles;
    styles.rules = Sheet(".a{fill:red}.b{stroke:blue}");
    std::string identity;
    Diagnostic diagnostic;
    EXPECT_FALSE(CreateRule(styles, "a", {}, identity, diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.name_conflict");
    // The third field of a declaration is its important flag.
    ASSERT_TRUE(CreateRule(styles, "c", {{"fill", "red", true}}, identity, diagnostic));
    // The sheet gave identities 1 and 2 to its rules, so the created one takes 3.
    EXPECT_EQ(identity, "embedded-rule-3");
    EXPECT_FALSE(styles.rules.back().editable);

    // The copy gets a new class name and its own identity, and the lookup by that identity must
    // find the source rule's declarations.
    ASSERT_TRUE(DuplicateRule(styles, "embedded-rule-1", "d", identity, diagnostic));
    EXPECT_EQ(FindRuleByIdentity(styles, identity)->declarations[0].value, "red");
    EXPECT_FALSE(DuplicateRule(styles, "embedded-rule-99", "e", identity, diagnostic));
    EXPECT_EQ(diagnostic.message, "The icon style no longer exists.");

    std::vector<Rule> repeated = Sheet(".a{fill:red}.a{stroke:red}.b{}");
    // Class b already has a rule, so renaming a to b would join two roles and is refused. Renaming
    // a to the free name z goes through and changes both rules of that class, each keeping its
    // identity.
    EXPECT_FALSE(RenameRules(repeated, "a", "b", diagnostic));
    EXPECT_EQ(diagnostic.message, "Renaming must not merge distinct named style roles.");
    ASSERT_TRUE(RenameRules(repeated, "a", "z", diagnostic));
    EXPECT_EQ(repeated[0].className, "z");
    EXPECT_EQ(repeated[1].className, "z");
    EXPECT_EQ(repeated[1].identity, "embedded-rule-2");
    EXPECT_FALSE(RenameRules(repeated, "q", "r", diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.missing_rule");

    // Removing one of two repeated rules' class leaves the others marked again.
    std::vector<Rule> rules = Sheet(".a{fill:red}.a{stroke:red}.b{}");
    ASSERT_TRUE(RemoveRulesForClass(rules, "b", diagnostic));
    EXPECT_EQ(rules.size(), 2u);
    // Both remaining rules belong to class a and go in one call. Removing a class without rules
    // then succeeds, unlike renaming one, which reports missing_rule.
    ASSERT_TRUE(RemoveRulesForClass(rules, "a", diagnostic));
    EXPECT_TRUE(rules.empty());
    EXPECT_TRUE(RemoveRulesForClass(rules, "none", diagnostic));
}

TEST(RuleEditing, RuleProperties)
{
    // Class r has two rules, which makes rules[1] the refused case at the end of the property
    // edits.
    std::vector<Rule> rules = Sheet(".a{fill:red;opacity:1}.r{fill:red}.r{}");
    Diagnostic diagnostic;
    ASSERT_TRUE(SetRuleProperty(rules[0], "fill", std::string("blue"), diagnostic));
    EXPECT_EQ(FormatDeclarations(rules[0].declarations), "fill: blue; opacity: 1;");
    // A property already present is replaced where it stands, as fill was; a new one goes to the
    // end.
    ASSERT_TRUE(SetRuleProperty(rules[0], "stroke", std::string("red"), diagnostic));
    EXPECT_EQ(FormatDeclarations(rules[0].declarations), "fill: blue; opacity: 1; stroke: red;");
    // A null value removes the property, and removing one the rule does not have, here color,
    // still succeeds.
    ASSERT_TRUE(SetRuleProperty(rules[0], "color", std::nullopt, diagnostic));
    ASSERT_TRUE(SetRuleProperty(rules[0], "opacity", std::nullopt, diagnostic));
    EXPECT_EQ(FormatDeclarations(rules[0].declarations), "fill: blue; stroke: red;");
    EXPECT_FALSE(SetRuleProperty(rules[0], "font-size", std::string("2px"), diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.unsupported_property");
    EXPECT_FALSE(SetRuleProperty(rules[0], "fill", std::string("url(x.svg#a)"), diagnostic));
    EXPECT_EQ(FormatDeclarations(rules[0].declarations), "fill: blue; stroke: red;");
    EXPECT_FALSE(SetRuleProperty(rules[1], "fill", std::string("blue"), diagnostic));
    EXPECT_EQ(diagnostic.code, "embedded_styles.source_managed");

    Rule rule;
    // An important declaration beats a later plain one, so red wins over blue. With the flag
    // cleared, the last declaration wins.
    rule.declarations = {{"fill", "red", true}, {"fill", "blue", false}};
    EXPECT_EQ(EffectiveDeclarationValue(rule, "fill"), "red");
    rule.declarations[0].important = false;
    EXPECT_EQ(EffectiveDeclarationValue(rule, "fill"), "blue");
    EXPECT_EQ(EffectiveDeclarationValue(rule, "stroke"), std::nullopt);
}

TEST(RuleEditing, SuggestedNames)
{
    const std::vector<Rule> rules = Sheet(".Style{fill:red}.Style2{fill:red}");
    // Style and Style2 are taken, so counting goes on to 3. A wish that cannot be used, such as
    // one with a space or with 245 characters, falls back to the same numbered name, while a free
    // simple name comes back unchanged.
    EXPECT_EQ(SuggestClassName(rules, "Style"), "Style3");
    EXPECT_EQ(SuggestClassName(rules, "my style"), "Style3");
    EXPECT_EQ(SuggestClassName(rules, "accent"), "accent");
    EXPECT_EQ(SuggestClassName(rules, std::string(245, 'a')), "Style3");
}

/*
 * Edits class attribute text and the rule list of an icon as two separate layers; an operation
 * that renames or removes a class needs both, since neither touches the other. The token functions
 * parse the whole attribute, change the token list and join it again. The rule functions check the
 * existing list, build a changed copy and move it into place last. Success may also mean that
 * nothing had to change, for example when a token to add is already there.
 */
#include "styles/embedded/RuleEditing.h"

#include <algorithm>
#include <set>

namespace swsvgstyles {

namespace {

constexpr const char* kInvalidName = "embedded_styles.invalid_name";
constexpr const char* kNotSimpleName = SW_TEXT("The class name is not a supported simple CSS name.");
constexpr const char* kNotSimpleNames = SW_TEXT("The class names are not supported simple CSS names.");
constexpr const char* kTooManyTokens = SW_TEXT("An element may have at most 128 class tokens.");
constexpr const char* kMissingRule = SW_TEXT("The icon style no longer exists.");

// Writes exactly one space between tokens, so any other spacing in the original attribute is lost
// once a changed list is joined.
std::string JoinTokens(const std::vector<std::string>& tokens)
{
    std::string text;
    for (const std::string& token : tokens) {
        if (!text.empty())
            text += ' ';
        text += token;
    }
    return text;
}

// The comparison is exact, so names that differ only in case count as different classes.
bool UsesClass(const std::vector<Rule>& rules, std::string_view className)
{
    return std::any_of(rules.begin(), rules.end(), [&](const Rule& rule) { return rule.className == className; });
}

}  // namespace

// Accepts the attribute as a whole or not at all: one token outside the supported grammar blocks
// edits to its neighbours too. The output list is assigned only after each token has passed.
bool ParseClassTokens(std::string_view classText, std::vector<std::string>& tokens, Diagnostic& diagnostic)
{
    // The length is checked before splitting, which bounds the work spent on an oversized
    // attribute.
    if (classText.size() > kMaxClassAttributeBytes)
        return diagnostic.Fail("embedded_styles.limit", SW_TEXT("An element has too many or too long class names."));
    std::vector<std::string> split = SplitClassList(classText);
    if (split.size() > kMaxClassTokens)
        return diagnostic.Fail("embedded_styles.limit", kTooManyTokens);
    for (const std::string& token : split)
        if (!IsValidClassName(token))
            return diagnostic.Fail(
                kInvalidName, SW_TEXT("This class token cannot be edited using the supported simple-name grammar."));
    tokens = std::move(split);
    diagnostic.Clear();
    return true;
}

bool AddClassToken(std::string& classText, std::string_view className, Diagnostic& diagnostic)
{
    if (!IsValidClassName(className))
        return diagnostic.Fail(kInvalidName, kNotSimpleName);
    std::vector<std::string> tokens;
    if (!ParseClassTokens(classText, tokens, diagnostic))
        return false;
    // A token that is already present is a success, and the text keeps its original spacing
    // because it is not joined again.
    if (std::find(tokens.begin(), tokens.end(), className) != tokens.end())
        return true;
    // The test is for room for one more: 127 tokens may grow to 128, while 128 are refused.
    if (tokens.size() >= kMaxClassTokens)
        return diagnostic.Fail("embedded_styles.limit", kTooManyTokens);
    tokens.emplace_back(className);
    classText = JoinTokens(tokens);
    return true;
}

bool RemoveClassToken(std::string& classText, std::string_view className, Diagnostic& diagnostic)
{
    if (!IsValidClassName(className))
        return diagnostic.Fail(kInvalidName, kNotSimpleName);
    std::vector<std::string> tokens;
    if (!ParseClassTokens(classText, tokens, diagnostic))
        return false;
    // Every occurrence of the name is removed, not just the first. If there was none, the text
    // stays byte for byte as it was.
    const auto kept = std::remove(tokens.begin(), tokens.end(), className);
    if (kept != tokens.end()) {
        tokens.erase(kept, tokens.end());
        classText = JoinTokens(tokens);
    }
    return true;
}

bool RenameClassToken(std::string& classText, std::string_view oldName, std::string_view newName,
                      Diagnostic& diagnostic)
{
    if (!IsValidClassName(oldName) || !IsValidClassName(newName))
        return diagnostic.Fail(kInvalidName, kNotSimpleNames);
    std::vector<std::string> tokens;
    if (!ParseClassTokens(classText, tokens, diagnostic))
        return false;
    // An absent old name is not an error, so a caller can run this over elements that do not use
    // the class.
    if (oldName == newName || std::find(tokens.begin(), tokens.end(), oldName) == tokens.end())
        return true;
    std::vector<std::string> renamed;
    std::set<std::string, std::less<>> seen;
    for (std::string& token : tokens) {
        if (token == oldName)
            token = newName;
        // The new name may already be in the list, so repeats are dropped and the first position
        // is kept. Renaming old to new in "old x new" first gives new, x, new and then "new x".
        if (seen.insert(token).second)
            renamed.push_back(token);
    }
    classText = JoinTokens(renamed);
    return true;
}

// The result points into the rule vector and is valid only until that vector is changed or
// replaced. It is null when no rule has the identity.
const Rule* FindRuleByIdentity(const DocumentStyles& styles, std::string_view identity)
{
    for (const Rule& rule : styles.rules)
        if (rule.identity == identity)
            return &rule;
    return nullptr;
}

// Adds the rule at the end of the list, which also makes it the last in sheet order. The existing
// list has to pass validation first, so a list that is already invalid cannot be extended.
bool CreateRule(DocumentStyles& styles, std::string_view className, const std::vector<Declaration>& declarations,
                std::string& identity, Diagnostic& diagnostic)
{
    if (!ValidateRules(styles.rules, diagnostic))
        return false;
    if (!IsValidClassName(className))
        return diagnostic.Fail(kInvalidName, kNotSimpleName);
    if (UsesClass(styles.rules, className))
        return diagnostic.Fail("embedded_styles.name_conflict",
                               SW_TEXT("A style with this exact class name already exists in this icon."));
    std::vector<Rule> copy = styles.rules;
    Rule rule;
    rule.identity = NewRuleIdentity(styles.rules);
    rule.className = className;
    rule.declarations = declarations;
    copy.push_back(std::move(rule));
    // The marks are set over the whole copy, and validation follows so that it sees the list in
    // its final form.
    MarkSourceManagedRules(copy);
    if (!ValidateRules(copy, diagnostic))
        return false;
    // The identity has to be read before the move on the next line, which takes the rules out of
    // the copy.
    identity = copy.back().identity;
    styles.rules = std::move(copy);
    return true;
}

bool DuplicateRule(DocumentStyles& styles, std::string_view sourceIdentity, std::string_view className,
                   std::string& identity, Diagnostic& diagnostic)
{
    const Rule* source = FindRuleByIdentity(styles, sourceIdentity);
    if (!source)
        return diagnostic.Fail("embedded_styles.missing_rule", kMissingRule);
    // The source pointer refers into the list that CreateRule replaces, so the declarations are
    // copied out first. The duplicate lands at the end of the list and not beside its source.
    const std::vector<Declaration> declarations = source->declarations;
    return CreateRule(styles, className, declarations, identity, diagnostic);
}

// Several rules may share one class name, and they are renamed together. Class attributes that use
// the old name are not changed here; RenameClassToken does that for one element's text.
bool RenameRules(std::vector<Rule>& rules, std::string_view oldName, std::string_view newName,
                 Diagnostic& diagnostic)
{
    if (!ValidateRules(rules, diagnostic))
        return false;
    if (!IsValidClassName(oldName) || !IsValidClassName(newName))
        return diagnostic.Fail(kInvalidName, kNotSimpleNames);
    // Existence is tested before the equal-name shortcut, so renaming a missing rule to its own
    // name is still reported as missing.
    if (!UsesClass(rules, oldName))
        return diagnostic.Fail("embedded_styles.missing_rule", kMissingRule);
    if (oldName == newName)
        return true;
    // If a and b both have rules, renaming a to b would leave one class with the declarations of
    // both, and the two could not be told apart again.
    if (UsesClass(rules, newName))
        return diagnostic.Fail("embedded_styles.name_conflict",
                               SW_TEXT("Renaming must not merge distinct named style roles."));
    std::vector<Rule> copy = rules;
    for (Rule& rule : copy)
        if (rule.className == oldName)
            rule.className = newName;
    if (!ValidateRules(copy, diagnostic))
        return false;
    rules = std::move(copy);
    return true;
}

// A class without rules is a success here, unlike in RenameRules. The order of the remaining rules
// is kept, since it decides which declaration wins.
bool RemoveRulesForClass(std::vector<Rule>& rules, std::string_view className, Diagnostic& diagnostic)
{
    if (!ValidateRules(rules, diagnostic))
        return false;
    if (!IsValidClassName(className))
        return diagnostic.Fail(kInvalidName, kNotSimpleName);
    std::vector<Rule> copy;
    copy.reserve(rules.size());
    for (const Rule& rule : rules)
        if (rule.className != className)
            copy.push_back(rule);
    MarkSourceManagedRules(copy);
    rules = std::move(copy);
    return true;
}

// A value sets the property and an absent value removes it; removing a property that the rule does
// not have succeeds without effect.
bool SetRuleProperty(Rule& rule, std::string_view property, const std::optional<std::string>& value,
                     Diagnostic& diagnostic)
{
    if (!rule.editable || !SourceManagedReason(rule).empty())
        return diagnostic.Fail("embedded_styles.source_managed",
                               SW_TEXT("This rule must be edited in the SVG source."));
    if (!IsStyleProperty(property))
        return diagnostic.Fail("embedded_styles.unsupported_property",
                               SW_TEXT("This property is not supported by the visual style editor."));
    Rule copy = rule;
    auto found = std::find_if(copy.declarations.begin(), copy.declarations.end(),
                              [&](const Declaration& declaration) { return declaration.name == property; });
    if (value) {
        // Only the value is replaced, so an existing declaration keeps its place and its important
        // flag. A new one goes to the end and is not important.
        if (found != copy.declarations.end())
            found->value = *value;
        else
            copy.declarations.push_back(Declaration{std::string(property), *value, false});
    } else if (found != copy.declarations.end()) {
        copy.declarations.erase(found);
    }
    if (!ValidateDeclarations(copy.declarations, diagnostic))
        return false;
    rule = std::move(copy);
    return true;
}

std::optional<std::string> EffectiveDeclarationValue(const Rule& rule, std::string_view property)
{
    std::optional<std::string> value;
    bool important = false;
    for (const Declaration& declaration : rule.declarations) {
        // Follows the cascade within one rule: a later declaration replaces an earlier one unless
        // the earlier is important and the later is not. An important red followed by a plain blue
        // gives red, while two plain or two important ones give blue.
        if (declaration.name != property || (important && !declaration.important))
            continue;
        value = declaration.value;
        important = declaration.important;
    }
    return value;
}

std::string SuggestClassName(const std::vector<Rule>& rules, std::string_view base)
{
    // The length limit on the base leaves room for the digits added below. A base that is invalid
    // or too long is replaced by a fixed stem instead of being shortened.
    const std::string stem =
        IsValidClassName(base) && base.size() <= kMaxSuggestionBaseBytes ? std::string(base) : std::string("Style");
    if (!UsesClass(rules, stem))
        return stem;
    // Numbering starts at 2 because the bare stem counts as the first. With Style and Style2
    // taken, the result is Style3.
    for (int suffix = 2; suffix <= kLastSuggestionSuffix; ++suffix) {
        std::string candidate = stem + std::to_string(suffix);
        if (!UsesClass(rules, candidate))
            return candidate;
    }
    return {};
}

}  // namespace swsvgstyles

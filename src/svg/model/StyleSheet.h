// Style sheets and style attributes, selectors and the cascade.
//
// Values meet in SVGElement::setAttribute by specificity: markup 1, sheet
// rules 16 (applied in order of selector weight, then position), style
// attribute 256, "!important" rules and program edits 4096.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/Element.h"

namespace wxlunasvg {

// Nesting bound for ":not(...)" inside selectors.
constexpr int kMaxSelectorNesting = 16;
// Matching work (elements tried against rules and candidates walked) one
// application of a sheet may spend: every rule meets every element, so a
// hostile sheet could otherwise take hours. Past it the rest of the tree
// keeps its own attributes.
constexpr std::size_t kMaxStyleMatchWork = 50000000;

enum class Combinator : std::uint8_t { Descendant, Child, NextSibling, FollowingSibling };

struct AttributeCondition {
    enum class Kind : std::uint8_t { Present, Equals, Contains, Includes, StartsWith, EndsWith, DashMatch };
    Kind kind = Kind::Present;
    PropertyID id = PropertyID::Unknown;
    std::string value;

    bool matches(const SVGElement* element) const;
};

struct SelectorStep;
using Selector = std::vector<SelectorStep>;
using SelectorList = std::vector<Selector>;

struct PseudoClass {
    enum class Kind : std::uint8_t {
        Unknown,
        Empty,
        Root,
        Not,
        FirstChild,
        LastChild,
        OnlyChild,
        FirstOfType,
        LastOfType,
        OnlyOfType,
    };
    Kind kind = Kind::Unknown;
    SelectorList arguments;

    bool matches(const SVGElement* element) const;
};

struct SelectorStep {
    // How this step relates to the step on its right.
    Combinator relation = Combinator::Descendant;
    ElementID id = ElementID::Star;
    std::vector<AttributeCondition> conditions;
    std::vector<PseudoClass> pseudoClasses;

    bool matches(const SVGElement* element) const;
};

struct StyleDeclaration {
    int specificity = kSpecificityStyleSheet;
    PropertyID id = PropertyID::Unknown;
    std::string value;
};

struct StyleRule {
    Selector selector;
    std::vector<StyleDeclaration> declarations;
    std::uint64_t weight = 0;
    std::uint64_t position = 0;
};

class StyleRuleList {
public:
    // Appends the rules of a sheet; false when it stopped at an error (the
    // rules read before stay).
    bool readSheet(std::string_view text);
    // Ascending by weight, then by position.
    void sortRules();

    const std::vector<StyleRule>& rules() const { return m_rules; }
    bool empty() const { return m_rules.empty(); }

private:
    std::vector<StyleRule> m_rules;
    std::uint64_t m_position = 0;
};

bool readSelectorList(std::string_view& text, SelectorList& list, int nesting = 0);
bool readSelectorStep(std::string_view& text, SelectorStep& step, int nesting = 0);
bool readDeclarationBlock(std::string_view& text, std::vector<StyleDeclaration>& declarations);
std::uint64_t selectorWeight(const Selector& selector);
// `work`, when given, is charged one unit per candidate examined.
bool selectorMatches(const Selector& selector, const SVGElement* element, std::size_t* work = nullptr);

// Sets the declarations of a style attribute at kSpecificityStyleAttribute.
void applyStyleAttribute(std::string_view text, SVGElement* element);
// Applies every matching rule to one element; `work` as above.
void applyRulesToElement(const StyleRuleList& rules, SVGElement* element, std::size_t* work = nullptr);
// Applies the sorted rules to `root` and its descendants, in document order.
void applyStyleRules(const StyleRuleList& rules, SVGElement* root);

// Deletes every "/* ... */" comment (an unterminated one to the end).
std::string removeCssComments(std::string_view text);

}  // namespace wxlunasvg

/*
 * Turns CSS text into rules and applies them to an element tree. The readers take a string_view by
 * reference and eat what they recognise from its front, so each one starts where the last stopped;
 * false means malformed input, and the view may by then be partly consumed.
 * StyleRuleList::readSheet drives them and stores one rule per selector, and sortRules then puts
 * the rules in cascade order. applyStyleRules walks the tree, tests selectors through the matches
 * methods and hands declarations to setAttribute with a specificity. Inline style text takes a
 * separate path through applyStyleAttribute, which needs no rule list.
 */
#include "svg/model/StyleSheet.h"

#include <algorithm>

namespace wxlunasvg {

namespace {

// A hyphen may start a name, so "-x" is read whole, while a digit may only follow: "1a" is no
// identifier. Characters outside ASCII and backslashes end a name.
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// On success `out` is a view into the caller's text, not a copy, so it lives only as long as that
// buffer. On failure both arguments are left as they were, which lets a caller try something else
// at the same place.
bool readIdentifier(std::string_view& text, std::string_view& out)
{
    if (text.empty() || !isIdentStart(text.front()))
        return false;
    std::size_t n = 1;
    while (n < text.size() && isIdentChar(text[n]))
        ++n;
    out = text.substr(0, n);
    text.remove_prefix(n);
    return true;
}

// The characters at which a selector stops without being consumed: a comma before the next one,
// the brace of the declaration block, and the parenthesis closing a :not argument. A stray ")" at
// the top level ends the list too, and readDeclarationBlock then fails because it finds no "{".
bool endsSelector(char c) { return c == ',' || c == '{' || c == ')'; }

bool readPseudoClass(std::string_view& in, SelectorStep& step, int nesting)
{
    std::string_view name;
    if (!readIdentifier(in, name))
        return false;
    struct Entry {
        std::string_view name;
        PseudoClass::Kind kind;
    };
    static constexpr Entry kPseudoClasses[] = {
        {"empty", PseudoClass::Kind::Empty},
        {"root", PseudoClass::Kind::Root},
        {"not", PseudoClass::Kind::Not},
        {"first-child", PseudoClass::Kind::FirstChild},
        {"last-child", PseudoClass::Kind::LastChild},
        {"only-child", PseudoClass::Kind::OnlyChild},
        {"first-of-type", PseudoClass::Kind::FirstOfType},
        {"last-of-type", PseudoClass::Kind::LastOfType},
        {"only-of-type", PseudoClass::Kind::OnlyOfType},
    };
    PseudoClass pseudo;
    // A name missing from the table leaves `kind` as constructed. The pseudo-class is still added
    // to the step, so an unfamiliar name does not make the whole sheet fail.
    for (const Entry& e : kPseudoClasses)
        if (e.name == name)
            pseudo.kind = e.kind;
    if (pseudo.kind == PseudoClass::Kind::Not) {
        // Each level of :not recurses; a sheet nesting deeper is malformed.
        if (nesting >= kMaxSelectorNesting)
            return false;
        skipSpaces(in);
        if (!skipDelimiter(in, '('))
            return false;
        skipSpaces(in);
        if (!readSelectorList(in, pseudo.arguments, nesting + 1))
            return false;
        skipSpaces(in);
        if (!skipDelimiter(in, ')'))
            return false;
    }
    step.pseudoClasses.push_back(std::move(pseudo));
    return true;
}

bool readAttributeSelector(std::string_view& in, SelectorStep& step)
{
    skipSpaces(in);
    std::string_view name;
    if (!readIdentifier(in, name))
        return false;
    AttributeCondition condition;
    condition.id = propertyIdFromName(name);
    condition.kind = AttributeCondition::Kind::Present;
    bool hasValue = true;
    if (skipDelimiter(in, '='))
        condition.kind = AttributeCondition::Kind::Equals;
    else if (skipString(in, "*="))
        condition.kind = AttributeCondition::Kind::Contains;
    else if (skipString(in, "~="))
        condition.kind = AttributeCondition::Kind::Includes;
    else if (skipString(in, "^="))
        condition.kind = AttributeCondition::Kind::StartsWith;
    else if (skipString(in, "$="))
        condition.kind = AttributeCondition::Kind::EndsWith;
    else if (skipString(in, "|="))
        condition.kind = AttributeCondition::Kind::DashMatch;
    else
        hasValue = false;
    if (hasValue) {
        skipSpaces(in);
        // A quoted value runs to the next quote of the same sort, so "it's" in double quotes keeps
        // its apostrophe; there are no escapes, and a missing closing quote fails the selector. An
        // unquoted value has to be an identifier, so [x=a1] is read but [x=1a] is not.
        if (!in.empty() && (in.front() == '"' || in.front() == '\'')) {
            const char quote = in.front();
            in.remove_prefix(1);
            const std::size_t end = in.find(quote);
            if (end == std::string_view::npos)
                return false;
            condition.value.assign(in.substr(0, end));
            in.remove_prefix(end + 1);
        } else {
            std::string_view value;
            if (!readIdentifier(in, value))
                return false;
            condition.value.assign(value);
        }
    }
    skipSpaces(in);
    if (!skipDelimiter(in, ']'))
        return false;
    step.conditions.push_back(std::move(condition));
    return true;
}

// Looks for a sibling before or after the element, of the same element id when sameKindOnly is
// set. An element without a parent has none by definition, so the tests in PseudoClass::matches
// that negate this result hold for the root: it counts as first, last and only child.
bool siblingMatches(const SVGElement* element, bool before, bool sameKindOnly)
{
    if (element->parentElement() == nullptr)
        return false;
    for (const SVGElement* s = before ? element->previousSiblingElement() : element->nextSiblingElement(); s;
         s = before ? s->previousSiblingElement() : s->nextSiblingElement()) {
        if (!sameKindOnly || s->id() == element->id())
            return true;
    }
    return false;
}

// Compares whole blank-separated words, as a class list needs: in "btn big" the word "big" is
// found but "bi" is not. skipSpaces ends the loop once nothing but blanks is left.
bool hasWord(std::string_view text, std::string_view word)
{
    while (skipSpaces(text)) {
        std::size_t n = 0;
        while (n < text.size() && !isSpace(text[n]))
            ++n;
        if (text.substr(0, n) == word)
            return true;
        text.remove_prefix(n);
    }
    return false;
}

// A trailing "!important" (any letter case, blanks around the "!") is
// cut off the value; true when there was one.
bool stripImportant(std::string_view& value)
{
    // Works backwards from the end. For "red ! IMPORTANT" end is 15, the word starts at 6, the "!"
    // is found at 4, and the blank before it is dropped, leaving "red". When the answer is false
    // the value is not touched, trailing blanks included.
    std::size_t end = value.size();
    while (end > 0 && isSpace(value[end - 1]))
        --end;
    constexpr std::string_view kImportant = "important";
    // Needs room for the word and a "!", ten characters, which also keeps the index below from
    // wrapping under zero.
    if (end < kImportant.size() + 1)
        return false;
    for (std::size_t i = 0; i < kImportant.size(); ++i) {
        char c = value[end - kImportant.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kImportant[i])
            return false;
    }
    std::size_t bang = end - kImportant.size();
    while (bang > 0 && isSpace(value[bang - 1]))
        --bang;
    if (bang == 0 || value[bang - 1] != '!')
        return false;
    --bang;
    while (bang > 0 && isSpace(value[bang - 1]))
        --bang;
    value = value.substr(0, bang);
    return true;
}

}  // namespace

// Reads one compound such as rect.a:first-child and the combinator after it. The relation is
// stored on the left-hand step and says how the next step is tied to it; the last step ends up
// with Descendant, which selectorMatches never reads.
bool readSelectorStep(std::string_view& in, SelectorStep& step, int nesting)
{
    std::string_view name;
    if (skipDelimiter(in, '*'))
        step.id = ElementID::Star;
    else if (readIdentifier(in, name))
        step.id = elementIdFromName(name);
    while (true) {
        if (skipDelimiter(in, ':')) {
            if (!readPseudoClass(in, step, nesting))
                return false;
        } else if (skipDelimiter(in, '#')) {
            std::string_view id;
            if (!readIdentifier(in, id))
                return false;
            // "#x" and ".x" become ordinary attribute conditions, so matching and weighing need no
            // case of their own for them.
            step.conditions.push_back({AttributeCondition::Kind::Equals, PropertyID::Id, std::string(id)});
        } else if (skipDelimiter(in, '.')) {
            std::string_view cls;
            if (!readIdentifier(in, cls))
                return false;
            step.conditions.push_back({AttributeCondition::Kind::Includes, PropertyID::Class, std::string(cls)});
        } else if (skipDelimiter(in, '[')) {
            if (!readAttributeSelector(in, step))
                return false;
        } else {
            // A blank closes the compound: in "g .a" the ".a" belongs to a new step, whereas "g.a"
            // is a single one. Blanks are skipped before looking for a combinator so that "g > a"
            // is read as Child and not as Descendant.
            skipSpaces(in);
            break;
        }
    }
    if (skipDelimiter(in, '>'))
        step.relation = Combinator::Child;
    else if (skipDelimiter(in, '+'))
        step.relation = Combinator::NextSibling;
    else if (skipDelimiter(in, '~'))
        step.relation = Combinator::FollowingSibling;
    else
        step.relation = Combinator::Descendant;
    return true;
}

// Builds the list selector by selector. The stopping character is left in the input for the
// caller, readDeclarationBlock for "{" and readPseudoClass for ")".
bool readSelectorList(std::string_view& in, SelectorList& list, int nesting)
{
    while (true) {
        Selector selector;
        while (true) {
            const std::size_t before = in.size();
            SelectorStep step;
            if (!readSelectorStep(in, step, nesting))
                return false;
            // A step that consumed nothing at a character that cannot end a selector, such as "%",
            // is an error. Without this test the inner loop would add empty steps forever.
            if (in.size() == before && !in.empty() && !endsSelector(in.front()))
                return false;
            selector.push_back(std::move(step));
            skipSpaces(in);
            if (in.empty() || endsSelector(in.front()))
                break;
        }
        list.push_back(std::move(selector));
        if (!skipDelimiter(in, ','))
            return true;
        skipSpaces(in);
    }
}

// Appends to `declarations` as it goes, so after a failure the vector may hold part of the block;
// readSheet discards it in that case.
bool readDeclarationBlock(std::string_view& in, std::vector<StyleDeclaration>& declarations)
{
    if (!skipDelimiter(in, '{'))
        return false;
    skipSpaces(in);
    while (true) {
        std::string_view name;
        if (!readIdentifier(in, name) || in.empty())
            return false;
        skipSpaces(in);
        if (!skipDelimiter(in, ':'))
            return false;
        skipSpaces(in);
        std::size_t n = 0;
        // The value stops at "!" as well, so for "fill: red !important" it is "red" after
        // trimming, and the priority is read separately below.
        while (n < in.size() && in[n] != '!' && in[n] != ';' && in[n] != '}')
            ++n;
        const std::string_view value = trimSpaces(in.substr(0, n));
        in.remove_prefix(n);
        int specificity = kSpecificityStyleSheet;
        if (skipDelimiter(in, '!')) {
            if (!skipSpaces(in))
                return false;
            if (!skipString(in, "important"))
                return false;
            specificity = kSpecificityImportant;
        }
        const PropertyID id = cssPropertyIdFromName(name);
        // A property with an unknown name is dropped, but its text has been consumed and the rest
        // of the block still counts.
        if (id != PropertyID::Unknown)
            declarations.push_back({specificity, id, std::string(value)});
        skipSeparator(in, ';');
        // Text that runs out before the closing brace fails the block, even if its last
        // declaration was complete.
        if (in.empty())
            return false;
        if (skipDelimiter(in, '}'))
            return true;
    }
}

// Packs the counts into one comparable number: 1 for an element name, 256 for a class or attribute
// condition, 65536 for an id. "rect.a#b" gives 1 + 256 + 65536 = 65793. A higher tier outranks the
// lower ones as long as each of those has fewer than 256 entries.
std::uint64_t selectorWeight(const Selector& selector)
{
    std::uint64_t weight = 0;
    for (const SelectorStep& step : selector) {
        if (step.id != ElementID::Star)
            weight += 1;
        for (const AttributeCondition& c : step.conditions)
            weight += c.id == PropertyID::Id ? 65536 : 256;
    }
    return weight;
}

// Stops at the first malformed rule and returns false; rules stored before it stay in the list.
// m_position is a member, so a second sheet read into the same list continues the numbering and
// ranks later at equal weight.
bool StyleRuleList::readSheet(std::string_view in)
{
    while (skipSpaces(in)) {
        if (in.front() == '@') {
            // Skips an at-rule whole. "@import x;" ends at the semicolon, since depth is 0;
            // "@media m { a { } }" goes through depths 1, 2, 1, 0 and ends at the outer brace.
            // Semicolons inside the braces do not end it.
            int depth = 0;
            while (!in.empty()) {
                const char c = in.front();
                in.remove_prefix(1);
                if (c == ';' && depth == 0)
                    break;
                if (c == '{') {
                    ++depth;
                } else if (c == '}' && depth > 0) {
                    if (--depth == 0)
                        break;
                }
            }
            continue;
        }
        SelectorList selectors;
        std::vector<StyleDeclaration> declarations;
        if (!readSelectorList(in, selectors) || !readDeclarationBlock(in, declarations))
            return false;
        for (Selector& selector : selectors) {
            StyleRule rule;
            // The weight has to be taken before the selector is moved from on the next line. The
            // declarations are copied, because each selector of "a, b { }" gets a rule of its own.
            rule.weight = selectorWeight(selector);
            rule.selector = std::move(selector);
            rule.declarations = declarations;
            rule.position = m_position;
            m_rules.push_back(std::move(rule));
        }
        ++m_position;
    }
    return true;
}

// Lightest rule first, then sheet order, so applyRulesToElement hands over the stronger
// declarations last. Selectors from one list share a position; at equal weight the stable sort
// keeps them as written. Call it after the sheets are read and before the rules are applied.
void StyleRuleList::sortRules()
{
    std::stable_sort(m_rules.begin(), m_rules.end(), [](const StyleRule& a, const StyleRule& b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return a.position < b.position;
    });
}

bool AttributeCondition::matches(const SVGElement* element) const
{
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive to the end of the function, as the view `t` requires. An unknown attribute reads as
    // empty text.
    const std::string& text = id == PropertyID::Unknown ? std::string() : element->getAttribute(id);
    const std::string_view t(text);
    switch (kind) {
    case Kind::Present:
        return !t.empty();
    case Kind::Equals:
        return t == value;
    case Kind::Contains:
        return t.find(value) != std::string_view::npos;
    case Kind::Includes:
        // An empty word, prefix or suffix is refused explicitly here and in the cases below; the
        // prefix and suffix comparisons would otherwise succeed for any text.
        return !value.empty() && hasWord(t, value);
    case Kind::StartsWith:
        return !value.empty() && t.substr(0, value.size()) == value;
    case Kind::EndsWith:
        // The size test comes first because the subtraction is unsigned: a text shorter than the
        // value would wrap round and make substr throw.
        return !value.empty() && t.size() >= value.size() && t.substr(t.size() - value.size()) == value;
    case Kind::DashMatch:
        // With the value "en" this accepts "en" and "en-US" but not "english". Once the prefix
        // matches and the sizes differ, the text must be longer, so the index is in range.
        return !value.empty() && t.substr(0, value.size()) == value &&
               (t.size() == value.size() || t[value.size()] == '-');
    }
    return false;
}

bool PseudoClass::matches(const SVGElement* element) const
{
    switch (kind) {
    case Kind::Empty:
        return element->firstChild() == nullptr;
    case Kind::Root:
        return element->parentElement() == nullptr;
    case Kind::Not:
        for (const Selector& selector : arguments)
            for (const SelectorStep& step : selector)
                if (step.matches(element))
                    return false;
        return true;
    case Kind::FirstChild:
        return !siblingMatches(element, true, false);
    case Kind::LastChild:
        return !siblingMatches(element, false, false);
    case Kind::OnlyChild:
        return !siblingMatches(element, true, false) && !siblingMatches(element, false, false);
    case Kind::FirstOfType:
        return !siblingMatches(element, true, true);
    case Kind::LastOfType:
        return !siblingMatches(element, false, true);
    case Kind::OnlyOfType:
        return !siblingMatches(element, true, true) && !siblingMatches(element, false, true);
    case Kind::Unknown:
        return false;
    }
    return false;
}

bool SelectorStep::matches(const SVGElement* element) const
{
    if (id != ElementID::Star && id != element->id())
        return false;
    for (const AttributeCondition& c : conditions)
        if (!c.matches(element))
            return false;
    for (const PseudoClass& p : pseudoClasses)
        if (!p.matches(element))
            return false;
    return true;
}

// Matches from right to left: the last step must fit the element itself, then each earlier step is
// sought among ancestors or preceding siblings. `work` may be null; otherwise it grows by one per
// call and one per candidate looked at, which is what applyStyleRules budgets.
bool selectorMatches(const Selector& selector, const SVGElement* element, std::size_t* work)
{
    if (work)
        ++*work;
    if (selector.empty() || !selector.back().matches(element))
        return false;
    const SVGElement* current = element;
    // Starts at the step before the last and does not run at all for a single-step selector;
    // testing before the decrement keeps the unsigned index from wrapping.
    for (std::size_t i = selector.size() - 1; i-- > 0;) {
        const SelectorStep& step = selector[i];
        const bool upwards = step.relation == Combinator::Descendant || step.relation == Combinator::Child;
        const bool strict = step.relation == Combinator::Child || step.relation == Combinator::NextSibling;
        while (true) {
            const SVGElement* candidate = upwards ? current->parentElement() : current->previousSiblingElement();
            if (candidate == nullptr)
                return false;
            if (work)
                ++*work;
            if (step.matches(candidate)) {
                current = candidate;
                break;
            }
            // Child and NextSibling allow only the nearest candidate. The other two walk on: for
            // "svg rect" with a g in between, the g fails, becomes `current`, and its parent svg
            // is tried next.
            if (strict)
                return false;
            current = candidate;
        }
    }
    return true;
}

// A malformed declaration ends the reading, but those before it have already been set on the
// element. Each pass consumes at least a name and a colon, so the loop cannot stall.
void applyStyleAttribute(std::string_view in, SVGElement* element)
{
    skipSpaces(in);
    while (!in.empty()) {
        std::string_view name;
        if (!readIdentifier(in, name))
            return;
        skipSpaces(in);
        if (!skipDelimiter(in, ':'))
            return;
        std::size_t n = 0;
        while (n < in.size() && in[n] != ';')
            ++n;
        std::string_view value = in.substr(0, n);
        in.remove_prefix(n);
        // The priority is no part of the value: left in, it would make the
        // value unreadable and the property fall back to its default. It
        // ranks the declaration as an important one.
        const int specificity = stripImportant(value) ? kSpecificityImportant : kSpecificityStyleAttribute;
        const PropertyID id = cssPropertyIdFromName(name);
        if (id != PropertyID::Unknown)
            element->setAttribute(specificity, id, value);
        skipSeparator(in, ';');
    }
}

void applyRulesToElement(const StyleRuleList& rules, SVGElement* element, std::size_t* work)
{
    for (const StyleRule& rule : rules.rules()) {
        if (!selectorMatches(rule.selector, element, work))
            continue;
        for (const StyleDeclaration& d : rule.declarations)
            element->setAttribute(d.specificity, d.id, d.value);
    }
}

// The budget is checked between elements, so the one in progress is finished and may overshoot it.
// Once it is used up, the elements still on the stack get no rules from this call.
void applyStyleRules(const StyleRuleList& rules, SVGElement* root)
{
    // Document order without recursion: each element before its children.
    std::size_t work = 0;
    std::vector<SVGElement*> stack{root};
    while (!stack.empty() && work < kMaxStyleMatchWork) {
        SVGElement* e = stack.back();
        stack.pop_back();
        applyRulesToElement(rules, e, &work);
        // Children are pushed last to first so that the first is popped first. The isElement test
        // is what makes the downcast valid.
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

// The namespace qualifier is needed: unqualified, the name would find this member function and not
// the free one.
void SVGElement::applyStyleRules(const StyleRuleList& rules) { wxlunasvg::applyStyleRules(rules, this); }

std::string removeCssComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t start = text.find("/*");
        if (start == std::string_view::npos) {
            out.append(text);
            break;
        }
        out.append(text.substr(0, start));
        const std::size_t end = text.find("*/", start + 2);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 2);
    }
    return out;
}

}  // namespace wxlunasvg

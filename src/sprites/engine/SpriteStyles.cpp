/*
 * Turns class style sheets and style attributes into checked rules and keeps them correct while
 * sprite content is copied. BuildClassStyleIndex gathers the shared rules;
 * BindInstanceLocalClasses gives one copied subtree private rules under new class names, and
 * RewriteLocalRuleReferences then redirects the url references in them. That order matters,
 * because the rewrite finds rules by the new names in the tree. The ProjectionStyles index carries
 * this state, and ValidateProjectedRules checks shared and private rules together. The remaining
 * functions read, test, rename or remove classes, styles and enable-background.
 */
#include "sprites/engine/SpriteStyles.h"

#include <algorithm>
#include <functional>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "svg/validation/SemanticChecks.h"

namespace swsprite {

namespace {

bool IsStyleRuleProperty(std::string_view name)
{
    return name == "opacity" || InheritablePaintProperties().count(name) != 0;
}

// The indexed (or local) class names a subtree uses, in name order.
// Asked of every element of every expanded copy: made once, not converted
// from a literal each time.
const wxString& ClassName()
{
    static const wxString name = "class";
    return name;
}

// The known callback picks the rule table to match against. The set yields names sorted and
// without repeats, so the numbering of generated classes does not depend on where a class first
// appears.
std::set<std::string> UsedClasses(wxXmlNode* root, const std::function<bool(const std::string&)>& known)
{
    std::set<std::string> used;
    ForEachElement(root, [&](wxXmlNode* element) {
        wxString value;
        if (!element->GetAttribute(ClassName(), &value))
            return;
        for (std::string& name : swsvgstyles::SplitClassList(sw::ToUtf8(value)))
            if (known(name))
                used.insert(std::move(name));
    });
    return used;
}

}  // namespace

bool CssDeclarations(const std::vector<swsvgstyles::Declaration>& declarations, wxString* error)
{
    // The semantic check reads attributes, so the declarations are checked
    // the way they would stand on a shape.
    wxXmlNode scratch(wxXML_ELEMENT_NODE, "rect");
    std::set<std::string> seen;
    for (const auto& declaration : declarations) {
        // A repeated property is refused before it reaches scratch, where AddAttribute would
        // append a second attribute of the same name.
        if (!IsStyleRuleProperty(declaration.name) || declaration.important || !seen.insert(declaration.name).second) {
            SetError(
                error,
                wxTRANSLATE("Sprite styles currently require unique supported paint declarations without !important."));
            return false;
        }
        // The collected ids are dropped; only whether the value could be read counts here.
        std::set<std::string> ids;
        if (!CollectCssUrlIds(declaration.value, ids)) {
            SetError(error, wxTRANSLATE("CSS expressions and external resources remain protected."));
            return false;
        }
        scratch.AddAttribute(sw::FromUtf8(declaration.name), sw::FromUtf8(declaration.value));
    }
    bool finding = false;
    swsvg::CheckElementSemantics(&scratch, [&finding](swsvg::detail::SvgSemanticFinding) { finding = true; }, {}, nullptr);
    if (finding) {
        SetError(error, wxTRANSLATE("The style contains unverified SVG paint values."));
        return false;
    }
    return true;
}

bool ReadPlainStyleDeclarations(std::string_view value, std::vector<swsvgstyles::Declaration>& out)
{
    // Emptied first and filled last, so a false result leaves out empty. Removing
    // enable-background before the check keeps that property from being judged.
    out.clear();
    std::vector<swsvgstyles::Declaration> declarations;
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::ParseDeclarations(value, declarations, diagnostic))
        return false;
    StripEnableBackgroundDeclarations(declarations);
    if (!CssDeclarations(declarations, nullptr))
        return false;
    out = std::move(declarations);
    return true;
}

std::string PlainStyleValue(const wxXmlNode* element, std::string_view property)
{
    wxString style;
    if (!element || !element->GetAttribute(wxS("style"), &style))
        return std::string();
    std::vector<swsvgstyles::Declaration> declarations;
    // One refused declaration, for example with !important, fails the whole read, so every
    // property of that style then comes back empty, just like an absent one.
    if (!ReadPlainStyleDeclarations(sw::ToUtf8(style), declarations))
        return std::string();
    for (const auto& declaration : declarations)
        if (declaration.name == property)
            return declaration.value;
    return std::string();
}

ProjectionStyles BuildClassStyleIndex(const std::vector<SpriteStyleSheet>& sheets, const std::set<std::string>& reserved)
{
    ProjectionStyles index;
    for (const auto& sheet : sheets)
        for (const auto& rule : sheet.rules) {
            // The size before push_back is the new rule's position. When a class has several
            // rules, emplace keeps the first position, though all of them enter the list.
            index.ruleByClass.emplace(rule.className, index.rules.size());
            index.rules.push_back(rule);
        }
    index.reservedNames = reserved;
    return index;
}

bool BindInstanceLocalClasses(ProjectionStyles& index, wxXmlNode* root, wxString* error)
{
    // Copies nest, and each level binds everything inside it: without rules
    // there is nothing to find.
    const std::set<std::string> used =
        index.ruleByClass.empty()
            ? std::set<std::string>()
            : UsedClasses(root, [&index](const std::string& name) { return index.ruleByClass.count(name) != 0; });
    std::map<std::string, std::string> renames;
    for (const std::string& name : used) {
        // Shared and private rules count toward one limit, tested before each addition. A refusal
        // leaves the tree's class names as they were, since renaming comes last, but rules bound
        // earlier in the loop stay in the index.
        if (index.rules.size() + index.localRules.size() >= swsvgstyles::kMaxRules) {
            SetError(error, wxTRANSLATE("Instance-local CSS bindings exceed the supported rule limit."));
            return false;
        }
        const std::size_t position = index.ruleByClass.at(name);
        LocalRule local{position, index.rules[position]};
        // The new name is reserved at once, so the next copy gets another. It is not added to
        // ruleByClass, so an outer level does not bind this content again.
        local.rule.className = NewStyleClassName(index.reservedNames);
        renames[name] = local.rule.className;
        const std::string key = local.rule.className;
        index.localRules.emplace(key, std::move(local));
    }
    RenameClasses(root, renames);
    return true;
}

void RenameClasses(wxXmlNode* root, const std::map<std::string, std::string>& classes)
{
    ForEachElement(root, [&classes](wxXmlNode* element) {
        wxString value;
        if (!element->GetAttribute(ClassName(), &value))
            return;
        // The list is rebuilt with single spaces: class "a b" with a renamed to x becomes "x b". A
        // list without names loses its attribute, even when the map is empty.
        std::string joined;
        for (const std::string& name : swsvgstyles::SplitClassList(sw::ToUtf8(value))) {
            const auto it = classes.find(name);
            if (!joined.empty())
                joined += ' ';
            joined += it == classes.end() ? name : it->second;
        }
        element->DeleteAttribute("class");
        if (!joined.empty())
            element->AddAttribute("class", sw::FromUtf8(joined));
    });
}

void RewriteLocalRuleReferences(ProjectionStyles& index, wxXmlNode* root, const std::map<std::string, std::string>& ids)
{
    if (index.localRules.empty() || ids.empty())
        return;
    const std::set<std::string> used =
        UsedClasses(root, [&index](const std::string& name) { return index.localRules.count(name) != 0; });
    // Changes only the private rules used under root. Shared rules stay as they are, because other
    // copies may still need the old ids.
    for (const std::string& name : used)
        for (auto& declaration : index.localRules.at(name).rule.declarations)
            declaration.value = RewriteCssUrlReferences(declaration.value, ids);
}

bool ValidateProjectedRules(const ProjectionStyles& index, wxString* error)
{
    std::vector<swsvgstyles::Rule> rules = index.rules;
    for (const auto& [name, local] : index.localRules)
        rules.push_back(local.rule);
    // The numbering is written to a copy: 3 shared and 2 private rules become sprite-projection-0
    // to sprite-projection-4, while the index keeps its own identities.
    for (std::size_t i = 0; i < rules.size(); ++i)
        rules[i].identity = "sprite-projection-" + std::to_string(i);
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::ValidateRules(rules, diagnostic)) {
        SetError(error, sw::FromUtf8(diagnostic.message));
        return false;
    }
    return true;
}

bool IsValidClassAttribute(std::string_view value)
{
    // The byte limit comes first and bounds the work of splitting.
    if (value.size() > kMaxClassAttributeBytes)
        return false;
    const std::vector<std::string> names = swsvgstyles::SplitClassList(value);
    return names.size() <= kMaxClassAttributeNames &&
           std::all_of(names.begin(), names.end(), [](const std::string& n) { return swsvgstyles::IsValidClassName(n); });
}

std::string NewStyleClassName(std::set<std::string>& reserved, std::size_t* counter)
{
    // Without a counter the search starts at 1 each time; with one it resumes. If numbers 1 and 2
    // are reserved and the counter is 1, the result ends in 3 and the counter becomes 4.
    std::size_t number = counter ? *counter : 1;
    std::string name = "sw-sprite-style-" + std::to_string(number);
    while (reserved.count(name))
        name = "sw-sprite-style-" + std::to_string(++number);
    reserved.insert(name);
    if (counter)
        *counter = number + 1;
    return name;
}

bool ParseSpriteStyleSheets(const std::vector<XmlSpan>& spans, std::vector<swsvgstyles::Rule>& rules, wxString* error)
{
    // Cleared once and not per sheet, because every sheet is parsed into the same list.
    rules.clear();
    for (const XmlSpan& span : spans) {
        if (span.name != "style" || !span.node)
            continue;
        std::string text;
        if (!ReadSingleSheetText(span.node, text)) {
            SetError(
                error,
                wxTRANSLATE(
                    "This stylesheet needs protected mode; only simple class styles before the icons are editable."));
            return false;
        }
        swsvgstyles::Diagnostic diagnostic;
        if (!swsvgstyles::ParseStyleSheet(text, rules, diagnostic)) {
            SetError(error, sw::FromUtf8(diagnostic.message));
            return false;
        }
    }
    StripEnableBackgroundDeclarations(rules);
    return true;
}

void RemoveStyleNodes(wxXmlNode* root)
{
    // Nodes are gathered first, since removing one during the walk would change the tree under it.
    // The root stays even if it is a style element.
    std::vector<wxXmlNode*> found;
    ForEachElement(root, [&](wxXmlNode* element) {
        if (element != root && element->GetName() == "style")
            found.push_back(element);
    });
    // Visiting stops at nothing, so a style inside a style is collected too;
    // removing the outer one first destroys the inner one with it.
    std::set<wxXmlNode*> gone;
    for (wxXmlNode* style : found) {
        bool inside = false;
        for (wxXmlNode* p = style->GetParent(); p && !inside; p = p->GetParent())
            inside = gone.count(p) != 0;
        if (inside)
            continue;
        gone.insert(style);
        style->GetParent()->RemoveChild(style);
        delete style;
    }
}

bool StyleHoldsOnlyEnableBackground(std::string_view value)
{
    // These characters can open a string, function or comment that hides a ';', so a value with
    // one is refused instead of being split wrongly.
    if (value.find_first_of("{}[]()\"'@/\\") != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Running up to and including size() covers a trailing ';': "enable-background:new 0 0 24 24;"
    // has 32 bytes, so the second piece starts at 32, is empty and is skipped, and 33 ends the
    // loop. An empty value gives true.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        const std::string_view declaration = TrimXmlSpace(value.substr(start, end - start));
        if (!declaration.empty()) {
            const std::size_t colon = declaration.find(':');
            if (colon == std::string_view::npos ||
                AsciiLowercase(TrimXmlSpace(declaration.substr(0, colon))) != "enable-background")
                return false;
        }
        start = end + 1;
    }
    return true;
}

void StripEnableBackground(wxXmlNode* element)
{
    std::vector<wxXmlNode*> stack{element};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        node->DeleteAttribute("enable-background");
        wxString style;
        // A style with other declarations is kept whole, enable-background included; an empty one
        // is removed.
        if (node->GetAttribute("style", &style) && StyleHoldsOnlyEnableBackground(sw::ToUtf8(style)))
            node->DeleteAttribute("style");
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
    }
}

void StripEnableBackgroundDeclarations(std::vector<swsvgstyles::Declaration>& declarations)
{
    declarations.erase(std::remove_if(declarations.begin(), declarations.end(),
                                      [](const swsvgstyles::Declaration& d) {
                                          return AsciiLowercase(d.name) == "enable-background";
                                      }),
                       declarations.end());
}

void StripEnableBackgroundDeclarations(std::vector<swsvgstyles::Rule>& rules)
{
    // A rule left without declarations stays in the list, so the positions of the rules do not
    // shift.
    for (auto& rule : rules)
        StripEnableBackgroundDeclarations(rule.declarations);
}

}  // namespace swsprite

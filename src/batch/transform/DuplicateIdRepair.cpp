/*
 * Works on wxXmlDocument trees in two independent passes, both built on one pre-order element
 * walk. The repair counts ids, lets a check veto the whole job while the tree is still untouched,
 * and then renames later occurrences in document order and serialises the result. The overlay
 * renaming edits its tree in place: it first gives out new ids while filling an old-to-new map,
 * then goes over the attributes again to rewrite references. That second step looks up one id at a
 * time, so the overlay's ids should already be unique when it runs.
 */
#include "batch/transform/DuplicateIdRepair.h"

#include <map>
#include <regex>
#include <set>
#include <string>

#include <wx/xml/xml.h>

#include "batch/transform/BadgeOverlay.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/XmlText.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

namespace {

// Group 1 is the optional quote, which must be matched by the same closing quote. Group 2 is the
// target including its '#', so users of a match drop the first character.
constexpr const char* kIdLocalReference = R"(url\(\s*(['"]?)(#[^\s'"()]+)\1\s*\))";

const std::regex& LocalReference()
{
    static const std::regex pattern(kIdLocalReference, std::regex::ECMAScript);
    return pattern;
}

// Serves the repair check, where a style written as URL(#a) must count as a reference too.
const std::regex& LocalReferenceAnyCase()
{
    static const std::regex pattern(kIdLocalReference, std::regex::ECMAScript | std::regex::icase);
    return pattern;
}

std::string IdLocalName(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Pre-order over the elements of a tree, the root first.
template <typename Node, typename Visit>
void ForEachIdElement(Node* root, Visit&& visit)
{
    // An explicit stack keeps deeply nested input from using up the call stack.
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (!node || node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        visit(node);
        // Children are gathered first and pushed in reverse, so the first child is popped next.
        // Document order matters: it decides which duplicate keeps its id.
        std::vector<Node*> children;
        for (Node* child = node->GetChildren(); child; child = child->GetNext())
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

// An id attribute with an empty value still counts as present; `id` is left alone when the
// attribute is absent.
bool ReadElementId(const wxXmlNode* node, std::string& id)
{
    wxString value;
    if (!node->GetAttribute("id", &value))
        return false;
    id = sw::ToUtf8(value);
    return true;
}

void ReplaceElementId(wxXmlNode* node, const std::string& id)
{
    // AddAttribute appends without looking for an existing name, so the old id must go first or
    // the element would carry two.
    node->DeleteAttribute("id");
    node->AddAttribute("id", wxString::FromUTF8(id.data(), id.size()));
}

// Comments of a style attribute become single spaces, as the declaration
// reader sees them; an unterminated one leaves the text as it stands (the
// reader has refused it already).
std::string StyleWithoutComments(std::string text)
{
    for (;;) {
        const std::size_t open = text.find("/*");
        if (open == std::string::npos)
            return text;
        const std::size_t close = text.find("*/", open + 2);
        if (close == std::string::npos)
            return text;
        text.replace(open, close + 2 - open, " ");
    }
}

bool IsPermittedPrefixedName(const std::string& name)
{
    return name.starts_with("xmlns:") || name == "xml:space" || name == "xml:lang" || name == "xlink:href";
}

// The first reason the element makes a repair ambiguous; empty when none.
TextNote CheckRepairable(const wxXmlNode* node, const wxXmlNode* root, const std::set<std::string>& duplicated)
{
    const std::string name = sw::ToUtf8(node->GetName());
    std::string id;
    if (ReadElementId(node, id) && duplicated.contains(id)) {
        bool artwork = swsvg::IsGroupOrBasicShapeElementName(name) && node != root;
        // Between a duplicated shape or group and the root there may be nothing but g elements. A
        // rect inside defs, for instance, is refused.
        for (const wxXmlNode* up = node->GetParent(); artwork && up && up != root; up = up->GetParent())
            artwork = up->GetName() == "g";
        if (!artwork)
            return TextNote(SW_TEXT("Duplicate SVG ID '{id}' is on a root, resource or non-artwork element; "
                                    "automatic repair is ambiguous."))
                .Value("id", id);
    }
    // The prefix is dropped so that a prefixed style or metadata element is caught as well. This
    // and the attribute checks below apply to elements with unique ids too, since a reference can
    // sit anywhere.
    const std::string local = IdLocalName(name);
    if (local == "metadata" || local == "style")
        return TextNote(
            SW_TEXT("Duplicate SVG IDs cannot be repaired when metadata or stylesheet reference semantics are unknown."));

    std::set<std::string> referenced;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string attribute = sw::ToUtf8(a->GetName());
        const std::string raw = sw::ToUtf8(a->GetValue());
        const std::string_view value = TrimXmlSpace(raw);
        if (attribute.starts_with("data-") || attribute.starts_with("aria-") ||
            (attribute.find(':') != std::string::npos && !IsPermittedPrefixedName(attribute)))
            return TextNote(SW_TEXT("Duplicate SVG IDs cannot be repaired with unproven reference semantics in "
                                    "attribute '{attribute}'."))
                .Value("attribute", attribute);
        if (attribute == "href" || attribute == "xlink:href") {
            if (value.size() >= 2 && value.front() == '#')
                referenced.insert(std::string(value.substr(1)));
        } else if (attribute == "style") {
            constexpr const char* kInline = SW_TEXT("Duplicate SVG IDs cannot be repaired with unsupported inline "
                                                    "CSS reference semantics.");
            std::map<std::string, std::string> declarations;
            if (!swsvg::ParsePresentationStyle(value, declarations))
                return TextNote(kInline);
            // The map holds one value per property, so references are searched in the whole text
            // rather than in the map alone. Comments are blanked first, because one inside the
            // parentheses would hide a reference from the pattern.
            const std::string plain = StyleWithoutComments(std::string(value));
            for (auto it = std::sregex_iterator(plain.begin(), plain.end(), LocalReferenceAnyCase());
                 it != std::sregex_iterator(); ++it)
                referenced.insert((*it)[2].str().substr(1));
            for (const auto& [property, text] : declarations)
                if (!swsvg::IsValidPresentationValue(property, text, referenced))
                    return TextNote(kInline);
        } else if (swsvg::PresentationPropertyNames().contains(attribute)) {
            if (!swsvg::IsValidPresentationValue(attribute, value, referenced))
                return TextNote(
                    SW_TEXT("Duplicate SVG IDs cannot be repaired with unsupported presentation reference semantics."));
        }
    }
    // References to ids that occur once are harmless, as those ids keep their names.
    for (const std::string& target : referenced)
        if (duplicated.contains(target))
            return TextNote(SW_TEXT("Duplicate SVG ID '{id}' is referenced; automatic repair would be ambiguous."))
                .Value("id", target);
    return {};
}

}  // namespace

bool RepairDuplicateIds(std::string_view input, const wxString& path, std::string& out,
                        std::vector<IconExplorerBatchDiagnostic>& information, TextNote& refusal)
{
    // Set up front, so `out` holds the input both when nothing repeats and when the repair is
    // refused.
    out.assign(input);
    wxXmlDocument document;
    ParseOverlaySource(input, document);
    wxXmlNode* root = document.GetRoot();

    std::map<std::string, int> counts;
    ForEachIdElement(root, [&](wxXmlNode* node) {
        std::string id;
        if (ReadElementId(node, id))
            ++counts[id];
    });
    std::set<std::string> duplicated, taken;
    for (const auto& [id, count] : counts) {
        // Every source id is reserved, not just the duplicated ones, so a generated name cannot
        // collide with an id that appears later in the document.
        taken.insert(id);
        if (count > 1)
            duplicated.insert(id);
    }
    if (duplicated.empty())
        return true;
    // A single empty id passes; two or more are refused.
    if (duplicated.contains("")) {
        refusal = TextNote(SW_TEXT("Empty duplicate SVG IDs cannot be repaired."));
        return false;
    }
    TextNote reason;
    ForEachIdElement(root, [&](wxXmlNode* node) {
        // The walk cannot stop early, so later elements are skipped once a reason is found and the
        // first one in document order is reported.
        if (reason.empty())
            reason = CheckRepairable(node, root, duplicated);
    });
    if (!reason.empty()) {
        refusal = reason;
        return false;
    }

    std::map<std::string, int> seen;
    std::map<std::string, int> suffixes;
    std::vector<IconExplorerBatchDiagnostic> renamed;
    ForEachIdElement(root, [&](wxXmlNode* node) {
        std::string id;
        if (!ReadElementId(node, id))
            return;
        // The count before this element: 0 means first occurrence, which keeps its id.
        const int earlier = seen[id]++;
        if (earlier == 0)
            return;
        // The suffix is remembered per id, so the search resumes where it ended. With ids a, a-2,
        // a, a in that order, the second a finds a-2 taken and becomes a-3, and the third becomes
        // a-4, though they are reported as occurrences 2 and 3.
        int& suffix = suffixes.try_emplace(id, 1).first->second;
        std::string candidate;
        do {
            candidate = id + "-" + std::to_string(suffix + 1);
            ++suffix;
        } while (taken.contains(candidate));
        taken.insert(candidate);
        ReplaceElementId(node, candidate);
        IconExplorerBatchDiagnostic d;
        d.category = IconExplorerBatchDiagnosticCategory::information;
        d.code = "overlay_duplicate_id_repaired";
        d.note = TextNote(SW_TEXT("Private overlay input: duplicate SVG ID '{id}' occurrence {occurrence} renamed to "
                                  "'{renamed}'; the source file is unchanged."))
                     .Value("id", id)
                     .Value("occurrence", std::to_string(earlier + 1))
                     .Value("renamed", candidate);
        d.message = EnglishNote(d.note);
        d.path = path;
        renamed.push_back(std::move(d));
    });
    // Serialising comes before the diagnostics are handed over, so if it throws, `information` has
    // gained nothing.
    out = SerializeOverlayDocument(document);
    for (IconExplorerBatchDiagnostic& d : renamed)
        information.push_back(std::move(d));
    return true;
}

void RenameOverlayIds(const wxXmlNode* baseRoot, wxXmlNode* overlayRoot)
{
    std::set<std::string> inUse;
    ForEachIdElement(baseRoot, [&](const wxXmlNode* node) {
        std::string id;
        if (ReadElementId(node, id))
            inUse.insert(id);
    });
    std::map<std::string, std::string> renamed;
    unsigned long long counter = 0;
    ForEachIdElement(overlayRoot, [&](wxXmlNode* node) {
        std::string id;
        if (!ReadElementId(node, id))
            return;
        std::string name;
        // Names the base uses are skipped: if it has sw-overlay-1, the first overlay id becomes
        // sw-overlay-2.
        do
            name = "sw-overlay-" + std::to_string(++counter);
        while (inUse.contains(name));
        inUse.insert(name);
        renamed[id] = name;
        ReplaceElementId(node, name);
    });
    if (renamed.empty())
        return;
    // A separate walk, because a reference may come before the element it names and the map must
    // be complete.
    ForEachIdElement(overlayRoot, [&](wxXmlNode* node) {
        for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const std::string attribute = sw::ToUtf8(a->GetName());
            if (attribute == "id")
                continue;
            std::string value = sw::ToUtf8(a->GetValue());
            bool changed = false;
            if (IdLocalName(attribute) == "href") {
                const std::string_view trimmed = TrimXmlSpace(value);
                if (trimmed.size() >= 2 && trimmed.front() == '#') {
                    const auto found = renamed.find(std::string(trimmed.substr(1)));
                    if (found != renamed.end()) {
                        value = "#" + found->second;
                        changed = true;
                    }
                }
            }
            std::string rewritten;
            std::size_t copied = 0;
            // The iterator points into `value`, so replacements are built up in `rewritten` and
            // `value` stays unchanged until the loop ends.
            for (auto it = std::sregex_iterator(value.begin(), value.end(), LocalReference());
                 it != std::sregex_iterator(); ++it) {
                const auto found = renamed.find((*it)[2].str().substr(1));
                // An unknown target is left as written; its text is copied along with the next
                // piece or the tail.
                if (found == renamed.end())
                    continue;
                const auto at = static_cast<std::size_t>(it->position(0));
                rewritten.append(value, copied, at - copied);
                rewritten += "url(#" + found->second + ")";
                // With only a renamed, "url(#a) url(#b)" sets this to 7, and the tail " url(#b)"
                // is appended after the loop. A match is never empty, so zero means nothing was
                // replaced.
                copied = at + static_cast<std::size_t>(it->length(0));
                changed = true;
            }
            if (copied > 0) {
                rewritten.append(value, copied, std::string::npos);
                value = std::move(rewritten);
            }
            if (changed)
                a->SetValue(wxString::FromUTF8(value.data(), value.size()));
        }
    });
}

}  // namespace sw

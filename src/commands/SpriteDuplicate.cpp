/*
 * Gives copied SVG elements ids of their own and makes references inside the copies follow them.
 * RenameCopiedIds does this in two passes over the copies: it picks free ids and records old
 * against new in a table, then rewrites href values and url(...) texts from that table.
 * PrepareSpriteDuplicates uses it strictly, taking the ids in use from the sprite's source text,
 * and returns copies that are not yet in the tree. Refusals are thrown as PreservationError;
 * strict callers see them, while non-strict renaming keeps the text that could not be read.
 */
#include "commands/SpriteDuplicate.h"

#include <algorithm>
#include <map>
#include <set>

#include <wx/xml/xml.h>

#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "common/text/XmlDocumentLoad.h"

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// The exception type matters: RenameCopiedIds catches exactly this one in non-strict mode.
[[noreturn]] void DuplicateRefuse(const std::string& message) { throw swsvg::PreservationError(message); }

// Changes A to Z only and ignores the locale, which is enough for matching the ASCII word "url".
char DuplicateLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Returns the index of the next "url(" in any letter case, or npos. The bound on i keeps the inner
// loop from reading past the end of the text.
std::size_t DuplicateFindUrl(std::string_view text, std::size_t from)
{
    static constexpr std::string_view kUrl = "url(";
    for (std::size_t i = from; i + kUrl.size() <= text.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < kUrl.size() && match; ++k)
            match = DuplicateLower(text[i + k]) == kUrl[k];
        if (match)
            return i;
    }
    return std::string_view::npos;
}

// The result points into the table and is null when the id was not renamed, so the table has to
// outlive it.
const std::string* DuplicateLookup(const SpriteRenameTable& renames, std::string_view id)
{
    auto it = renames.find(id);
    return it == renames.end() ? nullptr : &it->second;
}

// The view returned shares the caller's text and is only good while that text is unchanged.
std::string_view DuplicateTrim(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Adds to the inventory without clearing it. Other nodes, such as text and comments, are pushed
// too and dropped when popped.
void DuplicateCollectIds(const wxXmlNode* node, std::set<std::string>& inventory)
{
    std::vector<const wxXmlNode*> stack{node};
    while (!stack.empty()) {
        const wxXmlNode* n = stack.back();
        stack.pop_back();
        if (!n || n->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxString value;
        if (n->GetAttribute(wxS("id"), &value))
            inventory.insert(value.utf8_string());
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
            stack.push_back(c);
    }
}

}  // namespace

// Works on its own copy, so a refusal half way leaves the caller's text alone. With a renamed to
// a-copy, "url(#a)" has its bracket at 6, the inner text is the 2 characters "#a", and the result
// is "url(#a-copy)". References to ids outside the table stay as written.
std::string RemapCopiedReferences(std::string_view text, const SpriteRenameTable& renames)
{
    std::string out(text);
    std::size_t position = 0;
    while (out.size() >= position + 4) {
        const std::size_t at = DuplicateFindUrl(out, position);
        if (at == std::string::npos)
            break;
        const std::size_t close = out.find(')', at + 4);
        if (close == std::string::npos)
            DuplicateRefuse("A copied paint reference could not be remapped safely.");
        std::string_view inner = DuplicateTrim(std::string_view(out).substr(at + 4, close - at - 4));
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
            inner = inner.substr(1, inner.size() - 2);
        const std::string* renamed =
            inner.size() >= 2 && inner.front() == '#' ? DuplicateLookup(renames, inner.substr(1)) : nullptr;
        if (renamed) {
            // The whole reference is written anew, so quotes, blanks and capitals in the old form
            // are not kept.
            const std::string replacement = "url(#" + *renamed + ")";
            out.replace(at, close + 1 - at, replacement);
            // The search goes on after the new text, so a replacement is never itself looked up
            // and renamed again.
            position = at + replacement.size();
        } else {
            position = close + 1;
        }
    }
    return out;
}

void RenameCopiedIds(const std::vector<SVGElement*>& copies, std::set<std::string>& inventory, bool strict)
{
    // The subtrees are flattened into one list, parents first and in the order of the copies. Both
    // passes use it, so "the first copy" of a repeated id means the same thing throughout.
    std::vector<SVGElement*> work;
    for (SVGElement* copy : copies) {
        std::vector<SVGElement*> stack{copy};
        while (!stack.empty()) {
            SVGElement* e = stack.back();
            stack.pop_back();
            if (!e)
                continue;
            work.push_back(e);
            for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
                if (c->isElement())
                    stack.push_back(static_cast<SVGElement*>(c));
        }
    }

    // The table is filled completely before any reference is changed, because a reference may
    // stand earlier in the list than the element it names.
    SpriteRenameTable renames;
    for (SVGElement* e : work) {
        const std::string id = e->getAttribute(PropertyID::Id);
        if (id.empty())
            continue;
        const bool repeated = DuplicateLookup(renames, id) != nullptr;
        if (repeated && strict)
            DuplicateRefuse("The copied artwork contains repeated SVG IDs.");
        // An id a becomes a-copy, or a-copy-2 when a-copy is taken, then a-copy-3 and so on.
        // Adding the choice to the inventory keeps later copies off it: a second a in non-strict
        // mode gets a-copy-2, while references to a go to a-copy.
        std::string candidate = id + "-copy";
        for (int counter = 2; inventory.count(candidate); ++counter)
            candidate = id + "-copy-" + std::to_string(counter);
        inventory.insert(candidate);
        // A repeated id in the source already left its references
        // ambiguous; they follow the first copy, as lookups in a file do.
        if (!repeated)
            renames.emplace(id, candidate);
        e->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, candidate);
    }
    if (renames.empty())
        return;

    for (SVGElement* e : work) {
        // The list is taken by value because setAttribute below changes the element's own
        // attributes during the loop.
        const wxlunasvg::AttributeList entries = e->attributes();
        for (const wxlunasvg::AttributeEntry& entry : entries) {
            if (entry.id == PropertyID::Id)
                continue;
            std::string text = entry.value;
            // An href names its target as a bare "#id" with no url(...), so it needs its own
            // lookup.
            if (entry.id == PropertyID::Href && text.size() >= 2 && text[0] == '#')
                if (const std::string* renamed = DuplicateLookup(renames, std::string_view(text).substr(1)))
                    text = "#" + *renamed;
            if (strict) {
                text = RemapCopiedReferences(text, renames);
            } else {
                // An unreadable reference stays as the source had it.
                try {
                    text = RemapCopiedReferences(text, renames);
                } catch (const swsvg::PreservationError&) {
                }
            }
            // Only changed values are written, with the specificity they had, so a rewritten style
            // declaration keeps its rank against other sources of the property.
            if (text != entry.value)
                e->setAttribute(entry.specificity, entry.id, text);
        }
    }
}

// Stops at the first id found, which spares DuplicateCommand from gathering the document's ids
// when no copy needs a new one.
bool AnyElementHoldsId(const std::vector<SVGElement*>& tops)
{
    std::vector<const SVGElement*> stack(tops.begin(), tops.end());
    while (!stack.empty()) {
        const SVGElement* e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (!e->getAttribute(PropertyID::Id).empty())
            return true;
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<const SVGElement*>(c));
    }
    return false;
}

// Adds the ids to what the inventory already holds, so several trees can be gathered into one set;
// empty ids are left out.
void CollectElementIds(const SVGElement* root, std::set<std::string>& inventory)
{
    std::vector<const SVGElement*> stack{root};
    while (!stack.empty()) {
        const SVGElement* e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        std::string id = e->getAttribute(PropertyID::Id);
        if (!id.empty())
            inventory.insert(std::move(id));
        for (SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<const SVGElement*>(c));
    }
}

std::vector<std::unique_ptr<SVGElement>> PrepareSpriteDuplicates(const std::vector<SVGElement*>& elements,
                                                                 qvSvgDocument& document)
{
    std::shared_ptr<swsvg::SpriteSession> session = document.GetSpriteSession();
    std::string reason;
    // Having no session and having an empty source end in the same refusal; the reason is filled
    // only by the session.
    const std::string source = session ? session->EffectiveSource(reason) : std::string();
    if (source.empty())
        DuplicateRefuse(reason);
    wxXmlDocument xml;
    if (!sw::LoadXmlDocument(source, xml) || !xml.GetRoot())
        DuplicateRefuse("The sprite ID inventory could not be read safely.");
    // The ids come from the sprite's source and not from the open document's model, so a new id
    // also avoids those used elsewhere in that source.
    std::set<std::string> inventory;
    DuplicateCollectIds(xml.GetRoot(), inventory);

    std::vector<std::unique_ptr<SVGElement>> copies;
    std::vector<SVGElement*> roots;
    for (SVGElement* element : elements) {
        if (!element)
            continue;
        std::unique_ptr<SVGElement> copy = swsvg::CopyElementIntoDocument(element, element->document());
        if (!copy)
            continue;
        roots.push_back(copy.get());
        copies.push_back(std::move(copy));
    }
    // Strict, so repeated ids or an unclosed url( stop the duplication. The copies are still owned
    // by this function then and are destroyed as the exception leaves it.
    RenameCopiedIds(roots, inventory, true);
    return copies;
}

}  // namespace sw

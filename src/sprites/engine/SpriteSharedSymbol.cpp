/*
 * Decides whether a symbol that other icons draw through use elements may be edited in place, and
 * carries out such an edit. An inventory of ids, classes and references over the whole document
 * feeds a search that starts at the symbol and follows its consumers, then their consumers, until
 * no new entry turns up. Any reference from outside that is not a plain use inside a previewable
 * entry refuses the edit with a reason. Decisions are cached per entry index. Applying an edit
 * repeats the decision on the reloaded result and demands the same consumers and viewport size.
 */
#include <algorithm>
#include <set>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"

namespace swsprite {

namespace {

// Marks a span that lies in no entry, such as host artwork around the icons.
constexpr std::size_t kOutsideEntries = kNoIndex;

// Who refers to what across the whole sprite. Unlike the management index,
// a reference that cannot be resolved marks its span instead of failing, so
// that only such spans outside the affected symbols refuse the edit.
struct SymbolInventory {
    // Maps an id to the span that carries it; with duplicates the first in document order is kept.
    std::map<std::string, std::size_t> ids;
    std::map<std::string, std::vector<std::size_t>> classUsers;
    std::vector<std::size_t> entryOfSpan;
    // Maps an id to the spans that refer to it. A span appears more than once when several of its
    // attributes name the same id.
    std::map<std::string, std::vector<std::size_t>> references;
    // Spans holding a reference whose target cannot be told. They matter only while they lie
    // outside an affected entry.
    std::set<std::size_t> unqualifiable;
};

// A percent escape inside a url can spell an id differently from its attribute, so plain text
// comparison would not find the target.
bool HasUrlAndPercent(const std::string& value)
{
    return AsciiLowercase(value).find("url(") != std::string::npos && value.find('%') != std::string::npos;
}

// Runs of white space count as one separator and those at the ends are dropped: " a  b " gives "a"
// and "b", and a blank value gives no tokens.
std::vector<std::string> SplitOnXmlSpace(std::string_view value)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsXmlSpace(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !IsXmlSpace(value[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(value.substr(start, i - start));
    }
    return tokens;
}

SymbolInventory BuildSymbolInventory(const Source::Impl& m)
{
    SymbolInventory inventory;
    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        const wxXmlNode* node = m.spans[i].node;
        wxString id;
        if (node->GetAttribute("id", &id))
            inventory.ids.emplace(sw::ToUtf8(id), i);
        for (const std::string& token : swsvgstyles::SplitClassList(AttributeUtf8(node, "class")))
            inventory.classUsers[token].push_back(i);
    }
    std::set<std::string> known;
    for (const auto& [id, span] : inventory.ids)
        known.insert(id);

    inventory.entryOfSpan.assign(m.spans.size(), kOutsideEntries);
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < m.spans.size(); ++i) {
        // One forward pass is enough because it takes both lists to be in document order. An entry
        // is passed once it ends at or before the span's start: with an entry ending at byte 120,
        // a span opening at 120 already belongs to a later entry or to none.
        while (cursor < m.entrySpans.size() && m.spans[m.entrySpans[cursor]].closeEnd <= m.spans[i].openStart)
            ++cursor;
        if (cursor < m.entrySpans.size()) {
            const XmlSpan& entry = m.spans[m.entrySpans[cursor]];
            // Containment includes equality, so the entry's own element is assigned to the entry
            // as well.
            if (entry.openStart <= m.spans[i].openStart && entry.closeEnd >= m.spans[i].closeEnd)
                inventory.entryOfSpan[i] = cursor;
        }
        const bool descriptive = IsInsideDescriptiveContent(m.spans, i);
        for (const wxXmlAttribute* a = m.spans[i].node->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = sw::ToUtf8(a->GetName());
            const std::string value = sw::ToUtf8(a->GetValue());
            std::set<std::string> found;
            // Descriptive content is treated leniently: hash references and id tokens are matched
            // against known ids, and text that cannot be resolved does not mark the span.
            if (descriptive) {
                found = FindHashReferences(value, known);
                CollectCssUrlIds(value, found);
                if (IsIdReferenceAttribute(name))
                    for (const std::string& token : SplitOnXmlSpace(value))
                        if (known.count(token))
                            found.insert(token);
            } else {
                const bool href = name == "href" || name == "xlink:href";
                // An href under some other prefix is not resolved as a reference, so its span is
                // marked instead of being ignored.
                if (LocalName(name) == "href" && !href)
                    inventory.unqualifiable.insert(i);
                if (href) {
                    const std::string_view trimmed = TrimXmlSpace(value);
                    // Only a local "#id" is accepted: "#a" records "a", while "#" alone,
                    // "other.svg#a" and "#a%20b" mark the span.
                    if (trimmed.size() < 2 || trimmed[0] != '#' || trimmed.find('%') != std::string_view::npos)
                        inventory.unqualifiable.insert(i);
                    else
                        found.insert(std::string(trimmed.substr(1)));
                }
                if (IsIdReferenceAttribute(name))
                    for (std::string& token : SplitOnXmlSpace(value))
                        found.insert(std::move(token));
                // A value that cannot be read as CSS matters only where CSS can hold a reference:
                // in paint properties, in style, or in text that contains "url(". Elsewhere the
                // failure is ignored, since ordinary attributes need not be CSS.
                if (CollectCssUrlIds(value, found)) {
                    if (HasUrlAndPercent(value))
                        inventory.unqualifiable.insert(i);
                } else if (InheritablePaintProperties().count(name) || name == "style" ||
                           AsciiLowercase(value).find("url(") != std::string::npos) {
                    inventory.unqualifiable.insert(i);
                }
            }
            for (const std::string& id : found)
                inventory.references[id].push_back(i);
        }
    }
    // References made by a rule are charged to the span of its style element, not to the elements
    // that carry the class.
    for (const SpriteStyleSheet& sheet : m.styleSheets)
        for (const swsvgstyles::Rule& rule : sheet.rules)
            for (const swsvgstyles::Declaration& declaration : rule.declarations) {
                std::set<std::string> found;
                if (!CollectCssUrlIds(declaration.value, found) || HasUrlAndPercent(declaration.value))
                    inventory.unqualifiable.insert(sheet.span);
                for (const std::string& id : found)
                    inventory.references[id].push_back(sheet.span);
            }
    return inventory;
}

// True when either edge sticks out, which also covers spans wholly before or after the entry. For
// an entry at bytes 100 to 200, a span at 150 to 180 is inside and one at 210 to 230 is outside;
// the entry itself is inside.
bool Outside(const XmlSpan& span, const XmlSpan& entry)
{
    return span.openStart < entry.openStart || span.closeEnd > entry.closeEnd;
}

// A plain <use> of `id`: one reference, its two spellings agreeing.
bool IsPlainUse(const XmlSpan& span, const std::string& id)
{
    if (span.name != "use" || !IsSvgNamespaceElement(span.node))
        return false;
    const bool hasHref = HasAttribute(span.node, "href");
    const std::string href = AttributeUtf8(span.node, "href");
    const std::string xlink = AttributeUtf8(span.node, "xlink:href");
    // The unprefixed href wins when both are present. An xlink:href beside it must then be empty
    // or identical, so href "#a" with xlink:href "#b" is refused.
    const std::string reference = hasHref ? href : xlink;
    if (reference != "#" + id)
        return false;
    return !hasHref || xlink.empty() || xlink == href;
}

}  // namespace

SharedResource Source::QualifySharedSymbol(std::size_t index) const
{
    if (!m_impl || index >= m_impl->entries.size()) {
        SharedResource missing;
        missing.reason = wxTRANSLATE("The shared symbol does not exist.");
        return missing;
    }
    // Refusals are cached as well as approvals, so the inventory is not rebuilt for repeated
    // questions about one entry. An index out of range returns earlier and is not stored.
    const auto cached = m_impl->sharedSymbolCache.find(index);
    if (cached != m_impl->sharedSymbolCache.end())
        return cached->second;
    SharedResource decision = DecideSharedSymbol(index);
    m_impl->sharedSymbolCache.emplace(index, decision);
    return decision;
}

// Needs a loaded sprite and a valid index, both of which QualifySharedSymbol checks before
// calling.
SharedResource Source::DecideSharedSymbol(std::size_t index) const
{
    const Impl& m = *m_impl;
    const Entry& entry = m.entries[index];
    SharedResource result;
    result.id = entry.id;
    // For symbols this field carries the entry's title, not its markup.
    result.markup = entry.title;
    const auto refuse = [&result](const char* reason) {
        result.reason = reason;
        return result;
    };
    const auto qualifiedKind = [](EntryKind kind) {
        return kind == EntryKind::Symbol || kind == EntryKind::DefsGroupLayer;
    };
    if (!qualifiedKind(entry.kind))
        return refuse(wxTRANSLATE("Shared symbol editing is not available for this sprite organization."));
    if (!entry.previewable)
        return refuse(wxTRANSLATE("This symbol contains unsupported content and cannot be edited as a shared symbol."));
    if (m.placements[index].mappedCss)
        return refuse(wxTRANSLATE("Mapped authored CSS roles do not grant shared drawing authority."));
    if (entry.editable)
        return refuse(wxTRANSLATE("This icon has no remaining shared consumers."));

    const SymbolInventory inventory = BuildSymbolInventory(m);
    // The set prevents an entry from being queued twice, so circular use still ends. The list
    // grows during the loop, which is why it is walked by index. If B uses A and C uses B, the
    // work runs A, B, C and the users become B and C.
    std::set<std::size_t> affected{index};
    std::vector<std::size_t> work{index};
    for (std::size_t w = 0; w < work.size(); ++w) {
        const std::size_t e = work[w];
        if (!qualifiedKind(m.entries[e].kind) || !m.entries[e].previewable)
            return refuse(wxTRANSLATE("Every affected definition must have a fully qualified static projection."));
        const XmlSpan& element = m.spans[m.entrySpans[e]];
        for (const SpriteStyleSheet& sheet : m.styleSheets) {
            const XmlSpan& style = m.spans[sheet.span];
            // Only style sheets inside this entry matter here. Their classes apply to the whole
            // document, so an element outside that carries one would change along with the symbol.
            if (sheet.rules.empty() || !(style.openStart > element.openStart && style.closeEnd < element.closeEnd))
                continue;
            for (const swsvgstyles::Rule& rule : sheet.rules) {
                const auto users = inventory.classUsers.find(rule.className);
                if (users == inventory.classUsers.end())
                    continue;
                for (const std::size_t user : users->second)
                    if (Outside(m.spans[user], element))
                        return refuse(
                            wxTRANSLATE("Other SVG artwork uses this symbol's document-global class; shared editing "
                                        "remains protected."));
            }
        }
        // Tested anew for each affected entry: an unresolved reference inside the first symbol is
        // excused there, but it refuses the edit once a consumer elsewhere joins the work list.
        for (const std::size_t span : inventory.unqualifiable)
            if (Outside(m.spans[span], element))
                return refuse(
                    wxTRANSLATE("Outside SVG references cannot be qualified without a document base URL; shared "
                                "editing remains protected."));
        // Starts at the entry's own element and runs through its descendants, stopping at the
        // first span that opens beyond its end.
        for (std::size_t s = m.entrySpans[e]; s < m.spans.size() && m.spans[s].openStart < element.closeEnd; ++s) {
            wxString idText;
            if (!m.spans[s].node->GetAttribute("id", &idText))
                continue;
            const std::string id = sw::ToUtf8(idText);
            const auto referrers = inventory.references.find(id);
            if (referrers == inventory.references.end())
                continue;
            for (const std::size_t referrer : referrers->second) {
                if (!Outside(m.spans[referrer], element))
                    continue;
                // Only the id of the entry's own element may be used from outside. A reference to
                // something within it would depend on inner structure that the edit may change.
                if (s != m.entrySpans[e])
                    return refuse(
                        wxTRANSLATE("Another SVG consumer references a descendant identifier; shared editing is "
                                    "protected."));
                const std::size_t consumer = inventory.entryOfSpan[referrer];
                if (!IsPlainUse(m.spans[referrer], id) || consumer == kOutsideEntries ||
                    !m.entries[consumer].previewable)
                    return refuse(
                        wxTRANSLATE("An outside or unsupported SVG consumer prevents safe shared-symbol editing."));
                // A consumer is queued only when first seen, and its own referrers are then
                // checked by the same rules.
                if (affected.insert(consumer).second)
                    work.push_back(consumer);
            }
        }
    }
    // The starting symbol is not its own user. If nothing else remains, there is nothing shared to
    // edit.
    affected.erase(index);
    if (affected.empty())
        return refuse(wxTRANSLATE("This icon has no remaining shared consumers."));
    // The set is ordered, so the users come out by ascending index and two decisions can be
    // compared directly as lists.
    result.users.assign(affected.begin(), affected.end());
    result.editable = true;
    return result;
}

bool Source::ApplySharedSymbolEdit(const EntryEdit& edit, wxString& text, wxString* error) const
{
    const SharedResource before = QualifySharedSymbol(edit.index);
    if (!before.editable) {
        SetError(error, before.reason);
        return false;
    }
    wxString composed;
    const std::size_t symbol = edit.index;
    if (!ComposeInternal({edit}, composed, error, &symbol))
        return false;
    Source loaded;
    if (loaded.Load(composed, error) != LoadResult::Loaded)
        return false;
    // The reloaded sprite has its own cache, so this is a fresh decision on the edited text. The
    // same id and the same users must come back.
    const SharedResource after = loaded.QualifySharedSymbol(edit.index);
    if (!after.editable || after.id != before.id || after.users != before.users) {
        SetError(error, wxTRANSLATE("The shared edit changed its qualified SVG consumer graph."));
        return false;
    }
    EntryProperties old;
    EntryProperties now;
    // Compares width and height of the viewBox but not its origin, elements 0 and 1. Writing the
    // tests as a negated equality also refuses NaN, which never equals itself.
    if (!GetEntryProperties(edit.index, old) || !loaded.GetEntryProperties(edit.index, now) ||
        !(old.viewBox[2] == now.viewBox[2]) || !(old.viewBox[3] == now.viewBox[3]) ||
        old.preserveAspectRatio != now.preserveAspectRatio) {
        SetError(error, wxTRANSLATE("A shared geometry edit cannot resize or reinterpret the symbol viewport."));
        return false;
    }
    // Assigned last, so a refused edit leaves the caller's text unchanged.
    text = composed;
    return true;
}

}  // namespace swsprite

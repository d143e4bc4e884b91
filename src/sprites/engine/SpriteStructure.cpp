/*
 * Decides whether the icons of a loaded sprite may be inserted, duplicated, renamed, moved, sorted
 * or removed, and supplies ids, trimmed names and markup for such changes. QualifyStructureChange
 * answers from a cache in the model and otherwise asks DecideStructureChange, which tests the
 * entries first, then the reference index, then the rules of the requested kind. An empty sprite
 * goes through IsFullyQualifiedCollection, which loads a trial copy holding one icon. The decision
 * functions leave the document alone and write only the cached index and the cached decisions.
 */
#include "sprites/engine/SpriteStructure.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferenceIndex.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

constexpr std::size_t kMaxSimpleIdBytes = 256;
// A base leaves room under the 256 bytes of IsSimpleId: 240 bytes plus the prefix "icon-" make
// 245, so 11 remain for a number suffix such as "-1000".
constexpr std::size_t kMaxIdBaseBytes = 240;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdByte(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_'; }

bool IsAsciiSpaceChar(wxUniChar c)
{
    const auto v = c.GetValue();
    return v == ' ' || v == '\t' || v == '\n' || v == '\v' || v == '\f' || v == '\r';
}

const char* const kAccessibilityReferenceAttributes[] = {
    "aria-labelledby", "aria-describedby", "aria-controls", "aria-owns", "aria-flowto", "aria-activedescendant",
    "aria-details",    "aria-errormessage"};

// The span index of the element holding the entry. Span 0 is the root; kNoSpan must be ruled out
// before the result indexes m.spans.
std::uint64_t ContainerOf(const Source::Impl& m, std::size_t entry) { return m.spans[m.entrySpans[entry]].parent; }

// A container that gives the icons it holds no context of their own.
bool IsNeutralContainer(const Source::Impl& m, const ReferenceIndex& index, std::uint64_t container)
{
    if (container == 0)
        return true;
    if (container == kNoSpan || container >= m.spans.size())
        return false;
    const XmlSpan& span = m.spans[container];
    if (span.parent != 0 || span.name != "defs")
        return false;
    const wxXmlNode* root = m.spans[0].node;
    // Accepts an id that nothing refers to and namespace declarations equal to the root's.
    // Anything else, for example fill or transform, may reach the icons inside, so the container
    // is not neutral.
    for (const wxXmlAttribute* a = span.node->GetAttributes(); a; a = a->GetNext()) {
        const wxString& name = a->GetName();
        if (name == "id") {
            const auto it = index.references.find(sw::ToUtf8(a->GetValue()));
            if (it != index.references.end() && !it->second.empty())
                return false;
            continue;
        }
        // A prefix must mean the same on both sides of the container's edge; a declaration the
        // root lacks or gives another value could change how a moved icon's names resolve.
        if (name == "xmlns" || name.StartsWith("xmlns:")) {
            wxString rootValue;
            if (!root->GetAttribute(name, &rootValue) || rootValue != a->GetValue())
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool SpanBelongsTo(const ReferenceIndex& index, std::size_t span, std::size_t entry)
{
    return span < index.entryOfSpan.size() && index.entryOfSpan[span] == entry;
}

// Moving the entry leaves the cascade order of everything outside it alone.
bool IsOrderNeutral(const ReferenceIndex& index, std::size_t entry)
{
    // A class sheet inside the entry is harmless when each user of its class is inside too. One
    // user elsewhere is enough to refuse, because the sheet's place among other sheets may decide
    // which declaration wins there.
    for (const auto& [name, sheet] : index.classSheets) {
        if (!SpanBelongsTo(index, sheet, entry))
            continue;
        const auto users = index.classUsers.find(name);
        if (users == index.classUsers.end())
            continue;
        for (const std::size_t user : users->second)
            if (!SpanBelongsTo(index, user, entry))
                return false;
    }
    return true;
}

// Collects what others can refer to in the entry: pairs with false hold ids, pairs with true hold
// class names. The flag keeps an id and a class of the same spelling apart.
std::vector<std::pair<bool, std::string>> EntryDefinitions(const Source::Impl& m, const ReferenceIndex& index,
                                                           std::size_t entry)
{
    std::vector<std::pair<bool, std::string>> definitions;
    const std::size_t first = m.entrySpans[entry];
    // Relies on the spans being in document order: from the entry's own span onward, the first one
    // that opens at or after the entry's end finishes the subtree.
    for (std::size_t i = first; i < m.spans.size() && m.spans[i].openStart < m.spans[first].closeEnd; ++i) {
        wxString id;
        if (m.spans[i].node->GetAttribute("id", &id))
            definitions.emplace_back(false, sw::ToUtf8(id));
    }
    for (const auto& [name, sheet] : index.classSheets)
        if (SpanBelongsTo(index, sheet, entry))
            definitions.emplace_back(true, name);
    return definitions;
}

}  // namespace

bool IsSimpleId(std::string_view id)
{
    if (id.empty() || id.size() > kMaxSimpleIdBytes || !(IsAsciiLetter(id[0]) || id[0] == '_'))
        return false;
    return std::all_of(id.begin(), id.end(), IsIdByte);
}

std::string MakeIconIdBase(const wxString& name)
{
    std::string result;
    // Works on UTF-8 bytes. A run of unusable bytes becomes one '-', so a two-byte letter between
    // usable ones gives a single dash, and unusable bytes at the start give nothing.
    for (const char c : sw::ToUtf8(name)) {
        if (result.size() >= kMaxIdBaseBytes)
            break;
        if (IsIdByte(c))
            result += c;
        else if (!result.empty() && result.back() != '-')
            result += '-';
    }
    // 'Home page!' stands here as "Home-page-". A name of dashes alone becomes empty in this loop,
    // which is why the empty test follows it.
    while (!result.empty() && result.back() == '-')
        result.pop_back();
    if (result.empty())
        return "icon";
    if (!IsAsciiLetter(result[0]) && result[0] != '_')
        result = "icon-" + result;
    return result;
}

wxString TrimAsciiSpace(const wxString& text)
{
    std::size_t begin = 0;
    std::size_t end = text.length();
    while (begin < end && IsAsciiSpaceChar(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpaceChar(text[end - 1]))
        --end;
    return text.Mid(begin, end - begin);
}

std::string UniqueIds::AllocateResuming(const std::string& wanted)
{
    const std::string base = IsSimpleId(wanted) ? wanted : "icon";
    std::string id = base;
    if (m_taken.count(id)) {
        // The number 2 is stored only at the first collision of a base; the reference then lets
        // the loop advance it. With "home" taken, the first call gives "home-2" and stores 3, and
        // the next call starts at "home-3".
        std::size_t& next = m_next.try_emplace(base, 2).first->second;
        do
            id = base + "-" + std::to_string(next++);
        while (m_taken.count(id));
    }
    m_taken.insert(id);
    return id;
}

std::string UniqueIds::AllocateFirstFree(const std::string& wanted)
{
    const std::string base = IsSimpleId(wanted) ? wanted : "icon";
    std::string id = base;
    // Starts at 2 on each call and neither reads nor advances m_next. With "home" and "home-3"
    // taken it gives "home-2", then "home-4".
    for (std::size_t n = 2; m_taken.count(id); ++n)
        id = base + "-" + std::to_string(n);
    m_taken.insert(id);
    return id;
}

std::string SpliceableElementText(wxXmlNode* element)
{
    std::string text = SerializeWithoutDeclaration(element);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

const ReferenceIndex& StructureReferenceIndex(const Source::Impl& m)
{
    // The index is kept in the model, so later calls return the same object. The flag is set after
    // the build returns; a build that throws is tried again on the next call.
    if (!m.referenceIndexBuilt) {
        m.referenceIndex = BuildReferenceIndex(m);
        m.referenceIndexBuilt = true;
    }
    return m.referenceIndex;
}

bool Source::IsFullyQualifiedCollection(wxString* reason) const
{
    if (reason)
        reason->clear();
    if (!m_impl || m_impl->spans.empty()) {
        SetError(reason, wxTRANSLATE("No sprite document is loaded."));
        return false;
    }
    const Impl& m = *m_impl;
    for (std::size_t e = 0; e < m.entries.size(); ++e) {
        if (!m.entries[e].editable) {
            SetError(
                reason,
                ComposedText(sw::TextNote(SW_TEXT("Sprite management requires independent editable icons. {reason}"))
                                 .Part("reason", ReasonNote(m.entries[e].reason))));
            return false;
        }
        if (ContainerOf(m, e) != ContainerOf(m, 0)) {
            SetError(reason,
                     wxTRANSLATE(
                         "Manage icons in different SVG containers after converting a copy to a symbol collection."));
            return false;
        }
    }
    // Asked of every element: the names are made toolkit text once.
    static const std::vector<wxString> names(std::begin(kAccessibilityReferenceAttributes),
                                             std::end(kAccessibilityReferenceAttributes));
    // Looks at every element of the document, not only at icons, since an attribute outside them
    // can name an id inside one.
    for (const XmlSpan& span : m.spans)
        for (const wxString& name : names)
            if (span.node->HasAttribute(name)) {
                SetError(reason, wxTRANSLATE("Accessibility references require dependency-aware sprite management."));
                return false;
            }
    if (!m.entries.empty())
        return true;

    // An empty sprite qualifies only when an icon added to it would load as
    // an editable icon: its root may hold context no icon can live with.
    auto* probe = new wxXmlNode(*m.spans[0].node);
    // The trial icon is of the kind this sprite would take: a symbol in a plain collection, an svg
    // or a g in a definition library, depending on newLayerKind.
    const char* iconName = !m.definitionLibrary                           ? "symbol"
                           : m.newLayerKind == EntryKind::DefsSvgLayer ? "svg"
                                                                          : "g";
    auto* icon = new wxXmlNode(wxXML_ELEMENT_NODE, iconName);
    std::string id = "sw-empty-probe";
    while (m.ids.count(id))
        id += "-";
    icon->AddAttribute("id", sw::FromUtf8(id));
    if (std::string_view(iconName) != "g")
        icon->AddAttribute("viewBox", "0 0 24 24");
    wxXmlNode* container = probe;
    // In a definition library the icon goes into the first defs directly under the root. A missing
    // defs is added to the copy alone, so the loaded document keeps its shape.
    if (m.definitionLibrary) {
        container = nullptr;
        for (wxXmlNode* child = probe->GetChildren(); child && !container; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "defs")
                container = child;
        if (!container) {
            container = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
            probe->AddChild(container);
        }
    }
    // AddChild puts the icon last in its container, which is why the last entry of the reloaded
    // text is the one examined below.
    container->AddChild(icon);
    const std::string text = SerializeXmlSubtree(probe);
    Source loaded;
    if (text.empty() ||
        loaded.LoadImpl(sw::FromUtf8(text), nullptr, kNoEntryLimit) != LoadResult::Loaded ||
        loaded.Entries().empty() || !loaded.Entries().back().editable) {
        SetError(reason, wxTRANSLATE("This empty sprite contains unsupported context and cannot be managed safely."));
        return false;
    }
    return true;
}

StructureQualification Source::QualifyStructureChange(const StructureRequest& request) const
{
    StructureQualification decision;
    if (!m_impl || m_impl->spans.empty()) {
        decision.reason = wxTRANSLATE("No sprite document is loaded.");
        return decision;
    }
    const Impl& m = *m_impl;
    // DecideStructureChange reads exactly these three fields of the request. A further field used
    // there must join the key, or requests that differ in it would share one answer.
    const auto key = std::make_tuple(request.kind, request.index, request.target);
    if (const auto cached = m.structureDecisionCache.find(key); cached != m.structureDecisionCache.end())
        return cached->second;
    decision = DecideStructureChange(request);
    m.structureDecisionCache.emplace(key, decision);
    return decision;
}

// The fixed refusals are English here, for the command line and the bridge;
// wxTRANSLATE lists them for the editor's catalogue, and the editor shows
// them in its language.
StructureQualification Source::DecideStructureChange(const StructureRequest& request) const
{
    const Impl& m = *m_impl;
    StructureQualification decision;
    // The decision is marked allowed only at the very end, so one returned from here was never
    // approved. It keeps users as they stand, which is why the Remove branch empties that list
    // before refusing.
    const auto refuse = [&decision](const wxString& reason) {
        decision.reason = reason;
        return decision;
    };
    const std::size_t count = m.entries.size();
    const auto kind = static_cast<StructureKind>(request.kind);
    // Kinds 1 to 4 act on an existing icon, so in an empty sprite they end here; kinds 0 and 5
    // pass without an index.
    if (request.kind >= 1 && request.kind <= 4 && request.index >= count)
        return refuse(wxTRANSLATE("The requested sprite icon does not exist."));
    if (request.kind < 0 || request.kind > 5)
        return refuse(wxTRANSLATE("This sprite operation is not supported."));
    const bool reordering = kind == StructureKind::Rename || kind == StructureKind::Move || kind == StructureKind::Sort;
    // Tests all entries, not just the requested one: a single entry that cannot be previewed
    // blocks every operation on the sprite.
    for (std::size_t e = 0; e < count; ++e) {
        const Entry& entry = m.entries[e];
        if (!entry.previewable)
            return refuse(ComposedText(
                sw::TextNote(SW_TEXT("Sprite management requires fully qualified static entries. {reason}"))
                    .Part("reason", ReasonNote(entry.reason))));
        if (entry.kind == EntryKind::View && !reordering)
            return refuse(
                wxTRANSLATE("Named views keep their existing atlas drawing; only metadata rename and view ordering are "
                            "qualified."));
        if (entry.kind == EntryKind::StackLayer && !reordering)
            return refuse(
                wxTRANSLATE("This CSS stack preserves its selection layout; entry creation, duplication and removal "
                            "require a separately qualified layout update."));
        // Entries may stand in different containers here; whether a change across them is harmless
        // is judged per kind below.
        const std::uint64_t container = ContainerOf(m, e);
        const bool managedContainer =
            container == 0 || (container != kNoSpan && m.spans[container].parent == 0 && m.spans[container].name == "defs");
        if (!managedContainer)
            return refuse(wxTRANSLATE("This SVG container is preserved but cannot be managed safely."));
    }
    if (count == 0) {
        wxString reason;
        if (!IsFullyQualifiedCollection(&reason))
            return refuse(reason);
    }
    const ReferenceIndex& index = StructureReferenceIndex(m);
    if (!index.message.empty())
        return refuse(index.message);

    // Finds the icons that depend on this one, directly or through others. The definitions list
    // doubles as the work list: if B uses A and C uses B, handling A's ids adds B's definitions,
    // and these lead to C.
    if ((kind == StructureKind::Rename || kind == StructureKind::Remove) && request.index < count) {
        std::vector<std::pair<bool, std::string>> definitions = EntryDefinitions(m, index, request.index);
        std::set<std::pair<bool, std::string>> seen(definitions.begin(), definitions.end());
        std::set<std::size_t> users;
        bool outside = false;
        for (std::size_t d = 0; d < definitions.size(); ++d) {
            const auto& [isClass, name] = definitions[d];
            const auto& table = isClass ? index.classUsers : index.references;
            // isClass and name refer into definitions and must not be read after this lookup,
            // because push_back below may move the vector.
            const auto found = table.find(name);
            if (found == table.end())
                continue;
            for (const std::size_t span : found->second) {
                const std::size_t owner = span < index.entryOfSpan.size() ? index.entryOfSpan[span] : kNoIndex;
                if (owner == kNoIndex || owner >= count) {
                    outside = true;
                    continue;
                }
                // Each owner is expanded once, so icons that refer to each other in a circle do
                // not keep the search going.
                if (owner == request.index || !users.insert(owner).second)
                    continue;
                for (auto& definition : EntryDefinitions(m, index, owner))
                    if (seen.insert(definition).second)
                        definitions.push_back(std::move(definition));
            }
        }
        // Ascending entry indexes, as the set yields them. For Rename they stay in the decision
        // and do not refuse it.
        decision.users.assign(users.begin(), users.end());
        if (kind == StructureKind::Remove && outside && users.empty()) {
            decision.users.clear();
            return refuse(wxTRANSLATE("This icon is referenced by other SVG/CSS content. Remove or change those "
                                      "references first."));
        }
        if (kind == StructureKind::Remove && (outside || !users.empty())) {
            // The users one field each, the outside content first; the
            // list itself has nothing to translate.
            sw::TextNote users;
            // Outside content plus two icons gives "{0}, {1}, {2}"; two icons alone give "{1},
            // {2}", so the icons keep their numbers either way. The note hides the set of the same
            // name, and the icons are read from decision.users.
            if (outside)
                users.text = "{0}";
            for (std::size_t u = 0; u < decision.users.size(); ++u)
                users.text += (users.text.empty() ? "{" : ", {") + std::to_string(u + 1) + "}";
            if (outside)
                users.Part("0", sw::TextNote(SW_TEXT("other SVG/CSS content")));
            for (std::size_t u = 0; u < decision.users.size(); ++u)
                users.Value(std::to_string(u + 1), "\"" + sw::ToUtf8(m.entries[decision.users[u]].title) + "\"");
            decision.users.clear();
            return refuse(ComposedText(
                sw::TextNote(SW_TEXT("This icon is referenced by {users}. Remove or change those references first."))
                    .Part("users", users)));
        }
    }

    if (kind == StructureKind::Move) {
        if (request.target >= count)
            return refuse(wxTRANSLATE("The destination is outside the sprite."));
        // A move shifts everything between the two places by one: taking entry 5 to 2 also pushes
        // 2, 3 and 4 along. Thus all of 2 to 5 must be order neutral.
        const std::size_t low = std::min(request.index, request.target);
        const std::size_t high = std::max(request.index, request.target);
        for (std::size_t e = low; e <= high; ++e)
            if (!IsOrderNeutral(index, e))
                return refuse(
                    wxTRANSLATE("Moving this symbol could reorder CSS declarations used outside its subtree."));
        // Each shifted entry lands in its neighbour's place. Comparing neighbours also covers the
        // moved entry, because its old and new container can differ only if some pair between them
        // differs.
        for (std::size_t e = low; e < high; ++e) {
            const std::uint64_t a = ContainerOf(m, e);
            const std::uint64_t b = ContainerOf(m, e + 1);
            if (a != b && !(IsNeutralContainer(m, index, a) && IsNeutralContainer(m, index, b)))
                return refuse(
                    wxTRANSLATE("Moving between these SVG containers would change inherited or referenced container "
                                "context."));
        }
    }

    if (kind == StructureKind::Sort) {
        const std::vector<std::size_t> order = SortedEntryOrder(m.entries);
        // order[i] is the old index of the entry that would take place i. Titles b, a, c give 1,
        // 0, 2, so the third entry stays and skips the cascade test.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t now = ContainerOf(m, i);
            const std::uint64_t then = ContainerOf(m, order[i]);
            if (now != then && !(IsNeutralContainer(m, index, now) && IsNeutralContainer(m, index, then)))
                return refuse(
                    wxTRANSLATE("Sorting across these SVG containers would change inherited or referenced container "
                                "context."));
            if (order[i] != i && !IsOrderNeutral(index, order[i]))
                return refuse(wxTRANSLATE("Sorting would reorder CSS declarations used outside their symbol subtree."));
        }
    }

    if (kind == StructureKind::Insert || kind == StructureKind::Duplicate) {
        // kNoIndex means that no position was given and the copy goes right behind its source;
        // count itself is valid and means the end.
        const bool hasTarget = request.target != kNoIndex;
        if (hasTarget && request.target > count)
            return refuse(wxTRANSLATE("The insertion position is outside the sprite."));
        if (kind == StructureKind::Duplicate) {
            const std::size_t position = hasTarget ? request.target : request.index + 1;
            if (hasTarget && count > 0) {
                const std::uint64_t from = ContainerOf(m, request.index);
                const std::uint64_t to = ContainerOf(m, std::min(position, count - 1));
                if (from != to && !(IsNeutralContainer(m, index, from) && IsNeutralContainer(m, index, to)))
                    return refuse(wxTRANSLATE("Duplicating into this SVG container would change inherited context."));
            }
            const XmlSpan& source = m.spans[m.entrySpans[request.index]];
            const std::uint64_t offset = !hasTarget          ? source.closeEnd
                                         : position == count ? m.spans[m.entrySpans[count - 1]].closeEnd
                                                             : m.spans[m.entrySpans[position]].openStart;
            // Only a source with a style sheet of its own is tested, since its copy brings a
            // second sheet into the cascade.
            bool ownsSheet = false;
            for (const auto& [name, sheet] : index.classSheets)
                ownsSheet = ownsSheet || SpanBelongsTo(index, sheet, request.index);
            if (ownsSheet)
                for (const auto& [name, sheet] : index.classSheets) {
                    if (SpanBelongsTo(index, sheet, request.index))
                        continue;
                    const auto users = index.classUsers.find(name);
                    if (users == index.classUsers.end() ||
                        std::none_of(users->second.begin(), users->second.end(),
                                     [&](std::size_t user) { return SpanBelongsTo(index, user, request.index); }))
                        continue;
                    // Refuses when another sheet whose class the icon uses lies between copy and
                    // source, since its order relative to the copied sheet would be reversed. With
                    // the source at bytes 500 to 700 and the sheet at 300, offset 200 is refused
                    // and 400 passes; a sheet at 800 refuses offset 900 but not 750.
                    const std::uint64_t at = m.spans[sheet].openStart;
                    if ((at >= offset && at < source.openStart) || (at >= source.closeEnd && at < offset))
                        return refuse(
                            wxTRANSLATE("Duplicating at this position could change the order of CSS declarations "
                                        "used by the icon."));
                }
        }
    }
    decision.allowed = true;
    return decision;
}

std::vector<std::size_t> SortedEntryOrder(const std::vector<Entry>& entries)
{
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Titles that compare equal keep their order: "Home", "add", "home" give 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&entries](std::size_t a, std::size_t b) { return entries[a].title.CmpNoCase(entries[b].title) < 0; });
    return order;
}

}  // namespace swsprite

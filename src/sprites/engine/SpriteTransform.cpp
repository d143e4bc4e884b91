/*
 * Applies one structure request (rename, insert, duplicate, remove, move or sort) to a loaded
 * sprite by splicing its source bytes rather than writing the whole tree out again. Each branch
 * stages edits keyed by byte offset in the old source, as a replaced length and new text. The
 * edited bytes are then loaded as a new model and checked against the old one. Outputs are
 * assigned after the last check, so a failed call leaves the caller's sprite, origins and active
 * index as they were.
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferenceIndex.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteStructure.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

constexpr std::size_t kMaxRetainedIds = 1000000;

// The replacement of a value whose parsed form was rewritten: the raw bytes
// stay as written when they read exactly as the parsed value, so only the
// rewritten references change.
std::string ReplacementBytes(std::string_view raw, const std::string& parsed, const std::string& rewritten)
{
    // Equal bytes mean the value was written without entities, so the rewritten text can go in
    // directly. With `a&amp;b` the parsed form is `a&b`, the two differ, and the result has to be
    // escaped again.
    return raw == parsed ? rewritten : EscapeXmlText(sw::FromUtf8(rewritten));
}

}  // namespace

bool Source::Transform(const StructureRequest& request, wxString& newSource, std::vector<std::size_t>& origins,
                       std::size_t& activeIndex, wxString* error) const
{
    // Works on a local model, so `newSource` keeps its old text when the operation fails.
    Source changed;
    if (!Transform(request, changed, origins, activeIndex, error))
        return false;
    newSource = changed.Text();
    return true;
}

bool Source::Transform(const StructureRequest& request, Source& changed, std::vector<std::size_t>& origins,
                       std::size_t& activeIndex, wxString* error) const
{
    const auto fail = [error](const wxString& message) {
        SetError(error, message);
        return false;
    };
    // The code below takes span 0 as the root element, so an empty span list has to stop here.
    if (!m_impl || m_impl->spans.empty())
        return fail(wxTRANSLATE("No sprite document is loaded."));
    const StructureQualification decision = QualifyStructureChange(request);
    if (!decision.allowed)
        return fail(decision.reason);
    const Impl& m = *m_impl;
    const std::string& source = m.sourceBytes;
    const std::size_t count = m.entries.size();
    const auto kind = static_cast<StructureKind>(request.kind);
    // Insert and Sort accept an index past the end because they clamp it before use; the other
    // kinds read `entries` or `entrySpans` at that index directly.
    if (kind != StructureKind::Insert && kind != StructureKind::Sort && request.index >= count)
        return fail(wxTRANSLATE("The requested sprite icon does not exist."));
    const ReferenceIndex& index = StructureReferenceIndex(m);

    if (request.retainedIds.size() > kMaxRetainedIds)
        return fail(wxTRANSLATE("The retained identifier reservation exceeds its safe limit."));
    // Ids that a new element may not take: those in the document, those the caller wants held
    // back, and those that references name. Taking a referenced id would make existing references
    // point at the new artwork.
    std::set<std::string> reservedIds(m.ids.begin(), m.ids.end());
    std::size_t retainedBytes = 0;
    for (const wxString& id : request.retainedIds) {
        std::string bytes = sw::ToUtf8(id);
        retainedBytes += bytes.size();
        // The budget covers the sum of all retained ids, so many short ones count as much as a few
        // long ones.
        if (retainedBytes > kMaxSpriteBytes)
            return fail(wxTRANSLATE("Retained identifiers exceed the source budget."));
        reservedIds.insert(std::move(bytes));
    }
    for (const auto& [id, spans] : index.references)
        reservedIds.insert(id);
    UniqueIds reserved(std::move(reservedIds));

    EditSet edits;
    if (kind == StructureKind::Rename) {
        if (Utf16Length(request.name) > kMaxIconNameUnits)
            return fail(wxTRANSLATE("The icon name is too long."));
        const std::size_t entrySpan = m.entrySpans[request.index];
        const std::string oldId = sw::ToUtf8(m.entries[request.index].id);
        const std::string newId = sw::ToUtf8(request.id);
        // Stays empty when the request gives no id or the current one; the rename then touches the
        // title alone and the pass over all spans is skipped.
        IdMap ids;
        if (!newId.empty() && newId != oldId) {
            // A name that is already referenced is refused as well as one already owned, because
            // its references would merge with those moved over from the old id.
            if (!IsSimpleId(newId) || m.ids.count(newId) || index.references.count(newId))
                return fail(wxTRANSLATE("Choose an unused valid SVG ID."));
            ids[oldId] = newId;
        }
        if (!ids.empty()) {
            for (std::size_t s = 0; s < m.spans.size(); ++s) {
                const XmlSpan& span = m.spans[s];
                const std::string original = source.substr(span.openStart, span.openEnd - span.openStart);
                std::string tag = original;
                for (const wxXmlAttribute* a = span.node->GetAttributes(); a; a = a->GetNext()) {
                    const std::string name = sw::ToUtf8(a->GetName());
                    const std::string value = sw::ToUtf8(a->GetValue());
                    // The `id` attribute changes on the renamed icon alone. Every other attribute
                    // goes through the reference rewriter, which gets its name and a map with the
                    // single pair of old and new id.
                    const std::string rewritten =
                        name == "id" ? (s == entrySpan ? newId : value) : RewriteReferenceValue(value, name, ids);
                    if (rewritten == value)
                        continue;
                    // Searched in the tag as edited so far, since an earlier replacement of
                    // another length shifts the offsets of the attributes behind it.
                    const RawAttribute raw = FindRawAttribute(tag, name);
                    if (!raw.found)
                        return fail(wxTRANSLATE("The renamed sprite could not be validated safely."));
                    tag.replace(raw.offset, raw.length,
                                ReplacementBytes(std::string_view(tag).substr(raw.offset, raw.length), value, rewritten));
                }
                if (tag != original)
                    edits[span.openStart] = {span.openEnd - span.openStart, tag};
                if (span.name != "style" || span.selfClosing)
                    continue;
                std::string text;
                if (!ReadSingleSheetText(span.node, text))
                    continue;
                const std::string rewritten = RewriteReferenceValue(text, "style", ids);
                if (rewritten != text) {
                    const std::string_view raw =
                        std::string_view(source).substr(span.openEnd, span.closeStart - span.openEnd);
                    // Sheet text is keyed by the end of the start tag and the tag itself by its
                    // beginning, so both edits of one style element can stand in the set together.
                    edits[span.openEnd] = {span.closeStart - span.openEnd, ReplacementBytes(raw, text, rewritten)};
                }
            }
        }
        if (!request.name.empty()) {
            const XmlSpan& span = m.spans[entrySpan];
            std::string insertion;
            if (!StageMetadataText(m.spans, entrySpan, "title", request.name, edits, insertion, error))
                return false;
            // The id pass may already have staged a new start tag for this icon. The title step
            // must build on that text, or the new id would be lost. An edit counts as that tag
            // when it covers exactly the tag's length: for a tag at bytes 100 to 140, key 100 with
            // length 40.
            const auto staged = edits.find(span.openStart);
            const std::string tag = staged != edits.end() && staged->second.first == span.openEnd - span.openStart
                                        ? staged->second.second
                                        : source.substr(span.openStart, span.openEnd - span.openStart);
            // Taken out so that the tag can be staged again together with the title insertion,
            // without two edits over the same bytes.
            if (staged != edits.end())
                edits.erase(staged);
            StageStartTag(span, tag, insertion, source, edits);
        }
        std::string edited = ApplyEditSet(source, edits);
        // Read before the string is moved into the loader, after which its size can no longer be
        // relied on. The size test also comes first in the condition, so an oversized result is
        // not parsed.
        const std::size_t editedSize = edited.size();
        Source loaded;
        if (editedSize > kMaxSpriteBytes || loaded.LoadOwnedUtf8(std::move(edited)) != LoadResult::Loaded ||
            loaded.Entries().size() != count)
            return fail(wxTRANSLATE("The renamed sprite could not be validated safely."));
        for (const Entry& entry : loaded.Entries())
            if (!entry.previewable)
                return fail(wxTRANSLATE("The rename would protect a previously static icon."));
        // Kept with the new model for the next structure decision.
        const ReferenceIndex& after = StructureReferenceIndex(*loaded.m_impl);
        if (!after.message.empty() || after.ids.size() != index.ids.size())
            return fail(wxTRANSLATE("The rename changed identifier ownership unexpectedly."));
        // Each referenced id must still have as many references under its new name. If `a` had
        // three and became `b`, the new index must list three for `b`; ids outside the map are
        // looked up under their own name.
        for (const auto& [id, spans] : index.references) {
            const auto image = ids.find(id);
            const auto found = after.references.find(image == ids.end() ? id : image->second);
            if (found == after.references.end() || found->second.size() != spans.size())
                return fail(wxTRANSLATE("The rename did not preserve all qualified references."));
        }
        changed = std::move(loaded);
        origins.resize(count);
        // Renaming keeps the order, so each icon is its own origin.
        for (std::size_t i = 0; i < count; ++i)
            origins[i] = i;
        activeIndex = request.index;
        if (error)
            error->clear();
        return true;
    }

    // The list-changing kinds work on one slot per icon of the result.
    std::vector<std::size_t> slotOrigins(count);
    std::vector<std::string> slotTexts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const XmlSpan& span = m.spans[m.entrySpans[i]];
        slotOrigins[i] = i;
        slotTexts[i] = source.substr(span.openStart, span.closeEnd - span.openStart);
    }
    std::size_t active = 0;
    std::string insertedText;

    if (kind == StructureKind::Insert || kind == StructureKind::Duplicate) {
        std::unique_ptr<wxXmlNode> element;
        if (kind == StructureKind::Duplicate) {
            // The node copy takes attributes and children with it, so the id and class changes
            // below leave the loaded tree alone.
            element = std::make_unique<wxXmlNode>(*m.spans[m.entrySpans[request.index]].node);
        } else {
            wxString markup = request.markup;
            // Without markup a blank icon is made on the sprite's own canvas; a width and height
            // of 24 give a viewBox of `0 0 24 24`.
            if (markup.empty()) {
                const auto [width, height] = GetSpriteProperties();
                markup = wxString::Format("<svg xmlns='%s' viewBox='0 0 %d %d'/>", kSvgNamespace, width, height);
            }
            wxXmlDocument document;
            wxString refusal;
            // The refusal of external declarations is passed on in its own words; any other parse
            // failure gets the general message.
            if (!ParseStandaloneSvg(markup, document, &refusal))
                return fail(refusal == kExternalDeclarationRefused
                                ? refusal
                                : wxString(wxTRANSLATE("Import requires a valid standalone SVG.")));
            // Detaching hands the root over to `element`; otherwise the document would delete it
            // at the end of this block.
            element.reset(document.DetachRoot());
            element->SetName("symbol");
            StripEnableBackground(element.get());
        }
        const std::string oldId = AttributeUtf8(element.get(), "id");
        std::string newId = sw::ToUtf8(request.id);
        if (!newId.empty()) {
            if (!IsSimpleId(newId) || reserved.Taken(newId))
                return fail(
                    wxTRANSLATE("Choose a unique SVG ID using letters, numbers, underscores, hyphens or periods."));
            // Reserved before the inner ids are assigned, so that the allocator cannot give the
            // icon's own id to one of its children.
            reserved.Take(newId);
        } else {
            // A duplicate starts from the id of its original, which is already reserved, so it
            // receives a different one. An imported root without an id starts from `icon`.
            newId = reserved.AllocateFirstFree(oldId.empty() ? "icon" : oldId);
        }
        std::vector<wxXmlNode*> elements;
        const IdAllocator allocate = [&reserved](const std::string& wanted) {
            return reserved.AllocateFirstFree(wanted);
        };
        // Also fills `elements`, which the class and style steps below work through, so it has to
        // run before them.
        if (!AssignImportedIds(element.get(), newId, allocate, elements, error))
            return false;
        if (kind == StructureKind::Duplicate)
            for (wxXmlNode* inner : elements)
                RemoveSourceMarkerClasses(inner);
        std::set<std::string> classNames = m.classNames;
        // Imported artwork may use a class name for which the sprite has a rule of its own, and
        // would then pick up that rule. A duplicate comes from this sprite, where the shared name
        // is meant, so its test stays empty.
        ClassTest collides;
        if (kind == StructureKind::Insert)
            collides = [&m](const std::string& name) { return m.classRules.count(name) != 0; };
        if (!ImportIconStyles(element.get(), elements, classNames, collides, nullptr, error))
            return false;
        // A duplicate keeps the title of its original unless the request names it.
        const bool retitle = kind == StructureKind::Insert || !request.name.empty();
        if (retitle && !ReplaceTitleText(element.get(), request.name))
            return fail(wxTRANSLATE("The icon name is too long."));

        // The new icon takes its layout and canvas from the icon at the requested index, clamped
        // to the list: index 9 among four icons reads icon 3. The test for zero keeps `count - 1`
        // from wrapping around.
        const std::size_t neighbour = count == 0 ? 0 : std::min(request.index, count - 1);
        const EntryKind layout = count > 0             ? m.entries[neighbour].kind
                                 : m.definitionLibrary ? m.newLayerKind
                                                       : EntryKind::Symbol;
        std::string canvas;
        if (count > 0)
            canvas = sw::ToUtf8(m.placements[neighbour].viewBox);
        // The root's view box stands in when the neighbour has none. An empty canvas is allowed
        // from here on, except for group layers, which need its four numbers.
        if (canvas.empty() && !EnsureViewBox(m.spans[0].node, canvas))
            canvas.clear();
        if (layout == EntryKind::DefsGroupLayer) {
            std::vector<double> box;
            if (!ParseNumberList(canvas, box) || box.size() != 4)
                return fail(wxTRANSLATE("The definition library has no trustworthy shared canvas."));
            // The artwork becomes a nested viewport inside a new group. The group carries the
            // public id, and the viewport gets one derived from it, such as `home-viewport` for
            // `home`. A canvas of `0 0 24 24` gives it x 0, y 0, width 24 and height 24.
            element->SetName("svg");
            // Adding an attribute does not replace one of the same name, so the old one is deleted
            // first.
            element->DeleteAttribute("id");
            element->AddAttribute("id", sw::FromUtf8(reserved.AllocateFirstFree(newId + "-viewport")));
            const char* names[] = {"x", "y", "width", "height"};
            for (std::size_t i = 0; i < 4; ++i) {
                element->DeleteAttribute(names[i]);
                element->AddAttribute(names[i], sw::FromUtf8(FormatRoundTripNumber(box[i])));
            }
            // Read while `element` still owns the artwork; it is released into the group below.
            // The title is then set on the group, which is the icon's outer element.
            const wxString title = retitle ? request.name : ReadChildText(element.get(), "title");
            auto group = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "g");
            group->AddAttribute("id", sw::FromUtf8(newId));
            group->AddChild(element.release());
            if (!ReplaceTitleText(group.get(), title))
                return fail(wxTRANSLATE("The icon name is too long."));
            element = std::move(group);
        } else if (layout == EntryKind::DefsSvgLayer) {
            element->SetName("svg");
        }
        insertedText = SpliceableElementText(element.release());
        // Imported markup is tried out in a small sprite of the same layout before it is spliced
        // in: within `defs` of a marked root for layers, directly under the root otherwise. If no
        // canvas is known, the trial uses `0 0 24 24`.
        if (kind == StructureKind::Insert) {
            const std::string ns = kSvgNamespace;
            std::string probe;
            if (layout == EntryKind::DefsGroupLayer || layout == EntryKind::DefsSvgLayer) {
                const std::string probeCanvas = canvas.empty() ? "0 0 24 24" : canvas;
                probe = "<svg xmlns='" + ns + "' data-quorvel-sprite='1' viewBox='" +
                        EscapeAttributeText(sw::FromUtf8(probeCanvas)) + "'><defs>" + insertedText + "</defs></svg>";
            } else {
                probe = "<svg xmlns='" + ns + "'>" + insertedText + "</svg>";
            }
            if (!CheckImportedIconEditable(sw::FromUtf8(probe), error))
                return false;
        }
        const bool hasTarget = request.target != kNoIndex;
        // Without a target an import goes to the end and a duplicate right behind its original, so
        // a copy of icon 2 becomes icon 3. A position equal to `count` is valid and means append.
        const std::size_t position =
            hasTarget ? request.target : (kind == StructureKind::Insert ? count : request.index + 1);
        if (position > count)
            return fail(wxTRANSLATE("The insertion position is outside the sprite."));
        // With no icon to anchor to, the text is placed further down, inside the root or its
        // `defs`.
        if (count > 0) {
            std::uint64_t offset = 0;
            // The copy is put against the end of its original, not before the next icon, so
            // whitespace or comments between the two stay in front of the next icon.
            if (kind == StructureKind::Duplicate && !hasTarget)
                offset = m.spans[m.entrySpans[request.index]].closeEnd;
            else if (position == count)
                offset = m.spans[m.entrySpans[count - 1]].closeEnd;
            else
                offset = m.spans[m.entrySpans[position]].openStart;
            edits[offset] = {0, insertedText};
        }
        slotOrigins.insert(slotOrigins.begin() + static_cast<std::ptrdiff_t>(position), kNoIndex);
        slotTexts.insert(slotTexts.begin() + static_cast<std::ptrdiff_t>(position), insertedText);
        active = position;
    } else if (kind == StructureKind::Remove) {
        const XmlSpan& span = m.spans[m.entrySpans[request.index]];
        edits[span.openStart] = {span.closeEnd - span.openStart, std::string()};
        slotOrigins.erase(slotOrigins.begin() + static_cast<std::ptrdiff_t>(request.index));
        slotTexts.erase(slotTexts.begin() + static_cast<std::ptrdiff_t>(request.index));
        // Selects the icon that moved up into the gap, or the new last one: removing index 3 of
        // four icons selects 2, and removing the sole icon gives 0.
        active = slotOrigins.empty() ? 0 : std::min(request.index, slotOrigins.size() - 1);
    } else if (kind == StructureKind::Move) {
        if (request.target >= count)
            return fail(wxTRANSLATE("The destination is outside the sprite."));
        const std::size_t origin = slotOrigins[request.index];
        std::string text = std::move(slotTexts[request.index]);
        // The target is a place in the list after the icon has been taken out. Moving index 0 to 2
        // in A, B, C, D gives B, C, A, D.
        slotOrigins.erase(slotOrigins.begin() + static_cast<std::ptrdiff_t>(request.index));
        slotTexts.erase(slotTexts.begin() + static_cast<std::ptrdiff_t>(request.index));
        slotOrigins.insert(slotOrigins.begin() + static_cast<std::ptrdiff_t>(request.target), origin);
        slotTexts.insert(slotTexts.begin() + static_cast<std::ptrdiff_t>(request.target), std::move(text));
        active = request.target;
    } else if (kind == StructureKind::Sort) {
        // `order[i]` is the old index of the icon that ends up in place i.
        const std::vector<std::size_t> order = SortedEntryOrder(m.entries);
        std::vector<std::string> sorted(count);
        for (std::size_t i = 0; i < count; ++i)
            sorted[i] = slotTexts[order[i]];
        slotTexts = std::move(sorted);
        slotOrigins = order;
        // The selection follows the icon, not the place: with an order of 2, 0, 1 and icon 0
        // selected, the active index becomes 1.
        const std::size_t followed = count == 0 ? 0 : std::min(request.index, count - 1);
        for (std::size_t i = 0; i < count; ++i)
            if (order[i] == followed)
                active = i;
    }

    // Places whose icon changes get the other icon's text written over the old element, so the
    // bytes between icons stay where they are. Moving index 0 to 2 among four rewrites places 0 to
    // 2 and leaves 3 alone.
    if (kind == StructureKind::Move || kind == StructureKind::Sort)
        for (std::size_t i = 0; i < count; ++i)
            if (slotOrigins[i] != i) {
                const XmlSpan& span = m.spans[m.entrySpans[i]];
                edits[span.openStart] = {span.closeEnd - span.openStart, slotTexts[i]};
            }

    const XmlSpan& root = m.spans[0];
    std::string rootTag = source.substr(root.openStart, root.openEnd - root.openStart);
    bool rootTagChanged = false;
    const std::size_t resultCount = slotOrigins.size();
    // A result with no icons, or a definition library with fewer than two, has its root marked as
    // a sprite unless it already is. For a library the layout and icon size are recorded too.
    if ((resultCount == 0 || (m.definitionLibrary && resultCount < 2)) &&
        AttributeUtf8(root.node, "data-quorvel-sprite") != "1") {
        SetRawAttribute(rootTag, "data-quorvel-sprite", "1");
        if (m.definitionLibrary) {
            // Taken from the old list, because the operation may just have removed the last icon
            // that showed the layout.
            const EntryKind first = count > 0 ? m.entries[0].kind : m.newLayerKind;
            const auto [width, height] = GetSpriteProperties();
            SetRawAttribute(rootTag, "data-quorvel-sprite-layout",
                            first == EntryKind::DefsSvgLayer ? "defs-svg" : "defs-group");
            SetRawAttribute(rootTag, "data-quorvel-sprite-icon-width", wxString::Format("%d", width));
            SetRawAttribute(rootTag, "data-quorvel-sprite-icon-height", wxString::Format("%d", height));
        }
        rootTagChanged = true;
    }
    if (count == 0 && resultCount == 1) {
        std::size_t container = 0;
        // A library's first icon belongs in the first `defs` directly under the root; if there is
        // none, the root itself takes it.
        if (m.definitionLibrary)
            for (std::size_t s = 1; s < m.spans.size() && m.spans[s].openStart < root.closeEnd; ++s)
                if (m.spans[s].parent == 0 && m.spans[s].name == "defs") {
                    container = s;
                    break;
                }
        const XmlSpan& holder = m.spans[container];
        if (!holder.selfClosing) {
            edits[holder.closeStart] = {0, insertedText};
        } else if (container == 0) {
            // A self-closing root has no inside: its final `/>` is replaced by `>`, the icon and a
            // closing tag. This is done in `rootTag`, since the marker attributes may have changed
            // the same tag and a second edit would overlap it.
            rootTag.replace(rootTag.size() - 2, 2, ">" + insertedText + "</" + root.name + ">");
            rootTagChanged = true;
        } else {
            // The same opening up for an empty `<defs/>`, as an edit of just its last two bytes.
            edits[holder.openEnd - 2] = {2, ">" + insertedText + "</" + holder.name + ">"};
        }
    }
    if (rootTagChanged)
        edits[root.openStart] = {root.openEnd - root.openStart, rootTag};

    std::string edited = ApplyEditSet(source, edits);
    const std::size_t editedSize = edited.size();
    Source loaded;
    if (editedSize > kMaxSpriteBytes || loaded.LoadOwnedUtf8(std::move(edited)) != LoadResult::Loaded ||
        loaded.Entries().size() != resultCount)
        return fail(wxTRANSLATE("The sprite operation could not be validated safely."));
    // One icon that can no longer be previewed refuses the whole operation. Its reason goes in as
    // a note of its own, so that it can be translated apart from the sentence around it.
    for (const Entry& entry : loaded.Entries())
        if (!entry.previewable)
            return fail(ComposedText(sw::TextNote(SW_TEXT("The sprite operation would protect a static icon: {reason}"))
                                         .Part("reason", ReasonNote(entry.reason))));
    // Kept with the new model for the next structure decision.
    const ReferenceIndex& after = StructureReferenceIndex(*loaded.m_impl);
    if (!after.message.empty())
        return fail(after.message);
    // Every icon that was there before must come back in its expected place under its old id. The
    // inserted one has no origin and is passed over.
    for (std::size_t i = 0; i < resultCount; ++i)
        if (slotOrigins[i] != kNoIndex && loaded.Entries()[i].id != m.entries[slotOrigins[i]].id)
            return fail(wxTRANSLATE("The sprite operation changed an unrelated public identifier."));
    changed = std::move(loaded);
    origins = std::move(slotOrigins);
    activeIndex = active;
    if (error)
        error->clear();
    return true;
}

}  // namespace swsprite

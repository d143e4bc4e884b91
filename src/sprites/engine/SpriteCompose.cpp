// Writing edited workspaces back into a sprite. A named view has no element
// of its own: what the user edits is its owner cell, which is rebuilt from
// the edited view sprite and spliced into the sprite text so that every
// other byte stays as it was.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

// Tells the attributes that belong to the owner cell from those of the drawing.
// ComposeNamedViewEdits drops the matching ones from the edited drawing and takes the owner's
// instead: aria-label matches, viewBox does not.
bool IsOwnerMetadataName(const wxString& name)
{
    return name == "id" || name == "role" || name == "lang" || name == "xml:lang" || name.StartsWith("aria-") ||
           name.StartsWith("data-");
}

}  // namespace

// Splits the edits into views and others, because only a view needs its owner cell rebuilt.
// `loaded` is cleared first, so a failure leaves no stale source in it; it is passed on only when
// no edit concerns a view, and otherwise stays empty even on success.
bool Source::Compose(const std::vector<EntryEdit>& edits, wxString& text, wxString* error, Source* loaded) const
{
    if (loaded)
        *loaded = Source();
    const auto isView = [this](const EntryEdit& edit) {
        return edit.index < m_impl->entries.size() && m_impl->entries[edit.index].kind == EntryKind::View;
    };
    // The test of m_impl must come first, since isView dereferences it.
    if (!m_impl || std::none_of(edits.begin(), edits.end(), isView))
        return ComposeInternal(edits, text, error, nullptr, loaded);
    std::vector<EntryEdit> views;
    std::vector<EntryEdit> others;
    for (const EntryEdit& edit : edits) {
        if (edit.index >= m_impl->entries.size()) {
            SetError(error, wxTRANSLATE("The sprite edit has an invalid entry."));
            return false;
        }
        (isView(edit) ? views : others).push_back(edit);
    }
    if (others.empty())
        return ComposeNamedViewEdits(views, text, error);
    // Ordinary edits go first, and the view edits then run on a source loaded from that result,
    // whose spans match the new bytes. The view edits keep their original indexes, so the number
    // of entries must not have changed.
    wxString intermediate;
    if (!ComposeInternal(others, intermediate, error))
        return false;
    Source composed;
    if (composed.Load(intermediate, error) != LoadResult::Loaded ||
        composed.Entries().size() != m_impl->entries.size()) {
        // A refusal must say why: an empty message would look like success.
        if (!error || error->empty())
            SetError(error, wxTRANSLATE("The sprite operation could not be validated safely."));
        return false;
    }
    return composed.ComposeNamedViewEdits(views, text, error);
}

// Rebuilds the owner cell of one view and splices it into the source bytes. Several edits are
// handled by calling itself with one at a time. `text` is assigned only at the end of a successful
// run, so a refusal leaves it untouched.
bool Source::ComposeNamedViewEdits(const std::vector<EntryEdit>& edits, wxString& text, wxString* error) const
{
    if (edits.empty()) {
        text = Text();
        return true;
    }
    const Impl& m = *m_impl;
    if (edits.size() > 1) {
        std::set<std::size_t> seen;
        for (const EntryEdit& edit : edits)
            if (edit.index >= m.entries.size() || m.entries[edit.index].kind != EntryKind::View ||
                !seen.insert(edit.index).second) {
                SetError(error, wxTRANSLATE("The named-view transaction has an invalid or repeated entry."));
                return false;
            }
        // Each edit shifts the byte offsets of what follows it, so the next one needs a source
        // freshly loaded from the previous step's text.
        Source current = *this;
        wxString step;
        for (const EntryEdit& edit : edits) {
            if (!current.ComposeNamedViewEdits({edit}, step, error))
                return false;
            Source next;
            if (next.Load(step, error) != LoadResult::Loaded || next.Entries().size() != m.entries.size())
                return false;
            current = next;
        }
        text = step;
        return true;
    }

    const EntryEdit& edit = edits.front();
    if (edit.index >= m.entries.size() || m.entries[edit.index].kind != EntryKind::View ||
        !m.entries[edit.index].editable) {
        SetError(error, wxTRANSLATE("This named view has no independently editable clipped owner."));
        return false;
    }
    const Entry& entry = m.entries[edit.index];
    const EntryPlacement& placement = m.placements[edit.index];
    // A span index of 0 counts as no owner, and an owner that is the view's own span is refused as
    // well.
    if (placement.ownerSpan == 0 || placement.ownerSpan >= m.spans.size() || placement.ownerSpan == placement.span) {
        SetError(error, wxTRANSLATE("The named view ownership proof is missing."));
        return false;
    }
    Source viewSource;
    if (!BuildViewSource(edit.index, false, viewSource, error, false))
        return false;
    const std::vector<Entry>& viewEntries = viewSource.Entries();
    // The projected sprite has its own numbering, so the entry is found by id and the edit is
    // given the index it has there.
    const auto found = std::find_if(viewEntries.begin(), viewEntries.end(),
                                    [&entry](const Entry& candidate) { return candidate.id == entry.id; });
    if (found == viewEntries.end()) {
        SetError(error, wxTRANSLATE("The named view owner could not be projected."));
        return false;
    }
    wxString composedText;
    const EntryEdit viewEdit{static_cast<std::size_t>(found - viewEntries.begin()), edit.edited, edit.base};
    if (!viewSource.Compose({viewEdit}, composedText, error))
        return false;

    std::vector<XmlSpan> spans;
    wxXmlDocument document;
    bool symbolOrView = false;
    if (!ParseAndIndexSprite(composedText, spans, document, symbolOrView, error))
        return false;
    const auto drawing = std::find_if(spans.begin(), spans.end(), [&entry](const XmlSpan& span) {
        return span.name == "symbol" && span.node->GetAttribute("id") == entry.id;
    });
    if (drawing == spans.end()) {
        SetError(error, wxTRANSLATE("The named view drawing result is missing."));
        return false;
    }

    const XmlSpan& ownerSpan = m.spans[placement.ownerSpan];
    const wxXmlNode* owner = ownerSpan.node;
    // The copy takes the children and attributes but stays outside the parsed document, so the
    // refusals below have to delete it.
    wxXmlNode* rebuilt = new wxXmlNode(*drawing->node);
    rebuilt->SetName("svg");
    if (!CopyViewMetadata(rebuilt, nullptr, error)) {
        delete rebuilt;
        return false;
    }
    // Names are collected first because deleting an attribute during the walk would free the node
    // the loop stands on.
    std::vector<wxString> dropped;
    for (const wxXmlAttribute* a = rebuilt->GetAttributes(); a; a = a->GetNext())
        if (IsOwnerMetadataName(a->GetName()))
            dropped.push_back(a->GetName());
    for (const wxString& name : dropped)
        rebuilt->DeleteAttribute(name);
    for (const wxXmlAttribute* a = owner->GetAttributes(); a; a = a->GetNext())
        if (IsOwnerMetadataName(a->GetName()))
            rebuilt->AddAttribute(a->GetName(), a->GetValue());
    // Style sheets directly inside the owner are copied in front of the drawing. Inserting each
    // before the same first child keeps their order. Sheets elsewhere lie outside the replaced
    // bytes and need no copy.
    wxXmlNode* firstChild = rebuilt->GetChildren();
    for (const SpriteStyleSheet& sheet : m.styleSheets) {
        if (m.spans[sheet.span].parent != placement.ownerSpan)
            continue;
        auto* copy = new wxXmlNode(*m.spans[sheet.span].node);
        if (firstChild)
            rebuilt->InsertChild(copy, firstChild);
        else
            rebuilt->AddChild(copy);
    }
    rebuilt->DeleteAttribute("id");
    if (owner->HasAttribute("id"))
        rebuilt->AddAttribute("id", owner->GetAttribute("id"));
    // Position and size come from the owner, so the cell keeps its place in the atlas; one the
    // owner lacks is removed, not left at the drawing's value.
    for (const char* name : {"x", "y", "width", "height"}) {
        rebuilt->DeleteAttribute(name);
        if (owner->HasAttribute(name))
            rebuilt->AddAttribute(name, owner->GetAttribute(name));
    }
    // A missing overflow counts as hidden, the default for a nested svg. Spaces around the word
    // are allowed, while visible is refused.
    const std::string overflow = rebuilt->HasAttribute("overflow") ? AttributeUtf8(rebuilt, "overflow") : "hidden";
    if (TrimXmlSpace(overflow) != "hidden") {
        delete rebuilt;
        SetError(error, wxTRANSLATE("A local atlas edit cannot remove its owner's viewport clip."));
        return false;
    }
    std::string ownerText = SerializeWithoutDeclaration(rebuilt);
    // Line breaks after the closing tag would add bytes to the sprite outside the cell.
    while (!ownerText.empty() && ownerText.back() == '\n')
        ownerText.pop_back();

    // The owner's own title and description keep their exact bytes.
    std::string carried;
    // The scan ends at the first span that starts past the owner's end. Only direct children are
    // taken, so a title inside a nested group is not carried twice.
    for (std::size_t s = placement.ownerSpan + 1; s < m.spans.size() && m.spans[s].openStart < ownerSpan.closeEnd; ++s) {
        const XmlSpan& span = m.spans[s];
        const std::string_view local = LocalName(span.name);
        if (span.parent == placement.ownerSpan && (local == "title" || local == "desc"))
            carried += m.sourceBytes.substr(span.openStart, span.closeEnd - span.openStart);
    }
    if (!carried.empty()) {
        std::vector<XmlSpan> rebuiltSpans;
        std::string parseCopy;
        bool unused = false;
        if (!ScanXmlSpans(ownerText, rebuiltSpans, unused, parseCopy, error) || rebuiltSpans.empty()) {
            if (rebuiltSpans.empty())
                SetError(error, wxTRANSLATE("The named view drawing result is missing."));
            return false;
        }
        // A self-closing owner has no place for children.
        if (rebuiltSpans[0].selfClosing) {
            const std::string name = rebuiltSpans[0].name;
            // openEnd is one past the closing bracket. In <svg id="a"/> it is 13, the search
            // starts at 12 and stops at the slash at 11, and the text before it gets a new
            // bracket, the carried elements and an end tag.
            std::size_t slash = rebuiltSpans[0].openEnd - 1;
            while (slash > 0 && ownerText[slash] != '/')
                --slash;
            ownerText = ownerText.substr(0, slash) + ">" + carried + "</" + name + ">";
        } else {
            ownerText.insert(rebuiltSpans[0].openEnd, carried);
        }
    }

    EditSet replacements;
    // Keyed by start offset, with the length to replace: an owner from 100 to 160 gives 60 bytes
    // at 100.
    replacements[ownerSpan.openStart] = {ownerSpan.closeEnd - ownerSpan.openStart, ownerText};
    const std::string result = ApplyEditSet(m.sourceBytes, replacements);
    const wxString resultText = sw::FromUtf8(result);
    // The spliced text must load again, within the size limit and with the same number of entries,
    // before the caller sees it.
    Source reloaded;
    if (result.size() > kMaxSpriteBytes || reloaded.Load(resultText) != LoadResult::Loaded ||
        reloaded.Entries().size() != m.entries.size()) {
        SetError(error, wxTRANSLATE("The edited atlas could not be validated safely."));
        return false;
    }
    // The edited view must still have an owner it can be edited through, or a later edit of it
    // would be refused.
    if (!reloaded.Entries()[edit.index].editable) {
        SetError(error, wxTRANSLATE("The local edit changed the atlas ownership proof."));
        return false;
    }
    text = resultText;
    return true;
}

}  // namespace swsprite

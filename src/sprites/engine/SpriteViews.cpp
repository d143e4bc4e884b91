// Qualification of named views. A view shows part of the sprite's top-level
// artwork, so it can only be edited when one artwork cell owns its viewport
// exclusively, and only previewed when a standalone projection of it loads
// and qualifies as an ordinary icon.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteContext.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferenceIndex.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

// Views times elements: every view is compared with every cell and every
// other view, and each costs up to two loads of a projected sprite.
constexpr std::size_t kOwnerSearchBudget = 2000000;

const char* const kOverBudget = wxTRANSLATE(
    "This noncanonical atlas exceeds the bounded full-world qualification budget; its original source is preserved.");
const char* const kNoExclusiveOwner = wxTRANSLATE(
    "This view overlaps artwork or has no exclusive clipped viewport owner; its source is preserved and standalone "
    "export remains available.");
const char* const kUnsupportedView =
    wxTRANSLATE("This named view contains unsupported content and is preserved in protected mode.");

// These top-level elements are passed over when cells are collected. Anything else at the top
// level must be a viewport cell, or the sprite cannot be canonical.
bool IsNonCellName(const std::string& name)
{
    return name == "view" || name == "defs" || name == "style" || name == "title" || name == "desc" ||
           name == "metadata" || name == "symbol";
}

// The first entry with the id wins. The pointer refers into the source's entries, so it is read
// while that source is alive.
const Entry* FindEntry(const Source& source, const wxString& id)
{
    for (const Entry& entry : source.Entries())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

}  // namespace

// Collects cells and view rectangles, decides whether the atlas is canonical, then finds an owner
// for each view and tries building it. Without `unlimited` only canonical owners are found and no
// view becomes editable.
void Source::QualifyViews(const wxString& wholeReason, std::size_t qualifiedCount, bool unlimited)
{
    Impl& m = *m_impl;
    // Must come first, since the containment checks below use the index. It counts as built even
    // when it carries a message; that is tested separately.
    m.referenceIndex = BuildReferenceIndex(m);
    m.referenceIndexBuilt = true;
    const ReferenceIndex& index = m.referenceIndex;

    struct Cell {
        std::size_t span;
        std::vector<double> rectangle;
    };
    std::vector<Cell> cells;
    bool allCells = true;
    for (const std::size_t span : m.topLevelSpans) {
        if (IsNonCellName(m.spans[span].name))
            continue;
        Cell cell{span, {}};
        // A non-cell is left out of the list but clears allCells, which blocks both the canonical
        // case and the owner search.
        if (!ReadViewportCell(m.spans[span].node, cell.rectangle)) {
            allCells = false;
            continue;
        }
        cells.push_back(std::move(cell));
    }
    // Two cells with an identical rectangle would leave a view's owner ambiguous.
    for (std::size_t i = 0; i < cells.size() && allCells; ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            if (cells[i].rectangle == cells[j].rectangle)
                allCells = false;

    std::vector<std::size_t> views;
    // Indexed by entry, not by position in `views`; an empty rectangle marks a view that has no
    // usable one.
    std::vector<std::vector<double>> viewRectangles(m.entries.size());
    bool allViewRectangles = true;
    for (std::size_t e = 0; e < m.entries.size(); ++e) {
        if (m.entries[e].kind != EntryKind::View)
            continue;
        views.push_back(e);
        std::vector<double> numbers;
        // Span 0 is the root, as the first element scanned, so only views directly below it
        // qualify.
        if (m.spans[m.entrySpans[e]].parent == 0 && ParseNumberList(sw::ToUtf8(m.placements[e].viewBox), numbers) &&
            numbers.size() == 4 && numbers[2] > 0 && numbers[3] > 0)
            viewRectangles[e] = numbers;
        else
            allViewRectangles = false;
    }

    const auto cellStaysInside = [&](const Cell& cell) { return ReferencesStayInside(m, index, cell.span); };
    // Equal counts, disjoint rectangles and a matching cell for each view together pair views and
    // cells one to one. For example, cells at "0 0 24 24" and "24 0 24 24" with two views of the
    // same boxes pass if their references stay inside.
    bool canonical = wholeReason.empty() && index.message.empty() && allCells && allViewRectangles &&
                     cells.size() == views.size();
    if (canonical) {
        std::vector<std::vector<double>> cellRectangles;
        std::vector<std::vector<double>> viewBoxes;
        for (const Cell& cell : cells)
            cellRectangles.push_back(cell.rectangle);
        for (const std::size_t e : views)
            viewBoxes.push_back(viewRectangles[e]);
        canonical = RectanglesPairwiseDisjoint(cellRectangles) && RectanglesPairwiseDisjoint(viewBoxes);
        for (std::size_t i = 0; canonical && i < views.size(); ++i)
            canonical = std::any_of(cells.begin(), cells.end(), [&](const Cell& cell) {
                return cell.rectangle == viewRectangles[views[i]] && cellStaysInside(cell);
            });
    }
    m.canonicalAtlas = canonical;

    const std::size_t withRectangles = static_cast<std::size_t>(
        std::count_if(views.begin(), views.end(), [&](std::size_t e) { return !viewRectangles[e].empty(); }));
    // Dividing the budget avoids an overflowing product, and the floor of 1 avoids dividing by
    // zero. With 1000 spans, 2000 views fit and 2001 do not.
    const bool withinBudget = withRectangles <= kOwnerSearchBudget / std::max<std::size_t>(m.spans.size(), 1);

    for (const std::size_t e : views) {
        // Later entries keep their state, although their rectangles still took part in the checks
        // above.
        if (e >= qualifiedCount)
            continue;
        EntryPlacement& placement = m.placements[e];
        // The maximum stands for no owner; the test against spans.size() below relies on it.
        placement.ownerSpan = std::numeric_limits<std::size_t>::max();
        const std::vector<double>& rectangle = viewRectangles[e];
        if (rectangle.empty() || !wholeReason.empty())
            continue;
        Entry& entry = m.entries[e];
        entry.editable = false;
        entry.previewable = false;
        // A canonical atlas is exempt, because its owner is found by matching rectangles alone.
        if (!withinBudget && !canonical) {
            entry.reason = kOverBudget;
            continue;
        }
        for (const Cell& cell : cells) {
            if (cell.rectangle != rectangle)
                continue;
            if (canonical) {
                placement.ownerSpan = cell.span;
                break;
            }
            if (!unlimited || !allCells || !index.message.empty())
                continue;
            // The cell must be clear of every other cell, and the view of every other view that
            // has a rectangle. The reference check comes last, for candidates that passed.
            bool exclusive = std::all_of(cells.begin(), cells.end(), [&](const Cell& other) {
                return &other == &cell || RectanglesDisjoint(rectangle, other.rectangle);
            });
            for (const std::size_t other : views)
                if (other != e && exclusive && !viewRectangles[other].empty())
                    exclusive = RectanglesDisjoint(rectangle, viewRectangles[other]);
            if (exclusive && cellStaysInside(cell))
                placement.ownerSpan = cell.span;
        }

        wxString builderMessage;
        Source built;
        // This build settles the preview. The second one below, tried only for a previewable view
        // with an owner, settles editing and overrides `mapped`. An id missing from the built
        // source counts as a failure.
        if (BuildViewSource(e, true, built, &builderMessage, true)) {
            const Entry* projected = FindEntry(built, entry.id);
            entry.previewable = projected && projected->previewable;
            entry.mapped = projected && projected->mapped;
        }
        const bool hasOwner = placement.ownerSpan < m.spans.size();
        if (unlimited && entry.previewable && hasOwner) {
            Source editable;
            wxString editableMessage;
            if (BuildViewSource(e, false, editable, &editableMessage, true)) {
                const Entry* projected = FindEntry(editable, entry.id);
                entry.editable = projected && projected->editable;
                entry.mapped = projected && projected->mapped;
            } else if (!editableMessage.empty()) {
                builderMessage = editableMessage;
            }
        }
        // An editable view carries no reason. The builder's message is used only when there is no
        // preview either.
        if (entry.editable)
            entry.reason.clear();
        else if (entry.previewable)
            entry.reason = kNoExclusiveOwner;
        else
            entry.reason = builderMessage.empty() ? wxString(kUnsupportedView) : builderMessage;
    }
}

}  // namespace swsprite

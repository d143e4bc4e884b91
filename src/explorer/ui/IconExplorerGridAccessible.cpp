/*
 * Answers an accessibility client's questions about the thumbnail grid from its live entries,
 * selection and current entry, and carries out the actions the client asks for. Two parallel lists
 * are kept per position: the entry ids at the last sync, and the id the client is taken to know
 * there. Sync empties a known id whose entry was replaced, and Note fills it again once the client
 * is told about that position. Acting calls resolve their child through Remembered, so an emptied
 * position answers False. The adapter at the end turns out-parameters and result codes into the
 * plain values the platform layer expects.
 */
#include "explorer/ui/IconExplorerGridAccessible.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "ui/FocusRing.h"

namespace sw {

// Child ids are int, so the count is capped at INT_MAX and entries beyond that have no id.
int IconExplorerGridAccessible::GetChildCount() const
{
    return static_cast<int>(std::min<std::size_t>(m_grid.Entries().size(), INT_MAX));
}

// Child 0, the grid itself, is not a child here; callers that accept it must handle it first.
bool IconExplorerGridAccessible::IsChild(int child) const { return child >= 1 && child <= GetChildCount(); }

// Must run before m_children is read or written: it brings the list to the length of the entries,
// which is what makes indexing with a checked child id valid. Example: with A, B, C known, putting
// X in front gives X, A, B, C; positions 1 to 3 no longer match and are emptied, while position 4
// is new and takes C.
void IconExplorerGridAccessible::Sync()
{
    const std::vector<IconExplorerEntry>& entries = m_grid.Entries();
    bool same = entries.size() == m_syncedIds.size() && m_children.size() == entries.size();
    // Sizes alone would miss a reorder or a swap, so the ids are compared too, up to the first
    // difference.
    for (std::size_t i = 0; same && i < entries.size(); ++i)
        same = entries[i].id == m_syncedIds[i];
    if (same)
        return;
    // A remembered child stays only where the same entry still stands.
    std::vector<std::optional<IconExplorerEntryId>> next(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i < m_children.size()) {
            if (m_children[i] && *m_children[i] == entries[i].id)
                next[i] = m_children[i];
        } else {
            // A position past the old end takes its entry at once, so the first sync, starting
            // from empty lists, makes every position known.
            next[i] = entries[i].id;
        }
    }
    m_children = std::move(next);
    m_syncedIds.clear();
    for (const IconExplorerEntry& entry : entries)
        m_syncedIds.push_back(entry.id);
}

// Records that the client has just been told about this position. Child 0 and ids out of range are
// ignored, so callers may pass a hit test result unchecked.
void IconExplorerGridAccessible::Note(int child)
{
    Sync();
    if (IsChild(child))
        m_children[static_cast<std::size_t>(child - 1)] = m_grid.Entries()[static_cast<std::size_t>(child - 1)].id;
}

// Gives the entry a child id may act on, or nothing when the position was emptied and not noted
// since. The id is returned by value, so it stays valid while a callback changes the list.
std::optional<IconExplorerEntryId> IconExplorerGridAccessible::Remembered(int child)
{
    Sync();
    if (!IsChild(child))
        return std::nullopt;
    const std::optional<IconExplorerEntryId>& id = m_children[static_cast<std::size_t>(child - 1)];
    if (!id || !m_grid.PositionOf(*id))
        return std::nullopt;
    return id;
}

ExplorerAccessResult IconExplorerGridAccessible::HitTest(const wxPoint& screen, int& child)
{
    // Cells are looked up in the current layout, so it is brought up to date before the point is
    // tested.
    m_grid.UpdateLayout();
    const std::optional<std::uint64_t> hit = m_grid.HitTest(m_grid.ScreenToClient(screen));
    // List positions start at 0 and child ids at 1: position 4 is child 5. A miss gives 0, the
    // grid, and is still Ok.
    child = hit ? static_cast<int>(*hit + 1) : 0;
    if (child != 0)
        Note(child);
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::GetLocation(int child, wxRect& rect)
{
    if (child == 0) {
        rect = m_grid.GetScreenRect();
        return ExplorerAccessResult::Ok;
    }
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    Note(child);
    m_grid.UpdateLayout();
    const wxRect cell = m_grid.CellRect(static_cast<std::uint64_t>(child - 1));
    // An empty cell keeps its empty rectangle instead of being moved to a screen position;
    // GetState then reports it as off screen.
    rect = cell.IsEmpty() ? wxRect() : wxRect(m_grid.ClientToScreen(cell.GetTopLeft()), cell.GetSize());
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::GetName(int child, wxString& name)
{
    if (child == 0) {
        // The window keeps its English name for lookups; a reader speaks
        // the grid's name in the interface language.
        name = _("Icon thumbnails");
        return ExplorerAccessResult::Ok;
    }
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    Note(child);
    name = FromUtf8Marked(m_grid.Entries()[static_cast<std::size_t>(child - 1)].displayName);
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::GetRole(int child, ExplorerAccessRole& role)
{
    if (child == 0) {
        role = ExplorerAccessRole::List;
        return ExplorerAccessResult::Ok;
    }
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    Note(child);
    // Every cell of the grid is an item of its list, a folder's and the
    // parent folder's too (their default action says what they open).
    role = ExplorerAccessRole::ListItem;
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::GetState(int child, ExplorerAccessState& state)
{
    // Reset first, so that nothing from the caller's earlier use of the struct remains, even when
    // the child is rejected.
    state = ExplorerAccessState();
    const bool focus = HoldsKeyboardFocus(m_grid);
    if (child == 0) {
        state.multiSelectable = true;
        state.extendedSelectable = true;
        // The grid claims the focus for itself only while there is no current entry; otherwise
        // that entry's cell reports it.
        state.focused = focus && !m_grid.CurrentEntry();
        return ExplorerAccessResult::Ok;
    }
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    Note(child);
    const IconExplorerEntryId& id = m_grid.Entries()[static_cast<std::size_t>(child - 1)].id;
    state.selectable = true;
    state.selected = m_grid.SelectionSet().count(id) != 0;
    state.focused = focus && m_grid.m_current && *m_grid.m_current == id;
    wxRect rect;
    GetLocation(child, rect);
    // A cell that is partly visible counts as on screen.
    state.offScreen = !rect.Intersects(m_grid.GetScreenRect());
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::GetDefaultAction(int child, wxString& action)
{
    if (child == 0) {
        action.clear();
        return ExplorerAccessResult::Ok;
    }
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    Note(child);
    action = m_grid.Entries()[static_cast<std::size_t>(child - 1)].kind == IconExplorerEntryKind::SvgFile
                 ? _("Open File")
                 : _("Open Folder");
    return ExplorerAccessResult::Ok;
}

// For the grid this is the empty state text, with False when there is none. For an entry it joins
// the icon count and the open-in-editor note, whichever apply, and answers NotImplemented when
// neither does. It does not call Note, so reading a description alone does not make an emptied
// position known again.
ExplorerAccessResult IconExplorerGridAccessible::GetDescription(int child, wxString& description)
{
    if (child == 0) {
        description = m_grid.EmptyStateText();
        return description.empty() ? ExplorerAccessResult::False : ExplorerAccessResult::Ok;
    }
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    const std::uint64_t position = static_cast<std::uint64_t>(child - 1);
    const IconExplorerEntry& entry = m_grid.Entries()[position];
    const bool open = m_grid.OpenDocumentEntry() && *m_grid.OpenDocumentEntry() == entry.id;
    std::shared_ptr<const IconExplorerThumbnailPixels> pixels;
    // Thumbnails are keyed by list position, not by entry id. The pixels are held weakly and may
    // be gone already; lock keeps them alive while the count is read, and without them the count
    // is left out.
    if (const auto found = m_grid.m_thumbnails.find(position); found != m_grid.m_thumbnails.end() && found->second.state == 1)
        pixels = found->second.pixels.lock();
    if (entry.kind == IconExplorerEntryKind::SvgFile && pixels && pixels->spriteIconCount) {
        description = ExplorerIconCountText(*pixels->spriteIconCount);
        if (open)
            description += wxS("\n") + _("Open in Editor");
        return ExplorerAccessResult::Ok;
    }
    if (open) {
        description = _("Open in Editor");
        return ExplorerAccessResult::Ok;
    }
    return ExplorerAccessResult::NotImplemented;
}

ExplorerAccessResult IconExplorerGridAccessible::DoDefaultAction(int child)
{
    if (!IsChild(child))
        return ExplorerAccessResult::InvalidArgument;
    const std::optional<IconExplorerEntryId> id = Remembered(child);
    if (!id)
        return ExplorerAccessResult::False;
    if (m_grid.m_activation) {
        // Called through a copy, so the callable lives to the end of the call even if the handler
        // replaces the grid's own. With no handler set the answer is still Ok.
        const IconExplorerThumbnailGrid::ActivationAction action = m_grid.m_activation;
        action(IconExplorerActivationSource::Accessibility, *id, false);
    }
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::Select(int child, std::uint8_t flags)
{
    // Add with remove (8 + 16 = 24) contradicts itself, and take cannot be combined with extend,
    // add or remove (2 + 4 = 6). Focus goes with any of them, as in 1 + 2 = 3, and extend with add
    // (12) passes too.
    if (!IsChild(child) || flags >= 32 || ((flags & kExplorerAccAddSelection) && (flags & kExplorerAccRemoveSelection)) ||
        ((flags & kExplorerAccTakeSelection) &&
         (flags & (kExplorerAccExtendSelection | kExplorerAccAddSelection | kExplorerAccRemoveSelection))))
        return ExplorerAccessResult::InvalidArgument;
    const std::optional<IconExplorerEntryId> id = Remembered(child);
    if (!id)
        return ExplorerAccessResult::False;
    // The entry becomes current before the handler runs, and the keyboard focus moves only after
    // it.
    if (flags & kExplorerAccTakeFocus)
        m_grid.SetCurrentEntry(*id);
    // The selection is not changed here: the flags go unchanged to the interaction handler, also
    // when only the focus was asked for. Flags of 0 send nothing and answer Ok.
    if (flags != 0 && m_grid.m_interaction) {
        IconExplorerInteractionRequest request;
        request.kind = static_cast<std::uint8_t>(IconExplorerInteractionKind::AccessibleSelect);
        request.entry = *id;
        request.selectionFlags = flags;
        const IconExplorerThumbnailGrid::InteractionAction action = m_grid.m_interaction;
        action(request);
    }
    if ((flags & kExplorerAccTakeFocus) && !m_grid.HasFocus())
        m_grid.SetFocus();
    return ExplorerAccessResult::Ok;
}

// False means the keyboard focus is elsewhere. Ok with child 0 means the grid has it but no listed
// entry is current.
ExplorerAccessResult IconExplorerGridAccessible::GetFocus(int& child)
{
    child = 0;
    if (!HoldsKeyboardFocus(m_grid))
        return ExplorerAccessResult::False;
    if (!m_grid.m_current)
        return ExplorerAccessResult::Ok;
    if (const std::optional<std::uint64_t> at = m_grid.PositionOf(*m_grid.m_current)) {
        child = static_cast<int>(*at + 1);
        Note(child);
    }
    return ExplorerAccessResult::Ok;
}

ExplorerAccessResult IconExplorerGridAccessible::GetSelections(std::vector<int>& children)
{
    children.clear();
    const std::vector<IconExplorerEntry>& entries = m_grid.Entries();
    // Walking the entries rather than the selection set gives the children in list order and
    // leaves out selected ids that are no longer listed.
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(INT_MAX); ++i)
        if (m_grid.SelectionSet().count(entries[i].id)) {
            children.push_back(static_cast<int>(i + 1));
            Note(static_cast<int>(i + 1));
        }
    return ExplorerAccessResult::Ok;
}

// Finds the neighbour of a child, or the first or last child of the grid. Whenever there is
// nowhere to go, `to` is 0 and the answer is not Ok.
ExplorerAccessResult IconExplorerGridAccessible::Navigate(ExplorerAccessDirection direction, int from, int& to)
{
    to = 0;
    const int count = GetChildCount();
    if (count == 0)
        return ExplorerAccessResult::False;
    if (from == 0) {
        if (direction == ExplorerAccessDirection::FirstChild)
            to = 1;
        else if (direction == ExplorerAccessDirection::LastChild)
            to = count;
        else
            return ExplorerAccessResult::False;
        Note(to);
        return ExplorerAccessResult::Ok;
    }
    if (!IsChild(from))
        return ExplorerAccessResult::InvalidArgument;
    switch (direction) {
    case ExplorerAccessDirection::Left:
    case ExplorerAccessDirection::Previous:
        to = from - 1;
        break;
    case ExplorerAccessDirection::Right:
    case ExplorerAccessDirection::Next:
        to = from < count ? from + 1 : from;
        break;
    case ExplorerAccessDirection::Down:
    case ExplorerAccessDirection::Up: {
        // The column count decides where up and down lead, so the layout must be current.
        m_grid.UpdateLayout();
        const std::optional<std::uint64_t> moved =
            MoveGridIndex(direction == ExplorerAccessDirection::Down ? ExplorerGridMove::Down : ExplorerGridMove::Up,
                          static_cast<std::uint64_t>(from - 1), static_cast<std::uint64_t>(count),
                          m_grid.Layout().columns, 1);
        // MoveGridIndex works on positions from 0, hence from - 1 going in and + 1 coming out; no
        // move leaves `to` at the start.
        to = moved ? static_cast<int>(*moved + 1) : from;
        break;
    }
    // Entries have no children of their own.
    case ExplorerAccessDirection::FirstChild:
    case ExplorerAccessDirection::LastChild:
        return ExplorerAccessResult::False;
    }
    // Catches every edge in one place: Previous from child 1 gives 0, and Next from child 10 of 10
    // stays at 10; both end as 0 and False.
    if (to < 1 || to == from) {
        to = 0;
        return ExplorerAccessResult::False;
    }
    Note(to);
    return ExplorerAccessResult::Ok;
}


namespace {

// Holds only a reference, so the model must outlive it. Any result other than Ok becomes an empty
// or default value, since this interface has no result codes.
class GridScreenReaderAnswers final : public swplatform::AccessibleAnswers {
public:
    explicit GridScreenReaderAnswers(IconExplorerGridAccessible& accessible) : m_accessible(accessible) {}

    int ChildCount() override { return m_accessible.GetChildCount(); }

    std::string Name(int child) override
    {
        wxString name;
        return m_accessible.GetName(child, name) == ExplorerAccessResult::Ok ? name.utf8_string() : std::string();
    }

    std::string Description(int child) override
    {
        wxString description;
        return m_accessible.GetDescription(child, description) == ExplorerAccessResult::Ok ? description.utf8_string()
                                                                                        : std::string();
    }

    swplatform::AccessibleRole Role(int child) override
    {
        // GetRole leaves the role untouched for an invalid child, which is then answered as List.
        ExplorerAccessRole role = ExplorerAccessRole::List;
        m_accessible.GetRole(child, role);
        switch (role) {
        case ExplorerAccessRole::List:
            return swplatform::AccessibleRole::List;
        case ExplorerAccessRole::ListItem:
            return swplatform::AccessibleRole::ListItem;
        case ExplorerAccessRole::OutlineItem:
            return swplatform::AccessibleRole::OutlineItem;
        }
        return swplatform::AccessibleRole::ListItem;
    }

    swplatform::AccessibleState State(int child) override
    {
        ExplorerAccessState state;
        swplatform::AccessibleState answer;
        if (m_accessible.GetState(child, state) != ExplorerAccessResult::Ok)
            return answer;
        answer.focusable = state.focusable;
        answer.focused = state.focused;
        answer.selectable = state.selectable;
        answer.selected = state.selected;
        answer.multiSelectable = state.multiSelectable;
        answer.offScreen = state.offScreen;
        return answer;
    }

    swplatform::AccessibleRect ScreenRect(int child) override
    {
        wxRect rect;
        if (m_accessible.GetLocation(child, rect) != ExplorerAccessResult::Ok)
            return {};
        return {rect.x, rect.y, rect.width, rect.height};
    }

    std::string DefaultAction(int child) override
    {
        wxString action;
        return m_accessible.GetDefaultAction(child, action) == ExplorerAccessResult::Ok ? action.utf8_string()
                                                                                      : std::string();
    }

    bool DoDefaultAction(int child) override { return m_accessible.DoDefaultAction(child) == ExplorerAccessResult::Ok; }

    bool Select(int child) override
    {
        // The platform's single select request means focus plus replacing the selection, flags 1 +
        // 2 = 3.
        return m_accessible.Select(child, kExplorerAccTakeFocus | kExplorerAccTakeSelection) ==
               ExplorerAccessResult::Ok;
    }

    std::vector<int> Selections() override
    {
        std::vector<int> children;
        m_accessible.GetSelections(children);
        return children;
    }

    int ChildAt(int screenX, int screenY) override
    {
        int child = 0;
        m_accessible.HitTest(wxPoint(screenX, screenY), child);
        return child;
    }

private:
    IconExplorerGridAccessible& m_accessible;
};

}  // namespace

// The caller owns the returned object and must keep `accessible` alive for as long as it is used.
std::unique_ptr<swplatform::AccessibleAnswers> MakeGridScreenReaderAnswers(IconExplorerGridAccessible& accessible)
{
    return std::make_unique<GridScreenReaderAnswers>(accessible);
}

}  // namespace sw

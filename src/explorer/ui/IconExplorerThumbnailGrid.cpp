/*
 * Keeps a vertically scrolling grid of icon entries: it lays out cells, holds the scroll place
 * when the list or thumbnail size changes, and tells a callback which thumbnails it needs.
 * SetPresentation brings in the list and selection; RequestThumbnails sends out the range now
 * shown, and pixels and folder counts come back through SetThumbnails and SetFolderCounts. Entries
 * are named by id towards callers, while the thumbnail and count records use list positions, with
 * m_index translating. Nearly everything reads m_layout, which describes one scroll offset and
 * client size, so UpdateLayout must run after either changes and before the anchor or the demand
 * is taken.
 */
#include "explorer/ui/IconExplorerThumbnailGrid.h"

#include <iterator>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <wx/dnd.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "ui/FocusRing.h"
#include "ui/InterfacePalette.h"

namespace sw {

namespace {

// Passed to the layout as demandLimit, which takes part in working out the demand range that
// RequestThumbnails sends as the prefetch range.
constexpr std::uint64_t kGridPrefetchBudget = 256;

const char* const kGridFolderSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
    "<path d='M2.5 5.5h7l2 2h10v12h-19z' fill='#EBB307' stroke='#B8860B' stroke-width='1'/></svg>";
const char* const kGridParentFolderSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
    "<path d='M2.5 5.5h7l2 2h10v12h-19z' fill='#EBB307' stroke='#B8860B' stroke-width='1'/>"
    "<path d='M12 17V10M8.5 13L12 9.5L15.5 13' fill='none' stroke='#0070CB' stroke-width='2'"
    " stroke-linecap='round' stroke-linejoin='round'/></svg>";
const char* const kGridMarkerSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
    "<circle cx='12' cy='12' r='11.5' fill='#057BCF'/>"
    "<path d='M7 17l1.2-3.6L14.8 6.8l2.4 2.4-6.6 6.6z' fill='#FFFFFF'/></svg>";

}  // namespace

IconExplorerThumbnailGrid::IconExplorerThumbnailGrid(wxWindow* parent)
{
    // With this style the toolkit does not erase the background before a paint event, so the paint
    // handler has to cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE | wxWANTS_CHARS,
           wxS("Icon thumbnails"));
    // One vertical scroll unit is one pixel, so Scroll(0, n) takes a pixel offset throughout this
    // class. The zero turns horizontal scrolling off.
    SetScrollRate(0, 1);
    SetHelpText(_("Icon thumbnails"));
    // The grid scrolls by its own rules (wheel remainder, anchor).
    EnableScrolling(false, false);
    DisableKeyboardScrolling();
    ApplyThemeColours();
    // The slots are fixed by number: 0 folder, 1 parent folder, 2 marker, 3 the marker in its
    // second colour.
    m_iconTexts[0] = wxString::FromUTF8(kGridFolderSvg);
    m_iconTexts[1] = wxString::FromUTF8(kGridParentFolderSvg);
    m_iconTexts[2] = wxString::FromUTF8(kGridMarkerSvg);
    m_iconTexts[3] = m_iconTexts[2];
    // Works by matching the literal disc colour in kGridMarkerSvg. If that colour is edited there
    // and not here, nothing is replaced and slots 2 and 3 look the same.
    m_iconTexts[3].Replace(wxS("#057BCF"), wxS("#FF6060"));

    Bind(wxEVT_PAINT, &IconExplorerThumbnailGrid::OnPaint, this);
    Bind(wxEVT_SIZE, &IconExplorerThumbnailGrid::OnSize, this);
    Bind(wxEVT_DPI_CHANGED, &IconExplorerThumbnailGrid::OnDpiChanged, this);
    Bind(wxEVT_MOUSEWHEEL, &IconExplorerThumbnailGrid::OnMouseWheel, this);
    Bind(wxEVT_SCROLLWIN_TOP, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &IconExplorerThumbnailGrid::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &IconExplorerThumbnailGrid::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &IconExplorerThumbnailGrid::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &IconExplorerThumbnailGrid::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_UP, &IconExplorerThumbnailGrid::OnRightUp, this);
    // The toolkit turns a right press that nobody handled into a context
    // request of its own, which would reach the page and open the menu at
    // once, before the release has selected the entry under the pointer. A
    // mouse request ends here (the release opens the menu); one from the
    // keyboard carries no point and opens the menu of the entry that has
    // the keys.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (event.GetPosition() == wxDefaultPosition)
            OpenKeyboardContextMenu();
    });
    Bind(wxEVT_MOTION, &IconExplorerThumbnailGrid::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &IconExplorerThumbnailGrid::OnLeave, this);
    Bind(wxEVT_SET_FOCUS, &IconExplorerThumbnailGrid::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &IconExplorerThumbnailGrid::OnKillFocus, this);
    // The marks follow the keys, which also go when a dialog opened from a
    // pop-up menu takes them without the grid hearing of it.
    RepaintWhenFocusMoves(*this);
    Bind(wxEVT_CHAR_HOOK, &IconExplorerThumbnailGrid::OnCharHook, this);
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, MakeGridScreenReaderAnswers(m_accessible));

    // The lambdas read m_dropPerform and m_dropLifecycle at the moment of the call, so those may
    // be set or replaced after construction without building a new drop target.
    ExplorerDropActions drop;
    drop.hitTest = [this](const wxPoint& client) { return DropTargetAt(client); };
    drop.feedback = [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload* payload,
                           IconExplorerDragModifier modifier) { return AskDropFeedback(target, payload, modifier); };
    drop.perform = [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload& payload,
                          IconExplorerDragModifier modifier) {
        // With no handler set this answers false, so the drop counts as not performed.
        return m_dropPerform && m_dropPerform(target, payload, modifier);
    };
    drop.hover = [this](const IconExplorerDropTarget& target, const wxPoint& client, bool inside, bool accepted) {
        UpdateDropHover(target, client, inside, accepted);
    };
    drop.lifecycle = [this](IconExplorerNativeDropLifecycle event, const IconExplorerDropTarget* target, bool flag) {
        if (m_dropLifecycle)
            m_dropLifecycle(event, target, flag);
    };
    // The window takes ownership of the drop target.
    SetDropTarget(CreateExplorerDropTarget(std::move(drop)));
}

// Sends the present demand to the new action at once. The request is forced because the same
// demand may already have gone to the previous action and would otherwise be held back as a
// repeat.
void IconExplorerThumbnailGrid::SetDemandAction(DemandAction action)
{
    m_demand = std::move(action);
    RequestThumbnails(true);
}

// Collects the layout's input in pixels, converting from device-independent units at the window's
// current DPI. It includes the scroll offset, so the result goes stale with each scroll as well as
// with a resize.
IconExplorerThumbnailGridMetrics IconExplorerThumbnailGrid::Metrics() const
{
    IconExplorerThumbnailGridMetrics metrics;
    const wxSize client = GetClientSize();
    metrics.itemCount = m_entries.size();
    metrics.clientWidth = client.x;
    metrics.clientHeight = client.y;
    metrics.scrollY = std::max(GetScrollOffset(), 0);
    metrics.thumbnailSize = std::max(FromDIP(m_thumbnailSize), 1);
    // Room for two lines of text plus small spacings: with a character height of 16 at 100%
    // scaling this is 32 + 1 + 2 = 35.
    metrics.labelHeight = 2 * GetCharHeight() + FromDIP(1) + FromDIP(2);
    // The layout's "margin" is the outer margin and the space between cells,
    // its "gap" the inset inside a cell.
    metrics.margin = FromDIP(12);
    metrics.gap = FromDIP(8);
    metrics.demandLimit = kGridPrefetchBudget;
    return metrics;
}

// Recomputes m_layout from the present entries, client size and scroll offset. It neither scrolls
// nor repaints.
void IconExplorerThumbnailGrid::UpdateLayout() { m_layout = ComputeExplorerThumbnailGridLayout(Metrics()); }

int IconExplorerThumbnailGrid::GetScrollOffset() const
{
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    int ppuX = 0;
    int ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    return y * std::max(ppuY, 1);
}

// Recomputes the layout and the scrollable height. With keepAnchor the view then moves so that the
// same entry stays at the top, even if its row has changed. Example with margin 12 and row height
// 100: entry 8 in 4 columns is in row 2, and a view at 230 gives offset 230 - 12 - 200 = 18. In 2
// columns it is in row 4, so the view goes to 18 + 12 + 400 = 430.
void IconExplorerThumbnailGrid::Relayout(bool keepAnchor)
{
    const IconExplorerThumbnailGridLayout old = m_layout;
    std::optional<std::uint64_t> anchorPosition;
    int anchorOffset = 0;
    // A stored anchor wins over the first visible entry. Taking the first visible one afresh at
    // each step of a resize would slide back to the start of its row time after time and let the
    // view drift.
    if (m_scrollAnchor) {
        anchorPosition = m_scrollAnchor->position;
        anchorOffset = m_scrollAnchor->offset;
    } else if (old.columns > 0 && old.firstVisible < old.itemCount) {
        anchorPosition = old.firstVisible;
        anchorOffset = GetScrollOffset() - old.margin -
                       static_cast<int>(old.rowHeight * static_cast<std::int64_t>(old.firstVisible / old.columns));
    }
    UpdateLayout();
    const wxSize client = GetClientSize();
    const wxSize wanted(std::max(client.x, 1), std::max(client.y, m_layout.totalHeight));
    if (GetVirtualSize() != wanted) {
        SetVirtualSize(wanted);
        // A new virtual size can show or hide the scrollbar, which changes the client width and
        // with it the number of columns, so the layout is computed a second time.
        UpdateLayout();
    }
    // Without keepAnchor the scroll position and m_scrollAnchor are left to the caller, as
    // SetPresentation needs while it chooses a place in a new list.
    if (keepAnchor && anchorPosition && *anchorPosition < m_entries.size() && m_layout.columns > 0) {
        const int target = anchorOffset + m_layout.margin +
                           static_cast<int>(m_layout.rowHeight *
                                            static_cast<std::int64_t>(*anchorPosition / m_layout.columns));
        const int maximum = std::max(m_layout.totalHeight - client.y, 0);
        Scroll(0, std::clamp(target, 0, maximum));
        UpdateLayout();
        m_scrollAnchor = ScrollAnchor{m_entries[*anchorPosition].id, *anchorPosition, anchorOffset};
    }
}

// Remembers the first visible entry and how far the view's top lies below the top of that entry's
// row. The offset can be negative: at scroll position 0 with a margin of 12 it is -12. The id
// finds the entry again after the list changes, and the position serves as fallback when the id is
// gone. m_layout must match the current scroll offset and m_entries.
void IconExplorerThumbnailGrid::CaptureScrollAnchor()
{
    if (m_layout.columns == 0 || m_layout.firstVisible >= m_layout.endVisible ||
        m_layout.firstVisible >= m_entries.size()) {
        m_scrollAnchor.reset();
        return;
    }
    const std::uint64_t position = m_layout.firstVisible;
    const int offset = GetScrollOffset() -
                       static_cast<int>(m_layout.rowHeight * static_cast<std::int64_t>(position / m_layout.columns)) -
                       m_layout.margin;
    m_scrollAnchor = ScrollAnchor{m_entries[position].id, position, offset};
}

// Sends the visible and prefetch ranges with the size, background and colour mode they should be
// drawn for. An unforced request equal to the last one sent is dropped, so scrolling within the
// same range costs nothing. Callers force it when the held thumbnails are no longer usable though
// the ranges may be equal.
void IconExplorerThumbnailGrid::RequestThumbnails(bool force)
{
    if (!m_demand)
        return;
    IconExplorerThumbnailDemand demand;
    demand.visibleBegin = m_layout.firstVisible;
    demand.visibleEnd = m_layout.endVisible;
    demand.prefetchBegin = m_layout.demandBegin;
    demand.prefetchEnd = m_layout.demandEnd;
    demand.logicalSize = m_thumbnailSize;
    demand.pixelSize = ExplorerThumbnailPixelSize(std::max(FromDIP(m_thumbnailSize), 1), GetContentScaleFactor());
    demand.background = static_cast<std::uint8_t>(m_background);
    demand.theme = ExplorerCurrentColorMode(m_background, m_dark);
    if (!force && m_demandSent && demand == m_lastDemand)
        return;
    // Recorded before the call, so an unforced request made from inside the action for the same
    // demand stops above instead of recursing.
    m_lastDemand = demand;
    m_demandSent = true;
    // Copy first: the action may replace itself.
    const DemandAction action = m_demand;
    action(demand);
}

// Clamps the offset to the scrollable range: with a total height of 1000 and a client height of
// 400, 700 becomes 600. After that the order matters, because the layout reads the new scroll
// offset, and both the anchor and the demand read the new layout.
void IconExplorerThumbnailGrid::ScrollToOffset(int offset)
{
    const int maximum = std::max(m_layout.totalHeight - GetClientSize().y, 0);
    offset = std::clamp(offset, 0, maximum);
    if (offset == GetScrollOffset())
        return;
    Scroll(0, offset);
    UpdateLayout();
    CaptureScrollAnchor();
    RequestThumbnails(false);
}

// Gives the cell in client coordinates, or an empty rectangle for a position outside the list.
// With margin 12, cell width 100, row height 150, 3 columns and no scrolling, position 4 is column
// 1 of row 1: x = 12 + 112 = 124, y = 12 + 150 = 162, height 150 - 12 = 138.
wxRect IconExplorerThumbnailGrid::CellRect(std::uint64_t position) const
{
    if (position >= m_entries.size() || m_layout.columns == 0)
        return wxRect();
    const int gap = m_layout.margin;
    const int x = gap + static_cast<int>((gap + m_layout.cellWidth) * static_cast<std::int64_t>(position % m_layout.columns));
    const std::int64_t y = gap + static_cast<std::int64_t>(m_layout.rowHeight) *
                                     static_cast<std::int64_t>(position / m_layout.columns);
    const std::int64_t shown = y - GetScrollOffset();
    // Cells very far from the view count as empty, which keeps the cast to int in range and leaves
    // room to add the cell height to the result.
    if (shown < INT_MIN / 2 || shown > INT_MAX / 2)
        return wxRect();
    return wxRect(x, static_cast<int>(shown), m_layout.cellWidth, m_layout.rowHeight - gap);
}

// Scrolls by the least amount that brings the row into view, and not at all if it already fits.
void IconExplorerThumbnailGrid::EnsureVisible(std::uint64_t position)
{
    if (position >= m_entries.size())
        return;
    UpdateLayout();
    if (m_layout.columns == 0)
        return;
    const std::int64_t row = static_cast<std::int64_t>(position / m_layout.columns);
    const std::int64_t top = m_layout.margin + m_layout.rowHeight * row;
    // The row height includes the space below the cell, so the outer margin cancels out and this
    // is the cell's own lower edge. With row height 150, row 3 ends at 600, and a view 400 high at
    // offset 0 scrolls to 200.
    const std::int64_t bottom = m_layout.rowHeight * (row + 1);
    const int view = GetScrollOffset();
    const int height = GetClientSize().y;
    if (top < view)
        ScrollToOffset(static_cast<int>(top));
    else if (bottom > view + height)
        ScrollToOffset(static_cast<int>(bottom - height));
}

void IconExplorerThumbnailGrid::RefreshEntry(std::uint64_t position)
{
    const wxRect rect = CellRect(position);
    if (!rect.IsEmpty())
        RefreshRect(rect, false);
}

std::optional<std::uint64_t> IconExplorerThumbnailGrid::PositionOf(const IconExplorerEntryId& id) const
{
    const auto found = m_index.find(id);
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}

// m_current can name an entry that a newer list of the same folder lacks. It then counts as no
// current entry, but the id is kept, so it is current again if the entry returns.
std::optional<IconExplorerEntryId> IconExplorerThumbnailGrid::CurrentEntry() const
{
    if (m_current && PositionOf(*m_current))
        return m_current;
    return std::nullopt;
}

void IconExplorerThumbnailGrid::RefreshId(const IconExplorerEntryId& id)
{
    if (const std::optional<std::uint64_t> position = PositionOf(id))
        RefreshEntry(*position);
}

// Takes over a listing with its selection and anchor. The listing number decides whether the
// entries are read: with an unchanged number the entries argument is ignored and just the marks
// are updated, so a changed list must come with a new number. The new-list path drops cached
// thumbnails and labels, finds a scroll place and asks for thumbnails again.
void IconExplorerThumbnailGrid::SetPresentation(
    const std::vector<IconExplorerEntry>& entries, const std::vector<IconExplorerEntryId>& selection,
    const std::optional<IconExplorerEntryId>& anchor, std::uint64_t listingNumber, bool folderChanged,
    const std::vector<std::pair<IconExplorerEntryId, IconExplorerEntryId>>& renames)
{
    const bool selectionChanged = selection != m_selection;
    const bool anchorChanged = anchor.has_value() != m_anchor.has_value() || (anchor && *anchor != *m_anchor);
    const bool dropCurrent = folderChanged && m_current.has_value();
    const bool newList = !m_listed || listingNumber != m_listingNumber;
    bool changed = selectionChanged || anchorChanged;
    if (folderChanged)
        ResetDragState();
    if (newList || folderChanged) {
        // A half-finished click and a shown tooltip refer to the old list and must not carry over
        // to the new one.
        m_pendingClick.reset();
        ClearTooltip();
        changed = changed || newList;
    }
    if (!changed && !dropCurrent)
        return;

    const std::set<IconExplorerEntryId> oldSelection = m_selectionSet;
    const std::optional<IconExplorerEntryId> oldAnchor = m_anchor;
    const std::optional<IconExplorerEntryId> oldCurrent = m_current;
    // The anchor must be captured while m_entries still holds the old list, since it takes its id
    // from there.
    UpdateLayout();
    CaptureScrollAnchor();
    // Moves the remembered ids to their new names before the new list is searched, so a renamed
    // entry keeps the scroll place, the keyboard position and the open mark. Pairs apply in order:
    // a to b followed by b to c ends at c.
    for (const auto& [from, to] : renames) {
        if (m_scrollAnchor && m_scrollAnchor->id == from)
            m_scrollAnchor->id = to;
        if (m_current && *m_current == from)
            m_current = to;
        if (m_openDocument && *m_openDocument == from)
            m_openDocument = to;
    }
    std::optional<ScrollAnchor> remembered;
    // A scroll place belongs to its folder, so it is dropped when the folder changes.
    if (!folderChanged && m_scrollAnchor)
        remembered = m_scrollAnchor;

    if (newList) {
        m_entries = entries;
        m_index.clear();
        // If an id occurs twice, emplace keeps the first position.
        for (std::uint64_t i = 0; i < m_entries.size(); ++i)
            m_index.emplace(m_entries[i].id, i);
        if (m_openDocument && !PositionOf(*m_openDocument))
            m_openDocument.reset();
    }
    if (selectionChanged) {
        m_selection = selection;
        m_selectionSet = std::set<IconExplorerEntryId>(selection.begin(), selection.end());
    }
    if (anchorChanged)
        m_anchor = anchor;
    if (folderChanged)
        m_current.reset();
    m_listingNumber = listingNumber;
    m_listed = true;

    // For the same listing a few cells are repainted instead of the whole grid. The symmetric
    // difference holds the ids that are in exactly one of the two selections: going from {A, B} to
    // {B, C} touches A and C. Both inputs are sets, so they have the sorted order the algorithm
    // requires.
    if (!newList) {
        std::vector<IconExplorerEntryId> touched;
        std::set_symmetric_difference(oldSelection.begin(), oldSelection.end(), m_selectionSet.begin(),
                                      m_selectionSet.end(), std::back_inserter(touched));
        if (anchorChanged) {
            if (oldAnchor)
                touched.push_back(*oldAnchor);
            if (m_anchor)
                touched.push_back(*m_anchor);
        }
        if (dropCurrent && oldCurrent)
            touched.push_back(*oldCurrent);
        for (const IconExplorerEntryId& id : touched)
            RefreshId(id);
        TellScreenReader(false, selectionChanged);
        if (m_stateChanged)
            m_stateChanged();
        return;
    }

    // Thumbnails and scaled images are stored by position, and a position may now mean a different
    // entry.
    m_thumbnails.clear();
    m_scaled.clear();
    m_nameLabels.clear();
    m_sizeLabels.clear();
    m_wheelRemainder = 0;
    m_scrollAnchor.reset();
    Relayout(false);
    std::uint64_t position = 0;
    int offset = 0;
    bool found = false;
    // The scroll place is sought in three steps: the remembered entry by id, then the selection
    // anchor, then the remembered position limited to the new list. With position 40 and 10
    // entries left, the last step gives 9.
    if (remembered) {
        if (const std::optional<std::uint64_t> at = PositionOf(remembered->id)) {
            position = *at;
            offset = remembered->offset;
            found = true;
        }
    }
    if (!found && m_anchor) {
        if (const std::optional<std::uint64_t> at = PositionOf(*m_anchor)) {
            position = *at;
            offset = remembered ? remembered->offset : 0;
            found = true;
        }
    }
    if (!found && remembered && !m_entries.empty()) {
        position = std::min<std::uint64_t>(remembered->position, m_entries.size() - 1);
        offset = remembered->offset;
    }
    int target = 0;
    if (!m_entries.empty()) {
        target = offset;
        if (position < m_entries.size() && m_layout.columns > 0)
            target += m_layout.margin +
                      static_cast<int>(m_layout.rowHeight * static_cast<std::int64_t>(position / m_layout.columns));
    }
    const int maximum = std::max(m_layout.totalHeight - GetClientSize().y, 0);
    Scroll(0, std::clamp(target, 0, maximum));
    UpdateLayout();
    CaptureScrollAnchor();
    // Forced, because the same range of positions can now stand for other files and the held
    // thumbnails were just dropped.
    RequestThumbnails(true);
    Refresh(false);
    TellScreenReader(true, true);
    if (m_stateChanged)
        m_stateChanged();
}

// The slots replace the whole previous set, so a position left out loses its thumbnail. Slots
// beyond the list are ignored, and of two slots for one position the first counts.
void IconExplorerThumbnailGrid::SetThumbnails(const std::vector<IconExplorerThumbnailSlot>& slots)
{
    std::map<std::uint64_t, ThumbnailRecord> next;
    for (const IconExplorerThumbnailSlot& slot : slots) {
        if (slot.index >= m_entries.size() || next.count(slot.index))
            continue;
        next.emplace(slot.index, ThumbnailRecord{slot.state, slot.pixels});
    }
    std::vector<std::uint64_t> changed;
    for (const auto& [position, record] : next) {
        const auto old = m_thumbnails.find(position);
        if (old == m_thumbnails.end() || old->second.state != record.state) {
            changed.push_back(position);
            continue;
        }
        // The grid holds pixels weakly and does not keep them alive; someone else must own them.
        // Identity is compared, not content, so a new pixel object repaints the cell even in the
        // same state. An expired old one also counts as changed.
        const std::shared_ptr<const IconExplorerThumbnailPixels> held = old->second.pixels.lock();
        if (!held || held != record.pixels.lock())
            changed.push_back(position);
    }
    for (const auto& [position, record] : m_thumbnails)
        if (!next.count(position))
            changed.push_back(position);
    m_thumbnails = std::move(next);
    for (const std::uint64_t position : changed) {
        m_scaled.erase(position);
        RefreshEntry(position);
    }
    // The tooltip's size line comes from the thumbnail's pixels, so it may have just become
    // available or changed.
    if (m_tooltipEntry)
        UpdateTooltip();
}

// Like SetThumbnails, this replaces the full set. Token and key are compared along with state and
// count, so a count that now belongs to another folder repaints its cell.
void IconExplorerThumbnailGrid::SetFolderCounts(const std::vector<IconExplorerFolderCount>& counts)
{
    std::map<std::uint64_t, FolderCountRecord> next;
    for (const IconExplorerFolderCount& count : counts) {
        if (count.index >= m_entries.size() || next.count(count.index))
            continue;
        next.emplace(count.index, FolderCountRecord{count.token, count.key, count.state, count.svgFileCount});
    }
    for (const auto& [position, record] : next) {
        const auto old = m_folderCounts.find(position);
        if (old == m_folderCounts.end() || !(old->second.token == record.token) || old->second.key != record.key ||
            old->second.state != record.state || old->second.count != record.count)
            RefreshEntry(position);
    }
    for (const auto& [position, record] : m_folderCounts)
        if (!next.count(position))
            RefreshEntry(position);
    // Installing the records after the refresh calls is fine because those only queue a paint,
    // which runs later and sees the new set.
    m_folderCounts = std::move(next);
}

void IconExplorerThumbnailGrid::SetThumbnailSize(int dip)
{
    // Limited before the comparison, so repeated sizes below the minimum do not rebuild the caches
    // each time.
    dip = std::max(dip, kExplorerMinimumThumbnailSize);
    if (dip == m_thumbnailSize)
        return;
    m_thumbnailSize = dip;
    m_scaled.clear();
    m_tiles.clear();
    m_nameLabels.clear();
    m_sizeLabels.clear();
    Relayout(true);
    RequestThumbnails(true);
    Refresh(false);
}

void IconExplorerThumbnailGrid::SetPreviewBackground(ExplorerPreviewBackground background)
{
    if (background == m_background)
        return;
    // No new layout is needed, since the metrics do not depend on the background.
    m_background = background;
    m_scaled.clear();
    RequestThumbnails(true);
    Refresh(false);
}

// Copies the colours into m_colours according to m_dark, which must be set beforehand. It does not
// repaint; that is up to the caller.
void IconExplorerThumbnailGrid::ApplyThemeColours()
{
    // The desktop theme stays light under the program's dark appearance:
    // then the program's own palette paints the grid.
    if (m_dark) {
        m_colours.window = LightWindowColour();
        m_colours.text = ThemeTextColour();
        m_colours.greyText = MutedTextColour();
        m_colours.buttonFace = LightPaneColour();
        m_colours.buttonShadow = ThemeBorderColour();
    } else {
        m_colours.window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        m_colours.text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        m_colours.greyText = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        m_colours.buttonFace = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        m_colours.buttonShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    }
}

void IconExplorerThumbnailGrid::SetDarkTheme(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    ApplyThemeColours();
    // For the other backgrounds the scaled images and tiles are kept, and the repaint below is
    // enough.
    if (m_background == ExplorerPreviewBackground::Borderless ||
        m_background == ExplorerPreviewBackground::Checkerboard) {
        m_scaled.clear();
        m_tiles.clear();
        RequestThumbnails(true);
    }
    Refresh(false);
}

// Marks the entry of the open document. An id that is not in the current list counts as none and
// is not remembered, so the list has to be presented first. The modified flag is false whenever
// there is no entry.
void IconExplorerThumbnailGrid::SetOpenDocumentEntry(const std::optional<IconExplorerEntryId>& entry, bool modified)
{
    std::optional<IconExplorerEntryId> next = entry;
    if (next && !PositionOf(*next))
        next.reset();
    const bool nextModified = next.has_value() && modified;
    if (next == m_openDocument && nextModified == m_openDocumentModified)
        return;
    const std::optional<IconExplorerEntryId> old = m_openDocument;
    m_openDocument = next;
    m_openDocumentModified = nextModified;
    if (old)
        RefreshId(*old);
    if (next)
        RefreshId(*next);
}

void IconExplorerThumbnailGrid::SetEmptyStateText(const wxString& text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    SetHelpText(text.empty() ? _("Icon thumbnails") : text);
    Refresh(false);
}

// Searches just the visible range. A point in the space between cells hits nothing.
std::optional<std::uint64_t> IconExplorerThumbnailGrid::HitTest(const wxPoint& client) const
{
    for (std::uint64_t i = m_layout.firstVisible; i < m_layout.endVisible && i < m_entries.size(); ++i)
        if (CellRect(i).Contains(client))
            return i;
    return std::nullopt;
}

void IconExplorerThumbnailGrid::SetCurrentEntry(const std::optional<IconExplorerEntryId>& entry)
{
    if (entry == m_current)
        return;
    const std::optional<IconExplorerEntryId> old = m_current;
    m_current = entry;
    if (old)
        RefreshId(*old);
    if (entry)
        RefreshId(*entry);
    // Without a current entry KeyTarget falls back to the selection anchor, whose cell the two
    // calls above may not cover, so a change from or to none repaints the whole grid.
    if (!old || !entry)
        Refresh(false);
    TellScreenReader(false, false);
    if (m_stateChanged)
        m_stateChanged();
}

void IconExplorerThumbnailGrid::TellScreenReader(bool listChanged, bool selectionChanged)
{
    if (!m_screenReader)
        return;
    if (listChanged)
        m_screenReader->ChildrenChanged();
    if (selectionChanged)
        m_screenReader->SelectionChanged();
    const std::optional<IconExplorerEntryId> current = CurrentEntry();
    const std::optional<std::uint64_t> position = current ? PositionOf(*current) : std::nullopt;
    // Child numbers start at 1, because 0 stands for the grid itself in the accessibility
    // interface: position 0 is reported as 1. The limit keeps position + 1 within an int.
    if (position && *position < static_cast<std::uint64_t>(INT_MAX))
        m_screenReader->FocusMoved(static_cast<int>(*position + 1));
}

void IconExplorerThumbnailGrid::Interact(IconExplorerInteractionKind kind,
                                         const std::optional<IconExplorerEntryId>& entry, bool control, bool shift)
{
    if (!m_interaction)
        return;
    IconExplorerInteractionRequest request;
    request.kind = static_cast<std::uint8_t>(kind);
    request.entry = entry;
    request.control = control;
    request.shift = shift;
    // Copied for the same reason as in RequestThumbnails: the handler may set another action while
    // this one runs.
    const InteractionAction action = m_interaction;
    action(request);
}

// Picks the entry that keys act on: the current entry, else the selection anchor if it is still
// listed, else none.
std::optional<IconExplorerEntryId> IconExplorerThumbnailGrid::KeyTarget() const
{
    if (std::optional<IconExplorerEntryId> current = CurrentEntry())
        return current;
    if (m_anchor && PositionOf(*m_anchor))
        return m_anchor;
    return std::nullopt;
}

// Returns an empty text while the size is not known. An SVG file needs a thumbnail in state 1
// whose pixels are still alive, and an icon count takes precedence over the document size.
wxString IconExplorerThumbnailGrid::EntrySizeText(std::uint64_t position) const
{
    if (position >= m_entries.size())
        return wxString();
    const IconExplorerEntry& entry = m_entries[position];
    if (entry.kind == IconExplorerEntryKind::SvgFile) {
        const auto found = m_thumbnails.find(position);
        if (found == m_thumbnails.end() || found->second.state != 1)
            return wxString();
        const std::shared_ptr<const IconExplorerThumbnailPixels> pixels = found->second.pixels.lock();
        if (!pixels)
            return wxString();
        if (pixels->spriteIconCount)
            return ExplorerIconCountText(*pixels->spriteIconCount);
        if (pixels->sourceSize)
            return ExplorerDocumentSizeText(pixels->sourceSize->first, pixels->sourceSize->second);
        return wxString();
    }
    if (entry.kind == IconExplorerEntryKind::Folder) {
        const auto found = m_folderCounts.find(position);
        // Count records outlive a new listing, so key and token are checked against the entry now
        // at this position. Otherwise another folder's count could show up here.
        if (found != m_folderCounts.end() && found->second.state == 1 && found->second.key == entry.id.key &&
            found->second.token == entry.id.token)
            return ExplorerIconCountText(found->second.count);
    }
    return wxString();
}

wxString IconExplorerThumbnailGrid::BuildTooltipText(std::uint64_t position) const
{
    if (position >= m_entries.size() || m_entries[position].kind != IconExplorerEntryKind::SvgFile)
        return wxString();
    const IconExplorerEntry& entry = m_entries[position];
    wxString text = FromUtf8Marked(entry.displayName);
    const wxString size = EntrySizeText(position);
    if (!size.empty())
        text += wxS("\n") + size;
    // 100 ns ticks since the epoch.
    const std::int64_t seconds = entry.fileIdentity.lastWriteTime / 10000000;
    // A time of 0 is treated as absent. The value -1 is skipped because wxDateTime reads that
    // time_t as invalid. For scale, 15000000 ticks give 1 second.
    if (entry.fileIdentity.lastWriteTime != 0 && seconds != -1) {
        const wxDateTime when(static_cast<time_t>(seconds));
        if (when.IsValid())
            text += wxS("\n") + wxString::Format(_("Modified: %s"), when.Format(wxS("%c")));
    }
    // Zero needs its own text, because GetHumanReadableSize returns its null message for it, here
    // an empty string. Other sizes use steps of 1024 and one decimal, so 1536 gives 1.5 KB.
    const wxString bytes = entry.fileIdentity.size == 0
                               ? _("0 bytes")
                               : wxFileName::GetHumanReadableSize(wxULongLong(entry.fileIdentity.size), wxString(), 1,
                                                                  wxSIZE_CONV_TRADITIONAL);
    if (!bytes.empty())
        text += wxS("\n") + wxString::Format(_("Size: %s"), bytes);
    return text;
}

void IconExplorerThumbnailGrid::ClearTooltip()
{
    m_tooltipEntry.reset();
    m_tooltipText.clear();
    UnsetToolTip();
}

// Rebuilds the text for the remembered entry, and forgets that entry if it has left the list or is
// not an SVG file. An unchanged text is not set again.
void IconExplorerThumbnailGrid::UpdateTooltip()
{
    const std::optional<std::uint64_t> position = m_tooltipEntry ? PositionOf(*m_tooltipEntry) : std::nullopt;
    if (!position || m_entries[*position].kind != IconExplorerEntryKind::SvgFile) {
        ClearTooltip();
        return;
    }
    const wxString text = BuildTooltipText(*position);
    // Unlike ClearTooltip, this keeps m_tooltipEntry, so a later call can still show a text for
    // it.
    if (text.empty()) {
        m_tooltipText.clear();
        UnsetToolTip();
        return;
    }
    if (text == m_tooltipText)
        return;
    m_tooltipText = text;
    SetToolTip(text);
}

}  // namespace sw

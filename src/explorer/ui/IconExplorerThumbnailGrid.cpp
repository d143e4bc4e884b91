#include "explorer/ui/IconExplorerThumbnailGrid.h"

#include <iterator>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/dnd.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThumbnailSelectionColours.h"

namespace sw {

namespace {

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

wxColour PlaceholderColour(ExplorerPreviewBackground background, std::uint8_t mode, bool error, const wxColour& window)
{
    bool dark = false;
    switch (background) {
    case ExplorerPreviewBackground::Dark:
        dark = true;
        break;
    case ExplorerPreviewBackground::Checkerboard:
        dark = mode == 2;
        break;
    case ExplorerPreviewBackground::Borderless: {
        dark = 0.299 * window.Red() + 0.587 * window.Green() + 0.114 * window.Blue() < 128;
        break;
    }
    case ExplorerPreviewBackground::Light:
        break;
    }
    if (error)
        return dark ? wxColour(255, 180, 180) : wxColour(150, 0, 0);
    return dark ? wxColour(230, 230, 230) : wxColour(80, 80, 80);
}

wxString EllipsizeText(wxDC& dc, const wxString& text, int width)
{
    if (width <= 0 || dc.GetTextExtent(text).x <= width)
        return text;
    const wxString ellipsis = wxS("\u2026");
    // Halving search over the prefix length: the label loop stays short
    // for long names.
    size_t low = 0;
    size_t high = text.length();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (dc.GetTextExtent(text.Left(middle) + ellipsis).x <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return text.Left(low) + ellipsis;
}

void DrawCheckerboard(wxDC& dc, const wxRect& rect, std::uint8_t mode, int square)
{
    square = std::max(square, 1);
    const wxColour first = mode == 2 ? wxColour(30, 30, 30) : wxColour(238, 238, 238);
    const wxColour second = mode == 2 ? wxColour(50, 50, 50) : wxColour(196, 196, 196);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int row = 0, y = rect.y; y < rect.GetBottom() + 1; ++row, y += square) {
        for (int column = 0, x = rect.x; x < rect.GetRight() + 1; ++column, x += square) {
            dc.SetBrush(wxBrush((row + column) % 2 == 0 ? first : second));
            const int w = std::min(square, rect.GetRight() + 1 - x);
            const int h = std::min(square, rect.GetBottom() + 1 - y);
            dc.DrawRectangle(x, y, w, h);
        }
    }
}

wxBitmap BitmapFromThumbnailPixels(const IconExplorerThumbnailPixels& pixels, int logicalSize)
{
    if (!pixels.IsValid())
        return wxBitmap();
    const int w = pixels.width;
    const int h = pixels.height;
    wxImage image(w, h, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const std::uint8_t* source = pixels.rgba.data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h); i < n; ++i) {
        rgb[3 * i] = source[4 * i];
        rgb[3 * i + 1] = source[4 * i + 1];
        rgb[3 * i + 2] = source[4 * i + 2];
        alpha[i] = source[4 * i + 3];
    }
    wxBitmap bitmap(image);
    if (logicalSize > 0)
        bitmap.SetScaleFactor(static_cast<double>(w) / logicalSize);
    return bitmap;
}

// The built-in pictures at a size in pixels, drawn from their SVG text at
// exactly that size and shown at `logical`.
wxBitmap IconAtPixels(const wxString& svg, int pixels, int logical)
{
    if (svg.empty() || pixels < 1 || logical < 1)
        return wxBitmap();
    wxBitmap bitmap = RenderSvgToBitmap(svg, pixels, pixels, 0);
    if (bitmap.IsOk())
        bitmap.SetScaleFactor(static_cast<double>(bitmap.GetWidth()) / logical);
    return bitmap;
}

}  // namespace

IconExplorerThumbnailGrid::IconExplorerThumbnailGrid(wxWindow* parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE | wxWANTS_CHARS,
           wxS("Icon thumbnails"));
    SetScrollRate(0, 1);
    SetHelpText(_("Icon thumbnails"));
    // The grid scrolls by its own rules (wheel remainder, anchor).
    EnableScrolling(false, false);
    DisableKeyboardScrolling();
    ApplyThemeColours();
    m_iconTexts[0] = wxString::FromUTF8(kGridFolderSvg);
    m_iconTexts[1] = wxString::FromUTF8(kGridParentFolderSvg);
    m_iconTexts[2] = wxString::FromUTF8(kGridMarkerSvg);
    m_iconTexts[3] = m_iconTexts[2];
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
    // keyboard carries no point and goes on to the page.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent& event) {
        if (event.GetPosition() == wxDefaultPosition)
            event.Skip();
    });
    Bind(wxEVT_MOTION, &IconExplorerThumbnailGrid::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &IconExplorerThumbnailGrid::OnLeave, this);
    Bind(wxEVT_SET_FOCUS, &IconExplorerThumbnailGrid::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &IconExplorerThumbnailGrid::OnKillFocus, this);
    Bind(wxEVT_CHAR_HOOK, &IconExplorerThumbnailGrid::OnCharHook, this);
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, MakeGridScreenReaderAnswers(m_accessible));

    ExplorerDropActions drop;
    drop.hitTest = [this](const wxPoint& client) { return DropTargetAt(client); };
    drop.feedback = [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload* payload,
                           IconExplorerDragModifier modifier) { return AskDropFeedback(target, payload, modifier); };
    drop.perform = [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload& payload,
                          IconExplorerDragModifier modifier) {
        return m_dropPerform && m_dropPerform(target, payload, modifier);
    };
    drop.hover = [this](const IconExplorerDropTarget& target, const wxPoint& client, bool inside, bool accepted) {
        UpdateDropHover(target, client, inside, accepted);
    };
    drop.lifecycle = [this](IconExplorerNativeDropLifecycle event, const IconExplorerDropTarget* target, bool flag) {
        if (m_dropLifecycle)
            m_dropLifecycle(event, target, flag);
    };
    SetDropTarget(CreateExplorerDropTarget(std::move(drop)));
}

void IconExplorerThumbnailGrid::SetDemandAction(DemandAction action)
{
    m_demand = std::move(action);
    RequestThumbnails(true);
}

IconExplorerThumbnailGridMetrics IconExplorerThumbnailGrid::Metrics() const
{
    IconExplorerThumbnailGridMetrics metrics;
    const wxSize client = GetClientSize();
    metrics.itemCount = m_entries.size();
    metrics.clientWidth = client.x;
    metrics.clientHeight = client.y;
    metrics.scrollY = std::max(GetScrollOffset(), 0);
    metrics.thumbnailSize = std::max(FromDIP(m_thumbnailSize), 1);
    metrics.labelHeight = 2 * GetCharHeight() + FromDIP(1) + FromDIP(2);
    // The layout's "margin" is the outer margin and the space between cells,
    // its "gap" the inset inside a cell.
    metrics.margin = FromDIP(12);
    metrics.gap = FromDIP(8);
    metrics.demandLimit = kGridPrefetchBudget;
    return metrics;
}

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

void IconExplorerThumbnailGrid::Relayout(bool keepAnchor)
{
    const IconExplorerThumbnailGridLayout old = m_layout;
    std::optional<std::uint64_t> anchorPosition;
    int anchorOffset = 0;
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
        UpdateLayout();
    }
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
    m_lastDemand = demand;
    m_demandSent = true;
    // Copy first: the action may replace itself.
    const DemandAction action = m_demand;
    action(demand);
}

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

wxRect IconExplorerThumbnailGrid::CellRect(std::uint64_t position) const
{
    if (position >= m_entries.size() || m_layout.columns == 0)
        return wxRect();
    const int gap = m_layout.margin;
    const int x = gap + static_cast<int>((gap + m_layout.cellWidth) * static_cast<std::int64_t>(position % m_layout.columns));
    const std::int64_t y = gap + static_cast<std::int64_t>(m_layout.rowHeight) *
                                     static_cast<std::int64_t>(position / m_layout.columns);
    const std::int64_t shown = y - GetScrollOffset();
    if (shown < INT_MIN / 2 || shown > INT_MAX / 2)
        return wxRect();
    return wxRect(x, static_cast<int>(shown), m_layout.cellWidth, m_layout.rowHeight - gap);
}

void IconExplorerThumbnailGrid::EnsureVisible(std::uint64_t position)
{
    if (position >= m_entries.size())
        return;
    UpdateLayout();
    if (m_layout.columns == 0)
        return;
    const std::int64_t row = static_cast<std::int64_t>(position / m_layout.columns);
    const std::int64_t top = m_layout.margin + m_layout.rowHeight * row;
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
        m_pendingClick.reset();
        ClearTooltip();
        changed = changed || newList;
    }
    if (!changed && !dropCurrent)
        return;

    const std::set<IconExplorerEntryId> oldSelection = m_selectionSet;
    const std::optional<IconExplorerEntryId> oldAnchor = m_anchor;
    const std::optional<IconExplorerEntryId> oldCurrent = m_current;
    UpdateLayout();
    CaptureScrollAnchor();
    for (const auto& [from, to] : renames) {
        if (m_scrollAnchor && m_scrollAnchor->id == from)
            m_scrollAnchor->id = to;
        if (m_current && *m_current == from)
            m_current = to;
        if (m_openDocument && *m_openDocument == from)
            m_openDocument = to;
    }
    std::optional<ScrollAnchor> remembered;
    if (!folderChanged && m_scrollAnchor)
        remembered = m_scrollAnchor;

    if (newList) {
        m_entries = entries;
        m_index.clear();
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
    RequestThumbnails(true);
    Refresh(false);
    TellScreenReader(true, true);
    if (m_stateChanged)
        m_stateChanged();
}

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
    if (m_tooltipEntry)
        UpdateTooltip();
}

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
    m_folderCounts = std::move(next);
}

void IconExplorerThumbnailGrid::SetThumbnailSize(int dip)
{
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
    m_background = background;
    m_scaled.clear();
    RequestThumbnails(true);
    Refresh(false);
}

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
    if (m_background == ExplorerPreviewBackground::Borderless ||
        m_background == ExplorerPreviewBackground::Checkerboard) {
        m_scaled.clear();
        m_tiles.clear();
        RequestThumbnails(true);
    }
    Refresh(false);
}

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
    const InteractionAction action = m_interaction;
    action(request);
}

std::optional<IconExplorerEntryId> IconExplorerThumbnailGrid::KeyTarget() const
{
    if (std::optional<IconExplorerEntryId> current = CurrentEntry())
        return current;
    if (m_anchor && PositionOf(*m_anchor))
        return m_anchor;
    return std::nullopt;
}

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
    if (entry.fileIdentity.lastWriteTime != 0 && seconds != -1) {
        const wxDateTime when(static_cast<time_t>(seconds));
        if (when.IsValid())
            text += wxS("\n") + wxString::Format(_("Modified: %s"), when.Format(wxS("%c")));
    }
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

void IconExplorerThumbnailGrid::UpdateTooltip()
{
    const std::optional<std::uint64_t> position = m_tooltipEntry ? PositionOf(*m_tooltipEntry) : std::nullopt;
    if (!position || m_entries[*position].kind != IconExplorerEntryKind::SvgFile) {
        ClearTooltip();
        return;
    }
    const wxString text = BuildTooltipText(*position);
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

const wxBitmap& IconExplorerThumbnailGrid::ScaledThumbnailBitmap(
    std::uint64_t position, const std::shared_ptr<const IconExplorerThumbnailPixels>& pixels)
{
    const int size = FromDIP(m_thumbnailSize);
    ScaledThumbnail& cached = m_scaled[position];
    if (cached.pixelSize == size && cached.bitmap.IsOk() && cached.from.lock() == pixels)
        return cached.bitmap;
    cached.from = pixels;
    cached.pixelSize = size;
    cached.bitmap = BitmapFromThumbnailPixels(*pixels, size);
    return cached.bitmap;
}

const wxBitmap& IconExplorerThumbnailGrid::Icon(int which, int size)
{
    const int pixels = ExplorerThumbnailPixelSize(size, GetContentScaleFactor());
    wxBitmap& icon = m_icons[{which, pixels}];
    if (!icon.IsOk())
        icon = IconAtPixels(m_iconTexts[which], pixels, size);
    return icon;
}

const wxBitmap& IconExplorerThumbnailGrid::BackgroundTile()
{
    const int side = std::max(FromDIP(m_thumbnailSize), 1);
    const std::uint8_t mode = ExplorerCurrentColorMode(m_background, m_dark);
    wxBitmap& tile = m_tiles[{mode, side}];
    if (tile.IsOk())
        return tile;
    tile = wxBitmap(side, side);
    wxMemoryDC dc(tile);
    DrawCheckerboard(dc, wxRect(0, 0, side, side), mode, FromDIP(std::max(4, m_thumbnailSize / 12)));
    dc.SelectObject(wxNullBitmap);
    return tile;
}

const IconExplorerThumbnailGrid::FittedLabel& IconExplorerThumbnailGrid::FitLabel(
    std::map<std::uint64_t, FittedLabel>& cache, wxDC& dc, std::uint64_t position, const wxString& text, int width)
{
    FittedLabel& label = cache[position];
    if (label.width != width || label.text != text || label.shown.empty() != text.empty()) {
        label.text = text;
        label.width = width;
        label.shown = EllipsizeText(dc, text, width);
        label.extent = dc.GetTextExtent(label.shown).x;
    }
    return label;
}

void IconExplorerThumbnailGrid::DrawCell(wxDC& dc, std::uint64_t position, const wxRect& cell)
{
    const IconExplorerEntry& entry = m_entries[position];
    const bool selected = m_selectionSet.count(entry.id) != 0;
    const bool isAnchor = m_anchor && *m_anchor == entry.id;
    const bool isCurrent = m_current && *m_current == entry.id;
    const bool focusMark = isCurrent && m_hasFocus;
    const int inset = FromDIP(8);
    const int t = FromDIP(m_thumbnailSize);
    const wxRect thumb(cell.x + inset, cell.y + inset, t, t);
    const int deflate = std::max(FromDIP(2), 1);
    const wxRect frame = wxRect(cell).Deflate(deflate);
    const int radius = FromDIP(4);
    const ThumbnailSelectionColours colours = CurrentThumbnailSelectionColours(m_dark);
    const std::uint8_t mode = ExplorerCurrentColorMode(m_background, m_dark);
    const auto fillHighlight = [&] {
        dc.SetPen(wxPen(colours.fill, 1));
        dc.SetBrush(wxBrush(colours.fill));
        dc.DrawRoundedRectangle(frame, radius);
    };

    const bool card = entry.kind == IconExplorerEntryKind::SvgFile && m_background != ExplorerPreviewBackground::Borderless;
    if (card) {
        if (!selected) {
            dc.SetPen(wxPen(m_colours.buttonShadow, 1));
            dc.SetBrush(wxBrush(m_colours.buttonFace));
            dc.DrawRectangle(cell);
        } else {
            fillHighlight();
        }
        switch (m_background) {
        case ExplorerPreviewBackground::Light:
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
            dc.DrawRectangle(thumb);
            break;
        case ExplorerPreviewBackground::Dark:
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(32, 33, 36)));
            dc.DrawRectangle(thumb);
            break;
        case ExplorerPreviewBackground::Checkerboard:
            dc.DrawBitmap(BackgroundTile(), thumb.GetTopLeft(), false);
            break;
        case ExplorerPreviewBackground::Borderless:
            break;
        }
        dc.SetPen(wxPen(m_colours.buttonShadow, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(thumb).Inflate(1));
    } else if (selected) {
        fillHighlight();
    }

    if (entry.kind == IconExplorerEntryKind::SvgFile) {
        const auto found = m_thumbnails.find(position);
        const std::uint8_t state = found == m_thumbnails.end() ? 0 : found->second.state;
        std::shared_ptr<const IconExplorerThumbnailPixels> pixels;
        if (state == 1)
            pixels = found->second.pixels.lock();
        if (pixels) {
            const wxBitmap& bitmap = ScaledThumbnailBitmap(position, pixels);
            if (bitmap.IsOk())
                dc.DrawBitmap(bitmap, thumb.GetTopLeft(), true);
        } else if (state == 2) {
            dc.SetTextForeground(PlaceholderColour(m_background, mode, true, m_colours.window));
            const wxString first = _("Thumbnail");
            const wxString second = _("unavailable");
            const wxFont saved = dc.GetFont();
            wxFont font = saved;
            while (font.GetFractionalPointSize() > 1 &&
                   std::max(dc.GetTextExtent(first).x, dc.GetTextExtent(second).x) > t - 2 * FromDIP(6)) {
                font.SetFractionalPointSize(std::max(1.0, font.GetFractionalPointSize() - 0.5));
                dc.SetFont(font);
            }
            const int h = dc.GetCharHeight();
            const int top = thumb.y + (t - 2 * h) / 2;
            const wxString a = EllipsizeText(dc, first, std::max(t - 2 * FromDIP(6), 1));
            const wxString b = EllipsizeText(dc, second, std::max(t - 2 * FromDIP(6), 1));
            dc.DrawText(a, thumb.x + (t - dc.GetTextExtent(a).x) / 2, top);
            dc.DrawText(b, thumb.x + (t - dc.GetTextExtent(b).x) / 2, top + h);
            dc.SetFont(saved);
        } else {
            dc.SetTextForeground(PlaceholderColour(m_background, mode, false, m_colours.window));
            const wxString text = EllipsizeText(dc, _("Loading thumbnail"), t - FromDIP(12));
            const wxSize extent = dc.GetTextExtent(text);
            dc.DrawText(text, thumb.x + (t - extent.x) / 2, thumb.y + (t - extent.y) / 2);
        }
        dc.SetTextForeground(m_colours.text);
    } else {
        const int s = t > 0 ? 2 * std::max(24, t / 2) : 0;
        const wxBitmap& icon = Icon(entry.kind == IconExplorerEntryKind::Folder ? 0 : 1, s);
        if (icon.IsOk()) {
            const wxSize logical = icon.GetLogicalSize();
            dc.DrawBitmap(icon, thumb.x + (t - logical.x) / 2, thumb.y + (t - logical.y) / 2, true);
        }
    }

    if (m_openDocument && *m_openDocument == entry.id) {
        const int marker = FromDIP(std::clamp(m_thumbnailSize / 4, 18, 32));
        const int margin = std::max(FromDIP(2), 0);
        const int side = std::min(marker, t - 2 * margin);
        if (side > 0) {
            const wxBitmap& bitmap = Icon(m_openDocumentModified ? 3 : 2, side);
            if (bitmap.IsOk())
                dc.DrawBitmap(bitmap, thumb.GetRight() + 1 - margin - side, thumb.y + margin, true);
        }
    }

    if (m_dropHighlight && *m_dropHighlight == entry.id) {
        // Where the drop would land: a frame inside the cell.
        const int width = FromDIP(3);
        dc.SetPen(wxPen(wxColour(5, 123, 207), width));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(wxRect(cell).Deflate(width / 2 + 1), radius);
    }

    const int labelTop = thumb.GetBottom() + 1 + inset;
    const int width = std::max(cell.width - 2 * inset, 0);
    // The light look's fill is pale: its labels stay in the text colour; the
    // dark look fills with the desktop's highlight and takes its text colour.
    const wxColour highlightText = m_dark ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : m_colours.text;
    const FittedLabel& name = FitLabel(m_nameLabels, dc, position, FromUtf8Marked(entry.displayName), width);
    dc.SetTextForeground(selected ? highlightText : m_colours.text);
    dc.DrawText(name.shown, cell.x + (cell.width - name.extent) / 2, labelTop - 1);
    const wxString size = EntrySizeText(position);
    if (!size.empty()) {
        const int nameHeight = dc.GetCharHeight();
        const wxFont saved = dc.GetFont();
        wxFont small = saved;
        if (small.GetPointSize() > 7)
            small.SetPointSize(small.GetPointSize() - 1);
        dc.SetFont(small);
        const FittedLabel& line = FitLabel(m_sizeLabels, dc, position, size, width);
        dc.SetTextForeground(selected && m_dark ? highlightText : m_colours.greyText);
        dc.DrawText(line.shown, cell.x + (cell.width - line.extent) / 2,
                    labelTop + std::max(nameHeight, 0) + std::max(FromDIP(1), 0));
        dc.SetFont(saved);
    }

    const int outline = std::max(FromDIP(3), 1);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (selected) {
        const wxColour colour = isAnchor ? colours.anchorOutline
                                : focusMark ? ThumbnailFocusOutlineColour()
                                            : colours.fill;
        dc.SetPen(wxPen(colour, outline));
        dc.DrawRoundedRectangle(frame, radius);
    } else if (isAnchor) {
        dc.SetPen(wxPen(colours.anchorOutline, outline));
        dc.DrawRoundedRectangle(frame, radius);
    } else if (focusMark) {
        dc.SetPen(wxPen(ThumbnailFocusOutlineColour(), outline));
        dc.DrawRoundedRectangle(frame, radius);
    }
    dc.SetTextForeground(m_colours.text);
}

void IconExplorerThumbnailGrid::OnPaint(wxPaintEvent&)
{
    ++m_paintCount;
    UpdateLayout();
    RequestThumbnails(false);
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(m_colours.window));
    dc.Clear();
    dc.SetFont(GetFont());
    if (m_hasFocus && !CurrentEntry()) {
        const int deflate = std::max(FromDIP(2), 1);
        wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(client).Deflate(deflate));
    }
    dc.SetTextForeground(m_colours.text);
    // With nothing but the way up listed, the text says why.
    const bool onlyParent = std::all_of(m_entries.begin(), m_entries.end(), [](const IconExplorerEntry& entry) {
        return entry.kind == IconExplorerEntryKind::ParentFolder;
    });
    if (onlyParent && !m_emptyText.empty()) {
        const wxString text = EllipsizeText(dc, m_emptyText, std::max(client.x - FromDIP(48), 0));
        const wxSize extent = dc.GetTextExtent(text);
        dc.SetTextForeground(m_colours.greyText);
        dc.DrawText(text, std::max((client.x - extent.x) / 2, 0), std::max((client.y - extent.y) / 2, 0));
        dc.SetTextForeground(m_colours.text);
    }
    if (m_entries.empty())
        return;
    const wxRect update = GetUpdateRegion().GetBox();
    if (update.IsEmpty())
        return;
    for (std::uint64_t i = m_layout.firstVisible; i < m_layout.endVisible && i < m_entries.size(); ++i) {
        const wxRect cell = CellRect(i);
        if (cell.Intersects(update))
            DrawCell(dc, i, cell);
    }
}

void IconExplorerThumbnailGrid::OnSize(wxSizeEvent& event)
{
    ClearTooltip();
    Relayout(true);
    RequestThumbnails(true);
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnDpiChanged(wxDPIChangedEvent& event)
{
    m_scaled.clear();
    m_tiles.clear();
    m_nameLabels.clear();
    m_sizeLabels.clear();
    ClearTooltip();
    Relayout(true);
    RequestThumbnails(true);
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnMouseWheel(wxMouseEvent& event)
{
    ClearTooltip();
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    const int rotation = event.GetWheelRotation();
    const int delta = event.GetWheelDelta();
    if (rotation == 0 || delta == 0)
        return;
    const int line = std::max(FromDIP(16), 1);
    const int lines = event.GetLinesPerAction();
    const std::int64_t wide = lines < 0 ? std::max(GetClientSize().y - line, 1)
                                        : static_cast<std::int64_t>(line) * std::max(lines, 1);
    const int step = static_cast<int>(std::min<std::int64_t>(wide, std::numeric_limits<int>::max()));
    if (std::abs(delta) != m_wheelDelta || step != m_wheelStep) {
        m_wheelRemainder = 0;
        m_wheelDelta = std::abs(delta);
        m_wheelStep = step;
    }
    const std::int64_t total = static_cast<std::int64_t>(rotation) * step + m_wheelRemainder;
    m_wheelRemainder = static_cast<int>(total % std::abs(delta));
    const std::int64_t pixels = total / std::abs(delta);
    if (pixels == 0)
        return;
    const int maximum = std::max(m_layout.totalHeight - GetClientSize().y, 0);
    const std::int64_t wanted = GetScrollOffset() - pixels;
    const int offset = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, maximum));
    if (offset != GetScrollOffset())
        ScrollToOffset(offset);
    else if (offset != wanted)
        m_wheelRemainder = 0;
}

void IconExplorerThumbnailGrid::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL) {
        event.Skip();
        return;
    }
    ClearTooltip();
    m_wheelRemainder = 0;
    const int current = GetScrollOffset();
    const wxEventType type = event.GetEventType();
    int target = current;
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = std::max(m_layout.totalHeight - GetClientSize().y, 0);
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target = current - 1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = current + 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = current - GetScrollPageSize(wxVERTICAL);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = current + GetScrollPageSize(wxVERTICAL);
    else
        target = event.GetPosition();
    ScrollToOffset(target);
}

void IconExplorerThumbnailGrid::OnLeftDown(wxMouseEvent& event)
{
    UpdateLayout();
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    if (!HasFocus())
        SetFocus();
    if (!hit) {
        SetCurrentEntry(std::nullopt);
        m_pendingClick.reset();
        Interact(IconExplorerInteractionKind::Clear, std::nullopt, false, false);
        return;
    }
    const IconExplorerEntry& entry = m_entries[*hit];
    const IconExplorerEntryId id = entry.id;
    SetCurrentEntry(id);
    m_dragCandidate.reset();
    if (entry.kind == IconExplorerEntryKind::SvgFile) {
        m_dragCandidate = id;
        m_dragStart = event.GetPosition();
    }
    if (entry.kind == IconExplorerEntryKind::SvgFile && m_selectionSet.count(id) && !event.ControlDown() &&
        !event.ShiftDown()) {
        // A press on a selected file waits for the release: the press may
        // start a drag of the whole selection.
        m_pendingClick = id;
        return;
    }
    m_pendingClick.reset();
    Interact(IconExplorerInteractionKind::PointerSelect, id, event.ControlDown(), event.ShiftDown());
}

void IconExplorerThumbnailGrid::OnLeftUp(wxMouseEvent& event)
{
    m_dragCandidate.reset();
    if (m_pendingClick) {
        const IconExplorerEntryId id = *m_pendingClick;
        m_pendingClick.reset();
        Interact(IconExplorerInteractionKind::PointerSelect, id, false, false);
    }
    if (!m_activating)
        event.Skip();
}

void IconExplorerThumbnailGrid::OnLeftDouble(wxMouseEvent& event)
{
    UpdateLayout();
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    if (!HasFocus())
        SetFocus();
    if (!hit) {
        SetCurrentEntry(std::nullopt);
        Interact(IconExplorerInteractionKind::Clear, std::nullopt, false, false);
        return;
    }
    const IconExplorerEntryId id = m_entries[*hit].id;
    SetCurrentEntry(id);
    Interact(IconExplorerInteractionKind::PointerSelect, id, false, false);
    if (m_activation) {
        m_activating = true;
        const ActivationAction action = m_activation;
        action(IconExplorerActivationSource::Pointer, id, event.ShiftDown());
        m_activating = false;
    }
}

void IconExplorerThumbnailGrid::OnRightUp(wxMouseEvent& event)
{
    UpdateLayout();
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    std::optional<IconExplorerEntryId> id;
    if (hit) {
        id = m_entries[*hit].id;
        SetCurrentEntry(id);
    }
    if (!HasFocus())
        SetFocus();
    Interact(IconExplorerInteractionKind::ContextSelect, id, false, false);
    if (m_contextMenu) {
        const ContextMenuAction action = m_contextMenu;
        action(ClientToScreen(event.GetPosition()), id);
    }
}

void IconExplorerThumbnailGrid::OnMotion(wxMouseEvent& event)
{
    UpdateLayout();
    if (m_dragCandidate && event.LeftIsDown() && !m_dragInProgress) {
        const wxPoint moved = event.GetPosition() - m_dragStart;
        const int thresholdX = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), 2);
        const int thresholdY = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 2);
        if (std::abs(moved.x) >= thresholdX || std::abs(moved.y) >= thresholdY) {
            const IconExplorerEntryId entry = *m_dragCandidate;
            m_dragCandidate.reset();
            // A drag of the selection: the press was no click.
            m_pendingClick.reset();
            ClearTooltip();
            StartDrag(entry);
            return;
        }
    } else if (!event.LeftIsDown()) {
        m_dragCandidate.reset();
    }
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    if (hit && m_entries[*hit].kind == IconExplorerEntryKind::SvgFile) {
        const IconExplorerEntryId& id = m_entries[*hit].id;
        if (!(m_tooltipEntry && *m_tooltipEntry == id)) {
            m_tooltipEntry = id;
            m_tooltipText.clear();
        }
        UpdateTooltip();
    } else {
        ClearTooltip();
    }
    event.Skip();
}

void IconExplorerThumbnailGrid::OnLeave(wxMouseEvent& event)
{
    ClearTooltip();
    event.Skip();
}

void IconExplorerThumbnailGrid::OnFocus(wxFocusEvent& event)
{
    m_hasFocus = true;
    if (!CurrentEntry() && m_anchor && PositionOf(*m_anchor))
        m_current = m_anchor;
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnKillFocus(wxFocusEvent& event)
{
    m_hasFocus = false;
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnCharHook(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool control = event.ControlDown();
    const bool shift = event.ShiftDown();
    const std::optional<IconExplorerEntryId> target = KeyTarget();
    switch (code) {
    case WXK_TAB:
        event.Skip();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (target && m_activation) {
            const ActivationAction action = m_activation;
            action(IconExplorerActivationSource::Keyboard, *target, shift);
        }
        return;
    case WXK_ESCAPE:
        Interact(IconExplorerInteractionKind::Clear, std::nullopt, false, false);
        return;
    case WXK_SPACE:
        if (target)
            Interact(IconExplorerInteractionKind::SelectCurrent, target, control, false);
        return;
    case WXK_F10:
        if (!shift)
            break;
        if (target) {
            SetCurrentEntry(target);
            Interact(IconExplorerInteractionKind::ContextSelect, target, false, false);
            if (m_contextMenu) {
                const wxRect cell = CellRect(*PositionOf(*target));
                const ContextMenuAction action = m_contextMenu;
                action(ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2)), target);
            }
        } else if (m_contextMenu) {
            Interact(IconExplorerInteractionKind::ContextSelect, std::nullopt, false, false);
            const wxSize client = GetClientSize();
            const ContextMenuAction action = m_contextMenu;
            action(ClientToScreen(wxPoint(client.x / 2, client.y / 2)), std::nullopt);
        }
        return;
    default:
        break;
    }
    if (control && (code == 'A' || code == 'a')) {
        Interact(IconExplorerInteractionKind::SelectAll, std::nullopt, false, false);
        return;
    }
    std::optional<ExplorerGridMove> move;
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        move = ExplorerGridMove::Left;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        move = ExplorerGridMove::Right;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        move = ExplorerGridMove::Up;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        move = ExplorerGridMove::Down;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        move = ExplorerGridMove::Home;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        move = ExplorerGridMove::End;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        move = ExplorerGridMove::PageUp;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        move = ExplorerGridMove::PageDown;
        break;
    default:
        event.Skip();
        return;
    }
    UpdateLayout();
    const int pitch = m_layout.rowHeight;
    const std::uint64_t pageRows =
        pitch < 1 ? 1 : std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(GetClientSize().y, 1) / pitch), 1);
    const std::optional<std::uint64_t> from = target ? PositionOf(*target) : std::nullopt;
    const std::optional<std::uint64_t> to = MoveGridIndex(*move, from, m_entries.size(), m_layout.columns, pageRows);
    if (!to)
        return;
    EnsureVisible(*to);
    const IconExplorerEntryId id = m_entries[*to].id;
    SetCurrentEntry(id);
    Interact(IconExplorerInteractionKind::KeyboardSelect, id, control, shift);
}

}  // namespace sw

namespace sw {

// ---- drags out of the grid and drops on it ----

void IconExplorerThumbnailGrid::SetCurrentFolder(const std::string& path, const std::string& key)
{
    if (path == m_folderPath && key == m_folderKey)
        return;
    ResetDragState();
    m_folderPath = path;
    m_folderKey = key;
}

IconExplorerDropTarget IconExplorerThumbnailGrid::DropTargetAt(const wxPoint& client)
{
    UpdateLayout();
    IconExplorerDropTarget target;
    const std::optional<std::uint64_t> hit = HitTest(client);
    if (hit && m_entries[*hit].kind != IconExplorerEntryKind::SvgFile) {
        const IconExplorerEntry& entry = m_entries[*hit];
        target.kind = entry.kind == IconExplorerEntryKind::Folder ? 1 : 2;
        target.folderPath = entry.id.path;
        target.folderKey = entry.id.key;
        target.folderIdentity = entry.folderIdentity;
        target.entry = entry;
        return target;
    }
    if (m_folderPath.empty() || m_folderKey.empty())
        return target;
    target.kind = 0;
    target.folderPath = m_folderPath;
    target.folderKey = m_folderKey;
    target.overSvgIcon = hit.has_value();
    return target;
}

IconExplorerDropFeedback IconExplorerThumbnailGrid::AskDropFeedback(const IconExplorerDropTarget& target,
                                                                    const IconExplorerDragPayload* payload,
                                                                    IconExplorerDragModifier modifier)
{
    if (payload)
        m_hoverPayload = *payload;
    else
        m_hoverPayload.reset();
    if (!m_dropFeedback)
        return {};
    return m_dropFeedback(target, payload, modifier);
}

void IconExplorerThumbnailGrid::UpdateDropHover(const IconExplorerDropTarget& target, const wxPoint& client,
                                                bool inside, bool accepted)
{
    m_hoverActive = inside;
    if (inside) {
        m_hoverPoint = client;
        m_hoverTarget = target;
    } else {
        m_hoverTarget = IconExplorerDropTarget{};
        m_hoverPayload.reset();
        m_autoScrollSpeed = 0;
    }
    std::optional<IconExplorerEntryId> highlight;
    if (inside && accepted && target.entry && (target.kind == 1 || target.kind == 2))
        highlight = target.entry->id;
    if (highlight == m_dropHighlight)
        return;
    const std::optional<IconExplorerEntryId> old = m_dropHighlight;
    m_dropHighlight = highlight;
    if (old)
        RefreshId(*old);
    if (highlight)
        RefreshId(*highlight);
}

bool IconExplorerThumbnailGrid::AutoScrollDuringDrag()
{
    m_autoScrollSpeed = 0;
    const int h = GetClientSize().y;
    if (!m_hoverActive || h <= 0 || m_hoverPoint.y < 0 || m_hoverPoint.y > h)
        return false;
    const int zone = std::min(std::max(FromDIP(32), 1), h / 2);
    if (zone <= 0)
        return false;
    const int top = std::max(FromDIP(48), 1);
    const int y = m_hoverPoint.y;
    if (y < zone)
        m_autoScrollSpeed = -std::max(1, (zone - y) * top / zone);
    else if (y > h - zone)
        m_autoScrollSpeed = std::max(1, (zone - (h - y)) * top / zone);
    else
        return false;
    const int current = GetScrollOffset();
    const int next = std::clamp(current + m_autoScrollSpeed, 0, std::max(m_layout.totalHeight - h, 0));
    if (next == current)
        return false;
    const IconExplorerDropTarget kept = m_hoverTarget;
    ScrollToOffset(next);
    const IconExplorerDropTarget target = DropTargetAt(m_hoverPoint);
    const IconExplorerDropFeedback feedback =
        m_dropFeedback ? m_dropFeedback(target, m_hoverPayload ? &*m_hoverPayload : nullptr, ReadExplorerDragModifier())
                       : IconExplorerDropFeedback{};
    UpdateDropHover(target, m_hoverPoint, true, feedback.accepted);
    if (m_dropLifecycle) {
        if (!SameExplorerDropPlace(kept, target))
            m_dropLifecycle(IconExplorerNativeDropLifecycle::TargetChanged, &target, false);
        else
            m_dropLifecycle(IconExplorerNativeDropLifecycle::ScrolledSameTarget, nullptr, false);
    }
    return true;
}

wxBitmap IconExplorerThumbnailGrid::CreateDragImage(const IconExplorerDragPayload& payload)
{
    return DrawExplorerDragImage(
        payload,
        [this](const std::string& key) -> wxBitmap {
            for (std::uint64_t position = 0; position < m_entries.size(); ++position) {
                if (m_entries[position].id.key != key)
                    continue;
                const auto found = m_thumbnails.find(position);
                if (found == m_thumbnails.end() || found->second.state != 1)
                    return wxBitmap();
                const std::shared_ptr<const IconExplorerThumbnailPixels> pixels = found->second.pixels.lock();
                return pixels ? ScaledThumbnailBitmap(position, pixels) : wxBitmap();
            }
            return wxBitmap();
        },
        GetDPIScaleFactor());
}

void IconExplorerThumbnailGrid::StartDrag(const IconExplorerEntryId& entry)
{
    if (!m_dragProvider || m_dragInProgress)
        return;
    const std::optional<IconExplorerDragPayload> payload = m_dragProvider(entry);
    if (!payload || !payload->IsValid())
        return;
    wxDataObject* data = MakeExplorerDragDataObject(*payload);
    if (!data)
        return;
    // The drag loop does not own the data object: it goes when the drag ends.
    const std::unique_ptr<wxDataObject> owned(data);
    const wxBitmap image = CreateDragImage(*payload);
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(image);
    if (m_dragImageObserver)
        m_dragImageObserver(image);
    wxDropSource source(*data, this, icon, icon, icon);
    m_dragInProgress = true;
    int result = wxDragNone;
    {
        const RestoreActiveExplorerDrag active(*payload);
        // A file open in an editor may be copied, never moved away.
        const bool open = std::any_of(payload->items.begin(), payload->items.end(),
                                      [](const IconExplorerDragItem& item) { return item.openInEditor; });
        result = source.DoDragDrop(open ? wxDrag_CopyOnly : wxDrag_DefaultMove);
    }
    if (m_dropLifecycle) {
        const IconExplorerNativeDropLifecycle ended = result == wxDragMove ? IconExplorerNativeDropLifecycle::OwnDragEndedMove
                                                      : result == wxDragCopy
                                                          ? IconExplorerNativeDropLifecycle::OwnDragEndedCopy
                                                          : IconExplorerNativeDropLifecycle::OwnDragEndedNone;
        m_dropLifecycle(ended, nullptr, result == wxDragMove || result == wxDragCopy);
    }
    m_dragInProgress = false;
    ResetDragState();
}

void IconExplorerThumbnailGrid::ResetDragState()
{
    m_dragCandidate.reset();
    m_pendingClick.reset();
    m_autoScrollSpeed = 0;
    m_hoverActive = false;
    m_hoverTarget = IconExplorerDropTarget{};
    m_hoverPayload.reset();
    if (m_dropHighlight) {
        const IconExplorerEntryId old = *m_dropHighlight;
        m_dropHighlight.reset();
        RefreshId(old);
    }
}

}  // namespace sw

/*
 * Keeps a strip of icons and one status line in step with a sprite session and fills in the
 * thumbnails a few at a time. RefreshWorkspace compares revisions, rebuilds or patches the strip
 * and ends in ScheduleThumbnails, which queues the active icon first, the visible ones after it,
 * and arms a one-shot timer. OnThumbnailTimer drains that queue and rearms itself while entries
 * remain. m_entryIds, m_thumbnailKeys and m_pending are tied to the same entry order, so a new
 * list resets them together. The session is held weakly, so each step locks it again first.
 */
#include "sprites/ui/SpriteWorkspacePanel.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <wx/time.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

constexpr int kThumbnailsPerRun = 2;
constexpr int kNextRunMs = 1;
constexpr int kDraggingRunMs = 75;
// Wait after a scroll or resize. Further requests while the timer is pending leave it running, so
// a burst of scrolling cannot push the run back.
constexpr int kScheduledRunMs = 75;

// Thumbnails may be carried across a new list only when both lists hold
// the same distinct, non-zero identities in another order.
bool WorkspaceIdsReordered(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& after)
{
    // Equal lists answer false as well: a new inventory revision with an unchanged order starts
    // the thumbnails afresh instead of carrying them.
    if (before.size() != after.size() || before == after)
        return false;
    std::unordered_set<std::uint64_t> old;
    for (const std::uint64_t id : before)
        if (id == 0 || !old.insert(id).second)
            return false;
    // Equal sizes, no repeats on either side and each new id found among the old make the two sets
    // equal: 1,2,3 to 3,1,2 passes, while 1,2,4 and 1,2,2 fail.
    std::unordered_set<std::uint64_t> seen;
    for (const std::uint64_t id : after)
        if (id == 0 || !seen.insert(id).second || old.count(id) == 0)
            return false;
    return true;
}

// Why an icon cannot be edited, in the interface language: the engine
// writes its fixed reasons in English and lists them for the catalogue.
wxString ShownReason(const wxString& reason) { return reason.empty() ? reason : wxGetTranslation(reason); }

}  // namespace

SpriteWorkspacePanel::SpriteWorkspacePanel(wxWindow* parent, Host host)
    : wxPanel(parent, wxID_ANY), m_host(std::move(host)), m_timer(this),
      m_self(std::make_shared<SpriteWorkspacePanel*>(this))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_status = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
    m_strip = new SvgSpriteStrip(this);
    sizer->Add(m_strip, 0, wxEXPAND);
    SetSizer(sizer);
    m_strip->ApplyTheme(false);
    // While this handler is set the strip does not move its highlight on a click. The host
    // switches the icon, and the highlight follows when RefreshWorkspace reads the session's
    // active entry.
    m_strip->SetSelectionHandler([this](std::size_t index, bool keyboard) {
        if (m_host.activate)
            m_host.activate(index, keyboard);
    });
    m_strip->SetViewportHandler([this] { ScheduleThumbnails(false, false); });
    // Without a way to move icons the strip offers no drag.
    if (m_host.move)
        m_strip->SetReorderHandler([this](std::size_t from, std::size_t to) { m_host.move(from, to); });
    m_strip->SetContextMenuHandler([this](std::size_t, const wxPoint& screen) {
        if (m_host.showMenu)
            m_host.showMenu(screen);
    });
    Bind(wxEVT_TIMER, &SpriteWorkspacePanel::OnThumbnailTimer, this, m_timer.GetId());
    // Hidden until a refresh brings a session; SessionIsShown tests this, so nothing renders
    // before then.
    Hide();
}

// The session can outlive the panel and still hold the activation callback. Nulling the shared
// pointer makes a late call return false even if something still has m_self locked.
SpriteWorkspacePanel::~SpriteWorkspacePanel()
{
    *m_self = nullptr;
    m_timer.Stop();
}

// The strip's box in screen units times the content scale, so that the bitmap has a pixel for each
// screen pixel: 64 * 1.1 rounds to 70, and a scale of 2 gives 140. The box formula must stay equal
// to SvgSpriteStrip::ThumbnailBox, or the strip rescales the bitmaps when it paints.
int SpriteWorkspacePanel::ThumbnailSide() const
{
    const int box = std::max(static_cast<int>(std::lround(m_strip->FromDIP(64) * 1.1)), 1);
    return std::max(static_cast<int>(std::ceil(box * m_strip->GetContentScaleFactor())), 1);
}

wxString SpriteWorkspacePanel::CurrentRenderKey() const
{
    const int side = ThumbnailSide();
    // OnThumbnailTimer appends the icon's SVG text to this prefix to get the cache key. At 70
    // pixels in the dark theme the prefix is 70:70:1: with its closing colon.
    return wxString::Format("%d:%d:%d:", side, side, m_dark ? 1 : 0);
}

wxString SpriteWorkspacePanel::GetStatusText() const { return m_status->GetLabel(); }

wxString SpriteWorkspacePanel::EntryHint(const swsprite::Session& session, std::size_t index) const
{
    if (session.CanEditSharedSymbol(index))
        return _("Choose Edit Shared Symbol to update all icons that use this symbol.");
    return ShownReason(session.EntryUnavailableReason(index));
}

// Gates both queueing and rendering. A host without mayRender counts as permission.
bool SpriteWorkspacePanel::SessionIsShown() const
{
    return !m_session.expired() && IsShown() && (!m_host.mayRender || m_host.mayRender());
}

// The order of the steps matters. The list is brought up to date first, because stale ids are
// looked up in m_entryIds; the panel is shown before thumbnails are scheduled, because
// ScheduleThumbnails does nothing while it is hidden.
bool SpriteWorkspacePanel::RefreshWorkspace(const std::shared_ptr<swsprite::Session>& session, bool dark)
{
    const bool themeChanged = dark != m_dark;
    // Set before CurrentRenderKey is read below, so a theme change already counts in the
    // comparison with m_renderKey.
    m_dark = dark;
    const std::shared_ptr<swsprite::Session> shown = m_session.lock();
    if (session != shown || (session && session->InventoryRevision() != m_seenInventoryRevision)) {
        std::vector<std::uint64_t> ids;
        if (session)
            for (std::size_t i = 0; i < session->EntryCount(); ++i)
                ids.push_back(session->EntryIdentity(i));
        const wxString key = CurrentRenderKey();
        // Thumbnails survive only a pure reorder within one session at one size and theme. The
        // size test guards the lookup below, which reads m_thumbnailKeys at old positions.
        const bool keep = session == shown && WorkspaceIdsReordered(m_entryIds, ids) &&
                          m_thumbnailKeys.size() == ids.size() && key == m_renderKey;
        m_session = session;
        m_seenStaleRevision = 0;
        m_seenInventoryRevision = session ? session->InventoryRevision() : 0;

        std::vector<SvgSpriteStrip::Item> items;
        std::vector<wxString> cache(ids.size());
        if (session) {
            // Maps an identity to its old position: when ids 5,7,9 become 9,5,7, new index 0 takes
            // the key stored at old index 2.
            std::unordered_map<std::uint64_t, std::size_t> oldIndex;
            for (std::size_t i = 0; i < m_entryIds.size(); ++i)
                oldIndex[m_entryIds[i]] = i;
            for (std::size_t i = 0; i < session->EntryCount(); ++i) {
                const swsprite::Entry& entry = session->Entries()[i];
                SvgSpriteStrip::Item item;
                item.id = entry.id;
                item.title = entry.title;
                item.note = ShownReason(session->EntryUnavailableReason(i));
                item.editable = session->IsEntryEditable(i);
                item.key = ids[i];
                if (keep && item.editable)
                    cache[i] = m_thumbnailKeys[oldIndex[ids[i]]];
                items.push_back(std::move(item));
            }
            // The session stores this callback, so it captures weak pointers only; a strong one to
            // the session would make the session keep itself alive. The comparison inside turns
            // away a session the panel has since exchanged for another.
            std::weak_ptr<SpriteWorkspacePanel*> self = m_self;
            std::weak_ptr<swsprite::Session> weakSession = session;
            session->SetCanvasSessionCallback([self, weakSession](std::size_t index) {
                const std::shared_ptr<SpriteWorkspacePanel*> panel = self.lock();
                const std::shared_ptr<swsprite::Session> alive = weakSession.lock();
                if (!panel || *panel == nullptr || !alive || (*panel)->m_session.lock() != alive ||
                    !(*panel)->m_host.activate)
                    return false;
                return (*panel)->m_host.activate(index, false);
            });
        }
        m_thumbnailKeys = std::move(cache);
        m_entryIds = std::move(ids);
        // Queued indices refer to the old list, so the run is cancelled and the queue emptied
        // before the strip gets its new items.
        m_timer.Stop();
        m_timerPending = false;
        m_pending.clear();
        // An empty key never equals CurrentRenderKey, which makes the next ScheduleThumbnails
        // start over.
        if (!keep)
            m_renderKey.clear();
        m_strip->SetItems(std::move(items), keep);
    }

    if (session && session->StaleRevision() != m_seenStaleRevision) {
        m_seenStaleRevision = session->StaleRevision();
        const std::vector<std::uint64_t> stale = session->TakeStaleEntryIds();
        for (const std::uint64_t id : stale) {
            const auto at = std::find(m_entryIds.begin(), m_entryIds.end(), id);
            if (at == m_entryIds.end())
                continue;
            const std::size_t i = static_cast<std::size_t>(at - m_entryIds.begin());
            // Without a key the icon is drawn again even if its text is the same. If it is out of
            // view, scheduling drops it from the queue, and the empty key still forces the drawing
            // once it is scrolled in.
            if (i < m_thumbnailKeys.size())
                m_thumbnailKeys[i].clear();
            if (std::find(m_pending.begin(), m_pending.end(), i) == m_pending.end())
                m_pending.push_back(i);
            m_strip->SetItemState(i, session->IsEntryEditable(i), EntryHint(*session, i));
        }
    }

    const std::size_t active = session ? session->ActiveEntry() : SvgSpriteStrip::kNone;
    m_activeEditable = !session || session->IsEntryEditable(active);

    if (session) {
        m_strip->ApplyTheme(dark);
        if (themeChanged)
            m_strip->Refresh(false);
        m_strip->SetItemState(active, session->IsEntryEditable(active), EntryHint(*session, active));
        m_strip->SetSelection(active);
        wxString status;
        // The first match wins: shared editing, then protection, then the icon count, then the
        // empty sprite. The cap of 1000000000 limits only the number that picks the plural form;
        // the text prints the real count.
        if (session->IsSharedEditingActive() && session->IsSharedEditingEntry(active))
            status = _("Shared symbol editing: changes update all icons that use this symbol.");
        else if (session->EntryCount() > 0 && !m_activeEditable)
            status = _("Protected icon: ") + EntryHint(*session, active);
        else if (session->EntryCount() > 0)
            status = wxString::Format(
                wxPLURAL("SVG Sprite - %zu icon. Save updates the entire sprite.",
                         "SVG Sprite - %zu icons. Save updates the entire sprite.",
                         static_cast<unsigned>(std::min<std::size_t>(session->EntryCount(), 1000000000u))),
                session->EntryCount());
        else
            status = _("Empty SVG sprite. Add or import an icon to get started.");
        if (m_status->GetLabel() != status)
            m_status->SetLabel(status);
        // The line takes the bars' colours of the appearance in force.
        if (m_status->GetForegroundColour() != MutedTextColour() || GetBackgroundColour() != LightPaneColour()) {
            m_status->SetForegroundColour(MutedTextColour());
            SetBackgroundColour(LightPaneColour());
            Refresh(false);
        }
    }

    const bool wasShown = IsShown();
    Show(session != nullptr);
    if (!session)
        m_strip->SetItems({}, false);
    ScheduleThumbnails(false, true);
    return wasShown != IsShown();
}

// With keepPending the queue stays as it is, except that the active icon moves to the front.
// Otherwise it is cut down to the active and visible icons and the missing visible ones are
// appended.
void SpriteWorkspacePanel::ScheduleThumbnails(bool keepPending, bool immediate)
{
    const std::shared_ptr<swsprite::Session> session = m_session.lock();
    if (!session || !SessionIsShown())
        return;
    const wxString key = CurrentRenderKey();
    // A new size or theme voids all cached keys. The queue is emptied with them, so it must be
    // refilled from the visible icons even if the caller asked to keep it.
    if (key != m_renderKey) {
        m_renderKey = key;
        m_thumbnailKeys.assign(session->EntryCount(), wxString());
        m_pending.clear();
        keepPending = false;
    }
    const std::size_t active = session->ActiveEntry();
    if (!keepPending) {
        // These indices are ascending, as the binary search needs. With 2,3,9 queued, 3 to 5
        // visible and 5 active, the trim leaves 3, the refill gives 3,4,5 and the active icon
        // moves ahead: 5,3,4.
        const std::vector<std::size_t> visible = m_strip->GetVisibleItems();
        const auto isVisible = [&](std::size_t i) { return std::binary_search(visible.begin(), visible.end(), i); };
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [&](std::size_t i) { return i != active && !isVisible(i); }),
                        m_pending.end());
        for (const std::size_t i : visible)
            if (std::find(m_pending.begin(), m_pending.end(), i) == m_pending.end())
                m_pending.push_back(i);
    }
    if (active < session->EntryCount()) {
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), active), m_pending.end());
        m_pending.insert(m_pending.begin(), active);
    }
    // An immediate request restarts a timer that is already waiting, cutting its delay to
    // kNextRunMs.
    if (!m_pending.empty() && (!m_timerPending || immediate)) {
        m_timerPending = true;
        m_timer.StartOnce(immediate ? kNextRunMs : kScheduledRunMs);
    }
}

void SpriteWorkspacePanel::OnThumbnailTimer(wxTimerEvent&)
{
    m_timerPending = false;
    const std::shared_ptr<swsprite::Session> session = m_session.lock();
    if (!session || !SessionIsShown()) {
        m_pending.clear();
        return;
    }
    // Size or theme changed after the queue was built. Rescheduling resets keys and queue, and the
    // next run draws at the new size.
    if (CurrentRenderKey() != m_renderKey) {
        ScheduleThumbnails(false, true);
        return;
    }
    const wxLongLong started = wxGetUTCTimeUSec();
    const bool dragging = m_host.canvasDragging && m_host.canvasDragging();
    const std::vector<std::size_t> visible = m_strip->GetVisibleItems();
    const std::size_t active = session->ActiveEntry();
    const int side = ThumbnailSide();
    // Runs count whether or not the text had changed.
    std::size_t rendered = 0;
    std::size_t drawn = 0;
    // Each pass takes one index off the queue or breaks out, so the loop ends even when entries
    // are skipped. Entries dropped before the count is raised use up none of the run's allowance.
    while (rendered < kThumbnailsPerRun && !m_pending.empty()) {
        std::size_t index = m_pending.front();
        // Other icons stay queued during a drag; they keep the timer rearming at the slower pace
        // until the drag is over.
        if (dragging) {
            const auto at = std::find(m_pending.begin(), m_pending.end(), active);
            if (at == m_pending.end())
                break;
            index = active;
            m_pending.erase(at);
        } else {
            m_pending.erase(m_pending.begin());
        }
        if (index >= session->EntryCount() || index >= m_thumbnailKeys.size())
            continue;
        if (index != active && !std::binary_search(visible.begin(), visible.end(), index))
            continue;
        if (!session->CanProjectEntry(index)) {
            m_strip->SetItemThumbnail(index, wxBitmap());
            m_thumbnailKeys[index].clear();
            continue;
        }
        ++rendered;
        wxString error;
        const std::shared_ptr<qvSvgDocument> workspace = session->PrepareEntryWorkspace(index, &error);
        m_strip->SetItemState(index, session->IsEntryEditable(index), EntryHint(*session, index));
        // Asked again after preparing, in case the attempt changed what the session answers.
        if (!workspace || !session->CanProjectEntry(index) || workspace->GetElementModel() == nullptr) {
            m_strip->SetItemThumbnail(index, wxBitmap());
            m_thumbnailKeys[index].clear();
            continue;
        }
        const wxString cacheText = m_renderKey + workspace->GetSvgText();
        // Unchanged: one serialisation, no rendering.
        if (cacheText == m_thumbnailKeys[index])
            continue;
        // In the icon's proportions, centred on the square: a wide icon
        // keeps its width and leaves bands above and below.
        const double width = workspace->GetWidth();
        const double height = workspace->GetHeight();
        // The negated form also rejects NaN, which a test for width <= 0 would let through. No key
        // is stored on this path, so the icon is tried again when next queued.
        if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
            continue;
        wxlunasvg::Bitmap bitmap(side, side);
        if (!bitmap.valid())
            continue;
        // Transparent, so that the strip's checkerboard shows through.
        bitmap.clear(0x00000000);
        // The longer side fills the square: for a 24 by 12 icon and a side of 70 the scale is
        // about 2.92, the drawing is 70 by 35 and starts 17.5 pixels down.
        const double scale = side / std::max(width, height);
        wxlunasvg::Document* model = workspace->GetElementModel();
        model->updateLayout();
        model->render(bitmap, wxlunasvg::Matrix(static_cast<float>(scale), 0.f, 0.f, static_cast<float>(scale),
                                                static_cast<float>((side - scale * width) / 2),
                                                static_cast<float>((side - scale * height) / 2)));
        const wxBitmap thumbnail = BitmapFromSvgBitmap(bitmap);
        if (!thumbnail.IsOk())
            continue;
        m_strip->SetItemThumbnail(index, thumbnail);
        // Stored only once the bitmap is in place; a failure above leaves the old key and so
        // allows another try.
        m_thumbnailKeys[index] = cacheText;
        ++m_renderCount;
        ++drawn;
    }
    m_mostInOneRun = std::max(m_mostInOneRun, drawn);
    m_longestRunUs = std::max<std::int64_t>(m_longestRunUs, (wxGetUTCTimeUSec() - started).GetValue());
    if (!m_pending.empty()) {
        m_timerPending = true;
        m_timer.StartOnce(dragging ? kDraggingRunMs : kNextRunMs);
    }
}

}  // namespace sw

// The panel under the canvas while a symbol sprite is open: one status line
// and the strip of its icons. It keeps the strip in step with the session
// (a new list when the icons change, a patch of the items a change named
// stale) and renders thumbnails lazily on a one-shot timer, at most two per
// run, only for the active and the visible icons, and only when an icon's
// text or the render key (size and theme) changed.
//
// The main window owns the panel and tells it what it cannot know itself
// through Host: how to switch to an icon, move one, open the sprite menu,
// and whether rendering may run now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace swsprite {
class Session;
}

namespace sw {

class SvgSpriteStrip;

class SpriteWorkspacePanel : public wxPanel {
public:
    struct Host {
        // Shows icon `index` in the editor; `keepFocus` leaves the keyboard
        // where it is. True when the switch happened.
        std::function<bool(std::size_t index, bool keepFocus)> activate;
        // Submits the move of icon `from` to position `to` as one undo step.
        std::function<void(std::size_t from, std::size_t to)> move;
        // Opens the sprite menu at a screen point.
        std::function<void(const wxPoint& screen)> showMenu;
        // False while the Explorer page is shown or the window closes.
        std::function<bool()> mayRender;
        // True while the user drags on the canvas: only the active icon is
        // rendered then, and runs are spaced out.
        std::function<bool()> canvasDragging;
    };

    SpriteWorkspacePanel(wxWindow* parent, Host host);
    ~SpriteWorkspacePanel() override;

    // Brings strip, status text and visibility in step with `session` (none
    // for a plain icon: the panel hides and lets the session go). True when
    // the panel's visibility changed, so that the page lays out again.
    bool RefreshWorkspace(const std::shared_ptr<swsprite::Session>& session, bool dark);
    void ScheduleThumbnails(bool keepPending, bool immediate);

    // Whether the active icon may be edited (true without a session).
    bool IsActiveEditable() const { return m_activeEditable; }
    wxString GetStatusText() const;
    SvgSpriteStrip* GetStrip() const { return m_strip; }
    // "side:side:dark:", the key thumbnails were rendered for.
    wxString CurrentRenderKey() const;
    int ThumbnailSide() const;
    // Thumbnails rendered since the panel was made, and the most one timer
    // run rendered.
    std::size_t RenderCount() const { return m_renderCount; }
    std::size_t MostRenderedInOneRun() const { return m_mostInOneRun; }
    // The longest one timer run took, in microseconds (benchmarks read it).
    std::int64_t LongestRunUs() const { return m_longestRunUs; }
    bool IsTimerPending() const { return m_timerPending; }
    const std::vector<std::size_t>& PendingThumbnails() const { return m_pending; }

private:
    void OnThumbnailTimer(wxTimerEvent& event);
    wxString EntryHint(const swsprite::Session& session, std::size_t index) const;
    bool SessionIsShown() const;

    Host m_host;
    wxStaticText* m_status = nullptr;
    SvgSpriteStrip* m_strip = nullptr;
    std::weak_ptr<swsprite::Session> m_session;
    std::uint64_t m_seenInventoryRevision = 0;
    std::uint64_t m_seenStaleRevision = 0;
    std::vector<std::uint64_t> m_entryIds;
    std::vector<wxString> m_thumbnailKeys;
    wxString m_renderKey;
    std::vector<std::size_t> m_pending;
    wxTimer m_timer;
    bool m_timerPending = false;
    bool m_dark = false;
    bool m_activeEditable = true;
    std::size_t m_renderCount = 0;
    std::size_t m_mostInOneRun = 0;
    std::int64_t m_longestRunUs = 0;
    // Lets the activation handler the session holds outlive the panel.
    std::shared_ptr<SpriteWorkspacePanel*> m_self;
};

}  // namespace sw

// The row of icon thumbnails shown under the canvas while a symbol sprite is
// open. The strip keeps no sprite model: the main window hands it the whole
// list of items, keeps its selection in step with the icon being edited and
// writes the thumbnails it renders into the items; the strip reports what
// the user asked for (select, reorder, context menu, a changed viewport)
// through the handlers it is given.
//
// Callers may rely on:
// - every index out of range is ignored; "none" is the largest size_t, so it
//   is always out of range;
// - while a selection handler is installed the strip never changes its own
//   selection in answer to the user: it waits for SetSelection;
// - any number of scroll, size and list changes within one event cycle call
//   the viewport handler once, from the event loop;
// - a list replacement with the same entries (by key) in a new order keeps
//   the thumbnails, and keeps the selection on the same id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "platform/ui/AccessibleWindow.h"

class wxDC;

namespace sw {

class SvgSpriteStripAccessible;

class SvgSpriteStrip : public wxScrolled<wxPanel> {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Item {
        wxString id;
        wxString title;
        wxString note;
        bool editable = true;
        wxBitmap thumbnail;
        // The entry's identity in its session; 0 is none.
        std::uint64_t key = 0;
    };

    using SelectionHandler = std::function<void(std::size_t index, bool keyboard)>;
    using ViewportHandler = std::function<void()>;
    using ReorderHandler = std::function<void(std::size_t from, std::size_t to)>;
    using ContextMenuHandler = std::function<void(std::size_t index, const wxPoint& screen)>;

    explicit SvgSpriteStrip(wxWindow* parent);
    ~SvgSpriteStrip() override;

    void SetItems(std::vector<Item> items, bool keepThumbnails);
    void SetItemState(std::size_t index, bool editable, const wxString& note);
    void SetItemThumbnail(std::size_t index, const wxBitmap& bitmap);
    void SetSelection(std::size_t index);
    void RefreshItem(std::size_t index);
    std::vector<std::size_t> GetVisibleItems() const;
    void ApplyTheme(bool dark);

    void SetSelectionHandler(SelectionHandler handler) { m_onSelect = std::move(handler); }
    // Also tells the new handler about the viewport once.
    void SetViewportHandler(ViewportHandler handler);
    // Ends any press or drag first.
    void SetReorderHandler(ReorderHandler handler);
    void SetContextMenuHandler(ContextMenuHandler handler) { m_onContextMenu = std::move(handler); }

    std::size_t GetCount() const { return m_items.size(); }
    const Item* GetItem(std::size_t index) const { return index < m_items.size() ? &m_items[index] : nullptr; }
    std::size_t GetSelection() const { return m_selected; }
    std::size_t GetHovered() const { return m_hovered; }
    bool IsDragging() const { return m_dragging; }
    bool IsDark() const { return m_dark; }
    const wxString& GetTooltipText() const { return m_tooltipText; }

    wxString GetItemLabel(std::size_t index) const;
    wxString GetItemDescription(std::size_t index) const;
    // The item under a client point, or none.
    std::size_t HitTest(const wxPoint& client) const;
    // Item rectangle in logical (unscrolled) coordinates.
    wxRect GetItemRect(std::size_t index) const;
    // The same in client coordinates.
    wxRect GetItemClientRect(std::size_t index) const;
    void RequestSelection(std::size_t index, bool keyboard);
    void EnsureVisible(std::size_t index);

    int ThumbnailBox() const;
    int ItemPitch() const;
    int ItemHeight() const;
    int StripHeight() const;

    // The strip's answers to assistive technology.
    const SvgSpriteStripAccessible& Accessible() const { return *m_accessible; }
    SvgSpriteStripAccessible& Accessible() { return *m_accessible; }

private:
    void NotifyViewport();
    void UpdateHover(const wxPoint& client);
    void UpdateVirtualSize();
    void EndPress();
    void UpdateDropIndex(const wxPoint& client);
    void UpdateSizeLimits();
    int ViewX() const;
    void ScrollToX(int x);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnAutoScroll(wxTimerEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    std::vector<Item> m_items;
    std::size_t m_selected = kNone;
    std::size_t m_hovered = kNone;
    std::size_t m_pressed = kNone;
    wxPoint m_pressPoint;
    bool m_dragging = false;
    std::size_t m_dropIndex = kNone;
    wxTimer m_autoScroll;
    wxString m_tooltipText;
    int m_wheelRemainder = 0;
    bool m_dark = false;
    bool m_viewportPending = false;
    // The selection waits to be scrolled into view until the strip has its
    // width on screen.
    bool m_revealPending = false;
    SelectionHandler m_onSelect;
    ViewportHandler m_onViewport;
    ReorderHandler m_onReorder;
    ContextMenuHandler m_onContextMenu;
    std::unique_ptr<SvgSpriteStripAccessible> m_accessible;
    // The answers above on the desktop's accessibility bus.
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

// Shortens `text` from the end until it and "…" fit in `maxWidth` on `dc`.
wxString EllipsizeStripText(wxDC& dc, const wxString& text, int maxWidth);

}  // namespace sw

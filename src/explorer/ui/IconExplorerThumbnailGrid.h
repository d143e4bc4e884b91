// The scrolling grid in the middle of the Explorer page: one cell per entry
// of the shown folder (a thumbnail, or a folder picture, with the name and a
// size line below). It owns no folder model: the page hands it the entries,
// the selection and the thumbnails of each presentation, and the grid sends
// back what the user asks for (selection, activation, thumbnails for what
// is on screen, context menus). It never changes the selection itself; the
// next presentation shows the outcome.
//
// Callers may rely on: thumbnails are held without owning them (a released
// one draws as still loading); positions outside the list are ignored by
// every operation; an empty callback makes its action nothing; identical
// thumbnail demands are sent once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include "explorer/model/IconExplorerController.h"
#include "explorer/ui/ExplorerDragAndDrop.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/IconExplorerGridAccessible.h"

namespace sw {

class IconExplorerThumbnailGrid : public wxScrolled<wxWindow> {
public:
    using DemandAction = std::function<void(const IconExplorerThumbnailDemand&)>;
    using InteractionAction = std::function<void(const IconExplorerInteractionRequest&)>;
    using ActivationAction = std::function<void(IconExplorerActivationSource, const IconExplorerEntryId&, bool shift)>;
    using ContextMenuAction = std::function<void(const wxPoint& screen, const std::optional<IconExplorerEntryId>&)>;

    using DragPayloadProvider = std::function<std::optional<IconExplorerDragPayload>(const IconExplorerEntryId&)>;
    using DropFeedbackAction = decltype(ExplorerDropActions::feedback);
    using DropPerformAction = decltype(ExplorerDropActions::perform);
    using DropLifecycleAction = decltype(ExplorerDropActions::lifecycle);

    explicit IconExplorerThumbnailGrid(wxWindow* parent);

    void SetDemandAction(DemandAction action);
    void SetInteractionAction(InteractionAction action) { m_interaction = std::move(action); }
    void SetActivationAction(ActivationAction action) { m_activation = std::move(action); }
    void SetStateChangedAction(std::function<void()> action) { m_stateChanged = std::move(action); }
    void SetContextMenuAction(ContextMenuAction action) { m_contextMenu = std::move(action); }

    // Drags out of the grid and drops on it. Without a provider no drag
    // starts; without the feedback or perform action nothing is dropped.
    void SetDragPayloadProvider(DragPayloadProvider provider) { m_dragProvider = std::move(provider); }
    void SetDropFeedbackAction(DropFeedbackAction action) { m_dropFeedback = std::move(action); }
    void SetDropPerformAction(DropPerformAction action) { m_dropPerform = std::move(action); }
    void SetDropLifecycleAction(DropLifecycleAction action) { m_dropLifecycle = std::move(action); }
    // The folder on show, the target of drops on empty space and on icons;
    // a different folder ends any hover.
    void SetCurrentFolder(const std::string& path, const std::string& key);
    // Where a drop at a client point lands: a folder or the parent entry,
    // else the folder on show (kind 5 when there is none).
    IconExplorerDropTarget DropTargetAt(const wxPoint& client);
    void UpdateDropHover(const IconExplorerDropTarget& target, const wxPoint& client, bool inside, bool accepted);
    // One step of scrolling while a drag hovers near the top or bottom;
    // true when it scrolled.
    bool AutoScrollDuringDrag();
    void StartDrag(const IconExplorerEntryId& entry);
    wxBitmap CreateDragImage(const IconExplorerDragPayload& payload);
    void ResetDragState();
    const std::optional<IconExplorerEntryId>& DropHighlightEntry() const { return m_dropHighlight; }
    // While the main window's drag navigation is armed the drop frame is
    // drawn wider.
    void SetDragNavigationArmed(bool armed);
    bool IsDragNavigationArmed() const { return m_dragNavigationArmed; }
    bool IsDragInProgress() const { return m_dragInProgress; }
    // Called with the picture each drag shows, just before it starts.
    void SetDragImageObserver(std::function<void(const wxBitmap&)> observer) { m_dragImageObserver = std::move(observer); }

    void SetPresentation(const std::vector<IconExplorerEntry>& entries, const std::vector<IconExplorerEntryId>& selection,
                         const std::optional<IconExplorerEntryId>& anchor, std::uint64_t listingNumber,
                         bool folderChanged,
                         const std::vector<std::pair<IconExplorerEntryId, IconExplorerEntryId>>& renames);
    void SetThumbnails(const std::vector<IconExplorerThumbnailSlot>& slots);
    void SetFolderCounts(const std::vector<IconExplorerFolderCount>& counts);
    // Below 32 DIP counts as 32.
    void SetThumbnailSize(int dip);
    int GetThumbnailSize() const { return m_thumbnailSize; }
    void SetPreviewBackground(ExplorerPreviewBackground background);
    ExplorerPreviewBackground GetPreviewBackground() const { return m_background; }
    void SetDarkTheme(bool dark);
    // An entry that is not listed counts as none.
    void SetOpenDocumentEntry(const std::optional<IconExplorerEntryId>& entry, bool modified);
    // What the grid says (and paints) with nothing to show.
    void SetEmptyStateText(const wxString& text);
    const wxString& EmptyStateText() const { return m_emptyText; }

    int GetScrollOffset() const;
    void ScrollToOffset(int offset);
    void EnsureVisible(std::uint64_t position);
    void RefreshEntry(std::uint64_t position);
    std::optional<std::uint64_t> PositionOf(const IconExplorerEntryId& id) const;

    // The keyboard focus item, when listed.
    std::optional<IconExplorerEntryId> CurrentEntry() const;
    const std::vector<IconExplorerEntry>& Entries() const { return m_entries; }
    const std::set<IconExplorerEntryId>& SelectionSet() const { return m_selectionSet; }
    const std::optional<IconExplorerEntryId>& SelectionAnchor() const { return m_anchor; }
    const std::optional<IconExplorerEntryId>& OpenDocumentEntry() const { return m_openDocument; }
    IconExplorerThumbnailGridLayout Layout() const { return m_layout; }
    // The cell of a position in client coordinates (empty outside).
    wxRect CellRect(std::uint64_t position) const;
    // "12x12 px", an icon count, or empty.
    wxString EntrySizeText(std::uint64_t position) const;
    wxString BuildTooltipText(std::uint64_t position) const;
    const IconExplorerThumbnailDemand& LastDemand() const { return m_lastDemand; }
    std::uint64_t PaintCount() const { return m_paintCount; }
    IconExplorerGridAccessible& Accessible() { return m_accessible; }

private:
    // The accessibility answers read the grid's state and send its requests.
    friend class IconExplorerGridAccessible;

    struct ThumbnailRecord {
        std::uint8_t state = 0;
        std::weak_ptr<const IconExplorerThumbnailPixels> pixels;
    };
    struct FolderCountRecord {
        IconExplorerSourceToken token;
        std::string key;
        std::uint8_t state = 0;
        std::uint64_t count = 0;
    };
    struct ScaledThumbnail {
        std::weak_ptr<const IconExplorerThumbnailPixels> from;
        int pixelSize = 0;
        wxBitmap bitmap;
    };
    // A label as last fitted: laying text out is most of a frame's work.
    struct FittedLabel {
        wxString text;
        int width = 0;
        wxString shown;
        int extent = 0;
    };
    struct ScrollAnchor {
        IconExplorerEntryId id;
        std::uint64_t position = 0;
        int offset = 0;
    };

    struct Colours {
        wxColour window;
        wxColour text;
        wxColour greyText;
        wxColour buttonFace;
        wxColour buttonShadow;
    };

    void ApplyThemeColours();
    IconExplorerThumbnailGridMetrics Metrics() const;
    void UpdateLayout();
    void Relayout(bool keepAnchor);
    void CaptureScrollAnchor();
    void RequestThumbnails(bool force);
    std::optional<std::uint64_t> HitTest(const wxPoint& client) const;
    void SetCurrentEntry(const std::optional<IconExplorerEntryId>& entry);
    // Tells screen readers what changed: the list, the selection, the focus item.
    void TellScreenReader(bool listChanged, bool selectionChanged);
    void RefreshId(const IconExplorerEntryId& id);
    void Interact(IconExplorerInteractionKind kind, const std::optional<IconExplorerEntryId>& entry, bool control,
                  bool shift);
    std::optional<IconExplorerEntryId> KeyTarget() const;
    void ClearTooltip();
    void UpdateTooltip();
    const wxBitmap& ScaledThumbnailBitmap(std::uint64_t position,
                                          const std::shared_ptr<const IconExplorerThumbnailPixels>& pixels);
    const wxBitmap& BackgroundTile();
    // 0 folder, 1 parent folder, 2 open-document marker, 3 its modified look.
    const wxBitmap& Icon(int which, int size);
    void DrawCell(wxDC& dc, std::uint64_t position, const wxRect& cell);
    const FittedLabel& FitLabel(std::map<std::uint64_t, FittedLabel>& cache, wxDC& dc, std::uint64_t position,
                                const wxString& text, int width);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OpenKeyboardContextMenu();
    IconExplorerDropFeedback AskDropFeedback(const IconExplorerDropTarget& target,
                                             const IconExplorerDragPayload* payload, IconExplorerDragModifier modifier);

    DemandAction m_demand;
    InteractionAction m_interaction;
    ActivationAction m_activation;
    std::function<void()> m_stateChanged;
    ContextMenuAction m_contextMenu;

    std::vector<IconExplorerEntry> m_entries;
    std::map<IconExplorerEntryId, std::uint64_t> m_index;
    std::vector<IconExplorerEntryId> m_selection;
    std::set<IconExplorerEntryId> m_selectionSet;
    std::optional<IconExplorerEntryId> m_anchor;
    std::optional<IconExplorerEntryId> m_current;
    std::optional<IconExplorerEntryId> m_openDocument;
    bool m_openDocumentModified = false;
    std::optional<IconExplorerEntryId> m_tooltipEntry;
    wxString m_tooltipText;
    std::optional<ScrollAnchor> m_scrollAnchor;
    int m_wheelRemainder = 0;
    int m_wheelDelta = 0;
    int m_wheelStep = 0;
    std::optional<IconExplorerEntryId> m_pendingClick;
    bool m_activating = false;
    bool m_dark = false;
    bool m_listed = false;
    std::uint64_t m_listingNumber = 0;
    int m_thumbnailSize = kExplorerDefaultThumbnailSize;
    ExplorerPreviewBackground m_background = ExplorerPreviewBackground::Checkerboard;
    std::map<std::uint64_t, ThumbnailRecord> m_thumbnails;
    std::map<std::uint64_t, FolderCountRecord> m_folderCounts;
    std::map<std::uint64_t, ScaledThumbnail> m_scaled;
    std::map<std::pair<int, int>, wxBitmap> m_tiles;
    Colours m_colours;
    std::map<std::uint64_t, FittedLabel> m_nameLabels;
    std::map<std::uint64_t, FittedLabel> m_sizeLabels;
    wxString m_iconTexts[4];
    std::map<std::pair<int, int>, wxBitmap> m_icons;
    IconExplorerThumbnailGridLayout m_layout;
    IconExplorerThumbnailDemand m_lastDemand;
    bool m_demandSent = false;
    wxString m_emptyText;
    std::uint64_t m_paintCount = 0;
    IconExplorerGridAccessible m_accessible{*this};
    // The answers above on the desktop's accessibility bus.
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;

    DragPayloadProvider m_dragProvider;
    DropFeedbackAction m_dropFeedback;
    DropPerformAction m_dropPerform;
    DropLifecycleAction m_dropLifecycle;
    std::function<void(const wxBitmap&)> m_dragImageObserver;
    std::string m_folderPath;
    std::string m_folderKey;
    // A press on an SVG file that may become a drag, and where it was.
    std::optional<IconExplorerEntryId> m_dragCandidate;
    wxPoint m_dragStart;
    bool m_dragInProgress = false;
    bool m_hoverActive = false;
    wxPoint m_hoverPoint;
    IconExplorerDropTarget m_hoverTarget;
    std::optional<IconExplorerDragPayload> m_hoverPayload;
    int m_autoScrollSpeed = 0;
    std::optional<IconExplorerEntryId> m_dropHighlight;
    bool m_dragNavigationArmed = false;
};

}  // namespace sw

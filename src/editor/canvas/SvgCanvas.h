// The editor's drawing surface: a scrolled window that shows the document on
// a pasteboard at a zoom factor, with its background and pixel grid.
//
// Callers may rely on: only the visible part of the document is ever
// rendered or cached, so any zoom (up to the last zoom step on any icon) paints
// with bitmaps no larger than the client area; a repaint without a document
// change, zoom change or scroll renders nothing again.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "editor/actions/ActionIds.h"
#include "editor/canvas/CanvasHost.h"
#include "editor/canvas/Tool.h"
#include "svg/model/wxlunasvg.h"

class wxConfigBase;

class qvSvgDocument;

namespace swplatform {
class AccessibleWindow;
}

namespace swsvg {
class ModelCopy;
}

namespace wxlunasvg {
class SVGElement;
}

class wxMenu;

namespace sw {

class HelpMessagePopupWindow;
class SpriteEditingSession;
class InfoMessagePopupWindow;

// The pixel length `n` at the window's display scale: n at scale 1 or less,
// else n times the scale, truncated.
int CanvasScaleForDpi(const wxWindow* window, int n);

struct floatPoint {
    float x = 0.f;
    float y = 0.f;
};

// Integer rectangle in pixels.
struct CanvasPixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

CanvasPixelRect IntersectPixelRects(const CanvasPixelRect& a, const CanvasPixelRect& b);

// Grid spacing by document size and zoom: lines every `step` document units,
// major lines every `majorSpacing` units counted from the document's middle.
struct CanvasGridPlan {
    int step = 1;
    int majorSpacing = 8;
};
CanvasGridPlan PlanCanvasGrid(float docWidth, float docHeight, float zoom);
// Positions (in document units, 0 to the whole part of `extent`) of the
// major lines along one axis.
std::vector<int> MajorGridLines(float extent, const CanvasGridPlan& plan);

// The pasteboard colour: light (195, 195, 195), dark (46, 46, 46).
wxColour PasteboardColour(bool dark);

class SvgCanvas : public wxScrolledWindow {
public:
    explicit SvgCanvas(wxWindow* parent);
    ~SvgCanvas() override;

    // The canvas always takes the keyboard itself. Its only children are its
    // message pop-ups, which the toolkit's container logic counts as
    // focusable children: on GTK it would mark the canvas unfocusable, and
    // once another pane had the keyboard no click could give it back.
    void SetCanFocus(bool) override { wxScrolledWindow::SetCanFocus(true); }

    // Installs a loaded document; refuses (and deletes) one without an
    // element model or without a finite, positive size. The carrier of a
    // newly opened sprite hands its session over: the canvas keeps the
    // session, shows the workspace of icon 0 instead and deletes the carrier.
    bool SetDocument(std::unique_ptr<qvSvgDocument>& document);
    // Replaces the shown document by one parsed from `text`; the same size
    // test as SetDocument.
    bool LoadSvgText(const wxString& text, const wxString& filePath);
    // Leaves an empty document behind: the welcome panel shows.
    void CloseDocument();
    bool HasDocument() const;
    // "Canvas: icon.svg, 3 elements selected", as a screen reader says it.
    wxString AccessibleName() const;
    // The welcome panel's rows as last painted (client rectangle, command).
    const std::vector<std::pair<wxRect, int>>& WelcomeRows() const { return m_welcomeHitAreas; }
    // What each welcome row shows, in the order of WelcomeRows(): its label
    // and its keys ("Ctrl+N").
    const std::vector<std::pair<wxString, wxString>>& WelcomeRowTexts() const { return m_welcomeTexts; }
    qvSvgDocument* GetDocument() const { return m_document.get(); }
    std::shared_ptr<qvSvgDocument> GetDocumentShared() const { return m_document; }

    // --- sprites --------------------------------------------------------
    // The session of the sprite whose icon is shown; null for a plain icon.
    const std::shared_ptr<SpriteEditingSession>& GetSpriteSession() const { return m_spriteSession; }
    // Shows the workspace of icon `index` of the sprite: refused while a
    // pointer operation runs or when shared-symbol editing cannot be left.
    // The view of the icon left is kept, the selection emptied, and the
    // icon's own view comes back (or the icon is fitted and centred). The
    // history stays: its steps belong to the sprite, not to one icon.
    bool ShowSpriteEntry(std::size_t index, wxString& error);
    // Keeps the zoom and scroll position for the icon shown.
    void StoreSpriteEntryView();

    float GetZoom() const { return m_zoom; }
    float GetMargin() const { return m_margin; }
    void SetMargin(float margin) { m_margin = margin; }
    void SetZoom(float zoom, const floatPoint* anchor = nullptr);
    void ZoomToFit();
    // Whether the zoom is the one ZoomToFit chooses for a client of `client`.
    bool IsZoomFittedTo(const wxSize& client) const;
    void UpdateVirtualSize();
    wxSize ComputeVirtualSize() const;
    // Whether the document as zoomed fits the client along `orient`
    // (wxHORIZONTAL or wxVERTICAL): its scroll bar is then hidden, though the
    // pasteboard around it still scrolls by wheel and keys.
    bool DocumentFitsClient(int orient) const;
    floatPoint GetViewCenter() const;
    // The document's intrinsic size (its root element's width and height).
    float DocWidth() const;
    float DocHeight() const;
    void CenterOnPoint(const floatPoint& point);
    void UpdateLayout(bool fit);
    void InvalidateRenderCaches();
    floatPoint ClientToDocument(const wxPoint& client) const;

    void SetGridVisible(bool visible);
    bool IsGridVisible() const { return m_showGrid; }
    void SetDarkAppearance(bool dark);
    // The document or the selection changed: the next paint renders the
    // document again when an element tree changed since its last render
    // (a selection alone repaints only the overlays). A costly render of
    // changed content is made by a worker while the last picture stays up.
    void DocumentChanged();

    // The elements Select All takes, in document order: the root's own
    // children (a group's children stay with it); without `includeHidden`
    // none whose display is none or whose visibility is hidden and none of
    // the resource kinds (defs, gradients, stops, clip paths, masks, markers,
    // patterns, symbols).
    std::vector<wxlunasvg::SVGElement*> SelectableElements(bool includeHidden) const;
    // Makes them the editor selection through the editor host.
    void SelectAll(bool includeHidden);

    // Paints what the window shows for the unscrolled area `visible` into
    // `dc`, whose origin is the area's top-left corner (the paint handler and
    // screenshots use it).
    void PaintArea(wxDC& dc, const CanvasPixelRect& visible);

    // --- input, tools and pop-ups --------------------------------------
    // Takes the new tool (null keeps none), destroys the previous one and
    // repaints.
    void SetTool(std::unique_ptr<Tool> tool);
    Tool* GetTool() const { return m_tool.get(); }
    // The main window's side; null gives the plain defaults.
    void SetHost(CanvasHost* host) { m_host = host; }
    CanvasHost& Host() const;

    // Processes a menu command on the top-level window, then takes the focus.
    // Runs a menu command of the main window; the canvas then takes the
    // keyboard unless `takeFocus` is false.
    void PostCommand(int id, bool takeFocus = true);
    // The enabled state an update handler sets for the id; true when none does.
    bool IsCommandEnabled(int id);

    void BeginZoomArea();
    void EndZoomArea();
    bool IsZoomAreaActive() const { return m_zoomArea; }
    bool IsPointerOperation() const { return m_pointerOperation; }
    void BeginMouseReleaseWait();
    bool IsMouseReleaseWaitOn() const { return m_releaseWait; }
    bool IsSKeyHeld() const { return m_sKey; }
    // While Ctrl holds a temporary tool: that tool's id and the one it stands
    // in for; 0 and 0 otherwise.
    int TemporaryToolId() const { return m_tempSwitch ? m_tempTool : 0; }
    int ToolReplacedByTemporary() const { return m_tempSwitch ? m_tempPreviousTool : 0; }

    // Stores the snap flag and, once a settings store is set, writes it as
    // "/Options/SnapToGrid" and flushes the store: whoever sets it (the
    // menu, the bridge) leaves it for the next start.
    void SetSnapToGrid(bool on);
    void SetSettingsStore(wxConfigBase* store) { m_settingsStore = store; }
    bool IsSnapToGrid() const { return m_snapToGrid; }
    void SetShowSelectionFrame(bool on) { m_showSelectionFrame = on; }
    bool IsShowSelectionFrame() const { return m_showSelectionFrame; }
    void SetShowCursorMessage(bool on) { m_showCursorMessage = on; }
    void SetShowHelpMessage(bool on) { m_showHelpMessage = on; }
    // The document point of the last right press.
    floatPoint GetContextPoint() const { return m_contextPoint; }

    void SetHelpMessage(const wxString& text);
    // A warning shows a warning mark where a confirmation shows a tick.
    void SetInfoMessage(const wxString& text, bool warning = false);
    // "0.00 x 0.00" counts as empty; the label sits 8 pixels right of and 35
    // pixels below the point.
    void SetCursorMessage(const wxString& text, const floatPoint& at);
    void UpdateHelpMessagePopup();
    void UpdateInfoMessagePopup();
    const wxString& GetHelpMessage() const { return m_helpMessage; }
    const wxString& GetInfoMessage() const { return m_infoMessage; }
    const wxString& GetCursorMessage() const { return m_cursorMessage; }
    floatPoint GetCursorMessageAnchor() const { return m_cursorAnchor; }
    // What the pop-ups currently show (empty when hidden or never made).
    wxString ShownHelpPopupText() const;
    wxString ShownInfoPopupText() const;
    // Whether the shown info pop-up carries the warning mark.
    bool ShownInfoPopupIsWarning() const;
    // The clock the info message expires by; tests move it.
    void SetInfoClockForTesting(std::function<wxLongLong()> clock) { m_infoClock = std::move(clock); }

    // The element context menu of a right press (its entries send the main
    // window's command ids).
    std::unique_ptr<wxMenu> BuildContextMenu();
    // Called with the menu just before it opens (tests read and close it).
    void SetContextMenuObserver(std::function<void(wxMenu&)> observer) { m_contextMenuShown = std::move(observer); }
    // The element a right press at the point selects: the top-most drawable
    // shape under it, locked ones passed over; null for none.
    wxlunasvg::SVGElement* ContextHitAt(const floatPoint& p) const;

    // The product's logo the welcome panel shows above its rows, drawn at
    // its size (150 px at the display's scale).
    void SetWelcomeArtwork(const wxBitmap& artwork);

    // The command of the welcome row under a client point (0 for none): what
    // a click there sends.
    int WelcomeCommandAt(const wxPoint& point) const;

    // The selection box in document units; false without a selection.
    bool SelectionBox(float& x, float& y, float& width, float& height) const;

    // The client area as the tools' overlay context sees it (document
    // pixels, the document's corner at 0, 0) during the paint that draws
    // the overlays.
    CanvasPixelRect OverlayArea() const { return m_overlayArea; }
    // The overlays of a large selection (thousands of paths with their
    // points) are made over several paints: each paint adds what fits its
    // budget, shows what is made so far and asks for the next paint, so keys
    // and clicks are answered in between. A layer asks OverlayTimeLeft
    // after each item it adds and, when it stops short, ContinueOverlayLater.
    bool OverlayTimeLeft() const { return std::chrono::steady_clock::now() < m_overlayDeadline; }
    void ContinueOverlayLater();
    // Whether the last paint left an overlay unfinished (its next paint is due).
    bool OverlayPending() const { return m_overlayPending; }
    // How many markers and lines the picture of the selected paths' points
    // asked for since it was started (0 without one).
    std::size_t PointsPictureItemsForTesting() const;
    // Whether parts of paths that cannot show in the view are left out of
    // that picture (always, but for a test comparing it with one that
    // draws every part).
    void SetPointsCullingForTesting(bool cull) { m_cullPointParts = cull; }
    static constexpr double kOverlayBudgetMilliseconds = 60.0;
    // Tests set 0 to make every large overlay over several paints.
    void SetOverlayBudgetForTesting(double milliseconds) { m_overlayBudgetMilliseconds = milliseconds; }

    // Number of document renders so far (benchmarks and tests read it).
    std::uint64_t RenderCount() const { return m_renderCount; }
    // Pixels of the largest document render bitmap made so far.
    std::uint64_t LargestRenderPixels() const { return m_largestRender; }
    // Whether the last render of the document left strokes out or drew them
    // with simpler joins, being too costly to draw in full.
    bool LastRenderSimplified() const { return m_renderSimplified; }
    // Whether the view is moving (a zoom or a scroll step within the last
    // kViewSettleMilliseconds): costly strokes are drawn simplified until
    // it rests, then in full.
    bool ViewMoving() const { return m_viewSettleTimer.IsRunning(); }
    // Whether the picture shown is simplified while its full form is being
    // made off the window's thread.
    bool FullRenderPending() const { return m_renderValid && m_fullRenderGeneration != m_fullRenderShown; }
    // Whether the picture shown is the one before the last content change,
    // its successor being made off the window's thread.
    bool RenderStale() const { return m_renderStale; }
    // Whether a picture of the document is up (drawn here or by the worker).
    bool HasPicture() const { return m_renderValid && m_render.IsOk(); }
    static constexpr int kViewSettleMilliseconds = 250;
    // A content change whose last picture took the window's thread longer
    // than this is drawn by the worker (see RenderStale).
    static constexpr double kRenderBudgetMilliseconds = 40.0;
    // How long the window's thread took over its last picture of the document.
    double LastRenderMilliseconds() const { return m_lastRenderMilliseconds; }
    // Called when the worker's picture has replaced a stale one: views
    // that waited for it (the preview pane) may draw now.
    void SetFreshPictureHandler(std::function<void()> handler) { m_freshPicture = std::move(handler); }
    // Whether a picture of the document would hold the window's thread well
    // past its budget: measured once one was made, and before that judged
    // by the number of elements the document was read with.
    bool PicturePredictedCostly() const;
    // The drawing work (wxlunasvg::PredictedDrawWork) from which a picture of the
    // document is made by the worker: its first one (the page shows without
    // it meanwhile) and those after a change of its content. Judged from
    // what the document holds, never from a time, so that where a picture is
    // drawn is the same on a busy machine. Tests set 0 to send every picture
    // to the worker.
    static constexpr std::uint64_t kCostlyDrawWork = 32000;
    void SetCostlyDrawWorkForTesting(std::uint64_t work) { m_costlyDrawWork = work; }
    // The document's drawing work as it stands (kept until the next edit).
    std::uint64_t PredictedDrawWork() const;

    // Applies the arrow steps still waiting to join one move, so that
    // whatever comes after them (a command, a key, a timer, a bridge call, a
    // save or a read of the document) sees every move given before it. The
    // canvas also does this itself before any such event is handled; cheap
    // when nothing waits.
    void FlushPendingNudge();
    // Arrow keys that `source` (or a window inside it) hands on to the
    // canvas join the waiting move like the canvas's own.
    void TakeArrowKeysFrom(wxWindow* source) { m_arrowKeySources.push_back(source); }

private:
    void OnPaint(wxPaintEvent& event);
    int FitZoomStep(const wxSize& client) const;
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnContextMenuRequest(wxContextMenuEvent& event);
    void OpenKeyboardContextMenu();
    void OnMouseMove(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void BecomeFocusedEditingView();
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void PollMouseRelease();
    void OnEdgeScrollTimer();
    bool CheckMouseReleaseWait(const wxMouseEvent& event);
    void BeginTemporaryToolSwitch();
    void EndTemporaryToolSwitch(bool takeFocus = true);
    bool HandleArrowKey(wxKeyEvent& event);
    // Moves (or duplicates and moves) the selection as one step.
    void ApplyNudge(float dx, float dy, bool duplicate);
    void ApplyPendingNudge();
    // The steps of repeated arrow keys not applied yet.
    floatPoint m_pendingNudge;
    bool m_nudgePending = false;
    bool m_flushingNudge = false;
    // Whether `event` may run before the waiting steps are applied: only
    // arrow keys on their way to the canvas, and events that neither act on
    // the document nor read it (paint, idle, pointer motion, focus).
    bool EventLeavesNudgeWaiting(const wxEvent& event) const;
    class PendingNudgeFilter : public wxEventFilter {
    public:
        explicit PendingNudgeFilter(SvgCanvas& canvas);
        ~PendingNudgeFilter() override;
        PendingNudgeFilter(const PendingNudgeFilter&) = delete;
        PendingNudgeFilter& operator=(const PendingNudgeFilter&) = delete;
        int FilterEvent(wxEvent& event) override;

    private:
        SvgCanvas& m_canvas;
    };
    std::unique_ptr<PendingNudgeFilter> m_pendingNudgeFilter;
    std::vector<wxWindow*> m_arrowKeySources;
    // Moves the selected path points of the direct-selection tool (and the
    // handles and closing twins that go with them) by the offset as one
    // undo step; false when no selected point could be found.
    bool NudgeSelectedPathPoints(float dx, float dy);
    void ScrollClamped(int x, int y);
    void ReleaseCaptureIfHeld();
    void UpdateWelcomeHover(const wxPoint& point);
    int WelcomeRowAt(const wxPoint& point);
    void DrawOverlays(wxDC& dc, const CanvasPixelRect& visible, int originX, int originY);
    // Outline, anchors and (with showHandles) control and corner handles of
    // the selected shapes and paths (SvgCanvasPathPoints.cpp).
    void DrawSelectedPathPoints(wxGraphicsContext& gc, bool showHandles);
    struct PathPointsCache;
    std::shared_ptr<PathPointsCache> m_pathPointsCache;
    CanvasPixelRect m_overlayArea;
    std::chrono::steady_clock::time_point m_overlayDeadline;
    double m_overlayBudgetMilliseconds = kOverlayBudgetMilliseconds;
    bool m_cullPointParts = true;
    bool m_overlayPending = false;
    bool m_overlayContinueQueued = false;
    wxLongLong InfoClockNow() const;
    void InstallShown(std::shared_ptr<qvSvgDocument> document);
    void DrawBackground(wxDC& dc, const CanvasPixelRect& area);
    void DrawGrid(wxDC& dc, const CanvasPixelRect& area, unsigned char alpha);
    bool RenderVisibleDocument(const CanvasPixelRect& documentArea);
    // The whole document's size in pixels at the current zoom.
    wxSize DocumentPixelExtent() const;
    void DrawWelcome(wxDC& dc, const CanvasPixelRect& visible);

    std::shared_ptr<qvSvgDocument> m_document;
    // Owns the session while its icons are shown: the workspaces refer to
    // it only weakly.
    std::shared_ptr<SpriteEditingSession> m_spriteSession;
    // The size each sprite icon had when its view was kept, by entry key.
    std::map<std::uint64_t, std::pair<float, float>> m_spriteViewSizes;
    float m_zoom = 1.0f;
    float m_margin = 10.0f;
    bool m_showGrid = true;
    bool m_dark = false;
    std::uint64_t m_viewGeneration = 0;
    std::uint64_t m_contentGeneration = 0;

    // The selection's box as SelectionBox last found it, and the document
    // and change counts it was found at.
    struct KnownSelectionBox {
        const qvSvgDocument* document = nullptr;
        std::uint64_t changes = 0;
        std::uint64_t elements = 0;
        bool valid = false;
        bool any = false;
        float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    };
    mutable KnownSelectionBox m_knownSelectionBox;

    // The rendered visible part of the document and what it was made for.
    struct RenderKey {
        const qvSvgDocument* document = nullptr;
        std::uint64_t content = 0;
        std::int32_t changeCount = 0;
        float zoom = 0.f;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const RenderKey&) const = default;
    };
    wxBitmap m_render;
    RenderKey m_renderKey;
    // The document's whole extent in pixels when m_render was laid out.
    wxSize m_renderExtent;
    bool m_renderValid = false;
    // The window thread's element-tree change count when the render was made
    // (a worker's reading of its copy leaves it).
    std::uint64_t m_renderModelChanges = 0;
    // How long the window's thread took over its last render, and the
    // budget past which a content change goes to the worker.
    double m_lastRenderMilliseconds = 0.0;
    // Whether m_lastRenderMilliseconds was measured on the document shown.
    bool m_renderCostKnown = false;
    // Whether the worker could not draw the document's content: the window's
    // thread draws it then, whatever it costs.
    bool m_fullRenderFailed = false;
    std::uint64_t m_costlyDrawWork = kCostlyDrawWork;
    // The last PredictedDrawWork, with the document and model change count it was read at.
    mutable std::uint64_t m_drawWork = 0;
    mutable const void* m_drawWorkDocument = nullptr;
    mutable std::uint64_t m_drawWorkContent = 0;
    mutable std::uint64_t m_drawWorkChanges = 0;
    mutable bool m_drawWorkKnown = false;
    bool m_renderStale = false;
    std::function<void()> m_freshPicture;
    std::uint64_t m_renderCount = 0;
    std::uint64_t m_largestRender = 0;
    bool m_renderSimplified = false;
    // The last render was simplified though the view was at rest: the
    // strokes are past what any render draws.
    bool m_renderSimplifiedInFull = false;
    wxTimer m_viewSettleTimer;
    void OnViewSettled();
    // A picture too costly to draw on the window's thread is drawn there
    // simplified and made in full by a worker from the document's text; the
    // worker's picture is shown if it was asked for by the latest render
    // (m_fullRenderGeneration) and that render still stands. One worker
    // runs at a time; a request made meanwhile waits, a newer one replaces
    // it.
    // The worker copies the tree itself, of the tree as it stood when the
    // request started (swsvg::ModelCopy): a request that waits behind a
    // running one holds only its key, and a newer one takes its place. A
    // copy stopped by an edit of the tree is started again unless a newer
    // request stands.
    struct FullRenderRequest {
        std::uint64_t generation = 0;
        RenderKey key;
        std::shared_ptr<swsvg::ModelCopy> copy;
    };
    struct FullRenderMailbox;
    void RequestFullRender(const RenderKey& key);
    void StartFullRender(FullRenderRequest request);
    void OnFullRenderDone(std::uint64_t generation, const RenderKey& key, wxlunasvg::Bitmap bitmap, bool simplified,
                          double milliseconds, bool copyStopped);
    std::uint64_t m_fullRenderGeneration = 0;
    bool m_fullRenderBusy = false;
    // The request whose render stands finished: equal to
    // m_fullRenderGeneration when nothing is pending.
    std::uint64_t m_fullRenderShown = 0;
    std::optional<FullRenderRequest> m_fullRenderQueued;
    std::shared_ptr<FullRenderMailbox> m_fullRenderMailbox;
    // The document content last told about a simplified drawing: the notice
    // comes once per change, not with every scroll.
    std::pair<std::uint64_t, std::int32_t> m_simplifiedNoticeFor{~std::uint64_t(0), 0};
    void UpdateScrollbarVisibility();

    std::unique_ptr<Tool> m_tool;
    CanvasHost* m_host = nullptr;
    bool m_pointerOperation = false;
    bool m_zoomArea = false;
    bool m_zoomDragging = false;
    floatPoint m_zoomStart;
    floatPoint m_zoomEnd;
    wxCursor m_savedCursor;
    bool m_tempSwitch = false;
    int m_tempPreviousTool = 0;
    int m_tempTool = 0;
    bool m_sKey = false;
    bool m_releaseWait = false;
    wxTimer m_releaseTimer;
    // GTK sends no scroll events while the mouse is captured, so scrolling at
    // the window edge during a drag runs from this timer.
    wxTimer m_edgeScrollTimer;
    bool m_snapToGrid = false;
    wxConfigBase* m_settingsStore = nullptr;
    bool m_showSelectionFrame = true;
    bool m_showCursorMessage = true;
    bool m_showHelpMessage = true;
    floatPoint m_contextPoint;

    wxString m_helpMessage;
    wxString m_infoMessage;
    wxLongLong m_infoTime = -1;
    bool m_infoWarning = false;
    wxString m_cursorMessage;
    floatPoint m_cursorAnchor;
    HelpMessagePopupWindow* m_helpPopup = nullptr;
    InfoMessagePopupWindow* m_infoPopup = nullptr;
    std::function<wxLongLong()> m_infoClock;
    std::function<void(wxMenu&)> m_contextMenuShown;
    // The welcome panel's rows as last painted, with their commands.
    std::vector<std::pair<wxRect, int>> m_welcomeHitAreas;
    std::vector<std::pair<wxString, wxString>> m_welcomeTexts;
    int m_hoveredWelcomeRow = -1;
    wxBitmap m_welcomeArtwork;
    // Names the canvas on the accessibility bus by its icon and selection.
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

}  // namespace sw

#include "editor/canvas/SvgCanvas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/config.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "commands/EditorHost.h"
#include "commands/SpriteWrappers.h"
#include "common/settings/Settings.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/PremultipliedImage.h"
#include "editor/canvas/ZoomSteps.h"
#include "graphics/Canvas.h"
#include "platform/ThreadPriority.h"
#include "platform/ui/AccessibleWindow.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/DrawWork.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/FocusRing.h"
#include "ui/PanelColours.h"

namespace sw {

namespace {

bool IsUsableSize(float width, float height)
{
    return std::isfinite(width) && std::isfinite(height) && width > 0.f && height > 0.f;
}

// Premultiplied ARGB words to a toolkit image with straight alpha.
wxBitmap CanvasBitmapFromRender(const wxlunasvg::Bitmap& bitmap)
{
    const int width = bitmap.width();
    const int height = bitmap.height();
    const wxImage image = ImageFromPremultiplied(reinterpret_cast<const std::uint32_t*>(bitmap.data()),
                                                 static_cast<std::size_t>(bitmap.stride()) / 4, width, height);
    return wxBitmap(image);
}

// The last picture laid over a new view of a changed document: each pixel
// goes where the same fraction of the document now lies, which is where the
// content is after a change of scale (Resize Icon scales it with the icon).
// `from` is the part of the old document extent the picture covered, `to`
// the part of the new extent asked for. Nearest pixels, transparent where
// the old picture did not reach; an invalid bitmap when there is nothing to
// map.
wxBitmap PictureOverNewView(const wxBitmap& picture, const CanvasPixelRect& from, const wxSize& fromExtent,
                            const CanvasPixelRect& to, const wxSize& toExtent)
{
    if (!picture.IsOk() || from.IsEmpty() || to.IsEmpty() || fromExtent.x <= 0 || fromExtent.y <= 0 ||
        toExtent.x <= 0 || toExtent.y <= 0 || picture.GetWidth() != from.width || picture.GetHeight() != from.height)
        return wxBitmap();
    const wxImage source = picture.ConvertToImage();
    if (!source.IsOk())
        return wxBitmap();
    const double scaleX = static_cast<double>(toExtent.x) / fromExtent.x;
    const double scaleY = static_cast<double>(toExtent.y) / fromExtent.y;
    wxImage mapped(to.width, to.height, true);
    mapped.InitAlpha();
    unsigned char* alpha = mapped.GetAlpha();
    std::fill(alpha, alpha + static_cast<std::size_t>(to.width) * to.height, static_cast<unsigned char>(0));
    unsigned char* rgb = mapped.GetData();
    const unsigned char* sourceRgb = source.GetData();
    const unsigned char* sourceAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    // The source column of each target column, -1 outside the picture.
    const auto sourceIndex = [](int target, int offset, double scale, int origin, int size) {
        const double at = (target + offset + 0.5) / scale - origin;
        return at >= 0.0 && at < size ? static_cast<int>(at) : -1;
    };
    std::vector<int> columns(static_cast<std::size_t>(to.width));
    for (int x = 0; x < to.width; ++x)
        columns[static_cast<std::size_t>(x)] = sourceIndex(x, to.x, scaleX, from.x, from.width);
    for (int y = 0; y < to.height; ++y) {
        const int row = sourceIndex(y, to.y, scaleY, from.y, from.height);
        if (row < 0)
            continue;
        const std::size_t targetRow = static_cast<std::size_t>(y) * to.width;
        const std::size_t sourceRow = static_cast<std::size_t>(row) * from.width;
        for (int x = 0; x < to.width; ++x) {
            const int column = columns[static_cast<std::size_t>(x)];
            if (column < 0)
                continue;
            const std::size_t target = targetRow + x;
            const std::size_t at = sourceRow + column;
            std::copy_n(sourceRgb + 3 * at, 3, rgb + 3 * target);
            alpha[target] = sourceAlpha ? sourceAlpha[at] : 255;
        }
    }
    return wxBitmap(mapped);
}

wxBitmap CheckerboardTile(bool dark)
{
    const wxColour first = dark ? wxColour(50, 50, 50) : wxColour(247, 247, 247);
    const wxColour second = dark ? wxColour(30, 30, 30) : wxColour(215, 215, 215);
    wxBitmap tile(16, 16, 24);
    wxMemoryDC dc(tile);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(second));
    dc.DrawRectangle(0, 0, 16, 16);
    dc.SetBrush(wxBrush(first));
    dc.DrawRectangle(0, 0, 8, 8);
    dc.DrawRectangle(8, 8, 8, 8);
    dc.SelectObject(wxNullBitmap);
    return tile;
}

}  // namespace

int CanvasScaleForDpi(const wxWindow* window, int pixels)
{
    const double factor = window ? window->GetDPIScaleFactor() : 1.0;
    return factor > 1.0 ? static_cast<int>(pixels * factor) : pixels;
}

CanvasPixelRect IntersectPixelRects(const CanvasPixelRect& a, const CanvasPixelRect& b)
{
    const long long left = std::max<long long>(a.x, b.x);
    const long long top = std::max<long long>(a.y, b.y);
    const long long right =
        std::min<long long>(static_cast<long long>(a.x) + a.width, static_cast<long long>(b.x) + b.width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(a.y) + a.height, static_cast<long long>(b.y) + b.height);
    if (right <= left || bottom <= top)
        return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

CanvasGridPlan PlanCanvasGrid(float docWidth, float docHeight, float zoom)
{
    const float smaller = std::min(docWidth, docHeight);
    const int n = std::isfinite(smaller) ? static_cast<int>(std::clamp(smaller, 0.f, 1e9f)) : 0;
    const int small = n <= 16 ? 4 : n <= 24 ? 6 : 8;
    const int large = n <= 16 ? 8 : n <= 24 ? 12 : 16;
    if (zoom > 7.f)
        return {1, small};
    if (zoom > 4.f)
        return {2, large};
    if (zoom > 2.f)
        return {4, large * 4};
    return {8, large * 32};
}

std::vector<int> MajorGridLines(float extent, const CanvasGridPlan& plan)
{
    std::vector<int> lines;
    if (!(extent >= 0.f) || !std::isfinite(extent))
        return lines;
    const int whole = static_cast<int>(std::min(extent, 1e7f));
    for (int f = 0; f <= whole; f += plan.step)
        if ((f - whole / 2) % plan.majorSpacing == 0)
            lines.push_back(f);
    return lines;
}

wxColour PasteboardColour(bool dark) { return dark ? wxColour(46, 46, 46) : wxColour(195, 195, 195); }

namespace {

class CanvasAnswers final : public swplatform::DescribedAnswers {
public:
    explicit CanvasAnswers(SvgCanvas& canvas) : DescribedAnswers(canvas), m_canvas(canvas) {}

    // Without an icon the welcome panel's rows are its push buttons, one
    // per row in the row's order, named as the screen shows them, their
    // keys their description.
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::Canvas;
        self.name = m_canvas.AccessibleName().utf8_string();
        items.push_back(self);
        if (m_canvas.HasDocument())
            return;
        const std::vector<std::pair<wxString, wxString>>& texts = m_canvas.WelcomeRowTexts();
        const std::vector<std::pair<wxRect, int>>& rows = m_canvas.WelcomeRows();
        for (std::size_t i = 0; i < rows.size() && i < texts.size(); ++i) {
            const auto& [area, command] = rows[i];
            swplatform::AccessibleItem row;
            row.name = texts[i].first.utf8_string();
            row.description = texts[i].second.utf8_string();
            row.actions = {wxTRANSLATE("press")};
            row.state.unavailable = !m_canvas.IsCommandEnabled(command);
            row.rect = ScreenRectOf(area.x, area.y, area.width, area.height);
            items.push_back(row);
        }
    }

    bool Act(int child, int index) override
    {
        const std::vector<std::pair<wxRect, int>>& rows = m_canvas.WelcomeRows();
        if (m_canvas.HasDocument() || index != 0 || child < 1 || child > static_cast<int>(rows.size()))
            return false;
        const int id = rows[static_cast<std::size_t>(child - 1)].second;
        if (!m_canvas.IsCommandEnabled(id))
            return false;
        // As a click on the row does.
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&m_canvas);
        m_canvas.GetEventHandler()->ProcessEvent(command);
        return true;
    }

private:
    SvgCanvas& m_canvas;
};

}  // namespace

wxString SvgCanvas::AccessibleName() const
{
    if (!HasDocument())
        return _("Canvas: no icon open");
    wxString file = m_document->GetFileName();
    if (file.empty())
        file = _("Untitled");
    const std::size_t count = CanvasSelectedElements().size();
    return wxString::Format(wxPLURAL("Canvas: %s, %zu element selected", "Canvas: %s, %zu elements selected", count),
                            file, count);
}

SvgCanvas::SvgCanvas(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxHSCROLL | wxVSCROLL,
                       wxS("panel")),
      m_document(std::make_shared<qvSvgDocument>())
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(1, 1);
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<CanvasAnswers>(*this));
    Bind(wxEVT_PAINT, &SvgCanvas::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &SvgCanvas::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &SvgCanvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &SvgCanvas::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &SvgCanvas::OnRightDown, this);
    Bind(wxEVT_CONTEXT_MENU, &SvgCanvas::OnContextMenuRequest, this);
    Bind(wxEVT_MOTION, &SvgCanvas::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &SvgCanvas::OnLeaveWindow, this);
    Bind(wxEVT_LEFT_UP, &SvgCanvas::OnLeftUp, this);
    Bind(wxEVT_MOUSEWHEEL, &SvgCanvas::OnMouseWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SvgCanvas::OnMouseCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &SvgCanvas::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &SvgCanvas::OnKillFocus, this);
    RepaintWhenFocusMoves(*this);
    Bind(wxEVT_KEY_DOWN, &SvgCanvas::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &SvgCanvas::OnKeyUp, this);
    Bind(wxEVT_SCROLLWIN_TOP, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &SvgCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &SvgCanvas::OnScroll, this);
    // A timer without an owner sends its events nowhere; each is its own.
    m_releaseTimer.SetOwner(&m_releaseTimer);
    m_releaseTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollMouseRelease(); });
    m_edgeScrollTimer.SetOwner(&m_edgeScrollTimer);
    m_edgeScrollTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnEdgeScrollTimer(); });
    m_viewSettleTimer.SetOwner(&m_viewSettleTimer);
    m_viewSettleTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnViewSettled(); });
    UpdateVirtualSize();
    Refresh();
    m_pendingNudgeFilter = std::make_unique<PendingNudgeFilter>(*this);
}

// Shared by the canvas and its workers: a worker posts its picture only
// while the canvas lives, which the canvas's destructor ends under the lock.
struct SvgCanvas::FullRenderMailbox {
    std::mutex mutex;
    SvgCanvas* canvas = nullptr;
};

SvgCanvas::~SvgCanvas()
{
    m_pendingNudgeFilter.reset();
    m_releaseTimer.Stop();
    m_edgeScrollTimer.Stop();
    m_viewSettleTimer.Stop();
    if (m_fullRenderMailbox) {
        std::lock_guard<std::mutex> lock(m_fullRenderMailbox->mutex);
        m_fullRenderMailbox->canvas = nullptr;
    }
    // The tool may call back into the canvas while it goes.
    std::unique_ptr<Tool> tool = std::move(m_tool);
    tool.reset();
}

bool SvgCanvas::HasDocument() const { return m_document && m_document->GetElementModel(); }

float SvgCanvas::DocWidth() const { return HasDocument() ? m_document->GetWidth() : 0.f; }
float SvgCanvas::DocHeight() const { return HasDocument() ? m_document->GetHeight() : 0.f; }

void SvgCanvas::InstallShown(std::shared_ptr<qvSvgDocument> document)
{
    // A gesture in progress belongs to the document that goes, and so do
    // the arrow steps still waiting.
    FlushPendingNudge();
    if (m_tool)
        m_tool->Cancel();
    // The document that goes outlives the views' hold on it: until they have
    // let go of its elements (the Layers rows, the history's commands), a
    // paint or a reader's question that comes meanwhile still finds them.
    const std::shared_ptr<qvSvgDocument> leaving = std::exchange(m_document, std::move(document));
    m_spriteViewSizes.clear();
    m_margin = 3.f * DocWidth();
    m_renderCostKnown = false;
    m_fullRenderFailed = false;
    ZoomToFit();
    UpdateVirtualSize();
    InvalidateRenderCaches();
    Host().DocumentReplaced();
}

bool SvgCanvas::SetDocument(std::unique_ptr<qvSvgDocument>& document)
{
    if (!document || !document->GetElementModel() || !IsUsableSize(document->GetWidth(), document->GetHeight())) {
        document.reset();
        return false;
    }
    std::shared_ptr<SpriteEditingSession> session =
        std::dynamic_pointer_cast<SpriteEditingSession>(document->GetSpriteSession());
    if (session && !session->EntryIndexOf(*document)) {
        // A sprite's carrier: the canvas edits the icon's own workspace, so
        // that edits go into the sprite through the session.
        std::shared_ptr<qvSvgDocument> workspace = session->PrepareEntryWorkspace(0);
        if (!workspace || !workspace->GetElementModel() ||
            !IsUsableSize(workspace->GetWidth(), workspace->GetHeight())) {
            document.reset();
            return false;
        }
        std::string ignored;
        session->PrepareEntrySwitch(0, ignored);
        session->SetActiveEntryIndex(0);
        // Taken before the carrier, its only other owner, goes.
        m_spriteSession = std::move(session);
        document.reset();
        InstallShown(std::move(workspace));
        return true;
    }
    m_spriteSession = std::move(session);
    InstallShown(std::shared_ptr<qvSvgDocument>(std::move(document)));
    return true;
}

bool SvgCanvas::ShowSpriteEntry(std::size_t index, wxString& error)
{
    error.clear();
    if (!m_spriteSession) {
        error = _("No SVG sprite is open.");
        return false;
    }
    if (m_pointerOperation || HasCapture()) {
        error = _("Finish the current pointer operation before selecting another sprite icon.");
        return false;
    }
    // Keeps the session while a switch runs, whatever the calls below do.
    const std::shared_ptr<SpriteEditingSession> session = m_spriteSession;
    std::string refusal;
    if (!session->PrepareEntrySwitch(index, refusal)) {
        error = wxString::FromUTF8(refusal);
        return false;
    }
    std::shared_ptr<qvSvgDocument> workspace = session->PrepareEntryWorkspace(index);
    if (!workspace || !workspace->GetElementModel() || !IsUsableSize(workspace->GetWidth(), workspace->GetHeight())) {
        error = _("The sprite icon could not be shown.");
        return false;
    }
    if (workspace == m_document) {
        session->SetActiveEntryIndex(index);
        return true;
    }
    StoreSpriteEntryView();
    // An icon whose size changed since its view was kept (Resize Icon or
    // Resize Canvas, their undo and redo): that view shows the old size's
    // pasteboard, so the icon is fitted again as a plain icon is.
    const std::vector<SpriteEntryKey> keys = session->EntryKeys();
    const SpriteEntryKey key = index < keys.size() ? keys[index] : 0;
    const auto kept = m_spriteViewSizes.find(key);
    const bool resized = kept != m_spriteViewSizes.end() &&
                         kept->second != std::pair<float, float>(workspace->GetWidth(), workspace->GetHeight());
    if (m_tool)
        m_tool->Cancel();
    CurrentEditorHost().ClearSelection();
    m_document = std::move(workspace);
    session->SetActiveEntryIndex(index);
    m_margin = 3.f * DocWidth();
    // A centring queued by a zoom change belongs to the icon that went.
    ++m_viewGeneration;
    float zoom = 0.f;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!resized && session->StoredEntryView(index, zoom, x, y) && std::isfinite(zoom) && zoom > 0.f) {
        m_zoom = zoom;
        SetCurrentZoomStep(NearestZoomStep(zoom));
        UpdateVirtualSize();
        Scroll(x, y);
    } else {
        UpdateLayout(true);
    }
    InvalidateRenderCaches();
    Refresh(false);
    return true;
}

void SvgCanvas::StoreSpriteEntryView()
{
    if (!m_spriteSession || !m_document)
        return;
    const std::optional<std::size_t> shown = m_spriteSession->EntryIndexOf(*m_document);
    if (!shown)
        return;
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    m_spriteSession->StoreEntryView(*shown, m_zoom, x, y);
    const std::vector<SpriteEntryKey> keys = m_spriteSession->EntryKeys();
    if (*shown < keys.size())
        m_spriteViewSizes[keys[*shown]] = {DocWidth(), DocHeight()};
}

bool SvgCanvas::LoadSvgText(const wxString& text, const wxString& filePath)
{
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->LoadFromData(text, filePath, true))
        return false;
    // A size that is not a number would reach the zoom and the virtual size:
    // the same finite, positive test as for any installed document.
    if (!document->GetElementModel() || !IsUsableSize(document->GetWidth(), document->GetHeight()))
        return false;
    m_spriteSession.reset();
    InstallShown(std::shared_ptr<qvSvgDocument>(std::move(document)));
    return true;
}

void SvgCanvas::CloseDocument()
{
    m_pendingNudge = {};
    if (m_tool)
        m_tool->Cancel();
    // Emptied in place, so its change generation goes on counting and no
    // ticket taken on the closed icon can match the next one. A sprite
    // icon's workspace belongs to its session and is let go whole instead.
    m_spriteViewSizes.clear();
    // The views let go of the elements before they go (a paint or a reader's
    // question meanwhile would otherwise find the Layers rows pointing at
    // freed elements), and are told again once the icon is empty.
    Host().DocumentReplaced();
    if (m_spriteSession) {
        m_spriteSession.reset();
        m_document = std::make_shared<qvSvgDocument>();
    } else if (m_document)
        swsvg::ResetSvgDocument(*m_document);
    else
        m_document = std::make_shared<qvSvgDocument>();
    InvalidateRenderCaches();
    UpdateVirtualSize();
    Refresh(false);
    Host().DocumentReplaced();
}

int SvgCanvas::FitZoomStep(const wxSize& client) const
{
    const float m = static_cast<float>(CanvasScaleForDpi(this, 100));
    const float fit = std::min((client.GetHeight() - m) / DocHeight(), (client.GetWidth() - m) / DocWidth());
    return NearestZoomStep(fit);
}

void SvgCanvas::ZoomToFit()
{
    if (!IsUsableSize(DocWidth(), DocHeight()))
        return;
    const int step = FitZoomStep(GetClientSize());
    m_zoom = ZoomSteps()[static_cast<std::size_t>(step)];
    SetCurrentZoomStep(step);
}

bool SvgCanvas::IsZoomFittedTo(const wxSize& client) const
{
    return IsUsableSize(DocWidth(), DocHeight()) &&
           m_zoom == ZoomSteps()[static_cast<std::size_t>(FitZoomStep(client))];
}

wxSize SvgCanvas::ComputeVirtualSize() const
{
    if (!HasDocument())
        return GetClientSize();
    const auto extent = [this](float size) {
        const double pixels = (static_cast<double>(size) + 2.0 * m_margin) * m_zoom;
        if (!std::isfinite(pixels) || pixels < 0)
            return 0;
        return static_cast<int>(std::min(pixels, static_cast<double>(std::numeric_limits<int>::max() / 2)));
    };
    return wxSize(extent(DocWidth()), extent(DocHeight()));
}

void SvgCanvas::UpdateVirtualSize()
{
    SetVirtualSize(ComputeVirtualSize());
    UpdateScrollbarVisibility();
}

bool SvgCanvas::DocumentFitsClient(int orient) const
{
    if (!HasDocument())
        return true;
    const bool across = orient == wxHORIZONTAL;
    const double pixels = static_cast<double>(across ? DocWidth() : DocHeight()) * m_zoom;
    const wxSize client = GetClientSize();
    return std::isfinite(pixels) && pixels <= (across ? client.GetWidth() : client.GetHeight());
}

// The pasteboard around the icon makes the virtual area several times the
// client at any zoom, so the toolkit would always show both bars; they are
// shown only along an axis where the icon itself does not fit, which is
// where a person needs them. Hidden bars still scroll (wheel, keys, Centre).
void SvgCanvas::UpdateScrollbarVisibility()
{
    const auto shown = [this](int orient) { return DocumentFitsClient(orient) ? wxSHOW_SB_NEVER : wxSHOW_SB_DEFAULT; };
    ShowScrollbars(shown(wxHORIZONTAL), shown(wxVERTICAL));
}

void SvgCanvas::SetZoom(float zoom, const floatPoint* anchor)
{
    if (!HasDocument() || !std::isfinite(zoom) || zoom <= 0.f)
        return;
    const floatPoint point = anchor ? *anchor : GetViewCenter();
    Freeze();
    m_zoom = zoom;
    UpdateVirtualSize();
    // The last picture is kept: a document too costly to draw here shows it
    // over the new scale until a worker has drawn that.
    m_renderValid = false;
    ++m_contentGeneration;
    const std::uint64_t generation = ++m_viewGeneration;
    CallAfter([this, generation, point] {
        if (generation == m_viewGeneration)
            CenterOnPoint(point);
        Refresh(false);
        Thaw();
    });
}

floatPoint SvgCanvas::GetViewCenter() const
{
    const wxSize client = GetClientSize();
    const wxPoint scroll = GetViewStart();
    return {static_cast<float>((client.GetWidth() * 0.5 + scroll.x) / m_zoom - m_margin),
            static_cast<float>((client.GetHeight() * 0.5 + scroll.y) / m_zoom - m_margin)};
}

void SvgCanvas::CenterOnPoint(const floatPoint& point)
{
    const wxSize client = GetClientSize();
    if (!IsShownOnScreen() || client.GetWidth() < 1 || client.GetHeight() < 1)
        return;
    const wxSize virtualSize = GetVirtualSize();
    const auto target = [this](float p, int clientExtent, int virtualExtent) {
        const double wanted = (m_margin + p) * static_cast<double>(m_zoom) - clientExtent * 0.5;
        const double limit = std::max(0, virtualExtent - clientExtent);
        const double clamped = std::isfinite(wanted) ? std::clamp(wanted, 0.0, limit) : 0.0;
        return static_cast<int>(std::lround(clamped));
    };
    Scroll(target(point.x, client.GetWidth(), virtualSize.GetWidth()),
           target(point.y, client.GetHeight(), virtualSize.GetHeight()));
}

void SvgCanvas::UpdateLayout(bool fit)
{
    if (!HasDocument())
        return;
    if (fit)
        ZoomToFit();
    UpdateVirtualSize();
    CenterOnPoint({DocWidth() / 2, DocHeight() / 2});
}

void SvgCanvas::InvalidateRenderCaches()
{
    m_renderValid = false;
    m_render = wxBitmap();
    ++m_contentGeneration;
}

void SvgCanvas::DocumentChanged()
{
    // Selection changes are told here too: the picture is made again only
    // when an element tree has changed since it was made, so selecting
    // costs the overlays, not a render of the whole document.
    // The last picture is kept: when the new one is costly it stays up
    // until a worker has made that.
    if (!m_renderValid || swsvg::EditedModelChangeCount() != m_renderModelChanges) {
        m_renderValid = false;
        ++m_contentGeneration;
    }
    Refresh(false);
}

floatPoint SvgCanvas::ClientToDocument(const wxPoint& client) const
{
    const wxPoint unscrolled = CalcUnscrolledPosition(client);
    return {unscrolled.x / m_zoom - m_margin, unscrolled.y / m_zoom - m_margin};
}

void SvgCanvas::SetGridVisible(bool visible)
{
    m_showGrid = visible;
    Refresh(false);
}

void SvgCanvas::SetSnapToGrid(bool on)
{
    m_snapToGrid = on;
    if (m_settingsStore) {
        m_settingsStore->Write(wxS("/Options/SnapToGrid"), on);
        m_settingsStore->Flush();
    }
}

void SvgCanvas::SetDarkAppearance(bool dark)
{
    m_dark = dark;
    Refresh(false);
}

void SvgCanvas::OnSize(wxSizeEvent& event)
{
    if (!HasDocument())
        UpdateVirtualSize();
    else
        UpdateScrollbarVisibility();
    Refresh(false);
    event.Skip();
}

void SvgCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    const wxPoint scroll = GetViewStart();
    // The paint context keeps its origin at the client's corner; PaintArea
    // works in unscrolled pixels shifted by the visible area's corner.
    PaintArea(dc, {scroll.x, scroll.y, client.GetWidth(), client.GetHeight()});
    // Where the keyboard is: a ring round the view, kept apart from the
    // document by a line of the pasteboard's colour.
    if (HoldsKeyboardFocus(*this))
        DrawFocusRing(*this, dc, wxRect(client), PasteboardColour(m_dark));
}

void SvgCanvas::PaintArea(wxDC& dc, const CanvasPixelRect& visible)
{
    dc.SetDeviceOrigin(0, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(PasteboardColour(m_dark)));
    dc.DrawRectangle(0, 0, visible.width, visible.height);
    if (!HasDocument()) {
        DrawWelcome(dc, visible);
        return;
    }
    // Unscrolled pixel (x, y) lies at (x - visible.x, y - visible.y) in dc;
    // the document's corner at t = whole part of margin × zoom.
    const int t = static_cast<int>(m_margin * m_zoom);
    const wxSize extent = DocumentPixelExtent();
    const int w = extent.x;
    const int h = extent.y;
    dc.SetDeviceOrigin(t - visible.x, t - visible.y);
    // The part of the document rectangle on screen, in document pixels.
    const CanvasPixelRect shown =
        IntersectPixelRects({0, 0, w, h}, {visible.x - t, visible.y - t, visible.width, visible.height});
    if (w >= 1 && h >= 1 && !shown.IsEmpty()) {
        DrawBackground(dc, shown);
        if (m_showGrid)
            DrawGrid(dc, shown, 220);
        if (RenderVisibleDocument(shown))
            dc.DrawBitmap(m_render, shown.x, shown.y, true);
        if (m_showGrid && !CurrentSettings().drawGridInBack)
            DrawGrid(dc, shown, 120);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(m_dark ? wxColour(90, 90, 90) : wxColour(120, 120, 120)));
    dc.DrawRectangle(-1, -1, w + 2, h + 2);
    dc.SetDeviceOrigin(0, 0);
    DrawOverlays(dc, visible, t - visible.x, t - visible.y);
}

wxSize SvgCanvas::DocumentPixelExtent() const
{
    const auto extent = [this](float size) {
        const double pixels = static_cast<double>(size) * m_zoom;
        return std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, 0.0, 1e9)) : 0;
    };
    return {extent(DocWidth()), extent(DocHeight())};
}

void SvgCanvas::DrawBackground(wxDC& dc, const CanvasPixelRect& area)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The preference is read at each paint, so a change in Preferences (or
    // through the bridge) shows with the repaint that follows it.
    if (CurrentSettings().drawCheckerBoard) {
        static const wxBitmap lightTile = CheckerboardTile(false);
        static const wxBitmap darkTile = CheckerboardTile(true);
        dc.SetBrush(wxBrush(m_dark ? darkTile : lightTile));
    } else {
        dc.SetBrush(wxBrush(m_dark ? wxColour(42, 42, 42) : wxColour(166, 166, 166)));
    }
    dc.DrawRectangle(area.x, area.y, area.width, area.height);
}

void SvgCanvas::DrawGrid(wxDC& dc, const CanvasPixelRect& area, unsigned char alpha)
{
    const CanvasGridPlan plan = PlanCanvasGrid(DocWidth(), DocHeight(), m_zoom);
    const int p = std::max(1, static_cast<int>(std::min(m_zoom, 1e6f)));
    const wxPen minor(m_dark ? wxColour(120, 120, 120, alpha) : wxColour(195, 195, 195, alpha), 1);
    const wxPen major(m_dark ? wxColour(170, 170, 170, alpha) : wxColour(135, 135, 135, alpha), 1);
    // Only the lines that cross the visible part are drawn.
    const auto axis = [&](float size, int from, int to, bool vertical) {
        const int whole = static_cast<int>(std::clamp(size, 0.f, 1e7f));
        int first = std::max(0, from / p);
        first -= first % plan.step;
        for (int f = first; f <= whole; f += plan.step) {
            const long long at = static_cast<long long>(p) * f;
            if (at > to)
                break;
            if (at < from)
                continue;
            dc.SetPen((f - whole / 2) % plan.majorSpacing == 0 ? major : minor);
            if (vertical)
                dc.DrawLine(static_cast<int>(at), area.y, static_cast<int>(at), area.y + area.height);
            else
                dc.DrawLine(area.x, static_cast<int>(at), area.x + area.width, static_cast<int>(at));
        }
    };
    axis(DocWidth(), area.x, area.x + area.width, true);
    axis(DocHeight(), area.y, area.y + area.height, false);
}

bool SvgCanvas::RenderVisibleDocument(const CanvasPixelRect& area)
{
    const RenderKey key{m_document.get(), m_contentGeneration, m_document->GetChangeCount(), m_zoom, area.x, area.y,
                        area.width,       area.height};
    if (m_renderValid && key == m_renderKey)
        return m_render.IsOk();
    // Only the view moved (a zoom or a scroll step): costly strokes follow
    // it in a simpler form, and the picture is drawn in full once the view
    // has rested.
    const bool viewMoving = m_renderKey.document == key.document && m_renderKey.content == key.content &&
                            m_renderKey.changeCount == key.changeCount && !(m_renderKey == key);
    if (viewMoving)
        m_viewSettleTimer.StartOnce(kViewSettleMilliseconds);
    const bool settled = !m_viewSettleTimer.IsRunning();
    // Any new picture of a document that holds more drawing work than the
    // window's thread can do within its budget (a change of its content, of
    // the view, or both, as Resize Icon makes): the last picture stays up,
    // shown over the new view, while a worker makes the new one (the
    // overlays already show a change), so the keys that follow are answered
    // at once.
    const bool sameView = m_renderKey.zoom == key.zoom && m_renderKey.x == key.x && m_renderKey.y == key.y &&
                          m_renderKey.width == key.width && m_renderKey.height == key.height;
    const bool newPicture = m_renderKey.document == key.document && !(m_renderKey == key);
    const wxSize extent = DocumentPixelExtent();
    const bool costly = newPicture && m_render.IsOk() && PicturePredictedCostly();
    wxBitmap shownMeanwhile;
    if (costly && !sameView)
        shownMeanwhile = PictureOverNewView(m_render, {m_renderKey.x, m_renderKey.y, m_renderKey.width,
                                                       m_renderKey.height},
                                            m_renderExtent, area, extent);
    if (costly && (sameView || shownMeanwhile.IsOk())) {
        if (!sameView)
            m_render = std::move(shownMeanwhile);
        m_renderExtent = extent;
        m_renderKey = key;
        m_renderValid = true;
        m_renderStale = true;
        m_renderModelChanges = swsvg::EditedModelChangeCount();
        ++m_fullRenderGeneration;
        RequestFullRender(key);
        return true;
    }
    // A document with no picture to show meanwhile (not drawn yet, or
    // shown anew) whose content says its picture would hold the window past
    // its budget: the page shows while a worker makes the picture. Only
    // what the worker could not draw is drawn here.
    if (!m_fullRenderFailed && PicturePredictedCostly()) {
        m_renderKey = key;
        m_renderValid = true;
        m_renderStale = true;
        m_render = wxBitmap();
        m_renderModelChanges = swsvg::EditedModelChangeCount();
        ++m_fullRenderGeneration;
        RequestFullRender(key);
        return false;
    }
    m_renderKey = key;
    m_renderExtent = extent;
    m_renderValid = true;
    m_renderStale = false;
    m_render = wxBitmap();
    wxlunasvg::Bitmap bitmap(area.width, area.height);
    if (bitmap.isNull())
        return false;
    wxlunasvg::Document* model = m_document->GetElementModel();
    model->updateLayout();
    const unsigned long simplifiedBefore = swgfx::simplifiedStrokeCount();
    // The window's thread draws only what it can draw at once; at rest, a
    // picture it had to simplify is made in full by a worker.
    swgfx::setUnscopedStrokeWork(swgfx::kWindowStrokeWork);
    const auto renderStart = std::chrono::steady_clock::now();
    model->render(bitmap,
                  wxlunasvg::Matrix(m_zoom, 0, 0, m_zoom, static_cast<float>(-area.x), static_cast<float>(-area.y)));
    m_lastRenderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renderStart).count();
    m_renderCostKnown = true;
    swgfx::setUnscopedStrokeWork(swgfx::kMaxStrokeWork);
    m_renderModelChanges = swsvg::EditedModelChangeCount();
    m_renderSimplified = swgfx::simplifiedStrokeCount() != simplifiedBefore;
    m_renderSimplifiedInFull = false;
    ++m_fullRenderGeneration;
    if (m_renderSimplified && settled)
        RequestFullRender(key);
    else
        m_fullRenderShown = m_fullRenderGeneration;
    ++m_renderCount;
    m_largestRender = std::max<std::uint64_t>(m_largestRender, static_cast<std::uint64_t>(area.width) * area.height);
    m_render = CanvasBitmapFromRender(bitmap);
    return m_render.IsOk();
}

bool SvgCanvas::PicturePredictedCostly() const
{
    return HasDocument() && m_document->GetElementModel() && PredictedDrawWork() >= m_costlyDrawWork;
}

std::uint64_t SvgCanvas::PredictedDrawWork() const
{
    const wxlunasvg::Document* model = HasDocument() ? m_document->GetElementModel() : nullptr;
    if (!model)
        return 0;
    // One pass over the tree per edit, not per paint.
    const std::uint64_t changes = swsvg::EditedModelChangeCount();
    if (!m_drawWorkKnown || m_drawWorkDocument != model || m_drawWorkContent != m_contentGeneration ||
        m_drawWorkChanges != changes) {
        m_drawWork = wxlunasvg::PredictedDrawWork(*model);
        m_drawWorkDocument = model;
        m_drawWorkContent = m_contentGeneration;
        m_drawWorkChanges = changes;
        m_drawWorkKnown = true;
    }
    return m_drawWork;
}

void SvgCanvas::RequestFullRender(const RenderKey& key)
{
    FullRenderRequest request;
    request.generation = m_fullRenderGeneration;
    request.key = key;
    if (m_fullRenderBusy) {
        m_fullRenderQueued = std::move(request);
        return;
    }
    StartFullRender(std::move(request));
}

void SvgCanvas::StartFullRender(FullRenderRequest request)
{
    wxlunasvg::Document* source = m_document ? m_document->GetElementModel() : nullptr;
    if (!source || request.key.document != m_document.get())
        return;
    // The worker copies the tree: the window's thread only opens the copy.
    request.copy = swsvg::BeginModelCopy(*source);
    if (!m_fullRenderMailbox) {
        m_fullRenderMailbox = std::make_shared<FullRenderMailbox>();
        m_fullRenderMailbox->canvas = this;
    }
    m_fullRenderBusy = true;
    std::thread([mailbox = m_fullRenderMailbox, request = std::move(request)]() mutable {
        // The window's thread comes first: on a machine with one processor
        // free, the next key is answered before this picture is finished.
        // An edit of the window waits only for the node the copy is at.
        (void)swplatform::LowerCurrentThreadPriority();
        // The worker's own copy of the document, made here: after it nothing
        // touches the window or the model the window edits.
        std::unique_ptr<wxlunasvg::Document> model = request.copy->Take();
        const bool copyStopped = request.copy->Stopped();
        request.copy.reset();
        wxlunasvg::Bitmap bitmap(request.key.width, request.key.height);
        bool simplified = true;
        const auto renderStart = std::chrono::steady_clock::now();
        if (model && !bitmap.isNull()) {
            model->updateLayout();
            const unsigned long simplifiedBefore = swgfx::simplifiedStrokeCount();
            const float zoom = request.key.zoom;
            model->render(bitmap, wxlunasvg::Matrix(zoom, 0, 0, zoom, static_cast<float>(-request.key.x),
                                                    static_cast<float>(-request.key.y)));
            simplified = swgfx::simplifiedStrokeCount() != simplifiedBefore;
        } else {
            // Nothing was drawn: no picture rather than an empty one.
            bitmap = wxlunasvg::Bitmap();
        }
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renderStart).count();
        model.reset();
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        if (SvgCanvas* canvas = mailbox->canvas) {
            canvas->CallAfter([canvas, generation = request.generation, key = request.key,
                               bitmap = std::move(bitmap), simplified, milliseconds, copyStopped]() mutable {
                canvas->OnFullRenderDone(generation, key, std::move(bitmap), simplified, milliseconds, copyStopped);
            });
        }
    }).detach();
}

void SvgCanvas::OnFullRenderDone(std::uint64_t generation, const RenderKey& key, wxlunasvg::Bitmap bitmap,
                                 bool simplified, double milliseconds, bool copyStopped)
{
    m_fullRenderBusy = false;
    if (m_fullRenderQueued) {
        FullRenderRequest next = std::move(*m_fullRenderQueued);
        m_fullRenderQueued.reset();
        // Only the newest request is drawn; one for a picture since
        // replaced needs no copy.
        if (next.generation == m_fullRenderGeneration)
            StartFullRender(std::move(next));
    } else if (copyStopped && generation == m_fullRenderGeneration && m_renderValid && key == m_renderKey) {
        // The tree changed while the worker copied it, and no paint asked
        // for a newer picture (the change was put back, or nothing was
        // painted since): the picture is made of the tree as it is now.
        StartFullRender(FullRenderRequest{generation, key, nullptr});
        return;
    }
    if (copyStopped)
        return;
    // A document or view changed since is drawn by a newer request, or needs none.
    if (generation != m_fullRenderGeneration || !m_renderValid || !(key == m_renderKey))
        return;
    m_fullRenderShown = generation;
    if (m_renderStale && bitmap.isNull()) {
        // The worker could not draw the current content: the window's
        // thread draws it with the next paint.
        m_renderValid = false;
        m_renderCostKnown = true;
        m_fullRenderFailed = true;
        Refresh(false);
        return;
    }
    const bool wasStale = m_renderStale;
    m_renderStale = false;
    if (!bitmap.isNull())
        m_fullRenderFailed = false;
    if (!m_renderCostKnown && !bitmap.isNull()) {
        m_lastRenderMilliseconds = milliseconds;
        m_renderCostKnown = true;
    }
    if (!bitmap.isNull() && (!simplified || wasStale)) {
        m_render = CanvasBitmapFromRender(bitmap);
        m_renderSimplified = simplified;
        if (wasStale && m_freshPicture)
            CallAfter([this] {
                if (m_freshPicture && !m_renderStale)
                    m_freshPicture();
            });
    }
    if (simplified) {
        // Past what any render draws: the simplified picture stays, and is
        // named once per change.
        m_renderSimplifiedInFull = true;
        const std::pair<std::uint64_t, std::int32_t> content{m_contentGeneration, m_document->GetChangeCount()};
        if (content != m_simplifiedNoticeFor) {
            m_simplifiedNoticeFor = content;
            SetInfoMessage(_("The drawing is simplified: some strokes have too many joins to draw in full at this "
                             "zoom."));
        }
    }
    Refresh(false);
}

void SvgCanvas::OnViewSettled()
{
    if (m_renderSimplified && !m_renderSimplifiedInFull) {
        m_renderValid = false;
        Refresh(false);
    }
}

std::vector<wxlunasvg::SVGElement*> SvgCanvas::SelectableElements(bool includeHidden) const
{
    std::vector<wxlunasvg::SVGElement*> selected;
    if (!HasDocument())
        return selected;
    wxlunasvg::Document* model = m_document->GetElementModel();
    model->updateLayout();
    const EditorHost& host = CurrentEditorHost();
    // The top level only: a group stands for what it holds, so that Group,
    // Delete and the arrangements act on whole groups, never on a group and
    // its own children at once.
    const wxlunasvg::Node root(model->rootElement());
    if (!root.isElement())
        return selected;
    for (const wxlunasvg::Node& node : root.toElement().children()) {
        if (!node.isElement())
            continue;
        wxlunasvg::SVGElement* element = node.toElement().element();
        if (!element)
            continue;
        using wxlunasvg::ElementID;
        const ElementID kind = element->id();
        if (host.IsElementLocked(element) ||
            ((kind == ElementID::G || kind == ElementID::Svg) && host.HasLockedDescendant(element)))
            continue;
        if (!includeHidden) {
            if (element->isDisplayNone() || element->isVisibilityHidden())
                continue;
            if (element->isHiddenKind())
                continue;
        }
        selected.push_back(element);
    }
    return selected;
}

void SvgCanvas::SelectAll(bool includeHidden)
{
    const std::vector<wxlunasvg::SVGElement*> elements = SelectableElements(includeHidden);
    EditorHost& host = CurrentEditorHost();
    host.ClearSelection();
    // Through the editor selection too, so that the tools and the arrow keys
    // act on what Select All took.
    ReplaceCanvasSelection(elements);
    host.RefreshSelectionInfo();
    Refresh(false);
}

void SvgCanvas::SetWelcomeArtwork(const wxBitmap& artwork)
{
    m_welcomeArtwork = artwork;
    if (!HasDocument())
        Refresh(false);
}

void SvgCanvas::DrawWelcome(wxDC& dc, const CanvasPixelRect& visible)
{
    struct Row {
        wxString label;
        std::vector<wxString> keys;
        int command;
    };
    const Row rows[] = {{_("New Icon"), {wxS("Ctrl"), wxS("N")}, kCommandNew},
                        {_("Open File"), {wxS("Ctrl"), wxS("O")}, kCommandOpen},
                        {_("Open Recent"), {wxS("Ctrl"), wxS("R")}, kCommandShowRecents},
                        {_("Open Explorer"), {wxS("F5")}, kCommandShowExplorer}};
    const auto s = [this](int n) { return CanvasScaleForDpi(this, n); };
    m_welcomeHitAreas.clear();
    m_welcomeTexts.clear();
    // Client coordinates: the welcome is painted unscrolled.
    const int x0 = (visible.width - s(400)) / 2;
    const int y0 = (visible.height - s(380)) / 2 + s(30);
    const int side = s(150);
    if (m_welcomeArtwork.IsOk())
        dc.DrawBitmap(m_welcomeArtwork, x0, y0, true);
    wxFont regular = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    regular.SetPixelSize(wxSize(0, s(12)));
    wxFont bold = regular;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    // The dark pasteboard takes light text: grey (90, 90, 90) would all but
    // vanish on it.
    // Every text reads on what it is drawn on: the rows, the "+" and the
    // hint on the pasteboard, the keys' names on their caps.
    const wxColour pasteboard = PasteboardColour(m_dark);
    const wxColour keyFill = m_dark ? wxColour(64, 64, 64) : wxColour(220, 220, 220);
    const wxColour text =
        ReadableTextColour(m_dark ? wxColour(200, 200, 200) : wxColour(90, 90, 90), pasteboard);
    const wxColour hovered =
        ReadableTextColour(m_dark ? wxColour(120, 180, 255) : wxColour(20, 90, 200), pasteboard);
    const wxColour keyText = ReadableTextColour(text, keyFill);
    dc.SetFont(bold);
    const int labelHeight = dc.GetTextExtent(rows[0].label).GetHeight();
    dc.SetFont(regular);
    const int keyHeight = dc.GetTextExtent(wxS("Ctrl")).GetHeight();
    const int rowHeight = std::max(labelHeight + s(4), keyHeight + 2 * s(4));
    const int blockHeight = 3 * (labelHeight + s(20)) + rowHeight;
    int y = (side - blockHeight) / 2 + y0;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const bool hot = static_cast<int>(i) == m_hoveredWelcomeRow;
        dc.SetFont(bold);
        dc.SetTextForeground(hot ? hovered : text);
        const int labelWidth = dc.GetTextExtent(row.label).GetWidth();
        const int labelX = x0 + s(300) - labelWidth;
        dc.DrawText(row.label, labelX, y + s(4));
        dc.SetFont(regular);
        int kx = x0 + s(320);
        for (std::size_t k = 0; k < row.keys.size(); ++k) {
            const wxSize key = dc.GetTextExtent(row.keys[k]);
            const int boxWidth = key.GetWidth() + 2 * s(10);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(keyFill));
            dc.DrawRoundedRectangle(kx, y, boxWidth, keyHeight + 2 * s(4), s(4));
            dc.SetTextForeground(keyText);
            dc.DrawText(row.keys[k], kx + s(10), y + s(4));
            dc.SetTextForeground(text);
            if (k + 1 < row.keys.size()) {
                const int plusX = kx + boxWidth + s(10);
                dc.DrawText(wxS("+"), plusX, y + s(4));
                kx = plusX + dc.GetTextExtent(wxS("+")).GetWidth() + s(10);
            } else {
                kx += boxWidth + s(10);
            }
        }
        m_welcomeHitAreas.push_back({wxRect(labelX, y, std::max(0, kx - s(10) - labelX), rowHeight), row.command});
        wxString keys;
        for (const wxString& key : row.keys)
            keys += (keys.empty() ? wxString() : wxString(wxS("+"))) + key;
        m_welcomeTexts.emplace_back(row.label, keys);
        y += labelHeight + s(20);
    }
    dc.SetTextForeground(text);
    const wxString hint = _("Drop your file here or double-click to open");
    const int hintWidth = dc.GetTextExtent(hint).GetWidth();
    dc.DrawText(hint, x0 + (s(400) - hintWidth) / 2, y0 + side + s(55));
}

}  // namespace sw

// The canvas's help and info pop-ups, the cursor label, and the overlays
// painted over the document: selection frame, zoom rectangle and the tool's
// own drawing.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "platform/ui/AccessibleWindow.h"
#include "svg/document/ElementCopy.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// Info messages disappear this long after they were set.
constexpr long kInfoMessageLifetimeMs = 3000;

const wxFont& CanvasLabelFont()
{
    static const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    return font;
}

bool PopupDarkAppearance() { return CurrentSettings().effectiveAppearance == 2; }

wxSize MeasureLabel(wxWindow* window, const wxString& text)
{
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(window));
    if (!gc)
        return wxSize();
    gc->SetFont(CanvasLabelFont(), *wxBLACK);
    double w = 0, h = 0;
    gc->GetTextExtent(text, &w, &h);
    return wxSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

}  // namespace

// A borderless pop-up over the canvas that paints one message itself.
class CanvasMessagePopup : public wxPopupWindow {
public:
    explicit CanvasMessagePopup(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CanvasMessagePopup::OnPaint, this);
    }
    wxString text;

protected:
    virtual void PaintMessage(wxGraphicsContext* gc) = 0;

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        if (gc)
            PaintMessage(gc.get());
    }
};

// Shows a hint about the current gesture near the bottom of the canvas.
class HelpMessagePopupWindow : public CanvasMessagePopup {
public:
    using CanvasMessagePopup::CanvasMessagePopup;

private:
    void PaintMessage(wxGraphicsContext* gc) override
    {
        const int s10 = CanvasScaleForDpi(this, 10), s6 = CanvasScaleForDpi(this, 6), s4 = CanvasScaleForDpi(this, 4);
        gc->SetFont(CanvasLabelFont(), *wxWHITE);
        double tw = 0, th = 0;
        gc->GetTextExtent(text, &tw, &th);
        const double w = 2 * s10 + tw, h = 2 * s6 + th;
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(PopupDarkAppearance() ? wxColour(46, 46, 46) : wxColour(186, 186, 186)));
        gc->DrawRectangle(0, 0, w, h);
        const SettingColour& tint = CurrentSettings().helpTooltipsColor;
        gc->SetBrush(wxBrush(wxColour(tint.red, tint.green, tint.blue).ChangeLightness(85)));
        gc->DrawRoundedRectangle(0, 0, w, h, 6);
        const bool rtl = GetLayoutDirection() == wxLayout_RightToLeft;
        gc->DrawText(text, rtl ? w - s10 - tw : s10, s4);
    }
};

// Shows a short message near the top of the canvas: a confirmation with a
// check mark, a warning with an exclamation mark.
class InfoMessagePopupWindow : public CanvasMessagePopup {
public:
    using CanvasMessagePopup::CanvasMessagePopup;
    bool warning = false;

private:
    void PaintMessage(wxGraphicsContext* gc) override
    {
        const bool dark = PopupDarkAppearance();
        const int s10 = CanvasScaleForDpi(this, 10), s6 = CanvasScaleForDpi(this, 6), s5 = CanvasScaleForDpi(this, 5),
                  s16 = CanvasScaleForDpi(this, 16), s20 = CanvasScaleForDpi(this, 20),
                  s28 = CanvasScaleForDpi(this, 28);
        gc->SetFont(CanvasLabelFont(), dark ? wxColour(240, 240, 240) : wxColour(20, 20, 20));
        double tw = 0, th = 0;
        gc->GetTextExtent(text, &tw, &th);
        const double w = 2 * s10 + tw + s20, h = 2 * s6 + th;
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(dark ? wxColour(46, 46, 46) : wxColour(186, 186, 186)));
        gc->DrawRectangle(0, 0, w, h);
        gc->SetBrush(wxBrush(dark ? wxColour(10, 10, 10) : wxColour(255, 255, 255)));
        gc->DrawRoundedRectangle(0, 0, w, h, 6);
        const bool rtl = GetLayoutDirection() == wxLayout_RightToLeft;
        const double ix = rtl ? w - s6 - s16 : s6, iy = s5;
        if (warning) {
            // An amber disc with a white exclamation mark.
            gc->SetBrush(wxBrush(wxColour(0xE0, 0x8A, 0x00)));
            gc->DrawEllipse(ix, iy, s16, s16);
            gc->SetPen(wxPen(*wxWHITE, std::max(1, s16 / 7)));
            gc->StrokeLine(ix + s16 * 0.5, iy + s16 * 0.22, ix + s16 * 0.5, iy + s16 * 0.58);
            gc->StrokeLine(ix + s16 * 0.5, iy + s16 * 0.74, ix + s16 * 0.5, iy + s16 * 0.78);
            gc->DrawText(text, rtl ? w - s28 - tw : s28, s6);
            return;
        }
        // The check-mark disc: a green gradient with a white tick.
        gc->SetBrush(gc->CreateLinearGradientBrush(ix + s16 * 0.28, iy + s16 * 0.12, ix + s16 * 0.72, iy + s16 * 0.88,
                                                   wxColour(0x33, 0xC4, 0x81), wxColour(0x11, 0x7D, 0x43)));
        gc->DrawEllipse(ix, iy, s16, s16);
        gc->SetPen(wxPen(*wxWHITE, std::max(1, s16 / 8)));
        wxPoint2DDouble tick[] = {
            {ix + s16 * 0.28, iy + s16 * 0.52}, {ix + s16 * 0.44, iy + s16 * 0.68}, {ix + s16 * 0.74, iy + s16 * 0.36}};
        gc->StrokeLines(3, tick);
        gc->DrawText(text, rtl ? w - s28 - tw : s28, s6);
    }
};

wxLongLong SvgCanvas::InfoClockNow() const { return m_infoClock ? m_infoClock() : wxGetUTCTimeMillis(); }

void SvgCanvas::SetHelpMessage(const wxString& text)
{
    if (text == m_helpMessage)
        return;
    m_helpMessage = text;
    UpdateHelpMessagePopup();
}

void SvgCanvas::SetInfoMessage(const wxString& text, bool warning)
{
    if (text == m_infoMessage && warning == m_infoWarning)
        return;
    m_infoMessage = text;
    m_infoWarning = warning;
    m_infoTime = InfoClockNow();
    UpdateInfoMessagePopup();
}

void SvgCanvas::SetCursorMessage(const wxString& text, const floatPoint& at)
{
    m_cursorMessage = text == wxS("0.00 x 0.00") ? wxString() : text;
    m_cursorAnchor = {at.x + 8.f / m_zoom, at.y + 35.f / m_zoom};
}

void SvgCanvas::UpdateHelpMessagePopup()
{
    if (!m_showHelpMessage || m_helpMessage.empty()) {
        if (m_helpPopup)
            m_helpPopup->Hide();
        return;
    }
    if (!m_helpPopup)
        m_helpPopup = new HelpMessagePopupWindow(this);
    m_helpPopup->SetLayoutDirection(GetLayoutDirection());
    m_helpPopup->text = m_helpMessage;
    m_helpPopup->Refresh();
    const wxSize text = MeasureLabel(this, m_helpMessage);
    if (text.GetWidth() > 0 || text.GetHeight() > 0)
        m_helpPopup->SetSize(2 * CanvasScaleForDpi(this, 10) + text.GetWidth(),
                             2 * CanvasScaleForDpi(this, 6) + text.GetHeight());
    const wxSize client = GetClientSize();
    const wxSize popup = m_helpPopup->GetSize();
    int x = (client.GetWidth() - popup.GetWidth()) / 2;
    if (GetLayoutDirection() == wxLayout_RightToLeft)
        x = client.GetWidth() - x;
    const int y = client.GetHeight() - popup.GetHeight() - CanvasScaleForDpi(this, 10);
    m_helpPopup->Move(ClientToScreen(wxPoint(x, y)));
    m_helpPopup->Show();
}

namespace {

// An open menu (or another pop-up that holds the input) has the toolkit's
// grab. Looked up in the process, as the toolkit's headers do not bring
// GTK's.
bool MenuHoldsInput()
{
    using Current = void* (*)();
    static const auto current = reinterpret_cast<Current>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
    return current && current();
}

}  // namespace

void SvgCanvas::UpdateInfoMessagePopup()
{
    if (m_infoTime >= 0 && InfoClockNow() - m_infoTime >= kInfoMessageLifetimeMs)
        m_infoMessage.clear();
    if (m_infoMessage.empty()) {
        if (m_infoPopup)
            m_infoPopup->Hide();
        return;
    }
    // Never drawn over an open menu: the message steps aside and waits, its
    // time with it, and shows once the menu has closed (the window's timer
    // comes back).
    if (MenuHoldsInput()) {
        if (m_infoPopup)
            m_infoPopup->Hide();
        m_infoTime = InfoClockNow();
        return;
    }
    // A newer message replaces the one on show; the same one stays as it is.
    if (m_infoPopup && m_infoPopup->IsShown() && m_infoPopup->text == m_infoMessage &&
        m_infoPopup->warning == m_infoWarning)
        return;
    if (!m_infoPopup)
        m_infoPopup = new InfoMessagePopupWindow(this);
    m_infoPopup->SetLayoutDirection(GetLayoutDirection());
    m_infoPopup->text = m_infoMessage;
    m_infoPopup->warning = m_infoWarning;
    m_infoPopup->Refresh();
    const wxSize text = MeasureLabel(this, m_infoMessage);
    if (text.GetWidth() > 0 || text.GetHeight() > 0)
        m_infoPopup->SetSize(2 * CanvasScaleForDpi(this, 10) + text.GetWidth() + CanvasScaleForDpi(this, 20),
                             2 * CanvasScaleForDpi(this, 6) + text.GetHeight());
    const wxSize client = GetClientSize();
    int x = (client.GetWidth() - m_infoPopup->GetSize().GetWidth()) / 2;
    if (GetLayoutDirection() == wxLayout_RightToLeft)
        x = client.GetWidth() - x;
    m_infoPopup->Move(ClientToScreen(wxPoint(x, CanvasScaleForDpi(this, 10))));
    // The pop-up takes no focus: a screen reader hears it as a notification,
    // as it shows. It is named first, so that what is heard then is its own
    // text and not the one it showed before.
    swplatform::AnnounceNotification(*m_infoPopup, m_infoMessage.utf8_string());
    m_infoPopup->Show();
}

wxString SvgCanvas::ShownHelpPopupText() const
{
    return m_helpPopup && m_helpPopup->IsShown() ? m_helpPopup->text : wxString();
}

wxString SvgCanvas::ShownInfoPopupText() const
{
    return m_infoPopup && m_infoPopup->IsShown() ? m_infoPopup->text : wxString();
}

bool SvgCanvas::ShownInfoPopupIsWarning() const { return m_infoPopup && m_infoPopup->IsShown() && m_infoPopup->warning; }

bool SvgCanvas::SelectionBox(float& x, float& y, float& width, float& height) const
{
    x = y = width = height = 0.f;
    if (!HasDocument())
        return false;
    // The box follows the selected elements and the window's trees alone:
    // with both as they were (the frame is drawn at every paint), the box
    // found last stands, without a pass over the selection.
    KnownSelectionBox& known = m_knownSelectionBox;
    const std::uint64_t changes = swsvg::EditedModelChangeCount();
    const std::uint64_t elements = GetEditorSelection().ElementsRevision();
    if (!known.valid || known.document != m_document.get() || known.changes != changes || known.elements != elements) {
        known = KnownSelectionBox{m_document.get(), changes, elements, true};
        if (CanvasHasSelection()) {
            GetSelectionBoundsWithFlag(known.x, known.y, known.width, known.height);
            known.any = std::isfinite(known.x) && std::isfinite(known.y) && std::isfinite(known.width) &&
                        std::isfinite(known.height);
            if (!known.any)
                known.x = known.y = known.width = known.height = 0.f;
        }
    }
    if (!known.any)
        return false;
    x = known.x, y = known.y, width = known.width, height = known.height;
    return true;
}

void SvgCanvas::ContinueOverlayLater()
{
    m_overlayPending = true;
    if (m_overlayContinueQueued)
        return;
    m_overlayContinueQueued = true;
    // After the events already waiting: a key pressed meanwhile is answered
    // before the picture grows.
    CallAfter([this] {
        m_overlayContinueQueued = false;
        Refresh(false);
    });
}

void SvgCanvas::DrawOverlays(wxDC& dc, const CanvasPixelRect& visible, int originX, int originY)
{
    if (!HasDocument())
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    gc->Translate(originX, originY);
    m_overlayArea = {-originX, -originY, visible.width, visible.height};
    m_overlayPending = false;
    m_overlayDeadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double, std::milli>(m_overlayBudgetMilliseconds));
    const SettingColour& helper = CurrentSettings().drawingHelperSelectColor;
    const wxColour helperColour(helper.red, helper.green, helper.blue);

    float x = 0, y = 0, w = 0, h = 0;
    // Editing points shows the points, not the box that scales and rotates.
    const bool pointTool = m_tool && m_tool->ToolId() == kToolDirectSelection;
    if (pointTool)
        DrawSelectedPathPoints(*gc, true);
    else if (m_showSelectionFrame && SelectionBox(x, y, w, h)) {
        gc->SetPen(wxPen(helperColour, 1));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawRectangle(x * m_zoom, y * m_zoom, w * m_zoom, h * m_zoom);
        const double half = 3.5;
        gc->SetBrush(*wxWHITE_BRUSH);
        const double xs[] = {x, x + w / 2, x + w};
        const double ys[] = {y, y + h / 2, y + h};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1)
                    continue;
                gc->DrawRectangle(xs[column] * m_zoom - half, ys[row] * m_zoom - half, 2 * half, 2 * half);
            }
    }
    if (m_tool && !m_zoomArea)
        m_tool->Draw(*gc);
    if (m_zoomArea && m_zoomDragging) {
        gc->SetPen(wxPen(helperColour, 1, wxPENSTYLE_DOT));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        const float left = std::min(m_zoomStart.x, m_zoomEnd.x), top = std::min(m_zoomStart.y, m_zoomEnd.y);
        gc->DrawRectangle(left * m_zoom, top * m_zoom, std::fabs(m_zoomEnd.x - m_zoomStart.x) * m_zoom,
                          std::fabs(m_zoomEnd.y - m_zoomStart.y) * m_zoom);
    }
    if (m_showCursorMessage && !m_cursorMessage.empty()) {
        gc->SetFont(CanvasLabelFont(), *wxWHITE);
        double tw = 0, th = 0;
        gc->GetTextExtent(m_cursorMessage, &tw, &th);
        const double lx = m_cursorAnchor.x * m_zoom, ly = m_cursorAnchor.y * m_zoom;
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(wxColour(40, 40, 40, 220)));
        gc->DrawRoundedRectangle(lx - 4, ly - 2, tw + 8, th + 4, 3);
        gc->DrawText(m_cursorMessage, lx, ly);
    }
}

}  // namespace sw

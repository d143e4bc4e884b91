/*
 * Shows the icon's image scaled inside a scrolled area, under a header with a mode switch, a zoom
 * choice and two tools. UpdatePreview fetches the source bitmap through the callbacks in
 * m_sources, RenderPreview scales it into m_previewBitmap and sizes the scrolled area, and the
 * paint handler draws the result centred. A new zoom or mode repeats just the scaling, because the
 * source bitmap is kept. Mode, zoom and background are stored in the settings as they change and
 * read back by the constructor. While an Explorer preview is active, export, dragging out and the
 * hover hint are off.
 */
#include "editor/panels/PixelPreviewPanel.h"

#include <algorithm>
#include <cmath>

#include <wx/aui/auibar.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/window.h>
#include <wx/wrapsizer.h>

#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/panels/PreviewDragFile.h"
#include "editor/panels/PreviewDragOut.h"
#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/PanelColours.h"
#include "ui/FocusRing.h"
#include "ui/FileUriList.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfacePalette.h"
#include "ui/QuorvelToolBarArtProvider.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// The line under the pane's header: drawn, never a stop of the keyboard.
class PreviewSeparator final : public wxWindow {
public:
    PreviewSeparator(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize)
        : wxWindow(parent, id, position, size)
    {
        // The toolkit's widget is made able to take the focus before the
        // window's own answer is asked: a screen reader would meet a
        // nameless focusable panel.
        SetCanFocus(false);
    }
    bool AcceptsFocus() const override { return false; }
};

// A circle whose lower right half is filled.
const char* const kBackgroundIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" opacity=\"1\">"
    "<circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/>"
    "<path d=\"M17.66 6.34A8 8 0 0 1 6.34 17.66Z\" fill=\"#000000\"/></svg>";
// An open tray with an arrow going up out of it.
const char* const kExportIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" opacity=\"1\">"
    "<path d=\"M4 14v5h16v-5\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>"
    "<path d=\"M12 15V4M8 8l4-4 4 4\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" "
    "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>";

int RoundHalfAway(double value)
{
    // Halves go away from zero: 25 pixels at 50% are 12.5 and become 13.
    return static_cast<int>(std::lround(value));
}

void UpdateSettings(const std::function<void(Settings&)>& change)
{
    // Starts from a fresh copy of the current settings, so the fields that the callback leaves
    // alone keep their values when the whole object is stored back.
    Settings settings = CurrentSettings();
    change(settings);
    SetCurrentSettings(settings);
}

wxString ZoomText(int percent)
{
    // This text is also the key by which FindString looks up a zoom in the choice, so entries and
    // lookups must both be formatted here.
    return wxString::Format("%d%%", percent);
}

// Enlarged pixels: each target pixel takes the source pixel under its centre,
// so a whole-number zoom gives equal blocks (the toolkit's own nearest
// sampling drifts by a pixel at ratios like 3).
wxImage ScaleNearest(const wxImage& source, int width, int height)
{
    const int w0 = source.GetWidth();
    const int h0 = source.GetHeight();
    // At 100% or less there are no enlarged blocks to keep equal, so the toolkit's sampling will
    // do.
    if (width <= w0 && height <= h0)
        return source.Scale(width, height, wxIMAGE_QUALITY_NEAREST);
    // The false skips clearing the new pixels, since the loops below write each of them.
    wxImage scaled(width, height, false);
    const bool alpha = source.HasAlpha();
    // Allocates the alpha plane, which has to exist before GetAlpha can return a buffer to write
    // to.
    if (alpha)
        scaled.SetAlpha();
    const unsigned char* from = source.GetData();
    const unsigned char* fromAlpha = alpha ? source.GetAlpha() : nullptr;
    unsigned char* to = scaled.GetData();
    unsigned char* toAlpha = alpha ? scaled.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
        // The integer form of (y + 0.5) * h0 / height. Enlarging 2 rows to 6, y = 2 gives 5 * 2 /
        // 12 = 0 and y = 3 gives 7 * 2 / 12 = 1, so each source row fills three target rows. The
        // 64-bit factors keep the products from overflowing an int.
        const int sy = std::min(h0 - 1, static_cast<int>((2LL * y + 1) * h0 / (2LL * height)));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(w0 - 1, static_cast<int>((2LL * x + 1) * w0 / (2LL * width)));
            // Both are pixel indices: colour takes three bytes per pixel, while alpha lies in a
            // separate plane with one byte per pixel.
            const std::size_t s = static_cast<std::size_t>(sy) * w0 + sx;
            const std::size_t t = static_cast<std::size_t>(y) * width + x;
            to[3 * t] = from[3 * s];
            to[3 * t + 1] = from[3 * s + 1];
            to[3 * t + 2] = from[3 * s + 2];
            if (alpha)
                toAlpha[t] = fromAlpha[s];
        }
    }
    return scaled;
}

}  // namespace

int ParsePreviewZoom(const wxString& text)
{
    // Reads "150%" as 150. The whole remaining text must be a decimal number, so an empty text or
    // "12.5%" falls back to 100.
    wxString digits = text;
    digits.Replace(wxS("%"), wxString());
    long value = 0;
    if (!digits.ToLong(&value, 10))
        return 100;
    // Clamped while still a long, so a huge number cannot wrap when narrowed: "5000%" gives 1000
    // and "20%" gives 50.
    return static_cast<int>(std::clamp<long>(value, 50, 1000));
}

wxBitmap ScalePreviewBitmap(const wxBitmap& source, int scalePercent, bool vectorMode,
                             const std::function<wxBitmap(int, int)>& vector)
{
    if (!source.IsOk())
        return wxBitmap();
    const double k = scalePercent / 100.0;
    // A 17 pixel wide source at 250% is 42.5 and becomes 43. The lower bound of 1 keeps a tiny
    // source at a small percentage from ending up with no pixels.
    const int width = std::max(1, RoundHalfAway(source.GetWidth() * k));
    const int height = std::max(1, RoundHalfAway(source.GetHeight() * k));
    // Vector mode first asks the callback to draw at the target size. If there is no callback, or
    // it returns an invalid bitmap, the source bitmap is scaled smoothly further down.
    if (vectorMode && vector) {
        wxBitmap rendered = vector(width, height);
        if (rendered.IsOk())
            return rendered;
    }
    const wxImage image = source.ConvertToImage();
    if (!vectorMode)
        return wxBitmap(ScaleNearest(image, width, height));
    return wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_HIGH));
}

std::function<void(wxWindow*, const wxString&)>& PixelPreviewPanel::DragRunner()
{
    // Returned by reference, so a caller can put another runner in place of this one. DoDragDrop
    // returns once the drag has ended, which is why the data and the drop source can live on the
    // stack.
    static std::function<void(wxWindow*, const wxString&)> runner = [](wxWindow* source, const wxString& path) {
        FileUriListDataObject data({WxToPathBytes(path)});
        wxDropSource drop(data, source);
        drop.DoDragDrop(wxDrag_CopyOnly);
    };
    return runner;
}

PixelPreviewPanel::PixelPreviewPanel(wxWindow* parent, PreviewSources sources)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")),
      m_sources(std::move(sources))
{
    const Settings& settings = CurrentSettings();
    // The background is one of these two colours, and other methods compare it with m_dark to
    // learn which one is on.
    m_background = settings.previewPanelDarkBackground ? m_dark : m_light;
    // A stored value outside the range is pulled in here, to the same limits that SetScalePercent
    // applies.
    m_scalePercent = std::clamp(settings.previewPanelScalePercent, 50, 1000);
    // In this setting true means vector mode, here and in the places that write it.
    m_vectorMode = settings.previewPanelPixelMode;
    // Two copies of the mode: m_modeFlag is bound to the switch, m_vectorMode is what the
    // rendering reads. They have to start out equal.
    m_modeFlag = m_vectorMode;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Has to come before UpdatePreview, so that the scrolled area exists when the first bitmap is
    // sized and shown.
    BuildUi();
    UpdatePreview();
}

void PixelPreviewPanel::BuildUi()
{
    SetBackgroundColour(ThemePanelBackgroundColour());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxPanel(this, wxID_ANY);
    header->SetBackgroundColour(ThemePanelBackgroundColour());
    // A narrow pane moves the tools under the switch rather than cutting
    // them off.
    auto* row = new wxWrapSizer(wxHORIZONTAL, 0);
    const wxString left = _("Pixel");
    const wxString right = _("Vector");
    // Measured from both labels in the interface font, so longer translations widen the switch.
    const int width = GetTextWidth(left, this, GetThemedUiFont()) + GetTextWidth(right, this, GetThemedUiFont()) +
                      ScaleForDpi(46);
    m_mode = new qvToggleButton(header, kPreviewModeSwitch, left, right, wxSize(width, ScaleForDpi(20)));
    m_mode->SetOn(m_modeFlag);
    // Ties the switch to m_modeFlag, from which OnModeSwitch takes the new mode. The panel owns
    // the flag and must keep it as long as the switch lives.
    m_mode->BindFlag(&m_modeFlag);
    m_mode->SetBackgroundColour(ThemePanelBackgroundColour());
    m_mode->Bind(wxEVT_BUTTON, &PixelPreviewPanel::OnModeSwitch, this);
    row->Add(m_mode, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, ScaleForDpi(2));
    m_zoom = new qvThemedChoice(header, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(76), ScaleForDpi(22)),
                                wxArrayString());
    ApplyThemedComboItemHeight(m_zoom);
    m_zoom->Bind(wxEVT_CHOICE, &PixelPreviewPanel::OnZoomChoice, this);
    // Both event types lead to the same handler. Should one choice send both, the second would
    // just set the same zoom again.
    m_zoom->Bind(wxEVT_COMBOBOX, &PixelPreviewPanel::OnZoomChoice, this);
    // Filled before the best size is asked for below, because that size depends on the entries.
    FillZoomChoice();
    // Its usual size, or what its widest zoom needs at the desktop's text
    // size where that is more.
    const wxSize zoomNeed = m_zoom->GetBestSize();
    m_zoom->SetMinSize(wxSize(std::max(ScaleForDpi(76), zoomNeed.x), std::max(ScaleForDpi(22), zoomNeed.y)));
    // Room on both sides too: last in its row, the box keeps clear of the
    // pane's edge.
    row->Add(m_zoom, 0, wxALIGN_CENTER_VERTICAL | wxALL, ScaleForDpi(3));
    m_toolBar = new wxAuiToolBar(header, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(50), ScaleForDpi(22)),
                                 wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_HORIZONTAL);
    m_toolBar->SetBackgroundColour(ThemePanelBackgroundColour());
    // The tool bar takes ownership of the art provider.
    m_toolBar->SetArtProvider(new QuorvelToolBarArtProvider);
    const struct {
        int id;
        const char* svg;
        wxItemKind kind;
        wxString shortHelp, longHelp;
    } tools[] = {
        {kPreviewBackgroundTool, kBackgroundIconSvg, wxITEM_CHECK, _("Toggle Background (light/dark)"),
         _("Toggle the Icon Preview Background Color (light/dark)")},
        {kPreviewExportTool, kExportIconSvg, wxITEM_NORMAL, _("Export to Bitmap (Ctrl+F3)"),
         _("Export the Icon as Bitmap (PNG, BMP, ICO...)")},
    };
    for (const auto& tool : tools) {
        wxString svg = wxString::FromUTF8(tool.svg);
        ThemeIconSvg(svg);
        // Derived from the SVG after it has been themed, so the disabled picture follows the theme
        // too.
        wxString disabled = svg;
        MakeDisabledIconSvg(disabled);
        m_toolBar->AddTool(tool.id, wxString(), MakeSvgBitmapBundle(svg, 20, 20), MakeSvgBitmapBundle(disabled, 20, 20),
                           tool.kind, tool.shortHelp, tool.longHelp, nullptr);
    }
    m_toolBar->ToggleTool(kPreviewBackgroundTool, m_background == m_dark);
    // Lays out the tools added so far. The best size read below would not account for them
    // otherwise.
    m_toolBar->Realize();
    swplatform::MakeAccessibleToolBar(*m_toolBar, _("Preview tools").utf8_string());
    m_toolBar->SetMinSize(m_toolBar->GetBestSize());
    m_toolBar->Bind(wxEVT_TOOL, &PixelPreviewPanel::OnBackgroundTool, this, kPreviewBackgroundTool);
    m_toolBar->Bind(wxEVT_TOOL, &PixelPreviewPanel::OnExportTool, this, kPreviewExportTool);
    row->Add(m_toolBar, 0, wxALIGN_CENTER_VERTICAL);
    header->SetSizer(row);
    sizer->Add(header, 0, wxEXPAND);

    auto* separator = new PreviewSeparator(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    separator->SetBackgroundColour(ThemeSeparatorColour());
    sizer->Add(separator, 0, wxEXPAND);

    m_area = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    // wxAutoBufferedPaintDC in the paint handler needs this style, as the handler fills the whole
    // background itself.
    m_area->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The name is given as a function, not as a text, because it depends on m_previewUnavailable,
    // which changes with the previewed file.
    swplatform::MakeAccessibleControl(*m_area, swplatform::AccessibleRole::Canvas, [this] {
        return (m_previewUnavailable ? _("Preview unavailable") : _("Icon preview")).utf8_string();
    });
    m_area->Bind(wxEVT_PAINT, &PixelPreviewPanel::OnAreaPaint, this);
    RepaintWhenFocusMoves(*m_area);
    m_area->Bind(wxEVT_SIZE, &PixelPreviewPanel::OnAreaSize, this);
    m_area->Bind(wxEVT_LEFT_DOWN, &PixelPreviewPanel::OnAreaMouseDown, this);
    m_area->Bind(wxEVT_LEFT_UP, &PixelPreviewPanel::OnAreaMouseUp, this);
    m_area->Bind(wxEVT_MOTION, &PixelPreviewPanel::OnAreaMouseMove, this);
    m_area->Bind(wxEVT_MOUSE_CAPTURE_LOST, &PixelPreviewPanel::OnAreaCaptureLost, this);
    m_area->Bind(wxEVT_ENTER_WINDOW, &PixelPreviewPanel::OnAreaEnter, this);
    m_area->Bind(wxEVT_LEAVE_WINDOW, &PixelPreviewPanel::OnAreaLeave, this);
    m_area->Bind(wxEVT_CONTEXT_MENU, &PixelPreviewPanel::OnViewContextMenu, this);
    sizer->Add(m_area, 1, wxEXPAND);
    SetSizer(sizer);
}

void PixelPreviewPanel::FillZoomChoice()
{
    m_zoom->Clear();
    for (int step : kPreviewZoomSteps)
        m_zoom->Append(ZoomText(step));
    // A zoom between the steps is not found, and selecting wxNOT_FOUND leaves the choice without a
    // selection.
    const int index = m_zoom->FindString(ZoomText(m_scalePercent));
    m_zoom->SetSelection(index);
}

void PixelPreviewPanel::UpdatePreview()
{
    // Once an Explorer preview is found unavailable it stays so through later updates and the
    // pixel source is not asked again, until SetExplorerPreview sets the state anew.
    if (m_explorerPreview && m_previewUnavailable) {
        m_sourceBitmap = wxBitmap();
    } else if (m_sources.pixels) {
        m_sourceBitmap = m_sources.pixels();
        // Outside Explorer mode an empty bitmap leaves the flag alone, and the area then reads "No
        // preview" instead of "Preview unavailable".
        if (m_explorerPreview)
            m_previewUnavailable = !m_sourceBitmap.IsOk();
    }
    RenderPreview();
    if (m_area)
        m_area->Refresh();
}

void PixelPreviewPanel::RenderPreview()
{
    m_previewBitmap = ScalePreviewBitmap(m_sourceBitmap, m_scalePercent, m_vectorMode, m_sources.vector);
    // Must follow the scaling: ImageOrigin centres the bitmap in the virtual size, so a size left
    // from the previous bitmap would misplace the new one.
    SetAreaVirtualSize();
}

void PixelPreviewPanel::SetAreaVirtualSize()
{
    if (!m_area)
        return;
    const wxSize client = m_area->GetClientSize();
    if (!m_previewBitmap.IsOk()) {
        // Without a bitmap the virtual size equals the visible one, so nothing scrolls. The
        // minimum of 1 covers an area that has no size yet.
        m_area->SetVirtualSize(std::max(1, client.x), std::max(1, client.y));
        return;
    }
    m_area->SetScrollRate(8, 8);
    // The 16 extra pixels leave a margin of 8 on each side. A 320 pixel image in a 200 pixel wide
    // area gets 336 and starts at 8; in a 500 pixel area it gets 500 and starts at 90.
    m_area->SetVirtualSize(std::max(m_previewBitmap.GetWidth() + 16, client.x),
                           std::max(m_previewBitmap.GetHeight() + 16, client.y));
}

void PixelPreviewPanel::OnAreaSize(wxSizeEvent& event)
{
    // Skipped so that the scrolled window still does its own work on a size change.
    event.Skip();
    SetAreaVirtualSize();
}

wxPoint PixelPreviewPanel::ImageOrigin() const
{
    // The result is in unscrolled coordinates. The paint handler and the press test both use it,
    // so the spot that can be dragged matches what is drawn.
    const wxSize virtualSize = m_area->GetVirtualSize();
    return wxPoint((virtualSize.x - m_previewBitmap.GetWidth()) / 2, (virtualSize.y - m_previewBitmap.GetHeight()) / 2);
}

void PixelPreviewPanel::OnAreaPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_area);
    // Moves the drawing origin by the scroll offset. From here on coordinates are unscrolled, and
    // view is the top left corner of the visible part.
    m_area->DoPrepareDC(dc);
    const wxSize client = m_area->GetClientSize();
    const wxSize virtualSize = m_area->GetVirtualSize();
    const wxPoint view = m_area->CalcUnscrolledPosition(wxPoint(0, 0));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_background));
    // Covers the virtual area as well as the client area, since the paint style leaves no
    // background drawn beforehand.
    dc.DrawRectangle(0, 0, std::max(client.x, virtualSize.x), std::max(client.y, virtualSize.y));
    if (m_previewBitmap.IsOk()) {
        dc.DrawBitmap(m_previewBitmap, ImageOrigin(), true);
        if (m_hoverHint) {
            wxFont font = GetFont();
            if (font.GetPointSize() > 7)
                font.SetPointSize(font.GetPointSize() - 1);
            dc.SetFont(font);
            const wxString hint = _("Drag & drop to export");
            const wxSize extent = dc.GetTextExtent(hint);
            // Adding view pins the hint to the visible part while the image scrolls: a 120 pixel
            // text in a 300 pixel area scrolled by 80 starts at 90 + 80 = 170.
            int x = (client.x - extent.x) / 2 + view.x;
            int y = client.y + view.y - ScaleForDpi(6) - extent.y;
            // In a pane too small for the text these bounds keep its start in sight and let the
            // end run out.
            x = std::max(x, view.x + ScaleForDpi(6));
            y = std::max(y, view.y + ScaleForDpi(6));
            // The weights add up to 1000, so the result stays within 0 to 255. White gives 255 and
            // gets the dark grey text, black gives 0 and gets the light one.
            const int luminance =
                (m_background.Red() * 299 + m_background.Green() * 587 + m_background.Blue() * 114) / 1000;
            dc.SetTextForeground(luminance >= 128 ? wxColour(90, 90, 90) : wxColour(170, 170, 170));
            dc.DrawText(hint, x, y);
        }
    } else {
        const wxString text = m_previewUnavailable ? _("Preview unavailable") : _("No preview");
        dc.SetFont(GetFont());
        dc.SetTextForeground(ReadableTextColour(wxColour(128, 128, 128), GetBackgroundColour()));
        const wxSize extent = dc.GetTextExtent(text);
        const int width = std::max(client.x, virtualSize.x);
        const int height = std::max(client.y, virtualSize.y);
        dc.DrawText(text, (width - extent.x) / 2, (height - extent.y) / 2);
    }
    // Where the keyboard is: a ring round the visible part.
    if (HoldsKeyboardFocus(*m_area))
        DrawFocusRing(*m_area, dc, wxRect(view, client), m_background);
}

void PixelPreviewPanel::SetScalePercent(int percent)
{
    // Clamped before the lambda captures it, so the stored setting is in range too.
    percent = std::clamp(percent, 50, 1000);
    m_scalePercent = percent;
    UpdateSettings([percent](Settings& s) { s.previewPanelScalePercent = percent; });
    const int index = m_zoom->FindString(ZoomText(percent));
    if (index != wxNOT_FOUND)
        m_zoom->SetSelection(index);
    RenderPreview();
    m_area->Refresh();
}

void PixelPreviewPanel::OnZoomChoice(wxCommandEvent&)
{
    SetScalePercent(ParsePreviewZoom(m_zoom->GetStringSelection()));
}

void PixelPreviewPanel::OnModeSwitch(wxCommandEvent&)
{
    // Relies on the switch having already written its new state to the bound m_modeFlag when the
    // event arrives.
    m_vectorMode = m_modeFlag;
    UpdateSettings([this](Settings& s) { s.previewPanelPixelMode = m_modeFlag; });
    RenderPreview();
    m_area->Refresh();
}

void PixelPreviewPanel::SetVectorMode(bool vector)
{
    // Choosing the current mode again neither writes the settings nor renders anew.
    if (m_modeFlag == vector && m_vectorMode == vector)
        return;
    m_modeFlag = vector;
    m_vectorMode = vector;
    UpdateSettings([vector](Settings& s) { s.previewPanelPixelMode = vector; });
    // A change from the context menu does not pass through the switch, so its display is brought
    // into line here.
    m_mode->SetOn(vector);
    m_mode->Refresh();
    RenderPreview();
    m_area->Refresh();
}

void PixelPreviewPanel::OnBackgroundTool(wxCommandEvent& event)
{
    // For a check tool the event carries the state after the click.
    const bool checked = event.IsChecked();
    m_background = checked ? m_dark : m_light;
    UpdateSettings([checked](Settings& s) { s.previewPanelDarkBackground = checked; });
    UpdatePreview();
}

void PixelPreviewPanel::SetDarkBackground(bool dark)
{
    UpdateSettings([dark](Settings& s) { s.previewPanelDarkBackground = dark; });
    m_background = dark ? m_dark : m_light;
    // ToggleTool changes the button's look without sending a tool event, so OnBackgroundTool does
    // not run and the setting and colour are handled here.
    m_toolBar->ToggleTool(kPreviewBackgroundTool, dark);
    m_toolBar->Refresh();
    if (!m_explorerPreview)
        UpdatePreview();
}

void PixelPreviewPanel::OnExportTool(wxCommandEvent&)
{
    // Repeats the effect of the disabled tool, because this method is also called directly from
    // the context menu.
    if (m_explorerPreview)
        return;
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top)
        return;
    // The export itself is left to the top-level window, which receives the request as the menu
    // command with this id. ProcessEvent returns after the handlers have run.
    wxCommandEvent command(wxEVT_MENU, kCommandExportBitmap);
    command.SetEventObject(this);
    top->GetEventHandler()->ProcessEvent(command);
}

void PixelPreviewPanel::SetExplorerPreview(bool active, bool unavailable)
{
    if (active) {
        m_explorerPreview = true;
        m_previewUnavailable = unavailable;
        m_toolBar->EnableTool(kPreviewExportTool, false);
        if (unavailable) {
            m_sourceBitmap = wxBitmap();
        } else if (m_sources.pixels) {
            // Even when the caller reports a preview as available, an empty bitmap from the source
            // turns it into an unavailable one.
            m_sourceBitmap = m_sources.pixels();
            m_previewUnavailable = !m_sourceBitmap.IsOk();
        }
        RenderPreview();
        m_area->Refresh();
        m_toolBar->Refresh();
        return;
    }
    // Both flags are cleared before UpdatePreview, which tests them to decide whether to ask the
    // source.
    m_explorerPreview = false;
    m_previewUnavailable = false;
    m_toolBar->EnableTool(kPreviewExportTool, true);
    m_toolBar->Refresh();
    UpdatePreview();
}

void PixelPreviewPanel::OnViewContextMenu(wxContextMenuEvent& event)
{
    if (!m_area)
        return;
    wxPoint at = event.GetPosition();
    // A context menu opened from the keyboard has no position, so the pointer's place is used.
    if (at == wxDefaultPosition)
        at = wxGetMousePosition();
    // The popup call below expects coordinates relative to the scrolled area, while the event
    // gives screen coordinates.
    at = m_area->ScreenToClient(at);
    wxMenu menu;
    auto* mode = new wxMenu;
    const int pixelId = wxWindow::NewControlId();
    const int vectorId = wxWindow::NewControlId();
    mode->AppendRadioItem(pixelId, _("Pixel"))->Check(!m_vectorMode);
    mode->AppendRadioItem(vectorId, _("Vector"))->Check(m_vectorMode);
    menu.AppendSubMenu(mode, _("Preview Mode"));
    auto* scale = new wxMenu;
    // Pairs the fresh menu id of each step with its percentage, for setting the check marks and
    // for finding the step that was chosen.
    std::vector<std::pair<int, int>> scaleIds;
    for (int step : kPreviewZoomSteps) {
        const int id = wxWindow::NewControlId();
        scaleIds.emplace_back(id, step);
        scale->AppendRadioItem(id, ZoomText(step));
    }
    // Radio groups check their first item; no step is checked at a zoom
    // between the steps.
    for (const auto& [id, step] : scaleIds)
        scale->Check(id, step == m_scalePercent);
    menu.AppendSubMenu(scale, _("Scale"));
    menu.AppendCheckItem(kPreviewBackgroundTool, _("Dark Background"))->Check(m_background == m_dark);
    if (!m_explorerPreview) {
        menu.AppendSeparator();
        menu.Append(kPreviewExportTool, _("Export to Bitmap..."));
    }
    // Returns the chosen id instead of sending a menu event. A dismissed menu gives wxID_NONE,
    // which matches none of the branches, so nothing changes.
    const int chosen = m_area->GetPopupMenuSelectionFromUser(menu, at);
    if (chosen == pixelId) {
        SetVectorMode(false);
    } else if (chosen == vectorId) {
        SetVectorMode(true);
    } else if (chosen == kPreviewBackgroundTool) {
        SetDarkBackground(m_background != m_dark);
    } else if (chosen == kPreviewExportTool) {
        // The handler ignores its event, so an empty one is enough.
        wxCommandEvent command;
        OnExportTool(command);
    } else {
        for (const auto& [id, step] : scaleIds)
            if (chosen == id)
                SetScalePercent(step);
    }
}

void PixelPreviewPanel::OnAreaMouseDown(wxMouseEvent& event)
{
    event.Skip();
    m_dragArmed = false;
    if (m_explorerPreview || !m_previewBitmap.IsOk())
        return;
    // The image's place is unscrolled, so the pointer has to be converted before the two are
    // compared. With the area scrolled down by 80, a click at y = 10 tests y = 90.
    const wxPoint at = m_area->CalcUnscrolledPosition(event.GetPosition());
    if (!wxRect(ImageOrigin(), m_previewBitmap.GetSize()).Contains(at))
        return;
    m_dragArmed = true;
    // Kept in client coordinates, as the move handler compares it with plain event positions.
    m_press = event.GetPosition();
    // With the mouse captured, moves and the release still arrive after the pointer has left the
    // area. The test avoids a second capture, which would need a second release.
    if (!m_area->HasCapture())
        m_area->CaptureMouse();
}

void PixelPreviewPanel::OnAreaMouseMove(wxMouseEvent& event)
{
    event.Skip();
    if (!m_dragArmed || !event.LeftIsDown())
        return;
    const wxPoint at = event.GetPosition();
    // A shift of less than 3 pixels on both axes still counts as a click: (2, 2) does nothing, (3,
    // 0) starts the drag.
    if (std::abs(at.x - m_press.x) < 3 && std::abs(at.y - m_press.y) < 3)
        return;
    // Disarmed and released before the drag starts, since the drag takes over the mouse and
    // further moves must not start a second one.
    m_dragArmed = false;
    if (m_area->HasCapture())
        m_area->ReleaseMouse();
    StartDragOut();
}

void PixelPreviewPanel::OnAreaMouseUp(wxMouseEvent& event)
{
    m_dragArmed = false;
    if (m_area->HasCapture())
        m_area->ReleaseMouse();
    event.Skip();
}

void PixelPreviewPanel::OnAreaCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone at this point, so there is nothing to release. The toolkit
    // expects a window that captures the mouse to handle this event.
    m_dragArmed = false;
}

std::string PixelPreviewPanel::PrepareDragFile()
{
    std::string name, text;
    // An empty result means there is nothing to drag: no document source, a source that declines,
    // or an empty text.
    if (!m_sources.document || !m_sources.document(name, text) || text.empty())
        return {};
    return WritePreviewDragFile(PreviewDragFolder(), name, text);
}

void PixelPreviewPanel::StartDragOut()
{
    const std::string path = PrepareDragFile();
    if (path.empty())
        return;
    // Flag and path are valid just while the runner works, so a runner put in place of the default
    // must not return before its drag is over.
    g_previewDragActive = true;
    g_previewDragPath = PathBytesToWx(path);
    DragRunner()(m_area, g_previewDragPath);
    g_previewDragActive = false;
    g_previewDragPath.clear();
    // If the pointer is still over the area after the drop, the hint stays away until it leaves.
    // Otherwise an enter event following the drag would bring it straight back.
    m_hintSuppressed = wxRect(m_area->GetClientSize()).Contains(m_area->ScreenToClient(wxGetMousePosition()));
    if (m_hoverHint) {
        m_hoverHint = false;
        m_area->Refresh();
    }
}

void PixelPreviewPanel::OnAreaEnter(wxMouseEvent& event)
{
    event.Skip();
    // The hint appears just where a drag could start: there is an image and no Explorer preview.
    // An enter event with the hint already showing causes no repaint.
    if (!m_explorerPreview && m_previewBitmap.IsOk() && !m_hintSuppressed && !m_hoverHint) {
        m_hoverHint = true;
        m_area->Refresh(false);
    }
}

void PixelPreviewPanel::OnAreaLeave(wxMouseEvent& event)
{
    event.Skip();
    if (m_hoverHint) {
        m_hoverHint = false;
        m_area->Refresh();
    }
    // Leaving ends the suppression set after a drag, so the next entry shows the hint again.
    m_hintSuppressed = false;
}

}  // namespace sw

/*
 * Shows the element library in a popup: a header, a search field, one notebook tab per group of
 * SVG elements and a wrapped grid of clickable tiles. RebuildPages makes the tabs,
 * LoadSelectedPage and PopulatePage fill just the current one, and a search or a change of icon
 * style empties them all and fills the current one again. A click on a tile is checked by a guard
 * taken from the owner, then queued on the application so that the insertion outlives the popup.
 * Page vectors and element groups share their indexes, and the keyboard focus must leave a page
 * before its controls are destroyed.
 */
#include "editor/panels/ElementLibraryPopup.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfacePalette.h"
#include "ui/PanelColours.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// Unscaled sizes that go through ScaleForDpi where they are used: at 150% the popup asks for 645
// by 810 pixels. PopupAt may still widen it to the sizer's minimum or shrink it to the display.
constexpr int kPopupWidth = 430;
constexpr int kPopupHeight = 540;

// Both icons stroke with currentColor, which InkSvg swaps for the ink of the current appearance
// before they are rendered. A fixed colour here would not follow that appearance.
const char* const kFolderIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><g fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\" stroke-miterlimit=\"10\"><path "
    "d=\"M21,9v8c0,1.7,-1.3,3,-3,3H5c-1.7,0,-3,-1.3,-3,-3V6c0,-1.7,1.3,-3,3,-3h4.2c.5,0,1.1,.2,1.4,.6l1.9,1.8c.4,.4,"
    ".9,.6,1.4,.6H18C19.7,6,21,7.3,21,9zM2.4,8h7c.4,0,.8,-.1,1.1,-.3l2,-1.3c.3,-.2,.7,-.3,1.1,-.3H15\"/></g></svg>";
const char* const kCloseIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"2.2\" stroke-linecap=\"round\" d=\"M6 6L18 18M18 6L6 18\"/></svg>";

bool Dark()
{
    return EffectiveAppearance() == kAppearanceDark;
}

// Works on its own copy of the text, so the caller's SVG keeps its placeholder and can be inked
// again after the appearance changes. Replace is case-sensitive, hence the two spellings.
wxString InkSvg(wxString svg)
{
    const wxString ink = Dark() ? wxS("#ffffff") : wxS("#000000");
    svg.Replace(wxS("currentColor"), ink);
    svg.Replace(wxS("currentcolor"), ink);
    return svg;
}

// Created on first use and kept until the program ends, so previews survive the closing of a popup
// and are shared by later ones. Nothing removes an entry.
std::map<std::string, wxBitmap>& PreviewCache()
{
    static std::map<std::string, wxBitmap> cache;
    return cache;
}

std::size_t& RenderCount()
{
    static std::size_t count = 0;
    return count;
}

// A group's page only holds its tiles. The toolkit lets a container that
// holds focusable children take the focus itself, and focuses it on the way
// to them: a screen reader would meet a nameless panel. It never does here.
class ElementPage final : public wxScrolledWindow {
public:
    explicit ElementPage(wxWindow* parent)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxCLIP_CHILDREN,
                           wxS("panel"))
    {
        SetCanFocus(false);
    }
    // Drops its argument, so a call that asks for true still leaves the page unable to take the
    // focus.
    void SetCanFocus(bool) override { wxScrolledWindow::SetCanFocus(false); }
};

// Adds a message to a page in place of tiles. The text is wrapped on screen, while its accessible
// name stays a single line.
void AddPaletteMessage(wxWindow* page, wxSizer* sizer, const wxString& text, const wxFont& font)
{
    if (!page || !sizer)
        return;
    auto* label = new wxStaticText(page, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    if (font.IsOk())
        label->SetFont(font);
    // Heard as one text, however the screen breaks it into lines.
    wxString spoken = text;
    spoken.Replace(wxS("\n"), wxS(" "));
    swplatform::SetAccessibleName(*label, spoken.utf8_string());
    label->SetBackgroundColour(ThemePanelBackgroundColour());
    label->SetForegroundColour(ThemeTextColour());
    const int margin = ScaleForDpi(14);
    sizer->Add(label, 0, wxALL, margin);
    // Wrapped to the page's width once the page has its size, and again as
    // that width changes: before its first layout a page is a few pixels
    // wide, which would leave one word (or one character) a line.
    const wxWindowID id = label->GetId();
    // The label is looked up by id at each call instead of being held by pointer: PopulatePage and
    // ResetPages destroy it with the sizer's contents, while the size handler below stays bound to
    // the page. Wrapping starts from the original text, so old line breaks do not pile up.
    const auto wrap = [page, id, text, margin]() {
        auto* shown = dynamic_cast<wxStaticText*>(page->FindWindow(id));
        const int width = page->GetClientSize().x - 2 * margin;
        // Before the first layout a page 20 pixels wide would give 20 - 28 = -8 at 100% scaling,
        // and the label is left as it is. A page 400 wide gives 372 and is wrapped.
        if (!shown || width < ScaleForDpi(120))
            return;
        const wxString wrapped = sw::WrappedText(*shown, text, width);
        // Unchanged lines end the work here, so a size event brought on by the new layout does not
        // set the label and lay the page out over and over.
        if (wrapped == shown->GetLabel())
            return;
        shown->SetLabel(wrapped);
        page->Layout();
        if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(page))
            scrolled->FitInside();
    };
    wrap();
    page->Bind(wxEVT_SIZE, [wrap](wxSizeEvent& event) {
        wrap();
        event.Skip();
    });
}

// To be called after a page's contents change: Layout places the children, and FitInside then
// takes the scrollable area from the sizer, so the scroll bars match what is there now.
void FitPage(wxScrolledWindow* page)
{
    page->Layout();
    page->FitInside();
    page->Refresh();
}

// Repaints `window` when it takes or loses the focus, so that its focus mark
// follows.
void RepaintOnFocusChange(wxWindow& window)
{
    for (const auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
        window.Bind(type, [&window](wxFocusEvent& event) {
            // The event is skipped after the repaint so that the toolkit's own focus handling
            // still runs.
            window.Refresh();
            event.Skip();
        });
}

// Keeps `hovered` in step with the pointer over `window`, repainting it on
// each change.
void TrackHover(wxWindow& window, bool& hovered)
{
    window.Bind(wxEVT_ENTER_WINDOW, [&window, &hovered](wxMouseEvent& event) {
        hovered = true;
        window.Refresh();
        event.Skip();
    });
    window.Bind(wxEVT_LEAVE_WINDOW, [&window, &hovered](wxMouseEvent& event) {
        hovered = false;
        window.Refresh();
        event.Skip();
    });
}

// A tile of fixed size that paints itself and shows a hand over it.
void MakeFixedTile(wxWindow& tile, const wxSize& size)
{
    // Equal minimum and maximum sizes keep a sizer from stretching or squeezing the tile. The
    // paint background style goes with the buffered paint DC the tiles draw with, which needs the
    // whole area painted by the handler.
    tile.SetMinSize(size);
    tile.SetMaxSize(size);
    tile.SetBackgroundStyle(wxBG_STYLE_PAINT);
    tile.SetCursor(wxCursor(wxCURSOR_HAND));
}

// The pane's background, and under the pointer a rounded highlight `inset`
// inside the tile.
void PaintTileBackground(wxDC& dc, const wxRect& rect, bool hovered, const wxColour& lightHighlight, int inset,
                         int radius)
{
    // The plain background covers the whole tile first, so the corners outside the rounded
    // highlight show the pane's colour. With an inset of 2, a tile of 64 by 58 gets a highlight of
    // 60 by 54.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ThemePanelBackgroundColour()));
    dc.DrawRectangle(rect);
    if (!hovered)
        return;
    dc.SetBrush(wxBrush(Dark() ? wxColour(58, 63, 72) : lightHighlight));
    dc.DrawRoundedRectangle(wxRect(rect).Deflate(inset), radius);
}

}  // namespace

// The handler reads the theme colour at each erase, so a window repainted after a change of
// appearance takes the new colour without being set up again. It does not skip the event, so the
// default erase does not paint over it. A null window is ignored.
void ApplyPaletteBackground(wxWindow* window)
{
    if (!window)
        return;
    window->SetBackgroundColour(ThemePanelBackgroundColour());
    window->SetBackgroundStyle(wxBG_STYLE_ERASE);
    window->Bind(wxEVT_ERASE_BACKGROUND, [window](wxEraseEvent& event) {
        wxDC* dc = event.GetDC();
        if (!dc)
            return;
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(wxBrush(ThemePanelBackgroundColour()));
        dc->DrawRectangle(wxRect(window->GetClientSize()));
    });
}

void SetPaletteSearchHint(wxSearchCtrl* search, const wxString& hint)
{
    if (search)
        search->SetDescriptiveText(hint);
}

// Variant 1 uses the line drawing when the element has one with a path, and the filled drawing in
// every other case. An empty or unreadable file gives an invalid bitmap, for which the tile draws
// a question mark.
wxBitmap GetElementPreviewBitmap(const SwPredefinedElement& element, int variant)
{
    const std::string& path =
        variant == 1 && element.hasLineVariant && !element.linePath.empty() ? element.linePath : element.filledPath;
    // The ink colour is part of the rendered pixels, so each path has one entry per appearance:
    // a/star.svg is kept under a/star.svg|dark and a/star.svg|light. A change of appearance
    // therefore misses the cache once and does not show the wrong ink.
    const std::string key = path + (Dark() ? "|dark" : "|light");
    const auto found = PreviewCache().find(key);
    if (found != PreviewCache().end())
        return found->second;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // This return comes before the cache is written, so a file that could not be read is tried
    // again at the next call. It does not count as a render either.
    if (text.str().empty())
        return wxBitmap();
    ++RenderCount();
    const wxBitmap bitmap = RenderSvgToBitmap(InkSvg(wxString::FromUTF8(text.str())), 48, 48, 0);
    PreviewCache()[key] = bitmap;
    return bitmap;
}

std::size_t ElementPreviewRenderCount()
{
    return RenderCount();
}

namespace {

// The search field's background is the border colour where the text reads
// on it; where it does not (the light appearance's grey), it is lightened
// or darkened, away from the text, until the text does.
wxColour ReadableSearchBackground(const wxColour& border, const wxColour& text)
{
    if (ContrastRatio(text, border) >= kMinimumTextContrast)
        return border;
    // Picks the end that contrasts more with the text: black text moves the background towards
    // white, white text towards black.
    const wxColour away = ContrastRatio(text, *wxWHITE) >= ContrastRatio(text, *wxBLACK) ? *wxWHITE : *wxBLACK;
    // Goes up one percent at a time and stops at the first mix that reads, which keeps the result
    // as near to the border colour as the contrast allows. If no step reaches the minimum, the
    // pure white or black is used.
    for (int percent = 1; percent <= 100; ++percent) {
        const wxColour step = MixColours(border, away, percent);
        if (ContrastRatio(text, step) >= kMinimumTextContrast)
            return step;
    }
    return away;
}

}  // namespace

// A small self-painted button for the header. Mouse, keyboard and accessible press all run the
// same action; an empty action is allowed and leaves mouse and key events to the toolkit.
PaletteIconButton::PaletteIconButton(wxWindow* parent, const wxString& iconSvg, const wxString& toolTip,
                                     std::function<void()> action)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(24), ScaleForDpi(24)),
              wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_icon(iconSvg), m_action(std::move(action))
{
    MakeFixedTile(*this, wxSize(ScaleForDpi(24), ScaleForDpi(24)));
    SetToolTip(toolTip);
    SetName(toolTip);
    SetLabel(toolTip);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxRect rect(GetClientSize());
        PaintTileBackground(dc, rect, m_hovered, wxColour(222, 230, 242), ScaleForDpi(1), ScaleForDpi(4));
        const int side = ScaleForDpi(16);
        // Rendered from the SVG at each paint, unlike the cached tile previews, so the ink and the
        // size follow the current appearance and scaling.
        const wxBitmap icon = RenderSvgToBitmap(InkSvg(m_icon), side, side, 0);
        if (icon.IsOk())
            dc.DrawBitmap(icon, (rect.width - side) / 2, (rect.height - side) / 2, true);
        if (sw::HoldsKeyboardFocus(*this)) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(ThemeTextColour(), 1, wxPENSTYLE_DOT));
            dc.DrawRectangle(wxRect(rect).Deflate(ScaleForDpi(1)));
        }
    });
    TrackHover(*this, m_hovered);
    RepaintOnFocusChange(*this);
    // Space and Return press the focused button, as a click does.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // The popup's OnCharHook sees keys first and passes Space and Return on when no tile has
        // the focus, which is how they arrive here. HasAnyModifiers counts Shift too, so
        // Shift+Return does not press the button.
        const int key = event.GetKeyCode();
        if (m_action && !event.HasAnyModifiers() &&
            (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
            m_action();
            return;
        }
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (m_action)
            m_action();
        else
            event.Skip();
    });
    swplatform::MakeAccessibleControl(
        *this, swplatform::AccessibleRole::PushButton, [this] { return GetLabel().utf8_string(); }, wxTRANSLATE("press"),
        [this] {
            if (m_action)
                m_action();
        });
}

// One element in the grid, painted from the preview it is given. It decides nothing about
// insertion: clicks go to the palette's OnTileClicked with the state of Shift, and Return and
// Space reach the same method through the palette's OnCharHook.
InsertVectorElementPalette::ElementTile::ElementTile(InsertVectorElementPalette* palette, wxWindow* parent,
                                                     const SwPredefinedElement& element, int variant,
                                                     const wxBitmap& preview)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(64), ScaleForDpi(58)),
              wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_palette(palette), m_element(element), m_variant(variant), m_preview(preview)
{
    MakeFixedTile(*this, wxSize(ScaleForDpi(64), ScaleForDpi(58)));
    const wxString name = wxString::FromUTF8(element.name);
    SetName(name);
    SetLabel(name);
    wxString tip = name + "\n" + wxString::FromUTF8(element.fileName);
    // An element without a line drawing still appears when line icons are chosen, shown with its
    // filled one, and the tooltip says so.
    if (variant == 1)
        tip += "\n" + (element.hasLineVariant ? _("Line variant") : _("Line uses filled SVG fallback"));
    SetToolTip(tip);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxRect rect(GetClientSize());
        PaintTileBackground(dc, rect, m_hovered, wxColour(190, 218, 255), ScaleForDpi(2), ScaleForDpi(5));
        if (m_preview.IsOk()) {
            // At 100% scaling the tile is 64 by 58, so the side is min(58 - 10, 64 - 12) = 48, the
            // size previews are rendered at, and the bitmap is drawn as it is. At 150% it is
            // min(87 - 15, 96 - 18) = 72 and the preview is scaled up.
            const int side = std::min(rect.height - ScaleForDpi(10), rect.width - ScaleForDpi(12));
            wxBitmap picture = m_preview;
            if (side > 0 && (picture.GetWidth() != side || picture.GetHeight() != side))
                picture = wxBitmap(picture.ConvertToImage().Scale(side, side, wxIMAGE_QUALITY_HIGH));
            dc.DrawBitmap(picture, (rect.width - picture.GetWidth()) / 2, (rect.height - picture.GetHeight()) / 2,
                          true);
        } else {
            wxFont font = GetFont();
            font.SetPixelSize(wxSize(0, ScaleForDpi(26)));
            dc.SetFont(font);
            dc.SetTextForeground(ThemeTextColour());
            const wxSize extent = dc.GetTextExtent(wxS("?"));
            dc.DrawText(wxS("?"), (rect.width - extent.x) / 2, (rect.height - extent.y) / 2);
        }
        if (sw::HoldsKeyboardFocus(*this)) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(ThemeTextColour(), 1, wxPENSTYLE_DOT));
            dc.DrawRectangle(wxRect(rect).Deflate(ScaleForDpi(2)));
        }
    });
    TrackHover(*this, m_hovered);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        m_palette->OnTileClicked(m_element, event.ShiftDown());
    });
    RepaintOnFocusChange(*this);
    // Pressed on the bus as by a plain click.
    swplatform::MakeAccessibleControl(
        *this, swplatform::AccessibleRole::PushButton, [this] { return GetLabel().utf8_string(); }, wxTRANSLATE("press"),
        [this] { m_palette->OnTileClicked(m_element, false); });
}

// One choice for the whole program, so a new popup opens with the icon style last used. m_lineFlag
// is the popup's own copy, tied to the switch; OnLineSwitch carries it back here, and page loading
// reads only this value.
bool& InsertVectorElementPalette::LineChoice()
{
    static bool line = false;
    return line;
}

// Builds the controls but no pages. Neither this constructor nor PopupAt fills the notebook;
// RebuildPages does.
InsertVectorElementPalette::InsertVectorElementPalette(wxWindow* parent, std::shared_ptr<ElementLibraryOwner> owner)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE | wxCLIP_CHILDREN | wxPU_CONTAINS_CONTROLS),
      m_owner(std::move(owner))
{
    ApplyPaletteBackground(this);
    SetName(wxS("Element Library"));
    SetLabel(_("Element Library"));
    BuildUi();
}

// Queued steps hold a weak reference to this flag and test it before they touch the popup, so one
// that runs after the destruction leaves its members alone.
InsertVectorElementPalette::~InsertVectorElementPalette()
{
    *m_alive = false;
}

void InsertVectorElementPalette::BuildUi()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* title = new wxStaticText(this, wxID_ANY, _("Element Library"), wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, wxS("staticText"));
    if (m_owner && m_owner->HeadingFont().IsOk())
        title->SetFont(m_owner->HeadingFont());
    // With a minimum width of zero the title gives way first: it ends in an ellipsis where a long
    // translation would otherwise push the popup wider.
    title->SetMinSize(wxSize(0, -1));
    title->SetBackgroundColour(ThemePanelBackgroundColour());
    title->SetForegroundColour(ThemeTextColour());
    header->Add(title, 1, wxALIGN_CENTER_VERTICAL);
    const wxString filled = _("Filled");
    // "Line" is also the line tool and element: the switch's word has a
    // context of its own (icons drawn with lines, against filled ones).
    const wxString line = wxGETTEXT_IN_CONTEXT("icon style", "Line");
    // Measures both words, not just the one in use, so the switch has room for either in any
    // translation and need not change its width when flipped.
    const int width =
        GetTextWidth(filled, this, GetThemedUiFont()) + GetTextWidth(line, this, GetThemedUiFont()) + ScaleForDpi(48);
    m_lineFlag = LineChoice();
    m_switch = new qvToggleButton(this, wxID_ANY, filled, line, wxSize(width, ScaleForDpi(20)));
    m_switch->SetOn(m_lineFlag);
    m_switch->BindFlag(&m_lineFlag);
    m_switch->SetBackgroundColour(ThemePanelBackgroundColour());
    m_switch->Bind(wxEVT_BUTTON, &InsertVectorElementPalette::OnLineSwitch, this);
    header->Add(m_switch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForDpi(4));
    // The title is the popup's, not the switch's: the switch says what it
    // switches by itself.
    swplatform::TieLabel(*title, nullptr);
    swplatform::UntieToolkitLabels(*m_switch);
    m_folderButton = new PaletteIconButton(this, wxString::FromUTF8(kFolderIconSvg),
                                           _("Open Element Library in Explorer"), [this] { OpenLibraryFolder(); });
    header->Add(m_folderButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForDpi(6));
    m_closeButton = new PaletteIconButton(this, wxString::FromUTF8(kCloseIconSvg), _("Close"), [this] { CloseAndReturnFocus(); });
    header->Add(m_closeButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForDpi(6));
    sizer->Add(header, 0, wxEXPAND | wxALL, ScaleForDpi(10));

    m_search = new wxSearchCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                wxDefaultValidator, wxS("searchCtrl"));
    m_search->SetName(wxS("Search elements"));
    m_search->SetBackgroundColour(ReadableSearchBackground(ThemeBorderColour(), ThemeTextColour()));
    m_search->SetForegroundColour(ThemeTextColour());
    SetPaletteSearchHint(m_search, _("Search by name or filename"));
    // The width may shrink to whatever the sizer gives, but the height stays the control's natural
    // one.
    m_search->SetMinSize(wxSize(0, m_search->GetBestSize().y));
    m_search->ShowCancelButton(false);
    m_search->Bind(wxEVT_TEXT, &InsertVectorElementPalette::OnSearchText, this);
    m_search->Bind(wxEVT_SEARCH_CANCEL, [this](wxCommandEvent&) { ClearSearch(); });
    // Return in the search field is taken and does nothing, as the list already follows each
    // change of the text.
    m_search->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
    sizer->Add(m_search, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(10));

    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN, wxS("notebook"));
    m_notebook->SetMinSize(wxSize(1, 1));
    ApplyPaletteBackground(m_notebook);
    // The row of group tabs says whose groups it holds.
    swplatform::SetAccessibleName(*m_notebook, _("Element Library").utf8_string());
    // Adding and selecting pages in RebuildPages also raises this event; the flag keeps those from
    // queueing loads, since RebuildPages loads the selected page itself. Otherwise the load waits
    // until the notebook has finished its switch, because it destroys and creates controls inside
    // the page.
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        if (!m_rebuilding)
            CallAfter([this] { LoadSelectedPage(); });
        event.Skip();
    });
    sizer->Add(m_notebook, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(10));

    m_footer = new wxStaticText(this, wxID_ANY, _("Shift-click inserts without closing the palette."),
                                wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    if (m_owner && m_owner->InterfaceFont().IsOk())
        m_footer->SetFont(m_owner->InterfaceFont());
    m_footer->SetBackgroundColour(ThemePanelBackgroundColour());
    m_footer->SetForegroundColour(ThemeTextColour());
    m_footer->SetMinSize(wxSize(0, -1));
    sizer->Add(m_footer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(10));

    SetSizer(sizer);
    SetMinSize(wxSize(1, 1));
    SetSize(wxSize(ScaleForDpi(kPopupWidth), ScaleForDpi(kPopupHeight)));
    Bind(wxEVT_CHAR_HOOK, &InsertVectorElementPalette::OnCharHook, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        UpdateFooterWrap();
        event.Skip();
    });
    m_lineFlag = LineChoice();
    m_switch->SetOn(m_lineFlag);
    m_switch->Refresh();
}

// Opens the popup near `anchor`, kept inside one display. Without an owner, or when the owner
// gives no guard, it does not open at all, since no tile could insert anything. `fromBar` and
// `barTool` are kept for ReturnFocus.
void InsertVectorElementPalette::PopupAt(const wxPoint& anchor, const wxPoint& displayPoint, wxWindow* focusBefore,
                                         wxAuiToolBar* fromBar, int barTool)
{
    m_guard = m_owner ? m_owner->CaptureInsertionGuard() : std::function<bool()>();
    if (!m_guard)
        return;
    // A window inside the popup is not remembered: it is hidden once the popup closes and could
    // not take the focus back.
    m_focusBefore = focusBefore && focusBefore != this && !IsDescendant(focusBefore) ? focusBefore : nullptr;
    m_openedFromBar = fromBar;
    m_barTool = barTool;
    // Tries the display under the given point, then the parent's, then the first one, so a point
    // outside all screens still gives a usable area.
    int index = wxDisplay::GetFromPoint(displayPoint);
    if (index == wxNOT_FOUND && GetParent())
        index = wxDisplay::GetFromWindow(GetParent());
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // The sizer's minimum may widen the popup beyond its usual width, but the display's area has
    // the last word, and a size never falls below one pixel.
    const int width = std::max(1, std::min(area.width, std::max(ScaleForDpi(kPopupWidth), GetSizer()->GetMinSize().x)));
    const int height = std::max(1, std::min(area.height, ScaleForDpi(kPopupHeight)));
    // std::clamp needs its lower bound not to exceed the upper one, so a popup that fills the
    // display is put at the start. On an area from 0 to 1920, a popup 430 wide has 1490 pixels of
    // room, and an anchor at 1700 moves to 1490.
    const auto clampInto = [](int value, int start, int room) {
        return room < 1 ? start : std::clamp(value, start, start + room);
    };
    const int x = clampInto(anchor.x, area.x, area.width - width);
    const int y = clampInto(anchor.y, area.y, area.height - height);
    SetMaxSize(area.GetSize());
    SetSize(x, y, width, height);
    // Comes before Layout because the number of footer lines decides the footer's height, and with
    // it what is left for the notebook.
    UpdateFooterWrap();
    Layout();
    Popup(m_search);
    swplatform::SetAccessibleName(*this, _("Element Library").utf8_string());
    m_search->SetFocus();
    m_search->SelectAll();
    swplatform::AnnouncePopupFocus(*this);
    // Remembered so that LetGoOfTheFocus takes the announcement back when the popup closes, even
    // if no key was pressed.
    m_announcedFocus = true;
}

// The toolkit calls this when it closes the popup itself, not after a direct call of Dismiss. That
// is why CloseAndReturnFocus has to give the focus back on its own.
void InsertVectorElementPalette::OnDismiss()
{
    // Closed by its Escape or a click outside it: the click went to the
    // popup's grab, not to a window of its own, so the keyboard goes back
    // to where it came from.
    m_guard = nullptr;
    LetGoOfTheFocus();
    ReturnFocus();
}

// Clears both flags before it acts, so of several calls during one closing only the first reports
// the loss. `announced` is read beforehand because the || below would skip it whenever m_toldFocus
// is set, leaving it for the next closing.
void InsertVectorElementPalette::LetGoOfTheFocus()
{
    const bool announced = std::exchange(m_announcedFocus, false);
    if (std::exchange(m_toldFocus, false) || announced)
        swplatform::TellPopupFocus(*this, false);
}

// The loss of focus is reported while the popup is still shown, then the toolkit's own dismissal
// hides it. Code that calls this directly decides for itself where the focus goes.
void InsertVectorElementPalette::Dismiss()
{
    LetGoOfTheFocus();
    wxPopupTransientWindow::Dismiss();
}

void InsertVectorElementPalette::CloseAndReturnFocus()
{
    Dismiss();
    ReturnFocus();
}

// Prefers the toolbar the popup was opened from and falls back to the window that had the focus.
// Both are forgotten first, so a second call does nothing, and a target that is gone, hidden or
// disabled is passed over.
void InsertVectorElementPalette::ReturnFocus()
{
    wxAuiToolBar* bar = m_openedFromBar.get();
    wxWindow* before = m_focusBefore.get();
    m_openedFromBar = nullptr;
    m_focusBefore = nullptr;
    // The popup took the keys by a grab, so the window under it never lost
    // the focus and would not hear it come back: it is given back here.
    if (bar && bar->IsShownOnScreen() && bar->IsEnabled()) {
        swplatform::MarkToolBarTool(*bar, m_barTool);
        swplatform::GiveFocusBack(*bar);
    } else if (before && before->IsShownOnScreen() && before->IsEnabled()) {
        swplatform::GiveFocusBack(*before);
    }
}

// Throws all tabs away and makes one per group. The selected group is remembered by name, because
// its index may differ in the new list; if the name is gone, the first group is selected.
void InsertVectorElementPalette::RebuildPages()
{
    if (!m_notebook)
        return;
    wxString remembered;
    const int selected = m_notebook->GetSelection();
    if (selected != wxNOT_FOUND && selected < static_cast<int>(m_pages.size())) {
        remembered = m_notebook->GetPageText(static_cast<std::size_t>(selected));
        // Tab texts hold a doubled ampersand, as a single one would mark a shortcut key. A group
        // named A & B sits on its tab as A && B and must be turned back before names are compared.
        remembered.Replace(wxS("&&"), wxS("&"));
    }
    m_rebuilding = true;
    m_notebook->DeleteAllPages();
    m_pages.clear();
    m_pageSizers.clear();
    const std::vector<PredefinedElementGroup>& groups = GetPredefinedElementGroups(false);
    const auto makePage = [this] {
        auto* page = new ElementPage(m_notebook);
        page->SetScrollRate(8, 8);
        ApplyPaletteBackground(page);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        page->SetSizer(sizer);
        return std::make_pair(page, sizer);
    };
    // The message page is not added to m_pages, so its index has no group behind it.
    // LoadSelectedPage then finds it out of range and rebuilds, which gives the library another
    // look.
    if (groups.empty()) {
        auto [page, sizer] = makePage();
        m_notebook->AddPage(page, _("Element Library"), true);
        AddPaletteMessage(page, sizer,
                          wxString::Format(_("No elements found. Add SVG files to:\n%s"),
                                           wxString::FromUTF8(GetElementLibraryFolder())),
                          m_owner ? m_owner->InterfaceFont() : wxFont());
        FitPage(page);
        m_rebuilding = false;
        return;
    }
    std::size_t select = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        auto [page, sizer] = makePage();
        m_pages.push_back(page);
        m_pageSizers.push_back(sizer);
        wxString text = wxString::FromUTF8(groups[i].name);
        if (wxString::FromUTF8(groups[i].name) == remembered && !remembered.empty())
            select = i;
        text.Replace(wxS("&"), wxS("&&"));
        m_notebook->AddPage(page, text, false);
    }
    m_notebook->SetSelection(select);
    // Runs while m_rebuilding is still set: should the selection match no group, LoadSelectedPage
    // returns instead of calling this method again without end.
    LoadSelectedPage();
    m_rebuilding = false;
}

// Names the current group and icon style, for example Arrows|line. PopulatePage forms its key in
// the same way, and the two must stay alike or a group would never count as loaded. Empty when no
// group is selected.
std::string InsertVectorElementPalette::SelectedKey() const
{
    const int s = m_notebook ? m_notebook->GetSelection() : wxNOT_FOUND;
    const std::vector<PredefinedElementGroup>& groups = GetPredefinedElementGroups(false);
    if (s == wxNOT_FOUND || s >= static_cast<int>(m_pages.size()) || s >= static_cast<int>(groups.size()))
        return {};
    return groups[static_cast<std::size_t>(s)].name + (LineChoice() ? "|line" : "|filled");
}

// Fills the page of the selected tab. An index beyond any of the three lists means that tabs and
// groups no longer agree, and the pages are then rebuilt, unless a rebuild is already under way.
void InsertVectorElementPalette::LoadSelectedPage()
{
    const int s = m_notebook ? m_notebook->GetSelection() : wxNOT_FOUND;
    const std::vector<PredefinedElementGroup>& groups = GetPredefinedElementGroups(false);
    if (s == wxNOT_FOUND || s >= static_cast<int>(m_pages.size()) || s >= static_cast<int>(m_pageSizers.size()) ||
        s >= static_cast<int>(groups.size())) {
        if (!m_rebuilding)
            RebuildPages();
        return;
    }
    const auto i = static_cast<std::size_t>(s);
    PopulatePage(groups[i], m_pages[i], m_pageSizers[i]);
    FitPage(m_pages[i]);
}

// Replaces the contents of one page. There are three outcomes: a page that is not current is left
// empty until it is selected, a group not yet loaded in this icon style gets a placeholder, and
// any other gets its tiles.
void InsertVectorElementPalette::PopulatePage(const PredefinedElementGroup& group, wxScrolledWindow* page,
                                              wxBoxSizer* sizer)
{
    if (!page || !sizer)
        return;
    // Must come before Clear(true), which destroys the old tiles, one of which may hold the focus.
    HandFocusFrom(page);
    sizer->Clear(true);
    const int variant = LineChoice() ? 1 : 0;
    if (m_notebook->GetCurrentPage() != page) {
        FitPage(page);
        return;
    }
    const std::string key = group.name + (variant == 1 ? "|line" : "|filled");
    if (!m_loadedKeys.count(key)) {
        // The first showing paints a placeholder before the tiles are built.
        auto* placeholder =
            new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
        ApplyPaletteBackground(placeholder);
        placeholder->SetCanFocus(false);
        placeholder->SetMinSize(wxSize(1, 1));
        sizer->Add(placeholder, 1, wxEXPAND);
        FitPage(page);
        // One queued load is enough even if the tab changes meanwhile, as the load looks up the
        // selection when it runs.
        if (!m_loadScheduled) {
            m_loadScheduled = true;
            ScheduleLoadSelectedPage();
        }
        return;
    }
    auto* wrap = new wxWrapSizer(wxHORIZONTAL);
    sizer->Add(wrap, 0, wxEXPAND);
    int tiles = 0;
    // Previews are fetched only for elements that match the search, so a narrow search does not
    // render the rest of a large group.
    for (const SwPredefinedElement& element : group.elements) {
        if (!MatchesElementSearch(element.name, element.fileName, m_query.utf8_string()))
            continue;
        wrap->Add(new ElementTile(this, page, element, variant, GetElementPreviewBitmap(element, variant)), 0, wxALL,
                  ScaleForDpi(4));
        ++tiles;
    }
    if (tiles == 0)
        AddPaletteMessage(page, sizer,
                          m_query.empty() ? _("This folder does not contain SVG elements.")
                                          : _("No matching elements in this tab."),
                          m_owner ? m_owner->InterfaceFont() : wxFont());
    FitPage(page);
}

// Works in two queued steps. The first paints the placeholder at once with Update, and the second
// does the slow building of tiles; in a single step the page would stay unpainted until all
// previews were ready.
void InsertVectorElementPalette::ScheduleLoadSelectedPage()
{
    std::weak_ptr<bool> alive = m_alive;
    CallAfter([this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        const int s = m_notebook->GetSelection();
        if (s != wxNOT_FOUND && s < static_cast<int>(m_pages.size())) {
            m_pages[static_cast<std::size_t>(s)]->Refresh();
            m_pages[static_cast<std::size_t>(s)]->Update();
        }
        CallAfter([this, alive] {
            if (alive.expired() || !*alive.lock())
                return;
            // Cleared before loading, so that the load can queue another one if it needs to. The
            // key goes in before LoadSelectedPage as well: without it PopulatePage would put up
            // the placeholder and queue this again, round after round.
            m_loadScheduled = false;
            const std::string key = SelectedKey();
            if (!key.empty())
                m_loadedKeys.insert(key);
            LoadSelectedPage();
        });
    });
}

// Empties every page, since the tiles of hidden tabs also belong to the old search or icon style.
// The caller then loads the selected page; the others are filled when their tab is chosen. The
// loop counts on RebuildPages adding pages and sizers in pairs.
void InsertVectorElementPalette::ResetPages()
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        HandFocusFrom(m_pages[i]);
        m_pageSizers[i]->Clear(true);
        m_pages[i]->Scroll(0, 0);
        FitPage(m_pages[i]);
    }
}

void InsertVectorElementPalette::OnSearchText(wxCommandEvent&)
{
    // Stored before the pages are loaded, because PopulatePage filters by m_query and not by the
    // field.
    m_query = m_search->GetValue();
    m_search->ShowCancelButton(!m_query.empty());
    ResetPages();
    LoadSelectedPage();
}

void InsertVectorElementPalette::ClearSearch()
{
    if (!m_search)
        return;
    // SetValue raises a text event, so OnSearchText empties m_query and brings the tiles back;
    // nothing more is needed here.
    m_search->SetValue(wxString());
    m_search->SetFocus();
}

// Sees each key before the focused control does. Keys that mean something to the popup end here,
// and the rest are skipped on, such as letters for the search field or Space for a header button.
void InsertVectorElementPalette::OnCharHook(wxKeyEvent& event)
{
    // The bus heard of the search field's focus on opening; the pop-up's
    // window is told it holds the keyboard from the first key on, as told
    // at once the toolkit would take the first click on a tile for the
    // focus leaving the popup and close it.
    if (!m_toldFocus) {
        m_toldFocus = true;
        swplatform::TellPopupFocus(*this, true);
    }
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        // Escape works in two stages: with a search typed in it only clears the search, and the
        // next press closes the popup.
        if (!m_query.empty())
            ClearSearch();
        else
            CloseAndReturnFocus();
        return;
    }
    wxWindow* focus = wxWindow::FindFocus();
    auto* tile = dynamic_cast<ElementTile*>(focus);
    // The search control may hold its text in an inner control, which then has the focus, so its
    // parent is checked too.
    const bool inSearch = m_search && focus && (focus == m_search || focus->GetParent() == m_search);
    if (inSearch && (key == WXK_DOWN || key == WXK_NUMPAD_DOWN) && !event.HasAnyModifiers()) {
        const std::vector<ElementTile*> tiles = SelectedTiles();
        if (!tiles.empty())
            tiles.front()->SetFocus();
        return;
    }
    // Shift is let through here, unlike in the other tile keys, because Shift+Return inserts and
    // keeps the popup open, as Shift-click does.
    if (tile && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE) && !event.ControlDown() &&
        !event.AltDown()) {
        OnTileClicked(tile->Element(), event.ShiftDown());
        return;
    }
    if (tile && !event.HasAnyModifiers() && MoveTileFocus(*tile, key))
        return;
    // Tab keys stay in the popup: the main window under it must not take
    // them (Ctrl+Tab would switch its workspace, Tab its Focus Mode).
    if (key == WXK_TAB && !event.AltDown()) {
        if (event.ControlDown())
            ShowNextGroup(!event.ShiftDown());
        else
            MoveFocusToNextStop(!event.ShiftDown());
        return;
    }
    // The comparison is exact: Ctrl+Page Down changes the group, while Ctrl+Shift+Page Down goes
    // on to the focused control.
    if ((key == WXK_PAGEDOWN || key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEDOWN || key == WXK_NUMPAD_PAGEUP) &&
        event.GetModifiers() == wxMOD_CONTROL) {
        ShowNextGroup(key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN);
        return;
    }
    event.Skip();
}

// Returns true when the key was an arrow and is used up, even if the focus did not move, and false
// when OnCharHook should go on with it. Left and Right follow the order of the tiles, so Right at
// the end of a row goes to the start of the next.
bool InsertVectorElementPalette::MoveTileFocus(ElementTile& from, int key)
{
    const std::vector<ElementTile*> tiles = SelectedTiles();
    const auto at = std::find(tiles.begin(), tiles.end(), &from);
    if (at == tiles.end())
        return false;
    const std::size_t index = static_cast<std::size_t>(at - tiles.begin());
    ElementTile* target = nullptr;
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        target = index > 0 ? tiles[index - 1] : nullptr;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        target = index + 1 < tiles.size() ? tiles[index + 1] : nullptr;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: {
        // The nearest tile of the next row above or below, by column.
        const bool down = key == WXK_DOWN || key == WXK_NUMPAD_DOWN;
        const wxPoint here = from.GetPosition();
        int bestRow = 0;
        int bestColumn = 0;
        for (ElementTile* other : tiles) {
            const wxPoint there = other->GetPosition();
            const int row = down ? there.y - here.y : here.y - there.y;
            if (row <= 0)
                continue;
            const int column = std::abs(there.x - here.x);
            // The nearer row wins first, then the nearer column. At 100% scaling tiles lie 72
            // pixels apart: going down from x = 148 to a row with tiles at 4 and 76, the distances
            // are 144 and 72, and the tile at 76 is chosen.
            if (!target || row < bestRow || (row == bestRow && column < bestColumn)) {
                target = other;
                bestRow = row;
                bestColumn = column;
            }
        }
        break;
    }
    default:
        return false;
    }
    if (target)
        target->SetFocus();
    // Up from the first row goes back to the search; an arrow at another
    // edge of the grid keeps the focus where it is.
    else if ((key == WXK_UP || key == WXK_NUMPAD_UP) && m_search)
        m_search->SetFocus();
    return true;
}

// Moves Tab through the stops in a ring, passing over those that are missing, hidden or disabled.
// If none can take the focus, it stays where it is.
void InsertVectorElementPalette::MoveFocusToNextStop(bool forward)
{
    // The tiles are one stop, entered at their first; the arrows move
    // among them.
    const std::vector<ElementTile*> tiles = SelectedTiles();
    wxWindow* grid = tiles.empty() ? nullptr : tiles.front();
    const std::vector<wxWindow*> stops = {m_switch, m_folderButton, m_closeButton, m_search, m_notebook, grid};
    wxWindow* focus = wxWindow::FindFocus();
    const auto holds = [focus](wxWindow* stop) {
        return stop != nullptr && focus != nullptr && (focus == stop || stop->IsDescendant(focus));
    };
    std::size_t at = stops.size();
    // There is no early exit, so the last match counts. A focused tile lies inside the notebook at
    // index 4 but also belongs to the grid at index 5, and the grid has to win or Tab would go
    // from a tile to the tiles again.
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (holds(stops[i]) || (i + 1 == stops.size() && dynamic_cast<ElementTile*>(focus) != nullptr))
            at = i;
    const std::size_t count = stops.size();
    for (std::size_t step = 1; step <= count; ++step) {
        // With six stops, forward from 5 gives (5 + 1) % 6 = 0, and back from 0 gives (0 + 6 - 1)
        // % 6 = 5. When no stop has the focus, the search starts at 0 going forward and at 5 going
        // back. Adding count before subtracting keeps the unsigned value from wrapping.
        const std::size_t next =
            at == count ? (forward ? step - 1 : count - step) : (forward ? at + step : at + count - step) % count;
        wxWindow* stop = stops[next];
        if (stop != nullptr && stop->IsShownOnScreen() && stop->IsEnabled()) {
            stop->SetFocus();
            return;
        }
    }
}

void InsertVectorElementPalette::ShowNextGroup(bool forward)
{
    if (!m_notebook || m_notebook->GetPageCount() < 2)
        return;
    // The control that held the focus keeps it: the toolkit otherwise
    // hands it into the page it shows, to a control that the loading of
    // the group's tiles destroys, and the popup then hears no key at all.
    // A control of the group that goes (a tile) would keep the focus hidden:
    // the focus goes to the group tabs, where the arrows go on.
    wxWindow* focus = wxWindow::FindFocus();
    // A missing focus is treated like one inside the page, so the group tabs take it and the popup
    // hears keys again.
    const bool inPage = focus == nullptr || (focus != m_notebook && m_notebook->IsDescendant(focus));
    m_notebook->AdvanceSelection(forward);
    wxWindow* keep = inPage ? m_notebook : focus;
    if (wxWindow::FindFocus() != keep)
        keep->SetFocus();
}

// Called before a page's controls are destroyed. It moves the focus to the group tabs, and only if
// it was inside that page, so typing in the search field is not interrupted when the tiles are
// replaced.
void InsertVectorElementPalette::HandFocusFrom(wxWindow* page)
{
    // A focused control that is destroyed leaves the popup's window with
    // no focus, where no key reaches the popup any more.
    wxWindow* focus = wxWindow::FindFocus();
    if (page && m_notebook && focus && page->IsDescendant(focus))
        m_notebook->SetFocus();
}

void InsertVectorElementPalette::OnLineSwitch(wxCommandEvent&)
{
    // The shared choice has to be set before the reload, since PopulatePage and SelectedKey read
    // it and not m_lineFlag.
    LineChoice() = m_lineFlag;
    m_switch->SetOn(m_lineFlag);
    m_switch->Refresh();
    ResetPages();
    LoadSelectedPage();
}

// Closes the popup before the folder is opened, which waits for the next round of events. The
// owner is held weakly, so if it goes away in between nothing is opened. The focus is not given
// back here, unlike in CloseAndReturnFocus.
void InsertVectorElementPalette::OpenLibraryFolder()
{
    if (!m_owner)
        return;
    Dismiss();
    std::weak_ptr<ElementLibraryOwner> owner = m_owner;
    CallAfter([owner] {
        if (const auto window = owner.lock())
            window->ShowElementLibraryInExplorer();
    });
}

void InsertVectorElementPalette::UpdateFooterWrap()
{
    if (!m_footer)
        return;
    // The 20 is the footer's border of 10 on each side, as set in BuildUi; the two must change
    // together.
    const int width = std::max(1, GetClientSize().x - ScaleForDpi(20));
    // Size events that leave the width alone end here, which spares the label a needless new wrap.
    if (width == m_footerWrap)
        return;
    m_footerWrap = width;
    // Puts the unbroken sentence back first, so that the wrap for the new width does not keep line
    // breaks made for the old one.
    m_footer->SetLabel(_("Shift-click inserts without closing the palette."));
    sw::WrapLabel(*m_footer, width);
}

// The common end of mouse, keyboard and accessible presses. A tile that no longer matches the
// search is ignored, and a guard that is missing or says no closes the popup without inserting.
void InsertVectorElementPalette::OnTileClicked(const SwPredefinedElement& element, bool shift)
{
    if (!m_owner || !MatchesElementSearch(element.name, element.fileName, m_query.utf8_string()))
        return;
    if (!m_guard || !m_guard()) {
        Dismiss();
        return;
    }
    // The queued step gets its own copies of all it needs, since by then m_guard may be cleared
    // and the tile and the popup destroyed. The owner is held weakly, so the step does not keep it
    // alive.
    const std::function<bool()> guard = m_guard;
    const std::string id = element.id;
    const int variant = LineChoice() ? 1 : 0;
    std::weak_ptr<ElementLibraryOwner> owner = m_owner;
    std::weak_ptr<bool> alive = m_alive;
    if (!shift)
        Dismiss();
    // Queued on the application, not the popup: the step must run even when
    // the popup was closed by this click.
    wxTheApp->CallAfter([guard, id, variant, shift, owner, alive, this] {
        const auto window = owner.lock();
        // The guard is asked a second time because things may have changed between the click and
        // this step.
        if (!window || !guard())
            return;
        bool inserted = false;
        try {
            inserted = window->InsertPredefinedElement(id, variant);
        } catch (const std::exception& failure) {
            // A failed insertion is reported in the owner's status text and goes no further: the
            // guard is not renewed and the canvas does not take the focus.
            window->ShowStatusText(wxString::FromUTF8(failure.what()));
            return;
        }
        if (!inserted)
            return;
        // The popup's members are touched only once the alive flag has been tested. If it is still
        // open after a Shift-click, it takes a new guard, so that the next click is judged against
        // the state after this insertion; in other cases the canvas gets the focus.
        if (shift && !alive.expired() && *alive.lock() && IsShown())
            m_guard = window->CaptureInsertionGuard();
        else
            window->FocusCanvas();
    });
}

// Tiles come in the order they were created, which is the group's order after filtering; the arrow
// keys and the first tile for Tab depend on it. A page that shows a message or the placeholder
// gives an empty list.
std::vector<InsertVectorElementPalette::ElementTile*> InsertVectorElementPalette::SelectedTiles() const
{
    std::vector<ElementTile*> tiles;
    wxWindow* page = m_notebook ? m_notebook->GetCurrentPage() : nullptr;
    if (!page)
        return tiles;
    for (wxWindow* child : page->GetChildren())
        if (auto* tile = dynamic_cast<ElementTile*>(child))
            tiles.push_back(tile);
    return tiles;
}

// Gives the current page's message as one line, with the breaks made by wrapping turned back into
// spaces. It is empty when the page shows tiles or the placeholder.
wxString InsertVectorElementPalette::SelectedPageMessage() const
{
    wxWindow* page = m_notebook ? m_notebook->GetCurrentPage() : nullptr;
    if (!page)
        return wxString();
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            wxString label = text->GetLabel();
            label.Replace(wxS("\n"), wxS(" "));
            return label;
        }
    return wxString();
}

}  // namespace sw

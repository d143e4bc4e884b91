// The saved-styles gallery: square cells of previews on a checkerboard with
// the names underneath; a click applies, a drag reorders, keys move the
// selection.
#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>

#include "editor/frame/MainFrame.h"
#include "styles/library/StylePreview.h"
#include "styles/ui/StylesPanel.h"
#include "svg/model/wxlunasvg.h"
#include "ui/FocusRing.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"

namespace swstylesui {

namespace {

// Draws the gallery and turns mouse and key input into selecting, applying and reordering saved
// styles. A style's position in the current library is its index everywhere here, and -1 stands
// for none. Layout, painting, hit testing and scrolling share one cell size and one column count,
// so what is drawn and what is clicked agree. The left button handlers pass a press along in
// shared fields: down records it, motion may turn it into a drag, and up, Escape or a lost capture
// ends it. Applying takes no index, so the style has to be selected first.
const wxColour kAccentBlue(47, 128, 237);
// Once this many previews are held, storing a new one first drops whichever entry begin() yields,
// so the cache never grows past the limit.
constexpr std::size_t kMaxCachedPreviews = 128;
// Movement with the button down up to this many DIP is still a click.
constexpr int kDragThresholdDip = 4;

bool IsDark()
{
    return sw::EffectiveAppearance() == sw::kAppearanceDark;
}

// Turns each line break or tab into a space so that a label stays on one line; a CR LF pair
// becomes two spaces. Only the drawn text changes, not the stored name.
wxString OneLineName(const std::string& name)
{
    wxString text = wxString::FromUTF8(name);
    for (wxUniChar c : {wxUniChar('\r'), wxUniChar('\n'), wxUniChar('\t')})
        text.Replace(wxString(c), wxS(" "));
    return text;
}

}  // namespace

// The second term makes room for larger fonts. At 100% scaling a 16 pixel character height gives
// 78, so 80 wins; a height of 24 gives 86. The label starts 57 pixels below the cell's top, so 62
// plus the font height still leaves room for the cell's margin under it.
int StylesPanel::GalleryCellSize() const
{
    return std::max(FromDIP(80), FromDIP(62) + m_gallery->GetCharHeight());
}

// At least one, even when the window is narrower than a cell or has no width yet, because other
// methods divide by this number.
int StylesPanel::GetGalleryColumns() const
{
    return std::max(1, m_gallery->GetClientSize().x / GalleryCellSize());
}

// Fills rows from left to right, in unscrolled coordinates. With 3 columns of 80 pixels, index 5
// is column 2 of row 1, at (160, 80). The index is not checked here.
wxRect StylesPanel::GalleryCellRect(int index) const
{
    const int cell = GalleryCellSize();
    const int columns = GetGalleryColumns();
    return wxRect((index % columns) * cell, (index / columns) * cell, cell, cell);
}

// The scrollable height depends on the number of styles, the window width and the cell size, so
// this has to run again after any of them changes.
void StylesPanel::UpdateGalleryLayout()
{
    if (!m_gallery)
        return;
    const swstyles::StyleLibrary* library = CurrentLibrary();
    const int count = library ? static_cast<int>(library->styles.size()) : 0;
    const int columns = GetGalleryColumns();
    // Rounds up so that a partly filled last row counts: 7 styles in 3 columns give 9 / 3 = 3
    // rows, and no styles give 2 / 3 = 0.
    const int rows = (count + columns - 1) / columns;
    m_gallery->SetVirtualSize(m_gallery->GetClientSize().x, rows * GalleryCellSize());
    m_gallery->Refresh(false);
}

// Returns -1 for a point outside the window, beside the last column or past the last style, and
// when there is no library.
int StylesPanel::HitTestGallery(const wxPoint& clientPoint) const
{
    const wxSize client = m_gallery->GetClientSize();
    // A captured mouse also reports points outside the window. Without this test, a point below
    // the lower edge would be unscrolled into a cell that is not on screen.
    if (clientPoint.x < 0 || clientPoint.y < 0 || clientPoint.x >= client.x || clientPoint.y >= client.y)
        return -1;
    const swstyles::StyleLibrary* library = CurrentLibrary();
    if (!library)
        return -1;
    const wxPoint point = m_gallery->CalcUnscrolledPosition(clientPoint);
    if (point.x < 0 || point.y < 0)
        return -1;
    const int cell = GalleryCellSize();
    const int columns = GetGalleryColumns();
    const int column = point.x / cell;
    // The strip right of the last column belongs to no cell. In a 330 pixel window with four 80
    // pixel columns, x = 325 gives column 4, which would otherwise pass for index 4, the first
    // cell of the next row.
    if (column >= columns)
        return -1;
    const int index = column + columns * (point.y / cell);
    return index < static_cast<int>(library->styles.size()) ? index : -1;
}

// Mouse presses pass false for scrollIntoView: scrolling then would move another cell under the
// pointer before the button is released.
void StylesPanel::SelectGalleryItem(int index, bool scrollIntoView)
{
    m_selectedIndex = index;
    if (scrollIntoView && index >= 0) {
        // GetViewStart counts scroll units, so this has to equal the gallery's scroll step for the
        // pixel positions below to be right.
        const int unit = FromDIP(8);
        const int cell = GalleryCellSize();
        const int top = (index / GetGalleryColumns()) * cell;
        const int viewTop = m_gallery->GetViewStart().y * unit;
        const int height = m_gallery->GetClientSize().y;
        // Scrolling up rounds down and scrolling down rounds up, so the cell's far edge is not cut
        // off. With top 160, cell 80, height 200 and unit 8, the target is 47 / 8 = 5 units; the
        // view then covers 40 to 239, and 239 is the cell's last row.
        if (top < viewTop)
            m_gallery->Scroll(0, top / unit);
        else if (top + cell - 1 >= viewTop + height)
            m_gallery->Scroll(0, (top + cell - height - 1 + unit) / unit);
    }
    if (const swstyles::ElementStyle* style = GetSelectedStyle()) {
        m_gallery->SetName(wxString::Format(_("Saved styles: %s"), wxString::FromUTF8(style->name)));
        m_galleryHelp = GetStyleDescription(index);
        m_gallery->SetHelpText(m_galleryHelp);
    }
    SetStatusText(wxString());
    m_gallery->Refresh(false);
    // Told last, because the screen reader's answers are read from m_selectedIndex. The index is
    // shifted by one since child 0 is the gallery itself.
    if (m_galleryScreenReader) {
        m_galleryScreenReader->SelectionChanged();
        if (index >= 0)
            m_galleryScreenReader->FocusMoved(index + 1);
    }
}

// Serves as tooltip, help text and screen reader description. An index out of range gives an empty
// string, so callers may pass one unchecked.
wxString StylesPanel::GetStyleDescription(int index) const
{
    const swstyles::StyleLibrary* library = CurrentLibrary();
    if (!library || index < 0 || index >= static_cast<int>(library->styles.size()))
        return wxString();
    return wxString::FromUTF8(library->styles[static_cast<std::size_t>(index)].name) + wxS("\n") + _("Click to apply.");
}

wxBitmap StylesPanel::GetStylePreviewBitmap(const swstyles::ElementStyle& style, int size)
{
    const bool dark = IsDark();
    // The cache key holds neither size nor appearance, so a change of either empties the whole
    // cache.
    if (size != m_previewSize || dark != m_previewDark) {
        m_previewCache.clear();
        m_previewSize = size;
        m_previewDark = dark;
    }
    // The key alone decides a hit, so a cached bitmap is right only as long as its key stands for
    // the same look.
    if (const auto found = m_previewCache.find(style.key); found != m_previewCache.end())
        return found->second;
    wxBitmap bitmap;
    std::string svg;
    swstyles::Diagnostic diagnostic;
    // If any of these steps fails, the bitmap stays invalid and the paint handler draws a question
    // mark instead.
    if (swstyles::BuildPreviewSvg(style, svg, diagnostic, dark ? "#DDDDDD" : "#333333")) {
        if (auto document = wxlunasvg::Document::loadFromData(svg)) {
            const wxlunasvg::Bitmap rendered = document->renderToBitmap(size, size, 0x00000000);
            if (rendered.valid())
                bitmap = sw::BitmapFromSvgBitmap(rendered);
        }
    }
    // A failed preview is kept too, so that it is not tried on every paint.
    if (m_previewCache.size() >= kMaxCachedPreviews)
        m_previewCache.erase(m_previewCache.begin());
    m_previewCache[style.key] = bitmap;
    return bitmap;
}

void StylesPanel::OnGalleryPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_gallery);
    const wxColour background = sw::ThemePanelBackgroundColour();
    const wxColour text = sw::ThemeTextColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // From here on the DC takes unscrolled coordinates, so the results of GalleryCellRect can be
    // used as they are.
    m_gallery->DoPrepareDC(dc);
    dc.SetFont(m_gallery->GetFont());
    dc.SetTextForeground(text);
    const swstyles::StyleLibrary* library = CurrentLibrary();
    const bool focused = sw::HoldsKeyboardFocus(*m_gallery);
    if (!library || library->styles.empty()) {
        dc.DrawText(_("No saved styles"), FromDIP(8), FromDIP(12));
        // Nothing to mark but the grid itself.
        if (focused) {
            dc.SetPen(wxPen(text, 1, wxPENSTYLE_DOT));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(wxRect(m_gallery->GetClientSize()).Deflate(FromDIP(2)));
        }
        return;
    }
    const wxSize client = m_gallery->GetClientSize();
    // The visible part in the same unscrolled coordinates. Cells outside it are skipped, which
    // also keeps their previews from being rendered.
    const wxRect visible(m_gallery->CalcUnscrolledPosition(wxPoint(0, 0)), client);
    const bool dark = IsDark();
    const wxColour light = dark ? wxColour(49, 49, 49) : wxColour(250, 250, 250);
    const wxColour shade = dark ? wxColour(65, 65, 65) : wxColour(225, 225, 225);
    // The focused grid marks its selected cell, or its first cell while
    // none is selected.
    const int marked = m_selectedIndex >= 0 && m_selectedIndex < static_cast<int>(library->styles.size())
                           ? m_selectedIndex
                           : 0;
    for (int i = 0; i < static_cast<int>(library->styles.size()); ++i) {
        wxRect cell = GalleryCellRect(i);
        if (!cell.Intersects(visible))
            continue;
        const swstyles::ElementStyle& style = library->styles[static_cast<std::size_t>(i)];
        const wxRect r = cell.Deflate(FromDIP(3));
        const bool selected = i == m_selectedIndex;
        dc.SetPen(wxPen(selected ? kAccentBlue : background, std::max(1, FromDIP(1))));
        if (selected || i == m_hoverIndex)
            dc.SetBrush(wxBrush(sw::MixColours(background, kAccentBlue, selected ? 23 : 12)));
        else
            dc.SetBrush(wxBrush(background));
        dc.DrawRoundedRectangle(r, FromDIP(3));

        // Comes out the same for each cell in a paint. Differing sizes would make
        // GetStylePreviewBitmap empty its cache from one cell to the next.
        const int side = std::max(1, std::min(r.width - FromDIP(8), FromDIP(48)));
        const int left = r.x + (r.width - side) / 2;
        const int top = r.y + FromDIP(4);
        const int tile = std::max(1, FromDIP(6));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Row plus column decides the colour, and the last tile is trimmed to fit: a side of 50
        // with 6 pixel tiles ends in a tile of 2.
        for (int s = 0; s < side; s += tile) {
            for (int t = 0; t < side; t += tile) {
                dc.SetBrush(wxBrush(((s / tile + t / tile) % 2 == 0) ? light : shade));
                dc.DrawRectangle(left + t, top + s, std::min(side - t, tile), std::min(side - s, tile));
            }
        }
        const wxBitmap preview = GetStylePreviewBitmap(style, side);
        if (preview.IsOk())
            dc.DrawBitmap(preview, left, top, true);
        else
            dc.DrawText(wxS("?"), left, top);

        const wxString label = wxControl::Ellipsize(OneLineName(style.name), dc, wxELLIPSIZE_END,
                                                    std::max(1, r.width - FromDIP(6)));
        const int labelWidth = dc.GetTextExtent(label).x;
        dc.SetTextForeground(text);
        dc.DrawText(label, r.x + (r.width - labelWidth) / 2, top + side + FromDIP(3) - 1);

        if (m_dragging && i == m_dropIndex) {
            dc.SetPen(wxPen(kAccentBlue, std::max(1, FromDIP(3))));
            dc.DrawLine(r.x, r.y, r.x, r.y + r.height - 1);
        }
        if (i == marked && focused) {
            dc.SetPen(wxPen(text, 1, wxPENSTYLE_DOT));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(wxRect(r).Deflate(FromDIP(2)));
        }
    }
}

void StylesPanel::OnGalleryLeftDown(wxMouseEvent& event)
{
    m_gallery->SetFocus();
    m_pressedIndex = HitTestGallery(event.GetPosition());
    m_pressPosition = event.GetPosition();
    m_dragging = false;
    m_dropIndex = -1;
    if (m_pressedIndex >= 0) {
        SelectGalleryItem(m_pressedIndex, false);
        // The capture keeps motion and the release coming while the pointer is outside the window.
        // Captures nest in wxWidgets, so a second one would need its own release.
        if (!m_gallery->HasCapture())
            m_gallery->CaptureMouse();
    }
}

void StylesPanel::OnGalleryMotion(wxMouseEvent& event)
{
    const int index = HitTestGallery(event.GetPosition());
    if (m_pressedIndex >= 0 && event.LeftIsDown()) {
        const wxPoint distance = event.GetPosition() - m_pressPosition;
        const int threshold = FromDIP(kDragThresholdDip);
        // Each axis is tested alone, so at 100% scaling a move of (4, 4) is still a click and (5,
        // 0) is a drag. The flag stays set when the pointer returns, so a drag brought back to its
        // start does not apply the style.
        if (std::abs(distance.x) > threshold || std::abs(distance.y) > threshold)
            m_dragging = true;
        if (m_dragging) {
            m_dropIndex = index;
            m_gallery->Refresh(false);
        }
    }
    // Only a change of cell costs a repaint and a new tooltip, not each motion event.
    if (index != m_hoverIndex) {
        m_hoverIndex = index;
        if (index >= 0)
            m_gallery->SetToolTip(GetStyleDescription(index));
        else
            m_gallery->UnsetToolTip();
        m_gallery->Refresh(false);
    }
}

void StylesPanel::OnGalleryLeftUp(wxMouseEvent& event)
{
    // The press is copied out and its fields are cleared before anything acts on it.
    const int pressed = m_pressedIndex;
    const bool dragged = m_dragging;
    const int index = HitTestGallery(event.GetPosition());
    m_pressedIndex = -1;
    m_dropIndex = -1;
    m_dragging = false;
    if (m_gallery->HasCapture())
        m_gallery->ReleaseMouse();
    // Also the way out after Escape, which has already cleared the press.
    if (pressed < 0)
        return;
    const swstyles::StyleLibrary* library = CurrentLibrary();
    if (dragged && index >= 0 && index != pressed && library) {
        swstyles::StyleLibrary copy = *library;
        swstyles::ElementStyle moved = std::move(copy.styles[static_cast<std::size_t>(pressed)]);
        // Removing first makes the drop index the final index in both directions. In A B C D,
        // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
        copy.styles.erase(copy.styles.begin() + pressed);
        copy.styles.insert(copy.styles.begin() + index, std::move(moved));
        // Set before the commit, so the selection already follows the moved style while the commit
        // runs.
        m_selectedIndex = index;
        CommitLibrary(std::move(copy));
    } else if (!dragged && index == pressed) {
        ApplySavedStyle(0);
    }
    m_gallery->Refresh(false);
    if (m_frame)
        m_frame->CanvasFocus().ReturnAfterPanelClick(m_gallery);
}

void StylesPanel::OnGalleryRightDown(wxMouseEvent& event)
{
    m_gallery->SetFocus();
    const int index = HitTestGallery(event.GetPosition());
    // The clicked style is selected first, so the menu concerns it. A click on empty space keeps
    // the old selection.
    if (index >= 0)
        SelectGalleryItem(index, false);
    ShowLibraryMenu(index >= 0, m_gallery->ClientToScreen(event.GetPosition()));
}

void StylesPanel::OnGalleryContextMenu(wxContextMenuEvent& event)
{
    // Only a request from the keyboard comes without a position. One from the mouse was already
    // answered by OnGalleryRightDown, and a second menu would follow.
    if (event.GetPosition() != wxDefaultPosition)
        return;
    ShowLibraryMenu(GetSelectedStyle() != nullptr, m_gallery->ClientToScreen(FromDIP(wxPoint(8, 8))));
}

// Leaves the press alone, so a drag goes on under the capture while the pointer is outside.
void StylesPanel::OnGalleryLeave(wxMouseEvent& event)
{
    m_hoverIndex = -1;
    m_gallery->UnsetToolTip();
    m_gallery->Refresh(false);
    event.Skip();
}

// The capture is already gone here, so the press is dropped without a call to ReleaseMouse.
void StylesPanel::OnGalleryCaptureLost(wxMouseCaptureLostEvent&)
{
    m_pressedIndex = -1;
    m_dropIndex = -1;
    m_dragging = false;
    m_gallery->Refresh(false);
}

void StylesPanel::OnGalleryKeyDown(wxKeyEvent& event)
{
    const swstyles::StyleLibrary* library = CurrentLibrary();
    if (!library || library->styles.empty()) {
        event.Skip();
        return;
    }
    const int count = static_cast<int>(library->styles.size());
    // With nothing selected the arrows start from the first cell, so Right goes to index 1.
    const int current = std::max(m_selectedIndex, 0);
    int target = -1;
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        ApplySavedStyle(0);
        return;
    case WXK_ESCAPE:
        m_pressedIndex = -1;
        m_dropIndex = -1;
        m_dragging = false;
        if (m_gallery->HasCapture())
            m_gallery->ReleaseMouse();
        m_gallery->Refresh(false);
        return;
    case WXK_DELETE:
        DeleteStyle();
        return;
    case WXK_HOME:
        target = 0;
        break;
    case WXK_END:
        target = count - 1;
        break;
    case WXK_LEFT:
        target = current - 1;
        break;
    case WXK_RIGHT:
        target = current + 1;
        break;
    case WXK_UP:
        target = current - GetGalleryColumns();
        break;
    case WXK_DOWN:
        target = current + GetGalleryColumns();
        break;
    default:
        event.Skip();
        return;
    }
    // The clamp stops moves at the ends instead of wrapping. With 7 styles in 3 columns, Down from
    // 5 gives 8 and lands on 6; Up from 1 gives -2 and lands on 0. It needs a count of at least
    // one, which the early return ensures.
    SelectGalleryItem(std::clamp(target, 0, count - 1), true);
}

}  // namespace swstylesui

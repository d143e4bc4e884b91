// Painting the grid: each cell's thumbnail, marks and labels, and the empty
// state, from the layout and the state the grid keeps.
#include "explorer/ui/IconExplorerThumbnailGrid.h"

#include <iterator>
#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "ui/FocusRing.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThumbnailSelectionColours.h"

namespace sw {

namespace {

// Paints the thumbnail grid from state held elsewhere in the class: entries, selection, anchor,
// current entry, open document and drop target. OnPaint refreshes the layout, requests thumbnails,
// clears the client area and calls DrawCell for visible cells touching the update box. DrawCell
// layers background, picture, markers, labels and outline in that order, so later steps cover
// earlier ones. Pictures, icons, checkerboard tiles and fitted label texts come from caches filled
// on first use and rebuilt when their inputs differ. The free functions above the methods choose
// colours, shorten text and build the bitmaps.
wxColour PlaceholderColour(ExplorerPreviewBackground background, std::uint8_t mode, bool error, const wxColour& window)
{
    bool dark = false;
    switch (background) {
    case ExplorerPreviewBackground::Dark:
        dark = true;
        break;
    // The checkerboard has a dark and a light look; mode 2 is the dark one here, as it is in
    // DrawCheckerboard.
    case ExplorerPreviewBackground::Checkerboard:
        dark = mode == 2;
        break;
    case ExplorerPreviewBackground::Borderless: {
        // Without a card the text lies directly on the window colour, so its weighted brightness
        // decides. The weights add up to 1: a window of (32, 32, 32) gives 32, below 128, and
        // counts as dark, while (240, 240, 240) gives 240 and counts as light.
        dark = 0.299 * window.Red() + 0.587 * window.Green() + 0.114 * window.Blue() < 128;
        break;
    }
    case ExplorerPreviewBackground::Light:
        break;
    }
    if (error)
        return dark ? wxColour(255, 180, 180) : wxColour(150, 0, 0);
    return dark ? wxColour(230, 230, 230) : wxColour(80, 80, 80);
}

// Returns the text unchanged when it fits, otherwise the longest prefix that fits together with an
// ellipsis. Measuring uses the font currently set in the dc, so callers set the font first. A
// width of zero or less also returns the whole text, which is why some callers clamp the width to
// 1. If no prefix fits, the ellipsis stands alone, even if it is wider than the space.
wxString EllipsizeText(wxDC& dc, const wxString& text, int width)
{
    if (width <= 0 || dc.GetTextExtent(text).x <= width)
        return text;
    const wxString ellipsis = wxS("\u2026");
    // Halving search over the prefix length: the label loop stays short
    // for long names.
    size_t low = 0;
    size_t high = text.length();
    while (low < high) {
        // Rounding up is needed for the loop to end: with low 3 and high 4, rounding down would
        // give 3 again and low would never move. For ten characters of which four fit, the middles
        // tried are 5, 2, 3 and 4.
        const size_t middle = (low + high + 1) / 2;
        if (dc.GetTextExtent(text.Left(middle) + ellipsis).x <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return text.Left(low) + ellipsis;
}

void DrawCheckerboard(wxDC& dc, const wxRect& rect, std::uint8_t mode, int square)
{
    // A square of zero would keep x and y from advancing, and the loops would not end.
    square = std::max(square, 1);
    const wxColour first = mode == 2 ? wxColour(30, 30, 30) : wxColour(238, 238, 238);
    const wxColour second = mode == 2 ? wxColour(50, 50, 50) : wxColour(196, 196, 196);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int row = 0, y = rect.y; y < rect.GetBottom() + 1; ++row, y += square) {
        for (int column = 0, x = rect.x; x < rect.GetRight() + 1; ++column, x += square) {
            dc.SetBrush(wxBrush((row + column) % 2 == 0 ? first : second));
            // Squares at the right and bottom edges are cut to the rectangle. GetRight and
            // GetBottom name the last pixel inside, hence the added 1: with a side of 100 and
            // squares of 8, the last one starts at 96 and is 4 wide.
            const int w = std::min(square, rect.GetRight() + 1 - x);
            const int h = std::min(square, rect.GetBottom() + 1 - y);
            dc.DrawRectangle(x, y, w, h);
        }
    }
}

// Converts RGBA bytes to a bitmap shown at logicalSize units across. Invalid pixels give a null
// bitmap, which callers detect with IsOk.
wxBitmap BitmapFromThumbnailPixels(const IconExplorerThumbnailPixels& pixels, int logicalSize)
{
    if (!pixels.IsValid())
        return wxBitmap();
    const int w = pixels.width;
    const int h = pixels.height;
    wxImage image(w, h, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const std::uint8_t* source = pixels.rgba.data();
    // wxImage keeps colour and alpha in separate planes, so each group of four source bytes is
    // split three and one. The count is multiplied as size_t so that large dimensions don't
    // overflow int.
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h); i < n; ++i) {
        rgb[3 * i] = source[4 * i];
        rgb[3 * i + 1] = source[4 * i + 1];
        rgb[3 * i + 2] = source[4 * i + 2];
        alpha[i] = source[4 * i + 3];
    }
    wxBitmap bitmap(image);
    // The scale keeps the extra pixels for high density screens: 192 pixels for a logical size of
    // 96 gives a factor of 2, and the bitmap occupies 96 units when drawn.
    if (logicalSize > 0)
        bitmap.SetScaleFactor(static_cast<double>(w) / logicalSize);
    return bitmap;
}

// The built-in pictures at a size in pixels, drawn from their SVG text at
// exactly that size and shown at `logical`.
wxBitmap IconAtPixels(const wxString& svg, int pixels, int logical)
{
    if (svg.empty() || pixels < 1 || logical < 1)
        return wxBitmap();
    wxBitmap bitmap = RenderSvgToBitmap(svg, pixels, pixels, 0);
    // The factor is taken from the width actually rendered, so the icon takes up the logical size
    // whatever width came back.
    if (bitmap.IsOk())
        bitmap.SetScaleFactor(static_cast<double>(bitmap.GetWidth()) / logical);
    return bitmap;
}

}  // namespace

// Returns the cached bitmap for a position and rebuilds it when the thumbnail size or the source
// pixels have changed. The pixels must not be null, since they are dereferenced on a rebuild. The
// reference points into the cache, so use it before that entry is changed or removed.
const wxBitmap& IconExplorerThumbnailGrid::ScaledThumbnailBitmap(
    std::uint64_t position, const std::shared_ptr<const IconExplorerThumbnailPixels>& pixels)
{
    const int size = FromDIP(m_thumbnailSize);
    ScaledThumbnail& cached = m_scaled[position];
    // The cache holds its source weakly and doesn't keep the pixels alive. Once they are freed,
    // lock returns null, which can't equal the live pointer passed in, so the bitmap is rebuilt.
    if (cached.pixelSize == size && cached.bitmap.IsOk() && cached.from.lock() == pixels)
        return cached.bitmap;
    cached.from = pixels;
    cached.pixelSize = size;
    cached.bitmap = BitmapFromThumbnailPixels(*pixels, size);
    return cached.bitmap;
}

// Icons are cached by picture index and pixel size, so a change of display scale selects another
// entry instead of stretching the old one. A failed render stays null in the cache and is tried
// again on the next call. DrawCell uses 0 for folders, 1 for the other non-SVG entries, and 2 and
// 3 for the open document, unmodified and modified.
const wxBitmap& IconExplorerThumbnailGrid::Icon(int which, int size)
{
    const int pixels = ExplorerThumbnailPixelSize(size, GetContentScaleFactor());
    wxBitmap& icon = m_icons[{which, pixels}];
    if (!icon.IsOk())
        icon = IconAtPixels(m_iconTexts[which], pixels, size);
    return icon;
}

// Draws the checkerboard once per colour mode and side length, so that each cell costs one bitmap
// copy instead of many small rectangles.
const wxBitmap& IconExplorerThumbnailGrid::BackgroundTile()
{
    // A bitmap needs at least one pixel a side to be valid.
    const int side = std::max(FromDIP(m_thumbnailSize), 1);
    const std::uint8_t mode = ExplorerCurrentColorMode(m_background, m_dark);
    wxBitmap& tile = m_tiles[{mode, side}];
    if (tile.IsOk())
        return tile;
    tile = wxBitmap(side, side);
    wxMemoryDC dc(tile);
    // Squares are a twelfth of the thumbnail but at least 4 before scaling: a size of 96 gives 8,
    // and 36 gives 4 rather than 3.
    DrawCheckerboard(dc, wxRect(0, 0, side, side), mode, FromDIP(std::max(4, m_thumbnailSize / 12)));
    // The bitmap has to be released from the memory dc before it can be drawn through another one.
    dc.SelectObject(wxNullBitmap);
    return tile;
}

// Caches the shortened text and its width, so repainting doesn't repeat the measuring. The dc must
// already have the font the label is drawn in. The font isn't part of the comparison, which is why
// names and sizes, drawn in different fonts, have a cache each.
const IconExplorerThumbnailGrid::FittedLabel& IconExplorerThumbnailGrid::FitLabel(
    std::map<std::uint64_t, FittedLabel>& cache, wxDC& dc, std::uint64_t position, const wxString& text, int width)
{
    FittedLabel& label = cache[position];
    if (label.width != width || label.text != text || label.shown.empty() != text.empty()) {
        label.text = text;
        label.width = width;
        label.shown = EllipsizeText(dc, text, width);
        label.extent = dc.GetTextExtent(label.shown).x;
    }
    return label;
}

// Paints one cell; position must be a valid index into m_entries. The font is put back after each
// change and the text colour is reset at the end, because OnPaint uses the same dc for the next
// cell. Pen and brush are left as they are, so each step sets its own.
void IconExplorerThumbnailGrid::DrawCell(wxDC& dc, std::uint64_t position, const wxRect& cell)
{
    const IconExplorerEntry& entry = m_entries[position];
    const bool selected = m_selectionSet.count(entry.id) != 0;
    const bool isAnchor = m_anchor && *m_anchor == entry.id;
    const bool isCurrent = m_current && *m_current == entry.id;
    const bool focusMark = isCurrent && HoldsKeyboardFocus(*this);
    const int inset = FromDIP(8);
    const int t = FromDIP(m_thumbnailSize);
    const wxRect thumb(cell.x + inset, cell.y + inset, t, t);
    const int deflate = std::max(FromDIP(2), 1);
    // The outline's pen is centred on this frame, so the frame is drawn in from the cell edge to
    // keep the stroke inside the cell.
    const wxRect frame = wxRect(cell).Deflate(deflate);
    const int radius = FromDIP(4);
    const ThumbnailSelectionColours colours = CurrentThumbnailSelectionColours(m_dark);
    const std::uint8_t mode = ExplorerCurrentColorMode(m_background, m_dark);
    const auto fillHighlight = [&] {
        dc.SetPen(wxPen(colours.fill, 1));
        dc.SetBrush(wxBrush(colours.fill));
        dc.DrawRoundedRectangle(frame, radius);
    };

    // Only SVG files get a card with a background behind the picture; folders and borderless
    // previews sit on the window or on the selection fill.
    const bool card = entry.kind == IconExplorerEntryKind::SvgFile && m_background != ExplorerPreviewBackground::Borderless;
    if (card) {
        if (!selected) {
            dc.SetPen(wxPen(m_colours.buttonShadow, 1));
            dc.SetBrush(wxBrush(m_colours.buttonFace));
            dc.DrawRectangle(cell);
        } else {
            fillHighlight();
        }
        switch (m_background) {
        case ExplorerPreviewBackground::Light:
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
            dc.DrawRectangle(thumb);
            break;
        case ExplorerPreviewBackground::Dark:
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(32, 33, 36)));
            dc.DrawRectangle(thumb);
            break;
        case ExplorerPreviewBackground::Checkerboard:
            dc.DrawBitmap(BackgroundTile(), thumb.GetTopLeft(), false);
            break;
        // Not reached, because card excludes this value; it keeps the switch covering the whole
        // enum.
        case ExplorerPreviewBackground::Borderless:
            break;
        }
        dc.SetPen(wxPen(m_colours.buttonShadow, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // One pixel larger than the thumbnail, so the border surrounds the picture area instead of
        // covering its edge. The transparent brush leaves the background just drawn intact.
        dc.DrawRectangle(wxRect(thumb).Inflate(1));
    } else if (selected) {
        fillHighlight();
    }

    if (entry.kind == IconExplorerEntryKind::SvgFile) {
        const auto found = m_thumbnails.find(position);
        // State 1 means pixels were delivered and 2 that the thumbnail failed; an entry missing
        // from the map counts as 0, still loading.
        const std::uint8_t state = found == m_thumbnails.end() ? 0 : found->second.state;
        std::shared_ptr<const IconExplorerThumbnailPixels> pixels;
        // The map holds the pixels weakly. If they have been freed, the pointer stays null and the
        // cell falls through to the loading text.
        if (state == 1)
            pixels = found->second.pixels.lock();
        if (pixels) {
            const wxBitmap& bitmap = ScaledThumbnailBitmap(position, pixels);
            if (bitmap.IsOk())
                dc.DrawBitmap(bitmap, thumb.GetTopLeft(), true);
        } else if (state == 2) {
            dc.SetTextForeground(PlaceholderColour(m_background, mode, true, m_colours.window));
            const wxString first = _("Thumbnail");
            const wxString second = _("unavailable");
            const wxFont saved = dc.GetFont();
            wxFont font = saved;
            // Shrinks the font by half a point at a time until the wider word fits, or down to 1
            // point. The new font must go into the dc within the loop, because the condition
            // measures with it.
            while (font.GetFractionalPointSize() > 1 &&
                   std::max(dc.GetTextExtent(first).x, dc.GetTextExtent(second).x) > t - 2 * FromDIP(6)) {
                font.SetFractionalPointSize(std::max(1.0, font.GetFractionalPointSize() - 0.5));
                dc.SetFont(font);
            }
            const int h = dc.GetCharHeight();
            // Centres the two lines as one block: with t at 96 and a line height of 12, the first
            // line starts 36 below the thumbnail's top.
            const int top = thumb.y + (t - 2 * h) / 2;
            const wxString a = EllipsizeText(dc, first, std::max(t - 2 * FromDIP(6), 1));
            const wxString b = EllipsizeText(dc, second, std::max(t - 2 * FromDIP(6), 1));
            dc.DrawText(a, thumb.x + (t - dc.GetTextExtent(a).x) / 2, top);
            dc.DrawText(b, thumb.x + (t - dc.GetTextExtent(b).x) / 2, top + h);
            dc.SetFont(saved);
        } else {
            dc.SetTextForeground(PlaceholderColour(m_background, mode, false, m_colours.window));
            const wxString text = EllipsizeText(dc, _("Loading thumbnail"), t - FromDIP(12));
            const wxSize extent = dc.GetTextExtent(text);
            dc.DrawText(text, thumb.x + (t - extent.x) / 2, thumb.y + (t - extent.y) / 2);
        }
        dc.SetTextForeground(m_colours.text);
    } else {
        // Halving and doubling keeps the size even, with a minimum of 48: a t of 97 gives 96. A t
        // of zero gives 0, for which Icon returns a null bitmap and nothing is drawn.
        const int s = t > 0 ? 2 * std::max(24, t / 2) : 0;
        const wxBitmap& icon = Icon(entry.kind == IconExplorerEntryKind::Folder ? 0 : 1, s);
        if (icon.IsOk()) {
            const wxSize logical = icon.GetLogicalSize();
            dc.DrawBitmap(icon, thumb.x + (t - logical.x) / 2, thumb.y + (t - logical.y) / 2, true);
        }
    }

    if (m_openDocument && *m_openDocument == entry.id) {
        // A quarter of the thumbnail size, kept between 18 and 32: 96 gives 24, 48 gives 18 and
        // 256 gives 32. It is then limited to what fits inside the thumbnail's margins and placed
        // in the top right corner, over the picture.
        const int marker = FromDIP(std::clamp(m_thumbnailSize / 4, 18, 32));
        const int margin = std::max(FromDIP(2), 0);
        const int side = std::min(marker, t - 2 * margin);
        if (side > 0) {
            const wxBitmap& bitmap = Icon(m_openDocumentModified ? 3 : 2, side);
            if (bitmap.IsOk())
                dc.DrawBitmap(bitmap, thumb.GetRight() + 1 - margin - side, thumb.y + margin, true);
        }
    }

    if (m_dropHighlight && *m_dropHighlight == entry.id) {
        // Where the drop would land: a frame inside the cell.
        const int width = std::max(FromDIP(m_dragNavigationArmed ? 5 : 3), 1);
        dc.SetPen(wxPen(wxColour(5, 123, 207), width));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Half the pen width plus one keeps the whole stroke inside the cell: a width of 3 moves
        // the frame in by 2, and 5 moves it in by 3.
        dc.DrawRoundedRectangle(wxRect(cell).Deflate(width / 2 + 1), radius);
    }

    const int labelTop = thumb.GetBottom() + 1 + inset;
    const int width = std::max(cell.width - 2 * inset, 0);
    // The light look's fill is pale: its labels stay in the text colour; the
    // dark look fills with the desktop's highlight and takes its text colour.
    const wxColour highlightText = m_dark ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : m_colours.text;
    const FittedLabel& name = FitLabel(m_nameLabels, dc, position, FromUtf8Marked(entry.displayName), width);
    dc.SetTextForeground(selected ? highlightText : m_colours.text);
    dc.DrawText(name.shown, cell.x + (cell.width - name.extent) / 2, labelTop - 1);
    const wxString size = EntrySizeText(position);
    if (!size.empty()) {
        // Read before the smaller font is set, since the size line has to clear the height of the
        // name above it.
        const int nameHeight = dc.GetCharHeight();
        const wxFont saved = dc.GetFont();
        wxFont small = saved;
        // One point smaller than the name, but text at 7 points or less isn't reduced further: 9
        // becomes 8 and 7 stays 7.
        if (small.GetPointSize() > 7)
            small.SetPointSize(small.GetPointSize() - 1);
        dc.SetFont(small);
        // Fitted only after the smaller font is in the dc; measured in the name's font, the line
        // would be cut too early and be off centre.
        const FittedLabel& line = FitLabel(m_sizeLabels, dc, position, size, width);
        // A selected tile's size is in the highlight's text colour like its
        // name; an unselected one stays muted as far as it still reads.
        const wxColour under = card ? m_colours.buttonFace : m_colours.window;
        dc.SetTextForeground(selected ? highlightText : ReadableTextColour(m_colours.greyText, under));
        dc.DrawText(line.shown, cell.x + (cell.width - line.extent) / 2,
                    labelTop + std::max(nameHeight, 0) + std::max(FromDIP(1), 0));
        dc.SetFont(saved);
    }

    const int outline = std::max(FromDIP(3), 1);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Only one outline is drawn, with selection first, then anchor, then focus. An unselected
    // anchor that also has the focus therefore shows the anchor's outline alone.
    if (selected) {
        dc.SetPen(wxPen(isAnchor ? colours.anchorOutline : colours.fill, outline));
        dc.DrawRoundedRectangle(frame, radius);
        // The focus stands apart from the selection: a ring of its own inside
        // the selection's outline, on the highlight.
        if (focusMark)
            DrawFocusRing(*this, dc, wxRect(frame).Deflate((outline + 1) / 2 + 1), colours.fill);
    } else if (isAnchor) {
        dc.SetPen(wxPen(colours.anchorOutline, outline));
        dc.DrawRoundedRectangle(frame, radius);
    } else if (focusMark) {
        dc.SetPen(wxPen(ThumbnailFocusOutlineColour(), outline));
        dc.DrawRoundedRectangle(frame, radius);
    }
    dc.SetTextForeground(m_colours.text);
}

// Layout comes first, because the visible range and the cell rectangles read below depend on it.
// The paint dc is created before any early return, as a paint handler has to create one even if it
// draws little.
void IconExplorerThumbnailGrid::OnPaint(wxPaintEvent&)
{
    ++m_paintCount;
    UpdateLayout();
    RequestThumbnails(false);
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(m_colours.window));
    dc.Clear();
    dc.SetFont(GetFont());
    // With no current entry there is no cell to carry the focus mark, so the ring goes around the
    // whole grid.
    if (HoldsKeyboardFocus(*this) && !CurrentEntry())
        DrawFocusRing(*this, dc, wxRect(client).Deflate(std::max(FromDIP(2), 1)), m_colours.window);
    dc.SetTextForeground(m_colours.text);
    // With nothing but the way up listed, the text says why.
    const bool onlyParent = std::all_of(m_entries.begin(), m_entries.end(), [](const IconExplorerEntry& entry) {
        return entry.kind == IconExplorerEntryKind::ParentFolder;
    });
    if (onlyParent && !m_emptyText.empty()) {
        const wxString text = EllipsizeText(dc, m_emptyText, std::max(client.x - FromDIP(48), 0));
        const wxSize extent = dc.GetTextExtent(text);
        dc.SetTextForeground(ReadableTextColour(m_colours.greyText, m_colours.window));
        // Clamped to zero so that text larger than the window shows its beginning instead of being
        // cut on both sides.
        dc.DrawText(text, std::max((client.x - extent.x) / 2, 0), std::max((client.y - extent.y) / 2, 0));
        dc.SetTextForeground(m_colours.text);
    }
    if (m_entries.empty())
        return;
    const wxRect update = GetUpdateRegion().GetBox();
    if (update.IsEmpty())
        return;
    // The layout's range is also bounded by the entry count, since DrawCell indexes m_entries
    // directly.
    for (std::uint64_t i = m_layout.firstVisible; i < m_layout.endVisible && i < m_entries.size(); ++i) {
        const wxRect cell = CellRect(i);
        // Cells outside the bounding box of the invalid region are skipped, so a small change
        // repaints few cells.
        if (cell.Intersects(update))
            DrawCell(dc, i, cell);
    }
}

}  // namespace sw

/*
 * Turns SVG text into toolkit bitmaps, icons, cursors and multi-scale bundles. Text is parsed by
 * ParseSvg and rendered to premultiplied pixels, which ViewOf exposes and ImageFromPremultiplied
 * converts to a straight-alpha image. The drop-down icon takes another path: its pixels become
 * straight RGBA in place and are composed by hand with a chevron. Failures travel as invalid or
 * empty toolkit objects rather than exceptions, so each stage tests the result of the one before.
 * The dark and disabled looks edit the SVG text itself and therefore have to be applied before
 * rendering.
 */
#include "ui/SvgBitmaps.h"

#include "ui/InterfaceState.h"
#include "svg/model/wxlunasvg.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/log.h>
#include <wx/math.h>

namespace sw {

namespace {

// 65280 / alpha: straight colour is (k * c + 128) >> 8, one multiply instead
// of a division per channel.
const std::array<std::uint16_t, 256>& ReciprocalTable()
{
    // Entry 0 stays 0, and the caller handles alpha 0 by itself. The largest entry, 65280 for
    // alpha 1, still fits in 16 bits. Example: alpha 128 gives k = 510, so a premultiplied 64
    // becomes (510 * 64 + 128) >> 8 = 128.
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 1; i < 256; ++i)
            t[i] = static_cast<std::uint16_t>(65280u / i);
        return t;
    }();
    return table;
}

// Straight-alpha image of premultiplied native ARGB32 pixels.
wxImage ImageFromPremultiplied(const RenderedPixels& pixels)
{
    // A stride shorter than a row of four-byte pixels would make the loop below read past the row,
    // so it counts as unusable.
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width * 4)
        return wxImage();
    // The pixels are left uncleared because the loop writes every one of them, colour and alpha.
    wxImage image(pixels.width, pixels.height, false);
    if (!image.IsOk())
        return wxImage();
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    if (!rgb || !alpha)
        return wxImage();
    const auto& table = ReciprocalTable();
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* row = pixels.data + std::size_t(y) * std::size_t(pixels.stride);
        for (int x = 0; x < pixels.width; ++x) {
            // Copying into a native word keeps the shifts below right for either byte order and
            // needs no alignment of the row.
            std::uint32_t p;
            std::memcpy(&p, row + std::size_t(x) * 4, 4);
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                const unsigned k = table[a];
                // The clamp matters only when a channel exceeds its alpha, which proper
                // premultiplied data does not have: 200 at alpha 128 would give 398 and wrap in
                // the byte.
                r = std::min((k * r + 128) >> 8, 255u);
                g = std::min((k * g + 128) >> 8, 255u);
                b = std::min((k * b + 128) >> 8, 255u);
            }
            const std::size_t i = std::size_t(y) * std::size_t(pixels.width) + std::size_t(x);
            rgb[i * 3] = static_cast<unsigned char>(r);
            rgb[i * 3 + 1] = static_cast<unsigned char>(g);
            rgb[i * 3 + 2] = static_cast<unsigned char>(b);
            alpha[i] = static_cast<unsigned char>(a);
        }
    }
    return image;
}

// The result points into the bitmap's own pixels, so the bitmap must outlive it. The surface is
// flushed before the data pointer is taken.
RenderedPixels ViewOf(const wxlunasvg::Bitmap& bitmap)
{
    if (bitmap.isNull())
        return {};
    bitmap.surface().flush();
    return RenderedPixels{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
}

// Interface pictures are program text in UTF-8; a text that does not
// convert gives an empty string and so no document.
std::unique_ptr<wxlunasvg::Document> ParseSvg(const wxString& svg)
{
    const wxScopedCharBuffer utf8 = svg.utf8_str();
    if (utf8.length() == 0)
        return nullptr;
    return wxlunasvg::Document::loadFromData(utf8.data(), utf8.length());
}

}  // namespace

wxBitmap BitmapFromRenderedPixels(const RenderedPixels& pixels)
{
    const wxImage image = ImageFromPremultiplied(pixels);
    if (!image.IsOk())
        return wxBitmap();
    return wxBitmap(image);
}

wxImage ImageFromSvgBitmap(const wxlunasvg::Bitmap& bitmap) { return ImageFromPremultiplied(ViewOf(bitmap)); }

wxBitmap BitmapFromSvgBitmap(const wxlunasvg::Bitmap& bitmap) { return BitmapFromRenderedPixels(ViewOf(bitmap)); }

wxBitmap RenderSvgToBitmap(const wxString& svg, int width, int height, std::uint32_t background)
{
    std::unique_ptr<wxlunasvg::Document> document = ParseSvg(svg);
    if (!document)
        return wxBitmap();
    const wxlunasvg::Bitmap rendered = document->renderToBitmap(width, height, background);
    return BitmapFromSvgBitmap(rendered);
}

wxIcon RenderSvgToIcon(const wxString& svg, int size)
{
    // Background 0 has zero alpha, so whatever the picture does not cover stays transparent in the
    // icon.
    const wxBitmap bitmap = RenderSvgToBitmap(svg, size, size, 0);
    if (!bitmap.IsOk())
        return wxNullIcon;
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return wxNullIcon;
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon.IsOk() ? icon : wxNullIcon;
}

namespace {

// Relies on MakeBundleOnDemand having checked that there is a first size with positive sides:
// GetDefaultSize reads it and the scale computation divides by its height. m_bitmaps runs parallel
// to m_sizes, and an invalid entry means not made yet or failed. Once m_all is set, it answers
// every request.
class OnDemandBundle : public wxBitmapBundleImpl {
public:
    OnDemandBundle(const std::vector<wxSize>& sizes, std::function<wxBitmap(std::size_t)> make)
        : m_sizes(sizes), m_bitmaps(sizes.size()), m_make(std::move(make))
    {
    }

    wxSize GetDefaultSize() const override { return m_sizes.front(); }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }
    wxBitmap GetBitmap(const wxSize& size) override
    {
        for (std::size_t i = 0; i < m_sizes.size() && !m_all.IsOk(); ++i) {
            if (m_sizes[i] != size)
                continue;
            // A failed make leaves the entry invalid, so the next request for this size tries
            // again.
            if (!m_bitmaps[i].IsOk())
                m_bitmaps[i] = m_make(i);
            // A bitmap of another size than planned is not handed out here; it goes into m_all,
            // which then picks or scales.
            if (m_bitmaps[i].IsOk() && m_bitmaps[i].GetSize() == size)
                return m_bitmaps[i];
            break;
        }
        // Another size, or one that did not come out as planned: the
        // bundle of every bitmap decides, as it would have from the start.
        if (!m_all.IsOk()) {
            wxVector<wxBitmap> bitmaps;
            for (std::size_t i = 0; i < m_sizes.size(); ++i) {
                if (!m_bitmaps[i].IsOk())
                    m_bitmaps[i] = m_make(i);
                if (m_bitmaps[i].IsOk())
                    bitmaps.push_back(m_bitmaps[i]);
            }
            // With nothing made, m_all stays unset and a later call starts over.
            if (bitmaps.empty())
                return wxBitmap();
            m_all = wxBitmapBundle::FromBitmaps(bitmaps);
        }
        return m_all.GetBitmap(size);
    }

protected:
    // The scales of the bitmaps, measured as the toolkit's own set of
    // bitmaps measures them: by their heights.
    double GetNextAvailableScale(std::size_t& i) const override
    {
        // Zero ends the toolkit's walk through the scales; otherwise the index is moved on for the
        // next call.
        if (i >= m_sizes.size())
            return 0.0;
        // Rounded sizes give slightly different scales from kBundleScales: a base height of 18 at
        // 1.25 is rounded to 23, which reports 23 / 18, about 1.28.
        const double scale = static_cast<double>(m_sizes[i].y) / m_sizes.front().y;
        ++i;
        return scale;
    }

private:
    std::vector<wxSize> m_sizes;
    std::vector<wxBitmap> m_bitmaps;
    std::function<wxBitmap(std::size_t)> m_make;
    wxBitmapBundle m_all;
};

}  // namespace

wxBitmapBundle MakeBundleOnDemand(const std::vector<wxSize>& sizes, std::function<wxBitmap(std::size_t)> make)
{
    if (sizes.empty() || sizes.front().x <= 0 || sizes.front().y <= 0 || !make)
        return wxBitmapBundle();
    // The bundle takes ownership of the implementation object, which is reference counted.
    return wxBitmapBundle::FromImpl(new OnDemandBundle(sizes, std::move(make)));
}

wxBitmapBundle MakeSvgBitmapBundle(const wxString& svg, int baseWidth, int baseHeight)
{
    // This parse only tests the text, so that bad SVG gives an empty bundle at once; the document
    // is dropped and the text is parsed again when the first bitmap is needed.
    if (!ParseSvg(svg) || baseWidth <= 0 || baseHeight <= 0)
        return wxBitmapBundle();
    std::vector<wxSize> sizes;
    for (double f : kBundleScales)
        sizes.emplace_back(wxRound(baseWidth * f), wxRound(baseHeight * f));
    // Every scale is resampled from one rendering at 3x, made with the
    // first bitmap asked for.
    auto image = std::make_shared<wxImage>();
    // The function outlives this call, so it captures by value. The image is held through a shared
    // pointer so that copies of the function fill and reuse the same rendering.
    return MakeBundleOnDemand(sizes, [svg, image, sizes, baseWidth, baseHeight](std::size_t index) {
        if (!image->IsOk()) {
            const std::unique_ptr<wxlunasvg::Document> document = ParseSvg(svg);
            if (!document)
                return wxBitmap();
            // 3 is also the largest bundle scale, so resampling never enlarges: a base of 16
            // renders at 48 and shrinks to 16, 20, 24 or 32.
            const wxlunasvg::Bitmap rendered = document->renderToBitmap(3 * baseWidth, 3 * baseHeight, 0);
            *image = ImageFromPremultiplied(ViewOf(rendered));
            if (!image->IsOk())
                return wxBitmap();
        }
        const wxImage scaled = image->Scale(sizes[index].x, sizes[index].y, wxIMAGE_QUALITY_HIGH);
        return scaled.IsOk() ? wxBitmap(scaled) : wxBitmap();
    });
}

wxBitmapBundle MakeDropDownIconBundle(const wxString& svg)
{
    wxVector<wxBitmap> bitmaps;
    for (double f : kBundleScales) {
        // Unlike MakeSvgBitmapBundle, this draws each scale right away and from its own rendering.
        // At scale 1 the icon is an 18-pixel square, leaving 14 pixels on the right for the
        // chevron.
        const wxBitmap bitmap = RenderDropDownIconBitmap(svg, wxRound(32 * f), wxRound(18 * f), f);
        if (bitmap.IsOk())
            bitmaps.push_back(bitmap);
    }
    if (bitmaps.empty())
        return wxBitmapBundle();
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

wxBitmap RenderDropDownIconBitmap(const wxString& svg, int width, int height, double entryScale)
{
    std::unique_ptr<wxlunasvg::Document> document = ParseSvg(svg);
    if (!document || height <= 0)
        return wxBitmap();
    wxlunasvg::Bitmap rendered = document->renderToBitmap(height, height, 0);
    if (rendered.isNull())
        return wxBitmap();
    rendered.surface().flush();
    // Must come before composing, which copies the bytes as straight r, g, b, a without any
    // conversion.
    rendered.surface().copyToRgba(rendered.data(), rendered.stride());
    return ComposeDropDownIconBitmap(ViewOf(rendered), width, height, entryScale);
}

wxBitmap ComposeDropDownIconBitmap(const RenderedPixels& square, int width, int height, double entryScale)
{
    // The square has to fit inside the target, or the copy below would write outside the image.
    if (width <= 0 || height <= 0 || square.width <= 0 || square.height <= 0 || !square.data ||
        square.stride < square.width * 4 || width < square.width || height < square.height)
        return wxBitmap();
    wxImage image(width, height, true);
    if (!image.IsOk())
        return wxBitmap();
    image.InitAlpha();
    // InitAlpha makes the image opaque, so the alpha is cleared to keep the area beside the square
    // transparent.
    std::memset(image.GetAlpha(), 0, std::size_t(width) * std::size_t(height));
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < square.height; ++y) {
        const std::uint8_t* row = square.data + std::size_t(y) * std::size_t(square.stride);
        for (int x = 0; x < square.width; ++x) {
            // The target index uses the full width, not the square's, which places the icon in the
            // top left corner.
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            std::memcpy(rgb + i * 3, row + std::size_t(x) * 4, 3);
            alpha[i] = row[std::size_t(x) * 4 + 3];
        }
    }
    wxBitmap bitmap(image);
    if (!bitmap.IsOk())
        return wxBitmap();

    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    // Without a graphics context the icon is returned with no chevron.
    if (!gc) {
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    const int w = ScaleForDpi(8);
    const int a = w + 1;
    const int b = ScaleForDpi(4);
    const int t = ScaleForDpi(2);
    const int u = ScaleForDpi(1);
    // At display factor 1 and a 32 x 18 target: a = 9, b = 4, half = 2, x0 = 23 and y0 = (18 - 4)
    // / 2 + 1 = 8, so the chevron runs (22, 8), (24, 10), (26, 8).
    const int half = (a - b) / 2;
    const int x0 = width - a;
    const int y0 = (height - a / t) / 2 + u;
    // The colour is drawn into the pixels, so a bitmap made earlier does not follow a change of
    // appearance.
    const wxColour colour =
        EffectiveAppearance() == kAppearanceDark ? wxColour(225, 225, 225, 255) : wxColour(80, 80, 80, 255);
    // Truncated to whole pixels: scale 1.25 gives 2, 1.5 gives 3 and 3 gives 6.
    const int penWidth = entryScale <= 1 ? 2 : int(2 * entryScale);
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(colour).Width(penWidth).Style(wxPENSTYLE_SOLID)));
    const wxPoint2DDouble points[] = {{double(x0 - 1), double(y0)},
                                      {double(x0 - 1 + half), double(y0 + half)},
                                      {double(x0 - 1 + 2 * half), double(y0)}};
    gc->StrokeLines(3, points);
    // The context draws through the memory DC, so it is released first; the bitmap is then
    // deselected so that others can use it.
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

HiDpiCursor::HiDpiCursor(const wxString& svg, int size, int hotSpotX, int hotSpotY)
{
    // White with zero alpha, a transparent background. If rendering fails, the cursor stays empty
    // and no warning is logged.
    const wxBitmap bitmap = RenderSvgToBitmap(svg, size, size, 0xFFFFFF00u);
    if (!bitmap.IsOk())
        return;
    wxImage image = bitmap.ConvertToImage();
    // The hot spot counts in pixels of the rendered size and must be on the image before the
    // cursor is created from it.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotSpotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotSpotY);
    InitFromHiDpiImage(image);
}

void HiDpiCursor::InitFromHiDpiImage(const wxImage& image)
{
    // The toolkit reads the hot spot from the image options "HotSpotX" and
    // "HotSpotY" itself.
    const wxCursor cursor = image.IsOk() ? wxCursor(image) : wxCursor();
    if (cursor.IsOk()) {
        wxCursor::operator=(cursor);
        return;
    }
    wxLogWarning("Failed to create Windows cursor.");
}

void ThemeIconSvg(wxString& svg)
{
    if (EffectiveAppearance() != kAppearanceDark)
        return;
    // The six-digit forms go first: replacing "#000" first would turn "#000000" into "#E0E0E0000".
    // The match is plain, case-sensitive text, so "#fff" is left alone.
    svg.Replace("#000000", "#E0E0E0");
    svg.Replace("#000", "#E0E0E0");
    svg.Replace("#D0E2FC", "#50688A");
    svg.Replace("#FCD0F9", "#80508A");
    svg.Replace("#FFFFFF", "none");
    svg.Replace("#FFF", "none");
}

// Matches the exact text, which also covers attributes ending in it, such as fill-opacity="1";
// parts without it keep their full strength.
void MakeDisabledIconSvg(wxString& svg) { svg.Replace("opacity=\"1\"", "opacity=\"0.3\""); }

int ScaleForDpi(int length)
{
    const double factor = DisplayScaleFactor();
    if (factor <= 1.0)
        return length;
    // Truncates rather than rounds: 3 at factor 1.5 gives 4. Since smaller factors return early, a
    // positive length never shrinks to zero.
    return static_cast<int>(length * factor);
}

}  // namespace sw

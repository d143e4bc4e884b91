/*
 * Turns SVG bytes into RGBA thumbnails, keeps finished ones in a least-recently-used cache, and
 * works out which grid entries are visible or wanted. A plain file is scanned for image elements,
 * parsed, laid out, scaled into its box and copied out; a sprite preview sends each of its icons
 * through that same path and pastes the results into one picture. The cache pairs a list, newest
 * use first, with a map from key to list node, and both must change together. The size and grid
 * functions are pure arithmetic and touch neither the cache nor the renderer.
 */
#include "explorer/model/ExplorerThumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <limits>

#include "common/text/DataUrlText.h"
#include "common/text/TagScan.h"
#include "graphics/Canvas.h"
#include "graphics/Surface.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// Channels in the order the pixel buffer stores them; the backgrounds made here are either fully
// opaque or fully clear.
struct ThumbnailRgba {
    std::uint8_t r, g, b, a;
};

// Transparent, Checkerboard and any unknown value all give clear pixels, so no checkerboard
// pattern is ever baked into a thumbnail and whoever shows it must supply one.
ThumbnailRgba ThumbnailBackgroundOf(std::uint8_t background)
{
    switch (static_cast<IconExplorerThumbnailBackground>(background)) {
    case IconExplorerThumbnailBackground::Light:
        return {255, 255, 255, 255};
    case IconExplorerThumbnailBackground::Dark:
        return {32, 33, 36, 255};
    default:
        return {0, 0, 0, 0};
    }
}

// Light gives black under every theme and Dark gives white under every theme; the theme counts
// only where the background is see-through. Checkerboard with theme 2 is white, with theme 1
// black.
bool WantsWhiteCurrentColor(const IconExplorerThumbnailKey& key)
{
    const auto background = static_cast<IconExplorerThumbnailBackground>(key.background);
    if (background == IconExplorerThumbnailBackground::Dark)
        return true;
    return (background == IconExplorerThumbnailBackground::Transparent ||
            background == IconExplorerThumbnailBackground::Checkerboard) &&
           key.theme == 2;
}

bool ThumbnailSideOk(std::int32_t side)
{
    return side >= 1 && side <= kExplorerThumbnailMaxSide;
}

bool IsAsciiSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Clamps to the largest 64-bit value instead of wrapping, so that a huge item count cannot turn
// into a small height or index. The division tests for overflow before multiplying, and a zero `a`
// skips it.
std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b)
{
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

// Rounds up without forming a + b - 1, which could wrap: 100 over 8 gives 12 + 1 = 13. `b` must
// not be zero; callers pass a column count of at least 1 or a row height of at least 2.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

// Whether the start tag whose attributes begin at `from` links a raster
// picture embedded in the file (its href or xlink:href a data: URL of a
// raster type), which the model decodes and draws as the editor does.
bool LinksEmbeddedRaster(std::string_view text, std::size_t from)
{
    // With no closing bracket found, the rest of the text is taken as the tag.
    const std::size_t close = sw::FindTagClose(text, from);
    const std::string_view tag = text.substr(from, close == std::string_view::npos ? text.size() - from : close - from);
    bool raster = false;
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (IsAsciiSpace(static_cast<std::uint8_t>(tag[i])) || tag[i] == '/'))
            ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !IsAsciiSpace(static_cast<std::uint8_t>(tag[i])))
            ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsAsciiSpace(static_cast<std::uint8_t>(tag[i])))
            ++i;
        // A name with no value is passed over, and the next round starts reading at the character
        // after it.
        if (i >= tag.size() || tag[i] != '=') {
            if (i == nameStart)
                ++i;
            continue;
        }
        ++i;
        while (i < tag.size() && IsAsciiSpace(static_cast<std::uint8_t>(tag[i])))
            ++i;
        // An unquoted or missing value ends the search with false, so the caller treats the
        // element as an ordinary image and the file is refused.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return false;
        const char quote = tag[i];
        const std::size_t valueStart = ++i;
        while (i < tag.size() && tag[i] != quote)
            ++i;
        const std::string_view value = tag.substr(valueStart, i - valueStart);
        // Steps over the closing quote. When the quote is missing, the value ran to the end of the
        // tag and this puts `i` past it, which ends the outer loop.
        ++i;
        // Only the part after the last colon is compared, so xlink:href and href are alike. If a
        // tag has both, the later one decides.
        const std::size_t colon = name.rfind(':');
        const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (local == "href")
            raster = sw::IsRasterDataUrl(value);
    }
    return raster;
}

}  // namespace

// The sides are checked before the product is formed, so negative values never reach the cast, and
// the largest buffer is 4096 * 4096 * 4 = 67108864 bytes.
bool IconExplorerThumbnailPixels::IsValid() const
{
    if (!ThumbnailSideOk(width) || !ThumbnailSideOk(height))
        return false;
    return rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

// Looks at each '<' outside comments and compares the local name after it with "image", ignoring
// ASCII case: <svg:IMAGE matches, <images does not because its length is 6. Attribute values and
// CDATA text are not skipped, so a literal "<image" in them counts as well. Empty input gives
// false.
bool SvgSourceHasImageElement(const std::uint8_t* bytes, std::size_t length)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), length);
    // Outlives the loop round because an end tag carries no href: </image> is judged by what the
    // last image start tag linked. A lone </image> with no start tag before it therefore counts as
    // an image.
    bool embeddedRaster = false;
    std::size_t i = 0;
    while (i < length) {
        if (bytes[i] != '<') {
            ++i;
            continue;
        }
        if (length - i >= 4 && std::memcmp(bytes + i, "<!--", 4) == 0) {
            std::size_t j = i + 4;
            bool closed = false;
            while (length - j >= 3) {
                if (std::memcmp(bytes + j, "-->", 3) == 0) {
                    closed = true;
                    break;
                }
                ++j;
            }
            // Everything after an unclosed comment belongs to the comment, so no further element
            // can be found.
            if (!closed)
                return false;
            i = j + 3;
            continue;
        }
        std::size_t j = i + 1;
        while (j < length && IsAsciiSpace(bytes[j]))
            ++j;
        const bool closing = j < length && bytes[j] == '/';
        if (closing) {
            ++j;
            while (j < length && IsAsciiSpace(bytes[j]))
                ++j;
        }
        if (j < length && bytes[j] != '!' && bytes[j] != '?') {
            const std::size_t nameStart = j;
            while (j < length && !IsAsciiSpace(bytes[j]) && bytes[j] != '/' && bytes[j] != '>')
                ++j;
            // Moves past the last colon, which drops any namespace prefix whatever it is called.
            std::size_t localStart = nameStart;
            for (std::size_t k = nameStart; k < j; ++k)
                if (bytes[k] == ':')
                    localStart = k + 1;
            if (j - localStart == 5) {
                static const char kImage[] = "image";
                bool same = true;
                for (std::size_t k = 0; k < 5 && same; ++k) {
                    std::uint8_t c = bytes[localStart + k];
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<std::uint8_t>(c - 'A' + 'a');
                    same = c == static_cast<std::uint8_t>(kImage[k]);
                }
                // An end tag counts unless the image it closes embedded a
                // raster picture.
                if (same && !closing)
                    embeddedRaster = LinksEmbeddedRaster(text, j);
                if (same && !embeddedRaster)
                    return true;
            }
        }
        // Advances one byte, not to the end of the tag; bytes that are not '<' are then passed
        // over at the top of the loop.
        ++i;
    }
    return false;
}

// The checks run in a fixed order, and the first that fails names the status: a file with a linked
// image and a bad box size reports ContainsImage, not InvalidInput. Pixels are set only together
// with Rendered. Exceptions are not caught here, whereas the sprite version catches them.
IconExplorerThumbnailRenderResult RasterizeExplorerThumbnail(std::thread::id ownerThread, const std::uint8_t* bytes,
                                                             std::size_t length, const IconExplorerThumbnailKey& key)
{
    using Status = IconExplorerThumbnailRenderStatus;
    IconExplorerThumbnailRenderResult result;
    // Drops any pixels along with setting the status, so a failed result never carries a picture.
    auto fail = [&](Status status) {
        result.status = status;
        result.pixels.reset();
        return result;
    };
    if (std::this_thread::get_id() != ownerThread)
        return fail(Status::WrongThread);
    if (length > kExplorerThumbnailSourceLimit)
        return fail(Status::SourceTooLarge);
    // Scanned before parsing, so a refused file never costs building a document.
    if (SvgSourceHasImageElement(bytes, length))
        return fail(Status::ContainsImage);
    if (length == 0 || !ThumbnailSideOk(key.width) || !ThumbnailSideOk(key.height))
        return fail(Status::InvalidInput);
    std::unique_ptr<wxlunasvg::Document> document =
        wxlunasvg::Document::loadFromData(reinterpret_cast<const char*>(bytes), length);
    if (!document || !document->rootElement())
        return fail(Status::InvalidInput);
    // The colour goes on the root before layout, so that shapes using currentColor can inherit it;
    // icons with explicit colours are unaffected.
    document->rootElement()->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Color,
                                          WantsWhiteCurrentColor(key) ? "#ffffff" : "#000000");
    document->updateLayout();
    // Read only after the layout update. The negated comparisons also catch NaN, which would pass
    // a test for w <= 0 and then spoil the scale.
    const double w = document->rootElement()->intrinsicWidth();
    const double h = document->rootElement()->intrinsicHeight();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return fail(Status::RenderFailed);

    const int width = key.width;
    const int height = key.height;
    swgfx::Surface surface = swgfx::Surface::create(width, height);
    if (!surface)
        return fail(Status::RenderFailed);
    wxlunasvg::Bitmap bitmap(surface);
    const ThumbnailRgba fill = ThumbnailBackgroundOf(key.background);
    // Packed as 0xRRGGBBAA, so the dark background is 0x202124FF.
    bitmap.clear((std::uint32_t(fill.r) << 24) | (std::uint32_t(fill.g) << 16) | (std::uint32_t(fill.b) << 8) | fill.a);
    // A 256 x 256 box has margin 16 and leaves 224 pixels. A 24 x 48 drawing is limited by its
    // height: the scale is 224 / 48 = 4.667, its width becomes 112, and centring puts it at x =
    // 72, y = 16. On tiny boxes the margins could exceed the side, so the room left is kept at 1
    // or more.
    const int margin = std::max(std::min(width, height) / 16, 2);
    const double scale = std::min(std::max(height - 2 * margin, 1) / h, std::max(width - 2 * margin, 1) / w);
    if (!(scale > 0) || !std::isfinite(scale))
        return fail(Status::RenderFailed);
    const wxlunasvg::Matrix matrix(static_cast<float>(scale), 0.f, 0.f, static_cast<float>(scale),
                                   static_cast<float>((width - scale * w) / 2), static_cast<float>((height - scale * h) / 2));
    // Under the export's stroke budget: a stroke beyond it would be left
    // out, and the tile would show the icon without it.
    const swgfx::StrokeBudgetScope strokes;
    // The counter runs on across draws, so only a difference over this one render tells of a
    // failure here.
    const unsigned long failedBefore = swgfx::failedDrawCount();
    document->render(bitmap, matrix);
    // A path the rasteriser gave up on would leave a thumbnail without it.
    if (strokes.exceeded() || swgfx::failedDrawCount() != failedBefore)
        return fail(Status::RenderFailed);
    // Pending drawing must reach the surface before its pixels are copied out.
    surface.flush();

    auto pixels = std::make_shared<IconExplorerThumbnailPixels>();
    pixels->width = width;
    pixels->height = height;
    pixels->sourceSize = std::make_pair(w, h);
    pixels->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    surface.copyToRgba(pixels->rgba.data(), width * 4);
    if (!pixels->IsValid())
        return fail(Status::RenderFailed);
    result.status = Status::Rendered;
    result.pixels = std::move(pixels);
    return result;
}

// Builds the background first and then pastes cells over it. An icon that is empty or fails to
// render leaves its cell as plain background, and the whole still counts as Rendered; even a
// preview with no entries gives a blank tile. Any exception, such as running out of memory,
// becomes RenderFailed.
IconExplorerThumbnailRenderResult RasterizeExplorerSpriteThumbnail(std::thread::id ownerThread,
                                                                   const IconExplorerSpritePreview& preview,
                                                                   const IconExplorerThumbnailKey& key)
{
    using Status = IconExplorerThumbnailRenderStatus;
    IconExplorerThumbnailRenderResult result;
    if (std::this_thread::get_id() != ownerThread) {
        result.status = Status::WrongThread;
        return result;
    }
    if (!ThumbnailSideOk(key.width) || !ThumbnailSideOk(key.height)) {
        result.status = Status::InvalidInput;
        return result;
    }
    try {
        const int width = key.width;
        const int height = key.height;
        auto pixels = std::make_shared<IconExplorerThumbnailPixels>();
        pixels->width = width;
        pixels->height = height;
        // The full number of icons in the sprite, which may be far above the four drawn.
        pixels->spriteIconCount = preview.entryCount;
        pixels->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
        const ThumbnailRgba fill = ThumbnailBackgroundOf(key.background);
        for (std::size_t i = 0; i < pixels->rgba.size(); i += 4) {
            pixels->rgba[i] = fill.r;
            pixels->rgba[i + 1] = fill.g;
            pixels->rgba[i + 2] = fill.b;
            pixels->rgba[i + 3] = fill.a;
        }
        // The layout follows the count: 1 gives one cell, 2 gives two columns in one row, and 3 or
        // 4 give 2 x 2, where three icons leave the last cell blank.
        const int n = static_cast<int>(std::min<std::uint64_t>(preview.entryCount, 4));
        const int columns = n == 1 ? 1 : 2;
        const int rows = n <= 2 ? 1 : 2;
        // Two icons use a band half as high as the tile is wide, to keep the cells about square: a
        // 256 x 256 tile gets a 128-pixel band starting at y = 64.
        const int gridHeight = n == 2 ? std::min(std::max(width / 2, 1), height) : height;
        const int top = (height - gridHeight) / 2;
        for (int i = 0; i < n; ++i) {
            const auto& source = preview.sources[static_cast<std::size_t>(i)];
            if (source.empty())
                continue;
            const int column = i % columns;
            const int row = i / columns;
            // Each edge is computed from the whole width rather than by adding up cell widths, so
            // neighbours meet with no gap or overlap: a width of 101 splits into 50 and 51. A
            // width of 1 gives the first column no pixels, and that cell is skipped.
            const int x0 = column * width / columns;
            const int cellWidth = (column + 1) * width / columns - x0;
            const int y0 = top + row * gridHeight / rows;
            const int cellHeight = (row + 1) * gridHeight / rows - row * gridHeight / rows;
            if (cellWidth < 1 || cellHeight < 1)
                continue;
            // The cell keeps the tile's background and theme, so its own fill matches the
            // surroundings and its rows can be copied over without blending.
            IconExplorerThumbnailKey cellKey = key;
            cellKey.width = cellWidth;
            cellKey.height = cellHeight;
            const IconExplorerThumbnailRenderResult cell =
                RasterizeExplorerThumbnail(ownerThread, source.data(), source.size(), cellKey);
            if (cell.status != Status::Rendered || !cell.pixels || !cell.pixels->IsValid())
                continue;
            const std::size_t rowBytes = static_cast<std::size_t>(cellWidth) * 4u;
            // Copied row by row because a row of the cell is shorter than a row of the tile.
            for (int y = 0; y < cellHeight; ++y)
                std::memcpy(pixels->rgba.data() + (static_cast<std::size_t>(y0 + y) * width + x0) * 4u,
                            cell.pixels->rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        }
        result.status = Status::Rendered;
        result.pixels = std::move(pixels);
    } catch (...) {
        result.status = Status::RenderFailed;
        result.pixels.reset();
    }
    return result;
}

// The budget lives in the diagnostics, where Insert reads it. A budget of 0 turns the cache off,
// since every entry is charged at least 648 bytes. There is no lock, so callers must not use one
// cache from several threads at once.
IconExplorerThumbnailCache::IconExplorerThumbnailCache(std::uint64_t budgetBytes)
{
    m_diagnostics.budgetBytes = budgetBytes;
}

// A hit moves the entry to the front, which is what protects it from eviction. The returned
// pointer shares ownership, so the pixels stay valid even if the entry is evicted while they are
// being drawn.
std::shared_ptr<const IconExplorerThumbnailPixels> IconExplorerThumbnailCache::Find(const IconExplorerThumbnailKey& key)
{
    const auto found = m_map.find(key);
    if (found == m_map.end()) {
        ++m_diagnostics.misses;
        return {};
    }
    // Splicing relinks the node without copying it, so the iterator held in the map stays valid.
    m_list.splice(m_list.begin(), m_list, found->second);
    ++m_diagnostics.hits;
    return found->second->pixels;
}

// Removes one entry from both containers and gives back its charge. The map goes first because its
// lookup needs the key stored in the node. The entry count is left to the caller to refresh.
void IconExplorerThumbnailCache::Unlink(List::iterator node)
{
    m_diagnostics.usedBytes -= node->chargedBytes;
    const auto entry = m_map.find(node->key);
    if (entry != m_map.end() && entry->second == node)
        m_map.erase(entry);
    m_list.erase(node);
}

// Returns false without counting a rejection when the result has no usable pixels or their size
// differs from the key's. A picture too big for the whole budget is counted as rejected, and that
// happens before any removal, so an older entry under the same key survives.
bool IconExplorerThumbnailCache::Insert(const IconExplorerThumbnailKey& key, IconExplorerThumbnailRenderResult result)
{
    const std::shared_ptr<const IconExplorerThumbnailPixels> pixels = std::move(result.pixels);
    if (!pixels || !pixels->IsValid() || pixels->width != key.width || pixels->height != key.height)
        return false;
    // Charges capacity rather than size, as that is the memory actually held. A 64 x 64 picture
    // with no spare capacity, a 40-character path and a 40-character key costs 16384 + 4 * 242 =
    // 17352.
    const std::uint64_t charge =
        pixels->rgba.capacity() + 4u * (key.id.path.size() + key.id.key.size() + 162u);
    if (charge > m_diagnostics.budgetBytes) {
        ++m_diagnostics.rejected;
        return false;
    }
    // Replacing an entry releases its charge before room is made, so its bytes do not push out
    // others, and it is not counted as an eviction.
    if (const auto existing = m_map.find(key); existing != m_map.end())
        Unlink(existing->second);
    // Evicts from the back, the least recently used end. It must finish, because the charge alone
    // fits the budget.
    while (!m_list.empty() && m_diagnostics.usedBytes + charge > m_diagnostics.budgetBytes) {
        Unlink(std::prev(m_list.end()));
        ++m_diagnostics.evictions;
    }
    m_list.push_front(Node{key, pixels, charge});
    m_map.emplace(key, m_list.begin());
    m_diagnostics.usedBytes += charge;
    m_diagnostics.peakUsedBytes = std::max(m_diagnostics.peakUsedBytes, m_diagnostics.usedBytes);
    ++m_diagnostics.inserts;
    m_diagnostics.entries = m_list.size();
    return true;
}

void IconExplorerThumbnailCache::EraseFiles(const std::set<std::string>& fileKeys)
{
    for (auto node = m_list.begin(); node != m_list.end();) {
        // The successor is taken before the node may be erased, since erasing invalidates its
        // iterator.
        const auto next = std::next(node);
        if (fileKeys.count(node->key.id.key))
            Unlink(node);
        node = next;
    }
    m_diagnostics.entries = m_list.size();
}

// Hit, miss, eviction and peak figures are kept. Pictures still held elsewhere live on until their
// last holder lets go.
void IconExplorerThumbnailCache::Clear()
{
    m_map.clear();
    m_list.clear();
    m_diagnostics.usedBytes = 0;
    m_diagnostics.entries = 0;
}

// A logical size of 48 at scale 1.5 gives 72. The finite test must come before the clamp, which
// would let NaN through; infinity therefore counts as 1, not 16. The final clamp also keeps the
// value within range of the integer cast.
std::int32_t ExplorerThumbnailPixelSize(std::int32_t logicalSize, double scale)
{
    if (!std::isfinite(scale))
        scale = 1;
    scale = std::clamp(scale, 1.0, 16.0);
    const double value = std::round(static_cast<double>(std::max(logicalSize, 1)) * scale);
    return static_cast<std::int32_t>(std::clamp(value, 1.0, static_cast<double>(kExplorerThumbnailMaxSide)));
}

// Works in 64 bits so that sums of 32-bit metrics cannot overflow, and raises negative or zero
// metrics to usable minimums first. Example: width 1000, margin 8, gap 4, thumbnail 96 and label
// 20 give cells 104 wide, rows 136 high and 992 / 112 = 8 columns; 100 items then need 13 rows and
// a height of 13 * 136 + 8 = 1776.
IconExplorerThumbnailGridLayout ComputeExplorerThumbnailGridLayout(const IconExplorerThumbnailGridMetrics& metrics)
{
    constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    const std::int64_t clientWidth = std::max(metrics.clientWidth, 0);
    const std::int64_t clientHeight = std::max(metrics.clientHeight, 0);
    const std::int64_t scrollY = std::max(metrics.scrollY, 0);
    const std::int64_t margin = std::max(metrics.margin, 0);
    const std::int64_t gap = std::max(metrics.gap, 0);
    const std::int64_t thumbnail = std::max(metrics.thumbnailSize, 1);
    const std::int64_t label = std::max(metrics.labelHeight, 1);
    const std::uint64_t demandLimit = std::max<std::uint64_t>(metrics.demandLimit, 1);

    IconExplorerThumbnailGridLayout layout;
    layout.itemCount = metrics.itemCount;
    const std::int64_t cellWidth = std::min(thumbnail + 2 * gap, kMaxInt);
    const std::int64_t rowHeight = std::min(margin + 3 * gap + thumbnail + label, kMaxInt);
    layout.cellWidth = static_cast<std::int32_t>(cellWidth);
    layout.rowHeight = static_cast<std::int32_t>(rowHeight);
    layout.margin = static_cast<std::int32_t>(margin);
    // A client area narrower than one cell still gets one column, which also keeps the row
    // division away from zero.
    layout.columns = static_cast<std::uint64_t>(
        std::max<std::int64_t>(1, std::max<std::int64_t>(clientWidth - margin, 0) / std::max<std::int64_t>(cellWidth + margin, 1)));
    const std::uint64_t columns = layout.columns;
    layout.rows = CeilDiv(metrics.itemCount, columns);
    const std::uint64_t rows = layout.rows;
    if (rows > 0) {
        const std::uint64_t height = SaturatingMul(rows, static_cast<std::uint64_t>(rowHeight));
        // The height stops at the largest 32-bit value; comparing against that limit less the
        // margin keeps the addition in range.
        layout.totalHeight = static_cast<std::int32_t>(
            height >= static_cast<std::uint64_t>(kMaxInt - margin) ? kMaxInt : static_cast<std::int64_t>(height) + margin);
    }
    // Sizes, columns and rows are already filled in at this point; the visible and demand ranges
    // stay empty at 0.
    if (metrics.itemCount == 0 || clientHeight == 0 || rowHeight == 0)
        return layout;

    const std::uint64_t pitch = static_cast<std::uint64_t>(rowHeight);
    // Row r starts at margin + r * pitch. With the figures above, scrolling to 300 in a view 600
    // high gives first row 300 / 136 = 2 and end row 892 / 136 rounded up = 7, so entries 16 up to
    // but not including 56 are visible. Ends are exclusive and cut to the item count, as the last
    // row may be partly filled.
    const std::uint64_t firstRow = std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(scrollY) / pitch);
    const std::int64_t bottom = clientHeight + scrollY;
    const std::uint64_t endRow = bottom <= margin ? 0 : CeilDiv(static_cast<std::uint64_t>(bottom - margin), pitch);
    layout.firstVisible = std::min(metrics.itemCount, SaturatingMul(columns, firstRow));
    layout.endVisible = std::min(metrics.itemCount, SaturatingMul(columns, std::min(rows, endRow)));

    // The same arithmetic with one more screen on each side; in the example rows 0 to 11, entries
    // 0 up to 88.
    const std::uint64_t windowFirstRow =
        std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(std::max<std::int64_t>(scrollY - clientHeight, 0)) / pitch);
    const std::int64_t windowBottom = std::min(scrollY + 2 * clientHeight, kMaxInt);
    const std::uint64_t windowEndRow =
        windowBottom <= margin ? 0 : CeilDiv(static_cast<std::uint64_t>(windowBottom - margin), pitch);
    const std::uint64_t windowBegin = std::min(metrics.itemCount, SaturatingMul(columns, windowFirstRow));
    const std::uint64_t windowEnd = std::min(metrics.itemCount, SaturatingMul(columns, std::min(rows, windowEndRow)));

    const std::uint64_t visible = layout.endVisible - layout.firstVisible;
    // Raising the limit to the visible count keeps the subtraction for `spare` from going below
    // zero.
    const std::uint64_t limit = std::max(demandLimit, visible);
    if (windowEnd - windowBegin <= limit) {
        layout.demandBegin = windowBegin;
        layout.demandEnd = windowEnd;
        return layout;
    }
    const std::uint64_t spare = limit - visible;
    // Half of the spare goes above, and the side below may take whatever is left. With limit 60
    // and 40 visible entries, the example has 20 spare, 10 each way, giving entries 6 up to 66.
    std::uint64_t above = std::min(layout.firstVisible - windowBegin, spare / 2);
    std::uint64_t below = std::min(windowEnd - layout.endVisible, spare - above);
    const std::uint64_t rest = spare - above - below;
    // Something is left only when the side below ran short, so it is offered to the side above. At
    // the end of a list with entries 60 to 100 visible, a window from 20 and limit 60, the first
    // split gives 10 above and 0 below; the other 10 then go above, and the demand is 40 up to
    // 100.
    if (rest > 0) {
        const std::uint64_t extra = std::min(layout.firstVisible - above - windowBegin, rest);
        above += extra;
        below += std::min(windowEnd - below - layout.endVisible, rest - extra);
    }
    layout.demandBegin = layout.firstVisible - above;
    layout.demandEnd = layout.endVisible + below;
    return layout;
}

}  // namespace sw

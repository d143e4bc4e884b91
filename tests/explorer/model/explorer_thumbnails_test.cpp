// Thumbnail rasterisation, the sprite layouts, the cache, the pixel size and
// the grid layout the thumbnail grid asks for its demand.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/model/ExplorerThumbnails.h"
#include "support/ExplorerFixtures.h"
#include "graphics/support/RsvgReference.h"

namespace {

namespace fs = std::filesystem;

// Builds a square key. The theme goes through the normaliser together with the background, so a
// theme of 0 on the checkerboard ends up in the key in its normalised form.
sw::IconExplorerThumbnailKey RenderKey(int side, std::uint8_t background = 0, std::uint8_t theme = 0)
{
    sw::IconExplorerThumbnailKey key;
    key.id = {{0, 1}, "/icons/a.svg", "/icons/a.svg"};
    key.width = key.height = side;
    key.background = background;
    key.theme = sw::NormalizeExplorerThumbnailTheme(background, theme);
    return key;
}

// Passes the calling thread as the owner, so the thread check is met on whichever thread this
// runs. The wrong-thread case has to call the rasteriser directly.
sw::IconExplorerThumbnailRenderResult RenderText(const std::string& text, const sw::IconExplorerThumbnailKey& key)
{
    return sw::RasterizeExplorerThumbnail(std::this_thread::get_id(), reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size(), key);
}

// The channels are int rather than bytes, so that a failed comparison prints numbers; a stream
// would print std::uint8_t values as characters.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Pixels are stored row by row, four bytes each, with no padding between rows. At width 64 the
// pixel (4, 32) starts at byte (32 * 64 + 4) * 4 = 8208. There is no bounds check, so x and y must
// lie inside the picture.
Rgba PixelAt(const sw::IconExplorerThumbnailPixels& pixels, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * pixels.width + x) * 4u;
    return {pixels.rgba[at], pixels.rgba[at + 1], pixels.rgba[at + 2], pixels.rgba[at + 3]};
}

// The square covers its whole 24 x 24 area, so the drawing's edge falls exactly on the margin, and
// currentColor lets the background and theme decide its colour.
const char* const kFilledSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
    "<rect width=\"24\" height=\"24\" fill=\"currentColor\"/></svg>";

// One opaque pixel.
const char* const kPng = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAF"
                         "BQIAX8jx0gAAAABJRU5ErkJggg==";

TEST(ExplorerThumbnails, RasteriserOutcomes)
{
    using Status = sw::IconExplorerThumbnailRenderStatus;
    struct RenderCase {
        const char* name;
        std::string text;
        Status status;
    };
    const std::string ns = "xmlns=\"http://www.w3.org/2000/svg\"";
    const RenderCase cases[] = {
        {"a plain icon renders", kFilledSquare, Status::Rendered},
        // The element model takes a missing size from the viewBox or the
        // drawing; without either there is nothing to fit.
        {"no width", "<svg " + ns + " height=\"24\"/>", Status::RenderFailed},
        {"zero width", "<svg " + ns + " width=\"0\" height=\"24\"/>", Status::RenderFailed},
        {"no width but a viewBox", "<svg " + ns + " viewBox=\"0 0 24 24\"><rect width=\"9\" height=\"9\"/></svg>",
         Status::Rendered},
        {"width not a number", "<svg " + ns + " width=\"wide\" height=\"24\"/>", Status::RenderFailed},
        {"an image start tag", "<svg " + ns + " width=\"24\" height=\"24\"><image href=\"a.png\"/></svg>",
         Status::ContainsImage},
        {"an image with a prefix", "<svg " + ns + " width=\"24\" height=\"24\"><svg:image/></svg>", Status::ContainsImage},
        {"an image end tag alone", "<svg " + ns + " width=\"24\" height=\"24\"></ IMAGE></svg>", Status::ContainsImage},
        {"an image inside a comment", "<svg " + ns + " width=\"24\" height=\"24\"><!-- <image/> --><rect/></svg>",
         Status::Rendered},
        {"images is another name", "<svg " + ns + " width=\"24\" height=\"24\"><images/></svg>", Status::Rendered},
        // A picture embedded as raster data is drawn as the editor draws it;
        // any other source stays refused.
        {"an embedded raster picture",
         "<svg " + ns + " width=\"24\" height=\"24\"><image width=\"4\" height=\"4\" href=\"" + std::string(kPng) +
             "\"></image></svg>",
         Status::Rendered},
        {"a picture from a file",
         "<svg " + ns + " width=\"24\" height=\"24\"><image width=\"4\" height=\"4\" href=\"a.png\"/></svg>",
         Status::ContainsImage},
        {"an embedded drawing",
         "<svg " + ns + " width=\"24\" height=\"24\"><image width=\"4\" height=\"4\" "
                        "href=\"data:image/svg+xml;base64,PHN2Zy8+\"/></svg>",
         Status::ContainsImage},
        {"text", "<svg " + ns + " width=\"24\" height=\"24\"><text x=\"2\" y=\"20\">Hi</text></svg>",
         Status::Rendered},
        {"empty text", "", Status::InvalidInput},
        {"not SVG at all", "just words", Status::InvalidInput},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sw::IconExplorerThumbnailRenderResult result = RenderText(c.text, RenderKey(64));
        EXPECT_EQ(result.status, c.status);
        // Pixels are present exactly when the status is Rendered, so a caller may test either one.
        EXPECT_EQ(result.pixels != nullptr, c.status == Status::Rendered);
    }
    // An unterminated comment ends the scan: nothing after it counts.
    const std::string open = "<svg><!-- <image";
    EXPECT_FALSE(sw::SvgSourceHasImageElement(reinterpret_cast<const std::uint8_t*>(open.data()), open.size()));

    // A stroked curve path is drawn, or refused when its stroke is past the
    // rendering budget, never shown as an empty tile.
    for (const int repeats : {200, 16000}) {
        // Each repeat goes 3 units right and 3 back, ending where it began. More repeats therefore
        // make the stroke longer without making the drawing larger: 200 repeats give 400 curve
        // segments and are drawn, 16000 give 32000 and are refused.
        std::string curve = "<svg " + ns + " width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path fill=\"none\" "
                            "stroke=\"#000\" d=\"M2 12";
        for (int i = 0; i < repeats; ++i)
            curve += " c1 1 2 2 3 0 s-3 -1 -3 0";
        curve += "\"/></svg>";
        const sw::IconExplorerThumbnailRenderResult result = RenderText(curve, RenderKey(256));
        EXPECT_EQ(result.status, repeats == 200 ? Status::Rendered : Status::RenderFailed) << repeats;
    }

    // One byte over 8 MiB (8,388,608). The text is all blanks and so no SVG either, yet the size
    // status is expected, which means the length is judged before the content.
    std::string huge(8388609, ' ');
    EXPECT_EQ(RenderText(huge, RenderKey(64)).status, Status::SourceTooLarge);
    // 4096 is the largest side; the pixel size function tested below stops at the same value.
    EXPECT_EQ(RenderText(kFilledSquare, RenderKey(4097)).status, Status::InvalidInput);
    // Starts as Rendered so that the check below fails if the other thread stores nothing.
    Status offThread = Status::Rendered;
    // The owner is taken here, on the test's thread, while the call runs on another one; that
    // mismatch is what must give WrongThread. Taken inside the lambda, it would match.
    const std::thread::id owner = std::this_thread::get_id();
    std::thread other([&] {
        const std::string text = kFilledSquare;
        offThread = sw::RasterizeExplorerThumbnail(owner, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                                   RenderKey(64))
                        .status;
    });
    // The join comes before the read of offThread, which the other thread writes without a lock.
    other.join();
    EXPECT_EQ(offThread, Status::WrongThread);
}

TEST(ExplorerThumbnails, BackgroundsMarginsAndCurrentColor)
{
    struct ColourCase {
        const char* name;
        int side;
        std::uint8_t background;
        std::uint8_t theme;
        Rgba around;
        Rgba drawing;
    };
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255}, dark{32, 33, 36, 255}, clear{0, 0, 0, 0};
    // Themes matter for the two transparent cases: the same clear surroundings give a black or a
    // white drawing. The checkerboard itself is not in the pixels, which stay clear around the
    // drawing.
    const ColourCase cases[] = {
        {"light: black on white", 64, 0, 0, white, black},
        {"dark: white currentColor on (32, 33, 36)", 64, 1, 0, dark, white},
        {"transparent, light theme", 64, 2, 1, clear, black},
        {"transparent, dark theme", 64, 2, 2, clear, white},
        {"checkerboard, theme 0 counts as light", 32, 3, 0, clear, black},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sw::IconExplorerThumbnailRenderResult result = RenderText(kFilledSquare, RenderKey(c.side, c.background, c.theme));
        ASSERT_EQ(result.status, sw::IconExplorerThumbnailRenderStatus::Rendered);
        const sw::IconExplorerThumbnailPixels& pixels = *result.pixels;
        ASSERT_TRUE(pixels.IsValid());
        // The source size is optional and is dereferenced next, so its absence has to end the test
        // here.
        ASSERT_TRUE(pixels.sourceSize);
        EXPECT_EQ(pixels.sourceSize->first, 24);
        // The margin is a sixteenth of the side, at least 2.
        const int margin = std::max(c.side / 16, 2);
        // Four points on one row pin both edges. With side 64 the margin is 4: pixel 3 is
        // background, 4 and 32 are drawing, 60 is background again. With side 32 a sixteenth is 2,
        // which equals the minimum.
        EXPECT_EQ(PixelAt(pixels, margin - 1, c.side / 2), c.around);
        EXPECT_EQ(PixelAt(pixels, margin, c.side / 2), c.drawing);
        EXPECT_EQ(PixelAt(pixels, c.side / 2, c.side / 2), c.drawing);
        EXPECT_EQ(PixelAt(pixels, c.side - margin, c.side / 2), c.around);
    }
}

TEST(ExplorerThumbnails, SpriteLayouts)
{
    struct SpriteCase {
        const char* name;
        std::uint64_t icons;
        std::vector<std::pair<int, int>> drawn;  // points inside a drawn cell
        std::vector<std::pair<int, int>> empty;  // points left as background
    };
    // The points are for a 64-pixel tile. Two icons form one row at half height, so (16, 8) above
    // it, (48, 56) below it and (32, 32) between the icons stay white. With three icons the fourth
    // quarter around (48, 48) stays white.
    const SpriteCase cases[] = {
        {"one icon fills one cell", 1, {{32, 32}, {5, 5}}, {{2, 2}}},
        {"two icons side by side, centred", 2, {{16, 32}, {48, 32}}, {{16, 8}, {48, 56}, {32, 32}}},
        {"three icons in 2 x 2, one empty", 3, {{16, 16}, {48, 16}, {16, 48}}, {{48, 48}}},
        {"seven icons show four", 7, {{16, 16}, {48, 16}, {16, 48}, {48, 48}}, {}},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        sw::IconExplorerSpritePreview preview;
        // The count is the sprite's full number of icons, while sources are filled for at most
        // four. With seven icons four are drawn and spriteIconCount still reports 7.
        preview.entryCount = c.icons;
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(c.icons, 4); ++i)
            preview.sources[i].assign(kFilledSquare, kFilledSquare + std::strlen(kFilledSquare));
        const sw::IconExplorerThumbnailRenderResult result =
            sw::RasterizeExplorerSpriteThumbnail(std::this_thread::get_id(), preview, RenderKey(64));
        ASSERT_EQ(result.status, sw::IconExplorerThumbnailRenderStatus::Rendered);
        ASSERT_TRUE(result.pixels->IsValid());
        EXPECT_EQ(result.pixels->spriteIconCount, c.icons);
        for (const auto& [x, y] : c.drawn)
            EXPECT_EQ(PixelAt(*result.pixels, x, y), (Rgba{0, 0, 0, 255})) << x << ", " << y;
        for (const auto& [x, y] : c.empty)
            EXPECT_EQ(PixelAt(*result.pixels, x, y), (Rgba{255, 255, 255, 255})) << x << ", " << y;
    }
}

// Makes a successful result without rasterising. A side of 2 gives 2 * 2 * 4 = 16 bytes, the pixel
// part of the cache charge.
sw::IconExplorerThumbnailRenderResult SolidPixels(int side)
{
    auto pixels = std::make_shared<sw::IconExplorerThumbnailPixels>();
    pixels->width = pixels->height = side;
    pixels->rgba.assign(static_cast<std::size_t>(side) * side * 4u, 7);
    return {sw::IconExplorerThumbnailRenderStatus::Rendered, pixels};
}

// Sets both path and key, because the characters of both count towards an entry's charge and both
// should tell one file from another.
sw::IconExplorerThumbnailKey CacheKey(const std::string& file, int side)
{
    sw::IconExplorerThumbnailKey key = RenderKey(side);
    key.id.path = key.id.key = file;
    return key;
}

TEST(ExplorerThumbnails, CacheBudgetAndEviction)
{
    // Each 2 x 2 entry is charged its 16 pixel bytes plus 4 per key
    // character and 648: with these 6-character paths, 712 bytes.
    const std::uint64_t charge = 16 + 4 * (6 + 6 + 162);
    // Room for exactly three entries: 3 * 712 = 2136 bytes. A fourth would need 2848, so it has to
    // push one out.
    sw::IconExplorerThumbnailCache cache(3 * charge);
    EXPECT_FALSE(cache.Insert(CacheKey("/a.svg", 2), SolidPixels(3))) << "pixels of another size";
    EXPECT_FALSE(cache.Insert(CacheKey("/a.svg", 2), {}));
    // Neither a size that differs from the key nor an empty result counts as rejected. That
    // counter moves for an entry that is larger than the whole budget, as in the next case.
    EXPECT_EQ(cache.Diagnostics().rejected, 0u);
    // One byte short of a single entry, 711 against 712, so evicting others could not make it fit.
    sw::IconExplorerThumbnailCache tiny(charge - 1);
    EXPECT_FALSE(tiny.Insert(CacheKey("/a.svg", 2), SolidPixels(2)));
    EXPECT_EQ(tiny.Diagnostics().rejected, 1u);

    ASSERT_TRUE(cache.Insert(CacheKey("/a.svg", 2), SolidPixels(2)));
    ASSERT_TRUE(cache.Insert(CacheKey("/b.svg", 2), SolidPixels(2)));
    ASSERT_TRUE(cache.Insert(CacheKey("/c.svg", 2), SolidPixels(2)));
    EXPECT_EQ(cache.Diagnostics().usedBytes, 3 * charge);
    EXPECT_TRUE(cache.Find(CacheKey("/a.svg", 2)));  // protects a: b is the oldest now
    ASSERT_TRUE(cache.Insert(CacheKey("/d.svg", 2), SolidPixels(2)));
    // Eviction follows last use, not insertion: the Find above made a newer than b, so d takes the
    // place of b alone.
    EXPECT_EQ(cache.Diagnostics().evictions, 1u);
    EXPECT_FALSE(cache.Find(CacheKey("/b.svg", 2)));
    EXPECT_TRUE(cache.Find(CacheKey("/a.svg", 2)));
    EXPECT_FALSE(cache.Find(CacheKey("/a.svg", 3))) << "another size is another rendering";

    // Erasing a file drops every size of it; the counters stay.
    sw::IconExplorerThumbnailCache sizes(10 * charge);
    ASSERT_TRUE(sizes.Insert(CacheKey("/a.svg", 2), SolidPixels(2)));
    ASSERT_TRUE(sizes.Insert(CacheKey("/a.svg", 1), SolidPixels(1)));
    ASSERT_TRUE(sizes.Insert(CacheKey("/b.svg", 1), SolidPixels(1)));
    // Both sizes of a go, which leaves one entry, while the insert counter still reads 3 because
    // erasing does not take inserts back.
    sizes.EraseFiles({"/a.svg"});
    EXPECT_EQ(sizes.Diagnostics().entries, 1u);
    EXPECT_EQ(sizes.Diagnostics().inserts, 3u);
    EXPECT_TRUE(sizes.Find(CacheKey("/b.svg", 1)));
}

TEST(ExplorerThumbnails, PixelSize)
{
    struct SizeCase {
        int size;
        double scale;
        int pixels;
    };
    // Plain cases round the product: 33 * 1.25 = 41.25 gives 41. A scale of 20 gives 768 = 48 *
    // 16, so the scale stops at 16. NaN, infinite and negative scales act as 1, and the result
    // stays between 1 and 4096.
    const SizeCase cases[] = {{48, 1.5, 72},   {48, 20, 768},  {0, 0.5, 1},     {48, std::nan(""), 48},
                              {48, -3, 48},    {4000, 2, 4096}, {33, 1.25, 41}, {48, std::numeric_limits<double>::infinity(), 48}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(sw::ExplorerThumbnailPixelSize(c.size, c.scale), c.pixels) << c.size << " at " << c.scale;
}

// The grid's layout, with the cases of both places that use it: the
// Explorer model's demand window and the thumbnail grid's own metrics
// (margin 12, gap 8, 96-pixel thumbnails, 37-pixel labels).
TEST(ExplorerThumbnails, GridLayout)
{
    struct LayoutCase {
        const char* name;
        sw::IconExplorerThumbnailGridMetrics metrics;
        sw::IconExplorerThumbnailGridLayout layout;
    };
    // 10 columns of 64-pixel cells, rows of 80 pixels, 20 rows a screen.
    const sw::IconExplorerThumbnailGridMetrics dense{2000, 640, 1600, 2400, 64, 16, 0, 0, 256};
    // Takes the metrics by value, so each case changes its own copy and the base metrics stay as
    // they are for the next case.
    auto with = [](sw::IconExplorerThumbnailGridMetrics m, auto change) {
        change(m);
        return m;
    };
    // Four columns fit: (600 - 2 * 12 + 8) / (112 + 8) is 4.87, so 50 entries need 13 rows. The
    // total height is 12 + 13 * 169 = 2209.
    const sw::IconExplorerThumbnailGridMetrics grid{50, 600, 400, 0, 96, 37, 12, 8, 256};
    // End indexes are exclusive. With 510 entries just 10 follow the visible 500, so the other 46
    // of the 56 go in front: 300 - 46 = 254. The grid scrolled to 1000 shows rows 5 to 8, entries
    // 20 to 35, and asks for two more rows on each side: 12 to 43. The limit never cuts into the
    // visible range. For 100,000,000 entries the height would pass 4.2 billion, so it stops at the
    // largest 32-bit int.
    const LayoutCase cases[] = {
        {"200 visible with room around: 28 before and 28 after", dense,
         {2000, 10, 200, 64, 80, 0, 16000, 300, 500, 272, 528}},
        {"at the top: 56 after", with(dense, [](auto& m) { m.scrollY = 0; }),
         {2000, 10, 200, 64, 80, 0, 16000, 0, 200, 0, 256}},
        {"little room below: the rest goes above", with(dense, [](auto& m) { m.itemCount = 510; }),
         {510, 10, 51, 64, 80, 0, 4080, 300, 500, 254, 510}},
        {"a window within the limit is the demand", with(dense, [](auto& m) { m.itemCount = 100; m.scrollY = 0; }),
         {100, 10, 10, 64, 80, 0, 800, 0, 100, 0, 100}},
        {"more visible than the limit: only the visible", with(dense, [](auto& m) { m.demandLimit = 100; }),
         {2000, 10, 200, 64, 80, 0, 16000, 300, 500, 300, 500}},
        {"grid at the top", grid, {50, 4, 13, 112, 169, 12, 2209, 0, 12, 0, 20}},
        {"grid scrolled", with(grid, [](auto& m) { m.scrollY = 1000; }), {50, 4, 13, 112, 169, 12, 2209, 20, 36, 12, 44}},
        {"narrower than a cell: one column", with(grid, [](auto& m) { m.clientWidth = 50; }),
         {50, 1, 50, 112, 169, 12, 8462, 0, 3, 0, 5}},
        {"zero client height: nothing visible or wanted", with(grid, [](auto& m) { m.clientHeight = 0; }),
         {50, 4, 13, 112, 169, 12, 2209, 0, 0, 0, 0}},
        {"no entries", with(grid, [](auto& m) { m.itemCount = 0; }), {0, 4, 0, 112, 169, 12, 0, 0, 0, 0, 0}},
        {"negative inputs are raised",
         {50, -5, 400, -10, -3, -1, -12, -8, 0},
         {50, 1, 50, 1, 2, 0, 100, 0, 50, 0, 50}},
        {"a tall list's height is capped", with(grid, [](auto& m) { m.itemCount = 100000000; }),
         {100000000, 4, 25000000, 112, 169, 12, 2147483647, 0, 12, 0, 20}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sw::IconExplorerThumbnailGridLayout got = sw::ComputeExplorerThumbnailGridLayout(c.metrics);
        EXPECT_EQ(got.columns, c.layout.columns);
        EXPECT_EQ(got.rows, c.layout.rows);
        EXPECT_EQ(got.cellWidth, c.layout.cellWidth);
        EXPECT_EQ(got.rowHeight, c.layout.rowHeight);
        EXPECT_EQ(got.totalHeight, c.layout.totalHeight);
        EXPECT_EQ(got.firstVisible, c.layout.firstVisible);
        EXPECT_EQ(got.endVisible, c.layout.endVisible);
        EXPECT_EQ(got.demandBegin, c.layout.demandBegin);
        EXPECT_EQ(got.demandEnd, c.layout.demandEnd);
        // The whole comparison also covers the first and sixth values of a layout, which have no
        // check of their own; the checks above name the field that differs.
        EXPECT_EQ(got, c.layout);
    }
}

}  // namespace

namespace {

// Every icon of a real set at 64 pixels against rsvg-convert's rendering
// (librsvg in process, drawing as rsvg-convert does) of the same file fitted
// into the same 56-pixel box (the 64-pixel key leaves a
// 4-pixel margin), on white.
TEST(ExplorerThumbnails, RealIconSetMatchesRsvgConvert)
{
    const char* set = ".cache/icons/lucide-static/node_modules/lucide-static/icons";
    fs::path icons;
    // Climbs from the source directory, so a cache in any enclosing directory is found too. The
    // parent of the root is the root itself, hence the break; without it the loop would not end
    // when the icons are absent.
    for (fs::path at = SW_SOURCE_DIR; icons.empty() && !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / set))
            icons = at / set;
        if (at == at.root_path())
            break;
    }
    if (icons.empty())
        FAIL() << "no lucide-static icons: the test run fetches them (scripts/fetch-icons.sh lucide-static)";
    // librsvg draws each file as `rsvg-convert -a -w 56 -h 56 -b white` does.
    swtest::RsvgOptions fitted;
    fitted.keepAspectRatio = true;
    fitted.hasBackground = true;
    // White, to match background 0 of the key that our own rendering uses.
    fitted.background = 0xFFFFFF;

    std::size_t compared = 0;
    int worstChannel = 0;
    double worstMean = 0;
    std::string worstName;
    for (const fs::directory_entry& file : fs::directory_iterator(icons)) {
        if (file.path().extension() != ".svg")
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const sw::IconExplorerThumbnailRenderResult ours = RenderText(text, RenderKey(64));
        ASSERT_EQ(ours.status, sw::IconExplorerThumbnailRenderStatus::Rendered) << file.path();
        swtest::RsvgPicture theirs;
        std::string error;
        ASSERT_TRUE(swtest::RenderLikeRsvgConvert(file.path().string(), 56, 56, theirs, error, fitted))
            << file.path() << ": " << error;
        // The size has to be exact: the pixel loop below writes into a buffer of 56 * 56 * 4 bytes
        // and indexes both pictures by these numbers.
        ASSERT_EQ(theirs.width, 56);
        ASSERT_EQ(theirs.height, 56);
        // As rsvg-convert's PNG holds it: straight colour, rounded.
        std::vector<std::uint8_t> rgba(56 * 56 * 4);
        for (std::size_t i = 0; i < theirs.pixels.size(); ++i) {
            // One pixel is a 32-bit word with alpha in the top byte, then red, green and blue,
            // each already multiplied by alpha.
            const std::uint32_t p = theirs.pixels[i];
            const int alpha = static_cast<int>(p >> 24);
            for (int k = 0; k < 3; ++k) {
                const int premultiplied = static_cast<int>((p >> (16 - 8 * k)) & 255);
                // Divides alpha out again, and adding half of it rounds to nearest: alpha 128 with
                // a stored 64 gives (64 * 255 + 64) / 128 = 128. At alpha 255 the value comes back
                // unchanged. Alpha 0 is handled apart to avoid dividing by zero.
                rgba[i * 4 + k] = static_cast<std::uint8_t>(alpha ? (premultiplied * 255 + alpha / 2) / alpha : 0);
            }
            rgba[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
        }
        long total = 0;
        int channel = 0;
        int far = 0;
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 56; ++x)
                for (int k = 0; k < 4; ++k) {
                    // Skips the 4-pixel margin of our 64-pixel tile: pixel (0, 0) of the reference
                    // meets our (4, 4), at byte (4 * 64 + 4) * 4 = 1040. Our margin is not
                    // compared.
                    const int a = ours.pixels->rgba[((y + 4) * 64 + (x + 4)) * 4 + k];
                    const int b = rgba[(y * 56 + x) * 4 + k];
                    total += std::abs(a - b);
                    channel = std::max(channel, std::abs(a - b));
                    // Counts channel values, not pixels. The limit below is 12544 / 100 = 125, so
                    // at most 124 of an icon's values may differ by more than 16.
                    far += std::abs(a - b) > 16;
                }
        // Edge pixels may differ by the two renderers' coverage rounding;
        // anything more than a sliver of them is a different drawing.
        EXPECT_LT(far, 56 * 56 * 4 / 100) << file.path();
        const double mean = static_cast<double>(total) / (56 * 56 * 4);
        if (mean > worstMean) {
            worstMean = mean;
            worstName = file.path().filename().string();
        }
        // Kept for the printed summary; no check depends on it, since a single edge value may
        // differ widely.
        worstChannel = std::max(worstChannel, channel);
        ++compared;
    }
    // Guards against passing on an empty or partly fetched folder, where the loop would have
    // little to compare.
    EXPECT_GT(compared, 1000u);
    std::cout << compared << " icons compared; worst mean difference " << worstMean << " (" << worstName
              << "), largest single channel difference " << worstChannel << "\n";
    // Holds the worst icon, not the average of the set, to a mean difference below one of the 255
    // colour steps.
    EXPECT_LT(worstMean, 1.0) << worstName;
}

}  // namespace

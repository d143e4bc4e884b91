// The PNG encoder behind every PNG output and PNG member: images of every
// shape and level class, with and without alpha, decode through libpng to
// the pixels they were made from, pass pngcheck, and hold just the three
// chunks; rendered pixels give the same file as their straight form.
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/PngEncoder.h"
#include "common/raster/RenderedPixels.h"
#include "common/raster/ui/ImageEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <png.h>
#include <wx/mstream.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

struct Planes {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> alpha;  // empty: no alpha plane
    PngPixels View() const { return PngPixels{rgb.data(), alpha.empty() ? nullptr : alpha.data(), width, height}; }
    // Interleaved as a reader gives them back: RGBA, or RGB without alpha.
    std::vector<unsigned char> Interleaved() const
    {
        const std::size_t n = std::size_t(width) * std::size_t(height);
        if (alpha.empty())
            return rgb;
        std::vector<unsigned char> out(n * 4);
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(&out[i * 4], &rgb[i * 3], 3);
            out[i * 4 + 3] = alpha[i];
        }
        return out;
    }
};

enum class AlphaKind { None, Opaque, Translucent };

// Smooth shading, hard edges, transparent runs and a stroked ring together,
// so that every kind of row an icon has is there.
Planes Pattern(int w, int h, AlphaKind kind)
{
    Planes p;
    p.width = w;
    p.height = h;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    p.rgb.resize(n * 3);
    if (kind != AlphaKind::None)
        p.alpha.assign(n, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const long dx = x - w / 2, dy = y - h / 2;
            const long d = dx * dx + dy * dy;
            const bool inside = d < (long(w) * long(h)) / 8;
            p.rgb[i * 3] = static_cast<unsigned char>(x * 255 / w);
            p.rgb[i * 3 + 1] = static_cast<unsigned char>(y * 7);
            p.rgb[i * 3 + 2] = inside ? 200 : static_cast<unsigned char>((x ^ y) & 0xFF);
            if (kind == AlphaKind::Translucent)
                p.alpha[i] = inside ? 255 : static_cast<unsigned char>((x + y) % 3 == 0 ? 0 : 90 + (x % 7));
        }
    }
    return p;
}

// libpng's reading of a PNG in memory, as RGBA or RGB bytes; false when it
// refuses the file.
bool DecodeWithLibpng(const std::string& png, bool alpha, int& width, int& height, std::vector<unsigned char>& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    width = int(image.width);
    height = int(image.height);
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// The chunk types of a PNG in file order, with the colour type of IHDR.
std::vector<std::string> ChunkTypes(const std::string& png, int& colourType)
{
    std::vector<std::string> types;
    colourType = -1;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = Be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR" && length == 13)
            colourType = static_cast<unsigned char>(png[at + 8 + 9]);
        types.push_back(type);
        at += 12 + std::size_t(length);
    }
    return types;
}

TEST(PngWriter, DecodesThroughLibpngToTheSamePixels)
{
    const struct Case {
        const char* name;
        int w, h;
        AlphaKind alpha;
    } cases[] = {
        {"opaque-rgb", 48, 48, AlphaKind::None},
        {"opaque-alpha", 48, 48, AlphaKind::Opaque},
        {"translucent", 32, 32, AlphaKind::Translucent},
        {"one-pixel", 1, 1, AlphaKind::Translucent},
        {"one-pixel-rgb", 1, 1, AlphaKind::None},
        {"wide", 3000, 2, AlphaKind::Translucent},
        {"tall", 2, 3000, AlphaKind::Translucent},
        {"small-63", 63, 63, AlphaKind::Translucent},
        {"mid-64", 64, 64, AlphaKind::Translucent},
        {"mid-300x40", 300, 40, AlphaKind::None},
        {"large-512", 512, 512, AlphaKind::Translucent},
        {"large-700x400-rgb", 700, 400, AlphaKind::None},
    };
    TempDir dir;
    std::string files;
    for (const Case& c : cases) {
        const Planes planes = Pattern(c.w, c.h, c.alpha);
        std::string png;
        ASSERT_TRUE(EncodePngPixels(planes.View(), png)) << c.name;
        int colourType = -1;
        const std::vector<std::string> chunks = ChunkTypes(png, colourType);
        EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1A\n", 8), 0) << c.name;
        EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << c.name;
        EXPECT_EQ(colourType, c.alpha == AlphaKind::None ? 2 : 6) << c.name;

        const bool alpha = c.alpha != AlphaKind::None;
        int w = 0, h = 0;
        std::vector<unsigned char> decoded;
        ASSERT_TRUE(DecodeWithLibpng(png, alpha, w, h, decoded)) << c.name;
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
        EXPECT_TRUE(decoded == planes.Interleaved()) << c.name;

        const std::string path = dir.file(std::string(c.name) + ".png");
        WriteBytes(path, png);
        files += " '" + path + "'";
    }
    if (HasTool("pngcheck")) {
        bool ok = false;
        const std::string out = RunTool(dir, "pngcheck" + files, ok);
        EXPECT_TRUE(ok) << out;
    }
}

// The batch road encodes rendered pixels without making the two planes
// first: its file is byte for byte the one of the straight form, whatever
// the premultiplied pixels hold (padding in the stride, colour under zero
// alpha, a channel above its alpha).
TEST(PngWriter, RenderedPixelsGiveTheFileOfTheirStraightForm)
{
    // Scattered alpha, and runs of clear, opaque and partly clear pixels of
    // varying length across rows (the rows are read four pixels at a time
    // where a run allows it).
    for (const bool runs : {false, true})
        for (const int side : {1, 5, 63, 64, 200, 512}) {
            const int stride = side * 4 + 12;
            std::vector<std::uint8_t> data(std::size_t(stride) * std::size_t(side), 0xEE);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    std::uint32_t a = (x * 37 + y * 11) % 5 == 0 ? 0 : (x + y) % 4 == 0 ? 255 : (x * 13 + y) % 256;
                    if (runs) {
                        const int run = (x / (3 + y % 6) + y) % 3;
                        a = run == 0 ? 0 : run == 1 ? 255 : a;
                    }
                    const std::uint32_t c = a == 0 ? (runs ? 0 : 0x33) : std::min<std::uint32_t>(a, (x * 7) % 256);
                    const std::uint32_t over = (x == 1 && y == 0) ? 0xFF : c;  // malformed: above alpha
                    const std::uint32_t p = a << 24 | over << 16 | c << 8 | (a == 0 && runs ? 0 : a / 2);
                    std::memcpy(&data[std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4], &p, 4);
                }
            const RenderedPixels rendered{side, side, stride, data.data()};
            StraightPixels straight;
            ASSERT_TRUE(StraightFromRenderedPixels(rendered, straight));
            std::string fromPlanes, fromRendered;
            ASSERT_TRUE(EncodePngPixels(straight.View(), fromPlanes)) << side;
            ASSERT_TRUE(EncodePngRendered(rendered, fromRendered)) << side;
            EXPECT_EQ(fromRendered, fromPlanes) << side << (runs ? " runs" : "");
        }
    // Premultiplied red 64 at alpha 128 reads back as 127: 64 * 255 / 128
    // with the remainder dropped.
    const std::uint32_t pixel = 128u << 24 | 64u << 16;
    const RenderedPixels one{1, 1, 4, reinterpret_cast<const std::uint8_t*>(&pixel)};
    std::string png;
    ASSERT_TRUE(EncodePngRendered(one, png));
    int w = 0, h = 0;
    std::vector<unsigned char> decoded;
    ASSERT_TRUE(DecodeWithLibpng(png, true, w, h, decoded));
    EXPECT_EQ(decoded, (std::vector<unsigned char>{127, 0, 0, 128}));
}

// What no reader would take, and what is not there to encode, is a failed
// encode with nothing left in the output; the thread's encoder goes on.
TEST(PngWriter, RefusalIsAFailedEncode)
{
    constexpr int kWide = 1000001;
    std::vector<unsigned char> rgb(std::size_t(kWide) * 3, 0x40);
    std::vector<unsigned char> alpha(std::size_t(kWide), 0xFF);
    for (const bool withAlpha : {true, false}) {
        std::string bytes = "stale";
        EXPECT_FALSE(EncodePngPixels(PngPixels{rgb.data(), withAlpha ? alpha.data() : nullptr, kWide, 1}, bytes));
        EXPECT_TRUE(bytes.empty());
        bytes = "stale";
        EXPECT_FALSE(EncodePngPixels(PngPixels{rgb.data(), withAlpha ? alpha.data() : nullptr, 1, kWide}, bytes));
        EXPECT_TRUE(bytes.empty());
    }
    std::string bytes = "stale";
    EXPECT_FALSE(EncodePngPixels(PngPixels{nullptr, nullptr, 4, 4}, bytes));
    EXPECT_TRUE(bytes.empty());
    bytes = "stale";
    EXPECT_FALSE(EncodePngRendered(RenderedPixels{4, 4, 8, rgb.data()}, bytes));  // stride below a row
    EXPECT_TRUE(bytes.empty());

    const Planes planes = Pattern(40, 40, AlphaKind::Translucent);
    EXPECT_TRUE(EncodePngPixels(planes.View(), bytes));
    EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1A\n", 8), 0);
}

// The toolkit's images reach the same encoder; a mask without alpha still
// becomes transparency, as the toolkit does.
TEST(PngWriter, ToolkitImagesUseTheSharedEncoder)
{
    EnsureRasterImageHandlers();
    const Planes planes = Pattern(50, 30, AlphaKind::Translucent);
    wxImage image(50, 30, false);
    image.InitAlpha();
    std::memcpy(image.GetData(), planes.rgb.data(), planes.rgb.size());
    std::memcpy(image.GetAlpha(), planes.alpha.data(), planes.alpha.size());
    std::string viaImage, direct;
    ASSERT_TRUE(EncodeImageBytes(image, wxBITMAP_TYPE_PNG, viaImage));
    ASSERT_TRUE(EncodePngPixels(planes.View(), direct));
    EXPECT_EQ(viaImage, direct);

    wxImage masked(4, 4, true);
    masked.SetRGB(0, 0, 255, 0, 255);
    masked.SetMaskColour(255, 0, 255);
    std::string bytes;
    ASSERT_TRUE(EncodeImageBytes(masked, wxBITMAP_TYPE_PNG, bytes));
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage back;
    ASSERT_TRUE(back.LoadFile(stream, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(back.IsTransparent(0, 0));
    EXPECT_FALSE(back.IsTransparent(1, 0));
}

// The encoder keeps its working memory per thread between images: images
// of other sizes and levels encoded before, in between or on other threads
// at the same time leave every image's bytes as they were.
TEST(PngWriter, KeptWorkingMemoryLeavesTheBytesAlone)
{
    const int sides[] = {600, 16, 256, 48, 1, 130, 1500};
    std::vector<Planes> images;
    std::vector<std::string> expected;
    for (const int side : sides) {
        images.push_back(Pattern(side, side, side % 2 == 0 ? AlphaKind::Translucent : AlphaKind::None));
        expected.emplace_back();
        ASSERT_TRUE(EncodePngPixels(images.back().View(), expected.back())) << side;
    }
    std::vector<std::vector<std::string>> got(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t i = images.size(); i-- > 0;) {
                    std::string bytes;
                    if (EncodePngPixels(images[i].View(), bytes))
                        got[t].push_back(std::move(bytes));
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<std::string>& run : got) {
        ASSERT_EQ(run.size(), images.size() * 3);
        for (std::size_t k = 0; k < run.size(); ++k)
            EXPECT_EQ(run[k], expected[images.size() - 1 - k % images.size()]) << k;
    }
}

}  // namespace

/*
 * Checks the raster conversion and encoding layer from pixels up to finished files. Small wxImage
 * inputs are built from raw premultiplied words or from one straight RGBA colour, passed through
 * unpremultiplying, alpha flattening or EncodeRasterFormat, and compared with exact bytes or with
 * what a decoder reads back. The later tests use wxWidgets' own loaders and then command-line
 * tools as independent readers. Those tools are optional, so a machine without them skips the
 * checks that need them.
 */
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/RasterEncoders.h"

#include <cstring>

#include <wx/mstream.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

// One premultiplied pixel in the element model's native layout.
std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) { return a << 24 | r << 16 | g << 8 | b; }

// The expectation here is not fatal: if the conversion refuses the pixels, the test is marked
// failed but the caller still receives the image as it stands.
wxImage FromPixels(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    RenderedPixels view;
    view.width = width;
    view.height = height;
    // Stride counts bytes, four to a pixel, so these rows have no padding.
    view.stride = width * 4;
    // The view only borrows the vector's memory, so it must not outlive this call.
    view.data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    wxImage image;
    EXPECT_TRUE(ImageFromRenderedBitmap(view, image));
    return image;
}

// The pixel is created without clearing, so both colour and alpha have to be set. InitAlpha comes
// before SetAlpha because wxImage needs an alpha plane to write into.
wxImage OnePixel(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    wxImage image(1, 1, false);
    image.InitAlpha();
    image.SetRGB(0, 0, r, g, b);
    image.SetAlpha(0, 0, a);
    return image;
}

}  // namespace

TEST(ImageFromRenderedBitmap, UnpremultipliesWithRemainderDropped)
{
    struct Case {
        std::uint32_t pixel;
        unsigned char r, g, b, a;
    };
    // Straight colour is channel * 255 / alpha in whole numbers: 64 * 255 / 128 is 127.5 and gives
    // 127, while 128 gives 255. Zero alpha clears the colour instead of dividing by it, and alpha
    // 255 leaves it unchanged. The smallest alpha, 1, still reaches full scale: 1 * 255 / 1 = 255.
    const Case cases[] = {
        {Argb(128, 64, 0, 128), 127, 0, 255, 128},
        {Argb(0, 10, 20, 30), 0, 0, 0, 0},
        {Argb(255, 1, 2, 3), 1, 2, 3, 255},
        {Argb(1, 1, 0, 1), 255, 0, 255, 1},
    };
    for (const Case& c : cases) {
        const wxImage image = FromPixels({c.pixel}, 1, 1);
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetRed(0, 0), c.r) << std::hex << c.pixel;
        EXPECT_EQ(image.GetGreen(0, 0), c.g) << std::hex << c.pixel;
        EXPECT_EQ(image.GetBlue(0, 0), c.b) << std::hex << c.pixel;
        EXPECT_EQ(image.GetAlpha(0, 0), c.a) << std::hex << c.pixel;
    }
    // Rows are read at the stride, not at width * 4.
    std::vector<std::uint32_t> padded = {Argb(255, 1, 1, 1), 0xDEADBEEF, Argb(255, 2, 2, 2), 0xDEADBEEF};
    // Width 1, height 2, stride 8: row 1 starts at byte 8, the third word, and has red 2. Stepping
    // by width * 4 would land on the filler word 0xDEADBEEF, whose red comes out as 198.
    RenderedPixels view{1, 2, 8, reinterpret_cast<const std::uint8_t*>(padded.data())};
    wxImage image;
    ASSERT_TRUE(ImageFromRenderedBitmap(view, image));
    EXPECT_EQ(image.GetRed(0, 1), 2);
    // A one-pixel row needs 4 bytes, so a stride of 3 would make rows overlap and is refused.
    view.stride = 3;
    EXPECT_FALSE(ImageFromRenderedBitmap(view, image));
}

TEST(FlattenAlphaForOpaqueFormat, PlainAndKeyModes)
{
    struct Case {
        unsigned char c, a;
        bool key;
        unsigned char r, g, b;
    };
    // Plain mode blends over white: black at alpha 128 gives 255 * 127 / 255 = 127, and alpha 0
    // gives white whatever colour was stored. Key mode turns alpha 63 into the magenta key
    // 255,0,255 but still blends alpha 64, and its blend is darker than over white, 112 against
    // 127. Opaque pixels pass through both modes unchanged.
    const Case cases[] = {
        {0, 128, false, 127, 127, 127},  {0, 128, true, 112, 112, 112}, {200, 255, false, 200, 200, 200},
        {200, 255, true, 200, 200, 200}, {50, 63, true, 255, 0, 255},   {0, 64, true, 169, 169, 169},
        {9, 0, false, 255, 255, 255},
    };
    for (const Case& c : cases) {
        // Flattening changes the image in place and removes its alpha plane, so each case needs a
        // fresh one.
        wxImage image = OnePixel(c.c, c.c, c.c, c.a);
        FlattenAlphaForOpaqueFormat(image, c.key);
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(image.GetRed(0, 0), c.r) << int(c.c) << "/" << int(c.a) << " key " << c.key;
        EXPECT_EQ(image.GetGreen(0, 0), c.g) << int(c.c) << "/" << int(c.a) << " key " << c.key;
        EXPECT_EQ(image.GetBlue(0, 0), c.b) << int(c.c) << "/" << int(c.a) << " key " << c.key;
    }
}

TEST(EncodeRasterFormat, OwnWritersLayout)
{
    std::string bytes, message;
    ASSERT_TRUE(EncodeRasterFormat({OnePixel(10, 20, 30, 40)}, "bmp", bytes, message));
    // 14 bytes of file header, 108 of version 4 info header and one 4-byte pixel make 126, so the
    // pixel data starts at 122.
    ASSERT_EQ(bytes.size(), 126u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bytes, 2), 126u);
    EXPECT_EQ(Le32(bytes, 10), 122u);
    EXPECT_EQ(Le32(bytes, 14), 108u);
    // Compression 3 is BI_BITFIELDS: the channel masks in the header say where each channel lies,
    // and the alpha mask at offset 66 is what lets a reader find the alpha byte.
    EXPECT_EQ(Le32(bytes, 30), 3u);
    EXPECT_EQ(Le32(bytes, 66), 0xFF000000u);
    EXPECT_EQ(bytes.substr(70, 4), "BGRs");
    // Blue, green, red, alpha: 30, 20, 10, 40. The colour is stored straight, not multiplied by
    // its alpha.
    EXPECT_EQ(bytes.substr(122, 4), std::string("\x1e\x14\x0a\x28", 4));

    wxImage six(3, 2, true);
    six.InitAlpha();
    // One alpha byte per pixel, 3 * 2 = 6, all fully transparent over black.
    std::memset(six.GetAlpha(), 0, 6);
    ASSERT_TRUE(EncodeRasterFormat({six}, "pnm", bytes, message));
    // An 11-byte text header plus 3 * 2 pixels of 3 bytes is 29.
    EXPECT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes.substr(0, 11), "P6\n3 2\n255\n");
    EXPECT_EQ(bytes.substr(11), std::string(18, '\xff'));  // transparent becomes white

    // Format names match case exactly, so "PNG" is as unknown as an empty name. On the first pass
    // bytes still holds the PNM file, which makes the empty check prove that a refusal clears the
    // output.
    for (const char* name : {"PNG", "Png", "webp", ""}) {
        EXPECT_FALSE(EncodeRasterFormat({six}, name, bytes, message)) << name;
        EXPECT_EQ(message, "Unable to encode the requested sprite bitmap format in this build.");
        EXPECT_TRUE(bytes.empty());
    }
    // ICNS is a known format, but 48 pixels is not a size it supports, hence a message of its own.
    EXPECT_FALSE(EncodeRasterFormat({MakeTestImage(48, 48)}, "icns", bytes, message));
    EXPECT_EQ(message, "Unable to encode the ICNS image.");
}

TEST(EncodeRasterFormat, TransparentPixelsPerFormat)
{
    // wxImage can only load formats whose handlers are registered, so this has to precede the
    // LoadFile calls.
    EnsureRasterImageHandlers();
    const wxImage clear = OnePixel(0, 0, 0, 0);
    struct Case {
        const char* format;
        wxBitmapType type;
        unsigned char r, g, b;
    };
    // The source is black under zero alpha, so a writer that merely dropped alpha would give
    // black. bmp24 uses the magenta key; the others here turn white.
    const Case cases[] = {{"pcx", wxBITMAP_TYPE_PCX, 255, 255, 255},
                          {"xpm", wxBITMAP_TYPE_XPM, 255, 255, 255},
                          {"bmp24", wxBITMAP_TYPE_BMP, 255, 0, 255},
                          {"jpeg", wxBITMAP_TYPE_JPEG, 255, 255, 255}};
    for (const Case& c : cases) {
        std::string bytes, message;
        ASSERT_TRUE(EncodeRasterFormat({clear}, c.format, bytes, message)) << c.format << ": " << message;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxImage back;
        ASSERT_TRUE(back.LoadFile(in, c.type)) << c.format;
        // The margin of 2 allows for JPEG being lossy.
        EXPECT_NEAR(back.GetRed(0, 0), c.r, 2) << c.format;
        EXPECT_NEAR(back.GetGreen(0, 0), c.g, 2) << c.format;
        EXPECT_NEAR(back.GetBlue(0, 0), c.b, 2) << c.format;
    }
    // GIF: the transparent pixel is the mask colour, the opaque one keeps its colour.
    wxImage two(2, 1, false);
    two.InitAlpha();
    two.SetRGB(0, 0, 0, 0, 0);
    two.SetAlpha(0, 0, 0);
    two.SetRGB(1, 0, 200, 10, 20);
    two.SetAlpha(1, 0, 255);
    std::string gif, message;
    ASSERT_TRUE(EncodeRasterFormat({two}, "gif", gif, message)) << message;
    wxMemoryInputStream in(gif.data(), gif.size());
    wxImage back;
    ASSERT_TRUE(back.LoadFile(in, wxBITMAP_TYPE_GIF));
    ASSERT_TRUE(back.HasMask());
    EXPECT_TRUE(back.IsTransparent(0, 0));
    EXPECT_FALSE(back.IsTransparent(1, 0));
    EXPECT_NEAR(back.GetRed(1, 0), 200, 8);  // the quantiser keeps 5 to 6 bits
}

// Every format opens in an outside reader with the expected size and alpha.
TEST(EncodeRasterFormat, OutsideReaders)
{
    if (!HasTool("identify"))
        GTEST_SKIP() << "identify not installed";
    TempDir dir;
    // Width and height differ so that swapping them would show.
    const wxImage image = MakeTestImage(64, 40);
    struct Case {
        const char* format;
        const char* extension;
        bool alpha;
    };
    const Case cases[] = {{"png", "png", true},  {"bmp", "bmp", true},  {"bmp24", "bmp", false}, {"jpeg", "jpg", false},
                          {"gif", "gif", true},  {"pcx", "pcx", false}, {"pnm", "ppm", false},   {"tga", "tga", true},
                          {"tiff", "tif", true}, {"xpm", "xpm", false}};
    for (const Case& c : cases) {
        std::string bytes, message;
        ASSERT_TRUE(EncodeRasterFormat({image}, c.format, bytes, message)) << c.format << ": " << message;
        // The format is part of the name because bmp and bmp24 share an extension and would
        // otherwise overwrite each other.
        const std::string path = dir.file(std::string("image-") + c.format + "." + c.extension);
        WriteBytes(path, bytes);
        bool ok = false;
        const std::string info = RunTool(dir, "identify -format '%w %h %A\\n' '" + path + "'", ok);
        ASSERT_TRUE(ok) << c.format << ": " << info;
        // Searching backwards from position 0 is a prefix test, and the trailing space keeps a
        // height of 400 from passing as 40.
        EXPECT_EQ(info.rfind("64 40 ", 0), 0u) << c.format << ": " << info;
        // identify can report an alpha channel with either word, so both count.
        const bool hasAlpha = info.find("True") != std::string::npos || info.find("Blend") != std::string::npos;
        EXPECT_EQ(hasAlpha, c.alpha) << c.format << ": " << info;
    }
    bool ok = false;
    if (HasTool("pngcheck")) {
        std::string bytes, message;
        ASSERT_TRUE(EncodeRasterFormat({image}, "png", bytes, message));
        WriteBytes(dir.file("check.png"), bytes);
        const std::string out = RunTool(dir, "pngcheck '" + dir.file("check.png") + "'", ok);
        EXPECT_TRUE(ok) << out;
        EXPECT_NE(out.find("RGB+alpha"), std::string::npos) << out;
    }
    if (HasTool("tiffinfo")) {
        // Reads the file the loop above left in the temporary directory, so the tiff case must
        // stay in that table.
        const std::string out = RunTool(dir, "tiffinfo '" + dir.file("image-tiff.tif") + "'", ok);
        EXPECT_TRUE(ok) << out;
        EXPECT_NE(out.find("Image Width: 64 Image Length: 40"), std::string::npos) << out;
    }
}

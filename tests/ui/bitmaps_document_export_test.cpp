/*
 * Exports small SVG documents through RenderSvgToPngFile and ExportIcoFile and checks what lands
 * on disk, down to single header bytes, and which message comes back on a refusal. Most tests draw
 * the same half green, half clear picture, so one pixel from each side tells whether transparency
 * was kept or flattened onto a colour. Files are written into a TempDir, then read back as raw
 * bytes, through wxImage or with a command line tool where one is installed. Refusals are checked
 * for their side effects too: no folder may appear and a file already there must keep its content.
 */
#include "bitmaps_wx_app.h"
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/ImageEncoding.h"
#include "ui/DocumentExport.h"
#include "svg/model/wxlunasvg.h"

#include <filesystem>

using namespace sw;
using namespace bitmaps_test;

namespace {

// Left half opaque green, right half fully transparent.
std::unique_ptr<wxlunasvg::Document> HalfIcon()
{
    // The colour edge lies at half the width, so at the even widths used here it falls between two
    // pixels: after column 8 of 16, or column 1 of 2. No sample then mixes green with the clear
    // side.
    return wxlunasvg::Document::loadFromData(
        std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                    "<rect width=\"12\" height=\"24\" fill=\"#00ff00\"/></svg>"));
}

BitmapExportOptions Options(std::int32_t format, int w, int h)
{
    BitmapExportOptions o;
    o.format = format;
    o.width = w;
    o.height = h;
    // The three channels differ, so a writer that swaps red and blue shows up in the comparisons.
    o.backgroundColour = wxColour(10, 20, 30);
    return o;
}

wxString Path(const TempDir& dir, const std::string& name) { return wxString::FromUTF8(dir.file(name)); }

}  // namespace

TEST(RenderSvgToPngFile, EveryFormatOpensWithItsAlphaRule)
{
    const auto document = HalfIcon();
    ASSERT_TRUE(document);
    EnsureRasterImageHandlers();
    TempDir dir;
    struct Case {
        std::int32_t format;
        const char* file;
        wxBitmapType type;
        // True where transparency must survive in the file, false where the clear half must come
        // out in the background colour.
        bool alpha;
    };
    const Case cases[] = {
        {kBitmapPng, "a.png", wxBITMAP_TYPE_PNG, true},    {kBitmapBmp32, "a.bmp", wxBITMAP_TYPE_BMP, true},
        {kBitmapBmp24, "b.bmp", wxBITMAP_TYPE_BMP, false}, {kBitmapGif, "a.gif", wxBITMAP_TYPE_GIF, true},
        {kBitmapJpeg, "a.jpg", wxBITMAP_TYPE_JPEG, false}, {kBitmapPcx, "a.pcx", wxBITMAP_TYPE_PCX, false},
        {kBitmapPnm, "a.ppm", wxBITMAP_TYPE_PNM, false},   {kBitmapTga, "a.tga", wxBITMAP_TYPE_TGA, true},
        {kBitmapTiff, "a.tif", wxBITMAP_TYPE_TIFF, true},  {kBitmapXpm, "a.xpm", wxBITMAP_TYPE_XPM, false},
    };
    // The folder has to exist before the first export, because the writer refuses a path whose
    // folder is missing.
    std::filesystem::create_directory(dir.file("out"));
    for (const Case& c : cases) {
        wxString message;
        const wxString path = Path(dir, std::string("out/") + c.file);
        ASSERT_TRUE(RenderSvgToPngFile(document.get(), Options(c.format, 16, 8), path, message))
            << c.file << ": " << message;
        // This check runs only where the tool is installed; the wxImage checks below do not depend
        // on it.
        if (HasTool("identify")) {
            bool ok = false;
            const std::string info = RunTool(dir, "identify -format '%w %h %A' '" + path.utf8_string() + "'", ok);
            EXPECT_TRUE(ok) << c.file << ": " << info;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: width 16, height 8.
            EXPECT_EQ(info.rfind("16 8 ", 0), 0u) << c.file << ": " << info;
            // Releases of the tool word the alpha answer differently, so either word counts as
            // yes.
            const bool alpha = info.find("True") != std::string::npos || info.find("Blend") != std::string::npos;
            EXPECT_EQ(alpha, c.alpha) << c.file << ": " << info;
        }
        if (c.format == kBitmapBmp32 || c.format == kBitmapBmp24 || c.format == kBitmapPnm)
            continue;  // the toolkit's readers differ on these headers; identify covers them
        wxImage back;
        ASSERT_TRUE(back.LoadFile(path, c.type)) << c.file;
        // The square picture is stretched to 16 x 8. Fitted with its proportions kept and centred
        // it would cover only columns 4 to 11, and column 2 would not be green. The tolerance of 3
        // leaves room for JPEG loss.
        EXPECT_NEAR(back.GetGreen(2, 2), 255, 3) << c.file;
        if (!c.alpha) {
            EXPECT_NEAR(back.GetRed(14, 2), 10, 3) << c.file;  // the background colour
            EXPECT_NEAR(back.GetBlue(14, 2), 30, 3) << c.file;
        } else if (back.HasAlpha()) {
            EXPECT_EQ(back.GetAlpha(14, 2), 0) << c.file;
        } else {
            // An image can load with a mask colour in place of an alpha channel, as GIF does;
            // IsTransparent answers for the mask, where GetAlpha has no data to read.
            EXPECT_TRUE(back.IsTransparent(14, 2)) << c.file;
        }
    }
}

TEST(RenderSvgToPngFile, JpegKeepsItsQualityThroughFlattening)
{
    const auto document = HalfIcon();
    TempDir dir;
    // The step follows from the usual JPEG scaling of a base value of 16. Quality 50 keeps 16;
    // quality 90 scales by 20 percent, (16 * 20 + 50) / 100 = 3; quality 100 scales to 0, which is
    // raised to 1. A quality lost on the way to the encoder would give one step for all three.
    for (const auto& [quality, step] : std::vector<std::pair<int, int>>{{90, 3}, {50, 16}, {100, 1}}) {
        SCOPED_TRACE(quality);
        BitmapExportOptions options = Options(kBitmapJpeg, 16, 16);
        options.jpegQuality = quality;
        wxString message;
        ASSERT_TRUE(RenderSvgToPngFile(document.get(), options, Path(dir, "q.jpg"), message)) << message;
        EXPECT_EQ(FirstJpegQuantStep(ReadBytes(dir.file("q.jpg"))), step);
    }
}

TEST(RenderSvgToPngFile, PnmLayoutAndBmp24Key)
{
    const auto document = HalfIcon();
    TempDir dir;
    wxString message;
    ASSERT_TRUE(RenderSvgToPngFile(document.get(), Options(kBitmapPnm, 2, 1), Path(dir, "p.ppm"), message));
    const std::string pnm = ReadBytes(dir.file("p.ppm"));
    // 13 header bytes and two pixels of 3 bytes each.
    ASSERT_EQ(pnm.size(), 19u);
    // The format allows a single whitespace byte after the 255, so the header ends in a lone CR. A
    // line feed after it would be read as the first sample and shift every colour.
    EXPECT_EQ(pnm.substr(0, 13), "P6\r\n2 1\r\n255\r");
    // The explicit length is needed because the text begins with a zero byte. The second pixel is
    // the background 10, 20, 30 in hex.
    EXPECT_EQ(pnm.substr(13), std::string("\x00\xff\x00\x0a\x14\x1e", 6));

    BitmapExportOptions key = Options(kBitmapBmp24, 2, 1);
    key.transparencyColour = wxColour(1, 2, 3);
    ASSERT_TRUE(RenderSvgToPngFile(document.get(), key, Path(dir, "k.bmp"), message));
    const std::string bmp = ReadBytes(dir.file("k.bmp"));
    EXPECT_EQ(Le16(bmp, 28), 24u);
    // Pixels start after the 14 byte file header and the 40 byte info header, and are stored blue
    // first, so the key 1, 2, 3 reads 03 02 01. The key takes the place of the background colour
    // in the clear half. Six bytes leave out the padding that brings the row to 8.
    EXPECT_EQ(bmp.substr(54, 6), std::string("\x00\xff\x00\x03\x02\x01", 6));
}

TEST(RenderSvgToPngFile, Refusals)
{
    const auto document = HalfIcon();
    TempDir dir;
    wxString message;
    EXPECT_FALSE(RenderSvgToPngFile(static_cast<const qvSvgDocument*>(nullptr), Options(kBitmapPng, 4, 4),
                                    Path(dir, "a.png"), message));
    EXPECT_EQ(message, "No document loaded.");
    EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(kBitmapPng, 4, 4), "", message));
    EXPECT_EQ(message, "Output path is empty.");
    // Both the size and the folder are wrong here; the message shows that the size is reported
    // first.
    EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(kBitmapPng, 0, 4), Path(dir, "new/a.png"), message));
    EXPECT_EQ(message, "Invalid bitmap size.");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
    EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(10, 4, 4), Path(dir, "a.png"), message));
    EXPECT_EQ(message, "Unsupported bitmap format.");
    // The parent of the next path exists but is a plain file, which must be refused like a missing
    // folder.
    WriteBytes(dir.file("f"), "file, not a folder");
    EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(kBitmapPng, 4, 4), Path(dir, "f/a.png"), message));
    EXPECT_EQ(message, "Output directory does not exist.");
    // A writer of one file makes no folder, nor the folder's parent.
    for (const char* missing : {"new/a.png", "new/deeper/a.png"}) {
        EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(kBitmapPng, 4, 4), Path(dir, missing), message));
        EXPECT_EQ(message, "Output directory does not exist.");
        EXPECT_FALSE(ExportIcoFile(document.get(), {16}, Path(dir, std::string(missing) + ".ico"), message));
        EXPECT_EQ(message, "Output directory does not exist.");
        EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
    }

    // A failed write keeps the previous file and reports the path.
    std::filesystem::create_directory(dir.file("taken.png"));
    // A folder already holds the target name, so path, size and parent folder pass their checks
    // and the write itself fails.
    EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(kBitmapPng, 4, 4), Path(dir, "taken.png"), message));
    EXPECT_EQ(message, "Can't save bitmap to file " + Path(dir, "taken.png"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.png")));
}

// Strokes past the render budget (joins that double back at every vertex,
// wide on the picture): PNG and ICO refuse, name the cause, and leave the
// file that was there.
TEST(RenderSvgToPngFile, StrokesPastTheBudgetWriteNothing)
{
    std::string d = "M1 1";
    // Each round adds two segments that run out and straight back, 120000 in all. At 512 pixels
    // the stroke is 3 * 512 / 24 = 64 pixels wide, and at the icon size of 256 it is 32.
    for (int i = 0; i < 60000; ++i)
        d += " l20 20 l-20 -20";
    const auto document = wxlunasvg::Document::loadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<path stroke=\"#000\" stroke-width=\"3\" stroke-linejoin=\"round\" fill=\"none\" d=\"" +
        d + "\"/></svg>");
    // The document must load, so that the refusals below come from rendering and not from parsing.
    ASSERT_TRUE(document);
    TempDir dir;
    WriteBytes(dir.file("keep.png"), "keep");
    WriteBytes(dir.file("keep.ico"), "keep");
    wxString message;
    EXPECT_FALSE(RenderSvgToPngFile(document.get(), Options(kBitmapPng, 512, 512), Path(dir, "keep.png"), message));
    EXPECT_TRUE(message.Contains("exceed the safe rendering budget")) << message;
    EXPECT_FALSE(ExportIcoFile(document.get(), {256}, Path(dir, "keep.ico"), message));
    EXPECT_TRUE(message.Contains("exceed the safe rendering budget")) << message;
    EXPECT_EQ(ReadBytes(dir.file("keep.png")), "keep");
    EXPECT_EQ(ReadBytes(dir.file("keep.ico")), "keep");
}

TEST(ExportIcoFile, SizesAndMessages)
{
    const auto document = HalfIcon();
    TempDir dir;
    wxString message;
    std::filesystem::create_directory(dir.file("icons"));
    ASSERT_TRUE(ExportIcoFile(document.get(), {48, 16, 32}, Path(dir, "icons/a.ico"), message)) << message;
    const std::string ico = ReadBytes(dir.file("icons/a.ico"));
    ASSERT_EQ(Le16(ico, 4), 3u);
    // Entries of 16 bytes follow a 6 byte header, and each starts with its width: offsets 6, 22
    // and 38. The sizes were passed as 48, 16, 32, so the file holds them in ascending order.
    EXPECT_EQ(std::uint8_t(ico[6]), 16);
    EXPECT_EQ(std::uint8_t(ico[22]), 32);
    EXPECT_EQ(std::uint8_t(ico[38]), 48);

    ASSERT_TRUE(ExportIcoFile(document.get(), {256}, Path(dir, "big.ico"), message)) << message;
    const std::string big = ReadBytes(dir.file("big.ico"));
    // Width and height have one byte each, and 256 is stored as 0.
    EXPECT_EQ(big.substr(6, 2), std::string(2, '\0'));
    // With a single entry the image data begins at 6 + 16 = 22, and the 256 pixel image is stored
    // as PNG.
    EXPECT_EQ(big.compare(22, 4, "\x89PNG"), 0);

    std::vector<std::int32_t> tooMany;
    // The list breaks two rules, 257 entries and a value of 257; the expected message shows that
    // the count is checked first.
    for (int i = 1; i <= 257; ++i)
        tooMany.push_back(i);
    WriteBytes(dir.file("keep.ico"), "keep");
    struct Case {
        const wxlunasvg::Document* doc;
        std::vector<std::int32_t> sizes;
        wxString path;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, {16}, Path(dir, "keep.ico"), "No document loaded."},
        {document.get(), {16}, "", "Invalid ICO output path."},
        {document.get(), {16}, wxString("a\0b.ico", 7), "Invalid ICO output path."},
        {document.get(), {}, Path(dir, "keep.ico"), "ICO sizes must contain between 1 and 256 unique pixel sizes."},
        {document.get(), tooMany, Path(dir, "keep.ico"),
         "ICO sizes must contain between 1 and 256 unique pixel sizes."},
        {document.get(), {16, 16}, Path(dir, "keep.ico"), "ICO sizes must be unique and between 1 and 256 pixels."},
        {document.get(), {0}, Path(dir, "keep.ico"), "ICO sizes must be unique and between 1 and 256 pixels."},
        {document.get(), {257}, Path(dir, "keep.ico"), "ICO sizes must be unique and between 1 and 256 pixels."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ExportIcoFile(c.doc, c.sizes, c.path, message)) << c.message;
        EXPECT_EQ(message, c.message);
    }
    // None of the refused calls that named this file may have touched it.
    EXPECT_EQ(ReadBytes(dir.file("keep.ico")), "keep");

    if (HasTool("icotool")) {
        bool ok = false;
        const std::string listing = RunTool(dir, "icotool -l '" + dir.file("icons/a.ico") + "'", ok);
        EXPECT_TRUE(ok) << listing;
        EXPECT_NE(listing.find("--width=48"), std::string::npos) << listing;
    }
}

// The export workers build their options from plain values on their own
// thread. A colour that shares the toolkit's stock data would count its
// holders there without a lock, against the window's thread counting the
// same data: each colour must hold data of its own.
TEST(BitmapExportOptions, EveryColourHoldsDataOfItsOwn)
{
    const BitmapExportOptions options;
    // Pointers are stored because a copied wxColour shares its data with the source, which would
    // raise the count measured below to 2.
    const std::pair<const char*, const wxColour*> colours[] = {{"background", &options.backgroundColour},
                                                               {"transparency", &options.transparencyColour},
                                                               {"matte", &options.matteColour}};
    for (const auto& [name, colour] : colours) {
        // Stops the test before the next line follows a null pointer.
        ASSERT_NE(colour->GetRefData(), nullptr) << name;
        EXPECT_EQ(colour->GetRefData()->GetRefCount(), 1) << name << " shares its data";
    }
}

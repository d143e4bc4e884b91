/*
 * Encodes small test images with the ICO, ICNS and PNG writers and reads fields of the resulting
 * strings at fixed offsets, so the layout is judged without a reader from the writers' own code.
 * The helpers make square images, list ICNS elements and unpack the ICNS run-length coding. Where
 * icotool or icns2png is installed, the output goes through that program too; these steps stand
 * last in their tests, because a skip ends the test. The saving tests work in a temporary
 * directory and look at what is on disk after a failure as well as after a success.
 */
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/ImageEncoding.h"

#include <random>

#include <wx/mstream.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

// Keeps the order given and any repeated size; the tests of file order and of a second 32-pixel
// image depend on both.
std::vector<wxImage> Squares(std::initializer_list<int> sizes)
{
    std::vector<wxImage> images;
    for (int s : sizes)
        images.push_back(MakeTestImage(s, s));
    return images;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// write the caller still gets the string and goes on, so a test that indexes into it should check
// the size first.
std::string WriteIcoOrFail(const std::vector<wxImage>& images)
{
    std::string bytes, message;
    EXPECT_TRUE(WriteIcoFile(images, bytes, message)) << message;
    return bytes;
}

// The ICNS elements of a file as (type, length) in file order.
std::vector<std::pair<std::string, std::uint32_t>> IcnsElements(const std::string& file)
{
    std::vector<std::pair<std::string, std::uint32_t>> out;
    // The first element follows the 8-byte file header, which is a four-character tag and the
    // total length.
    std::size_t pos = 8;
    while (pos + 8 <= file.size()) {
        const std::uint32_t length = Be32(file, pos + 4);
        out.emplace_back(file.substr(pos, 4), length);
        // An element's length counts its own 8-byte header, so a smaller value is malformed, and 0
        // would keep the loop on the same spot. The entry is stored before the loop ends, so the
        // bad length shows up in the caller's comparison.
        if (length < 8)
            break;
        pos += length;
    }
    return out;
}

// A control byte c below 128 is followed by c + 1 literal bytes; from 128 up it means c - 125
// copies of the next byte, that is 3 to 130. For example 01 07 07 FD 07 gives two literal sevens,
// then 253 - 125 = 128 more, 130 in all. Input that is cut off ends the output early without an
// error, so callers compare the decoded size or the whole content.
std::vector<std::uint8_t> DecodeIcnsRle(const std::string& data)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < data.size();) {
        const unsigned c = std::uint8_t(data[i++]);
        if (c < 128) {
            for (unsigned k = 0; k <= c && i < data.size(); ++k)
                out.push_back(std::uint8_t(data[i++]));
        } else if (i < data.size()) {
            out.insert(out.end(), c - 125, std::uint8_t(data[i++]));
        }
    }
    return out;
}

}  // namespace

TEST(IcoFile, ThreeSizesLayoutAndOutsideReader)
{
    const auto images = Squares({16, 32, 256});
    const std::string ico = WriteIcoOrFail(images);
    // Three images need a 6-byte header and three 16-byte entries, 6 + 48 = 54 bytes, before the
    // first payload. The check also guards the fixed offsets read below.
    ASSERT_GE(ico.size(), 54u);
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u);
    EXPECT_EQ(Le16(ico, 4), 3u);
    EXPECT_EQ(Le32(ico, 6 + 12), 54u);  // first payload offset
    // The entry has one byte for each side, so 256 is stored as 0.
    const int widthBytes[] = {16, 32, 0};
    std::uint32_t expectOffset = 54;
    for (int i = 0; i < 3; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        EXPECT_EQ(std::uint8_t(ico[entry]), widthBytes[i]);
        EXPECT_EQ(std::uint8_t(ico[entry + 1]), widthBytes[i]);
        EXPECT_EQ(Le16(ico, entry + 4), 1u);
        EXPECT_EQ(Le16(ico, entry + 6), 32u);
        // Payloads follow one another without gaps: each offset is the previous one plus the size
        // stored at entry + 8. After the last entry the sum must equal the file size, which rules
        // out trailing bytes.
        EXPECT_EQ(Le32(ico, entry + 12), expectOffset);
        expectOffset += Le32(ico, entry + 8);
    }
    EXPECT_EQ(expectOffset, ico.size());
    // Skips the header and two entries to reach the offset field of the third, the 256-pixel
    // image, which is stored as PNG.
    const std::size_t pngAt = Le32(ico, 6 + 32 + 12);
    EXPECT_EQ(ico.substr(pngAt, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(Le32(ico, 54), 40u);      // DIB header size
    EXPECT_EQ(Le32(ico, 54 + 8), 32u);  // height doubled for the mask

    if (!HasTool("icotool"))
        GTEST_SKIP() << "icotool not installed";
    TempDir dir;
    const std::string path = dir.file("three.ico");
    WriteBytes(path, ico);
    bool ok = false;
    const std::string listing = RunTool(dir, "icotool -l '" + path + "'", ok);
    ASSERT_TRUE(ok) << listing;
    EXPECT_NE(listing.find("--width=16 --height=16"), std::string::npos) << listing;
    EXPECT_NE(listing.find("--width=32 --height=32"), std::string::npos) << listing;
    EXPECT_NE(listing.find("--width=256 --height=256"), std::string::npos) << listing;

    const std::filesystem::path out = dir.path() / "x";
    std::filesystem::create_directory(out);
    RunTool(dir, "icotool -x -o '" + out.string() + "' '" + path + "'", ok);
    ASSERT_TRUE(ok);
    // wxImage can load a PNG only when its handler is registered, so this has to come before the
    // first LoadFile.
    EnsureRasterImageHandlers();
    int compared = 0;
    for (const auto& file : std::filesystem::directory_iterator(out)) {
        wxImage extracted;
        ASSERT_TRUE(extracted.LoadFile(file.path().string(), wxBITMAP_TYPE_PNG)) << file.path();
        // A directory is listed in no fixed order, so the source image is found by its width,
        // which differs among the three.
        const wxImage* source = nullptr;
        for (const wxImage& image : images)
            if (image.GetWidth() == extracted.GetWidth())
                source = &image;
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(extracted.HasAlpha());
        const int n = source->GetWidth() * source->GetHeight();
        int mismatches = 0;
        for (int i = 0; i < n; ++i) {
            // Colour is compared only where alpha is not zero, because the bitmap payload stores
            // fully transparent pixels as zero bytes and loses their colour. A wrong alpha counts
            // once, otherwise each wrong channel counts.
            const unsigned a = source->GetAlpha()[i];
            if (extracted.GetAlpha()[i] != a)
                ++mismatches;
            else if (a != 0)
                for (int c = 0; c < 3; ++c)
                    mismatches += extracted.GetData()[i * 3 + c] != source->GetData()[i * 3 + c];
        }
        EXPECT_EQ(mismatches, 0) << "size " << source->GetWidth();
        ++compared;
    }
    // Without this count an empty output directory would pass, as the loop would compare nothing.
    EXPECT_EQ(compared, 3);
}

TEST(IcoFile, PayloadKindFollowsWidth)
{
    struct Case {
        int width, height;
        bool png;
        std::uint8_t wByte, hByte;
    };
    // Width alone picks the payload: 16x256 stays a bitmap although its height byte is 0, while
    // 300x16 becomes a PNG. A PNG entry has 0 in both size bytes, even for the height of 16 that
    // would fit.
    const Case cases[] = {{255, 255, false, 255, 255},
                          {256, 256, true, 0, 0},
                          {16, 256, false, 16, 0},
                          {300, 16, true, 0, 0},
                          {1, 1, false, 1, 1}};
    for (const Case& c : cases) {
        const std::string ico = WriteIcoOrFail({MakeTestImage(c.width, c.height)});
        // A single image has its payload at 6 + 16 = 22.
        ASSERT_GT(ico.size(), 22u);
        EXPECT_EQ(std::uint8_t(ico[6]), c.wByte) << c.width << "x" << c.height;
        EXPECT_EQ(std::uint8_t(ico[7]), c.hByte) << c.width << "x" << c.height;
        EXPECT_EQ(ico.compare(22, 4, "\x89PNG") == 0, c.png) << c.width << "x" << c.height;
    }
    // A 1-pixel DIB: header, one pixel, one mask word.
    EXPECT_EQ(Le32(WriteIcoOrFail({MakeTestImage(1, 1)}), 6 + 8), 40u + 4u + 4u);
}

TEST(IcoFile, TransparentPixelsAndMaskBits)
{
    wxImage image(2, 1, true);
    image.InitAlpha();
    image.SetRGB(0, 0, 10, 20, 30);
    image.SetAlpha(0, 0, 0);
    image.SetRGB(1, 0, 40, 50, 60);
    // Alpha 1 is the lowest value that still counts as visible: this pixel keeps its colour and
    // its mask bit stays clear.
    image.SetAlpha(1, 0, 1);
    const std::string ico = WriteIcoOrFail({image});
    // The pixels start after the 22 bytes of directory and the 40-byte bitmap header, at 62.
    const std::size_t colour = 22 + 40;
    EXPECT_EQ(ico.substr(colour, 4), std::string(4, '\0'));
    // Stored as blue, green, red, alpha: 60, 50, 40 and 1 are 3c, 32, 28 and 01.
    EXPECT_EQ(ico.substr(colour + 4, 4), std::string("\x3c\x32\x28\x01", 4));
    const std::uint8_t maskByte = std::uint8_t(ico[colour + 8]);
    EXPECT_EQ(maskByte, 0x80);  // first pixel masked, second not
    // Two pixels take 8 bytes. The mask row needs just 2 bits but is padded to 4 bytes, so the
    // file ends at 62 + 8 + 4 = 74.
    EXPECT_EQ(ico.size(), colour + 8 + 4);
}

TEST(IcoFile, MaskColourBecomesTransparentWithoutAlpha)
{
    wxImage image(2, 1, true);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 1, 2, 3);
    image.SetMaskColour(255, 0, 255);
    // With no alpha channel the mask colour decides: the matching pixel becomes four zero bytes,
    // and the other gets alpha 255.
    const std::string ico = WriteIcoOrFail({image});
    EXPECT_EQ(ico.substr(62, 4), std::string(4, '\0'));
    EXPECT_EQ(ico.substr(66, 4), std::string("\x03\x02\x01\xff", 4));
}

TEST(IcoFile, Refusals)
{
    struct Case {
        std::vector<wxImage> images;
        const char* message;
    };
    // The 16x300 image is narrow enough for a bitmap payload, but its height does not fit the
    // entry's size byte. In the last case a valid image comes first, so one bad image must fail
    // the whole call.
    const Case cases[] = {
        {{}, "ICO requires between 1 and 65535 images."},
        {{MakeTestImage(16, 300)}, "ICO bitmap dimensions are not representable."},
        {{MakeTestImage(16, 16), wxImage()}, "Invalid ICO image."},
    };
    for (const Case& c : cases) {
        // The old content shows that a refusal empties the output string instead of leaving it as
        // it was.
        std::string bytes = "stale", message;
        EXPECT_FALSE(WriteIcoFile(c.images, bytes, message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(IcoFile, SaveIsAtomicAndKeepsTargetOnFailure)
{
    TempDir dir;
    const std::string path = dir.file("icon.ico");
    WriteBytes(path, "old content");
    std::string message;
    // The refused image must leave the existing file as it was, so encoding problems may not
    // truncate the target.
    EXPECT_FALSE(SaveIcoFile({MakeTestImage(16, 300)}, path, message));
    EXPECT_EQ(message, "ICO bitmap dimensions are not representable.");
    EXPECT_EQ(ReadBytes(path), "old content");

    ASSERT_TRUE(SaveIcoFile(Squares({32, 16}), path, message)) << message;
    // The message still holds the text of the failed save above; a success has to clear it.
    EXPECT_TRUE(message.empty());
    const std::string written = ReadBytes(path);
    EXPECT_EQ(Le16(written, 4), 2u);
    EXPECT_EQ(std::uint8_t(written[6]), 32);  // order as given
    // The directory should hold just icon.ico after one failed and one successful save.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "temporary file left behind";

    EXPECT_FALSE(SaveIcoFile(Squares({16}), dir.file("missing/icon.ico"), message));
    EXPECT_FALSE(message.empty());
}

TEST(EncodeImageBytes, PngKeepsAlphaAtEightBits)
{
    std::string png;
    ASSERT_TRUE(EncodeImageBytes(MakeTestImage(5, 3), wxBITMAP_TYPE_PNG, png));
    ASSERT_GT(png.size(), 26u);
    // The header fields of a PNG are big-endian. Width is at 16, after the 8-byte signature and
    // the 4-byte length and 4-byte type of the first chunk.
    EXPECT_EQ(Be32(png, 16), 5u);
    EXPECT_EQ(Be32(png, 20), 3u);
    EXPECT_EQ(std::uint8_t(png[24]), 8);  // bit depth
    EXPECT_EQ(std::uint8_t(png[25]), 6);  // RGBA
    // The string still holds the PNG from above, so this also checks that a failed encoding
    // empties it.
    EXPECT_FALSE(EncodeImageBytes(wxImage(), wxBITMAP_TYPE_PNG, png));
    EXPECT_TRUE(png.empty());
}

TEST(IcnsFile, CompactFile)
{
    std::string icns = "keep";
    ASSERT_TRUE(WriteIcnsFile(Squares({16}), icns));
    const auto elements = IcnsElements(icns);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].first, "icp4");
    EXPECT_EQ(Be32(icns, 4), icns.size());
    // The 16 bytes are the file header and the element header. The stored length includes the
    // element header, hence the 8 taken off.
    EXPECT_EQ(icns.size(), 16 + (elements[0].second - 8));
    EXPECT_EQ(icns.compare(16, 4, "\x89PNG"), 0);

    icns = "keep";
    // This writer refuses 48 pixels, which EncodeIcnsFile accepts, and leaves the string untouched
    // on failure, unlike WriteIcoFile, which empties it.
    EXPECT_FALSE(WriteIcnsFile(Squares({16, 48}), icns));
    EXPECT_EQ(icns, "keep");
    EXPECT_EQ(IcnsTypeForSize(1024).value_or(""), "ic10");
    EXPECT_FALSE(IcnsTypeForSize(48).has_value());
}

TEST(IcnsFile, FullFileOrderAndOutsideReader)
{
    std::string icns, message;
    ASSERT_TRUE(EncodeIcnsFile(Squares({16, 32, 48, 64, 128, 256, 512, 1024}), icns, message)) << message;
    std::vector<std::string> types;
    std::uint32_t total = 8;
    for (const auto& [type, length] : IcnsElements(icns)) {
        types.push_back(type);
        total += length;
    }
    // Eight images give seventeen elements, since some sizes fill several types: 16, for instance,
    // gives icp4, is32 and the mask s8mk. There is no ic11, which takes a second 32-pixel image.
    // The order is part of the check.
    const std::vector<std::string> expected = {"h8mk", "icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10", "ic13",
                                               "ic14", "ih32", "il32", "is32", "it32", "l8mk", "s8mk", "t8mk"};
    EXPECT_EQ(types, expected);
    EXPECT_EQ(total, icns.size());
    EXPECT_EQ(Be32(icns, 4), icns.size());

    // The 128-pixel run-length element: four zero bytes, then planes that
    // decode to the image's colours; its length counts the zero bytes.
    const wxImage big = MakeTestImage(128, 128);
    std::size_t pos = 8;
    while (pos < icns.size() && icns.compare(pos, 4, "it32") != 0)
        pos += Be32(icns, pos + 4);
    ASSERT_LT(pos, icns.size());
    const std::uint32_t length = Be32(icns, pos + 4);
    EXPECT_EQ(icns.substr(pos + 8, 4), std::string(4, '\0'));
    // The 12 bytes left out are the element header and the four zero bytes.
    const auto planes = DecodeIcnsRle(icns.substr(pos + 12, length - 12));
    ASSERT_EQ(planes.size(), 128u * 128u * 3u);
    // The decoded data holds all red bytes, then all green, then all blue, while wxImage
    // interleaves them. Green of pixel 7 is thus at 128 * 128 + 7 here and at 7 * 3 + 1 = 22 in
    // the image.
    EXPECT_EQ(planes[5], big.GetData()[5 * 3]);
    EXPECT_EQ(planes[128 * 128 + 7], big.GetData()[7 * 3 + 1]);

    if (!HasTool("icns2png"))
        GTEST_SKIP() << "icns2png not installed";
    TempDir dir;
    const std::string path = dir.file("full.icns");
    ASSERT_TRUE(ExportIcnsFile(Squares({16, 32, 48, 64, 128, 256, 512, 1024}), path, &message)) << message;
    bool ok = false;
    const std::string listing = RunTool(dir, "icns2png -l '" + path + "'", ok);
    EXPECT_TRUE(ok) << listing;
    for (const char* type : {"is32", "il32", "ih32", "it32", "s8mk", "t8mk", "ic10"})
        EXPECT_NE(listing.find(type), std::string::npos) << type << "\n" << listing;
}

TEST(IcnsFile, SecondThirtyTwoAndImagesWithoutAlpha)
{
    std::vector<IcnsElement> elements;
    std::string message;
    ASSERT_TRUE(BuildIcnsElements(Squares({32, 32}), elements, message));
    std::vector<std::string> types;
    for (const auto& e : elements)
        types.push_back(IcnsKindName(e.kind));
    // The first 32-pixel image fills icp5, il32 and l8mk, and the second goes to ic11 without
    // repeating the others.
    EXPECT_EQ(types, (std::vector<std::string>{"icp5", "ic11", "il32", "l8mk"}));

    std::vector<wxImage> opaque;
    for (int s : {16, 48, 128})
        opaque.emplace_back(s, s, true);
    std::string icns;
    ASSERT_TRUE(EncodeIcnsFile(opaque, icns, message)) << message;
    types.clear();
    for (const auto& [type, length] : IcnsElements(icns))
        types.push_back(type);
    // Images without alpha get no run-length or mask elements. The 48-pixel image has no PNG type
    // to fall back on, so it adds nothing, yet the call succeeds because the other two are usable.
    EXPECT_EQ(types, (std::vector<std::string>{"icp4", "ic07"}));

    // No element type fits 20 pixels, so nothing could be written; the export must then fail
    // without creating a file.
    EXPECT_FALSE(EncodeIcnsFile(Squares({20}), icns, message));
    TempDir dir;
    const std::string path = dir.file("none.icns");
    EXPECT_FALSE(ExportIcnsFile(Squares({20}), path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(IcnsRle, PacketsAndRoundTrip)
{
    const std::vector<std::uint8_t> same(130, 7);
    // The 130 equal bytes become two literals and a run of 128, with the control byte 128 + 125 =
    // 253, or fd.
    EXPECT_EQ(EncodeIcnsRle(same.data(), same.size()), std::string("\x01\x07\x07\xfd\x07", 5));

    std::vector<std::uint8_t> distinct(300);
    // Neighbouring values differ by 7 or 8 modulo 256, so there is no run and the encoder can
    // write literals only.
    for (std::size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = std::uint8_t(i * 7 + i / 256);
    const std::string lit = EncodeIcnsRle(distinct.data(), distinct.size());
    // Literal packets hold up to 128 bytes, so 300 bytes take three packets and three control
    // bytes. The short one comes first: 44 + 128 + 128 = 300, which puts the control bytes at 0,
    // 45 and 174.
    ASSERT_EQ(lit.size(), 303u);
    EXPECT_EQ(std::uint8_t(lit[0]), 43);
    EXPECT_EQ(std::uint8_t(lit[45]), 127);
    EXPECT_EQ(std::uint8_t(lit[174]), 127);

    // The fixed seed gives the same planes on every run, so a reported round can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 699. About two bytes in three are 9, which mixes runs of many
        // lengths with literals.
        std::vector<std::uint8_t> plane(std::size_t(random() % 700));
        for (auto& b : plane)
            b = std::uint8_t(random() % 3 == 0 ? random() % 256 : (plane.empty() ? 0 : 9));
        const auto decoded = DecodeIcnsRle(EncodeIcnsRle(plane.data(), plane.size()));
        ASSERT_EQ(decoded, plane) << "round " << round;
    }
}

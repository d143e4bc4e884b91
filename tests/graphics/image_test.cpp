// Image decoding: formats, the pixel cap, data URLs.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "graphics/ImageDecoder.h"
#include "graphics/Surface.h"

using namespace swgfx;

namespace {

// Cairo hands over the encoded PNG in pieces, so the bytes go on the end of the vector that
// `closure` points to, and the success status tells cairo to carry on.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Fills a surface with one colour and lets cairo encode it. The colour is a 32-bit word with alpha
// in the top byte and colour channels already multiplied by it; PNG stores plain channels, so
// cairo divides the alpha out while writing.
std::vector<std::uint8_t> makePng(int w, int h, std::uint32_t premultiplied)
{
    Surface s = Surface::create(w, h);
    // Cairo wants a flush before pixels are touched directly, and a dirty mark afterwards so that
    // the encoder sees the new values.
    s.flush();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.row(y)[x] = premultiplied;
    s.markDirty();
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(s.native(), appendBytes, &out);
    return out;
}

std::string base64(const std::vector<std::uint8_t>& in)
{
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Comparing `i + 2` with the size, rather than `i` with the size minus 2, keeps the unsigned
    // arithmetic from wrapping on inputs of fewer than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    // One byte left over gives 8 bits: two characters and two pads. "M" is 0x4D, so v is 0x4D0000
    // and the indices are 19 and 16, giving "TQ==".
    if (i + 1 == in.size()) {
        const std::uint32_t v = in[i] << 16;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes left over give 16 bits, which need three characters and one pad: "Ma" becomes
        // "TWE=".
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Encodes a single-colour image in memory. The libjpeg calls depend on their order: error handler,
// create, destination, image description, defaults, adjustments, start, rows, finish.
std::vector<std::uint8_t> makeJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The handler has to be in place before the create call, which may already report errors
    // through it, and `err` has to live as long as `cinfo`.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Starting from a null pointer and size zero makes libjpeg allocate the buffer itself and
    // leaves the caller to free it.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are chosen from the input colour space, so that is set first; quality and
    // progression come later because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Since the image is one flat colour, a single row is built once and written for each
    // scanline.
    std::vector<JSAMPLE> row(std::size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[3 * x] = r;
        row[3 * x + 1] = g;
        row[3 * x + 2] = b;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last data and updates `out` and `outSize`; before this they do not
    // describe the complete file.
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the malloc'ed buffer is freed below.
    std::vector<std::uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// Reads four bytes with the most significant first, the order PNG uses for its integers.
std::uint32_t be32(const std::uint8_t* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

}  // namespace

TEST(ImageDecoder, PngRoundTripPremultiplied)
{
    // Alpha and premultiplied red are both 0x80, so the red stored in the file is full 0xFF and
    // the decoder has to multiply it back down.
    const auto png = makePng(3, 2, 0x80800000u);  // half-transparent red
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(sniffImageFormat(png.data(), png.size()), ImageFormat::Png);
    const Surface s = decodeImage(png.data(), png.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s.width(), 3);
    EXPECT_EQ(s.height(), 2);
    s.flush();
    const std::uint32_t p = s.row(1)[2];
    EXPECT_EQ(p >> 24, 0x80u);
    // Dividing by alpha and multiplying again may round, hence a tolerance of one step.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0x80, 1);
}

TEST(ImageDecoder, BmpIsDecoded)
{
    // 1x1 24-bit BMP, blue pixel.
    const std::uint8_t bmp[] = {'B', 'M', 58,   0,    0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40,   0, 0, 0, 1,    0,
                                0,   0,   1,    0,    0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,    0, 0, 0, 0x13, 0x0B,
                                0,   0,   0x13, 0x0B, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0xFF, 0, 0, 0};
    // The pixel data starts at byte 54 and is stored as blue, green, red; the fourth byte pads the
    // row to a multiple of four.
    EXPECT_EQ(sniffImageFormat(bmp, sizeof bmp), ImageFormat::Bmp);
    const Surface s = decodeImage(bmp, sizeof bmp);
    ASSERT_TRUE(s);
    s.flush();
    // A 24-bit BMP carries no alpha, so the pixel must come out fully opaque.
    EXPECT_EQ(s.row(0)[0], 0xFF0000FFu);
}

TEST(ImageDecoder, JpegBaselineAndProgressive)
{
    for (const bool progressive : {false, true}) {
        // Neither 17 nor 9 is a multiple of the 8-pixel JPEG block, so the right and bottom edges
        // use partly filled blocks.
        const auto jpg = makeJpeg(17, 9, 200, 100, 50, progressive);
        EXPECT_EQ(sniffImageFormat(jpg.data(), jpg.size()), ImageFormat::Jpeg);
        const Surface s = decodeImage(jpg.data(), jpg.size());
        ASSERT_TRUE(s) << progressive;
        EXPECT_EQ(s.width(), 17);
        EXPECT_EQ(s.height(), 9);
        s.flush();
        const std::uint32_t p = s.row(4)[8];
        EXPECT_EQ(p >> 24, 0xFFu);
        // JPEG is lossy and converts the colour to YCbCr and back, so the channels are compared
        // within 3.
        EXPECT_NEAR(int((p >> 16) & 0xFF), 200, 3);
        EXPECT_NEAR(int((p >> 8) & 0xFF), 100, 3);
        EXPECT_NEAR(int(p & 0xFF), 50, 3);
    }
}

TEST(ImageDecoder, JpegPixelCapFromTheHeader)
{
    auto jpg = makeJpeg(8, 8, 0, 0, 0, false);
    // The SOF0 marker holds the height and width as big-endian 16-bit numbers.
    for (std::size_t i = 0; i + 9 < jpg.size(); ++i) {
        // After the two marker bytes come a two-byte length and one precision byte, which puts the
        // height at offsets 5 and 6.
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = 0xFF;  // height 65535... over kMaxImageSide
            jpg[i + 6] = 0xFF;
            break;
        }
    }
    EXPECT_FALSE(decodeImage(jpg.data(), jpg.size()));
}

TEST(ImageDecoder, DamagedImagesAreRefusedOrDecodedSafely)
{
    // Mutations of valid images of every accepted format; under the
    // sanitizers this checks that no decoder reads or writes out of bounds.
    std::vector<std::vector<std::uint8_t>> originals = {makePng(16, 16, 0x80402010u), makeJpeg(16, 16, 1, 2, 3, false),
                                                        makeJpeg(16, 16, 1, 2, 3, true)};
    // A fixed seed makes the same damaged files on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (const auto& original : originals) {
        for (int i = 0; i < 300; ++i) {
            auto v = original;
            // Between one and eight bytes are overwritten. Offsets start at 8, which leaves the
            // PNG signature and the start of the JPEG intact, so the data still gets past format
            // detection.
            const int flips = 1 + int(rng() % 8);
            for (int k = 0; k < flips; ++k)
                v[8 + rng() % (v.size() - 8)] = std::uint8_t(rng());
            // About a quarter of the files are also cut short, to a length from 8 up to one less
            // than the original.
            if (rng() % 4 == 0)
                v.resize(8 + rng() % (v.size() - 8));
            const Surface s = decodeImage(v.data(), v.size());
            // Either outcome is accepted; a surface that does come back must be at least one pixel
            // wide.
            if (s) {
                EXPECT_GE(s.width(), 1);
            }
        }
    }
}

TEST(ImageDecoder, OtherFormatsAreRefused)
{
    const std::uint8_t pnm[] = "P6\n1 1\n255\n\xff\x00\x00";
    // The `- 1` leaves out the zero byte that ends the string literal.
    EXPECT_EQ(sniffImageFormat(pnm, sizeof pnm - 1), ImageFormat::Unknown);
    EXPECT_FALSE(decodeImage(pnm, sizeof pnm - 1));
    const std::uint8_t psd[] = "8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03";
    EXPECT_FALSE(decodeImage(psd, sizeof psd - 1));
    const std::uint8_t hdr[] = "#?RADIANCE\n";
    EXPECT_FALSE(decodeImage(hdr, sizeof hdr - 1));
    EXPECT_FALSE(decodeImage(nullptr, 0));
    // A correct PNG signature followed by three bytes, too few for even a chunk length.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0};
    EXPECT_FALSE(decodeImage(junk, sizeof junk));
}

TEST(ImageDecoder, PixelCapCheckedBeforeDecoding)
{
    auto png = makePng(1, 1, 0xFF000000u);
    // Rewrite the IHDR size to 20000 x 20000 (over the cap); the CRC is then
    // wrong too, but the cap must refuse it from the header alone.
    ASSERT_EQ(be32(png.data() + 12), 0x49484452u);  // "IHDR"
    // The eight signature bytes, the chunk length and the chunk type take 16 bytes, so the width
    // is at 16 and the height at 20.
    auto put = [&](std::size_t at, std::uint32_t v) {
        png[at] = std::uint8_t(v >> 24);
        png[at + 1] = std::uint8_t(v >> 16);
        png[at + 2] = std::uint8_t(v >> 8);
        png[at + 3] = std::uint8_t(v);
    };
    put(16, 20000);
    put(20, 20000);
    EXPECT_FALSE(decodeImage(png.data(), png.size()));
    // 40000 x 1 is a small number of pixels, so this size concerns the limit on a side instead of
    // the one on the area.
    put(16, 40000);  // over a side
    put(20, 1);
    EXPECT_FALSE(decodeImage(png.data(), png.size()));
    // Stops the build if the cap is raised to 400 million pixels or more, where the first size
    // above would no longer exceed it.
    static_assert(kMaxImagePixels < std::int64_t(20000) * 20000);
}

TEST(ImageDecoder, DataUrls)
{
    const auto png = makePng(2, 2, 0xFF00FF00u);
    const std::string url = "data:image/png;base64," + base64(png);
    const Surface s = decodeDataUrl(url);
    ASSERT_TRUE(s);
    EXPECT_EQ(s.width(), 2);
    std::string spaced = "data:image/png;base64,";
    const std::string b = base64(png);
    for (std::size_t i = 0; i < b.size(); ++i) {
        spaced += b[i];
        // Ten is not a multiple of four, so some breaks fall inside a four-character group.
        if (i % 10 == 9)
            spaced += "\n ";
    }
    EXPECT_TRUE(decodeDataUrl(spaced));
    // Three refusals: no comma before the data, characters outside the base64 alphabet, and text
    // without the data scheme.
    EXPECT_FALSE(decodeDataUrl("data:image/png;base64"));
    EXPECT_FALSE(decodeDataUrl("data:image/png;base64,!!!!"));
    EXPECT_FALSE(decodeDataUrl("image.png"));
    // Without ";base64" the payload is percent-encoded; byte 0x89 is written as "%89", which with
    // its terminator just fills the four-byte buffer.
    std::string percent = "data:image/png,";
    for (std::uint8_t byte : png) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", byte);
        percent += buf;
    }
    EXPECT_TRUE(decodeDataUrl(percent));
}

TEST(Base64, Decodes)
{
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(decodeBase64("TWFu", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "Man");
    out.clear();
    EXPECT_TRUE(decodeBase64("TWE=", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "Ma");
    out.clear();
    // Missing padding is accepted, but characters after the padding are not, as the case "TQ==TQ"
    // shows.
    EXPECT_TRUE(decodeBase64("TQ", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "M");
    EXPECT_FALSE(decodeBase64("TQ==TQ", out));
    EXPECT_FALSE(decodeBase64("T$", out));
}

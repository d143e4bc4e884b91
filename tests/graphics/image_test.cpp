// Image decoding: formats, the pixel cap, data URLs.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "graphics/Surface.h"

using namespace swgfx;

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> makePng(int w, int h, std::uint32_t premultiplied)
{
    Surface s = Surface::create(w, h);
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
    for (; i + 2 < in.size(); i += 3) {
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    if (i + 1 == in.size()) {
        const std::uint32_t v = in[i] << 16;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::uint32_t be32(const std::uint8_t* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

} // namespace

TEST(ImageDecoder, PngRoundTripPremultiplied)
{
    const auto png = makePng(3, 2, 0x80800000u); // half-transparent red
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(sniffImageFormat(png.data(), png.size()), ImageFormat::Png);
    const Surface s = decodeImage(png.data(), png.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s.width(), 3);
    EXPECT_EQ(s.height(), 2);
    s.flush();
    const std::uint32_t p = s.row(1)[2];
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0x80, 1);
}

TEST(ImageDecoder, BmpIsDecoded)
{
    // 1x1 24-bit BMP, blue pixel.
    const std::uint8_t bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0xFF, 0, 0, 0};
    EXPECT_EQ(sniffImageFormat(bmp, sizeof bmp), ImageFormat::Bmp);
    const Surface s = decodeImage(bmp, sizeof bmp);
    ASSERT_TRUE(s);
    s.flush();
    EXPECT_EQ(s.row(0)[0], 0xFF0000FFu);
}

TEST(ImageDecoder, OtherFormatsAreRefused)
{
    const std::uint8_t pnm[] = "P6\n1 1\n255\n\xff\x00\x00";
    EXPECT_EQ(sniffImageFormat(pnm, sizeof pnm - 1), ImageFormat::Unknown);
    EXPECT_FALSE(decodeImage(pnm, sizeof pnm - 1));
    const std::uint8_t psd[] = "8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03";
    EXPECT_FALSE(decodeImage(psd, sizeof psd - 1));
    const std::uint8_t hdr[] = "#?RADIANCE\n";
    EXPECT_FALSE(decodeImage(hdr, sizeof hdr - 1));
    EXPECT_FALSE(decodeImage(nullptr, 0));
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0};
    EXPECT_FALSE(decodeImage(junk, sizeof junk));
}

TEST(ImageDecoder, PixelCapCheckedBeforeDecoding)
{
    auto png = makePng(1, 1, 0xFF000000u);
    // Rewrite the IHDR size to 20000 x 20000 (over the cap); the CRC is then
    // wrong too, but the cap must refuse it from the header alone.
    ASSERT_EQ(be32(png.data() + 12), 0x49484452u); // "IHDR"
    auto put = [&](std::size_t at, std::uint32_t v) {
        png[at] = std::uint8_t(v >> 24);
        png[at + 1] = std::uint8_t(v >> 16);
        png[at + 2] = std::uint8_t(v >> 8);
        png[at + 3] = std::uint8_t(v);
    };
    put(16, 20000);
    put(20, 20000);
    EXPECT_FALSE(decodeImage(png.data(), png.size()));
    put(16, 40000); // over a side
    put(20, 1);
    EXPECT_FALSE(decodeImage(png.data(), png.size()));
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
        if (i % 10 == 9)
            spaced += "\n ";
    }
    EXPECT_TRUE(decodeDataUrl(spaced));
    EXPECT_FALSE(decodeDataUrl("data:image/png;base64"));
    EXPECT_FALSE(decodeDataUrl("data:image/png;base64,!!!!"));
    EXPECT_FALSE(decodeDataUrl("image.png"));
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
    EXPECT_TRUE(decodeBase64("TQ", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "M");
    EXPECT_FALSE(decodeBase64("TQ==TQ", out));
    EXPECT_FALSE(decodeBase64("T$", out));
}

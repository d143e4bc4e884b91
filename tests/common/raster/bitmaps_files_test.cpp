/*
 * Checks the size cap for images, the BMP encoder and its saving to disk, and the flattening of
 * alpha onto a colour. Most cases are tables of inputs with worked-out results, and BMP fields are
 * read from the encoded string at their fixed offsets. The resolution cases change the current
 * settings, which the other BMP tests also use when they pass 0 as the resolution, so the settings
 * are put back afterwards.
 */
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/BitmapFile.h"
#include "common/raster/ui/ImageLimits.h"
#include "common/settings/Settings.h"

using namespace sw;
using namespace bitmaps_test;

TEST(LimitImageSize, LongerSideCappedAt1200)
{
    struct Case {
        int w, h, expectW, expectH;
    };
    // The shorter side is scaled in proportion and loses its fraction: 1000 * 1200 / 1300 = 923.08
    // gives 923. For 5000x2 it would come to 0.48, but a side is kept at 1 or more. Images within
    // the limit are not enlarged.
    const Case cases[] = {{2400, 600, 1200, 300},
                          {1000, 1300, 923, 1200},
                          {1200, 1200, 1200, 1200},
                          {5000, 2, 1200, 1},
                          {10, 20, 10, 20}};
    for (const Case& c : cases) {
        wxImage image(c.w, c.h, true);
        LimitImageSize(image);
        EXPECT_EQ(image.GetWidth(), c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(image.GetHeight(), c.expectH) << c.w << "x" << c.h;
    }
}

TEST(SaveImageAsBmp, Layouts)
{
    wxImage rgb(3, 1, false);
    rgb.SetRGB(0, 0, 1, 2, 3);
    rgb.SetRGB(1, 0, 4, 5, 6);
    rgb.SetRGB(2, 0, 7, 8, 9);
    std::string bmp;
    ASSERT_TRUE(EncodeImageAsBmp(rgb, 0, true, bmp));
    // Three pixels take 9 bytes and the row is padded to 12; with the 54 bytes of headers that
    // makes 66.
    ASSERT_EQ(bmp.size(), 66u);
    EXPECT_EQ(Le32(bmp, 2), 66u);
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le16(bmp, 28), 24u);
    EXPECT_EQ(Le32(bmp, 34), 12u);
    // A resolution of 0 takes the value from the settings, here the default 96: 96 / 0.0254 =
    // 3779.5 pixels per metre, cut to 3779.
    EXPECT_EQ(Le32(bmp, 38), 3779u);
    EXPECT_EQ(bmp.substr(54), std::string("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));

    wxImage rgba = MakeTestImage(2, 2);
    ASSERT_TRUE(EncodeImageAsBmp(rgba, 300, true, bmp));
    // With alpha and the last flag true, the info header is 108 bytes long, so the pixels start at
    // 14 + 108 = 122 and the four pixels of 4 bytes end at 138.
    EXPECT_EQ(bmp.size(), 138u);
    EXPECT_EQ(Le32(bmp, 10), 122u);
    EXPECT_EQ(Le32(bmp, 14), 108u);
    EXPECT_EQ(Le32(bmp, 30), 3u);
    EXPECT_EQ(Le32(bmp, 34), 16u);
    EXPECT_EQ(Le32(bmp, 38), 11811u);
    // Straight alpha kept as stored; rows bottom-up, so the first stored
    // pixel is the image's (0, 1).
    EXPECT_EQ(std::uint8_t(bmp[122 + 3]), rgba.GetAlpha(0, 1));

    // The 40-byte layout with alpha writes transparent pixels as zero bytes.
    ASSERT_TRUE(EncodeImageAsBmp(rgba, 0, false, bmp));
    // Passing false picks the 40-byte header even though the image has alpha, and the pixels still
    // have 32 bits.
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le16(bmp, 28), 32u);
    // The bottom row is stored first and takes 8 bytes, so the top row starts at 54 + 8.
    EXPECT_EQ(bmp.substr(54 + 8, 4), std::string(4, '\0'));  // image (0, 0) is transparent

    EXPECT_FALSE(EncodeImageAsBmp(wxImage(), 0, true, bmp));
}

TEST(SaveImageAsBmp, ResolutionComesFromTheCallerElseTheSettings)
{
    struct Case {
        int dpi;
        int settingPpi;
        std::uint32_t pixelsPerMetre;
    };
    const Case cases[] = {
        {0, 96, 3779u},    // the default setting
        {0, 300, 11811u},  // the setting when the caller gives none
        {72, 300, 2834u},  // the caller's value wins
        {0, 0, 3779u},     // a setting out of range falls back to 96
        {0, -20, 3779u},  {0, 100001, 3779u},
    };
    // The settings are shared with the other tests, so a copy is kept and restored after the last
    // case.
    const Settings saved = CurrentSettings();
    wxImage image(1, 1, false);
    for (const Case& c : cases) {
        Settings settings = saved;
        settings.defaultSaveBitmapPpi = c.settingPpi;
        SetCurrentSettings(settings);
        std::string bmp;
        ASSERT_TRUE(EncodeImageAsBmp(image, c.dpi, false, bmp));
        // Offsets 38 and 42 hold the horizontal and the vertical resolution, which must agree.
        // Fractions are cut: 72 / 0.0254 = 2834.6 gives 2834.
        EXPECT_EQ(Le32(bmp, 38), c.pixelsPerMetre) << c.dpi << " " << c.settingPpi;
        EXPECT_EQ(Le32(bmp, 42), c.pixelsPerMetre) << c.dpi << " " << c.settingPpi;
    }
    SetCurrentSettings(saved);
}

TEST(SaveImageAsBmp, AtomicWrite)
{
    TempDir dir;
    const std::string path = dir.file("a.bmp");
    WriteBytes(path, "previous");
    std::string error;
    EXPECT_FALSE(SaveImageAsBmp(wxImage(), path, 0, true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(path), "previous");
    ASSERT_TRUE(SaveImageAsBmp(MakeTestImage(4, 4), path, 0, true, &error)) << error;
    // The 108-byte header layout has 122 bytes before the pixels, and 4 * 4 pixels of 4 bytes add
    // 64.
    EXPECT_EQ(ReadBytes(path).size(), 122u + 64u);
    if (HasTool("identify")) {
        bool ok = false;
        const std::string info = RunTool(dir, "identify -format '%w %h' '" + path + "'", ok);
        EXPECT_TRUE(ok) << info;
        EXPECT_EQ(info, "4 4");
    }
}

TEST(FlattenImage, OnColourAndWithKey)
{
    auto pixel = [](unsigned char r, unsigned char a) {
        wxImage image(1, 1, false);
        image.InitAlpha();
        image.SetRGB(0, 0, r, r, r);
        image.SetAlpha(0, 0, a);
        return image;
    };
    wxImage image = pixel(255, 128);
    ASSERT_TRUE(FlattenImageOnColour(image, *wxBLACK));
    EXPECT_FALSE(image.HasAlpha());
    // White at alpha 128 over black gives 255 * 128 / 255 = 128.
    EXPECT_EQ(image.GetRed(0, 0), 128);

    const wxColour key(1, 2, 3), matte(200, 200, 200);
    struct Case {
        unsigned char a;
        int threshold;
        bool keyed;
    };
    // A pixel takes the key colour when its alpha is at or below the threshold, so 128 against 128
    // is keyed and 129 is not. A threshold of 255 keys even an opaque pixel.
    const Case cases[] = {{128, 128, true}, {129, 128, false}, {0, 0, true}, {1, 0, false}, {255, 255, true}};
    for (const Case& c : cases) {
        wxImage p = pixel(0, c.a);
        ASSERT_TRUE(FlattenImageWithKeyColour(p, key, matte, c.threshold));
        // The source is black and the matte is 200, so blending an unkeyed pixel in these cases
        // gives a grey, which cannot equal the key 1, 2, 3.
        EXPECT_EQ(p.GetRed(0, 0) == 1 && p.GetGreen(0, 0) == 2 && p.GetBlue(0, 0) == 3, c.keyed)
            << int(c.a) << " / " << c.threshold;
    }
    wxImage opaque(1, 1, true);
    ASSERT_TRUE(FlattenImageOnColour(opaque, *wxWHITE));
    // An image without alpha has nothing to blend, so black stays black on white.
    EXPECT_EQ(opaque.GetRed(0, 0), 0);
}

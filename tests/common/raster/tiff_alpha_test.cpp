// TIFF files carry straight alpha and must say so: a reader that takes the
// sample as premultiplied would lighten every translucent pixel.
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/RasterEncoders.h"

using namespace sw;
using namespace bitmaps_test;

namespace {

// The value of the ExtraSamples entry of the first directory, or -1.
int ExtraSamplesValue(const std::string& tiff)
{
    if (tiff.size() < 8 || tiff.compare(0, 4, std::string("II*\0", 4)) != 0)
        return -1;
    const std::size_t directory = Le32(tiff, 4);
    const std::size_t entries = Le16(tiff, directory);
    for (std::size_t k = 0; k < entries; ++k) {
        const std::size_t entry = directory + 2 + k * 12;
        if (Le16(tiff, entry) == 338)
            return Le32(tiff, entry + 4) == 1 ? int(Le16(tiff, entry + 8)) : -1;
    }
    return -1;
}

TEST(TiffAlpha, StraightAlphaIsMarkedUnassociated)
{
    wxImage image(2, 1, false);
    image.InitAlpha();
    image.SetRGB(0, 0, 200, 100, 50);
    image.SetAlpha(0, 0, 128);
    image.SetRGB(1, 0, 10, 20, 30);
    image.SetAlpha(1, 0, 255);
    std::string bytes, message;
    ASSERT_TRUE(EncodeRasterFormat({image}, "tiff", bytes, message)) << message;
    EXPECT_EQ(ExtraSamplesValue(bytes), 2) << "unassociated alpha";

    // An outside reader takes the colours as they were written.
    if (HasTool("convert")) {
        TempDir dir;
        WriteBytes(dir.file("p.tif"), bytes);
        bool ok = false;
        const std::string out = RunTool(dir, "convert '" + dir.file("p.tif") + "' -format '%[pixel:p{0,0}]' info:", ok);
        EXPECT_TRUE(ok) << out;
        EXPECT_NE(out.find("(200,100,50,0.50"), std::string::npos) << out;
    }

    if (HasTool("tiffinfo")) {
        TempDir dir;
        WriteBytes(dir.file("a.tif"), bytes);
        bool ok = false;
        const std::string out = RunTool(dir, "tiffinfo '" + dir.file("a.tif") + "'", ok);
        EXPECT_TRUE(ok) << out;
        EXPECT_NE(out.find("unassoc-alpha"), std::string::npos) << out;
    }

    // Without alpha there is no extra sample to mark.
    wxImage opaque(2, 2, true);
    ASSERT_TRUE(EncodeRasterFormat({opaque}, "tiff", bytes, message)) << message;
    EXPECT_EQ(ExtraSamplesValue(bytes), -1);
}

}  // namespace

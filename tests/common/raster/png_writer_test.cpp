// The PNG writer behind every PNG output and PNG member: every size class
// (per-row filters for small images, unfiltered rows and a faster deflate
// for large ones), with and without alpha, decodes to the same pixels.
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ui/ImageEncoding.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <wx/mstream.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

wxImage Pattern(int w, int h, bool alpha)
{
    wxImage image(w, h, false);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Smooth shading, hard edges and transparent runs together.
            const bool inside = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (w * h) / 8;
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / w), static_cast<unsigned char>(y * 7),
                         inside ? 200 : static_cast<unsigned char>((x ^ y) & 0xFF));
            if (alpha)
                image.SetAlpha(x, y, inside ? 255 : static_cast<unsigned char>((x + y) % 3 == 0 ? 0 : 90));
        }
    }
    return image;
}

TEST(PngWriter, DecodesToTheSamePixelsAtEverySize)
{
    EnsureRasterImageHandlers();
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {17, 5}, {63, 63}, {64, 64}, {300, 40}, {600, 600}};
    for (const auto& size : sizes) {
        for (const bool alpha : {true, false}) {
            const wxImage image = Pattern(size.w, size.h, alpha);
            std::string bytes;
            ASSERT_TRUE(EncodeImageBytes(image, wxBITMAP_TYPE_PNG, bytes)) << size.w;
            wxMemoryInputStream stream(bytes.data(), bytes.size());
            wxImage back;
            ASSERT_TRUE(back.LoadFile(stream, wxBITMAP_TYPE_PNG)) << size.w << "x" << size.h;
            ASSERT_EQ(back.GetWidth(), size.w);
            ASSERT_EQ(back.GetHeight(), size.h);
            ASSERT_EQ(back.HasAlpha(), alpha) << size.w;
            const std::size_t n = std::size_t(size.w) * std::size_t(size.h);
            EXPECT_EQ(std::memcmp(back.GetData(), image.GetData(), n * 3), 0) << size.w << "x" << size.h;
            if (alpha) {
                EXPECT_EQ(std::memcmp(back.GetAlpha(), image.GetAlpha(), n), 0) << size.w << "x" << size.h;
            }
        }
    }
    // A mask without alpha still becomes transparency, as the toolkit does.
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

// libpng refuses rows wider than its default limit of a million pixels; the
// refusal comes back as a failed encode with nothing left in the output,
// not as an abort or a message on stderr.
TEST(PngWriter, LibraryRefusalIsAFailedEncode)
{
    constexpr int kWide = 1000001;
    std::vector<unsigned char> rgb(std::size_t(kWide) * 3, 0x40);
    std::vector<unsigned char> alpha(std::size_t(kWide), 0xFF);
    for (const bool withAlpha : {true, false}) {
        std::string bytes = "stale";
        EXPECT_FALSE(EncodePngPixels(PngPixels{rgb.data(), withAlpha ? alpha.data() : nullptr, kWide, 1}, bytes));
        EXPECT_TRUE(bytes.empty());
    }
    // The thread's encoder is still usable afterwards.
    std::string bytes;
    const wxImage image = Pattern(40, 40, true);
    EXPECT_TRUE(EncodePngImage(image, bytes));
    EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1A\n", 8), 0);
}

// The encoder keeps its working memory per thread between images: images
// of other sizes encoded before, in between or on other threads at the same
// time leave every image's bytes as they were.
TEST(PngWriter, KeptWorkingMemoryLeavesTheBytesAlone)
{
    const int sides[] = {600, 16, 256, 48, 1, 130};
    std::vector<wxImage> images;
    std::vector<std::string> expected;
    for (const int side : sides) {
        images.push_back(Pattern(side, side, side % 2 == 0));
        expected.emplace_back();
        ASSERT_TRUE(EncodePngImage(images.back(), expected.back())) << side;
    }
    std::vector<std::vector<std::string>> got(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t i = images.size(); i-- > 0;) {
                    std::string bytes;
                    if (EncodePngImage(images[i], bytes))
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

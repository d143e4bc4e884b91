// Rendering through the public interface: sizes, pixels, masks, limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "svg/Elements.h"

using namespace wxlunasvg;

namespace {

// Straight RGBA of one pixel (premultiplied ARGB un-premultiplied).
struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const Bitmap& bitmap, int x, int y)
{
    // Pending drawing has to reach the memory before it is read below.
    bitmap.surface().flush();
    // The stride is in bytes, so the row is found on the byte pointer before the cast to whole
    // pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.data() + std::size_t(y) * bitmap.stride());
    const std::uint32_t p = row[x];
    const int a = int(p >> 24);
    // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. Zero alpha is
    // answered with 0 to avoid dividing by it.
    auto un = [&](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {un(int((p >> 16) & 0xFF)), un(int((p >> 8) & 0xFF)), un(int(p & 0xFF)), a};
}

std::unique_ptr<Document> load(const std::string& text) { return Document::loadFromData(text); }

} // namespace

TEST(ModelRender, DrawsRectPathAndGroup)
{
    auto doc = load(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect x="0" y="0" width="10" height="10" fill="red"/>
        <g transform="translate(10 10)"><path d="M0 0H10V10H0Z" fill="#00ff00"/></g>
    </svg>)svg");
    ASSERT_TRUE(doc);
    Bitmap bitmap = doc->renderToBitmap();
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.width(), 20);
    EXPECT_EQ(bitmap.height(), 20);
    Rgba red = pixelAt(bitmap, 5, 5);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.a, 255);
    Rgba green = pixelAt(bitmap, 15, 15);
    EXPECT_EQ(green.g, 255);
    // This point lies right of the rect and above the moved path, so nothing may be painted there.
    EXPECT_EQ(pixelAt(bitmap, 15, 5).a, 0);
}

#include <gtest/gtest.h>

#include <string>

#include "svg/model/wxlunasvg.h"

// A fan of "use" copies over long path data must not multiply the path text
// without bound: the copies stop once they hold as much text as the largest
// accepted source, so loading and rendering stay quick.
TEST(ModelUseCopies, FanOutOfLongPathDataIsCappedInBytes)
{
    std::string d = "M0 0";
    for (int i = 0; i < 2000; ++i)
        d += " L1 1 L2 0";
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                      "width='100' height='100'><defs><path id='l0' d='" +
                      d + "'/>";
    for (int level = 1; level <= 6; ++level) {
        svg += "<g id='l" + std::to_string(level) + "'>";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href='#l" + std::to_string(level - 1) + "'/>";
        svg += "</g>";
    }
    svg += "</defs><use xlink:href='#l6'/></svg>";

    auto doc = wxlunasvg::Document::loadFromData(svg);
    ASSERT_NE(doc, nullptr);
    const wxlunasvg::Bitmap bitmap = doc->renderToBitmap(100, 100, 0);
    EXPECT_FALSE(bitmap.isNull());
}

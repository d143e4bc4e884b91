// SwiftUI source has no literal for infinity or NaN: numbers that overflow
// once mapped refuse the export with a message naming element and attribute.
#include <gtest/gtest.h>

#include <string>

#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/model/wxlunasvg.h"

using swsvg::SwiftUIShapeExporter;

TEST(SwiftUINonFinite, RefusesWithElementAndAttribute)
{
    // Both bodies hold numbers that fit a float and overflow only once the scale is applied: 3e38
    // times 10 passes the float limit of about 3.4e38, and 1e30 times 1e30 is 1e60. That is why
    // the message must name the transform and not 'd' or 'width'.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<g transform=\"scale(10)\"><path d=\"M0 0 L3e38 3e38\"/></g>", "<path> attribute 'transform'"},
        {"<rect transform=\"scale(1e30)\" width=\"1e30\" height=\"2\"/>", "<rect> attribute 'transform'"},
    };
    for (const auto& c : cases) {
        const std::string svg =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">") + c.body + "</svg>";
        auto doc = wxlunasvg::Document::loadFromData(svg);
        ASSERT_TRUE(doc) << svg;
        std::string error;
        const std::string source = SwiftUIShapeExporter::Export(doc.get(), 2, &error);
        EXPECT_TRUE(source.empty()) << source;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(source.find("inf"), std::string::npos);
    }
    // Large but finite numbers still export.
    auto doc = wxlunasvg::Document::loadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><path d=\"M0 0 L3e37 1\"/></svg>");
    // 3e37 has no transform on it and stays below that limit, so no error is set. The check for
    // path.addLine shows that commands really came out, since an empty source would also hold no
    // "inf".
    std::string error;
    const std::string source = SwiftUIShapeExporter::Export(doc.get(), 0, &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_NE(source.find("path.addLine"), std::string::npos);
    EXPECT_EQ(source.find("inf"), std::string::npos) << source;
}

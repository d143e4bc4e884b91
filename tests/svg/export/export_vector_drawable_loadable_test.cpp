// VectorDrawable text Android can inflate: gradients of at least two colours
// with a positive radius, and a viewport larger than 0.
#include <gtest/gtest.h>

#include <string>

#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

using swsvg::VectorDrawableExporter;

namespace {

// Returns the exported text and, when asked, copies the exporter's messages out before the
// exporter goes out of scope. If loading fails, the caller's messages stay as they were.
std::string ExportLoadableText(const std::string& svg, int precision, std::vector<std::string>* messages = nullptr)
{
    auto doc = wxlunasvg::Document::loadFromData(svg);
    EXPECT_TRUE(doc) << svg;
    if (!doc)
        return {};
    VectorDrawableExporter exporter;
    exporter.document = doc.get();
    exporter.precision = precision;
    std::string out = exporter.Export(wxlunasvg::Element(doc->rootElement()));
    if (messages)
        *messages = exporter.messages;
    return out;
}

std::string Icon(const std::string& defs, const std::string& fill)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><defs>" + defs +
           "</defs><rect width=\"10\" height=\"10\" fill=\"" + fill + "\"/></svg>";
}

}  // namespace

TEST(VectorDrawableLoadable, GradientsThatCannotInflateBecomeFlatPaint)
{
    // A gradient that cannot inflate is replaced by one colour: the last stop's when the radius is
    // 0 or negative (red to blue gives #FF0000FF, alpha first), the single stop's when there is
    // one, and transparent when there is none.
    const struct {
        const char* what;
        std::string defs;
        // When the gradient stays, fillColor is still written, but as transparent; the gradient
        // element carries the paint.
        const char* fillColor;  // expected android:fillColor value
        bool gradient;          // a gradient element stays
    } cases[] = {
        {"no stops", "<linearGradient id=\"g\"/>", "#00000000", false},
        {"one stop", "<linearGradient id=\"g\" x2=\"1\"><stop offset=\"0\" stop-color=\"#ff0000\"/></linearGradient>",
         "#FFFF0000", false},
        {"radius 0",
         "<radialGradient id=\"g\" r=\"0\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
         "<stop offset=\"1\" stop-color=\"#0000ff\"/></radialGradient>",
         "#FF0000FF", false},
        {"negative radius",
         "<radialGradient id=\"g\" r=\"-1\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
         "<stop offset=\"1\" stop-color=\"#00ff00\"/></radialGradient>",
         "#FF00FF00", false},
        {"two stops",
         "<linearGradient id=\"g\" x2=\"1\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
         "<stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient>",
         "#00000000", true},
    };
    for (const auto& c : cases) {
        const std::string out = ExportLoadableText(Icon(c.defs, "url(#g)"), 2);
        EXPECT_NE(out.find(std::string("android:fillColor=\"") + c.fillColor + "\""), std::string::npos)
            << c.what << "\n"
            << out;
        // Compares both ways, so a gradient left over in a flat case fails just like one missing
        // from the last case.
        EXPECT_EQ(out.find("<gradient") != std::string::npos, c.gradient) << c.what << "\n" << out;
        EXPECT_EQ(out.find("gradientRadius=\"0\""), std::string::npos) << c.what;
        EXPECT_EQ(out.find("gradientRadius=\"-"), std::string::npos) << c.what;
    }
}

TEST(VectorDrawableLoadable, TinyDocumentKeepsAPositiveViewport)
{
    // At one decimal 0.001 would round to 0, so the viewport is raised to .1, the smallest
    // positive value that precision can write. Both sides are affected and two messages are
    // reported.
    std::vector<std::string> messages;
    const std::string out = ExportLoadableText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0.001\" "
                                               "height=\"0.001\"><rect width=\"1\" height=\"1\"/></svg>",
                                               1, &messages);
    EXPECT_EQ(out.find("viewportWidth=\"0\""), std::string::npos) << out;
    EXPECT_EQ(out.find("viewportHeight=\"0\""), std::string::npos) << out;
    EXPECT_NE(out.find("viewportWidth=\".1\""), std::string::npos) << out;
    EXPECT_EQ(messages.size(), 2u);

    // The vector still holds the two messages of the first export. Finding it empty shows that the
    // helper overwrites it and that an ordinary size reports nothing.
    ExportLoadableText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>", 1, &messages);
    EXPECT_TRUE(messages.empty());
}

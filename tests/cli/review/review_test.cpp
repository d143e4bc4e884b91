// The per-input review pieces on their own: cancellation inside the source
// check, the order of the render budgets and the inspection of a small tree.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/review/InputReview.h"

namespace {

const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

TEST(CheckSource, CancellationEndsTheInputWithExitCodeEight)
{
    std::string big = kOpen;
    while (big.size() < 16000000)
        big += "<path d=\"M1 1h2v3\"/>\n";
    big += "</svg>";
    int polls = 0;
    swcli::SourceCheckResult result;
    EXPECT_FALSE(swcli::CheckSource(big, "/in/big.svg", true, [&polls] { return ++polls > 3; }, result));
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].diagnostic.code, "svg.source.cancelled");
    EXPECT_EQ(result.notes[0].diagnostic.exitCode, 8);
    EXPECT_TRUE(result.utf8.empty());
}

TEST(CheckSource, DecodingFailuresCarryTheDecoderCode)
{
    swcli::SourceCheckResult result;
    EXPECT_FALSE(swcli::CheckSource(kOpen + "\xC3\x28</svg>", "/in/a.svg", false, {}, result));
    ASSERT_FALSE(result.notes.empty());
    EXPECT_EQ(result.notes[0].diagnostic.code, "svg.source.encoding");
    EXPECT_EQ(result.notes[0].diagnostic.severity, "error");
}

TEST(RenderBudget, StylesheetWorkThenSurfaces)
{
    auto document = [](int elements, bool mask) {
        std::string text = kOpen + "<style>" + std::string(1000, 'a') + "</style>";
        for (int i = 2; i < elements; ++i)
            text += "<g/>";
        return text + (mask ? "<mask/>" : "") + "</svg>";
    };
    std::string message;
    EXPECT_TRUE(swcli::RenderBudget(document(2000, false), message)) << message;
    EXPECT_FALSE(swcli::RenderBudget(document(2001, false), message));
    EXPECT_EQ(message, "SVG stylesheet layout exceeds the safe CLI work budget; simplify or inline the stylesheet.");
    EXPECT_FALSE(swcli::RenderBudget(document(10, true), message));
    EXPECT_EQ(message.rfind("CLI v1 raster rendering does not yet support", 0), 0u);
    EXPECT_FALSE(swcli::RenderBudget(kOpen + "<use id=\"a\" href=\"#b\"/><use id=\"b\" href=\"#a\"/></svg>", message));
    EXPECT_EQ(message.rfind("SVG local references exceed", 0), 0u);
}

TEST(GeometrySourcePreflight, PerValueAndTotalLimits)
{
    auto paths = [](std::size_t count, std::size_t extra) {
        std::string text = kOpen + "<metadata><path d=\"" + std::string(300000, '1') + "\"/></metadata>";
        for (std::size_t i = 0; i < count; ++i)
            text += "<path d=\"" + std::string(262144 + (i == 0 ? extra : 0), '1') + "\"/>";
        return text + "</svg>";
    };
    swcli::Diagnostic diagnostic;
    EXPECT_TRUE(swcli::GeometrySourcePreflight(paths(8, 0), diagnostic, "outline-strokes"));
    EXPECT_TRUE(diagnostic.code.empty());
    EXPECT_FALSE(swcli::GeometrySourcePreflight(paths(1, 1), diagnostic, "outline-strokes"));
    EXPECT_EQ(diagnostic.code, "cli.outline.source_limit");
    EXPECT_FALSE(swcli::GeometrySourcePreflight(paths(9, 0), diagnostic, "make-versions"));
    EXPECT_EQ(diagnostic.code, "cli.versions.source_limit");
    EXPECT_FALSE(swcli::GeometrySourcePreflight("<svg", diagnostic, "palette apply"));
    EXPECT_EQ(diagnostic.code, "cli.palette.preflight_failed");
    EXPECT_EQ(diagnostic.exitCode, 1);
}

TEST(Inspect, AuthoredAttributesOnly)
{
    nlohmann::json item = nlohmann::json::object();
    swcli::Inspect("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"\" fill=\"Red\"/><g id=\"g\" fill=\"red\">"
                   "<path style=\"fill:blue\" stroke=\"none\"/><x:linearGradient xmlns:x=\"u\"/></g></svg>",
                   item);
    EXPECT_EQ(item["dimensions"], (nlohmann::json{{"width", ""}, {"height", ""}, {"viewBox", ""}}));
    EXPECT_EQ(item["elements"]["total"], 5);
    EXPECT_EQ(item["elements"]["withId"], 2);
    EXPECT_EQ(item["elements"]["gradients"], 0);
    EXPECT_EQ(item["elements"]["byType"]["x:linearGradient"], 1);
    EXPECT_EQ(item["paints"], (nlohmann::json{"Red", "none", "red"}));
    EXPECT_EQ(item["usesCurrentColor"], false);

    nlohmann::json untouched = nlohmann::json::object();
    swcli::Inspect("<svg", untouched);
    EXPECT_TRUE(untouched.empty());
}

}  // namespace

// Attribute readers and shape outlines of the code exporters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "svg/export/ExportAttributes.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvg;

namespace {

// A non-void helper cannot use ASSERT, which returns without a value, so a parse failure is only
// recorded here. Callers repeat the check with ASSERT_TRUE before they dereference the document.
std::unique_ptr<wxlunasvg::Document> Load(const std::string& text)
{
    auto doc = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(doc) << text;
    return doc;
}

// The result is a bare pointer that owns nothing, so each test keeps its document in scope while
// it uses the element.
wxlunasvg::SVGElement* ById(const wxlunasvg::Document& doc, const char* id) { return doc.getElementById(id).element(); }

}  // namespace

TEST(ExportAttributes, TrimKeepsFormFeed)
{
    EXPECT_EQ(TrimWhitespace(" \t\r\nab \n"), "ab");
    // std::isspace counts form feed as a blank, so a trim built on it would fail here.
    EXPECT_EQ(TrimWhitespace("\fab"), "\fab");
    EXPECT_EQ(TrimWhitespace(" \t "), "");
}

TEST(ExportAttributes, NumberReaders)
{
    struct Case {
        const char* text;
        float def;
        float length;
        float unit;
    };
    // Both readers get the same text and default. A comma is a decimal point, so "1,5" is 1.5 and
    // the unit reader clamps it to 1. Text without a number, "px", clamps the default 5 to 1,
    // while empty text returns 5 unclamped. A percent sign is unreadable as a length, which gives
    // the default, but "150%" is 1.5 to the unit reader and ends at 1.
    const Case cases[] = {
        {" 12PX ", 5, 12, 1},    {"12 px", 5, 12, 1}, {"12pt", 5, 5, 1},        {"px", 5, 5, 1},
        {"", 5, 5, 5},           {"1,5", 0, 1.5, 1},  {"-0.5", 0.7f, -0.5f, 0}, {"abc", 0.7f, 0.7f, 0.7f},
        {"150%", 0.7f, 0.7f, 1}, {"50%", 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ParseLength(c.text, c.def), c.length) << c.text;
        EXPECT_FLOAT_EQ(ParseUnitInterval(c.text, c.def), c.unit) << c.text;
    }
    // There is no default to pass here: unreadable text is 0, and a bare 50 means the same as
    // "50%".
    EXPECT_FLOAT_EQ(ParsePercentage("abc"), 0.f);
    EXPECT_FLOAT_EQ(ParsePercentage(" 50% "), 0.5f);
    EXPECT_FLOAT_EQ(ParsePercentage("50"), 0.5f);
}

TEST(ExportAttributes, Colours)
{
    // "none" is a colour that was read, with zero alpha; present is false only for text that gives
    // no colour.
    ArgbColor none = ParseColor("NONE");
    EXPECT_TRUE(none.present);
    EXPECT_EQ(ArgbColorToHex(none), "#00000000");
    ArgbColor red = ParseColor(" #FF0000 ");
    ASSERT_TRUE(red.present);
    EXPECT_EQ(ArgbColorToHex(red), "#FFFF0000");
    EXPECT_FALSE(ParseColor("#f00 x").present);
    EXPECT_FALSE(ParseColor("currentColor").present);
    EXPECT_FALSE(ParseColor("").present);
    // CSS puts alpha last.
    EXPECT_EQ(ArgbColorToHex(ParseColor("#ff000080")), "#80FF0000");
    // The initialiser runs alpha, red, green, blue: 18, 52, 86 are hex 12, 34, 56.
    EXPECT_EQ(ArgbColorToHex(ArgbColor{255, 18, 52, 86, true}), "#FF123456");
}

TEST(ExportAttributes, UrlIds)
{
    // Blanks after the hash stay in the id, hence "grad " with its trailing space.
    const std::pair<const char*, const char*> cases[] = {
        {"url(#a)", "a"},     {"URL(#a)", "a"},    {"  url( #grad )", "grad "},
        {"url('#grad')", ""}, {"url(#a) red", ""}, {"url(#)", ""},
        {"#a", ""},           {"url(#a", ""},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(ExtractUrlId(text), id) << text;
}

TEST(ExportAttributes, ResolveHrefForms)
{
    // The raw string needs its own delimiter because url(#a) followed by a quote would end a plain
    // one.
    auto doc = Load(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">
        <rect id="a" width="1" height="1"/>
        <use id="u1" href="#a"/><use id="u2" xlink:href=" #a "/><use id="u3" href="url(#a)"/>
        <use id="u4" href="#missing"/><use id="u5"/></svg>)svg");
    ASSERT_TRUE(doc);
    const auto* a = ById(*doc, "a");
    for (const char* id : {"u1", "u2", "u3"})
        EXPECT_EQ(ResolveHref(*doc, ById(*doc, id)), a) << id;
    EXPECT_EQ(ResolveHref(*doc, ById(*doc, "u4")), nullptr);
    EXPECT_EQ(ResolveHref(*doc, ById(*doc, "u5")), nullptr);
    EXPECT_EQ(ResolveHref(*doc, nullptr), nullptr);
}

TEST(ExportAttributes, GradientChains)
{
    auto doc = Load(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
        <radialGradient id="r" gradientUnits="userspaceonuse" spreadMethod="REFLECT">
          <stop offset="0.25" stop-color="red" stop-opacity="50%"/><stop/><stop stop-color="none"/>
        </radialGradient>
        <linearGradient id="l" href="#r" x2="50%"/>
        <linearGradient id="self" href="#self" x1="0.25"/>
        <linearGradient id="A" href="#B" x1="3"/><linearGradient id="B" href="#A" x1="2" y1="7"/>
        <linearGradient id="pct" x1="50%" y2="0.5"/>
        <linearGradient id="user" gradientUnits="userSpaceOnUse" x1="50%" x2="10px"/>
        </svg>)svg");
    ASSERT_TRUE(doc);

    // The linear gradient keeps its own kind but takes units, spread and stops from the radial one
    // it refers to.
    GradientInfo l;
    ASSERT_TRUE(CollectGradient(*doc, ById(*doc, "l"), l));
    EXPECT_TRUE(l.isLinear);
    EXPECT_TRUE(l.userSpaceOnUse);
    EXPECT_EQ(l.spread, "mirror");
    ASSERT_EQ(l.stops.size(), 3u);
    EXPECT_FLOAT_EQ(l.stops[0].offset, 0.25f);
    EXPECT_EQ(l.stops[0].A, 128u);  // 127.5 rounds away from zero
    EXPECT_EQ(l.stops[0].R, 255u);
    EXPECT_EQ(l.stops[1].A, 255u);  // no stop-color: opaque black
    EXPECT_EQ(l.stops[1].R, 0u);
    EXPECT_EQ(l.stops[2].A, 0u);
    // User space: "50%" cannot be read and keeps the default.
    EXPECT_FLOAT_EQ(l.x2, 1.f);

    GradientInfo self;
    ASSERT_TRUE(CollectGradient(*doc, ById(*doc, "self"), self));
    EXPECT_FLOAT_EQ(self.x1, 0.25f);
    EXPECT_FLOAT_EQ(self.x2, 1.f);

    // A and B refer to each other. The nearer value wins, so x1 is A's 3 and not B's 2, and y1
    // comes from B.
    GradientInfo a;
    ASSERT_TRUE(CollectGradient(*doc, ById(*doc, "A"), a));
    EXPECT_FLOAT_EQ(a.x1, 3.f);
    EXPECT_FLOAT_EQ(a.y1, 7.f);

    GradientInfo pct;
    ASSERT_TRUE(CollectGradient(*doc, ById(*doc, "pct"), pct));
    EXPECT_FLOAT_EQ(pct.x1, 0.5f);
    EXPECT_FLOAT_EQ(pct.y2, 0.5f);

    GradientInfo user;
    ASSERT_TRUE(CollectGradient(*doc, ById(*doc, "user"), user));
    EXPECT_FLOAT_EQ(user.x1, 0.f);
    EXPECT_FLOAT_EQ(user.x2, 10.f);

    GradientInfo untouched;
    EXPECT_FALSE(CollectGradient(*doc, nullptr, untouched));
}

TEST(ExportAttributes, LongGradientChainStaysFinite)
{
    std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg">)svg";
    const int count = 3 * kMaxGradientChain;
    for (int i = 0; i < count; ++i)
        svg += "<linearGradient id=\"g" + std::to_string(i) + "\" href=\"#g" + std::to_string(i + 1) + "\"/>";
    svg += "<linearGradient id=\"g" + std::to_string(count) + "\" x1=\"0.5\"/></svg>";
    auto doc = Load(svg);
    ASSERT_TRUE(doc);
    GradientInfo info;
    // No link sets x2, so its default is expected wherever the walk along the chain ends.
    ASSERT_TRUE(CollectGradient(*doc, ById(*doc, "g0"), info));
    EXPECT_FLOAT_EQ(info.x2, 1.f);
}

TEST(ExportAttributes, ShapeOutlines)
{
    EXPECT_EQ(RectToPathData(0, 0, 10, 10, 0, 0, 2), "M0,0h10v10h-10z");
    // Radii of 8 are cut to half the side, 5, so the straight runs shrink to nothing.
    EXPECT_EQ(RectToPathData(0, 0, 10, 10, 8, 8, 2),
              "M5,0H5A5,5 0 0 1 10,5V5A5,5 0 0 1 5,10H5A5,5 0 0 1 0,5V5A5,5 0 0 1 5,0z");
    EXPECT_EQ(RectToPathData(0, 0, 10, 10, 2, 0, 2),
              "M2,0H8A2,0 0 0 1 10,0V10A2,0 0 0 1 8,10H2A2,0 0 0 1 0,10V0A2,0 0 0 1 2,0z");
    // The path starts at the leftmost point, 10 - 5, and closes with two half circles.
    EXPECT_EQ(CircleToPathData(10, 10, 5, 2), "M5,10a5,5 0 1,0 10,0a5,5 0 1,0 -10,0z");
    EXPECT_EQ(EllipseToPathData(10, 10, 5, 2.5f, 2), "M5,10a5,2.5 0 1,0 10,0a5,2.5 0 1,0 -10,0z");
    EXPECT_EQ(LineToPathData(1, 2, 3.456f, 4, 2), "M1,2L3.46,4");
    // With precision 0 the numbers stay as written and only runs of blanks collapse; precision 1
    // below rounds them and replaces the commas.
    EXPECT_EQ(PointsToPathData("10,10  20,20\n30,10", true, 0), "M 10,10 20,20 30,10 Z");
    EXPECT_EQ(PointsToPathData(" 10,10", false, 0), "M  10,10");
    EXPECT_EQ(PointsToPathData("10.123,10 20,20", false, 1), "M10.1 10 20 20");
}

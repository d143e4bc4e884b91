/*
 * Checks how paint travels from text to a usable colour: CSS and SVG colour strings, url
 * references, gradient markup, and the colour an element finally shows. The text parsers differ on
 * purpose-relevant details such as trimming, letter case and empty input, so each has its own
 * table. Gradients are written with ToSvg and read with ParseGradientData, and
 * GetElementPaintColor is driven through an in-memory element. The list of recent gradients is
 * shared state, so its test empties it first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "common/paint/PaintColors.h"

using namespace sw;

using sw::Colour;

namespace {

std::string Show(const Colour& c)
{
    // An invalid colour gets a word of its own, so it cannot be mistaken for black in a failure
    // message.
    if (!c.IsOk())
        return "invalid";
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + "," +
           std::to_string(c.Alpha());
}

TEST(ColourText, ParseCssColor)
{
    // Out-of-range channels are clamped, so 300 gives 255 and -5 gives 0, and halves round up: 50%
    // is 127.5, hence 128. Commas or spaces may separate channels, and rgb and rgba both take an
    // optional alpha. Four or eight hex digits carry alpha last, so the final d of #abcd becomes
    // dd, or 221.
    const struct {
        const char* text;
        const char* expected;  // "false" when the parse fails
    } cases[] = {
        {"#abc", "170,187,204,255"},
        {"  #abc\t", "170,187,204,255"},
        {"#abcd", "170,187,204,221"},
        {"#AABBCC80", "170,187,204,128"},
        {"#aabbcc", "170,187,204,255"},
        {"#abcdefa", "false"},  // seven digits: not for either reader
        {"#ggg", "false"},
        {"rgba(255, 0, 0, 0.5)", "255,0,0,128"},
        {"rgb(100%, 0%, 50%)", "255,0,128,255"},
        {"rgb(300, -5, 10)", "255,0,10,255"},
        {"RGB(1 2 3)", "1,2,3,255"},
        {"rgb(1,2,3,50%)", "1,2,3,128"},
        {"rgba(1,2,3)", "1,2,3,255"},
        {"rgb(1,2)", "false"},
        {"rgb(a,b,c)", "false"},
        {"none", "false"},
        {"currentColor", "false"},
        {"CURRENTCOLOR", "false"},
        {"url(#g)", "false"},
        {"", "false"},
        {"   ", "false"},
        {"red", "255,0,0,255"},
        {"RebeccaPurple", "102,51,153,255"},
        {"notacolour", "false"},
    };
    for (const auto& c : cases) {
        // Seeded with a colour that no case expects, so a write during a failed parse is noticed.
        Colour out(9, 9, 9, 9);
        const bool ok = ParseCssColor(c.text, out);
        EXPECT_EQ(ok ? Show(out) : "false", c.expected) << "[" << c.text << "]";
        if (!ok) {
            EXPECT_EQ(out, Colour(9, 9, 9, 9)) << "a failed parse leaves the output alone";
        }
    }
}

TEST(ColourText, Channels)
{
    // The same text can mean different things to the two readers. As alpha, a number up to 1 is a
    // fraction, so 1 gives 255 and 0.5 gives 128, while a larger one is already on the 0 to 255
    // scale, so 1.5 rounds to 2. Percentages agree in both, and trailing letters or a lone percent
    // sign are refused.
    const struct {
        const char* text;
        int rgb;    // -1 when refused
        int alpha;  // -1 when refused
    } cases[] = {
        {"1", 1, 255}, {"1.5", 2, 2},    {"0.5", 1, 128}, {"50%", 128, 128}, {"-3", 0, 0},    {"999", 255, 255},
        {" 7 ", 7, 7}, {"12px", -1, -1}, {"", -1, -1},    {"%", -1, -1},     {"nan", -1, -1},
    };
    for (const auto& c : cases) {
        int rgb = -1;
        int alpha = -1;
        EXPECT_EQ(ParseRgbChannel(c.text, rgb) ? rgb : -1, c.rgb) << c.text;
        EXPECT_EQ(ParseAlphaChannel(c.text, alpha) ? alpha : -1, c.alpha) << c.text;
    }
}

TEST(ColourText, UrlReferences)
{
    // An empty id stands for a refusal. Quotes may enclose the whole reference or just the id, and
    // blanks are tolerated inside the brackets, but url must be lower case, start the text once
    // blanks are skipped, and have its closing bracket.
    const std::map<std::string, std::string> cases = {
        {"url(#g)", "g"},     {" url( # 'grad-1' )", "grad-1"},
        {"url(\"#a\")", "a"}, {"url(#)", ""},
        {"url(g)", ""},       {"URL(#g)", ""},
        {"url(#g", ""},       {"x url(#g)", ""},
        {"url()#g", ""},
    };
    for (const auto& [text, id] : cases) {
        std::string out = "unchanged";
        const bool ok = ParseUrlReferenceId(text, out);
        EXPECT_EQ(ok ? out : "", id) << text;
        if (!ok) {
            EXPECT_EQ(out, "unchanged");
        }
    }
}

TEST(ColourText, PaintKeywordsAndShortHex)
{
    EXPECT_EQ(ParseSvgPaintColor("none"), kNoPaintColour);
    EXPECT_EQ(ParseSvgPaintColor("currentColor"), kCurrentColorMarker);
    EXPECT_FALSE(ParseSvgPaintColor("CurrentColor").IsOk()) << "keywords are case-sensitive";
    // Empty text is black for this parser but no paint for the variant with the current marker, so
    // the two cannot be exchanged.
    EXPECT_EQ(ParseSvgPaintColor(""), Colour(0, 0, 0, 255));
    EXPECT_EQ(ParseSvgPaintColor("#102030"), Colour(16, 32, 48, 255));
    // Unlike ParseCssColor, this parser does not trim, and a leading blank makes the result
    // invalid.
    EXPECT_FALSE(ParseSvgPaintColor(" #102030").IsOk());
    EXPECT_EQ(ParseSvgPaintColorWithCurrentMarker(""), kNoPaintColour);
    EXPECT_EQ(ParseSvgPaintColorWithCurrentMarker("currentColor"), kCurrentColorMarker);
    EXPECT_TRUE(IsPaintMarker(kGradientMarker));
    EXPECT_FALSE(IsPaintMarker(Colour(1, 2, 0, 1)));

    EXPECT_EQ(ExpandShortHexColour("#abc"), "#aabbcc");
    // Expansion looks at the length of four and the leading hash, not at whether the characters
    // are hex digits. Callers must still validate the result.
    EXPECT_EQ(ExpandShortHexColour("#x y"), "#xx  yy");
    EXPECT_EQ(ExpandShortHexColour("#abcd"), "#abcd");
    EXPECT_EQ(ExpandShortHexColour("abcd"), "abcd");
}

TEST(GradientText, WritesDefaultAndVariants)
{
    GradientData g;
    EXPECT_EQ(g.ToSvg(),
              "<linearGradient id=\"\" gradientUnits=\"objectBoundingBox\" x1=\"0.00%\" y1=\"50.00%\" x2=\"100.00%\" "
              "y2=\"50.00%\"><stop offset=\"0%\" stop-color=\"#000000\"/><stop offset=\"100%\" "
              "stop-color=\"#FFFFFF\"/></linearGradient>");
    // Setting the angle alone moves the written end points, so ToSvg works them out from the
    // angle: 90 degrees runs from the top centre to the bottom centre.
    g.angle = 90;
    g.stops[0].opacity = 0.5;
    // Offsets are written as whole percentages, so 0.333 becomes 33% and loses precision. An
    // opacity of 1 is left out, as the second stop shows.
    g.stops[1].offset = 0.333;
    g.stops[1].colour = Colour(0xAB, 0x0C, 0x01);
    EXPECT_EQ(g.ToSvg(),
              "<linearGradient id=\"\" gradientUnits=\"objectBoundingBox\" x1=\"50.00%\" y1=\"0.00%\" x2=\"50.00%\" "
              "y2=\"100.00%\"><stop offset=\"0%\" stop-color=\"#000000\" stop-opacity=\"0.50\"/><stop offset=\"33%\" "
              "stop-color=\"#AB0C01\"/></linearGradient>");
    GradientData radial;
    radial.kind = 1;
    radial.cy = 40;
    radial.r = 75;
    radial.id = "r1";
    // Just the opening tag is compared, up to and including its first closing bracket.
    EXPECT_EQ(
        radial.ToSvg().substr(0, radial.ToSvg().find(">") + 1),
        "<radialGradient id=\"r1\" gradientUnits=\"objectBoundingBox\" cx=\"50.00%\" cy=\"40.00%\" r=\"75.00%\">");
}

TEST(GradientText, ReadsAndRefuses)
{
    GradientData g;
    // The stops are listed as 1, 0 and 50% to show that reading sorts them by offset. Plain
    // coordinates are fractions of the box and stored as percentages, so x2 = 1 becomes 100. A
    // stop colour may lack its hash.
    ASSERT_TRUE(
        ParseGradientData("  <linearGradient id=\"g1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">"
                          "<stop offset=\"1\" stop-color=\"#0000ff\"/><stop offset=\"0\" stop-color=\"ff8000\"/>"
                          "<stop offset=\"50%\" stop-opacity=\"0.25\"/></linearGradient>\n",
                          g));
    EXPECT_EQ(g.id, "g1");
    EXPECT_DOUBLE_EQ(g.angle, 0);
    EXPECT_DOUBLE_EQ(g.x2, 100);
    ASSERT_EQ(g.stops.size(), 3u);
    EXPECT_DOUBLE_EQ(g.stops[0].offset, 0);
    EXPECT_EQ(g.stops[0].colour, Colour(255, 128, 0));
    EXPECT_DOUBLE_EQ(g.stops[1].offset, 0.5);
    EXPECT_DOUBLE_EQ(g.stops[1].opacity, 0.25);
    EXPECT_EQ(g.stops[1].colour, Colour(0, 0, 0)) << "a stop without stop-color is black";
    EXPECT_DOUBLE_EQ(g.stops[2].offset, 1);

    ASSERT_TRUE(ParseGradientData("<linearGradient x1=\"0%\" y1=\"100%\" x2=\"0%\" y2=\"0%\"><stop offset=\"0\"/>"
                                  "<stop offset=\"1\"/></linearGradient>",
                                  g));
    // The line runs upwards from y 100 to y 0. With y pointing down that is -90 degrees, kept as
    // 270.
    EXPECT_DOUBLE_EQ(g.angle, 270);
    ASSERT_TRUE(ParseGradientData("<radialGradient cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\"/>"
                                  "<stop offset=\"1\"/></radialGradient>",
                                  g));
    EXPECT_EQ(g.kind, 1);
    EXPECT_DOUBLE_EQ(g.cx, 50);
    EXPECT_DOUBLE_EQ(g.r, 50);
    // An identity transform leaves the direction as it was.
    ASSERT_TRUE(ParseGradientData("<linearGradient x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" gradientTransform=\"rotate(0)\">"
                                  "<stop offset=\"0\"/><stop offset=\"1\"/></linearGradient>",
                                  g));
    EXPECT_NEAR(g.angle, 90, 1e-9);

    GradientData kept;
    kept.id = "kept";
    // The refusals include a tag in the wrong case, a missing y2, a single stop, a four-digit stop
    // colour, a coordinate that is not a number and an unclosed stop. One entry combines a named
    // stop colour with a stop that has no offset.
    const char* refused[] = {
        "<lineargradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\"/><stop offset=\"1\"/></lineargradient>",
        "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\"><stop offset=\"0\"/><stop offset=\"1\"/></linearGradient>",
        "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\"/></linearGradient>",
        "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"red\"/><stop/>"
        "<stop offset=\"1\"/></linearGradient>",
        "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#abcd\"/>"
        "<stop offset=\"1\"/></linearGradient>",
        "<linearGradient x1=\"a\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\"/><stop offset=\"1\"/></linearGradient>",
        "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop><stop offset=\"1\"/></linearGradient>",
        "<rect/>",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(ParseGradientData(text, kept)) << text;
        // A refused text must leave the caller's gradient alone, so a failed read cannot wipe an
        // existing value.
        EXPECT_EQ(kept.id, "kept");
    }
}

TEST(GradientText, RoundTrip)
{
    GradientData g;
    g.kind = 1;
    g.id = "round";
    // Percentages are written with two decimals, so 12.345 comes back as 12.35.
    g.cx = 12.345;
    // The colour's own alpha of 10 is not written. Transparency survives through the stop opacity
    // alone, and the colour is read back opaque.
    g.stops = {{0.25, 0.5, Colour(1, 2, 3, 10)}, {0.75, 1, Colour(4, 5, 6)}};
    GradientData back;
    ASSERT_TRUE(ParseGradientData(g.ToSvg(), back));
    EXPECT_EQ(back.id, "round");
    EXPECT_DOUBLE_EQ(back.cx, 12.35);
    EXPECT_EQ(back.stops[0].colour, Colour(1, 2, 3, 255));
    EXPECT_DOUBLE_EQ(back.stops[0].opacity, 0.5);
}

// Stands in for a document element: properties and referenced markup come from maps that a test
// fills directly. A missing property or id yields an empty string, which the paint code has to
// treat as not set.
class FakeElement : public PaintElementSource {
public:
    std::string tag = "rect";
    std::map<std::string, std::string> values;
    std::map<std::string, std::string> byId;
    std::string TagName() const override { return tag; }
    std::string PresentationValue(const std::string& p) const override
    {
        const auto it = values.find(p);
        return it == values.end() ? "" : it->second;
    }
    std::string ElementSvgById(const std::string& id) const override
    {
        const auto it = byId.find(id);
        return it == byId.end() ? "" : it->second;
    }
};

TEST(PaintColours, ElementPaint)
{
    FakeElement e;
    Colour out;
    EXPECT_TRUE(GetElementPaintColor(&e, kFillChannel, out));
    EXPECT_EQ(out, Colour(0, 0, 0, 255)) << "no fill paints black";
    // Fill and stroke have different defaults: an absent stroke means no paint, so the call fails
    // instead of giving black.
    EXPECT_FALSE(GetElementPaintColor(&e, kStrokeChannel, out));
    EXPECT_FALSE(GetElementPaintColor(nullptr, kFillChannel, out));

    // The current colour is looked up in the element's color property, so the stroke turns green.
    // The blanks around none must be ignored for the fill to count as unpainted.
    e.values = {{"fill", " none "}, {"stroke", "currentColor"}, {"color", "#00ff00"}};
    EXPECT_FALSE(GetElementPaintColor(&e, kFillChannel, out));
    ASSERT_TRUE(GetElementPaintColor(&e, kStrokeChannel, out));
    EXPECT_EQ(out, Colour(0, 255, 0));

    e.values = {{"fill", "url(#missing)"}};
    EXPECT_FALSE(GetElementPaintColor(&e, kFillChannel, out));

    e.values = {{"fill", "url(#g)"}};
    e.byId["g"] = "<linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" "
                  "stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#0000ff\" stop-opacity=\"0.5\"/>"
                  "</linearGradient>";
    ASSERT_TRUE(GetElementPaintColor(&e, kFillChannel, out));
    // Red and blue average to 127.5 per channel, rounded to 128, and opacities 1 and 0.5 average
    // to 0.75, or 191 of 255.
    EXPECT_EQ(out, Colour(128, 0, 128, 191)) << "mean of the stops";

    e.byId["g"] = "<linearGradient x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
                  "<stop offset=\"0.52\" stop-color=\"#00ff00\" stop-opacity=\"0.5\"/><stop offset=\"1\"/>"
                  "</linearGradient>";
    ASSERT_TRUE(GetElementPaintColor(&e, kFillChannel, out));
    // The stop at 0.52 is taken whole, with opacity 0.5 becoming alpha 128. A mean of the three
    // stops would have given (85,85,0).
    EXPECT_EQ(out, Colour(0, 255, 0, 128)) << "a stop near the middle decides";

    // The fill still points to a valid gradient, so the refusal comes from the tag alone.
    e.tag = "g";
    EXPECT_FALSE(GetElementPaintColor(&e, kFillChannel, out));
}

TEST(PaintColours, RecentGradients)
{
    RecentGradients().clear();
    // Gradients built here differ in angle alone, which makes the angle a label for following the
    // order of the list.
    auto make = [](double angle) {
        GradientData g;
        g.angle = angle;
        return g;
    };
    for (int i = 0; i < 5; ++i)
        AddRecentGradient(make(i));
    // Entry with angle 2 sits third; adding an equal one moves it forward.
    GradientData nearlyTwo = make(2.0000001);
    AddRecentGradient(nearlyTwo);
    ASSERT_EQ(RecentGradients().size(), 5u);
    // The newer value replaces the stored one instead of the old entry being moved, so the front
    // shows 2.0000001. The list then reads 2.0000001, 4, 3, 1, 0.
    EXPECT_DOUBLE_EQ(RecentGradients()[0].angle, 2.0000001);
    EXPECT_DOUBLE_EQ(RecentGradients()[1].angle, 4);

    // The argument may refer to storage that the call is about to shift or erase, so its value has
    // to be secured before the list changes.
    AddRecentGradient(RecentGradients()[3]);  // an entry of the list itself
    EXPECT_EQ(RecentGradients().size(), 5u);
    for (int i = 10; i < 40; ++i)
        AddRecentGradient(make(i));
    // Thirty more entries overflow the list and the oldest fall off the end. With 39 in front and
    // 20 at the back, twenty remain.
    ASSERT_EQ(RecentGradients().size(), kMaxRecentGradients);
    EXPECT_DOUBLE_EQ(RecentGradients().front().angle, 39);
    EXPECT_DOUBLE_EQ(RecentGradients().back().angle, 20);

    GradientData a = make(0);
    GradientData b = make(0);
    // Colours are compared exactly, including alpha, so 254 against 255 is a difference, while an
    // opacity gap of 0.0000005 is within tolerance.
    b.stops[1].colour = Colour(255, 255, 255, 254);
    EXPECT_FALSE(GradientsEqual(a, b));
    b.stops[1].colour = a.stops[1].colour;
    b.stops[1].opacity += 0.0000005;
    EXPECT_TRUE(GradientsEqual(a, b));
}

}  // namespace

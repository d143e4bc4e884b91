/*
 * Tests the two-way traffic between plain drawing options and a full ElementStyle, and the rules
 * by which a live style is merged, recaptured or dropped. DrawingDefaults keeps reading the
 * options object it was given, so a test edits a field and then calls Sync or BuildStyle. Store
 * records the style and fingerprint that Sync compares with, so it has to run before the change
 * under test. Captures take the other path: the selected shape's signature decides whether the
 * library is asked again. A fake library counts those requests, and the text, colour and gradient
 * conversions are tested directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "styles/library/DrawingDefaults.h"

using namespace swstyles;

namespace {

// Stands in for the style library: counts calls, installs what it is told
// and merges with MergeOptionChange (paints compared member by member).
class FakeStyleLibrary : public StyleLibraryServices {
public:
    // Stands for the shape's appearance. Tests change the text to imitate an edited shape and
    // reset it to imitate a shape for which no signature can be made.
    std::optional<std::string> signature = std::string("sig-1");
    bool captureOk = true;
    // When false, applying fails and the defaults are left alone, so the reaction to a refusal is
    // up to DrawingDefaults.
    bool applyOk = true;
    ElementStyle captured;
    // Counts attempts, since it goes up before captureOk is looked at. An unchanged number shows
    // that the library was not asked at all.
    int captures = 0;
    int merges = 0;

    std::optional<std::string> MakeCaptureSignature(const CaptureTarget&) override { return signature; }
    // Replaces the appearance but keeps the key and name the caller put into style. On failure
    // style stays as it was passed in.
    bool CaptureElementStyle(const CaptureTarget&, ElementStyle& style, sw::Diagnostic&) override
    {
        ++captures;
        if (captureOk) {
            // Saved first, because the assignment below overwrites the whole object.
            const std::string key = style.key, name = style.name;
            style = captured;
            style.key = key;
            style.name = name;
        }
        return captureOk;
    }
    // Installs the style as given and ignores the mode and the base style, so these tests do not
    // depend on how a real library applies modes.
    bool ApplyStyleToDrawingDefaults(DrawingDefaults& defaults, const ElementStyle& style, int, const ElementStyle&,
                                     sw::Diagnostic&) override
    {
        if (applyOk)
            defaults.InstallLiveStyle(style);
        return applyOk;
    }
    // Compares the newly built style with the stored one, so DrawingDefaults has to call this
    // before it stores the new state. After that the two would be equal, and an unnamed change
    // would look like none. The call is counted even when there is no live style.
    void MergeIntoDrawingDefaultsStyle(DrawingDefaults& defaults, const ElementStyle& built,
                                       const std::string& name) override
    {
        ++merges;
        if (defaults.LiveStyle())
            defaults.InstallLiveStyle(MergeOptionChange(*defaults.LiveStyle(), built, defaults.StoredStyle(), name));
    }
};

// The order of the members matters: defaults is constructed from the other two and uses them
// later, so they must be built before it and destroyed after it.
struct Fixture {
    DrawingOptions options;
    FakeStyleLibrary library;
    DrawingDefaults defaults{options, &library};

    // A live style carrying what the options cannot express.
    void InstallRichLiveStyle()
    {
        ElementStyle live = defaults.BuildStyle();
        live.properties["fill-opacity"] = "0.25";
        live.properties["stroke-miterlimit"] = "9";
        live.fill.transform = "rotate(30)";
        // Installing and then storing makes the present options the reference point, so a plain
        // Sync straight afterwards finds nothing to merge.
        defaults.InstallLiveStyle(live);
        defaults.Store();
    }
};

TEST(ElementStyleDefaults, FreshStyleAndPaintHoldCompleteAppearance)
{
    const ElementStyle style;
    EXPECT_TRUE(style.key.empty());
    EXPECT_FALSE(style.colorContext);
    // A fresh style carries a value for each of these, so code can read them without first asking
    // whether they are set.
    const std::pair<const char*, const char*> expected[] = {{"opacity", "1"},
                                                            {"fill-opacity", "1"},
                                                            {"stroke-opacity", "1"},
                                                            {"fill-rule", "nonzero"},
                                                            {"stroke-width", "1"},
                                                            {"stroke-linecap", "butt"},
                                                            {"stroke-linejoin", "miter"},
                                                            {"stroke-miterlimit", "4"},
                                                            {"stroke-dasharray", "none"},
                                                            {"stroke-dashoffset", "0"}};
    // The loop below checks just the expected names. The size check is what would catch an extra
    // property.
    EXPECT_EQ(style.properties.size(), std::size(expected));
    for (const auto& [name, text] : expected)
        EXPECT_EQ(style.Property(name), text) << name;
    const Paint paint;
    EXPECT_EQ(paint.kind, PaintKind::None);
    EXPECT_EQ(paint.color, "#000000");
    EXPECT_EQ(paint.units, "objectBoundingBox");
    EXPECT_EQ(paint.spread, "pad");
    EXPECT_EQ(paint.interpolation, "sRGB");
    EXPECT_TRUE(paint.transform.empty() && paint.coordinates.empty() && paint.stops.empty());
}

TEST(DrawingDefaultsText, StyleNumbers)
{
    // Precision -1 writes 17 significant digits, enough to read the same double back, so 0.1 shows
    // its binary form while 0.5 stays short. Precision 2 writes fixed decimals: 50 becomes 50.00,
    // and -0.125, exactly halfway, goes to the even digit and gives -0.12.
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {{1, -1, "1"},     {0.5, -1, "0.5"}, {0.1, -1, "0.10000000000000001"},
                 {1.5, -1, "1.5"}, {50, 2, "50.00"}, {-0.125, 2, "-0.12"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatStyleNumber(c.value, c.precision), c.text) << c.value;
    EXPECT_EQ(FormatColourRgbaHex(sw::Colour(255, 0, 16, 128)), "#FF001080");
}

TEST(DrawingDefaultsText, ColourFromStyleText)
{
    // Short hex digits are doubled: 8 becomes 0x88 = 136. In rgb(), values keep their low eight
    // bits, so 300 gives 300 - 256 = 44 and -1 gives 255, while 2.9 is cut to 2. Missing
    // components count as 0. Alpha is a fraction: 0.5 * 255 = 127.5 rounds to 128, and -1 ends at
    // 0. A colour name is not looked up and gives opaque black.
    const struct {
        const char* text;
        sw::Colour colour;
    } cases[] = {
        {"#f80", {255, 136, 0, 255}},
        {"#f808", {255, 136, 0, 136}},
        {"#102030", {16, 32, 48, 255}},
        {"#10203080", {16, 32, 48, 128}},
        {"rgba(255, 0, 0, 0.5)", {255, 0, 0, 128}},
        {"rgb(300, 0, 0)", {44, 0, 0, 255}},
        {"rgb(10)", {10, 0, 0, 255}},
        {"rgb(-1, 1e300, 2.9, 7)", {255, 0, 2, 255}},
        {"rgba(1,2,3,-1)", {1, 2, 3, 0}},
        {"red", {0, 0, 0, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourFromStyleText(c.text), c.colour) << c.text;
    // Texts that are no colour give an invalid colour instead of ending the
    // program or reading garbage.
    for (const char* bad : {"#", "#ab", "#abcde", "#12345g", "#ggg", "#1234567890"})
        EXPECT_FALSE(ColourFromStyleText(bad).IsOk()) << bad;
}

TEST(DrawingDefaultsBuild, OptionsBecomeStyleProperties)
{
    DrawingOptions options;
    // The option is a percentage and the style property a fraction, so 50 becomes 0.5.
    options.opacity = 50;
    options.strokeWidth = 0.1;
    // An empty dash text has to turn into a valid property value: none for the array and 0 for the
    // offset.
    options.dashArray.clear();
    options.dashOffset.clear();
    options.fillRule = 0;
    DrawingDefaults defaults(options);
    ElementStyle style = defaults.BuildStyle();
    EXPECT_EQ(style.key, "drawing-defaults");
    EXPECT_EQ(style.name, "Drawing defaults");
    EXPECT_EQ(style.Property("opacity"), "0.5");
    EXPECT_EQ(style.Property("stroke-width"), "0.10000000000000001");
    EXPECT_EQ(style.Property("stroke-linecap"), "butt");
    EXPECT_EQ(style.Property("stroke-linejoin"), "miter");
    EXPECT_EQ(style.Property("stroke-dasharray"), "none");
    EXPECT_EQ(style.Property("stroke-dashoffset"), "0");
    EXPECT_EQ(style.Property("fill-rule"), "nonzero");
    EXPECT_EQ(style.fill.kind, PaintKind::Solid);
    EXPECT_EQ(style.fill.color, "#FFFFFFFF");

    options.lineCap = 2;
    options.lineJoin = 2;
    options.dashArray = "4 2";
    options.dashOffset = "1";
    options.fillRule = 1;
    // These are marker colours and not paints to draw with. BuildStyle has to turn them into a
    // paint kind, or the marker's value would end up in the style as a real colour.
    options.fillColour = sw::kNoPaintColour;
    options.strokeColour = sw::kCurrentColorMarker;
    style = defaults.BuildStyle();
    EXPECT_EQ(style.Property("stroke-linecap"), "square");
    EXPECT_EQ(style.Property("stroke-linejoin"), "bevel");
    EXPECT_EQ(style.Property("stroke-dasharray"), "4 2");
    EXPECT_EQ(style.Property("stroke-dashoffset"), "1");
    EXPECT_EQ(style.Property("fill-rule"), "evenodd");
    EXPECT_EQ(style.fill.kind, PaintKind::None);
    EXPECT_EQ(style.stroke.kind, PaintKind::CurrentColor);
}

TEST(DrawingDefaultsBuild, FingerprintText)
{
    DrawingOptions options;
    options.strokeWidth = 0.1;
    options.dashArray = "4 2";
    options.fillGradient.stops.resize(1);
    options.strokeGradient.stops.clear();
    options.strokeGradient.kind = 1;
    DrawingDefaults defaults(options);
    // Fixes the order and the separators. An empty field keeps its colons, as in "4 2::1", so
    // neighbouring values cannot run together. The fill gradient's one stop adds three fields at
    // the end of its group. The stroke gradient opens with its kind, 1, and stops after five
    // fields because it has no stops.
    EXPECT_EQ(defaults.Fingerprint(), "4294967295:4278190080:0.10000000000000001:100:0:0:4 2::1"
                                      ":0:0:50:50:50:0:1:4278190080"
                                      ":1:0:50:50:50");
}

TEST(DrawingDefaultsBuild, GradientPaintsRoundTrip)
{
    sw::GradientData linear;
    linear.angle = 90;
    // Offsets are rounded on the way out: 0.004 becomes "0". The stop colour's own alpha of 7 is
    // not carried over and is written as FF, as transparency travels in the separate opacity,
    // where 0.5 becomes "0.50".
    linear.stops = {{0.004, 1.0, {10, 20, 30, 7}}, {1.0, 0.5, {200, 100, 0, 255}}};
    const Paint paint = BuildDrawingOptionPaint(sw::kGradientMarker, linear);
    EXPECT_EQ(paint.kind, PaintKind::LinearGradient);
    // An angle of 90 runs from top to bottom: x stays at 50 % while y goes from 0 to 100 %.
    EXPECT_EQ(paint.coordinates.at("x1"), "50.00%");
    EXPECT_EQ(paint.coordinates.at("y1"), "0.00%");
    EXPECT_EQ(paint.coordinates.at("y2"), "100.00%");
    ASSERT_EQ(paint.stops.size(), 2u);
    EXPECT_EQ(paint.stops[0], (PaintStop{"0", "#0A141EFF", "1"}));
    EXPECT_EQ(paint.stops[1], (PaintStop{"1", "#C86400FF", "0.50"}));

    sw::Colour colour(1, 1, 1, 255);
    sw::GradientData back;
    // A Paint has no place for the id, so reading one back must leave the option's id alone.
    back.id = "keep";
    ApplyPaintToDrawingOption(paint, colour, back);
    EXPECT_EQ(colour, sw::kGradientMarker);
    // The angle is worked out again from the coordinates, so it is compared with a tolerance.
    EXPECT_NEAR(back.angle, 90.0, 1e-9);
    EXPECT_EQ(back.id, "keep");
    ASSERT_EQ(back.stops.size(), 2u);
    EXPECT_EQ(back.stops[1].colour, sw::Colour(200, 100, 0, 255));
    EXPECT_DOUBLE_EQ(back.stops[1].opacity, 0.5);

    sw::GradientData radial;
    radial.kind = 1;
    radial.cx = 25;
    EXPECT_EQ(BuildDrawingOptionPaint(sw::kGradientMarker, radial).coordinates.at("cx"), "25.00%");
}

TEST(DrawingDefaultsBuild, PaintIntoOptionEdgeCases)
{
    // Running from x1 = 100 % to x2 = 0 % points left, which is 180 degrees. An option stop cannot
    // hold currentColor, so it becomes a mid grey of 128. The offset "50%" is read as 0.5.
    Paint reversed;
    reversed.kind = PaintKind::LinearGradient;
    reversed.coordinates = {{"x1", "100%"}, {"x2", "0%"}};
    reversed.stops = {{"50%", "currentColor", "100%"}};
    sw::Colour colour;
    sw::GradientData gradient;
    ApplyPaintToDrawingOption(reversed, colour, gradient);
    EXPECT_NEAR(gradient.angle, 180.0, 1e-9);
    ASSERT_EQ(gradient.stops.size(), 1u);
    EXPECT_EQ(gradient.stops[0].colour, sw::Colour(128, 128, 128, 255));
    EXPECT_DOUBLE_EQ(gradient.stops[0].offset, 0.5);

    Paint noX2;
    noX2.kind = PaintKind::LinearGradient;
    noX2.coordinates = {{"x1", "0.5"}, {"y2", "50%"}};  // fraction without '%' reads as 50 %
    ApplyPaintToDrawingOption(noX2, colour, gradient);
    // The missing x2 counts as 100 % and the missing y1 as 0 %. The vector is therefore (100 - 50,
    // 50 - 0) = (50, 50), an angle of 45 degrees.
    EXPECT_NEAR(gradient.angle, std::atan2(50.0, 50.0) * 180.0 / 3.141592653589793, 1e-9);

    Paint broken;
    broken.kind = PaintKind::Solid;
    broken.color = "#12";
    // A colour unlike the others in this test, so it is plain to see that the unreadable "#12" did
    // not overwrite it.
    colour = sw::Colour(9, 8, 7, 255);
    ApplyPaintToDrawingOption(broken, colour, gradient);
    EXPECT_EQ(colour, sw::Colour(9, 8, 7, 255)) << "an unreadable colour keeps the option";
}

TEST(DrawingDefaultsSync, WithoutLiveStyleOnlyOptionsChange)
{
    Fixture f;
    f.defaults.Store();
    const std::string fingerprint = f.defaults.StoredFingerprint();
    f.options.fillColour = sw::Colour(1, 2, 3, 255);
    f.defaults.Sync("fill");
    EXPECT_EQ(f.library.merges, 0);
    // With no live style there is nothing to keep in step, so Sync does not even move the stored
    // fingerprint on, although the fill colour has changed.
    EXPECT_EQ(f.defaults.StoredFingerprint(), fingerprint);
    EXPECT_FALSE(f.defaults.Get());
}

TEST(DrawingDefaultsSync, UnchangedSyncWithoutNameMergesNothing)
{
    Fixture f;
    f.InstallRichLiveStyle();
    f.defaults.Sync();
    EXPECT_EQ(f.library.merges, 0);
    f.defaults.Sync("fill");
    EXPECT_EQ(f.library.merges, 1) << "a named sync merges even when nothing changed";
    // Changes just the list of stops. A fingerprint without the stops would take this unnamed Sync
    // for one with no change.
    f.options.fillGradient.stops.push_back({0.5, 1.0, {1, 2, 3, 255}});
    f.defaults.Sync();
    EXPECT_EQ(f.library.merges, 2) << "gradient stops take part in the fingerprint";
}

TEST(DrawingDefaultsSync, WidthChangeKeepsWhatOptionsCannotExpress)
{
    Fixture f;
    f.InstallRichLiveStyle();
    // Holds on to the style from before the change. A merge must install a new object and not edit
    // the shared one, or holders of old handles would see it change under them.
    const std::shared_ptr<const ElementStyle> before = f.defaults.LiveStyle();
    f.options.strokeWidth = 3;
    f.defaults.Sync("stroke-width");
    const std::shared_ptr<const ElementStyle> after = f.defaults.Get();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Property("stroke-width"), "3");
    EXPECT_EQ(after->Property("fill-opacity"), "0.25");
    EXPECT_EQ(after->Property("stroke-miterlimit"), "9");
    EXPECT_EQ(after->fill.transform, "rotate(30)");
    EXPECT_EQ(before->Property("stroke-width"), "1") << "the old handle keeps its style";
    // Sync also moves the stored style forward, so the next change is measured against 3 and not
    // against the old width.
    EXPECT_EQ(f.defaults.StoredStyle().Property("stroke-width"), "3");
}

// Plays through the three-way merge: built against stored shows what the user changed, and live
// supplies the rest. Here live differs from stored in three places, while built equals stored, so
// without a name nothing counts as changed.
TEST(DrawingDefaultsSync, MergeRules)
{
    ElementStyle stored;
    stored.properties["stroke-dasharray"] = "1 1";
    ElementStyle live = stored;
    live.properties["stroke-dasharray"] = "9 9";
    live.properties["stroke-dashoffset"] = "5";
    live.fill.transform = "scale(2)";
    ElementStyle built = stored;
    // Named: both dash properties follow the built style.
    ElementStyle merged = MergeOptionChange(live, built, stored, "stroke-dash");
    EXPECT_EQ(merged.Property("stroke-dasharray"), "1 1");
    EXPECT_EQ(merged.Property("stroke-dashoffset"), "0");
    // Unnamed and unchanged: the live values stay.
    merged = MergeOptionChange(live, built, stored, "");
    EXPECT_EQ(merged.Property("stroke-dasharray"), "9 9");
    EXPECT_EQ(merged.fill.transform, "scale(2)");
    // Named paint replaces the live paint even when equal to the stored one.
    merged = MergeOptionChange(live, built, stored, "fill");
    // The built fill has no transform, so its absence shows that the whole paint was replaced and
    // not merged part by part.
    EXPECT_TRUE(merged.fill.transform.empty());
    // A property the stored style lacks is taken.
    stored.properties.erase("opacity");
    built.properties["opacity"] = "0.5";
    merged = MergeOptionChange(live, built, stored, "");
    EXPECT_EQ(merged.Property("opacity"), "0.5");
}

TEST(DrawingDefaultsCapture, FollowsTheSelectedShape)
{
    Fixture f;
    int shape = 0;
    // The addresses serve merely to identify the document and the shape. The fake library never
    // looks behind them.
    const CaptureTarget rect{&f, &shape, 7, "rect"};
    f.library.captured.properties["stroke-width"] = "4";
    // Without a live style nothing is captured.
    f.defaults.CaptureFromSelection(rect);
    EXPECT_EQ(f.library.captures, 0);

    // Capturing updates an existing live style and does not create one, which is why the same call
    // did nothing before this line.
    f.InstallRichLiveStyle();
    f.defaults.CaptureFromSelection(rect);
    EXPECT_EQ(f.library.captures, 1);
    EXPECT_EQ(f.defaults.LiveStyle()->Property("stroke-width"), "4");
    f.defaults.CaptureFromSelection(rect);
    EXPECT_EQ(f.library.captures, 1) << "the same unchanged shape is not captured again";
    f.library.signature = "sig-2";
    f.defaults.CaptureFromSelection(rect);
    EXPECT_EQ(f.library.captures, 2) << "a changed appearance is captured again";
    f.defaults.CaptureFromSelection(std::nullopt);
    f.defaults.CaptureFromSelection(rect);
    EXPECT_EQ(f.library.captures, 3) << "a selection of two forgets the shape";

    // A group copies the live style into the options.
    f.defaults.CaptureFromSelection(CaptureTarget{&f, &shape, 8, "g"});
    // The 4 comes from the captured style. Selecting the group is what brought it from the live
    // style into the options.
    EXPECT_DOUBLE_EQ(f.options.strokeWidth, 4.0);

    f.library.applyOk = false;
    // Needed along with the refusal: with the old signature the shape would count as already
    // captured, and the library would not be asked to apply anything.
    f.library.signature = "sig-3";
    f.defaults.CaptureFromSelection(rect);
    EXPECT_FALSE(f.defaults.HasLiveStyle()) << "a refused capture drops the live style";
}

TEST(DrawingDefaultsCapture, NoSignatureDropsLiveStyle)
{
    Fixture f;
    f.InstallRichLiveStyle();
    f.library.signature.reset();
    int shape = 0;
    f.defaults.CaptureFromSelection(CaptureTarget{&f, &shape, 1, "path"});
    EXPECT_FALSE(f.defaults.HasLiveStyle());
    // The stored state is forgotten together with the live style, so no later comparison can use a
    // fingerprint from before the drop.
    EXPECT_TRUE(f.defaults.StoredFingerprint().empty());
}

TEST(DrawingDefaultsCapture, DefaultServicesNeverMakeALiveStyle)
{
    DrawingOptions options;
    DrawingDefaults defaults(options);
    ElementStyle style;
    sw::Diagnostic diagnostic;
    // The base class itself stands for having no library. It must refuse with a diagnostic code,
    // so callers can report why no live style appeared.
    StyleLibraryServices refusing;
    EXPECT_FALSE(refusing.ApplyStyleToDrawingDefaults(defaults, style, 0, style, diagnostic));
    EXPECT_FALSE(diagnostic.code.empty());
    EXPECT_FALSE(defaults.HasLiveStyle());
}

TEST(DrawingDefaultsCopy, StyleIntoOptions)
{
    DrawingOptions options;
    DrawingDefaults defaults(options);
    ElementStyle style;
    style.fill.kind = PaintKind::Solid;
    style.fill.color = "#f80";
    // Percent text is understood here as well as a fraction: 45% becomes the option value 45.
    style.properties["opacity"] = "45%";
    style.properties["stroke-linecap"] = "round";
    // An unknown join name falls back to 0, the value that BuildStyle writes as miter.
    style.properties["stroke-linejoin"] = "odd";
    style.properties["stroke-dasharray"] = "3 1";
    style.properties["fill-rule"] = "evenodd";
    // Removed so that the copy finds no width. The 2.5 set next differs from the default of 1,
    // which shows that the option is left alone and not reset.
    style.properties.erase("stroke-width");
    options.strokeWidth = 2.5;
    defaults.CopyStyleIntoOptions(style);
    EXPECT_EQ(options.fillColour, sw::Colour(255, 136, 0, 255));
    // The style's stroke kind is None, which the options express with the marker colour, the
    // reverse of what BuildStyle does.
    EXPECT_EQ(options.strokeColour, sw::kNoPaintColour);
    EXPECT_EQ(options.opacity, 45);
    EXPECT_EQ(options.lineCap, 1);
    EXPECT_EQ(options.lineJoin, 0);
    EXPECT_EQ(options.dashArray, "3 1");
    EXPECT_EQ(options.fillRule, 1);
    EXPECT_DOUBLE_EQ(options.strokeWidth, 2.5) << "a missing property keeps the option";
}

}  // namespace

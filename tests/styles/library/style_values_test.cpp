// Saved appearance values: the text grammars they are tested with, the key
// and name rules, and the checks of a paint, a style and a library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles/library/ElementStyle.h"
#include "styles/library/StyleText.h"

namespace {

using namespace swstyles;

// Gives the smallest style that passes validation, since a new ElementStyle lacks only its key and
// name. Each test then spoils one thing and knows the failure comes from it.
ElementStyle NamedStyle(const std::string& key = "k")
{
    ElementStyle style;
    style.key = key;
    style.name = "Name";
    return style;
}

// Leaves all other fields at their defaults, so only the stops, or what a test changes afterwards,
// can make the paint invalid.
Paint LinearWithStops(std::vector<PaintStop> stops)
{
    Paint paint;
    paint.kind = PaintKind::LinearGradient;
    paint.stops = std::move(stops);
    return paint;
}

// Returns an empty text for an accepted paint, so one comparison covers both the verdict and the
// code.
std::string CodeOfPaint(const Paint& paint)
{
    Diagnostic d;
    return ValidatePaint(paint, d) ? std::string() : d.code;
}

std::string CodeOfStyle(const ElementStyle& style)
{
    Diagnostic d;
    return ValidateElementStyle(style, d) ? std::string() : d.code;
}

// The whole text must be a number: no spaces around it, no comma, no hex. The size may reach 1e20
// but not pass it. "1e-400" is refused because a value that is not zero would be read as zero,
// while "0e-400" really is zero.
TEST(StyleText, NumbersAreReadOnlyInTheirExactGrammar)
{
    struct Case {
        const char* text;
        // A percent sign is read only when the caller allows it, and the value is then a fraction:
        // "50%" gives 0.5.
        bool percent;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1e20", false, true, 1e20},   {"1.00001e20", false, false, 0}, {"-1e20", false, true, -1e20},
        {"1e-400", false, false, 0},   {"0e-400", false, true, 0},      {"0.000e5", false, true, 0},
        {"+.5", false, true, 0.5},     {"5.", false, true, 5},          {".", false, false, 0},
        {"e5", false, false, 0},       {"1e", false, false, 0},         {" 1", false, false, 0},
        {"1 ", false, false, 0},       {"50%", true, true, 0.5},        {"50%", false, false, 0},
        {"%", true, false, 0},         {"1e400", false, false, 0},      {"", false, false, 0},
        {"1,5", false, false, 0},      {"0x10", false, false, 0},       {"1E+2", false, true, 100},
    };
    for (const Case& c : cases) {
        // No accepted case has the value -7, so a parser that reports success without storing a
        // result is caught.
        double value = -7;
        EXPECT_EQ(ParseStyleNumber(c.text, c.percent, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    // The value is 1 in both texts, so only the length decides: 80 bytes pass and 81 do not.
    EXPECT_FALSE(ParseStyleNumber(std::string(80, '0') + "1", false)) << "81 bytes";
    EXPECT_TRUE(ParseStyleNumber(std::string(79, '0') + "1", false)) << "80 bytes";
    // Both ends of the interval belong to it, and percentages count as fractions, so "100%" is the
    // upper end.
    for (const char* text : {"0", "1", "0.5", "100%", "50%"})
        EXPECT_TRUE(IsUnitInterval(text)) << text;
    for (const char* text : {"101%", "-0.1", "1.01"})
        EXPECT_FALSE(IsUnitInterval(text)) << text;
}

// Numbers are parted by white space or a single comma, with spaces permitted around it. A sign
// also starts a new number, so "1-2" reads as 1 and -2. Doubled, leading and trailing commas are
// refused, as is a list with no number.
TEST(StyleText, NumberListsNeedSeparatorsOrASign)
{
    std::vector<double> v;
    ASSERT_TRUE(ParseNumberList("1 2,3", v));
    EXPECT_EQ(v, (std::vector<double>{1, 2, 3}));
    // The parser appends to the vector, so it is emptied before the next list is read.
    v.clear();
    ASSERT_TRUE(ParseNumberList("1-2", v));
    EXPECT_EQ(v, (std::vector<double>{1, -2}));
    v.clear();
    EXPECT_TRUE(ParseNumberList(" 4 , 2  ", v));
    for (const char* bad : {"1,,2", "1,", "1, ", ",1", "", "1.5.5", "  ", "1%", "a"}) {
        std::vector<double> none;
        EXPECT_FALSE(ParseNumberList(bad, none)) << bad;
        EXPECT_TRUE(none.empty()) << "a refused list appends nothing: " << bad;
    }
    // The longest accepted list has 256 numbers. It ends in a space, which is permitted, and
    // adding "1" makes the 257th.
    std::string list256, list257;
    for (int i = 0; i < 256; ++i)
        list256 += "1 ";
    list257 = list256 + "1";
    v.clear();
    EXPECT_TRUE(ParseNumberList(list256, v));
    EXPECT_FALSE(ParseNumberList(list257, v));
}

// Both coordinates come back as the texts that were written, not as numbers. Exactly one comma and
// no spaces are accepted, which is stricter than for number lists.
TEST(StyleText, PointsKeepTheirTexts)
{
    std::string x, y;
    ASSERT_TRUE(ParsePoint("10%,.5", x, y));
    EXPECT_EQ(x, "10%");
    EXPECT_EQ(y, ".5");
    for (const char* bad : {"1,2,3", "1", "1 ,2", "1, 2", ",2"})
        EXPECT_FALSE(ParsePoint(bad, x, y)) << bad;
}

TEST(StyleText, ColoursAndTheirXamlForms)
{
    // Three, four, six or eight digits are accepted in either case, and the "#" is required.
    for (const char* ok : {"#abc", "#ABCD", "#a1b2c3", "#A1B2C3D4"})
        EXPECT_TRUE(IsHexColor(ok)) << ok;
    for (const char* bad : {"#abcde", "abc", "#ggg", "#"})
        EXPECT_FALSE(IsHexColor(bad)) << bad;

    std::string hex, alpha;
    // Channels become a hex text (10, 20, 30 give 0A, 14, 1E), while the alpha is returned apart,
    // as written.
    ASSERT_TRUE(ParseRgbaColor("rgba( 10 , 20 , 30 , .50 )", hex, alpha));
    EXPECT_EQ(hex, "#0A141E");
    EXPECT_EQ(alpha, ".50");
    EXPECT_TRUE(ParseRgbaColor("rgba(255,0,0,1)", hex, alpha));
    // Leading zeros are accepted in a channel, so 007 reads as 7.
    EXPECT_TRUE(ParseRgbaColor("rgba(007,0,0,0)", hex, alpha));
    EXPECT_EQ(hex, "#070000");
    // Saved colours follow a stricter grammar than captured ones: an upper-case RGBA, a percent
    // alpha or a trailing space is refused here.
    for (const char* bad : {"rgba(256,0,0,1)", "rgba(255,0,0,50%)", "rgba(255,0,0,1.5)", "RGBA(255,0,0,1)",
                            "rgb(255,0,0)", "rgba(1,2,3,4,5)", "rgba(1000,0,0,1)", "rgba(1,2,3,1) "})
        EXPECT_FALSE(IsSupportedColor(bad)) << bad;
    EXPECT_FALSE(IsSupportedColor("red"));
    // currentColor is not a colour in this check. Gradient stops accept it separately.
    EXPECT_FALSE(IsSupportedColor("currentColor"));

    EXPECT_EQ(NormalizeHexColor("#abc"), "#AABBCC");
    EXPECT_EQ(NormalizeHexColor("#abcd"), "#AABBCCDD");
    EXPECT_EQ(ToXamlColor("#abc"), "#FFAABBCC");
    // XAML puts the alpha pair first and SVG puts it last, so the "d" of #abcd is doubled to DD
    // and moved to the front.
    EXPECT_EQ(ToXamlColor("#abcd"), "#DDAABBCC");
    EXPECT_EQ(ToXamlColor("#AABBCC80"), "#80AABBCC");
    // The alpha of an rgba text does not go into the hex form, which stays at FF. It travels in
    // the separate attribute checked below, because .50 has no exact two-digit form and its text
    // would be lost.
    EXPECT_EQ(ToXamlColor("rgba(10,20,30,0.5)"), "#FF0A141E");

    std::string color;
    // The way back drops an opaque FF pair and moves any other pair to the end. Six digits without
    // an alpha pair are refused.
    ASSERT_TRUE(FromXamlColor("#FF112233", color));
    EXPECT_EQ(color, "#112233");
    ASSERT_TRUE(FromXamlColor("#ff112233", color));
    EXPECT_EQ(color, "#112233");
    ASSERT_TRUE(FromXamlColor("#80AABBCC", color));
    EXPECT_EQ(color, "#AABBCC80");
    ASSERT_TRUE(FromXamlColor("#Ff112233", color));
    EXPECT_EQ(color, "#112233Ff") << "a mixed-case pair counts as not opaque";
    EXPECT_FALSE(FromXamlColor("#112233", color));
    EXPECT_FALSE(FromXamlColor("#FF11223G", color));

    std::string attributes;
    // The text is appended with a leading space, ready to follow an element name or another
    // attribute.
    WriteColorAttributes(attributes, "rgba(10,20,30,.50)");
    EXPECT_EQ(attributes, " Color=\"#FF0A141E\" qv:ColorAlpha=\".50\"");
    const std::string half = ".50";
    // Reading the two attributes together restores the exact rgba text, including ".50".
    ASSERT_TRUE(ReadColorAttributeTexts("#FF0A141E", &half, color));
    EXPECT_EQ(color, "rgba(10,20,30,.50)");
    const std::string pointFive = "0.5";
    // When a separate alpha is given the colour itself must be opaque, or there would be two
    // alphas to choose between.
    EXPECT_FALSE(ReadColorAttributeTexts("#80AABBCC", &pointFive, color));
    EXPECT_FALSE(ReadColorAttributeTexts("#ffAABBCC", &pointFive, color)) << "the pair must be upper-case FF";
    const std::string tooMuch = "1.5";
    EXPECT_FALSE(ReadColorAttributeTexts("#FFAABBCC", &tooMuch, color));
}

// A transform must be invertible and fit single precision. scale(0) has no inverse, and two scales
// of 1e20 multiply to 1e40, beyond the largest float of about 3.4e38, although each is fine alone.
// Names are case-sensitive, and argument counts are checked: rotate takes one or three, matrix
// six.
TEST(StyleText, TransformListsStayInvertibleInSinglePrecision)
{
    for (const char* ok : {"", "translate(10)", "scale(2,3) rotate(45 10 10)", "matrix(1 0 0 1 0 0)",
                           "translate(1),scale(2)", "translate(1), ", " skewX(10)  skewY(-10) "})
        EXPECT_TRUE(IsSupportedTransform(ok)) << ok;
    for (const char* bad : {"scale(0)", "matrix(1 0 0 1 0)", "rotate(1 2)", "translate(1),", "scale(1e20) scale(1e20)",
                            "Translate(1)", "translate()", "translate(1) x", "translate((1))"})
        EXPECT_FALSE(IsSupportedTransform(bad)) << bad;
    // At most 64 functions are accepted, counted even when each one is harmless by itself.
    std::string many;
    for (int i = 0; i < 64; ++i)
        many += "translate(1) ";
    EXPECT_TRUE(IsSupportedTransform(many));
    EXPECT_FALSE(IsSupportedTransform(many + "translate(1)")) << "65 functions";
}

TEST(StyleText, EscapingCoversTheFiveMarkupCharacters)
{
    // The two bytes after the markup characters are one UTF-8 letter and pass through unchanged.
    EXPECT_EQ(EscapeXml("\"&'<>\xC3\xA9"), "&quot;&amp;&apos;&lt;&gt;\xC3\xA9");
}

// A key has 1 to 96 characters, all ASCII letters, digits, "_" or "-". A name is freer: up to 1024
// bytes with spaces around it, as long as it is not blank.
TEST(StyleModel, KeysAndNames)
{
    EXPECT_TRUE(IsSafeKey(std::string(96, 'a')));
    EXPECT_FALSE(IsSafeKey(std::string(97, 'a')));
    EXPECT_TRUE(IsSafeKey("aZ_-09"));
    for (const char* bad : {"", "a.b", "a b", "\xC3\xA9"})
        EXPECT_FALSE(IsSafeKey(bad)) << bad;

    EXPECT_TRUE(IsValidStyleName(std::string(1024, 'n')));
    EXPECT_FALSE(IsValidStyleName(std::string(1025, 'n')));
    EXPECT_FALSE(IsValidStyleName("   "));
    EXPECT_TRUE(IsValidStyleName(" a "));
    EXPECT_TRUE(IsValidStyleName("a\x7F"));
    // Control characters such as tab and newline are refused, as are the noncharacters U+FFFE and
    // U+FFFF and malformed UTF-8: a lone continuation byte and an overlong form.
    for (const char* bad : {"a\tb", "a\nb", "a\xEF\xBF\xBF", "a\xEF\xBF\xBE", "a\x80", "\xC0\xAF", ""})
        EXPECT_FALSE(IsValidStyleName(bad)) << bad;
}

TEST(StyleModel, GeneratedKeysAreUniqueAndCountFromOne)
{
    // The first key of this process (no other test here generates one).
    const std::string first = GenerateStyleKey("fill");
    // Guards the next line, where size() - 2 would wrap around on a shorter text.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.substr(first.size() - 2), "-1");
    EXPECT_EQ(first.rfind("fill-", 0), 0u);
    EXPECT_TRUE(IsSafeKey(first));
    EXPECT_NE(GenerateStyleKey("fill"), GenerateStyleKey("fill"));
    // A prefix that is empty, longer than 23 characters or not made of key characters is replaced
    // by "style". rfind with position 0 tests only whether the text starts that way.
    EXPECT_EQ(GenerateStyleKey("").rfind("style-", 0), 0u);
    EXPECT_EQ(GenerateStyleKey(std::string(24, 'p')).rfind("style-", 0), 0u);
    EXPECT_EQ(GenerateStyleKey("a b").rfind("style-", 0), 0u);
    const std::string long23 = GenerateStyleKey(std::string(23, 'p'));
    EXPECT_EQ(long23.rfind(std::string(23, 'p') + "-", 0), 0u);
    // The longest usable prefix still leaves the key far below the 96 characters that IsSafeKey
    // accepts.
    EXPECT_LE(long23.size(), 66u);
    EXPECT_TRUE(IsSafeKey(long23));
}

TEST(StyleModel, DefaultsAreCompleteOnceNamed)
{
    Diagnostic d;
    EXPECT_FALSE(ValidateElementStyle(ElementStyle{}, d));
    EXPECT_EQ(d.code, "styles.identity");
    EXPECT_TRUE(ValidateElementStyle(NamedStyle(), d)) << d.message;
    // The diagnostic still held the identity failure from above, so success must clear it.
    EXPECT_TRUE(d.code.empty() && d.message.empty());
}

// A gradient needs 1 to 256 stops, each with a valid offset, colour and opacity.
TEST(StyleModel, PaintChecks)
{
    PaintStop stop{"0", "#000", "1"};
    std::vector<PaintStop> stops256(256, stop), stops257(257, stop);
    EXPECT_EQ(CodeOfPaint(LinearWithStops(stops256)), "");
    EXPECT_EQ(CodeOfPaint(LinearWithStops(stops257)), "styles.gradient_stops");
    EXPECT_EQ(CodeOfPaint(LinearWithStops({})), "styles.gradient_stops");
    // Offsets may repeat but not go back. "50%" and "0.5" are the same position in two spellings,
    // so this order is accepted.
    EXPECT_EQ(CodeOfPaint(LinearWithStops({{"0", "#000", "1"}, {"50%", "#111", "1"}, {"0.5", "#222", "1"},
                                           {"1", "currentColor", "100%"}})),
              "");
    EXPECT_EQ(CodeOfPaint(LinearWithStops({{"0.6", "#000", "1"}, {"0.5", "#000", "1"}})), "styles.gradient_stop");
    EXPECT_EQ(CodeOfPaint(LinearWithStops({{"101%", "#000", "1"}})), "styles.gradient_stop");
    // The keyword is case-sensitive in a saved stop.
    EXPECT_EQ(CodeOfPaint(LinearWithStops({{"0", "CurrentColor", "1"}})), "styles.gradient_stop");
    EXPECT_EQ(CodeOfPaint(LinearWithStops({{"0", "#000", "1.01"}})), "styles.gradient_stop");
    EXPECT_EQ(CodeOfPaint(LinearWithStops({{"", "#000", "1"}})), "styles.gradient_stop");

    Paint radial = LinearWithStops({stop});
    radial.kind = PaintKind::RadialGradient;
    // A focal radius of zero is accepted in either spelling. A positive one is well formed but
    // unsupported, while a negative one is a bad coordinate and has a different code.
    for (const char* zero : {"0", "0%"}) {
        radial.coordinates = {{"fr", zero}};
        EXPECT_EQ(CodeOfPaint(radial), "") << zero;
    }
    radial.coordinates = {{"fr", "1"}};
    EXPECT_EQ(CodeOfPaint(radial), "styles.gradient_unsupported");
    radial.coordinates = {{"fr", "-1"}};
    EXPECT_EQ(CodeOfPaint(radial), "styles.gradient_coordinate");
    radial.coordinates = {{"cx", "x"}, {"fr", "1"}};
    EXPECT_EQ(CodeOfPaint(radial), "styles.gradient_coordinate") << "the first entry in map order decides";
    // cx belongs to radial gradients, so a linear one refuses it although the value is a valid
    // number.
    Paint linear = LinearWithStops({stop});
    linear.coordinates = {{"cx", "1"}};
    EXPECT_EQ(CodeOfPaint(linear), "styles.gradient_coordinate");
    linear.coordinates.clear();
    linear.interpolation = "linearRGB";
    EXPECT_EQ(CodeOfPaint(linear), "styles.gradient");
    // Restores the accepted value, so that the transform is the only thing left to fail.
    linear.interpolation = "sRGB";
    linear.transform = "scale(0)";
    EXPECT_EQ(CodeOfPaint(linear), "styles.gradient");

    Paint solid;
    solid.kind = PaintKind::Solid;
    solid.color = "red";
    EXPECT_EQ(CodeOfPaint(solid), "styles.color");
    Paint odd;
    // A number outside the known kinds must be refused with its own code and not pass as no paint.
    odd.kind = static_cast<PaintKind>(7);
    EXPECT_EQ(CodeOfPaint(odd), "styles.paint");
}

// Each case overwrites one of the defaults. Widths and dashes may not be negative but a dash
// offset may, a miter limit starts at 1, and keywords must match in case.
TEST(StyleModel, PropertyRules)
{
    struct Case {
        const char* property;
        const char* value;
        bool ok;
    };
    const Case cases[] = {
        {"stroke-miterlimit", "1", true},   {"stroke-miterlimit", "0.99", false}, {"stroke-width", "0", true},
        {"stroke-width", "10%", false},     {"stroke-dasharray", "0", true},      {"stroke-dasharray", "4,2", true},
        {"stroke-dasharray", "", false},    {"stroke-dasharray", "-1 2", false},  {"stroke-dashoffset", "-3", true},
        {"opacity", "50%", true},           {"fill-rule", "EvenOdd", false},      {"stroke-linecap", "square", true},
        {"stroke-linejoin", "arcs", false}, {"fill-opacity", "2", false},
    };
    for (const Case& c : cases) {
        ElementStyle style = NamedStyle();
        style.properties[c.property] = c.value;
        Diagnostic d;
        EXPECT_EQ(ValidateElementStyle(style, d), c.ok) << c.property << "=" << c.value;
        if (!c.ok) {
            EXPECT_EQ(d.code, "styles.property");
            EXPECT_EQ(d.message, std::string("Invalid or unsupported appearance property: ") + c.property + ".");
        }
    }
    // An additional property is refused before any value matters, even with a sensible colour in
    // it.
    ElementStyle eleven = NamedStyle();
    eleven.properties["color"] = "#000";
    EXPECT_EQ(CodeOfStyle(eleven), "styles.properties");
    // The number of properties stays the same here, so counting alone would not notice the change.
    // The missing name has to be looked up.
    ElementStyle renamed = NamedStyle();
    renamed.properties.erase("stroke-width");
    renamed.properties["stroke-widths"] = "1";
    Diagnostic d;
    EXPECT_FALSE(ValidateElementStyle(renamed, d));
    EXPECT_EQ(d.message, "Missing appearance property: stroke-width.");
}

// Validation stops at the first failure, in the order identity, fill, stroke. Callers see one
// code, so this order decides what a user is told first.
TEST(StyleModel, FirstFailureInOrder)
{
    ElementStyle style = NamedStyle();
    style.name = "";
    style.fill.kind = PaintKind::Solid;
    style.fill.color = "bad";
    EXPECT_EQ(CodeOfStyle(style), "styles.identity");
    style.name = "n";
    style.stroke.kind = static_cast<PaintKind>(9);
    EXPECT_EQ(CodeOfStyle(style), "styles.color") << "the fill is checked before the stroke";
    ElementStyle context = NamedStyle();
    // An rgba text is accepted as a colour context, while a colour name is not.
    context.colorContext = "rgba(1,2,3,0.5)";
    EXPECT_EQ(CodeOfStyle(context), "");
    context.colorContext = "blue";
    Diagnostic d;
    EXPECT_FALSE(ValidateElementStyle(context, d));
    EXPECT_EQ(d.message, "Authored color context must be a hexadecimal SVG color.");
}

// An empty library is valid, and 1024 styles are the most it can hold.
TEST(StyleModel, LibraryChecks)
{
    StyleLibrary library{"lib", "Library", {}};
    Diagnostic d;
    EXPECT_TRUE(ValidateStyleLibrary(library, d));
    for (int i = 0; i < 1024; ++i)
        library.styles.push_back(NamedStyle("k" + std::to_string(i)));
    EXPECT_TRUE(ValidateStyleLibrary(library, d));
    library.styles.push_back(NamedStyle("extra"));
    EXPECT_FALSE(ValidateStyleLibrary(library, d));
    EXPECT_EQ(d.code, "styles.library");

    StyleLibrary twice{"lib", "Library", {NamedStyle("a"), NamedStyle("a")}};
    // The second style now has two faults, a repeated key and an empty name. The repeated key is
    // reported, so keys are compared before that style is validated.
    twice.styles[1].name = "";
    EXPECT_FALSE(ValidateStyleLibrary(twice, d));
    EXPECT_EQ(d.code, "styles.duplicate_key");
    // The library's id follows the same rule as a style key, which excludes the dot.
    StyleLibrary badId{"a.b", "Library", {}};
    EXPECT_FALSE(ValidateStyleLibrary(badId, d));
    EXPECT_EQ(d.code, "styles.library");
}

}  // namespace

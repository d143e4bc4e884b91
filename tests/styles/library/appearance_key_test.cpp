// Appearance keys (equal exactly when two styles look the same), the merge of
// captured styles into a library, and the preview SVG of a style.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "styles/library/AppearanceKey.h"
#include "styles/library/StylePreview.h"
#include "svg/model/wxlunasvg.h"

namespace {

using namespace swstyles;

// Base style for the tests below, which change one aspect of a copy. It sets no stroke and no
// properties, so anything else seen in a key or preview comes from defaults.
ElementStyle RedSolid()
{
    ElementStyle style;
    style.key = "red";
    style.name = "Red";
    style.fill.kind = PaintKind::Solid;
    style.fill.color = "#FF0000";
    return style;
}

// Returns the key and reports a refusal as a test failure. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value. Two refused styles might give equal strings, but the
// test would already have failed.
std::string KeyOf(const ElementStyle& style)
{
    std::string key;
    Diagnostic d;
    EXPECT_TRUE(MakeAppearanceKey(style, key, d)) << d.code << ": " << d.message;
    return key;
}

TEST(AppearanceKey, RedSolidDefault)
{
    // After the version prefix the key is a run of length-prefixed fields: 11:#FF0000:1e0 is an
    // eleven-character colour, and 12:fill-opacity is followed by 3:1e0. The lengths keep
    // neighbouring fields from running together ambiguously. Properties appear in alphabetical
    // order with their defaults filled in, so leaving one out equals writing its default. The dash
    // list ends with its own end field because its length varies.
    EXPECT_EQ(KeyOf(RedSolid()),
              "appearance-v1:1:111:#FF0000:1e01:09:inherited12:fill-opacity3:1e09:fill-rule7:nonzero7:opacity3:1e016:"
              "stroke-dasharray4:none3:end17:stroke-dashoffset1:014:stroke-linecap4:butt15:stroke-linejoin5:miter17:"
              "stroke-miterlimit3:4e014:stroke-opacity3:1e012:stroke-width3:1e0");
    // Key and name identify a style but do not affect how it looks, so changing both must leave
    // the appearance key as it was.
    ElementStyle renamed = RedSolid();
    renamed.key = "other";
    renamed.name = "Other";
    EXPECT_EQ(KeyOf(renamed), KeyOf(RedSolid()));
    // A named colour is refused here, not converted to its hex form.
    ElementStyle invalid = RedSolid();
    invalid.fill.color = "red";
    std::string key = "unchanged";
    Diagnostic d;
    EXPECT_FALSE(MakeAppearanceKey(invalid, key, d));
    EXPECT_EQ(d.code, "styles.color");
}

TEST(AppearanceKey, CanonicalForms)
{
    // A canonical decimal is a whole number without outer zeros times a power of ten: 0012.3400
    // becomes 1234e-2. A percentage is divided by a hundred first, so 12.5% gives 125e-3. Every
    // zero, signed or not, becomes a plain 0. An exponent as large as 99999999 is not worked out;
    // the text is kept behind a decimal: prefix.
    const std::pair<const char*, const char*> decimals[] = {
        {"1", "1e0"},        {"100", "1e2"},      {"1.50", "15e-1"}, {"0012.3400", "1234e-2"}, {"-0.5", "-5e-1"},
        {"+2", "2e0"},       {".5", "5e-1"},      {"5.", "5e0"},     {"2.50e-3", "25e-4"},     {"1E-2", "1e-2"},
        {"50%", "5e-1"},     {"12.5%", "125e-3"}, {"0.000", "0"},    {"-0", "0"},              {"0%", "0"},
        {"1e99999999", "decimal:1e99999999"},
    };
    for (const auto& [text, canonical] : decimals)
        EXPECT_EQ(CanonicalDecimal(text, true), canonical) << text;
    // Colours become six upper-case hex digits plus alpha. A hex alpha is an exact fraction of
    // 255: 33 is 51/255, which is 2e-1, while 80 is 128/255 and has no finite decimal, so it stays
    // a fraction. Others are reduced, as with dd, 221/255, which gives 13/15. currentColor stays
    // symbolic because its value depends on the context.
    const std::pair<const char*, const char*> colors[] = {
        {"#f00", "#FF0000:1e0"},          {"#FF0000", "#FF0000:1e0"},         {"rgba(255,0,0,0.5)", "#FF0000:5e-1"},
        {"rgba(255, 0, 0, .50)", "#FF0000:5e-1"}, {"#FF000033", "#FF0000:2e-1"}, {"#ff000080", "#FF0000:128/255"},
        {"#abcd", "#AABBCC:13/15"},       {"#0000ff00", "#0000FF:0"},         {"currentColor", "currentColor"},
        {"#00000055", "#000000:1/3"},     {"#00000011", "#000000:1/15"},
    };
    for (const auto& [text, canonical] : colors)
        EXPECT_EQ(CanonicalColorKey(text), canonical) << text;
    // Each function name is followed by its arguments and an end field, so the argument count is
    // unambiguous and the order of the functions is kept.
    EXPECT_EQ(CanonicalTransformKey("translate(10,20) rotate(45)"), "9:translate3:1e13:2e13:end6:rotate4:45e03:end");
}

TEST(AppearanceKey, EqualWhenTheLookIsEqual)
{
    // Each case applies two changes to separate copies of the red style. Lambdas without captures
    // convert to plain function pointers, so the table needs no std::function. An empty lambda
    // compares against the unchanged style.
    struct Pair {
        void (*a)(ElementStyle&);
        void (*b)(ElementStyle&);
        bool equal;
        const char* what;
    };
    // Equality is exact, not visual to within rounding: alpha 0.2 equals 33 because 51/255 is 0.2,
    // but 0.5 differs from 80, which is 128/255 or about 0.502. A dash list of 0 stays distinct
    // from none, and a fixed colour context differs from an inherited one even when the fill does
    // not use currentColor.
    const Pair pairs[] = {
        {[](ElementStyle& s) { s.properties["opacity"] = "0.5"; },
         [](ElementStyle& s) { s.properties["opacity"] = "50%"; }, true, "0.5 and 50%"},
        {[](ElementStyle& s) { s.properties["stroke-width"] = "2"; },
         [](ElementStyle& s) { s.properties["stroke-width"] = "2.0"; }, true, "2 and 2.0"},
        {[](ElementStyle& s) { s.properties["stroke-width"] = "2"; },
         [](ElementStyle& s) { s.properties["stroke-width"] = "+2"; }, true, "2 and +2"},
        {[](ElementStyle& s) { s.fill.color = "#f00"; }, [](ElementStyle&) {}, true, "#f00 and #FF0000"},
        {[](ElementStyle& s) { s.fill.color = "rgba(255,0,0,1)"; }, [](ElementStyle&) {}, true, "rgba alpha 1"},
        {[](ElementStyle& s) { s.fill.color = "rgba(255,0,0,0.2)"; },
         [](ElementStyle& s) { s.fill.color = "#FF000033"; }, true, "rgba 0.2 and #FF000033"},
        {[](ElementStyle& s) { s.fill.color = "rgba(255,0,0,0.5)"; },
         [](ElementStyle& s) { s.fill.color = "#FF000080"; }, false, "rgba 0.5 and #FF000080"},
        {[](ElementStyle& s) { s.properties["stroke-dasharray"] = "4,2"; },
         [](ElementStyle& s) { s.properties["stroke-dasharray"] = "4.0, 2.0"; }, true, "dash forms"},
        {[](ElementStyle& s) { s.properties["stroke-dasharray"] = "none"; },
         [](ElementStyle& s) { s.properties["stroke-dasharray"] = "0"; }, false, "none and 0"},
        {[](ElementStyle& s) { s.colorContext = "#000000"; }, [](ElementStyle&) {}, false, "authored and inherited"},
        {[](ElementStyle& s) {
             // Assigning a fresh Paint first drops the solid red, so only the gradient fields set
             // here take part in the comparison.
             s.fill = Paint{};
             s.fill.kind = PaintKind::LinearGradient;
             s.fill.stops = {{"0", "#000", "1"}};
         },
         [](ElementStyle& s) {
             // Writes out the default x2 and spells the stop with percentages and a long colour;
             // all of these must reduce to the same key as the short form.
             s.fill = Paint{};
             s.fill.kind = PaintKind::LinearGradient;
             s.fill.coordinates = {{"x2", "100%"}};
             s.fill.stops = {{"0%", "#000000", "100%"}};
         },
         true, "default x2"},
        {[](ElementStyle& s) {
             // In user space a percentage refers to the viewport, whereas 0.5 is a length in user
             // units. The percentage therefore must not be turned into a fraction here, as it can
             // be for offsets and opacities.
             s.fill = Paint{};
             s.fill.kind = PaintKind::LinearGradient;
             s.fill.units = "userSpaceOnUse";
             s.fill.coordinates = {{"x1", "50%"}};
             s.fill.stops = {{"0", "#000", "1"}};
         },
         [](ElementStyle& s) {
             s.fill = Paint{};
             s.fill.kind = PaintKind::LinearGradient;
             s.fill.units = "userSpaceOnUse";
             s.fill.coordinates = {{"x1", "0.5"}};
             s.fill.stops = {{"0", "#000", "1"}};
         },
         false, "user-space percent"},
        {[](ElementStyle& s) {
             s.fill = Paint{};
             s.fill.kind = PaintKind::RadialGradient;
             s.fill.coordinates = {{"cx", "20%"}};
             s.fill.stops = {{"0", "#000", "1"}};
         },
         [](ElementStyle& s) {
             // The focal point falls back to the centre that was authored, not to the general 50%
             // default, so fx at 20% adds nothing new.
             s.fill = Paint{};
             s.fill.kind = PaintKind::RadialGradient;
             s.fill.coordinates = {{"cx", "20%"}, {"fx", "20%"}};
             s.fill.stops = {{"0", "#000", "1"}};
         },
         true, "fx defaults to cx"},
    };
    for (const Pair& p : pairs) {
        ElementStyle a = RedSolid(), b = RedSolid();
        p.a(a);
        p.b(b);
        EXPECT_EQ(KeyOf(a) == KeyOf(b), p.equal) << p.what;
    }
}

TEST(AddCapturedStyles, MergesNewAppearancesOnly)
{
    // The library starts with red at index 0, so the first new appearance lands at index 1.
    StyleLibrary library{"lib", "Lib", {RedSolid()}};
    ElementStyle blue = RedSolid();
    // The copy still carries the key red, which the library already uses. The new style therefore
    // has to get a generated key on its way in, while its name is kept.
    blue.fill.color = "#0000FF";
    blue.name = "Blue";
    // A different key and a short colour spelling do not make this a new style; matching goes by
    // appearance.
    ElementStyle sameRed = RedSolid();
    sameRed.key = "another";
    sameRed.fill.color = "#f00";
    AddCapturedStylesResult result;
    Diagnostic d;
    // The second blue finds the one added earlier in the same call, so it counts as present and
    // points to index 1. One added and two present account for the three inputs, with outcomes in
    // input order.
    ASSERT_TRUE(AddCapturedStyles(library, {blue, sameRed, blue}, result, d)) << d.message;
    EXPECT_EQ(result.addedCount, 1u);
    EXPECT_EQ(result.presentCount, 2u);
    ASSERT_EQ(result.library.styles.size(), 2u);
    EXPECT_EQ(result.library.styles[1].key, "style-captured-1") << "its key clashed with the red style's";
    EXPECT_EQ(result.library.styles[1].name, "Blue");
    ASSERT_EQ(result.outcomes.size(), 3u);
    EXPECT_EQ(result.outcomes[0].libraryIndex, 1u);
    EXPECT_FALSE(result.outcomes[0].alreadyPresent);
    EXPECT_EQ(result.outcomes[1].libraryIndex, 0u);
    EXPECT_TRUE(result.outcomes[1].alreadyPresent);
    EXPECT_EQ(result.outcomes[2].libraryIndex, 1u);
    EXPECT_TRUE(result.outcomes[2].alreadyPresent);

    // Feeds the merged library back in. Blue still has its original key red here, so it can be
    // recognised only by its look and not by the key generated before.
    AddCapturedStylesResult again;
    ASSERT_TRUE(AddCapturedStyles(result.library, {blue, sameRed}, again, d));
    EXPECT_EQ(again.addedCount, 0u) << "adding one selection twice adds nothing";
    EXPECT_EQ(again.library, result.library);
}

TEST(AddCapturedStyles, Limits)
{
    // Fills the library to 1024 styles, each with its own stroke width from 0 to 1023, so that no
    // two share an appearance.
    StyleLibrary full{"lib", "Lib", {}};
    for (int i = 0; i < 1024; ++i) {
        ElementStyle style = RedSolid();
        style.key = "k" + std::to_string(i);
        style.properties["stroke-width"] = std::to_string(i);
        full.styles.push_back(style);
    }
    AddCapturedStylesResult result;
    result.addedCount = 77;
    Diagnostic d;
    // 5.0 matches the stored width 5, so nothing has to be added and a full library still accepts
    // the request.
    ElementStyle present = RedSolid();
    present.properties["stroke-width"] = "5.0";
    EXPECT_TRUE(AddCapturedStyles(full, {present}, result, d)) << d.message;
    // Width 5000 lies outside the stored range and would be style 1025. The whole request is
    // refused, even though its other style is already present.
    ElementStyle fresh = RedSolid();
    fresh.properties["stroke-width"] = "5000";
    // Set again because the successful call above may have replaced it; the check below needs a
    // known value to show that the refusal wrote nothing.
    result.addedCount = 77;
    EXPECT_FALSE(AddCapturedStyles(full, {present, fresh}, result, d));
    EXPECT_EQ(d.code, "styles.library_limit");
    EXPECT_EQ(result.addedCount, 77u) << "a refusal leaves the result alone";
    // The limit on captured styles counts the inputs, not the distinct looks: these 1025 are
    // identical and would add just one style to the empty library.
    std::vector<ElementStyle> tooMany(1025, present);
    EXPECT_FALSE(AddCapturedStyles(StyleLibrary{"lib", "Lib", {}}, tooMany, result, d));
    EXPECT_EQ(d.code, "styles.capture_limit");
}

// Reads one 32-bit pixel. Rows are stride bytes apart, which may exceed four times the width, and
// memcpy avoids an unaligned or aliased read. The caller must keep x and y inside the bitmap, as
// nothing is checked here.
std::uint32_t PixelAt(const wxlunasvg::Bitmap& bitmap, int x, int y)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, bitmap.data() + y * bitmap.stride() + x * 4, 4);
    return pixel;
}

TEST(StylePreview, RedSolidPreviewAndRendering)
{
    std::string svg;
    Diagnostic d;
    ASSERT_TRUE(BuildPreviewSvg(RedSolid(), svg, d, "#333333")) << d.message;
    // The whole text is compared, so attribute order and the written-out defaults are part of the
    // contract. A solid fill needs no definitions, which leaves defs empty, and the fallback
    // colour goes on the root, where currentColor would pick it up.
    EXPECT_EQ(svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\" color=\"#333333\"><defs></defs>"
              "<path d=\"M8 8H32L40 16V40H8Z M18 20V30H30V20Z\" fill=\"#FF0000\" stroke=\"none\" fill-opacity=\"1\" "
              "fill-rule=\"nonzero\" opacity=\"1\" stroke-dasharray=\"none\" stroke-dashoffset=\"0\" "
              "stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"4\" stroke-opacity=\"1\" "
              "stroke-width=\"1\"/></svg>");
    auto document = wxlunasvg::Document::loadFromData(svg);
    ASSERT_TRUE(document);
    // The bitmap has the same size as the 48-unit viewBox, so path coordinates are also pixel
    // coordinates in the checks below.
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(48, 48);
    ASSERT_TRUE(bitmap.valid());
    // The body spans 8 to 40 and the hole starts at x 18, so (12, 30) is solid. The expected value
    // reads as alpha, red, green, blue from the high byte down.
    EXPECT_EQ(PixelAt(bitmap, 12, 30), 0xFFFF0000u) << "filled body";
    // Shifting by 24 leaves only the alpha. The hole runs the opposite way round to the outline,
    // so the windings cancel and it stays empty even under the nonzero rule.
    EXPECT_EQ(PixelAt(bitmap, 24, 25) >> 24, 0u) << "the hole stays open";
    // The cut runs from (32, 8) to (40, 16), where x minus y is 24. At (39, 9) the difference is
    // 30, which lies beyond the edge.
    EXPECT_EQ(PixelAt(bitmap, 39, 9) >> 24, 0u) << "the cut corner";

    // The fallback must be a valid colour even though this style never uses currentColor; a
    // refusal leaves the output string as it was.
    std::string untouched = "before";
    EXPECT_FALSE(BuildPreviewSvg(RedSolid(), untouched, d, "red"));
    EXPECT_EQ(d.code, "styles.preview_color");
    EXPECT_EQ(d.message, "Invalid preview fallback color.");
    EXPECT_EQ(untouched, "before");
}

TEST(StylePreview, GradientsAndColourContext)
{
    // Uses a gradient for both paints, so that each needs its own definition and id in one
    // document.
    ElementStyle style = RedSolid();
    style.fill = Paint{};
    style.fill.kind = PaintKind::LinearGradient;
    style.fill.coordinates = {{"x1", "0%"}};
    style.fill.transform = "rotate(1)";
    style.fill.stops = {{"0", "currentColor", "1"}};
    style.stroke.kind = PaintKind::RadialGradient;
    style.stroke.stops = {{"0", "#000", "1"}};
    // The style's own context takes precedence over the #333333 fallback passed below, so the
    // currentColor stop resolves to blue.
    style.colorContext = "#0000FF";
    std::string svg;
    Diagnostic d;
    ASSERT_TRUE(BuildPreviewSvg(style, svg, d, "#333333")) << d.message;
    EXPECT_NE(svg.find("color=\"#0000FF\""), std::string::npos);
    // Units, spread method and colour interpolation are written out although the style sets none
    // of them, whereas coordinates are copied just as authored, percentage included.
    EXPECT_NE(svg.find("<linearGradient id=\"preview-fill\" gradientUnits=\"objectBoundingBox\" spreadMethod=\"pad\" "
                       "color-interpolation=\"sRGB\" x1=\"0%\" gradientTransform=\"rotate(1)\"><stop offset=\"0\" "
                       "stop-color=\"currentColor\" stop-opacity=\"1\"/></linearGradient>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<radialGradient id=\"preview-stroke\""), std::string::npos);
    // The ids are fixed names, one for fill and one for stroke, and the path refers to them by
    // url.
    EXPECT_NE(svg.find("fill=\"url(#preview-fill)\" stroke=\"url(#preview-stroke)\""), std::string::npos);
    EXPECT_EQ(svg.find("x2="), std::string::npos) << "only authored coordinates are written";
}

}  // namespace

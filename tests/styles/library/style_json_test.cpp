// The JSON forms of a saved style and its paints, which scripts and agent
// tools read back: kinds by name, gradient texts as stored, properties as
// an object, and an absent authored colour as null.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "styles/library/StylePropertiesJson.h"

namespace {

using nlohmann::json;
using namespace swstyles;

// Most checks compare the complete object, so a member that does not belong to the kind fails the
// test as surely as a wrong value.
TEST(StyleJson, PaintsByKind)
{
    Paint none;
    EXPECT_EQ(PaintJson(none), json({{"kind", "none"}}));
    Paint solid;
    solid.kind = PaintKind::Solid;
    solid.color = "#abc";
    EXPECT_EQ(PaintJson(solid), json({{"kind", "solid"}, {"color", "#abc"}}));
    Paint current;
    current.kind = PaintKind::CurrentColor;
    // A colour left in a currentColor paint is not written, since readers would otherwise see two
    // conflicting answers.
    current.color = "ignored";
    EXPECT_EQ(PaintJson(current), json({{"kind", "currentColor"}}));

    Paint radial;
    radial.kind = PaintKind::RadialGradient;
    radial.units = "userSpaceOnUse";
    radial.spread = "reflect";
    radial.interpolation = "linearRGB";
    radial.transform = "rotate(45)";
    radial.coordinates = {{"cx", "50%"}, {"r", ".5"}};
    // Offsets and opacities are texts and stay so in the output: "100%" is not turned into 1, nor
    // "0.25" into a number.
    radial.stops = {{"0", "currentColor", "1"}, {"100%", "#FF0000", "0.25"}};
    const json gradient = PaintJson(radial);
    EXPECT_EQ(gradient["kind"], "radialGradient");
    // Gradient details sit in their own nested object, and the top level has no colour.
    EXPECT_FALSE(gradient.contains("color"));
    EXPECT_EQ(gradient["gradient"],
              json({{"units", "userSpaceOnUse"},
                    {"spread", "reflect"},
                    {"interpolation", "linearRGB"},
                    {"transform", "rotate(45)"},
                    {"coordinates", {{"cx", "50%"}, {"r", ".5"}}},
                    {"stops",
                     {{{"offset", "0"}, {"color", "currentColor"}, {"opacity", "1"}},
                      {{"offset", "100%"}, {"color", "#FF0000"}, {"opacity", "0.25"}}}}}));
    radial.kind = PaintKind::LinearGradient;
    radial.coordinates.clear();
    // Without coordinates the member is still present as an empty object and not null, so scripts
    // can iterate over it unchecked.
    EXPECT_EQ(PaintJson(radial)["gradient"]["coordinates"], json::object());
}

// First a style with little more than a fill, then the same one with changed properties and a
// colour context, to show which members are always present.
TEST(StyleJson, StyleMembers)
{
    ElementStyle style;
    style.key = "ink";
    style.name = "Ink";
    style.fill.kind = PaintKind::Solid;
    style.fill.color = "red";
    const json plain = StylePropertiesJson(style);
    EXPECT_EQ(plain["style_key"], "ink");
    EXPECT_EQ(plain["name"], "Ink");
    EXPECT_EQ(plain["fill"]["color"], "red");
    EXPECT_EQ(plain["stroke"], json({{"kind", "none"}}));
    // A new style holds the ten appearance properties at their defaults.
    EXPECT_TRUE(plain["properties"].is_object());
    EXPECT_EQ(plain["properties"].size(), style.properties.size());
    EXPECT_EQ(plain["properties"]["stroke-linejoin"], "miter");
    // The member exists even without a colour context, so readers test for null and not for a
    // missing name.
    EXPECT_TRUE(plain["authoredColor"].is_null());

    style.properties["stroke-width"] = "2";
    style.properties["opacity"] = "50%";
    style.colorContext = "#123456";
    const json full = StylePropertiesJson(style);
    EXPECT_EQ(full["properties"]["opacity"], "50%");
    EXPECT_EQ(full["properties"]["stroke-width"], "2");
    EXPECT_EQ(full["authoredColor"], "#123456");
}

}  // namespace

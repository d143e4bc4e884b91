// Saved styles applied to the drawing defaults, option changes merged into
// the live style, the capture signature and new elements taking the style.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/library/DefaultsStyling.h"
#include "styles/library/support/StyleIcon.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"

namespace {

using namespace swstyles;
using DefaultsIcon = swstyles::testing::StyleIcon;
using swstyles::testing::IconSvg;

// Key and name are equal and differ between styles, so a test can tell from the key which style's
// identity survived.
ElementStyle Named(const std::string& key)
{
    ElementStyle style;
    style.key = key;
    style.name = key;
    return style;
}

Paint Solid(const std::string& color)
{
    Paint paint;
    paint.kind = PaintKind::Solid;
    paint.color = color;
    return paint;
}

Paint Gradient()
{
    Paint paint;
    paint.kind = PaintKind::LinearGradient;
    paint.stops = {{"0", "#FF0000", "1"}, {"1", "#0000FF", "1"}};
    return paint;
}

// DrawingDefaults goes on reading the options it was given, so tests change options directly and
// then sync. The options must be declared first to exist when defaults is constructed.
struct Defaults {
    DrawingOptions options;
    DrawingDefaults defaults{options};
};

// Mode 0 replaces the whole live style. The comparison covers key and name as well, so the result
// is the chosen style and not the base with a new look.
TEST(DefaultsStyling, CompleteApplicationTakesKeyAndName)
{
    Defaults d;
    ElementStyle style = Named("chosen");
    style.fill = Gradient();
    Diagnostic diagnostic;
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, style, 0, d.defaults.BuildStyle(), diagnostic))
        << diagnostic.message;
    ASSERT_TRUE(d.defaults.HasLiveStyle());
    EXPECT_EQ(*d.defaults.LiveStyle(), style);
}

TEST(DefaultsStyling, PartialColourConflict)
{
    Defaults d;
    ElementStyle base = Named("base");
    // The stroke follows the color context, and base has none. That sets up the clash with the
    // green style, which brings its own.
    base.stroke.kind = PaintKind::CurrentColor;
    Diagnostic diagnostic;
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, base, 0, base, diagnostic)) << diagnostic.message;
    const auto before = d.defaults.LiveStyle();

    ElementStyle green = Named("green");
    green.fill = Solid("#00FF00");
    green.colorContext = "#00FF00";
    // Mode 1 takes the fill but would bring the context #00FF00 with it, and the currentColor
    // stroke would turn green without being asked for.
    EXPECT_FALSE(ApplyStyleToDrawingDefaults(d.defaults, green, 1, base, diagnostic));
    EXPECT_EQ(diagnostic.code, "styles.partial_color_conflict");
    // Compares handles, not contents: a refusal must not even install an equal copy.
    EXPECT_EQ(d.defaults.LiveStyle(), before);

    // Now the live context is the same green in another spelling, so applying the fill leaves the
    // stroke's colour as it was. The fill is taken, and the key stays that of base.
    base.colorContext = "#0f0";
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, base, 0, base, diagnostic)) << diagnostic.message;
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, green, 1, base, diagnostic)) << diagnostic.message;
    EXPECT_EQ(d.defaults.LiveStyle()->fill, Solid("#00FF00"));
    EXPECT_EQ(d.defaults.LiveStyle()->key, "base");
    EXPECT_EQ(d.defaults.LiveStyle()->stroke.kind, PaintKind::CurrentColor);
}

TEST(DefaultsStyling, RefusedStyleLeavesTheLiveStyle)
{
    Defaults d;
    ElementStyle base = Named("base");
    Diagnostic diagnostic;
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, base, 0, base, diagnostic));
    const auto before = d.defaults.LiveStyle();
    ElementStyle bad = Named("bad");
    bad.fill = Gradient();
    // The linearRGB interpolation makes this gradient one that the defaults refuse.
    bad.fill.interpolation = "linearRGB";
    EXPECT_FALSE(ApplyStyleToDrawingDefaults(d.defaults, bad, 0, base, diagnostic));
    EXPECT_FALSE(diagnostic.code.empty());
    EXPECT_EQ(d.defaults.LiveStyle(), before);
    EXPECT_FALSE(ApplyStyleToDrawingDefaults(d.defaults, base, 3, base, diagnostic));
    EXPECT_EQ(diagnostic.code, "styles.invalid_mode");
}

TEST(DefaultsStyling, OptionChangesMergeByAppearance)
{
    Defaults d;
    LibraryDrawingServices services;
    d.defaults.SetServices(&services);
    // Records the current options as the state that later changes are measured against. It has to
    // come before the option change, or Sync would have no earlier state to compare with.
    d.defaults.Store();
    ElementStyle live = d.defaults.StoredStyle();
    live.fill = Gradient();
    live.properties["stroke-miterlimit"] = "9";
    d.defaults.InstallLiveStyle(live);

    d.options.strokeWidth = 3;
    // The options still hold their own fill, not the gradient. Just the named property moves into
    // the live style, so the gradient and the miter limit survive.
    d.defaults.Sync(std::string("stroke-width"));
    ASSERT_TRUE(d.defaults.HasLiveStyle());
    EXPECT_EQ(d.defaults.LiveStyle()->fill, Gradient());
    EXPECT_EQ(d.defaults.LiveStyle()->properties.at("stroke-width"), "3");
    EXPECT_EQ(d.defaults.LiveStyle()->properties.at("stroke-miterlimit"), "9");

    // A fill written another way but looking the same is no change.
    ElementStyle options = d.defaults.StoredStyle();
    ElementStyle previous = options;
    EXPECT_FALSE(PaintsDifferInAppearance(Solid("#f00"), Solid("#FF0000")));
    EXPECT_TRUE(PaintsDifferInAppearance(Solid("#f00"), Solid("#00F")));
    EXPECT_TRUE(ColorContextsEquivalent(std::string("#0f0"), std::string("#00FF00")));
    // A missing context equals another missing one but not a set one, whatever its colour.
    EXPECT_FALSE(ColorContextsEquivalent(std::string("#0f0"), std::nullopt));
    EXPECT_TRUE(ColorContextsEquivalent(std::nullopt, std::nullopt));

    // The name stroke-dash stands for the dash properties, so the new stroke-dasharray is taken.
    // The fill in options is the stored one and counts as unchanged, so the live gradient stays.
    options.properties["stroke-dasharray"] = "1 2";
    MergeDrawingOptionsIntoDefaults(d.defaults, options, "stroke-dash");
    EXPECT_EQ(d.defaults.LiveStyle()->properties.at("stroke-dasharray"), "1 2");
    EXPECT_EQ(d.defaults.LiveStyle()->fill, Gradient());
}

// A line has no area to fill, so this style, with a red fill, no stroke and width 0, would draw
// nothing. The line therefore gets a black stroke of width 1 and no fill. The 1 is written on the
// line itself, which keeps the group's width of 5 from being inherited.
TEST(DefaultsStyling, NewLineGetsAVisibleStroke)
{
    DefaultsIcon icon(IconSvg("<g stroke-width=\"5\"><line id=\"l\" x2=\"4\" y2=\"4\"/></g><rect id=\"r\" width=\"1\" height=\"1\"/>"));
    ElementStyle style = Named("s");
    style.fill = Solid("#FF0000");
    style.properties["stroke-width"] = "0";
    std::unique_ptr<sw::Command> command;
    Diagnostic diagnostic;
    StyleSourceContext context{icon.document.get(), nullptr, nullptr};
    ASSERT_TRUE(ApplyDefaultsToNewElement(context, icon.Get("l").element(), style, true, command, diagnostic))
        << diagnostic.message;
    ASSERT_TRUE(command);
    command->execute();
    EXPECT_EQ(icon.Get("l").getAttribute("stroke"), "#000000");
    EXPECT_EQ(icon.Get("l").getAttribute("fill"), "none");
    EXPECT_EQ(icon.Get("l").getAttribute("stroke-width"), "1");
    command->undo();
    EXPECT_EQ(icon.Get("l").getAttribute("stroke"), "");

    // The rect passes false where the line passed true and keeps the style's fill. The command
    // pointer is reused, which is fine as the line's command has already been undone.
    ASSERT_TRUE(ApplyDefaultsToNewElement(context, icon.Get("r").element(), style, false, command, diagnostic));
    command->execute();
    EXPECT_EQ(icon.Get("r").getAttribute("fill"), "#FF0000");
}

TEST(DefaultsStyling, SignatureBoundsAndReferences)
{
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<g>";
    deep += "<rect id=\"deep\" width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 200; ++i)
        deep += "</g>";
    DefaultsIcon tall(IconSvg(deep));
    // Makes sure the rect was found. Otherwise the missing signature below could come from a null
    // element and not from the 200 nested groups.
    ASSERT_TRUE(tall.Get("deep"));
    EXPECT_FALSE(AppearanceSourceSignature(*tall.document, tall.Get("deep").element(), ""));

    // The rect refers to a, and a takes its stops from b. The signature has to follow both steps,
    // and the quotes inside url(), to notice a change in the stop.
    DefaultsIcon icon(IconSvg("<defs><linearGradient id=\"a\" href=\"#b\"/><linearGradient id=\"b\">"
                              "<stop id=\"s\" offset=\"0\" stop-color=\"red\"/></linearGradient></defs>"
                              "<rect id=\"r\" fill=\"url('#a')\" width=\"1\" height=\"1\"/>"));
    const auto before = AppearanceSourceSignature(*icon.document, icon.Get("r").element(), "red");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->rfind("red:fill:", 0), 0u);
    // The stop is no ancestor of the rect and the rect's own attributes stay the same, so just the
    // followed references can make the signature differ.
    icon.Get("s").element()->setAttribute("stop-color", "blue");
    const auto after = AppearanceSourceSignature(*icon.document, icon.Get("r").element(), "red");
    ASSERT_TRUE(after);
    EXPECT_NE(*before, *after);
    // The last argument is part of the signature too: the same document and shape give another
    // text for blue than for red.
    EXPECT_NE(*after, *AppearanceSourceSignature(*icon.document, icon.Get("r").element(), "blue"));
}

TEST(DefaultsStyling, LibraryServicesCaptureTheSelectedShape)
{
    DefaultsIcon icon(IconSvg("<rect id=\"r\" fill=\"#00f\" stroke=\"red\" width=\"1\" height=\"1\"/>"));
    // The services get their context through this lookup. A document it does not know yields an
    // empty context.
    LibraryDrawingServices services([&icon](const void* document) {
        return document == icon.document.get() ? icon.Context() : StyleSourceContext();
    });
    Defaults d;
    d.defaults.SetServices(&services);
    // A live style has to exist before a capture, because without one nothing is captured.
    ElementStyle start = Named("start");
    Diagnostic diagnostic;
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, start, 0, start, diagnostic));
    CaptureTarget target{icon.document.get(), icon.Get("r").element(), 1, "rect"};
    d.defaults.CaptureFromSelection(target);
    ASSERT_TRUE(d.defaults.HasLiveStyle());
    // The captured look comes under the defaults' own key and not under start, and its colours are
    // normalised: #00f becomes #0000FF.
    EXPECT_EQ(d.defaults.LiveStyle()->key, "drawing-defaults");
    EXPECT_EQ(d.defaults.LiveStyle()->fill, Solid("#0000FF"));
    EXPECT_EQ(d.defaults.LiveStyle()->stroke, Solid("#FF0000"));
}

// Without a signature a later change of the shape could not be noticed, so the live style is
// dropped instead of being kept for a shape it may no longer match.
TEST(DefaultsStyling, ShapeTooDeepForASignatureClearsTheLiveStyle)
{
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<g>";
    deep += "<rect id=\"deep\" width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 200; ++i)
        deep += "</g>";
    DefaultsIcon icon(IconSvg(deep));
    LibraryDrawingServices services([&icon](const void*) { return icon.Context(); });
    Defaults d;
    d.defaults.SetServices(&services);
    ElementStyle start = Named("start");
    Diagnostic diagnostic;
    ASSERT_TRUE(ApplyStyleToDrawingDefaults(d.defaults, start, 0, start, diagnostic));
    d.defaults.CaptureFromSelection(CaptureTarget{icon.document.get(), icon.Get("deep").element(), 1, "rect"});
    EXPECT_FALSE(d.defaults.HasLiveStyle());
}

}  // namespace

// Applying a style to artwork: the plan, the gradients it creates and the
// undoable command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "styles/library/ApplyStyle.h"
#include "styles/library/support/StyleIcon.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"

namespace {

using namespace swstyles;
using ApplyIcon = swstyles::testing::StyleIcon;
using swstyles::testing::IconSvg;

// Each stop holds offset, colour and opacity as text. The second stop's colour is a parameter so
// that a test can pass currentColor, which makes the gradient depend on the element it paints. The
// stroke stays at its default.
ElementStyle GradientStyle(const std::string& secondStop = "#0000FF")
{
    ElementStyle style;
    style.key = "grad";
    style.name = "Gradient";
    style.fill.kind = PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#FF0000", "1"}, {"1", secondStop, "1"}};
    return style;
}

// Looks the ids up in the order given, which becomes the target order handed to PrepareApplyStyle.
// The pointers are borrowed from the icon's document, so the icon has to outlive them.
std::vector<wxlunasvg::SVGElement*> Select(const ApplyIcon& icon, std::initializer_list<const char*> ids)
{
    std::vector<wxlunasvg::SVGElement*> out;
    for (const char* id : ids)
        out.push_back(icon.Get(id).element());
    return out;
}

// Collects the out parameters of one preparation. ok and command are separate answers: ok with a
// null command means the artwork already looks like the style, while a refusal leaves ok false and
// command null.
struct Prepared {
    std::unique_ptr<sw::Command> command;
    std::uint64_t count = 0;
    Diagnostic diagnostic;
    bool ok = false;
};

// Prepares without executing, so a test can look at the result first and run the command itself.
// The mode travels as a plain integer, which lets a test send a value that ApplyMode does not
// name.
Prepared Prepare(const ApplyIcon& icon, std::initializer_list<const char*> ids, const ElementStyle& style,
                 ApplyMode mode = ApplyMode::Complete, const ReservedIds& reserved = {})
{
    Prepared p;
    p.ok = PrepareApplyStyle(icon.Context(), Select(icon, ids), style, static_cast<std::uint32_t>(mode), p.command,
                             p.count, p.diagnostic, {}, {}, reserved);
    return p;
}

// Looks at the root's direct children alone, in document order. A gradient put into a nested defs
// element would not be found, so the size checks also test where the command places its gradients.
std::vector<const wxlunasvg::SVGElement*> RootGradients(const ApplyIcon& icon)
{
    std::vector<const wxlunasvg::SVGElement*> out;
    for (const wxlunasvg::SVGNode* node : icon.document->rootElement()->children())
        if (node->isElement() && static_cast<const wxlunasvg::SVGElement*>(node)->id() ==
                                     wxlunasvg::ElementID::LinearGradient)
            out.push_back(static_cast<const wxlunasvg::SVGElement*>(node));
    return out;
}

const std::string kTwoRects = "<rect id=\"a\" width=\"1\" height=\"1\"/><rect id=\"b\" width=\"2\" height=\"2\"/>";

// Neither stop uses currentColor, so the gradient looks the same on both rects and one element can
// serve them both.
TEST(ApplyStyle, SharedGradientGoesAtTheEndOfTheRoot)
{
    ApplyIcon icon(IconSvg(kTwoRects));
    Prepared p = Prepare(icon, {"a", "b"}, GradientStyle());
    ASSERT_TRUE(p.ok) << p.diagnostic.message;
    EXPECT_EQ(p.count, 2u);
    ASSERT_TRUE(p.command);
    p.command->execute();
    const auto gradients = RootGradients(icon);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0]->getAttribute(wxlunasvg::PropertyID::Id), "sw-style-gradient-1");
    EXPECT_EQ(icon.document->rootElement()->lastChild(), gradients[0]);
    EXPECT_EQ(icon.Get("a").getAttribute("fill"), "url(#sw-style-gradient-1)");
    EXPECT_EQ(icon.Get("b").getAttribute("fill"), "url(#sw-style-gradient-1)");
    // The id lookup has to agree with the tree. Execute must register the new gradient and undo
    // must remove it again, or references would resolve to an element that is no longer in the
    // document.
    EXPECT_EQ(icon.Get("sw-style-gradient-1").element(), gradients[0]);

    // Execute, undo and execute again: one copy with the same id.
    p.command->undo();
    EXPECT_TRUE(RootGradients(icon).empty());
    EXPECT_FALSE(icon.Get("sw-style-gradient-1"));
    EXPECT_EQ(icon.Get("a").getAttribute("fill"), "");
    p.command->execute();
    ASSERT_EQ(RootGradients(icon).size(), 1u);
    EXPECT_EQ(RootGradients(icon)[0]->getAttribute(wxlunasvg::PropertyID::Id), "sw-style-gradient-1");
}

// A currentColor stop takes its colour from the element it is used on. The two rects have
// different color values, so one shared gradient could not be right for both. Each copy carries
// its target's colour in its own color attribute, normalised: red becomes #FF0000 and #00f becomes
// #0000FF.
TEST(ApplyStyle, CurrentColorStopsMakeOneGradientPerTarget)
{
    ApplyIcon icon(IconSvg("<rect id=\"a\" color=\"red\" width=\"1\" height=\"1\"/>"
                           "<rect id=\"b\" color=\"#00f\" width=\"2\" height=\"2\"/>"));
    Prepared p = Prepare(icon, {"a", "b"}, GradientStyle("currentColor"));
    ASSERT_TRUE(p.ok) << p.diagnostic.message;
    p.command->execute();
    const auto gradients = RootGradients(icon);
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0]->getAttribute(wxlunasvg::PropertyID::Id), "sw-style-gradient-1");
    EXPECT_EQ(gradients[0]->getAttribute(wxlunasvg::PropertyID::Color), "#FF0000");
    EXPECT_EQ(gradients[1]->getAttribute(wxlunasvg::PropertyID::Id), "sw-style-gradient-2");
    EXPECT_EQ(gradients[1]->getAttribute(wxlunasvg::PropertyID::Color), "#0000FF");
    EXPECT_EQ(icon.Get("b").getAttribute("fill"), "url(#sw-style-gradient-2)");
}

TEST(ApplyStyle, TakenIdsAreSkipped)
{
    // The id is held by a g element, not by a gradient, and still counts as taken, so numbering
    // moves on to 2.
    ApplyIcon icon(IconSvg(kTwoRects + "<g id=\"sw-style-gradient-1\"/>"));
    Prepared p = Prepare(icon, {"a"}, GradientStyle());
    ASSERT_TRUE(p.ok);
    p.command->execute();
    EXPECT_EQ(icon.Get("a").getAttribute("fill"), "url(#sw-style-gradient-2)");

    // Here the document itself does not contain the id. It is skipped purely because the caller
    // passed it in the reserved set.
    ApplyIcon shared(IconSvg(kTwoRects));
    Prepared q = Prepare(shared, {"a"}, GradientStyle(), ApplyMode::Complete, {"sw-style-gradient-1"});
    ASSERT_TRUE(q.ok);
    q.command->execute();
    EXPECT_EQ(shared.Get("a").getAttribute("fill"), "url(#sw-style-gradient-2)");
}

TEST(ApplyStyle, Refusals)
{
    // The radial gradient with an fr entry sits in the stroke, while its case below applies with
    // mode Fill. It is refused all the same, so the stroke is checked even when just the fill is
    // asked for.
    ElementStyle focalStroke;
    focalStroke.key = "s";
    focalStroke.name = "S";
    focalStroke.stroke = GradientStyle().fill;
    focalStroke.stroke.kind = PaintKind::RadialGradient;
    focalStroke.stroke.coordinates["fr"] = "0.5";
    ElementStyle red;
    red.key = "r";
    red.name = "R";
    red.fill.kind = PaintKind::Solid;
    red.fill.color = "#FF0000";
    // A stored color context is written to the target's color attribute. With mode Fill that would
    // also recolour a stroke that uses currentColor, which is the conflict tested on the rect cc.
    red.colorContext = "#FF0000";

    ApplyIcon icon(IconSvg(kTwoRects + "<rect id=\"cc\" stroke=\"currentColor\" width=\"1\" height=\"1\"/>"
                                       "<g id=\"withText\"><rect width=\"1\" height=\"1\"/><text>t</text></g>"));
    struct Case {
        const char* id;
        ElementStyle style;
        ApplyMode mode;
        std::string code;
    } cases[] = {
        {"a", focalStroke, ApplyMode::Fill, "styles.gradient_unsupported"},
        {"cc", red, ApplyMode::Fill, "styles.partial_color_conflict"},
        {"withText", red, ApplyMode::Complete, "styles.unsupported_target"},
    };
    // The cases share one icon. That works because a refused preparation hands back no command, so
    // nothing changes the artwork between them.
    for (const Case& c : cases) {
        Prepared p = Prepare(icon, {c.id}, c.style, c.mode);
        EXPECT_FALSE(p.ok) << c.code;
        EXPECT_EQ(p.diagnostic.code, c.code);
        EXPECT_FALSE(p.command);
    }
    Prepared conflict = Prepare(icon, {"cc"}, red, ApplyMode::Fill);
    EXPECT_EQ(conflict.diagnostic.message,
              "The stored color context would also change the other currentColor paint. Use Complete appearance "
              "instead.");
    Prepared badMode = Prepare(icon, {"a"}, red, static_cast<ApplyMode>(3));
    EXPECT_EQ(badMode.diagnostic.code, "styles.invalid_mode");

    // Follows the advice in the message above: Complete replaces the stroke too, so no
    // currentColor paint is left that the new color value could disturb.
    Prepared complete = Prepare(icon, {"cc"}, red, ApplyMode::Complete);
    ASSERT_TRUE(complete.ok) << complete.diagnostic.message;
    complete.command->execute();
    EXPECT_EQ(icon.Get("cc").getAttribute("color"), "#FF0000");
}

// Colours compare by value, so red, #f00, #F00 and #FF0000 are the same and nothing needs writing.
// The rect a is reached twice, through the group g and directly, but counts once: a and b give 2.
// A caller must test the command before executing it.
TEST(ApplyStyle, UnchangedAppearanceGivesNoCommand)
{
    ApplyIcon icon(IconSvg("<g id=\"g\"><rect id=\"a\" fill=\"#f00\" color=\"red\" width=\"1\" height=\"1\"/>"
                           "<rect id=\"b\" fill=\"red\" color=\"#FF0000\" width=\"1\" height=\"1\"/></g>"));
    ElementStyle red;
    red.key = "r";
    red.name = "R";
    red.fill.kind = PaintKind::Solid;
    red.fill.color = "#FF0000";
    red.colorContext = "#F00";
    Prepared p = Prepare(icon, {"g", "a"}, red);
    ASSERT_TRUE(p.ok) << p.diagnostic.message;
    EXPECT_EQ(p.count, 2u);
    EXPECT_FALSE(p.command);
}

TEST(ApplyStyle, InlineStyleLosesOnlyTheOverriddenDeclarations)
{
    ApplyIcon icon(IconSvg("<rect id=\"a\" style=\"fill:red;stroke:blue\" stroke-width=\"2\" width=\"1\" "
                           "height=\"1\"/>"));
    // Undo has to bring back the exact attribute list, including order and specificity, and not
    // just the same look. Specificity tells an inline declaration from a plain attribute, so a
    // value restored with another one could win or lose against its neighbours differently.
    const wxlunasvg::AttributeList before = icon.Get("a").element()->attributes();
    ElementStyle green;
    green.key = "g";
    green.name = "G";
    green.fill.kind = PaintKind::Solid;
    green.fill.color = "#00FF00";
    Prepared p = Prepare(icon, {"a"}, green, ApplyMode::Fill);
    ASSERT_TRUE(p.ok) << p.diagnostic.message;
    p.command->execute();
    EXPECT_EQ(icon.Get("a").getAttribute("stroke"), "blue");
    EXPECT_EQ(icon.Get("a").getAttribute("fill"), "#00FF00");
    EXPECT_EQ(icon.Get("a").getAttribute("stroke-width"), "2");
    p.command->undo();
    EXPECT_EQ(icon.Get("a").getAttribute("fill"), "red");
    EXPECT_EQ(icon.Get("a").getAttribute("stroke"), "blue");
    const wxlunasvg::AttributeList after = icon.Get("a").element()->attributes();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].value, before[i].value);
        EXPECT_EQ(after[i].specificity, before[i].specificity);
    }
}

TEST(ApplyStyle, StripInlineDeclarations)
{
    // A removal runs from the start of the declaration through its semicolon and leaves the other
    // bytes alone. Here "fill: red;" goes and the space before stroke stays.
    EXPECT_EQ(StripInlineDeclarations("fill: red; stroke:blue", {"fill"}), " stroke:blue");
    EXPECT_EQ(StripInlineDeclarations("stroke:blue;fill:red", {"fill"}), "stroke:blue;");
    EXPECT_EQ(StripInlineDeclarations("stroke:blue;fill:red;", {"fill"}), "stroke:blue;");
    // The name matches without regard to case or surrounding spaces. Cutting " FILL :red;" leaves
    // ";x": the empty declaration and the piece without a colon are kept as they were.
    EXPECT_EQ(StripInlineDeclarations(" FILL :red;;x", {"fill"}), ";x");
    EXPECT_EQ(StripInlineDeclarations("", {"fill"}), "");
}

TEST(ApplyStyle, PaintsCompareByValue)
{
    Paint a = GradientStyle().fill;
    Paint b = a;
    // x2 is absent in a and "100%" is its default in SVG, so writing it out changes nothing. The
    // same goes for red against #FF0000.
    b.coordinates["x2"] = "100%";
    b.stops[0].color = "red";
    EXPECT_TRUE(PaintsEqual(a, b));
    // Offsets are stricter than colours: "0%" counts as different from "0".
    b.stops[0].offset = "0%";
    EXPECT_FALSE(PaintsEqual(a, b));
    EXPECT_TRUE(PaintUsesCurrentColor(GradientStyle("currentColor").fill));
    EXPECT_FALSE(PaintUsesCurrentColor(a));
}

}  // namespace

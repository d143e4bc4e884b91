// Text outlines with the drawing defaults: the SVG built for them and the
// gradients moved into the document when it is pasted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/library/TextDefaults.h"
#include "styles/library/support/StyleIcon.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"

namespace {

using namespace swstyles;
using TextIcon = swstyles::testing::StyleIcon;
using swstyles::testing::IconSvg;

// Follows text from glyph outlines into a document: ApplyDefaultsToText builds an SVG from a style
// and path strings, then PrepareDrawingResources renames that SVG's gradients and yields a command
// that adds them to the target. The tests cover both halves with their refusals, and end with the
// colour ResolveInsertionColorContext finds for an insertion point. The style built here pairs a
// linear fill with a radial stroke, so the two gradients can still be told apart by element type
// once their ids have changed.
ElementStyle TwoGradients()
{
    ElementStyle style;
    style.key = "t";
    style.name = "T";
    style.fill.kind = PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#FF0000", "1"}, {"1", "#0000FF", "1"}};
    style.stroke.kind = PaintKind::RadialGradient;
    style.stroke.stops = {{"0", "#00FF00", "1"}};
    return style;
}

TEST(TextDefaults, SvgCarriesTheStyleAndItsGradients)
{
    std::string svg;
    Diagnostic d;
    ASSERT_TRUE(ApplyDefaultsToText(TwoGradients(), {"M0 0H4V4Z", "", "M5 5H6V6Z"}, "10", "12", svg, d))
        << d.message;
    EXPECT_NE(svg.find("viewBox=\"0 0 10 12\""), std::string::npos) << svg;
    // A missing <defs> yields npos, the largest value, so this comparison fails in that case too.
    EXPECT_LT(svg.find("<defs>"), svg.find("<linearGradient id=\"sw-style-gradient-1\"")) << svg;
    EXPECT_NE(svg.find("<radialGradient id=\"sw-style-gradient-2\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"url(#sw-style-gradient-1)\" stroke=\"url(#sw-style-gradient-2)\""),
              std::string::npos)
        << svg;
    // The second of the three paths is empty and must be dropped, not written as a path element
    // without data.
    EXPECT_EQ(svg.find("<path d=\"\""), std::string::npos);

    ElementStyle solid;
    solid.key = "s";
    solid.name = "S";
    solid.fill.kind = PaintKind::Solid;
    solid.fill.color = "#12AB34";
    // A list holding one empty path is accepted; only the list without entries below is refused.
    // The string still holds the gradient SVG, so the call must replace its contents for the <defs
    // check to pass.
    ASSERT_TRUE(ApplyDefaultsToText(solid, {""}, "1", "1", svg, d));
    EXPECT_EQ(svg.find("<defs"), std::string::npos);
    EXPECT_NE(svg.find("<g fill=\"#12AB34\" stroke=\"none\""), std::string::npos) << svg;

    EXPECT_FALSE(ApplyDefaultsToText(solid, {}, "1", "1", svg, d));
    EXPECT_EQ(d.message, "There are no glyph paths to create.");
}

TEST(TextDefaults, PastedGradientsTakeFreshIdsAndUndo)
{
    std::string svg;
    Diagnostic d;
    ASSERT_TRUE(ApplyDefaultsToText(TwoGradients(), {"M0 0H4V4Z"}, "10", "10", svg, d));
    auto content = wxlunasvg::Document::loadFromData(svg);
    ASSERT_TRUE(content);
    TextIcon target(IconSvg("<rect id=\"r\" width=\"1\" height=\"1\"/>"));
    std::unique_ptr<sw::Command> command;
    ASSERT_TRUE(PrepareDrawingResources(*target.document, *content, command, d)) << d.message;
    ASSERT_TRUE(command);
    const wxlunasvg::SVGElement* group = nullptr;
    for (const wxlunasvg::SVGElement* e : ListDocumentElements(*content))
        if (e->id() == wxlunasvg::ElementID::G)
            group = e;
    ASSERT_TRUE(group);
    // The references in the content are already rewritten before the command runs. Numbers do not
    // follow the old ids: the stroke, gradient 2 in the generated SVG, becomes paint 1, and the
    // fill becomes paint 2.
    EXPECT_EQ(group->getAttribute(wxlunasvg::PropertyID::Stroke), "url(#swtext-paint-1)");
    EXPECT_EQ(group->getAttribute(wxlunasvg::PropertyID::Fill), "url(#swtext-paint-2)");

    command->execute();
    ASSERT_TRUE(target.Get("swtext-paint-1"));
    ASSERT_TRUE(target.Get("swtext-paint-2"));
    EXPECT_EQ(target.Get("swtext-paint-1").element()->id(), wxlunasvg::ElementID::RadialGradient);
    // The fill gradient ends up as a direct child of the root, after the existing rectangle.
    EXPECT_EQ(target.document->rootElement()->lastChild(), target.Get("swtext-paint-2").element());
    command->undo();
    EXPECT_FALSE(target.Get("swtext-paint-1"));
    EXPECT_FALSE(target.Get("swtext-paint-2"));
    // Running the command again after undo must bring the gradients back, so it cannot give them
    // up when it is undone.
    command->execute();
    EXPECT_TRUE(target.Get("swtext-paint-2"));
}

TEST(TextDefaults, ResourceIdsAndRefusals)
{
    // The rectangle already holds the first id, so the gradient must take number 2. An id counts
    // as taken whatever kind of element carries it.
    TextIcon target(IconSvg("<rect id=\"swtext-paint-1\" width=\"1\" height=\"1\"/>"));
    auto quoted = wxlunasvg::Document::loadFromData(
        IconSvg("<defs><linearGradient id=\"g\"><stop/></linearGradient></defs><path fill=\"url('#g')\" d=\"M0 0\"/>"));
    std::unique_ptr<sw::Command> command;
    Diagnostic d;
    ASSERT_TRUE(PrepareDrawingResources(*target.document, *quoted, command, d));
    const auto elements = ListDocumentElements(*quoted);
    // Without this flag the test would pass unnoticed if the content had no path element to check.
    bool found = false;
    for (const wxlunasvg::SVGElement* e : elements)
        if (e->id() == wxlunasvg::ElementID::Path) {
            EXPECT_EQ(e->getAttribute(wxlunasvg::PropertyID::Fill), "url('#swtext-paint-2')");
            found = true;
        }
    EXPECT_TRUE(found);

    // The first two bodies take their appearance from a class or a style element, which would not
    // travel with the pasted shapes. The last two have gradients whose ids are duplicated or
    // absent, so a reference could not be mapped to one new id.
    struct Case {
        std::string body;
        std::string message;
    } cases[] = {
        {"<g class=\"a\"><path d=\"M0 0\"/></g>",
         "Exact Text insertion accepts self-contained appearance, not embedded style bindings."},
        {"<style>path{fill:red}</style><path d=\"M0 0\"/>",
         "Exact Text insertion accepts self-contained appearance, not embedded style bindings."},
        {"<linearGradient id=\"g\"/><radialGradient id=\"g\"/>",
         "Text paint resources require unique local identifiers."},
        {"<linearGradient/>", "Text paint resources require unique local identifiers."},
    };
    for (const Case& c : cases) {
        auto content = wxlunasvg::Document::loadFromData(IconSvg(c.body));
        ASSERT_TRUE(content) << c.body;
        // Cleared for each case, so the final check shows that the refused call left no command,
        // rather than finding the one from the accepted call above.
        command.reset();
        EXPECT_FALSE(PrepareDrawingResources(*target.document, *content, command, d)) << c.body;
        EXPECT_EQ(d.code, "styles.defaults_text");
        EXPECT_EQ(d.message, c.message);
        EXPECT_FALSE(command);
    }
}

TEST(TextDefaults, InsertionColourContext)
{
    // The rectangle's own red is passed over: the colour for inserting there comes from its
    // ancestors, through inherit up to #123456. For the group with id top the next ancestor is the
    // root, whose initial resolves to black.
    TextIcon icon(IconSvg("<g color=\"#123456\"><g color=\"inherit\"><rect id=\"r\" color=\"red\" width=\"1\" "
                          "height=\"1\"/></g></g><g id=\"top\"/>",
                          " color=\"initial\""));
    std::optional<std::string> context;
    ResolveInsertionColorContext(context, icon.Context(), icon.Get("r").element());
    ASSERT_TRUE(context);
    EXPECT_EQ(*context, "#123456");
    ResolveInsertionColorContext(context, icon.Context(), icon.Get("top").element());
    ASSERT_TRUE(context);
    EXPECT_EQ(*context, "#000000");
    std::string recorded = "teal";
    StyleSourceContext withRecorded{icon.document.get(), nullptr, &recorded};
    // With no insertion element the recorded root colour is returned, even though the root of this
    // document says initial.
    ResolveInsertionColorContext(context, withRecorded, nullptr);
    EXPECT_EQ(context.value_or(""), "teal");
}

}  // namespace

#include <gtest/gtest.h>

#include "commands/OutlineCommands.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

std::string OutlineSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

wxlunasvg::SVGElement* NextElementOf(const wxlunasvg::SVGElement* element)
{
    for (wxlunasvg::SVGNode* node = element->nextSibling(); node; node = node->nextSibling())
        if (node->isElement())
            return static_cast<wxlunasvg::SVGElement*>(node);
    return nullptr;
}

TEST(PathOutline, FilledTargetKeepsItsFillAndIsFollowedByItsOutline)
{
    auto document = LoadIcon("<path id=\"p\" d=\"M10 10H60\" stroke=\"red\" stroke-width=\"4\" fill=\"green\" "
                             "transform=\"translate(5 0)\" stroke-opacity=\".4\"/><rect id=\"after\"/>");
    const std::string before = OutlineSvgText(*document);
    wxlunasvg::SVGElement* target = ById(*document, "p");
    sw::OutlineStrokeCommand command(document.get(), {target});
    command.execute();
    EXPECT_EQ(target->getAttribute("stroke"), "");
    EXPECT_EQ(target->getAttribute("stroke-width"), "");
    EXPECT_EQ(target->getAttribute("fill"), "green");
    wxlunasvg::SVGElement* outline = NextElementOf(target);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getAttribute("id"), "p-stroke");
    EXPECT_EQ(outline->getAttribute("fill"), "red");
    EXPECT_EQ(outline->getAttribute("fill-rule"), "evenodd");
    EXPECT_FALSE(outline->getAttribute("d").empty());
    EXPECT_EQ(outline->getAttribute("transform"), "translate(5 0)");
    EXPECT_EQ(outline->getAttribute("fill-opacity"), ".4");
    EXPECT_EQ(document->getElementById("p-stroke").element(), outline);
    EXPECT_EQ(ChildIds(document->rootElement()), "p p-stroke after");
    command.undo();
    EXPECT_EQ(OutlineSvgText(*document), before);
    command.execute();
    EXPECT_EQ(ChildIds(document->rootElement()), "p p-stroke after");
}

TEST(PathOutline, UnfilledTargetsAreReplacedUntilUndo)
{
    struct Case {
        const char* fill;
        const char* stroke;
        const char* expectedFill;
    };
    const Case cases[] = {{" fill=\"none\"", " stroke=\"blue\"", "blue"},
                          {"", " stroke=\"blue\"", "blue"},
                          {" fill=\"none\"", "", "#000000"}};
    for (const Case& c : cases) {
        auto document = LoadIcon(std::string("<rect id=\"a\"/><path id=\"p\" d=\"M0 0H9\" stroke-width=\"2\"") +
                                 c.fill + c.stroke + "/><rect id=\"b\"/>");
        const std::string before = OutlineSvgText(*document);
        sw::OutlineStrokeCommand command(document.get(), ByIds(*document, {"p"}));
        command.execute();
        EXPECT_EQ(ChildIds(document->rootElement()), "a p-stroke b") << c.fill << c.stroke;
        EXPECT_EQ(ById(*document, "p-stroke")->getAttribute("fill"), c.expectedFill);
        command.undo();
        EXPECT_EQ(OutlineSvgText(*document), before);
    }
}

TEST(PathOutline, UnstrokedPathsAreLeftAlone)
{
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0H9\" stroke=\"none\" stroke-width=\"3\"/><path id=\"q\" d=\"M0 "
                             "0H9\"/>");
    const std::string before = OutlineSvgText(*document);
    sw::OutlineStrokeCommand command(document.get(), ByIds(*document, {"p", "q"}));
    command.execute();
    EXPECT_EQ(OutlineSvgText(*document), before);
}

TEST(PathOffsetSimplify, RewriteAndExactUndo)
{
    auto document = LoadIcon("<path id=\"p\" d=\"m0 0 h20 v20 h-20 z\"/>");
    const auto targets = ByIds(*document, {"p"});
    std::vector<sw::ElementAttributeSnapshot> snapshots(1);
    snapshots[0].Capture(targets[0]);
    sw::OffsetPathCommand offset(targets, snapshots, 0.f);
    offset.execute();
    EXPECT_NE(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");
    offset.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");

    sw::SimplifyPathCommand simplify(targets, snapshots, 1.f);
    simplify.execute();
    EXPECT_FALSE(targets[0]->getAttribute("d").empty());
    simplify.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");

    sw::OffsetPathCommand mismatched(targets, {}, 3.f);
    mismatched.execute();
    mismatched.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");
}

}  // namespace

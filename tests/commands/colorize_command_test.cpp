#include <gtest/gtest.h>

#include "commands/ColorizeCommand.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

std::string ColorizeSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

TEST(Colorize, InvertAndUndoRestoreEveryTextExactly)
{
    auto document = LoadIcon("<defs><linearGradient id=\"lg\"><stop offset=\"0\" stop-color=\"#abc\"/></linearGradient>"
                             "</defs><rect id=\"a\" fill=\"#f00\" stroke=\"#00FF0080\"/>"
                             "<rect id=\"b\" fill=\"red\"/><rect id=\"c\" fill=\"url(#lg)\"/>");
    const std::string before = ColorizeSvgText(*document);
    sw::ColorizeIconCommand command(document.get(), 4);
    command.execute();
    EXPECT_EQ(ById(*document, "a")->getAttribute("fill"), "#00FFFF");
    EXPECT_EQ(ById(*document, "a")->getAttribute("stroke"), "#FF00FF80");
    EXPECT_EQ(ById(*document, "b")->getAttribute("fill"), "red");
    EXPECT_EQ(command.Changes().size(), 3u);
    command.undo();
    EXPECT_EQ(ColorizeSvgText(*document), before);
    // A redo records afresh, so a second undo is exact too.
    command.execute();
    EXPECT_EQ(command.Changes().size(), 3u);
    command.undo();
    EXPECT_EQ(ColorizeSvgText(*document), before);
}

TEST(Colorize, DisabledAddsOpacityThatUndoRemoves)
{
    auto document = LoadIcon("<g id=\"g\"><path id=\"p\" d=\"M0 0H1\" fill=\"#F00\"/>"
                             "<path id=\"q\" d=\"M0 0H1\" fill=\"#F00\" opacity=\"0.8\"/></g>");
    sw::ColorizeIconCommand command(document.get(), 1);
    command.execute();
    EXPECT_EQ(ById(*document, "p")->getAttribute("fill"), "#363636");
    EXPECT_EQ(ById(*document, "p")->getAttribute("opacity"), "0.5");
    EXPECT_EQ(ById(*document, "q")->getAttribute("opacity"), "0.8");
    EXPECT_FALSE(ById(*document, "g")->hasAttribute("opacity"));
    command.undo();
    EXPECT_FALSE(ById(*document, "p")->hasAttribute("opacity"));
    EXPECT_EQ(ById(*document, "p")->getAttribute("fill"), "#F00");
}

TEST(Colorize, InvalidOrEmptyPaletteRecordsNothing)
{
    auto document = LoadIcon("<rect id=\"a\" fill=\"#123456\"/>");
    sw::ColorizeIconCommand palette(document.get(), 8, 0.0, 0.0, std::vector<sw::Colour>{});
    palette.execute();
    EXPECT_TRUE(palette.Changes().empty());
    sw::ColorizeIconCommand levels(document.get(), 7, 200.0, 100.0);
    levels.execute();
    EXPECT_TRUE(levels.Changes().empty());
    EXPECT_EQ(ById(*document, "a")->getAttribute("fill"), "#123456");
}

// An attribute recorded twice in one run must end at its first text.
TEST(Colorize, RestoreGoesBackwardsOverRepeatedWrites)
{
    auto document = LoadIcon("<rect id=\"a\" fill=\"#111111\"/>");
    wxlunasvg::SVGElement* rect = ById(*document, "a");
    std::vector<sw::ColourChangeRecord> records{{rect, "fill", "#111111", true},
                                                {rect, "fill", "#222222", true},
                                                {rect, "stroke", "", false},
                                                {rect, "stroke", "#333333", true}};
    rect->setAttribute("fill", "#444444");
    rect->setAttribute("stroke", "#555555");
    sw::RestoreColourChanges(records);
    EXPECT_EQ(rect->getAttribute("fill"), "#111111");
    EXPECT_FALSE(rect->hasAttribute("stroke"));
}

}  // namespace

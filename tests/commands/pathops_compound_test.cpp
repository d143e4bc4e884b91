/*
 * Checks that merging paths into one compound path, and releasing a compound path into separate
 * pieces, change the document as expected. The tests load a small icon, run a command on elements
 * picked by id and read back attributes and child order. Where undo is covered, the whole document
 * is serialized before and after, so a leftover attribute or a misplaced sibling also fails the
 * test.
 */
#include <gtest/gtest.h>

#include "commands/CompoundPathCommands.h"
#include "geometry/support/IconAreaCheck.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

std::string CompoundSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

TEST(CompoundPath, MergedDataLandsInTheReceiverCoordinates)
{
    auto document = LoadIcon("<path id=\"a\" transform=\"translate(10 0)\" d=\"M0 0H5V5H0Z\"/>"
                             "<path id=\"b\" transform=\"scale(2)\" d=\"M20 20H25V25H20Z\"/>");
    const std::string before = CompoundSvgText(*document);
    // The padded, mixed-case rule has to reach the receiver as plain "evenodd".
    sw::MakeCompoundPathCommand command(document.get(), ByIds(*document, {"a", "b"}), " EvenOdd ");
    ASSERT_TRUE(command.IsPrepared());
    command.execute();
    wxlunasvg::SVGElement* receiver = ById(*document, "b");
    EXPECT_EQ(ChildIds(document->rootElement()), "b");
    EXPECT_EQ(receiver->getAttribute("fill-rule"), "evenodd");
    // a covered 10..15 in root space, which is 5..7.5 in b's doubled space.
    const std::string data = receiver->getAttribute("d");
    // Searching backwards from position 0 makes this a prefix test: the receiver's own data stays
    // first, character for character.
    EXPECT_EQ(data.rfind("M20 20H25V25H20Z", 0), 0u) << data;
    // The mapped square is 2.5 by 2.5, so the total is 25 + 6.25 = 31.25.
    EXPECT_NEAR(swtest::NonZeroAreaOfPaths({data}), 25 + 2.5 * 2.5, 0.05) << data;
    command.undo();
    EXPECT_EQ(CompoundSvgText(*document), before);
}

TEST(CompoundPath, EqualTransformsCopyTheDataAndSingularOnesAreRefused)
{
    auto document = LoadIcon("<path id=\"a\" d=\"m1 1 h2\"/><path id=\"b\" d=\"M9 9h1\"/>"
                             "<path id=\"z\" transform=\"scale(0)\" d=\"M0 0h1\"/>");
    sw::MakeCompoundPathCommand command(document.get(), ByIds(*document, {"a", "b"}), "nonzero");
    command.execute();
    EXPECT_EQ(ById(*document, "b")->getAttribute("d"), "M9 9h1 m1 1 h2");
    EXPECT_EQ(ById(*document, "b")->getAttribute("fill-rule"), "nonzero");
    // scale(0) has no inverse, so nothing can be mapped into z's coordinates.
    sw::MakeCompoundPathCommand singular(document.get(), ByIds(*document, {"b", "z"}), "nonzero");
    EXPECT_FALSE(singular.IsPrepared());
}

TEST(CompoundPath, ReleaseGivesPiecesFreshIdsAndRedoReusesThem)
{
    auto document = LoadIcon("<path id=\"p\" fill=\"red\" d=\"M0 0H5V5Z M10 0H15V5Z M20 0H25V5Z\"/>"
                             "<rect id=\"p-2\"/>");
    const std::string before = CompoundSvgText(*document);
    sw::ReleaseCompoundPathCommand command(document.get(), ByIds(*document, {"p"}));
    command.execute();
    // The rect already owns p-2, so numbering goes on at p-3. The third piece, p-4, stands
    // directly after p, ahead of p-3.
    EXPECT_EQ(ChildIds(document->rootElement()), "p p-4 p-3 p-2");
    EXPECT_EQ(ById(*document, "p-3")->getAttribute("fill"), "red");
    EXPECT_NE(ById(*document, "p-4")->getAttribute("d").find("20"), std::string::npos);
    const std::string released = CompoundSvgText(*document);
    command.undo();
    EXPECT_EQ(CompoundSvgText(*document), before);
    command.execute();
    EXPECT_EQ(CompoundSvgText(*document), released);
}

}  // namespace

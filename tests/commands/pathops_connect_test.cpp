/*
 * Joins two endpoints of open paths and checks the resulting path data, the refusals and undo. A
 * request names two endpoints, the command plans the join when it is constructed, and IsValid and
 * the plan's failure text tell whether execute may run. Joins across elements keep the first path
 * and take the second out of the document until undo. The last test calls the contour writer
 * directly, without a document or a command.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "commands/PathPointCommands.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

std::string ConnectSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

// An endpoint is an element, a subpath index counted from 0, and a flag that is true for the
// subpath's start and false for its end.
sw::EndpointConnectionRequest Join(wxlunasvg::SVGElement* a, int ai, bool aStart, wxlunasvg::SVGElement* b, int bi,
                                   bool bStart)
{
    return {{a, ai, aStart}, {b, bi, bStart}};
}

TEST(PathConnect, TwoPathsBecomeOneAndUndoPutsTheSourceBack)
{
    auto document = LoadIcon("<rect id=\"r\"/><path id=\"a\" d=\"M0,0 L10,0\"/><path id=\"b\" d=\"M20,0 L30,0\"/>"
                             "<rect id=\"s\"/>");
    const std::string before = ConnectSvgText(*document);
    wxlunasvg::SVGElement* a = ById(*document, "a");
    wxlunasvg::SVGElement* b = ById(*document, "b");
    sw::ConnectPathPointsCommand command(document.get(), Join(a, 0, false, b, 0, true));
    // This has to hold before execute, which throws std::logic_error for a refused plan.
    ASSERT_TRUE(command.IsValid()) << command.Plan()->failure;
    command.execute();
    EXPECT_EQ(a->getAttribute("d"), "M0,0L10,0L20,0L30,0");
    EXPECT_EQ(ChildIds(document->rootElement()), "r a s");
    EXPECT_EQ(document->getElementById("b").element(), nullptr);
    command.undo();
    EXPECT_EQ(ConnectSvgText(*document), before);
    // Comparing pointers shows that undo puts the same node back instead of a copy, so element
    // pointers held elsewhere still match the document.
    EXPECT_EQ(document->getElementById("b").element(), b);
}

TEST(PathConnect, JoinsWithinOnePath)
{
    struct Case {
        const char* d;
        int firstSubpath;
        bool firstStart;
        int secondSubpath;
        bool secondStart;
        const char* joined;
    };
    // Joining both ends of one subpath closes it with z. Joining two subpaths may need one turned
    // round: in the second case both starts meet, so M20,0 L30,0 is reversed to run 30 to 20 and
    // placed in front, giving 30, 20, 0, 10. In the third case an end meets a start and the order
    // stays as written. The last case shows that a curve keeps its control points when closed.
    const Case cases[] = {
        {"M0,0 L10,0 L10,10", 0, true, 0, false, "M0,0L10,0L10,10z"},
        {"M0,0 L10,0 M20,0 L30,0", 0, true, 1, true, "M30,0L20,0L0,0L10,0"},
        {"M0,0 L10,0 M20,0 L30,0", 0, false, 1, true, "M0,0L10,0L20,0L30,0"},
        {"M0,0 C1,1 2,2 3,3", 0, true, 0, false, "M0,0C1,1,2,2,3,3z"},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(std::string("<path id=\"p\" d=\"") + c.d + "\"/>");
        wxlunasvg::SVGElement* p = ById(*document, "p");
        sw::ConnectPathPointsCommand command(document.get(),
                                             Join(p, c.firstSubpath, c.firstStart, p, c.secondSubpath, c.secondStart));
        ASSERT_TRUE(command.IsValid()) << c.d << ": " << command.Plan()->failure;
        command.execute();
        EXPECT_EQ(p->getAttribute("d"), c.joined) << c.d;
    }
}

TEST(PathConnect, SourceInAScaledGroupIsMappedIntoTheDestination)
{
    auto document =
        LoadIcon("<path id=\"a\" d=\"M0,0 L10,0\"/><g transform=\"scale(2)\"><path id=\"b\" d=\"M20,0 L30,0\"/></g>");
    sw::ConnectPathPointsCommand command(document.get(),
                                         Join(ById(*document, "a"), 0, false, ById(*document, "b"), 0, true));
    ASSERT_TRUE(command.IsValid()) << command.Plan()->failure;
    command.execute();
    // The destination has no transform and the source is doubled by its group, so 20 and 30 arrive
    // as 40 and 60.
    EXPECT_EQ(ById(*document, "a")->getAttribute("d"), "M0,0L10,0L40,0L60,0");
}

TEST(PathConnect, RefusedJoinsCarryTheirReasonAndNeverRun)
{
    struct Case {
        const char* body;
        int secondSubpath;
        bool sameEnd;
        bool otherPath;
        const char* failure;
    };
    // The first endpoint is the end of subpath 0 of a in each case. The second one varies: the
    // same end again, the start of a closed subpath, subpath 3 where there is just one, empty
    // data, a transform without an inverse, and a rect in place of a path.
    const Case cases[] = {
        {"<path id=\"a\" d=\"M0,0 L10,0\"/>", 0, true, false, "Select two distinct endpoints."},
        {"<path id=\"a\" d=\"M0,0 L10,0 Z\"/>", 0, false, false, "Select endpoints of open paths."},
        {"<path id=\"a\" d=\"M0,0 L10,0\"/>", 3, false, false, "A selected subpath no longer exists."},
        {"<path id=\"a\" d=\"\"/>", 0, false, false, "A selected path has invalid path data."},
        {"<path id=\"a\" transform=\"scale(0)\" d=\"M0,0 L10,0\"/><path id=\"b\" d=\"M1,1 L2,2\"/>", 0, false, true,
         "The selected path transforms cannot be preserved."},
        {"<path id=\"a\" d=\"M0,0 L10,0\"/><rect id=\"b\"/>", 0, false, true,
         "A selected path no longer belongs to the document."},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.body);
        const std::string before = ConnectSvgText(*document);
        wxlunasvg::SVGElement* a = ById(*document, "a");
        wxlunasvg::SVGElement* b = c.otherPath ? ById(*document, "b") : a;
        // With sameEnd set the start flag becomes false, which repeats the first endpoint exactly;
        // otherwise the start is requested.
        sw::ConnectPathPointsCommand command(document.get(), Join(a, 0, false, b, c.secondSubpath, !c.sameEnd));
        EXPECT_FALSE(command.IsValid()) << c.body;
        EXPECT_EQ(command.Plan()->failure, c.failure) << c.body;
        // Running a refused command must throw and leave the document as it was, which the next
        // comparison confirms.
        EXPECT_THROW(command.execute(), std::logic_error) << c.body;
        EXPECT_EQ(ConnectSvgText(*document), before) << c.body;
    }
}

TEST(PathConnect, UndoRefusesAnEditedDestination)
{
    auto document = LoadIcon("<path id=\"a\" d=\"M0,0 L10,0\"/><path id=\"b\" d=\"M20,0 L30,0\"/>");
    wxlunasvg::SVGElement* a = ById(*document, "a");
    sw::ConnectPathPointsCommand command(document.get(), Join(a, 0, false, ById(*document, "b"), 0, true));
    command.execute();
    // Changes the joined data behind the command's back. Undo must notice and throw, since
    // restoring the old text would discard this edit.
    a->setAttribute("d", "M0 0H1");
    try {
        command.undo();
        // Reached only when undo returns normally, so a missing exception is reported as a
        // failure.
        ADD_FAILURE() << "undo ran";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "The connected destination changed before Undo.");
    }
}

// A coordinate that has no text is a refusal of the writer; preparation
// turns it into the plan's reason instead of letting it escape.
TEST(PathConnect, UnwritableCoordinateIsAWriterError)
{
    sw::JoinContour contour;
    contour.nodes = {{0.f, 0.f, false}, {std::numeric_limits<float>::infinity(), 0.f, false}};
    try {
        sw::WriteJoinContours({contour});
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "A path coordinate cannot be serialized.");
    }
    // These coordinates are all finite, so this refusal is not the one above. A single flagged
    // node between two unflagged ones is reported with a different exception type,
    // std::invalid_argument.
    contour.nodes = {{0.f, -0.f, false}, {1.5f, 2.f, true}, {1.f, 1.f, false}};
    EXPECT_THROW(sw::WriteJoinContours({contour}), std::invalid_argument);
}

}  // namespace

/*
 * Moves, aligns and distributes elements of small in-memory icons and compares the attribute texts
 * that result. A move adds one offset to its targets; align and distribute work out an offset for
 * each target from the boxes passed in. Targets, captured before states and boxes are parallel
 * lists, so they must keep the same order and length. The tests also hold the commands to writing
 * nothing when an edit fails, to leaving elements that need no shift untouched, and to restoring
 * the captured texts on undo.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/GeometryEdits.h"
#include "commands/MoveCommands.h"
#include "geometry/LivarotPathData.h"
#include "graphics/Matrix.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/SvgNumericError.h"

using namespace geometry_fixtures;
using sw::GeometryBox;

namespace {

TEST(GeometryMove, EveryRewrittenKindMovesByTheOffset)
{
    struct Case {
        const char* shape;
        const char* expected;
    };
    // Expected texts show how numbers and data are written back: 10.50 + 5 becomes 15.5 without
    // the trailing zero, and the relative path m0 0h10 becomes absolute, M5,0 L15,0. A line moves
    // both ends, while radii and sizes stay.
    const Case cases[] = {
        {"<rect id=\"e\" x=\"10.50\" y=\"1\" width=\"4\" height=\"4\"/>", "id=e;x=15.5;y=1;width=4;height=4;"},
        {"<circle id=\"e\" cx=\"1\" cy=\"2\" r=\"3\"/>", "id=e;cx=6;cy=2;r=3;"},
        {"<ellipse id=\"e\" cx=\"1\" cy=\"2\" rx=\"3\" ry=\"4\"/>", "id=e;cx=6;cy=2;rx=3;ry=4;"},
        {"<line id=\"e\" x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>", "id=e;x1=6;y1=2;x2=8;y2=4;"},
        {"<path id=\"e\" d=\"m0 0h10\"/>", "id=e;d=M5,0 L15,0;"},
        // Point lists in every SVG form: comma pairs, blanks only, commas
        // only, exponents.
        {"<polygon id=\"e\" points=\"0,0 10,0 10,10\"/>", "id=e;points=5,0 15,0 15,10;"},
        {"<polyline id=\"e\" points=\"0 0 10 0\"/>", "id=e;points=5,0 15,0;"},
        {"<polyline id=\"e\" points=\"0,0,1e1,0\"/>", "id=e;points=5,0 15,0;"},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.shape);
        sw::MoveCommand move({ById(*document, "e")}, 5.f, 0.f);
        move.execute();
        EXPECT_EQ(AttributeDump(ById(*document, "e")), c.expected) << c.shape;
    }
}

TEST(GeometryMove, OtherKindsKeepTheirAttributes)
{
    auto document =
        LoadIcon("<rect id=\"r\" x=\"1\" width=\"4\" height=\"4\"/><g id=\"g\" x=\"3\"><rect id=\"inner\" x=\"2\"/></g>"
                 "<text id=\"t\" x=\"7\">a</text>");
    // The group and the text are targets as well, so this checks that the command passes them
    // over, not that they were left out of the selection.
    const auto targets = ByIds(*document, {"r", "g", "t"});
    const std::string group = AttributeDump(targets[1]), text = AttributeDump(targets[2]);
    sw::MoveCommand move(targets, 5.f, 0.f);
    move.execute();
    EXPECT_EQ(targets[0]->getAttribute("x"), "6");
    EXPECT_EQ(AttributeDump(targets[1]), group);
    EXPECT_EQ(AttributeDump(targets[2]), text);
    // Passing over a group includes its children: the inner rect is not moved in the group's
    // place.
    EXPECT_EQ(ById(*document, "inner")->getAttribute("x"), "2");
}

// Undo writes back what was stored, not the number read from it: a
// percentage keeps its unit, a missing x stays missing, path data keeps its
// relative form. Redo writes the same attributes as the first run.
TEST(GeometryMove, UndoRestoresCapturedTextsAndRedoRepeats)
{
    // Undo reports to the host, whose counter is read below, so the host has to exist before the
    // commands run.
    ScopedGeometryHost host;
    auto document = LoadIcon("<rect id=\"a\" x=\"50%\" y=\"3px\" width=\"4\" height=\"4\"/>"
                             "<rect id=\"b\" width=\"4\" height=\"4\"/><path id=\"p\" d=\"m0 0 q5 5 10 0\"/>");
    const auto targets = ByIds(*document, {"a", "b", "p"});
    std::vector<std::string> before, after;
    for (auto* e : targets)
        before.push_back(AttributeDump(e));
    sw::MoveCommand move(targets, 2.f, 1.f);
    move.execute();
    for (auto* e : targets)
        after.push_back(AttributeDump(e));
    // A missing x or y counts as 0, so the offset itself is written: 0 + 2 and 0 + 1. New
    // attributes go to the end of the list.
    EXPECT_EQ(after[1], "id=b;width=4;height=4;x=2;y=1;");
    move.undo();
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(AttributeDump(targets[i]), before[i]);
    // One call after an execute and an undo together.
    EXPECT_EQ(host->clearSelection, 1);
    // The redo starts from the restored texts and must not add the offset to the already moved
    // ones.
    move.execute();
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(AttributeDump(targets[i]), after[i]);
}

// A coordinate beyond the float range fails the whole command before any
// write: the earlier target keeps its x as well.
TEST(GeometryMove, OutOfRangeResultFailsAndChangesNothing)
{
    qvSvgDocument icon;
    ASSERT_TRUE(icon.LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                      "<rect id=\"small\" x=\"1\" width=\"2\" height=\"2\"/>"
                                      "<rect id=\"huge\" x=\"3e38\" width=\"2\" height=\"2\"/></svg>"),
                                  wxString(), false));
    const wxString text = icon.GetSvgText();
    // The order matters: small comes first and its own result, about 3e38, still fits a float,
    // whose limit is near 3.4e38. Only huge overflows, at 3e38 + 3e38, so a command that wrote
    // while it calculated would already have changed small.
    const auto targets = ByIds(*icon.GetElementModel(), {"small", "huge"});
    sw::MoveCommand move(targets, 3e38f, 0.f);
    // Caught by hand to check the message as well as the type; an error of another type leaves the
    // test and fails it.
    try {
        move.execute();
        ADD_FAILURE() << "no error";
    } catch (const swsvg::SvgNumericError& error) {
        EXPECT_STREQ(error.what(), "The edit would write a non-finite or out-of-range number into rect @x.");
    }
    EXPECT_EQ(icon.GetSvgText(), text);
    // Undo after a failed execute has nothing to restore and must not write either.
    move.undo();
    EXPECT_EQ(icon.GetSvgText(), text);
}

TEST(GeometryMove, UnreadableGeometryIsLeftAlone)
{
    // Path data read only in part would be written back cut short; a point
    // list with a stray character cannot be read as pairs at all.
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0 L10 0 X 5\"/><polygon id=\"q\" points=\"0,0 1,1 x\"/>"
                             "<rect id=\"r\" x=\"1\"/>");
    // The readable rect comes last, so its move to 6 shows that the two unreadable elements are
    // skipped without ending the command.
    const auto targets = ByIds(*document, {"p", "q", "r"});
    sw::MoveCommand move(targets, 5.f, 0.f);
    move.execute();
    EXPECT_EQ(targets[0]->getAttribute("d"), "M0 0 L10 0 X 5");
    EXPECT_EQ(targets[1]->getAttribute("points"), "0,0 1,1 x");
    EXPECT_EQ(targets[2]->getAttribute("x"), "6");

    // An odd count of coordinates is handled differently from a stray character: it fails the
    // whole command. The rect stands before the polygon to show that it is not moved first.
    auto odd = LoadIcon("<rect id=\"r\" x=\"1\"/><polygon id=\"q\" points=\"0,0 1\"/>");
    sw::MoveCommand oddMove(ByIds(*odd, {"r", "q"}), 5.f, 0.f);
    // The inner catch checks the message and throws again, so that the outer macro still sees the
    // type.
    EXPECT_THROW(
        {
            try {
                oddMove.execute();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Invalid points attribute: unmatched coordinate pair.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(ById(*odd, "r")->getAttribute("x"), "1");
}

// A path's move starts from the geometry its element keeps when the stored
// text is still the captured one, and from a read of the captured text
// otherwise: either way the result is the captured text read, moved and
// written, for named and generated data of every command kind.
TEST(GeometryMove, APathMovesFromItsCapturedTextWhereverItsGeometryComesFrom)
{
    // M0 0L10 0 X 5 cannot be read to its end and stands for data that must stay as it is.
    std::vector<std::string> data = {"m0 0h10", "M1 2L3 4Z", "M0 0C1 1 2 2 3 3S5 5 6 6Q7 7 8 8T9 9Z",
                                     "M10 10A5 5 0 0 1 20 20", "M0 0H4V4M10 10h2v2z", "M0,0 1,1 2,2",
                                     "M0 0L10 0 X 5", "M1e2 1e-1L.5.5"};
    const char* const commands[] = {"L", "l", "H", "v", "C", "c", "S", "Q", "t", "A", "Z", "M", "m"};
    // A fixed start value makes the generated paths the same on each run, so a failure can be
    // repeated. The unsigned arithmetic wraps around by definition.
    unsigned state = 99;
    const auto next = [&](unsigned range) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short period, so they are shifted out
        // before the remainder is taken.
        return (state >> 8) % range;
    };
    for (int i = 0; i < 120; ++i) {
        // Path data has to begin with a moveto, so one is put before the random commands. Between
        // 1 and 9 of them follow, by i % 9.
        std::string text = "M" + std::to_string(next(50)) + " " + std::to_string(next(50));
        for (int j = 0; j < 1 + i % 9; ++j) {
            const std::string command = commands[next(std::size(commands))];
            text += " " + command;
            // Counts of numbers per command letter; the final 2 serves L, l, t, M and m. A letter
            // added to the list above needs its count here, or the generated data is malformed.
            const int numbers = command == "C" || command == "c" ? 6
                                : command == "S" || command == "Q" ? 4
                                : command == "A"                   ? 7
                                : command == "Z"                   ? 0
                                : command == "H" || command == "v" ? 1
                                                                   : 2;
            // The fourth and fifth numbers of an arc are flags and may only be 0 or 1. The others
            // end in .25, which a float holds exactly at this size.
            for (int k = 0; k < numbers; ++k)
                text += (k ? " " : "") + (command == "A" && (k == 3 || k == 4) ? std::to_string(next(2))
                                                                                : std::to_string(next(40)) + ".25");
        }
        data.push_back(text);
    }
    for (const std::string& text : data) {
        SCOPED_TRACE("d=\"" + text + "\"");
        // The reference: the captured text read and moved on its own.
        swgfx::Path read;
        std::string expected = text;
        // For data that cannot be read, or that holds no geometry, the expected text remains the
        // original one.
        if (swgfx::parsePathData(read, text, swgfx::PathParseFailure::AddNothing) && !read.empty()) {
            read.transform(swgfx::Matrix::makeTranslate(5.f, -2.f));
            expected = sw::PathToSvgData(&read);
        }
        for (const bool changedSince : {false, true}) {
            auto document = LoadIcon("<path id=\"p\" d=\"" + text + "\"/>");
            wxlunasvg::SVGElement* path = ById(*document, "p");
            // Captured before the text is changed below, so the command receives the original data
            // in both rounds.
            const std::vector<sw::ElementAttributeSnapshot> before = sw::CaptureBeforeStates({path});
            // The stored text no longer the captured one: the geometry the
            // element keeps is not the one to move.
            if (changedSince) {
                // Any readable path that differs from the captured one will do; a move that
                // started from it would give M5,-2 L6,-1 instead of the expected data.
                ASSERT_TRUE(path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, "M0 0L1 1"));
            }
            sw::MoveCommand move({path}, before, 5.f, -2.f);
            move.execute();
            // Equal texts mean unreadable data here, since a move by (5, -2) changes readable
            // data. Then nothing is written and the later text M0 0L1 1 stays; otherwise the moved
            // captured text replaces it.
            EXPECT_EQ(path->getAttribute(wxlunasvg::PropertyID::D),
                      changedSince && expected == text ? std::string("M0 0L1 1") : expected)
                << (changedSince ? "changed since the capture" : "as captured");
        }
    }
}

TEST(GeometryAlign, EachModeMovesTheBoxOntoTheReference)
{
    // Modes 0 to 2 align left, centre and right, 3 to 5 top, centre and bottom, and 6 centres on
    // both axes. For mode 1 the box centre goes from 15 to 50, a shift of 35, so x becomes 45.
    // Mode 7 matches no alignment and leaves the rect alone.
    struct Case {
        int mode;
        const char* x;
        const char* y;
    };
    // Box (10, 10)-(20, 20); reference left 0, centre x 50, right 100, top
    // 0, centre y 50, bottom 100.
    const Case cases[] = {{0, "0", "10"},  {1, "45", "10"}, {2, "90", "10"}, {3, "10", "0"},
                          {4, "10", "45"}, {5, "10", "90"}, {6, "45", "45"}, {7, "10", "10"}};
    for (const Case& c : cases) {
        auto document = LoadIcon("<rect id=\"r\" x=\"10\" y=\"10\" width=\"10\" height=\"10\"/>");
        auto targets = ByIds(*document, {"r"});
        sw::AlignCommand align(targets, sw::CaptureBeforeStates(targets), sw::MeasureGeometryBoxes(targets),
                               {0.f, 50.f, 100.f, 0.f, 50.f, 100.f}, c.mode);
        align.execute();
        EXPECT_EQ(targets[0]->getAttribute("x"), c.x) << c.mode;
        EXPECT_EQ(targets[0]->getAttribute("y"), c.y) << c.mode;
    }
}

TEST(GeometryAlign, TargetAlreadyInPlaceIsNotWritten)
{
    auto document = LoadIcon("<rect id=\"a\" width=\"10\" height=\"10\"/><rect id=\"b\" x=\"5\" width=\"1\"/>");
    auto targets = ByIds(*document, {"a", "b"});
    const std::string untouched = AttributeDump(targets[0]);
    // The reference's left edge is 0 and a already lies there, so it must not gain an x of 0; b
    // moves from 5 to 0.
    sw::AlignCommand align(targets, sw::CaptureBeforeStates(targets), sw::MeasureGeometryBoxes(targets),
                           sw::BoxReference({0.f, 0.f, 10.f, 10.f}), 0);
    align.execute();
    EXPECT_EQ(AttributeDump(targets[0]), untouched);
    EXPECT_EQ(targets[1]->getAttribute("x"), "0");
}

TEST(GeometryAlign, LargestBoxReferencePrefersAreaThenExtentThenOrder)
{
    // Equal areas and equal extents: the first box wins.
    EXPECT_EQ(sw::LargestBoxReference({{0, 0, 4, 4}, {10, 0, 14, 4}}).left, 0.f);
    // Both areas are 16, but 2 by 8 reaches further than 4 by 4, so the second box wins.
    EXPECT_EQ(sw::LargestBoxReference({{0, 0, 4, 4}, {10, 0, 12, 8}}).left, 10.f);
    // Zero area each: the longer line wins.
    EXPECT_EQ(sw::LargestBoxReference({{0, 0, 3, 0}, {10, 0, 15, 0}}).left, 10.f);
    // The area 2 * 9 = 18 beats 16, and the centre is (10 + 12) / 2 = 11.
    EXPECT_EQ(sw::LargestBoxReference({{0, 0, 4, 4}, {10, 0, 12, 9}}).centerX, 11.f);
}

TEST(GeometryDistribute, CentresAreSpacedEvenly)
{
    auto document = LoadIcon("<circle id=\"a\" cx=\"0\" r=\"1\"/><circle id=\"b\" cx=\"40\" r=\"1\"/>"
                             "<circle id=\"c\" cx=\"10\" r=\"1\"/>");
    // Target order is not the order along the axis. By centre it runs a 0, c 10, b 40, so c is the
    // one between the ends and goes to 20.
    auto targets = ByIds(*document, {"a", "b", "c"});
    const std::string a = AttributeDump(targets[0]), b = AttributeDump(targets[1]);
    // The closing false spreads along x.
    sw::DistributeCommand distribute(targets, sw::CaptureBeforeStates(targets), sw::MeasureGeometryBoxes(targets),
                                     false);
    distribute.execute();
    EXPECT_EQ(AttributeDump(targets[0]), a);
    EXPECT_EQ(AttributeDump(targets[1]), b);
    EXPECT_EQ(targets[2]->getAttribute("cx"), "20");
    distribute.undo();
    EXPECT_EQ(targets[2]->getAttribute("cx"), "10");
}

TEST(GeometryDistribute, NothingToSpread)
{
    // Two elements are both ends and have none between them. In the second set the centres along x
    // are all 1, so the span is 0, although along y they differ and are unevenly spaced.
    const std::vector<std::vector<GeometryBox>> boxSets = {
        {{0, 0, 2, 2}, {10, 0, 12, 2}},               // two elements
        {{0, 0, 2, 2}, {0, 5, 2, 7}, {0, 9, 2, 11}},  // centres coincide along x
    };
    for (const auto& boxes : boxSets) {
        std::string body;
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            ids.push_back("e" + std::to_string(i));
            // Each rect gets an x of 3, which matches none of the boxes, so any write based on
            // them would show.
            body += "<rect id=\"" + ids.back() + "\" x=\"3\"/>";
        }
        auto document = LoadIcon(body);
        auto targets = ByIds(*document, ids);
        sw::DistributeCommand distribute(targets, sw::CaptureBeforeStates(targets), boxes, false);
        distribute.execute();
        for (auto* e : targets)
            EXPECT_EQ(e->getAttribute("x"), "3");
    }
}

TEST(GeometryDistribute, EqualCentresKeepTheirTargetOrder)
{
    // b and c share a centre at 10; sorted stably they take the slots 1 and
    // 2 in target order, so b stays on its slot and c moves on to 20.
    auto document = LoadIcon("<rect id=\"a\"/><rect id=\"b\"/><rect id=\"c\"/><rect id=\"d\"/>");
    auto targets = ByIds(*document, {"a", "b", "c", "d"});
    // The centres are 0, 10, 10 and 30, so the even slots are 0, 10, 20 and 30. The boxes are
    // given by hand; the rects have no geometry of their own.
    sw::DistributeCommand distribute(targets, sw::CaptureBeforeStates(targets),
                                     {{-1, 0, 1, 0}, {9, 0, 11, 0}, {9, 0, 11, 0}, {29, 0, 31, 0}}, false);
    distribute.execute();
    // Asks for the attribute itself, since a rect with a shift of 0 must not be written at all.
    EXPECT_FALSE(targets[1]->hasAttribute("x"));
    // This is the shift, not the slot: c moves by 20 - 10 = 10, added to its missing x, which
    // counts as 0.
    EXPECT_EQ(targets[2]->getAttribute("x"), "10");
    EXPECT_FALSE(targets[0]->hasAttribute("x"));
    EXPECT_FALSE(targets[3]->hasAttribute("x"));
}

}  // namespace

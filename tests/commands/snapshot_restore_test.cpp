/*
 * Checks that a snapshot of one element's attribute texts can undo later writes. The tests parse a
 * one-shape icon, find the element by id, capture it, overwrite attributes through setAttribute
 * and then restore or apply. Geometry and paint have their own restore calls, and a capture must
 * come before the edits because it reads the texts present at that moment. Results are compared
 * through AttributeDump, where a present but empty attribute shows as a bare name and an absent
 * one does not show, so the two cannot be confused.
 */
#include <gtest/gtest.h>

#include "commands/core/ElementAttributeSnapshot.h"
#include "support/GeometryCommandFixtures.h"

using namespace geometry_fixtures;

namespace {

// A capture followed by writes of a command and RestoreGeometry gives back
// the element exactly as it was: texts as stored, absent stays absent.
TEST(SnapshotRestore, GeometryTextsComeBackExactly)
{
    struct Case {
        const char* shape;
        std::vector<std::pair<const char*, const char*>> edits;
    };
    // Most rows mix edits of stored texts with edits of attributes the shape lacks. In the second
    // row x and y are new, so a restore that wrote "0" or an empty text for them would leave extra
    // entries in the dump.
    const Case cases[] = {
        {"<rect id=\"e\" x=\"50%\" width=\"24.5\" height=\"3px\"/>", {{"x", "7"}, {"width", "1"}, {"height", "2"}}},
        {"<rect id=\"e\" width=\"4\" height=\"4\"/>", {{"x", "5"}, {"y", "6"}}},
        {"<circle id=\"e\" cx=\"1e1\" r=\"5\"/>", {{"cx", "3"}, {"cy", "4"}, {"r", "9"}}},
        {"<ellipse id=\"e\" cx=\"1\" rx=\"2\" ry=\"3\"/>", {{"cy", "4"}, {"rx", "9"}}},
        {"<line id=\"e\" x2=\"10.50\"/>", {{"x1", "1"}, {"y1", "1"}, {"x2", "1"}, {"y2", "1"}}},
        {"<path id=\"e\" d=\"m0 0h10v10z\"/>", {{"d", "M1,1 L2,2"}}},
        {"<path id=\"e\"/>", {{"d", "M1,1 L2,2"}}},
        {"<polygon id=\"e\" points=\"0 0 10 0 10 10\"/>", {{"points", "1,1 2,2"}}},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.shape);
        wxlunasvg::SVGElement* element = ById(*document, "e");
        const std::string before = AttributeDump(element);
        sw::ElementAttributeSnapshot snapshot;
        snapshot.Capture(element);
        for (const auto& [name, value] : c.edits)
            element->setAttribute(name, value);
        snapshot.RestoreGeometry(element);
        EXPECT_EQ(AttributeDump(element), before) << c.shape;
    }
}

TEST(SnapshotRestore, NumbersAreReadAsTheCLibraryReadsThem)
{
    auto document = LoadIcon("<rect id=\"e\" x=\"12px\" y=\"1e1\" width=\".5\" height=\"abc\"/>");
    sw::ElementAttributeSnapshot snapshot;
    snapshot.Capture(ById(*document, "e"));
    // Reading stops at the first character that cannot continue the number: "12px" gives 12, while
    // the exponent in "1e1" is taken and gives 10.
    EXPECT_EQ(snapshot.x, 12.f);
    EXPECT_EQ(snapshot.y, 10.f);
    EXPECT_EQ(snapshot.width, .5f);
    // A text without a leading number gives 0 and no error.
    EXPECT_EQ(snapshot.height, 0.f);
}

TEST(SnapshotRestore, RestorePaintTakesOffWhatWasNotThere)
{
    auto document = LoadIcon("<rect id=\"e\" width=\"4\" height=\"4\" stroke=\"red\" stroke-width=\"2\"/>");
    wxlunasvg::SVGElement* element = ById(*document, "e");
    const std::string before = AttributeDump(element);
    sw::ElementAttributeSnapshot snapshot;
    snapshot.CapturePaint(element);
    // Only stroke-width existed at capture and must get "2" back; the linecap, style and fill
    // written below must vanish.
    element->setAttribute("stroke-width", "6.00");
    element->setAttribute("stroke-linecap", "round");
    element->setAttribute("style", "opacity:.5");
    element->setAttribute("fill", "blue");
    snapshot.RestorePaint(element);
    EXPECT_EQ(AttributeDump(element), before);
}

// The paint write of the snapshot itself keeps its own rule: style, dash
// array and dash offset always, the others only when set.
TEST(SnapshotRestore, ApplyPaintOfADefaultSnapshot)
{
    auto document = LoadIcon("<rect id=\"e\" stroke-linecap=\"round\"/>");
    wxlunasvg::SVGElement* element = ById(*document, "e");
    sw::ElementAttributeSnapshot().ApplyPaint(element);
    // A default snapshot counts stroke-width 1 and fill "none" as set, so both are written. Its
    // linecap and stroke are unset, so "round" survives and no stroke entry appears.
    EXPECT_EQ(AttributeDump(element), "id=e;stroke-linecap=round;style;stroke-width=1;stroke-dasharray;"
                                      "stroke-dashoffset;fill=none;");

    // A captured text goes back as it was, a full opacity included.
    auto captured = LoadIcon("<rect id=\"e\" opacity=\"100%\" stroke=\"red\"/>");
    wxlunasvg::SVGElement* rect = ById(*captured, "e");
    sw::ElementAttributeSnapshot snapshot;
    snapshot.CapturePaint(rect);
    rect->setAttribute("opacity", ".5");
    rect->setAttribute("stroke", "blue");
    snapshot.ApplyPaint(rect);
    EXPECT_EQ(rect->getAttribute("opacity"), "100%");
    EXPECT_EQ(rect->getAttribute("stroke"), "red");
}

}  // namespace

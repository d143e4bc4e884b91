// Pixel alignment of single elements by kind, and the selection command's
// counts, status texts and exact undo.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/EditorSelection.h"
#include "commands/PixelAlignElements.h"
#include "commands/PixelAlignSelectionCommand.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"

using namespace geometry_fixtures;

namespace {

// Aligns elements to whole pixels and checks the outcome at two levels. Single elements go through
// AlignOne, which loads, lays out, captures and aligns the element with id "e"; the tests then
// compare the report and the snapshots, not the document. Selections go through
// PixelAlignSelection, which reads the shared editor selection and hands a command to a callback,
// or through a PixelAlignSelectionCommand whose targets are filled by hand. The shared selection
// must be cleared before a test fills it, or earlier entries would enter the counts.
struct AlignedElement {
    // Owned here so that "e" can still be looked up in it after AlignOne has returned.
    std::unique_ptr<wxlunasvg::Document> document;
    // The first is captured from the element and is the input; the second is filled by the
    // alignment.
    sw::ElementAttributeSnapshot before, after;
    sw::PixelAlignItemReport report;
    bool changed = false;
};

// The body must contain an element with id "e"; other elements may surround or fill it, but that
// one alone is aligned.
AlignedElement AlignOne(const std::string& body)
{
    AlignedElement out;
    out.document = LoadIcon(body);
    out.document->updateLayout();
    wxlunasvg::SVGElement* element = ById(*out.document, "e");
    out.before.Capture(element);
    // Default settings apply. The result goes into the second snapshot and the report, so the
    // tests read the new geometry from there.
    out.changed = sw::AlignElementToPixels(element, out.before, out.after, sw::PixelAlignSettings(), out.report);
    return out;
}

TEST(PixelAlignElement, KindsSnapToTheGrid)
{
    using S = sw::PixelAlignStatus;
    struct Case {
        const char* body;
        S status;
        // The four slots change meaning with the kind: x, y, width, height for a rect; cx, cy and
        // twice r for a circle; x1, y1, x2, y2 for a line.
        float a, b, c, d;  // the kind's geometry after alignment
    };
    // A stroke of the default width 1 reaches 0.5 to either side, so a stroked rect at 10.3 goes
    // to 10.5 and its outer edge lands on 10. Rounded rects keep their size and only move, to the
    // nearer pixel: 10.3 gives 10, 10.7 gives 11. The unstroked line rounds its ends, 0.2 to 0 and
    // 9.8 to 10, while the stroked one ends on half pixels, 0.5 and 9.5.
    const Case cases[] = {
        {"<rect id='e' x='10.3' y='10.3' width='20' height='20'/>", S::Snapped, 10, 10, 20, 20},
        {"<rect id='e' x='10.3' y='10.3' width='20' height='20' stroke='#000'/>", S::SnappedToStroke, 10.5f, 10.5f, 20,
         20},
        {"<rect id='e' x='10.3' y='10' width='20' height='20' rx='4'/>", S::Moved, 10, 10, 20, 20},
        {"<rect id='e' x='10.7' y='10' width='20' height='20' rx='4'/>", S::Moved, 11, 10, 20, 20},
        {"<circle id='e' cx='10.3' cy='10.3' r='5'/>", S::Snapped, 10, 10, 5, 5},
        {"<line id='e' x1='0.2' y1='3.3' x2='9.8' y2='3.3' stroke='#000'/>", S::SnappedToStroke, 0.5f, 3.5f, 9.5f,
         3.5f},
        {"<line id='e' x1='0.2' y1='3.3' x2='9.8' y2='3.3'/>", S::Snapped, 0, 3, 10, 3},
    };
    for (const Case& c : cases) {
        const AlignedElement r = AlignOne(c.body);
        EXPECT_EQ(r.report.status, c.status) << c.body;
        EXPECT_TRUE(r.changed) << c.body;
        // The kind is taken from the loaded element, so a table row cannot disagree with its own
        // markup about which fields to read.
        const auto kind = ById(*r.document, "e")->id();
        float got[4];
        if (kind == wxlunasvg::ElementID::Rect)
            got[0] = r.after.x, got[1] = r.after.y, got[2] = r.after.width, got[3] = r.after.height;
        else if (kind == wxlunasvg::ElementID::Circle)
            got[0] = r.after.cx, got[1] = r.after.cy, got[2] = got[3] = r.after.r;
        else
            got[0] = r.after.x1, got[1] = r.after.y1, got[2] = r.after.x2, got[3] = r.after.y2;
        EXPECT_FLOAT_EQ(got[0], c.a) << c.body;
        EXPECT_FLOAT_EQ(got[1], c.b) << c.body;
        EXPECT_FLOAT_EQ(got[2], c.c) << c.body;
        EXPECT_FLOAT_EQ(got[3], c.d) << c.body;
    }
    // Both x and y move by 0.3, and the reported shift is the larger move along one axis, not the
    // diagonal of about 0.42. The tolerance is needed because 10.3 has no exact float value.
    EXPECT_NEAR(AlignOne("<rect id='e' x='10.3' y='10.3' width='20' height='20'/>").report.maxShift, 0.3, 1e-5);
}

TEST(PixelAlignElement, SkipsWithTheirMessages)
{
    struct Case {
        const char* body;
        sw::PixelAlignStatus status;
        const char* message;
    };
    // Three of the rects and the group's child sit at a fraction, so there would be something to
    // align; the skip comes from the element's kind, transform, size or units. The group is
    // refused itself and its child is not aligned in its place.
    const Case cases[] = {
        {"<rect id='e' x='10.3' y='10' width='20' height='20' transform='rotate(5)'/>", sw::PixelAlignStatus::Skipped,
         "Skipped transformed or clipped element."},
        {"<rect id='e' x='10.3' y='10' width='0' height='0'/>", sw::PixelAlignStatus::Skipped,
         "Skipped empty element."},
        {"<g id='e'><rect x='0.3' width='3' height='3'/></g>", sw::PixelAlignStatus::Skipped,
         "Unsupported element type."},
        // A unit or a percentage is not a user-unit number to round.
        {"<rect id='e' x='10.3' y='10' width='50%' height='20'/>", sw::PixelAlignStatus::Skipped,
         "Skipped geometry given with units or percent."},
    };
    for (const Case& c : cases) {
        const AlignedElement r = AlignOne(c.body);
        EXPECT_FALSE(r.changed) << c.body;
        EXPECT_EQ(r.report.status, c.status) << c.body;
        // Stops the test here on a wrong count, because the next line indexes the first message.
        ASSERT_EQ(r.report.messages.size(), 1u) << c.body;
        EXPECT_EQ(r.report.messages[0], c.message) << c.body;
        // A skipped element still gets a filled second snapshot, equal to the first, so comparing
        // the two shows no change.
        EXPECT_FALSE(sw::SnapshotsDiffer(r.before, r.after)) << c.body;
    }
}

TEST(PixelAlignElement, PolygonsStretchAndPolylinesWithDiagonalsOnlyMove)
{
    // Every coordinate is 0.2 above a whole number, so stretching and moving end at the same
    // points and only the status tells the two kinds apart.
    const AlignedElement polygon = AlignOne("<polygon id='e' points='0.2,0.2 10.2,0.2 5.2,8.2'/>");
    EXPECT_EQ(polygon.report.status, sw::PixelAlignStatus::Reshaped);
    EXPECT_EQ(polygon.after.points, "0,0 10,0 5,8");
    const AlignedElement polyline = AlignOne("<polyline id='e' points='0.2,0.2 10.2,0.2 5.2,8.2'/>");
    EXPECT_EQ(polyline.report.status, sw::PixelAlignStatus::Moved);
    EXPECT_EQ(polyline.after.points, "0,0 10,0 5,8");
    // A path already on the grid but written relatively still counts as
    // changed (absolute form), with no shift.
    const AlignedElement path = AlignOne("<path id='e' d='m0 0h10v10h-10z'/>");
    EXPECT_TRUE(path.changed);
    EXPECT_EQ(path.report.maxShift, 0.0);
    // Looks for the lower-case letters of the input. Even the closing z has to come out in upper
    // case, although both forms mean the same in path data.
    EXPECT_EQ(path.after.d.find_first_of("mhvz"), std::string::npos) << path.after.d;
}

TEST(PixelAlignElement, LabelsByIdOrKindAndPosition)
{
    auto document = LoadIcon("<rect id='named'/><circle/>");
    wxlunasvg::SVGElement* root = document->rootElement();
    // The circle has no id to look it up by, so it is taken as the root's last child.
    wxlunasvg::SVGElement* circle = static_cast<wxlunasvg::SVGElement*>(root->lastChild());
    EXPECT_EQ(sw::LabelForAlignTarget(ById(*document, "named"), 0), "named");
    // The position counts from zero and the label from one, so 2 becomes "Circle 3". An id takes
    // precedence over both, and a null element falls back to "Object".
    EXPECT_EQ(sw::LabelForAlignTarget(circle, 2), "Circle 3");
    EXPECT_EQ(sw::LabelForAlignTarget(nullptr, 0), "Object 1");
}

// Five rectangles, two off the grid and one transformed: counts, status text,
// only the changed ones written, and undo and redo exact.
TEST(PixelAlignSelection, CountsReportsAndUndoesExactly)
{
    // a is 0.3 off and b 0.2, c is skipped for its transform, and d and e are on the grid: 5
    // analyzed, 2 changed, 1 skipped. The width of d is written 10.00 so that a needless rewrite
    // as 10 would show in its attribute dump.
    auto document = LoadIcon("<rect id='a' x='10.3' y='10' width='20' height='20'/>"
                             "<rect id='b' x='1' y='2.2' width='5' height='5'/>"
                             "<rect id='c' x='2' y='2' width='5' height='5' transform='translate(1 1)'/>"
                             "<rect id='d' x='0' y='0' width='10.00' height='4'/>"
                             "<rect id='e' x='3' y='3' width='4' height='4'/>");
    document->updateLayout();
    sw::ClearSelection();
    for (const char* id : {"a", "b", "c", "d", "e"})
        sw::WriteSelectedElements().emplace_back(ById(*document, id));
    const std::string untouched = AttributeDump(ById(*document, "d"));
    const std::string originalA = AttributeDump(ById(*document, "a"));

    std::unique_ptr<sw::Command> submitted;
    // The callback receives a command that has not run yet. It must be executed before the move,
    // since the moved-from pointer is null afterwards.
    const wxString status = sw::PixelAlignSelection([&](std::unique_ptr<sw::Command> command) {
        command->execute();
        submitted = std::move(command);
    });
    // The shift is the largest over the selection: 0.3 from a, not 0.2 from b.
    EXPECT_EQ(status, wxS(" Pixel-Align: 5 analyzed, 2 changed, 1 skipped, max shift 0.30 px."));
    ASSERT_TRUE(submitted);
    EXPECT_EQ(ById(*document, "a")->getAttribute("x"), "10");
    EXPECT_EQ(ById(*document, "b")->getAttribute("y"), "2");
    EXPECT_EQ(AttributeDump(ById(*document, "d")), untouched) << "unchanged targets are not rewritten";
    // Kept so that the redo below can be compared with the first execution attribute by attribute.
    const std::string alignedA = AttributeDump(ById(*document, "a"));

    submitted->undo();
    EXPECT_EQ(AttributeDump(ById(*document, "a")), originalA);
    // Running the same command a second time is the redo, and it has to work from the state that
    // undo restored.
    submitted->execute();
    EXPECT_EQ(AttributeDump(ById(*document, "a")), alignedA);

    // Nothing to change: no command; nothing selected: the hint.
    sw::ClearSelection();
    sw::WriteSelectedElements().emplace_back(ById(*document, "e"));
    bool called = false;
    // With nothing changed, the text leaves out the changed count and the shift but still names
    // the skipped count.
    EXPECT_EQ(sw::PixelAlignSelection([&](std::unique_ptr<sw::Command>) { called = true; }),
              wxS(" Pixel-Align: 1 analyzed, 0 skipped."));
    EXPECT_FALSE(called);
    sw::ClearSelection();
    EXPECT_EQ(sw::PixelAlignSelection([&](std::unique_ptr<sw::Command>) { called = true; }),
              wxS(" Select one or more objects to pixel-align."));
    EXPECT_FALSE(called);
}

// Over enough paths that their data is aligned on several threads, the
// selection's command gives each target what the element's own alignment
// gives it: the same result, status, shift and messages, in the targets'
// order, paths of every outcome mixed with other kinds.
TEST(PixelAlignSelection, PathsAlignedTogetherGiveEachElementsOwnResult)
{
    std::string body;
    for (int i = 0; i < 600; ++i) {
        // Builds a start point with fractions that vary from element to element: i = 47 gives "7.7
        // 1.35".
        const std::string at = std::to_string(i % 40) + "." + std::to_string(i % 10) + " " + std::to_string(i / 40) +
                               ".3" + std::to_string(i % 7);
        switch (i % 6) {
        case 0:  // stroked
            body += "<path stroke='#000' stroke-width='" + std::to_string(1 + i % 3) + "' d='M" + at +
                    "h4.3v3.7h-4.3z'/>";
            break;
        case 1:  // already on the grid
            body += "<path d='M" + std::to_string(i % 40) + " " + std::to_string(i / 40) + "h4v4h-4z'/>";
            break;
        case 2:  // not starting with a move
            body += "<path d='L" + at + "h4z'/>";
            break;
        case 3:
            body += "<rect x='" + std::to_string(i % 40) + ".4' y='2' width='3' height='3'/>";
            break;
        default:
            // Two closed triangles in one path. The relative m after z counts from the first
            // triangle's start point, because closing returns there.
            body += "<path d='M" + at + "l4.3 0.4l-1.2 3.7zm1.1 1.2h0.5v0.5z'/>";
            break;
        }
    }
    auto document = LoadIcon(body);
    document->updateLayout();
    sw::PixelAlignSelectionCommand command;
    for (wxlunasvg::SVGNode* c = document->rootElement()->firstChild(); c; c = c->nextSibling())
        if (c->isElement())
            command.targets.push_back(static_cast<wxlunasvg::SVGElement*>(c));
    ASSERT_EQ(command.targets.size(), 600u);
    // Prepare must fill the snapshots and reports without writing to the elements: the loop below
    // captures them again and expects the original data.
    command.Prepare();
    ASSERT_EQ(command.reports.size(), command.targets.size());
    int changed = 0;
    for (std::size_t i = 0; i < command.targets.size(); ++i) {
        SCOPED_TRACE(i);
        // Fresh snapshots and a fresh report for every target, so no message or value carries over
        // from the one before.
        sw::ElementAttributeSnapshot before, after;
        before.Capture(command.targets[i]);
        sw::PixelAlignItemReport own;
        const bool ownChanged =
            sw::AlignElementToPixels(command.targets[i], before, after, command.settings, own);
        changed += ownChanged ? 1 : 0;
        const sw::PixelAlignItemReport& together = command.reports[i];
        EXPECT_EQ(together.changed, ownChanged);
        EXPECT_EQ(together.status, own.status);
        // Compared exactly, without a tolerance: aligning the paths together may not change even
        // the last bit of the result.
        EXPECT_EQ(together.maxShift, own.maxShift);
        EXPECT_EQ(together.messages, own.messages);
        EXPECT_EQ(command.after[i].d, after.d);
        EXPECT_EQ(command.before[i].d, before.d);
    }
    EXPECT_EQ(command.changedCount, changed);
    // The triangles make up 200 of the 600 elements, so more than 200 changes means that another
    // kind was aligned as well, and the comparison did not run over skipped elements alone.
    EXPECT_GT(changed, 200);
}

}  // namespace

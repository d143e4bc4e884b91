// A drawing command right after a close, without a move, starts at the
// closed subpath's start. Both readers must keep that segment.
#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sw;

namespace {

std::string LivarotRoundTrip(const char* text)
{
    livarot::Path path;
    PathDataError error;
    if (!ReadSvgPathData(&path, text, &error))
        return "error " + error.message;
    return LivarotPathToSvgData(path);
}

// The editable path's reading as the element loader does it: one piece per
// subpath, each starting where the previous one left the current point.
std::string EditableRoundTrip(const char* text)
{
    std::string out;
    swgfx::Point current{0.f, 0.f};
    for (const wxString& piece : SplitPathDataAtMoves(text)) {
        EditablePath path;
        current = parseSVGPathData(path, piece, current);
        out += path.ToPathData().ToStdString();
    }
    return out;
}

}  // namespace

TEST(PathAfterClose, LivarotReaderStartsTheSegmentAtTheClosedStart)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"M0 0 L10 0 L10 10 Z l 5 5", "M 0 0 L 10 0 L 10 10 z M 0 0 L 5 5 "},
        {"M2 2 H6 V6 z L 0 8", "M 2 2 L 6 2 L 6 6 z M 2 2 L 0 8 "},
        {"M0 0 L4 0 L4 4 Z M 1 1 L 2 2", "M 0 0 L 4 0 L 4 4 z M 1 1 L 2 2 "},
        {"M0 0 L4 0 Z Z", "M 0 0 L 4 0 z "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LivarotRoundTrip(c.text), c.expected) << c.text;
}

TEST(PathAfterClose, EditablePathKeepsTheSegment)
{
    EXPECT_EQ(SplitPathDataAtMoves("M0 0L10 0L10 10Zl5 5").size(), 2u);
    EXPECT_EQ(EditableRoundTrip("M0 0 L10 0 L10 10 Z l 5 5"), "M0,0L10,0L10,10zM0,0L5,5");
    EXPECT_EQ(EditableRoundTrip("M1 1 H4 V4 z c 1 1 2 2 3 3 z"), "M1,1L4,1L4,4zM1,1C2,2,3,3,4,4z");
    // A close followed by a move is split only at the move.
    EXPECT_EQ(EditableRoundTrip("M0 0 L1 0 Z M 5 5 L 6 6"), "M0,0L1,0zM5,5L6,6");
}

TEST(PathAfterClose, OutlineCoversTheSegment)
{
    // The stroke of the segment from the closed start to (-5, 5) reaches
    // left of x = -4; without it the outline stays right of x = -0.5.
    const std::string outline = OutlineStroke("M0 0 L10 0 L10 10 Z l -5 5", 1.f, "butt", "miter", "4");
    livarot::Path path;
    PathDataError error;
    ASSERT_TRUE(ReadSvgPathData(&path, outline.c_str(), &error)) << outline;
    path.Flatten(0.1);
    double minX = 1e9;
    for (const auto& point : path.points)
        minX = std::min(minX, point.position.x);
    EXPECT_LT(minX, -4.0) << outline;
}

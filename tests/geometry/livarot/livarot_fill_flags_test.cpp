#include <gtest/gtest.h>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace {

using livarot::Path;
using livarot::Shape;

void Square(Path& path, double x, double y, double size, bool close)
{
    path.MoveTo({x, y});
    path.LineTo({x + size, y});
    path.LineTo({x + size, y + size});
    path.LineTo({x, y + size});
    if (close)
        path.Close();
}

TEST(LivarotFillFlags, AddingKeepsTheGraphAndInvertingCancelsTheWinding)
{
    Path outer, inner;
    Square(outer, 0, 0, 10, true);
    Square(inner, 0, 0, 10, true);
    outer.Flatten(0.1);
    inner.Flatten(0.1);
    Shape graph;
    outer.FillShape(&graph, 0, false, true, false);
    ASSERT_EQ(graph.EdgeCount(), 4);
    inner.FillShape(&graph, 1, true, true, true);
    ASSERT_EQ(graph.EdgeCount(), 8);
    EXPECT_TRUE(graph.IsEulerian());
    // The second square's edges run the other way and name their own path,
    // with their curve parameters reversed along with them.
    EXPECT_EQ(graph.edgeBackData[0].pathId, 0);
    EXPECT_EQ(graph.edgeBackData[4].pathId, 1);
    EXPECT_GT(graph.edgeBackData[4].tStart, graph.edgeBackData[4].tEnd);
    EXPECT_DOUBLE_EQ(graph.edges[4].dx, -graph.edges[0].dx);
    EXPECT_DOUBLE_EQ(graph.edges[4].dy, -graph.edges[0].dy);

    Shape built;
    EXPECT_EQ(built.BuildFromGraph(&graph, livarot::kFillNonZero), 0);
    EXPECT_EQ(built.EdgeCount(), 0);

    // Without the flag the graph is emptied first, as the short form does.
    inner.FillShape(&graph, 1, false, true, false);
    EXPECT_EQ(graph.EdgeCount(), 4);
}

TEST(LivarotFillFlags, OpenSubpathsStayOpenWhenAsked)
{
    Path path;
    Square(path, 0, 0, 10, false);  // three edges, not back to the start
    Square(path, 20, 0, 10, true);
    path.Flatten(0.1);
    Shape open, closed;
    path.FillShape(&open, 0, false, false, false);
    path.FillShape(&closed, 0);
    EXPECT_EQ(open.EdgeCount(), 3 + 4);
    EXPECT_FALSE(open.IsEulerian());
    EXPECT_EQ(closed.EdgeCount(), 4 + 4);
    EXPECT_TRUE(closed.IsEulerian());
}

}  // namespace

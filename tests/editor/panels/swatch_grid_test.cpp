/*
 * Checks the pixel arithmetic of the swatch grid, the way a selection index follows moves and
 * removals, and the files written for dragging a preview out. The grid and selection parts are
 * pure calculations on numbers passed in and need no window. The drag file part works in a
 * temporary folder of its own, and its steps build on each other, because file numbers keep
 * growing from one write to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "common/files/TemporaryFiles.h"
#include "editor/panels/PreviewDragFile.h"
#include "editor/panels/SwatchGrid.h"

using namespace sw;

namespace fs = std::filesystem;

TEST(SwatchGrid, ColumnsHeightAndHits)
{
    const SwatchGrid grid;  // S 18, G 3, P 3
    // Columns repeat every 21 pixels (18 + 3). Four need 3 + 4 * 18 + 3 * 3 + 3 = 87 pixels, five
    // would need 108. A width too small for even one swatch still gives 1.
    EXPECT_EQ(grid.Columns(100), 4);
    for (int width : {1, 10, 24})
        EXPECT_EQ(grid.Columns(width), 1) << width;
    // Ten swatches in 4 columns make 3 rows: 3 + 3 * 18 + 2 * 3 + 3 = 66. The last argument is a
    // lower bound, which an empty grid falls back to.
    EXPECT_EQ(grid.VirtualHeight(10, 100, 40), 66);
    EXPECT_EQ(grid.VirtualHeight(0, 100, 40), 40);

    // A swatch covers 18 pixels, so the first spans 3 to 20 and 21 is already gap. For (25, 46)
    // the column is 22 / 21 = 1 and the row 43 / 21 = 2, giving 2 * 4 + 1 = 9.
    const struct {
        int x, y, position;
    } hits[] = {
        {3, 3, 0},   {20, 20, 0},  {21, 3, -1} /* gap */, {2, 10, -1} /* margin */,
        {24, 3, 1},  {3, 24, 4},   {87, 3, -1} /* fifth column */, {25, 46, 9},
        {3, 66, -1} /* row 3 past 10 */,
    };
    for (const auto& h : hits)
        EXPECT_EQ(grid.HitTest(h.x, h.y, 10, 100), h.position) << h.x << "," << h.y;
    EXPECT_EQ(grid.HitTest(3, 3, 0, 100), -1);
}

TEST(SwatchGrid, DropPositionsAndMarkers)
{
    const SwatchGrid grid;
    // 4 columns, 6 swatches.
    EXPECT_EQ(grid.DropPosition(10, 3 + 19, 6, 100), 4) << "gap under row 1";
    // The half is judged inside the swatch: 15 of 18 pixels in means after it, 2 means before it.
    // A drop position may equal the count, which appends.
    EXPECT_EQ(grid.DropPosition(24 + 15, 24 + 5, 6, 100), 6) << "right half of swatch 5";
    EXPECT_EQ(grid.DropPosition(24 + 2, 24 + 5, 6, 100), 5) << "left half of swatch 5";
    EXPECT_EQ(grid.DropPosition(90, 90, 6, 100), 6);
    EXPECT_EQ(grid.DropPosition(5, 5, 0, 100), 0);
    // One column: upper half before, lower half after.
    EXPECT_EQ(grid.DropPosition(5, 3 + 21 + 2, 3, 20), 1);
    EXPECT_EQ(grid.DropPosition(5, 3 + 21 + 12, 3, 20), 2);

    int x1, y1, x2, y2;
    // The coordinates have no value until a call succeeds, hence the assertions before they are
    // read.
    ASSERT_TRUE(grid.InsertionMarker(4, 6, 4, x1, y1, x2, y2));
    EXPECT_EQ(y1, y2) << "horizontal under the first row";
    EXPECT_EQ(y1, 3 + 18 + 1);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(x2, 3 + 3 * 3 + 4 * 18 - 1);
    ASSERT_TRUE(grid.InsertionMarker(6, 6, 4, x1, y1, x2, y2));
    EXPECT_EQ(x1, x2) << "vertical right of swatch 5";
    // Swatch 5 sits in column 1 and covers 24 to 41, so 43 is the middle of the gap 42 to 44.
    EXPECT_EQ(x1, 3 + 21 + 18 + 1);
    ASSERT_TRUE(grid.InsertionMarker(0, 6, 4, x1, y1, x2, y2));
    EXPECT_EQ(x1, 2);
    ASSERT_TRUE(grid.InsertionMarker(2, 3, 1, x1, y1, x2, y2));
    EXPECT_EQ(y1, y2) << "single column markers are horizontal";
    // Position 6 of 6 has a marker but 7 does not, and an empty grid has none even at 0.
    EXPECT_FALSE(grid.InsertionMarker(7, 6, 4, x1, y1, x2, y2));
    EXPECT_FALSE(grid.InsertionMarker(0, 0, 4, x1, y1, x2, y2));
}

TEST(SwatchGrid, SelectionFollowsMovesAndRemovals)
{
    // `to` is an insertion position counted before the moved swatch is taken out. Moving 1 to 5
    // therefore lands it at 4, and a selected 3 slides down to 2.
    const struct {
        int selected, from, to, after;
    } moves[] = {
        {3, 1, 5, 2}, {1, 1, 5, 4}, {4, 5, 1, 5}, {0, 5, 1, 0}, {5, 5, 1, 1}, {-1, 0, 2, -1},
    };
    for (const auto& m : moves)
        EXPECT_EQ(SelectionAfterMove(m.selected, m.from, m.to), m.after) << m.selected << " " << m.from << " " << m.to;
    // The count is the one before the removal. The selection stays at its index, where the next
    // swatch moves in, unless the last one went.
    EXPECT_EQ(SelectionAfterRemove(2, 2, 3), 1) << "the selected last of three";
    EXPECT_EQ(SelectionAfterRemove(0, 0, 3), 0);
    EXPECT_EQ(SelectionAfterRemove(0, 0, 1), -1);
    EXPECT_EQ(SelectionAfterRemove(2, 0, 3), 1);
    EXPECT_EQ(SelectionAfterRemove(0, 2, 3), 0);
}

TEST(PreviewDragFile, NumbersNamesAndNeverTruncates)
{
    // mkdtemp writes the real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/sw-drag-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;

    EXPECT_EQ(DragFileBaseName("a:b?.svg"), "a_b_");
    EXPECT_EQ(DragFileBaseName(""), "Icon");
    EXPECT_EQ(WritePreviewDragFile(folder, "star.svg", ""), "");

    const std::string first = WritePreviewDragFile(folder, "star.svg", "<svg/>");
    const std::string second = WritePreviewDragFile(folder, "star.svg", "<svg/>");
    ASSERT_FALSE(first.empty());
    // The number grows through the run; the second is one more than the first.
    const auto number = [](const std::string& path) {
        // The last underscore is the one that counts, since a base name can hold some of its own,
        // as "a_b_" does.
        const std::string stem = fs::path(path).stem().string();
        return std::stoul(stem.substr(stem.rfind('_') + 1));
    };
    EXPECT_EQ(fs::path(first).filename().string().rfind("star_", 0), 0u);
    EXPECT_EQ(number(second), number(first) + 1);
    struct stat info {};
    ASSERT_EQ(::stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A name someone else holds is skipped, not truncated.
    const std::string taken = folder + "/star_" + std::to_string(number(second) + 1) + ".svg";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next drag file is written.
    std::ofstream(taken) << "not ours";
    const std::string third = WritePreviewDragFile(folder, "star.svg", "<svg/>");
    EXPECT_EQ(number(third), number(second) + 2);
    std::ifstream in(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours");

    const auto& registered = RegisteredTemporaryFiles();
    EXPECT_NE(std::find(registered.begin(), registered.end(), third), registered.end());
    // Only registered files go: the foreign file was never registered and must survive.
    DeleteTemporaryFiles();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(taken));
    EXPECT_EQ(WritePreviewDragFile(folder + "/missing", "star.svg", "<svg/>"), "");
    std::error_code ec;
    // With an error code a failed cleanup does not throw out of the test.
    fs::remove_all(folder, ec);
}

/*
 * Converts between pixels and swatch positions, which count row by row from 0, and adjusts a
 * selected position after a move or removal. Heights, hit tests and drop positions work out the
 * columns from the client width. The marker and cell origin take the column count from the caller,
 * so it must be the one Columns gives for that width.
 */
#include "editor/panels/SwatchGrid.h"

#include <algorithm>

namespace sw {

int SwatchGrid::Columns(int clientWidth) const
{
    // The last column needs no gap after it, so one gap is added before dividing: width 100 gives
    // 97 / 21 = 4 columns.
    if (swatch < clientWidth - 2 * margin)
        return std::max(1, (clientWidth - 2 * margin + gap) / Step());
    return 1;
}

int SwatchGrid::VirtualHeight(int count, int clientWidth, int clientHeight) const
{
    const int columns = Columns(clientWidth);
    const int rows = (count + columns - 1) / columns;
    return rows < 1 ? clientHeight : rows * Step() + 2 * margin - gap;
}

int SwatchGrid::HitTest(int x, int y, int count, int clientWidth) const
{
    if (count <= 0)
        return -1;
    const int columns = Columns(clientWidth);
    const int mx = x - margin;
    const int my = y - margin;
    // Tested before dividing, since -1 / 21 truncates to 0 and the margin would pass for the first
    // cell.
    if (mx < 0 || my < 0)
        return -1;
    const int column = mx / Step();
    const int row = my / Step();
    if (column >= columns || mx % Step() >= swatch || my % Step() >= swatch)
        return -1;
    const int position = column + columns * row;
    return position < count ? position : -1;
}

int SwatchGrid::DropPosition(int x, int y, int count, int clientWidth) const
{
    if (count <= 0)
        return 0;
    const int columns = Columns(clientWidth);
    const int step = std::max(1, Step());
    const int tx = std::max(0, x - margin);
    const int ty = std::max(0, y - margin);
    const int column = std::min(tx / step, columns - 1);
    const int row = ty / step;
    const int cell = row * columns + column;
    const int rx = tx % step;
    const int ry = ty % step;
    if (cell >= count)
        return count;
    if (columns == 1)
        return ry < swatch / 2 ? cell : std::min(count, cell + 1);
    // In the gap below a row, the drop goes to the start of the next row.
    if (ry >= swatch)
        return std::min(count, (row + 1) * columns);
    return rx < swatch / 2 ? cell : std::min(count, cell + 1);
}

bool SwatchGrid::InsertionMarker(int drop, int count, int columns, int& x1, int& y1, int& x2, int& y2) const
{
    if (count <= 0 || drop < 0 || drop > count)
        return false;
    columns = std::max(1, columns);
    const int half = gap / 2 >= 2 ? gap / 2 : 1;
    if (drop == 0) {
        x1 = x2 = std::max(0, margin - half);
        y1 = margin;
        y2 = margin + swatch - 1;
        return true;
    }
    // The marker hangs on the swatch before the drop: with 4 columns, drop 6 gives a vertical line
    // at x = 43, drop 4 a horizontal one at y = 22 under the row.
    const int previous = drop - 1;
    const int column = previous % columns;
    const int row = previous / columns;
    const int top = margin + row * Step();
    if (drop % columns != 0) {
        x1 = x2 = margin + column * Step() + swatch + half;
        y1 = top;
        y2 = top + swatch - 1;
    } else {
        x1 = margin;
        x2 = margin + (columns - 1) * gap + columns * swatch - 1;
        y1 = y2 = top + swatch + half;
    }
    return true;
}

void SwatchGrid::CellOrigin(int position, int columns, int& x, int& y) const
{
    columns = std::max(1, columns);
    x = margin + (position % columns) * Step();
    y = margin + (position / columns) * Step();
}

int SelectionAfterMove(int selected, int from, int to)
{
    if (selected < 0)
        return selected;
    // The target counts positions before the swatch is taken out, so moving 1 to 4 lands at 3.
    if (selected == from)
        return from < to ? to - 1 : to;
    if (selected < to)
        return from < selected ? selected - 1 : selected;
    return selected < from ? selected + 1 : selected;
}

int SelectionAfterRemove(int selected, int removed, int count)
{
    // The follower slides into the freed position; removing the last of 5 selects 3, and an
    // emptied grid gives -1.
    if (selected == removed)
        return count > 1 ? std::min(count - 2, removed) : -1;
    if (selected > removed)
        return selected - 1;
    return selected;
}

}  // namespace sw

// The geometry of the palettes panel's swatch grid: square swatches of side
// S with gaps G inside a margin P, as many columns as the width holds. Kept
// apart from the window so that the grid's arithmetic can be checked alone.
#pragma once

namespace sw {

struct SwatchGrid {
    int swatch = 18;  // S
    int gap = 3;      // G
    int margin = 3;   // P

    int Step() const { return swatch + gap; }
    int Columns(int clientWidth) const;
    // The grid's height for `count` swatches; the client height when empty.
    int VirtualHeight(int count, int clientWidth, int clientHeight) const;
    // The position under an unscrolled point, -1 in a gap, the margin or
    // past the last swatch.
    int HitTest(int x, int y, int count, int clientWidth) const;
    // Where a dragged swatch would go: 0 to count (count: after the last).
    int DropPosition(int x, int y, int count, int clientWidth) const;
    // The marker line of a drop position; false when there is none.
    bool InsertionMarker(int drop, int count, int columns, int& x1, int& y1, int& x2, int& y2) const;
    // The top-left corner of a position's cell.
    void CellOrigin(int position, int columns, int& x, int& y) const;
};

// The selected position after the swatch at `from` moved before `to`.
int SelectionAfterMove(int selected, int from, int to);
// The selected position after the swatch at `removed` left a grid of `count`.
int SelectionAfterRemove(int selected, int removed, int count);

}  // namespace sw

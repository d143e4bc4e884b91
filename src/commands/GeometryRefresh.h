// How the geometry and stacking commands bring the editor windows in line
// after a run, through the editor host.
#pragma once

#include <cstdint>
#include <vector>

namespace sw {

// Move, align, distribute, reflect, rotate and matrix: element index, layers
// list, canvas, the editor selection taken from the list, status bar.
void RefreshAfterGeometryEdit();
// Resize: the same, and the selection summary before the status bar.
void RefreshAfterResize();
// Canvas and icon size: zoom to fit, centre on the new canvas, status bar.
void RefreshAfterCanvasResize();
// Stacking: element index, layers list with exactly these elements
// selected, selection summary, canvas, status bar.
void RefreshAfterArrange(const std::vector<std::uint32_t>& selectedSerials);

}  // namespace sw

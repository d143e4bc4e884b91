/*
 * Fixes the size first and then the centre, since the clamp that keeps the element inside needs
 * the final size; nothing is stored between calls.
 */
#include "editor/controllers/placement/ElementLibraryPlacement.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr float kSmallestSize = 4;
constexpr float kLargestSize = 24;

// Held so that the element stays inside a side longer than it.
float HoldInside(float centre, float size, float side)
{
    // With size 24 in a side of 100, a centre of 5 becomes 12 and 95 becomes 88.
    return size < side ? std::clamp(centre, size / 2, side - size / 2) : centre;
}

}  // namespace

LibraryPlacement PlaceLibraryElement(const LibraryPlacementRequest& request)
{
    const float width = request.documentWidth;
    const float height = request.documentHeight;
    const float shorter = std::min(width, height);
    LibraryPlacement placement;
    // An icon of 16 by 32 gives 16, one of 2 by 40 gives 4.
    placement.size = shorter > 0 ? std::clamp(shorter, kSmallestSize, kLargestSize) : kLargestSize;

    float x = width / 2;
    float y = height / 2;
    if (request.selection) {
        const LibraryPlacementBox& box = *request.selection;
        // A selection with neither width nor height uses the icon's middle, not the view's; a flat
        // line still counts.
        if (box.right - box.left > 0 || box.bottom - box.top > 0) {
            x = (box.left + box.right) / 2;
            y = (box.top + box.bottom) / 2;
        }
    } else {
        x = request.viewCentreX;
        y = request.viewCentreY;
    }
    // A NaN would pass through the clamp below unchanged.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = width / 2;
        y = height / 2;
    }
    placement.centreX = HoldInside(x, placement.size, width);
    placement.centreY = HoldInside(y, placement.size, height);
    placement.documentWidth = width > 0 ? width : placement.size;
    placement.documentHeight = height > 0 ? height : placement.size;
    placement.strokeWidth = request.strokeWidth > 0 ? static_cast<float>(request.strokeWidth) : 1.f;
    placement.snapToGrid = request.snapToGrid;
    return placement;
}

}  // namespace sw

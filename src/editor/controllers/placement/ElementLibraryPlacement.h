// Where an Element Library entry goes in the open icon: its size follows the
// icon (4 to 24 units), its centre the selection or the view, held inside
// the icon. The catalogue's entries build their fragment from this.
#pragma once

#include <optional>

namespace sw {

struct LibraryPlacementBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct LibraryPlacementRequest {
    float documentWidth = 0;
    float documentHeight = 0;
    // The union of the selected elements' boxes; none without a selection.
    std::optional<LibraryPlacementBox> selection;
    // The document point in the middle of the view.
    float viewCentreX = 0;
    float viewCentreY = 0;
    double strokeWidth = 1;
    bool snapToGrid = false;
};

struct LibraryPlacement {
    float centreX = 0;
    float centreY = 0;
    float size = 0;
    // The document's size, each replaced by the element's size when not
    // positive.
    float documentWidth = 0;
    float documentHeight = 0;
    // 1 when the drawing options' width is not positive.
    float strokeWidth = 1;
    bool snapToGrid = false;
};

LibraryPlacement PlaceLibraryElement(const LibraryPlacementRequest& request);

}  // namespace sw

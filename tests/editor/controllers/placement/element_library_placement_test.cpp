// Where an Element Library entry goes: its size from the icon, its centre
// from the selection or the view, held inside the icon.
#include <gtest/gtest.h>

#include <limits>

#include "editor/controllers/placement/ElementLibraryPlacement.h"

namespace {

sw::LibraryPlacementRequest Request(float width, float height, float viewX, float viewY)
{
    sw::LibraryPlacementRequest request;
    request.documentWidth = width;
    request.documentHeight = height;
    request.viewCentreX = viewX;
    request.viewCentreY = viewY;
    return request;
}

TEST(ElementLibraryPlacementTest, SizeAndCentre)
{
    const struct {
        float width, height, viewX, viewY;
        float size, x, y;
    } cases[] = {
        // Held between 12 and 88 in a 100 x 100 icon.
        {100, 100, 0, 0, 24, 12, 12},
        {100, 100, 99, 99, 24, 88, 88},
        {100, 100, 40, 60, 24, 40, 60},
        // The element as large as the icon is not held.
        {16, 16, 30, -5, 16, 30, -5},
        // Never below 4; held only along the side longer than the element.
        {2, 40, 1, 1, 4, 1, 2},
        // No size: 24, centred on the view.
        {0, 0, 5, 5, 24, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " view " << c.viewX << "," << c.viewY);
        const sw::LibraryPlacement placement = sw::PlaceLibraryElement(Request(c.width, c.height, c.viewX, c.viewY));
        EXPECT_EQ(placement.size, c.size);
        EXPECT_EQ(placement.centreX, c.x);
        EXPECT_EQ(placement.centreY, c.y);
    }
    const sw::LibraryPlacement unsized = sw::PlaceLibraryElement(Request(0, 0, 5, 5));
    EXPECT_EQ(unsized.documentWidth, 24);
    EXPECT_EQ(unsized.documentHeight, 24);
}

TEST(ElementLibraryPlacementTest, SelectionAndFallbacks)
{
    sw::LibraryPlacementRequest request = Request(100, 100, 90, 90);
    request.selection = sw::LibraryPlacementBox{20, 30, 40, 50};
    request.strokeWidth = 0;
    const sw::LibraryPlacement selected = sw::PlaceLibraryElement(request);
    EXPECT_EQ(selected.centreX, 30);
    EXPECT_EQ(selected.centreY, 40);
    EXPECT_EQ(selected.strokeWidth, 1);

    // An empty box and a view centre that is no number fall back to the
    // middle of the icon.
    request.selection = sw::LibraryPlacementBox{20, 30, 20, 30};
    EXPECT_EQ(sw::PlaceLibraryElement(request).centreX, 50);
    request.selection.reset();
    request.viewCentreX = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sw::PlaceLibraryElement(request).centreY, 50);
}

}  // namespace

/*
 * Turns path data text into an editable path and checks a path's points against a table in order,
 * stopping at a size mismatch so that the loop does not index past the end of either list.
 */
#include "geometry/support/PathTestSupport.h"

#include <gtest/gtest.h>

using namespace sw;

namespace pathtest {

EditablePath Parse(const char* text)
{
    EditablePath path;
    parseSVGPathData(path, text, swgfx::Point{0.f, 0.f});
    return path;
}

void ExpectPoints(const EditablePath& path, const std::vector<Expected>& expected, const char* what)
{
    ASSERT_EQ(path.points.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(path.points[i].x, expected[i].x, 1e-5) << what << " point " << i;
        EXPECT_NEAR(path.points[i].y, expected[i].y, 1e-5) << what << " point " << i;
        EXPECT_EQ(path.points[i].kind, expected[i].kind) << what << " point " << i;
    }
}

}  // namespace pathtest

#pragma once

// What the path editor's files share about its points; not for other callers.

namespace sw::path_points {

// The same position, compared exactly: a point moved by nothing is the same.
template <class Point> bool SamePosition(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

}  // namespace sw::path_points

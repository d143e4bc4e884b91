// Elliptical-arc helpers shared by flattening, the way back to curves and the
// outline walker.
#pragma once

#include "geometry/livarot/Path.h"

namespace livarot {

constexpr double kPi = 3.14159265358979323846;

struct ArcFrame {
    Point center;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// (cos a, sin a), exact at the quarter turns so that axis-aligned arcs stay
// axis-aligned.
Point UnitOfAngle(double a);
// Complex product: rotates v by the unit vector r.
inline Point Rotate(Point v, Point r) { return {v.x * r.x - v.y * r.y, v.y * r.x + v.x * r.y}; }

// Centre and angles of the arc from a to b; `rotation` in radians. With
// `applyDirection` the start angle is shifted by a turn so that moving from
// start to end runs in the arc's own direction.
ArcFrame ArcCenterAndAngles(Point a, Point b, double rx, double ry, double rotation, bool large, bool clockwise,
                            bool applyDirection = true);

inline Point ArcPointAt(const ArcFrame& frame, double rx, double ry, double rotation, Point unit)
{
    Point local{rx * unit.x, ry * unit.y};
    return frame.center + Rotate(local, UnitOfAngle(rotation));
}

}  // namespace livarot

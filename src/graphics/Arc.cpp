/*
 * Converts an elliptical arc from end-point form to centre form, giving the centre, the radii
 * used, the scaled start and end vectors and the signed sweep. A separate helper measures the
 * signed angle between two vectors.
 */
#include "graphics/Arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace swgfx {

// The angle phi is in radians, and both radii must be non-zero because they are divisors.
ArcCentre arcEndpointToCentre(double x0, double y0, double x, double y, double rx, double ry, double phi, bool largeArc,
                              bool sweep)
{
    ArcCentre arc;
    arc.cosPhi = std::cos(phi);
    arc.sinPhi = std::sin(phi);
    const double cosPhi = arc.cosPhi, sinPhi = arc.sinPhi;
    // The end points' half difference in the ellipse's own axes.
    const double dx2 = (x0 - x) / 2.0, dy2 = (y0 - y) / 2.0;
    const double x1p = cosPhi * dx2 + sinPhi * dy2;
    const double y1p = -sinPhi * dx2 + cosPhi * dy2;
    // Radii too small to span the end points grow just enough to do so.
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // End points 20 apart with radii of 5 give a lambda of 4, so both radii double to 10.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
    const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
    // Rounding can leave a slightly negative value when the radii only just reach.
    if (num < 0)
        num = 0;
    // Coinciding end points make den zero; the centre then falls on that point.
    double coef = den > 0 ? std::sqrt(num / den) : 0;
    if (largeArc == sweep)
        coef = -coef;
    const double cxp = coef * (rx * y1p / ry);
    const double cyp = coef * -(ry * x1p / rx);
    arc.cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2.0;
    arc.cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2.0;
    arc.rx = rx;
    arc.ry = ry;
    arc.ux = (x1p - cxp) / rx;
    arc.uy = (y1p - cyp) / ry;
    arc.vx = (-x1p - cxp) / rx;
    arc.vy = (-y1p - cyp) / ry;
    arc.theta1 = std::atan2(arc.uy, arc.ux);
    double dtheta = std::atan2(arc.ux * arc.vy - arc.uy * arc.vx, arc.ux * arc.vx + arc.uy * arc.vy);
    // A quarter turn of +pi/2 becomes -3pi/2 when sweep is false.
    if (!sweep && dtheta > 0)
        dtheta -= 2 * std::numbers::pi;
    else if (sweep && dtheta < 0)
        dtheta += 2 * std::numbers::pi;
    arc.dtheta = dtheta;
    return arc;
}

double vectorAngle(double ux, double uy, double vx, double vy)
{
    const double len = std::hypot(ux, uy) * std::hypot(vx, vy);
    double cosine = len > 0.0 ? (ux * vx + uy * vy) / len : 1.0;
    // Rounding could push the cosine past 1, where acos gives NaN.
    cosine = std::clamp(cosine, -1.0, 1.0);
    const double angle = std::acos(cosine);
    return (ux * vy - uy * vx < 0.0) ? -angle : angle;
}

}  // namespace swgfx

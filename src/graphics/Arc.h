// swgfx: the one conversion of an SVG elliptical arc from its endpoint form
// (as path data writes it) to its centre form, for every path builder.
#pragma once

namespace swgfx {

// An arc in centre form. Callers may rely on: rx and ry are the radii after
// scaling up radii too small to reach the end point; (ux, uy) and (vx, vy)
// are the start and end directions on the unit circle before scaling and
// rotation, so a caller may take the angles with the method it needs.
struct ArcCentre {
    double cx = 0;
    double cy = 0;
    double rx = 0;
    double ry = 0;
    double cosPhi = 1;
    double sinPhi = 0;
    double ux = 0;
    double uy = 0;
    double vx = 0;
    double vy = 0;
    // Start angle and signed sweep (atan2 based, sweep sign following the
    // sweep flag); not finite when the input is degenerate.
    double theta1 = 0;
    double dtheta = 0;
};

// The centre form of the arc from (x0, y0) to (x, y) with radii rx and ry
// (positive, finite) and x-axis rotation phi in radians. The end points are
// expected to differ; callers treat equal end points and zero radii first.
ArcCentre arcEndpointToCentre(double x0, double y0, double x, double y, double rx, double ry, double phi, bool largeArc,
                              bool sweep);

// The signed angle from vector u to vector v, in -pi..pi, through acos (the
// path editor and pixel alignment take their arc angles this way).
double vectorAngle(double ux, double uy, double vx, double vy);

}  // namespace swgfx

// The steps of refitting one traced outline, exposed for their tests:
// resampling at even spacing, anchors, disc snapping, the crossing test.
#pragma once

#include <string>
#include <vector>

#include <potracelib.h>

#include "trace/TraceSteps.h"

namespace sw {

struct OutlinePoint {
    double x = 0, y = 0;
};

bool ResampleCurve(const potrace_curve_t& curve, double height, double scale, std::vector<OutlinePoint>& points,
                   std::vector<int>& corners);
std::vector<int> FindOutlineAnchors(const std::vector<OutlinePoint>& points, const std::vector<int>& corners);
// Marks the points that follow the disc and moves them onto it.
std::vector<bool> SnapToDisc(std::vector<OutlinePoint>& points, const TraceDisc& disc);
bool WriteRefittedOutline(std::vector<OutlinePoint> points, const std::vector<int>& corners, const TraceDisc* disc,
                          std::string& out);
// True when the closed polyline does not cross or touch itself.
bool IsSimplePolygon(const std::vector<OutlinePoint>& flat);

}  // namespace sw

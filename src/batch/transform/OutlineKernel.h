// The geometric kernel that stroke outlining, the badge cutout and the
// sprite flattening share: a shape's laid-out path written back as path
// data, converted into a sweep-line path, measured, rid of zero-length
// subpaths, dashed subpath by subpath, and its round flattening work bounded.
// Hostile or degenerate geometry is refused by fixed budgets before it can
// run away with time or numbers.
//
// Every routine documented to throw raises std::runtime_error with a fixed
// English sentence for the calling operation to report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "svg/model/Graphics.h"

namespace livarot {
class Path;
}

namespace sw {

constexpr int kMaxPaintPathCommands = 20000;
constexpr int kMaxDashTransitions = 20000;
constexpr int kMaxDashedPoints = 20000;
constexpr double kMaxRoundSubdivisionWork = 20000;

struct PaintPathStatistics {
    int commands = 0;
    int cubics = 0;
    int subpaths = 0;
    double controlPolygonLength = 0;
    double largestCoordinate = 0;
};

// "M0,0L10,0L10,10Z": no separator between commands, one blank between the
// points of a cubic. Empty for an absent path.
std::string ParsePaintPath(const wxlunasvg::Path* path);
// A sweep-line path with the same commands (cubics in Hermite form).
std::unique_ptr<livarot::Path> BuildOutlinePath(const wxlunasvg::Path& path);
PaintPathStatistics MeasurePaintPath(const wxlunasvg::Path& path);

// Subpaths that draw but never leave their start point are dropped from
// `remaining` (null when nothing remains) and their start points listed.
void SeparateZeroLengthSubpaths(const wxlunasvg::Path& path, std::vector<wxlunasvg::Point>& zeroLengthPoints,
                                wxlunasvg::Path& remaining);

// Dashes a path already multiplied by `scale` (as are the dash lengths),
// restarting the pattern at `phase` for each subpath and joining the dash
// that crosses a closed subpath's start into one; the result is divided by
// `scale` again. Each dash keeps the exact parts of the lines and curves it
// covers, so its ends lie across the path's own direction. Null when
// nothing is drawn.
wxlunasvg::Path DashPaintPath(const wxlunasvg::Path& path, float phase, const std::vector<float>& dashes,
                              double scale);

// Refuses a sweep-line path whose curves and round arcs would cost more than
// the flattening budget at `tolerance` (a cubic 256 units, an arc one unit
// per chord).
void CheckRoundSubdivisionBudget(const livarot::Path& path, double tolerance);

}  // namespace sw

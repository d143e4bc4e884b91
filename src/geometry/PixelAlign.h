// Pixel alignment of path data: straight horizontal and vertical edges move
// so that the outer edges of their stroke (the fill edges at stroke width 0)
// fall on the pixel grid of a target scale; an axis without such edges is
// aligned through the bounding box. A pure function: every failure throws
// std::runtime_error whose text begins with "pxa: ".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sw {

struct PixelAlignOptions {
    double targetScale = 1.0;  // device pixels per user unit; finite and > 0
    bool roundStrokeWidth = false;
    std::optional<double> strokeWidthOverride;
    double angleToleranceDeg = 2.0;
    double mergeTolerance = 0.25;  // user units
    bool moveControlPoints = true;
    bool closeOpenSubpaths = true;
    bool useBoundingBoxes = true;
};

struct PixelAlignResult {
    std::string pathData;  // absolute M, L, C and Z only
    double strokeWidth = 0.0;
};

// Input larger than this is refused before any work.
inline constexpr std::size_t kMaxAlignPathDataBytes = std::size_t(16) * 1024 * 1024;

PixelAlignResult AlignPathDataToPixels(std::string_view pathData, double strokeWidth, const PixelAlignOptions& options);

// At most four decimals, ties to even, no trailing zeros, never "-0", and
// always a leading zero (0.5, never .5).
std::string FormatAlignedNumber(double value);

}  // namespace sw

// One linear or radial gradient paint as the editor holds it: the drawing
// options, the settings, the recent-gradients list, the gradient commands and
// the MCP paint tools all exchange this value. Its SVG text form (ToSvg,
// ParseGradientData) is what the settings store keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/paint/ColorText.h"

namespace sw {

struct GradientStop {
    double offset = 0.0;   // fraction along the gradient; not clamped
    double opacity = 1.0;  // fraction, 1 opaque; not clamped
    sw::Colour colour{0, 0, 0, 255};
};

class GradientData {
public:
    // Linear, angle 0, black at 0 to white at 1, centre and radius 50 %.
    GradientData();

    // One element, no white space between tags: `<linearGradient ...>` with
    // end points from `angle`, or `<radialGradient ...>` with cx, cy and r,
    // then the stops. Numbers always use '.'.
    std::string ToSvg() const;

    int kind = 0;  // 0 linear; anything else is written as radial
    std::vector<GradientStop> stops;
    double angle = 0.0;  // degrees; 0 runs left to right, 90 top to bottom
    double cx = 50.0;    // percent of the bounding box
    double cy = 50.0;
    double r = 50.0;
    std::string id;
    double x1 = 0.0;  // as last parsed; not written
    double y1 = 0.0;
    double x2 = 100.0;
    double y2 = 100.0;
};

// Longest gradient text the reader looks at.
inline constexpr std::size_t kMaxGradientTextBytes = 4 * 1024 * 1024;

// Reads a `linearGradient` or `radialGradient` element: ToSvg's text and the
// element writer's text of a document gradient alike (stop colours as six or
// three hexadecimal digits). On success the output is replaced as a whole; on
// failure it is left untouched.
bool ParseGradientData(std::string_view text, GradientData& out);

// Reads the attribute `name="..."` of an opening tag as a percentage: a value
// with '%' is a percentage, one without is a fraction (times 100).
bool ReadPercentAttribute(std::string_view tag, std::string_view name, double& percent, bool* hadPercentSign = nullptr);

}  // namespace sw

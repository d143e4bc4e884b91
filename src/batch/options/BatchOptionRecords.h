// The option records of the batch operations that more than one front end
// fills: the Explorer batch dialogs, the MCP batch tools and the command-line
// program build the same values, and the batch engine consumes them. They
// are plain values that own what they hold and are copied into plans.
#pragma once

#include <cstdint>

namespace sw {

// Optimize SVG Files.
struct SvgBatchOptimizeOptions {
    bool compactFormatting = true;
    bool shortenHexColors = true;
    bool compactPathNumbers = true;
    bool roundPathCoordinates = false;  // may alter artwork
    std::int32_t decimalPrecision = 3;  // 0..5, used only with roundPathCoordinates
};

// Center and Fit, Rotate / Flip.
struct IconExplorerBatchGeometryOptions {
    // 0 centre, 1 fit, 2 rotate left, 3 rotate right, 4 rotate 180,
    // 5 flip horizontal, 6 flip vertical, 7 rotate by angleDegrees.
    std::int32_t action = 0;
    double margin = 0;        // SVG user units, finite, at least 0; fit only
    double angleDegrees = 0;  // clockwise, finite; action 7 only
};

// Resize Icons.
struct IconExplorerBatchResizeOptions {
    float width = 0;                  // new canvas width, finite and above 0
    float height = 0;                 // new canvas height, finite and above 0
    bool preserveAspectRatio = true;  // must be true
    bool centered = true;             // must be true
};

// Apply Auto Gradient. Its target order (fill, stroke, both) differs from
// the colour target of the colour operations.
struct IconExplorerBatchAutoGradientOptions {
    std::int32_t target = 0;  // 0 fills, 1 strokes, 2 both
    std::int32_t type = 0;    // 0 linear, 1 radial
    std::int32_t angle = 90;  // 0..359, the editor's Auto Gradient convention
    std::int32_t force = 15;  // 1..50
    bool replaceExistingGradients = false;
    bool convertCurrentColor = false;
    std::uint32_t currentColor = 0;  // 0xRRGGBB base, 0 unless convertCurrentColor
};

// The output kinds of the export engine; the values are stored in plans.
enum class IconExplorerExportFormat : std::int32_t {
    Png = 0,
    Ico = 1,
    SvgHot = 2,
    SvgDisabled = 3,
    SvgDark = 4,
    SvgGeometry = 5,
    SvgOutline = 6,
    SvgAutoGradient = 7,
    SvgOverlay = 8,
    SvgOptimized = 9,
    SvgFileTransform = 10,
    SvgStyle = 11,
    SvgStandalone = 12,
    SvgMinified = 13,
    Xaml = 14,
    Bmp = 15,
    Bmp24 = 16,
    Jpeg = 17,
    Gif = 18,
    Pcx = 19,
    Pnm = 20,
    Tga = 21,
    Tiff = 22,
    Xpm = 23,
    Icns = 24,
};

}  // namespace sw

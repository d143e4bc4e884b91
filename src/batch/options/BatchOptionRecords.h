// The option records of the batch operations that more than one front end
// fills: the Explorer batch dialogs, the MCP batch tools and the command-line
// program build the same values, and the batch engine consumes them. They
// are plain values that own what they hold and are copied into plans.
//
// Colours are sw::Colour values: "#RRGGBB" text gives a valid, opaque colour;
// the symbolic paint currentColor travels as the marker colour (1, 0, 1, 0).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <wx/string.h>

#include "common/paint/ColorText.h"
#include "svg/optimize/SvgBatchOptimizeOptions.h"

namespace sw {

// The in-place operations of a modifying batch. Each requires one
// alternative of IconExplorerBatchOptions (see RequiredOptionsIndex); values
// outside 0..11 are refused by the engine.
enum class IconExplorerBatchOperation : std::int32_t {
    ApplyPalette = 0,
    ResizeIcons = 1,
    ChangeLineStroke = 2,
    ReplaceColors = 3,
    AdjustColors = 4,
    OptimizeSvgFiles = 5,
    ConvertToCurrentColor = 6,
    CenterAndFit = 7,
    RotateFlip = 8,
    OutlineStrokes = 9,
    ApplyAutoGradient = 10,
    ApplyStyle = 11,
};

// The paints a colour operation touches. Values above 2 are invalid.
enum class IconExplorerBatchColorTarget : std::int32_t {
    Both = 0,    // fills and strokes
    Fill = 1,    // fills only
    Stroke = 2,  // strokes only
};

// Apply Palette.
struct IconExplorerBatchPaletteOptions {
    // The palette's colours after the paintable-colour filter; at least one.
    std::vector<Colour> colors;
    std::string paletteName;
    // "current_editor_default" (nearest palette colour) is the only valid rule.
    std::string mappingMode = "current_editor_default";
};

// Change Line Stroke: an absent field leaves that stroke property as it is.
// At least one field must be present; a present width alone decides
// validity (finite and at least 0).
struct IconExplorerBatchStrokeOptions {
    std::optional<float> strokeWidth;
    std::optional<std::int32_t> lineCap;   // 0 butt, 1 round, 2 square
    std::optional<std::int32_t> lineJoin;  // 0 miter, 1 round, 2 bevel
    std::optional<Colour> color;           // the currentColor marker writes the symbolic paint
};

// Replace Colors.
struct IconExplorerBatchReplaceColorsOptions {
    Colour sourceColor{0, 0, 0, 255};       // valid and opaque
    Colour replacementColor{0, 0, 0, 255};  // valid and opaque
    IconExplorerBatchColorTarget target = IconExplorerBatchColorTarget::Both;
    // Match the symbolic currentColor paint instead of sourceColor.
    bool sourceIsCurrentColor = false;
};

// Adjust Icon Colors.
struct IconExplorerBatchAdjustColorsOptions {
    // 0 brightness and contrast, 1 hue and saturation, 2 levels,
    // 3 desaturate, 4 invert.
    std::int32_t adjustment = 0;
    std::int32_t value1 = 0;  // brightness -100..100, hue -180..180, shadow 0..255; 0 otherwise
    std::int32_t value2 = 0;  // contrast, saturation -100..100, highlight above value1; 0 otherwise
};

// Convert to currentColor.
struct IconExplorerBatchCurrentColorOptions {
    std::int32_t colorScope = 0;       // 0 every solid colour, 1 only sourceColor
    Colour sourceColor{0, 0, 0, 255};  // valid and opaque when colorScope is 1
    IconExplorerBatchColorTarget target = IconExplorerBatchColorTarget::Both;
};

// Outline Strokes: the operation has no options.
struct IconExplorerBatchOutlineOptions {};

// Apply Style: the saved-style choice frozen with the library file it came
// from, so that a later run can prove the library unchanged. The style
// library checks, verifies and resolves it.
struct IconExplorerBatchStyleOptions {
    bool libraryIdentityValid = false;  // must be true
    std::uint64_t libraryVolumeSerial = 0;
    std::uint64_t libraryFileIndex = 0;
    std::uint64_t libraryWriteTime = 0;
    std::string libraryText;  // the library file's bytes, 1 byte to 4 MiB
    wxString libraryPath;     // full path of the managed library file
    std::string styleKey;
    std::int32_t mode = 0;  // 0 complete appearance, 1 fill only, 2 stroke only
    std::vector<std::string> exactIds;
};

// Optimize SVG Files: SvgBatchOptimizeOptions, the optimiser's own record,
// so that the engine hands it on unchanged and one type serves both.


// Center and Fit, Rotate / Flip.
struct IconExplorerBatchGeometryOptions {
    // 0 centre, 1 fit, 2 rotate left, 3 rotate right, 4 rotate 180,
    // 5 flip horizontal, 6 flip vertical, 7 rotate by angleDegrees.
    std::int32_t action = 0;
    double margin = 0;        // SVG user units, finite, at least 0; fit only
    double angleDegrees = 0;  // clockwise, finite; action 7 only

    // The margin finite and not negative, the angle finite; action 7 with
    // any angle and no margin; action 1 with no angle and any margin; the
    // other actions 0..6 with neither.
    bool IsValid() const
    {
        if (!std::isfinite(margin) || margin < 0 || !std::isfinite(angleDegrees))
            return false;
        if (action == 7)
            return margin == 0;
        if (angleDegrees != 0 || static_cast<std::uint32_t>(action) > 7u)
            return false;
        return action == 1 || margin == 0;
    }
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

// Exactly one option record, in this order of alternatives; a
// default-constructed value holds default palette options.
using IconExplorerBatchOptions =
    std::variant<IconExplorerBatchPaletteOptions, IconExplorerBatchResizeOptions, IconExplorerBatchStrokeOptions,
                 IconExplorerBatchReplaceColorsOptions, IconExplorerBatchAdjustColorsOptions, SvgBatchOptimizeOptions,
                 IconExplorerBatchCurrentColorOptions, IconExplorerBatchGeometryOptions,
                 IconExplorerBatchOutlineOptions, IconExplorerBatchAutoGradientOptions, IconExplorerBatchStyleOptions>;

// The alternative of IconExplorerBatchOptions that an operation requires;
// -1 for a value outside the operations.
constexpr int RequiredOptionsIndex(IconExplorerBatchOperation operation)
{
    constexpr int kIndex[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 10};
    const auto value = static_cast<std::uint32_t>(operation);
    return value < 12u ? kIndex[value] : -1;
}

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

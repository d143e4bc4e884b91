// The stored names and file extensions of the export output kinds, shared by
// the export engine and the command-line parser that reads them back.
#pragma once

#include <cstdint>
#include <iterator>

#include "batch/options/BatchOptionRecords.h"

namespace sw {

// "unknown" for a value outside the table.
inline const char* ExportFormatName(IconExplorerExportFormat format)
{
    static constexpr const char* kNames[] = {
        "png",          "ico",         "svg_hot",       "svg_disabled",  "svg_dark",
        "svg_geometry", "svg_outline", "svg_auto_gradient", "svg_overlay", "svg_optimized",
        "svg_file_transform", "svg_style", "svg_standalone", "svg_minified", "xaml",
        "bmp",          "bmp24",       "jpeg",          "gif",           "pcx",
        "pnm",          "tga",         "tiff",          "xpm",           "icns"};
    const auto value = static_cast<std::uint32_t>(format);
    return value < std::size(kNames) ? kNames[value] : "unknown";
}

// The extension with its dot, or nullptr for the SVG kinds whose names the
// planner builds and for values outside the table.
inline const char* ExportFormatExtension(IconExplorerExportFormat format)
{
    static constexpr const char* kExtensions[] = {
        ".png",  ".ico",  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, ".svg",  ".svg",  ".xaml", ".bmp",  ".bmp",  ".jpg",
        ".gif",  ".pcx",  ".pnm",  ".tga",  ".tif",  ".xpm",  ".icns"};
    const auto value = static_cast<std::uint32_t>(format);
    return value < std::size(kExtensions) ? kExtensions[value] : nullptr;
}

// The SVG versions: hot, disabled and dark.
inline bool IsVersionFormat(IconExplorerExportFormat format)
{
    const auto value = static_cast<std::int32_t>(format);
    return value >= 2 && value <= 4;
}

// Outputs made by a transformation of the source; the overlay pair is not one.
inline bool IsTransformFormat(IconExplorerExportFormat format)
{
    switch (format) {
    case IconExplorerExportFormat::SvgGeometry:
    case IconExplorerExportFormat::SvgOutline:
    case IconExplorerExportFormat::SvgAutoGradient:
    case IconExplorerExportFormat::SvgOptimized:
    case IconExplorerExportFormat::SvgFileTransform:
    case IconExplorerExportFormat::SvgStyle:
        return true;
    default:
        return false;
    }
}

}  // namespace sw

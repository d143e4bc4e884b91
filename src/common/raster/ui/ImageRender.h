// SVG text rendered into the toolkit's image type, and the sprite bitmap
// formats that the toolkit's image handlers encode (JPEG, GIF, TIFF, ...).
// The batch PNG and ICO road itself needs no toolkit: common/raster/ExportGate.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/image.h>

#include "common/paint/ColorText.h"
#include "common/raster/ExportGate.h"

namespace sw {

// The toolkit's colour as ours; an invalid one stays invalid.
inline Colour ColourFromToolkit(const wxColour& colour)
{
    return colour.IsOk() ? Colour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()) : Colour();
}

// EncodeBatchRaster with the toolkit's colour.
inline bool EncodeBatchRaster(const std::string& svgText, const wxColour& colour, const std::string& format,
                              const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message)
{
    return EncodeBatchRaster(svgText, ColourFromToolkit(colour), format, sizes, bytes, message);
}

// Any sprite bitmap format: "ico" and single-size "png" as EncodeBatchRaster;
// "icns" at square sizes of 16 ... 1024; every other format at exactly two
// entries, width then height, each 1 to 2048. Clears `bytes` and `message`.
bool ExportSpriteEntryBitmap(const std::string& svgText, const wxColour& colour, const std::string& format,
                             const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message);

// One straight-alpha image per (width, height) pair, in order. After a
// failure `images` may hold the earlier sizes; callers discard it.
bool RenderSvgAtSizes(const std::string& svgText, const wxColour& colour, const std::vector<std::pair<int, int>>& sizes,
                      std::vector<wxImage>& images, std::string& message);

}  // namespace sw

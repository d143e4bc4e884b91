// Rendered SVG pixels and their straight-alpha form, without the toolkit's
// image type: the command-line program encodes its PNG and ICO outputs from
// these and links no GUI library.
#pragma once

#include <cstdint>
#include <vector>

#include "common/raster/PngEncoder.h"

namespace sw {

// A view of rendered pixels: rows from the top, `stride` bytes apart, each
// pixel one native 32-bit word 0xAARRGGBB with premultiplied colour (the
// element model's bitmap format). The view does not own the bytes.
struct RenderedPixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint8_t* data = nullptr;
};

// Straight RGB rows and an alpha plane, both from the top without padding.
struct StraightPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;    // width * height * 3 bytes
    std::vector<unsigned char> alpha;  // width * height bytes
    PngPixels View() const { return PngPixels{rgb.data(), alpha.data(), width, height}; }
};

// True when the view can be converted: pixels present, a positive size, a
// stride that holds a row, and a pixel count the conversion can address.
bool UsableRenderedPixels(const RenderedPixels& bitmap);

// Writes the straight form of a usable view into `rgb` (width * height * 3
// bytes) and `alpha` (width * height bytes); fully transparent pixels get
// RGB 0, 0, 0. The caller checked UsableRenderedPixels.
void UnpremultiplyRenderedPixels(const RenderedPixels& bitmap, unsigned char* rgb, unsigned char* alpha);

// One row of a usable view in straight RGBA byte order (red, green, blue,
// alpha), `width` pixels: the bytes the two planes above hold for it,
// interleaved. The PNG encoder writes its rows with this.
void UnpremultiplyRenderedRow(const std::uint8_t* row, int width, unsigned char* rgba);

// The same into `pixels` (replaced). False when the view is unusable or the
// planes cannot be allocated.
bool StraightFromRenderedPixels(const RenderedPixels& bitmap, StraightPixels& pixels);

}  // namespace sw

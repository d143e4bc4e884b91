// Rendered SVG pixels into single-image bitmap files: the conversion to
// straight-alpha toolkit images and the encoders of every sprite and batch
// bitmap format, with each format's rule for alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/image.h>

#include "common/raster/RenderedPixels.h"

namespace sw {

// An image of the same size with straight RGB and an alpha plane; fully
// transparent pixels get RGB 0, 0, 0. False when the view is unusable or the
// image cannot be allocated.
bool ImageFromRenderedBitmap(const RenderedPixels& bitmap, wxImage& image);

// Encodes the first image (all of them for "icns") in the named format:
// "png", "bmp", "bmp24", "jpeg", "gif", "pcx", "pnm", "tga", "tiff", "xpm" or
// "icns" (lower case, compared exactly). On failure `message` says why.
bool EncodeRasterFormat(const std::vector<wxImage>& images, const std::string& format, std::string& bytes,
                        std::string& message);

// Composes every pixel over white, or in key mode over grey 225 with pixels
// of alpha below 64 becoming magenta, and removes the alpha plane.
void FlattenAlphaForOpaqueFormat(wxImage& image, bool keyMode);

// A 32-bit BMP with a version-4 header and straight alpha.
void EncodeBmp32Image(const wxImage& image, std::string& bytes);

// A GIF whose pixels below half alpha are the transparent colour.
bool EncodeGifImage(const wxImage& image, std::string& bytes);

// A GIF of an image already reduced to at most 256 colours (its mask colour
// included), with a palette of exactly those colours so that the mask colour
// is always in it.
bool EncodeGifWithExactPalette(wxImage image, std::string& bytes);

// A binary PNM (P6) of the image's RGB.
void EncodePnmImage(const wxImage& image, std::string& bytes);

}  // namespace sw

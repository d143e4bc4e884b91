// The toolkit's image type into bitmap files: its handlers for every raster
// format, PNG through the shared encoder, and ICO files from images.
#pragma once

#include <string>
#include <vector>

#include <wx/image.h>

#include "common/raster/IcoFile.h"

namespace sw {

// Registers the toolkit's image handlers that the raster outputs use (PNG,
// BMP, JPEG, GIF, PCX, PNM, TGA, TIFF, XPM) unless they are already there.
// Safe to call any number of times.
void EnsureRasterImageHandlers();

// Encodes the image with the toolkit's handler of that type into `bytes`
// (replaced). PNG is always written 8 bits per channel, with alpha when the
// image has alpha; other types use the image's options as they stand. True
// only when the handler succeeded and produced at least one byte.
bool EncodeImageBytes(const wxImage& image, wxBitmapType type, std::string& bytes);

// An 8-bit PNG of the image: RGBA when it has alpha, RGB otherwise. Safe to
// call from several threads at once for different images.
bool EncodePngImage(const wxImage& image, std::string& bytes);

// WriteIcoPixels of the images; an image without alpha gets an alpha plane
// first (mask-colour pixels become transparent).
bool WriteIcoFile(const std::vector<wxImage>& images, std::string& bytes, std::string& message);

// WriteIcoFile, then an atomic write to `path` (UTF-8) replacing an existing
// regular file. Nothing is written when encoding fails; a failed write leaves
// the target as it was.
bool SaveIcoFile(const std::vector<wxImage>& images, const std::string& path, std::string& message);

}  // namespace sw

// Windows icon (ICO) files built in memory, and the in-memory image encoder
// that the icon containers and the other raster outputs share.
#pragma once

#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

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

// The pixels of an image as plain pointers, for encoding on another thread
// without touching the image object (whose sharing is not thread-safe).
struct PngPixels {
    const unsigned char* rgb = nullptr;    // width * height * 3 bytes
    const unsigned char* alpha = nullptr;  // width * height bytes, or null
    int width = 0;
    int height = 0;
};
bool EncodePngPixels(const PngPixels& pixels, std::string& bytes);

// Builds a whole ICO file from the images, in the order given (callers pass
// them by ascending size): images narrower than 256 pixels become 32-bit DIB
// entries with an AND mask, wider ones PNG entries. On failure `bytes` is
// empty and `message` names the first bad image's fault.
bool WriteIcoFile(const std::vector<wxImage>& images, std::string& bytes, std::string& message);

// WriteIcoFile, then an atomic write to `path` (UTF-8) replacing an existing
// regular file. Nothing is written when encoding fails; a failed write leaves
// the target as it was.
bool SaveIcoFile(const std::vector<wxImage>& images, const std::string& path, std::string& message);

}  // namespace sw

// Windows icon (ICO) files built in memory from straight-alpha pixels, and
// the PNG encoder that the icon containers and the other raster outputs
// share. Neither needs the toolkit's image type.
#pragma once

#include <string>
#include <vector>

namespace sw {

// The pixels of an image as plain pointers, for encoding on another thread
// without touching the image object (whose sharing is not thread-safe).
struct PngPixels {
    const unsigned char* rgb = nullptr;    // width * height * 3 bytes
    const unsigned char* alpha = nullptr;  // width * height bytes, or null
    int width = 0;
    int height = 0;
};

// An 8-bit PNG of the pixels: RGBA when they have alpha, RGB otherwise. Safe
// to call from several threads at once.
bool EncodePngPixels(const PngPixels& pixels, std::string& bytes);

// Builds a whole ICO file from the images, in the order given (callers pass
// them by ascending size); every image needs its alpha plane. Images
// narrower than 256 pixels become 32-bit DIB entries with an AND mask, wider
// ones PNG entries. On failure `bytes` is empty and `message` names the
// first bad image's fault.
bool WriteIcoPixels(const std::vector<PngPixels>& images, std::string& bytes, std::string& message);

}  // namespace sw

// The PNG encoder that every bitmap output shares: batch and command-line
// exports, the export engine, the editor's bitmap exports and the PNG members
// of ICO and ICNS files. It needs neither libpng nor the toolkit's image type.
#pragma once

#include <string>

namespace sw {

struct RenderedPixels;

// The pixels of an image as plain pointers, for encoding on another thread
// without touching the image object (whose sharing is not thread-safe).
struct PngPixels {
    const unsigned char* rgb = nullptr;    // width * height * 3 bytes
    const unsigned char* alpha = nullptr;  // width * height bytes, or null
    int width = 0;
    int height = 0;
};

// An 8-bit PNG of the pixels into `bytes` (replaced): RGBA when they have
// alpha, RGB otherwise; chunks IHDR, one IDAT (more only past 1 GiB of
// compressed data) and IEND, nothing else. False, with `bytes` empty, when
// the pixels are missing, a side is above 1,000,000 pixels (which libpng's
// readers refuse) or memory runs out. Safe to call from several
// threads at once.
bool EncodePngPixels(const PngPixels& pixels, std::string& bytes);

// The same file that EncodePngPixels writes for the straight-alpha form of
// rendered pixels (StraightFromRenderedPixels), made without the separate
// colour and alpha planes. False when the view is not usable
// (UsableRenderedPixels) or memory runs out.
bool EncodePngRendered(const RenderedPixels& rendered, std::string& bytes);

}  // namespace sw

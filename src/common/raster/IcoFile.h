// Windows icon (ICO) files built in memory from straight-alpha pixels,
// without the toolkit's image type. Wide images become PNG members through
// the shared encoder.
#pragma once

#include <string>
#include <vector>

#include "common/raster/PngEncoder.h"

namespace sw {

// Builds a whole ICO file from the images, in the order given (callers pass
// them by ascending size); every image needs its alpha plane. Images
// narrower than 256 pixels become 32-bit DIB entries with an AND mask, wider
// ones PNG entries. On failure `bytes` is empty and `message` names the
// first bad image's fault.
bool WriteIcoPixels(const std::vector<PngPixels>& images, std::string& bytes, std::string& message);

}  // namespace sw

// The size limit of pictures before they are traced into paths.
#pragma once

#include <wx/image.h>

namespace sw {

// Longest side a picture keeps before tracing.
constexpr int kMaxTraceImageSide = 1200;

// Scales the image down, keeping its aspect, when either side exceeds
// kMaxTraceImageSide; smaller images are left alone.
void LimitImageSize(wxImage& image);

}  // namespace sw

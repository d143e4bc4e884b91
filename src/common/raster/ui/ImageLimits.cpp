/*
 * Shrinks an oversized image in place, using one common factor for both sides so that the longer
 * one lands on the limit.
 */
#include "common/raster/ui/ImageLimits.h"

#include <algorithm>
#include <cmath>

namespace sw {

void LimitImageSize(wxImage& image)
{
    if (!image.IsOk())
        return;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    if (w <= 0 || h <= 0 || (w <= kMaxTraceImageSide && h <= kMaxTraceImageSide))
        return;
    const double factor = std::min(double(kMaxTraceImageSide) / h, double(kMaxTraceImageSide) / w);
    // At 4000 by 1 the factor is 0.3, and the height would round to 0 without this floor.
    const int newW = std::max(1, int(std::lround(w * factor)));
    const int newH = std::max(1, int(std::lround(h * factor)));
    image.Rescale(newW, newH, wxIMAGE_QUALITY_HIGH);
}

}  // namespace sw

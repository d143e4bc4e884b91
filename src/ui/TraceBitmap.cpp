/*
 * Lends a wxImage's pixel planes to the tracer and shrinks oversized images beforehand.
 */
#include "ui/TraceBitmap.h"

#include <algorithm>
#include <cmath>

#include <wx/image.h>

namespace sw {

bool TraceBitmapToSvg(const wxImage& image, std::string& svgOut, int& widthOut, int& heightOut,
                      const TraceOptions& options, TraceResult* resultOut)
{
    svgOut.clear();
    widthOut = 0;
    heightOut = 0;
    if (!image.IsOk())
        return false;
    TracePixelView view;
    view.width = image.GetWidth();
    view.height = image.GetHeight();
    view.rgb = image.GetData();
    // Null for an image without an alpha plane.
    view.alpha = image.GetAlpha();
    view.hasMask = image.HasMask();
    // The mask colour means something only when the image has a mask.
    if (view.hasMask) {
        view.maskRed = image.GetMaskRed();
        view.maskGreen = image.GetMaskGreen();
        view.maskBlue = image.GetMaskBlue();
    }
    return TracePixels(view, svgOut, widthOut, heightOut, options, resultOut);
}

wxImage FitImageForTracing(const wxImage& image)
{
    // Sizes can be asked only of a valid image, so this test comes first.
    if (!image.IsOk())
        return image;
    const int larger = std::max(image.GetWidth(), image.GetHeight());
    if (larger <= kMaxTraceImageSide)
        return image;
    // One factor for both sides keeps the aspect. 3000 x 1 gives 0.4, so 1200 wide; the height
    // rounds to 0 and is raised to 1.
    const double scale = static_cast<double>(kMaxTraceImageSide) / larger;
    const int width = std::max(1, static_cast<int>(std::lround(image.GetWidth() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(image.GetHeight() * scale)));
    return image.Scale(width, height, wxIMAGE_QUALITY_HIGH);
}

}  // namespace sw

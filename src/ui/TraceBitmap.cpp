#include "ui/TraceBitmap.h"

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
    view.alpha = image.GetAlpha();
    view.hasMask = image.HasMask();
    if (view.hasMask) {
        view.maskRed = image.GetMaskRed();
        view.maskGreen = image.GetMaskGreen();
        view.maskBlue = image.GetMaskBlue();
    }
    return TracePixels(view, svgOut, widthOut, heightOut, options, resultOut);
}

}  // namespace sw

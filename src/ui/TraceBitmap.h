// Bitmap tracing over a toolkit image: a thin view of the wxImage's planes
// handed to the tracing library. Callers word their own failure messages.
#pragma once

#include <string>

#include "trace/TraceTypes.h"

class wxImage;

namespace sw {

// The longer side every caller reduces an image to before tracing; the
// tracer refuses more than this squared.
inline constexpr int kMaxTraceImageSide = 1200;

// Traces `image` into the text of a standalone SVG document of filled
// paths. `svgOut` is cleared and both sizes set to 0 first; on success they
// hold the text and the image's pixel size, and `resultOut` (when given)
// the mode used. On failure (invalid image, a side of 0, over 1,440,000
// pixels, nothing traced) the result is false and `resultOut` untouched.
// The image must not change during the call; calls on different threads
// share nothing.
bool TraceBitmapToSvg(const wxImage& image, std::string& svgOut, int& widthOut, int& heightOut,
                      const TraceOptions& options, TraceResult* resultOut);

// The image unchanged when neither side exceeds kMaxTraceImageSide;
// otherwise reduced with its aspect kept (each side rounded, at least 1)
// with the toolkit's high-quality resampling. An invalid image stays so.
wxImage FitImageForTracing(const wxImage& image);

}  // namespace sw

// The warning a geometry operation adds when its result paints outside the
// canvas, and the number text of every geometry and resize text it writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"
#include "geometry/operations/PaintBounds.h"

namespace sw {

struct CanvasRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// 17 significant digits as %.17g writes them in the classic locale; zero of
// either sign is "0". 32 -> "32", 0.1 -> "0.10000000000000001", 1e21 -> "1e+21".
std::string FormatGeometryNumber(double value);

// Appends one review_warning "geometry_canvas_clipping" when the output
// painted bounds reach past `canvas` by more than the tolerance on a side,
// with the sides, whether the input already overran, whether the operation
// introduced or worsened an overrun, and whether stroke bounds took part.
// `inputCanvas` (with `scale` from input to output units) is given by a
// resize, which then speaks of the "requested" canvas.
void ReportCanvasClipping(const CanvasRect& canvas, const PaintBounds& input, const PaintBounds& output, bool strokes,
                          const wxString& path, std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                          const std::optional<CanvasRect>& inputCanvas, double scale);

}  // namespace sw

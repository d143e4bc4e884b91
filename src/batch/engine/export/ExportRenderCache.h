// Which outputs the workers make ahead of the serial steps of planning and
// applying: those that only the render service makes from the source bytes.
#pragma once

#include "batch/engine/export/ExportEngine.h"

namespace sw {

class ExportRenderCache {
public:
    // Whether the format goes to the render service (and so may be rendered
    // ahead): not a transformation, a pair or the source itself.
    static bool RendersAhead(IconExplorerExportFormat format);
};

}  // namespace sw

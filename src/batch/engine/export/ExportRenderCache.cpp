/*
 * Classifies an export format by exclusion, holding no state.
 */
#include "batch/engine/export/ExportRenderCache.h"

namespace sw {

bool ExportRenderCache::RendersAhead(IconExplorerExportFormat format)
{
    // Any format not excluded here, including a newly added one, counts as rendered ahead.
    return !IsTransformFormat(format) && format != IconExplorerExportFormat::SvgOverlay &&
           format != IconExplorerExportFormat::SvgStandalone;
}

}  // namespace sw

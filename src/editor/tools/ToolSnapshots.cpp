/*
 * Puts elements back to the state captured at the press, either to abandon a gesture or just
 * before its single command is submitted.
 */
#include "editor/tools/ToolSnapshots.h"

#include <algorithm>
#include <utility>

#include "commands/core/Command.h"
#include "editor/canvas/CanvasHost.h"
#include "editor/canvas/SvgCanvas.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

void RestorePressSnapshots(SvgCanvas& canvas, const std::vector<wxlunasvg::SVGElement*>& targets,
                           const std::vector<ElementAttributeSnapshot>& snapshots)
{
    // The two lists are paired by index; extra entries in the longer one are ignored, and null
    // targets are skipped.
    const std::size_t count = std::min(targets.size(), snapshots.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!targets[i])
            continue;
        snapshots[i].RestoreGeometry(targets[i]);
        snapshots[i].RestorePaint(targets[i]);
    }
    if (qvSvgDocument* document = canvas.GetDocument(); document && document->GetElementModel()) {
        document->UpdateAfterEdit();
        document->GetElementModel()->updateLayout();
    }
}

bool SubmitFromPress(SvgCanvas& canvas, const std::vector<wxlunasvg::SVGElement*>& targets,
                     const std::vector<ElementAttributeSnapshot>& snapshots, std::unique_ptr<Command> command)
{
    // The restore must come first, so that the command starts from the pressed state and not from
    // the last preview.
    RestorePressSnapshots(canvas, targets, snapshots);
    return canvas.Host().Submit(std::move(command));
}

}  // namespace sw

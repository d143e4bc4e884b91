/*
 * Maps a tool command id to a newly built tool bound to the given canvas, and passes ownership to
 * the caller.
 */
#include "editor/tools/ToolFactory.h"

#include "editor/actions/ActionIds.h"
#include "editor/tools/DirectSelectionTool.h"
#include "editor/tools/PenTool.h"
#include "editor/tools/SelectionTool.h"
#include "editor/tools/ShapeTools.h"
#include "editor/tools/TextTool.h"

namespace sw {

std::unique_ptr<Tool> MakeToolForId(int id, SvgCanvas* canvas)
{
    switch (id) {
    case kToolSelection:
        return std::make_unique<SelectionTool>(canvas);
    case kToolDirectSelection:
        return std::make_unique<DirectSelectionTool>(canvas);
    case kToolPen:
        return std::make_unique<PenTool>(canvas);
    // Rectangle and ellipse share one drag implementation and differ in the flag their
    // constructors pass.
    case kToolRectangle:
        return std::make_unique<RectangleTool>(canvas);
    case kToolEllipse:
        return std::make_unique<EllipseTool>(canvas);
    case kToolLine:
        return std::make_unique<LineTool>(canvas);
    case kToolText:
        return std::make_unique<TextTool>(canvas);
    // Callers must test for null before using the result.
    default:
        return nullptr;
    }
}

}  // namespace sw

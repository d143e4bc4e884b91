#include "editor/tools/ToolFactory.h"

#include "editor/tools/DirectSelectionTool.h"
#include "editor/tools/PenTool.h"
#include "editor/tools/SelectionTool.h"
#include "editor/tools/ShapeTools.h"
#include "editor/tools/TextTool.h"

namespace sw {

std::unique_ptr<Tool> MakeToolForId(int id, SvgCanvas* canvas)
{
    switch (id) {
    case 6001:
        return std::make_unique<SelectionTool>(canvas);
    case 6002:
        return std::make_unique<DirectSelectionTool>(canvas);
    case 6003:
        return std::make_unique<PenTool>(canvas);
    case 6004:
        return std::make_unique<RectangleTool>(canvas);
    case 6005:
        return std::make_unique<EllipseTool>(canvas);
    case 6006:
        return std::make_unique<LineTool>(canvas);
    case 6007:
        return std::make_unique<TextTool>(canvas);
    default:
        return nullptr;
    }
}

}  // namespace sw

// The tool the main window installs for a tool command.
#pragma once

#include <memory>

#include "editor/canvas/Tool.h"

namespace sw {

// A fresh tool bound to the canvas for 6001 (selection), 6004 (rectangle),
// 6005 (ellipse) and 6006 (line); null for the tools not built here (6002
// direct selection, 6003 pen, 6007 text) and for any other id.
std::unique_ptr<Tool> MakeToolForId(int id, SvgCanvas* canvas);

}  // namespace sw

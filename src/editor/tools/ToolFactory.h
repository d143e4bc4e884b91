// The tool the main window installs for a tool command.
#pragma once

#include <memory>

#include "editor/canvas/Tool.h"

namespace sw {

// A fresh tool bound to the canvas for each drawing tool's command
// (kToolSelection to kToolText); null for any other id.
std::unique_ptr<Tool> MakeToolForId(int id, SvgCanvas* canvas);

}  // namespace sw

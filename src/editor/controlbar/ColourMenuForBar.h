// The colour popup menu as the control bar's swatches show it.
#pragma once

#include <memory>

#include "editor/controlbar/ControlBar.h"

namespace sw {

// Fixed paints, the system colour chooser, recent colours and palette
// swatches; a chosen colour becomes a recent colour and goes through
// ControlBar::ApplyPaintColour.
std::unique_ptr<ControlBarColourMenu> MakeControlBarColourMenu();

}  // namespace sw

// The Explorer half of the control bar. Until the Explorer toolbars are
// built the panel stays empty and no toolbar is chosen.
#include "editor/controlbar/ControlBar.h"

namespace sw {

void ControlBar::BuildExplorerHalf() {}

void ControlBar::ChooseExplorerToolBar(int /*width*/) {}

}  // namespace sw

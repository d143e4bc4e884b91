// One toolkit start for the sprite interface's test program: the main
// window's, since the workspace tests open the editor itself.
#pragma once

#include "editor/frame/frame_wx_app.h"

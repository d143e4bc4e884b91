// Gathers the headers split out of this one, for files that still include it.
#pragma once

#include "editor/frame/FileManagerFolder.h"
#include "editor/frame/LayoutSettings.h"
#include "editor/frame/ProgramVersion.h"
#include "editor/frame/TopLevelWindows.h"
#include "editor/frame/ZoomPercentText.h"

// The main window's command identifiers live in the action table; this
// header stays for the files that still include it by this name.
#pragma once

#include "editor/actions/ActionIds.h"

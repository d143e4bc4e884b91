// The desktop's own place for choosing the default program of a file type,
// where the person, not a program, makes the choice.
#pragma once

#include <string>
#include <vector>

#include "platform/ProcessSpawn.h"

namespace swplatform {

// The chooser of the desktop named by XDG_CURRENT_DESKTOP ("GNOME",
// "KDE", "XFCE", ... in the colon-separated list), as an argument vector,
// when its program is found in PATH; empty where the desktop has none.
std::vector<std::string> DefaultApplicationChooser();

// Opens it, not waiting for it; false (and nothing happens) where the
// desktop has none or it cannot be started.
bool OpenDefaultApplicationChooser(const ChildSetting& setting = {});

}  // namespace swplatform

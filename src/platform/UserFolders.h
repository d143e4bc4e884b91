// The per-user data folders of the desktop's base-directory rules.
#pragma once

#include <string>

namespace swplatform {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty
// when neither is known.
std::string UserDataHome();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty
// when neither is known.
std::string UserConfigHome();

// The editor's own data folder: UserDataHome() + "/Shapewright" (recovery
// copies, sample packs); empty when UserDataHome() is.
std::string UserDataFolder();

}  // namespace swplatform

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

// The value the base-directory rules give one of the per-user folder
// variables: the value itself when absolute, empty (ignored) when relative;
// for XDG_DATA_DIRS and XDG_CONFIG_DIRS their absolute entries. Any other
// variable's value is returned as it is.
std::string FolderVariableValue(const std::string& name, const std::string& value);

// Takes out of this process's environment the per-user folder variables the
// base-directory rules ignore because they are relative (XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR, and the
// relative entries of XDG_DATA_DIRS and XDG_CONFIG_DIRS), so that no
// library of the program reads one against the working folder. Called at
// the start of main, before any thread.
void DropRelativeFolderVariables();

// The editor's own data folder: UserDataHome() + "/Shapewright" (recovery
// copies, sample packs); empty when UserDataHome() is.
std::string UserDataFolder();

}  // namespace swplatform

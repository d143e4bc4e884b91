// The installer's texts in the chosen language: gettext catalogues the
// build compiles and embeds, so the installer needs nothing on disk.
#pragma once

#include <wx/string.h>

#include "installer/engine/InstallerText.h"

namespace swinstall {

// Makes the row's language current for every text made afterwards
// (windows already open keep theirs). English, or a language without a
// catalogue, shows the texts as written.
void ApplyInterfaceLanguage(int languageIndex);

// The text domain of the catalogues.
inline constexpr const char* kInstallerTextDomain = "Install";

}  // namespace swinstall

// Puts the Apply Style options dialog behind the Explorer batch runner's
// seam, which lives below this library.
#pragma once

namespace swstylesui {

void InstallExplorerApplyStyleDialog();

}  // namespace swstylesui

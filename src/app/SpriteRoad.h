// Puts the sprite session behind the seams the earlier layers own: the
// document road's sprite questions and the check of artwork pasted into a
// sprite icon. Called once at start-up.
#pragma once

namespace sw {

void InstallSpriteServices();

}  // namespace sw

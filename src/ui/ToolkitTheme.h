// The desktop toolkit's own light or dark choice for this process.
#pragma once

#include <optional>

namespace sw {

// Sets GTK's prefer-dark flag on the default toolkit settings, so that
// windows made afterwards take the dark or light variant of the theme. Call
// before the first window. False when the toolkit has no default settings
// (no display).
bool SetToolkitPrefersDark(bool dark);
// The flag as the toolkit holds it; empty without default settings.
std::optional<bool> ToolkitPrefersDark();
// GTK 3 hides the pictures of menu items unless told to show them.
void ShowToolkitMenuImages();

}  // namespace sw

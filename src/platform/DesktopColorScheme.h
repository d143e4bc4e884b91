// The desktop's light or dark preference, as the desktop's settings store
// keeps it (the interface schema's "color-scheme" key).
#pragma once

namespace swplatform {

enum class DesktopColorScheme { Light, Dark };

// Dark only when the key reads "prefer-dark"; a missing schema or key, or
// any other value, is the light default.
DesktopColorScheme ReadDesktopColorScheme();

}  // namespace swplatform

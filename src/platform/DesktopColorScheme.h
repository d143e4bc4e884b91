// The desktop's light or dark preference, as the desktop's settings store
// keeps it (the interface schema's "color-scheme" key).
#pragma once

namespace swplatform {

enum class DesktopColorScheme { Light, Dark };

// Dark only when the key reads "prefer-dark"; a missing schema or key, or
// any other value, is the light default.
DesktopColorScheme ReadDesktopColorScheme();

// The same for a program whose standard error is its own short report (the
// thumbnailer): what the settings backend prints about a home it cannot
// reach or write (a sandbox without HOME) is not shown; the reading is the
// same. It takes over the process's GLib log writer (once), so only a
// program of its own may call it.
DesktopColorScheme ReadDesktopColorSchemeQuietly();

// The one system setting the windows of the suite follow: dark when the
// toolkit's theme is a dark one (`toolkitThemeIsDark`, as the toolkit
// reports it) or when the desktop asks for dark.
bool DesktopPrefersDark(bool toolkitThemeIsDark);

}  // namespace swplatform

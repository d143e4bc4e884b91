// Registration of the shapewright:// scheme for the current user: a desktop
// entry "shapewright.desktop" in $XDG_DATA_HOME/applications that starts this
// program with the link, its icon, and the desktop's default handler for the
// scheme set to that entry in the person's mimeapps.list where none is set.
#pragma once

#include <string>

#include <wx/string.h>

namespace sw {

inline constexpr char kSchemeDesktopFileName[] = "shapewright.desktop";

// Writes the entry and the icon (each only when its bytes changed, through a
// temporary file and a rename) and, with `setDefaultHandler`, the scheme's
// line in the desktop's list of default programs where the list names no
// program for it yet (through a link the person keeps there; nothing is
// written when a line is there). No program is started. An empty path means
// this program. False with a reason in `error`.
bool RegisterUrlScheme(const wxString& programPath, wxString* error = nullptr, bool setDefaultHandler = true);

// Registers this program; failures are only logged.
void DoRegisterShapewrightProtocol();

}  // namespace sw

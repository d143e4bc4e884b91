// Texts of desktop entries (the launcher files of the desktop's menus and
// "Open with"): one Exec argument, the editor's scheme entry, and the program
// an entry's Exec line starts. Shared by the editor and the installer.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// The program path as one Exec argument, "%" doubled; when it holds a
// character the desktop-entry rules reserve, quoted, with the characters
// they reserve inside quotes escaped, then escaped again as a string value.
// False when the path holds a control character or is not UTF-8.
bool QuoteDesktopExecArgument(const std::string& path, std::string& quoted);

// The desktop entry's text for the program and icon paths.
std::string BuildSchemeDesktopEntry(const std::string& quotedProgram, const std::string& iconPath);

// The program's icon (SVG) as the editor and the installer put it into the
// icon theme.
const char* ShapewrightIconSvg();

// The first argument of the entry's Exec line as written (quoted form
// included), so that it compares with QuoteDesktopExecArgument's result;
// empty when the entry has no Exec line.
std::string DesktopEntryExecProgram(std::string_view entry);

}  // namespace sw

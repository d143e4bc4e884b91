// Copy SVG Usage Code: the HTML snippet that shows one icon of a sprite
// file, and the disabled look of the sprite tool bar's icons.
//
// Callers may rely on: the snippet names the file by its name alone (the
// page is expected beside the sprite), both parts percent-encoded byte by
// byte from UTF-8 and then escaped for an attribute; a sprite never saved
// gives "#" and the id.
#pragma once

#include <wx/string.h>

#include "sprites/engine/SpriteSource.h"

namespace sw {

// Every byte outside A-Z, a-z, 0-9 and "-._~" as "%XX" (upper-case hex).
wxString PercentEncodeUtf8(const wxString& text);
// `filePath` is the sprite's path, empty when never saved.
wxString SpriteUsageSnippet(const swsprite::Entry& entry, const wxString& filePath);
// Puts the text on the clipboard, flushed so that it outlives the program;
// false when the clipboard could not be opened (nothing is said then).
bool CopySpriteUsageSnippet(const wxString& snippet);
// The icon text with opacity 0.3 on its root; unchanged when it does not
// parse.
wxString MakeDisabledToolIconSvg(const wxString& svg);

}  // namespace sw

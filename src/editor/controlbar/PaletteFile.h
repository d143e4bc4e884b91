// Adding a colour to a palette and its file.
#pragma once

#include <string>

#include <wx/string.h>

#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteFiles.h"

namespace sw {

// Appends the colour (named by its upper-case HTML text) and saves the
// palette to its own file; on failure the palette's lists are put back.
bool AddColourToPaletteFile(ColorPalette& palette, const sw::Colour& colour, std::string* error = nullptr);

// The message shown when a palette file could not be saved.
wxString PaletteSaveFailureMessage(const std::string& path);

}  // namespace sw

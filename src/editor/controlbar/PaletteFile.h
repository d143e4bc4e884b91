// Writing a palette back to its `.qvpal` file, and adding a colour to one.
#pragma once

#include <string>

#include <wx/string.h>

#include "common/palette/ColorPalette.h"

namespace sw {

// The file's text: UTF-8 XML, two spaces per level, one line feed per line.
std::string ColorPaletteXml(const ColorPalette& palette);

// Writes the palette through a temporary file beside `path`, so a failure
// leaves the old file as it was. False (with the reason in `error`) when the
// file could not be written.
bool SaveColorPaletteFile(const ColorPalette& palette, const std::string& path, std::string* error = nullptr);

// Appends the colour (named by its upper-case HTML text) and saves the
// palette to its own file; on failure the palette's lists are put back.
bool AddColourToPaletteFile(ColorPalette& palette, const sw::Colour& colour, std::string* error = nullptr);

// The message shown when a palette file could not be saved.
wxString PaletteSaveFailureMessage(const std::string& path);

}  // namespace sw

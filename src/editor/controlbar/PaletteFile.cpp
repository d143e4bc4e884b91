/*
 * Adds a colour and its swatch name to a palette, saves the palette to its own path and undoes
 * both additions if the save fails.
 */
#include "editor/controlbar/PaletteFile.h"

#include <algorithm>
#include <filesystem>
#include <wx/intl.h>

#include "common/palette/PaletteFiles.h"
#include "editor/controlbar/ColourMenu.h"

namespace sw {

bool AddColourToPaletteFile(ColorPalette& palette, const sw::Colour& colour, std::string* error)
{
    // Both lists are copied before either grows: the save takes the palette itself, so the new
    // entry must already be in it.
    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    palette.colors.push_back(colour);
    palette.swatchNames.push_back(ColourHtmlText(colour).Upper().ToStdString());
    if (SaveColorPaletteFile(palette, palette.filePath, error))
        return true;
    palette.colors = colours;
    palette.swatchNames = names;
    return false;
}

wxString PaletteSaveFailureMessage(const std::string& path)
{
    return _("Unable to save the palette file:\n") + wxString::FromUTF8(path);
}

}  // namespace sw

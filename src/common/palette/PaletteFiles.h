// Naming, writing and finding palettes of the palette list: the `.qvpal`
// writer, the unique names and file names new palettes get, and the colour
// order the palette commands sort by.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/palette/ColorPalette.h"

namespace sw {

// The file's text: UTF-8 XML, two spaces per level, one line feed per line.
std::string ColorPaletteXml(const ColorPalette& palette);

// Writes the palette through a temporary file beside `path`, so a failure
// leaves the old file as it was. False (with the reason in `error`) when the
// file could not be written. The palette, its path included, is not changed.
bool SaveColorPaletteFile(const ColorPalette& palette, const std::string& path, std::string* error = nullptr);

// Index of the first loaded palette whose name equals the remembered
// UI/SelectedColorPalette ignoring case, or -1.
int FindSelectedColorPaletteIndex();

// Index of the first palette of `palettes` whose name equals `name`
// ignoring case, or -1.
int FindPaletteByName(const std::string& name,
                      const std::vector<ColorPalette>& palettes = LoadedColorPalettes());

// Sets the remembered UI/SelectedColorPalette in the current settings.
void SetRememberedPaletteName(const std::string& name);

// Whoever changed the loaded palette list outside the palettes pane says so
// here; the pane's panel (the one observer) then shows the list again.
void NotifyPaletteListChanged();
// Installs the observer (empty removes it); returns the previous one.
std::function<void()> SetPaletteListObserver(std::function<void()> observer);

// "#RRGGBB" in upper case, "#RRGGBBAA" when the colour is not opaque.
std::string PaletteColourNameWithAlpha(const sw::Colour& colour);

// "#RRGGBB" in upper case; the alpha is left out.
std::string PaletteColourName(const sw::Colour& colour);

// R + 256 G + 65536 B + 16777216 A: one number per colour, alpha included.
std::uint32_t PaletteColourKey(const sw::Colour& colour);

struct PaletteHsv {
    double hue = 0;         // degrees, 0 to below 360
    double saturation = 0;  // 0 to 1
    double value = 0;       // 0 to 1
};
// Alpha is ignored; grey has hue 0 and saturation 0.
PaletteHsv ColourToHsv(const sw::Colour& colour);

// A file base name for a palette: trimmed, each of \ / : * ? " < > | as "_";
// empty or "_default" (any case) gives "Palette".
std::string SanitizePaletteFileName(const std::string& name);

// The path of a palette file in `folder` that does not exist yet: the
// sanitised name + ".qvpal", else with "_2", "_3", ... before the extension.
std::string MakeUniquePaletteFileName(const std::string& name, const std::string& folder = GetPalettesFolder());

// The name itself when no palette of `palettes` has it ignoring case, else
// the first free "name (2)", "name (3)", ...
std::string MakeUniquePaletteName(const std::string& name,
                                  const std::vector<ColorPalette>& palettes = LoadedColorPalettes());

// True when the path's file name is "_default.qvpal" ignoring case.
bool IsDefaultPaletteFile(const std::string& path);

// Names compare this way wherever the palette commands say "ignoring case".
bool PaletteNamesEqualIgnoringCase(const std::string& a, const std::string& b);

// White space trimmed at both ends; an entry whose trimmed name is empty is a
// break.
std::string TrimPaletteText(const std::string& text);

}  // namespace sw

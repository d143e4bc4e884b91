// Colour palettes: named lists of swatches read from the program's own
// `.qvpal` XML files and from Adobe Color Swatch (`.aco`) files, and the list
// of palettes loaded once from the user's palettes folder.
//
// The `.qvpal` format: a UTF-8 XML document whose root `QuorvelPalette` holds,
// in order, a `Name` (the palette's name), `Swatch` elements (each with a
// `Name` and a `Color` such as "#a1b2c3") and empty `Break` elements that
// separate groups of swatches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/paint/ColorText.h"

namespace sw {

// Largest palette file either reader accepts.
inline constexpr std::uint64_t kMaxPaletteFileBytes = 4 * 1024 * 1024;
// Room for a swatch name of an `.aco` file, the terminating zero included.
inline constexpr std::size_t kAcoNameRoom = 260;

class ColorPalette {
public:
    explicit ColorPalette(const std::string& paletteName = std::string());

    // Reads a `.qvpal` file, appending its swatches, in time linear in the
    // file's size. False (appending nothing) when there is no such file, it
    // is not UTF-8 (a UTF-16 or UTF-32 byte-order mark, another declared
    // encoding, or malformed bytes), it is not well-formed XML (or declares a
    // DTD), its root is not `QuorvelPalette`, or it exceeds
    // kMaxPaletteFileBytes. filePath and editable are set as soon as the file
    // exists.
    bool LoadFromXml(const std::string& path);

    // Reads an `.aco` file (a version 1 section, a version 2 section with
    // names, or both), appending its swatches. False when the file is
    // missing, cut short, or uses a colour space other than RGB, HSB, CMYK
    // or grayscale (the swatches before such an entry stay).
    bool LoadFromAco(const std::string& path);

    std::string name;
    std::vector<sw::Colour> colors;        // one per swatch or break
    std::vector<std::string> swatchNames;  // parallel to colors; empty for a break
    std::string filePath;                  // empty for a palette made in memory
    bool editable = false;                 // true for a palette read from `.qvpal`
};

// A break entry: opaque black with an empty name.
inline bool IsPaletteBreak(const ColorPalette& palette, std::size_t index)
{
    return index < palette.colors.size() && index < palette.swatchNames.size() &&
           palette.colors[index] == sw::Colour(0, 0, 0, 255) && palette.swatchNames[index].empty();
}

// The palettes folder (no trailing separator); set when the main window is
// built. Interface thread.
void SetPalettesFolder(const std::string& folder);
const std::string& GetPalettesFolder();

// The loaded palette list: `_default.qvpal` first when it reads, then the
// folder's other `.qvpal` and `.aco` files in the order the file system
// lists them. Changed afterwards by the palettes pane and the MCP tools.
std::vector<ColorPalette>& LoadedColorPalettes();

// Fills LoadedColorPalettes() from the palettes folder on the first call of a
// run; later calls do nothing. Palettes that fail to read are left out.
void LoadColorPalettes();

}  // namespace sw

// The edits of palettes and their swatches, free of any window: each changes
// the palette list or one palette and writes the file at once, or, when the
// file cannot be written, leaves list, palette and files as they were. The
// palettes panel and the main window's palette commands show the outcome.
#pragma once

#include <string>
#include <vector>

#include "common/palette/ColorPalette.h"

namespace sw {

enum class PaletteEdit {
    Done,
    Unchanged,     // nothing to do; nothing was written
    NotAllowed,    // read-only, file-less or default palette, or a bad index
    EmptyName,     // the trimmed name is empty
    NameTaken,     // another palette has the name ignoring case
    FileExists,    // another file already lies at the new path
    RenameFailed,  // the file could not be moved to its new name
    DeleteFailed,  // the file could not be deleted
    ReadFailed,    // the chosen file is no palette
    WriteFailed,   // the palette file could not be written
};

// Where the commands work: the palette list, its folder and the remembered
// palette name (UI/SelectedColorPalette), which they point at the palette
// they created, renamed or imported, or after a delete at its neighbour.
struct PaletteStore {
    std::vector<ColorPalette>& palettes;
    std::string folder;
    std::string rememberedName;
};

// The store of the editor: the loaded list, the palettes folder and the
// remembered name of the current settings.
PaletteStore EditorPaletteStore();
// Puts the store's remembered name into the current settings.
void CommitRememberedPaletteName(const PaletteStore& store);

// A new empty editable palette under a unique name, in a new file.
PaletteEdit AddPalette(PaletteStore& store, const std::string& enteredName);

// Deletes the palette's file, then takes it out of the list. The default
// palette and one without a file are refused.
PaletteEdit DeletePalette(PaletteStore& store, int index);

// Gives an editable, non-default palette a new name and moves its file to
// the new name's file. A file already at the new path is never replaced.
PaletteEdit RenamePalette(PaletteStore& store, int index, const std::string& enteredName);

// Orders the swatches by hue, then value, then saturation (differences up to
// 0.0001 count as equal); breaks keep their places. `selected` is an entry
// index followed to its swatch's new place (-1 stays -1; it becomes -1 when
// the swatch is not found).
PaletteEdit SortPaletteSwatches(ColorPalette& palette, int* selectedEntry = nullptr);

// The concrete colours of the list (valid, no paint marker), each packed
// value once, ordered by hue, then saturation, then value; colours equal in
// all three keep the order of their packed values.
std::vector<sw::Colour> ConcreteColoursInPaletteOrder(const std::vector<sw::Colour>& colours);

// Appends the icon's concrete colours not yet in the palette (alpha counted,
// a break counting as opaque black), ordered by hue, saturation and value,
// each named "#RRGGBB". Unchanged when nothing is new.
PaletteEdit AddIconColoursToPalette(ColorPalette& palette, const std::vector<sw::Colour>& iconColours);

// Reads the chosen file (".aco" at the end, any case, as Adobe; anything else
// as `.qvpal`) and adds an editable copy under a unique name and file.
PaletteEdit ImportPaletteFile(PaletteStore& store, const std::string& chosenPath);

// Writes a copy of the palette to the chosen path, ".qvpal" added when the
// file name has no extension; the palette keeps its own path.
PaletteEdit SavePaletteCopy(const ColorPalette& palette, const std::string& chosenPath, std::string* writtenPath = nullptr);

// Swatch edits of an editable palette with a file, by entry index.
PaletteEdit AppendSwatch(ColorPalette& palette, const sw::Colour& colour, const std::string& name);
PaletteEdit RenameSwatchEntry(ColorPalette& palette, std::size_t entry, const std::string& newName);
PaletteEdit RemoveSwatchEntry(ColorPalette& palette, std::size_t entry);
// Takes the entry out and puts it directly before entry `before` as it stood
// (the number of entries: at the end).
PaletteEdit MoveSwatchEntry(ColorPalette& palette, std::size_t entry, std::size_t before);

}  // namespace sw

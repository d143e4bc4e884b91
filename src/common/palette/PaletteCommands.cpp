/*
 * Applies edits to the palette list and to single palettes and reports each outcome as a
 * PaletteEdit instead of showing it. A swatch edit refuses what CanEdit rejects, levels the two
 * lists with PadNames, copies what it is about to change, alters the palette in memory and lets
 * SaveOrRestore write the file or put the copies back. Adding, importing and deleting touch the
 * file first and the list afterwards, so a failed file operation leaves the list as it was. These
 * commands set the remembered name only inside the PaletteStore; it reaches the settings once the
 * caller hands that store to CommitRememberedPaletteName.
 */
#include "common/palette/PaletteCommands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

// The edits end in a write to filePath, so an editable palette without a file is refused as well.
// The default palette can pass this test, which is why RenamePalette checks for it separately.
bool CanEdit(const ColorPalette& palette)
{
    return palette.editable && !palette.filePath.empty();
}

// Writes the palette; on failure its entries go back to the copies taken
// before the change.
PaletteEdit SaveOrRestore(ColorPalette& palette, const std::vector<sw::Colour>& colours,
                          const std::vector<std::string>& names)
{
    if (SaveColorPaletteFile(palette, palette.filePath))
        return PaletteEdit::Done;
    // RenameSwatchEntry passes the palette's own colour list here. That makes this a
    // self-assignment, which leaves the list unchanged.
    palette.colors = colours;
    palette.swatchNames = names;
    return PaletteEdit::WriteFailed;
}

// The result is compared as text with a stored path in RenamePalette, so a folder that already
// ends in "/" must not get a second one: "a/b" and "a/b/" both give "a/b/x". An empty folder gives
// the bare name.
std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // The status is that of the entry itself, not of a link's target, so a dangling link still
    // counts as an occupied path. The error_code form does not throw; a status that cannot be
    // determined reads as "does not exist".
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Keeps the parallel lists of equal length, so that an entry's name is
// always found where its colour is.
void PadNames(ColorPalette& palette)
{
    // Entries filled in here get an empty name, which the sort and the icon import then treat as a
    // break.
    if (palette.swatchNames.size() < palette.colors.size())
        palette.swatchNames.resize(palette.colors.size());
}

}  // namespace

PaletteStore EditorPaletteStore()
{
    // The list is bound by reference, while folder and remembered name are held by the store
    // itself. Changes to the list therefore show at once in the loaded palettes, but a new
    // remembered name stays local until it is committed.
    return PaletteStore{LoadedColorPalettes(), GetPalettesFolder(), CurrentSettings().selectedColorPalette};
}

void CommitRememberedPaletteName(const PaletteStore& store)
{
    SetRememberedPaletteName(store.rememberedName);
}

PaletteEdit AddPalette(PaletteStore& store, const std::string& enteredName)
{
    std::string name = TrimPaletteText(enteredName);
    if (name.empty())
        return PaletteEdit::EmptyName;
    // The name is made unique before the file name is derived from it, so the second step starts
    // from the final name.
    name = MakeUniquePaletteName(name, store.palettes);
    ColorPalette palette(name);
    palette.filePath = MakeUniquePaletteFileName(name, store.folder);
    palette.editable = true;
    if (!SaveColorPaletteFile(palette, palette.filePath))
        return PaletteEdit::WriteFailed;
    store.palettes.push_back(std::move(palette));
    // The local name is used because the palette object was moved into the list one line earlier.
    store.rememberedName = name;
    return PaletteEdit::Done;
}

PaletteEdit DeletePalette(PaletteStore& store, int index)
{
    if (index < 0 || index >= static_cast<int>(store.palettes.size()))
        return PaletteEdit::NotAllowed;
    // This reference is valid only until the erase below, which shifts or destroys the element it
    // names.
    const ColorPalette& palette = store.palettes[static_cast<std::size_t>(index)];
    if (palette.filePath.empty() || IsDefaultPaletteFile(palette.filePath))
        return PaletteEdit::NotAllowed;
    std::error_code error;
    // A file that is already gone makes remove return false without an error. That also counts as
    // DeleteFailed, and the palette stays in the list.
    if (!std::filesystem::remove(palette.filePath, error) || error)
        return PaletteEdit::DeleteFailed;
    store.palettes.erase(store.palettes.begin() + index);
    // The palette that moved into the freed place becomes the remembered one, or the new last one
    // if the end was deleted. With three palettes, deleting index 0 picks min(0, 1) = 0, the
    // former second; deleting index 2 picks min(2, 1) = 1.
    if (store.palettes.empty())
        store.rememberedName.clear();
    else
        store.rememberedName =
            store.palettes[std::min<std::size_t>(static_cast<std::size_t>(index), store.palettes.size() - 1)].name;
    return PaletteEdit::Done;
}

PaletteEdit RenamePalette(PaletteStore& store, int index, const std::string& enteredName)
{
    if (index < 0 || index >= static_cast<int>(store.palettes.size()))
        return PaletteEdit::NotAllowed;
    ColorPalette& palette = store.palettes[static_cast<std::size_t>(index)];
    if (!CanEdit(palette) || IsDefaultPaletteFile(palette.filePath))
        return PaletteEdit::NotAllowed;
    const std::string name = TrimPaletteText(enteredName);
    if (name.empty())
        return PaletteEdit::EmptyName;
    // A change of letter case alone ends here too: renaming "Sky" to "SKY" writes nothing.
    if (PaletteNamesEqualIgnoringCase(name, palette.name))
        return PaletteEdit::Unchanged;
    for (std::size_t i = 0; i < store.palettes.size(); ++i)
        if (static_cast<int>(i) != index && PaletteNamesEqualIgnoringCase(store.palettes[i].name, name))
            return PaletteEdit::NameTaken;

    // Both old values are copied because the palette's fields are overwritten before the write
    // that may still fail.
    const std::string oldName = palette.name;
    const std::string oldPath = palette.filePath;
    // Unlike AddPalette, this does not look for a free file name; an occupied path is reported to
    // the caller. Two different names can sanitize to the same file name, and then only the file's
    // contents are rewritten.
    const std::string newPath = JoinFolder(store.folder, SanitizePaletteFileName(name) + ".qvpal");
    // Paths compare exactly: a name that differs from another file's only in
    // letter case is a different file here, and no file is ever replaced.
    const bool moves = newPath != oldPath;
    if (moves) {
        // This check gives an early answer. A file that appears between it and the rename is still
        // caught by RenameNoReplace, whose file_exists error leads to the same result.
        if (Exists(newPath))
            return PaletteEdit::FileExists;
        if (const std::error_code error = swplatform::RenameNoReplace(oldPath, newPath))
            return error == std::errc::file_exists ? PaletteEdit::FileExists : PaletteEdit::RenameFailed;
    }
    palette.name = name;
    palette.filePath = newPath;
    // The file is moved first and then rewritten in place, because the new name must also be
    // stored inside it. If the write fails, the file goes back only if it was moved, and the
    // palette's name and path follow.
    if (!SaveColorPaletteFile(palette, newPath)) {
        if (moves)
            swplatform::RenameNoReplace(newPath, oldPath);
        palette.name = oldName;
        palette.filePath = oldPath;
        return PaletteEdit::WriteFailed;
    }
    store.rememberedName = name;
    return PaletteEdit::Done;
}

PaletteEdit SortPaletteSwatches(ColorPalette& palette, int* selectedEntry)
{
    if (!CanEdit(palette))
        return PaletteEdit::NotAllowed;
    PadNames(palette);
    // An entry whose name trims to nothing is a break and gets no slot. Names "Red", "", "Blue"
    // give slots 0 and 2, so the sorted swatches are dealt out to 0 and 2 and the break at 1 is
    // never touched.
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < palette.colors.size(); ++i)
        if (!TrimPaletteText(palette.swatchNames[i]).empty())
            slots.push_back(i);
    if (slots.empty())
        return PaletteEdit::Unchanged;

    struct Record {
        sw::Colour colour;
        std::string name;
        PaletteHsv hsv;
    };
    // The records are full copies, so slots can be overwritten below while later records still
    // hold their swatches. HSV is computed once per swatch here instead of in each comparison.
    std::vector<Record> records;
    for (std::size_t slot : slots)
        records.push_back({palette.colors[slot], palette.swatchNames[slot], ColourToHsv(palette.colors[slot])});
    constexpr double kTolerance = 0.0001;
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (std::fabs(a.hsv.hue - b.hsv.hue) > kTolerance)
            return a.hsv.hue < b.hsv.hue;
        if (std::fabs(a.hsv.value - b.hsv.value) > kTolerance)
            return a.hsv.value < b.hsv.value;
        return a.hsv.saturation < b.hsv.saturation;
    });

    // The selected swatch must be remembered by value before the entries are rewritten, because
    // its index means something else afterwards. A null pointer, a negative index or one past the
    // end counts as no selection.
    const bool hadSelection = selectedEntry && *selectedEntry >= 0 &&
                              static_cast<std::size_t>(*selectedEntry) < palette.colors.size();
    const sw::Colour selectedColour = hadSelection ? palette.colors[static_cast<std::size_t>(*selectedEntry)] : sw::Colour();
    const std::string selectedName = hadSelection ? palette.swatchNames[static_cast<std::size_t>(*selectedEntry)] : "";

    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        palette.colors[slots[k]] = records[k].colour;
        palette.swatchNames[slots[k]] = records[k].name;
    }
    const PaletteEdit result = SaveOrRestore(palette, colours, names);
    // After a failed write the old order is back, so the caller's index still fits and is left
    // alone.
    if (result == PaletteEdit::Done && selectedEntry) {
        *selectedEntry = -1;
        // The swatch is found again by colour and name together. Swatches equal in both cannot be
        // told apart, so the first of them is selected.
        if (hadSelection)
            for (std::size_t slot : slots)
                if (palette.colors[slot] == selectedColour && palette.swatchNames[slot] == selectedName) {
                    *selectedEntry = static_cast<int>(slot);
                    break;
                }
    }
    return result;
}

std::vector<sw::Colour> ConcreteColoursInPaletteOrder(const std::vector<sw::Colour>& colours)
{
    std::vector<sw::Colour> candidates;
    for (const sw::Colour& colour : colours)
        if (colour.IsOk() && !IsPaintMarker(colour))
            candidates.push_back(colour);
    // This first sort only serves the removal of duplicates: std::unique drops equal neighbours,
    // so equal keys must lie side by side.
    std::stable_sort(candidates.begin(), candidates.end(), [](const sw::Colour& a, const sw::Colour& b) {
        return PaletteColourKey(a) < PaletteColourKey(b);
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const sw::Colour& a, const sw::Colour& b) {
                                     return PaletteColourKey(a) == PaletteColourKey(b);
                                 }),
                     candidates.end());
    // Stability matters here, as colours with equal hue, saturation and value keep the key order
    // from the first sort. The comparisons are exact, without the tolerance used by
    // SortPaletteSwatches.
    std::stable_sort(candidates.begin(), candidates.end(), [](const sw::Colour& a, const sw::Colour& b) {
        const PaletteHsv x = ColourToHsv(a);
        const PaletteHsv y = ColourToHsv(b);
        if (x.hue != y.hue)
            return x.hue < y.hue;
        if (x.saturation != y.saturation)
            return x.saturation < y.saturation;
        return x.value < y.value;
    });
    return candidates;
}

PaletteEdit AddIconColoursToPalette(ColorPalette& palette, const std::vector<sw::Colour>& iconColours)
{
    if (!CanEdit(palette))
        return PaletteEdit::NotAllowed;
    const std::vector<sw::Colour> candidates = ConcreteColoursInPaletteOrder(iconColours);
    if (candidates.empty())
        return PaletteEdit::Unchanged;

    PadNames(palette);
    std::set<std::uint32_t> existing;
    // A break's stored colour is ignored in favour of opaque black, so an icon's opaque black is
    // not added to a palette that has a break.
    for (std::size_t i = 0; i < palette.colors.size(); ++i)
        existing.insert(TrimPaletteText(palette.swatchNames[i]).empty() ? PaletteColourKey(sw::Colour(0, 0, 0, 255))
                                                                        : PaletteColourKey(palette.colors[i]));
    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    // The insert both tests and records the key. With red present and red and blue as candidates,
    // only blue is appended.
    for (const sw::Colour& colour : candidates)
        if (existing.insert(PaletteColourKey(colour)).second) {
            palette.colors.push_back(colour);
            palette.swatchNames.push_back(PaletteColourName(colour));
        }
    // Entries are only ever appended above, so an equal count means nothing new was found and no
    // write is needed.
    if (palette.colors.size() == colours.size())
        return PaletteEdit::Unchanged;
    return SaveOrRestore(palette, colours, names);
}

PaletteEdit ImportPaletteFile(PaletteStore& store, const std::string& chosenPath)
{
    ColorPalette palette;
    std::string lower = chosenPath;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The length test comes first so that size() - 4 cannot wrap around for short paths.
    // "Warm.ACO" is lowered and its last four characters match.
    const bool adobe = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".aco") == 0;
    if (!(adobe ? palette.LoadFromAco(chosenPath) : palette.LoadFromXml(chosenPath)))
        return PaletteEdit::ReadFailed;
    // A file without a usable name inside takes its name from the path: "/x/Autumn.aco" becomes
    // "Autumn".
    std::string name = TrimPaletteText(palette.name);
    if (name.empty())
        name = std::filesystem::path(chosenPath).stem().string();
    name = MakeUniquePaletteName(name, store.palettes);
    palette.name = name;
    // The palette gets its own new file in the store's folder, so later edits go there and not to
    // the chosen file.
    palette.filePath = MakeUniquePaletteFileName(name, store.folder);
    palette.editable = true;
    if (!SaveColorPaletteFile(palette, palette.filePath))
        return PaletteEdit::WriteFailed;
    store.palettes.push_back(std::move(palette));
    store.rememberedName = name;
    return PaletteEdit::Done;
}

PaletteEdit SavePaletteCopy(const ColorPalette& palette, const std::string& chosenPath, std::string* writtenPath)
{
    std::string path = chosenPath;
    // Any extension is kept: "warm" becomes "warm.qvpal", but "warm.v2" stays as it is.
    if (!std::filesystem::path(path).has_extension())
        path += ".qvpal";
    // The path is handed out before the write, so the caller can name the file in a failure
    // message too.
    if (writtenPath)
        *writtenPath = path;
    return SaveColorPaletteFile(palette, path) ? PaletteEdit::Done : PaletteEdit::WriteFailed;
}

PaletteEdit AppendSwatch(ColorPalette& palette, const sw::Colour& colour, const std::string& name)
{
    if (!CanEdit(palette))
        return PaletteEdit::NotAllowed;
    PadNames(palette);
    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    palette.colors.push_back(colour);
    // The name is stored untrimmed; one that trims to nothing makes the entry a break.
    palette.swatchNames.push_back(name);
    return SaveOrRestore(palette, colours, names);
}

PaletteEdit RenameSwatchEntry(ColorPalette& palette, std::size_t entry, const std::string& newName)
{
    if (!CanEdit(palette) || entry >= palette.colors.size())
        return PaletteEdit::NotAllowed;
    PadNames(palette);
    // The comparison is exact, so a change of letter case or spaces counts as a change and is
    // written.
    if (palette.swatchNames[entry] == newName)
        return PaletteEdit::Unchanged;
    const std::vector<std::string> names = palette.swatchNames;
    palette.swatchNames[entry] = newName;
    return SaveOrRestore(palette, palette.colors, names);
}

PaletteEdit RemoveSwatchEntry(ColorPalette& palette, std::size_t entry)
{
    if (!CanEdit(palette) || entry >= palette.colors.size())
        return PaletteEdit::NotAllowed;
    PadNames(palette);
    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    // Both lists lose the same index; otherwise each later colour would take on its neighbour's
    // name.
    palette.colors.erase(palette.colors.begin() + static_cast<std::ptrdiff_t>(entry));
    palette.swatchNames.erase(palette.swatchNames.begin() + static_cast<std::ptrdiff_t>(entry));
    return SaveOrRestore(palette, colours, names);
}

PaletteEdit MoveSwatchEntry(ColorPalette& palette, std::size_t entry, std::size_t before)
{
    // `before` may equal the number of entries, meaning the end, while `entry` must name an
    // existing one.
    if (!CanEdit(palette) || entry >= palette.colors.size() || before > palette.colors.size())
        return PaletteEdit::NotAllowed;
    PadNames(palette);
    const std::vector<sw::Colour> colours = palette.colors;
    const std::vector<std::string> names = palette.swatchNames;
    const sw::Colour colour = palette.colors[entry];
    const std::string name = palette.swatchNames[entry];
    palette.colors.erase(palette.colors.begin() + static_cast<std::ptrdiff_t>(entry));
    palette.swatchNames.erase(palette.swatchNames.begin() + static_cast<std::ptrdiff_t>(entry));
    // Taking the entry out shifts everything behind it down by one. In A B C D, moving 0 before 3
    // leaves B C D and inserts at 2, giving B C A D; moving 3 before 1 needs no correction and
    // gives A D B C.
    std::size_t at = entry < before ? before - 1 : before;
    at = std::min(at, palette.colors.size());
    palette.colors.insert(palette.colors.begin() + static_cast<std::ptrdiff_t>(at), colour);
    palette.swatchNames.insert(palette.swatchNames.begin() + static_cast<std::ptrdiff_t>(at), name);
    return SaveOrRestore(palette, colours, names);
}

}  // namespace sw

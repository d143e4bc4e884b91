// The palette tools: list the palettes, choose the active one, import and
// export palette files, and add or remove swatches of the active palette.
// They work on the same loaded list as the palettes pane. A palette edit is
// not undoable: it rewrites the palette's whole file at once, and when the
// file cannot be written the palette's entries are put back, so list and
// file never disagree.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/palette/ColorObject.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteCommands.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "editor/controllers/export/ExportController.h"
#include "mcp/protocol/PathText.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

// Shared by the import, the export and the swatch edits, so that a failed write reads the same to
// the client whichever tool met it.
constexpr const char* kPaletteWriteFailed = "Unable to save palette file.";

// Gives a pointer into the call's own arguments, or null when the member is absent. A member
// present as JSON null still yields a pointer, so the callers test the type as well: {"path":
// null} ends in "Missing path." because it is not a string.
const nlohmann::json* PaletteArgument(const ToolCall& call, const char* key)
{
    // Arguments that are an array, a string or null count as having no members, so each tool
    // answers with its own missing-argument text.
    if (!call.arguments.is_object())
        return nullptr;
    const auto it = call.arguments.find(key);
    return it == call.arguments.end() ? nullptr : &*it;
}

// JSON null, not an empty string, tells the client that no palette is chosen. The setting is
// reported as stored, without a lookup in the list, so the name may be one that ActivePalette
// would refuse as not found.
nlohmann::json ActivePaletteName()
{
    const std::string& name = sw::CurrentSettings().selectedColorPalette;
    return name.empty() ? nlohmann::json(nullptr) : nlohmann::json(name);
}

// The active palette, set, found and (for the edits) editable; otherwise
// -32000 with the reason and null.
sw::ColorPalette* ActivePalette(ToolCall& call, bool mustBeEditable)
{
    // The list is loaded before the lookup because the index found below counts positions in it.
    // The pointer handed back refers to the list's own entry: changes through it are changes to
    // the list, and it must not be kept across an append such as the one the import makes.
    sw::LoadColorPalettes();
    const std::string& name = sw::CurrentSettings().selectedColorPalette;
    if (name.empty()) {
        call.Fail(kJsonRpcRefused, "No active palette.");
        return nullptr;
    }
    const int index = sw::FindPaletteByName(name);
    // The sign is tested before the cast below; -1 turned into std::size_t would be a huge index.
    if (index < 0) {
        call.Fail(kJsonRpcRefused, "Active palette not found.");
        return nullptr;
    }
    sw::ColorPalette& palette = sw::LoadedColorPalettes()[static_cast<std::size_t>(index)];
    // An edit is saved to the palette's own file, so the flag alone is not enough: a palette
    // without a path has nowhere to be written. The export passes false, since it writes to a path
    // of the client's.
    if (mustBeEditable && (!palette.editable || palette.filePath.empty())) {
        call.Fail(kJsonRpcRefused, "Active palette is read-only.");
        return nullptr;
    }
    return &palette;
}

// Names and colours stay parallel, so that a removal by position takes
// the name that belongs to the colour.
void PadPaletteNames(sw::ColorPalette& palette)
{
    // Grows and never cuts: three colours with one name gain two empty names, while a name list
    // that is already long enough is left alone.
    if (palette.swatchNames.size() < palette.colors.size())
        palette.swatchNames.resize(palette.colors.size());
}

// Writes the palette's own file; on failure the entries go back to the
// copies and the request fails with the writer's text.
bool WritePaletteOrRestore(ToolCall& call, sw::ColorPalette& palette, const std::vector<sw::Colour>& colours,
                           const std::vector<std::string>& names)
{
    // The caller has already changed the palette in memory and passes copies taken before that
    // change. Listeners are told only after the write succeeded, so they are not sent to look at
    // entries that are about to be put back.
    if (sw::SaveColorPaletteFile(palette, palette.filePath)) {
        sw::NotifyPaletteListChanged();
        return true;
    }
    palette.colors = colours;
    palette.swatchNames = names;
    call.Fail(kJsonRpcRefused, kPaletteWriteFailed);
    return false;
}

// False means that the call has already been failed and the caller just returns. An empty folder
// passes, as there is nothing to create.
bool EnsurePaletteFolder(ToolCall& call, const std::filesystem::path& folder)
{
    // The error_code overloads report a file system failure here instead of throwing it through
    // the tool.
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    // The return value of create_directories is not used, because it is false also when the folder
    // already existed. The error code and a second look at the folder decide instead.
    if (error || !std::filesystem::is_directory(folder, error)) {
        call.Fail(kJsonRpcRefused, "Unable to create palette directory.");
        return false;
    }
    return true;
}

// Lowers ASCII letters by hand, so the locale plays no part: "/tmp/Warm.ACO" has the tail ".ACO",
// which becomes ".aco" and matches.
bool EndsWithAcoIgnoringCase(const std::string& path)
{
    // Without this test size() - 4 would wrap round for a short path and substr would throw.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tail == ".aco";
}

// "isQvpal" is the palette's flag alone, while "editable" also asks for a file path. The second is
// the same test ActivePalette makes, so a client can tell beforehand which palettes take swatch
// edits.
void PaletteList(ToolCall& call)
{
    sw::LoadColorPalettes();
    nlohmann::json palettes = nlohmann::json::array();
    for (const sw::ColorPalette& palette : sw::LoadedColorPalettes())
        palettes.push_back({{"name", palette.name},
                            {"path", PathTextForReply(std::string_view(palette.filePath))},
                            {"colorCount", palette.colors.size()},
                            {"isQvpal", palette.editable},
                            {"editable", palette.editable && !palette.filePath.empty()}});
    // Counted before the array is moved into the reply, after which its size could no longer be
    // relied on.
    const std::size_t count = palettes.size();
    call.Succeed("Palettes listed.", {{"palettes", std::move(palettes)}, {"count", count}, {"active", ActivePaletteName()}});
}

// Having no active palette is a success here, with "palette" null, unlike in the tools that need a
// palette to work on.
void PaletteGetActive(ToolCall& call)
{
    sw::LoadColorPalettes();
    call.Succeed("Active palette retrieved.", {{"palette", ActivePaletteName()}});
}

// A missing, wrongly typed or blank name is an invalid parameter; a well-formed name that the list
// does not hold is a refusal. The choice changes only when the name was found.
void PaletteSetActive(ToolCall& call)
{
    const nlohmann::json* given = PaletteArgument(call, "palette");
    if (!given || !given->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing palette.");
        return;
    }
    const std::string name = sw::TrimPaletteText(given->get<std::string>());
    if (name.empty()) {
        call.Fail(kJsonRpcInvalidParams, "palette must be non-empty.");
        return;
    }
    sw::LoadColorPalettes();
    const int index = sw::FindPaletteByName(name);
    if (index < 0) {
        call.Fail(kJsonRpcRefused, "Palette not found.");
        return;
    }
    // The list's spelling of the name, not the client's.
    const std::string chosen = sw::LoadedColorPalettes()[static_cast<std::size_t>(index)].name;
    // The choice is stored before the change is announced, so that a listener reading it during
    // the notification gets the new name.
    sw::SetRememberedPaletteName(chosen);
    sw::NotifyPaletteListChanged();
    call.Succeed("Active palette set.", {{"palette", chosen}});
}

// Makes a copy of the source in the palettes folder, adds it to the loaded list and makes it
// active. Name, folder, file, list and choice follow in that order, each step relying on the one
// before.
void PaletteImport(ToolCall& call)
{
    const nlohmann::json* given = PaletteArgument(call, "path");
    if (!given || !given->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing path.");
        return;
    }
    const std::string source = given->get<std::string>();
    if (source.empty()) {
        call.Fail(kJsonRpcInvalidParams, "path must be non-empty.");
        return;
    }
    std::error_code error;
    // The embedded NUL is looked for first, since the system's file calls would end the path there
    // and test a different file.
    if (source.find('\0') != std::string::npos || !std::filesystem::exists(source, error)) {
        call.Fail(kJsonRpcRefused, "Palette file not found.");
        return;
    }
    sw::LoadColorPalettes();
    sw::ColorPalette palette;
    // The extension alone picks the reader: a path ending in .aco in any letter case goes to
    // LoadFromAco, everything else to LoadFromXml.
    if (!(EndsWithAcoIgnoringCase(source) ? palette.LoadFromAco(source) : palette.LoadFromXml(source))) {
        call.Fail(kJsonRpcRefused, "Unable to load palette file.");
        return;
    }
    // A palette whose own name is blank takes that of its file: "/tmp/warm.aco" gives "warm".
    std::string name = sw::TrimPaletteText(palette.name);
    if (name.empty())
        name = std::filesystem::path(source).stem().string();
    // Made unique before the file name is derived from it. Palettes are found by name, so two
    // sharing one could not be told apart by the lookup.
    name = sw::MakeUniquePaletteName(name);
    if (!EnsurePaletteFolder(call, std::filesystem::path(sw::GetPalettesFolder())))
        return;
    // From here the palette belongs to its new file, and later swatch edits rewrite that file
    // rather than the one the client named.
    palette.name = name;
    palette.filePath = sw::MakeUniquePaletteFileName(name);
    palette.editable = true;
    PadPaletteNames(palette);
    // Saved while the palette is still a local object: if the write fails, neither the list nor
    // the active choice has changed.
    if (!sw::SaveColorPaletteFile(palette, palette.filePath)) {
        call.Fail(kJsonRpcRefused, kPaletteWriteFailed);
        return;
    }
    // Path and colour count are taken now because the palette is moved into the list on the next
    // lines. The append comes before the choice of the name, so that the name can be found once it
    // is active.
    const std::string written = palette.filePath;
    const std::size_t colours = palette.colors.size();
    sw::LoadedColorPalettes().push_back(std::move(palette));
    sw::SetRememberedPaletteName(name);
    sw::NotifyPaletteListChanged();
    call.Succeed("Palette imported.", {{"palette", name}, {"path", PathTextForReply(std::string_view(written))}, {"colorCount", colours}});
}

// Works on read-only palettes too, and leaves the list, the active choice and the palette's own
// file path as they were.
void PaletteExport(ToolCall& call)
{
    const nlohmann::json* given = PaletteArgument(call, "path");
    if (!given || !given->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing path.");
        return;
    }
    const sw::ColorPalette* palette = ActivePalette(call, false);
    if (!palette)
        return;
    std::string path = given->get<std::string>();
    if (path.empty()) {
        call.Fail(kJsonRpcInvalidParams, "path must be non-empty.");
        return;
    }
    // The bridge's path rule: a file chosen by a client is named by an
    // absolute path, never relative to wherever the editor runs.
    if (path.front() != '/' || path.find('\0') != std::string::npos) {
        call.Fail(kJsonRpcRefused, sw::BridgeAbsolutePathMessage().utf8_string());
        return;
    }
    // A path without extension gets one: "/tmp/warm" becomes "/tmp/warm.qvpal". A path ending in a
    // slash is still refused below, because "/tmp/dir/.qvpal" is a file name with a leading dot
    // and so has no extension.
    std::filesystem::path target(path);
    if (!target.has_extension()) {
        path += ".qvpal";
        target = std::filesystem::path(path);
    }
    // Only this copy is lowered for the comparison; the file is written with the client's
    // spelling, as in "/tmp/Warm.QVPAL".
    std::string extension = target.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (extension != ".qvpal") {
        call.Fail(kJsonRpcRefused, "Only .qvpal export is supported.");
        return;
    }
    // Comes after the checks of the path, so that an export refused for its extension leaves no
    // new folders behind.
    if (!EnsurePaletteFolder(call, target.parent_path()))
        return;
    if (!sw::SaveColorPaletteFile(*palette, path)) {
        call.Fail(kJsonRpcRefused, kPaletteWriteFailed);
        return;
    }
    call.Succeed("Palette exported.", {{"palette", palette->name}, {"path", PathTextForReply(std::string_view(path))}});
}

// Appends one swatch at the end. A colour the palette already holds is added again, unlike in
// PaletteAddAllIconColors, which skips it.
void PaletteAddColor(ToolCall& call)
{
    const nlohmann::json* given = PaletteArgument(call, "color");
    if (!given) {
        call.Fail(kJsonRpcInvalidParams, "Missing color.");
        return;
    }
    sw::ColorPalette* palette = ActivePalette(call, true);
    if (!palette)
        return;
    sw::Colour colour;
    std::string message;
    if (!sw::ReadColorObject(*given, colour, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    std::string name;
    if (const nlohmann::json* named = PaletteArgument(call, "name")) {
        if (!named->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "name must be a string.");
            return;
        }
        name = sw::TrimPaletteText(named->get<std::string>());
    }
    // An absent name and one that is blank after trimming both fall back to a name made from the
    // colour.
    if (name.empty())
        name = sw::PaletteColourNameWithAlpha(colour);
    PadPaletteNames(*palette);
    // Copied after the padding and before the append, so a restore returns lists that are still
    // parallel but lack the new swatch.
    const std::vector<sw::Colour> colours = palette->colors;
    const std::vector<std::string> names = palette->swatchNames;
    palette->colors.push_back(colour);
    palette->swatchNames.push_back(name);
    if (!WritePaletteOrRestore(call, *palette, colours, names))
        return;
    // The new swatch is the last one: added to five colours it makes six, and the reply gives
    // index 5.
    call.Succeed("Color added to palette.",
                 {{"palette", palette->name}, {"index", palette->colors.size() - 1}, {"name", name}});
}

// Takes the swatch by "index" or by "name". When both are given the index decides and the name is
// not looked at.
void PaletteRemoveColor(ToolCall& call)
{
    sw::ColorPalette* palette = ActivePalette(call, true);
    if (!palette)
        return;
    // Needed before the erase further down, which removes the same position from both lists and so
    // requires a name for each colour.
    PadPaletteNames(*palette);
    long long position = -1;
    if (const nlohmann::json* index = PaletteArgument(call, "index")) {
        // Tests the JSON type, not the value: 2 passes, while 2.0 is a floating-point number and
        // is refused.
        if (!index->is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, "index must be an integer.");
            return;
        }
        // The whole value counts: an index past 32 bits is out of range,
        // not wrapped onto a swatch that would then be removed.
        position = index->is_number_unsigned()
                       ? (index->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                              ? INT64_MAX
                              : static_cast<long long>(index->get<std::uint64_t>()))
                       : static_cast<long long>(index->get<std::int64_t>());
    } else if (const nlohmann::json* named = PaletteArgument(call, "name")) {
        if (!named->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "name must be a string.");
            return;
        }
        const std::string wanted = sw::TrimPaletteText(named->get<std::string>());
        // The loop ends as soon as position is set, so among swatches of equal name the first is
        // removed.
        for (std::size_t i = 0; i < palette->swatchNames.size() && position < 0; ++i)
            if (sw::PaletteNamesEqualIgnoringCase(palette->swatchNames[i], wanted))
                position = static_cast<long long>(i);
        if (position < 0) {
            call.Fail(kJsonRpcRefused, "Color name not found.");
            return;
        }
    } else {
        call.Fail(kJsonRpcInvalidParams, "Missing index or name.");
        return;
    }
    // One test for negative indexes, indexes past the end and an empty palette. With five colours
    // 0 to 4 pass; the cast to an unsigned position is made only after that.
    if (position < 0 || position >= static_cast<long long>(palette->colors.size())) {
        call.Fail(kJsonRpcRefused, "Color index out of range.");
        return;
    }
    const std::size_t at = static_cast<std::size_t>(position);
    const std::vector<sw::Colour> colours = palette->colors;
    const std::vector<std::string> names = palette->swatchNames;
    // Copied for the reply, because the erase destroys the entry. The index in the reply is the
    // position before the removal; the swatches behind it have moved down by one.
    const std::string removedName = palette->swatchNames[at];
    palette->colors.erase(palette->colors.begin() + static_cast<std::ptrdiff_t>(at));
    palette->swatchNames.erase(palette->swatchNames.begin() + static_cast<std::ptrdiff_t>(at));
    if (!WritePaletteOrRestore(call, *palette, colours, names))
        return;
    call.Succeed("Color removed from palette.", {{"palette", palette->name}, {"index", at}, {"name", removedName}});
}

void PaletteAddAllIconColors(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    sw::ColorPalette* palette = ActivePalette(call, true);
    if (!palette)
        return;
    // Two empty cases have their own texts: a document that uses no colours, and one whose colours
    // all drop out in the selection below.
    const std::vector<sw::Colour>& used = document->GetUsedColors();
    if (used.empty()) {
        call.Fail(kJsonRpcRefused, "No icon colors available.");
        return;
    }
    const std::vector<sw::Colour> ordered = sw::ConcreteColoursInPaletteOrder(used);
    if (ordered.empty()) {
        call.Fail(kJsonRpcRefused, "No valid icon colors available.");
        return;
    }
    PadPaletteNames(*palette);
    // Holds the keys of the palette's colours and, as the loop runs, of those just added. With A
    // in the palette and A, B, B to add, A is skipped, the first B is added and the second is
    // skipped, so "added" is 1.
    std::vector<std::uint32_t> present;
    for (const sw::Colour& colour : palette->colors)
        present.push_back(sw::PaletteColourKey(colour));
    // One pair of copies and one write serve the whole batch, so a failed write takes back all the
    // new swatches together.
    const std::vector<sw::Colour> colours = palette->colors;
    const std::vector<std::string> names = palette->swatchNames;
    std::size_t added = 0;
    for (const sw::Colour& colour : ordered) {
        const std::uint32_t key = sw::PaletteColourKey(colour);
        if (std::find(present.begin(), present.end(), key) != present.end())
            continue;
        present.push_back(key);
        palette->colors.push_back(colour);
        palette->swatchNames.push_back(sw::PaletteColourNameWithAlpha(colour));
        ++added;
    }
    if (added == 0) {
        // Nothing new: the file is not written, so its time stamp stays.
        call.Succeed("No new colors added.", {{"palette", palette->name}, {"added", 0}});
        return;
    }
    if (!WritePaletteOrRestore(call, *palette, colours, names))
        return;
    call.Succeed("Icon colors added to palette.", {{"palette", palette->name}, {"added", added}});
}

}  // namespace

// The functions above are local to this file, so these rows are how they are reached. The strings
// are the names the tools are registered under.
void AddPaletteTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"palette_list", PaletteList});
    rows.push_back({"palette_getActive", PaletteGetActive});
    rows.push_back({"palette_setActive", PaletteSetActive});
    rows.push_back({"palette_import", PaletteImport});
    rows.push_back({"palette_export", PaletteExport});
    rows.push_back({"palette_addColor", PaletteAddColor});
    rows.push_back({"palette_removeColor", PaletteRemoveColor});
    rows.push_back({"palette_addAllIconColors", PaletteAddAllIconColors});
}

}  // namespace swmcp

// Placing the artwork of SVG files into the open icon: the File menu's
// Place Files (one undo step per file into a plain icon, the guarded
// sprite-aware insertion for a sprite) and the bridge's placement of a list
// of paths in one named transaction, optionally moved to a position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <wx/string.h>


class qvSvgDocument;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class CommandHistory;

// One decoded file of a placement into a sprite: its text and its file name
// without extension.
struct PlacedSvgSource {
    wxString text;
    wxString name;
};

// A file of a bridge placement, prepared before anything is inserted.
struct PlacedSvgFile {
    wxString path;
    wxString text;
    wxString idBase;
};

// At most this many files at once, and this many bytes of SVG together.
inline constexpr std::size_t kMaxPlacedFiles = 1000;
inline constexpr std::uint64_t kMaxPlacedBytes = 16ull * 1024 * 1024;

// The element id base of a placed file: letters, digits, "-", "." and "_"
// of the name as they are, every other code unit as "_", its upper-case hex
// value and "_"; empty gives "placed-svg-" and the 1-based position.
wxString PlacedElementIdBase(const wxString& nameWithoutExtension, std::size_t position);

// Reads files for an insertion into a sprite, in order, until the first
// error: more than kMaxPlacedFiles is refused before any is read; a file
// that cannot be opened, is empty, or takes the total above kMaxPlacedBytes
// ends the read with the size text; a short read or undecodable bytes with
// the decoder's text.
bool ReadPlacedSvgSources(const std::vector<wxString>& paths, std::vector<PlacedSvgSource>& sources,
                          wxString& error);

class PlaceFilesController {
public:
    struct Host {
        wxWindow* window = nullptr;
        std::function<qvSvgDocument*()> document;
        std::function<CommandHistory&()> history;
        // New artwork may go into the open document now.
        std::function<bool()> canInsert;
        // A check that later tells whether the same document is still open
        // for insertion; empty when the gate is shut now.
        std::function<std::function<bool()>()> captureInsertionGuard;
        // The element of the layers list's row with this serial; null
        // without one.
        std::function<wxlunasvg::SVGElement*(std::uint32_t serial)> layerElement;
        // Serials of the current editor selection.
        std::function<std::vector<std::uint32_t>()> selectionSerials;
        // The file dialog: the chosen paths (none: cancelled) and its folder;
        // empty shows the toolkit's.
        std::function<std::vector<wxString>(wxString& folder)> chooseFiles;
        // The sprite workspace's guarded insertion; false with the reason,
        // in the interface language.
        std::function<bool(const std::vector<PlacedSvgSource>& sources, const std::function<bool()>& guard,
                           wxString& error)>
            insertIntoSprite;
    };

    explicit PlaceFilesController(Host host);
    // The sprite workspace installs its insertion, tests their fakes; the
    // file dialog likewise.
    void SetSpriteInsertion(decltype(Host::insertIntoSprite) insert) { m_host.insertIntoSprite = std::move(insert); }
    void SetFileChooser(decltype(Host::chooseFiles) choose) { m_host.chooseFiles = std::move(choose); }
    // Binds Place Files and its enabling to the window.
    void Bind();

    // One file into a plain icon as one undo step; an empty label is the
    // file's name without extension.
    bool PlaceSvgFile(const wxString& path, const wxString& label);
    void OnFilePlace();
    bool CanPlace() const;
    // The bridge's placement: every path prepared first, then one undo step
    // "MCP document.placeFiles" (or part of an open outer transaction).
    bool PlaceFilesFromMcp(const std::vector<wxString>& paths, bool overlay,
                           std::optional<std::pair<float, float>> position, std::vector<wxString>* placed,
                           wxString* error);

private:
    Host m_host;
};

}  // namespace sw

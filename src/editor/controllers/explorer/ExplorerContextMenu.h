// The pop-up menu of the Explorer page: its entries for an SVG file, a
// folder or empty space, and what the main window asks of the Explorer to
// build it.
#pragma once

#include <cstddef>
#include <optional>

#include <wx/string.h>

#include "editor/controllers/explorer/ExplorerPreviewController.h"

class wxMenu;

namespace sw {

// The kinds of Explorer entry a command can resolve to.
enum ExplorerEntryKind : int { kExplorerEntryFolder = 1, kExplorerEntrySvgFile = 2 };

// An Explorer entry resolved against the presentation it was listed in.
struct ExplorerResolvedEntry {
    ExplorerPreviewEntry entry;
    int kind = 0;
};

// What the Explorer context menu acts on while it is open: the entry it was
// opened on and the presentation generation it was listed in.
struct ExplorerContextTarget {
    ExplorerResolvedEntry entry;
    std::size_t generation = 0;
};

// The Explorer's entries and selection as the context menu and the Close
// and Save commands read them. The Explorer's controller installs its own;
// the plain one has no Explorer model, so nothing resolves.
class ExplorerEntryResolver {
public:
    virtual ~ExplorerEntryResolver() = default;
    // The entry as the presentation of `generation` lists it, for a context
    // menu; none when it is not listed (or no longer).
    virtual std::optional<ExplorerResolvedEntry> ResolveForContextMenu(std::size_t generation,
                                                                       const ExplorerPreviewEntry& entry) const
    {
        (void)generation;
        (void)entry;
        return std::nullopt;
    }
    // The current presentation generation; none without an Explorer model.
    virtual std::optional<std::size_t> CurrentGeneration() const { return std::nullopt; }
    // Whether a resolved entry still matches the current presentation.
    virtual bool IsActivationCurrent(const ExplorerResolvedEntry& entry, std::size_t generation) const
    {
        (void)entry;
        (void)generation;
        return false;
    }
    virtual std::size_t SelectedEntryCount() const { return 0; }
    // Activates the entry as a command of the main window, here or in a new
    // window; an entry the presentation of `generation` no longer lists is
    // left alone.
    virtual void Activate(const ExplorerResolvedEntry& entry, std::size_t generation, bool newWindow) const
    {
        (void)entry;
        (void)generation;
        (void)newWindow;
    }
};

// What decides the menu's entries.
struct ExplorerContextMenuContent {
    // The kind of the resolved entry; none for empty space or an entry that
    // did not resolve.
    std::optional<int> targetKind;
    // The target is the file open in the editor: Save and Close join in.
    bool targetIsOpenDocument = false;
    bool openDocumentModified = false;
    wxString saveLabel;
    wxString saveHelp;
    std::size_t selectedEntries = 0;
};

// Fills an empty menu; returns the id of its default item, wxID_NONE when
// it has none.
int BuildExplorerContextMenu(wxMenu& menu, const ExplorerContextMenuContent& content);

}  // namespace sw

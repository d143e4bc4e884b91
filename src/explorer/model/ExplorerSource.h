// The folder the Icon Explorer works on: asked for by a path (requested),
// then pinned to the directory actually opened, with its real path, key and
// identity. Files and folders become entries of a pinned source only after
// they are proven to be its direct children.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explorer/model/ExplorerEntries.h"
#include "explorer/model/ExplorerPaths.h"

namespace sw {

enum class IconExplorerSourceKind : std::int32_t { None = 0, Requested = 1, Pinned = 2 };

struct IconExplorerSource {
    IconExplorerSourceKind kind = IconExplorerSourceKind::None;
    IconExplorerPathStatus status = IconExplorerPathStatus::Invalid;
    IconExplorerSourceToken token;
    std::string requestedPath;
    std::string normalizedPath;
    std::string normalizedKey;
    std::string resolvedPath;
    std::string resolvedKey;
    std::optional<IconExplorerFolderIdentity> folderIdentity;
    IconExplorerSourceToken originToken;
    std::string originKey;
    std::uint64_t generation = 0;

    // A consistent requested or pinned source.
    bool IsWellFormed() const;
    // A consistent pinned source with a folder identity; touches no disk.
    bool IsResolved() const;
};

IconExplorerSource MakeExplorerSource(const std::string& requested, std::uint64_t generation,
                                      IconExplorerSourceToken token);
// Status Resolved when the source became Pinned; on a refusal the source
// keeps its requested state.
IconExplorerPathResolution PinExplorerSource(IconExplorerSource& source);

enum class IconExplorerEntryState : std::int32_t { Accepted = 0, Invalid = 1, Failed = 2, Outside = 3, Skipped = 4 };

struct IconExplorerEntryResult {
    IconExplorerEntryState state = IconExplorerEntryState::Invalid;
    std::optional<IconExplorerEntry> entry;
    IconExplorerScanDiagnostic diagnostic;
    // For a folder entry made without its identity: why it could not be
    // read (a link to a folder has none and no error).
    std::error_code identityError;
};

// The contained open of a file a user, a drop or an operation names; the
// path may be relative or not normal.
IconExplorerEntryResult OpenExplorerFileInSource(const IconExplorerSource& source, const std::string& file,
                                                 std::uint64_t generation);
// The entry of a file already proven and read; the path must be absolute
// and normal.
IconExplorerEntryResult MakeExplorerFileEntry(const IconExplorerSource& source, const std::string& file,
                                              const IconExplorerFileIdentity& identity, std::uint64_t generation);
IconExplorerEntryResult MakeExplorerFolderEntry(const IconExplorerSource& source, const std::string& folder,
                                                std::uint64_t generation);
IconExplorerEntryResult MakeExplorerParentEntry(const IconExplorerSource& source, std::uint64_t generation);

// An entry delivered for a source still belongs to it.
bool IsExplorerEntryInSource(const IconExplorerEntry& entry, const IconExplorerSource& source);

// Both lists in one, sorted, duplicates dropped, at most 256 with the
// marker last when anything was dropped or a list carried the marker.
std::vector<IconExplorerScanDiagnostic> MergeExplorerScanDiagnostics(const std::vector<IconExplorerScanDiagnostic>& kept,
                                                                     const std::vector<IconExplorerScanDiagnostic>& incoming,
                                                                     const std::string& folder);

}  // namespace sw

// The selection snapshot of a modifying batch: each selected path resolved to
// the file it really names, checked to be a regular SVG file, read once and
// fingerprinted, so that planning and commit can prove they work on the same
// bytes. Also the path rules (key, same file) and the content fingerprint
// that planning and commit reuse, and the colour inventory of a selection.
//
// Paths are compared as the exact bytes of their lexically normal form:
// "Icon.svg" and "icon.svg" are two files. Two different texts still name one
// file when the file system says so (a link, a second hard link).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <wx/string.h>

#include "batch/engine/BatchEngine.h"
#include "common/paint/ColorText.h"

namespace sw {

struct IconExplorerBatchSelectionItem {
    wxString path;            // the resolved final path
    std::string fingerprint;  // Fnv128Hex of the bytes at snapshot time
    bool hidden = false;      // selected but not shown in the Explorer's view
};

struct IconExplorerBatchSelection {
    std::vector<IconExplorerBatchSelectionItem> items;  // sorted by path key, keys unique
    std::uint64_t explorerGeneration = 0;
    std::uint64_t explorerRevision = 0;
    // A caller's own description of the selected files; when set, the commit
    // compares it instead of the Explorer counters.
    std::string explicitContext;
};

struct IconExplorerReplaceColorInventory {
    IconExplorerBatchStatus status = IconExplorerBatchStatus::rejected;
    std::vector<IconExplorerReplaceColorEntry> colors;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
};

// 64-bit FNV-1a of the bytes from the given offset basis.
constexpr std::uint64_t kFnvOffsetBasis64 = 0xcbf29ce484222325ull;
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t basis);

// "fnv128:" and two 64-bit FNV-1a hashes of the bytes (the standard offset
// basis, then a second basis of our own), 16 lowercase hexadecimal digits
// each: 39 characters.
std::string Fnv128Hex(std::string_view bytes);

// The exact bytes of the lexically normal path.
std::string BatchPathKey(const wxString& path);

// The final path (links resolved) when the path names a regular file whose
// extension is ".svg" in any case; nothing otherwise, with the error of the
// step that failed (none for a folder or another extension).
std::optional<wxString> ResolveBatchInput(const wxString& path, std::error_code& error);

bool IsSameBatchFile(const wxString& first, const wxString& second);

// Refused or unreadable paths each add a finding (when `diagnostics` is
// given) and are left out; only an empty result fails.
std::optional<IconExplorerBatchSelection> ReadBatchSelection(const IconExplorerBatchEngine& engine,
                                                             const std::vector<wxString>& selectedPaths,
                                                             const std::vector<wxString>& hiddenPaths,
                                                             std::uint64_t explorerGeneration,
                                                             std::uint64_t explorerRevision,
                                                             std::vector<IconExplorerBatchDiagnostic>* diagnostics);

}  // namespace sw

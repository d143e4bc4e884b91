// The records every part of the Icon Explorer shares for what it lists: the
// token of one view of a folder, the id of one listed item, the listed item
// itself and the order they are kept in.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explorer/model/ExplorerPaths.h"

namespace sw {

// Names one folder view; number 0 means no token. The Explorer makes only
// tag 0.
struct IconExplorerSourceToken {
    std::uint32_t tag = 0;
    std::uint64_t number = 0;
    friend bool operator==(const IconExplorerSourceToken&, const IconExplorerSourceToken&) = default;
};

// One listed item: equal and ordered by token and key; the path is carried
// to verify and show the id.
struct IconExplorerEntryId {
    IconExplorerSourceToken token;
    std::string path;
    std::string key;

    // Absolute, lexically normal, and its key made from it.
    bool IsWellFormed() const;

    friend bool operator==(const IconExplorerEntryId& a, const IconExplorerEntryId& b)
    {
        return a.token == b.token && a.key == b.key;
    }
    friend std::strong_ordering operator<=>(const IconExplorerEntryId& a, const IconExplorerEntryId& b);
};

bool ContainsExplorerEntryId(const std::vector<IconExplorerEntryId>& ids, const IconExplorerEntryId& id);

enum class IconExplorerEntryKind : std::uint8_t { ParentFolder = 0, Folder = 1, SvgFile = 2 };
// "parent_folder", "folder", "svg_file", "unknown".
const char* ExplorerEntryKindText(IconExplorerEntryKind kind);

struct IconExplorerEntry {
    IconExplorerEntryKind kind = IconExplorerEntryKind::SvgFile;
    IconExplorerEntryId id;
    IconExplorerFileIdentity fileIdentity;
    std::optional<IconExplorerFolderIdentity> folderIdentity;
    std::string displayName;
    std::string name;
    std::uint64_t generation = 0;
};

// One problem a scan or an entry operation met: a code of
// IconExplorerScanDiagnosticCode, the path concerned and the text.
struct IconExplorerScanDiagnostic {
    std::uint32_t code = 0;
    std::string path;
    std::string message;
    friend bool operator==(const IconExplorerScanDiagnostic&, const IconExplorerScanDiagnostic&) = default;
};

// The text the list is ordered by: one character by kind (the parent, then
// folders, then files), the folded name, a NUL, the key.
std::string MakeExplorerEntrySortText(const IconExplorerEntry& entry);

}  // namespace sw

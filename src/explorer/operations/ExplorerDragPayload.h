// Explorer files on their way between windows: the folder they come from,
// who sent them and a snapshot of every file taken when the drag began; its
// private binary form (little-endian, beginning "SWDND02"), offered beside a
// plain text/uri-list; and the reader that turns whatever a drop brings
// into one payload. A private payload counts only when its sender is a
// process of this user running this program, and only while every file is
// still the one dragged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFileSteps.h"

namespace sw {

inline constexpr const char* kExplorerDragFormatName = "application/x-shapewright-explorer-svg-drag-v2";
inline constexpr std::size_t kExplorerDragMaxBytes = 16u * 1024 * 1024;
inline constexpr std::size_t kExplorerDragMaxItems = 10000;
inline constexpr std::size_t kExplorerDragMaxString = 1024 * 1024;

// Where a drop lands, as the Explorer page and its grid resolve a point.
struct IconExplorerDropTarget {
    std::uint8_t kind = 5;  // 5 no target, 0 the shown folder, others entries and shortcuts
    std::string folderPath;
    std::string folderKey;
    std::optional<IconExplorerFolderIdentity> folderIdentity;
    // Kept by the page for the entry the point is over.
    std::optional<IconExplorerEntry> entry;
    bool overSvgIcon = false;
    bool resolved = false;
};

enum class IconExplorerOpenDocumentState : std::uint8_t { NotOpen = 0, Open = 1, OpenWithUnsavedChanges = 2 };

struct IconExplorerDragSourceSnapshot {
    std::string path;
    std::string key;
    IconExplorerFileIdentity identity;
};

struct IconExplorerDragItem {
    IconExplorerDragSourceSnapshot snapshot;
    bool openInEditor = false;
    bool hasUnsavedChanges = false;
};

struct IconExplorerDragPayload {
    std::uint32_t version = 2;
    std::string sourceFolder;
    std::string sourceFolderKey;
    std::uint64_t sourceGeneration = 0;
    std::uint64_t senderWindowId = 0;
    std::uint32_t senderProcessId = 0;
    std::uint64_t hiddenByFilterCount = 0;
    std::uint8_t preferredOperation = 3;
    std::vector<IconExplorerDragItem> items;
    bool fromFileList = false;
    std::uint64_t unsupportedCount = 0;
    bool savedVersionAcknowledged = false;

    bool IsValid() const;
    // Valid, private, and the same files as the list in the same order.
    bool MatchesFileList(const std::vector<std::string>& paths) const;
    bool HasItemInFolder(const IconExplorerDropTarget& target) const;
    // 0 every item on the target's volume, 1 some on another, 2 unknown.
    std::uint8_t CompareVolume(const IconExplorerDropTarget& target) const;
};

std::vector<std::uint8_t> EncodeExplorerDragPayload(const IconExplorerDragPayload& payload);
std::optional<IconExplorerDragPayload> DecodeExplorerDragPayload(const std::uint8_t* data, std::size_t size);

bool IsExplorerFileUnchanged(const IconExplorerDragSourceSnapshot& snapshot);
// The extension, A to Z lower-cased, is ".svg".
bool HasSvgExtension(const std::string& path);

// A window's sender id: random, non-zero, fixed for the window's life.
std::uint64_t MakeExplorerSenderWindowId();
// The process exists, belongs to this user and runs this program's file.
bool IsTrustedExplorerSender(std::uint32_t processId);

struct IconExplorerDropHooks {
    IconExplorerFileOperationHooks fileOperations;
    std::function<bool(const IconExplorerDragSourceSnapshot&)> snapshotUnchanged;
    std::function<bool(const IconExplorerDropTarget&)> targetUnchanged;
    std::function<IconExplorerOpenDocumentState(const std::string& path)> openDocumentState;
    std::function<bool(const std::string& path, std::error_code& error)> pathExists;
    std::function<bool(const std::string& from, const std::string& to, std::error_code& error)> renameFile;
    std::function<bool(const std::string& path, std::error_code& error)> removeFile;
};

struct IconExplorerInboundPayload {
    std::uint8_t kind = 0;  // 0 nothing usable, 1 the private payload, 2 made from the file list
    std::optional<IconExplorerDragPayload> payload;
    std::uint64_t unsupportedCount = 0;
};

// For feedback while a drag hovers: no disk access.
std::optional<IconExplorerDragPayload> MakeExplorerDragPayloadFromFileList(const std::vector<std::string>& paths);
IconExplorerInboundPayload ReadExplorerInboundPayload(const std::uint8_t* privateData, std::size_t privateSize,
                                                      const std::vector<std::string>& paths, bool trustPrivate,
                                                      const IconExplorerDropHooks& hooks);

}  // namespace sw

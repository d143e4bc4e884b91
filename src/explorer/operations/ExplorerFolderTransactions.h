// Two folder-level transactions of the Icon Explorer. Grouping makes a new
// sub-folder of the shown folder and moves (or copies) the selected SVG
// files into it; any failure takes the files back and removes the new
// folder. Deleting a folder removes an empty sub-folder after proving it is
// still the folder the user pointed at.
// Interface thread only, one transaction at a time (the caller's guard).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/operations/ExplorerDrop.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"

namespace sw {

struct IconExplorerGroupIconsRequest {
    IconExplorerResolvedFolderMutationTarget folderTarget;
    std::vector<IconExplorerResolvedFileOperationTarget> targets;
    std::string folderName;
    bool move = true;  // false: copy the files
    std::optional<std::string> openDocumentPath;
};

using IconExplorerRemoveDirectoryStep = std::function<bool(const std::string& path, std::error_code& error)>;

struct IconExplorerGroupHooks {
    IconExplorerCreateFolderHooks createFolder;
    IconExplorerFileOperationHooks fileOperations;
    IconExplorerRemoveDirectoryStep removeDirectory;
};

struct IconExplorerGroupMove {
    std::string source;
    std::string sourceKey;
    std::string destination;
    std::string destinationKey;
};

enum class IconExplorerGroupStatus : std::uint32_t {
    Grouped = 0,
    InvalidName = 1,
    FolderUnavailable = 2,
    SelectionChanged = 3,
    NoSvgSelected = 4,
    FolderExists = 5,
    FileExists = 6,
    OpenInEditor = 7,
    Failed = 8,
    ValidationFailed = 9,
    NotFullyUndone = 10,
};

struct IconExplorerGroupIconsResult {
    IconExplorerGroupStatus status = IconExplorerGroupStatus::Failed;
    IconExplorerFolderNameCheck nameCheck = IconExplorerFolderNameCheck::Valid;
    std::string folderPath;
    std::string folderKey;
    std::vector<IconExplorerGroupMove> moves;
    // What could not be undone; one about the new folder has no source.
    std::vector<IconExplorerTransferFailure> failures;
    std::uint64_t requestedCount = 0;
    std::uint64_t movedCount = 0;  // files in the new folder when the call ended
    std::error_code error;
    std::error_code rollbackError;
    // Set (status Failed) when a file is refused by its name before anything
    // is made or moved.
    IconExplorerNameRefusal refusal;
};

struct IconExplorerDeleteFolderHooks {
    std::function<bool(const IconExplorerResolvedFileOperationTarget&)> verifyTarget;
    std::function<IconExplorerFolderContentsState(const std::string& path, std::error_code& error)> folderContentsState;
    IconExplorerRemoveDirectoryStep removeDirectory;
};

enum class IconExplorerDeleteFolderStatus : std::uint32_t {
    Deleted = 0,  // from the preparation: may be deleted
    Busy = 1,     // left to callers
    NotEligible = 2,
    FolderChanged = 3,
    NotEmpty = 4,
    Failed = 5,
};

struct IconExplorerDeleteFolderResult {
    IconExplorerDeleteFolderStatus status = IconExplorerDeleteFolderStatus::Failed;
    std::string path;
    std::string key;
    std::error_code error;
};

IconExplorerGroupIconsResult GroupExplorerIcons(const IconExplorerGroupIconsRequest& request,
                                                const IconExplorerGroupHooks& hooks);
// Every check, nothing removed.
IconExplorerDeleteFolderResult PrepareExplorerFolderDelete(const IconExplorerResolvedFileOperationTarget& target,
                                                           const IconExplorerDeleteFolderHooks& hooks);
IconExplorerDeleteFolderResult DeleteExplorerFolderTransaction(const IconExplorerResolvedFileOperationTarget& target,
                                                               const IconExplorerDeleteFolderHooks& hooks);

}  // namespace sw

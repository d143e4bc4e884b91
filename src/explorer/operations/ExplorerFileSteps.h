// The file-system steps every Icon Explorer file operation is made of, the
// statuses and result records the operations return, the temporary names
// they stage files under and the checks that re-prove a selected target
// against the disk just before anything changes.
//
// Steps are replaceable callables so that the operations can be driven by a
// test or wrapped by a caller; an empty member means the default below.
// Every default works inside the folder of its path, held open without
// following links, and reports failures as errno values in the generic
// category: a rename never replaces (renameat2 with RENAME_NOREPLACE, EXDEV
// across file systems) and is flushed with its folder; a copy creates its
// file exclusively, follows no link and is flushed before it counts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/model/IconExplorerController.h"
#include "explorer/operations/ExplorerNameRules.h"

namespace sw {

enum class IconExplorerFileOperationStatus : std::int32_t {
    Completed = 0,
    InvalidName = 1,
    InvalidExtension = 2,
    DestinationExists = 3,
    StaleSelection = 4,
    FilesystemFailure = 5,
    RollbackFailure = 6,
    NoEligibleSelection = 7,
    InvalidDestination = 8,
    ValidationFailure = 9,
};

enum class IconExplorerCreateFolderStatus : std::int32_t {
    Created = 0,
    InvalidName = 1,
    FolderUnavailable = 2,
    FolderChanged = 3,
    FolderExists = 4,
    FileExists = 5,
    FilesystemFailure = 6,
};

enum class IconExplorerCreateFolderDestinationKind : std::int32_t { Missing = 0, Folder = 1, OtherItem = 2 };
enum class IconExplorerFolderContentsState : std::int32_t { Empty = 0, NotEmpty = 1, Failed = 2 };

struct IconExplorerFileOperationHooks {
    std::function<bool(const IconExplorerResolvedFileOperationTarget&)> verifyTarget;
    std::function<bool(const std::string& path, std::error_code& error)> exists;
    std::function<bool(const std::string& from, const std::string& to, std::error_code& error)> move;
    std::function<bool(const std::string& path, std::error_code& error)> deleteFile;
    std::function<std::string(const std::string& folder)> temporaryPath;
    std::function<bool(const std::string& from, const std::string& to, std::error_code& error)> copy;
    std::function<bool(const std::string& source, const std::string& staged, const std::string& destination,
                       std::error_code& error)>
        verifyCopy;
};

struct IconExplorerCreateFolderHooks {
    std::function<bool(const IconExplorerResolvedFolderMutationTarget&)> verifyFolderTarget;
    std::function<IconExplorerCreateFolderDestinationKind(const std::string& path, std::error_code& error)>
        destinationKind;
    std::function<bool(const std::string& path, std::error_code& error)> createDirectory;
};

struct IconExplorerFileOperationResult {
    IconExplorerFileOperationStatus status = IconExplorerFileOperationStatus::FilesystemFailure;
    std::string path;
    std::string key;
    std::error_code error;
    std::error_code rollbackError;
};

struct IconExplorerCreateFolderResult {
    IconExplorerCreateFolderStatus status = IconExplorerCreateFolderStatus::FilesystemFailure;
    IconExplorerFolderNameCheck nameCheck = IconExplorerFolderNameCheck::Valid;
    std::string path;
    std::string key;
    std::error_code error;
};

struct IconExplorerDeleteFilesItem {
    IconExplorerResolvedFileOperationTarget target;
    std::string temporaryPath;
};

struct IconExplorerDeleteFilesResult {
    IconExplorerFileOperationStatus status = IconExplorerFileOperationStatus::FilesystemFailure;
    std::vector<IconExplorerDeleteFilesItem> items;
    std::uint64_t deletedCount = 0;
    std::error_code error;
    std::error_code rollbackError;
};

struct IconExplorerBatchRenameItem {
    IconExplorerResolvedFileOperationTarget target;
    std::string temporaryPath;
    std::string newPath;
    std::string newKey;
};

struct IconExplorerBatchRenameResult {
    IconExplorerFileOperationStatus status = IconExplorerFileOperationStatus::FilesystemFailure;
    std::vector<IconExplorerBatchRenameItem> items;
    std::error_code error;
    std::error_code rollbackError;
};

// The default steps.
// Anything at the path, a dangling link included: true. Nothing there (the
// name or a folder on the way missing): false with the error cleared.
bool ExplorerItemExists(const std::string& path, std::error_code& error);
// The no-replace rename, then a flush of both folders.
bool MoveExplorerItem(const std::string& from, const std::string& to, std::error_code& error);
// Unlinks the file and flushes its folder.
bool DeleteExplorerItemFile(const std::string& path, std::error_code& error);
// Copies the bytes of a regular file (no link followed) into a new file
// created exclusively, its bytes flushed before it returns; a failed copy
// leaves no file of its own behind. Its name is not flushed here: a copy is
// only ever staged under a temporary name, and the rename that commits it
// flushes the folder.
bool CopyExplorerFileContent(const std::string& from, const std::string& to, std::error_code& error);
// The same copy with the flush left to the caller: the write-back of its
// bytes is only started, and FlushExplorerStagedFile must follow before the
// copy is renamed into place.
bool StageExplorerFileCopy(const std::string& from, const std::string& to, std::error_code& error);
// Flushes a regular file (no link followed) to the storage device.
bool FlushExplorerStagedFile(const std::string& path, std::error_code& error);
// The final name must be a valid SVG name, the staged file a regular file of
// the source's size.
bool VerifyExplorerStagedCopy(const std::string& source, const std::string& staged, const std::string& destination,
                              std::error_code& error);
IconExplorerCreateFolderDestinationKind QueryExplorerDestinationKind(const std::string& path, std::error_code& error);
// Creates the folder and flushes its parent.
bool CreateExplorerDirectory(const std::string& path, std::error_code& error);
IconExplorerFolderContentsState ProbeExplorerFolderContents(const std::string& path, std::error_code& error);
bool RemoveExplorerDirectory(const std::string& path, std::error_code& error);

// The default steps keep the folder they last worked in open for the next
// step; an operation lets it go when it ends, so that no folder (or a
// removable drive) stays busy between operations.
void ReleaseExplorerStepFolder();
// Lets it go when an operation ends, however it ends.
class ExplorerStepFolderScope {
public:
    ExplorerStepFolderScope() = default;
    ExplorerStepFolderScope(const ExplorerStepFolderScope&) = delete;
    ExplorerStepFolderScope& operator=(const ExplorerStepFolderScope&) = delete;
    ~ExplorerStepFolderScope() { ReleaseExplorerStepFolder(); }
};

// The folder joined with ".shapewright-rename-<pid>-<n>.tmp", n counting
// from 1 for the whole process and never reused.
std::string MakeExplorerTemporaryPath(const std::string& folder);
// The mark every such name carries.
inline constexpr const char* kExplorerTemporaryMark = ".shapewright-rename-";

// The target still names the same folder and the same unchanged file or
// folder on disk. Never throws.
bool VerifyFileOperationTarget(const IconExplorerResolvedFileOperationTarget& target);
bool VerifyFolderMutationTarget(const IconExplorerResolvedFolderMutationTarget& target);

// A file other than the one seen is at the path now (another process put it
// there under the name that was checked): a regular file of another size or,
// where the identity has them, another device and inode. Nothing there, or a
// path this machine cannot see, is not another file.
bool IsOtherExplorerFileAt(const std::string& path, const IconExplorerFileIdentity& seen);

// The hooks with every empty member replaced by its default.
IconExplorerFileOperationHooks CompleteExplorerFileOperationHooks(const IconExplorerFileOperationHooks& hooks);
IconExplorerCreateFolderHooks CompleteExplorerCreateFolderHooks(const IconExplorerCreateFolderHooks& hooks);

}  // namespace sw

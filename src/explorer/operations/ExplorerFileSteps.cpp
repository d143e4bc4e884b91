/*
 * Performs the single disk steps (exists, move, copy, delete, create, remove) and the identity
 * checks that come before them. The name-based steps go through HoldParentOf, which splits a path
 * into an open parent folder and a plain name, so the work happens relative to a held handle
 * rather than a path that may be re-pointed midway. One folder per thread stays open between steps
 * and is reused only after its identity is confirmed. Steps report failure as false, or a neutral
 * value, plus an error code. The last functions fill empty hooks with these steps, which is how
 * they reach the code that runs operations.
 */
#include "explorer/operations/ExplorerFileSteps.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

// Shared by all threads of the process, so two threads asking at once still get different numbers.
std::atomic<std::uint64_t> g_temporaryCounter{0};

// The generic category lets these values compare equal to std::errc conditions, as IsNotFound
// does.
std::error_code Errno(int value)
{
    return std::error_code(value, std::generic_category());
}

// A path that runs through a plain file also counts as not found: with a file at /a/f.svg, nothing
// can exist at /a/f.svg/x.
bool IsNotFound(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// The folder of an absolute, normal path held open without links, and the
// plain name inside it.
struct HeldName {
    // Points either at the thread's kept folder or at `own` below. In the second case the struct
    // points into itself, so a HeldName must not be copied or moved once filled.
    const swplatform::ScopedFileHandle* folder = nullptr;
    swplatform::ScopedFileHandle own;
    std::string name;
};

// The folder the last step worked in, kept open for the next: a run of
// steps in one folder reaches it once. Before each use the path is looked up
// again (its last element not followed) and must still name the very folder
// held; otherwise it is opened afresh, without links.
struct HeldFolderCache {
    // The three fields describe one folder and are set together; a path left beside another
    // folder's handle would send a step to the wrong place.
    std::string path;
    swplatform::ScopedFileHandle folder;
    swplatform::FileIdentity identity;
};
thread_local HeldFolderCache t_heldFolder;

// With `shared` the thread's kept folder may be reused or replaced. Without it the handle belongs
// to `held` alone and the kept one is left untouched, which matters while another HeldName still
// points at it.
std::error_code HoldFolder(const std::string& path, HeldName& held, bool shared)
{
    if (shared && t_heldFolder.folder.IsOpen() && t_heldFolder.path == path) {
        swplatform::FileIdentity now;
        // A failed lookup is no error here; it only rules out reuse, and the open below reports
        // what is really wrong.
        if (!swplatform::QueryPathIdentity(path, now) && now.directory && now == t_heldFolder.identity) {
            held.folder = &t_heldFolder.folder;
            return {};
        }
    }
    swplatform::ScopedFileHandle opened;
    if (std::error_code error = swplatform::OpenFolderPathWithoutLinks(path, opened))
        return error;
    swplatform::FileIdentity identity;
    // A folder whose identity can't be read is never kept, because a later reuse would have
    // nothing to compare with. The step still goes ahead on its own handle.
    if (!shared || swplatform::QueryIdentity(opened, identity)) {
        held.own = std::move(opened);
        held.folder = &held.own;
        return {};
    }
    // Replacing the handle closes the folder kept before, so an earlier HeldName that used the
    // kept slot now refers to this folder.
    t_heldFolder.path = path;
    t_heldFolder.folder = std::move(opened);
    t_heldFolder.identity = identity;
    held.folder = &t_heldFolder.folder;
    return {};
}

// Splits `path` into held parent and name. A path that isn't absolute and already in lexical form
// is refused with EINVAL rather than tidied up, and so is one without a parent or a usable last
// name.
std::error_code HoldParentOf(const std::string& path, HeldName& held, bool shared = true)
{
    if (!IsExplorerAbsolutePath(path) || ExplorerLexicalForm(path) != path)
        return Errno(EINVAL);
    const std::optional<std::string> parent = ExplorerParentPath(path);
    held.name = ExplorerFileNameOf(path);
    if (!parent || held.name.empty() || held.name == "." || held.name == "..")
        return Errno(EINVAL);
    return HoldFolder(*parent, held, shared);
}

// Returns false so that a step can record its error and leave in one statement.
bool Fail(std::error_code& error, std::error_code value)
{
    error = value;
    return false;
}

}  // namespace

// False has two meanings: with a cleared error the item is missing, with an error set nobody
// knows. Callers must look at the error before they treat the name as free.
bool ExplorerItemExists(const std::string& path, std::error_code& error)
{
    HeldName held;
    if (std::error_code opened = HoldParentOf(path, held)) {
        // Without its parent folder the item can't exist either, so this is a plain "no" and not a
        // failure.
        if (IsNotFound(opened)) {
            error.clear();
            return false;
        }
        return Fail(error, opened);
    }
    const swplatform::PathStatus status = swplatform::QueryStatusIn(*held.folder, held.name);
    if (status.type == swplatform::PathType::NotFound) {
        if (status.error && !IsNotFound(status.error))
            return Fail(error, status.error);
        error.clear();
        return false;
    }
    error.clear();
    return true;
}

// Renames without replacing, so a taken destination name makes the step fail and both items stay
// as they were. False can also come from a flush after the rename, when the item already has its
// new name.
bool MoveExplorerItem(const std::string& from, const std::string& to, std::error_code& error)
{
    HeldName source;
    HeldName target;
    if (std::error_code opened = HoldParentOf(from, source))
        return Fail(error, opened);
    // A second folder is held apart from the kept one, which holds the first.
    if (std::error_code opened = HoldParentOf(to, target, ExplorerParentPath(from) == ExplorerParentPath(to)))
        return Fail(error, opened);
    if (std::error_code moved = swplatform::RenameNoReplaceBetween(*source.folder, source.name, *target.folder, target.name))
        return Fail(error, moved);
    // The rename is done; a failed flush is still reported so that the
    // caller undoes a change it cannot count on.
    if (std::error_code synced = swplatform::SyncFolder(*target.folder))
        return Fail(error, synced);
    // Within one folder a single flush covers both names. From /a/x.svg to /b/x.svg, /b is flushed
    // first and then /a, so the new name is recorded before the loss of the old one.
    if (ExplorerParentPath(from) != ExplorerParentPath(to))
        if (std::error_code synced = swplatform::SyncFolder(*source.folder))
            return Fail(error, synced);
    error.clear();
    return true;
}

// The folder is flushed after the removal, so an error may also mean that the file is gone but its
// removal isn't yet certain to last.
bool DeleteExplorerItemFile(const std::string& path, std::error_code& error)
{
    HeldName held;
    if (std::error_code opened = HoldParentOf(path, held))
        return Fail(error, opened);
    if (std::error_code removed = swplatform::RemoveFileIn(*held.folder, held.name))
        return Fail(error, removed);
    if (std::error_code synced = swplatform::SyncFolder(*held.folder))
        return Fail(error, synced);
    error.clear();
    return true;
}

namespace {

// With `flush` the copy's bytes are on disk when it returns; without, their
// write-back has only begun and the caller flushes the file system before it
// relies on them.
bool CopyFileContentInto(const std::string& from, const std::string& to, std::error_code& error, bool flush)
{
    HeldName source;
    HeldName target;
    if (std::error_code opened = HoldParentOf(from, source))
        return Fail(error, opened);
    // A second folder is held apart from the kept one, which holds the first.
    if (std::error_code opened = HoldParentOf(to, target, ExplorerParentPath(from) == ExplorerParentPath(to)))
        return Fail(error, opened);
    swplatform::ScopedFileHandle in;
    if (std::error_code opened = swplatform::OpenForReadingIn(*source.folder, source.name, in))
        return Fail(error, opened);
    swplatform::FileIdentity identity;
    // Type and mode are read from the open handle, so they belong to the very file whose bytes are
    // copied, even if the name is re-pointed meanwhile.
    if (std::error_code queried = swplatform::QueryIdentity(in, identity))
        return Fail(error, queried);
    if (!identity.regular)
        return Fail(error, Errno(EINVAL));
    swplatform::ScopedFileHandle out;
    // Exclusive creation fails if the name is taken. That return comes before the cleanup below,
    // so a file that was already there is neither overwritten nor removed.
    if (std::error_code created = swplatform::CreateExclusiveIn(*target.folder, target.name, identity.mode, out))
        return Fail(error, created);
    std::error_code failure;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        std::size_t got = 0;
        // Zero bytes without an error marks the end of the source; an empty file therefore leaves
        // at once and gives an empty copy.
        if ((failure = swplatform::ReadSome(in, buffer.data(), buffer.size(), got)) || got == 0)
            break;
        std::size_t done = 0;
        // A write may take fewer bytes than offered. If 65536 were read and 40000 written, the
        // next round starts at offset 40000 with 25536 left.
        while (done < got) {
            std::size_t written = 0;
            if ((failure = swplatform::WriteSome(out, buffer.data() + done, got - done, written)))
                break;
            // A write that reports success but takes nothing would repeat forever, so it is turned
            // into an I/O error.
            if (written == 0) {
                failure = Errno(EIO);
                break;
            }
            done += written;
        }
        if (failure)
            break;
    }
    if (!failure)
        failure = flush ? swplatform::FlushToDisk(out) : swplatform::StartWriteBack(out);
    // The close runs in every case, since it is the initializer of the `if`; its error counts only
    // when nothing failed earlier, which keeps the first cause.
    if (std::error_code closed = out.Close(); !failure)
        failure = closed;
    if (failure) {
        // The file is this call's own, made exclusively above.
        (void)swplatform::RemoveFileIn(*target.folder, target.name);
        return Fail(error, failure);
    }
    error.clear();
    return true;
}

}  // namespace

bool CopyExplorerFileContent(const std::string& from, const std::string& to, std::error_code& error)
{
    return CopyFileContentInto(from, to, error, true);
}

// Meant for a run of copies: success here doesn't yet mean that the bytes are on disk.
// FlushExplorerStagedFile settles that for one file.
bool StageExplorerFileCopy(const std::string& from, const std::string& to, std::error_code& error)
{
    return CopyFileContentInto(from, to, error, false);
}

// Opens the staged file again by name, since the handle that wrote it was closed when staging
// ended.
bool FlushExplorerStagedFile(const std::string& path, std::error_code& error)
{
    HeldName held;
    if (std::error_code opened = HoldParentOf(path, held))
        return Fail(error, opened);
    swplatform::ScopedFileHandle file;
    if (std::error_code opened = swplatform::OpenForReadingIn(*held.folder, held.name, file))
        return Fail(error, opened);
    if (std::error_code flushed = swplatform::FlushToDisk(file))
        return Fail(error, flushed);
    error.clear();
    return true;
}


// Checks a finished copy before it gets its final name. `destination` is never looked up on disk;
// only its file name must be a valid SVG name.
bool VerifyExplorerStagedCopy(const std::string& source, const std::string& staged, const std::string& destination,
                              std::error_code& error)
{
    if (ValidateSvgFileName(ExplorerFileNameOf(destination)) != IconExplorerSvgNameCheck::Valid)
        return Fail(error, Errno(EINVAL));
    const swplatform::PathStatus status = swplatform::QueryPathStatus(staged, false);
    if (status.error)
        return Fail(error, status.error);
    if (status.type != swplatform::PathType::Regular)
        return Fail(error, Errno(status.type == swplatform::PathType::NotFound ? ENOENT : EINVAL));
    std::error_code sizeError;
    const std::uintmax_t sourceSize = std::filesystem::file_size(source, sizeError);
    if (sizeError)
        return Fail(error, sizeError);
    const std::uintmax_t stagedSize = std::filesystem::file_size(staged, sizeError);
    if (sizeError)
        return Fail(error, sizeError);
    // Size is the measure of completeness: a source of 4096 bytes against a staged copy of 4000
    // gives EIO. A source that changed length after the copy is caught the same way.
    if (sourceSize != stagedSize)
        return Fail(error, Errno(EIO));
    error.clear();
    return true;
}

// Missing is also the answer when the lookup fails, and then `error` is set; only Missing with a
// clear error means that the name is free.
IconExplorerCreateFolderDestinationKind QueryExplorerDestinationKind(const std::string& path, std::error_code& error)
{
    error.clear();
    HeldName held;
    if (std::error_code opened = HoldParentOf(path, held)) {
        if (!IsNotFound(opened))
            error = opened;
        return IconExplorerCreateFolderDestinationKind::Missing;
    }
    const swplatform::PathStatus status = swplatform::QueryStatusIn(*held.folder, held.name);
    if (status.type == swplatform::PathType::NotFound) {
        if (status.error && !IsNotFound(status.error))
            error = status.error;
        return IconExplorerCreateFolderDestinationKind::Missing;
    }
    return status.type == swplatform::PathType::Directory ? IconExplorerCreateFolderDestinationKind::Folder
                                                           : IconExplorerCreateFolderDestinationKind::OtherItem;
}

// If the flush fails the result is false although the folder has been created.
bool CreateExplorerDirectory(const std::string& path, std::error_code& error)
{
    HeldName held;
    if (std::error_code opened = HoldParentOf(path, held))
        return Fail(error, opened);
    if (std::error_code created = swplatform::CreateFolderIn(*held.folder, held.name, 0777))
        return Fail(error, created);
    if (std::error_code synced = swplatform::SyncFolder(*held.folder))
        return Fail(error, synced);
    error.clear();
    return true;
}

IconExplorerFolderContentsState ProbeExplorerFolderContents(const std::string& path, std::error_code& error)
{
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, false);
    if (status.error || status.type == swplatform::PathType::NotFound) {
        error = status.error ? status.error : Errno(ENOENT);
        return IconExplorerFolderContentsState::Failed;
    }
    if (status.type != swplatform::PathType::Directory) {
        error = Errno(ENOTDIR);
        return IconExplorerFolderContentsState::Failed;
    }
    // The error-code overload keeps an unreadable folder from throwing.
    std::error_code listed;
    std::filesystem::directory_iterator it(path, listed);
    if (listed) {
        error = listed;
        return IconExplorerFolderContentsState::Failed;
    }
    error.clear();
    // An iterator equal to the end right after opening means no entries. The standard iterator
    // leaves out "." and "..", but a hidden file still makes the folder NotEmpty.
    return it == std::filesystem::directory_iterator() ? IconExplorerFolderContentsState::Empty
                                                       : IconExplorerFolderContentsState::NotEmpty;
}

bool RemoveExplorerDirectory(const std::string& path, std::error_code& error)
{
    HeldName held;
    if (std::error_code opened = HoldParentOf(path, held))
        return Fail(error, opened);
    if (std::error_code removed = swplatform::RemoveFolderIn(*held.folder, held.name))
        return Fail(error, removed);
    if (std::error_code synced = swplatform::SyncFolder(*held.folder))
        return Fail(error, synced);
    error.clear();
    return true;
}

// Affects the calling thread only, as the kept folder is thread-local. The next step on this
// thread opens its folder afresh.
void ReleaseExplorerStepFolder()
{
    t_heldFolder.path.clear();
    (void)t_heldFolder.folder.Close();
}

// Builds a name but creates nothing, so the name isn't reserved. For folder /icons, process 512
// and the second call, the mark is followed by "512-2.tmp". The process id keeps two running
// programs apart, the counter two calls in one.
std::string MakeExplorerTemporaryPath(const std::string& folder)
{
    // fetch_add returns the value before the addition, so the first number is 1. Relaxed order is
    // enough because only uniqueness matters.
    const std::uint64_t n = g_temporaryCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + kExplorerTemporaryMark + std::to_string(swplatform::CurrentProcessId()) + "-" + std::to_string(n) +
           ".tmp";
}

namespace {

// Two absent identities count as equal, one absent does not. The has_value test comes first, so
// `*b` is read only when both are present.
bool SameOptionalFolderIdentity(const std::optional<IconExplorerFolderIdentity>& a,
                                const std::optional<IconExplorerFolderIdentity>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// A file id known on one side only is a mismatch, even when size and write time agree.
bool SameFileIdentityStrict(const IconExplorerFileIdentity& a, const IconExplorerFileIdentity& b)
{
    return a.size == b.size && a.lastWriteTime == b.lastWriteTime && a.fileId.has_value() == b.fileId.has_value() &&
           (!a.fileId || *a.fileId == *b.fileId);
}

// The source folder pinned again from its real path: still the same folder.
std::optional<IconExplorerSource> RepinSource(const IconExplorerSource& source, std::uint64_t generation)
{
    // Starts from the resolved path, not from what the user first chose, and keeps the old token
    // so that entries made under it can still be matched.
    IconExplorerSource again = MakeExplorerSource(source.resolvedPath, generation, source.token);
    again.originToken = source.token;
    again.originKey = source.resolvedKey;
    const IconExplorerPathResolution pinned = PinExplorerSource(again);
    // Path, token and key can all agree after a folder was deleted and another made in its place;
    // the folder identity tells the two apart.
    if (pinned.status != IconExplorerPathStatus::Resolved || !again.IsResolved() || !(again.token == source.token) ||
        again.resolvedKey != source.resolvedKey ||
        !SameOptionalFolderIdentity(again.folderIdentity, source.folderIdentity))
        return std::nullopt;
    return again;
}

}  // namespace

// Confirms just before an operation that the entry still is what the page showed. The checks on
// values in memory come first, and the disk is touched only once they pass.
bool VerifyFileOperationTarget(const IconExplorerResolvedFileOperationTarget& target)
{
    try {
        const IconExplorerSource& source = target.source;
        const IconExplorerEntry& entry = target.entry;
        if (!source.IsResolved())
            return false;
        if (entry.id.token.number == 0 || entry.id.path.empty() || entry.id.key.empty())
            return false;
        // Generation 0 is refused as unset, and target and entry must come from the same
        // generation, so a target can't be paired with an entry of another listing.
        if (target.generation == 0 || target.generation != entry.generation || !(entry.id.token == source.token))
            return false;
        if (entry.kind != IconExplorerEntryKind::Folder && entry.kind != IconExplorerEntryKind::SvgFile)
            return false;
        if (!IsDirectChildPath(source.resolvedPath, entry.id.path) ||
            !IsExplorerPathInside(source.resolvedPath, entry.id.path))
            return false;
        const std::optional<IconExplorerSource> again = RepinSource(source, target.generation);
        if (!again)
            return false;
        // The file is opened again through the freshly pinned source and compared by key and
        // strict identity, so an edit that changes size or write time since the listing makes the
        // target stale.
        if (entry.kind == IconExplorerEntryKind::SvgFile) {
            const IconExplorerEntryResult opened = OpenExplorerFileInSource(*again, entry.id.path, target.generation);
            return opened.state == IconExplorerEntryState::Accepted && opened.entry &&
                   opened.entry->kind == IconExplorerEntryKind::SvgFile && opened.entry->id.token == entry.id.token &&
                   opened.entry->id.key == entry.id.key &&
                   SameFileIdentityStrict(opened.entry->fileIdentity, entry.fileIdentity);
        }
        if (!target.folderIdentity)
            return false;
        const IconExplorerEntryResult folder = MakeExplorerFolderEntry(*again, entry.id.path, target.generation);
        if (folder.state != IconExplorerEntryState::Accepted || !folder.entry ||
            !(folder.entry->id.token == entry.id.token) || folder.entry->id.key != entry.id.key)
            return false;
        // The folder is pinned as a source of its own to obtain its identity. The entry's key
        // alone would also match a new folder under the same name.
        IconExplorerSource inner = MakeExplorerSource(entry.id.path, target.generation, source.token);
        const IconExplorerPathResolution pinned = PinExplorerSource(inner);
        return pinned.status == IconExplorerPathStatus::Resolved && inner.IsResolved() &&
               inner.resolvedKey == entry.id.key && inner.folderIdentity && *inner.folderIdentity == *target.folderIdentity;
    } catch (...) {
        // An exception counts as "not verified", so the operation is refused.
        return false;
    }
}

// Here the target is the source folder itself, so the generation is compared with the source's own
// and no entry is involved.
bool VerifyFolderMutationTarget(const IconExplorerResolvedFolderMutationTarget& target)
{
    try {
        if (target.generation == 0 || !target.source.IsResolved() || target.generation != target.source.generation)
            return false;
        const std::optional<IconExplorerSource> again = RepinSource(target.source, target.generation);
        return again && again->generation == target.generation;
    } catch (...) {
        return false;
    }
}

// True only when a different file was positively seen. A failed lookup, such as a missing path,
// gives false, so false doesn't prove that the file is still there.
bool IsOtherExplorerFileAt(const std::string& path, const IconExplorerFileIdentity& seen)
{
    swplatform::FileIdentity now;
    if (swplatform::QueryPathIdentity(path, now))
        return false;
    if (!now.regular || now.size != seen.size)
        return true;
    // Sizes are equal at this point, so the answer rests on device and file number. Without a
    // recorded id the answer is false.
    return seen.fileId && (now.device != seen.fileId->volumeSerial || now.inode != seen.fileId->fileIndex);
}

// Fills only the empty hooks and works on a copy, so hooks the caller supplied stay in force. The
// default copy flushes each file before it returns, unlike StageExplorerFileCopy.
IconExplorerFileOperationHooks CompleteExplorerFileOperationHooks(const IconExplorerFileOperationHooks& hooks)
{
    IconExplorerFileOperationHooks full = hooks;
    if (!full.verifyTarget)
        full.verifyTarget = VerifyFileOperationTarget;
    if (!full.exists)
        full.exists = ExplorerItemExists;
    if (!full.move)
        full.move = MoveExplorerItem;
    if (!full.deleteFile)
        full.deleteFile = DeleteExplorerItemFile;
    if (!full.temporaryPath)
        full.temporaryPath = MakeExplorerTemporaryPath;
    if (!full.copy)
        full.copy = CopyExplorerFileContent;
    if (!full.verifyCopy)
        full.verifyCopy = VerifyExplorerStagedCopy;
    return full;
}

// Works the same way for folder creation: the caller's hooks win, and empty ones get the disk
// steps above.
IconExplorerCreateFolderHooks CompleteExplorerCreateFolderHooks(const IconExplorerCreateFolderHooks& hooks)
{
    IconExplorerCreateFolderHooks full = hooks;
    if (!full.destinationKind)
        full.destinationKind = QueryExplorerDestinationKind;
    if (!full.createDirectory)
        full.createDirectory = CreateExplorerDirectory;
    return full;
}

}  // namespace sw

/*
 * Replaces or removes a file by moving it first and checking it afterwards, so a write made just
 * before the move is caught rather than lost. The path form checks and splits its arguments, then
 * hands over to the folder form, which swaps two names and tests what came out. Both the replacing
 * and the removing function rely on the same test of identity and digest, and both try to undo the
 * move when it fails. All name steps go through open folder handles, which the caller must keep
 * open for the whole call.
 */
#include "common/files/ProvenReplace.h"

#include "common/files/SourceFile.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

using swplatform::FileIdentity;
using swplatform::ScopedFileHandle;

// An inode number is unique only within its device, so both must agree.
bool SameFile(const FileIdentity& identity, std::uint64_t device, std::uint64_t inode)
{
    return identity.device == device && identity.inode == inode;
}

// Flushes the folder's names as they stand when the scope ends; a failed
// flush changes no name, so it changes no outcome either.
struct FolderFlushAtEnd {
    // Held by reference: the handle must outlive the scope.
    const ScopedFileHandle& folder;
    ~FolderFlushAtEnd() { (void)swplatform::SyncFolder(folder); }
};

}  // namespace

std::string FileSha256In(const ScopedFileHandle& folder, const std::string& name)
{
    ScopedFileHandle handle;
    FileIdentity identity;
    // An error code that is set counts as true, so the chain stops at the first failure. The
    // identity is asked of the open handle, so it belongs to the very file whose bytes are read
    // below, even if the name moves on.
    if (name.empty() || swplatform::OpenForReadingIn(folder, name, handle) ||
        swplatform::QueryIdentity(handle, identity) || !identity.regular)
        return {};
    DiskBaseline snapshot;
    std::string sha256;
    if (!ReadOpenedSourceFileForComparison(handle.Descriptor(), snapshot, nullptr, 0, &sha256))
        return {};
    return sha256;
}

bool IsExpectedFileIn(const ScopedFileHandle& folder, const std::string& name, const ExpectedFile& expected)
{
    ScopedFileHandle handle;
    FileIdentity identity;
    if (name.empty() || swplatform::OpenForReadingIn(folder, name, handle) ||
        swplatform::QueryIdentity(handle, identity) || !identity.regular)
        return false;
    // One nonzero half is enough to demand a full match: device 0 with inode 7 is still compared.
    // Only 0 and 0 skips the test.
    if ((expected.device != 0 || expected.inode != 0) && !SameFile(identity, expected.device, expected.inode))
        return false;
    // With no digest the bytes are not read; a default ExpectedFile accepts any regular file that
    // opens.
    if (expected.sha256.empty())
        return true;
    DiskBaseline snapshot;
    std::string sha256;
    return ReadOpenedSourceFileForComparison(handle.Descriptor(), snapshot, nullptr, 0, &sha256) &&
           sha256 == expected.sha256;
}

ProvenReplaceResult ReplaceProvenFileIn(const ScopedFileHandle& folder, const std::string& replacement,
                                        const std::string& target, const ExpectedFile& expected,
                                        const NameExchange& exchange)
{
    ProvenReplaceResult result;
    auto swap = [&](const std::string& a, const std::string& b) {
        return exchange ? exchange(a, b) : swplatform::ExchangeNamesIn(folder, a, b);
    };
    // Taken before the swap, so that the undo below can recognise the new file.
    FileIdentity own;
    if ((result.error = swplatform::QueryIdentityIn(folder, replacement, own)))
        return result;
    if (!own.regular) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    FileIdentity present;
    if ((result.error = swplatform::QueryIdentityIn(folder, target, present))) {
        if (result.error == std::errc::no_such_file_or_directory)
            result.outcome = ProvenReplaceOutcome::TargetMissing;
        return result;
    }
    // Anything but a regular file skips this copy, is still swapped, and is then refused by the
    // check and put back.
    if (present.regular) {
        // Whatever the swap finds, the new file must not be more readable
        // than the one it was made from while it is under the name.
        ScopedFileHandle handle;
        if ((result.error = swplatform::OpenForReadingIn(folder, replacement, handle)) ||
            (result.error = swplatform::CopyOwnerAndMode(handle, present)))
            return result;
    }
    // The target can vanish after the query above, so a missing name is sorted out here a second
    // time.
    if ((result.error = swap(replacement, target))) {
        if (result.error == std::errc::no_such_file_or_directory)
            result.outcome = ProvenReplaceOutcome::TargetMissing;
        return result;
    }
    const FolderFlushAtEnd flush{folder};
    // The names are now crossed. If the target was inode 4 and the new file inode 9, `replacement`
    // now leads to inode 4; had another program put inode 6 there first, it leads to 6 and the
    // check fails.
    if (IsExpectedFileIn(folder, replacement, expected)) {
        result.outcome = ProvenReplaceOutcome::Replaced;
        return result;
    }

    // What the swap took is not what the plan was made from: someone wrote
    // it. It goes back under its name while that still holds the new file;
    // a name the person has filled or emptied again meanwhile is theirs, and
    // what was taken then goes beside it, where they can see it.
    result.outcome = ProvenReplaceOutcome::TargetChanged;
    FileIdentity now;
    const std::error_code looked = swplatform::QueryIdentityIn(folder, target, now);
    std::error_code back;
    if (!looked && now == own) {
        // The name may change hands between the look and this swap. Only finding the new file
        // under `replacement` again proves the undo; otherwise another file was taken and is kept
        // below.
        back = swap(replacement, target);
        FileIdentity returned;
        if (!back && !swplatform::QueryIdentityIn(folder, replacement, returned) && returned == own)
            return result;
    } else if (looked == std::errc::no_such_file_or_directory) {
        // Fails rather than overwrites if the name is filled again first.
        back = swplatform::RenameNoReplaceBetween(folder, replacement, folder, target);
        if (!back)
            return result;
    }
    std::error_code moved;
    result.keptAs = swplatform::MoveToFreeVisibleName(folder, replacement, folder, target, "kept", moved);
    // The error of the last attempt wins; `back` stands in when that one gave none.
    if (result.keptAs.empty())
        result.error = moved ? moved : back;
    return result;
}

ProvenReplaceResult RemoveProvenFileIn(const ScopedFileHandle& folder, const std::string& name,
                                       const ExpectedFile& expected, const ScopedFileHandle& asideFolder,
                                       const std::string& asideName)
{
    ProvenReplaceResult result;
    // An occupied `asideName` makes this fail with nothing moved, and the outcome stays Failed.
    if ((result.error = swplatform::RenameNoReplaceBetween(folder, name, asideFolder, asideName))) {
        if (result.error == std::errc::no_such_file_or_directory)
            result.outcome = ProvenReplaceOutcome::TargetMissing;
        return result;
    }
    const FolderFlushAtEnd flush{folder};
    if (IsExpectedFileIn(asideFolder, asideName, expected)) {
        result.outcome = ProvenReplaceOutcome::Replaced;
        // The outcome stays Replaced even if this removal fails, so callers need to read `error`
        // too.
        result.error = swplatform::RemoveFileIn(asideFolder, asideName);
        return result;
    }
    result.outcome = ProvenReplaceOutcome::TargetChanged;
    const std::error_code back = swplatform::RenameNoReplaceBetween(asideFolder, asideName, folder, name);
    if (!back)
        return result;
    std::error_code moved;
    result.keptAs = swplatform::MoveToFreeVisibleName(asideFolder, asideName, folder, name, "kept", moved);
    if (result.keptAs.empty())
        result.error = moved ? moved : back;
    return result;
}

ProvenReplaceResult ReplaceProvenFile(const std::filesystem::path& replacement, const std::filesystem::path& target,
                                      const ExpectedFile& expected, const NameExchange& exchange)
{
    ProvenReplaceResult result;
    // The parents are compared as written: "a/x" and "./a/y" are refused although they share a
    // folder.
    if (replacement.parent_path() != target.parent_path() || !replacement.has_filename() || !target.has_filename()) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    ScopedFileHandle folder;
    if ((result.error = swplatform::OpenFolderPath(target.parent_path(), folder)))
        return result;
    return ReplaceProvenFileIn(folder, replacement.filename().string(), target.filename().string(), expected, exchange);
}

}  // namespace sw

// Owner-only folders and files for small records that processes of one user
// exchange. Private means: owned by the effective user, no access for group
// or others, and reached without passing through a symbolic link. Every
// check is made on the open descriptor, so a name swapped between a check
// and an open cannot redirect the operation.
//
// Failures throw std::runtime_error with one of the messages named below, or
// std::filesystem::filesystem_error naming the operation, the errno value and
// the path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace swplatform {

// The variable's value; empty when unset or empty. Never throws.
std::string GetEnvironmentText(const char* name);

// The base of the per-user runtime folders: $XDG_RUNTIME_DIR/shapewright, or
// ~/.cache/shapewright/runtime when that variable is unset, empty or not an
// absolute path. Throws
// std::runtime_error when neither the variable nor a home folder is known.
std::string RuntimeBaseDirectory();

// True when the path names an existing folder (wantDirectory) or regular file
// (!wantDirectory) that is owned by the effective user, grants nothing to
// group or others, and is reached without a symbolic link. Never throws.
bool IsPrivateOwnedPath(const std::string& path, bool wantDirectory);

// Throws "Runtime path contains a symbolic link." when an existing element of
// the path (the last one included) is a symbolic link. Elements that do not
// exist yet are passed over.
void RejectSymbolicLinks(const std::string& path);

// Creates the folder with mode 0700 (parents with the ordinary mode) or
// accepts an existing one that is already private; an existing folder is
// never re-secured. Throws "Runtime path contains a symbolic link.",
// "Cannot create private runtime directory.", "Runtime directory is not a
// private, owned directory.", or a filesystem_error for "create_directories".
void CreatePrivateDirectory(const std::string& path);

// Writes the bytes to a file of mode 0600 and flushes it to disk. With
// createNew an existing file fails; otherwise an existing regular file owned
// by the user is set to mode 0600, truncated and rewritten. Throws "Cannot write private
// runtime file." (cannot open, or the path is a link or not a regular file)
// or "Runtime file write did not complete.". Nothing is deleted on failure.
void WritePrivateFile(const std::string& path, std::string_view bytes, bool createNew);

// Reads a private regular file of at most `limit` bytes. Throws "Unsafe or
// oversized runtime file." (missing, not private, a link, or larger than the
// limit), "Cannot read runtime file.", "Runtime file exceeds its limit."
// (grew while read, or a read error), or a filesystem_error for "file_size".
std::string ReadBoundedPrivateFile(const std::string& path, std::uint64_t limit);

// True when the open descriptor (of a file or a folder, O_PATH included)
// names an object owned by the effective user that grants nothing to group
// or others and carries no access ACL beyond its mode bits. Never throws;
// every error gives false.
bool IsOwnerOnlyHandle(int descriptor);

// One read of a small owner-only file: reached without a link, opened
// without blocking, checked on the open descriptor before a byte is read,
// then read whole in one call. Never throws.
//   NotPrivate: missing, a link, not a regular file, another owner's, or
//     open to group or others;
//   UnsafeOrOversized: an extended access ACL, or more than `limit` bytes;
//   CannotOpen: any other failure to open; Incomplete: a short read.
enum class OwnerOnlyReadStatus { Read, NotPrivate, CannotOpen, UnsafeOrOversized, Incomplete };
struct OwnerOnlyRead {
    OwnerOnlyReadStatus status = OwnerOnlyReadStatus::CannotOpen;
    std::string bytes;
};
OwnerOnlyRead ReadOwnerOnlyFile(const std::string& path, std::uint64_t limit);
// The same for a name inside a folder held open (OpenFolderWithoutLinks of
// FileIo.h), for passes over many files of one folder: the walk to the
// folder is made once.
OwnerOnlyRead ReadOwnerOnlyFileAt(int folder, const std::string& name, std::uint64_t limit);

}  // namespace swplatform

// Reading a folder that is held open, and what the system says about where
// an open file is and what kind of file system holds it: the calls the Icon
// Explorer's folder scan is built on, so that the scan lists the directory it
// pinned rather than whatever a path names by then.
//
// Failures are std::error_code values in the generic category holding the
// errno value, as in FileIo.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileIo.h"

namespace swplatform {

// The names of a held folder (a descriptor from OpenFolderPathWithoutLinks
// or OpenFolderWithoutLinks), "." and ".." left out, in the order the file
// system returns them. Opening needs read permission on the folder; the
// listing reads the directory the descriptor holds, whatever has happened to
// its path since.
class FolderListing {
public:
    FolderListing() = default;
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    std::error_code Open(const ScopedFileHandle& folder);
    // The next name; false at the end or on a failure, which `error` then
    // holds. A failure to advance is told apart from a failure to open.
    // `type` is what the folder records for the name, a final link not
    // followed; NotFound where the file system records nothing, and the
    // caller asks QueryStatusIn.
    bool Next(std::string& name, PathType& type, std::error_code& error);

private:
    void* m_stream = nullptr;
};

// The path the system records for an open descriptor (the folder or file it
// holds, wherever that has moved). ENOENT when what it holds was deleted.
std::error_code QueryFinalPath(const ScopedFileHandle& handle, std::string& path);

// The kind of file system a path lies on, from its file-system type.
enum class FileSystemClass {
    Local,
    // NFS, SMB/CIFS, AFS and Ceph: shares reached over the network.
    Network,
    // The kernel's own views (proc, sysfs and the like): no place for icons.
    Unsupported,
};
// The file system of what the path names (links followed); the path must
// exist.
std::error_code QueryFileSystemClass(const std::filesystem::path& path, FileSystemClass& kind);

// One line of the process's mount table.
struct MountPoint {
    std::string path;    // where it is mounted, escapes decoded
    std::string type;    // the file-system type ("ext4", "nfs4", ...)
    std::string source;  // what is mounted ("/dev/sda1", "server:/export", ...)
};
// The mount points of the process's mount namespace, in the table's order.
std::error_code ReadMountPoints(std::vector<MountPoint>& mounts);

}  // namespace swplatform

// How the Icon Explorer names files and folders and decides whether two
// names are one place, whether a file lies directly in a folder and whether a
// file on disk is still the one seen earlier.
//
// Paths are UTF-8 text with "/" as the only separator and "/" as the one
// root. The comparison key of a path is its lexical normal form, byte for
// byte: /srv/Icons and /srv/icons are two folders. Case folding serves names,
// the filter and the list order only. Errors are errno values in the generic
// category. Every function here is reentrant and keeps no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace sw {

bool IsExplorerAbsolutePath(const std::string& path);

// Runs of "/" become one, "." elements go, "name/.." pairs go, ".." right
// after the root goes; a trailing "/" stays ("/a/" is not "/a"); an empty
// text stays empty, a relative text that cancels out becomes ".".
std::string ExplorerLexicalForm(const std::string& path);

// The Explorer path form: the lexical normal form. Fails (EINVAL) on a NUL
// byte, which no file name can hold.
bool NormalizeExplorerPath(const std::string& in, std::string& out, std::error_code& error);

// Lower-cases names for the filter and the list order: ASCII and the
// letters of Latin-1, Latin Extended-A, Greek and Cyrillic; any other byte
// sequence is kept. An empty text gives an empty text.
bool FoldExplorerText(const std::string& in, std::string& out, std::error_code& error);
std::string FoldExplorerName(const std::string& text);

// The comparison key: empty when there is none (an empty path, or a path
// that cannot be put in the Explorer form, whose error then lands in `error`
// when given).
std::string MakeExplorerPathKey(const std::string& path, std::error_code* error = nullptr);

enum class IconExplorerLocationClass : std::int32_t { Local = 0, Network = 1, Unsupported = 2, Failed = 3 };
struct IconExplorerLocation {
    IconExplorerLocationClass locationClass = IconExplorerLocationClass::Failed;
    std::error_code error;
};
// By the type of the file system that holds the path (or its nearest
// existing folder): NFS, SMB/CIFS, AFS and Ceph are Network, the kernel's
// own views (proc, sysfs) Unsupported, the rest Local. A relative path is
// Unsupported.
IconExplorerLocation ClassifyExplorerLocation(const std::string& path);

enum class IconExplorerPathStatus : std::int32_t { Resolved = 0, Invalid = 1, Failed = 2, Unsupported = 4 };
struct IconExplorerPathResolution {
    IconExplorerPathStatus status = IconExplorerPathStatus::Invalid;
    std::string input;
    std::string resolvedPath;  // empty unless Resolved
    std::string resolvedKey;   // empty unless Resolved
    std::error_code error;
};
// Absolute against the working folder, lexically normal, location checked.
IconExplorerPathResolution ResolveExplorerPathLexically(const std::string& input);
// The lexical resolution, then the part that exists replaced by its real
// path (links followed); the rest appended as it is.
IconExplorerPathResolution ResolveExplorerPath(const std::string& input);

// None for "/", for an empty path and for a single relative element.
std::optional<std::string> ExplorerParentPath(const std::string& path);
// The candidate's parent has the folder's key ("/a/" is not the parent of
// "/a/b.svg": its key keeps the separator).
bool IsDirectChildPath(const std::string& folder, const std::string& candidate);
struct IconExplorerInsideTest {
    bool valid = false;
    bool inside = false;
    std::error_code error;
};
IconExplorerInsideTest TestExplorerPathInside(const std::string& folder, const std::string& candidate);
// Anywhere below the folder, never the folder itself; /ab/x is not inside /a.
bool IsExplorerPathInside(const std::string& folder, const std::string& candidate);

// A folder independent of its path: the device as volume serial and the
// inode in the first 8 bytes of fileId (little-endian).
struct IconExplorerFolderIdentity {
    std::uint64_t volumeSerial = 0;
    std::array<std::uint8_t, 16> fileId{};
    bool IsSet() const;
    friend bool operator==(const IconExplorerFolderIdentity&, const IconExplorerFolderIdentity&) = default;
};

struct IconExplorerFileIdPair {
    std::uint64_t volumeSerial = 0;  // st_dev
    std::uint64_t fileIndex = 0;     // st_ino
    friend bool operator==(const IconExplorerFileIdPair&, const IconExplorerFileIdPair&) = default;
};
// A file as it was seen: size, modification time in 100 ns ticks since
// 1970 and, when it was opened, device and inode.
struct IconExplorerFileIdentity {
    std::uint64_t size = 0;
    std::int64_t lastWriteTime = 0;
    std::optional<IconExplorerFileIdPair> fileId;
};
// Size and time equal; the pairs equal when both have one; an identity with
// a pair never equals one without.
bool SameExplorerFileIdentity(const IconExplorerFileIdentity& a, const IconExplorerFileIdentity& b);

// The identity of the folder at the path, the final element not followed:
// false with `isReparsePoint` set for a symbolic link, false with a clear
// error for anything else that is not a folder.
bool ReadExplorerFolderIdentity(const std::string& path, IconExplorerFolderIdentity& out, std::error_code& error,
                                bool& isReparsePoint);
bool IsSameExplorerFolder(const std::string& a, const std::string& b, std::error_code& error);

enum class IconExplorerFileProbeStatus : std::int32_t {
    RegularFile = 0,
    Directory = 1,
    ReparsePoint = 2,
    NotInFolder = 3,
    Failed = 4,
};
struct IconExplorerFileProbe {
    IconExplorerFileProbeStatus status = IconExplorerFileProbeStatus::Failed;
    IconExplorerFileIdentity identity;  // filled for RegularFile only
    std::error_code error;
};
// The proof that `file` is a regular file directly in `folder`: a symbolic
// link is not followed (ReparsePoint), a FIFO or device is never opened
// (Failed with a clear error), the file must be readable, and the file the
// opened descriptor names must lie in that folder.
IconExplorerFileProbe ProbeExplorerFile(const std::string& folder, const std::string& file);
// The identity of an Explorer file that still exists as a regular file
// directly in its folder and can be read; a link, a folder or a vanished
// file gives false.
bool QueryExplorerFileIdentity(const std::string& file, IconExplorerFileIdentity& out, std::error_code& error);

// EINVAL for an empty path, the system's error when nothing can be seen
// there, ENOTDIR when it is not a folder (a link to a folder counts).
bool ExplorerFolderExists(const std::string& path, std::error_code& error);

// The folder that stands for the path's drive: the removable-media folder
// (/media/<user>/<name>, /run/media/<user>/<name>, /mnt/<name>) even while
// nothing is mounted there, otherwise the deepest mount point holding the
// path. Empty for a relative path.
std::string ExplorerShareOrVolumeRoot(const std::string& path);

// /media/<user>/<name>, /run/media/<user>/<name> or /mnt/<name>: where
// removable media appear, a drive of its own whether mounted or not.
bool IsExplorerRemovableMediaFolder(const std::string& path);
// Something is mounted exactly there now.
bool IsExplorerMountPoint(const std::string& path);

struct IconExplorerDriveShortcut {
    std::string root;
    std::string key;
    std::string label;
};
// The drive of an absolute path: its volume root above, with its key.
std::optional<IconExplorerDriveShortcut> MakeExplorerDriveShortcut(const std::string& path);

// The text shown for an error: the system's message and the errno name,
// "Permission denied (EACCES)".
std::string ExplorerErrorText(const std::error_code& error);

}  // namespace sw

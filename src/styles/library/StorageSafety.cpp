#include "styles/library/StorageSafety.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "styles/library/LibraryFile.h"

namespace swstyles {
namespace {

constexpr std::size_t kReadChunk = 16384;

bool FailRead(Diagnostic& diagnostic, const std::error_code& error)
{
    return Refuse(diagnostic, "styles.io", AppendOsError("Cannot read the style library", error.value()));
}

}  // namespace

std::string AppendOsError(const std::string& message, int error)
{
    return message + " (OS error " + std::to_string(error) + ").";
}

bool CheckStoragePath(const std::filesystem::path& path, bool allowMissing, Diagnostic& diagnostic)
{
    const std::string text = path.string();
    if (text.empty() || text.front() != '/')
        return Refuse(diagnostic, "styles.path", SW_TEXT("Choose an absolute style-library folder or file path."));
    std::vector<std::string> components;
    for (std::size_t pos = 1; pos <= text.size();) {
        std::size_t slash = text.find('/', pos);
        if (slash == std::string::npos)
            slash = text.size();
        if (slash > pos)
            components.push_back(text.substr(pos, slash - pos));
        pos = slash + 1;
    }
    // ".." is refused before the file system is asked anything.
    for (const std::string& component : components)
        if (component == "..")
            return Refuse(diagnostic, "styles.path",
                          SW_TEXT("Parent-directory traversal is not allowed for style storage."));
    std::string prefix = "/";
    bool missing = false;
    for (std::size_t i = 0; i <= components.size() && !missing; ++i) {
        if (i > 0) {
            if (prefix.size() > 1)
                prefix += '/';
            prefix += components[i - 1];
        }
        const swplatform::PathStatus status = swplatform::QueryPathStatus(prefix, false);
        if (status.error)
            return Refuse(diagnostic, "styles.io",
                          AppendOsError("Cannot inspect style path: " + prefix, status.error.value()));
        switch (status.type) {
        case swplatform::PathType::NotFound:
            if (!allowMissing)
                return Refuse(diagnostic, "styles.not_found", FilledFinding(kVanishedPathFinding, prefix));
            missing = true;  // every later prefix is missing too
            break;
        case swplatform::PathType::Symlink:
            return Refuse(diagnostic, "styles.redirected", FilledFinding(kLinkedPathFinding, prefix));
        default: break;
        }
    }
    return true;
}

bool EnsureStylesFolder(const std::filesystem::path& folder, Diagnostic& diagnostic)
{
    if (!CheckStoragePath(folder, true, diagnostic))
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Refuse(diagnostic, "styles.io",
                      AppendOsError("Cannot create the Styles folder. Check permissions: " + folder.string(),
                                    error.value()));
    return CheckStoragePath(folder, false, diagnostic);
}

bool LockStylesFolder(swplatform::HeldFileLock& lock, const std::filesystem::path& folder, Diagnostic& diagnostic)
{
    // The folder's check covers every prefix of the lock path but the lock
    // itself, which is opened without following a link: a link or folder
    // there is reported as a lock that is not a regular file.
    const std::filesystem::path lockPath = folder / ".styles.lock";
    if (!CheckStoragePath(folder, false, diagnostic))
        return false;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const std::error_code error = lock.Acquire(lockPath, true);
        if (!error)
            return true;
        const int value = error.value();
        if (value == EWOULDBLOCK) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
                continue;
            return Refuse(
                diagnostic, "styles.busy",
                SW_TEXT("Another Shapewright instance is updating Styles. Your edit was not saved; retry shortly."));
        }
        // A directory, a link (opened without following it) or another
        // non-regular file where the lock file belongs.
        if (value == EISDIR || value == ELOOP || value == EINVAL)
            return Refuse(diagnostic, "styles.lock", SW_TEXT("The Styles lock is not a regular file."));
        return Refuse(diagnostic, "styles.lock",
                      AppendOsError("Cannot lock the Styles folder; check write permissions", value));
    }
}

bool ReadLibraryFile(const std::filesystem::path& path, sw::DiskBaseline& baseline, Diagnostic& diagnostic)
{
    if (!CheckStoragePath(path, false, diagnostic))
        return false;
    swplatform::ScopedFileHandle handle;
    if (const std::error_code error = swplatform::OpenForReading(path, handle))
        return FailRead(diagnostic, error);
    swplatform::FileIdentity first;
    if (swplatform::QueryIdentity(handle, first) || !first.regular || first.size > kMaxLibraryBytes)
        return Refuse(diagnostic, "styles.file_limits",
                      SW_TEXT("A style library must be a regular file no larger than 4 MiB."));
    sw::DiskBaseline read;
    read.volumeSerial = first.device;
    read.fileIndex = first.inode;
    read.lastWriteTime = first.ModifiedTimeNs();
    read.bytes.reserve(static_cast<std::size_t>(first.size));
    char chunk[kReadChunk];
    for (;;) {
        std::size_t got = 0;
        if (const std::error_code error = swplatform::ReadSome(handle, chunk, sizeof chunk, got))
            return FailRead(diagnostic, error);
        if (got == 0)
            break;
        if (read.bytes.size() + got > kMaxLibraryBytes)
            return Refuse(diagnostic, "styles.file_limits", SW_TEXT("The style library exceeded its read limit."));
        read.bytes.append(chunk, got);
    }
    swplatform::FileIdentity second;
    if (swplatform::QueryIdentity(handle, second) || second.size != first.size ||
        second.ModifiedTimeNs() != first.ModifiedTimeNs())
        return Refuse(diagnostic, "styles.conflict",
                      SW_TEXT("The style library changed while being read. Refresh and retry."));
    if (handle.Close())
        return Refuse(diagnostic, "styles.io", SW_TEXT("Cannot finalize reading the style library."));
    read.trusted = true;
    baseline = std::move(read);
    return true;
}

bool InspectDestination(const std::filesystem::path& path, bool& exists, Diagnostic& diagnostic)
{
    if (!CheckStoragePath(path, true, diagnostic))
        return false;
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, true);
    if (status.error)
        return Refuse(diagnostic, "styles.io", AppendOsError("Cannot inspect the destination", status.error.value()));
    exists = status.type != swplatform::PathType::NotFound;
    return true;
}

bool WriteLibraryFile(const std::filesystem::path& path, const std::string& bytes, const sw::DiskBaseline* baseline,
                      bool createNew, Diagnostic& diagnostic)
{
    if (!CheckStoragePath(path, true, diagnostic))
        return false;
    std::string reason;
    if (!sw::SaveFileAtomically(path, bytes, baseline, createNew, &reason))
        return Refuse(diagnostic, "styles.save_failed", "The style change was not saved. " + reason);
    return true;
}

}  // namespace swstyles

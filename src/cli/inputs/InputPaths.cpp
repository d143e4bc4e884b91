/*
 * Turns a typed path into an open descriptor that was reached without following a link, then into
 * bytes with a snapshot. CheckInputPath makes the path absolute, walks it folder by folder and
 * hands over the final descriptor. For a file, that descriptor also carries the status taken just
 * before the open, and ReadOpenedInput needs this to skip a second look. ReadAuxiliaryInput runs
 * both steps for a single file. Refusals go through AppendInputError into the caller's
 * diagnostics, except in ReadOpenedInput, which returns a message for its caller to report. A
 * FolderChain passed from check to check keeps shared folders open.
 */
#include "cli/inputs/InputPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/SourceFile.h"
#include "common/text/Sha256.h"
#include "common/text/Utf8Validation.h"
#include "platform/FileIo.h"

namespace swcli {

namespace fs = std::filesystem;

namespace {

std::string SystemText(int error) { return std::generic_category().message(error); }

}  // namespace

bool SameSnapshot(const SourceSnapshot& a, const SourceSnapshot& b)
{
    if (!a.captured && !b.captured)
        return true;
    // A captured snapshot never equals an uncaptured one, so a file that was read on one side only
    // counts as changed.
    return a.captured && b.captured && a.volumeSerialNumber == b.volumeSerialNumber && a.fileIndex == b.fileIndex &&
           a.lastWriteTime == b.lastWriteTime && a.byteSize == b.byteSize && a.sha256 == b.sha256;
}

bool AppendInputError(std::vector<Diagnostic>& diagnostics, const char* code, std::string message, const fs::path& path,
                      std::int32_t exitCode)
{
    diagnostics.push_back(Diagnostic{code, std::move(message), "error", path, exitCode});
    return false;
}

bool HasSvgExtension(const fs::path& path)
{
    const std::string& text = path.native();
    // A trailing separator means the path has no file name, so "icons.svg/" is refused although
    // its text contains the extension.
    if (text.empty() || text.back() == '/')
        return false;
    const fs::path name = path.filename();
    // The library treats a leading dot as part of the stem, so a file named just ".svg" has no
    // extension and is refused.
    const std::string extension = name.extension().string();
    if (extension.size() != 4)
        return false;
    std::string lower = extension;
    // Only ASCII letters are folded, by hand, so the result does not depend on the locale.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower == ".svg";
}

std::string ToGenericUtf8(const fs::path& path)
{
    // Linux names are bytes with "/" as the only separator: the generic form
    // is the native text once it is known to be UTF-8.
    std::string message;
    if (!sw::ValidateUtf8(path.native(), message))
        throw std::system_error(std::make_error_code(std::errc::illegal_byte_sequence),
                                std::string(kFileNameNotUtf8) + " (" + path.native() + ")");
    return path.native();
}

namespace {

// True for "/" and for "/a/b" without empty, "." or ".." components and
// without a trailing separator: the form a folder walk yields, which needs
// no normalising.
bool IsNormalAbsolute(const std::string& text)
{
    if (text.empty() || text[0] != '/')
        return false;
    if (text.size() == 1)
        return true;
    std::size_t start = 1;
    for (;;) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::size_t length = end - start;
        // A doubled or trailing separator shows up as an empty component: "/a/" yields "a" and
        // then length 0 at the end of the text. Names such as "..." or ".a" pass, because only the
        // exact one- and two-dot components are refused.
        if (length == 0 || (length == 1 && text[start] == '.') ||
            (length == 2 && text[start] == '.' && text[start + 1] == '.'))
            return false;
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

}  // namespace

fs::path AbsoluteInputPath(const fs::path& path)
{
    if (IsNormalAbsolute(path.native()))
        return path;
    // A relative path is resolved against the current directory, and "." and ".." are folded as
    // text, without consulting the disk.
    fs::path absolute = fs::absolute(path).lexically_normal();
    std::string text = absolute.native();
    // Normalising keeps a trailing separator, so "/a/b/" still needs it cut. The size test leaves
    // "/" itself whole.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

InputDescriptor::~InputDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InputDescriptor& InputDescriptor::operator=(InputDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The classification is copied before Release, which clears the other object's flag. In
        // the reverse order it would be lost and ReadOpenedInput would take its other branch.
        m_classified = other.m_classified;
        m_hasClassified = other.m_hasClassified;
        m_fd = other.Release();
    }
    return *this;
}

int InputDescriptor::Release()
{
    // The caller now owns the descriptor and must close it. The classification goes with it, since
    // it described only that open file.
    m_hasClassified = false;
    return std::exchange(m_fd, -1);
}

// Each early return closes whatever was opened locally, because every descriptor sits in an
// InputDescriptor. Folders already added to a caller's chain stay open there.
bool CheckInputPath(const fs::path& path, bool expectDirectory, fs::path& finalPath,
                    std::vector<Diagnostic>& diagnostics, InputDescriptor* opened, FolderChain* chain)
{
    const std::string& typed = path.native();
    // The system calls below take C strings and would stop at a NUL, so they would open a shorter
    // path than the one typed.
    if (typed.empty() || typed.find('\0') != std::string::npos)
        return AppendInputError(diagnostics, "cli.input.invalid_path",
                                "Use a nonempty path without embedded NUL characters.", {}, 3);

    const fs::path absolute = AbsoluteInputPath(path);
    FolderChain single;
    FolderChain& folders = chain ? *chain : single;
    // A new chain starts at "/". From here on m_folders holds exactly one entry more than m_names,
    // and the reuse below relies on that.
    if (folders.m_folders.empty()) {
        InputDescriptor root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (root.Get() < 0)
            return AppendInputError(diagnostics, "cli.input.unavailable", SystemText(errno), "/", 3);
        folders.m_names.clear();
        folders.m_folders.push_back(std::move(root));
    }

    // Every component is examined without following links and then opened
    // relative to the folder before it, so what was examined is what is
    // opened; the last one is opened as itself, never through a link. The
    // components are cut from the normal absolute text: "/a/b" has "a", "b".
    const std::string& text = absolute.native();
    std::vector<std::string> components;
    std::vector<std::size_t> ends;  // where each component ends in `text`
    for (std::size_t start = 1; start < text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        components.emplace_back(text, start, end - start);
        ends.push_back(end);
        start = end + 1;
    }
    // The path up to and including component `i`, for a refusal.
    auto prefix = [&](std::size_t i) { return fs::path(text.substr(0, ends[i])); };
    // The last component is handled separately below. The path "/" has no components, and
    // subtracting one from zero would wrap around.
    const std::size_t folderCount = components.empty() ? 0 : components.size() - 1;
    std::size_t kept = 0;
    // Counts the leading folders shared with the previous check. After "/a/b/x.svg", a check of
    // "/a/c/y.svg" keeps "a" only, so the lists shrink to one name and two descriptors, "b" is
    // closed, and just "c" is opened.
    while (kept < folderCount && kept < folders.m_names.size() && folders.m_names[kept] == components[kept])
        ++kept;
    folders.m_names.resize(kept);
    folders.m_folders.resize(kept + 1);
    for (std::size_t i = kept; i < folderCount; ++i) {
        // A folder on the way: O_NOFOLLOW|O_DIRECTORY refuses a link and
        // anything that is not a folder; only then is the entry examined to
        // tell the two apart.
        const int parent = folders.m_folders.back().Get();
        InputDescriptor next(
            ::openat(parent, components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.Get() < 0) {
            // Saved at once, because the fstatat below may overwrite errno and the refusal must
            // report why the open failed.
            const int code = errno;
            struct stat entry {};
            // With O_DIRECTORY and O_NOFOLLOW together, Linux reports a link as ENOTDIR, the same
            // as for a plain file, so ELOOP alone would not identify links.
            if (code == ELOOP || (code == ENOTDIR &&
                                  ::fstatat(parent, components[i].c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                                  S_ISLNK(entry.st_mode)))
                return AppendInputError(diagnostics, "cli.input.redirected",
                                        "Symbolic-link input paths are not supported in CLI v1.", prefix(i), 3);
            return AppendInputError(diagnostics, "cli.input.unavailable", SystemText(code), prefix(i), 3);
        }
        // Name and descriptor are added together, so a failure at a later component leaves the
        // chain consistent for the next check.
        folders.m_names.push_back(components[i]);
        folders.m_folders.push_back(std::move(next));
    }

    InputDescriptor current;
    struct stat status {};
    bool isDirectory = true;
    if (components.empty()) {
        // The path is "/" itself. The chain keeps its own root descriptor, so the caller receives
        // a duplicate that can be closed independently. When a file was expected, nothing is
        // opened and the type test below refuses.
        if (expectDirectory && opened)
            current = InputDescriptor(::fcntl(folders.m_folders.front().Get(), F_DUPFD_CLOEXEC, 0));
    } else {
        const int parent = folders.m_folders.back().Get();
        const char* name = components.back().c_str();
        // The object itself is classified before it is opened, so that a
        // device or pipe is never opened.
        if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return AppendInputError(diagnostics, "cli.input.unavailable", SystemText(errno), absolute, 3);
        if (S_ISLNK(status.st_mode))
            return AppendInputError(diagnostics, "cli.input.redirected",
                                    "Symbolic-link input paths are not supported in CLI v1.", absolute, 3);
        isDirectory = S_ISDIR(status.st_mode);
        // An object of the wrong kind is not opened at all; it falls through to the type refusal
        // further down.
        if (expectDirectory ? isDirectory : S_ISREG(status.st_mode)) {
            // O_NONBLOCK keeps the open from waiting for a writer if the name has become a pipe
            // since it was classified.
            const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (expectDirectory ? O_DIRECTORY : O_NONBLOCK);
            InputDescriptor next(::openat(parent, name, flags));
            if (next.Get() < 0) {
                const int code = errno;
                if (code == ELOOP)
                    return AppendInputError(diagnostics, "cli.input.redirected",
                                            "Symbolic-link input paths are not supported in CLI v1.", absolute, 3);
                finalPath.clear();
                return AppendInputError(diagnostics, "cli.input.unavailable", SystemText(code), absolute, 3);
            }
            // O_NOFOLLOW does not notice one ordinary object replaced by another, so device and
            // inode are compared here. A file that is handed to the caller carries its
            // classification instead.
            if (expectDirectory || !opened) {
                struct stat openedStatus {};
                if (::fstat(next.Get(), &openedStatus) != 0 || openedStatus.st_dev != status.st_dev ||
                    openedStatus.st_ino != status.st_ino)
                    return AppendInputError(diagnostics, "cli.input.redirected",
                                            "Symbolic links and reparse-point input paths are not supported in CLI v1.",
                                            absolute, 3);
            } else {
                InputDescriptor::Classified classified;
                classified.device = static_cast<std::uint64_t>(status.st_dev);
                classified.inode = static_cast<std::uint64_t>(status.st_ino);
                classified.size = static_cast<std::uint64_t>(status.st_size);
                // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
                classified.lastWriteTime = static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000000000ULL +
                                           static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
                next.SetClassified(classified);
            }
            current = std::move(next);
        }
    }
    if (expectDirectory ? !isDirectory : (components.empty() || !S_ISREG(status.st_mode)))
        return AppendInputError(diagnostics, "cli.input.invalid_type",
                                expectDirectory ? "The input directory is not a readable directory."
                                                : "The input is not a regular file.",
                                path, 3);

    // Every component was opened as itself from the root down, so the
    // lexically normal absolute path is the name of what is open.
    finalPath = absolute;
    // Assigned only on success, so a refused path leaves the caller's descriptor as it was.
    if (opened)
        *opened = std::move(current);
    return true;
}

bool ReadOpenedInput(const InputDescriptor& descriptor, std::uint64_t byteLimit, std::string& bytes,
                     SourceSnapshot& snapshot, std::string& message)
{
    // Both outputs are reset first, so a failure cannot leave an earlier file's snapshot behind.
    snapshot = SourceSnapshot{};
    bytes.clear();
    const InputDescriptor::Classified* classified = descriptor.ClassifiedStatus();
    if (!classified) {
        sw::DiskBaseline read;
        std::string sha256;
        const bool complete = sw::ReadOpenedSourceFile(descriptor.Get(), read, &message, byteLimit, &sha256);
        bytes = std::move(read.bytes);
        if (!complete)
            return false;
        snapshot.captured = true;
        snapshot.volumeSerialNumber = read.volumeSerial;
        snapshot.fileIndex = read.fileIndex;
        snapshot.lastWriteTime = read.lastWriteTime;
        // The size is taken from bytes, because read.bytes has already been moved from.
        snapshot.byteSize = bytes.size();
        snapshot.sha256 = std::move(sha256);
        message.clear();
        return true;
    }
    // A file already known to be too large is refused before anything is read.
    if (byteLimit != 0 && classified->size > byteLimit) {
        message = "The source file exceeds the permitted byte limit.";
        return false;
    }
    // Reserving only saves reallocations; sizes of 4 GiB and above are not requested up front.
    if (classified->size < (1ull << 32))
        bytes.reserve(static_cast<std::size_t>(classified->size));
    std::vector<char> buffer(65536);
    for (;;) {
        std::size_t got = 0;
        // A true result means the read failed; the end of the file is success with zero bytes.
        if (swplatform::ReadSome(descriptor.Get(), buffer.data(), buffer.size(), got)) {
            bytes.clear();
            message = "The source file could not be read completely.";
            return false;
        }
        if (got == 0)
            break;
        // The file may have grown since it was classified, so the limit is checked for each chunk.
        // The kept bytes never exceed the limit, so the subtraction cannot wrap: with a limit of
        // 100000 and 65536 bytes held, a chunk of 40000 exceeds the remaining 34464.
        if (byteLimit != 0 && got > byteLimit - bytes.size()) {
            bytes.clear();
            message = "The source file exceeds the permitted byte limit.";
            return false;
        }
        bytes.append(buffer.data(), got);
    }
    // Other bytes than the status promised: the file changed since.
    if (bytes.size() != classified->size) {
        bytes.clear();
        message = "The source file changed while being read.";
        return false;
    }
    snapshot.captured = true;
    snapshot.volumeSerialNumber = classified->device;
    snapshot.fileIndex = classified->inode;
    snapshot.lastWriteTime = classified->lastWriteTime;
    snapshot.byteSize = bytes.size();
    snapshot.sha256 = sw::Sha256Hex(bytes);
    message.clear();
    return true;
}

bool ReadAuxiliaryInput(const fs::path& path, std::uint64_t byteLimit, InputFile& file,
                        std::vector<Diagnostic>& diagnostics)
{
    file = InputFile{};
    // Zero would mean "no limit" to ReadOpenedInput, so it is stopped here, without a diagnostic.
    if (byteLimit == 0)
        return false;
    fs::path finalPath;
    InputDescriptor descriptor;
    if (!CheckInputPath(path, false, finalPath, diagnostics, &descriptor))
        return false;
    std::string message;
    InputFile read;
    if (!ReadOpenedInput(descriptor, byteLimit, read.content, read.snapshot, message))
        return AppendInputError(diagnostics, "cli.input.auxiliary_unavailable", message, finalPath, 3);
    read.path = finalPath;
    read.relativePath = finalPath.filename();
    // The caller's file is filled only after the whole read succeeded; until then it stays empty.
    file = std::move(read);
    return true;
}

}  // namespace swcli

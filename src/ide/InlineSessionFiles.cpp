/*
 * Reads one inline session folder into a snapshot and refuses whatever is not private,
 * single-linked and steady during the read. SnapshotInlineSession drives the rest: it checks the
 * folder, reads the exchange file, the descriptor and the lifecycle file, then matches the
 * descriptor against the binding and checks the folder again. Failures found on that road are
 * thrown as std::runtime_error with one of the fixed texts below. The two path tests stand apart
 * and answer with a bool: one looks at the text alone, the other asks the disk.
 */
#include "ide/InlineSessionFiles.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"
#include "platform/OwnerOnlyFiles.h"

namespace swide {

namespace {

const char* const kFileNotPrivate = "Inline session file is not private.";
const char* const kUnsafeFile = "Unsafe inline session file.";
const char* const kChangedWhileRead = "Inline session changed while read.";
const char* const kFoldersNotPrivate = "Inline session directories are not private.";
const char* const kUnsafeFolder = "Unsafe inline session directory.";
const char* const kDescriptorChanged = "Inline session descriptor changed.";

// Folds only A to Z, so the locale plays no part and bytes of other letters must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string SessionFolderOf(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

std::string InFolder(const std::string& folder, const char* name)
{
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

// Counts elements from the end: "/x/S/U/exchange.svg" has four, so S at index 1 must be the
// sessions folder name and U at index 2 a version 4 UUID. What lies above S is free.
bool IsInlineExchangePathIgnoringCase(const std::string& path)
{
    // System calls end a path at the first zero byte, so a name holding one would be tested here
    // in full but opened cut short.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    std::vector<std::string_view> elements;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view element = rest.substr(0, slash);
        // Doubled separators add no element, so they cannot shift the positions counted from the
        // end.
        if (!element.empty())
            elements.push_back(element);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
        if (rest.empty())
            elements.push_back({});  // a trailing separator names a folder
    }
    if (elements.size() < 3 || !EqualsIgnoringAsciiCase(elements.back(), kExchangeFileName) ||
        !EqualsIgnoringAsciiCase(elements[elements.size() - 3], kInlineSessionsFolderName))
        return false;
    // The test never resolves the path, so a dot element further up would otherwise pass with the
    // last three elements still fitting.
    for (std::string_view element : elements) {
        if (element == "." || element == "..")
            return false;
    }
    return IsUuidV4Text(elements[elements.size() - 2]);
}

bool InlineEntryExists(const std::string& path)
{
    try {
        const swplatform::PathStatus status = swplatform::QueryPathStatus(std::filesystem::path(path), false);
        // Only these two errors prove that nothing is there: the name is missing, or an element
        // above it is not a folder. A refused permission, for one, leaves the question open and
        // counts as present.
        if (status.error)
            return !(status.error == std::errc::no_such_file_or_directory ||
                     status.error == std::errc::not_a_directory);
        return status.type != swplatform::PathType::NotFound;
    } catch (const std::exception&) {
        return true;
    }
}

sw::DiskBaseline ReadPrivateSessionFile(const std::string& path, std::uint64_t limit)
{
    sw::RejectReparsePoints(path);
    if (!sw::IsPrivateOwnedPath(path, false))
        throw std::runtime_error(kFileNotPrivate);
    // Reached through its folder held open without a link on the way, so a
    // link swapped in after the check above cannot redirect the read.
    const std::filesystem::path file(path);
    swplatform::ScopedFileHandle folder;
    swplatform::ScopedFileHandle handle;
    swplatform::FileIdentity before;
    // The order matters: each call needs the handle opened before it, and `before` is looked at
    // only once QueryIdentity has filled it. The shift is non-zero from 4 GiB (4,294,967,296
    // bytes) on, so such a file is refused whatever limit the caller gives.
    if (swplatform::OpenFolderPathWithoutLinks(file.parent_path(), folder) ||
        swplatform::OpenForReadingIn(folder, file.filename().string(), handle) ||
        swplatform::QueryIdentity(handle, before) || !swplatform::IsOwnerOnlyHandle(handle.Descriptor()) ||
        !before.regular || before.links != 1 || (before.size >> 32) != 0 || before.size > limit)
        throw std::runtime_error(kUnsafeFile);
    std::string bytes(static_cast<std::size_t>(before.size), '\0');
    std::size_t total = 0;
    // A read may return fewer bytes than asked, hence the loop. An error or an early end leaves
    // `total` short, which the check below reports as a change. An empty file skips the loop and
    // is valid.
    while (total < bytes.size()) {
        std::size_t got = 0;
        if (swplatform::ReadSome(handle, bytes.data() + total, bytes.size() - total, got) || got == 0)
            break;
        total += got;
    }
    // Asks the same open handle again, so a write that moved the size or modification time during
    // the read, or a link added meanwhile, discards the bytes.
    swplatform::FileIdentity after;
    if (total != bytes.size() || swplatform::QueryIdentity(handle, after) || after.links != 1 ||
        after.size != before.size || after.modifiedSeconds != before.modifiedSeconds ||
        after.modifiedNanoseconds != before.modifiedNanoseconds)
        throw std::runtime_error(kChangedWhileRead);
    sw::DiskBaseline baseline;
    baseline.trusted = true;
    baseline.volumeSerial = before.device;
    baseline.fileIndex = before.inode;
    baseline.lastWriteTime = before.ModifiedTimeNs();
    baseline.bytes = std::move(bytes);
    return baseline;
}

FolderIdentity CheckPrivateSessionDirectory(const std::string& folder)
{
    sw::RejectReparsePoints(folder);
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    // The parent counts too: whoever may write there could rename the session folder away and put
    // another in its place.
    if (!sw::IsPrivateOwnedPath(folder, true) || !sw::IsPrivateOwnedPath(parent, true))
        throw std::runtime_error(kFoldersNotPrivate);
    swplatform::ScopedFileHandle handle;
    swplatform::FileIdentity identity;
    if (swplatform::OpenFolderPathWithoutLinks(std::filesystem::path(folder), handle) ||
        swplatform::QueryIdentity(handle, identity) || !identity.directory ||
        !swplatform::IsOwnerOnlyHandle(handle.Descriptor()))
        throw std::runtime_error(kUnsafeFolder);
    // Only a pair of numbers to compare later; it does not keep the folder in place once this
    // returns.
    return FolderIdentity{identity.device, identity.inode};
}

InlineSessionSnapshot SnapshotInlineSession(const InlineSvgContext& binding)
{
    const std::string exchange = binding.exchangeFile.utf8_string();
    const std::string folder = SessionFolderOf(exchange);
    InlineSessionSnapshot snapshot;
    // Taken before any file is read and compared after the last one, so the three files cannot
    // silently come from two different folders.
    snapshot.folderIdentity = CheckPrivateSessionDirectory(folder);
    snapshot.exchange = ReadPrivateSessionFile(exchange, kExchangeFileLimit);
    snapshot.descriptor = ReadPrivateSessionFile(InFolder(folder, kDescriptorFileName), kSmallSessionFileLimit);
    snapshot.lifecycle = ReadPrivateSessionFile(InFolder(folder, kLifecycleFileName), kSmallSessionFileLimit);
    // Parses the bytes already in the snapshot instead of reading the file again, so what is
    // checked is what the caller gets.
    const std::optional<InlineSvgContext> described =
        ParseInlineSvgContext(snapshot.descriptor.bytes, binding.exchangeFile);
    // The second folder check runs only when the descriptor fits, and may throw its own text
    // instead of this one.
    if (!described || described->sessionId != binding.sessionId ||
        described->hostDisplayName != binding.hostDisplayName ||
        !(CheckPrivateSessionDirectory(folder) == snapshot.folderIdentity))
        throw std::runtime_error(kDescriptorChanged);
    return snapshot;
}

}  // namespace swide

#include "common/files/SourceFile.h"

#include <array>
#include <atomic>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/files/ProvenReplace.h"
#include "common/text/Sha256.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/FolderListing.h"
#include "platform/ProcessIdentity.h"

namespace sw {

namespace fs = std::filesystem;
using swplatform::PathStatus;
using swplatform::PathType;
using swplatform::ScopedFileHandle;

namespace {

constexpr std::size_t kChunkSize = 65536;
constexpr int kTemporaryNameAttempts = 100;

// Digests of files read whole while their change stamp stood still and was
// settled. A job may read one source several times (an export reads it to
// review, to plan, to stage and to check before the commit); hashing 16 MiB
// each time costs more than the rest of a small export. Any write to a file
// moves its change time past a settled stamp, so an equal stamp vouches for
// the bytes the digest was made from.
class StampedDigests {
public:
    bool Find(const swplatform::FileChangeStamp& stamp, std::string& sha256) const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& [known, digest] : m_digests) {
            if (known.SameAs(stamp)) {
                sha256 = digest;
                return true;
            }
        }
        return false;
    }
    void Keep(const swplatform::FileChangeStamp& stamp, const std::string& sha256)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // Files are read again soon after, within one job: older entries are
        // not worth a search.
        if (m_digests.size() >= kKept)
            m_digests.pop_front();
        m_digests.emplace_back(stamp, sha256);
    }

private:
    static constexpr std::size_t kKept = 16;
    mutable std::mutex m_lock;
    std::deque<std::pair<swplatform::FileChangeStamp, std::string>> m_digests;
};

std::string StampedSha256(const std::string& bytes, const swplatform::FileChangeStamp& stamp)
{
    static StampedDigests digests;
    std::string sha256;
    if (!digests.Find(stamp, sha256)) {
        sha256 = Sha256Hex(bytes);
        digests.Keep(stamp, sha256);
    }
    return sha256;
}

std::atomic<std::uint64_t> g_temporaryCounter{0};
std::atomic<AtomicSaveStepHook> g_stepHook{nullptr};

void ReportStep(AtomicSaveStep step)
{
    if (AtomicSaveStepHook hook = g_stepHook.load())
        hook(step);
}

bool Fail(std::string* error, const char* message)
{
    if (error)
        *error = message;
    return false;
}

bool IsNoSuchFile(const std::error_code& error) { return error == std::errc::no_such_file_or_directory; }

// A missing folder along the way shows as "not a directory" when one of the
// names on the way is a file; both mean the path leads nowhere.
bool IsPathNotFound(const std::error_code& error) { return IsNoSuchFile(error) || error == std::errc::not_a_directory; }

std::string Display(const fs::path& path) { return StripExtendedPathPrefix(path.string()); }

// The path without its last element and the separators before it; the root
// stays.
fs::path LexicalParent(const fs::path& path)
{
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text).parent_path();
}

std::string OsErrorSuffix(const std::error_code& error)
{
    return " (OS error " + std::to_string(error.value()) + " " + swplatform::ErrorName(error.value()) + ", " +
           error.category().name() + ").";
}

// A reason with the system's error after it, as OsErrorSuffix writes it.
TextNote OsErrorNote(const TextNote& reason, const std::error_code& error)
{
    return TextNote(SW_TEXT("{reason} (OS error {number} {name}, {category})."))
        .Part("reason", reason)
        .Value("number", std::to_string(error.value()))
        .Value("name", swplatform::ErrorName(error.value()))
        .Value("category", error.category().name());
}

constexpr char kNotFoundHeadline[] = "The file was not found: ";

// Removes the temporary file on every way out unless the commit took it.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(fs::path path) : m_path(std::move(path)) {}
    ~TemporaryFileGuard()
    {
        if (!m_released)
            (void)swplatform::RemoveFile(m_path);
    }
    void Release() { m_released = true; }
    void RemoveNow()
    {
        if (!m_released)
            (void)swplatform::RemoveFile(m_path);
        m_released = true;
    }

private:
    fs::path m_path;
    bool m_released = false;
};

constexpr std::string_view kSaveInfix = ".sw-save-";
constexpr std::string_view kSaveSuffix = ".tmp";
// The longest file name the file systems the program saves to hold.
constexpr std::size_t kNameMax = 255;

// The process a save temporary of `name` belongs to ("<name>.sw-save-<pid>-<n>.tmp"),
// or 0 when `entry` is no such temporary.
std::uint64_t SaveTemporaryOwner(std::string_view entry, std::string_view name)
{
    if (entry.size() <= name.size() + kSaveInfix.size() + kSaveSuffix.size() || entry.substr(0, name.size()) != name)
        return 0;
    entry.remove_prefix(name.size());
    if (entry.substr(0, kSaveInfix.size()) != kSaveInfix ||
        entry.substr(entry.size() - kSaveSuffix.size()) != kSaveSuffix)
        return 0;
    entry.remove_prefix(kSaveInfix.size());
    entry.remove_suffix(kSaveSuffix.size());
    auto number = [&entry](std::uint64_t& value) {
        std::size_t digits = 0;
        value = 0;
        while (digits < entry.size() && digits < 19 && entry[digits] >= '0' && entry[digits] <= '9')
            value = value * 10 + static_cast<std::uint64_t>(entry[digits++] - '0');
        entry.remove_prefix(digits);
        return digits != 0;
    };
    std::uint64_t pid = 0;
    std::uint64_t n = 0;
    if (!number(pid) || entry.empty() || entry.front() != '-')
        return 0;
    entry.remove_prefix(1);
    if (!number(n) || !entry.empty())
        return 0;
    return pid;
}

// A save killed while it wrote leaves its temporary beside the destination,
// with the unsaved text in it; no later process would ever remove it. The
// next save of the same destination removes every such temporary whose
// process is gone, and with them the short-named ones of any destination in
// the folder (they name no destination, and a save of a long name would
// never find its own otherwise). One of a process still running (this one
// included) may be a save under way, and stays.
void RemoveDeadSaveTemporaries(const fs::path& destination)
{
    fs::path folder = LexicalParent(destination);
    if (folder.empty())
        folder = ".";
    const std::string name = destination.filename().string();
    swplatform::ScopedFileHandle held;
    swplatform::FolderListing listing;
    if (name.empty() || swplatform::OpenFolderPath(folder, held) || listing.Open(held))
        return;
    std::vector<std::string> dead;
    std::string entry;
    swplatform::PathType type = PathType::NotFound;
    std::error_code error;
    while (listing.Next(entry, type, error)) {
        std::uint64_t pid = SaveTemporaryOwner(entry, name);
        if (pid == 0)
            pid = SaveTemporaryOwner(entry, std::string_view());
        if (pid == 0 || pid == swplatform::CurrentProcessId() ||
            pid > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            continue;
        if (!swplatform::IsProcessRunning(static_cast<int>(pid)))
            dead.push_back(entry);
    }
    for (const std::string& temporary : dead) {
        swplatform::FileIdentity identity;
        if (!swplatform::QueryIdentityIn(held, temporary, identity) && identity.regular)
            (void)swplatform::RemoveFileIn(held, temporary);
    }
}

bool DestinationStillMatches(const fs::path& destination, const DiskBaseline& baseline)
{
    DiskBaseline fresh;
    const std::uint64_t limit = baseline.bytes.empty() ? 1 : baseline.bytes.size();
    return ReadSourceFileSnapshot(destination, fresh, nullptr, limit) && fresh.Matches(baseline);
}

}  // namespace

bool DiskBaseline::Matches(const DiskBaseline& other) const
{
    return trusted && other.trusted && volumeSerial == other.volumeSerial && fileIndex == other.fileIndex &&
           lastWriteTime == other.lastWriteTime && bytes == other.bytes;
}

std::string StripExtendedPathPrefix(const std::string& path) { return path; }

void SetAtomicSaveStepHookForTesting(AtomicSaveStepHook hook) { g_stepHook.store(hook); }

namespace {

// A byte count for a message: whole MiB from 1 MiB on (one decimal when it
// is not whole), else whole KiB, else bytes; written without the locale.
std::string SourceSizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = 1024 * 1024;
    if (bytes >= kMiB) {
        const std::uint64_t tenths = (bytes * 10 + kMiB / 2) / kMiB;
        return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : std::string()) + " MiB";
    }
    if (bytes >= 1024)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

TextNote UnreadableSourceNote(const fs::path& path, std::uint64_t byteLimit)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || status.type() == fs::file_type::not_found)
        return {};
    switch (status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return TextNote(SW_TEXT("The source is not a regular file; it is a folder."));
    case fs::file_type::fifo:
        return TextNote(SW_TEXT("The source is not a regular file; it is a named pipe (FIFO)."));
    case fs::file_type::character:
    case fs::file_type::block:
        return TextNote(SW_TEXT("The source is not a regular file; it is a device."));
    case fs::file_type::socket:
        return TextNote(SW_TEXT("The source is not a regular file; it is a socket."));
    default:
        return TextNote(SW_TEXT("The source is not a regular file; it is neither a file nor a folder."));
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && byteLimit != 0 && size > byteLimit)
        return TextNote(SW_TEXT("The source file exceeds the permitted byte limit of {limit}; it holds {size}."))
            .Value("limit", SourceSizeText(byteLimit))
            .Value("size", SourceSizeText(size));
    return {};
}

std::string DescribeUnreadableSource(const fs::path& path, std::uint64_t byteLimit)
{
    return EnglishNote(UnreadableSourceNote(path, byteLimit));
}

bool ReadSourceFileSnapshot(const fs::path& path, DiskBaseline& snapshot, std::string* error, std::uint64_t byteLimit,
                            std::string* sha256)
{
    snapshot = DiskBaseline{};

    ScopedFileHandle handle;
    if (const std::error_code opened = swplatform::OpenForReading(path, handle)) {
        // The commonest cause gets its own words and the path the user gave.
        if (opened == std::errc::no_such_file_or_directory) {
            if (error)
                *error = kNotFoundHeadline + path.string();
            return false;
        }
        return Fail(error, SW_TEXT("The source file cannot be read safely."));
    }

    if (!ReadOpenedSourceFile(handle.Descriptor(), snapshot, error, byteLimit, sha256))
        return false;
    if (handle.Close()) {
        snapshot.trusted = false;
        return Fail(error, SW_TEXT("The source file could not be closed."));
    }
    return true;
}

namespace {

bool ReadOpened(int descriptor, DiskBaseline& snapshot, std::string* error, std::uint64_t byteLimit,
                std::string* sha256, bool lookAfter)
{
    snapshot = DiskBaseline{};
    // One status query before the read and one after: each gives the
    // file's identity, size and write time, and its change stamp.
    swplatform::FileChangeStamp stampBefore;
    if (swplatform::QueryChangeStampOf(descriptor, stampBefore) || !stampBefore.identity.regular)
        return Fail(error, SW_TEXT("The source is not a regular file."));
    const swplatform::FileIdentity& before = stampBefore.identity;
    if (byteLimit != 0 && before.size > byteLimit)
        return Fail(error, SW_TEXT("The source file exceeds the permitted byte limit."));

    snapshot.volumeSerial = before.device;
    snapshot.fileIndex = before.inode;
    snapshot.lastWriteTime = before.ModifiedTimeNs();
    if (before.size < (1ull << 32))
        snapshot.bytes.reserve(static_cast<std::size_t>(before.size));

    std::array<char, kChunkSize> buffer;
    for (;;) {
        std::size_t got = 0;
        if (swplatform::ReadSome(descriptor, buffer.data(), buffer.size(), got))
            return Fail(error, SW_TEXT("The source file could not be read completely."));
        if (got == 0)
            break;
        if (byteLimit != 0 && got > byteLimit - snapshot.bytes.size())
            return Fail(error, SW_TEXT("The source file exceeds the permitted byte limit."));
        snapshot.bytes.append(buffer.data(), got);
    }

    if (!lookAfter) {
        if (snapshot.bytes.size() != before.size)
            return Fail(error, SW_TEXT("The source file changed while being read."));
        if (sha256)
            *sha256 = Sha256Hex(snapshot.bytes);
        snapshot.trusted = true;
        if (error)
            error->clear();
        return true;
    }
    swplatform::FileChangeStamp stampAfter;
    const swplatform::FileIdentity& after = stampAfter.identity;
    if (swplatform::QueryChangeStampOf(descriptor, stampAfter) || after.size != before.size ||
        after.modifiedSeconds != before.modifiedSeconds || after.modifiedNanoseconds != before.modifiedNanoseconds ||
        snapshot.bytes.size() != after.size)
        return Fail(error, SW_TEXT("The source file changed while being read."));

    if (sha256) {
        // The stamp vouches for these bytes only when it was settled and
        // held through the whole read.
        if (stampBefore.settled && stampAfter.settled && stampAfter.SameAs(stampBefore))
            *sha256 = StampedSha256(snapshot.bytes, stampBefore);
        else
            *sha256 = Sha256Hex(snapshot.bytes);
    }
    snapshot.trusted = true;
    if (error)
        error->clear();
    return true;
}

}  // namespace

bool ReadOpenedSourceFile(int descriptor, DiskBaseline& snapshot, std::string* error, std::uint64_t byteLimit,
                          std::string* sha256)
{
    return ReadOpened(descriptor, snapshot, error, byteLimit, sha256, true);
}

bool ReadOpenedSourceFileForComparison(int descriptor, DiskBaseline& snapshot, std::string* error,
                                       std::uint64_t byteLimit, std::string* sha256)
{
    return ReadOpened(descriptor, snapshot, error, byteLimit, sha256, false);
}

std::string SaveTemporaryName(const std::string& destinationName, std::uint64_t pid, std::uint64_t n)
{
    const std::string suffix =
        std::string(kSaveInfix) + std::to_string(pid) + "-" + std::to_string(n) + std::string(kSaveSuffix);
    if (destinationName.size() + suffix.size() > kNameMax)
        return suffix;
    return destinationName + suffix;
}

bool FormatSaveFolderError(std::string* error, const fs::path& destination, std::error_code osError,
                           const std::string& headline)
{
    if (!error)
        return false;
    fs::path folder = LexicalParent(destination);
    if (folder.empty())
        folder = ".";

    std::string sentence;
    if (osError == std::errc::permission_denied || osError == std::errc::operation_not_permitted) {
        sentence = "Access denied to the save destination '" + Display(destination) +
                   "'. Check folder permissions or choose another folder.";
    } else if (IsPathNotFound(osError)) {
        bool folderMissing = false;
        fs::path current = folder;
        for (;;) {
            const PathStatus status = swplatform::QueryPathStatus(current, true);
            if (!status.error && status.type == PathType::Directory)
                break;
            if ((!status.error && status.type == PathType::NotFound) || IsPathNotFound(status.error)) {
                if (current == folder)
                    folderMissing = true;
                const fs::path parent = LexicalParent(current);
                if (parent.empty() || parent == current)
                    break;
                current = parent;
                continue;
            }
            if (!status.error) {
                sentence = "A component of the save folder is not a directory: '" + Display(current) +
                           "'. Choose a valid folder, then retry.";
                break;
            }
            folderMissing = false;
            break;
        }
        if (sentence.empty() && folderMissing) {
            sentence = "The save folder does not exist: '" + Display(folder) +
                       "'. Create this folder or choose an existing folder, then retry.";
        }
    }
    if (sentence.empty())
        sentence = headline + " Save destination: '" + Display(destination) + "'.";

    *error = sentence + OsErrorSuffix(osError);
    return false;
}

bool SaveFileAtomically(const fs::path& destination, const std::string& bytes, const DiskBaseline* expectedBaseline,
                        bool createOnly, std::string* error, const std::function<void()>& beforeCommit, bool* opened)
{
    if (opened)
        *opened = false;
    if (destination.empty())
        return Fail(error, "Invalid save destination or policy.");

    if (expectedBaseline) {
        if (createOnly)
            return Fail(error, "Invalid save destination or policy.");
        if (!expectedBaseline->trusted || !DestinationStillMatches(destination, *expectedBaseline))
            return Fail(error,
                        "The source file changed or is unavailable. Save explicitly before opening another icon.");
    }

    // The destination itself, a final link not followed.
    bool destinationExists = false;
    swplatform::FileIdentity existing;
    const PathStatus status = swplatform::QueryPathStatus(destination, false);
    if (status.error)
        return FormatSaveFolderError(error, destination, status.error, "The save destination cannot be inspected.");
    if (status.type != PathType::NotFound) {
        if (createOnly || status.type != PathType::Regular)
            return Fail(error, "The save destination already exists or is not a regular file.");
        bool readOnly = false;
        if (swplatform::IsReadOnlyFile(destination, readOnly) || readOnly)
            return Fail(error, "The save destination is read-only or redirected.");
        // The owner and mode to give the replacement.
        if (swplatform::QueryPathIdentity(destination, existing) || !existing.regular)
            return Fail(error, "The save destination is read-only or redirected.");
        destinationExists = true;
    }

    RemoveDeadSaveTemporaries(destination);

    // Reserve a temporary name beside the destination, so that the final
    // rename stays on one file system.
    const std::string destinationName = destination.filename().string();
    ScopedFileHandle temporary;
    fs::path temporaryPath;
    bool reserved = false;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::uint64_t n = g_temporaryCounter.fetch_add(1) + 1;
        temporaryPath = destination;
        temporaryPath.replace_filename(SaveTemporaryName(destinationName, swplatform::CurrentProcessId(), n));
        // A new file gets the permissions the user's umask gives; a replacement
        // starts private and takes the old file's mode before it is visible.
        const std::error_code created =
            swplatform::CreateExclusive(temporaryPath, destinationExists ? 0600 : 0666, temporary);
        if (!created) {
            reserved = true;
            break;
        }
        if (created != std::errc::file_exists)
            return FormatSaveFolderError(error, destination, created,
                                         "Unable to create a temporary file in the save folder.");
    }
    if (!reserved)
        return Fail(error, "Unable to reserve a temporary save file.");
    TemporaryFileGuard guard(temporaryPath);
    if (opened)
        *opened = true;
    ReportStep(AtomicSaveStep::TemporaryCreated);

    if (destinationExists && swplatform::CopyOwnerAndMode(temporary, existing))
        return Fail(error, "Failed while writing the temporary save file.");

    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t chunk = std::min(kChunkSize, bytes.size() - offset);
        std::size_t written = 0;
        const std::error_code failed = swplatform::WriteSome(temporary, bytes.data() + offset, chunk, written);
        if (failed) {
            if (error)
                *error = "Failed while writing the temporary save file" + OsErrorSuffix(failed);
            return false;
        }
        if (written == 0)
            return Fail(error, "Failed while writing the temporary save file.");
        offset += written;
        if (offset < bytes.size())
            ReportStep(AtomicSaveStep::PartlyWritten);
    }
    ReportStep(AtomicSaveStep::Written);

    if (swplatform::FlushToDisk(temporary))
        return Fail(error, "Failed to finalize the temporary save file.");
    ReportStep(AtomicSaveStep::Flushed);
    if (temporary.Close())
        return Fail(error, "Failed to finalize the temporary save file.");
    ReportStep(AtomicSaveStep::Closed);

    if (beforeCommit)
        beforeCommit();
    ReportStep(AtomicSaveStep::BeforeCommit);

    if (expectedBaseline && !DestinationStillMatches(destination, *expectedBaseline))
        return Fail(error, "The source file changed during saving. Save explicitly before opening another icon.");

    if (expectedBaseline) {
        // The file the save was made from is proved at the replace itself:
        // a write another program makes an instant before it is swapped
        // back, never replaced. What the swap took stays under the
        // temporary's name until it is proved to be the baseline, and the
        // guard then removes it.
        const ProvenReplaceResult replaced =
            ReplaceProvenFile(temporaryPath, destination,
                              ExpectedFile{expectedBaseline->volumeSerial, expectedBaseline->fileIndex,
                                           Sha256Hex(expectedBaseline->bytes)});
        switch (replaced.outcome) {
        case ProvenReplaceOutcome::Replaced:
            break;
        case ProvenReplaceOutcome::Failed:
            return Fail(error, "Failed to commit the saved file; the destination may be locked or already exist.");
        default:
            if (error && !replaced.keptAs.empty()) {
                *error = "The source file changed during saving; what another program wrote to it is kept in '" +
                         Display(LexicalParent(destination) / replaced.keptAs) +
                         "'. Save explicitly before opening another icon.";
                return false;
            }
            return Fail(error, "The source file changed during saving. Save explicitly before opening another icon.");
        }
    } else {
        const std::error_code committed = (createOnly || !destinationExists)
                                              ? swplatform::RenameNoReplace(temporaryPath, destination)
                                              : swplatform::RenameReplacing(temporaryPath, destination);
        if (committed)
            return Fail(error, "Failed to commit the saved file; the destination may be locked or already exist.");
        guard.Release();
    }
    // The old file a proved replace took goes before the step is told, so
    // that a save that has committed leaves no temporary.
    guard.RemoveNow();
    ReportStep(AtomicSaveStep::Committed);

    // The new name is in place; flushing the folder only makes it durable, so
    // a failure here does not turn a completed save into a reported failure.
    (void)swplatform::SyncParentFolder(destination);
    ReportStep(AtomicSaveStep::FolderSynced);

    if (error)
        error->clear();
    return true;
}

DiskStateCheck CheckDiskState(const fs::path& documentPath, const DiskBaseline& baseline)
{
    DiskStateCheck check;
    TextNote note;
    // The message is the note's English, so the two never part.
    auto done = [&]() -> DiskStateCheck& {
        check.message = EnglishNote(note);
        check.note = note.empty() ? nullptr : std::make_shared<const TextNote>(note);
        return check;
    };
    if (documentPath.empty()) {
        note = TextNote(SW_TEXT("The document has no file path."));
        return done();
    }

    std::string readError;
    if (ReadSourceFileSnapshot(documentPath, check.snapshot, &readError, kDiskCheckByteLimit)) {
        if (!baseline.trusted)
            note = TextNote(SW_TEXT("No trusted disk baseline is available for this document."));
        else if (check.snapshot.Matches(baseline))
            check.state = DiskState::Unchanged;
        else if (check.snapshot.volumeSerial == baseline.volumeSerial && check.snapshot.fileIndex == baseline.fileIndex)
            check.state = DiskState::ModifiedInPlace;
        else
            check.state = DiskState::Replaced;
        return done();
    }
    // The reader's words are one of its marked sentences, or the missing
    // file's with the path in it.
    note = readError == kNotFoundHeadline + documentPath.string()
               ? TextNote(SW_TEXT("The file was not found: {path}")).Value("path", documentPath.string())
               : TextNote(readError);

    check.snapshot = DiskBaseline{};
    const PathStatus own = swplatform::QueryPathStatus(documentPath, false);
    const bool missing = (!own.error && own.type == PathType::NotFound) || IsPathNotFound(own.error);
    check.state = missing ? DiskState::Missing : DiskState::Inaccessible;

    if (missing) {
        fs::path current = LexicalParent(documentPath);
        if (current.empty())
            current = ".";
        for (;;) {
            const PathStatus status = swplatform::QueryPathStatus(current, true);
            if (!status.error && status.type == PathType::Directory)
                break;
            if ((!status.error && status.type == PathType::NotFound) || IsPathNotFound(status.error)) {
                const fs::path parent = LexicalParent(current);
                if (parent.empty() || parent == current)
                    break;
                current = parent;
                continue;
            }
            check.state = DiskState::Inaccessible;
            if (!status.error)
                note = TextNote(SW_TEXT("An ancestor of the source file is not a directory."));
            else
                note = OsErrorNote(note, status.error);
            break;
        }
    }
    if (own.error && check.state != DiskState::Missing)
        note = OsErrorNote(note, own.error);
    return done();
}

}  // namespace sw

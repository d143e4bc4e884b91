// The editor's file service for files that must be read or replaced without
// surprises: a bounded, link-refusing read of a whole file into a disk
// baseline, an atomic save through a temporary file beside the target, the
// classification of a file against its baseline. The final check that
// produced SVG text is a valid SVG document is in svg/validation/OutputValidation.h.
//
// Error texts are English UTF-8 sentences; on success every operation clears
// the error text it was given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <wx/string.h>

namespace sw {

struct TextNote;

// A file's identity and complete contents as last read or written. Only a
// record filled by a successful ReadSourceFileSnapshot (or copied from one) is
// trusted, and an untrusted record never matches anything.
struct DiskBaseline {
    bool trusted = false;
    std::uint64_t volumeSerial = 0;   // st_dev
    std::uint64_t fileIndex = 0;      // st_ino
    std::uint64_t lastWriteTime = 0;  // modification time in nanoseconds
    std::string bytes;                // the whole file; its length is the size

    // True when both are trusted and agree in identity, write time and every
    // byte.
    bool Matches(const DiskBaseline& other) const;
};

// The numbers are stored and compared by callers.
enum class DiskState : std::int32_t {
    Unchanged = 0,
    ModifiedInPlace = 1,
    Replaced = 2,
    Missing = 3,
    Inaccessible = 4,
    Undetermined = 5,
};

struct DiskStateCheck {
    DiskState state = DiskState::Undetermined;
    DiskBaseline snapshot;  // what the check read; untrusted when the read failed
    std::string message;    // English, for logs and the bridge
    // The message for a window to show in the interface language; none when
    // the message is empty.
    std::shared_ptr<const TextNote> note;
};

// Largest file the disk check reads.
constexpr std::uint64_t kDiskCheckByteLimit = 32ull * 1024 * 1024;

// Reads the whole regular file at `path` into `snapshot` in 64 KiB chunks.
// Symbolic links, folders, FIFOs and devices are refused without blocking; a
// file larger than `byteLimit` (0: no limit) is refused before it is read, and
// a file whose size or write time changed during the read is refused.
// With `sha256`, it also gives the SHA-256 of the bytes as 64 lower-case hex
// digits: a file read again while its settled change stamp stood still
// gets the digest made the last time, without hashing it again.
bool ReadSourceFileSnapshot(const std::filesystem::path& path, DiskBaseline& snapshot, std::string* error = nullptr,
                            std::uint64_t byteLimit = 0, std::string* sha256 = nullptr);

// Why the source at `path` cannot be read as a file, in the snapshot reader's
// words with the cause named: a folder, a named pipe, a device or a socket
// ("The source is not a regular file; it is a folder."), or a regular file
// over `byteLimit` (0: none) ("The source file exceeds the permitted byte
// limit of 32 MiB; it holds 60 MiB."). Links are followed, as a plain read
// would. Empty for a readable regular file within the limit and for a path
// where nothing is. Callers add the path in their own layout.
std::string DescribeUnreadableSource(const std::filesystem::path& path, std::uint64_t byteLimit = 0);
// The same reason as a note, for a window to show in the interface language.
TextNote UnreadableSourceNote(const std::filesystem::path& path, std::uint64_t byteLimit = 0);

// The same read from a file the caller already opened (with a descriptor that
// did not follow a link and does not block); the descriptor stays open and
// the caller's.
bool ReadOpenedSourceFile(int descriptor, DiskBaseline& snapshot, std::string* error = nullptr,
                          std::uint64_t byteLimit = 0, std::string* sha256 = nullptr);

// The same read for a caller that judges the bytes by their SHA-256 against
// a record, or reads them again and so judges them before it relies on them:
// the file's status is looked at once, before the read, since a change
// during the read shows as other bytes or, at the next look, another write
// time. `sha256` is always that of the bytes read.
bool ReadOpenedSourceFileForComparison(int descriptor, DiskBaseline& snapshot, std::string* error = nullptr,
                                       std::uint64_t byteLimit = 0, std::string* sha256 = nullptr);

// Writes `bytes` to a new file beside the destination (named by
// SaveTemporaryName), flushes it and moves it over the destination in one step.
// With `expectedBaseline`, the destination must still match it before the
// write and again just before the replace. With `createOnly`, an existing
// destination is never replaced. A failure leaves the destination as it was
// and removes the temporary file. `opened`, when given, tells a failure to
// open a file there for writing (false: the destination or its folder took
// no new file) from one while writing or replacing (true).
bool SaveFileAtomically(const std::filesystem::path& destination, const std::string& bytes,
                        const DiskBaseline* expectedBaseline = nullptr, bool createOnly = false,
                        std::string* error = nullptr, const std::function<void()>& beforeCommit = {},
                        bool* opened = nullptr);

// The name of a save's temporary file beside `destinationName` (a plain file
// name): "<destinationName>.sw-save-<pid>-<n>.tmp", or, where that would pass
// the longest name a folder holds (255 bytes), the short ".sw-save-<pid>-<n>.tmp"
// in the same folder, so that the final rename stays on one file system and a
// file with the longest name can still be saved.
std::string SaveTemporaryName(const std::string& destinationName, std::uint64_t pid, std::uint64_t n);

// Explains an operating-system failure at a save destination (missing folder,
// a file where a folder should be, no access) and appends the error's name.
// Always returns false so that callers can return it as their own failure.
bool FormatSaveFolderError(std::string* error, const std::filesystem::path& destination, std::error_code osError,
                           const std::string& headline);

// Classifies the file at the document's path against the document's baseline.
DiskStateCheck CheckDiskState(const std::filesystem::path& documentPath, const DiskBaseline& baseline);

// Paths here have no extended-length prefix to remove: the display text of a
// path is the path itself.
std::string StripExtendedPathPrefix(const std::string& path);

// The steps of a save, reported to a hook installed by tests that interrupt a
// save at each of them.
enum class AtomicSaveStep {
    TemporaryCreated,
    PartlyWritten,
    Written,
    Flushed,
    Closed,
    BeforeCommit,
    Committed,
    FolderSynced,
};

using AtomicSaveStepHook = void (*)(AtomicSaveStep);
// Installs a hook called at every step of every later save (nullptr removes
// it). For tests only.
void SetAtomicSaveStepHookForTesting(AtomicSaveStepHook hook);

}  // namespace sw

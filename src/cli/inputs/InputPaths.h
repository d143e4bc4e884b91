// The input stage's shared pieces: the refusal sink, the SVG name test, the
// one text form of a path, and the path check that every file or folder
// named for reading passes before it is opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/catalog/CommandLine.h"

namespace swcli {

// What the job remembers of a file as it read it; later stages compare
// snapshots to see a change. Identity is (st_dev, st_ino), the write time
// st_mtim in nanoseconds.
struct SourceSnapshot {
    bool captured = false;
    std::uint64_t volumeSerialNumber = 0;
    std::uint64_t fileIndex = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t byteSize = 0;
    std::string sha256;
};

// Equal when neither was captured, or both were and all else agrees.
bool SameSnapshot(const SourceSnapshot& a, const SourceSnapshot& b);

struct InputFile {
    std::filesystem::path path;          // the final path
    std::filesystem::path relativePath;  // the name the file is reported under
    std::string content;
    SourceSnapshot snapshot;
};

// The refusal of a file name that is not UTF-8; the diagnostic names the path.
inline constexpr const char* kFileNameNotUtf8 =
    "A file name is not valid UTF-8; rename it to a UTF-8 name so that results can name it.";

// Appends one "error" diagnostic and returns false, so that recording a
// refusal and failing the step are one statement.
bool AppendInputError(std::vector<Diagnostic>& diagnostics, const char* code, std::string message,
                      const std::filesystem::path& path, std::int32_t exitCode);

// The file name ends in ".svg" in any letter case. Colons are ordinary bytes
// of a name here.
bool HasSvgExtension(const std::filesystem::path& path);

// The path's bytes, which must be UTF-8; anything else throws a
// std::system_error, which ReadInputs reports as "cli.input.failure".
std::string ToGenericUtf8(const std::filesystem::path& path);

// The lexically normal absolute form of a path, without a trailing
// separator.
std::filesystem::path AbsoluteInputPath(const std::filesystem::path& path);

// An open descriptor, closed once.
class InputDescriptor {
public:
    InputDescriptor() = default;
    explicit InputDescriptor(int fd) : m_fd(fd) {}
    ~InputDescriptor();
    InputDescriptor(InputDescriptor&& other) noexcept
        : m_classified(other.m_classified), m_hasClassified(other.m_hasClassified), m_fd(other.Release())
    {
    }
    InputDescriptor& operator=(InputDescriptor&& other) noexcept;
    InputDescriptor(const InputDescriptor&) = delete;
    InputDescriptor& operator=(const InputDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Release();

    // The status the file had when its name was classified right before it
    // was opened: ReadOpenedInput takes the snapshot's identity, size and
    // write time from it instead of looking again. A file swapped in between
    // is another file when the input is compared again before the commit.
    struct Classified {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::uint64_t lastWriteTime = 0;  // nanoseconds
    };
    void SetClassified(const Classified& status)
    {
        m_classified = status;
        m_hasClassified = true;
    }
    const Classified* ClassifiedStatus() const { return m_hasClassified ? &m_classified : nullptr; }

private:
    Classified m_classified;
    bool m_hasClassified = false;
    int m_fd = -1;
};

// The folders on the way to the path checked last, each held open as it
// was opened (as itself, relative to the one before). A job reads thousands
// of files from a few folders: the next check in the same folders starts
// from the deepest one they share instead of from "/". A folder renamed or
// swapped for a link after it was opened changes nothing that is read
// through it, since the descriptor still names the folder that was checked.
class FolderChain {
public:
    FolderChain() = default;
    FolderChain(FolderChain&&) = default;
    FolderChain& operator=(FolderChain&&) = default;

private:
    friend bool CheckInputPath(const std::filesystem::path&, bool, std::filesystem::path&, std::vector<Diagnostic>&,
                               InputDescriptor*, FolderChain*);
    std::vector<std::string> m_names;         // the components below "/"
    std::vector<InputDescriptor> m_folders;  // "/", then one per name
};

// Accepts only an existing regular file (or, with `expectDirectory`, a
// folder) reached through ordinary folders: each component is opened with
// O_NOFOLLOW relative to the one before, so a link anywhere on the way is
// refused as "cli.input.redirected" and a folder swapped for a link cannot
// redirect what is opened. `finalPath` receives the lexically normal
// absolute path of what was opened; `opened`, when given, keeps its
// descriptor. `chain`, when given, holds the folders opened on the way for
// the next check.
bool CheckInputPath(const std::filesystem::path& path, bool expectDirectory, std::filesystem::path& finalPath,
                    std::vector<Diagnostic>& diagnostics, InputDescriptor* opened = nullptr,
                    FolderChain* chain = nullptr);

// Reads the whole regular file behind `descriptor` in 64 KiB chunks under a
// byte limit (0: none), with the messages of the bounded source reader; its
// size and write time must not change while it is read.
bool ReadOpenedInput(const InputDescriptor& descriptor, std::uint64_t byteLimit, std::string& bytes,
                     SourceSnapshot& snapshot, std::string& message);

// Checks and reads one auxiliary file under `byteLimit` (which must be
// positive; 0 records nothing). Failures are "cli.input.auxiliary_unavailable".
bool ReadAuxiliaryInput(const std::filesystem::path& path, std::uint64_t byteLimit, InputFile& file,
                        std::vector<Diagnostic>& diagnostics);

}  // namespace swcli

#include "cli/inputs/ReadInputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli/inputs/InputPaths.h"
#include "platform/WorkerPool.h"
#include "common/text/Utf8Validation.h"

namespace swcli {

namespace fs = std::filesystem;

namespace {

InputReadHook g_readHook = nullptr;

struct InputCandidate {
    fs::path path;
    fs::path relativeName;
};

// Accepts exactly one top-level array of nonempty strings without NUL;
// every other event, and every syntax error, stops the parse.
class FileListSax : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<std::string> paths;
    bool limitExceeded = false;
    bool arrayClosed = false;
    bool arrayOpened = false;

    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool string(string_t& value) override
    {
        if (!arrayOpened || arrayClosed || value.empty() || value.find('\0') != std::string::npos)
            return false;
        if (paths.size() >= kMaxJobInputs) {
            limitExceeded = true;
            return false;
        }
        paths.push_back(std::move(value));
        return true;
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return false; }
    bool key(string_t&) override { return false; }
    bool end_object() override { return false; }
    bool start_array(std::size_t) override
    {
        if (arrayOpened)
            return false;
        arrayOpened = true;
        return true;
    }
    bool end_array() override
    {
        arrayClosed = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// The state of one ReadInputs call's gathering.
class Gathering {
public:
    Gathering(std::vector<Diagnostic>& diagnostics, const std::function<bool()>& cancel, bool recursive)
        : m_diagnostics(diagnostics), m_cancel(cancel), m_recursive(recursive)
    {
    }

    std::vector<InputCandidate> candidates;

    bool IsDiscoveryCancelled()
    {
        if (!m_cancel || !m_cancel())
            return false;
        AppendInputError(m_diagnostics, "cli.cancelled", "Input discovery was cancelled.", {}, 8);
        return true;
    }

    bool AddInputCandidate(const fs::path& path, const fs::path& relativeName)
    {
        if (candidates.size() >= kMaxJobInputs)
            return AppendInputError(m_diagnostics, "cli.input.file_limit", "A CLI job accepts at most 4096 SVG inputs.",
                                    path, 3);
        candidates.push_back({path, relativeName});
        return true;
    }

    // Depth-first in byte order of each folder's names; every listed entry
    // counts towards the entry limit, and every entry is examined, so a
    // link fails the job even where its target would have been skipped.
    // `folder` is the open folder itself: entries are examined and
    // subfolders opened relative to it, never through a link.
    bool DiscoverDirectory(const InputDescriptor& folder, const fs::path& directory, const fs::path& relative,
                           std::uint64_t depth)
    {
        if (IsDiscoveryCancelled())
            return false;
        if (depth > kMaxDiscoveryDepth)
            return AppendInputError(m_diagnostics, "cli.input.directory_limit",
                                    "Input recursion exceeds the 128-directory depth limit.", directory, 3);
        // The listing reads its own descriptor, so that the folder's stays
        // where it is for the entries.
        const int listed = ::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
        if (!listing) {
            const int code = errno;
            if (listed >= 0)
                ::close(listed);
            return AppendInputError(m_diagnostics, "cli.input.directory_unavailable",
                                    std::generic_category().message(code), directory, 3);
        }
        std::vector<std::string> names;
        // The kind the listing gives: a plain file, a folder or a link is
        // known without a status query (each file is classified again when
        // it is opened); any other answer, or none, is queried.
        std::map<std::string, unsigned char> listedKinds;
        bool ok = true;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(listing);
            if (!entry) {
                if (errno != 0)
                    ok = AppendInputError(m_diagnostics, "cli.input.directory_unavailable",
                                          std::generic_category().message(errno), directory, 3);
                break;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (IsDiscoveryCancelled()) {
                ok = false;
                break;
            }
            if (++m_entries > kMaxDiscoveryEntries) {
                ok = AppendInputError(m_diagnostics, "cli.input.directory_limit",
                                      "Input discovery exceeds the 65536-entry directory limit.", directory, 3);
                break;
            }
            names.push_back(name);
            if (entry->d_type == DT_REG || entry->d_type == DT_DIR || entry->d_type == DT_LNK)
                listedKinds.emplace(name, entry->d_type);
        }
        ::closedir(listing);
        if (!ok)
            return false;
        // A name that is not UTF-8 cannot be written in a result: the job is
        // refused, naming the entry (its bytes are escaped when shown).
        for (const std::string& name : names) {
            std::string detail;
            if (!sw::ValidateUtf8(name, detail))
                return AppendInputError(m_diagnostics, "cli.input.failure", kFileNameNotUtf8, directory / name, 3);
        }
        std::sort(names.begin(), names.end());

        for (const std::string& name : names) {
            if (IsDiscoveryCancelled())
                return false;
            const fs::path entryPath = directory / name;
            struct stat status {};
            const auto listedKind = listedKinds.find(name);
            if (listedKind != listedKinds.end())
                status.st_mode = listedKind->second == DT_REG   ? S_IFREG
                                 : listedKind->second == DT_DIR ? S_IFDIR
                                                                : S_IFLNK;
            else if (::fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return AppendInputError(m_diagnostics, "cli.input.unavailable", std::generic_category().message(errno),
                                        entryPath, 3);
            if (S_ISLNK(status.st_mode))
                return AppendInputError(m_diagnostics, "cli.input.redirected",
                                        "Symbolic-link entries are not supported in CLI v1.", entryPath, 3);
            const fs::path entryRelative = relative.empty() ? fs::path(name) : relative / name;
            if (S_ISDIR(status.st_mode)) {
                if (!m_recursive)
                    continue;
                InputDescriptor subfolder(
                    ::openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (subfolder.Get() < 0) {
                    const int code = errno;
                    if (code == ELOOP)
                        return AppendInputError(m_diagnostics, "cli.input.redirected",
                                                "Symbolic-link entries are not supported in CLI v1.", entryPath, 3);
                    return AppendInputError(m_diagnostics, "cli.input.directory_unavailable",
                                            std::generic_category().message(code), entryPath, 3);
                }
                if (!DiscoverDirectory(subfolder, entryPath, entryRelative, depth + 1))
                    return false;
            } else if (S_ISREG(status.st_mode)) {
                if (HasSvgExtension(entryPath) && !AddInputCandidate(entryPath, entryRelative))
                    return false;
            } else {
                return AppendInputError(m_diagnostics, "cli.input.invalid_type",
                                        "An input directory contains a nonregular entry.", entryPath, 3);
            }
        }
        return true;
    }

    bool ReadFileList(const fs::path& listPath, InputDescriptor& descriptor, ProtectedInput& record)
    {
        std::string bytes;
        std::string message;
        if (!ReadOpenedInput(descriptor, kMaxFileListBytes, bytes, record.snapshot, message))
            return AppendInputError(m_diagnostics, "cli.input.manifest_unavailable", message, listPath, 3);
        record.path = listPath;
        FileListSax sax;
        const bool parsed = nlohmann::json::sax_parse(bytes, &sax, nlohmann::json::input_format_t::json, true, false);
        if (!parsed || !sax.arrayClosed) {
            if (sax.limitExceeded)
                return AppendInputError(m_diagnostics, "cli.input.file_limit",
                                        "A CLI job accepts at most 4096 SVG inputs.", listPath, 3);
            return AppendInputError(
                m_diagnostics, "cli.input.invalid_manifest",
                "The file list must be a UTF-8 JSON array of nonempty path strings without NUL characters.", listPath,
                3);
        }
        const fs::path folder = listPath.parent_path();
        for (const std::string& entry : sax.paths) {
            if (IsDiscoveryCancelled())
                return false;
            const fs::path typed(entry);
            const fs::path resolved = typed.is_absolute() ? typed : folder / typed;
            if (!AddInputCandidate(resolved, typed.filename()))
                return false;
        }
        return true;
    }

private:
    std::vector<Diagnostic>& m_diagnostics;
    const std::function<bool()>& m_cancel;
    bool m_recursive = false;
    std::uint64_t m_entries = 0;
};

fs::path NormalRelativePath(const fs::path& name)
{
    fs::path normal = name.lexically_normal();
    std::string text = normal.native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text.empty() ? fs::path(".") : fs::path(text);
}

// One input checked and read ahead of the serial pass, which takes it as if
// it had done the work itself, or does it again when the piece is missing.
struct ReadAhead {
    bool done = false;
    bool checked = false;
    bool read = false;
    std::vector<Diagnostic> diagnostics;  // of a failed check
    fs::path finalPath;
    InputFile file;
};

constexpr std::size_t kReadAheadChunk = 32;

// Checks and reads the candidates on every core, in runs of consecutive
// inputs that share one folder chain. Reading stops once the files read
// ahead pass the job's byte limit, so a refused job holds no more memory
// than one that is read in turn.
std::vector<ReadAhead> ReadCandidatesAhead(const std::vector<InputCandidate>& candidates,
                                           const std::function<bool()>& cancelRequested)
{
    std::vector<ReadAhead> ahead(candidates.size());
    const unsigned cores = swplatform::UsableProcessorCount();
    const std::size_t chunks = (candidates.size() + kReadAheadChunk - 1) / kReadAheadChunk;
    const std::size_t threads = std::min<std::size_t>(cores, chunks);
    if (threads < 2)
        return ahead;
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        try {
            for (;;) {
                const std::size_t chunk = next.fetch_add(1);
                if (chunk >= chunks || stopped.load(std::memory_order_relaxed))
                    return;
                if (cancelRequested && cancelRequested()) {
                    stopped = true;
                    return;
                }
                FolderChain folders;
                const std::size_t end = std::min(candidates.size(), (chunk + 1) * kReadAheadChunk);
                for (std::size_t i = chunk * kReadAheadChunk; i < end; ++i) {
                    if (total.load(std::memory_order_relaxed) >= kMaxJobInputBytes) {
                        stopped = true;
                        return;
                    }
                    ReadAhead& item = ahead[i];
                    InputDescriptor descriptor;
                    item.checked = CheckInputPath(candidates[i].path, false, item.finalPath, item.diagnostics,
                                                  &descriptor, &folders);
                    if (item.checked && HasSvgExtension(item.finalPath)) {
                        std::string message;
                        item.read = ReadOpenedInput(descriptor, kMaxInputFileBytes, item.file.content,
                                                    item.file.snapshot, message);
                        total += item.file.content.size();
                    }
                    item.done = true;
                }
            }
        } catch (...) {
            stopped = true;  // what is not done is done again in turn
        }
    };
    swplatform::PooledThreads pool;
    for (std::size_t t = 1; t < threads; ++t)
        if (!pool.Start(work))
            break;  // the caller's thread reads the rest
    work();
    pool.JoinAll();
    return ahead;
}

bool ReadInputsUnguarded(const InputSelection& selection, InputSet& result, std::vector<Diagnostic>& diagnostics,
                         const std::function<bool()>& cancelRequested)
{
    const int modes = (selection.inputs.empty() ? 0 : 1) + (selection.inputDirectory ? 1 : 0) +
                      (selection.filesFrom ? 1 : 0);
    if (modes != 1 || (selection.recursive && !selection.inputDirectory))
        return AppendInputError(diagnostics, "cli.input.invalid_selection",
                                "Select exactly one input mode; recursive discovery requires an input directory.", {},
                                2);

    Gathering gathering(diagnostics, cancelRequested, selection.recursive);
    if (selection.inputDirectory) {
        fs::path root;
        InputDescriptor folder;
        if (!CheckInputPath(*selection.inputDirectory, true, root, diagnostics, &folder))
            return false;
        if (!gathering.DiscoverDirectory(folder, root, {}, 0))
            return false;
        // The walk already yields a depth-first order with each folder's names
        // in byte order (a/x.svg before a-b.svg); a sort of whole relative
        // names would put a-b.svg first.
    } else if (selection.filesFrom) {
        fs::path listPath;
        InputDescriptor descriptor;
        if (!CheckInputPath(*selection.filesFrom, false, listPath, diagnostics, &descriptor))
            return false;
        ProtectedInput record;
        if (!gathering.ReadFileList(listPath, descriptor, record))
            return false;
        result.sourcePaths.push_back(listPath);
        result.protectedInputs.push_back(std::move(record));
    } else {
        if (selection.inputs.size() > kMaxJobInputs)
            return AppendInputError(diagnostics, "cli.input.file_limit", "A CLI job accepts at most 4096 SVG inputs.",
                                    {}, 3);
        for (const fs::path& input : selection.inputs)
            if (!gathering.AddInputCandidate(input, input.filename()))
                return false;
    }

    if (gathering.candidates.empty())
        return AppendInputError(diagnostics, "cli.input.no_matches", "No SVG input files were selected.",
                                selection.inputDirectory ? *selection.inputDirectory : fs::path(), 3);

    // Paths are compared by their exact bytes: two names that differ only
    // in letter case are two files here, and aliases are caught by identity.
    std::set<std::string> keys;
    std::set<std::pair<std::uint64_t, std::uint64_t>> identities;
    std::uint64_t total = 0;
    // Each input's path is walked once, and the file is read through the
    // descriptor that walk opened; consecutive inputs share their folders.
    FolderChain folders;
    result.sourcePaths.reserve(gathering.candidates.size() + result.sourcePaths.size());
    result.files.reserve(gathering.candidates.size());
    // The read hook runs right before each read, so with one set the inputs
    // are read in turn only.
    std::vector<ReadAhead> ahead =
        g_readHook ? std::vector<ReadAhead>(gathering.candidates.size())
                   : ReadCandidatesAhead(gathering.candidates, cancelRequested);
    for (std::size_t index = 0; index < gathering.candidates.size(); ++index) {
        const InputCandidate& candidate = gathering.candidates[index];
        if (gathering.IsDiscoveryCancelled())
            return false;
        if (g_readHook)
            g_readHook(AbsoluteInputPath(candidate.path));
        ReadAhead& read = ahead[index];
        fs::path finalPath;
        InputDescriptor descriptor;
        if (read.done && !read.checked) {
            diagnostics.insert(diagnostics.end(), read.diagnostics.begin(), read.diagnostics.end());
            return false;
        }
        if (read.done)
            finalPath = read.finalPath;
        else if (!CheckInputPath(candidate.path, false, finalPath, diagnostics, &descriptor, &folders))
            return false;
        if (!HasSvgExtension(finalPath))
            return AppendInputError(diagnostics, "cli.input.invalid_type", "Only SVG source files are supported.",
                                    finalPath, 3);
        if (!keys.insert(ToGenericUtf8(finalPath)).second)
            return AppendInputError(diagnostics, "cli.input.duplicate",
                                    "The same input path was selected more than once.", finalPath, 7);
        const std::uint64_t remaining = kMaxJobInputBytes - total;
        if (remaining == 0)
            return AppendInputError(diagnostics, "cli.input.byte_limit",
                                    "The job exceeds the 128 MiB total SVG input limit.", finalPath, 3);
        InputFile file;
        std::string message;
        const std::uint64_t limit = std::min(kMaxInputFileBytes, remaining);
        if (read.done && read.read && read.file.content.size() <= limit) {
            file = std::move(read.file);
        } else {
            // Read ahead under the per-file limit only, or not at all: the
            // file is checked and read again under what the job has left,
            // for that read's own verdict.
            if (read.done && !CheckInputPath(candidate.path, false, finalPath, diagnostics, &descriptor, &folders))
                return false;
            if (!ReadOpenedInput(descriptor, limit, file.content, file.snapshot, message))
                return AppendInputError(diagnostics, "cli.input.unavailable", message, finalPath, 3);
        }
        read = ReadAhead{};
        if (!identities.insert({file.snapshot.volumeSerialNumber, file.snapshot.fileIndex}).second)
            return AppendInputError(diagnostics, "cli.input.duplicate",
                                    "Two selected paths identify the same input file (hard link/alias).", finalPath,
                                    7);
        total += file.content.size();
        file.path = finalPath;
        file.relativePath = NormalRelativePath(candidate.relativeName);
        result.sourcePaths.push_back(finalPath);
        result.files.push_back(std::move(file));
    }
    if (gathering.IsDiscoveryCancelled())
        return false;
    return true;
}

}  // namespace

bool ReadInputs(const InputSelection& selection, InputSet& inputSet, std::vector<Diagnostic>& diagnostics,
                const std::function<bool()>& cancelRequested)
{
    inputSet = InputSet{};
    const std::size_t before = diagnostics.size();
    try {
        InputSet local;
        if (!ReadInputsUnguarded(selection, local, diagnostics, cancelRequested))
            return false;
        inputSet = std::move(local);
        return true;
    } catch (const std::exception& error) {
        diagnostics.resize(before);
        inputSet = InputSet{};
        return AppendInputError(diagnostics, "cli.input.failure", error.what(), {}, 3);
    } catch (...) {
        diagnostics.resize(before);
        inputSet = InputSet{};
        return AppendInputError(diagnostics, "cli.input.failure", "Unexpected input discovery failure.", {}, 3);
    }
}

void SetInputReadHookForTesting(InputReadHook hook) { g_readHook = hook; }

}  // namespace swcli

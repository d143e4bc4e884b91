/*
 * Checks the paths an export reads and writes, and records the identity of files and folders so
 * that a later change can be noticed. Path checks share one walk from the root down, which refuses
 * links and unsafe names but accepts names that do not exist yet; snapshots, folder identities and
 * grant checks build on it. While a proof scope lives, folders already walked or resolved are
 * remembered in one table for the whole process, guarded by a mutex, so checking many files in one
 * folder repeats little work. Folder identities are collected for a plan and compared again
 * through RecheckFolderIdentities, which can also keep the folders open. Most checks report a
 * refusal as false with a message.
 */
#include "batch/engine/export/ExportPaths.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "batch/engine/export/ExportWorkAhead.h"
#include "common/files/SourceFile.h"
#include "common/text/Sha256.h"

namespace sw {

namespace {

constexpr const char* kUnsafeComponent = SW_TEXT("The path contains an unsafe filename component.");
constexpr const char* kReparsePoint = SW_TEXT("Reparse-point paths are not supported.");
constexpr const char* kRedirected = SW_TEXT("The path is redirected or contains an unexpected file/directory.");
constexpr const char* kFolderIdentity = SW_TEXT("Cannot safely retain the output directory identity.");
constexpr const char* kFolderChanged =
    SW_TEXT("An output directory or ancestor changed after planning. Plan the export again.");

// A lookup that failed with an error is not "missing": only a clean "not found" lets callers treat
// the name as free.
bool IsMissing(const swplatform::PathStatus& status)
{
    return status.type == swplatform::PathType::NotFound && !status.error;
}

// Always returns false, so a refusal can set its message and leave in one statement.
bool Fail(std::string& message, std::string text)
{
    message = std::move(text);
    return false;
}

// False, with the refusal, for a status that could not be read or names a
// link.
bool StatusAcceptable(const swplatform::PathStatus& status, std::string& message)
{
    if (status.error) {
        // A file in the middle of the path makes the next lookup fail with
        // "not a folder": that is a redirection, not a read error.
        if (status.error == std::errc::not_a_directory)
            return Fail(message, kRedirected);
        return Fail(message, "The path cannot be inspected: " + status.error.message());
    }
    if (status.type == swplatform::PathType::Symlink)
        return Fail(message, kReparsePoint);
    return true;
}

// The folders proved and resolved while a proof scope lives.
class FolderProofs {
public:
    // Scopes may nest or overlap on several threads, so they are counted. With two alive, the
    // first Leave keeps the tables and the second clears them; folders are then looked at afresh.
    void Enter()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_scopes;
    }
    void Leave()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_scopes > 0 && --m_scopes == 0) {
            m_proved.clear();
            m_resolved.clear();
        }
    }
    bool Proved(const std::string& folder)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_scopes > 0 && m_proved.count(folder) != 0;
    }
    // When the table is full the folder is simply not remembered, and later walks look at it
    // again.
    void Prove(const std::string& folder)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_scopes > 0 && m_proved.size() < kMaxFolders)
            m_proved.insert(folder);
    }
    bool Active()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_scopes > 0;
    }
    // Hands out a copy, since another thread's Leave may clear the map as soon as the lock is
    // released.
    bool Resolved(const std::string& folder, std::filesystem::path& resolved)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_resolved.find(folder);
        if (m_scopes == 0 || found == m_resolved.end())
            return false;
        resolved = found->second;
        return true;
    }
    // If two threads resolved the same folder at once, the first result stays.
    void KeepResolved(const std::string& folder, const std::filesystem::path& resolved)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_scopes > 0 && m_resolved.size() < kMaxFolders)
            m_resolved.emplace(folder, resolved);
    }

private:
    // Limits each of the two tables separately.
    static constexpr std::size_t kMaxFolders = 65536;
    std::mutex m_mutex;
    unsigned m_scopes = 0;
    std::unordered_set<std::string> m_proved;
    std::unordered_map<std::string, std::filesystem::path> m_resolved;
};

FolderProofs& Proofs()
{
    static FolderProofs* const proofs = new FolderProofs;  // used by pool threads until the process ends
    return *proofs;
}

// The weak form accepts a path whose last part does not exist; the strict form reports an error
// for it.
std::filesystem::path LibraryResolve(const std::filesystem::path& path, bool weakly, std::error_code& error)
{
    return weakly ? std::filesystem::weakly_canonical(path, error) : std::filesystem::canonical(path, error);
}

}  // namespace

ExportFolderProofScope::ExportFolderProofScope() { Proofs().Enter(); }
ExportFolderProofScope::~ExportFolderProofScope() { Proofs().Leave(); }

namespace {

// The folder of an absolute path resolved once per scope, joined with its
// last name, which the caller has looked at: `leaf` is its type (NotFound
// when missing). Anything else takes the library's whole walk.
std::filesystem::path ResolveWithLeaf(const std::filesystem::path& path, bool weakly, swplatform::PathType leaf,
                                      std::error_code& error)
{
    error.clear();
    FolderProofs& proofs = Proofs();
    const std::filesystem::path name = path.filename();
    // Only these names can be joined to the folder as they stand. A link has to be followed by the
    // library, and a missing name is an error in the strict form, which the library must report.
    const bool plain = leaf == swplatform::PathType::Regular || leaf == swplatform::PathType::Directory ||
                       (leaf == swplatform::PathType::NotFound && weakly);
    if (!plain || !proofs.Active() || !path.is_absolute() || name.empty() || name == "." || name == "..")
        return LibraryResolve(path, weakly, error);
    const std::filesystem::path folder = path.parent_path();
    const std::string key = folder.string();
    std::filesystem::path resolvedFolder;
    if (!proofs.Resolved(key, resolvedFolder)) {
        std::error_code folderError;
        // Resolved strictly even for a weak request: if the folder itself is missing, the
        // library's walk takes over and nothing is remembered. For /a/b/x.svg and then /a/b/y.svg,
        // only the first call resolves /a/b.
        resolvedFolder = std::filesystem::canonical(folder, folderError);
        if (folderError)
            return LibraryResolve(path, weakly, error);
        proofs.KeepResolved(key, resolvedFolder);
    }
    return resolvedFolder / name;
}

}  // namespace

std::filesystem::path ResolveExportPath(const std::filesystem::path& path, bool weakly, std::error_code& error)
{
    if (!Proofs().Active())
        return LibraryResolve(path, weakly, error);
    // The last name is looked at every time.
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, false);
    // Leaves an unreadable name to the library, so the caller gets its error code.
    if (status.error)
        return LibraryResolve(path, weakly, error);
    return ResolveWithLeaf(path, weakly, status.type, error);
}

// The result is meant for comparing and for the plan text. The bytes are those of the path, with
// only the separators changed.
std::string ToGenericUtf8(const std::filesystem::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Compares spelling alone: letter case counts, and neither links nor dots are resolved, so /a/./b
// and /a/b have different keys. Callers that need those to match must resolve or normalise first.
std::string PathKey(const std::filesystem::path& path)
{
    return ToGenericUtf8(path);
}

std::filesystem::path StripExtendedPrefix(const std::filesystem::path& path)
{
    return path;
}

// Applies the Windows naming rules although paths are split at '/' here, so an accepted name can
// also be used on Windows. Bytes above 127 pass, which lets UTF-8 names through.
bool IsSafeFileNameComponent(const std::string& component)
{
    if (component.empty() || component == "." || component == "..")
        return false;
    for (const char c : component) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would be refused as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32)
            return false;
        switch (c) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            return false;
        default:
            break;
        }
    }
    // Windows drops a final dot or space, so the file would end up under another name.
    if (component.back() == '.' || component.back() == ' ')
        return false;
    // Device names are reserved with any extension, so only the part before the first dot counts:
    // "con.tar.gz" is refused as CON, while "console.svg" passes.
    std::string stem = component.substr(0, component.find('.'));
    for (char& c : stem) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return false;
    // Covers COM1 to COM9 and LPT1 to LPT9; "COM10" has five characters and passes.
    if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
        stem[3] <= '9')
        return false;
    return true;
}

// Five characters is the shortest name with something before ".svg". The extension must be in
// lower case.
bool IsPortableSvgBasename(const std::string& name)
{
    if (name.size() < 5 || name.size() > 160 || name.compare(name.size() - 4, 4, ".svg") != 0)
        return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    // Still needed after the character check: "con.svg" has only allowed characters but names a
    // device.
    return IsSafeFileNameComponent(name);
}

namespace {

// ValidateExportPath, telling also whether a name on the way is missing.
bool ValidatePathWalk(const std::filesystem::path& path, bool expectFolder, std::string& message, bool& missing);

}  // namespace

// True does not mean that the path exists: names missing on the way are accepted.
bool ValidateExportPath(const std::filesystem::path& path, bool expectFolder, std::string& message)
{
    bool missing = false;
    return ValidatePathWalk(path, expectFolder, message, missing);
}

namespace {

bool ValidatePathWalk(const std::filesystem::path& path, bool expectFolder, std::string& message, bool& missing)
{
    missing = false;
    const std::string text = path.string();
    // System calls end a path at the first NUL, so the path opened would be shorter than the one
    // checked.
    if (!path.is_absolute() || text.find('\0') != std::string::npos)
        return Fail(message, SW_TEXT("Use an absolute path without embedded NUL characters."));
    if (text.rfind("\\\\?\\", 0) == 0 || text.rfind("\\\\.\\", 0) == 0)
        return Fail(message, SW_TEXT("Device namespace paths are not supported."));

    // Split by hand: the library folds repeated separators, but a trailing
    // one must remain as a final empty component.
    std::vector<std::string> components;
    // "/a//b/" gives "a", "b" and an empty last component. A folder path skips the empty one
    // below; a file path is refused for it, as a file name cannot end in a separator.
    std::size_t start = 0;
    while (start < text.size() && text[start] == '/')
        ++start;
    while (start <= text.size()) {
        const std::size_t end = text.find('/', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        components.push_back(text.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
        while (start < text.size() && text[start] == '/')
            ++start;
    }
    if (components.size() == 1 && components[0].empty())
        components.clear();  // the root itself

    std::filesystem::path prefix("/");
    FolderProofs& proofs = Proofs();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        if (expectFolder && component.empty())
            continue;
        if (!IsSafeFileNameComponent(component))
            return Fail(message, kUnsafeComponent);
        prefix /= component;
        // Nothing below a missing folder can exist, so the lookups stop. The loop goes on because
        // the remaining names must still be safe ones to create.
        if (missing)
            continue;
        // A folder proved in this scope is one already; the last name of a
        // file path is always looked at.
        const bool folderHere = expectFolder || i + 1 < components.size();
        if (folderHere && proofs.Proved(prefix.string()))
            continue;
        const swplatform::PathStatus status = swplatform::QueryPathStatus(prefix, false);
        if (IsMissing(status)) {
            missing = true;
            continue;
        }
        if (!StatusAcceptable(status, message))
            return false;
        // A file path needs folders up to a regular file at its end, and a folder path needs
        // folders throughout. Other kinds, such as sockets and devices, fail both tests.
        const bool last = i + 1 == components.size();
        bool acceptable = false;
        if (status.type == swplatform::PathType::Directory)
            acceptable = expectFolder || !last;
        else if (status.type == swplatform::PathType::Regular)
            acceptable = last && !expectFolder;
        if (!acceptable)
            return Fail(message, kRedirected);
        // Missing names are never recorded, so a folder created later in the same scope is looked
        // at then.
        if (status.type == swplatform::PathType::Directory)
            proofs.Prove(prefix.string());
    }
    return true;
}

}  // namespace

// True means only that the walk accepted the path; resolving it may still have failed, so callers
// must check `error` too. On false, `resolved`, `error` and `missingOut` are left as they were.
bool ValidateAndResolveExportPath(const std::filesystem::path& path, bool weakly, std::string& message,
                                  std::filesystem::path& resolved, std::error_code& error, bool* missingOut)
{
    bool missing = false;
    if (!ValidatePathWalk(path, false, message, missing))
        return false;
    if (missingOut)
        *missingOut = missing;
    // The walk found the last name a plain file, or something on the way
    // missing.
    resolved = ResolveWithLeaf(path, weakly,
                               missing ? swplatform::PathType::NotFound : swplatform::PathType::Regular, error);
    return true;
}

// Looks the name up inside the open folder, so the answer concerns that very folder even if its
// path now leads elsewhere. A missing name is accepted, since a new file can take it; an existing
// one must be a regular file.
bool ValidateExportNameIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::string& message)
{
    if (!IsSafeFileNameComponent(name))
        return Fail(message, kUnsafeComponent);
    const swplatform::PathStatus status = swplatform::QueryStatusIn(folder, name);
    if (IsMissing(status))
        return true;
    if (!StatusAcceptable(status, message))
        return false;
    if (status.type != swplatform::PathType::Regular)
        return Fail(message, kRedirected);
    return true;
}

// Size and hash both come from the bytes in memory, so they describe the same content.
IconExplorerExportFileSnapshot SnapshotOf(const DiskBaseline& baseline)
{
    IconExplorerExportFileSnapshot snapshot;
    snapshot.exists = true;
    snapshot.volumeSerial = baseline.volumeSerial;
    snapshot.fileIndex = baseline.fileIndex;
    snapshot.lastWriteTime = baseline.lastWriteTime;
    snapshot.size = baseline.bytes.size();
    snapshot.sha256 = Sha256Hex(baseline.bytes);
    return snapshot;
}

// The snapshot is reset first, so a failure leaves nothing of an earlier file in it. A missing
// file under `allowMissing` is a success with the reset snapshot, and `bytes` is not touched.
bool CaptureFileSnapshot(const std::filesystem::path& path, IconExplorerExportFileSnapshot& snapshot,
                         std::string* bytes, std::string& message, bool allowMissing, std::uint64_t byteLimit)
{
    snapshot = {};
    // The walk looked at the last name already: a missing one is not
    // looked at again.
    bool missing = false;
    if (!ValidatePathWalk(path, false, message, missing))
        return false;
    // When a missing file is not allowed, the read below is still tried, and its error becomes the
    // message.
    if (missing && allowMissing)
        return true;
    DiskBaseline baseline;
    std::string error;
    std::string sha256;
    if (!ReadSourceFileSnapshot(path, baseline, &error, byteLimit, &sha256))
        return Fail(message, error);
    snapshot.exists = true;
    snapshot.volumeSerial = baseline.volumeSerial;
    snapshot.fileIndex = baseline.fileIndex;
    snapshot.lastWriteTime = baseline.lastWriteTime;
    // Must be taken before the bytes are moved out below, which would leave the size undefined.
    snapshot.size = baseline.bytes.size();
    snapshot.sha256 = std::move(sha256);
    if (bytes)
        *bytes = std::move(baseline.bytes);
    return true;
}

// Bytes in memory have no place on a disk, so only existence, size and hash are filled in and
// `allowMissing` has no effect. The bytes are copied, as the input keeps its own.
bool IconExplorerExportInput::Freeze(IconExplorerExportFileSnapshot& into, std::string* bytes, std::string& message,
                                     std::uint64_t byteLimit, bool allowMissing) const
{
    if (!memoryBytes)
        return CaptureFileSnapshot(path, into, bytes, message, allowMissing, byteLimit);
    into = {};
    // Zero means no limit, and a size equal to the limit passes: with a limit of 100, 100 bytes
    // are accepted and 101 refused.
    if (byteLimit != 0 && memoryBytes->size() > byteLimit)
        return Fail(message, SW_TEXT("Frozen source exceeds the byte limit."));
    into.exists = true;
    into.size = memoryBytes->size();
    into.sha256 = Sha256Hex(*memoryBytes);
    if (bytes)
        *bytes = *memoryBytes;
    return true;
}

// A folder that does not exist yet is a success too, recorded without `exists` being set, so that
// its later appearance can be noticed.
bool CaptureFolderIdentity(const std::filesystem::path& path, IconExplorerExportFolderIdentity& identity,
                           std::string& message, RetainedFolders* retain)
{
    identity = {};
    identity.path = path;
    if (!ValidateExportPath(path, true, message))
        return false;
    // Asked separately because the check above also succeeds for a missing path without saying so.
    if (IsMissing(swplatform::QueryPathStatus(path, false)))
        return true;
    swplatform::ScopedFileHandle handle;
    swplatform::FileIdentity found;
    // The identity is read from the opened folder, not from the path, so it belongs to the very
    // handle that may be retained. The first two calls return an error when they fail, which is
    // why a true value leads to the refusal.
    if (swplatform::OpenFolderPathWithoutLinks(path, handle) || swplatform::QueryIdentity(handle, found) ||
        !found.directory)
        return Fail(message, kFolderIdentity);
    identity.exists = true;
    identity.volumeSerial = found.device;
    identity.fileIndex = found.inode;
    // An open handle keeps the folder's inode number from being given to another folder, so the
    // recorded identity stays meaningful while it is held.
    if (retain)
        retain->push_back({path, std::move(handle), found});
    return true;
}

// Records the output folder, the parent of each destination and all their ancestors, each spelling
// once. If it fails, the identities gathered so far remain in the plan.
bool CollectFolderIdentities(IconExplorerExportPlan& plan, std::string& message)
{
    std::set<std::string> seen;
    auto collect = [&](const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> chain;
        // Climbs until a path is its own parent: "/out/icons/" gives "/out/icons", "/out" and "/".
        for (std::filesystem::path at = folder.lexically_normal();; at = at.parent_path()) {
            if (at.has_relative_path() && at.filename().empty())
                at = at.parent_path();  // a trailing separator
            chain.push_back(at);
            if (at == at.parent_path() || at.empty())
                break;
        }
        // Goes from the root down, so a folder is recorded after its ancestors.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!seen.insert(PathKey(*it)).second)
                continue;
            // `seen` is shared by all the folders, so the limit covers the whole plan and not one
            // chain.
            if (seen.size() > 32768)
                return Fail(message, SW_TEXT("Too many output directory ancestors."));
            IconExplorerExportFolderIdentity identity;
            if (!CaptureFolderIdentity(*it, identity, message, nullptr))
                return false;
            plan.folderIdentities.push_back(std::move(identity));
        }
        return true;
    };
    if (!collect(plan.options.outputFolder))
        return false;
    for (const IconExplorerExportDestination& destination : plan.options.destinations) {
        // A relative destination is taken from the output folder, not from the current directory
        // of the process.
        const std::filesystem::path full = destination.path.is_absolute()
                                               ? destination.path
                                               : plan.options.outputFolder / destination.path;
        if (!collect(full.parent_path()))
            return false;
    }
    return true;
}

// A folder that was missing and now exists counts as changed, just like one that vanished or was
// replaced. When `retain` is given, folders captured before a mismatch stay in it, so the caller
// has to deal with them on failure too.
bool RecheckFolderIdentities(RetainedFolders* retain, const std::vector<IconExplorerExportFolderIdentity>& identities,
                             std::string& message)
{
    for (const IconExplorerExportFolderIdentity& recorded : identities) {
        IconExplorerExportFolderIdentity now;
        std::string ignored;
        // The detailed reason is dropped on purpose of a single message: whatever went wrong, the
        // plan has to be made again. The identity numbers are compared only when the folder
        // exists.
        if (!CaptureFolderIdentity(recorded.path, now, ignored, retain) || now.exists != recorded.exists ||
            (now.exists && (now.volumeSerial != recorded.volumeSerial || now.fileIndex != recorded.fileIndex)))
            return Fail(message, kFolderChanged);
    }
    return true;
}

// Removes every entry with this path's key, along with the handle it owns. A path that was not
// retained is no error.
void ReleaseRetainedFolder(RetainedFolders& retained, const std::filesystem::path& path)
{
    const std::string key = PathKey(path);
    retained.erase(std::remove_if(retained.begin(), retained.end(),
                                  [&](const RetainedFolder& folder) { return PathKey(folder.path) == key; }),
                   retained.end());
}

// Works on the spelling alone and does not touch the disk. It climbs parent by parent instead of
// comparing prefixes, so /out is an ancestor of /out/a/b.svg but not of /output/b.svg.
bool IsStrictAncestor(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    auto trimmed = [](std::filesystem::path p) {
        while (p.has_relative_path() && p.filename().empty())
            p = p.parent_path();
        return p;
    };
    const std::string folderKey = PathKey(trimmed(folder));
    std::filesystem::path at = trimmed(path);
    // A folder is not its own strict ancestor, with or without a trailing separator.
    if (PathKey(at) == folderKey)
        return false;
    while (true) {
        // The root is its own parent, which ends the climb; a relative path ends with an empty
        // parent.
        const std::filesystem::path parent = at.parent_path();
        if (parent == at || parent.empty())
            return false;
        at = trimmed(parent);
        if (PathKey(at) == folderKey)
            return true;
    }
}

// Keeps only folders whose open handle still has the recorded device and inode. The path must be
// absolute and in normal form because files are later matched against it by key, so another
// spelling would not be found.
HeldFolderKeys ProveHeldFolders(const std::vector<IconExplorerHeldFolder>& held)
{
    HeldFolderKeys keys;
    for (const IconExplorerHeldFolder& folder : held) {
        swplatform::FileIdentity found;
        if (!folder.handle || !folder.path.is_absolute() || folder.path != folder.path.lexically_normal() ||
            swplatform::QueryIdentity(*folder.handle, found) || !found.directory || found.device != folder.device ||
            found.inode != folder.inode)
            continue;  // its files are walked by path, with that walk's findings
        keys.insert(PathKey(folder.path));
    }
    return keys;
}

// Covers only files directly in a held folder: with /a held, /a/x.svg matches and /a/b/x.svg does
// not. Nothing is looked up, so true does not mean that the file exists.
bool IsHeldFile(const HeldFolderKeys& held, const std::filesystem::path& path)
{
    if (held.empty() || !path.has_parent_path())
        return false;
    const std::string name = path.filename().string();
    return IsSafeFileNameComponent(name) && held.count(PathKey(path.parent_path())) != 0;
}

// Inputs and grants are paired by position, so the same paths in another order do not match.
bool MatchesGrantedInputs(const std::vector<std::filesystem::path>& inputs,
                          const std::vector<std::filesystem::path>& granted, std::string& message, bool weakly,
                          const HeldFolderKeys* held)
{
    if (inputs.size() != granted.size())
        return Fail(message, SW_TEXT("The filesystem input grant changed."));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::error_code error;
        std::filesystem::path resolved;
        // The folder is proved already, so the granted path stands for itself without a walk and
        // only has to equal the input.
        if (held && IsHeldFile(*held, granted[i]))
            resolved = granted[i];
        else if (!ValidateAndResolveExportPath(granted[i], weakly, message, resolved, error))
            return false;
        if (error || PathKey(resolved) != PathKey(inputs[i]))
            return Fail(message, SW_TEXT("A granted filesystem input path changed or became unavailable."));
    }
    return true;
}

// Workers check the grants in advance while the caller judges them in order, so the outcome is
// that of the serial form: if grants 2 and 7 are both bad, the message is that of grant 2 even
// when 7 was finished first.
bool MatchesGrantedInputs(const std::vector<std::filesystem::path>& inputs,
                          const std::vector<std::filesystem::path>& granted, std::string& message, bool weakly,
                          unsigned workers, const HeldFolderKeys* held)
{
    // A count mismatch also goes to the serial form, which refuses it; the loops below need lists
    // of equal length.
    if (workers <= 1 || inputs.size() != granted.size())
        return MatchesGrantedInputs(inputs, granted, message, weakly, held);
    struct Checked {
        bool done = false;
        bool valid = false;
        std::string message;
        std::filesystem::path resolved;
        std::error_code error;
    };
    // Each call of `check` writes only the slot of its own index, so the slots need no lock.
    std::vector<Checked> checked(granted.size());
    const auto check = [&](std::size_t i) {
        Checked& c = checked[i];
        if (held && IsHeldFile(*held, granted[i])) {
            c.valid = true;
            c.resolved = granted[i];
        } else {
            c.valid = ValidateAndResolveExportPath(granted[i], weakly, c.message, c.resolved, c.error);
        }
        // Set last, so that a check which threw halfway does not count as done.
        c.done = true;
    };
    // Declared after `checked` and `check`, which its callback uses, so it is destroyed before
    // them on an early return as well.
    ExportWorkAhead ahead(granted.size(), workers, granted.size(), [&](std::size_t i) {
        try {
            check(i);
        } catch (...) {
            checked[i] = Checked{};  // checked again below
        }
    });
    for (std::size_t i = 0; i < granted.size(); ++i) {
        ahead.WaitFor(i);
        Checked& c = checked[i];
        // Runs on the caller's thread without a catch, so a repeated failure is thrown to the
        // caller.
        if (!c.done)
            check(i);
        if (!c.valid) {
            message = std::move(c.message);
            return false;
        }
        if (c.error || PathKey(c.resolved) != PathKey(inputs[i]))
            return Fail(message, SW_TEXT("A granted filesystem input path changed or became unavailable."));
    }
    return true;
}

// Only `other` is resolved here; `path` is compared as given, so callers should pass a resolved
// one. An absent or empty `other` matches nothing.
bool IsSameFileAsOptional(const std::filesystem::path& path, const std::optional<std::filesystem::path>& other)
{
    if (!other || other->empty())
        return false;
    std::filesystem::path resolved = StripExtendedPrefix(*other);
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(resolved, error);
    // If resolving fails, the path as given still takes part in both comparisons.
    if (!error)
        resolved = canonical;
    // The text is compared first because equivalent() reports an error for files that do not
    // exist, while two equal paths to a file not yet written must still match.
    if (PathKey(resolved) == PathKey(path))
        return true;
    error.clear();
    // Catches what the text cannot show, such as a hard link to the same file under another name.
    const bool same = std::filesystem::equivalent(path, resolved, error);
    return same && !error;
}

bool IsEditorDocumentPath(const std::filesystem::path& path, const IconExplorerExportContext& context)
{
    // Both Editor documents are off limits: the open one may be saved at any
    // moment, the unsaved one would lose its edits.
    return IsSameFileAsOptional(path, context.openEditorDocument) ||
           IsSameFileAsOptional(path, context.unsavedEditorDocument);
}

}  // namespace sw

/*
 * Turns a requested path into a folder pinned by identity, and makes and checks the entries that
 * belong to it. MakeExplorerSource works on the text alone; PinExplorerSource then resolves the
 * path, opens the folder without following links and records its identity. The entry makers demand
 * a source that passes IsResolved and answer with either an accepted entry or a state and a
 * diagnostic. Entries carry the source's token and the caller's generation, which
 * IsExplorerEntryInSource later compares with the source. The last function joins two diagnostic
 * lists under the scan's limit.
 */
#include "explorer/model/ExplorerSource.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <set>
#include <tuple>

#include "explorer/model/ExplorerScanRecords.h"
#include "platform/FileIo.h"
#include "platform/FolderListing.h"

namespace sw {

namespace {

using Code = IconExplorerScanDiagnosticCode;
using State = IconExplorerEntryState;

std::error_code SourceErrorOf(int value) { return std::error_code(value, std::generic_category()); }

IconExplorerFolderIdentity SourceFolderIdentityOf(const swplatform::FileIdentity& identity)
{
    IconExplorerFolderIdentity out;
    out.volumeSerial = identity.device;
    // The lowest byte comes first whatever the machine's byte order: inode 0x0102 gives fileId[0]
    // = 0x02 and fileId[1] = 0x01.
    for (int i = 0; i < 8; ++i)
        out.fileId[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identity.inode >> (8 * i));
    return out;
}

IconExplorerEntryResult FreshEntryResult(const std::string& path)
{
    IconExplorerEntryResult result;
    // The path is stored here so that RefuseEntry can take it up again. An accepted result keeps
    // this initial diagnostic with its empty message, so callers must go by the state, not by the
    // diagnostic code.
    result.diagnostic = {static_cast<std::uint32_t>(Code::EnumerationFailed), path, {}};
    return result;
}

IconExplorerEntryResult& RefuseEntry(IconExplorerEntryResult& result, State state, Code code,
                                     const std::error_code& error, const char* literal)
{
    result.state = state;
    // A refused result carries no entry, even if one had been set before.
    result.entry.reset();
    result.diagnostic = MakeScanDiagnostic(code, result.diagnostic.path, error, literal);
    return result;
}

std::string LastElementOf(const std::string& path)
{
    // "/icons/a.svg" gives "a.svg", while "/" gives an empty name, which the callers refuse.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IconExplorerSource::IsWellFormed() const
{
    // Anything thrown while checking, lack of memory included, counts as "not well formed". The
    // entry makers differ: they pass std::bad_alloc on.
    try {
        if (kind == IconExplorerSourceKind::None || status != IconExplorerPathStatus::Resolved || token.number == 0 ||
            generation == 0 || normalizedPath.empty() || !IsExplorerAbsolutePath(normalizedPath) ||
            normalizedKey.empty())
            return false;
        // The origin's token and key come as a pair: both set or both absent. A token without a
        // key could not be matched when the source is pinned.
        if ((originToken.number != 0) != !originKey.empty())
            return false;
        // Before pinning, nothing about the resolved folder may be filled in, so a half-pinned
        // source is rejected.
        if (kind == IconExplorerSourceKind::Requested &&
            (!resolvedPath.empty() || !resolvedKey.empty() || folderIdentity))
            return false;
        // The stored path must already be its own lexical form, and the key is computed anew
        // rather than believed, so a source whose fields were changed separately fails.
        if (ExplorerLexicalForm(normalizedPath) != normalizedPath)
            return false;
        std::error_code error;
        const std::string key = MakeExplorerPathKey(normalizedPath, &error);
        return !error && key == normalizedKey;
    } catch (...) {
        return false;
    }
}

bool IconExplorerSource::IsResolved() const
{
    try {
        // Pinned sources must still meet the rules for the requested path. The resolved path then
        // gets the same checks of form and key, and a set identity is required on top.
        if (kind != IconExplorerSourceKind::Pinned || !IsWellFormed())
            return false;
        if (!IsExplorerAbsolutePath(resolvedPath) || resolvedKey.empty() || !folderIdentity || !folderIdentity->IsSet())
            return false;
        if (ExplorerLexicalForm(resolvedPath) != resolvedPath)
            return false;
        std::error_code error;
        const std::string key = MakeExplorerPathKey(resolvedPath, &error);
        return !error && key == resolvedKey;
    } catch (...) {
        return false;
    }
}

IconExplorerSource MakeExplorerSource(const std::string& requested, std::uint64_t generation,
                                      IconExplorerSourceToken token)
{
    IconExplorerSource source;
    source.token = token;
    // PinExplorerSource refuses a token with a tag, so a new source starts without one, whatever
    // the caller's token held.
    source.token.tag = 0;
    source.requestedPath = requested;
    source.generation = generation;
    const IconExplorerPathResolution resolution = ResolveExplorerPathLexically(requested);
    source.status = resolution.status;
    // When the text cannot be resolved, only the status tells why: the normalized fields stay
    // empty and IsWellFormed answers false. A token number or generation of 0 has the same effect
    // there, even for a good path.
    if (resolution.status == IconExplorerPathStatus::Resolved) {
        source.normalizedPath = resolution.resolvedPath;
        source.normalizedKey = resolution.resolvedKey;
        source.kind = IconExplorerSourceKind::Requested;
    }
    return source;
}

IconExplorerPathResolution PinExplorerSource(IconExplorerSource& source)
{
    if (!source.IsWellFormed() || source.token.tag != 0) {
        IconExplorerPathResolution answer;
        // A tag decides first: a source that is both tagged and malformed is reported as
        // Unsupported.
        answer.status = source.token.tag != 0 ? IconExplorerPathStatus::Unsupported : IconExplorerPathStatus::Invalid;
        answer.input = source.normalizedPath;
        return answer;
    }
    IconExplorerPathResolution answer = ResolveExplorerPath(source.normalizedPath);
    if (answer.status != IconExplorerPathStatus::Resolved)
        return answer;
    // Filled in before the folder is opened, so the failure branch below has to take them back.
    source.resolvedPath = answer.resolvedPath;
    source.resolvedKey = answer.resolvedKey;
    swplatform::ScopedFileHandle folder;
    swplatform::FileIdentity identity;
    // The path is resolved by now, so a link met while opening it is an error and not another step
    // to follow.
    std::error_code failed = swplatform::OpenFolderPathWithoutLinks(answer.resolvedPath, folder);
    if (!failed)
        failed = swplatform::QueryIdentity(folder, identity);
    // Opening and querying can succeed on something that is no folder; it is then reported like a
    // failed open, with ENOTDIR.
    if (!failed && !identity.directory)
        failed = SourceErrorOf(ENOTDIR);
    if (failed) {
        // A link in place of the folder is refused as a link, not followed.
        answer.status = failed == std::errc::too_many_symbolic_link_levels ? IconExplorerPathStatus::Unsupported
                                                                           : IconExplorerPathStatus::Failed;
        answer.error = failed;
        // A requested source with resolved fields would fail IsWellFormed; clearing them lets the
        // caller pin the same source again.
        source.resolvedPath.clear();
        source.resolvedKey.clear();
        return answer;
    }
    source.folderIdentity = SourceFolderIdentityOf(identity);
    // When the resolved folder turns out to be the origin, the source takes over the origin's
    // token. Entries made under that token can then match this source again, provided their
    // generation agrees too.
    if (source.originToken.number != 0 && !source.originKey.empty() && source.originKey == source.resolvedKey)
        source.token = source.originToken;
    // Set last, after the identity and the token are in place.
    source.kind = IconExplorerSourceKind::Pinned;
    return answer;
}

IconExplorerEntryResult OpenExplorerFileInSource(const IconExplorerSource& source, const std::string& file,
                                                 std::uint64_t generation)
{
    IconExplorerEntryResult result = FreshEntryResult(file);
    if (!source.IsResolved())
        return RefuseEntry(result, State::Invalid, Code::InvalidSource, {}, "source is not resolved");
    std::string a = file;
    // A relative name is taken from the process's working directory, not from the source: with
    // "/home/u" as working directory, "a.svg" becomes "/home/u/a.svg" and is accepted only if the
    // source is "/home/u". The diagnostic keeps the name as it was passed.
    if (!IsExplorerAbsolutePath(a)) {
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::current_path(error);
        if (error)
            return RefuseEntry(result, State::Failed, Code::PathResolutionFailed, error, "path resolution failed");
        a = (cwd / a).string();
    }
    try {
        a = ExplorerLexicalForm(a);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return RefuseEntry(result, State::Failed, Code::PathResolutionFailed, {},
                           "file path representation could not be normalized");
    }
    std::error_code keyError;
    const std::string key = MakeExplorerPathKey(a, &keyError);
    // An empty key without an error is refused as well, with EINVAL standing in so that the
    // diagnostic has an error text.
    if (keyError || key.empty())
        return RefuseEntry(result, State::Failed, Code::PathResolutionFailed,
                           keyError ? keyError : SourceErrorOf(EINVAL), "path resolution failed");
    // Checked on the path alone before the probe, so a file elsewhere is refused without being
    // probed.
    if (!IsDirectChildPath(source.resolvedPath, a) || !IsExplorerPathInside(source.resolvedPath, a))
        return RefuseEntry(result, State::Outside, Code::OutsideSource, {},
                           "file is not a direct child of the selected source");
    const IconExplorerFileProbe probe = ProbeExplorerFile(source.resolvedPath, a);
    switch (probe.status) {
    case IconExplorerFileProbeStatus::RegularFile:
        // The identity found by the probe goes into the entry. The maker repeats the path checks
        // because it can also be called directly.
        return MakeExplorerFileEntry(source, a, probe.identity, generation);
    case IconExplorerFileProbeStatus::ReparsePoint:
        // An error set by the probe supplies the message; the literal appears only without one.
        // The same holds for the last return.
        return RefuseEntry(result, State::Skipped, Code::ReparsePointSkipped, probe.error,
                           "symlink or reparse-point metadata is not followed");
    case IconExplorerFileProbeStatus::NotInFolder:
        return RefuseEntry(result, State::Outside, Code::OutsideSource, {},
                           "opened file identity escaped the selected source");
    // Both share the refusal after the switch. For a folder probed without an error the message is
    // "not a regular file".
    case IconExplorerFileProbeStatus::Directory:
    case IconExplorerFileProbeStatus::Failed:
        break;
    }
    return RefuseEntry(result, State::Failed, Code::EntryUnavailable, probe.error, "not a regular file");
}

IconExplorerEntryResult MakeExplorerFileEntry(const IconExplorerSource& source, const std::string& file,
                                              const IconExplorerFileIdentity& identity, std::uint64_t generation)
{
    IconExplorerEntryResult result = FreshEntryResult(file);
    try {
        if (!source.IsResolved())
            return RefuseEntry(result, State::Invalid, Code::InvalidSource, {}, "source is not resolved");
        // Unlike OpenExplorerFileInSource, this does not normalize: the path must arrive absolute
        // and in lexical form, since it becomes the entry's id as it stands.
        if (!IsExplorerAbsolutePath(file) || ExplorerLexicalForm(file) != file)
            return RefuseEntry(result, State::Invalid, Code::InvalidSource, {},
                               "file identity is not an absolute normalized path");
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(file, &keyError);
        if (keyError || key.empty())
            return RefuseEntry(result, State::Failed, Code::PathResolutionFailed,
                               keyError ? keyError : SourceErrorOf(EINVAL), "path resolution failed");
        const std::optional<std::string> parent = ExplorerParentPath(file);
        std::error_code parentError;
        // The parent is compared by key, so it has to match the pinned folder's resolved key, not
        // the path the user asked for. The key call fills parentError, which is why that test
        // comes after it.
        if (!parent || MakeExplorerPathKey(*parent, &parentError) != source.resolvedKey || parentError ||
            !IsExplorerPathInside(source.resolvedPath, file))
            return RefuseEntry(result, State::Outside, Code::OutsideSource, {},
                               "file is not a direct child of the pinned source");
        IconExplorerEntry entry;
        // The kind is set without a look at the name's extension, so choosing the files is up to
        // the caller.
        entry.kind = IconExplorerEntryKind::SvgFile;
        entry.id = {source.token, file, key};
        // Taken over unchecked: the caller vouches that this identity belongs to the file.
        entry.fileIdentity = identity;
        entry.generation = generation;
        entry.name = LastElementOf(file);
        // ".." is the name of the parent entry and must not appear on a file.
        if (entry.name.empty() || entry.name == "..")
            return RefuseEntry(result, State::Outside, Code::OutsideSource, {}, "path is outside the selected source");
        entry.displayName = entry.name;
        result.state = State::Accepted;
        result.entry = std::move(entry);
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return RefuseEntry(result, State::Invalid, Code::InvalidSource, {}, "path representation could not be converted");
    }
}

IconExplorerEntryResult MakeExplorerFolderEntry(const IconExplorerSource& source, const std::string& folder,
                                                std::uint64_t generation)
{
    IconExplorerEntryResult result = FreshEntryResult(folder);
    try {
        if (!source.IsResolved())
            return RefuseEntry(result, State::Invalid, Code::InvalidSource, {}, "source is not resolved");
        const std::string n = ExplorerLexicalForm(folder);
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(n, &keyError);
        // One refusal covers all of these: a relative or unnormalized path and a missing key are
        // reported as Outside too, not as Invalid.
        if (!IsExplorerAbsolutePath(n) || n != folder || keyError || key.empty() ||
            !IsDirectChildPath(source.resolvedPath, n) || !IsExplorerPathInside(source.resolvedPath, n))
            return RefuseEntry(result, State::Outside, Code::OutsideSource, {},
                               "folder is not a direct child of the pinned source");
        IconExplorerEntry entry;
        entry.kind = IconExplorerEntryKind::Folder;
        entry.id = {source.token, n, key};
        entry.generation = generation;
        IconExplorerFolderIdentity identity;
        bool link = false;
        std::error_code identityError;
        if (ReadExplorerFolderIdentity(n, identity, identityError, link)) {
            // A folder the Explorer could not list is one it cannot browse:
            // it stays in the list, without its identity, and says why.
            swplatform::ScopedFileHandle held;
            swplatform::FolderListing listing;
            identityError = swplatform::OpenFolderPathWithoutLinks(n, held);
            // Opening the folder is not enough, since its contents may still be unreadable; only
            // an opened listing earns the entry its identity.
            if (!identityError)
                identityError = listing.Open(held);
            if (!identityError)
                entry.folderIdentity = identity;
        }
        // Kept beside an accepted entry: a state of Accepted does not mean that the folder can be
        // browsed. Callers have to look at identityError or at the missing folderIdentity.
        result.identityError = identityError;
        entry.name = LastElementOf(n);
        entry.displayName = entry.name;
        if (entry.name.empty())
            return RefuseEntry(result, State::Invalid, Code::InvalidSource, {}, "folder name is empty");
        result.state = State::Accepted;
        result.entry = std::move(entry);
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return RefuseEntry(result, State::Invalid, Code::InvalidSource, {},
                           "folder path representation could not be converted");
    }
}

IconExplorerEntryResult MakeExplorerParentEntry(const IconExplorerSource& source, std::uint64_t generation)
{
    IconExplorerEntryResult result = FreshEntryResult(source.resolvedPath);
    try {
        if (!source.IsResolved())
            return RefuseEntry(result, State::Invalid, Code::InvalidSource, {}, "source is not resolved");
        const std::optional<std::string> parent = ExplorerParentPath(source.resolvedPath);
        // A root has no parent, so no ".." entry is made for it.
        if (!parent)
            return RefuseEntry(result, State::Outside, Code::OutsideSource, {}, "source is a filesystem root");
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(*parent, &keyError);
        if (keyError || key.empty())
            return RefuseEntry(result, State::Failed, Code::PathResolutionFailed,
                               keyError ? keyError : SourceErrorOf(EINVAL), "path resolution failed");
        IconExplorerEntry entry;
        entry.kind = IconExplorerEntryKind::ParentFolder;
        // The id combines the child's token with the parent's path, because the entry belongs to
        // the list of the folder being shown.
        entry.id = {source.token, *parent, key};
        entry.name = "..";
        entry.displayName = "..";
        entry.generation = generation;
        // A temporary source is pinned just to read the parent's identity. It drops the token's
        // tag, so a tagged token does not prevent pinning, while the entry's id keeps the token
        // whole.
        IconExplorerSource parentSource = MakeExplorerSource(*parent, generation, source.token);
        // If the parent cannot be pinned, or the generation is 0, the entry is still accepted and
        // merely lacks an identity.
        if (PinExplorerSource(parentSource).status == IconExplorerPathStatus::Resolved && parentSource.IsResolved())
            entry.folderIdentity = parentSource.folderIdentity;
        result.state = State::Accepted;
        result.entry = std::move(entry);
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return RefuseEntry(result, State::Invalid, Code::InvalidSource, {},
                           "parent folder path representation could not be converted");
    }
}

bool IsExplorerEntryInSource(const IconExplorerEntry& entry, const IconExplorerSource& source)
{
    try {
        // Both token and generation must agree, so an entry from an earlier generation of the same
        // folder is turned away even if its path still fits.
        if (entry.generation != source.generation || !(entry.id.token == source.token) || entry.id.token.number == 0 ||
            entry.id.path.empty() || entry.id.key.empty())
            return false;
        const std::string n = ExplorerLexicalForm(entry.id.path);
        if (!IsExplorerAbsolutePath(n) || n != entry.id.path)
            return false;
        // The parent lies outside the source by nature, so it is compared with the computed parent
        // path and must bear the fixed name "..". Other kinds must be direct children named after
        // their last path element.
        if (entry.kind == IconExplorerEntryKind::ParentFolder) {
            const std::optional<std::string> parent = ExplorerParentPath(source.resolvedPath);
            if (!parent || *parent != n || entry.name != ".." || entry.displayName != "..")
                return false;
        } else {
            const std::string last = LastElementOf(n);
            if (!IsDirectChildPath(source.resolvedPath, n) || last.empty() || last != entry.name ||
                last != entry.displayName)
                return false;
        }
        std::error_code keyError;
        // Recomputed from the path, so an entry whose path and key do not belong together is
        // rejected. File and folder identities are not compared here.
        const std::string key = MakeExplorerPathKey(n, &keyError);
        if (keyError || key != entry.id.key)
            return false;
        return entry.kind == IconExplorerEntryKind::ParentFolder || IsExplorerPathInside(source.resolvedPath, n);
    } catch (...) {
        return false;
    }
}

std::vector<IconExplorerScanDiagnostic> MergeExplorerScanDiagnostics(const std::vector<IconExplorerScanDiagnostic>& kept,
                                                                     const std::vector<IconExplorerScanDiagnostic>& incoming,
                                                                     const std::string& folder)
{
    using Ordered = std::tuple<std::string, std::uint32_t, std::string, std::string>;
    // The path is part of the order here, unlike in ExplorerScanDiagnosticSet: two spellings with
    // the same key, code and message both stay.
    std::set<Ordered> ordered;
    bool truncated = false;
    for (const std::vector<IconExplorerScanDiagnostic>* list : {&kept, &incoming}) {
        for (const IconExplorerScanDiagnostic& diagnostic : *list) {
            // A marker from an earlier merge or drain is known by its text. It becomes a flag, so
            // two truncated lists still end with a single marker.
            if (diagnostic.message == kExplorerDiagnosticsSuppressed) {
                truncated = true;
                continue;
            }
            ordered.emplace(MakeExplorerPathKey(diagnostic.path), diagnostic.code, diagnostic.message, diagnostic.path);
            // Only the smallest can survive: the set never outgrows the cap,
            // however long the lists.
            if (ordered.size() > kExplorerScanDiagnosticLimit) {
                truncated = true;
                ordered.erase(std::prev(ordered.end()));
            }
        }
    }
    if (ordered.size() > kExplorerScanDiagnosticLimit)
        truncated = true;
    // 256 distinct items without a marker all stay. With 257, the loop above leaves 256, one more
    // goes here, and 255 plus the marker make 256 again.
    if (truncated)
        while (ordered.size() > kExplorerScanDiagnosticLimit - 1)
            ordered.erase(std::prev(ordered.end()));
    std::vector<IconExplorerScanDiagnostic> merged;
    merged.reserve(ordered.size() + 1);
    // The tuple holds key, code, message and path, whereas the diagnostic takes code, path and
    // message, hence the order 1, 3, 2.
    for (const Ordered& item : ordered)
        merged.push_back({std::get<1>(item), std::get<3>(item), std::get<2>(item)});
    // Appended after the sorted items, so it comes last whatever the folder's key is.
    if (truncated)
        merged.push_back({static_cast<std::uint32_t>(Code::EntryUnavailable), folder, kExplorerDiagnosticsSuppressed});
    return merged;
}

}  // namespace sw

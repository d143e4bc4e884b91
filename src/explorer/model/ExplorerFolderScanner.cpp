#include "explorer/model/ExplorerFolderScanner.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "platform/FolderListing.h"

namespace sw {

namespace {

using Code = IconExplorerScanDiagnosticCode;
using OutcomeState = IconExplorerScanOutcomeState;

std::error_code ScanErrorOf(int value) { return std::error_code(value, std::generic_category()); }

IconExplorerScanDiagnostic ScanDiagnostic(Code code, const std::string& path, const std::error_code& error,
                                          const char* literal)
{
    return MakeScanDiagnostic(code, path, error, literal);
}

// A failed resolution as a diagnostic of the root's acquisition.
IconExplorerScanDiagnostic ResolutionDiagnostic(IconExplorerPathStatus status, const std::string& path,
                                                const std::error_code& error)
{
    if (status == IconExplorerPathStatus::Invalid || status == IconExplorerPathStatus::Resolved)
        return ScanDiagnostic(Code::InvalidSource, path, error, SW_TEXT("invalid or empty source path"));
    if (status == IconExplorerPathStatus::Unsupported)
        return ScanDiagnostic(Code::NetworkSourceUnsupported, path, error,
                              SW_TEXT("network and UNC sources are unsupported in Slice 1"));
    return ScanDiagnostic(Code::PathResolutionFailed, path, error, SW_TEXT("path resolution failed"));
}

IconExplorerFolderIdentity ScanFolderIdentityOf(const swplatform::FileIdentity& identity)
{
    IconExplorerFolderIdentity out;
    out.volumeSerial = identity.device;
    for (int i = 0; i < 8; ++i)
        out.fileId[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identity.inode >> (8 * i));
    return out;
}

// The pinned directory of one scan: held open from acquisition to the end,
// so that every name is read inside the directory that was pinned, and
// proven by its path again whenever the scan hands something out.
class PinnedScanRoot {
public:
    static std::optional<PinnedScanRoot> Acquire(const IconExplorerSource& requested,
                                                 IconExplorerScanDiagnostic& refusal);

    const IconExplorerSource& Source() const { return m_source; }
    const swplatform::ScopedFileHandle& Folder() const { return m_folder; }

    // The pinned path still names the pinned directory, and with
    // `checkPath` the directory's own path is still the pinned one. Around
    // each file the second is left to the file's own path check, which
    // reads the same.
    bool Revalidate(IconExplorerScanDiagnostic& failure, bool checkPath = true) const;
    IconExplorerEntryResult ReadSvgFileEntry(const std::string& path, const std::string& name) const;

private:
    IconExplorerEntryResult ReadSvgFileEntryInFolder(const std::string& path, const std::string& name) const;

    IconExplorerSource m_source;
    swplatform::ScopedFileHandle m_folder;
};

std::optional<PinnedScanRoot> PinnedScanRoot::Acquire(const IconExplorerSource& requested,
                                                      IconExplorerScanDiagnostic& refusal)
{
    if (!requested.IsWellFormed()) {
        refusal = ResolutionDiagnostic(requested.status, requested.requestedPath, {});
        return std::nullopt;
    }
    const IconExplorerPathResolution resolution = ResolveExplorerPath(requested.normalizedPath);
    if (resolution.status != IconExplorerPathStatus::Resolved) {
        refusal = ResolutionDiagnostic(resolution.status, resolution.input, resolution.error);
        return std::nullopt;
    }
    const std::string& resolved = resolution.resolvedPath;
    PinnedScanRoot root;
    if (const std::error_code failed = swplatform::OpenFolderPathWithoutLinks(resolved, root.m_folder)) {
        // The path was made free of links a moment ago: one there now was
        // swapped in, and is not followed.
        if (failed == std::errc::too_many_symbolic_link_levels)
            refusal = ScanDiagnostic(Code::ReparsePointSkipped, resolved, {},
                                     SW_TEXT("source root reparse points are unsupported"));
        else
            refusal = ScanDiagnostic(Code::SourceRootUnavailable, resolved, failed,
                                     SW_TEXT("source root could not be opened"));
        return std::nullopt;
    }
    swplatform::FileIdentity identity;
    if (const std::error_code failed = swplatform::QueryIdentity(root.m_folder, identity); failed || !identity.directory) {
        refusal = ScanDiagnostic(Code::SourceRootUnavailable, resolved, failed,
                                 SW_TEXT("source root identity is unavailable"));
        return std::nullopt;
    }
    std::string finalPath;
    if (const std::error_code failed = swplatform::QueryFinalPath(root.m_folder, finalPath)) {
        refusal = ScanDiagnostic(Code::PathResolutionFailed, resolved, failed, SW_TEXT("path resolution failed"));
        return std::nullopt;
    }
    const IconExplorerPathResolution location = ResolveExplorerPathLexically(ExplorerLexicalForm(finalPath));
    if (location.status != IconExplorerPathStatus::Resolved) {
        refusal = ResolutionDiagnostic(location.status, resolved, location.error);
        return std::nullopt;
    }
    root.m_source = requested;
    root.m_source.resolvedPath = location.resolvedPath;
    root.m_source.resolvedKey = location.resolvedKey;
    root.m_source.folderIdentity = ScanFolderIdentityOf(identity);
    if (root.m_source.originToken.number != 0 && root.m_source.originKey == root.m_source.resolvedKey)
        root.m_source.token = root.m_source.originToken;
    root.m_source.kind = IconExplorerSourceKind::Pinned;
    return root;
}

bool PinnedScanRoot::Revalidate(IconExplorerScanDiagnostic& failure, bool checkPath) const
{
    const std::string& pinned = m_source.resolvedPath;
    swplatform::FileIdentity identity;
    if (const std::error_code failed = swplatform::QueryPathIdentity(pinned, identity)) {
        // Nothing at the path any more: a folder that was deleted says so;
        // one that lives on elsewhere was moved away, and the pinned path no
        // longer names it.
        std::string elsewhere;
        const bool moved = (failed == std::errc::no_such_file_or_directory || failed == std::errc::not_a_directory) &&
                           !swplatform::QueryFinalPath(m_folder, elsewhere);
        failure =
            moved ? ScanDiagnostic(Code::PinnedRootChanged, pinned, {}, SW_TEXT("pinned source root identity changed"))
                  : ScanDiagnostic(Code::PinnedRootChanged, pinned, failed,
                                   SW_TEXT("pinned source root is no longer available"));
        return false;
    }
    if (!identity.directory || !m_source.folderIdentity || ScanFolderIdentityOf(identity) != *m_source.folderIdentity) {
        failure = ScanDiagnostic(Code::PinnedRootChanged, pinned, {}, SW_TEXT("pinned source root identity changed"));
        return false;
    }
    if (!checkPath)
        return true;
    // The held directory is still where it was pinned (not moved with a new
    // path leading to it through a link).
    std::string finalPath;
    const std::error_code failed = swplatform::QueryFinalPath(m_folder, finalPath);
    if (failed || MakeExplorerPathKey(ExplorerLexicalForm(finalPath)) != m_source.resolvedKey) {
        failure = ScanDiagnostic(Code::PinnedRootChanged, pinned, failed, SW_TEXT("pinned source root path changed"));
        return false;
    }
    return true;
}

IconExplorerEntryResult PinnedScanRoot::ReadSvgFileEntry(const std::string& path, const std::string& name) const
{
    IconExplorerEntryResult result = ReadSvgFileEntryInFolder(path, name);
    // An accepted file was opened inside the held directory and its path
    // then read as a child of the pinned path: the held directory was still
    // the one at that path, and each batch proves it again before it goes
    // out. A refused one may have been refused because the directory moved:
    // then that is the cause given, and the scan ends.
    if (result.state != IconExplorerEntryState::Accepted) {
        IconExplorerScanDiagnostic moved;
        if (!Revalidate(moved, false)) {
            result.state = IconExplorerEntryState::Failed;
            result.diagnostic = moved;
        }
    }
    return result;
}

IconExplorerEntryResult PinnedScanRoot::ReadSvgFileEntryInFolder(const std::string& path, const std::string& name) const
{
    IconExplorerEntryResult result;
    result.state = IconExplorerEntryState::Failed;
    auto refuse = [&](IconExplorerEntryState state, Code code, const std::error_code& error, const char* literal) {
        result.state = state;
        result.diagnostic = ScanDiagnostic(code, path, error, literal);
        return result;
    };
    // The type first, without opening: a FIFO or device that took the name
    // is never opened for reading, a link is never followed.
    swplatform::FileIdentity seen;
    if (const std::error_code failed = swplatform::QueryIdentityIn(m_folder, name, seen))
        return refuse(IconExplorerEntryState::Failed, Code::EntryUnavailable, failed,
                      SW_TEXT("entry metadata unavailable"));
    if (!seen.regular && !seen.directory && swplatform::QueryStatusIn(m_folder, name).type == swplatform::PathType::Symlink)
        return refuse(IconExplorerEntryState::Skipped, Code::ReparsePointSkipped, {},
                      "SVG reparse points are skipped in Slice 1");
    if (!seen.regular)
        return refuse(IconExplorerEntryState::Failed, Code::EntryUnavailable, {}, "entry is not a regular file");
    swplatform::ScopedFileHandle file;
    if (const std::error_code failed = swplatform::OpenForReadingIn(m_folder, name, file)) {
        if (failed == std::errc::too_many_symbolic_link_levels)
            return refuse(IconExplorerEntryState::Skipped, Code::ReparsePointSkipped, {},
                          "SVG reparse points are skipped in Slice 1");
        return refuse(IconExplorerEntryState::Failed, Code::EntryUnavailable, failed,
                      SW_TEXT("entry metadata unavailable"));
    }
    swplatform::FileIdentity identity;
    if (const std::error_code failed = swplatform::QueryIdentity(file, identity))
        return refuse(IconExplorerEntryState::Failed, Code::EntryUnavailable, failed,
                      SW_TEXT("entry metadata unavailable"));
    if (!identity.regular)
        return refuse(IconExplorerEntryState::Failed, Code::EntryUnavailable, {}, "entry is not a regular file");
    // Opened by its name inside the held directory; its recorded path must
    // still be that name in the pinned folder.
    std::string finalPath;
    const std::error_code finalError = swplatform::QueryFinalPath(file, finalPath);
    const std::optional<std::string> a = ExplorerParentPath(path);
    const std::optional<std::string> b = finalError ? std::nullopt : ExplorerParentPath(finalPath);
    if (finalError || !a || !b || MakeExplorerPathKey(*a) != m_source.resolvedKey ||
        MakeExplorerPathKey(*b) != m_source.resolvedKey)
        return refuse(IconExplorerEntryState::Outside, Code::OutsideSource, finalError,
                      "opened file escaped the pinned source root");
    (void)file.Close();
    IconExplorerFileIdentity stamps;
    stamps.size = identity.size;
    stamps.lastWriteTime = identity.modifiedSeconds * 10'000'000 + identity.modifiedNanoseconds / 100;
    stamps.fileId = IconExplorerFileIdPair{identity.device, identity.inode};
    return MakeExplorerFileEntry(m_source, path, stamps, m_source.generation);
}

std::string ChildPathOf(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The scan of one request, its exits written as the outcome they give.
class FolderScan {
public:
    FolderScan(const IconExplorerScanRequest& request, const std::atomic<bool>& cancel,
               const IconExplorerFolderScanner::Consumer& consumer)
        : m_request(request), m_cancel(cancel), m_consumer(consumer),
          m_batchSize(request.batchSize == 0 ? 128 : request.batchSize)
    {
    }

    IconExplorerScanOutcome Run();

private:
    bool Cancelled() const { return m_cancel.load(); }
    IconExplorerScanOutcome Finish(OutcomeState state, const std::vector<IconExplorerScanDiagnostic>& diagnostics) const
    {
        return FinishScan(m_root ? m_root->Source() : m_request.source, state, diagnostics);
    }
    IconExplorerScanOutcome Fail(const IconExplorerScanDiagnostic& cause) const
    {
        return Finish(OutcomeState::Failed, {cause});
    }
    std::vector<IconExplorerScanDiagnostic> Collected() { return m_collected.Drain(m_root->Source().resolvedPath); }
    void Collect(const IconExplorerScanDiagnostic& diagnostic) { m_collected.Add(diagnostic); }
    std::optional<IconExplorerScanOutcome> ListChildren();
    std::optional<IconExplorerScanOutcome> Deliver();

    const IconExplorerScanRequest& m_request;
    const std::atomic<bool>& m_cancel;
    const IconExplorerFolderScanner::Consumer& m_consumer;
    const std::uint64_t m_batchSize;
    std::optional<PinnedScanRoot> m_root;
    ExplorerScanDiagnosticSet m_collected;
    // What the listing met, in the order it met it; PlanInOrder then gives
    // it the fixed order of the listing.
    struct PlannedChild {
        int kind = 0;        // 0 the parent, 1 a folder, 2 an SVG file
        std::string folded;  // the name folded as the list sorts it
        std::string key;
        std::string path;
        std::string name;
    };
    void Plan(int kind, const std::string& name, const std::string& key, const std::string& path)
    {
        m_plan.push_back({kind, kind == 0 ? std::string() : FoldExplorerName(name), key, path, name});
    }
    void PlanInOrder();
    std::vector<PlannedChild> m_plan;
    std::vector<std::uint32_t> m_order;  // m_plan's items in the listing's order
    std::vector<IconExplorerEntry> m_pending;
};

std::optional<IconExplorerScanOutcome> FolderScan::ListChildren()
{
    const IconExplorerSource& source = m_root->Source();
    swplatform::FolderListing listing;
    if (const std::error_code failed = listing.Open(m_root->Folder()))
        return Fail(ScanDiagnostic(Code::EnumerationFailed, source.resolvedPath, failed,
                                   SW_TEXT("directory enumeration failed")));
    std::string name;
    swplatform::PathType recorded = swplatform::PathType::NotFound;
    std::error_code advance;
    while (listing.Next(name, recorded, advance)) {
        if (Cancelled())
            return Finish(OutcomeState::Cancelled, {});
        const std::string path = ChildPathOf(source.resolvedPath, name);
        // The type the folder records is the status without following a
        // link, as find reads it; only where none is recorded is it asked.
        swplatform::PathStatus status;
        status.type = recorded;
        if (recorded == swplatform::PathType::NotFound)
            status = swplatform::QueryStatusIn(m_root->Folder(), name);
        const bool svgName = IsSvgFileName(path);
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(path, &keyError);
        if (status.type == swplatform::PathType::NotFound || keyError || key.empty()) {
            // Gone between the listing and the status read, or unreadable.
            const std::error_code error = status.type == swplatform::PathType::NotFound
                                              ? (status.error ? status.error : ScanErrorOf(ENOENT))
                                              : keyError;
            Collect(ScanDiagnostic(Code::EntryUnavailable, path, error, SW_TEXT("entry status unavailable")));
        } else if (status.type == swplatform::PathType::Symlink && svgName) {
            Collect(ScanDiagnostic(Code::SymlinkSkipped, path, {}, SW_TEXT("SVG symlinks are skipped in Slice 1")));
        } else {
            bool folder = status.type == swplatform::PathType::Directory;
            bool skip = false;
            if (status.type == swplatform::PathType::Symlink) {
                const swplatform::PathStatus target = swplatform::QueryPathStatus(path, true);
                if (target.type == swplatform::PathType::NotFound) {
                    Collect(ScanDiagnostic(Code::EntryUnavailable, path,
                                           target.error ? target.error : ScanErrorOf(ENOENT),
                                           SW_TEXT("directory alias target status unavailable")));
                    skip = true;
                }
                folder = target.type == swplatform::PathType::Directory;
            }
            if (!skip && folder) {
                Plan(1, name, key, path);
            } else if (!skip && status.type == swplatform::PathType::Regular && svgName) {
                if (Cancelled())
                    return Finish(OutcomeState::Cancelled, {});
                Plan(2, name, key, path);
            }
        }
        if (Cancelled())
            return Finish(OutcomeState::Cancelled, {});
    }
    if (advance)
        return Fail(ScanDiagnostic(Code::EnumerationFailed, source.resolvedPath, advance,
                                   SW_TEXT("directory increment failed")));
    return std::nullopt;
}

void FolderScan::PlanInOrder()
{
    // Ordered by position: the planned items stay where they are. Each kind
    // by folded name as the list shows it, then by key (a.svg and A.svg are
    // two files), then as met.
    std::vector<std::uint32_t> order(m_plan.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::uint32_t ia, std::uint32_t ib) {
        const PlannedChild& a = m_plan[ia];
        const PlannedChild& b = m_plan[ib];
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (const int folded = a.folded.compare(b.folded); folded != 0)
            return folded < 0;
        if (const int keys = a.key.compare(b.key); keys != 0)
            return keys < 0;
        return ia < ib;
    });
    // A name the listing returned twice (renamed back while it ran) is
    // planned once, as it was met first, whatever it was the second time:
    // met twice as one kind, its copies are adjacent here; met as a folder
    // and as a file, the later of the two goes. The parent is not a child
    // and takes part in none of this.
    m_order.clear();
    m_order.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const PlannedChild& item = m_plan[order[i]];
        if (item.kind != 0 && i > 0 && m_plan[order[i - 1]].kind == item.kind && m_plan[order[i - 1]].key == item.key)
            continue;
        m_order.push_back(order[i]);
    }
    std::unordered_map<std::string_view, std::uint32_t> folders;
    for (const std::uint32_t at : m_order)
        if (m_plan[at].kind == 1)
            folders.emplace(m_plan[at].key, at);
    if (folders.empty())
        return;
    std::vector<std::uint32_t> later;
    for (const std::uint32_t at : m_order) {
        if (m_plan[at].kind != 2)
            continue;
        const auto folder = folders.find(m_plan[at].key);
        if (folder != folders.end())
            later.push_back(std::max(folder->second, at));
    }
    if (later.empty())
        return;
    std::sort(later.begin(), later.end());
    std::erase_if(m_order, [&](std::uint32_t at) { return std::binary_search(later.begin(), later.end(), at); });
}

std::optional<IconExplorerScanOutcome> FolderScan::Deliver()
{
    IconExplorerScanDiagnostic failure;
    if (!m_root->Revalidate(failure))
        return Fail(failure);
    if (Cancelled())
        return Finish(OutcomeState::Cancelled, Collected());
    const std::string& folder = m_root->Source().resolvedPath;
    IconExplorerScanBatch batch = MakeScanBatch(m_root->Source(), std::move(m_pending));
    m_pending.clear();
    m_pending.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(m_batchSize, 4096)));
    if (Cancelled())
        return Finish(OutcomeState::Cancelled, {});
    if (!m_consumer)
        return Fail(ScanDiagnostic(Code::ScanTaskFailed, folder, {}, SW_TEXT("scan batch consumer is not available")));
    bool goOn = false;
    try {
        goOn = m_consumer(batch);
    } catch (const std::exception& error) {
        return Fail(ScanDiagnostic(Code::ScanTaskFailed, folder, {}, error.what()));
    } catch (...) {
        return Fail(ScanDiagnostic(Code::ScanTaskFailed, folder, {},
                                   SW_TEXT("scan batch consumer threw an unknown exception")));
    }
    if (!goOn || Cancelled())
        return Finish(OutcomeState::Cancelled, {});
    return std::nullopt;
}

IconExplorerScanOutcome FolderScan::Run()
{
    if (Cancelled())
        return Finish(OutcomeState::Cancelled, {});
    IconExplorerScanDiagnostic refusal;
    m_root = PinnedScanRoot::Acquire(m_request.source, refusal);
    if (!m_root)
        return Fail(refusal);
    if (Cancelled())
        return Finish(OutcomeState::Cancelled, {});
    IconExplorerScanDiagnostic failure;
    if (!m_root->Revalidate(failure))
        return Fail(failure);
    const IconExplorerSource& source = m_root->Source();
    const IconExplorerEntryResult parent = MakeExplorerParentEntry(source, source.generation);
    if (parent.state == IconExplorerEntryState::Accepted && parent.entry)
        Plan(0, std::string(), parent.entry->id.key, parent.entry->id.path);
    if (std::optional<IconExplorerScanOutcome> end = ListChildren())
        return *end;
    PlanInOrder();
    m_pending.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(m_batchSize, 4096)));
    for (const std::uint32_t at : m_order) {
        const PlannedChild& item = m_plan[at];
        if (Cancelled())
            return Finish(OutcomeState::Cancelled, Collected());
        IconExplorerEntryResult built;
        if (item.kind == 0) {
            built = MakeExplorerParentEntry(source, source.generation);
        } else if (item.kind == 1) {
            built = MakeExplorerFolderEntry(source, item.path, source.generation);
            if (built.state == IconExplorerEntryState::Accepted && built.identityError)
                Collect(ScanDiagnostic(Code::EntryUnavailable, item.path, built.identityError,
                                       SW_TEXT("entry metadata unavailable")));
        } else {
            built = m_root->ReadSvgFileEntry(item.path, item.name);
        }
        if (built.state == IconExplorerEntryState::Accepted && built.entry) {
            m_pending.push_back(std::move(*built.entry));
        } else if (built.diagnostic.code == static_cast<std::uint32_t>(Code::PinnedRootChanged)) {
            return Fail(built.diagnostic);
        } else {
            Collect(built.diagnostic);
        }
        if (Cancelled())
            return Finish(OutcomeState::Cancelled, Collected());
        if (m_pending.size() >= m_batchSize)
            if (std::optional<IconExplorerScanOutcome> end = Deliver())
                return *end;
    }
    if (!m_pending.empty())
        if (std::optional<IconExplorerScanOutcome> end = Deliver())
            return *end;
    std::vector<IconExplorerScanDiagnostic> collected = Collected();
    if (Cancelled())
        return Finish(OutcomeState::Cancelled, collected);
    if (!m_root->Revalidate(failure))
        return Fail(failure);
    if (Cancelled())
        return Finish(OutcomeState::Cancelled, collected);
    return Finish(OutcomeState::Completed, collected);
}

}  // namespace

bool IsSvgFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name == "..")
        return false;
    const std::string extension = name.substr(dot);
    if (extension.size() != 4)
        return false;
    return FoldExplorerName(extension) == ".svg";
}

IconExplorerScanOutcome IconExplorerFolderScanner::Scan(const IconExplorerScanRequest& request,
                                                        const std::atomic<bool>& cancel, const Consumer& consumer) const
{
    FolderScan scan(request, cancel, consumer);
    return scan.Run();
}

}  // namespace sw

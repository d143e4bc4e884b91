// The path checks of the export engine. A path is trusted only after every
// component has been proved a plain folder (or, last, a plain file) and no
// symbolic link; files are frozen as snapshots and output folders by their
// (st_dev, st_ino) identity, which the engine can hold open while it writes.
// Every check returns false with one English reason and never throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch/engine/export/ExportRecords.h"
#include "platform/FileIo.h"

namespace sw {

struct DiskBaseline;

// The path as UTF-8 with forward slashes.
std::string ToGenericUtf8(const std::filesystem::path& path);
// The comparison key of a path. POSIX names differ by letter case, so the key
// is the generic text itself.
std::string PathKey(const std::filesystem::path& path);
// POSIX paths carry no extended-length prefix: the path unchanged.
std::filesystem::path StripExtendedPrefix(const std::filesystem::path& path);

// One portable file-name component (no reserved device names, no separators
// or wildcards, no trailing dot or space).
bool IsSafeFileNameComponent(const std::string& component);
// A memory source's name: 5..160 bytes of [A-Za-z0-9._-] ending ".svg".
bool IsPortableSvgBasename(const std::string& name);

bool ValidateExportPath(const std::filesystem::path& path, bool expectFolder, std::string& message);

// While one lives (in any thread), the folders on the way to a job's files
// are proved once: a folder that ValidateExportPath found a plain folder
// reached without a link is not queried again, and ResolveExportPath
// resolves each folder once and looks only at the last name. Nothing else
// is taken on trust: the files themselves are looked at each time, their
// snapshots compare identities, and the commit checks the folders it
// writes into through the handles it holds, so a folder swapped for a link
// after its proof is still refused there. The proofs go with the last scope.
class ExportFolderProofScope {
public:
    ExportFolderProofScope();
    ~ExportFolderProofScope();
    ExportFolderProofScope(const ExportFolderProofScope&) = delete;
    ExportFolderProofScope& operator=(const ExportFolderProofScope&) = delete;
};

// std::filesystem::canonical (or weakly_canonical) of the path, with the
// folder resolved once per proof scope; outside a scope, the library's.
std::filesystem::path ResolveExportPath(const std::filesystem::path& path, bool weakly, std::error_code& error);
// ValidateExportPath of a file path, then ResolveExportPath of it, with its
// last name looked at once; `resolved` and `error` are set when it is valid.
// `missing`, when given, tells whether a name on the way is missing.
bool ValidateAndResolveExportPath(const std::filesystem::path& path, bool weakly, std::string& message,
                                  std::filesystem::path& resolved, std::error_code& error, bool* missing = nullptr);
// ValidateExportPath's verdict on the last component of a file path, for a
// name inside a held folder whose own chain the caller has proved: one
// status query instead of a walk from the root, with the same reasons.
bool ValidateExportNameIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::string& message);

// The snapshot of a file read with its disk state: identity, write time,
// size and SHA-256 of the bytes read.
IconExplorerExportFileSnapshot SnapshotOf(const DiskBaseline& baseline);
bool CaptureFileSnapshot(const std::filesystem::path& path, IconExplorerExportFileSnapshot& snapshot,
                         std::string* bytes, std::string& message, bool allowMissing, std::uint64_t byteLimit);

// Output folders held open for one run: each descriptor was reached without
// following a link, and every write below goes relative to it.
struct RetainedFolder {
    std::filesystem::path path;
    swplatform::ScopedFileHandle handle;
    swplatform::FileIdentity identity;
};
using RetainedFolders = std::vector<RetainedFolder>;

bool CaptureFolderIdentity(const std::filesystem::path& path, IconExplorerExportFolderIdentity& identity,
                           std::string& message, RetainedFolders* retain);
bool CollectFolderIdentities(IconExplorerExportPlan& plan, std::string& message);
bool RecheckFolderIdentities(RetainedFolders* retain, const std::vector<IconExplorerExportFolderIdentity>& identities,
                             std::string& message);
void ReleaseRetainedFolder(RetainedFolders& retained, const std::filesystem::path& path);

bool IsStrictAncestor(const std::filesystem::path& folder, const std::filesystem::path& path);
// The keys of the held folders whose handles still show the identity their
// holder recorded (one look at each handle).
using HeldFolderKeys = std::set<std::string>;
HeldFolderKeys ProveHeldFolders(const std::vector<IconExplorerHeldFolder>& held);
// Whether `path` is a plain name directly inside one of `held`: then it is
// its own resolution and its holder found it a plain file.
bool IsHeldFile(const HeldFolderKeys& held, const std::filesystem::path& path);

bool MatchesGrantedInputs(const std::vector<std::filesystem::path>& inputs,
                          const std::vector<std::filesystem::path>& granted, std::string& message, bool weakly,
                          const HeldFolderKeys* held = nullptr);
// The same verdict and message, with the granted paths checked and resolved
// ahead on up to `workers` threads.
bool MatchesGrantedInputs(const std::vector<std::filesystem::path>& inputs,
                          const std::vector<std::filesystem::path>& granted, std::string& message, bool weakly,
                          unsigned workers, const HeldFolderKeys* held = nullptr);
bool IsSameFileAsOptional(const std::filesystem::path& path, const std::optional<std::filesystem::path>& other);
bool IsEditorDocumentPath(const std::filesystem::path& path, const IconExplorerExportContext& context);

}  // namespace sw

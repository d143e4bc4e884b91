// Before the Explorer copies, duplicates or groups SVG files it plans: the
// destination folder is resolved, repeated sources are dropped, and every
// source gets a destination that is free on disk and unique in the plan.
// The plan records, the snapshot of one source file and the search for free
// copy names and staging names live here; the copy executor re-uses the
// destination resolution and the staging search while it works.
// Interface thread only; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/operations/ExplorerDragPayload.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"

namespace sw {

struct IconExplorerCopyPlanEntry {
    IconExplorerDragSourceSnapshot source;
    std::string destination;
    std::string destinationKey;
};

struct IconExplorerCopyPlan {
    IconExplorerFileOperationStatus status = IconExplorerFileOperationStatus::FilesystemFailure;
    std::uint32_t duplicate = 0;  // 1: copies beside their originals
    std::string destinationFolder;
    std::string destinationFolderKey;
    std::vector<IconExplorerCopyPlanEntry> entries;
    std::uint64_t requestedCount = 0;
    std::uint64_t plannedCount = 0;
    std::uint64_t skippedCount = 0;
    std::error_code error;
    // Set (status InvalidName) when a file is refused by its name or its
    // copy's: nothing is planned.
    IconExplorerNameRefusal refusal;
};

inline constexpr std::uint64_t kExplorerCopyNameCandidates = 1000000;
inline constexpr int kExplorerStagingCandidates = 64;

using IconExplorerExistsStep = std::function<bool(const std::string& path, std::error_code& error)>;
using IconExplorerTemporaryPathStep = std::function<std::string(const std::string& folder)>;

// A valid SVG name, its key and its identity read from the disk.
bool CaptureExplorerSourceSnapshot(const std::string& path, IconExplorerDragSourceSnapshot& snapshot,
                                   std::error_code& error);
// The file the snapshot names is still there, under the same key, with the
// same size, time and (when it had one) device and inode.
bool VerifyExplorerSourceSnapshot(const IconExplorerDragSourceSnapshot& snapshot, std::error_code& error);
// An absolute folder, links in its existing part resolved, that is a folder
// now (a link, a file or nothing there: false, the error zero when the query
// itself worked).
bool ResolveExplorerDestinationFolder(const std::string& folder, std::string& resolved, std::string& key,
                                      std::error_code& error);
// star.svg (when keepOriginalName), star-copy.svg, star-copy-2.svg, ...: the
// first that is neither reserved nor on disk; its key joins `reserved`.
bool FindUniqueCopyDestination(const std::string& folder, const std::string& sourceName, bool keepOriginalName,
                               std::set<std::string>& reserved, const IconExplorerExistsStep& exists,
                               std::string& destination, std::string& destinationKey, std::error_code& error);
// A free temporary name in the folder outside both avoid sets and the
// staging keys given so far (its key joins them); at most 64 candidates.
bool FindExplorerStagingPath(const std::string& folder, const std::set<std::string>& avoid,
                             const std::set<std::string>& moreAvoid, std::set<std::string>& stagingKeys,
                             const IconExplorerExistsStep& exists, const IconExplorerTemporaryPathStep& temporaryPath,
                             std::string& staging, std::error_code& error);

IconExplorerCopyPlan PlanExplorerCopy(std::uint32_t duplicate, const std::string& destinationFolder,
                                      std::vector<IconExplorerDragSourceSnapshot> snapshots,
                                      std::uint64_t requestedCount, std::uint64_t skippedCount, bool keepOriginalName,
                                      bool rejectDuplicates, const IconExplorerFileOperationHooks& hooks);
// Every file into an existing folder under its own name; a taken name stops
// the plan (no new names are made up).
IconExplorerCopyPlan PlanExplorerGroupCopy(const std::string& destinationFolder,
                                           std::vector<IconExplorerDragSourceSnapshot> snapshots,
                                           const std::string& expectedDestinationKey,
                                           const IconExplorerFileOperationHooks& hooks);

}  // namespace sw

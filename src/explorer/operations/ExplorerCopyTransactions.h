// Paste, duplicate and every other road that puts copies of SVG files into a
// folder: one plan fixes the sources (each with its snapshot) and the free
// destination names before anything is written; the executor stages a copy
// of every file under a temporary name, verifies the copies, re-checks the
// sources and destinations, and only then renames the copies into place. A
// failure removes what was made, newest first, and never touches a source.
// Interface thread only, one transaction at a time (the caller's guard).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/operations/ExplorerCopyPlans.h"
#include "explorer/operations/ExplorerOperationJournal.h"

namespace sw {

struct IconExplorerRollbackFailure {
    std::uint32_t committed = 0;  // 1: a destination already in place; 0: a staged copy
    std::string path;
    std::error_code error;
};

struct IconExplorerCopyMoveResult {
    IconExplorerFileOperationStatus status = IconExplorerFileOperationStatus::FilesystemFailure;
    IconExplorerCopyPlan plan;
    std::vector<std::string> stagedPaths;
    std::vector<IconExplorerRollbackFailure> rollbackFailures;
    std::uint64_t copiedCount = 0;
    std::uint64_t verifiedCount = 0;
    std::uint64_t committedCount = 0;
    std::uint64_t rolledBackCount = 0;
    // Copies at their destinations when the call ended: every committed one
    // on success, those a rollback could not remove otherwise.
    std::uint64_t destinationCount = 0;
    std::error_code error;
    std::error_code rollbackError;
    bool planOnly = false;
};

// Each path (links in it resolved) becomes a snapshot or is skipped; a file
// keeps its name where that is free, else takes the first free "-copy" name.
IconExplorerCopyPlan PlanExplorerPaste(const std::string& destinationFolder, const std::vector<std::string>& sources,
                                       const IconExplorerFileOperationHooks& hooks);
// "-copy" names beside the originals; the targets must share one folder view
// and still be what was listed.
IconExplorerCopyPlan PlanExplorerDuplicate(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                           const IconExplorerFileOperationHooks& hooks);
IconExplorerCopyPlan PlanExplorerDropCopy(const std::string& destinationFolder,
                                          std::vector<IconExplorerDragSourceSnapshot> snapshots, bool duplicate,
                                          bool keepOriginalName, const IconExplorerFileOperationHooks& hooks);

IconExplorerCopyMoveResult ExecuteExplorerCopyMove(const IconExplorerCopyPlan& plan,
                                                   const IconExplorerFileOperationHooks& hooks);

// A copy that is one part of a larger operation records its copies in that
// operation's journal instead of one of its own in the destination.
struct IconExplorerCopyJournal {
    IconExplorerOperationJournal* journal = nullptr;
    // Where the executor begins the journal when it is not begun yet; its
    // records then name the copies with the destination folder.
    std::string folder;
    IconExplorerJournalInfo info;
    // The operation's own records, after the copies'.
    std::vector<IconExplorerJournalItem> after;
    // The journal (marked) stays once the copies are in place: the caller
    // has more to do, and finishes it.
    bool keepAfterCommit = false;
};
IconExplorerCopyMoveResult ExecuteExplorerCopyMove(const IconExplorerCopyPlan& plan,
                                                   const IconExplorerFileOperationHooks& hooks,
                                                   const IconExplorerCopyJournal& outer);

IconExplorerCopyMoveResult PasteExplorerFiles(const std::string& destinationFolder,
                                              const std::vector<std::string>& sources, bool planOnly,
                                              const IconExplorerFileOperationHooks& hooks);
IconExplorerCopyMoveResult DuplicateExplorerFiles(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                                  bool planOnly, const IconExplorerFileOperationHooks& hooks);

}  // namespace sw

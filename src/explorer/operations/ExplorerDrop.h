// Files dropped on a folder of the Icon Explorer are duplicated, copied or
// moved there: the feedback while a drag hovers (no disk access), the plan
// made when the mouse is released (which files, which names, which names
// are taken), and its execution. A move on one volume is a run of no-replace
// renames, put back newest first on failure; across volumes it is a copy
// transaction, then the sources are removed, and a source is removed only
// after every copy is committed, so no file is ever lost.
// Interface thread only, one transaction at a time (the caller's guard).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerDragPayload.h"

namespace sw {

enum class IconExplorerDragModifier : std::uint8_t { None = 0, Ctrl = 1, Shift = 2, CtrlShift = 3 };
enum class IconExplorerDropOperation : std::uint8_t { None = 0, Duplicate = 1, Copy = 2, Move = 3 };
enum class IconExplorerConflictChoice : std::uint8_t { KeepBoth = 0, Skip = 1, Cancel = 2 };

enum class IconExplorerDropStatus : std::uint8_t {
    Ready = 0,
    NothingToDo = 1,
    Cancelled = 2,
    InvalidPayload = 3,
    TargetUnavailable = 4,
    SourceChanged = 5,
    OpenInEditor = 6,
    Failed = 7,
    ValidationFailed = 8,
    NotFullyUndone = 9,
};

struct IconExplorerDropFeedback {
    IconExplorerDropOperation operation = IconExplorerDropOperation::None;
    std::string folder;
    std::uint64_t itemCount = 0;
    bool accepted = false;
};

struct IconExplorerDropPlan {
    IconExplorerDropStatus status = IconExplorerDropStatus::InvalidPayload;
    IconExplorerDropOperation operation = IconExplorerDropOperation::None;
    IconExplorerDropTarget target;
    IconExplorerCopyPlan copyPlan;
    std::vector<IconExplorerDragItem> items;
    // Entries of copyPlan whose destination name is not the source's name.
    std::vector<std::uint64_t> conflicts;
    std::uint64_t skippedCount = 0;
    bool unsavedCopyNotice = false;
    std::string openPath;
    std::error_code error;
};

struct IconExplorerTransferFailure {
    std::string source;
    std::string destination;
    std::error_code error;
};

struct IconExplorerDropResult {
    IconExplorerDropStatus status = IconExplorerDropStatus::InvalidPayload;
    IconExplorerDropPlan plan;
    std::vector<std::string> destinations;
    std::vector<IconExplorerTransferFailure> failures;
    std::uint64_t destinationCount = 0;
    std::uint64_t movedCount = 0;
    std::uint64_t duplicatedCount = 0;
    std::uint64_t skippedCount = 0;
    std::error_code error;
    std::error_code rollbackError;
};

// The one mapping of a planner's or executor's status to a drop status.
IconExplorerDropStatus MapExplorerDropStatus(IconExplorerFileOperationStatus status);

IconExplorerDropFeedback ComputeExplorerDropFeedback(const IconExplorerDragPayload& payload,
                                                     const IconExplorerDropTarget& target,
                                                     IconExplorerDragModifier modifier);
IconExplorerDropPlan PlanExplorerDrop(const IconExplorerDragPayload& payload, const IconExplorerDropTarget& target,
                                      IconExplorerDragModifier modifier, IconExplorerConflictChoice choice,
                                      const IconExplorerDropHooks& hooks);
IconExplorerDropResult ExecuteExplorerDrop(const IconExplorerDropPlan& plan, const IconExplorerDropHooks& hooks);
// The target's folder, pinned again, is still the folder the page resolved.
bool IsExplorerDropTargetUnchanged(const IconExplorerDropTarget& target);

}  // namespace sw

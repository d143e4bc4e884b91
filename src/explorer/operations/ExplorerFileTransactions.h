// Create a folder, rename one item, delete one or many SVG files and give
// many SVG files numbered names, each as a transaction: every target is
// re-proved on disk just before the first change, multi-file work is staged
// under temporary names in the same folder, then committed; a failure undoes
// the done steps newest first and the status tells whether the undo held.
// Interface thread only, one transaction at a time (the caller's guard).
#pragma once

#include <string>
#include <vector>

#include "explorer/operations/ExplorerFileSteps.h"

namespace sw {

IconExplorerCreateFolderResult CreateExplorerFolder(const IconExplorerResolvedFolderMutationTarget& target,
                                                    const std::string& name,
                                                    const IconExplorerCreateFolderHooks& hooks);
IconExplorerFileOperationResult RenameExplorerItem(const IconExplorerResolvedFileOperationTarget& target,
                                                   const std::string& newName,
                                                   const IconExplorerFileOperationHooks& hooks);
// Lets an exception of a caller's step through.
IconExplorerFileOperationResult DeleteExplorerFile(const IconExplorerResolvedFileOperationTarget& target,
                                                   const IconExplorerFileOperationHooks& hooks);
IconExplorerDeleteFilesResult DeleteExplorerFiles(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                                  const IconExplorerFileOperationHooks& hooks);
IconExplorerBatchRenameResult BatchRenameExplorerFiles(
    const std::vector<IconExplorerResolvedFileOperationTarget>& targets, const IconExplorerBatchRenamePattern& pattern,
    const IconExplorerFileOperationHooks& hooks);

}  // namespace sw

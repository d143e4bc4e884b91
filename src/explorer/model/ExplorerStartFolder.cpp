/*
 * Tries candidate folders in turn through the caller's hooks and reports which one opened, which
 * was tried last and how many opens were attempted. A preferred absolute path goes first; when it
 * opens, the search ends before the documents folder is even asked for.
 */
#include "explorer/model/ExplorerStartFolder.h"

#include <vector>

namespace sw {

IconExplorerStartFolderChoice ChooseExplorerStartFolder(const IconExplorerRecentFolders& recentFolders,
                                                        const IconExplorerStartFolderHooks& hooks,
                                                        const std::optional<std::string>& preferred)
{
    IconExplorerStartFolderChoice choice;
    if (preferred && IsExplorerAbsolutePath(*preferred) && hooks.openFolder) {
        choice.lastTried = *preferred;
        ++choice.attempts;
        if (hooks.openFolder(*preferred)) {
            choice.chosen = *preferred;
            return choice;
        }
    }
    const std::string documents = hooks.documentsFolder ? hooks.documentsFolder() : std::string();
    for (const IconExplorerStartupCandidate& candidate : MakeExplorerStartupCandidates(recentFolders, documents)) {
        choice.lastTried = candidate.path;
        if (candidate.kind == 1) {
            // The existence test comes first, so createFolder runs only for a folder not found.
            // When neither succeeds the open is skipped, yet lastTried still names this candidate.
            const bool usable = (hooks.folderExists && hooks.folderExists(candidate.path)) ||
                                (hooks.createFolder && hooks.createFolder(candidate.path));
            if (!usable) {
                choice.defaultFolderUnavailable = true;
                continue;
            }
        }
        if (hooks.openFolder) {
            ++choice.attempts;
            if (hooks.openFolder(candidate.path)) {
                choice.chosen = candidate.path;
                break;
            }
        }
    }
    return choice;
}

}  // namespace sw

// Where the Icon Explorer starts when no folder is open yet: the folder
// that was current in the history, then the recent folders, then the
// default icons folder in the documents folder (made when missing), then
// the documents folder itself; the first that opens is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "explorer/model/ExplorerSavedFolders.h"

namespace sw {

// An empty member is not called.
struct IconExplorerStartFolderHooks {
    std::function<std::string()> documentsFolder;
    std::function<bool(const std::string&)> folderExists;
    // Makes the folder with its missing parents; true when it exists after.
    std::function<bool(const std::string&)> createFolder;
    std::function<bool(const std::string&)> openFolder;
};

struct IconExplorerStartFolderChoice {
    std::optional<std::string> chosen;
    std::optional<std::string> lastTried;
    std::uint64_t attempts = 0;
    // The default icons folder neither existed nor could be made.
    bool defaultFolderUnavailable = false;
};

IconExplorerStartFolderChoice ChooseExplorerStartFolder(const IconExplorerRecentFolders& recentFolders,
                                                        const IconExplorerStartFolderHooks& hooks,
                                                        const std::optional<std::string>& preferred);

}  // namespace sw

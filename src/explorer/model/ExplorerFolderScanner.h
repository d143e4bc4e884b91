// Lists one folder for the Icon Explorer: its parent, its sub-folders and
// its SVG files, in a fixed order, handed out in batches, then one outcome.
// The folder is pinned to the directory actually opened first and proven
// again before every batch and around every file it reads.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <system_error>

#include "explorer/model/ExplorerScanRecords.h"

namespace sw {

class IconExplorerFolderScanner {
public:
    // Receives each batch on the scanning thread; false stops the scan as
    // cancelled. A throwing consumer ends it as failed.
    using Consumer = std::function<bool(const IconExplorerScanBatch&)>;

    IconExplorerScanOutcome Scan(const IconExplorerScanRequest& request, const std::atomic<bool>& cancel,
                                 const Consumer& consumer) const;
};

// The last element's extension is ".svg" in any letter case; ".svg" alone
// has none, and ".svgz" or ".svg.bak" are other extensions.
bool IsSvgFileName(const std::string& path);

}  // namespace sw

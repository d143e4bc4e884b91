// What a folder scan is asked, what it hands out while it runs and how it
// ends, and the bounded collection of the problems it meets.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/model/ExplorerEntries.h"
#include "explorer/model/ExplorerSource.h"

namespace sw {

enum class IconExplorerScanDiagnosticCode : std::uint32_t {
    InvalidSource = 0,
    PathResolutionFailed = 1,
    OutsideSource = 2,
    NetworkSourceUnsupported = 3,
    SourceRootUnavailable = 4,
    EnumerationFailed = 5,
    EntryUnavailable = 6,
    SymlinkSkipped = 7,
    ReparsePointSkipped = 8,
    ScanTaskFailed = 9,
    PinnedRootChanged = 10,
};

struct IconExplorerScanRequest {
    IconExplorerSource source;
    // 0 is read as 128.
    std::uint64_t batchSize = 128;
};

struct IconExplorerScanBatch {
    std::uint64_t generation = 0;
    IconExplorerSourceToken token;
    std::string folderPath;
    std::string folderKey;
    std::optional<IconExplorerFolderIdentity> folderIdentity;
    std::vector<IconExplorerEntry> entries;
    // Always empty: diagnostics travel in the outcome.
    std::vector<IconExplorerScanDiagnostic> diagnostics;
};

enum class IconExplorerScanOutcomeState : std::uint32_t { Completed = 0, Cancelled = 1, Failed = 2 };

struct IconExplorerScanOutcome {
    std::uint64_t generation = 0;
    IconExplorerSourceToken token;
    std::string folderPath;
    std::string folderKey;
    std::optional<IconExplorerFolderIdentity> folderIdentity;
    IconExplorerScanOutcomeState state = IconExplorerScanOutcomeState::Failed;
    std::vector<IconExplorerScanDiagnostic> diagnostics;
};

inline constexpr std::size_t kExplorerScanMessageLimit = 512;
inline constexpr std::size_t kExplorerScanDiagnosticLimit = 256;
inline constexpr const char* kExplorerDiagnosticsSuppressed = "additional scan diagnostics suppressed";

// At most 512 bytes: a longer text keeps its first 498 bytes, moved back to
// a character boundary, and gains "...[truncated]".
std::string TruncateScanMessage(const std::string& message);

// The error's text when there is an error, else the literal; truncated.
IconExplorerScanDiagnostic MakeScanDiagnostic(IconExplorerScanDiagnosticCode code, const std::string& path,
                                              const std::error_code& error, const char* literal);

// The scan's collection of problems: ordered by the path's key, code and
// message, free of duplicates, never more than 256 once drained (255 and the
// marker after anything had to be dropped).
class ExplorerScanDiagnosticSet {
public:
    void Add(IconExplorerScanDiagnostic diagnostic);
    std::size_t Size() const { return m_items.size(); }
    std::vector<IconExplorerScanDiagnostic> Drain(const std::string& folder);

private:
    struct Item {
        std::string sortKey;
        IconExplorerScanDiagnostic diagnostic;
        bool operator<(const Item& other) const;
    };
    std::set<Item> m_items;
    bool m_overflowed = false;
};

// The end of a scan from the source it reached (pinned, or the request's
// own), its state and its diagnostics (collected once more).
IconExplorerScanOutcome FinishScan(const IconExplorerSource& source, IconExplorerScanOutcomeState state,
                                   const std::vector<IconExplorerScanDiagnostic>& diagnostics);
IconExplorerScanBatch MakeScanBatch(const IconExplorerSource& source, std::vector<IconExplorerEntry> entries);

}  // namespace sw

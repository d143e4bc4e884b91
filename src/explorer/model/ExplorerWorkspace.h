// The model of one browsed folder: its source, the generation and state of
// its scan, the entries found, the selection with its focus and the scan's
// problems. Scan batches and the outcome are applied by generation; a stale,
// late or malformed delivery changes nothing. Used only on the thread that
// made it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "explorer/model/ExplorerScanRecords.h"
#include "explorer/model/ExplorerSource.h"

namespace sw {

enum class IconExplorerWorkspaceState : std::int32_t { Idle = 0, Scanning = 1, Completed = 2, Cancelled = 3, Failed = 4 };

enum class IconExplorerApplyStatus : std::int32_t {
    Applied = 0,
    NoSource = 1,
    StaleGeneration = 2,
    SourceMismatch = 3,
    InvalidDelivery = 4,
    DuplicateEntry = 5,
    AlreadyFinished = 6,
};

struct IconExplorerApplyResult {
    IconExplorerApplyStatus status = IconExplorerApplyStatus::InvalidDelivery;
    std::uint64_t appliedEntries = 0;
    std::uint64_t addedDiagnostics = 0;
    bool finished = false;
};

struct IconExplorerSelection {
    std::vector<IconExplorerEntryId> ids;  // in id order
    std::optional<IconExplorerEntryId> focus;
};

class IconExplorerWorkspace {
public:
    IconExplorerWorkspace();

    // Throws std::logic_error off the thread that made the workspace.
    void RequireOwnerThread() const;

    std::optional<IconExplorerSource> Source() const;
    IconExplorerWorkspaceState ScanState() const;
    std::uint64_t Generation() const;
    std::vector<IconExplorerScanDiagnostic> Diagnostics() const;
    // In list order: "..", folders, SVG files, each by folded name.
    std::vector<IconExplorerEntry> Entries() const;
    IconExplorerSelection Selection() const;
    IconExplorerSelection SelectedSvgFiles() const;
    std::optional<IconExplorerEntry> LookupEntry(const IconExplorerEntryId& id) const;
    std::optional<IconExplorerEntry> FindEntry(const IconExplorerEntryId& id) const;
    bool IsSelected(const IconExplorerEntryId& id) const;
    std::size_t SelectedCount() const { return m_selection.size(); }
    // Changes with every change of the source, the entries or the selection:
    // no two different states of any workspace of the process share one, so
    // what was worked out from the workspace at one revision holds while the
    // revision stays.
    std::uint64_t Revision() const { return m_revision; }

    IconExplorerSource MakeRequestedSource(const std::string& folder, std::uint64_t generationHint);
    // Throws std::invalid_argument for a source that is not well formed or a
    // generation not newer than the last one begun.
    void BeginScan(const IconExplorerSource& source);
    void Reset();
    IconExplorerApplyResult ApplyBatch(const IconExplorerScanBatch& batch);
    IconExplorerApplyResult ApplyOutcome(const IconExplorerScanOutcome& outcome);
    bool AdoptRefresh(IconExplorerWorkspace& staging);
    bool AdoptNavigation(IconExplorerWorkspace& staging);

    bool SetSelection(const std::vector<IconExplorerEntryId>& ids, const std::optional<IconExplorerEntryId>& focus);
    bool SetFocus(const std::optional<IconExplorerEntryId>& focus);
    void ClearSelection();
    void AddToSelection(const IconExplorerEntryId& id);
    void RemoveFromSelection(const IconExplorerEntryId& id);

private:
    struct FolderReport {
        IconExplorerSourceToken token;
        const std::string* path;
        const std::string* key;
        const std::optional<IconExplorerFolderIdentity>* identity;
    };
    // The checks every delivery passes; the verified copy of the source in
    // `verified` when they pass.
    IconExplorerApplyStatus CheckDelivery(std::uint64_t generation, const FolderReport& report,
                                          const std::vector<IconExplorerScanDiagnostic>& diagnostics,
                                          std::optional<IconExplorerScanOutcomeState> outcomeState,
                                          IconExplorerSource& verified) const;
    void Exchange(IconExplorerWorkspace& other);
    void Touch();

    std::thread::id m_ownerThread;
    std::optional<IconExplorerSource> m_source;
    std::uint64_t m_generation = 0;
    std::uint64_t m_highestGeneration = 0;
    std::uint64_t m_lastBegunGeneration = 0;
    IconExplorerWorkspaceState m_state = IconExplorerWorkspaceState::Idle;
    std::map<IconExplorerEntryId, IconExplorerEntry> m_entries;
    std::map<std::pair<std::string, IconExplorerEntryId>, IconExplorerEntryId> m_order;
    std::set<IconExplorerEntryId> m_selection;
    std::optional<IconExplorerEntryId> m_focus;
    std::vector<IconExplorerScanDiagnostic> m_diagnostics;
    std::uint64_t m_revision = 0;
};

}  // namespace sw

// The model behind the Icon Explorer page: it opens and refreshes folders
// without flicker, follows changes on disk, keeps the filter and the
// selection, gets thumbnails and sub-folder counts for what is on screen from
// one background worker, and publishes one IconExplorerPresentation after
// every visible change. Selections turn into targets that are checked again
// against the model and the disk before anything changes.
//
// Callers may rely on: every operation but Shutdown, IsScanning,
// IsRefreshing, Presentation and NoteChangedPath throws std::logic_error
// ("IconExplorerController used outside its owner thread") off the thread
// that built the controller, before touching anything; Shutdown is silent
// there. The owner thread must run an event loop: results of the scan and
// worker threads, the folder monitor and the render pump arrive as its
// events. Publishing is synchronous, at most once per operation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "explorer/model/ExplorerEntries.h"
#include "explorer/model/ExplorerFolderMonitor.h"
#include "explorer/model/ExplorerScanTask.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/model/ExplorerThumbnailWorker.h"
#include "explorer/model/ExplorerThumbnails.h"

namespace sw {

enum class IconExplorerScanState : std::uint32_t {
    Idle = 0,
    Scanning = 1,
    Cancelling = 2,
    Completed = 3,
    Cancelled = 4,
    Failed = 5,
};
// "idle", "scanning", "cancelling", "completed", "cancelled", "failed".
const char* ExplorerScanStateText(IconExplorerScanState state);

struct IconExplorerThumbnailSlot {
    std::uint64_t index = 0;
    // 0 pending, 1 ready, 2 failed.
    std::uint8_t state = 0;
    std::shared_ptr<const IconExplorerThumbnailPixels> pixels;
};

struct IconExplorerFolderCount {
    std::uint64_t index = 0;
    IconExplorerSourceToken token;
    std::string path;
    std::string key;
    // 1 counted, 2 unavailable.
    std::uint8_t state = 0;
    std::uint64_t svgFileCount = 0;
    std::uint64_t entriesVisited = 0;
};

struct IconExplorerPresentation {
    IconExplorerScanState scanState = IconExplorerScanState::Idle;
    std::string folderPath;
    std::uint64_t generation = 0;
    std::vector<std::string> visibleSvgNames;
    std::vector<IconExplorerEntry> entries;
    std::vector<IconExplorerThumbnailSlot> thumbnails;
    std::vector<IconExplorerFolderCount> folderCounts;
    std::vector<IconExplorerScanDiagnostic> diagnostics;
    std::uint64_t acceptedBatches = 0;
    std::uint64_t acceptedOutcomes = 0;
    std::uint64_t rejectedDeliveries = 0;
    std::int64_t maxDeliveryLatency = 0;
    IconExplorerFolderMonitorDiagnostics monitorDiagnostics;
    IconExplorerThumbnailWorkerDiagnostics workerDiagnostics;
    IconExplorerThumbnailCacheDiagnostics cacheDiagnostics;
    std::uint64_t thumbnailsDelivered = 0;
    std::uint64_t thumbnailsStale = 0;
    std::uint64_t thumbnailsRendered = 0;
    std::uint64_t thumbnailsFailed = 0;
    std::uint64_t thumbnailsDropped = 0;
    std::uint64_t failedThumbnailSlots = 0;
    std::uint64_t gateQueuedCount = 0;
    std::uint64_t gateQueuedBytes = 0;
    std::uint64_t gatePeakQueuedCount = 0;
    std::uint64_t gatePeakQueuedBytes = 0;
    std::uint64_t thumbnailsDroppedTotal = 0;
    std::uint64_t renderQueueBytes = 0;
    std::uint64_t peakRenderQueueBytes = 0;
    std::int64_t maxThumbnailLatency = 0;
    std::string filterText;
    std::uint64_t revision = 0;
    std::uint64_t svgFileCount = 0;
    std::uint64_t visibleSvgFileCount = 0;
    std::uint64_t selectedSvgFileCount = 0;
    std::uint64_t hiddenSelectedSvgFileCount = 0;
    std::vector<IconExplorerEntryId> selectedIds;
    std::optional<IconExplorerEntryId> activeEntry;
    std::optional<IconExplorerEntryId> anchorEntry;
    std::optional<std::pair<IconExplorerEntryId, IconExplorerEntryId>> lastRename;
    std::vector<std::pair<IconExplorerEntryId, IconExplorerEntryId>> renamedEntries;
    std::optional<IconExplorerEntryId> revealEntry;
    std::uint64_t revealSerial = 0;
    std::uint64_t renameSerial = 0;
    std::thread::id ownerThreadId;
    std::thread::id lastDeliveryThreadId;
    bool scanIsRefresh = false;
    bool scanSettled = false;
};

// What a file operation tells a refresh about an entry whose path it changed.
struct IconExplorerKnownRename {
    IconExplorerEntryId previousId;
    std::string newKey;
};

struct IconExplorerThumbnailDemand {
    std::uint64_t visibleBegin = 0;
    std::uint64_t visibleEnd = 0;
    std::uint64_t prefetchBegin = 0;
    std::uint64_t prefetchEnd = 0;
    std::int32_t logicalSize = 0;
    std::int32_t pixelSize = 0;
    std::uint8_t background = 0;
    std::uint8_t theme = 0;
    friend bool operator==(const IconExplorerThumbnailDemand&, const IconExplorerThumbnailDemand&) = default;
};

enum class IconExplorerInteractionKind : std::uint8_t {
    PointerSelect = 0,
    KeyboardSelect = 1,
    SelectCurrent = 2,
    Clear = 3,
    SelectAll = 4,
    ContextSelect = 5,
    AccessibleSelect = 6,
};

// The accessibility selection flags, by the values accessibility clients
// send (the toolkit here has no accessibility classes to take them from).
inline constexpr std::uint8_t kExplorerAccTakeFocus = 1;
inline constexpr std::uint8_t kExplorerAccTakeSelection = 2;
inline constexpr std::uint8_t kExplorerAccExtendSelection = 4;
inline constexpr std::uint8_t kExplorerAccAddSelection = 8;
inline constexpr std::uint8_t kExplorerAccRemoveSelection = 16;

struct IconExplorerInteractionRequest {
    // An IconExplorerInteractionKind; values above 6 are refused.
    std::uint8_t kind = 0;
    std::optional<IconExplorerEntryId> entry;
    bool control = false;
    bool shift = false;
    std::uint8_t selectionFlags = 0;
};

struct IconExplorerResolvedFolderMutationTarget {
    std::uint64_t generation = 0;
    IconExplorerSource source;
};

struct IconExplorerResolvedFileOperationTarget {
    std::uint64_t generation = 0;
    IconExplorerSource source;
    IconExplorerEntry entry;
    std::optional<IconExplorerFolderIdentity> folderIdentity;
};

enum class IconExplorerActivationSource : std::uint8_t { Pointer = 0, Keyboard = 1, Accessibility = 2, Command = 3 };

struct IconExplorerActivationRequest {
    IconExplorerActivationSource source = IconExplorerActivationSource::Pointer;
    std::uint64_t generation = 0;
    IconExplorerEntryId entry;
    bool openInNewWindow = false;
};

struct IconExplorerResolvedActivation {
    IconExplorerActivationSource source = IconExplorerActivationSource::Pointer;
    std::uint64_t generation = 0;
    IconExplorerEntryId id;
    IconExplorerEntryKind kind = IconExplorerEntryKind::SvgFile;
    std::string path;
    std::string documentPath;
    std::string key;
};

class IconExplorerController {
public:
    using PresentationSink = std::function<void(const IconExplorerPresentation&)>;

    // `scanRunner` is what each folder scan runs on its thread; empty runs
    // the folder scanner.
    explicit IconExplorerController(PresentationSink sink, IconExplorerScanTask::ScanRunner scanRunner = {});
    ~IconExplorerController();
    IconExplorerController(const IconExplorerController&) = delete;
    IconExplorerController& operator=(const IconExplorerController&) = delete;

    void Shutdown();

    // The exceptions of an invalid folder (std::invalid_argument) pass.
    bool BeginFolder(const std::string& folderPath);
    bool BeginRefresh(std::vector<IconExplorerKnownRename> renames, std::vector<std::string> keysToSelect, bool reveal);
    bool Refresh(std::optional<IconExplorerKnownRename> rename = std::nullopt);
    bool RefreshAndSelect(std::vector<std::string> keysToSelect, bool reveal);
    void CancelScan();
    bool IsScanning() const;
    bool IsRefreshing() const;

    // Nested: the monitor restarts with the last resume.
    void SuspendFolderMonitor();
    void ResumeFolderMonitor();
    void NoteChangedPath(const std::string& path);

    const IconExplorerPresentation& Presentation() const;
    std::vector<IconExplorerEntry> Entries() const;
    void SetFilterText(std::string text);
    bool ApplyInteraction(const IconExplorerInteractionRequest& request);
    bool SelectPaths(const std::vector<std::string>& keys, const std::optional<std::string>& focusKey = std::nullopt);
    void ApplyThumbnailDemand(IconExplorerThumbnailDemand demand);

    std::optional<IconExplorerResolvedFolderMutationTarget> CurrentFolderTarget() const;
    bool IsCurrentFolderTarget(const IconExplorerResolvedFolderMutationTarget& target) const;
    std::optional<IconExplorerResolvedFileOperationTarget> CurrentFolderMutationTarget() const;
    std::vector<IconExplorerResolvedFileOperationTarget> ResolveVisibleFileTargets() const;
    std::vector<IconExplorerResolvedFileOperationTarget> ResolveSelectedFileTargets() const;
    // How many targets ResolveSelectedFileTargets gives, without copying them
    // (the question of every command's enabled state).
    std::size_t SelectedFileTargetCount() const;
    // The lists the two resolves above copy, held by the controller: valid
    // until the next change of the folder, its entries, the selection or the
    // filter (for the enabled state of commands, which asks on every update).
    const std::vector<IconExplorerResolvedFileOperationTarget>& SelectedFileTargets() const;
    const std::vector<IconExplorerResolvedFileOperationTarget>& VisibleSelectedFileTargets() const;
    // How many times the selected targets were worked out from the folder's
    // entries: once for each change of the folder or the selection, however
    // often they are asked for in between.
    std::uint64_t SelectedFileTargetResolutions() const;
    std::optional<IconExplorerResolvedFileOperationTarget> ResolveFileTargetByPath(const std::string& path) const;
    std::optional<IconExplorerResolvedFileOperationTarget> ResolveFolderTargetByPath(const std::string& path) const;
    bool IsFileTargetCurrent(const IconExplorerResolvedFileOperationTarget& target, bool requireSoleSelection) const;
    bool IsSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const;
    bool IsSoleVisibleSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const;
    bool VisibleSelectionMatches(const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const;
    bool SelectionMatches(const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const;
    bool VerifyFileTargetOnDisk(const IconExplorerResolvedFileOperationTarget& target) const;
    bool VerifyFileTargetsOnDisk(const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const;
    std::optional<IconExplorerResolvedActivation> ResolveActivation(const IconExplorerActivationRequest& request);
    bool IsActivationCurrent(const IconExplorerResolvedActivation& activation) const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace sw

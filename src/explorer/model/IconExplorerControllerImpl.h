// The controller's implementation object, shared by the files that make up
// the controller: its construction and presentation, navigation and scan
// deliveries, thumbnail and folder-count scheduling, the selection, and the
// resolution of targets. Not for use outside the controller.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "explorer/model/ExplorerDeliveryGates.h"
#include "explorer/model/ExplorerFolderMonitor.h"
#include "explorer/model/ExplorerFolderScanner.h"
#include "explorer/model/ExplorerScanTask.h"
#include "explorer/model/ExplorerThumbnailWorker.h"
#include "explorer/model/ExplorerThumbnails.h"
#include "explorer/model/ExplorerWorkspace.h"
#include "explorer/model/IconExplorerController.h"

namespace sw {

// Render queue limits: items, payload bytes, and one pump call's work.
inline constexpr std::size_t kExplorerRenderQueueItems = 256;
// 16777216 is 16 * 1024 * 1024, so 256 queued items reach both limits together at an average
// payload of 65536 bytes. With larger payloads the byte total is reached first, with smaller ones
// the item count.
inline constexpr std::uint64_t kExplorerRenderQueueBytes = 16777216;
inline constexpr int kExplorerPumpRenders = 8;
inline constexpr int kExplorerPumpMilliseconds = 8;
// Positions around the visible range whose thumbnails are asked for.
inline constexpr std::uint64_t kExplorerPrefetchLimit = 256;
inline constexpr std::uint64_t kExplorerScanBatchSize = 256;

// Two lists matter to nearly everything here. The workspace holds the folder's entries, the
// selection and the generation they belong to; the presentation holds the entries the page shows,
// in page order. Ids lead from one to the other, and an id can be in the workspace while the page
// does not show it.
class IconExplorerController::Impl {
public:
    Impl(PresentationSink sink, IconExplorerScanTask::ScanRunner scanRunner);
    ~Impl();
    // Declaring the copy operations also keeps the compiler from generating move operations, so an
    // Impl stays at one address for its whole life.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The entry points for selection and targets call this before they read any state. Small
    // helpers such as VisiblePosition, AddRange and ListedEntryMatch do not, and rely on their
    // caller having done so.
    void RequireOwner() const;
    // The result is a reference to the live member, not a snapshot, so what a caller sees through
    // it changes with the next update.
    const IconExplorerPresentation& Presentation() const { return presentation; }
    void Publish();
    void SyncScanState();
    void RebuildVisibleEntries();
    // Runs after a change to the workspace's selection and before Publish. The selection code
    // leaves both out when a request is refused.
    void SyncSelection();
    void RebindFolderMonitor();

    // Navigation, refresh, shutdown.
    bool BeginFolder(const std::string& folderPath);
    bool BeginRefresh(std::vector<IconExplorerKnownRename> renames, std::vector<std::string> keysToSelect, bool reveal);
    void CancelScan();
    void Shutdown();
    void OnScanDelivery(IconExplorerScanDelivery delivery);
    void OnFolderChanged(std::uint64_t generation, const std::string& folderKey, std::vector<std::string> keys);
    void StopScanTask();
    bool CommitRefresh();
    std::optional<IconExplorerEntryId> MapEntryAfterRefresh(const IconExplorerEntryId& id) const;
    void StartScanTask(const IconExplorerSource& source);

    // Thumbnails and folder counts.
    void ApplyThumbnailDemand(IconExplorerThumbnailDemand demand);
    void ScheduleThumbnails();
    void ScheduleFolderCount();
    void OnThumbnailPrepared(IconExplorerThumbnailPrepared item);
    bool PumpRenderQueue();
    bool RenderNextThumbnail();
    bool IsThumbnailCurrent(const IconExplorerThumbnailPrepared& item) const;
    void OnFolderCountPrepared(IconExplorerFolderCountPrepared item);
    void SetThumbnailSlot(std::uint64_t position, std::uint8_t state,
                          std::shared_ptr<const IconExplorerThumbnailPixels> pixels);
    void UpdateThumbnailStatistics();
    void ResetThumbnailWork(bool clearFailures);
    void DiscardThumbnailWork();
    bool MaySendThumbnailRequests() const;

    // Selection.
    bool ApplyInteraction(const IconExplorerInteractionRequest& request);
    bool SelectPaths(const std::vector<std::string>& keys, const std::optional<std::string>& focusKey);
    void SetFilterText(std::string text);
    std::optional<std::size_t> VisiblePosition(const IconExplorerEntryId& id) const;
    std::optional<IconExplorerEntryId> NearestSelected(std::size_t position,
                                                       const std::vector<IconExplorerEntryId>& sortedIds) const;
    bool ClickEntry(const IconExplorerEntryId& id, IconExplorerInteractionKind kind, bool control, bool shift);
    bool ToggleEntry(const IconExplorerEntryId& id);
    bool SelectRange(const IconExplorerEntryId& id, bool add);
    IconExplorerEntryId RangeAnchor(const IconExplorerEntryId& id);
    bool ApplyAccessibleSelection(const IconExplorerEntryId& id, std::uint8_t flags);
    bool AddRange(const std::vector<IconExplorerEntryId>& ids);
    bool DeselectRange(const std::vector<IconExplorerEntryId>& ids, std::size_t position);

    // Monitor suspension.
    void SuspendFolderMonitor();
    void ResumeFolderMonitor();
    void NoteChangedPath(const std::string& path);

    // Targets.
    bool ModelGuard() const;
    bool CurrentPinnedFolder() const;
    std::optional<IconExplorerResolvedFolderMutationTarget> CurrentFolderTarget() const;
    bool IsCurrentFolderTarget(const IconExplorerResolvedFolderMutationTarget& target) const;
    std::optional<IconExplorerResolvedFileOperationTarget> CurrentFolderMutationTarget() const;
    std::optional<IconExplorerResolvedFileOperationTarget> ResolveEntryTarget(const IconExplorerEntry& entry) const;
    std::vector<IconExplorerResolvedFileOperationTarget> ResolveFileTargets(bool visibleOnly) const;
    // The selected files' targets (all of the selection, shown or not): worked
    // out again only once the workspace changed, since every update of the
    // window's commands asks for them.
    const std::vector<IconExplorerResolvedFileOperationTarget>& SelectedFileTargets() const;
    // The same for the selected files the page shows, kept while the shown
    // entries stay too.
    const std::vector<IconExplorerResolvedFileOperationTarget>& VisibleSelectedFileTargets() const;
    std::optional<IconExplorerResolvedFileOperationTarget> ResolveFileTargetByPath(const std::string& path) const;
    std::optional<IconExplorerResolvedFileOperationTarget> ResolveFolderTargetByPath(const std::string& path) const;
    std::optional<IconExplorerEntry> ListedEntryMatch(const IconExplorerResolvedFileOperationTarget& target) const;
    bool TargetGenerationOk(const IconExplorerResolvedFileOperationTarget& target) const;
    // With requireSoleSelection the whole selection must be this one id, so another selected entry
    // makes the answer false even when the page does not show it.
    bool IsFileTargetCurrent(const IconExplorerResolvedFileOperationTarget& target, bool requireSoleSelection) const;
    bool IsSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const;
    bool IsSoleVisibleSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const;
    bool SelectionMatchesList(const std::vector<IconExplorerResolvedFileOperationTarget>& targets, bool visibleOnly) const;
    bool VerifyFileTargetOnDisk(const IconExplorerResolvedFileOperationTarget& target) const;
    std::optional<IconExplorerResolvedActivation> ResolveActivation(const IconExplorerActivationRequest& request);
    bool IsActivationCurrent(const IconExplorerResolvedActivation& activation) const;

    struct RenderParameters {
        std::int32_t logicalSize = 0;
        std::int32_t pixelSize = 0;
        std::uint8_t background = 0;
        std::uint8_t theme = 0;
        // The defaulted comparison takes in every member, so a field added to this struct becomes
        // part of the equality without further work.
        friend bool operator==(const RenderParameters&, const RenderParameters&) = default;
    };

    PresentationSink onPresentation;
    IconExplorerScanTask::ScanRunner scanRunner;
    std::thread::id ownerThreadId;
    // Its Revision() is the key of the target memos below. A selection or entry change that left
    // the revision as it was would leave SelectedFileTargets returning the earlier targets.
    IconExplorerWorkspace workspace;
    // The order of its entries decides what a range covers, which selected entry is nearest and in
    // which order the visible targets come. Its revision is the second key of the visible memo.
    IconExplorerPresentation presentation;
    std::shared_ptr<IconExplorerDeliveryGate> scanGate;
    std::unique_ptr<IconExplorerFolderMonitor> folderMonitor;
    std::uint64_t monitorSuspendDepth = 0;
    // Being non-null has a meaning of its own: while a task is held, ModelGuard fails, SelectPaths
    // refuses and the target lists come back empty. Code that ends a scan must reset the pointer
    // for targets to be available again.
    std::unique_ptr<IconExplorerScanTask> scanTask;
    std::shared_ptr<IconExplorerThumbnailDeliveryGate> thumbnailGate;
    std::shared_ptr<IconExplorerFolderCountDeliveryGate> folderCountGate;
    std::unique_ptr<IconExplorerThumbnailWorker> thumbnailWorker;
    std::thread::id rasterOwnerThreadId;
    IconExplorerThumbnailCache thumbnailCache;
    std::deque<IconExplorerThumbnailPrepared> renderQueue;
    std::uint64_t renderQueueBytes = 0;
    std::uint64_t peakRenderQueueBytes = 0;
    std::uint64_t droppedThumbnails = 0;
    // The clock that ends one pump call's work (the steady clock when empty);
    // tests put their own in, so that what a call does is not the machine's
    // pace.
    std::function<std::chrono::steady_clock::time_point()> pumpClock;
    IconExplorerThumbnailDemand demand;
    bool demandActive = false;
    RenderParameters renderParameters;
    bool hasRenderParameters = false;
    std::map<std::uint64_t, IconExplorerThumbnailKey> thumbnailCandidates;
    std::set<IconExplorerThumbnailKey> failedThumbnails;
    // The fixed end of a range selection. It can name an entry the page no longer shows, so it has
    // to pass VisiblePosition before it is used as a position.
    std::optional<IconExplorerEntryId> anchor;
    IconExplorerWorkspace refreshWorkspace;
    IconExplorerWorkspace navigationWorkspace;
    std::vector<IconExplorerKnownRename> pendingRenames;
    std::vector<std::string> pendingSelectKeys;
    std::set<std::string> changedKeys;
    bool revealSelection = false;
    std::uint64_t highestGeneration = 0;
    std::uint64_t renderRevision = 1;
    // The targets together with the workspace revision they were worked out at; they count as
    // current while that number equals workspace.Revision().
    struct SelectedTargetsMemo {
        std::uint64_t workspaceRevision = 0;
        std::vector<IconExplorerResolvedFileOperationTarget> targets;
    };
    // Mutable because const getters fill it. Those getters return a reference into the memo, so
    // the list a caller holds is replaced when a later call finds a new revision.
    mutable std::optional<SelectedTargetsMemo> selectedTargets;
    mutable std::optional<SelectedTargetsMemo> visibleSelectedTargets;
    // Set together with visibleSelectedTargets, since the memo struct has room for the workspace
    // revision alone.
    mutable std::uint64_t visibleSelectedTargetsRevision = 0;  // of the presentation
    // Counts the times a list was worked out, not the times it was asked for, and both memos share
    // it: one first request to each getter adds 2, and repeating them unchanged adds nothing.
    mutable std::uint64_t selectedTargetResolutions = 0;
    std::uint64_t thumbnailGeneration = 0;
    std::uint64_t folderCountGeneration = 0;
    bool cancelRequested = false;
    // Makes SelectPaths refuse. ResolveActivation does not look at it, so entries can still be
    // opened while it is set.
    bool refreshing = false;
    // Makes SelectPaths, ResolveActivation and IsActivationCurrent refuse. ApplyInteraction does
    // not test it.
    bool navigating = false;
    // Once set, interactions, selection by key, activations and targets are all turned down,
    // through ModelGuard or a test of their own.
    bool closed = false;
    // Used by CommitRefresh and MapEntryAfterRefresh while a refresh commits.
    std::map<IconExplorerEntryId, std::string> commitRenameMap;
    std::map<std::string, IconExplorerEntryId> commitKeyMap;
};

}  // namespace sw

/*
 * Drives folder browsing on one owner thread and hands each new state to a sink as a presentation.
 * Scan tasks post batches and an outcome through a gate to OnScanDelivery, which applies them to
 * one of three workspaces: the live one, one for a refresh or one for navigation. The latter two
 * let the finished listing stay on show until a complete new one can be swapped in. Folder monitor
 * reports lead to refreshes by the same route. The public class forwards to Impl, which holds all
 * the state.
 */
#include "explorer/model/IconExplorerController.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerControllerImpl.h"

namespace sw {

namespace {

constexpr const char* kControllerThreadMessage = "IconExplorerController used outside its owner thread";

// Cancelling has no counterpart in the workspace; CancelScan writes it into the presentation
// itself. The default covers Failed and any value outside the enum.
IconExplorerScanState PresentedStateOf(IconExplorerWorkspaceState state)
{
    switch (state) {
    case IconExplorerWorkspaceState::Idle:
        return IconExplorerScanState::Idle;
    case IconExplorerWorkspaceState::Scanning:
        return IconExplorerScanState::Scanning;
    case IconExplorerWorkspaceState::Completed:
        return IconExplorerScanState::Completed;
    case IconExplorerWorkspaceState::Cancelled:
        return IconExplorerScanState::Cancelled;
    default:
        return IconExplorerScanState::Failed;
    }
}

// The filter: the folded needle anywhere in the folded display name.
bool PassesExplorerFilter(const IconExplorerEntry& entry, const std::string& needle)
{
    // The needle must arrive folded, as RebuildVisibleEntries does once per rebuild. The parent
    // folder passes under any filter, so the way up stays in the list.
    if (needle.empty() || entry.kind == IconExplorerEntryKind::ParentFolder)
        return true;
    return FoldExplorerName(entry.displayName).find(needle) != std::string::npos;
}

}  // namespace

const char* ExplorerScanStateText(IconExplorerScanState state)
{
    switch (state) {
    case IconExplorerScanState::Idle:
        return "idle";
    case IconExplorerScanState::Scanning:
        return "scanning";
    case IconExplorerScanState::Cancelling:
        return "cancelling";
    case IconExplorerScanState::Completed:
        return "completed";
    case IconExplorerScanState::Cancelled:
        return "cancelled";
    case IconExplorerScanState::Failed:
        return "failed";
    }
    // Reached only by a value outside the enum, which the switch does not catch.
    return "failed";
}

// Builds the gates before the worker, whose callbacks need weak pointers to them. The gate and
// monitor callbacks hold this, so the object must stay at its address until Shutdown has taken
// them down.
IconExplorerController::Impl::Impl(PresentationSink sink, IconExplorerScanTask::ScanRunner runner)
    : onPresentation(std::move(sink)), scanRunner(std::move(runner)), ownerThreadId(std::this_thread::get_id()),
      rasterOwnerThreadId(std::this_thread::get_id())
{
    presentation.ownerThreadId = ownerThreadId;
    scanGate = std::make_shared<IconExplorerDeliveryGate>(
        [this](IconExplorerScanDelivery delivery) { OnScanDelivery(std::move(delivery)); });
    folderMonitor = std::make_unique<IconExplorerFolderMonitor>(
        [this](std::uint64_t generation, const std::string& key, std::vector<std::string> keys) {
            OnFolderChanged(generation, key, std::move(keys));
        });
    thumbnailGate = std::make_shared<IconExplorerThumbnailDeliveryGate>(
        [this](IconExplorerThumbnailPrepared item) { OnThumbnailPrepared(std::move(item)); },
        [this] { return PumpRenderQueue(); });
    folderCountGate = std::make_shared<IconExplorerFolderCountDeliveryGate>(
        [this](IconExplorerFolderCountPrepared item) { OnFolderCountPrepared(std::move(item)); });
    // The worker's callbacks never hold a gate: a post after the gate went
    // is a silent drop.
    std::weak_ptr<IconExplorerThumbnailDeliveryGate> weakThumbnails = thumbnailGate;
    std::weak_ptr<IconExplorerFolderCountDeliveryGate> weakCounts = folderCountGate;
    thumbnailWorker = std::make_unique<IconExplorerThumbnailWorker>(
        [weakThumbnails](IconExplorerThumbnailPrepared item) {
            if (const auto gate = weakThumbnails.lock())
                gate->Post(std::move(item));
        },
        [weakCounts](IconExplorerFolderCountPrepared item) {
            if (const auto gate = weakCounts.lock())
                gate->Post(std::move(item));
        });
    presentation.cacheDiagnostics = thumbnailCache.Diagnostics();
    // This calls the sink while the outer controller is still being built and m_impl is not yet
    // set. A sink must therefore work from the presentation it is given and not call back into the
    // controller on this first call.
    Publish();
}

// After a Shutdown on the owner thread, the call here returns at once and the pointers below are
// already null.
IconExplorerController::Impl::~Impl()
{
    Shutdown();
    // Off the owner thread Shutdown did nothing: stop what runs before the
    // members holding the callbacks' targets go.
    if (thumbnailWorker) {
        // A destructor is noexcept by default, so an exception leaving it would end the process;
        // it is swallowed here.
        try {
            thumbnailWorker->Stop();
        } catch (...) {
        }
    }
    scanTask.reset();
}

void IconExplorerController::Impl::RequireOwner() const
{
    if (std::this_thread::get_id() != ownerThreadId)
        throw std::logic_error(kControllerThreadMessage);
}

// Runs the sink synchronously, so the sink may call back into the controller before this returns.
// Callers finish their own changes first, and OnScanDelivery checks afterwards whether thumbnail
// work has moved on.
void IconExplorerController::Impl::Publish()
{
    if (closed || !onPresentation)
        return;
    onPresentation(presentation);
}

// Copies generation, diagnostics and state from the live workspace only. A failed refresh or
// navigation must not end with this call: the live workspace still says Completed and would hide
// the failure.
void IconExplorerController::Impl::SyncScanState()
{
    presentation.generation = workspace.Generation();
    presentation.diagnostics = workspace.Diagnostics();
    presentation.scanState = PresentedStateOf(workspace.ScanState());
}

// Rebuilds the shown list and its counts from the whole live listing. With "..", one folder and
// three SVG files, and a filter that matches just one file, svgFileCount is 3, visibleSvgFileCount
// is 1 and two entries are shown.
void IconExplorerController::Impl::RebuildVisibleEntries()
{
    std::vector<IconExplorerEntry> listing = workspace.Entries();
    const std::string needle = presentation.filterText.empty() ? std::string() : FoldExplorerName(presentation.filterText);
    presentation.svgFileCount = 0;
    presentation.entries.clear();
    presentation.visibleSvgNames.clear();
    presentation.visibleSvgFileCount = 0;
    for (IconExplorerEntry& entry : listing) {
        // Counted before the filter, so the total does not depend on the filter text.
        if (entry.kind == IconExplorerEntryKind::SvgFile)
            ++presentation.svgFileCount;
        if (!PassesExplorerFilter(entry, needle))
            continue;
        if (entry.kind == IconExplorerEntryKind::SvgFile) {
            ++presentation.visibleSvgFileCount;
            // The name has to be copied before the entry is moved into the list below.
            presentation.visibleSvgNames.push_back(entry.displayName);
        }
        presentation.entries.push_back(std::move(entry));
    }
    ++presentation.revision;
    // Comes last, because it counts selected files among the entries just rebuilt.
    SyncSelection();
}

// Copies the selection and works out how many selected files the filter hides: with 5 selected and
// 2 of them shown, 3 are hidden. The binary search needs files.ids in id order, as
// SelectedSvgFiles returns them.
void IconExplorerController::Impl::SyncSelection()
{
    const IconExplorerSelection selection = workspace.Selection();
    const IconExplorerSelection files = workspace.SelectedSvgFiles();
    presentation.selectedIds = selection.ids;
    presentation.activeEntry = selection.focus;
    presentation.anchorEntry = anchor;
    presentation.selectedSvgFileCount = files.ids.size();
    std::uint64_t shown = 0;
    for (const IconExplorerEntry& entry : presentation.entries)
        if (entry.kind == IconExplorerEntryKind::SvgFile &&
            std::binary_search(files.ids.begin(), files.ids.end(), entry.id))
            ++shown;
    // Capping the shown count keeps the unsigned subtraction from wrapping.
    presentation.hiddenSelectedSvgFileCount = presentation.selectedSvgFileCount - std::min(shown, presentation.selectedSvgFileCount);
}

// Watches the live folder only once its listing is complete. In any other state the monitor is
// stopped, since there is no finished listing for a change to refresh.
void IconExplorerController::Impl::RebindFolderMonitor()
{
    if (!folderMonitor)
        return;
    const std::optional<IconExplorerSource> source = workspace.Source();
    if (source && source->IsResolved() && workspace.ScanState() == IconExplorerWorkspaceState::Completed)
        folderMonitor->Start(source->resolvedPath, source->resolvedKey);
    else
        folderMonitor->Stop();
    presentation.monitorDiagnostics = folderMonitor->Diagnostics();
}

// The task's callback holds the gate weakly, so a delivery posted after Shutdown is dropped.
// scanTask is set before Start runs; callers catch an exception and reset it, or IsScanning would
// stay true.
void IconExplorerController::Impl::StartScanTask(const IconExplorerSource& source)
{
    std::weak_ptr<IconExplorerDeliveryGate> weakGate = scanGate;
    IconExplorerScanRequest request{source, kExplorerScanBatchSize};
    scanTask = std::make_unique<IconExplorerScanTask>(
        std::move(request),
        [weakGate](IconExplorerScanDelivery delivery) {
            if (const auto gate = weakGate.lock())
                gate->Post(std::move(delivery));
        },
        scanRunner);
    scanTask->Start();
}

// If a completed listing is on show, the new folder is scanned in navigationWorkspace and the old
// listing stays until the outcome; otherwise the scan fills the live workspace directly. True
// means that the scan was started, not that the folder exists; a missing folder shows up later in
// the outcome.
bool IconExplorerController::Impl::BeginFolder(const std::string& folderPath)
{
    RequireOwner();
    if (closed)
        return false;
    const std::string filter = presentation.filterText;
    const std::uint64_t revision = presentation.revision;
    const std::optional<IconExplorerSource> liveSource = workspace.Source();
    const bool completedShown = liveSource && workspace.ScanState() == IconExplorerWorkspaceState::Completed;
    ResetThumbnailWork(!completedShown);
    // Must come before the workspaces and flags are reset. It ends the old task and drops its
    // queued deliveries, which OnScanDelivery would otherwise direct by the new flags.
    StopScanTask();
    refreshWorkspace.Reset();
    refreshing = false;
    navigationWorkspace.Reset();
    navigating = false;
    pendingRenames.clear();
    pendingSelectKeys.clear();
    revealSelection = false;
    changedKeys.clear();

    IconExplorerWorkspace& target = completedShown ? navigationWorkspace : workspace;
    // highestGeneration spans all three workspaces: with a live generation of 4, the navigation
    // request gets 5. navigationWorkspace was just reset and has no source, so navigating draws a
    // new token even for the folder already shown.
    const IconExplorerSource request = target.MakeRequestedSource(folderPath, highestGeneration);
    highestGeneration = std::max(highestGeneration, request.generation);
    target.BeginScan(request);
    navigating = completedShown;
    if (completedShown) {
        // The old listing stays, so only the figures that describe a single scan are cleared.
        presentation.acceptedBatches = 0;
        presentation.acceptedOutcomes = 0;
        presentation.rejectedDeliveries = 0;
        presentation.maxDeliveryLatency = 0;
        presentation.lastDeliveryThreadId = {};
    } else {
        // Everything about the old listing goes; the owner thread, the filter and the cache and
        // worker figures are carried over. The revision goes on from the old value, as a restart
        // at 0 could repeat a number already used for other entries.
        IconExplorerPresentation fresh;
        fresh.ownerThreadId = presentation.ownerThreadId;
        fresh.folderPath = request.normalizedPath;
        fresh.generation = request.generation;
        fresh.filterText = filter;
        fresh.revision = revision + 1;
        fresh.cacheDiagnostics = thumbnailCache.Diagnostics();
        if (thumbnailWorker)
            fresh.workerDiagnostics = thumbnailWorker->Diagnostics();
        presentation = std::move(fresh);
        SyncSelection();
    }
    presentation.scanState = IconExplorerScanState::Scanning;
    presentation.scanIsRefresh = false;
    presentation.scanSettled = false;
    Publish();

    try {
        StartScanTask(request);
    } catch (...) {
        // A task that would not start is closed like a failed scan: a Failed outcome is made up
        // and sent through ApplyOutcome, so the workspace does not stay in Scanning.
        scanTask.reset();
        const IconExplorerScanDiagnostic diagnostic = MakeScanTaskFailureDiagnostic(folderPath);
        const IconExplorerSource source = target.Source().value_or(request);
        const IconExplorerApplyResult applied =
            target.ApplyOutcome(FinishScan(source, IconExplorerScanOutcomeState::Failed, {diagnostic}));
        if (applied.status == IconExplorerApplyStatus::Applied) {
            presentation.scanSettled = true;
            if (navigating) {
                // Copied first, because Reset clears the diagnostics. The live workspace is not
                // touched, so the old listing stays on show beside the failure.
                const std::vector<IconExplorerScanDiagnostic> copy = navigationWorkspace.Diagnostics();
                navigationWorkspace.Reset();
                navigating = false;
                presentation.scanState = IconExplorerScanState::Failed;
                presentation.diagnostics = copy;
            } else {
                SyncScanState();
            }
        }
        Publish();
        return false;
    }
    return true;
}

// Scans the live folder again into refreshWorkspace while the current listing stays. The renames
// and keys are kept until CommitRefresh, which uses them to carry the selection over. It returns
// false when closed, when no resolved folder is shown, when the arguments are refused or when the
// task does not start.
bool IconExplorerController::Impl::BeginRefresh(std::vector<IconExplorerKnownRename> renames,
                                                std::vector<std::string> keysToSelect, bool reveal)
{
    RequireOwner();
    workspace.RequireOwnerThread();
    if (closed)
        return false;
    const std::optional<IconExplorerSource> live = workspace.Source();
    if (!live || !live->IsResolved())
        return false;
    std::set<IconExplorerEntryId> previous;
    std::set<std::string> newKeys;
    // Each old id and each new key may occur once: renaming both a and b to c is refused at the
    // second c. This check and the one on the keys come before the running scan is stopped, so
    // refused arguments disturb nothing.
    for (const IconExplorerKnownRename& rename : renames) {
        if (rename.previousId.token.number == 0 || rename.previousId.path.empty() || rename.previousId.key.empty() ||
            rename.newKey.empty() || !previous.insert(rename.previousId).second || !newKeys.insert(rename.newKey).second)
            return false;
    }
    std::set<std::string> selectKeys;
    for (const std::string& key : keysToSelect)
        if (key.empty() || !selectKeys.insert(key).second)
            return false;

    StopScanTask();
    refreshWorkspace.Reset();
    refreshing = true;
    pendingRenames = std::move(renames);
    pendingSelectKeys = std::move(keysToSelect);
    revealSelection = reveal;
    const std::uint64_t g = std::max(workspace.Generation(), highestGeneration);
    highestGeneration = g;
    // Undoes the pending refresh on both early ways out. Left behind, refreshing would send later
    // deliveries to refreshWorkspace, and old renames would be applied to the next refresh.
    auto abandon = [&] {
        refreshing = false;
        pendingRenames.clear();
        pendingSelectKeys.clear();
        changedKeys.clear();
        revealSelection = false;
    };
    // The request takes the next number, which would wrap to 0 here and count as older than every
    // scan before it.
    if (g == std::numeric_limits<std::uint64_t>::max()) {
        abandon();
        return false;
    }
    highestGeneration = g + 1;
    // The live token is reused so that unchanged entries can be found again by their ids and
    // AdoptRefresh sees the same source.
    IconExplorerSource request = MakeExplorerSource(live->resolvedPath, g + 1, live->token);
    request.originToken = live->token;
    request.originKey = live->resolvedKey;
    refreshWorkspace.BeginScan(request);
    presentation.scanIsRefresh = true;
    presentation.scanSettled = false;
    presentation.scanState = IconExplorerScanState::Scanning;
    Publish();
    try {
        StartScanTask(request);
    } catch (...) {
        scanTask.reset();
        const IconExplorerScanDiagnostic diagnostic = MakeScanTaskFailureDiagnostic(live->resolvedPath);
        const IconExplorerSource source = refreshWorkspace.Source().value_or(request);
        (void)refreshWorkspace.ApplyOutcome(FinishScan(source, IconExplorerScanOutcomeState::Failed, {diagnostic}));
        presentation.scanState = IconExplorerScanState::Failed;
        // Read before refreshWorkspace is reset, which empties them. The live workspace keeps its
        // completed listing.
        presentation.diagnostics = refreshWorkspace.Diagnostics();
        presentation.scanSettled = true;
        refreshWorkspace.Reset();
        abandon();
        Publish();
        return false;
    }
    return true;
}

// Cancels, waits for the task and then empties the gate, in that order: after Join the task posts
// nothing more, so the discard catches everything. Discarding first could leave a late delivery in
// the queue for the next scan.
void IconExplorerController::Impl::StopScanTask()
{
    if (scanTask) {
        scanTask->Cancel();
        scanTask->Join();
        scanTask.reset();
    }
    if (scanGate)
        scanGate->DiscardPending();
    // The request belonged to the task just ended. Left set, it would have the next scan's batches
    // rejected.
    cancelRequested = false;
}

// Only asks the task to stop. The state is Cancelling until the outcome reaches OnScanDelivery,
// and a second call in that time does nothing because the state is no longer Scanning.
void IconExplorerController::Impl::CancelScan()
{
    RequireOwner();
    if (closed || !scanTask || presentation.scanState != IconExplorerScanState::Scanning)
        return;
    scanTask->Cancel();
    cancelRequested = true;
    presentation.scanState = IconExplorerScanState::Cancelling;
    // During a refresh or a navigation the finished listing is still on show, so its thumbnail
    // work goes on.
    if (!refreshing && !navigating)
        ResetThumbnailWork(false);
    Publish();
}

// Sends a delivery to the workspace of the scan under way; refresh takes precedence over
// navigation, and navigation over live. A delivery that is not accepted is only counted, without a
// publish.
void IconExplorerController::Impl::OnScanDelivery(IconExplorerScanDelivery delivery)
{
    RequireOwner();
    if (closed)
        return;
    const auto latency = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                               delivery.postedAt)
                             .count();
    presentation.maxDeliveryLatency = std::max<std::int64_t>(presentation.maxDeliveryLatency, latency);
    presentation.lastDeliveryThreadId = delivery.threadId;
    enum class Target { Live, Refresh, Navigation };
    const Target which = refreshing ? Target::Refresh : navigating ? Target::Navigation : Target::Live;
    IconExplorerWorkspace& target =
        which == Target::Refresh ? refreshWorkspace : which == Target::Navigation ? navigationWorkspace : workspace;

    if (auto* batch = std::get_if<IconExplorerScanBatch>(&delivery.payload)) {
        // Once a cancel is requested, batches are refused before ApplyBatch is tried, so the
        // listing stops growing at once although the task may still be posting.
        if (cancelRequested || batch->generation != target.Generation() ||
            target.ApplyBatch(*batch).status != IconExplorerApplyStatus::Applied) {
            ++presentation.rejectedDeliveries;
            return;
        }
        ++presentation.acceptedBatches;
        // Batches of the live scan are shown as they arrive. Those of a refresh or navigation
        // gather unseen until the outcome.
        if (which == Target::Live) {
            DiscardThumbnailWork();
            RebuildVisibleEntries();
            SyncScanState();
            Publish();
        }
        return;
    }
    auto* received = std::get_if<IconExplorerScanOutcome>(&delivery.payload);
    if (!received) {
        ++presentation.rejectedDeliveries;
        return;
    }
    if (received->generation != target.Generation()) {
        ++presentation.rejectedDeliveries;
        return;
    }
    // A copy, because a requested cancel may rewrite its state and diagnostics below.
    IconExplorerScanOutcome outcome = *received;
    if (cancelRequested && outcome.state != IconExplorerScanOutcomeState::Cancelled) {
        // Whatever the thread reported, the user asked the scan to stop.
        outcome.state = IconExplorerScanOutcomeState::Cancelled;
        // A failure reported by a task that was told to stop is not news to the user; other
        // diagnostics are kept.
        std::erase_if(outcome.diagnostics, [](const IconExplorerScanDiagnostic& diagnostic) {
            return diagnostic.code == static_cast<std::uint32_t>(IconExplorerScanDiagnosticCode::ScanTaskFailed);
        });
    }
    if (target.ApplyOutcome(outcome).status != IconExplorerApplyStatus::Applied) {
        ++presentation.rejectedDeliveries;
        return;
    }
    ++presentation.acceptedOutcomes;
    // Released before anything is published, so that IsScanning is already false when the sink
    // runs and a folder change can start a refresh again.
    if (scanTask) {
        scanTask->Join();
        scanTask.reset();
    }
    cancelRequested = false;

    auto dropRefresh = [&] {
        refreshWorkspace.Reset();
        refreshing = false;
        pendingRenames.clear();
        pendingSelectKeys.clear();
        changedKeys.clear();
        revealSelection = false;
    };
    if (which == Target::Refresh) {
        if (outcome.state == IconExplorerScanOutcomeState::Completed) {
            if (CommitRefresh()) {
                // A monitor that still watches is left alone. It is bound again only if it has
                // stopped and has either nothing pending or no folder, so that pending changes are
                // not lost by a restart.
                if (folderMonitor && !folderMonitor->Diagnostics().watching &&
                    (!folderMonitor->Pending() || folderMonitor->FolderKey().empty()))
                    RebindFolderMonitor();
            } else {
                presentation.scanState = IconExplorerScanState::Failed;
                dropRefresh();
            }
        } else {
            // State and diagnostics are read before dropRefresh, which puts the workspace back to
            // Idle and empties it.
            presentation.scanState = PresentedStateOf(refreshWorkspace.ScanState());
            presentation.diagnostics = refreshWorkspace.Diagnostics();
            dropRefresh();
            presentation.scanSettled = true;
        }
        if (folderMonitor)
            presentation.monitorDiagnostics = folderMonitor->Diagnostics();
        Publish();
        return;
    }
    if (which == Target::Navigation) {
        if (outcome.state == IconExplorerScanOutcomeState::Completed && workspace.AdoptNavigation(navigationWorkspace)) {
            // After the swap this workspace holds the folder just left, and Reset lets go of it.
            navigationWorkspace.Reset();
            navigating = false;
            // The anchor names an entry of the folder just left and means nothing in the new
            // listing.
            anchor.reset();
            DiscardThumbnailWork();
            RebuildVisibleEntries();
            SyncScanState();
            if (const std::optional<IconExplorerSource> source = workspace.Source())
                presentation.folderPath = source->normalizedPath;
            presentation.scanIsRefresh = false;
            presentation.scanSettled = true;
            RebindFolderMonitor();
        } else {
            const IconExplorerScanState state = PresentedStateOf(navigationWorkspace.ScanState());
            // Taken along with the state before Reset. The entries and the live workspace are left
            // as they were, so the user stays in the old folder and sees why the new one did not
            // open.
            const std::vector<IconExplorerScanDiagnostic> copy = navigationWorkspace.Diagnostics();
            navigationWorkspace.Reset();
            navigating = false;
            presentation.scanState = state;
            presentation.diagnostics = copy;
            presentation.scanSettled = true;
            if (folderMonitor)
                presentation.monitorDiagnostics = folderMonitor->Diagnostics();
        }
        Publish();
        return;
    }
    presentation.scanSettled = true;
    SyncScanState();
    const bool completed = outcome.state == IconExplorerScanOutcomeState::Completed;
    if (completed)
        RebindFolderMonitor();
    // The sink may itself start thumbnail work during Publish. If the generation has moved by
    // then, scheduling again here would repeat that work.
    const std::uint64_t before = thumbnailGeneration;
    Publish();
    if (completed && thumbnailGeneration == before)
        ScheduleThumbnails();
}

// Finds what an old id has become, using the two maps CommitRefresh fills, so it is of use only
// during a commit. If a.svg was renamed to b.svg, its id leads to b's key and that to b's new id.
// If the new key is not listed, the old id is tried as it stands; an entry that is gone gives
// nothing.
std::optional<IconExplorerEntryId> IconExplorerController::Impl::MapEntryAfterRefresh(const IconExplorerEntryId& id) const
{
    if (const auto rename = commitRenameMap.find(id); rename != commitRenameMap.end())
        if (const auto listed = commitKeyMap.find(rename->second); listed != commitKeyMap.end())
            return listed->second;
    if (refreshWorkspace.LookupEntry(id))
        return id;
    return std::nullopt;
}

// Puts the selection into refreshWorkspace first and then swaps the workspaces, so listing and
// selection change in one step. Without keys to select, the old selection is mapped over and
// vanished entries drop out; with keys, those replace it.
bool IconExplorerController::Impl::CommitRefresh()
{
    commitRenameMap.clear();
    commitKeyMap.clear();
    // BeginRefresh has refused repeated ids and keys, so no emplace here loses a rename.
    for (const IconExplorerKnownRename& rename : pendingRenames)
        commitRenameMap.emplace(rename.previousId, rename.newKey);
    for (const IconExplorerEntry& entry : refreshWorkspace.Entries())
        commitKeyMap.emplace(entry.id.key, entry.id);
    const IconExplorerSelection selection = workspace.Selection();
    std::vector<IconExplorerEntryId> ids;
    std::optional<IconExplorerEntryId> focus;
    if (pendingSelectKeys.empty()) {
        for (const IconExplorerEntryId& id : selection.ids)
            if (std::optional<IconExplorerEntryId> mapped = MapEntryAfterRefresh(id))
                ids.push_back(std::move(*mapped));
        if (selection.focus)
            focus = MapEntryAfterRefresh(*selection.focus);
    } else {
        for (const std::string& key : pendingSelectKeys) {
            const auto found = commitKeyMap.find(key);
            // A key that is not listed is passed over, for instance when the file was deleted
            // again before the scan reached it.
            if (found == commitKeyMap.end())
                continue;
            const std::optional<IconExplorerEntry> entry = refreshWorkspace.LookupEntry(found->second);
            if (entry && entry->kind != IconExplorerEntryKind::ParentFolder)
                ids.push_back(found->second);
        }
        // The first key found gets the focus, so the order of the caller's keys matters. If none
        // was found, the selection ends up empty.
        if (!ids.empty())
            focus = ids.front();
    }
    const bool selected = refreshWorkspace.SetSelection(ids, focus);
    if (!selected) {
        commitRenameMap.clear();
        commitKeyMap.clear();
        return false;
    }
    // Collected while the maps are still filled. Only ids that really changed are kept, so a
    // rename that did not take effect is not reported.
    std::vector<std::pair<IconExplorerEntryId, IconExplorerEntryId>> moved;
    for (const IconExplorerKnownRename& rename : pendingRenames) {
        const std::optional<IconExplorerEntryId> mapped = MapEntryAfterRefresh(rename.previousId);
        if (mapped && !(*mapped == rename.previousId))
            moved.emplace_back(rename.previousId, *mapped);
    }
    if (!pendingSelectKeys.empty()) {
        anchor = focus;
        if (revealSelection && focus) {
            presentation.revealEntry = focus;
            // The serial lets a viewer notice a request to reveal the same entry a second time,
            // when revealEntry itself has not changed.
            ++presentation.revealSerial;
        }
    } else if (anchor) {
        anchor = MapEntryAfterRefresh(*anchor);
    }
    commitRenameMap.clear();
    commitKeyMap.clear();
    if (!workspace.AdoptRefresh(refreshWorkspace))
        return false;
    if (!changedKeys.empty())
        thumbnailCache.EraseFiles(changedKeys);
    changedKeys.clear();
    // The swap left the previous listing in here.
    refreshWorkspace.Reset();
    refreshing = false;
    pendingRenames.clear();
    pendingSelectKeys.clear();
    revealSelection = false;
    DiscardThumbnailWork();
    RebuildVisibleEntries();
    SyncScanState();
    presentation.scanIsRefresh = false;
    // Only the first moved entry is given here; the whole list goes into renamedEntries. With no
    // rename both are empty, though renameSerial still rises with every commit.
    presentation.lastRename = moved.empty() ? std::nullopt : std::optional(moved.front());
    presentation.renamedEntries = std::move(moved);
    ++presentation.renameSerial;
    presentation.scanSettled = true;
    return true;
}

// Turns a monitor report into a refresh of the live folder. Reports from an earlier watch or for
// another folder are ignored, recognised by generation and key.
void IconExplorerController::Impl::OnFolderChanged(std::uint64_t generation, const std::string& folderKey,
                                                   std::vector<std::string> keys)
{
    RequireOwner();
    if (closed || !folderMonitor || generation != folderMonitor->Generation()) {
        if (folderMonitor)
            presentation.monitorDiagnostics = folderMonitor->Diagnostics();
        return;
    }
    const std::optional<IconExplorerSource> source = workspace.Source();
    if (!source || !source->IsResolved() || folderKey != source->resolvedKey) {
        presentation.monitorDiagnostics = folderMonitor->Diagnostics();
        return;
    }
    // Keys add up over several reports while a scan is running. CommitRefresh later erases their
    // thumbnails in one go.
    changedKeys.insert(keys.begin(), keys.end());
    if (scanTask || refreshing) {
        // The running scan may already have listed the old state: look
        // again once it has ended.
        folderMonitor->ScheduleFlush();
        presentation.monitorDiagnostics = folderMonitor->Diagnostics();
        return;
    }
    folderMonitor->NoteRefreshStarted();
    presentation.monitorDiagnostics = folderMonitor->Diagnostics();
    // If no refresh starts, there will be no commit to use up the keys, so they are dropped here.
    if (!BeginRefresh({}, {}, false))
        changedKeys.clear();
}

// Runs once and only on the owner thread. It first silences the sink and marks the controller
// closed, so nothing is published while parts are taken down. Each source of deliveries is stopped
// before its gate is closed and emptied; the other way round, work could still be posted to a gate
// already cleared.
void IconExplorerController::Impl::Shutdown()
{
    if (std::this_thread::get_id() != ownerThreadId || closed)
        return;
    closed = true;
    onPresentation = nullptr;
    if (folderMonitor) {
        folderMonitor->Stop();
        folderMonitor.reset();
    }
    ResetThumbnailWork(true);
    if (thumbnailWorker) {
        thumbnailWorker->Stop();
        thumbnailWorker.reset();
    }
    if (folderCountGate) {
        folderCountGate->Close();
        folderCountGate->DiscardPending();
        folderCountGate.reset();
    }
    if (thumbnailGate) {
        thumbnailGate->Close();
        thumbnailGate->DiscardPending();
        thumbnailGate.reset();
    }
    thumbnailCache.Clear();
    StopScanTask();
    if (scanGate) {
        scanGate->Close();
        scanGate->DiscardPending();
        scanGate.reset();
    }
}

// Calls nest: only the first suspends and only the matching last resume lets go, so two
// overlapping file operations do not wake the monitor under each other.
void IconExplorerController::Impl::SuspendFolderMonitor()
{
    RequireOwner();
    if (closed || !folderMonitor)
        return;
    if (monitorSuspendDepth++ == 0)
        folderMonitor->Suspend();
}

void IconExplorerController::Impl::ResumeFolderMonitor()
{
    RequireOwner();
    // A resume without a suspend is ignored, so the depth does not go below zero and later pairs
    // still match.
    if (closed || !folderMonitor || monitorSuspendDepth == 0)
        return;
    if (--monitorSuspendDepth == 0)
        folderMonitor->Resume();
}

void IconExplorerController::Impl::NoteChangedPath(const std::string& path)
{
    if (closed || !folderMonitor)
        return;
    folderMonitor->NoteChangedPath(path);
    // Stored but not published; the sink sees these figures with the next Publish.
    presentation.monitorDiagnostics = folderMonitor->Diagnostics();
}

// Filters the listing already held, with no new scan. The selection is kept, and SyncSelection
// counts the selected files the filter now hides. An unchanged text returns early and so causes no
// redraw.
void IconExplorerController::Impl::SetFilterText(std::string text)
{
    RequireOwner();
    if (closed || text == presentation.filterText)
        return;
    presentation.filterText = std::move(text);
    DiscardThumbnailWork();
    RebuildVisibleEntries();
    Publish();
}

// The public face: forwarding only.

IconExplorerController::IconExplorerController(PresentationSink sink, IconExplorerScanTask::ScanRunner scanRunner)
    : m_impl(std::make_unique<Impl>(std::move(sink), std::move(scanRunner)))
{
}

// Shuts down while m_impl is still set, so any callback that runs during the teardown finds a
// whole object. An earlier Shutdown by the caller makes this one do nothing.
IconExplorerController::~IconExplorerController()
{
    Shutdown();
}

void IconExplorerController::Shutdown()
{
    m_impl->Shutdown();
}

bool IconExplorerController::BeginFolder(const std::string& folderPath)
{
    return m_impl->BeginFolder(folderPath);
}

bool IconExplorerController::BeginRefresh(std::vector<IconExplorerKnownRename> renames,
                                          std::vector<std::string> keysToSelect, bool reveal)
{
    return m_impl->BeginRefresh(std::move(renames), std::move(keysToSelect), reveal);
}

// Keeps the selection, as no keys are passed. The optional rename lets a selected entry stay
// selected under its new name.
bool IconExplorerController::Refresh(std::optional<IconExplorerKnownRename> rename)
{
    std::vector<IconExplorerKnownRename> renames;
    if (rename)
        renames.push_back(std::move(*rename));
    return m_impl->BeginRefresh(std::move(renames), {}, false);
}

// Replaces the selection with the given keys once the refresh is committed. An empty list acts
// like a plain refresh and keeps the old selection.
bool IconExplorerController::RefreshAndSelect(std::vector<std::string> keysToSelect, bool reveal)
{
    return m_impl->BeginRefresh({}, std::move(keysToSelect), reveal);
}

void IconExplorerController::CancelScan()
{
    m_impl->CancelScan();
}

// True for a scan of any kind, also after CancelScan, until its outcome has been taken in.
bool IconExplorerController::IsScanning() const
{
    return m_impl->scanTask != nullptr;
}

bool IconExplorerController::IsRefreshing() const
{
    return m_impl->refreshing;
}

void IconExplorerController::SuspendFolderMonitor()
{
    m_impl->SuspendFolderMonitor();
}

void IconExplorerController::ResumeFolderMonitor()
{
    m_impl->ResumeFolderMonitor();
}

void IconExplorerController::NoteChangedPath(const std::string& path)
{
    m_impl->NoteChangedPath(path);
}

const IconExplorerPresentation& IconExplorerController::Presentation() const
{
    return m_impl->Presentation();
}

// The whole live listing without the filter, unlike the entries of the presentation. During a
// refresh or navigation it is still the old one.
std::vector<IconExplorerEntry> IconExplorerController::Entries() const
{
    m_impl->RequireOwner();
    return m_impl->workspace.Entries();
}

void IconExplorerController::SetFilterText(std::string text)
{
    m_impl->SetFilterText(std::move(text));
}

bool IconExplorerController::ApplyInteraction(const IconExplorerInteractionRequest& request)
{
    return m_impl->ApplyInteraction(request);
}

bool IconExplorerController::SelectPaths(const std::vector<std::string>& keys, const std::optional<std::string>& focusKey)
{
    return m_impl->SelectPaths(keys, focusKey);
}

void IconExplorerController::ApplyThumbnailDemand(IconExplorerThumbnailDemand demand)
{
    m_impl->ApplyThumbnailDemand(demand);
}

std::optional<IconExplorerResolvedFolderMutationTarget> IconExplorerController::CurrentFolderTarget() const
{
    return m_impl->CurrentFolderTarget();
}

bool IconExplorerController::IsCurrentFolderTarget(const IconExplorerResolvedFolderMutationTarget& target) const
{
    return m_impl->IsCurrentFolderTarget(target);
}

std::optional<IconExplorerResolvedFileOperationTarget> IconExplorerController::CurrentFolderMutationTarget() const
{
    return m_impl->CurrentFolderMutationTarget();
}

std::vector<IconExplorerResolvedFileOperationTarget> IconExplorerController::ResolveVisibleFileTargets() const
{
    return m_impl->VisibleSelectedFileTargets();
}

// Returns a copy, which later selection changes cannot alter; SelectedFileTargets gives a
// reference to the list Impl holds.
std::vector<IconExplorerResolvedFileOperationTarget> IconExplorerController::ResolveSelectedFileTargets() const
{
    return m_impl->SelectedFileTargets();
}

std::size_t IconExplorerController::SelectedFileTargetCount() const { return m_impl->SelectedFileTargets().size(); }

const std::vector<IconExplorerResolvedFileOperationTarget>& IconExplorerController::SelectedFileTargets() const
{
    return m_impl->SelectedFileTargets();
}

const std::vector<IconExplorerResolvedFileOperationTarget>& IconExplorerController::VisibleSelectedFileTargets() const
{
    return m_impl->VisibleSelectedFileTargets();
}

std::uint64_t IconExplorerController::SelectedFileTargetResolutions() const
{
    return m_impl->selectedTargetResolutions;
}

std::optional<IconExplorerResolvedFileOperationTarget>
IconExplorerController::ResolveFileTargetByPath(const std::string& path) const
{
    return m_impl->ResolveFileTargetByPath(path);
}

std::optional<IconExplorerResolvedFileOperationTarget>
IconExplorerController::ResolveFolderTargetByPath(const std::string& path) const
{
    return m_impl->ResolveFolderTargetByPath(path);
}

bool IconExplorerController::IsFileTargetCurrent(const IconExplorerResolvedFileOperationTarget& target,
                                                 bool requireSoleSelection) const
{
    return m_impl->IsFileTargetCurrent(target, requireSoleSelection);
}

bool IconExplorerController::IsSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const
{
    return m_impl->IsSelectedFileTarget(target);
}

bool IconExplorerController::IsSoleVisibleSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const
{
    return m_impl->IsSoleVisibleSelectedFileTarget(target);
}

// Differs from SelectionMatches only in the flag, which limits the comparison to the selected
// files the filter shows.
bool IconExplorerController::VisibleSelectionMatches(
    const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const
{
    return m_impl->SelectionMatchesList(targets, true);
}

bool IconExplorerController::SelectionMatches(const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const
{
    return m_impl->SelectionMatchesList(targets, false);
}

bool IconExplorerController::VerifyFileTargetOnDisk(const IconExplorerResolvedFileOperationTarget& target) const
{
    return m_impl->VerifyFileTargetOnDisk(target);
}

// Stops at the first target that fails. An empty list gives false, so a caller cannot take nothing
// checked for everything in order, and a call off the owner thread throws even then.
bool IconExplorerController::VerifyFileTargetsOnDisk(
    const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const
{
    m_impl->RequireOwner();
    if (targets.empty())
        return false;
    for (const IconExplorerResolvedFileOperationTarget& target : targets)
        if (!m_impl->VerifyFileTargetOnDisk(target))
            return false;
    return true;
}

std::optional<IconExplorerResolvedActivation>
IconExplorerController::ResolveActivation(const IconExplorerActivationRequest& request)
{
    return m_impl->ResolveActivation(request);
}

bool IconExplorerController::IsActivationCurrent(const IconExplorerResolvedActivation& activation) const
{
    return m_impl->IsActivationCurrent(activation);
}

}  // namespace sw

// The controller's thumbnail and folder-count work: the page's demand turns
// into requests to the worker, prepared thumbnails queue up and are rendered
// a few per pump call on the owner thread, counts come one at a time.
#include <algorithm>
#include <chrono>

#include "explorer/model/IconExplorerControllerImpl.h"

namespace sw {

namespace {

// Ranks positions for one demand: whether a position lies in the visible range, and how far it is
// from the middle of that range. It holds a pointer and no copy, so the demand must outlive it;
// the callers below pass the member demand.
struct DemandCentre {
    std::uint64_t centre = 0;
    const IconExplorerThumbnailDemand* demand = nullptr;

    explicit DemandCentre(const IconExplorerThumbnailDemand& d) : demand(&d)
    {
        // Begin plus half the length cannot overflow the way a sum of both ends could. A visible
        // range of 10 to 20 gives 15; an empty one falls back to the start of the prefetch range.
        centre = d.visibleBegin < d.visibleEnd ? d.visibleBegin + (d.visibleEnd - d.visibleBegin) / 2 : d.prefetchBegin;
    }
    bool InRange(std::uint64_t position) const
    {
        return demand->visibleBegin <= position && position < demand->visibleEnd;
    }
    std::uint64_t Distance(std::uint64_t position) const
    {
        // Positions are unsigned, so the smaller is taken from the larger to avoid wrapping. With
        // centre 15, positions 12 and 18 both give 3.
        return position > centre ? position - centre : centre - position;
    }
};

}  // namespace

bool IconExplorerController::Impl::MaySendThumbnailRequests() const
{
    const IconExplorerScanState state = presentation.scanState;
    if (state == IconExplorerScanState::Scanning || state == IconExplorerScanState::Completed)
        return true;
    // After a cancelled or failed scan, requests are still allowed if the workspace itself reports
    // a completed scan.
    return (state == IconExplorerScanState::Cancelled || state == IconExplorerScanState::Failed) &&
           workspace.ScanState() == IconExplorerWorkspaceState::Completed;
}

void IconExplorerController::Impl::ApplyThumbnailDemand(IconExplorerThumbnailDemand wanted)
{
    RequireOwner();
    if (closed)
        return;
    const IconExplorerScanState state = presentation.scanState;
    const bool maySend = MaySendThumbnailRequests();
    // In these states the demand is still stored and its slots are filled from the cache, but no
    // request goes to the worker. In a state that allows neither, the method returns and the
    // previous demand stays in force.
    const bool keepOnly = state == IconExplorerScanState::Cancelling ||
                          (state == IconExplorerScanState::Cancelled && !maySend);
    if (!maySend && !keepOnly)
        return;

    // The clamps run in this order because each uses the result of the one before. Afterwards
    // prefetchBegin <= visibleBegin <= visibleEnd <= prefetchEnd <= n holds, so the unsigned
    // subtractions below cannot wrap and the loop stays inside the entries.
    const std::uint64_t n = presentation.entries.size();
    wanted.logicalSize = std::max(wanted.logicalSize, 32);
    wanted.pixelSize = std::max(wanted.pixelSize, 1);
    wanted.theme = NormalizeExplorerThumbnailTheme(wanted.background, wanted.theme);
    wanted.visibleBegin = std::min(wanted.visibleBegin, n);
    wanted.visibleEnd = std::max(wanted.visibleBegin, std::min(wanted.visibleEnd, n));
    wanted.prefetchBegin = std::min(wanted.visibleBegin, wanted.prefetchBegin);
    wanted.prefetchEnd = std::max(wanted.visibleEnd, std::min(wanted.prefetchEnd, n));
    if (wanted.prefetchEnd - wanted.prefetchBegin > kExplorerPrefetchLimit) {
        const std::uint64_t visible = wanted.visibleEnd - wanted.visibleBegin;
        if (visible <= kExplorerPrefetchLimit) {
            const std::uint64_t spare = kExplorerPrefetchLimit - visible;
            // The lead before the visible range gets at most half of the spare room, and the tail
            // gets what the lead left over. With 100 spare, a wanted lead of 80 and a tail of 90
            // become 50 and 50; a lead of 10 leaves room for the full tail of 90.
            const std::uint64_t lead = std::min(wanted.visibleBegin - wanted.prefetchBegin, spare / 2);
            wanted.prefetchBegin = wanted.visibleBegin - lead;
            wanted.prefetchEnd = wanted.visibleEnd + std::min(wanted.prefetchEnd - wanted.visibleEnd, spare - lead);
        }
    }
    // Compared after the clamping, so that two demands which differ only outside the valid range
    // count as equal. Going on with an unchanged demand would start a new generation and throw
    // away work that is still wanted.
    if (demandActive && wanted == demand)
        return;

    const RenderParameters parameters{wanted.logicalSize, wanted.pixelSize, wanted.background, wanted.theme};
    // New render parameters make earlier results stale through renderRevision, which
    // IsThumbnailCurrent compares. Remembered failures are dropped too, so that those entries are
    // tried again with the new parameters.
    if (hasRenderParameters && !(parameters == renderParameters)) {
        ++renderRevision;
        failedThumbnails.clear();
        if (thumbnailGate)
            thumbnailGate->DiscardPending();
    }
    renderParameters = parameters;
    hasRenderParameters = true;
    // What is still queued belongs to the old demand. It is added to both drop counters before the
    // queue is cleared, and the byte count has to go back to zero together with the queue.
    droppedThumbnails += renderQueue.size();
    presentation.thumbnailsDropped += renderQueue.size();
    renderQueue.clear();
    renderQueueBytes = 0;
    // The generation moves on before the requests are built, as each one is stamped with it.
    // Results of the previous demand then fail the check in IsThumbnailCurrent.
    ++thumbnailGeneration;
    if (thumbnailGate)
        thumbnailGate->BeginGeneration(thumbnailGeneration);
    demand = wanted;
    demandActive = true;
    thumbnailCandidates.clear();
    presentation.thumbnails.clear();

    const DemandCentre centre(demand);
    std::vector<IconExplorerThumbnailRequest> requests;
    for (std::uint64_t i = demand.prefetchBegin; i < demand.prefetchEnd; ++i) {
        const IconExplorerEntry& entry = presentation.entries[static_cast<std::size_t>(i)];
        if (entry.kind != IconExplorerEntryKind::SvgFile)
            continue;
        const IconExplorerThumbnailKey key =
            MakeExplorerThumbnailKey(entry, demand.pixelSize, demand.background, demand.theme);
        // Each SVG position in the range is recorded, whatever its slot state, because a result is
        // accepted only if its position and key are found here.
        thumbnailCandidates.emplace(i, key);
        // Slot states: 1 has pixels, 2 has failed, 0 is still waiting. Only a waiting slot leads
        // to a request; a known failure is not asked for again until failedThumbnails is cleared.
        if (std::shared_ptr<const IconExplorerThumbnailPixels> pixels = thumbnailCache.Find(key)) {
            presentation.thumbnails.push_back({i, 1, std::move(pixels)});
        } else if (failedThumbnails.count(key)) {
            presentation.thumbnails.push_back({i, 2, nullptr});
        } else {
            presentation.thumbnails.push_back({i, 0, nullptr});
            requests.push_back({key, i, workspace.Generation(), renderRevision, thumbnailGeneration,
                                static_cast<std::uint8_t>(centre.InRange(i) ? 1 : 0), centre.Distance(i)});
        }
    }
    // The call is made even if the list is empty, so the worker gets the new generation number
    // when every slot was filled from the cache.
    if (maySend && thumbnailWorker)
        thumbnailWorker->RequestThumbnails(std::move(requests), thumbnailGeneration);
    UpdateThumbnailStatistics();
    Publish();
    ScheduleFolderCount();
}

// Asks again for slots that are still waiting, such as those whose prepared item was dropped
// because the render queue was full. It runs when an item fails or is dropped and when the render
// queue has drained.
void IconExplorerController::Impl::ScheduleThumbnails()
{
    if (closed || !demandActive || !thumbnailWorker || !thumbnailGate || !renderQueue.empty())
        return;
    if (presentation.scanState != IconExplorerScanState::Scanning &&
        presentation.scanState != IconExplorerScanState::Completed)
        return;
    const IconExplorerThumbnailWorkerDiagnostics worker = thumbnailWorker->Diagnostics();
    // The worker, the gate and the render queue must all be empty. Otherwise a waiting slot may
    // already have its item on the way, and it would be asked for twice.
    if (worker.thumbnailQueueLength != 0 || worker.thumbnailInProgress != 0 || thumbnailGate->PendingCount() != 0)
        return;
    const DemandCentre centre(demand);
    std::vector<IconExplorerThumbnailRequest> requests;
    for (const IconExplorerThumbnailSlot& slot : presentation.thumbnails) {
        if (slot.state != 0)
            continue;
        const auto candidate = thumbnailCandidates.find(slot.index);
        if (candidate == thumbnailCandidates.end())
            continue;
        requests.push_back({candidate->second, slot.index, workspace.Generation(), renderRevision, thumbnailGeneration,
                            static_cast<std::uint8_t>(centre.InRange(slot.index) ? 1 : 0), centre.Distance(slot.index)});
    }
    // Visible positions come first, then the nearest to the centre. For a visible range of 10 to
    // 12 the centre is 11, and positions 10 and 12 are both 1 away; only the range flag puts 10
    // ahead of 12. The stable sort keeps slot order for full ties.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const IconExplorerThumbnailRequest& a, const IconExplorerThumbnailRequest& b) {
                         if ((a.inDemandRange != 0) != (b.inDemandRange != 0))
                             return a.inDemandRange != 0;
                         return a.demandDistance < b.demandDistance;
                     });
    // Cut only after sorting, so the least urgent requests fall away. Their slots stay in state 0
    // and are found again by a later call.
    if (requests.size() > kExplorerWorkerBatchLimit)
        requests.resize(kExplorerWorkerBatchLimit);
    // With no slot waiting, the idle worker can be used for folder counts.
    if (requests.empty()) {
        ScheduleFolderCount();
        return;
    }
    thumbnailWorker->RequestThumbnails(std::move(requests), thumbnailGeneration);
}

// Picks the one folder in the demand that most needs a count. Thumbnails go first: nothing is sent
// while the render queue holds items or the worker has thumbnails queued or in progress, nor
// before the scan has completed.
void IconExplorerController::Impl::ScheduleFolderCount()
{
    if (closed || !demandActive || !thumbnailWorker || !folderCountGate || !renderQueue.empty() ||
        presentation.scanState != IconExplorerScanState::Completed)
        return;
    const IconExplorerThumbnailWorkerDiagnostics worker = thumbnailWorker->Diagnostics();
    if (worker.thumbnailQueueLength != 0 || worker.thumbnailInProgress != 0)
        return;
    const DemandCentre centre(demand);
    std::optional<IconExplorerFolderCountRequest> best;
    // The demand was clamped to the entries present when it was applied. This second clamp keeps
    // the loop inside the list if it has become shorter since.
    const std::uint64_t end = std::min<std::uint64_t>(demand.prefetchEnd, presentation.entries.size());
    for (std::uint64_t i = demand.prefetchBegin; i < end; ++i) {
        const IconExplorerEntry& entry = presentation.entries[static_cast<std::size_t>(i)];
        if (entry.kind != IconExplorerEntryKind::Folder)
            continue;
        // Position, token and key must all match, so a record left by another folder at the same
        // position does not hide this one. Records of failed counts match too, so such a folder is
        // not asked for again while its record stands.
        const bool recorded = std::any_of(presentation.folderCounts.begin(), presentation.folderCounts.end(),
                                          [&](const IconExplorerFolderCount& count) {
                                              return count.index == i && count.token == entry.id.token &&
                                                     count.key == entry.id.key;
                                          });
        if (recorded)
            continue;
        IconExplorerFolderCountRequest request;
        request.id = entry.id;
        if (entry.folderIdentity) {
            request.folderIdentity.identity = *entry.folderIdentity;
            request.folderIdentity.valid = 1;
        }
        request.entryIndex = i;
        request.workspaceGeneration = workspace.Generation();
        request.presentationRevision = presentation.revision;
        request.generation = folderCountGeneration;
        request.inDemandRange = centre.InRange(i) ? 1 : 0;
        request.demandDistance = centre.Distance(i);
        // A visible folder beats one outside the range, then the shorter distance wins. The
        // comparison is strict, so the lower position keeps a tie: with centre 15, folder 12 stays
        // ahead of folder 18.
        const bool better = !best || (request.inDemandRange && !best->inDemandRange) ||
                            (request.inDemandRange == best->inDemandRange && request.demandDistance < best->demandDistance);
        if (better)
            best = std::move(request);
    }
    if (!best)
        return;
    ++folderCountGeneration;
    std::vector<IconExplorerFolderCountRequest> requests;
    requests.push_back(std::move(*best));
    thumbnailWorker->RequestFolderCounts(std::move(requests), folderCountGeneration);
}

// Tells whether a prepared item still fits what the page wants: same workspace generation, render
// revision and thumbnail generation, and the same key at its position. It is asked on arrival and
// again just before rendering.
bool IconExplorerController::Impl::IsThumbnailCurrent(const IconExplorerThumbnailPrepared& item) const
{
    if (!demandActive || item.workspaceGeneration != workspace.Generation() || item.renderRevision != renderRevision ||
        item.generation != thumbnailGeneration)
        return false;
    const auto candidate = thumbnailCandidates.find(item.entryIndex);
    return candidate != thumbnailCandidates.end() && candidate->second == item.key;
}

void IconExplorerController::Impl::OnThumbnailPrepared(IconExplorerThumbnailPrepared item)
{
    RequireOwner();
    if (closed)
        return;
    // A stale item is only counted. Its slot now belongs to a newer demand and must not be
    // touched.
    if (!IsThumbnailCurrent(item)) {
        ++presentation.thumbnailsStale;
        UpdateThumbnailStatistics();
        return;
    }
    ++presentation.thumbnailsDelivered;
    if (item.status != IconExplorerThumbnailPrepareStatus::Ready) {
        // The key is remembered as well as the slot state, so that a later demand shows the
        // failure at once without a new request.
        failedThumbnails.insert(item.key);
        SetThumbnailSlot(item.entryIndex, 2, nullptr);
        ++presentation.thumbnailsFailed;
        UpdateThumbnailStatistics();
        Publish();
        ScheduleThumbnails();
        return;
    }
    // The size is read here because the item is moved into the queue further down.
    const std::uint64_t bytes = item.PayloadBytes();
    // The first test guarantees that the subtraction in the last one cannot wrap. With a limit of
    // 100 and 70 queued, an item of 40 is dropped since 60 < 70, while one of 30 fits exactly. The
    // slot of a dropped item stays in state 0, so ScheduleThumbnails can ask for it later.
    if (bytes > kExplorerRenderQueueBytes || renderQueue.size() >= kExplorerRenderQueueItems ||
        kExplorerRenderQueueBytes - bytes < renderQueueBytes) {
        ++droppedThumbnails;
        ++presentation.thumbnailsDropped;
        UpdateThumbnailStatistics();
        ScheduleThumbnails();
        return;
    }
    renderQueueBytes += bytes;
    peakRenderQueueBytes = std::max(peakRenderQueueBytes, renderQueueBytes);
    renderQueue.push_back(std::move(item));
    if (thumbnailGate)
        thumbnailGate->SchedulePump();
    UpdateThumbnailStatistics();
}

// Takes one item off the queue and settles its slot, as pixels or as a failure. The result says
// whether items are left; publishing is left to PumpRenderQueue, so a batch is shown in one go.
bool IconExplorerController::Impl::RenderNextThumbnail()
{
    if (closed || renderQueue.empty())
        return false;
    IconExplorerThumbnailPrepared item = std::move(renderQueue.front());
    renderQueue.pop_front();
    renderQueueBytes -= std::min(renderQueueBytes, item.PayloadBytes());
    // A new demand or a reset empties the queue itself. This check catches items overtaken in
    // another way, such as by a new workspace generation, before time is spent on rendering them.
    if (!IsThumbnailCurrent(item)) {
        ++presentation.thumbnailsDropped;
        UpdateThumbnailStatistics();
        return !renderQueue.empty();
    }
    // The longest wait from completedAt to the start of rendering, divided by 1000: 2,500,000 ns
    // is kept as 2500.
    presentation.maxThumbnailLatency =
        std::max<std::int64_t>(presentation.maxThumbnailLatency, (ExplorerSteadyNowNs() - item.completedAt) / 1000);
    IconExplorerThumbnailRenderResult result =
        item.spritePreview ? RasterizeExplorerSpriteThumbnail(rasterOwnerThreadId, *item.spritePreview, item.key)
                           : RasterizeExplorerThumbnail(rasterOwnerThreadId, item.source.data(), item.source.size(),
                                                        item.key);
    // The pointer is copied first, because the result is moved into the cache in the condition
    // below and the slot needs the pixels afterwards. A result the cache does not take is handled
    // as a failure.
    std::shared_ptr<const IconExplorerThumbnailPixels> pixels = result.pixels;
    if (result.status == IconExplorerThumbnailRenderStatus::Rendered && pixels && pixels->IsValid() &&
        thumbnailCache.Insert(item.key, std::move(result))) {
        SetThumbnailSlot(item.entryIndex, 1, pixels);
        // Another position may show the same rendering.
        if (demandActive)
            for (std::uint64_t i = demand.visibleBegin; i < demand.visibleEnd; ++i) {
                // Positions with an equal key are filled from the cache, which saves preparing and
                // rendering the same picture again. Only the visible range is searched.
                const auto candidate = thumbnailCandidates.find(i);
                if (i == item.entryIndex || candidate == thumbnailCandidates.end() || !(candidate->second == item.key))
                    continue;
                if (std::shared_ptr<const IconExplorerThumbnailPixels> same = thumbnailCache.Find(candidate->second))
                    SetThumbnailSlot(i, 1, std::move(same));
            }
        ++presentation.thumbnailsRendered;
    } else {
        failedThumbnails.insert(item.key);
        SetThumbnailSlot(item.entryIndex, 2, nullptr);
        ++presentation.thumbnailsFailed;
    }
    UpdateThumbnailStatistics();
    // Both calls return at once while the queue holds items, so they are made only after the last
    // one.
    if (renderQueue.empty()) {
        ScheduleThumbnails();
        ScheduleFolderCount();
    }
    return !renderQueue.empty();
}

// Renders a limited batch on the owner thread and returns true if another pump is needed for the
// rest.
bool IconExplorerController::Impl::PumpRenderQueue()
{
    RequireOwner();
    if (closed)
        return false;
    const auto now = [this] { return pumpClock ? pumpClock() : std::chrono::steady_clock::now(); };
    const auto start = now();
    // The first render happens without a look at the clock, so each pump makes progress however
    // small the time budget is. Time is checked only between renders, so one slow render can
    // exceed the budget.
    bool more = RenderNextThumbnail();
    for (int done = 1; more && done < kExplorerPumpRenders; ++done) {
        if (now() - start >= std::chrono::milliseconds(kExplorerPumpMilliseconds))
            break;
        more = RenderNextThumbnail();
    }
    UpdateThumbnailStatistics();
    Publish();
    return more;
}

void IconExplorerController::Impl::OnFolderCountPrepared(IconExplorerFolderCountPrepared item)
{
    RequireOwner();
    if (closed || item.status == IconExplorerFolderCountStatus::Cancelled)
        return;
    // The index is checked against the entries before it is used below. A changed revision or
    // workspace may have put another entry at this position.
    if (item.workspaceGeneration != workspace.Generation() || item.presentationRevision != presentation.revision ||
        item.generation != folderCountGeneration || item.entryIndex >= presentation.entries.size())
        return;
    const IconExplorerEntry& entry = presentation.entries[static_cast<std::size_t>(item.entryIndex)];
    // The entry must still be the same folder, by token and by key, or the count would be shown on
    // the wrong one.
    if (entry.kind != IconExplorerEntryKind::Folder || !(entry.id.token == item.id.token) || entry.id.key != item.id.key)
        return;
    // State 1 is a finished count. Any other status is stored as 2, since cancelled items have
    // already returned above.
    IconExplorerFolderCount record{item.entryIndex,
                                   item.id.token,
                                   item.id.path,
                                   item.id.key,
                                   static_cast<std::uint8_t>(item.status == IconExplorerFolderCountStatus::Counted ? 1 : 2),
                                   item.svgFileCount,
                                   item.entriesVisited};
    // An existing record for the position is replaced, which keeps at most one record per
    // position.
    const auto same = std::find_if(presentation.folderCounts.begin(), presentation.folderCounts.end(),
                                   [&](const IconExplorerFolderCount& count) { return count.index == item.entryIndex; });
    if (same != presentation.folderCounts.end())
        *same = std::move(record);
    else
        presentation.folderCounts.push_back(std::move(record));
    UpdateThumbnailStatistics();
    Publish();
    ScheduleFolderCount();
}

// Finds the slot by its entry position, as slots exist for SVG entries only and their place in the
// list differs from it. A position without a slot is ignored.
void IconExplorerController::Impl::SetThumbnailSlot(std::uint64_t position, std::uint8_t state,
                                                    std::shared_ptr<const IconExplorerThumbnailPixels> pixels)
{
    for (IconExplorerThumbnailSlot& slot : presentation.thumbnails)
        if (slot.index == position) {
            slot.state = state;
            slot.pixels = std::move(pixels);
            return;
        }
}

// Copies the counters of the worker, the cache and the gate into the presentation. It does not
// publish, so a caller that wants them shown must do so itself.
void IconExplorerController::Impl::UpdateThumbnailStatistics()
{
    if (thumbnailWorker)
        presentation.workerDiagnostics = thumbnailWorker->Diagnostics();
    presentation.cacheDiagnostics = thumbnailCache.Diagnostics();
    if (thumbnailGate) {
        const IconExplorerThumbnailGateDiagnostics gate = thumbnailGate->Diagnostics();
        presentation.gateQueuedCount = gate.queuedCount;
        presentation.gateQueuedBytes = gate.queuedBytes;
        presentation.gatePeakQueuedCount = gate.peakQueuedCount;
        presentation.gatePeakQueuedBytes = gate.peakQueuedBytes;
        presentation.thumbnailsDroppedTotal = gate.dropped + droppedThumbnails;
    }
    presentation.renderQueueBytes = renderQueueBytes;
    presentation.peakRenderQueueBytes = peakRenderQueueBytes;
    // Counted afresh from the slots, so it cannot drift when slots are replaced or cleared.
    presentation.failedThumbnailSlots = static_cast<std::uint64_t>(
        std::count_if(presentation.thumbnails.begin(), presentation.thumbnails.end(),
                      [](const IconExplorerThumbnailSlot& slot) { return slot.state == 2; }));
}

// Stops all thumbnail and count work. With clearFailures false, the slots, folder counts and
// remembered failures stay, so the page can keep showing what it has; with true, they are cleared
// too. Queued items are not counted as dropped here, unlike in DiscardThumbnailWork.
void IconExplorerController::Impl::ResetThumbnailWork(bool clearFailures)
{
    if (thumbnailWorker) {
        thumbnailWorker->CancelThumbnails();
        thumbnailWorker->CancelFolderCounts();
    }
    if (thumbnailGate)
        thumbnailGate->DiscardPending();
    if (folderCountGate)
        folderCountGate->DiscardPending();
    renderQueue.clear();
    renderQueueBytes = 0;
    thumbnailCandidates.clear();
    if (clearFailures)
        failedThumbnails.clear();
    // A result that arrives late carries the old generation and is refused. With demandActive
    // false, even a demand equal to the last one is applied in full.
    ++thumbnailGeneration;
    demandActive = false;
    if (thumbnailGate)
        thumbnailGate->BeginGeneration(thumbnailGeneration);
    if (clearFailures) {
        presentation.thumbnails.clear();
        presentation.folderCounts.clear();
    }
    ++folderCountGeneration;
    UpdateThumbnailStatistics();
}

// Stops the same work as ResetThumbnailWork, but always clears slots and folder counts, adds the
// queued items to the drop counters and leaves failedThumbnails alone, so known failures are not
// tried again.
void IconExplorerController::Impl::DiscardThumbnailWork()
{
    if (thumbnailWorker)
        thumbnailWorker->CancelThumbnails();
    if (thumbnailGate)
        thumbnailGate->DiscardPending();
    droppedThumbnails += renderQueue.size();
    presentation.thumbnailsDropped += renderQueue.size();
    renderQueue.clear();
    renderQueueBytes = 0;
    thumbnailCandidates.clear();
    ++thumbnailGeneration;
    demandActive = false;
    if (thumbnailGate)
        thumbnailGate->BeginGeneration(thumbnailGeneration);
    presentation.thumbnails.clear();
    if (thumbnailWorker)
        thumbnailWorker->CancelFolderCounts();
    if (folderCountGate)
        folderCountGate->DiscardPending();
    presentation.folderCounts.clear();
    // Moved on after the records are cleared, so that a count from before the discard is not taken
    // in by OnFolderCountPrepared.
    ++folderCountGeneration;
    UpdateThumbnailStatistics();
}

}  // namespace sw

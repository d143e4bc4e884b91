/*
 * Reads icon files and counts SVG files in folders on one background thread, handing each finished
 * record to a sink called on that thread. Each request call replaces its whole queue and sets the
 * current generation; Run takes one item at a time, thumbnails first, and works on it without the
 * lock. Long work asks again and again whether its generation is still current, and that is how
 * new requests, cancels and Stop end it early. The mutex guards the queues, generations, stop flag
 * and diagnostics, while the sinks are read without it and so may change only once the thread has
 * ended.
 */
#include "explorer/model/ExplorerThumbnailWorker.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <wx/string.h>

#include "explorer/model/ExplorerFolderScanner.h"
#include "platform/FileIo.h"
#include "platform/FolderListing.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/validation/SourceDecoding.h"

namespace sw {

namespace {

// Modification time in 100-nanosecond steps, the unit the key's writeTime is compared in. For
// example, 2 seconds and 350 nanoseconds give 20,000,003; the remaining 50 nanoseconds are cut
// off.
std::int64_t WorkerTicksOf(const swplatform::FileIdentity& identity)
{
    return identity.modifiedSeconds * 10'000'000 + identity.modifiedNanoseconds / 100;
}

// Visible first, then nearest the middle; equal requests keep their order.
template <typename Request>
void SortByUrgency(std::vector<Request>& requests)
{
    // The stable sort keeps the caller's order among equals. A request in the demand range at
    // distance 9 comes before one outside it at distance 1, because distance decides only within
    // the same group.
    std::stable_sort(requests.begin(), requests.end(), [](const Request& a, const Request& b) {
        if ((a.inDemandRange != 0) != (b.inDemandRange != 0))
            return a.inDemandRange != 0;
        return a.demandDistance < b.demandDistance;
    });
}

// Markers without which a file cannot be a sprite, so that ordinary icons
// skip the decoder and the sprite loader altogether.
constexpr std::string_view kSpriteMarkers[] = {"<symbol", ":symbol", "<view",  ":view",
                                               "<defs",   ":defs",   "<style", ":style",
                                               "data-quorvel-sprite"};

// A cheap byte search that may say yes wrongly but spares most work. The loader in
// PrepareSpritePreview makes the real decision.
bool MayBeSprite(const std::vector<std::uint8_t>& bytes)
{
    // A view over the bytes, so nothing is copied; the vector must stay unchanged while it is
    // searched.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A zero byte suggests UTF-16 or similar text, where "<symbol" has zeros between its letters
    // and no marker would match. Such a file goes on to the decoder instead of being ruled out
    // here.
    if (text.find('\0') != std::string_view::npos)
        return true;
    for (const std::string_view marker : kSpriteMarkers)
        if (text.find(marker) != std::string_view::npos)
            return true;
    return false;
}

// Brings the platform identity into the form of the stored folder identity, so both can be
// compared as a whole.
bool SameFolderIdentityOf(const swplatform::FileIdentity& identity, const IconExplorerFolderIdentity& expected)
{
    IconExplorerFolderIdentity seen;
    seen.volumeSerial = identity.device;
    // The inode is laid out lowest byte first: 0x0102 puts 2 in fileId[0] and 1 in fileId[1].
    // CountFolder fills its record in the same order, and the two must stay alike or a returned
    // identity would no longer match.
    for (int i = 0; i < 8; ++i)
        seen.fileId[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identity.inode >> (8 * i));
    return seen == expected;
}

}  // namespace

// Defined through the ordering, so equality and the sets of keys can't disagree about what a
// duplicate is.
bool operator==(const IconExplorerThumbnailKey& a, const IconExplorerThumbnailKey& b)
{
    return (a <=> b) == std::strong_ordering::equal;
}

// A total order over the fields of the key. A field left out here would make two different
// thumbnails count as one in the duplicate check of RequestThumbnails.
std::strong_ordering operator<=>(const IconExplorerThumbnailKey& a, const IconExplorerThumbnailKey& b)
{
    if (auto c = a.id.token.tag <=> b.id.token.tag; c != 0)
        return c;
    if (auto c = a.id.token.number <=> b.id.token.number; c != 0)
        return c;
    // compare returns an int whose sign alone matters, so it is turned into a strong ordering by
    // hand.
    if (auto c = a.id.key.compare(b.id.key); c != 0)
        return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    if (auto c = a.id.path.compare(b.id.path); c != 0)
        return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return std::tie(a.size, a.writeTime, a.hasFileIds, a.volumeSerial, a.fileIndex, a.width, a.height, a.background,
                    a.theme, a.revision, a.variant) <=>
           std::tie(b.size, b.writeTime, b.hasFileIds, b.volumeSerial, b.fileIndex, b.width, b.height, b.background,
                    b.theme, b.revision, b.variant);
}

// Folds themes that can't change the result into one value, so that equal pictures get equal keys.
// On a Light or Dark background themes 1 and 2 both become 0; on other backgrounds 0 becomes 1,
// which keeps 0 for the fixed backgrounds.
std::uint8_t NormalizeExplorerThumbnailTheme(std::uint8_t background, std::uint8_t theme)
{
    if (background == static_cast<std::uint8_t>(IconExplorerThumbnailBackground::Light) ||
        background == static_cast<std::uint8_t>(IconExplorerThumbnailBackground::Dark))
        return 0;
    return theme == 0 ? 1 : theme;
}

// The size, time and ids come from the entry as it was listed. PrepareThumbnail later holds the
// opened file against them, so the key also says which state of the file the picture belongs to.
IconExplorerThumbnailKey MakeExplorerThumbnailKey(const IconExplorerEntry& entry, std::int32_t pixelSize,
                                                  std::uint8_t background, std::uint8_t theme)
{
    IconExplorerThumbnailKey key;
    key.id = entry.id;
    key.size = entry.fileIdentity.size;
    key.writeTime = entry.fileIdentity.lastWriteTime;
    // Without file ids hasFileIds isn't set here, and PrepareThumbnail then relies on size and
    // time alone.
    if (entry.fileIdentity.fileId) {
        key.hasFileIds = true;
        key.volumeSerial = entry.fileIdentity.fileId->volumeSerial;
        key.fileIndex = entry.fileIdentity.fileId->fileIndex;
    }
    // The picture is square and at least one pixel wide, so a pixelSize of 0 or -5 gives 1 by 1.
    key.width = key.height = std::max<std::int32_t>(pixelSize, 1);
    key.background = background;
    key.theme = NormalizeExplorerThumbnailTheme(background, theme);
    return key;
}

// Counts the bytes held in either form: the whole file for a plain icon, or the preview sources
// once a sprite has replaced it.
std::uint64_t IconExplorerThumbnailPrepared::PayloadBytes() const
{
    std::uint64_t bytes = source.size();
    if (spritePreview)
        for (const auto& entry : spritePreview->sources)
            bytes += entry.size();
    return bytes;
}

// True means the record is usable, either as a plain icon with its source untouched or as a sprite
// with its preview set. False means that decoding or loading failed, and PrepareThumbnail reports
// the file as unreadable.
bool IconExplorerThumbnailPrepared::PrepareSpritePreview()
{
    if (source.empty() || !MayBeSprite(source))
        return true;
    try {
        const std::string bytes(reinterpret_cast<const char*>(source.data()), source.size());
        std::string utf8;
        swsvg::SvgSourceDiagnostic diagnostic;
        bool same = false;
        if (!swsvg::DecodeSourceBytesToUtf8(bytes, utf8, diagnostic, &same))
            return false;
        // When the decoder reports that the input is already the wanted UTF-8, the original bytes
        // are used instead of its output.
        const wxString text = wxString::FromUTF8(same ? bytes : utf8);
        std::vector<unsigned char> slots[4];
        std::size_t count = 0;
        const swsprite::Source::LoadResult answer = swsprite::BuildEntryPreviewSource(text, slots, 4, count);
        // The markers were present but the loader found no sprite, so the file stays a plain icon
        // and keeps its source.
        if (answer == swsprite::Source::LoadResult::NotSprite)
            return true;
        if (answer != swsprite::Source::LoadResult::Loaded)
            return false;
        IconExplorerSpritePreview preview;
        preview.entryCount = count;
        for (std::size_t i = 0; i < 4; ++i)
            preview.sources[i].assign(slots[i].begin(), slots[i].end());
        // The preview is moved in only when complete, and the source is released after that. A
        // failure before this point leaves the record without a half-filled preview.
        spritePreview = std::move(preview);
        source.clear();
        source.shrink_to_fit();
        return true;
    } catch (...) {
        // Exceptions, such as a failed allocation, become a plain refusal of this one file.
        return false;
    }
}

// Monotonic time, unaffected by changes to the system clock. It is useful for differences within
// one run, not as a date.
std::int64_t ExplorerSteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The thread starts in the body, when the members are already constructed, because Run uses the
// mutex, the queues and the sinks at once.
IconExplorerThumbnailWorker::IconExplorerThumbnailWorker(ThumbnailSink thumbnailSink, FolderCountSink folderCountSink)
    : m_thumbnailSink(std::move(thumbnailSink)), m_folderCountSink(std::move(folderCountSink))
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "cannot start the Explorer thumbnail worker");
    }
}

IconExplorerThumbnailWorker::~IconExplorerThumbnailWorker()
{
    try {
        Stop();
    } catch (...) {
        // Destroyed on its own thread: it cannot wait for itself.
        if (m_thread.joinable())
            m_thread.detach();
    }
}

// Replaces what is waiting instead of adding to it. An empty list therefore empties the queue and
// still makes the given generation current.
void IconExplorerThumbnailWorker::RequestThumbnails(std::vector<IconExplorerThumbnailRequest> requests,
                                                    std::uint64_t generation)
{
    // Sorting comes before the limit and the duplicate check, so the limit cuts the least urgent
    // requests and the first of several equal keys is the most urgent one.
    SortByUrgency(requests);
    std::set<IconExplorerThumbnailKey> seen;
    std::deque<IconExplorerThumbnailRequest> kept;
    std::uint64_t duplicates = 0;
    for (auto& request : requests) {
        if (kept.size() == kExplorerWorkerBatchLimit)
            break;
        request.generation = generation;
        // Duplicates take no room in the batch: with keys A, A, B, both A and B are kept and one
        // duplicate is counted.
        if (!seen.insert(request.key).second) {
            ++duplicates;
            continue;
        }
        kept.push_back(std::move(request));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return;
        m_diagnostics.thumbnailRequestsDuplicate += duplicates;
        // The old queue is counted as dropped before it is overwritten; afterwards its length
        // would be lost.
        m_diagnostics.thumbnailRequestsDropped += m_thumbnailQueue.size();
        m_thumbnailQueue = std::move(kept);
        // With a new generation, an item of the previous one still being prepared becomes stale
        // and stops at its next check. Repeating the same generation lets it finish.
        m_thumbnailGeneration = generation;
        m_diagnostics.thumbnailRequestsAccepted += m_thumbnailQueue.size();
        m_diagnostics.thumbnailQueueLength = m_thumbnailQueue.size();
        m_diagnostics.thumbnailQueuePeak = std::max(m_diagnostics.thumbnailQueuePeak, m_diagnostics.thumbnailQueueLength);
    }
    m_wake.notify_one();
}

// Works like RequestThumbnails on the other queue, with its own generation, so neither kind of
// request replaces the other.
void IconExplorerThumbnailWorker::RequestFolderCounts(std::vector<IconExplorerFolderCountRequest> requests,
                                                      std::uint64_t generation)
{
    SortByUrgency(requests);
    std::set<IconExplorerEntryId> seen;
    std::deque<IconExplorerFolderCountRequest> kept;
    for (auto& request : requests) {
        if (kept.size() == kExplorerWorkerBatchLimit)
            break;
        // Requests without a token number, path or key are skipped, as are repeated ids; none of
        // them takes room in the batch.
        if (request.id.token.number == 0 || request.id.path.empty() || request.id.key.empty() ||
            !seen.insert(request.id).second)
            continue;
        request.generation = generation;
        kept.push_back(std::move(request));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return;
        m_diagnostics.folderCountRequestsDropped += m_folderCountQueue.size();
        m_folderCountQueue = std::move(kept);
        m_folderCountGeneration = generation;
        m_diagnostics.folderCountRequestsAccepted += m_folderCountQueue.size();
        m_diagnostics.folderCountQueueLength = m_folderCountQueue.size();
        m_diagnostics.folderCountQueuePeak =
            std::max(m_diagnostics.folderCountQueuePeak, m_diagnostics.folderCountQueueLength);
    }
    m_wake.notify_one();
}

void IconExplorerThumbnailWorker::CancelThumbnails()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopped) {
            m_diagnostics.thumbnailRequestsDropped += m_thumbnailQueue.size();
            m_thumbnailQueue.clear();
            // Generation 0 counts as stale everywhere, so this also ends the thumbnail being
            // prepared, not just those waiting.
            m_thumbnailGeneration = 0;
            m_diagnostics.thumbnailQueueLength = 0;
        }
    }
    m_wake.notify_all();
}

void IconExplorerThumbnailWorker::CancelFolderCounts()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopped) {
            m_diagnostics.folderCountRequestsDropped += m_folderCountQueue.size();
            m_folderCountQueue.clear();
            // As with thumbnails, 0 matches no running count, which then ends at its next check.
            m_folderCountGeneration = 0;
            m_diagnostics.folderCountQueueLength = 0;
        }
    }
    m_wake.notify_all();
}

// Drops the waiting work and waits for the current item, including a sink call in progress. Later
// requests and cancels have no effect, and the worker can't be started again.
void IconExplorerThumbnailWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return;
        // Set under the lock, so the worker either sees it before it sleeps or is woken by the
        // notification below. It also makes the running item stale.
        m_stopped = true;
        m_diagnostics.thumbnailRequestsDropped += m_thumbnailQueue.size();
        m_diagnostics.folderCountRequestsDropped += m_folderCountQueue.size();
        m_thumbnailQueue.clear();
        m_folderCountQueue.clear();
        m_diagnostics.thumbnailQueueLength = 0;
        m_diagnostics.folderCountQueueLength = 0;
    }
    m_wake.notify_all();
    // The join happens with the mutex released, because the worker needs it to finish its item.
    if (m_thread.joinable()) {
        // A sink runs on the worker thread, so a Stop called from one would wait for itself; it is
        // refused with an exception instead. By then the stop flag is set, and Run ends after the
        // sink returns.
        if (m_thread.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                    "the Explorer thumbnail worker cannot stop itself");
        m_thread.join();
    }
    // Released only after the join, since the worker reads the sinks without the lock.
    m_thumbnailSink = nullptr;
    m_folderCountSink = nullptr;
}

// Returns a copy taken under the lock, so the counters belong to one moment.
IconExplorerThumbnailWorkerDiagnostics IconExplorerThumbnailWorker::Diagnostics() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_diagnostics;
}

// True once the item is no longer wanted. After a request with generation 8, an item stamped 7 is
// stale, and 0 is stale in any case.
bool IconExplorerThumbnailWorker::IsThumbnailRequestStale(std::uint64_t generation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped || generation == 0 || generation != m_thumbnailGeneration;
}

// A count ended for a waiting thumbnail isn't put back in the queue; Run tallies it as dropped,
// and it has to be requested again.
bool IconExplorerThumbnailWorker::IsFolderCountStale(std::uint64_t generation)
{
    // Counts yield to thumbnails: one pending thumbnail ends a count.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped || !m_thumbnailQueue.empty() || generation == 0 || generation != m_folderCountGeneration;
}

// The thread's loop: take one item under the lock, work without it, record the outcome under it,
// then call the sink without it.
void IconExplorerThumbnailWorker::Run()
{
    for (;;) {
        std::optional<IconExplorerThumbnailRequest> thumbnail;
        std::optional<IconExplorerFolderCountRequest> count;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is tested before sleeping and after each wake, so a request made while
            // the worker was busy isn't missed and a wake without work does no harm.
            m_wake.wait(lock, [this] { return m_stopped || !m_thumbnailQueue.empty() || !m_folderCountQueue.empty(); });
            if (m_stopped)
                return;
            if (!m_thumbnailQueue.empty()) {
                thumbnail = std::move(m_thumbnailQueue.front());
                m_thumbnailQueue.pop_front();
                m_diagnostics.thumbnailQueueLength = m_thumbnailQueue.size();
                m_diagnostics.thumbnailInProgress = 1;
            } else {
                // The wait ended without a stop and without a thumbnail, so the count queue can't
                // be empty here.
                count = std::move(m_folderCountQueue.front());
                m_folderCountQueue.pop_front();
                m_diagnostics.folderCountQueueLength = m_folderCountQueue.size();
                m_diagnostics.folderCountInProgress = 1;
                m_diagnostics.folderCountInProgressPeak = std::max<std::uint64_t>(m_diagnostics.folderCountInProgressPeak, 1);
            }
        }
        try {
            if (thumbnail) {
                IconExplorerThumbnailPrepared prepared = PrepareThumbnail(*thumbnail);
                bool post = false;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_diagnostics.thumbnailInProgress = 0;
                    if (prepared.status == IconExplorerThumbnailPrepareStatus::Cancelled) {
                        ++m_diagnostics.thumbnailsCancelled;
                    } else {
                        if (prepared.status == IconExplorerThumbnailPrepareStatus::Ready)
                            ++m_diagnostics.thumbnailsPrepared;
                        else
                            ++m_diagnostics.thumbnailsFailed;
                        // The stop flag is read in the same locked step as the tallies. Cancelled
                        // records are never posted, while failed ones are, so the receiver learns
                        // of the failure.
                        post = !m_stopped;
                    }
                }
                if (post && m_thumbnailSink) {
                    // Called with the mutex free, so the sink may request or cancel work without
                    // blocking itself.
                    m_thumbnailSink(std::move(prepared));
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Counted after the sink has returned; if it throws, the thumbnail is counted
                    // as prepared but not as posted.
                    ++m_diagnostics.thumbnailsPosted;
                }
            } else {
                IconExplorerFolderCountPrepared prepared = CountFolder(*count);
                bool post = false;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_diagnostics.folderCountInProgress = 0;
                    if (prepared.status == IconExplorerFolderCountStatus::Counted)
                        ++m_diagnostics.folderCountsDone;
                    else if (prepared.status == IconExplorerFolderCountStatus::Cancelled)
                        ++m_diagnostics.folderCountRequestsDropped;
                    else
                        ++m_diagnostics.folderCountsFailed;
                    post = !m_stopped && prepared.status != IconExplorerFolderCountStatus::Cancelled;
                }
                if (post && m_folderCountSink)
                    m_folderCountSink(std::move(prepared));
            }
        } catch (...) {
            // A throwing sink loses its one record; the worker goes on.
            std::lock_guard<std::mutex> lock(m_mutex);
            // The work itself can throw too, for example when memory runs out. Both marks are
            // cleared, so the diagnostics don't show an item in progress forever.
            m_diagnostics.thumbnailInProgress = 0;
            m_diagnostics.folderCountInProgress = 0;
        }
    }
}

// Reads one file and accepts it only if it matches the key both before and after the read. Each
// outcome, including a refusal, returns a record with the request's key and generation, so it can
// be matched to its request.
IconExplorerThumbnailPrepared IconExplorerThumbnailWorker::PrepareThumbnail(const IconExplorerThumbnailRequest& request)
{
    using Status = IconExplorerThumbnailPrepareStatus;
    IconExplorerThumbnailPrepared record;
    record.key = request.key;
    record.entryIndex = request.entryIndex;
    record.workspaceGeneration = request.workspaceGeneration;
    record.renderRevision = request.renderRevision;
    record.generation = request.generation;
    // Leaves a payload only in a Ready record. It moves the record out, so it must be the last
    // step on each path.
    auto finish = [&](Status status) {
        record.status = status;
        if (status != Status::Ready) {
            record.source.clear();
            record.source.shrink_to_fit();
            record.spritePreview.reset();
        }
        record.completedAt = ExplorerSteadyNowNs();
        return std::move(record);
    };
    // The listed size is enough to refuse a large file without touching the disk.
    if (request.key.size > kExplorerThumbnailSourceLimit)
        return finish(Status::TooLarge);
    if (IsThumbnailRequestStale(request.generation))
        return finish(Status::Cancelled);

    // Never follows a final link and never waits on a FIFO or device: what
    // is not a regular file is refused before a byte is read.
    swplatform::ScopedFileHandle file;
    // This error means a link stands at the path, so the entry is no longer the file that was
    // listed; other errors only say that it can't be opened.
    if (const std::error_code error = swplatform::OpenForReading(request.key.id.path, file))
        return finish(error == std::errc::too_many_symbolic_link_levels ? Status::Changed : Status::Unreadable);
    swplatform::FileIdentity before;
    if (swplatform::QueryIdentity(file, before) || !before.regular)
        return finish(Status::Unreadable);
    // A file edited since it was listed must not be stored under the key of its older state.
    if (before.size != request.key.size || WorkerTicksOf(before) != request.key.writeTime)
        return finish(Status::Changed);
    // Catches another file put at the same path with the same size and time.
    if (request.key.hasFileIds && (before.device != request.key.volumeSerial || before.inode != request.key.fileIndex))
        return finish(Status::Changed);
    if (before.size > kExplorerThumbnailSourceLimit)
        return finish(Status::TooLarge);

    // The buffer has the size seen at opening. Bytes appended later aren't read, and the identity
    // check after the loop notices the growth.
    record.source.resize(static_cast<std::size_t>(before.size));
    std::size_t done = 0;
    while (done < record.source.size()) {
        // Asked before each chunk, so a cancel waits for one chunk at most, not for the whole
        // file.
        if (IsThumbnailRequestStale(request.generation))
            return finish(Status::Cancelled);
        const std::size_t want = std::min(kExplorerThumbnailReadChunk, record.source.size() - done);
        std::size_t got = 0;
        // A read may return less than wanted, and the loop goes on from there. Zero bytes before
        // the end mean that the file has become shorter.
        if (swplatform::ReadSome(file, reinterpret_cast<char*>(record.source.data() + done), want, got) || got == 0)
            return finish(Status::Unreadable);
        done += got;
    }
    swplatform::FileIdentity after;
    // The same open file is queried again, because a write during the read could have mixed old
    // and new bytes in the buffer.
    if (swplatform::QueryIdentity(file, after) || after.size != before.size ||
        after.modifiedSeconds != before.modifiedSeconds || after.modifiedNanoseconds != before.modifiedNanoseconds ||
        after.device != before.device || after.inode != before.inode || after.mode != before.mode ||
        after.regular != before.regular)
        return finish(Status::Changed);
    (void)file.Close();

    // Avoids decoding for a result nobody wants; the check after the decoding covers the time it
    // took.
    if (IsThumbnailRequestStale(request.generation))
        return finish(Status::Cancelled);
    if (!record.PrepareSpritePreview())
        return finish(Status::Unreadable);
    if (IsThumbnailRequestStale(request.generation))
        return finish(Status::Cancelled);
    return finish(Status::Ready);
}

// Counts the SVG files directly in one folder, without entering subfolders. A partial count is
// never posted as Counted: a stale request, a listing error or a changed folder gives another
// status.
IconExplorerFolderCountPrepared IconExplorerThumbnailWorker::CountFolder(const IconExplorerFolderCountRequest& request)
{
    using Status = IconExplorerFolderCountStatus;
    IconExplorerFolderCountPrepared record;
    record.id = request.id;
    record.entryIndex = request.entryIndex;
    record.workspaceGeneration = request.workspaceGeneration;
    record.presentationRevision = request.presentationRevision;
    record.generation = request.generation;
    auto finish = [&](Status status) {
        record.status = status;
        return std::move(record);
    };
    if (IsFolderCountStale(request.generation))
        return finish(Status::Cancelled);

    // The folder is listed through the descriptor opened here, so a folder
    // put in its place afterwards is not the one counted.
    swplatform::ScopedFileHandle folder;
    if (const std::error_code error = swplatform::OpenFolderWithoutLinks(request.id.path, folder))
        return finish(error == std::errc::too_many_symbolic_link_levels ? Status::Changed : Status::Unreadable);
    swplatform::FileIdentity held;
    if (swplatform::QueryIdentity(folder, held) || !held.directory)
        return finish(Status::Unreadable);
    // The identity is compared only when the request carries one; otherwise whichever folder is at
    // the path is accepted.
    if (request.folderIdentity.valid && !SameFolderIdentityOf(held, request.folderIdentity.identity))
        return finish(Status::Changed);
    // The record carries the identity of the folder actually opened, even when the request had
    // none.
    record.folderIdentity.identity.volumeSerial = held.device;
    for (int i = 0; i < 8; ++i)
        record.folderIdentity.identity.fileId[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(held.inode >> (8 * i));
    record.folderIdentity.valid = 1;

    swplatform::FolderListing listing;
    if (listing.Open(folder))
        return finish(Status::Unreadable);
    std::string name;
    swplatform::PathType type = swplatform::PathType::NotFound;
    std::error_code error;
    for (;;) {
        // Asked for each entry, so a large folder gives way quickly to a waiting thumbnail.
        if (IsFolderCountStale(request.generation))
            return finish(Status::Cancelled);
        // Next returns false both at the end and on a failure; the error checked after the loop
        // tells them apart.
        if (!listing.Next(name, type, error))
            break;
        ++record.entriesVisited;
        // The listing gave no type for this entry, so it is looked up by name within the open
        // folder, not through the full path.
        if (type == swplatform::PathType::NotFound) {
            const swplatform::PathStatus status = swplatform::QueryStatusIn(folder, name);
            // An entry that can't be queried, perhaps deleted meanwhile, counts as visited but not
            // as an SVG file.
            if (status.error)
                continue;
            type = status.type;
        }
        if (type == swplatform::PathType::Regular && IsSvgFileName(name))
            ++record.svgFileCount;
    }
    if (error)
        return finish(Status::Unreadable);
    swplatform::FileIdentity now;
    swplatform::FileIdentity atPath;
    // Accepts the count only if the open folder still has its first identity and the path still
    // leads to it. A folder renamed away and replaced during the listing is reported as Changed.
    if (swplatform::QueryIdentity(folder, now) || !(now == held) || swplatform::QueryPathIdentity(request.id.path, atPath) ||
        !atPath.directory || !(atPath == held))
        return finish(Status::Changed);
    return finish(Status::Counted);
}

}  // namespace sw

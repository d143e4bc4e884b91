// The Icon Explorer's one long-lived background thread: it reads the SVG
// files the grid wants thumbnails of (checking each is still the file that
// was listed, and whether it is a symbol sprite) and counts the SVG files of
// sub-folders. It never touches the controller: finished records go to the
// two callbacks it was given, which post them through the delivery gates.
#pragma once

#include <array>
#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "explorer/model/ExplorerEntries.h"
#include "explorer/model/ExplorerPaths.h"

namespace sw {

// The largest file a thumbnail is made of.
inline constexpr std::uint64_t kExplorerThumbnailSourceLimit = 8388608;
// Requests of one kind kept from one batch.
inline constexpr std::size_t kExplorerWorkerBatchLimit = 256;
// Bytes read per step; the request is checked for staleness before each.
inline constexpr std::size_t kExplorerThumbnailReadChunk = 65536;

enum class IconExplorerThumbnailBackground : std::uint8_t { Light = 0, Dark = 1, Transparent = 2, Checkerboard = 3 };

// One rendering of one file: also the thumbnail cache's key.
struct IconExplorerThumbnailKey {
    IconExplorerEntryId id;
    std::uint64_t size = 0;
    std::int64_t writeTime = 0;
    bool hasFileIds = false;
    std::uint64_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint8_t background = 0;
    std::uint8_t theme = 0;
    std::uint32_t revision = 30001;
    std::uint32_t variant = 3;

    // Every field, the id's path too (unlike entry id equality).
    friend bool operator==(const IconExplorerThumbnailKey& a, const IconExplorerThumbnailKey& b);
    friend std::strong_ordering operator<=>(const IconExplorerThumbnailKey& a, const IconExplorerThumbnailKey& b);
};

// Light and dark backgrounds carry theme 0; the others the interface theme,
// 1 light or 2 dark (0 counts as 1).
std::uint8_t NormalizeExplorerThumbnailTheme(std::uint8_t background, std::uint8_t theme);
IconExplorerThumbnailKey MakeExplorerThumbnailKey(const IconExplorerEntry& entry, std::int32_t pixelSize,
                                                  std::uint8_t background, std::uint8_t theme);

struct IconExplorerThumbnailRequest {
    IconExplorerThumbnailKey key;
    std::uint64_t entryIndex = 0;
    std::uint64_t workspaceGeneration = 0;
    std::uint64_t renderRevision = 0;
    std::uint64_t generation = 0;
    std::uint8_t inDemandRange = 0;
    std::uint64_t demandDistance = 0;
};

struct IconExplorerFolderCountIdentity {
    IconExplorerFolderIdentity identity;
    std::uint8_t valid = 0;
};

struct IconExplorerFolderCountRequest {
    IconExplorerEntryId id;
    IconExplorerFolderCountIdentity folderIdentity;
    std::uint64_t entryIndex = 0;
    std::uint64_t workspaceGeneration = 0;
    std::uint64_t presentationRevision = 0;
    std::uint64_t generation = 0;
    std::uint8_t inDemandRange = 0;
    std::uint64_t demandDistance = 0;
};

enum class IconExplorerThumbnailPrepareStatus : std::uint8_t {
    Ready = 0,
    Unreadable = 1,
    Changed = 2,
    TooLarge = 3,
    Cancelled = 5,
};

struct IconExplorerSpritePreview {
    std::uint64_t entryCount = 0;
    std::array<std::vector<std::uint8_t>, 4> sources;
};

struct IconExplorerThumbnailPrepared {
    IconExplorerThumbnailPrepareStatus status = IconExplorerThumbnailPrepareStatus::Unreadable;
    IconExplorerThumbnailKey key;
    std::uint64_t entryIndex = 0;
    std::uint64_t workspaceGeneration = 0;
    std::uint64_t renderRevision = 0;
    std::uint64_t generation = 0;
    std::vector<std::uint8_t> source;
    std::optional<IconExplorerSpritePreview> spritePreview;
    // Steady clock, nanoseconds.
    std::int64_t completedAt = 0;

    // What the gates and the render queue charge for it.
    std::uint64_t PayloadBytes() const;
    // Decides whether `source` is a symbol sprite; when it is, the preview
    // of its first icons replaces the bytes. False when the bytes cannot be
    // used at all.
    bool PrepareSpritePreview();
};

enum class IconExplorerFolderCountStatus : std::uint8_t { Counted = 0, Unreadable = 1, Changed = 2, Cancelled = 3 };

struct IconExplorerFolderCountPrepared {
    IconExplorerFolderCountStatus status = IconExplorerFolderCountStatus::Unreadable;
    IconExplorerEntryId id;
    IconExplorerFolderCountIdentity folderIdentity;
    std::uint64_t entryIndex = 0;
    std::uint64_t workspaceGeneration = 0;
    std::uint64_t presentationRevision = 0;
    std::uint64_t generation = 0;
    std::uint64_t svgFileCount = 0;
    std::uint64_t entriesVisited = 0;
};

struct IconExplorerThumbnailWorkerDiagnostics {
    std::uint64_t thumbnailRequestsAccepted = 0;
    std::uint64_t thumbnailRequestsDuplicate = 0;
    std::uint64_t thumbnailRequestsDropped = 0;
    std::uint64_t thumbnailsCancelled = 0;
    std::uint64_t thumbnailsPrepared = 0;
    std::uint64_t thumbnailsFailed = 0;
    std::uint64_t thumbnailsPosted = 0;
    std::uint64_t thumbnailQueueLength = 0;
    std::uint64_t thumbnailInProgress = 0;
    std::uint64_t thumbnailQueuePeak = 0;
    std::uint64_t batchLimit = kExplorerWorkerBatchLimit;
    std::uint64_t folderCountRequestsAccepted = 0;
    std::uint64_t folderCountsDone = 0;
    std::uint64_t folderCountsFailed = 0;
    std::uint64_t folderCountRequestsDropped = 0;
    std::uint64_t folderCountQueueLength = 0;
    std::uint64_t folderCountInProgress = 0;
    std::uint64_t folderCountInProgressPeak = 0;
    std::uint64_t folderCountQueuePeak = 0;
};

std::int64_t ExplorerSteadyNowNs();

class IconExplorerThumbnailWorker {
public:
    using ThumbnailSink = std::function<void(IconExplorerThumbnailPrepared)>;
    using FolderCountSink = std::function<void(IconExplorerFolderCountPrepared)>;

    // Starts the thread; throws std::system_error when it cannot.
    IconExplorerThumbnailWorker(ThumbnailSink thumbnailSink, FolderCountSink folderCountSink);
    ~IconExplorerThumbnailWorker();
    IconExplorerThumbnailWorker(const IconExplorerThumbnailWorker&) = delete;
    IconExplorerThumbnailWorker& operator=(const IconExplorerThumbnailWorker&) = delete;

    // Each replaces every pending request of its kind: visible first, then
    // nearest the middle of the screen, duplicates dropped, 256 kept.
    void RequestThumbnails(std::vector<IconExplorerThumbnailRequest> requests, std::uint64_t generation);
    void RequestFolderCounts(std::vector<IconExplorerFolderCountRequest> requests, std::uint64_t generation);
    // Pending requests go and the running job of that kind goes stale.
    void CancelThumbnails();
    void CancelFolderCounts();
    // Joins the thread; a second call does nothing. Throws
    // std::system_error (resource deadlock) on the worker thread itself.
    void Stop();
    IconExplorerThumbnailWorkerDiagnostics Diagnostics() const;

private:
    void Run();
    IconExplorerThumbnailPrepared PrepareThumbnail(const IconExplorerThumbnailRequest& request);
    IconExplorerFolderCountPrepared CountFolder(const IconExplorerFolderCountRequest& request);
    bool IsThumbnailRequestStale(std::uint64_t generation);
    bool IsFolderCountStale(std::uint64_t generation);

    ThumbnailSink m_thumbnailSink;
    FolderCountSink m_folderCountSink;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<IconExplorerThumbnailRequest> m_thumbnailQueue;
    std::deque<IconExplorerFolderCountRequest> m_folderCountQueue;
    std::uint64_t m_thumbnailGeneration = 0;
    std::uint64_t m_folderCountGeneration = 0;
    bool m_stopped = false;
    IconExplorerThumbnailWorkerDiagnostics m_diagnostics;
    std::thread m_thread;
};

}  // namespace sw

// The only way results of the Explorer's worker threads reach the interface
// thread: a gate is an event handler living there; a worker calls Post, the
// gate queues a thread event to itself, and its handler hands the result to
// the sink on the interface thread, unless the gate was closed meanwhile.
// Workers hold gates only through weak references, for one Post at a time.
// A post queues its event, and a discard drops the queued ones, only while
// holding the gate's mutex: the interface thread may discard at any moment
// while a worker posts (a new thumbnail size, a filter, a refresh).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include <wx/event.h>
#include <wx/timer.h>

#include "explorer/model/ExplorerScanTask.h"
#include "explorer/model/ExplorerThumbnailWorker.h"

namespace sw {

// Items and payload bytes the thumbnail gate holds at most; one item over
// the byte limit is never taken.
inline constexpr std::uint64_t kExplorerGateItemLimit = 256;
inline constexpr std::uint64_t kExplorerGateByteLimit = 16777216;
// Folder-count events queued and not yet handled, at most.
inline constexpr std::uint64_t kExplorerCountGateLimit = 256;

// The diagnostic kept when a scan task cannot be started.
IconExplorerScanDiagnostic MakeScanTaskFailureDiagnostic(const std::string& folderPath);

class IconExplorerDeliveryGate : public wxEvtHandler {
public:
    using Sink = std::function<void(IconExplorerScanDelivery)>;
    explicit IconExplorerDeliveryGate(Sink sink);
    ~IconExplorerDeliveryGate() override;

    // Any thread.
    void Post(IconExplorerScanDelivery delivery);
    // Interface thread.
    void Close();
    void DiscardPending();

private:
    void OnThreadEvent(wxThreadEvent& event);

    std::mutex m_mutex;
    Sink m_sink;
    bool m_open = true;
};

struct IconExplorerThumbnailGateDiagnostics {
    std::uint64_t queuedCount = 0;
    std::uint64_t queuedBytes = 0;
    std::uint64_t peakQueuedCount = 0;
    std::uint64_t peakQueuedBytes = 0;
    std::uint64_t dropped = 0;
};

class IconExplorerThumbnailDeliveryGate : public wxEvtHandler {
public:
    using Sink = std::function<void(IconExplorerThumbnailPrepared)>;
    // Called from the gate's timer; true while work is left for another tick.
    using Pump = std::function<bool()>;
    IconExplorerThumbnailDeliveryGate(Sink sink, Pump pump);
    ~IconExplorerThumbnailDeliveryGate() override;

    // Worker thread: takes only items of the accepted generation, within
    // the item and byte limits; one thread event is outstanding at a time.
    void Post(IconExplorerThumbnailPrepared item);
    // Interface thread from here on.
    void BeginGeneration(std::uint64_t generation);
    void Close();
    void DiscardPending();
    // Starts the 1 ms one-shot unless it runs.
    void SchedulePump();
    std::uint64_t PendingCount();
    IconExplorerThumbnailGateDiagnostics Diagnostics();

private:
    void OnThreadEvent(wxThreadEvent& event);
    void OnTimer(wxTimerEvent& event);
    void DropQueueLocked();

    std::mutex m_mutex;
    Sink m_sink;
    Pump m_pump;
    wxTimer m_timer;
    std::deque<IconExplorerThumbnailPrepared> m_queue;
    IconExplorerThumbnailGateDiagnostics m_diagnostics;
    std::uint64_t m_acceptedGeneration = 0;
    bool m_open = true;
    bool m_eventPosted = false;
};

class IconExplorerFolderCountDeliveryGate : public wxEvtHandler {
public:
    using Sink = std::function<void(IconExplorerFolderCountPrepared)>;
    explicit IconExplorerFolderCountDeliveryGate(Sink sink);
    ~IconExplorerFolderCountDeliveryGate() override;

    // Worker thread; a refusal (closed, or 256 events unhandled) is silent.
    void Post(IconExplorerFolderCountPrepared item);
    void Close();
    void DiscardPending();
    std::uint64_t InFlight();

private:
    void OnThreadEvent(wxThreadEvent& event);

    std::mutex m_mutex;
    Sink m_sink;
    std::uint64_t m_inFlight = 0;
    bool m_open = true;
};

}  // namespace sw

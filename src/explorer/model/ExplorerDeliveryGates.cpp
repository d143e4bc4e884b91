/*
 * Three gates carry results from worker threads to the interface thread, each with a mutex over
 * its sink and its open flag. The scan and count gates put the payload in the event itself; the
 * thumbnail gate keeps a bounded queue of its own, and its events are mere signals to take the
 * next item. Handlers copy the sink under the lock and call it after letting go. Closing refuses
 * further posts but leaves queued events in place, so a destructor closes first and discards
 * second.
 */
#include "explorer/model/ExplorerDeliveryGates.h"

#include <memory>
#include <utility>

#include <wx/app.h>

#include "common/text/TextNote.h"

namespace sw {

namespace {

wxDEFINE_EVENT(SW_EXPLORER_SCAN_GATE_EVENT, wxThreadEvent);
wxDEFINE_EVENT(SW_EXPLORER_THUMBNAIL_GATE_EVENT, wxThreadEvent);
wxDEFINE_EVENT(SW_EXPLORER_COUNT_GATE_EVENT, wxThreadEvent);

// The payload rides as one owning pointer, so it is moved across threads,
// never copied or shared.
using ScanDeliveryHolder = std::shared_ptr<IconExplorerScanDelivery>;
using FolderCountHolder = std::shared_ptr<IconExplorerFolderCountPrepared>;

// The toolkit empties a handler's event list without taking the lock its
// QueueEvent takes, so a worker adding an event at that moment would write
// into a list being freed. Every gate therefore calls this, and queues its
// thread events, only while holding its own mutex.
void ForgetPendingEventsOf(wxEvtHandler& handler)
{
    // The application lists the handlers that have events waiting. This one comes off that list
    // before its events go, so the event loop does not call on a handler with nothing queued. The
    // instance is null when no application object exists.
    if (wxAppConsole* application = wxAppConsole::GetInstance())
        application->RemovePendingEventHandler(&handler);
    handler.DeletePendingEvents();
}

}  // namespace

IconExplorerScanDiagnostic MakeScanTaskFailureDiagnostic(const std::string& folderPath)
{
    return {static_cast<std::uint32_t>(IconExplorerScanDiagnosticCode::ScanTaskFailed), folderPath,
            SW_TEXT("Unable to start the folder scan task.")};
}

IconExplorerDeliveryGate::IconExplorerDeliveryGate(Sink sink) : m_sink(std::move(sink))
{
    Bind(SW_EXPLORER_SCAN_GATE_EVENT, &IconExplorerDeliveryGate::OnThreadEvent, this);
}

IconExplorerDeliveryGate::~IconExplorerDeliveryGate()
{
    // Once closed, Post refuses, so nothing can be queued after the discard. Each call takes the
    // mutex for itself, as it is not recursive.
    Close();
    DiscardPending();
}

void IconExplorerDeliveryGate::Post(IconExplorerScanDelivery delivery)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tested under the lock that also covers QueueEvent, so no event is queued once Close has
    // returned.
    if (!m_open)
        return;
    auto* event = new wxThreadEvent(SW_EXPLORER_SCAN_GATE_EVENT);
    event->SetPayload(std::make_shared<IconExplorerScanDelivery>(std::move(delivery)));
    QueueEvent(event);
}

void IconExplorerDeliveryGate::Close()
{
    // Declared before the lock and so destroyed after it: what the sink captured is released with
    // the mutex free.
    Sink gone;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    gone = std::move(m_sink);
    // A moved-from std::function has no specified state, so it is emptied explicitly.
    m_sink = nullptr;
}

void IconExplorerDeliveryGate::DiscardPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ForgetPendingEventsOf(*this);
}

void IconExplorerDeliveryGate::OnThreadEvent(wxThreadEvent& event)
{
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return;
        sink = m_sink;
    }
    // Called on a copy with no lock held: the sink may close the gate.
    if (!sink)
        return;
    // GetPayload has to name the very type Post stored, which is the shared pointer and not the
    // delivery.
    const ScanDeliveryHolder holder = event.GetPayload<ScanDeliveryHolder>();
    if (holder)
        sink(std::move(*holder));
}

IconExplorerThumbnailDeliveryGate::IconExplorerThumbnailDeliveryGate(Sink sink, Pump pump)
    : m_sink(std::move(sink)), m_pump(std::move(pump)), m_timer(this)
{
    Bind(SW_EXPLORER_THUMBNAIL_GATE_EVENT, &IconExplorerThumbnailDeliveryGate::OnThreadEvent, this);
    Bind(wxEVT_TIMER, &IconExplorerThumbnailDeliveryGate::OnTimer, this);
}

IconExplorerThumbnailDeliveryGate::~IconExplorerThumbnailDeliveryGate()
{
    Close();
    DiscardPending();
}

// The caller holds m_mutex. Dropped items add to the running total while the peaks stay: 3 queued
// after 2 earlier drops gives dropped 5, count 0 and bytes 0.
void IconExplorerThumbnailDeliveryGate::DropQueueLocked()
{
    m_diagnostics.dropped += m_queue.size();
    m_queue.clear();
    m_diagnostics.queuedCount = 0;
    m_diagnostics.queuedBytes = 0;
}

void IconExplorerThumbnailDeliveryGate::Post(IconExplorerThumbnailPrepared item)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || item.generation != m_acceptedGeneration) {
            ++m_diagnostics.dropped;
            return;
        }
        const std::uint64_t size = item.PayloadBytes();
        // The first test keeps the subtraction in the last one from wrapping. With 16000000 bytes
        // queued, an item of 1000000 is refused, since 16777216 - 1000000 = 15777216 is less than
        // what is queued.
        if (size > kExplorerGateByteLimit || m_queue.size() >= kExplorerGateItemLimit ||
            m_diagnostics.queuedBytes > kExplorerGateByteLimit - size) {
            ++m_diagnostics.dropped;
            return;
        }
        m_diagnostics.queuedBytes += size;
        m_queue.push_back(std::move(item));
        m_diagnostics.queuedCount = m_queue.size();
        m_diagnostics.peakQueuedCount = std::max(m_diagnostics.peakQueuedCount, m_diagnostics.queuedCount);
        m_diagnostics.peakQueuedBytes = std::max(m_diagnostics.peakQueuedBytes, m_diagnostics.queuedBytes);
        // An event already on its way is enough: its handler takes one item and queues the next
        // event itself while items remain.
        if (m_eventPosted)
            return;
        m_eventPosted = true;
        QueueEvent(new wxThreadEvent(SW_EXPLORER_THUMBNAIL_GATE_EVENT));
    }
}

void IconExplorerThumbnailDeliveryGate::OnThreadEvent(wxThreadEvent&)
{
    Sink sink;
    IconExplorerThumbnailPrepared item;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_queue.empty()) {
            // Reached after a close, or when BeginGeneration emptied the queue with an event still
            // out. Clearing the flag lets the next Post queue an event again.
            m_eventPosted = false;
            return;
        }
        sink = m_sink;
        item = std::move(m_queue.front());
        m_queue.pop_front();
        // Asked of the taken item, since the front was moved from. It has to give the size Post
        // added, or the byte count drifts.
        m_diagnostics.queuedBytes -= item.PayloadBytes();
        m_diagnostics.queuedCount = m_queue.size();
        more = !m_queue.empty();
        m_eventPosted = more;
    }
    // One item per event: the loop paints and takes input between items.
    if (sink)
        sink(std::move(item));
    if (more)
        QueueEvent(new wxThreadEvent(SW_EXPLORER_THUMBNAIL_GATE_EVENT));
}

void IconExplorerThumbnailDeliveryGate::OnTimer(wxTimerEvent&)
{
    Pump pump;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return;
        pump = m_pump;
    }
    // The pump runs without the lock and may call SchedulePump itself, hence the look at the timer
    // before starting it.
    if (pump && pump() && !m_timer.IsRunning())
        m_timer.StartOnce(1);
}

void IconExplorerThumbnailDeliveryGate::BeginGeneration(std::uint64_t generation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Dropping and switching under one lock leaves no moment at which an item of the old
    // generation could enter the new queue.
    DropQueueLocked();
    m_acceptedGeneration = generation;
}

void IconExplorerThumbnailDeliveryGate::Close()
{
    m_timer.Stop();
    Sink sink;
    Pump pump;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    DropQueueLocked();
    sink = std::move(m_sink);
    pump = std::move(m_pump);
    m_sink = nullptr;
    m_pump = nullptr;
}

void IconExplorerThumbnailDeliveryGate::DiscardPending()
{
    m_timer.Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    ForgetPendingEventsOf(*this);
    DropQueueLocked();
    // The discarded event will not reach the handler to clear this; left true, it would stop later
    // posts from queueing one.
    m_eventPosted = false;
}

void IconExplorerThumbnailDeliveryGate::SchedulePump()
{
    if (!m_timer.IsRunning())
        m_timer.StartOnce(1);
}

std::uint64_t IconExplorerThumbnailDeliveryGate::PendingCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_diagnostics.queuedCount;
}

IconExplorerThumbnailGateDiagnostics IconExplorerThumbnailDeliveryGate::Diagnostics()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_diagnostics;
}

IconExplorerFolderCountDeliveryGate::IconExplorerFolderCountDeliveryGate(Sink sink) : m_sink(std::move(sink))
{
    Bind(SW_EXPLORER_COUNT_GATE_EVENT, &IconExplorerFolderCountDeliveryGate::OnThreadEvent, this);
}

IconExplorerFolderCountDeliveryGate::~IconExplorerFolderCountDeliveryGate()
{
    Close();
    DiscardPending();
}

void IconExplorerFolderCountDeliveryGate::Post(IconExplorerFolderCountPrepared item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The events themselves are the queue here, so this counter is what bounds them.
    if (!m_open || m_inFlight >= kExplorerCountGateLimit)
        return;
    ++m_inFlight;
    auto* event = new wxThreadEvent(SW_EXPLORER_COUNT_GATE_EVENT);
    event->SetPayload(std::make_shared<IconExplorerFolderCountPrepared>(std::move(item)));
    QueueEvent(event);
}

void IconExplorerFolderCountDeliveryGate::OnThreadEvent(wxThreadEvent& event)
{
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted off before the open check and the sink call, so the item being handled no longer
        // takes a place. The test keeps the unsigned counter from wrapping below zero.
        if (m_inFlight > 0)
            --m_inFlight;
        if (!m_open)
            return;
        sink = m_sink;
    }
    const FolderCountHolder holder = event.GetPayload<FolderCountHolder>();
    if (sink && holder)
        sink(std::move(*holder));
}

void IconExplorerFolderCountDeliveryGate::Close()
{
    Sink gone;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    gone = std::move(m_sink);
    m_sink = nullptr;
}

void IconExplorerFolderCountDeliveryGate::DiscardPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ForgetPendingEventsOf(*this);
    m_inFlight = 0;
}

std::uint64_t IconExplorerFolderCountDeliveryGate::InFlight()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inFlight;
}

}  // namespace sw

// Watches the folder the Icon Explorer shows (not recursively) and tells its
// sink, in one flush 300 ms after the last change of a burst, which direct
// children changed. Lives on the interface thread: the watch's descriptor is
// a source of the running event loop and the timer is the loop's, so nothing
// here takes a lock.
//
// The toolkit's own watcher is not used: the one this platform ships aborts
// the program when the kernel's queue of notifications overflows, which a
// burst of a few thousand changes in a large folder does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

class wxEventLoopSource;
namespace swplatform {
class FolderWatch;
}

namespace sw {

// The quiet time that ends a burst of changes.
inline constexpr int kExplorerMonitorQuietMs = 300;

struct IconExplorerFolderMonitorDiagnostics {
    std::uint64_t notesAccepted = 0;
    // Notes refused (not watching, or not the folder or a direct child) and
    // every watcher warning or error.
    std::uint64_t notesIgnored = 0;
    std::uint64_t flushes = 0;
    std::uint64_t refreshesStarted = 0;
    bool watching = false;
};

class IconExplorerFolderMonitor : public wxEvtHandler {
public:
    // Generation, folder key, the changed keys in ascending order (empty:
    // look at the whole folder again).
    using Sink = std::function<void(std::uint64_t, const std::string&, std::vector<std::string>)>;

    explicit IconExplorerFolderMonitor(Sink sink);
    ~IconExplorerFolderMonitor() override;

    // Every start begins a new generation, also one that fails. Needs a
    // running event loop (the watcher registers with it).
    bool Start(const std::string& folderPath, const std::string& folderKey);
    // Discards queued watcher and timer events too.
    void Stop();
    bool NoteChangedPath(const std::string& path);
    bool IsRelevantPath(const std::string& path) const;
    void Suspend();
    void Resume();
    void ScheduleFlush();
    void NoteRefreshStarted() { ++m_diagnostics.refreshesStarted; }
    std::uint64_t Generation() const { return m_generation; }
    IconExplorerFolderMonitorDiagnostics Diagnostics() const;
    bool Pending() const { return m_pending; }
    const std::string& FolderKey() const { return m_folderKey; }

private:
    class ReadHandler;
    void OnReadable();
    void OnChangesLost();
    void OnTimer(wxTimerEvent& event);
    void DropWatcher();

    Sink m_sink;
    wxTimer m_timer;
    std::unique_ptr<swplatform::FolderWatch> m_watch;
    std::unique_ptr<ReadHandler> m_readHandler;
    wxEventLoopSource* m_source = nullptr;
    // A lost-changes report is handled after the read that found it.
    bool m_lossQueued = false;
    std::string m_folderKey;
    std::set<std::string> m_pendingKeys;
    IconExplorerFolderMonitorDiagnostics m_diagnostics;
    std::uint64_t m_generation = 0;
    bool m_pending = false;
    bool m_suspended = false;
};

}  // namespace sw

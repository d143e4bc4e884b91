#include "explorer/model/ExplorerFolderMonitor.h"

#include <utility>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include "explorer/model/ExplorerPaths.h"
#include "platform/FolderWatch.h"

namespace sw {

class IconExplorerFolderMonitor::ReadHandler : public wxEventLoopSourceHandler {
public:
    explicit ReadHandler(IconExplorerFolderMonitor& monitor) : m_monitor(monitor) {}
    void OnReadWaiting() override { m_monitor.OnReadable(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    IconExplorerFolderMonitor& m_monitor;
};

IconExplorerFolderMonitor::IconExplorerFolderMonitor(Sink sink) : m_sink(std::move(sink)), m_timer(this)
{
    Bind(wxEVT_TIMER, &IconExplorerFolderMonitor::OnTimer, this);
}

IconExplorerFolderMonitor::~IconExplorerFolderMonitor()
{
    Stop();
}

void IconExplorerFolderMonitor::DropWatcher()
{
    m_diagnostics.watching = false;
    m_lossQueued = false;
    // The loop lets go of the descriptor before it is closed.
    delete m_source;
    m_source = nullptr;
    m_watch.reset();
    m_readHandler.reset();
}

bool IconExplorerFolderMonitor::Start(const std::string& folderPath, const std::string& folderKey)
{
    Stop();
    ++m_generation;
    if (folderPath.empty() || folderKey.empty())
        return false;
    m_folderKey = folderKey;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    auto watch = std::make_unique<swplatform::FolderWatch>();
    if (!loop || watch->Open(folderPath)) {
        m_folderKey.clear();
        return false;
    }
    auto handler = std::make_unique<ReadHandler>(*this);
    m_source = loop->AddSourceForFD(watch->Descriptor(), handler.get(), wxEVENT_SOURCE_INPUT);
    if (!m_source) {
        m_folderKey.clear();
        return false;
    }
    m_watch = std::move(watch);
    m_readHandler = std::move(handler);
    m_diagnostics.watching = true;
    return true;
}

void IconExplorerFolderMonitor::Stop()
{
    m_timer.Stop();
    m_pending = false;
    m_pendingKeys.clear();
    m_folderKey.clear();
    DropWatcher();
    // Notifications and a timer tick already queued for the old folder must
    // not reach the sink.
    if (wxAppConsole* application = wxAppConsole::GetInstance())
        application->RemovePendingEventHandler(this);
    DeletePendingEvents();
}

bool IconExplorerFolderMonitor::IsRelevantPath(const std::string& path) const
{
    if (path.empty() || m_folderKey.empty())
        return false;
    const std::string key = MakeExplorerPathKey(path);
    if (!key.empty() && key == m_folderKey)
        return true;
    const std::optional<std::string> parent = ExplorerParentPath(path);
    if (!parent)
        return false;
    const std::string parentKey = MakeExplorerPathKey(*parent);
    return !parentKey.empty() && parentKey == m_folderKey;
}

bool IconExplorerFolderMonitor::NoteChangedPath(const std::string& path)
{
    if (!m_diagnostics.watching || !IsRelevantPath(path)) {
        ++m_diagnostics.notesIgnored;
        return false;
    }
    ++m_diagnostics.notesAccepted;
    const std::string key = MakeExplorerPathKey(path);
    // The folder itself only makes a flush due.
    if (!key.empty() && key != m_folderKey)
        m_pendingKeys.insert(key);
    m_pending = true;
    if (!m_suspended && !m_folderKey.empty())
        m_timer.StartOnce(kExplorerMonitorQuietMs);
    return true;
}

void IconExplorerFolderMonitor::OnReadable()
{
    if (!m_watch)
        return;
    std::vector<swplatform::FolderChange> changes;
    const std::error_code error = m_watch->Read(changes);
    // Once changes were lost, what follows adds nothing: the folder is
    // looked at again anyway.
    if (m_lossQueued)
        return;
    bool lost = static_cast<bool>(error);
    for (const swplatform::FolderChange& change : changes) {
        if (change.kind == swplatform::FolderChange::Kind::Lost) {
            lost = true;
            continue;
        }
        // Old and new names are filtered apart: a file moved in from
        // elsewhere notes only its new path.
        NoteChangedPath(change.path);
        if (change.kind == swplatform::FolderChange::Kind::Renamed)
            NoteChangedPath(change.newPath);
    }
    if (lost) {
        // Dropping the watch inside its own read callback would pull the
        // source from under the loop: it is dropped right after.
        m_lossQueued = true;
        CallAfter(&IconExplorerFolderMonitor::OnChangesLost);
    }
}

void IconExplorerFolderMonitor::OnChangesLost()
{
    if (!m_lossQueued)
        return;
    m_lossQueued = false;
    // A lost or overflowed notification queue, or the folder itself gone:
    // what changed is unknown, so the whole folder is looked at again, and
    // the watch is made again by the start that follows that rescan.
    ++m_diagnostics.notesIgnored;
    if (m_folderKey.empty() || !m_sink) {
        Stop();
        return;
    }
    m_timer.Stop();
    DropWatcher();
    m_pending = true;
    if (!m_suspended)
        m_timer.StartOnce(kExplorerMonitorQuietMs);
}

void IconExplorerFolderMonitor::OnTimer(wxTimerEvent&)
{
    if (m_suspended || m_folderKey.empty() || !m_pending || !m_sink)
        return;
    m_timer.Stop();
    m_pending = false;
    ++m_diagnostics.flushes;
    std::vector<std::string> keys(m_pendingKeys.begin(), m_pendingKeys.end());
    m_pendingKeys.clear();
    // Copies: the sink may start the monitor again on another folder.
    const std::string folderKey = m_folderKey;
    const Sink sink = m_sink;
    sink(m_generation, folderKey, std::move(keys));
}

void IconExplorerFolderMonitor::Suspend()
{
    m_suspended = true;
    m_timer.Stop();
}

void IconExplorerFolderMonitor::Resume()
{
    m_suspended = false;
    if (m_pending && !m_folderKey.empty())
        m_timer.StartOnce(kExplorerMonitorQuietMs);
}

void IconExplorerFolderMonitor::ScheduleFlush()
{
    if (m_folderKey.empty())
        return;
    m_pending = true;
    if (!m_suspended)
        m_timer.StartOnce(kExplorerMonitorQuietMs);
}

IconExplorerFolderMonitorDiagnostics IconExplorerFolderMonitor::Diagnostics() const
{
    return m_diagnostics;
}

}  // namespace sw

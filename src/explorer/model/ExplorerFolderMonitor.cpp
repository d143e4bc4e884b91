#include "explorer/model/ExplorerFolderMonitor.h"

#include <utility>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

#include "explorer/model/ExplorerPaths.h"

namespace sw {

IconExplorerFolderMonitor::IconExplorerFolderMonitor(Sink sink) : m_sink(std::move(sink)), m_timer(this)
{
    Bind(wxEVT_FSWATCHER, &IconExplorerFolderMonitor::OnFileSystemEvent, this);
    Bind(wxEVT_TIMER, &IconExplorerFolderMonitor::OnTimer, this);
}

IconExplorerFolderMonitor::~IconExplorerFolderMonitor()
{
    Stop();
}

void IconExplorerFolderMonitor::DropWatcher()
{
    m_diagnostics.watching = false;
    // Removing the watches makes the watcher report them at once, through
    // ProcessEvent: it must no longer report to the monitor by then.
    if (std::unique_ptr<wxFileSystemWatcher> gone = std::move(m_watcher)) {
        gone->SetOwner(nullptr);
        gone->RemoveAll();
    }
}

bool IconExplorerFolderMonitor::Start(const std::string& folderPath, const std::string& folderKey)
{
    Stop();
    ++m_generation;
    if (folderPath.empty() || folderKey.empty())
        return false;
    m_folderKey = folderKey;
    m_watcher = std::make_unique<wxFileSystemWatcher>();
    m_watcher->SetOwner(this);
    const wxFileName folder = wxFileName::DirName(wxString::FromUTF8(folderPath));
    const int mask = wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY;
    if (!m_watcher->Add(folder, mask)) {
        m_watcher.reset();
        m_folderKey.clear();
        return false;
    }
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

void IconExplorerFolderMonitor::OnFileSystemEvent(wxFileSystemWatcherEvent& event)
{
    if (!m_watcher)
        return;
    const int change = event.GetChangeType();
    if (change != wxFSW_EVENT_WARNING && change != wxFSW_EVENT_ERROR) {
        NoteChangedPath(event.GetPath().GetFullPath().utf8_string());
        if (change == wxFSW_EVENT_RENAME)
            NoteChangedPath(event.GetNewPath().GetFullPath().utf8_string());
        return;
    }
    // A lost or overflowed notification queue: what changed is unknown, so
    // the whole folder is looked at again, and the watcher is rebuilt by
    // the start that follows that rescan.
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

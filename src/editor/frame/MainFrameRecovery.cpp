// Crash recovery and auto-save of the main window: this editor's recovery
// copy, the offer of a copy left by an editor that quit unexpectedly, and the
// timer that keeps the copy current.
#include <wx/filename.h>
#include <wx/time.h>
#include <wx/timer.h>

#include "common/files/SourceFile.h"
#include "common/text/TextFiles.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/AutoSave.h"
#include "editor/frame/MainFrame.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

struct RecoveryState {
    explicit RecoveryState(std::filesystem::path autoSavePath) : writer(std::move(autoSavePath)) {}
    ~RecoveryState()
    {
        timer.Stop();
        // A normal end leaves no copy behind: this editor's own, and one it
        // recovered whose work was then kept or dropped. Work that was never
        // saved nor knowingly dropped keeps its copy for the next start.
        if (!keepOwnCopy)
            writer.Remove();
        DropRecoveredCopy();
        DropOfferedCopy();
        ownLock.Release(true);
    }

    void DropRecoveredCopy()
    {
        if (!recoveredFrom.empty() && recoveredFrom != writer.Path())
            swplatform::RemoveFile(recoveredFrom);
        recoveredFrom.clear();
        recoveredDocument = nullptr;
        if (recoveredLock.IsHeld())
            recoveredLock.Release(true);
    }

    // A copy that was found but never answered stays for the next start.
    void DropOfferedCopy()
    {
        if (offeredLock.IsHeld())
            offeredLock.Release(false);
    }

    AutoSaveWriter writer;
    bool keepOwnCopy = false;
    swplatform::HeldFileLock ownLock;
    // The copy found at start-up, its lock held while it is offered.
    std::filesystem::path offered;
    swplatform::HeldFileLock offeredLock;
    // The copy the shown work came from, deleted once that work is safe in
    // this editor's own copy, saved, or no longer shown.
    std::filesystem::path recoveredFrom;
    swplatform::HeldFileLock recoveredLock;
    const qvSvgDocument* recoveredDocument = nullptr;
    std::uint64_t recoveredGeneration = 0;

    wxTimer timer;
    wxLongLong lastAutoSave;
    const qvSvgDocument* lastDocument = nullptr;
    std::uint64_t lastGeneration = 0;
};

void RecoveryStateDeleter::operator()(RecoveryState* state) const { delete state; }

void MainFrame::KeepAutoSaveCopyOfUnsavedWork()
{
    const qvSvgDocument* document = ActiveDocument();
    if (m_recovery && !m_closeAccepted && document && document->IsModified()) {
        // The copy must hold the last state before it is kept.
        DoAutoSave();
        m_recovery->keepOwnCopy = true;
    }
}

void MainFrame::BindRecoveryEvents()
{
    const std::uint64_t pid = swplatform::CurrentProcessId();
    const std::filesystem::path folder = swplatform::UserDataFolder();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    m_recovery.reset(new RecoveryState(folder / AutoSaveFileName(pid)));
    RecoveryState& state = *m_recovery;
    state.lastAutoSave = wxGetLocalTimeMillis();

    // Look before taking this editor's own lock: a copy under this very
    // process id was left by an earlier process that had the same id.
    state.offered = FindRecoveryFile(folder, state.offeredLock);
    if (!state.offered.empty() && state.offered == state.writer.Path())
        state.ownLock = std::move(state.offeredLock);
    else
        state.ownLock.Acquire(folder / AutoSaveLockName(pid), true);

    state.timer.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { AutoSaveTick(wxGetLocalTimeMillis()); }, state.timer.GetId());
    Bind(wxEVT_MENU, &MainFrame::OnRecoverUnsavedWork, this, kCommandRecoverUnsavedWork);
    state.timer.Start(100);
    if (!state.offered.empty()) {
        wxCommandEvent event(wxEVT_MENU, kCommandRecoverUnsavedWork);
        wxQueueEvent(GetEventHandler(), event.Clone());
    }
}

bool MainFrame::HasRecoveryToOffer() const { return m_recovery && !m_recovery->offered.empty(); }

wxString MainFrame::GetAutoSavePath() const
{
    return m_recovery ? wxString::FromUTF8(m_recovery->writer.Path().string()) : wxString();
}

wxString MainFrame::GetRecoveryPath() const
{
    return m_recovery ? wxString::FromUTF8(m_recovery->offered.string()) : wxString();
}

bool MainFrame::AutoSaveTick(wxLongLong nowMs)
{
    if (!m_recovery)
        return false;
    RecoveryState& state = *m_recovery;
    // Another document became the active one: its copy replaces the last.
    const qvSvgDocument* document = ActiveDocument();
    const std::uint64_t generation = document ? document->GetDocumentGeneration() : 0;
    const bool switched = document != state.lastDocument || generation != state.lastGeneration;
    state.lastDocument = document;
    state.lastGeneration = generation;
    const long long elapsedSeconds = ((nowMs - state.lastAutoSave) / 1000).GetValue();
    if (!switched && elapsedSeconds < AutoSaveIntervalSeconds(CurrentSettings().autoSaveIntervalSec))
        return false;
    DoAutoSave();
    state.lastAutoSave = nowMs;
    return true;
}

void MainFrame::DoAutoSave()
{
    if (!m_recovery)
        return;
    RecoveryState& state = *m_recovery;
    // Until the question about a copy under this editor's own name is
    // answered, that copy is someone else's work.
    if (!state.offered.empty() && state.offered == state.writer.Path())
        return;
    const qvSvgDocument* document = ActiveDocument();
    const AutoSaveWriter::Result result = state.writer.Update(document);
    if (state.recoveredFrom.empty())
        return;
    const bool stillShown = document && document == state.recoveredDocument &&
                            document->GetDocumentGeneration() == state.recoveredGeneration;
    if (!stillShown || result == AutoSaveWriter::Result::Written || result == AutoSaveWriter::Result::Unchanged ||
        result == AutoSaveWriter::Result::Deleted)
        state.DropRecoveredCopy();
}

bool MainFrame::OpenRecoveryCopy(const wxString& path)
{
    // The copy goes through the open road like any file; the road knows it
    // for a recovery copy and loads it as this editor wrote it.
    const wxString source = ReadLeadingComment(path);
    m_recoveryOpenPath = path;
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path, {}, {}, false, false);
    m_recoveryOpenPath.clear();
    qvSvgDocument* document = ActiveDocument();
    if (result != InteractiveDocumentOpenResult::Opened || !document)
        return false;
    // The work belongs to its source, not to the copy: the first save asks
    // where it goes, starting at the source's folder and name.
    const bool absoluteSource = source.StartsWith(wxS("/"));
    const wxFileName sourceName(source);
    document->SetFilePath(wxString());
    document->SetDiskBaseline(DiskBaseline{});
    document->SetFolder(absoluteSource ? sourceName.GetPath() : wxString());
    if (!sourceName.GetFullName().empty())
        document->SetFileName(sourceName.GetFullName());
    else
        document->SetFileName(TakeDefaultDocumentName());
    document->NoteChange();
    EnableNewDocumentDialog();
    UpdateTitle();
    return true;
}

void MainFrame::OnRecoverUnsavedWork(wxCommandEvent& /*event*/)
{
    if (!m_recovery || m_recovery->offered.empty())
        return;
    RecoveryState& state = *m_recovery;
    const std::filesystem::path copy = state.offered;
    const int answer = swsvg::CurrentDocumentServices().MessageBox(
        _("Quorvel Shapewright quit unexpectedly. Would you like to recover your unsaved work?"),
        wxYES_NO | wxICON_QUESTION, wxS("Recover Unsaved Work"), {});
    const bool ownName = copy == state.writer.Path();
    state.offered.clear();
    if (answer == wxYES && OpenRecoveryCopy(wxString::FromUTF8(copy.string()))) {
        state.recoveredFrom = copy;
        if (!ownName)
            state.recoveredLock = std::move(state.offeredLock);
        state.recoveredDocument = ActiveDocument();
        state.recoveredGeneration = state.recoveredDocument ? state.recoveredDocument->GetDocumentGeneration() : 0;
        return;
    }
    if (answer == wxYES)
        return;  // could not be opened: kept for another try
    if (ownName)
        state.writer.Remove();
    else {
        swplatform::RemoveFile(copy);
        state.offeredLock.Release(true);
    }
}

}  // namespace sw

/*
 * Keeps recovery copies of the window's unsaved work and offers a left-over copy to the user. The
 * controller supplies the active document, times and interval, while a RecoverySession does the
 * copying and tracks the files. Edits, shown notices and timer ticks are passed to the session,
 * and an application-wide event filter dates an edit from the input that led to it. An offer found
 * at construction is queued as a menu command, and the answer decides which session call settles
 * the copy.
 */
#include "editor/controllers/documents/RecoveryController.h"

#include <wx/event.h>
#include <wx/translation.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/window/MainWindowTimer.h"
#include "editor/documents/RecoverySession.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/qvMessageBox.h"

namespace sw {

RecoveryController::RecoveryController(wxEvtHandler& window, Host host)
    : m_host(std::move(host)),
      m_session(std::make_unique<RecoverySession>(swplatform::UserDataFolder(), swplatform::CurrentProcessId(),
                                                  MainWindowTimer::SteadyMilliseconds()))
{
    // The filter is registered by address for the whole application, so the destructor has to
    // remove it before the member goes.
    wxEvtHandler::AddFilter(&m_inputStart);
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OfferRecovery(); }, kCommandRecoverUnsavedWork);
    if (!m_session->Offered().empty()) {
        // Queued rather than called, so the question appears from the event loop after
        // construction has ended. The queue takes ownership of the clone.
        wxCommandEvent event(wxEVT_MENU, kCommandRecoverUnsavedWork);
        wxQueueEvent(&window, event.Clone());
    }
}

RecoveryController::~RecoveryController() { wxEvtHandler::RemoveFilter(&m_inputStart); }

// Keeps the time of the first input event since the last idle; later ones in the same burst don't
// move it. Event_Skip lets every event go on to its normal handlers.
int RecoveryController::InputStart::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_IDLE) {
        startedMs = -1;
    } else if (startedMs < 0 && (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK || type == wxEVT_LEFT_DOWN ||
                                 type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
                                 type == wxEVT_MOUSEWHEEL || type == wxEVT_MENU)) {
        startedMs = MainWindowTimer::SteadyMilliseconds();
    }
    return Event_Skip;
}

void RecoveryController::DoAutoSave() { m_session->Save(m_host.activeDocument()); }

bool RecoveryController::AutoSaveTick(wxLongLong nowMs)
{
    return m_session->Tick(m_host.activeDocument(), nowMs.GetValue(),
                           AutoSaveIntervalSeconds(CurrentSettings().autoSaveIntervalSec));
}

void RecoveryController::NoteEdit(wxLongLong nowMs)
{
    // The caller's time must come from the same steady clock as the input start, since the two are
    // compared. With input at 1000 and the edit noted at 1040, the session gets 1000; with no
    // input since idle (-1), it gets 1040.
    const std::int64_t now = nowMs.GetValue();
    const std::int64_t began = m_inputStart.startedMs;
    m_session->NoteEdit(m_host.activeDocument(), began >= 0 && began < now ? began : now);
}

void RecoveryController::NoteShown()
{
    m_session->NoteShown(m_host.activeDocument(), MainWindowTimer::SteadyMilliseconds(),
                         AutoSaveIntervalSeconds(CurrentSettings().autoSaveIntervalSec));
}

bool RecoveryController::HasRecoveryToOffer() const { return !m_session->Offered().empty(); }

wxString RecoveryController::GetAutoSavePath() const { return wxString::FromUTF8(m_session->OwnCopy().string()); }

wxString RecoveryController::GetRecoveryPath() const { return wxString::FromUTF8(m_session->Offered().string()); }

void RecoveryController::KeepCopyOfUnsavedWork()
{
    const qvSvgDocument* document = m_host.activeDocument();
    if (document && document->IsModified()) {
        // The copy must hold the last state before it is kept.
        DoAutoSave();
        m_session->KeepOwnCopy();
    }
}

void RecoveryController::OfferRecovery()
{
    if (m_session->Offered().empty())
        return;
    // Only the No button deletes the copy: a window closed unanswered, a
    // signal that ends the editor (it cancels the question) or a crash
    // leaves it for the next start.
    const int answer = swsvg::CurrentDocumentServices().MessageBox(
        _("Quorvel Shapewright quit unexpectedly. Would you like to recover your unsaved work?"),
        wxYES_NO | wxICON_QUESTION | qvMB_BUTTON_ANSWERS_ONLY, wxS("Recover Unsaved Work"), {});
    const std::filesystem::path copy = m_session->TakeOffer();
    if (answer == wxNO) {
        m_session->Declined(copy);
        return;
    }
    if (answer != wxYES) {
        m_session->Unanswered(copy);
        return;
    }
    // The file this window was asked to open stays open, in a window of
    // its own, once the recovered work takes this one.
    const qvSvgDocument* shown = m_host.activeDocument();
    // Read before openCopy, which may change the active document. A modified or unnamed document
    // leaves this empty, and no second window is opened.
    const wxString requested =
        shown && !shown->IsModified() && !shown->GetFilePath().empty() ? shown->GetFilePath() : wxString();
    if (m_host.openCopy(wxString::FromUTF8(copy.string()))) {
        // The active document is fetched again, because the pointer taken before opening may no
        // longer be the current one.
        m_session->Recovered(copy, m_host.activeDocument());
        if (!requested.empty() && m_host.openInNewWindow)
            m_host.openInNewWindow(requested);
        return;
    }
    // Could not be opened: kept for another try.
    m_session->Unanswered(copy);
}

}  // namespace sw

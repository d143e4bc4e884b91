// Crash recovery beside the main window: the auto-save step that keeps this
// editor's recovery copy current, and the question that offers the copy of an editor
// that quit unexpectedly. What is written and deleted is the recovery
// session's (editor/documents); opening a copy is the document road's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/longlong.h>
#include <wx/string.h>

class qvSvgDocument;

namespace sw {

class RecoverySession;

class RecoveryController {
public:
    struct Host {
        std::function<qvSvgDocument*()> activeDocument;
        // Opens a recovery copy as unsaved work; false when it could not.
        std::function<bool(const wxString& path)> openCopy;
        // Shows a saved file in a new editor window.
        std::function<void(const wxString& path)> openInNewWindow;
    };

    // Finds a copy to offer and, when there is one, queues the Recover
    // Unsaved Work command on `window`.
    RecoveryController(wxEvtHandler& window, Host host);
    ~RecoveryController();

    // Writes, refreshes or deletes this editor's recovery copy; never throws.
    void DoAutoSave();
    // The main window timer's auto-save step at `nowMs` (milliseconds of
    // MainWindowTimer::SteadyMilliseconds, which setting the system clock
    // back does not stall); true when it ran DoAutoSave.
    bool AutoSaveTick(wxLongLong nowMs);
    // The window shows an edit at `nowMs` (the same clock): the interval of
    // the copy the edit made stale starts here, or at the input the window
    // has been working on since it was last idle.
    void NoteEdit(wxLongLong nowMs);
    // The window shows the active document as an edit, an opening or a save
    // left it: the state a signal's end keeps while the window is busy.
    void NoteShown();
    // Recover unsaved work: asks about the offered copy and opens it on Yes.
    void OfferRecovery();
    // Whether a copy was found at construction and not yet answered.
    bool HasRecoveryToOffer() const;
    wxString GetAutoSavePath() const;
    wxString GetRecoveryPath() const;
    // Unsaved work whose close was never agreed to keeps its copy, written
    // with its last state.
    void KeepCopyOfUnsavedWork();

private:
    // When the window's work since it was last idle began: an edit counts
    // its copy's interval from the key or click that asked for it, however
    // long the window then took to show it.
    class InputStart : public wxEventFilter {
    public:
        int FilterEvent(wxEvent& event) override;
        std::int64_t startedMs = -1;
    };

    Host m_host;
    std::unique_ptr<RecoverySession> m_session;
    InputStart m_inputStart;
};

}  // namespace sw

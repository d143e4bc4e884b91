// The window shown while an Explorer batch or an export runs on the
// interface thread: the message, a bar, the elapsed time and Cancel. The work
// calls Update after each unit; only Update lets interface and input events
// in, and every other window of the program stays disabled meanwhile, so the
// user can only cancel. The caller owns the dialog (a stack object): it is
// shown at construction and goes, giving the activation back to its owner
// when the owner was active at both ends, at destruction.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

class wxButton;
class wxStaticText;
class wxWindowDisabler;
class qvProgressBar;

// "Elapsed time: %02ld:%02ld" of the milliseconds; the minutes are not
// limited to two digits.
wxString FormatBatchElapsedTime(long milliseconds);

class IconExplorerBatchProgressDialog : public wxDialog {
public:
    // A total under 1 becomes 1.
    IconExplorerBatchProgressDialog(const wxString& title, const wxString& message, int total, wxWindow* parent);
    ~IconExplorerBatchProgressDialog() override;

    // Shows `done` (limited to 0 .. total) and the elapsed time, handles
    // pending interface and input events, and answers false once the user
    // cancelled (Cancel, Escape or the close box). The window stays until
    // its owner destroys it.
    bool Update(int done);
    using wxDialog::Update;

    bool IsCancelled() const { return m_cancelled; }
    int GetTotal() const { return m_total; }
    qvProgressBar* GetProgressBar() const { return m_bar; }
    wxStaticText* GetMessageText() const { return m_message; }
    wxStaticText* GetElapsedText() const { return m_elapsed; }
    wxButton* GetCancelButton() const { return m_cancel; }
    bool OwnerWasActive() const { return m_ownerWasActive; }

private:
    bool ActivationIsWithOwner() const;

    int m_total = 1;
    bool m_cancelled = false;
    wxStaticText* m_message = nullptr;
    wxStaticText* m_elapsed = nullptr;
    qvProgressBar* m_bar = nullptr;
    wxButton* m_cancel = nullptr;
    wxStopWatch m_stopwatch;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    wxWeakRef<wxTopLevelWindow> m_owner;
    bool m_ownerWasActive = false;
};

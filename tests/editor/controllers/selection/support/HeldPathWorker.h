// What the window tests of the selection's path operations worked apart
// (the combinations, Simplify, Offset, the badge's union and mask) use to
// see them behind their progress window: the worker held at its start until
// the test lets it go, and the progress window found and answered from the
// window's own loop meanwhile.
#pragma once

#include <functional>
#include <utility>

#include <wx/button.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "ui/support/RenderGate.h"

namespace selection_test_support {

// Holds every worker of the path operations at its start until released,
// at the gate the render tests hold their workers at: it counts the workers
// that arrived, and notes one asked for on the window's thread instead of
// holding it. The destructor releases them and takes the hold away.
class HeldPathWorker {
public:
    HeldPathWorker()
    {
        sw::SelectionEditController::SetBooleanWorkerHook([this] { m_gate.Arrive(); });
    }
    ~HeldPathWorker()
    {
        m_gate.Open();
        sw::SelectionEditController::SetBooleanWorkerHook({});
    }
    HeldPathWorker(const HeldPathWorker&) = delete;
    HeldPathWorker& operator=(const HeldPathWorker&) = delete;

    void Release() { m_gate.Open(); }
    int Arrived() { return m_gate.Arrived(); }
    // Whether a worker came to the gate on the window's own thread.
    bool OnWindowThread() { return m_gate.OnWindowThread(); }

private:
    test_support::RenderGate m_gate;
};

// The progress window on the screen, or null.
inline qvProgressDialog* ShownProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<qvProgressDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Presses the progress window's Cancel button, as a click on it does.
inline void PressCancel(qvProgressDialog& dialog)
{
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(dialog.GetCancelButton());
    dialog.GetCancelButton()->GetEventHandler()->ProcessEvent(cancel);
}

// Looks for the progress window from the window's loop, every 10 ms while
// the command that shows it runs, and hands it once to `shown`, at the
// first look that finds it (and finds `ready` true, when given).
class ProgressWatch {
public:
    explicit ProgressWatch(std::function<void(qvProgressDialog&)> shown, std::function<bool()> ready = {})
        : m_shown(std::move(shown)), m_ready(std::move(ready))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            qvProgressDialog* dialog = ShownProgressWindow();
            if (m_saw || !dialog || (m_ready && !m_ready()))
                return;
            m_saw = true;
            m_shown(*dialog);
        });
        m_timer.Start(10);
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    void Stop() { m_timer.Stop(); }
    // Whether a look found the progress window.
    bool Saw() const { return m_saw; }

private:
    std::function<void(qvProgressDialog&)> m_shown;
    std::function<bool()> m_ready;
    wxTimer m_timer;
    bool m_saw = false;
};

}  // namespace selection_test_support

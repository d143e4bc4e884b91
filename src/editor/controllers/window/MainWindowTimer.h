// The main window's one periodic timer (id 10, every 100 ms). Each tick runs
// the polling steps of the window's features in a fixed order; a tick that
// arrives while a step still runs (a step's modal dialog keeps the event loop
// turning) returns at once, so no step is ever entered twice.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/timer.h>

class wxEvtHandler;

namespace sw {

class MainWindowTimer {
public:
    static constexpr int kTimerId = 10;
    static constexpr int kPeriodMs = 100;

    // The steps in the order a tick runs them; an empty step is skipped.
    struct Steps {
        // The Explorer grid's auto-scroll during a drag, and the Explorer's
        // drag navigation.
        std::function<void()> explorerAutoScroll;
        std::function<void()> explorerDragNavigation;
        // Not once the window is closing.
        std::function<void()> detachInlineSession;
        std::function<void()> saveAllStep;
        // Paces itself to one check every 2 s.
        std::function<void()> checkDocumentsOnDisk;
        std::function<void()> deferredViewport;
        // Given the steady clock's milliseconds; paces itself to the
        // auto-save interval.
        std::function<void(std::int64_t nowMs)> autoSave;
        // The canvas's information tip expires.
        std::function<void()> infoTip;
        // The window started closing.
        std::function<bool()> closing;
    };

    // Starts the timer on `window` (its owner) at once.
    MainWindowTimer(wxEvtHandler& window, Steps steps);
    ~MainWindowTimer();
    MainWindowTimer(const MainWindowTimer&) = delete;
    MainWindowTimer& operator=(const MainWindowTimer&) = delete;

    // One tick, as the timer runs it.
    void Tick();
    bool IsRunning() const { return m_timer.IsRunning(); }
    // No further ticks; the steps are still run by Tick.
    void Stop() { m_timer.Stop(); }
    int Interval() const { return m_timer.GetInterval(); }
    int Id() const { return m_timer.GetId(); }

    // True while a tick of any main window runs.
    static bool IsTickRunning();
    // Milliseconds of a clock that setting the system time does not move.
    static std::int64_t SteadyMilliseconds();

private:
    Steps m_steps;
    wxTimer m_timer;
};

}  // namespace sw

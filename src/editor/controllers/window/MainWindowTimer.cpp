#include "editor/controllers/window/MainWindowTimer.h"

#include <chrono>

#include <wx/event.h>

namespace sw {

namespace {

// Process-wide: ticks can only nest through a nested event loop on the
// interface thread, so a plain flag is enough.
bool g_tickRunning = false;

template <typename Step, typename... Arguments>
void RunStep(const Step& step, Arguments... arguments)
{
    if (step)
        step(arguments...);
}

}  // namespace

MainWindowTimer::MainWindowTimer(wxEvtHandler& window, Steps steps) : m_steps(std::move(steps)), m_timer(&window, kTimerId)
{
    window.Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); }, kTimerId);
    m_timer.Start(kPeriodMs);
}

MainWindowTimer::~MainWindowTimer() { m_timer.Stop(); }

bool MainWindowTimer::IsTickRunning() { return g_tickRunning; }

std::int64_t MainWindowTimer::SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MainWindowTimer::Tick()
{
    if (g_tickRunning)
        return;
    g_tickRunning = true;
    struct Clear {
        ~Clear() { g_tickRunning = false; }
    } clear;
    const bool closing = m_steps.closing && m_steps.closing();
    RunStep(m_steps.explorerAutoScroll);
    RunStep(m_steps.explorerDragNavigation);
    if (!closing) {
        RunStep(m_steps.detachInlineSession);
        RunStep(m_steps.saveAllStep);
    }
    RunStep(m_steps.checkDocumentsOnDisk);
    RunStep(m_steps.deferredViewport);
    // A running download drives its own progress window here, so the timer
    // has no progress step.
    RunStep(m_steps.autoSave, SteadyMilliseconds());
    RunStep(m_steps.infoTip);
}

}  // namespace sw

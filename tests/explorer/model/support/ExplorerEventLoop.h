// A console event loop for the Explorer controller's tests: the toolkit is
// initialised once, a loop is made active for the test's lifetime (the
// folder watcher registers with it), and the test pumps it until a condition
// holds, with a bound instead of a fixed wait.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

namespace explorer_test {

class ConsoleLoop {
public:
    ConsoleLoop()
    {
        static wxInitializer toolkit;
        m_loop = std::make_unique<wxConsoleEventLoop>();
        m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    }
    ~ConsoleLoop()
    {
        Drain();
        m_activator.reset();
        m_loop.reset();
    }
    ConsoleLoop(const ConsoleLoop&) = delete;
    ConsoleLoop& operator=(const ConsoleLoop&) = delete;

    // One turn: file descriptors and timers, then queued events.
    void Turn(int milliseconds = 5)
    {
        m_loop->DispatchTimeout(milliseconds);
        if (wxAppConsole* application = wxAppConsole::GetInstance())
            application->ProcessPendingEvents();
    }
    // Pumps until the condition holds; false when the bound passed first.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds bound = std::chrono::milliseconds(10000))
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return condition();
            Turn();
        }
        return true;
    }
    // Handles what is already queued, without waiting.
    void Drain()
    {
        for (int i = 0; i < 4; ++i)
            Turn(0);
    }

private:
    std::unique_ptr<wxConsoleEventLoop> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_activator;
};

}  // namespace explorer_test

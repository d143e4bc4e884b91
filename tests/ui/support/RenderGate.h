// Where a worker's renders wait until a test lets them on: the test sees
// that a render began and can make the window work meanwhile. A render
// asked for on the window's thread is noted and not held (holding it would
// hang the window the test drives).
#pragma once

#include <condition_variable>
#include <mutex>

#include <wx/thread.h>

namespace test_support {

class RenderGate {
public:
    void Arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wxIsMainThread()) {
            m_onWindowThread = true;
            return;
        }
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // How many renders have reached the gate.
    int Arrived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived;
    }
    bool OnWindowThread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_onWindowThread;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_open = false;
    bool m_onWindowThread = false;
};

}  // namespace test_support

#include "batch/engine/export/ExportWorkAhead.h"

#include <algorithm>

namespace sw {

ExportWorkAhead::ExportWorkAhead(std::size_t count, unsigned workers, std::size_t window,
                                 std::function<void(std::size_t)> work)
    : m_count(count), m_window(std::max<std::size_t>(window, 1)), m_work(std::move(work)), m_states(count)
{
    const std::size_t extra = std::min<std::size_t>(workers > 1 ? workers - 1 : 0, count);
    for (std::size_t t = 0; t < extra; ++t) {
        try {
            m_threads.emplace_back([this] { Worker(); });
        } catch (...) {
            break;  // no more threads to be had: the loop's thread does the rest
        }
    }
}

ExportWorkAhead::~ExportWorkAhead()
{
    Stop();
}

void ExportWorkAhead::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void ExportWorkAhead::RunNext(std::unique_lock<std::mutex>& lock)
{
    const std::size_t index = m_next++;
    m_states[index] = State::running;
    ++m_running;
    lock.unlock();
    m_work(index);
    lock.lock();
    m_states[index] = State::done;
    --m_running;
    m_changed.notify_all();
}

void ExportWorkAhead::Worker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || m_next >= m_count || m_next < m_taken + m_window; });
        if (m_stopping || m_next >= m_count)
            return;
        RunNext(lock);
    }
}

void ExportWorkAhead::WaitFor(std::size_t index)
{
    if (index >= m_count)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (index > m_taken) {
        m_taken = index;
        m_changed.notify_all();
    }
    while (m_states[index] != State::done) {
        if (m_next <= index)
            RunNext(lock);
        else
            m_changed.wait(lock);
    }
}

void RunOnWorkers(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& work)
{
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    ExportWorkAhead ahead(count, workers, count, work);
    for (std::size_t i = 0; i < count; ++i)
        ahead.WaitFor(i);
}

}  // namespace sw

#include "batch/engine/export/ExportWorkAhead.h"

#include <algorithm>
#include <thread>

namespace sw {

namespace {

// Tells the workers waiting on `changed` to stop once their queue is empty,
// and waits for them.
void StopWorkers(std::mutex& mutex, bool& stopping, std::condition_variable& changed,
                 swplatform::PooledThreads& threads)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    threads.JoinAll();
}

constexpr std::size_t kPostsPerWake = 16;

}  // namespace

ExportWorkAhead::ExportWorkAhead(std::size_t count, unsigned workers, std::size_t window,
                                 std::function<void(std::size_t)> work)
    : m_count(count), m_window(std::max<std::size_t>(window, 1)), m_work(std::move(work)), m_states(count)
{
    const std::size_t extra = std::min<std::size_t>(workers > 1 ? workers - 1 : 0, count);
    for (std::size_t t = 0; t < extra; ++t) {
        if (!m_threads.Start([this] { Worker(); }))
            break;  // no more helpers to be had: the loop's thread does the rest
    }
}

ExportWorkAhead::~ExportWorkAhead()
{
    Stop();
}

void ExportWorkAhead::Stop() { StopWorkers(m_mutex, m_stopping, m_changed, m_threads); }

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

ExportClaimedWork::ExportClaimedWork(std::size_t count, unsigned workers, std::function<void(std::size_t)> work)
    : m_work(std::move(work)), m_states(count)
{
    const std::size_t extra = std::min<std::size_t>(workers > 1 ? workers - 1 : 0, count);
    for (std::size_t t = 0; t < extra; ++t) {
        const bool started = m_threads.Start([this] {
            for (std::size_t i = m_next++; i < m_states.size() && !m_stopping; i = m_next++) {
                if (Claim(i))
                    Run(i);
            }
        });
        if (!started)
            break;  // the loop's thread claims what the others do not
    }
}

ExportClaimedWork::~ExportClaimedWork()
{
    m_stopping = true;
    m_threads.JoinAll();
}

bool ExportClaimedWork::Claim(std::size_t index)
{
    unsigned char free = 0;
    return m_states[index].compare_exchange_strong(free, 1, std::memory_order_acq_rel);
}

void ExportClaimedWork::Run(std::size_t index)
{
    m_work(index);
    m_states[index].store(2, std::memory_order_release);
}

void ExportClaimedWork::WaitFor(std::size_t index)
{
    if (index >= m_states.size())
        return;
    if (Claim(index)) {
        Run(index);
        return;
    }
    // A worker is on it: one item is short, so give way until it is done.
    while (m_states[index].load(std::memory_order_acquire) != 2)
        std::this_thread::yield();
}

ExportWorkBehind::ExportWorkBehind(unsigned workers, std::function<void(std::size_t)> work)
    : m_work(std::move(work))
{
    for (unsigned t = 1; t < workers; ++t) {
        if (!m_threads.Start([this] { Worker(); }))
            break;  // fewer helpers; with none, items run as they are posted
    }
}

ExportWorkBehind::~ExportWorkBehind()
{
    Drain();
    StopWorkers(m_mutex, m_stopping, m_changed, m_threads);
}

void ExportWorkBehind::Post(std::size_t index)
{
    if (m_threads.Empty()) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(index);
        m_done.push_back(0);
        ++m_next;
        m_work(index);
        m_done.back() = 1;
        ++m_finished;
        return;
    }
    // Handing over and waking a helper cost more than one item: items go
    // over a few at a time, and all at once when the loop waits for them.
    m_pending.push_back(index);
    if (m_pending.size() >= kPostsPerWake)
        Publish();
}

void ExportWorkBehind::Publish()
{
    if (m_pending.empty())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.insert(m_posted.end(), m_pending.begin(), m_pending.end());
        m_done.resize(m_posted.size(), 0);
    }
    m_pending.clear();
    m_changed.notify_all();
}

bool ExportWorkBehind::Done(std::size_t n)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return n < m_done.size() && m_done[n];
}

void ExportWorkBehind::Drain()
{
    Publish();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The pool's helpers may all be busy elsewhere: what none took yet is
    // done here.
    while (m_next < m_posted.size()) {
        const std::size_t n = m_next++;
        const std::size_t index = m_posted[n];
        lock.unlock();
        m_work(index);
        lock.lock();
        m_done[n] = 1;
        ++m_finished;
    }
    if (m_finished == m_posted.size())
        return;
    m_drained.wait(lock, [&] { return m_finished == m_posted.size(); });
}

void ExportWorkBehind::Worker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || m_next < m_posted.size(); });
        if (m_next >= m_posted.size())
            return;  // stopping, and nothing is left
        const std::size_t n = m_next++;
        const std::size_t index = m_posted[n];
        lock.unlock();
        m_work(index);
        lock.lock();
        m_done[n] = 1;
        if (++m_finished == m_posted.size())
            m_drained.notify_all();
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

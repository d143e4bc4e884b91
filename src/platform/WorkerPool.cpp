#include "platform/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sched.h>

namespace swplatform {

struct PooledThreads::Task {
    enum class State : unsigned char { queued, running, done };
    std::function<void()> loop;
    State state = State::queued;
};

namespace {

class Pool {
public:
    explicit Pool(unsigned helpers) : m_helpers(helpers) {}

    bool Submit(const std::shared_ptr<PooledThreads::Task>& task)
    {
        if (m_helpers == 0)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.push_back(task);
        // A thread is started only while the queue outgrows the idle ones,
        // and never past the helpers' number.
        if (m_idle < m_queue.size() && m_threads < m_helpers) {
            try {
                std::thread([this] { Serve(); }).detach();
                ++m_threads;
                m_started.fetch_add(1, std::memory_order_relaxed);
            } catch (...) {
                // no thread to be had: the joining thread runs the loop
            }
        }
        lock.unlock();
        m_wake.notify_one();
        return true;
    }

    // Runs the task here when no helper took it; else waits for its end.
    void Join(const std::shared_ptr<PooledThreads::Task>& task)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (task->state == PooledThreads::Task::State::queued) {
            task->state = PooledThreads::Task::State::running;  // withdrawn: the queue skips it
            lock.unlock();
            task->loop();
            lock.lock();
            task->state = PooledThreads::Task::State::done;
            return;
        }
        m_finished.wait(lock, [&] { return task->state == PooledThreads::Task::State::done; });
    }

    std::size_t Started() const { return m_started.load(std::memory_order_relaxed); }

private:
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [&] { return !m_queue.empty(); });
            --m_idle;
            const std::shared_ptr<PooledThreads::Task> task = std::move(m_queue.front());
            m_queue.pop_front();
            if (task->state != PooledThreads::Task::State::queued)
                continue;  // its owner ran it already
            task->state = PooledThreads::Task::State::running;
            lock.unlock();
            task->loop();
            lock.lock();
            task->state = PooledThreads::Task::State::done;
            m_finished.notify_all();
        }
    }

    const unsigned m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<PooledThreads::Task>> m_queue;
    std::size_t m_idle = 0;
    unsigned m_threads = 0;
    std::atomic<std::size_t> m_started{0};
};

// Lives until the process ends: its threads wait on it until then. One
// processor still gets one helper, so that a flush can wait on the disk
// while the caller computes.
Pool& SharedPool()
{
    const unsigned processors = UsableProcessorCount();
    static Pool* const pool = new Pool(processors > 1 ? processors - 1 : 1);
    return *pool;
}

}  // namespace

unsigned UsableProcessorCount()
{
    static const unsigned count = [] {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
            const int n = CPU_COUNT(&mask);
            if (n > 0)
                return unsigned(n);
        }
        const unsigned cores = std::thread::hardware_concurrency();
        return cores == 0 ? 1u : cores;
    }();
    return count;
}

std::size_t PoolThreadsStarted()
{
    return SharedPool().Started();
}

PooledThreads::~PooledThreads()
{
    JoinAll();
}

bool PooledThreads::Start(std::function<void()> loop)
{
    auto task = std::make_shared<Task>();
    task->loop = std::move(loop);
    try {
        m_tasks.reserve(m_tasks.size() + 1);
    } catch (...) {
        return false;  // out of memory: the caller does the work itself
    }
    if (!SharedPool().Submit(task))
        return false;
    m_tasks.push_back(std::move(task));
    return true;
}

void PooledThreads::JoinAll()
{
    for (const std::shared_ptr<Task>& task : m_tasks)
        SharedPool().Join(task);
    m_tasks.clear();
}

}  // namespace swplatform

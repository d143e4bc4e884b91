// Work done ahead of a serial loop on several workers. The loop takes items
// strictly in order and decides everything (checks, hooks, findings); the
// workers only carry the part of each item that touches nothing shared, up
// to a window of items ahead of the one the loop waits for, so that the
// workers never wait for the loop to finish a block and the loop rarely
// waits for them. Each item's work runs exactly once, on a worker or, when
// the loop gets there first, on the loop's own thread; with one worker no
// thread is started and each item runs right before the loop takes it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sw {

class ExportWorkAhead {
public:
    // `work` must not throw; it runs on up to `workers` threads at once (the
    // loop's own thread included).
    ExportWorkAhead(std::size_t count, unsigned workers, std::size_t window, std::function<void(std::size_t)> work);
    // Stops starting items and waits for the ones running.
    ~ExportWorkAhead();
    ExportWorkAhead(const ExportWorkAhead&) = delete;
    ExportWorkAhead& operator=(const ExportWorkAhead&) = delete;

    // Returns once item `index` (and every item before it) is done; items
    // before it are no longer waited for, so the window moves on.
    void WaitFor(std::size_t index);

    // Starts no more items and waits for the running ones; what was done
    // ahead stays done.
    void Stop();

private:
    enum class State : unsigned char { waiting, running, done };

    void Worker();
    // Runs the next item on this thread; called with the lock held.
    void RunNext(std::unique_lock<std::mutex>& lock);

    const std::size_t m_count;
    const std::size_t m_window;
    const std::function<void(std::size_t)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<State> m_states;
    std::size_t m_next = 0;  // the first item nobody took yet
    std::size_t m_taken = 0;  // the item the loop waits for
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// Runs `work` once for every index below `count` on up to `workers` threads
// (the caller's included) and returns when all are done; with one worker,
// or one item, everything runs on the caller's thread in order. `work` must
// not throw.
void RunOnWorkers(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& work);

}  // namespace sw

// Work done ahead of a serial loop on several workers. The loop takes items
// strictly in order and decides everything (checks, hooks, findings); the
// workers only carry the part of each item that touches nothing shared, up
// to a window of items ahead of the one the loop waits for, so that the
// workers never wait for the loop to finish a block and the loop rarely
// waits for them. Each item's work runs exactly once, on a worker or, when
// the loop gets there first, on the loop's own thread; with one worker no
// thread is used and each item runs right before the loop takes it. Helpers
// come from the process's shared pool, never started for one loop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/WorkerPool.h"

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
    swplatform::PooledThreads m_threads;
};

// Light work read ahead of a serial loop: workers take the items in order
// as fast as they go, with no window and no lock on the loop's path. Each
// item runs exactly once, claimed by a worker or by the loop when it gets
// there first; with one worker no thread is started.
class ExportClaimedWork {
public:
    // `work` must not throw.
    ExportClaimedWork(std::size_t count, unsigned workers, std::function<void(std::size_t)> work);
    // Claims nothing more and waits for the items running.
    ~ExportClaimedWork();
    ExportClaimedWork(const ExportClaimedWork&) = delete;
    ExportClaimedWork& operator=(const ExportClaimedWork&) = delete;

    // Returns once item `index` is done, running it here if nobody took it.
    void WaitFor(std::size_t index);

private:
    bool Claim(std::size_t index);
    void Run(std::size_t index);

    const std::function<void(std::size_t)> m_work;
    // 0: nobody took it, 1: running, 2: done.
    std::vector<std::atomic<unsigned char>> m_states;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopping{false};
    swplatform::PooledThreads m_threads;
};

// Work done behind a serial loop on several workers: the loop posts items
// as it finishes its own part of them, and workers take them in the order
// posted while the loop goes on. The loop learns the outcome of an item
// when it asks, or when it waits for everything posted. With one worker no
// thread is started and each item runs when it is posted.
class ExportWorkBehind {
public:
    // `work` must not throw.
    ExportWorkBehind(unsigned workers, std::function<void(std::size_t)> work);
    // Waits for everything posted.
    ~ExportWorkBehind();
    ExportWorkBehind(const ExportWorkBehind&) = delete;
    ExportWorkBehind& operator=(const ExportWorkBehind&) = delete;

    void Post(std::size_t index);
    // Whether the `n`-th item posted (counting from 0) is done; an item is
    // handed to the helpers with a few others, so a lone one may wait for
    // the next drain.
    bool Done(std::size_t n);
    // Returns once every item posted so far is done.
    void Drain();

private:
    void Worker();
    // Hands the items posted since the last hand-over to the helpers.
    void Publish();

    const std::function<void(std::size_t)> m_work;
    std::vector<std::size_t> m_pending;  // posted, not yet handed over
    std::mutex m_mutex;
    std::condition_variable m_changed;  // something was posted, or stopping
    std::condition_variable m_drained;  // everything posted is done
    std::vector<std::size_t> m_posted;
    std::vector<char> m_done;
    std::size_t m_next = 0;  // the first posted item nobody took yet
    std::size_t m_finished = 0;
    bool m_stopping = false;
    swplatform::PooledThreads m_threads;
};

// Runs `work` once for every index below `count` on up to `workers` threads
// (the caller's included) and returns when all are done; with one worker,
// or one item, everything runs on the caller's thread in order. `work` must
// not throw.
void RunOnWorkers(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& work);

}  // namespace sw

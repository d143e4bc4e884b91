// The processors this process may run on, and one pool of helper threads
// for the whole process, sized to them. Batch work hands its helper loops
// to the pool instead of starting threads of its own, so a job of thousands
// of files starts no more threads than there are processors, however many
// stages it has.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace swplatform {

// The processors in this process's affinity mask (what `taskset` or a
// container grants), at least 1; read once.
unsigned UsableProcessorCount();

// Threads the pool has started so far in this process.
std::size_t PoolThreadsStarted();

// Helper loops of one piece of work, run on the shared pool. A loop that no
// pool thread has taken by the time it is joined runs on the joining thread
// then, so every loop runs exactly once and a busy or empty pool (one
// processor) never leaves work undone. Loops must not throw.
class PooledThreads {
public:
    PooledThreads() = default;
    ~PooledThreads();
    PooledThreads(const PooledThreads&) = delete;
    PooledThreads& operator=(const PooledThreads&) = delete;

    // Hands one loop to the pool; false (and nothing handed) when memory
    // ran out, so that the caller does the work itself.
    bool Start(std::function<void()> loop);
    bool Empty() const { return m_tasks.empty(); }
    // Waits for every loop handed over, running those not yet taken here.
    void JoinAll();

    struct Task;

private:
    std::vector<std::shared_ptr<Task>> m_tasks;
};

}  // namespace swplatform

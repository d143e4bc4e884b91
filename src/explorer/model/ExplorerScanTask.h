// One folder scan on a thread of its own: every batch and then the one
// outcome go to a sink on that thread; the owner can cancel and wait.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <variant>

#include "explorer/model/ExplorerFolderScanner.h"
#include "explorer/model/ExplorerScanRecords.h"

namespace sw {

struct IconExplorerScanDelivery {
    std::variant<IconExplorerScanBatch, IconExplorerScanOutcome> payload;
    std::chrono::steady_clock::time_point postedAt;
    std::thread::id threadId;
    // 1, 2, 3 ... within one scan; the outcome carries the last.
    std::uint64_t sequence = 0;
};

class IconExplorerScanTask {
public:
    using Sink = std::function<void(IconExplorerScanDelivery)>;
    // What runs on the thread; empty means IconExplorerFolderScanner::Scan.
    using ScanRunner = std::function<IconExplorerScanOutcome(
        const IconExplorerScanRequest&, const std::atomic<bool>& cancel, const IconExplorerFolderScanner::Consumer&)>;

    // The only thing the task and its thread share.
    struct SharedState {
        std::atomic<bool> cancelRequested{false};
        // 0 idle, 1 running, 2 cancel requested, 3 finished.
        std::atomic<std::uint8_t> state{0};
    };

    IconExplorerScanTask(IconExplorerScanRequest request, Sink sink, ScanRunner scanner = {});
    // Cancels and waits for the thread; never called on the scan thread.
    ~IconExplorerScanTask();
    IconExplorerScanTask(const IconExplorerScanTask&) = delete;
    IconExplorerScanTask& operator=(const IconExplorerScanTask&) = delete;

    // Launches the thread once; a task cancelled before never runs. Throws
    // std::system_error when no thread can be made.
    void Start();
    // Never blocks.
    void Cancel();
    // Throws std::system_error when called on the scan thread itself.
    void Join();

private:
    IconExplorerScanRequest m_request;
    Sink m_sink;
    ScanRunner m_scanner;
    std::shared_ptr<SharedState> m_shared;
    std::thread m_thread;
    bool m_started = false;
};

}  // namespace sw

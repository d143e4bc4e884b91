/*
 * Runs one folder scan on its own thread and reports through the sink. Start hands the thread a
 * job with its own copies, and the consumer numbers each batch, passes it on and remembers the
 * folder reached, so that a failure can still name it. Owner and thread meet only in the shared
 * state: Cancel moves it forward and raises the flag the scanner is given, and the thread settles
 * it before it posts the outcome. Join, also called by the destructor, waits for the end.
 */
#include "explorer/model/ExplorerScanTask.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "common/text/TextNote.h"

namespace sw {

namespace {

// Cancel relies on the numeric order: below kCancelling a request still counts, from there on it
// changes nothing.
constexpr std::uint8_t kIdle = 0;
constexpr std::uint8_t kRunning = 1;
constexpr std::uint8_t kCancelling = 2;
constexpr std::uint8_t kFinished = 3;

// What the scan thread owns: its own copies, never the task object.
struct ScanJob {
    IconExplorerScanRequest request;
    IconExplorerScanTask::Sink sink;
    IconExplorerScanTask::ScanRunner scanner;
    std::shared_ptr<IconExplorerScanTask::SharedState> shared;
};

IconExplorerScanOutcome FailedTaskOutcome(const IconExplorerSource& source, const char* text)
{
    // A null or empty text, as after an exception of unknown type, gets the general message.
    const std::string message = text && *text ? text : SW_TEXT("Folder scan task failed.");
    return FinishScan(source, IconExplorerScanOutcomeState::Failed,
                      {{static_cast<std::uint32_t>(IconExplorerScanDiagnosticCode::ScanTaskFailed),
                        source.requestedPath, message}});
}

void RunScanJob(ScanJob& job)
{
    IconExplorerSource reached = job.request.source;
    std::uint64_t sequence = 0;
    auto consumer = [&](const IconExplorerScanBatch& batch) {
        IconExplorerSource next = reached;
        next.kind = IconExplorerSourceKind::Pinned;
        next.token = batch.token;
        next.resolvedPath = batch.folderPath;
        next.resolvedKey = batch.folderKey;
        next.folderIdentity = batch.folderIdentity;
        next.generation = batch.generation;
        IconExplorerScanDelivery delivery{batch, std::chrono::steady_clock::now(), std::this_thread::get_id(), ++sequence};
        // An empty sink throws std::bad_function_call: the scan fails.
        job.sink(std::move(delivery));
        // Advanced only after the sink took the batch: if the sink throws, the failed outcome
        // names the folder of the last batch delivered. The sequence number is spent all the same.
        reached = std::move(next);
        return true;
    };
    IconExplorerScanOutcome outcome;
    try {
        outcome = job.scanner ? job.scanner(job.request, job.shared->cancelRequested, consumer)
                             : IconExplorerFolderScanner().Scan(job.request, job.shared->cancelRequested, consumer);
    } catch (const std::exception& error) {
        outcome = FailedTaskOutcome(reached, error.what());
    } catch (...) {
        outcome = FailedTaskOutcome(reached, nullptr);
    }
    // Only Cancel can have moved the state away from running, so a failed exchange means a cancel.
    // The strong form matters: a spurious failure would report a finished scan as cancelled.
    std::uint8_t expected = kRunning;
    if (!job.shared->state.compare_exchange_strong(expected, kFinished)) {
        // A cancel arrived before the scan settled: whatever the scan made
        // of it, the owner asked it to stop.
        outcome.state = IconExplorerScanOutcomeState::Cancelled;
        std::erase_if(outcome.diagnostics, [](const IconExplorerScanDiagnostic& diagnostic) {
            return diagnostic.code == static_cast<std::uint32_t>(IconExplorerScanDiagnosticCode::ScanTaskFailed);
        });
        job.shared->state.store(kFinished);
    }
    try {
        // An exception leaving the thread function would end the process, so it stops here.
        job.sink({std::move(outcome), std::chrono::steady_clock::now(), std::this_thread::get_id(), ++sequence});
    } catch (...) {
        // Nobody is left to tell: the owner learns of the end by joining.
    }
}

}  // namespace

IconExplorerScanTask::IconExplorerScanTask(IconExplorerScanRequest request, Sink sink, ScanRunner scanner)
    : m_request(std::move(request)), m_sink(std::move(sink)), m_scanner(std::move(scanner)),
      m_shared(std::make_shared<SharedState>())
{
}

IconExplorerScanTask::~IconExplorerScanTask()
{
    Cancel();
    try {
        Join();
    } catch (...) {
        // Destroyed on its own thread: the thread cannot wait for itself,
        // and it must not be left joinable.
        if (m_thread.joinable())
            m_thread.detach();
    }
}

void IconExplorerScanTask::Start()
{
    // A task cancelled while idle fails this exchange, so no thread starts and the sink gets no
    // outcome.
    std::uint8_t expected = kIdle;
    if (m_started || !m_shared->state.compare_exchange_strong(expected, kRunning))
        return;
    auto job = std::make_unique<ScanJob>(ScanJob{m_request, m_sink, m_scanner, m_shared});
    try {
        m_thread = std::thread([job = std::move(job)]() mutable {
            RunScanJob(*job);
            // Frees the thread's copies, the sink among them, before the thread ends, so they are
            // gone once Join returns.
            job.reset();
        });
    } catch (...) {
        // Finished, not idle: a later Start does nothing instead of trying again.
        m_shared->state.store(kFinished);
        throw;
    }
    m_started = true;
}

void IconExplorerScanTask::Cancel()
{
    std::uint8_t state = m_shared->state.load();
    while (state < kCancelling) {
        // On failure the exchange reloads the state, and the loop ends if the scan has finished
        // meanwhile. The weak form may fail for no reason and simply goes round again.
        if (m_shared->state.compare_exchange_weak(state, kCancelling)) {
            m_shared->cancelRequested.store(true);
            return;
        }
    }
}

void IconExplorerScanTask::Join()
{
    // A task that was not started or was already joined has nothing to wait for.
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    m_thread.join();
}

}  // namespace sw

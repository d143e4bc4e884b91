/*
 * Runs checks one at a time on a background thread. Submit leaves a request in a single slot and
 * wakes the loop in RunValidationWorker, which takes it out, runs the check unlocked and stores
 * the outcome for TakeCompleted. The mutex guards both slots; the stop flag and current number are
 * atomics, so a running check polls them without locking. An outcome whose number is no longer
 * current is discarded.
 */
#include "svg/validation/ValidationWorker.h"

#include <utility>

#include "svg/validation/SourceValidation.h"

namespace swsvg {

namespace {

// The toolkit's string has no move: a 16 MiB text would be copied at every
// hand-over. Its swap exchanges the buffers.
void HandOver(ValidationRequest& from, ValidationRequest& to)
{
    to.id = from.id;
    to.options = from.options;
    to.source.swap(from.source);
}

}  // namespace

ValidationWorker::ValidationWorker(CheckFunction check) : m_check(std::move(check))
{
    if (!m_check)
        m_check = [](const wxString& source, const CancelCallback& cancel, const SvgSourceValidationOptions& options) {
            return ValidateSvgSource(source, cancel, options);
        };
}

void ValidationWorker::Supersede(std::uint64_t id) { m_currentRequest.store(id); }

void ValidationWorker::Submit(ValidationRequest request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pending)
            m_pending.emplace();
        HandOver(request, *m_pending);
        m_completed.reset();
    }
    m_wake.notify_one();
}

std::optional<CompletedValidation> ValidationWorker::TakeCompleted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<CompletedValidation> taken = std::move(m_completed);
    // A moved-from optional still counts as filled, so this reset is what hands each outcome out
    // only once.
    m_completed.reset();
    return taken;
}

void ValidationWorker::RequestStop()
{
    m_stopRequested.store(true);
    m_wake.notify_one();
}

void ValidationWorker::Release()
{
    m_stopRequested.store(true);
    {
        // Because the mutex is taken after the flag is set, the thread either sees the flag in its
        // wait test or is already asleep when the notify comes.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.reset();
        m_completed.reset();
    }
    m_wake.notify_one();
}

void RunValidationWorker(const std::shared_ptr<ValidationWorker>& worker)
{
    for (;;) {
        ValidationRequest request;
        {
            std::unique_lock<std::mutex> lock(worker->m_mutex);
            worker->m_wake.wait(lock, [&] { return worker->m_stopRequested.load() || worker->m_pending.has_value(); });
            if (worker->m_stopRequested.load())
                return;
            HandOver(*worker->m_pending, request);
            worker->m_pending.reset();
        }

        const std::uint64_t id = request.id;
        const CancelCallback cancel = [worker, id] {
            return worker->m_stopRequested.load() || worker->m_currentRequest.load() != id;
        };
        SvgSourceValidationResult result;
        // An exception leaving the thread's function would end the process, so a throwing check is
        // turned into an invalid result.
        try {
            result = worker->m_check(request.source, cancel, request.options);
        } catch (...) {
            result = SvgSourceValidationResult();
            result.valid = false;
            result.diagnostic.code = wxS("svg.source.check_failed");
        }
        // The text may be large; let it go before sleeping again.
        wxString().swap(request.source);

        if (worker->m_stopRequested.load())
            return;
        if (worker->m_currentRequest.load() != id)
            continue;
        // Submit clears the outcome under this mutex, so the number is tested again here;
        // otherwise a result overtaken by Supersede and Submit could still land in the emptied
        // slot.
        std::lock_guard<std::mutex> lock(worker->m_mutex);
        if (!worker->m_stopRequested.load() && worker->m_currentRequest.load() == id)
            worker->m_completed = CompletedValidation{id, std::move(result)};
    }
}

// m_worker is declared before m_thread and so is set before the thread starts with its own shared
// copy.
ValidationWorkerThread::ValidationWorkerThread(std::shared_ptr<ValidationWorker> worker)
    : m_worker(std::move(worker)), m_thread(RunValidationWorker, m_worker)
{
}

ValidationWorkerThread::~ValidationWorkerThread()
{
    m_worker->Release();
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace swsvg

// Background checks of text that is being edited: one thread per editing
// window, at most one check running and one waiting, every request numbered
// so that the window can declare older ones stale without a lock. The
// worker never touches a window; the window polls for the outcome.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

// The source is handed over by swapping, never copied, on its way to the
// check.
struct ValidationRequest {
    std::uint64_t id = 0;
    wxString source;
    SvgSourceValidationOptions options;
};

struct CompletedValidation {
    std::uint64_t id = 0;
    SvgSourceValidationResult result;
};

// The state the window and its thread share; it lives until the last of
// them lets go of it.
class ValidationWorker {
public:
    // The check a request runs; ValidateSvgSource unless another is given.
    using CheckFunction = std::function<SvgSourceValidationResult(const wxString&, const CancelCallback&,
                                                                  const SvgSourceValidationOptions&)>;

    explicit ValidationWorker(CheckFunction check = {});
    ValidationWorker(const ValidationWorker&) = delete;
    ValidationWorker& operator=(const ValidationWorker&) = delete;

    // Every check and outcome with another number is stale from now on.
    void Supersede(std::uint64_t id);
    // Replaces a request not yet taken and drops an outcome not yet taken.
    // Call Supersede with the request's number first.
    void Submit(ValidationRequest request);
    std::optional<CompletedValidation> TakeCompleted();
    // Ends the thread: a sleeping one at once, a checking one at its next
    // cancel poll; nothing is published afterwards.
    void RequestStop();
    // RequestStop, and the waiting request and untaken outcome dropped.
    void Release();

    bool StopRequested() const { return m_stopRequested.load(); }
    std::uint64_t CurrentRequest() const { return m_currentRequest.load(); }

private:
    friend void RunValidationWorker(const std::shared_ptr<ValidationWorker>& worker);

    CheckFunction m_check;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<std::uint64_t> m_currentRequest{1};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<ValidationRequest> m_pending;
    std::optional<CompletedValidation> m_completed;
};

// The thread's body; returns once a stop is requested.
void RunValidationWorker(const std::shared_ptr<ValidationWorker>& worker);

// Owns the thread of one worker. Destruction releases the worker and waits
// for the thread: a running check is cancelled at its next poll, so the wait
// is short, and no check is still running while the process tears down the
// tables the checks read.
class ValidationWorkerThread {
public:
    // Throws std::system_error when no thread can be started.
    explicit ValidationWorkerThread(std::shared_ptr<ValidationWorker> worker);
    ~ValidationWorkerThread();
    ValidationWorkerThread(const ValidationWorkerThread&) = delete;
    ValidationWorkerThread& operator=(const ValidationWorkerThread&) = delete;

    ValidationWorker& Worker() const { return *m_worker; }

private:
    std::shared_ptr<ValidationWorker> m_worker;
    std::thread m_thread;
};

}  // namespace swsvg

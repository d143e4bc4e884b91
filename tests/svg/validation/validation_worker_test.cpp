// The background worker of the repair window: which requests run, which
// outcomes are published, cancellation of stale checks and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "svg/validation/ValidationWorker.h"

namespace {

using namespace std::chrono_literals;
using swsvg::CancelCallback;
using swsvg::CompletedValidation;
using swsvg::SvgSourceValidationOptions;
using swsvg::SvgSourceValidationResult;
using swsvg::ValidationRequest;
using swsvg::ValidationWorker;
using swsvg::ValidationWorkerThread;

// A check under the test's control: a text starting with "hold" runs until
// it is cancelled or released; "throw" throws; anything else passes. Every
// text it starts and every cancellation it sees are recorded.
struct ScriptedCheck {
    // Guards started, which the worker thread appends to while the test thread reads it. The two
    // members below are atomics, so they are used without this lock.
    std::mutex mutex;
    std::vector<std::string> started;
    std::atomic<int> cancelled{0};
    std::atomic<bool> release{false};

    // The returned function captures this, so the ScriptedCheck has to outlive the thread that
    // runs it. The tests declare it before the worker and the thread, and destruction in reverse
    // order ends the thread first.
    ValidationWorker::CheckFunction Function()
    {
        return [this](const wxString& source, const CancelCallback& cancel, const SvgSourceValidationOptions&) {
            const std::string text = source.utf8_string();
            {
                // The inner scope gives up the lock before the hold loop. Holding it longer would
                // block Started(), and with it WaitStarted(), for as long as the check runs.
                std::lock_guard<std::mutex> lock(mutex);
                started.push_back(text);
            }
            if (text == "throw")
                throw std::runtime_error("check broke");
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: "hold-2" matches and "on-hold" would not.
            if (text.rfind("hold", 0) == 0) {
                while (!release.load()) {
                    if (cancel()) {
                        // Counted before the return, so the count is already up to date when the
                        // worker gets the result back.
                        ++cancelled;
                        SvgSourceValidationResult result;
                        result.valid = false;
                        result.diagnostic.code = wxS("svg.source.cancelled");
                        return result;
                    }
                    std::this_thread::sleep_for(1ms);
                }
            }
            SvgSourceValidationResult result;
            // Echoes the source, so a test can tell which text an outcome belongs to.
            result.diagnostic.message = source;
            return result;
        };
    }
    std::vector<std::string> Started()
    {
        // Returns a copy made under the lock, so callers can compare it while the worker goes on
        // appending.
        std::lock_guard<std::mutex> lock(mutex);
        return started;
    }
    // Polls up to 2000 times with a pause of at least 1 ms, so a check that never starts fails the
    // test after about two seconds instead of hanging it. A failed ASSERT_GE leaves only this
    // function; the calling test goes on.
    void WaitStarted(std::size_t count)
    {
        for (int i = 0; i < 2000 && Started().size() < count; ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_GE(Started().size(), count);
    }
};

ValidationRequest Request(std::uint64_t id, const char* text)
{
    ValidationRequest request;
    request.id = id;
    request.source = wxString::FromUTF8(text);
    return request;
}

// Makes the id current before its request arrives. A check still running for an older id therefore
// goes stale even before the new request is submitted.
void Send(ValidationWorker& worker, std::uint64_t id, const char* text)
{
    worker.Supersede(id);
    worker.Submit(Request(id, text));
}

// Takes the outcome as soon as there is one, which also removes it from the worker. Gives up with
// nullopt after 2000 tries, so callers assert the result before dereferencing it.
std::optional<CompletedValidation> WaitOutcome(ValidationWorker& worker)
{
    for (int i = 0; i < 2000; ++i) {
        if (auto outcome = worker.TakeCompleted())
            return outcome;
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

TEST(ValidationWorker, PublishesTheOutcomeOfTheCurrentRequestOnce)
{
    ScriptedCheck check;
    auto worker = std::make_shared<ValidationWorker>(check.Function());
    ValidationWorkerThread thread(worker);
    Send(*worker, 2, "first");
    const auto outcome = WaitOutcome(*worker);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->id, 2u);
    EXPECT_EQ(outcome->result.diagnostic.message, "first");
    EXPECT_FALSE(worker->TakeCompleted());
}

TEST(ValidationWorker, ANewerRequestCancelsTheRunningCheckAndReplacesTheWaitingOne)
{
    ScriptedCheck check;
    auto worker = std::make_shared<ValidationWorker>(check.Function());
    ValidationWorkerThread thread(worker);
    Send(*worker, 2, "hold-2");
    // Without this wait "hold-2" might itself still be the waiting request and be replaced by the
    // next Submit, before there is a running check to cancel.
    check.WaitStarted(1);
    // Both arrive while "hold-2" is still current, so the first waiting
    // request is replaced before the worker can take it; then the running
    // check goes stale.
    worker->Submit(Request(3, "skipped"));
    worker->Submit(Request(4, "last"));
    worker->Supersede(4);
    const auto outcome = WaitOutcome(*worker);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->id, 4u);
    EXPECT_EQ(check.cancelled.load(), 1);
    EXPECT_EQ(check.Started(), (std::vector<std::string>{"hold-2", "last"}));
}

TEST(ValidationWorker, AnUntakenOutcomeIsDroppedBySubmit)
{
    ScriptedCheck check;
    auto worker = std::make_shared<ValidationWorker>(check.Function());
    ValidationWorkerThread thread(worker);
    Send(*worker, 2, "done");
    for (int i = 0; i < 2000; ++i) {
        // Wait until the outcome is published without taking it.
        if (check.Started().size() == 1)
            break;
        std::this_thread::sleep_for(1ms);
    }
    // A text is recorded when its check begins, not when its outcome is published, so the worker
    // gets some extra time to publish.
    std::this_thread::sleep_for(50ms);
    Send(*worker, 3, "hold-3");
    // "hold-3" cannot finish before release is set, so an outcome found here could only be the one
    // of request 2. That is why release is set after this line.
    EXPECT_FALSE(worker->TakeCompleted());
    check.release = true;
    const auto outcome = WaitOutcome(*worker);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->id, 3u);
}

TEST(ValidationWorker, AThrowingCheckIsPublishedAsAFailedCheck)
{
    ScriptedCheck check;
    auto worker = std::make_shared<ValidationWorker>(check.Function());
    ValidationWorkerThread thread(worker);
    Send(*worker, 2, "throw");
    const auto outcome = WaitOutcome(*worker);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->result.valid);
    EXPECT_EQ(outcome->result.diagnostic.code, "svg.source.check_failed");
    // The text of the exception, "check broke", does not reach the outcome; only the code tells
    // what happened.
    EXPECT_TRUE(outcome->result.diagnostic.message.empty());
    EXPECT_TRUE(outcome->result.diagnostics.empty());
}

TEST(ValidationWorker, AStopBeforeTheThreadRunsChecksNothingEvenWithARequestWaiting)
{
    ScriptedCheck check;
    auto worker = std::make_shared<ValidationWorker>(check.Function());
    Send(*worker, 2, "pending");
    // The stop is requested before the thread exists, so the order of events is fixed. The join
    // below returns only if the worker function ends by itself in spite of the waiting request.
    worker->RequestStop();
    std::thread thread(swsvg::RunValidationWorker, worker);
    thread.join();
    EXPECT_TRUE(check.Started().empty());
    EXPECT_FALSE(worker->TakeCompleted());
}

TEST(ValidationWorker, ReleaseDuringACheckCancelsItAndPublishesNothing)
{
    ScriptedCheck check;
    auto worker = std::make_shared<ValidationWorker>(check.Function());
    {
        ValidationWorkerThread thread(worker);
        Send(*worker, 2, "hold-2");
        // The block must not end before the check is running, or the release would meet an idle
        // worker. Since release stays false, cancellation is the only way out of the hold loop.
        check.WaitStarted(1);
    }
    // The thread has ended; only the test's pointer remains.
    EXPECT_EQ(worker.use_count(), 1);
    EXPECT_EQ(check.cancelled.load(), 1);
    EXPECT_TRUE(worker->StopRequested());
    EXPECT_FALSE(worker->TakeCompleted());
}

TEST(ValidationWorker, RunsTheSourceChecksByDefault)
{
    auto worker = std::make_shared<ValidationWorker>();
    ValidationWorkerThread thread(worker);
    ValidationRequest request = Request(2, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                           "<rect width=\"4\" height=\"4\" fil=\"red\"/></svg>");
    request.options.checkSemantics = true;
    // Send() builds its own request with default options, so this test makes the same two calls
    // itself to pass checkSemantics.
    worker->Supersede(2);
    worker->Submit(std::move(request));
    const auto outcome = WaitOutcome(*worker);
    ASSERT_TRUE(outcome);
    // The misspelt "fil" is reported as a diagnostic with a suggestion and edits, yet the source
    // still counts as valid.
    EXPECT_TRUE(outcome->result.valid);
    ASSERT_EQ(outcome->result.diagnostics.size(), 1u);
    EXPECT_EQ(outcome->result.diagnostics[0].suggestion, "fill");
    EXPECT_FALSE(outcome->result.diagnostics[0].edits.empty());
}

}  // namespace

/*
 * Runs scan tasks on real and scripted scans and checks what reaches the delivery callback. A task
 * takes a request, a callback and, in the later tests, a scan function that replaces the folder
 * scan. The callback runs on another thread and appends to a plain vector without a lock. The
 * tests therefore read that vector after Join or after the task's destructor has returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "explorer/model/ExplorerScanTask.h"
#include "support/ExplorerFixtures.h"

namespace {

using explorer_test::TempFolder;

// Outcome() expects the last delivery to hold the outcome: back() needs a non-empty vector, and
// std::get throws if a batch came last. The tests assert the delivery count before calling it.
struct Collected {
    std::vector<sw::IconExplorerScanDelivery> deliveries;
    const sw::IconExplorerScanOutcome& Outcome() const
    {
        return std::get<sw::IconExplorerScanOutcome>(deliveries.back().payload);
    }
};

TEST(ExplorerScanTask, DeliversBatchesThenTheOutcomeInSequence)
{
    TempFolder folder;
    for (int i = 0; i < 299; ++i)
        folder.Write("i" + std::to_string(i) + ".svg");
    Collected got;
    sw::IconExplorerScanTask task({explorer_test::RequestedSource(folder.Text()), 256},
                                  [&](sw::IconExplorerScanDelivery delivery) { got.deliveries.push_back(delivery); });
    task.Start();
    // The second Start must not begin another scan, which would add to the three deliveries
    // expected: two batches for the 299 files, then the outcome.
    task.Start();
    task.Join();
    ASSERT_EQ(got.deliveries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got.deliveries[i].sequence, i + 1);
        EXPECT_NE(got.deliveries[i].threadId, std::this_thread::get_id());
    }
    EXPECT_EQ(got.Outcome().state, sw::IconExplorerScanOutcomeState::Completed);
}

TEST(ExplorerScanTask, CancelledBeforeStartDeliversNothing)
{
    TempFolder folder;
    int deliveries = 0;
    sw::IconExplorerScanTask task({explorer_test::RequestedSource(folder.Text()), 0},
                                  [&](sw::IconExplorerScanDelivery) { ++deliveries; });
    task.Cancel();
    task.Start();
    task.Join();
    EXPECT_EQ(deliveries, 0);
}

TEST(ExplorerScanTask, AScanThatThrowsEndsFailed)
{
    struct Case {
        const char* thrown;
        const char* message;
    };
    // An exception with an empty text gets the fallback message; any other text is passed on
    // unchanged.
    for (const Case& c : {Case{"", "Folder scan task failed."}, Case{"disk on fire", "disk on fire"}}) {
        Collected got;
        const std::string text = c.thrown;
        sw::IconExplorerScanTask task({explorer_test::RequestedSource("/tmp"), 0},
                                      [&](sw::IconExplorerScanDelivery delivery) { got.deliveries.push_back(delivery); },
                                      [text](const sw::IconExplorerScanRequest&, const std::atomic<bool>&,
                                             const sw::IconExplorerFolderScanner::Consumer&) -> sw::IconExplorerScanOutcome {
                                          throw std::runtime_error(text);
                                      });
        task.Start();
        task.Join();
        ASSERT_EQ(got.deliveries.size(), 1u);
        EXPECT_EQ(got.Outcome().state, sw::IconExplorerScanOutcomeState::Failed);
        ASSERT_EQ(got.Outcome().diagnostics.size(), 1u);
        // Code 9 marks the failure of the task itself, and its path is the requested folder.
        EXPECT_EQ(got.Outcome().diagnostics[0].code, 9u);
        EXPECT_EQ(got.Outcome().diagnostics[0].message, c.message);
        EXPECT_EQ(got.Outcome().diagnostics[0].path, "/tmp");
    }
}

TEST(ExplorerScanTask, DestroyingARunningTaskCancelsAndWaits)
{
    std::atomic<bool> running{false};
    Collected got;
    {
        sw::IconExplorerScanTask task(
            {explorer_test::RequestedSource("/tmp"), 0},
            [&](sw::IconExplorerScanDelivery delivery) { got.deliveries.push_back(delivery); },
            [&](const sw::IconExplorerScanRequest& request, const std::atomic<bool>& cancel,
                const sw::IconExplorerFolderScanner::Consumer&) {
                running = true;
                while (!cancel)
                    std::this_thread::yield();
                // A scan that ended failed once the cancel came is still
                // reported as cancelled, without its task failure.
                return sw::FinishScan(request.source, sw::IconExplorerScanOutcomeState::Failed,
                                      {{9, "/tmp", "late"}, {6, "/tmp/a.svg", "kept"}});
            });
        task.Start();
        // Waits until the scan is inside its loop, so that the destructor meets a scan in progress
        // and the loop can end by the cancel flag alone.
        while (!running)
            std::this_thread::yield();
    }
    ASSERT_EQ(got.deliveries.size(), 1u) << "the outcome arrived before the task was gone";
    EXPECT_EQ(got.Outcome().state, sw::IconExplorerScanOutcomeState::Cancelled);
    // Of the two diagnostics returned, the one with code 9 is dropped and the one with code 6
    // stays.
    ASSERT_EQ(got.Outcome().diagnostics.size(), 1u);
    EXPECT_EQ(got.Outcome().diagnostics[0].message, "kept");
}

}  // namespace

// The delivery gates between the Explorer's worker threads and its owner
// thread, driven from real threads through a console event loop.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/model/ExplorerDeliveryGates.h"
#include "support/ExplorerEventLoop.h"

namespace {

using explorer_test::ConsoleLoop;

// The gate's byte limit is tested through the length of source, so bytes sets that length exactly.
// The index goes into entryIndex, which is how the sinks below tell one item from another.
sw::IconExplorerThumbnailPrepared GateItem(std::uint64_t index, std::uint64_t generation, std::size_t bytes = 1)
{
    sw::IconExplorerThumbnailPrepared item;
    item.status = sw::IconExplorerThumbnailPrepareStatus::Ready;
    item.entryIndex = index;
    item.generation = generation;
    item.source.assign(bytes, 'x');
    return item;
}

// Posts from another thread, as the worker does.
template <typename Gate, typename Item>
void PostFromWorker(Gate& gate, std::vector<Item> items)
{
    // The lambda takes gate and items by reference, which holds because the join comes before the
    // function returns. After the join every post has been made, while nothing has been delivered
    // yet: the sinks run when the calling thread turns its loop. Tests can therefore read the
    // gate's counters right after this call.
    std::thread worker([&] {
        for (Item& item : items)
            gate.Post(std::move(item));
    });
    worker.join();
}

// One row of the admission table. The posts go in from first to last, and queued and dropped are
// the counts expected after the last one, before the loop has turned.
struct GateCase {
    const char* name;
    std::uint64_t acceptedGeneration;  // 0: no BeginGeneration
    bool closeFirst;
    std::vector<std::pair<std::uint64_t, std::size_t>> posts;  // generation, bytes
    std::uint64_t queued;
    std::uint64_t dropped;
};

TEST(ExplorerGates, ThumbnailGateAdmission)
{
    ConsoleLoop loop;
    // 16 MiB, that is 16 * 1024 * 1024.
    const std::size_t kLimit = 16777216;
    // One post more than the queue takes, each of a single byte, so the count limit is reached
    // long before the byte limit: 256 queued, 1 dropped.
    std::vector<std::pair<std::uint64_t, std::size_t>> full(257, {3, 1});
    // The last row shows that a drop does not shut the queue. With kLimit - 10 bytes queued, 11
    // more would make kLimit + 1 and are dropped; the 10 after them land exactly on the limit and
    // enter, giving 2 queued and 1 dropped.
    const GateCase cases[] = {
        {"closed gate drops and counts", 3, true, {{3, 1}}, 0, 1},
        {"another generation is dropped", 3, false, {{2, 1}, {3, 1}}, 1, 1},
        {"before any generation only 0 passes", 0, false, {{0, 1}, {1, 1}}, 1, 1},
        {"with 256 queued the next is dropped", 3, false, full, 256, 1},
        {"exactly 16 MiB enters an empty queue", 3, false, {{3, kLimit}}, 1, 0},
        {"one byte more never enters", 3, false, {{3, kLimit + 1}}, 0, 1},
        {"what would pass 16 MiB in all is dropped", 3, false, {{3, kLimit - 10}, {3, 11}, {3, 10}}, 2, 1},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint64_t> delivered;
        sw::IconExplorerThumbnailDeliveryGate gate(
            [&](sw::IconExplorerThumbnailPrepared item) { delivered.push_back(item.entryIndex); }, [] { return false; });
        // For 0 the gate stays as constructed, and the row shows that generation 0 then passes
        // while 1 is dropped.
        if (c.acceptedGeneration)
            gate.BeginGeneration(c.acceptedGeneration);
        // Closed after the generation has begun, so the post's generation 3 matches and the
        // closing alone accounts for the drop.
        if (c.closeFirst)
            gate.Close();
        std::vector<sw::IconExplorerThumbnailPrepared> items;
        for (std::size_t i = 0; i < c.posts.size(); ++i)
            items.push_back(GateItem(i, c.posts[i].first, c.posts[i].second));
        PostFromWorker(gate, std::move(items));
        // Read before the loop turns, so what was admitted still sits in the queue.
        EXPECT_EQ(gate.Diagnostics().queuedCount, c.queued);
        EXPECT_EQ(gate.Diagnostics().dropped, c.dropped);
        // Where nothing was queued this holds from the start. The drain after it lets a surplus
        // event deliver, which the second size check would then catch.
        ASSERT_TRUE(loop.PumpUntil([&] { return delivered.size() == c.queued; }));
        loop.Drain();
        EXPECT_EQ(delivered.size(), c.queued);
        gate.Close();
        gate.DiscardPending();
    }
}

TEST(ExplorerGates, ThumbnailGateDeliversInOrderOnePerEvent)
{
    ConsoleLoop loop;
    std::vector<std::uint64_t> delivered;
    std::vector<std::uint64_t> queuedAtDelivery;
    // The sink needs the gate it is passed to, which does not exist yet at that point. The pointer
    // is set right after construction and before the first post, so it is set by the time a
    // delivery runs.
    sw::IconExplorerThumbnailDeliveryGate* gatePointer = nullptr;
    sw::IconExplorerThumbnailDeliveryGate gate(
        [&](sw::IconExplorerThumbnailPrepared item) {
            delivered.push_back(item.entryIndex);
            // The item being delivered has already left the queue: with five posted, the first
            // call sees 4 and the last sees 0.
            queuedAtDelivery.push_back(gatePointer->PendingCount());
        },
        [] { return false; });
    gatePointer = &gate;
    gate.BeginGeneration(1);
    std::vector<sw::IconExplorerThumbnailPrepared> items;
    for (std::uint64_t i = 0; i < 5; ++i)
        items.push_back(GateItem(i, 1));
    PostFromWorker(gate, std::move(items));
    ASSERT_TRUE(loop.PumpUntil([&] { return delivered.size() == 5; }));
    EXPECT_EQ(delivered, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    // One item per event: the rest stays queued until its turn.
    EXPECT_EQ(queuedAtDelivery, (std::vector<std::uint64_t>{4, 3, 2, 1, 0}));
    // The last event cleared the flag, so the next post queues a new one.
    PostFromWorker(gate, std::vector<sw::IconExplorerThumbnailPrepared>{GateItem(9, 1)});
    ASSERT_TRUE(loop.PumpUntil([&] { return delivered.size() == 6; }));
    EXPECT_EQ(delivered.back(), 9u);

    // A new generation throws away what is queued: it is never delivered.
    std::vector<sw::IconExplorerThumbnailPrepared> stale;
    for (std::uint64_t i = 20; i < 23; ++i)
        stale.push_back(GateItem(i, 1));
    PostFromWorker(gate, std::move(stale));
    // The worker has joined, so all three items of generation 1 are queued at this point. Nothing
    // was dropped earlier in the test, hence exactly 3 in the counter.
    gate.BeginGeneration(2);
    EXPECT_EQ(gate.Diagnostics().dropped, 3u);
    PostFromWorker(gate, std::vector<sw::IconExplorerThumbnailPrepared>{GateItem(30, 2)});
    // Seven is the first five, then 9, then 30. Had 20, 21 or 22 come through, the last element at
    // size 7 would not be 30.
    ASSERT_TRUE(loop.PumpUntil([&] { return delivered.size() == 7; }));
    EXPECT_EQ(delivered.back(), 30u);
}

// The sink closes the gate while the gate is still in the middle of delivering to it. The item in
// hand counts as delivered, and the two behind it are dropped and counted.
TEST(ExplorerGates, CloseInsideTheSinkIsSafe)
{
    ConsoleLoop loop;
    std::vector<std::uint64_t> delivered;
    sw::IconExplorerThumbnailDeliveryGate* gatePointer = nullptr;
    sw::IconExplorerThumbnailDeliveryGate gate(
        [&](sw::IconExplorerThumbnailPrepared item) {
            delivered.push_back(item.entryIndex);
            gatePointer->Close();
        },
        [] { return true; });
    gatePointer = &gate;
    gate.BeginGeneration(1);
    PostFromWorker(gate, std::vector<sw::IconExplorerThumbnailPrepared>{GateItem(0, 1), GateItem(1, 1), GateItem(2, 1)});
    ASSERT_TRUE(loop.PumpUntil([&] { return !delivered.empty(); }));
    loop.Drain();
    EXPECT_EQ(delivered, std::vector<std::uint64_t>{0});
    EXPECT_EQ(gate.Diagnostics().dropped, 2u);

    // The scan gate the same way, and a post after the close goes nowhere.
    int scanDeliveries = 0;
    sw::IconExplorerDeliveryGate* scanPointer = nullptr;
    sw::IconExplorerDeliveryGate scanGate([&](sw::IconExplorerScanDelivery) {
        ++scanDeliveries;
        scanPointer->Close();
    });
    scanPointer = &scanGate;
    // Three default deliveries are posted before the loop turns. The first one's sink closes the
    // gate, so the count must stay at 1 even after the drain.
    PostFromWorker(scanGate, std::vector<sw::IconExplorerScanDelivery>(3));
    ASSERT_TRUE(loop.PumpUntil([&] { return scanDeliveries > 0; }));
    loop.Drain();
    EXPECT_EQ(scanDeliveries, 1);
}

TEST(ExplorerGates, PumpRunsWhileItHasWork)
{
    ConsoleLoop loop;
    int calls = 0;
    // The pump callback says whether there is more work: calls 1 and 2 return true, call 3 returns
    // false, so it runs three times.
    sw::IconExplorerThumbnailDeliveryGate gate([](sw::IconExplorerThumbnailPrepared) {}, [&] { return ++calls < 3; });
    gate.SchedulePump();
    gate.SchedulePump();  // already running: no second start
    ASSERT_TRUE(loop.PumpUntil([&] { return calls == 3; }));
    // False ends it: no fourth tick follows, however long the loop turns.
    for (int i = 0; i < 20; ++i)
        loop.Turn(2);
    EXPECT_EQ(calls, 3);
}

TEST(ExplorerGates, CountGateBoundsUnhandledEvents)
{
    ConsoleLoop loop;
    std::vector<std::uint64_t> delivered;
    sw::IconExplorerFolderCountDeliveryGate gate(
        [&](sw::IconExplorerFolderCountPrepared item) { delivered.push_back(item.entryIndex); });
    // The entries are posted without turning the loop, so none is handled in between: 256 are in
    // flight and the 257th is refused.
    std::vector<sw::IconExplorerFolderCountPrepared> items(257);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].entryIndex = i;
    PostFromWorker(gate, std::move(items));
    EXPECT_EQ(gate.InFlight(), 256u);
    // A discard zeroes the count at once. The drain then shows that events queued earlier have
    // nothing left to deliver.
    gate.DiscardPending();
    EXPECT_EQ(gate.InFlight(), 0u);
    loop.Drain();
    EXPECT_TRUE(delivered.empty());
    sw::IconExplorerFolderCountPrepared late;
    late.entryIndex = 7;
    // A discard leaves the gate open, unlike Close: this post is delivered, while the same post
    // after Close is not even counted as in flight.
    PostFromWorker(gate, std::vector<sw::IconExplorerFolderCountPrepared>{late});
    ASSERT_TRUE(loop.PumpUntil([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered.front(), 7u);
    gate.Close();
    PostFromWorker(gate, std::vector<sw::IconExplorerFolderCountPrepared>{late});
    EXPECT_EQ(gate.InFlight(), 0u);
}

// The owner thread throws away what is queued (a new thumbnail size or
// background, a filter, a refresh) while the worker goes on posting, as it
// does on a busy folder. Each discard lets the worker's next post queue a
// new event on the gate; a discard must never take the gate's event list
// from under a post that is adding to it.
TEST(ExplorerGates, DiscardsWhileAWorkerPosts)
{
    ConsoleLoop loop;
    constexpr std::uint64_t kPosts = 50000;
    // Atomic because the worker reads it while this thread writes it. The plain variables below
    // need no lock, since the sinks run on this thread's loop.
    std::atomic<std::uint64_t> generation{1};
    std::atomic<bool> discarding{false};
    std::atomic<bool> posted{false};
    std::uint64_t accepted = 1;
    std::uint64_t staleDeliveries = 0;
    std::uint64_t thumbnails = 0;
    sw::IconExplorerThumbnailDeliveryGate thumbnailGate(
        [&](sw::IconExplorerThumbnailPrepared item) {
            ++thumbnails;
            if (item.generation != accepted)
                ++staleDeliveries;
        },
        [] { return false; });
    std::uint64_t counts = 0;
    sw::IconExplorerFolderCountDeliveryGate countGate([&](sw::IconExplorerFolderCountPrepared) { ++counts; });
    thumbnailGate.BeginGeneration(accepted);
    std::thread worker([&] {
        // The worker holds back until this thread is about to start discarding, so that posts and
        // discards overlap.
        while (!discarding.load())
            std::this_thread::yield();
        for (std::uint64_t i = 0; i < kPosts; ++i) {
            // The generation can go out of date between the load and the post. The gate has to
            // drop such an item, and staleDeliveries would show one that slipped through.
            thumbnailGate.Post(GateItem(i, generation.load()));
            sw::IconExplorerFolderCountPrepared count;
            count.entryIndex = i;
            countGate.Post(std::move(count));
        }
        posted.store(true);
    });
    discarding.store(true);
    for (std::uint64_t i = 0; !posted.load(); ++i) {
        // The gate begins at 1 and round 0 moves to 2, so each round has a generation not used
        // before.
        accepted = i + 2;
        thumbnailGate.DiscardPending();
        thumbnailGate.BeginGeneration(accepted);
        // Published only after the gate has begun it. The worker may thus stamp an old generation,
        // but not one the gate does not know yet.
        generation.store(accepted);
        countGate.DiscardPending();
        // Draining on rounds 0, 64, 128 and so on leaves events waiting through the rounds
        // between, so discards also meet events that are still queued.
        if (i % 64 == 0)
            loop.Drain();
    }
    worker.join();
    loop.Drain();
    EXPECT_EQ(staleDeliveries, 0u);
    EXPECT_EQ(countGate.InFlight(), 0u);

    // Both gates still deliver what comes next.
    const std::uint64_t thumbnailsBefore = thumbnails;
    // How many items got through the race depends on timing, so only the growth from here on is
    // checked.
    const std::uint64_t countsBefore = counts;
    PostFromWorker(thumbnailGate, std::vector<sw::IconExplorerThumbnailPrepared>{GateItem(1, accepted)});
    PostFromWorker(countGate, std::vector<sw::IconExplorerFolderCountPrepared>(1));
    ASSERT_TRUE(loop.PumpUntil([&] { return thumbnails == thumbnailsBefore + 1 && counts == countsBefore + 1; }));
    EXPECT_EQ(staleDeliveries, 0u);
}

}  // namespace

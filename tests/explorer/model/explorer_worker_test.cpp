// The thumbnail and folder-count worker on real files: what it reads, what
// it refuses, how it orders and bounds its requests, and that nothing on
// disk (a FIFO named like an icon) can hold up the thread or its stop.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "explorer/model/ExplorerThumbnailWorker.h"
#include "platform/ProcessSpawn.h"
#include "support/ExplorerFixtures.h"

namespace {

using explorer_test::TempFolder;
namespace fs = std::filesystem;

// Collects what the worker posts, on its thread, for the test to wait on.
struct WorkerResults {
    // Guards both vectors: the worker's thread appends to them while the test's thread counts them
    // in WaitFor.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<sw::IconExplorerThumbnailPrepared> thumbnails;
    std::vector<sw::IconExplorerFolderCountPrepared> counts;

    // The callbacks hold a pointer to this object, so it must outlive the worker and must not
    // move. The tests declare the results before the worker, which makes the worker go first at
    // the end of the scope.
    sw::IconExplorerThumbnailWorker MakeWorker()
    {
        return sw::IconExplorerThumbnailWorker(
            [this](sw::IconExplorerThumbnailPrepared item) {
                std::lock_guard<std::mutex> lock(mutex);
                thumbnails.push_back(std::move(item));
                changed.notify_all();
            },
            [this](sw::IconExplorerFolderCountPrepared item) {
                std::lock_guard<std::mutex> lock(mutex);
                counts.push_back(std::move(item));
                changed.notify_all();
            });
    }
    // The counts are totals since the object was made, not per request, and more than asked for
    // also satisfies the wait. It gives up after 20 seconds and returns false, so a stuck worker
    // fails the test instead of hanging it.
    bool WaitFor(std::size_t thumbnailCount, std::size_t countCount = 0)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return thumbnails.size() >= thumbnailCount && counts.size() >= countCount;
        });
    }
};

// The entry a scan lists for the file, as the controller would ask for it.
sw::IconExplorerEntry ListedFile(const TempFolder& folder, const std::string& name)
{
    for (const sw::IconExplorerEntry& entry : explorer_test::ScanFolder(folder.Text()).Entries())
        if (entry.name == name)
            return entry;
    // ADD_FAILURE records the failure and goes on, which a function returning a value needs; the
    // fatal macros return without one. The caller then gets an empty entry.
    ADD_FAILURE() << name << " is not listed";
    return {};
}

// Marks the request as in the demand range. Tests that depend on the order set demandDistance
// themselves, because it is left at its default here.
sw::IconExplorerThumbnailRequest RequestFor(const sw::IconExplorerEntry& entry, std::uint64_t index = 0)
{
    sw::IconExplorerThumbnailRequest request;
    request.key = sw::MakeExplorerThumbnailKey(entry, 64, 0, 0);
    request.entryIndex = index;
    request.inDemandRange = 1;
    return request;
}

// Cuts or pads to exactly the given size; the blanks after the root element leave the text
// well-formed. The temporary stream closes at the end of its statement, so the full size is on
// disk before a caller lists the folder.
void WriteBytes(const fs::path& file, std::size_t size, char fill = ' ')
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    text.resize(size, fill);
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ExplorerWorker, KeepsTheMostUrgentRequests)
{
    WorkerResults results;
    sw::IconExplorerThumbnailWorker worker = results.MakeWorker();
    // Files that do not exist: every request ends Unreadable at once, in
    // the order the worker took them.
    std::vector<sw::IconExplorerThumbnailRequest> requests;
    for (std::uint64_t i = 0; i < 300; ++i) {
        sw::IconExplorerEntry entry;
        entry.id = {{0, 1}, "/nonexistent-explorer-folder/f" + std::to_string(i) + ".svg",
                    "/nonexistent-explorer-folder/f" + std::to_string(i) + ".svg"};
        sw::IconExplorerThumbnailRequest request = RequestFor(entry, i);
        request.inDemandRange = i >= 100 && i < 140;
        // Two branches because the values are unsigned: i - 120 would wrap to a huge distance for
        // i below 120.
        request.demandDistance = i > 120 ? i - 120 : 120 - i;
        requests.push_back(request);
    }
    // The repeated key must not use up one of the 256 places or give an answer of its own.
    requests.push_back(requests[5]);  // the same key again
    worker.RequestThumbnails(requests, 7);
    ASSERT_TRUE(results.WaitFor(256));
    // WaitFor is content with 256 or more, so the exact count is checked after the stop, when the
    // vectors are read without the mutex.
    worker.Stop();
    ASSERT_EQ(results.thumbnails.size(), 256u);
    const sw::IconExplorerThumbnailWorkerDiagnostics diagnostics = worker.Diagnostics();
    EXPECT_EQ(diagnostics.thumbnailRequestsAccepted, 256u);
    EXPECT_EQ(diagnostics.thumbnailsFailed, 256u);
    std::uint64_t farthestKept = 0;
    for (std::size_t i = 0; i < results.thumbnails.size(); ++i) {
        const sw::IconExplorerThumbnailPrepared& item = results.thumbnails[i];
        EXPECT_EQ(item.generation, 7u);
        EXPECT_EQ(item.status, sw::IconExplorerThumbnailPrepareStatus::Unreadable);
        const bool visible = item.entryIndex >= 100 && item.entryIndex < 140;
        // Entries 100 to 139 are the 40 in the demand range, and they have to be the first 40
        // answers whatever their place in the request list.
        EXPECT_EQ(visible, i < 40) << "visible requests come first";
        if (!visible)
            farthestKept = std::max(farthestKept, requests[item.entryIndex].demandDistance);
    }
    std::set<std::uint64_t> kept;
    for (const auto& item : results.thumbnails)
        kept.insert(item.entryIndex);
    for (std::uint64_t i = 0; i < 300; ++i)
        if (!kept.count(i)) {
            // Here entries 0 to 255 are the nearest 256, the farthest at distance 135, and the
            // first dropped one, 256, is at 136. The check lets a dropped request tie with the
            // farthest kept one, so it does not fix how ties are broken.
            EXPECT_GE(requests[i].demandDistance, farthestKept) << "a nearer request was dropped: " << i;
        }
}

TEST(ExplorerWorker, ReadsWhatIsStillTheListedFile)
{
    // Static, so the toolkit stays initialised until the program ends and not just for this test.
    static wxInitializer toolkit;
    TempFolder folder;
    WriteBytes(folder.Path() / "limit.svg", 8388608);
    // One byte over the limit. The rasteriser refuses a source from the same size on.
    WriteBytes(folder.Path() / "over.svg", 8388609);
    folder.Write("rewritten.svg");
    folder.Write("plain.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h4\"/></svg>");
    folder.Write("sprite.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                               "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></symbol>"
                               "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path d=\"M9 0L0 9\"/></symbol></svg>");
    const sw::IconExplorerEntry limit = ListedFile(folder, "limit.svg");
    const sw::IconExplorerEntry over = ListedFile(folder, "over.svg");
    const sw::IconExplorerEntry rewritten = ListedFile(folder, "rewritten.svg");
    const sw::IconExplorerEntry plain = ListedFile(folder, "plain.svg");
    const sw::IconExplorerEntry sprite = ListedFile(folder, "sprite.svg");
    // Has to come after the listing: the request then carries the identity of the old content
    // while the disk holds the new one.
    folder.Write("rewritten.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\"/>");

    struct ReadCase {
        const char* name;
        sw::IconExplorerEntry entry;
        sw::IconExplorerThumbnailPrepareStatus status;
        std::size_t sourceBytes;
    };
    const ReadCase cases[] = {
        {"8,388,608 bytes are read", limit, sw::IconExplorerThumbnailPrepareStatus::Ready, 8388608},
        {"one byte more is too large", over, sw::IconExplorerThumbnailPrepareStatus::TooLarge, 0},
        {"rewritten after the listing", rewritten, sw::IconExplorerThumbnailPrepareStatus::Changed, 0},
        {"an ordinary icon keeps its bytes", plain, sw::IconExplorerThumbnailPrepareStatus::Ready, plain.fileIdentity.size},
        {"a sprite gives its icons instead", sprite, sw::IconExplorerThumbnailPrepareStatus::Ready, 0},
    };
    WorkerResults results;
    sw::IconExplorerThumbnailWorker worker = results.MakeWorker();
    std::vector<sw::IconExplorerThumbnailRequest> requests;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        requests.push_back(RequestFor(cases[i].entry, i));
        // The distance follows the index, so the answers come in the order of the table and the
        // sprite is the last of them.
        requests.back().demandDistance = i;
    }
    worker.RequestThumbnails(requests, 3);
    ASSERT_TRUE(results.WaitFor(std::size(cases)));
    for (const sw::IconExplorerThumbnailPrepared& item : results.thumbnails) {
        const ReadCase& c = cases[item.entryIndex];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item.status, c.status);
        // A file that is refused brings no bytes at all, and a sprite leaves them empty because
        // its icons travel in the preview.
        EXPECT_EQ(item.source.size(), c.sourceBytes);
    }
    const sw::IconExplorerThumbnailPrepared& spriteItem = results.thumbnails.back();
    ASSERT_EQ(spriteItem.entryIndex, 4u);
    ASSERT_TRUE(spriteItem.spritePreview);
    // Two symbols fill the first two of the four places; the unused places stay empty.
    EXPECT_EQ(spriteItem.spritePreview->entryCount, 2u);
    EXPECT_FALSE(spriteItem.spritePreview->sources[0].empty());
    EXPECT_FALSE(spriteItem.spritePreview->sources[1].empty());
    EXPECT_TRUE(spriteItem.spritePreview->sources[2].empty());
    EXPECT_TRUE(spriteItem.spritePreview->sources[3].empty());
}

TEST(ExplorerWorker, AFileRewrittenDuringTheReadIsChanged)
{
    TempFolder folder;
    // Below the size limit, so the answer cannot be TooLarge, yet big enough for the read to take
    // some time.
    WriteBytes(folder.Path() / "busy.svg", 8000000);
    const sw::IconExplorerEntry busy = ListedFile(folder, "busy.svg");
    // Keeps giving the file new times, its size unchanged, until the worker
    // has answered: whether the change lands before the open or during the
    // read, the bytes read are not the listed file's. The request goes out
    // once the first change has landed, so that a writer the scheduler holds
    // back never leaves the worker reading a file that did not change.
    std::atomic<bool> done{false};
    std::atomic<bool> changed{false};
    std::thread writer([&] {
        auto stamp = fs::last_write_time(folder.Path() / "busy.svg");
        while (!done.load()) {
            // The time just moves forward, so the file never gets back the time it had when it was
            // listed.
            stamp += std::chrono::milliseconds(1);
            fs::last_write_time(folder.Path() / "busy.svg", stamp);
            changed.store(true);
        }
    });
    while (!changed.load())
        std::this_thread::yield();
    WorkerResults results;
    sw::IconExplorerThumbnailWorker worker = results.MakeWorker();
    worker.RequestThumbnails({RequestFor(busy)}, 1);
    const bool answered = results.WaitFor(1);
    // The writer is stopped and joined before the first ASSERT. A failing ASSERT returns from the
    // test, and destroying a thread that is still joinable would end the whole program.
    done.store(true);
    writer.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(results.thumbnails.front().status, sw::IconExplorerThumbnailPrepareStatus::Changed);
    EXPECT_TRUE(results.thumbnails.front().source.empty());
}

TEST(ExplorerWorker, AFifoNamedLikeAnIconBlocksNothing)
{
    TempFolder folder;
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. A plain open would hold the worker's thread for good.
    ASSERT_EQ(mkfifo((folder.Path() / "x.svg").c_str(), 0600), 0);
    folder.Write("after.svg");
    sw::IconExplorerEntry fifo;
    fifo.id = {{0, 1}, (folder.Path() / "x.svg").string(), sw::MakeExplorerPathKey((folder.Path() / "x.svg").string())};
    const sw::IconExplorerEntry after = ListedFile(folder, "after.svg");
    WorkerResults results;
    sw::IconExplorerThumbnailWorker worker = results.MakeWorker();
    std::vector<sw::IconExplorerThumbnailRequest> requests{RequestFor(fifo, 0), RequestFor(after, 1)};
    // Puts the ordinary file behind the FIFO, so its Ready answer shows that the thread got past
    // the FIFO.
    requests[1].demandDistance = 1;
    worker.RequestThumbnails(requests, 1);
    ASSERT_TRUE(results.WaitFor(2));
    EXPECT_EQ(results.thumbnails[0].status, sw::IconExplorerThumbnailPrepareStatus::Unreadable);
    EXPECT_EQ(results.thumbnails[1].status, sw::IconExplorerThumbnailPrepareStatus::Ready);
    // The FIFO again, then Stop at once: the stop does not wait on it.
    worker.RequestThumbnails({RequestFor(fifo, 0)}, 2);
    const auto before = std::chrono::steady_clock::now();
    worker.Stop();
    // A second Stop has to return as well, without waiting on a thread that has already ended.
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST(ExplorerWorker, FolderCountsAgreeWithFind)
{
    TempFolder folder;
    const fs::path counted = folder.Path() / "counted";
    fs::create_directory(counted);
    // Four of these count: a, b, c and D.SVG, as case is ignored. The name .svg has nothing before
    // its dot, and the other two end differently.
    for (const char* name : {"a.svg", "b.svg", "c.svg", "D.SVG", "e.svg.bak", ".svg", "notes.txt"})
        std::ofstream(counted / name) << "<svg/>";
    // The folder, the link and the FIFO have matching names but are not regular files, so they add
    // to the entries visited and not to the count.
    fs::create_directory(counted / "folder.svg");
    fs::create_symlink(counted / "a.svg", counted / "link.svg");
    ASSERT_EQ(mkfifo((counted / "pipe.svg").c_str(), 0600), 0);
    const fs::path empty = folder.Path() / "empty";
    fs::create_directory(empty);

    WorkerResults results;
    sw::IconExplorerThumbnailWorker worker = results.MakeWorker();
    std::uint64_t generation = 0;
    for (const fs::path& dir : {counted, empty, folder.Path() / "missing"}) {
        SCOPED_TRACE(dir.string());
        sw::IconExplorerFolderCountRequest request;
        request.id = {{0, 1}, dir.string(), sw::MakeExplorerPathKey(dir.string())};
        worker.RequestFolderCounts({request}, ++generation);
        // One request goes out per generation, so the generation is also the total number of
        // answers to wait for. The last one is then the answer for this folder.
        ASSERT_TRUE(results.WaitFor(0, static_cast<std::size_t>(generation)));
        const sw::IconExplorerFolderCountPrepared& answer = results.counts.back();
        if (!fs::exists(dir)) {
            EXPECT_EQ(answer.status, sw::IconExplorerFolderCountStatus::Unreadable);
            continue;
        }
        EXPECT_EQ(answer.status, sw::IconExplorerFolderCountStatus::Counted);
        // The output goes beside the counted folders, not into one, so writing it does not change
        // what is being counted.
        const std::string output = (folder.Path() / "find.out").string();
        // The pattern ?*.svg asks for at least one character before the dot, -iname ignores case,
        // and -type f leaves out folders, links and FIFOs: the same rules the worker is held to.
        const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
            {"sh", "-c", "find '" + dir.string() + "' -maxdepth 1 -type f -iname '?*.svg' | wc -l"}, output);
        ASSERT_TRUE(end.started && end.exitCode == 0);
        std::uint64_t found = 0;
        std::ifstream(output) >> found;
        EXPECT_EQ(answer.svgFileCount, found);
    }
    EXPECT_EQ(results.counts.front().svgFileCount, 4u);
    // Visited covers every entry in the folder: seven files, one folder, one link and one FIFO.
    EXPECT_EQ(results.counts.front().entriesVisited, 10u);
}

}  // namespace

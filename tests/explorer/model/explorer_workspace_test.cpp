/*
 * Runs real scans of a temporary folder and feeds the recorded batches and outcomes to a
 * workspace, checking what it accepts, refuses and keeps. The order the workspace expects is a
 * request, BeginScan, the batches, then the outcome; the tests break that order or alter a batch
 * and look at the status returned. Because scanning and applying are separate steps here, one
 * delivery can be replayed late, twice or changed. The last tests cover selection, taking over a
 * refreshed workspace, and use from a second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "explorer/model/ExplorerFolderScanner.h"
#include "explorer/model/ExplorerWorkspace.h"
#include "support/ExplorerFixtures.h"

namespace {

using explorer_test::TempFolder;
using Status = sw::IconExplorerApplyStatus;

struct Scanned {
    std::vector<sw::IconExplorerScanBatch> batches;
    sw::IconExplorerScanOutcome outcome;
};

// Copies each batch as the scanner hands it over, so that a test can deliver it later. The default
// size of 2 is below the folder's five entries; a test that wants them in one batch passes 10.
Scanned ScanFor(const sw::IconExplorerSource& source, std::uint64_t batchSize = 2)
{
    Scanned scanned;
    std::atomic<bool> cancel{false};
    scanned.outcome = sw::IconExplorerFolderScanner().Scan({source, batchSize}, cancel, [&](const auto& batch) {
        scanned.batches.push_back(batch);
        return true;
    });
    return scanned;
}

class ExplorerWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"b.svg", "A.svg", "c.svg"})
            m_folder.Write(name);
        std::filesystem::create_directory(m_folder.Path() / "Sub");
    }
    // Begins and applies a whole scan of the folder.
    Scanned Browse(sw::IconExplorerWorkspace& workspace)
    {
        // The workspace makes the request itself, so its generation is newer than the last one
        // begun and BeginScan takes it.
        const sw::IconExplorerSource source = workspace.MakeRequestedSource(m_folder.Text(), 0);
        workspace.BeginScan(source);
        Scanned scanned = ScanFor(source);
        for (const sw::IconExplorerScanBatch& batch : scanned.batches) {
            EXPECT_EQ(workspace.ApplyBatch(batch).status, Status::Applied);
        }
        EXPECT_TRUE(workspace.ApplyOutcome(scanned.outcome).finished);
        return scanned;
    }
    TempFolder m_folder;
};

TEST_F(ExplorerWorkspaceTest, AppliesAScanInListOrderAndPinsTheSource)
{
    sw::IconExplorerWorkspace workspace;
    const Scanned scanned = Browse(workspace);
    EXPECT_EQ(workspace.ScanState(), sw::IconExplorerWorkspaceState::Completed);
    ASSERT_TRUE(workspace.Source());
    EXPECT_TRUE(workspace.Source()->IsResolved());
    std::vector<std::string> names;
    for (const sw::IconExplorerEntry& entry : workspace.Entries())
        names.push_back(entry.name);
    // The parent entry comes first, then the folder, then the files. SetUp writes b, A, c, so
    // creation order would not pass.
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Sub", "A.svg", "b.svg", "c.svg"}));

    // Late deliveries change nothing.
    EXPECT_EQ(workspace.ApplyBatch(scanned.batches[0]).status, Status::AlreadyFinished);
    // Making a request does not start it: Generation() stays as it was until BeginScan, hence the
    // + 1 below.
    const sw::IconExplorerSource next = workspace.MakeRequestedSource(m_folder.Text(), 0);
    EXPECT_EQ(next.token, workspace.Source()->token) << "the same folder keeps its token";
    EXPECT_EQ(next.generation, workspace.Generation() + 1);
    workspace.BeginScan(next);
    // The same batch is refused for a different reason at each stage: AlreadyFinished after the
    // outcome, StaleGeneration once a newer scan began, NoSource after Reset.
    EXPECT_EQ(workspace.ApplyBatch(scanned.batches[0]).status, Status::StaleGeneration);
    EXPECT_TRUE(workspace.Entries().empty());
    // An equal generation is refused too; it must be strictly newer.
    EXPECT_THROW(workspace.BeginScan(next), std::invalid_argument);
    // Reset drops the source but not the memory of the last generation, so a request from before
    // it cannot begin again.
    workspace.Reset();
    try {
        workspace.BeginScan(next);
        FAIL() << "an old generation began again";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Icon Explorer scan generation is not newer");
    }
    EXPECT_EQ(workspace.ApplyBatch(scanned.batches[0]).status, Status::NoSource);
}

TEST_F(ExplorerWorkspaceTest, RefusesMalformedDeliveriesWhole)
{
    sw::IconExplorerWorkspace workspace;
    const sw::IconExplorerSource source = workspace.MakeRequestedSource(m_folder.Text(), 0);
    workspace.BeginScan(source);
    Scanned scanned = ScanFor(source, 10);
    // With one batch holding the whole folder, each altered copy below differs from the good one
    // in a single respect.
    ASSERT_EQ(scanned.batches.size(), 1u);

    sw::IconExplorerScanBatch twice = scanned.batches[0];
    // One repeated entry spoils the delivery. Had the entries before it been kept, the good batch
    // below would itself meet duplicates instead of being applied.
    twice.entries.push_back(twice.entries.back());
    EXPECT_EQ(workspace.ApplyBatch(twice).status, Status::DuplicateEntry);
    sw::IconExplorerScanBatch tooMany = scanned.batches[0];
    tooMany.diagnostics.assign(257, {6, m_folder.Text(), "m"});
    EXPECT_EQ(workspace.ApplyBatch(tooMany).status, Status::InvalidDelivery);
    sw::IconExplorerScanBatch otherFolder = scanned.batches[0];
    // Flipping one bit of the file id makes the batch claim another folder while its entries stay
    // the same. It is delivered after the good batch, and the mismatch is reported rather than the
    // entries already held.
    otherFolder.folderIdentity->fileId[0] ^= 1;
    EXPECT_EQ(workspace.ApplyBatch(scanned.batches[0]).status, Status::Applied);
    EXPECT_EQ(workspace.ApplyBatch(otherFolder).status, Status::SourceMismatch);
    EXPECT_EQ(workspace.Entries().size(), 5u) << "only the good batch applied";

    sw::IconExplorerScanOutcome cancelled;
    cancelled.generation = source.generation;
    cancelled.token = source.token;
    cancelled.state = sw::IconExplorerScanOutcomeState::Cancelled;
    sw::IconExplorerWorkspace fresh;
    const sw::IconExplorerSource requested = fresh.MakeRequestedSource(m_folder.Text(), 0);
    fresh.BeginScan(requested);
    // An outcome must carry the generation and token of the scan that was begun to be matched with
    // it.
    cancelled.generation = requested.generation;
    cancelled.token = requested.token;
    EXPECT_EQ(fresh.ApplyOutcome(cancelled).status, Status::Applied);
    EXPECT_EQ(fresh.ScanState(), sw::IconExplorerWorkspaceState::Cancelled);
    // No batch came before the cancellation, so the source was never resolved and stays as
    // requested.
    EXPECT_EQ(fresh.Source()->kind, sw::IconExplorerSourceKind::Requested);
}

TEST_F(ExplorerWorkspaceTest, SelectsFocusesAndAdopts)
{
    sw::IconExplorerWorkspace workspace;
    Browse(workspace);
    // A copy, so the references to ids below do not depend on the workspace's own list. In list
    // order, 2 is A.svg, 3 is b.svg and 4 is c.svg.
    const std::vector<sw::IconExplorerEntry> entries = workspace.Entries();
    const sw::IconExplorerEntryId& a = entries[2].id;
    const sw::IconExplorerEntryId& b = entries[3].id;
    EXPECT_TRUE(workspace.SetSelection({b, a}, std::nullopt));
    ASSERT_TRUE(workspace.Selection().focus);
    EXPECT_EQ(*workspace.Selection().focus, std::min(a, b)) << "the smaller id takes the focus";
    sw::IconExplorerEntryId unknown = a;
    unknown.path = m_folder.Text() + "/missing.svg";
    unknown.key = unknown.path;
    // One unknown id refuses the whole selection, and the two ids chosen before stay selected.
    EXPECT_FALSE(workspace.SetSelection({a, unknown}, std::nullopt));
    EXPECT_EQ(workspace.Selection().ids.size(), 2u);
    EXPECT_FALSE(workspace.SetFocus(entries[4].id)) << "not selected";
    EXPECT_EQ(workspace.SelectedSvgFiles().ids.size(), 2u);

    sw::IconExplorerWorkspace refresh;
    const sw::IconExplorerSource current = *workspace.Source();
    // A refresh is scanned into a second workspace under the same token and the next generation,
    // which lets the first one adopt it whole.
    sw::IconExplorerSource again = sw::MakeExplorerSource(current.resolvedPath, workspace.Generation() + 1, current.token);
    refresh.BeginScan(again);
    const Scanned rescanned = ScanFor(again);
    for (const auto& batch : rescanned.batches)
        refresh.ApplyBatch(batch);
    refresh.ApplyOutcome(rescanned.outcome);
    sw::IconExplorerWorkspace other;
    EXPECT_FALSE(workspace.AdoptRefresh(other));
    EXPECT_TRUE(workspace.AdoptRefresh(refresh));
    EXPECT_EQ(workspace.Generation(), again.generation);
    EXPECT_TRUE(workspace.Selection().ids.empty()) << "the refresh's own selection came along";
    EXPECT_FALSE(workspace.AdoptRefresh(refresh)) << "an older generation is not adopted";
}

TEST(ExplorerWorkspaceThreads, OnlyTheOwnerThreadMayUseIt)
{
    sw::IconExplorerWorkspace workspace;
    std::string message;
    // The workspace belongs to the test's thread, which constructed it. The exception is caught
    // inside the new thread, since one leaving a thread function ends the program, and join()
    // comes before the message is read.
    std::thread([&] {
        try {
            workspace.Reset();
        } catch (const std::logic_error& error) {
            message = error.what();
        }
    }).join();
    EXPECT_EQ(message, "IconExplorerWorkspace owner-thread contract violated");
}

}  // namespace

// The Icon Explorer controller on real folders, driven through a console
// event loop: its lifetime, navigation and refresh, the monitor's flushes,
// selection and filter, thumbnail scheduling, targets, and files vanishing
// under it while the page scrolls.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/model/IconExplorerController.h"
#include "explorer/model/IconExplorerControllerImpl.h"
#include "platform/ProcessSpawn.h"
#include "support/ExplorerEventLoop.h"
#include "support/ExplorerFixtures.h"

namespace {

using explorer_test::ConsoleLoop;
using explorer_test::TempFolder;
namespace fs = std::filesystem;
using Kind = sw::IconExplorerInteractionKind;

// Scans that wait, while `hold` is set, until released or cancelled.
struct HeldScans {
    // Atomic because the runner reads it off the test's thread: BeginFolder returns while a held
    // scan is still waiting.
    std::atomic<bool> hold{false};
    std::atomic<int> started{0};

    sw::IconExplorerScanTask::ScanRunner Runner()
    {
        // Captures this, so the HeldScans object has to outlive each controller that was given the
        // runner.
        return [this](const sw::IconExplorerScanRequest& request, const std::atomic<bool>& cancel,
                      const sw::IconExplorerFolderScanner::Consumer& consumer) {
            ++started;
            // Either flag ends the wait, and the real scanner then runs with the same cancel flag.
            // A cancelled scan thus ends the way the scanner itself ends it, even while hold is
            // still set.
            while (hold.load() && !cancel.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return sw::IconExplorerFolderScanner().Scan(request, cancel, consumer);
        };
    }
};

// Keeps a controller together with what its callbacks use. Members are destroyed in reverse order,
// so the controller, declared last, goes before the loop, the scan gate and the counters it refers
// to. Keep it last when adding members.
struct ControllerRig {
    ConsoleLoop loop;
    HeldScans scans;
    std::uint64_t publications = 0;
    // A copy of the very first publication, which comes from inside the constructor, before a test
    // could look at the controller.
    sw::IconExplorerPresentation first;
    std::unique_ptr<sw::IconExplorerController> controller;

    ControllerRig()
    {
        // The callback can run before make_unique returns, so it must not touch the controller
        // member, which is still null then. The counter and the copy are ready because members are
        // initialised before this body.
        controller = std::make_unique<sw::IconExplorerController>(
            [this](const sw::IconExplorerPresentation& p) {
                // The old value is compared, so the copy is made for the first publication and the
                // counter still goes up for each one.
                if (publications++ == 0)
                    first = p;
            },
            scans.Runner());
    }
    // Returns the live state by reference. Its values change as the loop runs, so a test that
    // compares before and after has to copy the value first.
    const sw::IconExplorerPresentation& P() const { return controller->Presentation(); }
    // Waits for the published state and for the controller's own scan to end. It is true after a
    // failed or cancelled scan too, so callers that need a good one check scanState themselves.
    bool Settle()
    {
        return loop.PumpUntil([&] { return P().scanSettled && !controller->IsScanning(); });
    }
    // For a folder that must scan well. A failed ASSERT leaves this helper but not the test that
    // called it, so later checks may fail as well.
    void Open(const std::string& folder)
    {
        ASSERT_TRUE(controller->BeginFolder(folder));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(P().scanState, sw::IconExplorerScanState::Completed);
    }
    // Looks through the entries now shown, so a name hidden by the filter is not found. A miss
    // fails the test but lets it run on with an empty id.
    sw::IconExplorerEntryId Id(const std::string& name) const
    {
        for (const sw::IconExplorerEntry& entry : P().entries)
            if (entry.name == name)
                return entry.id;
        ADD_FAILURE() << name << " is not shown";
        return {};
    }
    // Reduces ids to file names in the order given, which lets tests check the order of a
    // selection without the temporary folder's path.
    std::vector<std::string> Names(const std::vector<sw::IconExplorerEntryId>& ids) const
    {
        std::vector<std::string> names;
        for (const sw::IconExplorerEntryId& id : ids)
            names.push_back(fs::path(id.path).filename().string());
        return names;
    }
    // Sends one interaction as the page would. An empty name leaves the entry unset, as SelectAll
    // and Clear need; any other name must be shown at the time of the call.
    bool Interact(Kind kind, const std::string& name, bool control = false, bool shift = false, std::uint8_t flags = 0)
    {
        sw::IconExplorerInteractionRequest request;
        // The request carries the kind as a plain number, which is also how a test can send one
        // that no enumerator has.
        request.kind = static_cast<std::uint8_t>(kind);
        if (!name.empty())
            request.entry = Id(name);
        request.control = control;
        request.shift = shift;
        request.selectionFlags = flags;
        return controller->ApplyInteraction(request);
    }
};

// Changes files from another process and waits for it, so the change is on disk on return. The
// monitor's news of it still has to come through the loop.
void RunScript(const std::string& script)
{
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait({"sh", "-c", script});
    ASSERT_TRUE(end.started && end.exitCode == 0) << script;
}

// Two folders and four small icons. With the parent entry the listing has 7 rows, and the counts
// in the tests below build on that.
void FillIconFolder(const TempFolder& folder)
{
    fs::create_directory(folder.Path() / "sub1");
    fs::create_directory(folder.Path() / "sub2");
    for (const char* name : {"a.svg", "b.svg", "c.svg", "d.svg"})
        folder.Write(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect width=\"9\" "
                           "height=\"9\"/></svg>");
}

TEST(ExplorerController, Lifetime)
{
    ControllerRig rig;
    // Constructing the controller publishes once, with an idle and empty state at revision 0.
    EXPECT_EQ(rig.publications, 1u);
    EXPECT_EQ(rig.first.scanState, sw::IconExplorerScanState::Idle);
    EXPECT_EQ(rig.first.revision, 0u);
    EXPECT_TRUE(rig.first.entries.empty());
    EXPECT_EQ(rig.first.workerDiagnostics.batchLimit, 256u);
    // 134217728 bytes is 128 * 1024 * 1024, or 128 MiB.
    EXPECT_EQ(rig.first.cacheDiagnostics.budgetBytes, 134217728u);

    TempFolder folder;
    FillIconFolder(folder);
    std::string message;
    // Starts as true so that a return value of false would show. When BeginFolder throws, the
    // assignment never happens and the value stays.
    bool started = true;
    // The exception has to be caught on this thread, since one that leaves a std::thread's
    // function ends the program.
    std::thread other([&] {
        try {
            started = rig.controller->BeginFolder(folder.Text());
        } catch (const std::logic_error& error) {
            message = error.what();
        }
        rig.controller->Shutdown();  // silent off the owner thread
    });
    // The join comes before message and started are read: it is what makes the other thread's
    // writes visible here without a race.
    other.join();
    EXPECT_EQ(message, "IconExplorerController used outside its owner thread");
    EXPECT_TRUE(started) << "nothing was returned: it threw first";
    // Neither call from the other thread may have changed the state or published. The Open that
    // follows also shows that the Shutdown there did not take effect.
    EXPECT_EQ(rig.P().scanState, sw::IconExplorerScanState::Idle);
    EXPECT_EQ(rig.publications, 1u);

    rig.Open(folder.Text());
    rig.controller->Shutdown();
    // A second Shutdown must do no harm; afterwards new work is refused with false and not with an
    // exception.
    rig.controller->Shutdown();
    const std::uint64_t published = rig.publications;
    EXPECT_FALSE(rig.controller->BeginFolder(folder.Text()));
    EXPECT_FALSE(rig.controller->Refresh());
    // Runs whatever was still queued in the loop. A late callback from the finished scan would
    // show as a further publication.
    rig.loop.Drain();
    EXPECT_EQ(rig.publications, published);
}

TEST(ExplorerController, NavigationKeepsTheOldFolderUntilTheNewOneCompletes)
{
    ControllerRig rig;
    TempFolder first, second;
    FillIconFolder(first);
    second.Write("only.svg");
    rig.Open(first.Text());
    // A count by value, since P() changes its entries in place when the next folder arrives.
    const std::size_t shown = rig.P().entries.size();

    // Set before BeginFolder. Otherwise the small folder could be scanned before the checks on the
    // state in between.
    rig.scans.hold = true;
    ASSERT_TRUE(rig.controller->BeginFolder(second.Text()));
    EXPECT_EQ(rig.P().scanState, sw::IconExplorerScanState::Scanning);
    EXPECT_EQ(rig.P().entries.size(), shown);
    // The path and the entries must change together, or the old rows would be shown under the new
    // folder's name.
    EXPECT_EQ(rig.P().folderPath, first.Text());
    rig.scans.hold = false;
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.P().folderPath, second.Text());
    // The selection belongs to a folder's entries and starts empty in the new one.
    EXPECT_EQ(rig.Names(rig.controller->Presentation().selectedIds), std::vector<std::string>{});
    ASSERT_EQ(rig.P().entries.size(), 2u);  // ".." and only.svg

    // A folder that fails keeps the shown one, with state failed.
    ASSERT_TRUE(rig.controller->BeginFolder(second.Text() + "/no-such-folder"));
    // Settle and not Open, because Open demands a completed scan and this one has to fail.
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.P().scanState, sw::IconExplorerScanState::Failed);
    // The failure must also come with a reason for the user, while rows and path stay those of the
    // last good scan.
    EXPECT_FALSE(rig.P().diagnostics.empty());
    EXPECT_EQ(rig.P().entries.size(), 2u);
    EXPECT_EQ(rig.P().folderPath, second.Text());
}

TEST(ExplorerController, RefreshFollowsARenameAndCancelEndsCancelled)
{
    ControllerRig rig;
    TempFolder folder;
    FillIconFolder(folder);
    rig.Open(folder.Text());
    // b.svg is selected first so that the test can see the selection follow the file to its new
    // name.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "b.svg"));
    // Copied before the rename, because the old id cannot be looked up once the refresh has
    // replaced the entries.
    const sw::IconExplorerEntryId before = rig.Id("b.svg");
    const std::uint64_t serial = rig.P().renameSerial;
    // Keeps the monitor from starting a refresh of its own for this rename. Such a refresh would
    // know nothing of the old and new name belonging together.
    rig.controller->SuspendFolderMonitor();
    fs::rename(folder.Path() / "b.svg", folder.Path() / "renamed.svg");
    // Hands over the old id and the new path key. With that pair the controller can carry the
    // selection across; a scan alone would see one file gone and another one new.
    ASSERT_TRUE(rig.controller->Refresh(
        sw::IconExplorerKnownRename{before, sw::MakeExplorerPathKey((folder.Path() / "renamed.svg").string())}));
    rig.controller->ResumeFolderMonitor();
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.Names(rig.P().selectedIds), std::vector<std::string>{"renamed.svg"});
    // Asserted first, as the lines after it read the optional's value.
    ASSERT_TRUE(rig.P().lastRename);
    EXPECT_EQ(rig.P().lastRename->first, before);
    EXPECT_EQ(rig.P().lastRename->second, rig.Id("renamed.svg"));
    // The serial goes up by one for each rename, so a reader can tell a new one from the one it
    // has already handled.
    EXPECT_EQ(rig.P().renameSerial, serial + 1);
    // Keys to select after a refresh: the ones that exist, the first the
    // focus and anchor, revealed.
    const std::string dKey = sw::MakeExplorerPathKey((folder.Path() / "d.svg").string());
    const std::string aKey = sw::MakeExplorerPathKey((folder.Path() / "a.svg").string());
    const std::uint64_t reveals = rig.P().revealSerial;
    // d comes first in the request and so takes the focus, anchor and reveal, although the
    // selection itself is listed in folder order, a before d. The key without a file is passed
    // over and does not make the call fail.
    ASSERT_TRUE(rig.controller->RefreshAndSelect({dKey, "/no/such.svg", aKey}, true));
    EXPECT_FALSE(rig.controller->SelectPaths({aKey})) << "not while a refresh runs";
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.Names(rig.P().selectedIds), (std::vector<std::string>{"a.svg", "d.svg"}));
    EXPECT_EQ(rig.P().activeEntry, rig.Id("d.svg"));
    EXPECT_EQ(rig.P().anchorEntry, rig.Id("d.svg"));
    EXPECT_EQ(rig.P().revealEntry, rig.Id("d.svg"));
    // A count and not a flag: revealing the same entry again still shows as a change.
    EXPECT_EQ(rig.P().revealSerial, reveals + 1);
    // SelectPaths selects what it finds and tells whether it found all.
    EXPECT_TRUE(rig.controller->SelectPaths({aKey}, aKey));
    EXPECT_EQ(rig.Names(rig.P().selectedIds), std::vector<std::string>{"a.svg"});
    // False reports the missing key, yet d.svg, which was found, is selected all the same.
    EXPECT_FALSE(rig.controller->SelectPaths({dKey, "/no/such.svg"}));
    EXPECT_EQ(rig.Names(rig.P().selectedIds), std::vector<std::string>{"d.svg"});
    EXPECT_FALSE(rig.P().anchorEntry) << "no focus key, no anchor";
    // Both requests are refused when they are made, so no scan starts and the selection stays.
    EXPECT_FALSE(rig.controller->Refresh(sw::IconExplorerKnownRename{before, ""})) << "an empty new key";
    EXPECT_FALSE(rig.controller->RefreshAndSelect({"k", "k"}, false)) << "a key twice";

    // Cancel during a scan: cancelling at once, cancelled at the end, and
    // no ScanTaskFailed among the diagnostics.
    TempFolder other;
    other.Write("x.svg");
    // Stays set until the end of the test, so it must be the cancel flag that lets the waiting
    // runner go.
    rig.scans.hold = true;
    ASSERT_TRUE(rig.controller->BeginFolder(other.Text()));
    rig.controller->CancelScan();
    // The state changes within the call, before the scan has noticed the flag; the final state
    // needs the loop.
    EXPECT_EQ(rig.P().scanState, sw::IconExplorerScanState::Cancelling);
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.P().scanState, sw::IconExplorerScanState::Cancelled);
    // A scan that the user stopped is not a failure and must not be reported as one.
    for (const sw::IconExplorerScanDiagnostic& diagnostic : rig.P().diagnostics)
        EXPECT_NE(diagnostic.code, static_cast<std::uint32_t>(sw::IconExplorerScanDiagnosticCode::ScanTaskFailed));
    EXPECT_EQ(rig.P().folderPath, folder.Text()) << "the shown folder stays";
    rig.scans.hold = false;
}

TEST(ExplorerController, MonitorFlushDuringAScanWaitsThenRefreshes)
{
    ControllerRig rig;
    TempFolder folder;
    FillIconFolder(folder);
    rig.Open(folder.Text());
    // Without a running watch the waits for a flush below could never come true, so the test stops
    // here if there is none.
    ASSERT_TRUE(rig.P().monitorDiagnostics.watching);

    rig.scans.hold = true;
    ASSERT_TRUE(rig.controller->Refresh());
    RunScript("touch '" + folder.Text() + "/new.svg'");
    // The scan is still held when this flush arrives, which is the case under test.
    ASSERT_TRUE(rig.loop.PumpUntil([&] { return rig.P().monitorDiagnostics.flushes >= 1; }));
    EXPECT_EQ(rig.P().monitorDiagnostics.refreshesStarted, 0u) << "no refresh while one scans";
    rig.scans.hold = false;
    // Waits for the refresh to have started and also to have finished. The start alone would let
    // the file count be read too early.
    ASSERT_TRUE(rig.loop.PumpUntil([&] {
        return rig.P().monitorDiagnostics.refreshesStarted == 1 && rig.P().scanSettled && !rig.controller->IsScanning();
    }));
    // The flush that came during the scan was not dropped: a later one followed it and led to the
    // refresh.
    EXPECT_GE(rig.P().monitorDiagnostics.flushes, 2u);
    // The four icons of the folder and new.svg.
    EXPECT_EQ(rig.P().svgFileCount, 5u);

    // Two suspends need two resumes: a second monitor watching another
    // folder, changed at the same moment, tells when ours would have
    // flushed.
    TempFolder witness;
    int witnessFlushes = 0;
    // Its flushes arrive through the same loop as those of the controller's monitor, so its
    // callback can count without a lock.
    sw::IconExplorerFolderMonitor clock([&](std::uint64_t, const std::string&, std::vector<std::string>) { ++witnessFlushes; });
    ASSERT_TRUE(clock.Start(witness.Text(), sw::MakeExplorerPathKey(witness.Text())));
    // The value to compare with, taken before the suspends.
    const std::uint64_t flushes = rig.P().monitorDiagnostics.flushes;
    rig.controller->SuspendFolderMonitor();
    rig.controller->SuspendFolderMonitor();
    // One of the two suspends is still open after this, so the monitor has to stay quiet.
    rig.controller->ResumeFolderMonitor();
    // One shell touches both files, so both monitors hear of a change at nearly the same time.
    RunScript("touch '" + folder.Text() + "/held.svg' '" + witness.Text() + "/w.svg'");
    ASSERT_TRUE(rig.loop.PumpUntil([&] { return witnessFlushes == 1; }));
    // Gives a flush that is due at the same moment as the witness's the chance to arrive before
    // the count is compared.
    rig.loop.Drain();
    EXPECT_EQ(rig.P().monitorDiagnostics.flushes, flushes);
    // Matches the last open suspend. The change made in the meantime was kept and now gives
    // exactly one flush.
    rig.controller->ResumeFolderMonitor();
    rig.controller->ResumeFolderMonitor();  // unmatched: ignored
    ASSERT_TRUE(rig.loop.PumpUntil([&] { return rig.P().monitorDiagnostics.flushes == flushes + 1; }));
}

TEST(ExplorerController, SelectionAndFilter)
{
    ControllerRig rig;
    TempFolder folder;
    FillIconFolder(folder);
    rig.Open(folder.Text());
    // Reads the selection anew at each call, so the same lambda serves before and after every
    // step.
    auto selected = [&] { return rig.Names(rig.P().selectedIds); };
    // Gives an empty string when nothing has the focus, so a lost focus fails as a plain
    // comparison and not on an empty optional.
    auto active = [&] { return rig.P().activeEntry ? fs::path(rig.P().activeEntry->path).filename().string() : ""; };

    // Shift+click without an anchor selects the one entry.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "c.svg", false, true));
    EXPECT_EQ(selected(), std::vector<std::string>{"c.svg"});
    // The shift+click also set the anchor, and the range of the next one starts from here.
    EXPECT_EQ(rig.P().anchorEntry, rig.Id("c.svg"));
    // Shift+click then takes the range from the anchor.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "a.svg", false, true));
    // The range runs upwards from c to a, and the selection is still listed in folder order.
    EXPECT_EQ(selected(), (std::vector<std::string>{"a.svg", "b.svg", "c.svg"}));

    // Ctrl+click on the focus: the focus moves to the nearest selected
    // entry, the lower one on a tie.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "a.svg"));
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "c.svg", true));
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "b.svg", true));
    EXPECT_EQ(active(), "b.svg");
    // b is the focus and is taken out. a and c are each one row away, so the tie goes to a, the
    // lower index.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "b.svg", true));
    EXPECT_EQ(selected(), (std::vector<std::string>{"a.svg", "c.svg"}));
    EXPECT_EQ(active(), "a.svg");

    // Ctrl+arrow adds and focuses without moving the anchor.
    ASSERT_TRUE(rig.Interact(Kind::KeyboardSelect, "d.svg", true));
    EXPECT_EQ(selected(), (std::vector<std::string>{"a.svg", "c.svg", "d.svg"}));
    EXPECT_EQ(active(), "d.svg");
    // The anchor stays where the last Ctrl+click put it, on b, even though that click removed b
    // from the selection.
    EXPECT_EQ(rig.P().anchorEntry, rig.Id("b.svg"));
    // The context menu on a selected entry keeps the selection.
    ASSERT_TRUE(rig.Interact(Kind::ContextSelect, "c.svg"));
    EXPECT_EQ(selected().size(), 3u);
    // The focus moves to the entry under the menu while the three selected entries stay.
    EXPECT_EQ(active(), "c.svg");
    // Accessibility: add with remove, or take with extend, is refused.
    EXPECT_FALSE(rig.Interact(Kind::AccessibleSelect, "a.svg", false, false,
                              sw::kExplorerAccAddSelection | sw::kExplorerAccRemoveSelection));
    EXPECT_FALSE(rig.Interact(Kind::AccessibleSelect, "a.svg", false, false,
                              sw::kExplorerAccTakeSelection | sw::kExplorerAccExtendSelection));
    // Taking the focus alone moves focus and anchor to b without selecting it; the selection stays
    // at three.
    ASSERT_TRUE(rig.Interact(Kind::AccessibleSelect, "b.svg", false, false, sw::kExplorerAccTakeFocus));
    EXPECT_EQ(rig.P().anchorEntry, rig.Id("b.svg"));
    EXPECT_EQ(selected().size(), 3u);
    sw::IconExplorerInteractionRequest unknown;
    // A number outside the known kinds has to be refused, not treated as one of them.
    unknown.kind = 7;
    EXPECT_FALSE(rig.controller->ApplyInteraction(unknown));

    // An upper-case filter finds lower-case names; the parent stays.
    const std::uint64_t revision = rig.P().revision;
    rig.controller->SetFilterText("A.SVG");
    // The parent entry and a.svg. The parent stays although its name does not match, so the way up
    // is not filtered out.
    ASSERT_EQ(rig.P().entries.size(), 2u);
    EXPECT_EQ(rig.P().entries[0].kind, sw::IconExplorerEntryKind::ParentFolder);
    EXPECT_EQ(rig.P().entries[1].name, "a.svg");
    // The total counts the folder, not what the filter shows, so it remains 4 while the visible
    // count drops to 1.
    EXPECT_EQ(rig.P().svgFileCount, 4u);
    EXPECT_EQ(rig.P().visibleSvgFileCount, 1u);
    // Filtering does not deselect: a, c and d are still selected, and a is the one still visible.
    EXPECT_EQ(rig.P().hiddenSelectedSvgFileCount, 2u);  // c and d
    EXPECT_EQ(rig.P().revision, revision + 1);
    const std::uint64_t published = rig.publications;
    // Setting the same text again must return early, or typing that changes nothing would rebuild
    // the list.
    rig.controller->SetFilterText("A.SVG");
    EXPECT_EQ(rig.publications, published) << "the same filter changes nothing";

    // Select All with only folders visible selects nothing.
    rig.controller->SetFilterText("sub");
    // The filter leaves sub1, sub2 and the parent. Select All takes SVG files alone, so it
    // replaces the old selection with an empty one and clears the anchor.
    ASSERT_TRUE(rig.Interact(Kind::SelectAll, ""));
    EXPECT_TRUE(rig.P().selectedIds.empty());
    EXPECT_FALSE(rig.P().anchorEntry);
    rig.controller->SetFilterText("");
    ASSERT_TRUE(rig.Interact(Kind::SelectAll, ""));
    EXPECT_EQ(selected(), (std::vector<std::string>{"a.svg", "b.svg", "c.svg", "d.svg"}));
    // Escape with nothing selected still publishes.
    ASSERT_TRUE(rig.Interact(Kind::Clear, ""));
    const std::uint64_t cleared = rig.publications;
    ASSERT_TRUE(rig.Interact(Kind::Clear, ""));
    // Compared by exactly one, so a Clear that changes nothing neither stays silent nor publishes
    // twice.
    EXPECT_EQ(rig.publications, cleared + 1);
}

TEST(ExplorerController, TargetsAreCheckedAgainstModelAndDisk)
{
    ControllerRig rig;
    TempFolder folder;
    FillIconFolder(folder);
    rig.Open(folder.Text());
    // The test changes files on disk below. A refresh from the monitor would bring in a new scan,
    // and the targets held here would no longer be current.
    rig.controller->SuspendFolderMonitor();

    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "a.svg"));
    // A folder in the middle of the selection shows that file operations skip it without giving up
    // the files around it.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "sub1", true));
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "c.svg", true));
    const std::vector<sw::IconExplorerResolvedFileOperationTarget> files = rig.controller->ResolveSelectedFileTargets();
    ASSERT_EQ(files.size(), 2u) << "folders are left out";
    // This target stands for one selected entry, so a selection of three gives none.
    EXPECT_FALSE(rig.controller->CurrentFolderMutationTarget()) << "three ids are selected";
    EXPECT_TRUE(rig.controller->SelectionMatches(files));
    EXPECT_TRUE(rig.controller->VerifyFileTargetsOnDisk(files));
    // An empty list does not count as verified, so an operation without targets is not let
    // through.
    EXPECT_FALSE(rig.controller->VerifyFileTargetsOnDisk({}));

    // Rewritten on disk: still the selected, listed file, but not on disk.
    folder.Write("a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\"/>");
    // Two separate questions: the first asks the controller's model, which has not been rescanned,
    // and the second compares with the file on disk, whose content and length have changed.
    EXPECT_TRUE(rig.controller->IsSelectedFileTarget(files[0]));
    EXPECT_FALSE(rig.controller->VerifyFileTargetOnDisk(files[0]));
    // c.svg was not touched and still matches, so one changed file does not spoil the others.
    EXPECT_TRUE(rig.controller->VerifyFileTargetOnDisk(files[1]));

    // A folder replaced by another of the same name.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "sub1"));
    const std::optional<sw::IconExplorerResolvedFileOperationTarget> sub = rig.controller->CurrentFolderMutationTarget();
    ASSERT_TRUE(sub);
    // The identity is what tells this folder from another one at the same path; the check after
    // the replacement rests on it.
    ASSERT_TRUE(sub->folderIdentity);
    EXPECT_TRUE(rig.controller->IsFileTargetCurrent(*sub, true));
    // Created while the old sub1 still exists, so the two cannot share an inode number. With the
    // removal first, the file system could give the freed number to the new folder.
    fs::create_directory(folder.Path() / "sub1-new");
    fs::remove(folder.Path() / "sub1");
    fs::rename(folder.Path() / "sub1-new", folder.Path() / "sub1");
    // The path is the same and the folder is there, yet the target is refused because the identity
    // differs.
    EXPECT_FALSE(rig.controller->IsFileTargetCurrent(*sub, false));

    // During any scan, a refresh included, every resolve is empty.
    const std::optional<sw::IconExplorerResolvedFolderMutationTarget> here = rig.controller->CurrentFolderTarget();
    // Taken while no scan runs, so the check during the refresh has a target that was good a
    // moment ago.
    ASSERT_TRUE(here);
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "c.svg"));
    // Carries the generation of the listing it was made from. The refresh below gives the listing
    // a new generation, which makes this request stale.
    const sw::IconExplorerActivationRequest activation{sw::IconExplorerActivationSource::Pointer, rig.P().generation,
                                                       rig.Id("c.svg"), false};
    // Holds the refresh open, so every check down to the release runs while it is under way.
    rig.scans.hold = true;
    ASSERT_TRUE(rig.controller->Refresh());
    EXPECT_TRUE(rig.controller->ResolveSelectedFileTargets().empty());
    EXPECT_TRUE(rig.controller->ResolveVisibleFileTargets().empty());
    EXPECT_FALSE(rig.controller->CurrentFolderTarget());
    EXPECT_FALSE(rig.controller->IsCurrentFolderTarget(*here));
    EXPECT_FALSE(rig.controller->ResolveFileTargetByPath((folder.Path() / "c.svg").string()));
    // The check against the disk is refused as well, although c.svg itself has not changed.
    EXPECT_FALSE(rig.controller->VerifyFileTargetsOnDisk(files));
    rig.scans.hold = false;
    ASSERT_TRUE(rig.Settle());

    // An activation from before the refresh resolves to none; a fresh one
    // resolves.
    EXPECT_FALSE(rig.controller->ResolveActivation(activation));
    // Same entry and source as before with the current generation, so the generation is what
    // decides between the two.
    const sw::IconExplorerActivationRequest fresh{sw::IconExplorerActivationSource::Pointer, rig.P().generation,
                                                  rig.Id("c.svg"), false};
    const std::optional<sw::IconExplorerResolvedActivation> resolved = rig.controller->ResolveActivation(fresh);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->documentPath, (folder.Path() / "c.svg").string());
    EXPECT_TRUE(rig.controller->IsActivationCurrent(*resolved));
    const std::optional<sw::IconExplorerResolvedFileOperationTarget> byPath =
        rig.controller->ResolveFileTargetByPath((folder.Path() / "c.svg").string());
    // The selection plays no part here: the target is found by its path in the listing and then
    // also matches the disk.
    ASSERT_TRUE(byPath);
    EXPECT_TRUE(rig.controller->VerifyFileTargetOnDisk(*byPath));
    EXPECT_TRUE(rig.controller->ResolveFolderTargetByPath((folder.Path() / "sub2").string()));
    rig.controller->ResumeFolderMonitor();
}

// The targets of the selection are worked out once for each change of the
// folder, its entries, the selection or the filter, however often they are
// asked for in between, and always as a fresh resolve would give them.
TEST(ExplorerController, SelectedTargetsAreWorkedOutOncePerChange)
{
    ControllerRig rig;
    TempFolder folder;
    FillIconFolder(folder);
    rig.Open(folder.Text());
    rig.controller->SuspendFolderMonitor();
    // Reduces targets to names, so that an expected list can be written as plain text and a
    // failure shows which file is wrong.
    const auto names = [](const std::vector<sw::IconExplorerResolvedFileOperationTarget>& targets) {
        std::vector<std::string> out;
        for (const sw::IconExplorerResolvedFileOperationTarget& target : targets)
            out.push_back(target.entry.name);
        return out;
    };
    const std::vector<std::string> all{"a.svg", "b.svg", "c.svg", "d.svg"};

    ASSERT_TRUE(rig.Interact(Kind::SelectAll, ""));
    // The counter runs over the controller's whole life, so the test looks at differences from
    // this point.
    std::uint64_t before = rig.controller->SelectedFileTargetResolutions();
    // Each pass asks in four ways, by count, by copies of both lists and by matching. Repeating
    // them shows that an answer already worked out is used again.
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(rig.controller->SelectedFileTargetCount(), 4u) << "folders are left out";
        EXPECT_EQ(names(rig.controller->ResolveSelectedFileTargets()), all);
        EXPECT_EQ(names(rig.controller->ResolveVisibleFileTargets()), all);
        EXPECT_TRUE(rig.controller->SelectionMatches(rig.controller->SelectedFileTargets()));
    }
    // 20 checks in all, but 2 resolutions: one for the selected files and one for those of them
    // that the filter shows.
    EXPECT_EQ(rig.controller->SelectedFileTargetResolutions() - before, 2u) << "the selected and the shown list, once";

    // One step of the table: what it does and which files must be selected and shown afterwards.
    // The step returns nothing because ASSERT_TRUE inside it needs a function without a result.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> selected;
        std::vector<std::string> shown;
    };
    // The order matters, as each step starts from the state the one before left. Adding sub1
    // changes the selection but not its files, and the click on sub2 leaves a folder as the sole
    // selection, so both lists are empty.
    const std::vector<Change> changes{
        {"one icon clicked", [&] { ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "b.svg")); }, {"b.svg"}, {"b.svg"}},
        {"a second added", [&] { ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "d.svg", true)); }, {"b.svg", "d.svg"},
         {"b.svg", "d.svg"}},
        {"the filter hides one", [&] { rig.controller->SetFilterText("d"); }, {"b.svg", "d.svg"}, {"d.svg"}},
        {"the filter cleared", [&] { rig.controller->SetFilterText(""); }, {"b.svg", "d.svg"}, {"b.svg", "d.svg"}},
        {"a folder added", [&] { ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "sub1", true)); }, {"b.svg", "d.svg"},
         {"b.svg", "d.svg"}},
        {"the selection cleared", [&] { ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "sub2")); }, {}, {}},
    };
    for (const Change& change : changes) {
        change.make();
        // Read after the change, so that work done while making it is not counted against the
        // queries.
        before = rig.controller->SelectedFileTargetResolutions();
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_EQ(names(rig.controller->ResolveSelectedFileTargets()), change.selected) << change.what;
            EXPECT_EQ(rig.controller->SelectedFileTargetCount(), change.selected.size()) << change.what;
            // Differs from the selected list while the filter hides a selected file: with "d" set,
            // b.svg is selected but not shown.
            EXPECT_EQ(names(rig.controller->VisibleSelectedFileTargets()), change.shown) << change.what;
        }
        // An upper bound: once for each of the two lists in three passes. More would mean that a
        // repeated question was worked out again.
        EXPECT_LE(rig.controller->SelectedFileTargetResolutions() - before, 2u) << change.what;
    }

    // A refresh that finds a file rewritten gives targets of the new scan.
    ASSERT_TRUE(rig.Interact(Kind::PointerSelect, "a.svg"));
    // A copy that keeps the generation of the old scan for the comparison below.
    const std::vector<sw::IconExplorerResolvedFileOperationTarget> old = rig.controller->ResolveSelectedFileTargets();
    ASSERT_EQ(old.size(), 1u);
    // Removed and written again, so a.svg is a new file under the old name and not just new
    // content.
    fs::remove(folder.Path() / "a.svg");
    folder.Write("a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\"/>");
    ASSERT_TRUE(rig.controller->Refresh());
    // The remembered list must not be handed out either once a refresh has begun.
    EXPECT_TRUE(rig.controller->ResolveSelectedFileTargets().empty()) << "none while the refresh runs";
    ASSERT_TRUE(rig.Settle());
    const std::vector<sw::IconExplorerResolvedFileOperationTarget> fresh = rig.controller->ResolveSelectedFileTargets();
    ASSERT_EQ(names(fresh), std::vector<std::string>{"a.svg"});
    // The names are equal, so the generation is what shows that the targets come from the new scan
    // and not from memory.
    EXPECT_NE(fresh.front().generation, old.front().generation);
    // Targets kept from before the refresh are refused, even though they name the same file.
    EXPECT_FALSE(rig.controller->SelectionMatches(old));
    EXPECT_TRUE(rig.controller->SelectionMatches(fresh));
    rig.controller->ResumeFolderMonitor();
}

// The ranges are half open, so 500 to 540 means 40 rows. The same size goes into both size fields,
// which asks for square thumbnails.
sw::IconExplorerThumbnailDemand DemandOf(std::uint64_t visibleBegin, std::uint64_t visibleEnd, std::uint64_t prefetchBegin,
                                         std::uint64_t prefetchEnd, int size = 64)
{
    return {visibleBegin, visibleEnd, prefetchBegin, prefetchEnd, size, size, 0, 0};
}

// Numbers start at 1000 to keep four digits for up to 9000 files, so that sorting by name is
// sorting by number and the number can be cut out at a fixed place. File 5 is f1005.svg and 15
// wide.
void FillNumberedFolder(const TempFolder& folder, int count)
{
    // Each file's width names it, so a thumbnail shows whose it is.
    for (int i = 0; i < count; ++i)
        folder.Write("f" + std::to_string(1000 + i) + ".svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(10 + i) +
                         "\" height=\"24\"><rect width=\"9\" height=\"9\"/></svg>");
}

TEST(ExplorerController, ThumbnailScheduling)
{
    ControllerRig rig;
    TempFolder folder;
    FillNumberedFolder(folder, 1100);
    rig.Open(folder.Text());
    // The 1,100 files and the parent entry.
    ASSERT_EQ(rig.P().entries.size(), 1101u);

    // A prefetch of 1,000 around 40 visible is cut to 256, 108 before.
    rig.controller->ApplyThumbnailDemand(DemandOf(500, 540, 0, 1000));
    ASSERT_EQ(rig.P().thumbnails.size(), 256u);
    // Of the 256 slots 40 are visible, which leaves 216, or 108 for each side: 500 - 108 = 392,
    // and 540 + 108 = 648 is the end, so 647 is the last.
    EXPECT_EQ(rig.P().thumbnails.front().index, 392u);
    EXPECT_EQ(rig.P().thumbnails.back().index, 647u);
    const std::uint64_t published = rig.publications;
    rig.controller->ApplyThumbnailDemand(DemandOf(500, 540, 0, 1000));
    EXPECT_EQ(rig.publications, published) << "the same demand twice publishes once";
    // State 0 is a slot still waiting. The loop goes on until none is left, whether the others are
    // ready or failed.
    ASSERT_TRUE(rig.loop.PumpUntil([&] {
        for (const sw::IconExplorerThumbnailSlot& slot : rig.P().thumbnails)
            if (slot.state == 0)
                return false;
        return true;
    }));
    for (const sw::IconExplorerThumbnailSlot& slot : rig.P().thumbnails) {
        // Asserted before the pixels are read, since a slot that is not ready may have none.
        ASSERT_EQ(slot.state, 1u) << slot.index;
        const std::string& name = rig.P().entries[slot.index].name;
        // Works the width back out of the name: f1391.svg must come from a source 10 + 1391 - 1000
        // = 401 wide. A picture put in the wrong slot shows up here.
        EXPECT_EQ(slot.pixels->sourceSize->first, 10 + std::stoi(name.substr(1, 4)) - 1000) << name;
    }
    // Each slot was rendered once; the repeated demand did not cause a second round.
    EXPECT_EQ(rig.P().thumbnailsRendered, 256u);
}

TEST(ExplorerController, FolderCountsComeForShownFolders)
{
    ControllerRig rig;
    TempFolder folder;
    FillIconFolder(folder);
    // y.SVG counts, as the ending is compared without regard to case; z.svg.bak does not. That
    // makes 2 for sub1, while sub2 stays empty with 0.
    for (const char* name : {"x.svg", "y.SVG", "z.svg.bak"})
        folder.Write(std::string("sub1/") + name);
    rig.Open(folder.Text());
    // Counts wait for the thumbnails; then one folder at a time.
    rig.controller->ApplyThumbnailDemand(DemandOf(0, 7, 0, 7));
    // sub1 and sub2. The parent entry lies in the demanded range as well but gets no count.
    ASSERT_TRUE(rig.loop.PumpUntil([&] { return rig.P().folderCounts.size() == 2; }));
    for (const sw::IconExplorerFolderCount& count : rig.P().folderCounts) {
        // The index points into the current entries, so a count can be matched to its folder only
        // while the listing stays as it is. This is why the rebuild below drops the counts.
        const std::string& name = rig.P().entries[count.index].name;
        EXPECT_EQ(count.state, 1u) << name;
        EXPECT_EQ(count.svgFileCount, name == "sub1" ? 2u : 0u) << name;
    }
    // A rebuilt listing drops them; a filter is such a rebuild.
    rig.controller->SetFilterText("sub2");
    EXPECT_TRUE(rig.P().folderCounts.empty());
}

TEST(ExplorerController, RenderQueueLimitsAndPumpSlices)
{
    // Uses the controller's inner object directly, because the test has to hand in prepared items
    // and replace the clock, and it reads the queue itself.
    ConsoleLoop loop;
    TempFolder folder;
    FillNumberedFolder(folder, 10);
    std::uint64_t publications = 0;
    sw::IconExplorerController::Impl impl([&](const sw::IconExplorerPresentation&) { ++publications; }, {});
    ASSERT_TRUE(impl.BeginFolder(folder.Text()));
    // Also waits for the scan task to be gone, so that nothing but the calls below changes the
    // state from here on.
    ASSERT_TRUE(loop.PumpUntil([&] { return impl.presentation.scanSettled && !impl.scanTask; }));
    impl.ApplyThumbnailDemand(DemandOf(0, 11, 0, 11));
    // The demand covers 11 rows, but the parent entry is not a candidate for a thumbnail.
    ASSERT_EQ(impl.thumbnailCandidates.size(), 10u);
    // Ready items as the gate hands them over, before the worker's own
    // answers are let in by the loop.
    auto ready = [&](std::uint64_t index, const sw::IconExplorerThumbnailKey& key, std::size_t bytes) {
        sw::IconExplorerThumbnailPrepared item;
        item.status = sw::IconExplorerThumbnailPrepareStatus::Ready;
        item.key = key;
        item.entryIndex = index;
        // The three numbers say which listing, render state and demand the item was made for. They
        // are set to the current ones, so that size alone decides whether an item is accepted.
        item.workspaceGeneration = impl.workspace.Generation();
        item.renderRevision = impl.renderRevision;
        item.generation = impl.thumbnailGeneration;
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>";
        item.source.assign(text.begin(), text.end());
        // Pads the text with spaces up to the wanted size, which keeps it valid SVG. The maximum
        // stops a size of 0 from cutting the text short.
        item.source.resize(std::max(bytes, text.size()), ' ');
        return item;
    };
    // References into the candidate map and not copies, so the map must not change while they are
    // in use.
    const auto& [firstIndex, firstKey] = *impl.thumbnailCandidates.begin();
    impl.OnThumbnailPrepared(ready(firstIndex, firstKey, 17000000));
    EXPECT_EQ(impl.presentation.thumbnailsDropped, 1u) << "17,000,000 bytes are dropped";
    EXPECT_TRUE(impl.renderQueue.empty());

    // The dropped first item comes again in its small form and is accepted: a drop leaves nothing
    // behind that would refuse it later.
    for (const auto& [index, key] : impl.thumbnailCandidates)
        impl.OnThumbnailPrepared(ready(index, key, 0));
    // Handing over an item queues it and renders nothing, which is what lets the pump be measured
    // call by call.
    ASSERT_EQ(impl.renderQueue.size(), 10u);
    // A call ends once its time is spent, after one render at least ...
    auto now = std::chrono::steady_clock::now();
    // Each reading moves the clock on by the whole time a call may take, so the time is used up at
    // the first look after the start. The test needs no real delay.
    impl.pumpClock = [&] { return now += std::chrono::milliseconds(sw::kExplorerPumpMilliseconds); };
    EXPECT_TRUE(impl.PumpRenderQueue()) << "work is left after the first";
    EXPECT_EQ(impl.presentation.thumbnailsRendered, 1u);
    // ... or after eight, however little time they took.
    impl.pumpClock = [&] { return now; };
    // With the clock standing still the time limit can never be reached, so the number of renders
    // is what ends the call: 1 + 8 = 9.
    EXPECT_TRUE(impl.PumpRenderQueue()) << "work is left after eight more";
    EXPECT_EQ(impl.presentation.thumbnailsRendered, 9u);
    // Renders the tenth and returns false, which tells the caller that no further call is needed.
    EXPECT_FALSE(impl.PumpRenderQueue());
    EXPECT_EQ(impl.presentation.thumbnailsRendered, 10u);
    // Done here because the clock lambda refers to now, which is declared after impl and so is
    // destroyed before it.
    impl.Shutdown();
}

TEST(ExplorerController, FilesVanishingWhileThePageScrolls)
{
    ControllerRig rig;
    // The signal files go in a folder of their own, so that creating them is no change in the
    // watched one.
    TempFolder folder, scratch;
    FillNumberedFolder(folder, 1000);
    rig.Open(folder.Text());
    // A tenth of the files deleted and written again, over and over, by a
    // shell beside the loop.
    const std::string stop = (scratch.Path() / "stop").string();
    // The shell creates this one after its last pass; it is how the test knows that the files have
    // stopped changing.
    const std::string done = (scratch.Path() / "done").string();
    std::string recreate;
    // Every tenth file, 100 in all, is written again with the width its number calls for. The
    // check of width against name therefore holds for old and new files alike.
    for (int i = 0; i < 1000; i += 10)
        recreate += "echo '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(10 + i) +
                    "\" height=\"24\"><rect width=\"9\" height=\"9\"/></svg>' > f" + std::to_string(1000 + i) + ".svg; ";
    std::string remove = "rm -f";
    for (int i = 0; i < 1000; i += 10)
        remove += " f" + std::to_string(1000 + i) + ".svg";
    // Each pass removes the files first and writes them last, and the stop file is looked for
    // between passes. When the done file appears, all 1,000 icons exist again.
    const std::string script = "cd '" + folder.Text() + "' && while [ ! -e '" + stop + "' ]; do " + remove + "; " +
                               recreate + "done; touch '" + done + "'";
    // Started without waiting for it, since the shell has to run at the same time as the scrolling
    // below.
    ASSERT_TRUE(swplatform::SpawnDetachedProgram({"sh", "-c", script}));

    std::uint64_t checkedReady = 0;
    // Checks the slots against the entries of the same moment. A refresh may replace the listing
    // between two looks, and slots left from the older one would point past its end or at another
    // file.
    auto checkSlots = [&] {
        for (const sw::IconExplorerThumbnailSlot& slot : rig.P().thumbnails) {
            ASSERT_LT(slot.index, rig.P().entries.size());
            // Waiting and failed slots are passed over: a file may well be missing when its
            // thumbnail is due.
            if (slot.state != 1)
                continue;
            ++checkedReady;
            const std::string& name = rig.P().entries[slot.index].name;
            ASSERT_EQ(slot.pixels->sourceSize->first, 10 + std::stoi(name.substr(1, 4)) - 1000)
                << "a thumbnail of another file at " << name;
        }
    };
    // Scroll through the list, a new screen every 50 ms.
    for (std::uint64_t step = 0; step < 60; ++step) {
        // Read anew on each step, because a refresh in the middle of a delete pass can shorten the
        // list.
        const std::uint64_t n = rig.P().entries.size();
        // The guard keeps the unsigned n - 48 from wrapping round. With 1,001 entries the
        // positions go round at 953, so step 26 gives 962 - 953 = 9.
        const std::uint64_t begin = n > 48 ? (step * 37) % (n - 48) : 0;
        // A screen of 48 rows with one more on either side. Near the top the lower bound is held
        // at 0, as begin - 48 would wrap: 37 gives 0 and 74 gives 26.
        rig.controller->ApplyThumbnailDemand(DemandOf(begin, begin + 48, begin > 48 ? begin - 48 : 0, begin + 96));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        // The condition is the time alone, so the loop handles scans, flushes and thumbnails for
        // the full 50 ms.
        rig.loop.PumpUntil([&] { return std::chrono::steady_clock::now() >= until; });
        checkSlots();
    }
    // Opening the stream creates the file, and the temporary closes it at the end of the
    // statement.
    std::ofstream(stop) << "";
    ASSERT_TRUE(rig.loop.PumpUntil([&] { return fs::exists(done); }, std::chrono::seconds(20)));
    // Copied here, before the further demand below adds to the counts, so that the line printed at
    // the end speaks of the time with the shell running.
    const std::uint64_t failed = rig.P().thumbnailsFailed;
    const sw::IconExplorerThumbnailWorkerDiagnostics worker = rig.P().workerDiagnostics;

    // Once the monitor has flushed and the refresh is in, the listing is
    // what find sees, and every wanted slot settles.
    const std::set<std::string> found = explorer_test::FindSvgNames(folder.Path(), scratch.Path());
    // The matching count alone would not do, as it can be right by chance between two passes; a
    // refresh from the monitor must have started and no scan or refresh may still be running.
    ASSERT_TRUE(rig.loop.PumpUntil(
        [&] {
            return rig.P().monitorDiagnostics.refreshesStarted >= 1 && rig.P().svgFileCount == found.size() &&
                   rig.P().scanSettled && !rig.controller->IsScanning() && !rig.controller->IsRefreshing();
        },
        std::chrono::seconds(20)));
    // Asks from the top again, because the refreshes have rebuilt the listing since the last
    // demand.
    rig.controller->ApplyThumbnailDemand(DemandOf(0, 48, 0, 256));
    ASSERT_TRUE(rig.loop.PumpUntil([&] {
        for (const sw::IconExplorerThumbnailSlot& slot : rig.P().thumbnails)
            if (slot.state == 0)
                return false;
        // An empty list has no waiting slot either, so without this the wait could end before
        // there is anything to check.
        return !rig.P().thumbnails.empty();
    }));
    // Once more with the files at rest, where a picture of the wrong file could not be put down to
    // a change just then.
    checkSlots();
    std::set<std::string> listed;
    // Leaves out the parent entry, which the search on disk does not report.
    for (const sw::IconExplorerEntry& entry : rig.P().entries)
        if (entry.kind == sw::IconExplorerEntryKind::SvgFile)
            listed.insert(entry.name);
    // Compares the names and not just how many there are, so a stale entry in place of a missing
    // one is found.
    EXPECT_EQ(listed, found);
    // Printed and not checked, since how many thumbnails are ready, failed or cancelled depends on
    // how the shell and the loop happen to interleave.
    std::cout << "vanishing files: " << checkedReady << " ready slots checked, " << failed
              << " thumbnails failed while the loop ran (worker: " << worker.thumbnailsPrepared << " prepared, "
              << worker.thumbnailsFailed << " failed, " << worker.thumbnailsCancelled << " cancelled), "
              << rig.P().monitorDiagnostics.refreshesStarted << " refreshes from the monitor\n";
}

}  // namespace

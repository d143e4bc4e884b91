/*
 * Scans a folder repeatedly while a shell loop changes it, once for each change case. A thread
 * runs bash, and two files in a scratch folder connect the sides: the script creates the first
 * when it begins and stops once the second exists. In between, the test runs its scans and
 * collects their deliveries. A scan may complete or fail, but it must not list a key twice and
 * must end with one outcome. After the loop has been joined, the names listed are compared with
 * what find shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <variant>

#include "explorer/model/ExplorerScanTask.h"
#include "platform/ProcessSpawn.h"
#include "support/ExplorerFixtures.h"

namespace {

namespace fs = std::filesystem;
using explorer_test::TempFolder;

// The shell bodies spell out this range as seq 0 59, so a change here has to be made there too.
constexpr int kFiles = 60;
constexpr int kScans = 20;

// A shell loop changing the folder while scan tasks list it; every round
// of the loop ends with the folder as it began (or, for creation, with more
// files), so whatever a scan listed is still there once the loop stops.
struct ChangeCase {
    const char* name;
    // Its last command must succeed, because a while loop returns the status of the last command
    // in its body and the test expects exit code 0. Hence the closing colon in the creation case,
    // where the bracket test fails from round 31 on.
    const char* body;  // one round, $D the folder, $O a folder beside it, $r the round
    bool transientNames;
};

// The flag is true where names appear in the folder for a moment and are gone at rest: the g names
// of renamed-within. Files moved out and back keep their names, so that case needs no allowance.
const ChangeCase kChangeCases[] = {
    {"deleted-and-written-again",
     "for i in $(seq 0 59); do rm -f \"$D/f$i.svg\"; echo '<svg/>' > \"$D/f$i.svg\"; done", false},
    {"renamed-within", "for i in $(seq 0 59); do mv \"$D/f$i.svg\" \"$D/g$i.svg\"; mv \"$D/g$i.svg\" \"$D/f$i.svg\"; done",
     true},
    {"renamed-out-and-back",
     "for i in $(seq 0 59); do mv \"$D/f$i.svg\" \"$O/f$i.svg\"; mv \"$O/f$i.svg\" \"$D/f$i.svg\"; done", false},
    // Creation stops at 600 new files, so that the scans stay short.
    {"created-during-the-scan", "[ $r -le 30 ] && for i in $(seq 0 19); do echo '<svg/>' > \"$D/n$r-$i.svg\"; done; :",
     false},
    {"replaced-by-a-folder", "for i in $(seq 0 9); do rm \"$D/f$i.svg\"; mkdir \"$D/f$i.svg\"; rmdir \"$D/f$i.svg\"; "
                             "echo '<svg/>' > \"$D/f$i.svg\"; done", false},
};

// googletest finds this overload by argument type, so it must stay in the namespace of ChangeCase.
// It prints the name instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

class ExplorerScanUnderChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ExplorerScanUnderChange, NeverListsTwiceOrWhatIsNotThere)
{
    const ChangeCase& change = GetParam();
    // The signal files live in scratch, because in the scanned folder they would be part of what
    // is being tested.
    TempFolder folder, beside, scratch;
    for (int i = 0; i < kFiles; ++i)
        folder.Write("f" + std::to_string(i) + ".svg");
    const fs::path started = scratch.Path() / "started";
    const fs::path stop = scratch.Path() / "stop";
    const std::string script = std::string("D=\"$1\"; O=\"$2\"; r=0; : > \"$3\"; while [ ! -e \"$4\" ]; do r=$((r+1)); ") +
                               change.body + "; done";
    // Written by the thread and read after join, so it needs no lock. loopOver is read while the
    // thread still runs and is therefore atomic.
    swplatform::ProgramEnd loopEnd;
    std::atomic<bool> loopOver{false};
    std::thread loop([&] {
        // The word loop becomes $0, which makes the scanned folder $1, the one beside it $2, and
        // the two signal files $3 and $4.
        loopEnd = swplatform::RunProgramAndWait({"/bin/bash", "-c", script, "loop", folder.Text(), beside.Text(),
                                                 started.string(), stop.string()});
        loopOver = true;
    });
    // The second condition ends the wait when bash could not start or ended early; the file alone
    // might never appear.
    while (!fs::exists(started) && !loopOver)
        std::this_thread::yield();

    std::map<std::string, int> outcomes;
    std::size_t diagnostics = 0;
    std::set<std::string> listed;
    for (int scan = 0; scan < kScans; ++scan) {
        std::vector<sw::IconExplorerScanDelivery> deliveries;
        {
            // The task lives in its own block, so it is joined and destroyed before deliveries is
            // read; the vector has no lock of its own.
            sw::IconExplorerScanTask task({explorer_test::RequestedSource(folder.Text(), 1 + scan), 16},
                                          [&](sw::IconExplorerScanDelivery delivery) {
                                              deliveries.push_back(std::move(delivery));
                                          });
            task.Start();
            task.Join();
        }
        ASSERT_FALSE(deliveries.empty());
        ASSERT_TRUE(std::holds_alternative<sw::IconExplorerScanOutcome>(deliveries.back().payload));
        const auto& outcome = std::get<sw::IconExplorerScanOutcome>(deliveries.back().payload);
        // Fresh for each scan, since a repeated key is an error within one scan, while listed
        // gathers names over all of them.
        std::set<std::string> keys;
        // Stops before the last delivery, which is the outcome; whatever comes earlier has to be a
        // batch.
        for (std::size_t i = 0; i + 1 < deliveries.size(); ++i) {
            ASSERT_TRUE(std::holds_alternative<sw::IconExplorerScanBatch>(deliveries[i].payload));
            for (const sw::IconExplorerEntry& entry : std::get<sw::IconExplorerScanBatch>(deliveries[i].payload).entries) {
                EXPECT_TRUE(keys.insert(entry.id.key).second) << "listed twice: " << entry.id.path;
                if (entry.kind == sw::IconExplorerEntryKind::SvgFile)
                    listed.insert(entry.name);
            }
        }
        switch (outcome.state) {
        case sw::IconExplorerScanOutcomeState::Completed:
            ++outcomes["completed"];
            break;
        case sw::IconExplorerScanOutcomeState::Failed:
            ++outcomes["failed"];
            EXPECT_EQ(outcome.diagnostics.size(), 1u) << "a failure names its cause";
            break;
        case sw::IconExplorerScanOutcomeState::Cancelled:
            ADD_FAILURE() << "nothing cancelled this scan";
            break;
        }
        diagnostics += outcome.diagnostics.size();
    }
    // The file's existence is the signal, not its content. The loop looks for it between rounds,
    // so it leaves the folder in its state of rest.
    std::ofstream(stop) << "";
    loop.join();
    ASSERT_TRUE(loopEnd.started && loopEnd.exitCode == 0);

    const std::set<std::string> present = explorer_test::FindSvgNames(folder.Path(), scratch.Path());
    for (const std::string& name : listed) {
        // A scan may rightly have caught a g name in the middle of a rename, so those are excused
        // in that one case.
        if (!(change.transientNames && name.starts_with("g"))) {
            EXPECT_TRUE(present.contains(name)) << name << " was listed but is not there";
        }
    }
    // At rest the listing is exactly what find shows.
    EXPECT_EQ(explorer_test::ScanFolder(folder.Text()).FileNames(), present);
    std::cout << "[ change loop ] " << change.name << ": " << kScans << " scans, " << outcomes["completed"]
              << " completed, " << outcomes["failed"] << " failed, " << diagnostics << " diagnostics\n";
    RecordProperty("completed", outcomes["completed"]);
    RecordProperty("failed", outcomes["failed"]);
}

INSTANTIATE_TEST_SUITE_P(Loops, ExplorerScanUnderChange, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) {
                             // googletest allows letters, digits and underscores in these names,
                             // so renamed-within becomes renamed_within.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

/*
 * Runs the folder scanner on real folders and checks what it lists, in what order and batch sizes,
 * and how a scan ends. Most tests use ScanFolder, which returns the batches and the outcome
 * together, and take find as the independent reference. Tests that interfere in mid-scan call Scan
 * themselves with a consumer that refuses, throws, sets the cancel flag or moves the folder. One
 * test needs an icon set fetched beforehand, and one needs a user without root's rights, for which
 * the program starts itself again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "explorer/model/ExplorerFolderScanner.h"
#include "platform/ProcessSpawn.h"
#include "support/ExplorerFixtures.h"

namespace {

namespace fs = std::filesystem;
using explorer_test::ScanFolder;
using explorer_test::ScanRun;
using explorer_test::TempFolder;
using Code = sw::IconExplorerScanDiagnosticCode;

// Keeps the order of delivery and any repeats, which a comparison of name sets cannot show.
std::vector<std::string> NamesInOrder(const ScanRun& run)
{
    std::vector<std::string> names;
    for (const sw::IconExplorerEntry& entry : run.Entries())
        names.push_back(entry.name);
    return names;
}

// Returns the first match, or null if the path has none. The pointer leads into the outcome passed
// in, so that outcome must outlive it and must not be a temporary.
const sw::IconExplorerScanDiagnostic* FindDiagnostic(const sw::IconExplorerScanOutcome& outcome, const std::string& path)
{
    for (const sw::IconExplorerScanDiagnostic& diagnostic : outcome.diagnostics) {
        if (diagnostic.path == path)
            return &diagnostic;
    }
    return nullptr;
}

TEST(ExplorerScan, ListsWhatFindListsInTheFixedOrder)
{
    TempFolder folder, scratch;
    // Mixed case, a hidden file and near misses. The extension matches in either case, while
    // .svgz, .svg.bak and the bare name .svg are not listed.
    for (const char* name : {"a.SVG", "b.svg", ".svg", "a.svgz", "a.svg.bak", ".c.svg", "readme.txt", "B2.svg"})
        folder.Write(name);
    // The type counts before the extension: this folder is listed among the folders despite its
    // name.
    fs::create_directory(folder.Path() / "x.svg");
    fs::create_directory(folder.Path() / "Zeta");
    fs::create_directory(folder.Path() / "alpha");
    // Three kinds of link: one to an SVG file is skipped with a diagnostic, one to a folder is
    // listed as a folder, and one without a target reports ENOENT.
    fs::create_symlink(folder.Path() / "b.svg", folder.Path() / "y.svg");
    fs::create_directory_symlink(folder.Path() / "alpha", folder.Path() / "icons");
    fs::create_symlink(folder.Path() / "nowhere", folder.Path() / "dangling");
    // A pipe with an SVG name is neither listed nor reported. A plain blocking open for reading
    // would hang here, as nobody writes to it.
    ASSERT_EQ(mkfifo((folder.Path() / "z.svg").c_str(), 0600), 0);

    const ScanRun run = ScanFolder(folder.Text());
    ASSERT_EQ(run.outcome.state, sw::IconExplorerScanOutcomeState::Completed);
    EXPECT_EQ(run.FileNames(), explorer_test::FindSvgNames(folder.Path(), scratch.Path()));
    // Folding puts alpha before Zeta. In b.svg and B2.svg the second characters decide, and the
    // dot sorts before the digit.
    EXPECT_EQ(NamesInOrder(run), (std::vector<std::string>{"..", "alpha", "icons", "x.svg", "Zeta", ".c.svg", "a.SVG",
                                                           "b.svg", "B2.svg"}))
        << "\"..\", folders, files, each by folded name";
    const sw::IconExplorerScanDiagnostic* link = FindDiagnostic(run.outcome, folder.Text() + "/y.svg");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->code, static_cast<std::uint32_t>(Code::SymlinkSkipped));
    EXPECT_EQ(link->message, "SVG symlinks are skipped in Slice 1");
    const sw::IconExplorerScanDiagnostic* dangling = FindDiagnostic(run.outcome, folder.Text() + "/dangling");
    ASSERT_TRUE(dangling);
    EXPECT_EQ(dangling->message, "No such file or directory (ENOENT)");
    EXPECT_EQ(run.outcome.diagnostics.size(), 2u) << "other names pass without a diagnostic";
    for (const sw::IconExplorerEntry& entry : run.Entries()) {
        if (entry.kind == sw::IconExplorerEntryKind::SvgFile) {
            // Each listed SVG file has to carry a file id, while folders are left out of this
            // check.
            EXPECT_TRUE(entry.fileIdentity.fileId) << entry.name;
        }
    }
}

TEST(ExplorerScan, ListsARealIconSetAsFindDoes)
{
    const char* sets[] = {".cache/icons/lucide-static/node_modules/lucide-static/icons"};
    fs::path icons;
    // Climbs from the source folder towards the root and takes the first place that has the icons,
    // so a set kept in an outer folder is found too.
    for (fs::path at = SW_SOURCE_DIR; icons.empty() && !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / sets[0]))
            icons = at / sets[0];
        // The parent of the root is the root itself, so without this break the loop would not end.
        if (at == at.root_path())
            break;
    }
    if (icons.empty())
        FAIL() << "no lucide-static icons: the test run fetches them (scripts/fetch-icons.sh lucide-static)";
    TempFolder scratch;
    const ScanRun run = ScanFolder(icons.string());
    ASSERT_EQ(run.outcome.state, sw::IconExplorerScanOutcomeState::Completed);
    const std::set<std::string> found = explorer_test::FindSvgNames(icons, scratch.Path());
    // Guards the comparison below, which two empty sets would also pass.
    EXPECT_GT(found.size(), 1000u);
    EXPECT_EQ(run.FileNames(), found);
}

TEST(ExplorerScan, DeliversFullBatchesThenTheRest)
{
    TempFolder folder;
    // 599 files and the ".." entry make 600: 256 + 256 + 88. A batch size of 0 means 128, which
    // gives four full batches and again 88.
    for (int i = 0; i < 599; ++i)
        folder.Write("icon-" + std::to_string(i) + ".svg");
    for (const auto& [batchSize, expected] : std::vector<std::pair<std::uint64_t, std::vector<std::size_t>>>{
             {256, {256, 256, 88}}, {0, {128, 128, 128, 128, 88}}}) {
        const ScanRun run = ScanFolder(folder.Text(), batchSize);
        std::vector<std::size_t> sizes;
        for (const sw::IconExplorerScanBatch& batch : run.batches) {
            sizes.push_back(batch.entries.size());
            // Diagnostics come with the outcome and not with the batches.
            EXPECT_TRUE(batch.diagnostics.empty());
            EXPECT_EQ(batch.folderPath, folder.Text());
        }
        EXPECT_EQ(sizes, expected) << "batch size " << batchSize;
        EXPECT_EQ(run.outcome.state, sw::IconExplorerScanOutcomeState::Completed);
    }
}

TEST(ExplorerScan, ConsumersAndCancellationEndTheScan)
{
    TempFolder folder;
    for (int i = 0; i < 10; ++i)
        folder.Write("i" + std::to_string(i) + ".svg");
    // Ten files and ".." in batches of 4 would make three calls, so a count of 1 below shows that
    // the scan really stopped.
    sw::IconExplorerScanRequest request{explorer_test::RequestedSource(folder.Text()), 4};
    std::atomic<bool> cancel{false};
    int calls = 0;
    // Returning false ends the scan as Cancelled, although the cancel flag is still unset.
    sw::IconExplorerScanOutcome refused = sw::IconExplorerFolderScanner().Scan(request, cancel, [&](const auto&) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1) << "no batch after the refusal";
    EXPECT_EQ(refused.state, sw::IconExplorerScanOutcomeState::Cancelled);
    EXPECT_TRUE(refused.diagnostics.empty());

    // Longer than the 512 bytes a message may have, so the exception text must come back cut.
    const std::string longText(600, 'x');
    // The exception does not leave Scan. It becomes a Failed outcome with one diagnostic that
    // names the scanned folder.
    sw::IconExplorerScanOutcome thrown = sw::IconExplorerFolderScanner().Scan(
        request, cancel, [&](const auto&) -> bool { throw std::runtime_error(longText); });
    ASSERT_EQ(thrown.state, sw::IconExplorerScanOutcomeState::Failed);
    ASSERT_EQ(thrown.diagnostics.size(), 1u);
    EXPECT_EQ(thrown.diagnostics[0].code, static_cast<std::uint32_t>(Code::ScanTaskFailed));
    EXPECT_EQ(thrown.diagnostics[0].path, folder.Text());
    EXPECT_EQ(thrown.diagnostics[0].message.size(), 512u);

    // A missing consumer is reported as a diagnostic instead of being called, which would throw.
    sw::IconExplorerScanOutcome missing = sw::IconExplorerFolderScanner().Scan(request, cancel, {});
    EXPECT_EQ(missing.diagnostics.at(0).message, "scan batch consumer is not available");

    calls = 0;
    sw::IconExplorerScanOutcome cancelled = sw::IconExplorerFolderScanner().Scan(request, cancel, [&](const auto&) {
        ++calls;
        // The consumer still returns true, so the flag alone has to stop the scan before the
        // second batch. This case comes last because the flag stays set.
        cancel = true;
        return true;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled.state, sw::IconExplorerScanOutcomeState::Cancelled);
}

TEST(ExplorerScan, RefusesRootsItCannotPin)
{
    TempFolder folder;
    const fs::path file = folder.Write("file.svg");
    fs::create_directory(folder.Path() / "real");
    struct Case {
        std::string path;
        std::uint32_t code;
        const char* message;
    };
    // The first two fail with a system error and share a code. The third path exists but is
    // refused as a kind of source, with a code of its own.
    const Case cases[] = {
        {folder.Text() + "/missing", 4, "No such file or directory (ENOENT)"},
        {file.string(), 4, "Not a directory (ENOTDIR)"},
        {"/proc/self", 3, "network and UNC sources are unsupported in Slice 1"},
    };
    for (const Case& c : cases) {
        const ScanRun run = ScanFolder(c.path);
        EXPECT_EQ(run.outcome.state, sw::IconExplorerScanOutcomeState::Failed) << c.path;
        ASSERT_EQ(run.outcome.diagnostics.size(), 1u) << c.path;
        EXPECT_EQ(run.outcome.diagnostics[0].code, c.code) << c.path;
        EXPECT_EQ(run.outcome.diagnostics[0].message, c.message) << c.path;
        EXPECT_TRUE(run.batches.empty());
    }
    // Both the source and the consumer are missing here, and the message shows that the source is
    // checked first.
    sw::IconExplorerScanRequest request{sw::IconExplorerSource{}, 0};
    std::atomic<bool> cancel{false};
    const sw::IconExplorerScanOutcome invalid = sw::IconExplorerFolderScanner().Scan(request, cancel, {});
    EXPECT_EQ(invalid.diagnostics.at(0).message, "invalid or empty source path");
}

// The folder moved away while the scan hands out its batches.
TEST(ExplorerScan, AFolderMovedAwayEndsTheScanWithNoFurtherBatch)
{
    struct Case {
        const char* what;
        bool recreate;
        bool remove;
        const char* message;
    };
    const Case cases[] = {
        {"renamed away", false, false, "pinned source root identity changed"},
        {"replaced by a new folder of the same name", true, false, "pinned source root identity changed"},
        {"deleted", false, true, "No such file or directory (ENOENT)"},
    };
    for (const Case& c : cases) {
        // The scanned folder is a child of the temporary one, so it can be renamed or deleted
        // while the parent remains to hold the moved copy.
        TempFolder parent;
        const fs::path folder = parent.Path() / "icons";
        fs::create_directory(folder);
        for (int i = 0; i < 40; ++i)
            std::ofstream(folder / ("i" + std::to_string(i) + ".svg")) << "<svg/>";
        sw::IconExplorerScanRequest request{explorer_test::RequestedSource(folder.string()), 8};
        std::atomic<bool> cancel{false};
        int batches = 0;
        const sw::IconExplorerScanOutcome outcome =
            sw::IconExplorerFolderScanner().Scan(request, cancel, [&](const sw::IconExplorerScanBatch&) {
                // Interferes once, during the first batch. 40 files and ".." in batches of 8 would
                // make six, so a final count of 1 shows that the root is checked again before the
                // second.
                if (++batches == 1) {
                    if (c.remove) {
                        fs::remove_all(folder);
                    } else {
                        fs::rename(folder, parent.Path() / "moved");
                        // The path now leads to a folder again, but to a different one, so a check
                        // that the path exists would not notice the change.
                        if (c.recreate)
                            fs::create_directory(folder);
                    }
                }
                return true;
            });
        EXPECT_EQ(batches, 1) << c.what;
        EXPECT_EQ(outcome.state, sw::IconExplorerScanOutcomeState::Failed) << c.what;
        ASSERT_EQ(outcome.diagnostics.size(), 1u) << c.what;
        // The code is the same for all three cases; the deleted folder differs in carrying the
        // text of the system error.
        EXPECT_EQ(outcome.diagnostics[0].code, static_cast<std::uint32_t>(Code::PinnedRootChanged)) << c.what;
        EXPECT_EQ(outcome.diagnostics[0].message, c.message) << c.what;
    }
}

// Entries the user may not read, as a user the permissions hold for. Run as
// root, the test runs itself again as nobody.
TEST(ExplorerScanUnreadable, FolderAndFileAtMode000GiveEaccesAndTheRestIsListed)
{
    // Root can read entries at mode 000, so no EACCES would arise. The variable marks the second
    // run and keeps it from starting a third; if that run were still root, the check of the user
    // id below would fail.
    if (geteuid() == 0 && !std::getenv("SW_EXPLORER_AS_NOBODY")) {
        const std::string self = swplatform::RunningProgramPath();
        ASSERT_FALSE(self.empty());
        // Dropping the supplementary groups matters as well, since a group left over from root
        // could still grant access. The filter limits the second run to this suite.
        const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
            {"/usr/bin/env", "SW_EXPLORER_AS_NOBODY=1", "/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
             "--clear-groups", self, "--gtest_filter=ExplorerScanUnreadable.*"});
        ASSERT_TRUE(end.started);
        EXPECT_EQ(end.exitCode, 0) << "the run as nobody failed; its output is above";
        // The first run ends here, and its result rests on the exit code of the second.
        return;
    }
    ASSERT_NE(geteuid(), 0u);
    // Created after the change of user, so the entries belong to that user, who may then change
    // their modes.
    TempFolder folder;
    folder.Write("a.svg");
    folder.Write("locked.svg");
    fs::create_directory(folder.Path() / "open");
    fs::create_directory(folder.Path() / "locked");
    ASSERT_EQ(chmod((folder.Path() / "locked.svg").c_str(), 0), 0);
    ASSERT_EQ(chmod((folder.Path() / "locked").c_str(), 0), 0);
    const ScanRun run = ScanFolder(folder.Text());
    ASSERT_EQ(run.outcome.state, sw::IconExplorerScanOutcomeState::Completed);
    // A locked folder is still listed and a locked file is not, yet each of them gives a
    // diagnostic.
    EXPECT_EQ(NamesInOrder(run), (std::vector<std::string>{"..", "locked", "open", "a.svg"}));
    ASSERT_EQ(run.outcome.diagnostics.size(), 2u);
    for (const sw::IconExplorerScanDiagnostic& diagnostic : run.outcome.diagnostics) {
        EXPECT_EQ(diagnostic.code, static_cast<std::uint32_t>(Code::EntryUnavailable));
        EXPECT_EQ(diagnostic.message, "Permission denied (EACCES)") << diagnostic.path;
    }
    for (const sw::IconExplorerEntry& entry : run.Entries()) {
        if (entry.name == "locked") {
            // The missing identity is what sets this folder apart from open, which has the same
            // kind of place in the list.
            EXPECT_FALSE(entry.folderIdentity) << "listed, but not as a folder that can be browsed";
        }
    }
}

}  // namespace

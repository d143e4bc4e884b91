/*
 * Tests the comparisons that decide whether an export plan still matches the disk and the calling
 * context. The tests build real files in a scratch area, record their state, change one aspect at
 * a time and read back the cause or message of the refusal. The fixture's helpers funnel the file
 * cases through one snapshot call and one check call, with a shared plan that supplies the size
 * limits. Later tests cover frozen memory sources, context and grant comparison, aliases of an
 * unsaved document, and folders held open. The last one runs the path checks and the held-folder
 * checks side by side and requires equal answers.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "batch/engine/export/ExportChecks.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

class ExportChecksTest : public testing::ExportScratch {
protected:
    // Capturing a path where nothing exists must succeed too: the tests use such a snapshot to
    // record planned absence.
    IconExplorerExportFileSnapshot Snap(const std::filesystem::path& path)
    {
        IconExplorerExportFileSnapshot snapshot;
        std::string message;
        EXPECT_TRUE(CaptureFileSnapshot(path, snapshot, nullptr, message, true, 0)) << message;
        return snapshot;
    }
    // The cause of the one finding, or "pass".
    std::string Check(const std::filesystem::path& path, const IconExplorerExportFileSnapshot& planned,
                      const std::string& code = "output_changed")
    {
        // The verdict and its report have to agree. A pass must leave no findings, and a refusal
        // must leave exactly one whose message equals the separate message string; otherwise a
        // marker text comes back that no expectation matches.
        std::vector<IconExplorerExportDiagnostic> found;
        std::string message;
        if (CheckPlannedFileUnchanged(plan, path, planned, code, {found, message}))
            return found.empty() ? "pass" : "pass with findings";
        if (found.size() != 1 || found[0].message != message)
            return "bad report";
        // Set only for a well-formed refusal, so after a pass it still holds the text of an
        // earlier one.
        lastMessage = message;
        return found[0].cause;
    }

    // Shared by the checks within one test. A byte limit set on it stays in force for the later
    // checks of that test.
    IconExplorerExportPlan plan;
    std::string lastMessage;
};

TEST_F(ExportChecksTest, PlannedFilesAreComparedWithTheirSnapshots)
{
    const auto path = Write("out/a.png", "abc");
    // This one snapshot serves as the plan through all the changes to a.png below, so the
    // differences pile up and the reported cause shows which of them takes precedence.
    const auto planned = Snap(path);
    EXPECT_EQ(Check(path, planned), "pass");

    const auto absent = Snap(At("out/none.png"));
    EXPECT_EQ(Check(At("out/none.png"), absent), "pass");
    Write("out/none.png", "x");
    EXPECT_EQ(Check(At("out/none.png"), absent), "existence_changed");
    std::filesystem::remove(At("out/none.png"));
    // The reverse direction: the plan recorded absence, while a.png is there.
    EXPECT_EQ(Check(path, Snap(At("out/none.png"))), "existence_changed");

    // Same bytes written again in place: only the time moved.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The pause before this write lets the clock move on. Without it a coarse file time could come
    // out equal to the planned one, and the check would have nothing to report.
    Write("out/a.png", "abc");
    EXPECT_EQ(Check(path, planned), "metadata_changed");

    // Same bytes under a new inode.
    Write("out/copy.png", "abc");
    // The rename puts another file at the planned name. Its time differs as well, yet identity is
    // the cause reported.
    std::filesystem::rename(At("out/copy.png"), path);
    EXPECT_EQ(Check(path, planned), "identity_changed");

    // Still three bytes, so the size gives nothing away. Identity and time already differ from the
    // plan, and changed content outranks both.
    Write("out/a.png", "abd");
    EXPECT_EQ(Check(path, planned), "content_changed");

    std::filesystem::remove(path);
    EXPECT_EQ(Check(path, planned), "input_missing");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the fixed text.
    EXPECT_EQ(lastMessage.rfind("A planned file is missing or cannot be read safely. Plan the export again. ", 0), 0u);

    // A protected file that outgrew the source limit cannot be read safely.
    const auto big = Write("in/p.svg", "12345");
    // Taken before the limit is lowered, so the snapshot itself succeeds. The five bytes exceed
    // the limit of 4 only when the file is checked.
    const auto bigPlanned = Snap(big);
    plan.options.sourceByteLimit = 4;
    EXPECT_EQ(Check(big, bigPlanned, "source_changed"), "input_unavailable");
    // A longer message means that a specific reason follows the fixed text.
    EXPECT_GT(lastMessage.size(), std::string("A planned file is missing or cannot be read safely. Plan the export "
                                              "again. ")
                                      .size());
    // The same file and plan pass under the output code: the code passed in decides whether the
    // source limit applies.
    EXPECT_EQ(Check(big, bigPlanned, "output_changed"), "pass");
}

// A file read again while its change stamp stands still keeps its digest;
// a rewrite that restores size, inode and modification time still moves
// the change time, and the new bytes get their own digest.
TEST_F(ExportChecksTest, DigestsOfFilesReadAgainFollowTheirContent)
{
    const auto path = Write("in/s.svg", "<svg>aaaa</svg>");
    // Spins until the file's change stamp reports itself settled. A true result from the query
    // also ends the loop, so a query that fails cannot hang the test.
    const auto settle = [&] {
        swplatform::FileChangeStamp stamp;
        while (!swplatform::QueryChangeStamp(path, stamp) && !stamp.settled)
            std::this_thread::yield();
    };
    settle();
    const auto first = Snap(path);
    EXPECT_EQ(first.sha256, Sha256Hex("<svg>aaaa</svg>"));
    EXPECT_EQ(Snap(path), first);
    EXPECT_EQ(Check(path, first, "source_changed"), "pass");

    const auto written = std::filesystem::last_write_time(path);
    // Truncating in place keeps the inode, and both texts are 15 bytes long. The temporary stream
    // closes at the end of this statement, before the old time is put back; a later flush would
    // move the time again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<svg>bbbb</svg>";
    std::filesystem::last_write_time(path, written);
    settle();
    const auto second = Snap(path);
    // These two expectations prove the set-up: inode and modification time really are as before,
    // so a digest reused on their strength alone would be the stale one.
    EXPECT_EQ(second.fileIndex, first.fileIndex);
    EXPECT_EQ(second.lastWriteTime, first.lastWriteTime);
    EXPECT_EQ(second.sha256, Sha256Hex("<svg>bbbb</svg>"));
    EXPECT_EQ(Check(path, first, "source_changed"), "content_changed");
}

TEST_F(ExportChecksTest, MemorySourcesAreComparedByTheirBytesOnly)
{
    IconExplorerExportInput input;
    input.path = "icon.svg";  // never read: no such file exists
    input.memoryBytes = std::string("<svg/>");
    std::string message;
    // Freezing writes into the input's own snapshot field, because the check below gets the input
    // and no separate snapshot.
    ASSERT_TRUE(input.Freeze(input.snapshot, nullptr, message, 0, false));
    std::vector<IconExplorerExportDiagnostic> found;
    EXPECT_TRUE(CheckPlannedSourceUnchanged(plan, input, {found, message}));
    // Grows from six bytes to seven while the frozen snapshot stays as it was.
    input.memoryBytes = std::string("<svg />");
    EXPECT_FALSE(CheckPlannedSourceUnchanged(plan, input, {found, message}));
    // The vector is shared with the passing check above, so a single entry also shows that the
    // pass added nothing.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Frozen input content changed after planning.");
    EXPECT_EQ(found[0].code, "explorer.export.source_changed");
}

TEST_F(ExportChecksTest, ContextComparison)
{
    // The two contexts and the frozen flag go straight into the comparison; the last field is the
    // expected verdict.
    struct Case {
        const char* name;
        IconExplorerExportContext captured;
        IconExplorerExportContext current;
        bool frozen;
        bool same;
    };
    const auto a = Write("in/a.svg", "1");
    IconExplorerExportContext explorer;
    explorer.explorerGeneration = 3;
    explorer.explorerRevision = 4;
    IconExplorerExportContext moved = explorer;
    moved.explorerRevision = 5;
    IconExplorerExportContext keyed;
    keyed.sourceContextKey = "sprite:1";
    IconExplorerExportContext otherKey = keyed;
    // Besides the new key, this context carries its own message and folder, which the finding must
    // repeat further down.
    otherKey.sourceContextKey = "sprite:2";
    otherKey.message = "The sprite changed.";
    otherKey.folder = "/srv/sprites";
    IconExplorerExportContext granted;
    granted.grants = IconExplorerExportGrants{{a}, {}, {}};
    IconExplorerExportContext grantedFrozen = granted;
    grantedFrozen.sourceContextKey = "sprite:1";
    IconExplorerExportContext grantedOther = granted;
    grantedOther.grants->inputs = {At("in/b.svg")};
    // The last two rows compare a context with itself and differ only in the frozen flag. Grants
    // together with a source key are accepted for a frozen job and refused for a file job, even
    // though nothing changed.
    const Case cases[] = {
        {"explorer same", explorer, explorer, false, true},
        {"explorer revision", explorer, moved, false, false},
        {"key same", keyed, keyed, false, true},
        {"key changed", keyed, otherKey, false, false},
        {"grants same", granted, granted, false, true},
        {"grants lost", granted, explorer, false, false},
        {"grants appear", explorer, granted, false, false},
        {"grants other input", granted, grantedOther, false, false},
        {"frozen needs key", grantedFrozen, granted, true, false},
        {"frozen same", grantedFrozen, grantedFrozen, true, true},
        {"file job refuses key", grantedFrozen, grantedFrozen, false, false},
    };
    for (const Case& c : cases) {
        std::vector<IconExplorerExportDiagnostic> found;
        EXPECT_EQ(SameExportContext(c.captured, c.current, c.frozen, found), c.same) << c.name;
        EXPECT_EQ(found.size(), c.same ? 0u : 1u) << c.name;
    }
    std::vector<IconExplorerExportDiagnostic> found;
    SameExportContext(keyed, otherKey, false, found);
    EXPECT_EQ(found[0].message, "The sprite changed.");
    EXPECT_EQ(found[0].path, "/srv/sprites");
    EXPECT_EQ(found[0].cause, "context_changed");
    found.clear();
    SameExportContext(granted, explorer, false, found);
    // The current context has no message of its own here, so the built-in text about grants
    // appears.
    EXPECT_EQ(found[0].message, "The filesystem input grant changed or became unavailable. Plan the export again.");
}

TEST_F(ExportChecksTest, UnsavedEditorDocumentUnderAnotherName)
{
    const auto a = Write("in/a.svg", "1");
    // A second name for the same file. Comparing path text alone would miss it.
    std::filesystem::create_hard_link(a, At("in/second.svg"));
    std::vector<IconExplorerExportInput> inputs(1);
    inputs[0].path = a;
    std::vector<IconExplorerExportOverlay> overlays(1);
    overlays[0].path = a;
    IconExplorerExportContext context;
    EXPECT_FALSE(ContextHasUnsavedSource(context, inputs));
    // The same file as given, through its hard link, and through a path with a redundant dot
    // component.
    for (const auto& document : {a, At("in/second.svg"), At("in/./a.svg")}) {
        context.unsavedEditorDocument = document;
        EXPECT_TRUE(ContextHasUnsavedSource(context, inputs)) << document;
        EXPECT_TRUE(ContextHasUnsavedOverlay(context, overlays)) << document;
    }
    // The context still names a.svg from the last loop round, so the memory bytes alone make the
    // difference: such an input no longer counts as the file at its path.
    inputs[0].memoryBytes = std::string("<svg/>");
    EXPECT_FALSE(ContextHasUnsavedSource(context, inputs));
    context.unsavedEditorDocument = At("in/other.svg");
    EXPECT_FALSE(ContextHasUnsavedOverlay(context, overlays));
}

TEST_F(ExportChecksTest, HeldFoldersMustStillBeWhatTheirPathsName)
{
    Folder("out");
    RetainedFolders retained;
    IconExplorerExportFolderIdentity identity;
    std::string message;
    ASSERT_TRUE(CaptureFolderIdentity(At("out"), identity, message, &retained));
    EXPECT_TRUE(VerifyRetainedDirectories(false, {identity}, retained, message));
    // The held folder lives on under another name, while its old path now leads through a link to
    // a different folder.
    std::filesystem::rename(At("out"), At("gone"));
    Folder("elsewhere");
    std::filesystem::create_directory_symlink(At("elsewhere"), At("out"));
    // No identities are passed, so the held folders alone must reveal the swap.
    EXPECT_FALSE(VerifyRetainedDirectories(false, {}, retained, message));
    EXPECT_EQ(message, "An output directory or ancestor changed after planning. Plan the export again.");
    EXPECT_FALSE(VerifyRetainedDirectories(true, {identity}, {}, message));
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// The commit's checks look at a name inside a held folder instead of
// walking the path; whatever lies at the name, they must find exactly what
// the path checks find.
TEST_F(ExportChecksTest, ChecksInAHeldFolderFindWhatThePathChecksFind)
{
    Folder("out");
    Folder("elsewhere");
    swplatform::ScopedFileHandle held;
    // Opened once and kept for all cases. They change entries inside the folder and leave the
    // folder itself in place.
    ASSERT_FALSE(swplatform::OpenFolderPathWithoutLinks(At("out"), held));
    const auto path = At("out/a.png");
    const auto absent = Snap(At("out/none.png"));
    // Each case changes the scratch folder after the snapshot is taken. The flag selects which
    // name is checked and against which snapshot.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool plannedAbsent;
        std::uint64_t outputLimit;
    };
    const Case cases[] = {
        {"unchanged", [] {}, false, 0},
        {"still absent", [] {}, true, 0},
        {"appeared", [this] { Write("out/none.png", "x"); }, true, 0},
        {"touched",
         [this] {
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             Write("out/a.png", "abc");
         },
         false, 0},
        {"replaced",
         [this] {
             Write("out/copy.png", "abc");
             std::filesystem::rename(At("out/copy.png"), At("out/a.png"));
         },
         false, 0},
        {"edited", [this] { Write("out/a.png", "abd"); }, false, 0},
        {"removed", [this] { std::filesystem::remove(At("out/a.png")); }, false, 0},
        {"link",
         [this] {
             std::filesystem::remove(At("out/a.png"));
             // The link target holds the same bytes as the plan, so matching content cannot hide
             // that the name has become a link.
             std::filesystem::create_symlink(Write("elsewhere/a.png", "abc"), At("out/a.png"));
         },
         false, 0},
        {"link where nothing was",
         [this] { std::filesystem::create_symlink(At("elsewhere"), At("out/none.png")); }, true,
         0},
        {"folder",
         [this] {
             std::filesystem::remove(At("out/a.png"));
             Folder("out/a.png");
         },
         false, 0},
        {"over the limit", [] {}, false, 2},
    };
    for (const Case& c : cases) {
        // An earlier case may have left a file, a link or a folder at these names. For a link this
        // removes the link itself and leaves its target alone.
        std::filesystem::remove_all(At("out/a.png"));
        std::filesystem::remove_all(At("out/none.png"));
        Write("out/a.png", "abc");
        const auto before = Snap(path);
        c.change();
        const auto& expected = c.plannedAbsent ? absent : before;
        const auto at = c.plannedAbsent ? At("out/none.png") : path;
        // Assigned in every round because the plan is shared. The last case sets 2, below the
        // three bytes of the file.
        plan.options.outputByteLimit = c.outputLimit;
        std::vector<IconExplorerExportDiagnostic> byPath;
        std::vector<IconExplorerExportDiagnostic> inFolder;
        std::string pathMessage;
        std::string folderMessage;
        const bool pathOk = CheckPlannedFileUnchanged(plan, at, expected, "output_changed", {byPath, pathMessage});
        const bool folderOk = CheckPlannedFileUnchangedIn(plan, held, at.filename().string(), at, expected,
                                                          "output_changed", {inFolder, folderMessage});
        EXPECT_EQ(folderOk, pathOk) << c.name;
        EXPECT_EQ(folderMessage, pathMessage) << c.name;
        // Must stop the test on a mismatch, since the loop below indexes both lists by the length
        // of one.
        ASSERT_EQ(inFolder.size(), byPath.size()) << c.name;
        for (std::size_t i = 0; i < byPath.size(); ++i) {
            EXPECT_EQ(inFolder[i].cause, byPath[i].cause) << c.name;
            EXPECT_EQ(inFolder[i].message, byPath[i].message) << c.name;
        }

        std::string pathVerdict;
        std::string folderVerdict;
        // The name check runs on the changed entry too, so links and folders are judged by both
        // routes.
        EXPECT_EQ(ValidateExportNameIn(held, at.filename().string(), folderVerdict),
                  ValidateExportPath(at, false, pathVerdict))
            << c.name;
        EXPECT_EQ(folderVerdict, pathVerdict) << c.name;
    }
    std::string verdict;
    // CON is a reserved device name on Windows even with an extension, and it is refused here as
    // well.
    EXPECT_FALSE(ValidateExportNameIn(held, "CON.png", verdict));
    EXPECT_EQ(verdict, "The path contains an unsafe filename component.");
}

}  // namespace
}  // namespace sw

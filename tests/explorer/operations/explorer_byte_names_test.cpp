// A file whose name is not valid UTF-8 ("bad\xff.svg", as another program
// may leave it) is renamed, copied, duplicated, moved and deleted like any
// other, through the same engine roads the Explorer's commands take: its
// bytes are its name, and nothing is lost or left under a temporary name.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerDrop.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerFolderTransactions.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::ScratchFolder;

// The byte 0xff never occurs in valid UTF-8. A hex escape swallows all hex digits that follow it,
// so the next character must not be one: '.' here, 'm' below and '-' in the copy's name all end
// it.
const std::string kBad = "bad\xff.svg";
const std::string kAlsoBad = "\xfe\xfdmoon.svg";

// Lists folders as well as files, and anything an operation left under a temporary name. The set
// makes the comparison independent of the iterator's unspecified order.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// One operation and the names expected after it. "into" itself is not listed in left, because the
// test adds it for each case.
struct ByteNameCase {
    const char* what;
    // Runs the operation on the folder holding kBad (and "into", empty);
    // true when it reported success.
    std::function<bool(const ScratchFolder&)> run;
    std::set<std::string> left;      // names in the folder afterwards
    std::set<std::string> leftInto;  // names in "into" afterwards
};

// Each case gets a fresh folder with kBad, plain.svg and an empty "into". Comparing whole sets of
// names catches a lost file and an extra one alike.
TEST(ExplorerByteNames, EveryFileOperationTakesTheNameAsItsBytes)
{
    const std::vector<ByteNameCase> cases = {
        {"rename to a plain name",
         [](const ScratchFolder& folder) {
             const auto target = ops_test::FileTarget(ops_test::PinnedSource(folder.Text()), folder.PathOf(kBad));
             return sw::RenameExplorerItem(target, "good.svg", {}).status ==
                    sw::IconExplorerFileOperationStatus::Completed;
         },
         {"good.svg", "plain.svg"},
         {}},
        {"rename to another name that is not UTF-8",
         [](const ScratchFolder& folder) {
             const auto target = ops_test::FileTarget(ops_test::PinnedSource(folder.Text()), folder.PathOf(kBad));
             return sw::RenameExplorerItem(target, kAlsoBad, {}).status ==
                    sw::IconExplorerFileOperationStatus::Completed;
         },
         {kAlsoBad, "plain.svg"},
         {}},
        {"batch rename",
         [](const ScratchFolder& folder) {
             // Both files are renamed in one call, so a name that is not UTF-8 is numbered beside
             // an ordinary one.
             return sw::BatchRenameExplorerFiles(ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder,
                                                                       {kBad, "plain.svg"}),
                                                 {"icon", true, false}, {})
                        .status == sw::IconExplorerFileOperationStatus::Completed;
         },
         {"icon-1.svg", "icon-2.svg"},
         {}},
        {"delete",
         [](const ScratchFolder& folder) {
             const auto target = ops_test::FileTarget(ops_test::PinnedSource(folder.Text()), folder.PathOf(kBad));
             return sw::DeleteExplorerFile(target, {}).status == sw::IconExplorerFileOperationStatus::Completed;
         },
         {"plain.svg"},
         {}},
        {"delete of several",
         [](const ScratchFolder& folder) {
             return sw::DeleteExplorerFiles(ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder,
                                                                  {kBad, "plain.svg"}),
                                            {})
                        .status == sw::IconExplorerFileOperationStatus::Completed;
         },
         {},
         {}},
        {"paste",
         [](const ScratchFolder& folder) {
             // The file is expected in both places afterwards, so with false as the third argument
             // this is a copy and not a move.
             return sw::PasteExplorerFiles(folder.PathOf("into"), {folder.PathOf(kBad)}, false, {}).status ==
                    sw::IconExplorerFileOperationStatus::Completed;
         },
         {kBad, "plain.svg"},
         {kBad}},
        {"duplicate",
         [](const ScratchFolder& folder) {
             // The copy's name is built on the bytes: "-copy" goes between the 0xff and ".svg",
             // and the 0xff is neither replaced nor dropped.
             return sw::DuplicateExplorerFiles(
                        ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder, {kBad}), false, {})
                        .status == sw::IconExplorerFileOperationStatus::Completed;
         },
         {kBad, "bad\xff-copy.svg", "plain.svg"},
         {}},
        {"drag-move",
         [](const ScratchFolder& folder) {
             const sw::IconExplorerDragPayload payload = ops_test::PrivateDragOf(folder.Text(), {folder.PathOf(kBad)});
             // A drop takes two steps, a plan and its execution. The && below keeps a plan that is
             // not Ready from being executed. With Shift the file is expected to leave its folder.
             const sw::IconExplorerDropPlan plan =
                 sw::PlanExplorerDrop(payload, ops_test::DropTargetAt(folder.PathOf("into")),
                                      sw::IconExplorerDragModifier::Shift, sw::IconExplorerConflictChoice::KeepBoth, {});
             return plan.status == sw::IconExplorerDropStatus::Ready &&
                    sw::ExecuteExplorerDrop(plan, {}).status == sw::IconExplorerDropStatus::Ready;
         },
         {"plain.svg"},
         {kBad}},
        {"group in folder",
         [](const ScratchFolder& folder) {
             const sw::IconExplorerSource source = ops_test::PinnedSource(folder.Text());
             // request.move keeps its default here, and the file is still expected to leave: only
             // plain.svg and the new folder remain beside "into".
             sw::IconExplorerGroupIconsRequest request;
             request.folderTarget = {source.generation, source};
             request.targets = ops_test::FileTargets(source, folder, {kBad});
             request.folderName = "into2";
             // The new folder is checked here because leftInto covers only "into".
             return sw::GroupExplorerIcons(request, {}).status == sw::IconExplorerGroupStatus::Grouped &&
                    NamesIn(folder.PathOf("into2")) == std::set<std::string>{kBad};
         },
         {"plain.svg", "into2"},
         {}},
    };
    for (const ByteNameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.WriteIcon(kBad);
        folder.WriteIcon("plain.svg");
        fs::create_directory(folder.PathOf("into"));
        // Read before the operation, since afterwards the file may be renamed, moved or deleted.
        const std::string bytes = ops_test::ReadText(folder.PathOf(kBad));
        // A failure here does not end the case, so the names on disk are still compared and show
        // how far the operation got.
        EXPECT_TRUE(c.run(folder));
        std::set<std::string> expected = c.left;
        expected.insert("into");
        EXPECT_EQ(NamesIn(folder.Text()), expected);
        EXPECT_EQ(NamesIn(folder.PathOf("into")), c.leftInto);
        // The bytes went wherever the name went.
        for (const std::string& name : c.leftInto)
            EXPECT_EQ(ops_test::ReadText(folder.PathOf("into/" + name)), bytes);
        // left also holds names that do not carry kBad's bytes to a new place, such as plain.svg,
        // and "into2", which is a folder. Only the results of a rename or duplicate are read; a
        // new case with another result name must be added to this condition.
        for (const std::string& name : c.left) {
            if (name == kAlsoBad || name == "good.svg" || name == "bad\xff-copy.svg") {
                EXPECT_EQ(ops_test::ReadText(folder.PathOf(name)), bytes);
            }
        }
    }
}

}  // namespace

namespace {

// Names another program may leave: each operation that copies or moves takes
// the file by its bytes, or refuses it before anything is written, naming
// the file and the rule its name (or its copy's) breaks; nothing is skipped.
TEST(ExplorerByteNames, HostileNamesAreTakenOrRefusedByName)
{
    const std::string lineFeed = "new\nline.svg";
    // 251 + 4 = 255 bytes, the usual limit for one file name on Linux. The name itself is usable,
    // but a duplicate's "-copy" adds 5 and makes 260.
    const std::string longest = std::string(251, 'a') + ".svg";  // 255 bytes
    // Begins like a command-line option, yet is an ordinary file name and must be taken as one.
    const std::string dash = "-dash.svg";
    using Problem = sw::IconExplorerSvgNameProblem;
    // The four operations report a refusal in different places, so each run copies its own into
    // one variable and the checks below can be shared.
    struct Operation {
        const char* what;
        // Runs the operation on the one file; the refusal it gave (if any)
        // and whether it reported success.
        std::function<bool(const ScratchFolder&, const std::string& name, sw::IconExplorerNameRefusal&)> run;
        // Where the file is once taken: "" beside itself (a copy), or a folder.
        bool copy;
        const char* into;
    };
    const std::vector<Operation> operations = {
        {"paste",
         [](const ScratchFolder& folder, const std::string& name, sw::IconExplorerNameRefusal& refusal) {
             const sw::IconExplorerCopyMoveResult result =
                 sw::PasteExplorerFiles(folder.PathOf("into"), {folder.PathOf(name)}, false, {});
             refusal = result.plan.refusal;
             // The count is checked as well, so a paste that reports completion without having
             // copied the file does not pass.
             return result.status == sw::IconExplorerFileOperationStatus::Completed && result.committedCount == 1;
         },
         true, "into"},
        {"duplicate",
         [](const ScratchFolder& folder, const std::string& name, sw::IconExplorerNameRefusal& refusal) {
             const sw::IconExplorerCopyMoveResult result = sw::DuplicateExplorerFiles(
                 ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder, {name}), false, {});
             refusal = result.plan.refusal;
             return result.status == sw::IconExplorerFileOperationStatus::Completed;
         },
         true, ""},
        {"drag-move",
         [](const ScratchFolder& folder, const std::string& name, sw::IconExplorerNameRefusal& refusal) {
             const sw::IconExplorerDragPayload payload = ops_test::PrivateDragOf(folder.Text(), {folder.PathOf(name)});
             const sw::IconExplorerDropPlan plan =
                 sw::PlanExplorerDrop(payload, ops_test::DropTargetAt(folder.PathOf("into")),
                                      sw::IconExplorerDragModifier::Shift, sw::IconExplorerConflictChoice::KeepBoth, {});
             // The refusal is known from the plan alone. It is copied out before the status is
             // tested, because a refused plan returns false without being executed.
             refusal = plan.copyPlan.refusal;
             return plan.status == sw::IconExplorerDropStatus::Ready &&
                    sw::ExecuteExplorerDrop(plan, {}).status == sw::IconExplorerDropStatus::Ready;
         },
         false, "into"},
        {"group in folder",
         [](const ScratchFolder& folder, const std::string& name, sw::IconExplorerNameRefusal& refusal) {
             const sw::IconExplorerSource source = ops_test::PinnedSource(folder.Text());
             sw::IconExplorerGroupIconsRequest request;
             request.folderTarget = {source.generation, source};
             request.targets = ops_test::FileTargets(source, folder, {name});
             // This folder does not exist yet. For a refused name, the check that only the file
             // and "into" remain also proves that it was not created.
             request.folderName = "grouped";
             request.move = true;
             const sw::IconExplorerGroupIconsResult result = sw::GroupExplorerIcons(request, {});
             refusal = result.refusal;
             return result.status == sw::IconExplorerGroupStatus::Grouped;
         },
         false, "grouped"},
    };
    // What to expect of one name across all operations. refusedOnlyDuplicate marks a name that is
    // fine itself but too long once "-copy" is added.
    struct Name {
        std::string name;
        Problem refusedAs;          // None: taken by its bytes
        bool refusedOnlyDuplicate;  // the copy's name is the one refused
    };
    // Four names by four operations give 16 runs. The line feed is refused by all four and the
    // longest name by duplicate alone, so 5 runs are refusals and 11 must succeed.
    const std::vector<Name> names = {
        {lineFeed, Problem::ControlCharacter, false},
        {longest, Problem::TooLong, true},
        {dash, Problem::None, false},
        {kBad, Problem::None, false},
    };
    for (const Name& n : names) {
        for (const Operation& op : operations) {
            // The length tells the names apart without printing their raw bytes: 12, 255, 9 and 8.
            SCOPED_TRACE(std::string(op.what) + " of a " + std::to_string(n.name.size()) + "-byte name");
            ScratchFolder folder;
            folder.WriteIcon(n.name);
            fs::create_directory(folder.PathOf("into"));
            const std::string bytes = ops_test::ReadText(folder.PathOf(n.name));
            // A fresh refusal for each run, so that nothing from an earlier operation can satisfy
            // or spoil the checks.
            sw::IconExplorerNameRefusal refusal;
            const bool done = op.run(folder, n.name, refusal);
            const bool duplicate = std::string(op.what) == "duplicate";
            // For the longest name, paste gives true && (false || false), so it must be taken;
            // duplicate gives true && (false || true), so it must be refused. For the line feed
            // the bracket is true whatever the operation.
            const bool refused = n.refusedAs != Problem::None && (!n.refusedOnlyDuplicate || duplicate);
            if (refused) {
                EXPECT_FALSE(done);
                EXPECT_EQ(refusal.problem, n.refusedAs);
                // The path names the existing file even when the copy's name is the one at fault;
                // copyName tells the two cases apart.
                EXPECT_EQ(refusal.path, folder.PathOf(n.name));
                EXPECT_EQ(refusal.copyName, n.refusedOnlyDuplicate);
                // Nothing written: the file alone where it was.
                EXPECT_EQ(NamesIn(folder.Text()), (std::set<std::string>{n.name, "into"}));
                EXPECT_TRUE(NamesIn(folder.PathOf("into")).empty());
                continue;
            }
            EXPECT_TRUE(done);
            EXPECT_FALSE(refusal.Refused());
            // Drops the four bytes of ".svg" and puts the suffix before the extension, so
            // "-dash.svg" gives "-dash-copy.svg".
            const std::string copyName = n.name.substr(0, n.name.size() - 4) + "-copy.svg";
            // Duplicate is tested first because its copy has a new name beside the original, while
            // the other operations keep the name and change the folder. op.into[0] is zero for an
            // empty string.
            const std::string at = duplicate      ? folder.PathOf(copyName)
                                   : op.into[0]    ? folder.PathOf(std::string(op.into) + "/" + n.name)
                                                   : folder.PathOf(n.name);
            EXPECT_EQ(ops_test::ReadText(at), bytes) << "the bytes under the name";
            // Paste and duplicate must leave the original in place, while drag-move and grouping
            // must not, so existence is compared with op.copy and not simply expected.
            EXPECT_EQ(fs::exists(folder.PathOf(n.name)), op.copy) << "a copy leaves the file, a move takes it";
        }
    }
}

}  // namespace

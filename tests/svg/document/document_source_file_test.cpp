/*
 * Runs source file reads, atomic saves, disk state checks and SVG output validation against real
 * files, with a new temporary folder for each fixture test. A snapshot taken from disk becomes the
 * baseline that a later save or state check compares the file with. Some tests step in while a
 * save is under way, either through a callback passed to the save or through a process-wide step
 * hook. The hook works with globals, so these must be set before the save starts. The kill tests
 * fork first and set the hook in the child alone, so that the parent survives to inspect what is
 * left on disk.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/files/SourceFile.h"
#include "svg/validation/OutputValidation.h"

using namespace sw;
using namespace swsvg;

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, dir_, below which the fixture tests create their files. The
// helpers are kept independent of the code under test, except Snapshot, which goes through
// ReadSourceFileSnapshot.
class SourceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, since mkdtemp overwrites the six X characters with the name it
        // picked.
        char pattern[] = "/tmp/sw-source-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // The error_code overloads do not report failures by throwing, so cleanup problems cannot
        // hide the result of the test. The owner's rights are added back first because removing
        // entries needs write and search permission on the folder.
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    fs::path Path(const std::string& name) const { return dir_ / name; }

    // Truncates and rewrites an existing file in place, so its inode stays the same.
    // DiskStateClassification relies on this to tell a modified file from a replaced one. The
    // stream is flushed and closed on return, so the bytes can be read back at once.
    static void Write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Searches subfolders too, and matches the marker at any position, so it finds both
    // "a.svg.sw-save-12-1.tmp" and the short ".sw-save-12-1.tmp". The result holds bare file
    // names, which a caller must join to the folder again before removing them.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".sw-save-") != std::string::npos)
                found.push_back(name);
        }
        return found;
    }

    // Uses EXPECT because the ASSERT macros contain a plain return and do not compile in a
    // function that returns a value. After a failed read the test goes on with whatever baseline
    // the reader left.
    DiskBaseline Snapshot(const fs::path& path) const
    {
        DiskBaseline baseline;
        std::string error;
        EXPECT_TRUE(ReadSourceFileSnapshot(path, baseline, &error)) << error;
        return baseline;
    }

    fs::path dir_;
};

TEST_F(SourceFileTest, ReadsWholeFileWithinLimit)
{
    const fs::path empty = Path("empty.svg");
    Write(empty, "");
    DiskBaseline baseline;
    // Filled beforehand so that the check below proves a successful read clears an old message.
    std::string error = "stale";
    ASSERT_TRUE(ReadSourceFileSnapshot(empty, baseline, &error));
    EXPECT_TRUE(baseline.trusted);
    EXPECT_TRUE(baseline.bytes.empty());
    EXPECT_TRUE(error.empty());

    // Larger than one chunk, to cross the 64 KiB read boundary.
    const std::string content(200000, 'x');
    const fs::path file = Path("a.svg");
    Write(file, content);
    // The limit is inclusive: 200000 bytes pass with a limit of 200000 and fail further down with
    // 199999. At 64 KiB a chunk the content takes three full chunks (196608 bytes) and a rest of
    // 3392.
    ASSERT_TRUE(ReadSourceFileSnapshot(file, baseline, &error, content.size()));
    EXPECT_EQ(baseline.bytes, content);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // On POSIX the device and inode numbers together identify a file, whatever its name or
    // content. This is what lets a later check notice that another file has taken the same path.
    EXPECT_EQ(baseline.volumeSerial, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(baseline.fileIndex, static_cast<std::uint64_t>(st.st_ino));

    // Reuses the baseline that the previous read filled and marked as trusted. A failed read has
    // to withdraw that mark, or a caller could go on to save against old data.
    EXPECT_FALSE(ReadSourceFileSnapshot(file, baseline, &error, content.size() - 1));
    EXPECT_EQ(error, "The source file exceeds the permitted byte limit.");
    EXPECT_FALSE(baseline.trusted);
}

TEST_F(SourceFileTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    Write(Path("target.svg"), "<svg/>");
    fs::create_symlink(Path("target.svg"), Path("link.svg"));
    fs::create_directory(Path("folder"));
    // Opening a FIFO for reading normally waits for a writer, and there is none here. A reader
    // that opened it in the ordinary way would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);

    // The link points to a readable regular file, so its refusal is about the link itself. It also
    // gets another message than the folder and the FIFO.
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"link.svg", "The source file cannot be read safely."},
        {"folder", "The source is not a regular file."},
        {"fifo", "The source is not a regular file."},
        // A missing file is named, with the path as given.
        {"missing.svg", "The file was not found: " + Path("missing.svg").string()},
    };
    for (const auto& c : cases) {
        DiskBaseline baseline;
        std::string error;
        EXPECT_FALSE(ReadSourceFileSnapshot(Path(c.name), baseline, &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_FALSE(baseline.trusted);
    }
}

TEST_F(SourceFileTest, SavesNewAndReplacesExistingKeepingMode)
{
    const fs::path file = Path("a.svg");
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(file, "first", nullptr, false, &error)) << error;
    EXPECT_EQ(Read(file), "first");

    // chmod is not subject to the umask, so the mode is exactly 0640 and can be compared after the
    // replacement.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // Empty content is a valid save and truncates the file to nothing; it is not treated as
    // missing input.
    ASSERT_TRUE(SaveFileAtomically(file, "", nullptr, false, &error)) << error;
    EXPECT_EQ(Read(file), "");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    std::ifstream keep(file);
    ASSERT_TRUE(SaveFileAtomically(file, "second", nullptr, false, &error)) << error;
    EXPECT_EQ(Read(file), "second");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // The mask drops the file type bits: a regular file with mode 0100640 leaves 0640.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Replaced, not rewritten in place (the old inode is still held by
    // `keep`, so its number cannot be reused).
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(SourceFileTest, RefusedDestinationsAreLeftUntouched)
{
    Write(Path("existing.svg"), "old");
    Write(Path("readonly.svg"), "old");
    // Replacing a file by rename needs write permission on the folder, not on the file. The
    // read-only mode would therefore not stop the commit by itself, and the save has to check for
    // it.
    ASSERT_EQ(chmod(Path("readonly.svg").c_str(), 0444), 0);
    fs::create_symlink(Path("existing.svg"), Path("link.svg"));
    fs::create_directory(Path("folder.svg"));

    const struct {
        const char* name;
        bool createOnly;
        const char* message;
    } cases[] = {
        {"existing.svg", true, "The save destination already exists or is not a regular file."},
        {"link.svg", false, "The save destination already exists or is not a regular file."},
        {"folder.svg", false, "The save destination already exists or is not a regular file."},
        {"readonly.svg", false, "The save destination is read-only or redirected."},
        {"", false, "Invalid save destination or policy."},
    };
    for (const auto& c : cases) {
        std::string error;
        // Joining an empty name to the folder would give the folder's own path, so the empty case
        // is turned into an empty path instead.
        const fs::path destination = *c.name ? Path(c.name) : fs::path();
        EXPECT_FALSE(SaveFileAtomically(destination, "new", nullptr, c.createOnly, &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
    // This file is both the create-only destination and the target of link.svg, so one read shows
    // that neither attempt wrote to it.
    EXPECT_EQ(Read(Path("existing.svg")), "old");
    EXPECT_EQ(Read(Path("readonly.svg")), "old");
    EXPECT_TRUE(fs::is_symlink(Path("link.svg")));
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(SourceFileTest, MissingFolderAndFileInThePathAreExplained)
{
    std::string error;
    // The missing part is the parent folder, and the message is expected to name that folder
    // rather than the file to be saved.
    const fs::path missing = Path("New") / "a.svg";
    EXPECT_FALSE(SaveFileAtomically(missing, "x", nullptr, false, &error));
    EXPECT_EQ(error,
              "The save folder does not exist: '" + (Path("New")).string() +
                  "'. Create this folder or choose an existing folder, then retry. (OS error 2 ENOENT, generic).");

    Write(Path("file"), "x");
    // The message names "file", the first component that is not a directory, and not "file/sub",
    // although "sub" is the direct parent of the destination.
    const fs::path throughFile = Path("file") / "sub" / "a.svg";
    EXPECT_FALSE(SaveFileAtomically(throughFile, "x", nullptr, false, &error));
    EXPECT_EQ(error, "A component of the save folder is not a directory: '" + Path("file").string() +
                         "'. Choose a valid folder, then retry. (OS error 20 ENOTDIR, generic).");
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(SourceFileTest, FormatSaveFolderErrorSentences)
{
    std::string error;
    // The result is false in each call here, so code that fails can return it directly. For a
    // denied permission the sentence passed as the last argument is dropped in favour of the
    // advice about folder permissions.
    EXPECT_FALSE(FormatSaveFolderError(&error, "/icons/a.svg", std::make_error_code(std::errc::permission_denied),
                                       "Unable to create a temporary file in the save folder."));
    EXPECT_EQ(error, "Access denied to the save destination '/icons/a.svg'. Check folder permissions or choose "
                     "another folder. (OS error 13 EACCES, generic).");

    // For other errors the passed sentence stays in front, followed by the destination and the
    // system error.
    EXPECT_FALSE(FormatSaveFolderError(&error, Path("a.svg"), std::make_error_code(std::errc::no_space_on_device),
                                       "Unable to create a temporary file in the save folder."));
    EXPECT_EQ(error, "Unable to create a temporary file in the save folder. Save destination: '" +
                         Path("a.svg").string() + "'. (OS error 28 ENOSPC, generic).");
    // A null message pointer is allowed, as is an error code that holds no error.
    EXPECT_FALSE(FormatSaveFolderError(nullptr, "/x", {}, "h"));
}

TEST_F(SourceFileTest, BaselineGuardsAgainstChangesBehindTheEditor)
{
    const fs::path file = Path("a.svg");
    Write(file, "original");
    const DiskBaseline baseline = Snapshot(file);
    std::string error;

    // The file still matches its baseline, so the refusal comes from the combination alone: a
    // baseline means an existing file is to be replaced, while create-only forbids that.
    EXPECT_FALSE(SaveFileAtomically(file, "x", &baseline, true, &error));
    EXPECT_EQ(error, "Invalid save destination or policy.");
    // A default-constructed baseline is not trusted. The save is refused although nobody touched
    // the file.
    const DiskBaseline untrusted;
    EXPECT_FALSE(SaveFileAtomically(file, "x", &untrusted, false, &error));
    EXPECT_EQ(error, "The source file changed or is unavailable. Save explicitly before opening another icon.");

    // Another program changes the file while the temporary file is written.
    EXPECT_FALSE(SaveFileAtomically(file, "mine", &baseline, false, &error, [&] { Write(file, "theirs!"); }));
    // The callback runs after the first comparison with the baseline has passed, so only a second
    // comparison, made before the commit, can notice the change. The wording "changed during
    // saving" tells this case from the one below, where the first comparison already fails.
    EXPECT_EQ(error, "The source file changed during saving. Save explicitly before opening another icon.");
    EXPECT_EQ(Read(file), "theirs!");

    // ...and before the save starts.
    EXPECT_FALSE(SaveFileAtomically(file, "mine", &baseline, false, &error));
    EXPECT_EQ(error, "The source file changed or is unavailable. Save explicitly before opening another icon.");
    EXPECT_EQ(Read(file), "theirs!");

    // A new snapshot takes the other program's content as the state to be replaced, after which
    // the same save goes through.
    const DiskBaseline fresh = Snapshot(file);
    EXPECT_TRUE(SaveFileAtomically(file, "mine", &fresh, false, &error)) << error;
    EXPECT_EQ(Read(file), "mine");
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(SourceFileTest, GrowthOfAnEmptyBaselineCountsAsChange)
{
    const fs::path file = Path("a.svg");
    Write(file, "");
    const DiskBaseline baseline = Snapshot(file);
    // Comparing only as many bytes as the baseline holds would compare zero bytes and find no
    // difference. The length has to count as well.
    Write(file, "a");
    std::string error;
    EXPECT_FALSE(SaveFileAtomically(file, "x", &baseline, false, &error));
    EXPECT_EQ(error, "The source file changed or is unavailable. Save explicitly before opening another icon.");
}

TEST_F(SourceFileTest, CreateOnlyNeverReplacesAFileThatAppearedMeanwhile)
{
    const fs::path file = Path("new.svg");
    std::string error;
    // The destination does not exist when the save begins, so the early check passes and the
    // callback then creates it. The commit itself must refuse to replace a file, because a check
    // followed by a plain rename would overwrite "theirs".
    EXPECT_FALSE(SaveFileAtomically(file, "mine", nullptr, true, &error, [&] { Write(file, "theirs"); }));
    EXPECT_EQ(error, "Failed to commit the saved file; the destination may be locked or already exist.");
    EXPECT_EQ(Read(file), "theirs");
    EXPECT_TRUE(TemporaryFiles().empty());

    const fs::path other = Path("other.svg");
    EXPECT_TRUE(SaveFileAtomically(other, "mine", nullptr, true, &error)) << error;
    EXPECT_EQ(Read(other), "mine");
}

// These two carry data between a test and RecordTemporary, which receives nothing but the step.
// The test sets the folder before the save and reads the path found after it.
fs::path g_seenTemporary;
fs::path g_scanFolder;

// Looks at the folder at the one step where the temporary is known to exist, since a finished save
// leaves none behind. If the folder held several, the last one listed would win, so tests should
// start with a folder free of them.
void RecordTemporary(AtomicSaveStep step)
{
    if (step != AtomicSaveStep::TemporaryCreated)
        return;
    for (const auto& entry : fs::directory_iterator(g_scanFolder)) {
        if (entry.path().filename().string().find(".sw-save-") != std::string::npos)
            g_seenTemporary = entry.path();
    }
}

TEST_F(SourceFileTest, TemporaryNamesAreReservedAtMost100Times)
{
    const fs::path file = Path("a.svg");
    g_scanFolder = dir_;
    SetAtomicSaveStepHookForTesting(&RecordTemporary);
    std::string error;
    // This first save serves to learn the current counter value from the name of its temporary.
    ASSERT_TRUE(SaveFileAtomically(file, "x", nullptr, false, &error)) << error;
    SetAtomicSaveStepHookForTesting(nullptr);

    // "<dest>.sw-save-<pid>-<n>.tmp": block the next 100 counter values.
    const std::string name = g_seenTemporary.string();
    const std::string prefix = file.string() + ".sw-save-" + std::to_string(getpid()) + "-";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    // stoull stops at the first character that is not a digit, so "7.tmp" gives 7.
    const std::uint64_t n = std::stoull(name.substr(prefix.size()));
    // With n = 7 this occupies 8 to 107, exactly 100 names. They carry the pid of this running
    // process, so the removal of leftovers from dead processes does not free them.
    for (std::uint64_t k = n + 1; k <= n + 100; ++k)
        Write(prefix + std::to_string(k) + ".tmp", "");
    EXPECT_FALSE(SaveFileAtomically(file, "y", nullptr, false, &error));
    EXPECT_EQ(error, "Unable to reserve a temporary save file.");
    EXPECT_EQ(Read(file), "x");
    EXPECT_EQ(TemporaryFiles().size(), 100u);  // only the ones placed here
}

// A save killed at any step leaves the destination wholly old or wholly new.
// A killed process cannot remove its temporary file, so one may remain then
// (never for a failure the save itself detects).
int g_killAt = -1;

// SIGKILL cannot be caught, so no destructor or cleanup code runs after it, as in a real crash.
// The initial value -1 matches no step that the tests count from 0.
void KillAtStep(AtomicSaveStep step)
{
    if (static_cast<int>(step) == g_killAt)
        raise(SIGKILL);
}

TEST_F(SourceFileTest, KilledSaveLeavesOldOrNewFile)
{
    const std::string oldBytes(150000, 'o');
    const std::string newBytes(300000, 'n');
    const fs::path file = Path("a.svg");
    const int lastStep = static_cast<int>(AtomicSaveStep::FolderSynced);
    // Counts on the steps being numbered without gaps from 0 up to FolderSynced.
    for (int step = 0; step <= lastStep; ++step) {
        // Restores the old content and takes a new baseline, since an earlier round may have
        // committed the new bytes.
        Write(file, oldBytes);
        const DiskBaseline baseline = Snapshot(file);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = step;
            SetAtomicSaveStepHookForTesting(&KillAtStep);
            SaveFileAtomically(file, newBytes, &baseline, false, nullptr);
            // Reached only if the save ended without passing the chosen step. The parent then sees
            // a normal exit and fails at WIFSIGNALED, so each step is proven to occur. _exit also
            // keeps the child from running the test program's own teardown on the shared folder.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step;
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        const std::string now = Read(file);
        // From the commit on, the temporary has become the destination: the new bytes are in place
        // and nothing is left over. Before it, the old bytes remain and one temporary stays
        // behind.
        const bool committed = step >= static_cast<int>(AtomicSaveStep::Committed);
        EXPECT_EQ(now, committed ? newBytes : oldBytes) << "step " << step;
        const std::vector<std::string> leftovers = TemporaryFiles();
        EXPECT_EQ(leftovers.size(), committed ? 0u : 1u) << "step " << step;
        // Cleared by hand so that the next round again starts counting from zero.
        for (const auto& name : leftovers)
            fs::remove(Path(name));
    }
}

// A save killed at each of its steps leaves its temporary, with the unsaved
// text in it (a killed process cannot remove it). The next save of that file
// removes every temporary of a process that is gone, and leaves one of a
// process that still runs, until that process too is gone.
TEST_F(SourceFileTest, TheNextSaveRemovesTheTemporaryOfAKilledSave)
{
    const fs::path file = Path("a.svg");
    Write(file, "old");
    // The child blocks on reading this pipe, which keeps its pid alive until the parent writes a
    // byte near the end of the test.
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        // Without closing its own copy of the write end, the child would keep the pipe open and
        // would not see end of file if the parent died early.
        close(hold[1]);
        char byte = 0;
        (void)!read(hold[0], &byte, 1);
        _exit(0);
    }
    close(hold[0]);
    const fs::path runningTemporary = file.string() + ".sw-save-" + std::to_string(running) + "-1.tmp";
    Write(runningTemporary, "a save under way");
    // Another file's temporary of a process that is gone is not this save's
    // to remove.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    // Waiting also reaps the child. Until then its pid would still exist as a zombie and could
    // pass for a running process.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const fs::path otherTemporary = Path("b.svg").string() + ".sw-save-" + std::to_string(gone) + "-1.tmp";
    Write(otherTemporary, "another file's");
    const std::string unsaved(150000, 'u');
    for (int step = 0; step <= static_cast<int>(AtomicSaveStep::FolderSynced); ++step) {
        SCOPED_TRACE(step);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = step;
            SetAtomicSaveStepHookForTesting(&KillAtStep);
            SaveFileAtomically(file, unsaved, nullptr, false, nullptr);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Counts by the pid of the killed child, which leaves out the two temporaries placed above
        // that must survive each round.
        auto ofTheKilled = [&] {
            std::size_t count = 0;
            for (const std::string& name : TemporaryFiles())
                count += name.find(".sw-save-" + std::to_string(child) + "-") != std::string::npos;
            return count;
        };
        EXPECT_EQ(ofTheKilled(), step >= static_cast<int>(AtomicSaveStep::Committed) ? 0u : 1u);
        std::string error;
        // The killed child has been reaped by now, so this save can find its pid gone and remove
        // what it left.
        ASSERT_TRUE(SaveFileAtomically(file, "saved", nullptr, false, &error)) << error;
        EXPECT_EQ(Read(file), "saved");
        EXPECT_EQ(ofTheKilled(), 0u);
        EXPECT_EQ(Read(runningTemporary), "a save under way");
        EXPECT_EQ(Read(otherTemporary), "another file's");
    }
    // The byte ends the child's read and lets it exit. Once it is reaped, its temporary belongs to
    // a dead process and the next save of a.svg removes it, while the one for b.svg still stays.
    ASSERT_EQ(write(hold[1], "x", 1), 1);
    ASSERT_EQ(waitpid(running, nullptr, 0), running);
    close(hold[1]);
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(file, "again", nullptr, false, &error)) << error;
    EXPECT_FALSE(fs::exists(runningTemporary));
    EXPECT_TRUE(fs::exists(otherTemporary));
}

// Destination names at and around the longest a folder holds, in one-byte
// and two-byte characters: each is saved new and saved over (with its
// baseline), leaves no temporary, and below the limit its temporary has the
// destination's name before ".sw-save-<pid>-<n>.tmp"; where that would pass
// the limit it has the short name ".sw-save-<pid>-<n>.tmp" in the same folder.
// A save of the longest name killed while it writes leaves its short-named
// temporary, which the next save of that file removes.
TEST_F(SourceFileTest, NamesUpToTheLongestAreSavedWithATemporaryThatFits)
{
    g_scanFolder = dir_;
    const std::string suffixStart = ".sw-save-" + std::to_string(getpid()) + "-";
    for (const std::string& unit : {std::string("a"), std::string("\xC3\xA9")}) {
        // With a five-digit pid and a two-digit counter the suffix takes 9 + 5 + 1 + 2 + 4 = 21
        // bytes. A name of 234 bytes then just fits into 255, and one of 235 does not.
        for (const std::size_t length : {5u, 200u, 234u, 235u, 250u, 255u}) {
            std::string name;
            // Four bytes are kept for ".svg". For 235 bytes and the two-byte character this stops
            // at 230, one "b" fills up to 231, and the ending makes 235. The limit is in bytes, so
            // no character may be cut in half to reach it.
            while (name.size() + unit.size() + 4 <= length)
                name += unit;
            while (name.size() + 4 < length)
                name += "b";
            name += ".svg";
            ASSERT_EQ(name.size(), length);
            SCOPED_TRACE(::testing::Message() << length << " bytes" << (unit.size() > 1 ? ", two-byte characters" : ""));
            const fs::path file = Path(name);
            // The first round creates the file and the second replaces it, so their order matters.
            for (const bool over : {false, true}) {
                // Otherwise a path recorded in an earlier round could satisfy the checks below.
                g_seenTemporary.clear();
                SetAtomicSaveStepHookForTesting(&RecordTemporary);
                DiskBaseline baseline;
                if (over)
                    baseline = Snapshot(file);
                std::string error;
                const bool saved =
                    SaveFileAtomically(file, over ? "second" : "first", over ? &baseline : nullptr, false, &error);
                SetAtomicSaveStepHookForTesting(nullptr);
                ASSERT_TRUE(saved) << error;
                EXPECT_EQ(Read(file), over ? "second" : "first");
                EXPECT_TRUE(TemporaryFiles().empty());
                const std::string temporary = g_seenTemporary.filename().string();
                EXPECT_LE(temporary.size(), 255u) << temporary;
                if (temporary.rfind(name + suffixStart, 0) != 0) {
                    // Only where the destination's name would not fit.
                    EXPECT_EQ(temporary.rfind(suffixStart, 0), 0u) << temporary;
                    // The short name equals the suffix that would have been appended, so the two
                    // sizes add up to the length of the full name. A 250-byte name and a 21-byte
                    // suffix give 271, which justifies the short form.
                    EXPECT_GT(name.size() + temporary.size(), 255u) << temporary;
                }
                // At 200 bytes 55 remain, enough even for a ten-digit pid and a twenty-digit
                // counter (44 bytes), so the short form is not accepted here.
                if (length <= 200) {
                    EXPECT_EQ(temporary.rfind(name + suffixStart, 0), 0u) << temporary;
                }
            }
            fs::remove(file);
        }
    }
    // 251 + 4 = 255 bytes, so no suffix fits and the temporary must take the short form.
    std::string longest(251, 'a');
    longest += ".svg";
    const fs::path file = Path(longest);
    Write(file, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_killAt = static_cast<int>(AtomicSaveStep::Written);
        SetAtomicSaveStepHookForTesting(&KillAtStep);
        SaveFileAtomically(file, "unsaved", nullptr, false, nullptr);
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // The short form holds no part of the destination's name, so the pid at its very start is what
    // identifies it here.
    const std::string left = ".sw-save-" + std::to_string(child) + "-";
    auto leftOfTheKilled = [&] {
        std::size_t count = 0;
        for (const std::string& name : TemporaryFiles())
            count += name.rfind(left, 0) == 0;
        return count;
    };
    EXPECT_EQ(leftOfTheKilled(), 1u);
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(file, "saved", nullptr, false, &error)) << error;
    EXPECT_EQ(leftOfTheKilled(), 0u);
    EXPECT_EQ(Read(file), "saved");
}

TEST_F(SourceFileTest, DiskStateClassification)
{
    const fs::path file = Path("a.svg");
    Write(file, "one");
    const DiskBaseline baseline = Snapshot(file);

    EXPECT_EQ(CheckDiskState(file, baseline).state, DiskState::Unchanged);

    DiskStateCheck check = CheckDiskState(file, DiskBaseline{});
    EXPECT_EQ(check.state, DiskState::Undetermined);
    EXPECT_EQ(check.message, "No trusted disk baseline is available for this document.");
    check = CheckDiskState(fs::path(), baseline);
    EXPECT_EQ(check.state, DiskState::Undetermined);
    EXPECT_EQ(check.message, "The document has no file path.");

    // Same length and same inode as before, so only the content tells the difference. The check
    // also hands back the new bytes, which spares the caller another read.
    Write(file, "two");
    check = CheckDiskState(file, baseline);
    EXPECT_EQ(check.state, DiskState::ModifiedInPlace);
    EXPECT_EQ(check.snapshot.bytes, "two");

    Write(Path("b.svg"), "one");
    // The bytes equal the baseline again, but the rename brought in another inode. Replaced is
    // therefore decided by the file's identity and not by its content.
    fs::rename(Path("b.svg"), file);
    EXPECT_EQ(CheckDiskState(file, baseline).state, DiskState::Replaced);

    fs::remove(file);
    EXPECT_EQ(CheckDiskState(file, baseline).state, DiskState::Missing);

    // The folder moved away.
    fs::create_directory(Path("sub"));
    const fs::path inner = Path("sub") / "icon.svg";
    Write(inner, "x");
    const DiskBaseline innerBaseline = Snapshot(inner);
    fs::rename(Path("sub"), Path("moved"));
    EXPECT_EQ(CheckDiskState(inner, innerBaseline).state, DiskState::Missing);

    // The folder's name now belongs to a file.
    Write(Path("sub"), "file");
    // The path is the same as in the check before, but a file now stands where the folder was.
    // That counts as inaccessible and not as missing; only the opening sentence of the message is
    // compared.
    check = CheckDiskState(inner, innerBaseline);
    EXPECT_EQ(check.state, DiskState::Inaccessible);
    EXPECT_EQ(check.message.rfind("An ancestor of the source file is not a directory.", 0), 0u) << check.message;
}

TEST(ValidateSvgOutput, RootAndNumbers)
{
    // The root may use a prefix, but its name is case-sensitive. The value 1e39 is a finite double
    // yet exceeds the largest float, about 3.4e38. Numbers inside style properties are checked
    // too, while anything below metadata is ignored, even "nan".
    const struct {
        const char* text;
        bool valid;
        const char* message;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true, ""},
        {"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:rect x=\"1\"/></svg:svg>", true, ""},
        {"<SVG xmlns=\"http://www.w3.org/2000/svg\"/>", false, "SVG output is empty or is not a valid SVG document."},
        {"", false, "SVG output is empty or is not a valid SVG document."},
        {"<svg><g></svg>", false, "SVG output is empty or is not a valid SVG document."},
        {"<svg><rect x=\"1e39\"/></svg>", false, "SVG contains a non-finite or out-of-range number in rect @x."},
        {"<svg><path style=\"stroke-width: inf\"/></svg>", false,
         "SVG contains a non-finite or out-of-range number in style property stroke-width."},
        {"<svg><metadata><rect x=\"nan\"/></metadata></svg>", true, ""},
    };
    for (const auto& c : cases) {
        // A valid document has to reset this to an empty text, which the comparison with the empty
        // message checks.
        wxString error = "stale";
        EXPECT_EQ(ValidateSvgOutput(wxString::FromUTF8(c.text), &error), c.valid) << c.text;
        EXPECT_EQ(error.utf8_string(), c.message) << c.text;
    }
}

}  // namespace

// The input stage on real temporary trees: discovery order, refusals,
// file lists, duplicates, limits, cancellation and a folder swapped for a
// link between the check and the read.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/inputs/ReadInputs.h"
#include "common/text/Sha256.h"

namespace {

namespace fs = std::filesystem;
using swcli::Diagnostic;
using swcli::InputSelection;
using swcli::InputSet;

const char* kIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M1 1h2\"/></svg>\n";

// Each test gets its own folder and its own result objects. The read hook, however, belongs to the
// whole process and has to be undone after every test.
class InputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/sw-inputs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed cleanup from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        // Reset here and not at the end of a test, because a failed ASSERT leaves the test early
        // and the hook would then act in the next one.
        swcli::SetInputReadHookForTesting(nullptr);
    }

    fs::path Write(const fs::path& relative, const std::string& bytes = kIcon)
    {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before its path is returned. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    bool Read(const InputSelection& selection, const std::function<bool()>& cancel = {})
    {
        // Only the findings are cleared. The set keeps what an earlier call put there, so the
        // empty-set check in ExpectRefusal after a successful read also shows that a refusal drops
        // old files.
        diagnostics.clear();
        return swcli::ReadInputs(selection, set, diagnostics, cancel);
    }

    InputSelection Directory(bool recursive = false)
    {
        InputSelection selection;
        selection.inputDirectory = root;
        selection.recursive = recursive;
        return selection;
    }

    InputSelection Files(std::vector<fs::path> files)
    {
        InputSelection selection;
        selection.inputs = std::move(files);
        return selection;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& file : set.files)
            names.push_back(file.relativePath.generic_string());
        return names;
    }

    // The one diagnostic a refused call leaves.
    void ExpectRefusal(const std::string& code, const std::string& message, int exitCode)
    {
        // Exactly one finding is wanted, and the fatal check also guards the indexing below.
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].code, code);
        // An empty message means that the wording is not fixed by the test; code and exit code
        // still are.
        if (!message.empty()) {
            EXPECT_EQ(diagnostics[0].message, message);
        }
        EXPECT_EQ(diagnostics[0].exitCode, exitCode);
        EXPECT_TRUE(set.files.empty());
    }

    fs::path root;
    InputSet set;
    std::vector<Diagnostic> diagnostics;
};

TEST_F(InputsTest, DiscoveryIsDepthFirstInByteOrder)
{
    for (const char* name : {"B.svg", "a.svg", "icon.SVG", "x.txt", "sub/c.svg", "a/x.svg", "a-b.svg"})
        Write(name);
    // Without recursion the SVG files in sub and a are left out, and x.txt is passed over without
    // a finding. The upper-case extension counts as SVG.
    ASSERT_TRUE(Read(Directory()));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B.svg", "a-b.svg", "a.svg", "icon.SVG"}));
    ASSERT_TRUE(Read(Directory(true)));
    // Entries are sorted within their folder, so folder a comes before a-b.svg, being a prefix of
    // it. Sorting whole paths would differ: '-' is 0x2D, '.' is 0x2E and '/' is 0x2F, which would
    // put a/x.svg after a.svg. Upper-case B comes first because 0x42 is below 0x61.
    EXPECT_EQ(Names(), (std::vector<std::string>{"B.svg", "a/x.svg", "a-b.svg", "a.svg", "icon.SVG", "sub/c.svg"}));
    for (const auto& file : set.files) {
        // Hash and size must describe the very bytes held in content, since both are recomputed
        // from it here.
        EXPECT_EQ(file.snapshot.sha256, sw::Sha256Hex(file.content));
        EXPECT_EQ(file.snapshot.byteSize, file.content.size());
        EXPECT_EQ(file.path, fs::canonical(file.path));
    }
}

TEST_F(InputsTest, DirectoryRefusals)
{
    Write("a.svg");
    Write("notes.txt", "x");
    // The link points to a text file that would be passed over under its own name. As a link it
    // still refuses the whole job, and the finding names the link and not its target.
    fs::create_symlink(root / "notes.txt", root / "link.txt");
    ASSERT_FALSE(Read(Directory()));
    ExpectRefusal("cli.input.redirected", "Symbolic-link entries are not supported in CLI v1.", 3);
    EXPECT_EQ(diagnostics[0].path, root / "link.txt");
    fs::remove(root / "link.txt");

    fs::path deep = root;
    // This makes 129 nested folders under the root, one more than the limit of 128.
    for (int level = 1; level <= 129; ++level)
        deep /= "d";
    fs::create_directories(deep);
    ASSERT_FALSE(Read(Directory(true)));
    ExpectRefusal("cli.input.directory_limit", "Input recursion exceeds the 128-directory depth limit.", 3);
    // fs::remove takes away only the innermost empty folder. The 128 that remain are just within
    // the limit, so the next read succeeds with a.svg.
    fs::remove(deep);
    EXPECT_TRUE(Read(Directory(true)));

    ASSERT_FALSE(Read(Files({root / "d"})));
    ExpectRefusal("cli.input.invalid_type", "The input is not a regular file.", 3);
    // The same file is ignored during discovery but refused when it is named explicitly.
    ASSERT_FALSE(Read(Files({root / "notes.txt"})));
    ExpectRefusal("cli.input.invalid_type", "Only SVG source files are supported.", 3);

    fs::create_directories(root / "empty");
    InputSelection empty;
    empty.inputDirectory = root / "empty";
    // A folder without any SVG file is a refusal, not an empty success.
    ASSERT_FALSE(Read(empty));
    ExpectRefusal("cli.input.no_matches", "No SVG input files were selected.", 3);
    EXPECT_EQ(diagnostics[0].path, root / "empty");
}

// A name in the folder that is not UTF-8 refuses the job, naming that entry.
TEST_F(InputsTest, ANameThatIsNotUtf8IsNamed)
{
    // One good file beside the bad name does not save the job.
    Write("a.svg");
    const fs::path bad = Write("b\xFF.svg");
    ASSERT_FALSE(Read(Directory()));
    ExpectRefusal("cli.input.failure",
                  "A file name is not valid UTF-8; rename it to a UTF-8 name so that results can name it.", 3);
    EXPECT_EQ(diagnostics[0].path, bad);
}

TEST_F(InputsTest, LinksOnThePathAreRefused)
{
    Write("real/a.svg");
    // Two kinds of link are covered: a folder link above the file, and further down a link as the
    // last part of the path. Both must be refused although the real file is readable.
    fs::create_directory_symlink(root / "real", root / "alias");
    fs::create_symlink(root / "real/a.svg", root / "real/b.svg");
    for (const fs::path& path : {root / "alias/a.svg", root / "real/b.svg"}) {
        ASSERT_FALSE(Read(Files({path})));
        ExpectRefusal("cli.input.redirected", "Symbolic-link input paths are not supported in CLI v1.", 3);
    }
    ASSERT_FALSE(Read(Files({root / "missing/a.svg"})));
    ExpectRefusal("cli.input.unavailable", "", 3);
    // The finding names the first part of the path that does not exist, the folder, and not the
    // file below it.
    EXPECT_EQ(diagnostics[0].path, root / "missing");
}

TEST_F(InputsTest, FileLists)
{
    Write("icons/one.svg");
    Write("icons/two.svg");
    struct Case {
        std::string list;
        std::string code;
    };
    const std::string invalid = "cli.input.invalid_manifest";
    // An empty array is well formed but selects nothing, so it has a code of its own. The other
    // rows break the shape (an object, a nested array, a number, a bare string), the strings
    // (empty, NUL, bad UTF-8) or the syntax (a trailing comma, text after the array, a missing
    // bracket).
    const std::vector<Case> cases = {
        {"[]", "cli.input.no_matches"}, {"[{\"a\":1}]", invalid}, {"[\"a\",]", invalid},
        {"[[\"a.svg\"]]", invalid},     {"[\"\"]", invalid},       {"[\"a\\u0000.svg\"]", invalid},
        {"[1]", invalid},               {"[\"one.svg\"] x", invalid}, {"[\"\xff.svg\"]", invalid},
        {"\"one.svg\"", invalid},       {"[\"one.svg\"", invalid},
    };
    InputSelection selection;
    selection.filesFrom = root / "icons/list.json";
    for (const Case& c : cases) {
        Write("icons/list.json", c.list);
        EXPECT_FALSE(Read(selection)) << c.list;
        ASSERT_EQ(diagnostics.size(), 1u) << c.list;
        EXPECT_EQ(diagnostics[0].code, c.code) << c.list;
    }
    // The findings are still those of the loop's last case, the unclosed array, so the wording is
    // checked for that one.
    ExpectRefusal(invalid,
                  "The file list must be a UTF-8 JSON array of nonempty path strings without NUL characters.", 3);

    std::string many = "[";
    // The names run from x0 to x4096, which is 4097 entries. None of these files exists, so the
    // count must be refused before a missing file is reported.
    for (int i = 0; i < 4097; ++i)
        many += (i ? ",\"x" : "\"x") + std::to_string(i) + ".svg\"";
    Write("icons/list.json", many + "]");
    ASSERT_FALSE(Read(selection));
    ExpectRefusal("cli.input.file_limit", "A CLI job accepts at most 4096 SVG inputs.", 3);

    // Relative entries resolve against the list's own folder; order is kept.
    const fs::path absoluteOne = root / "icons/one.svg";
    // The list starts with a UTF-8 byte order mark, which must be accepted. It mixes a relative
    // entry with an absolute one, and its order is the reverse of the alphabetical one.
    Write("icons/list.json", "\xEF\xBB\xBF[\"two.svg\", \"" + absoluteOne.string() + "\"]");
    ASSERT_TRUE(Read(selection));
    // The absolute entry gets just its file name as relative path, not its place on the disk.
    EXPECT_EQ(Names(), (std::vector<std::string>{"two.svg", "one.svg"}));
    // The list file is itself an input of the job: it is captured in protectedInputs and comes
    // first in sourcePaths, though it is not among the files.
    ASSERT_EQ(set.protectedInputs.size(), 1u);
    EXPECT_EQ(set.sourcePaths.front(), root / "icons/list.json");
    EXPECT_TRUE(set.protectedInputs[0].snapshot.captured);
}

TEST_F(InputsTest, DuplicatesAndAliases)
{
    const fs::path a = Write("a.svg");
    const fs::path upper = Write("A.svg");
    // The two spellings become the same path once the dot is removed, so this is caught by path.
    // The hard link below needs the identity of the file and has its own message.
    ASSERT_FALSE(Read(Files({a, root / "./a.svg"})));
    ExpectRefusal("cli.input.duplicate", "The same input path was selected more than once.", 7);

    // Two names that differ only in case are two files on this system.
    ASSERT_TRUE(Read(Files({a, upper})));
    EXPECT_EQ(set.files.size(), 2u);
    ASSERT_TRUE(Read(Directory()));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.svg", "a.svg"}));

    fs::create_hard_link(a, root / "hard.svg");
    ASSERT_FALSE(Read(Files({a, root / "hard.svg"})));
    ExpectRefusal("cli.input.duplicate", "Two selected paths identify the same input file (hard link/alias).", 7);
}

TEST_F(InputsTest, ByteLimits)
{
    const std::string sixteen(swcli::kMaxInputFileBytes, ' ');
    std::vector<fs::path> files;
    // Eight files of 16 MiB fill the 128 MiB of the job exactly, which is allowed. The small ninth
    // file then crosses the limit. The blanks are not valid SVG, which shows that this stage does
    // not judge the content.
    for (int i = 0; i < 8; ++i)
        files.push_back(Write("big" + std::to_string(i) + ".svg", sixteen));
    ASSERT_TRUE(Read(Files(files)));
    files.push_back(Write("last.svg"));
    ASSERT_FALSE(Read(Files(files)));
    ExpectRefusal("cli.input.byte_limit", "The job exceeds the 128 MiB total SVG input limit.", 3);
    for (const fs::path& file : files)
        fs::remove(file);

    // At 17 MiB this file breaks the limit for one file while the job's total is still far away,
    // hence the different code.
    const fs::path over = Write("over.svg", std::string(17 * 1024 * 1024, ' '));
    ASSERT_FALSE(Read(Files({over})));
    ExpectRefusal("cli.input.unavailable", "The source file exceeds the permitted byte limit.", 3);
}

TEST_F(InputsTest, CancellationLeavesOnlyTheCancelledDiagnostic)
{
    Write("a.svg");
    Write("b.svg");
    int polls = 0;
    // The callback says no twice and yes from the third poll on, so the cancellation arrives after
    // the work has begun.
    ASSERT_FALSE(Read(Directory(), [&polls] { return ++polls > 2; }));
    ExpectRefusal("cli.cancelled", "Input discovery was cancelled.", 8);
    // Nothing gathered before the cancellation may stay behind, not even the paths.
    EXPECT_TRUE(set.sourcePaths.empty());
}

TEST_F(InputsTest, SelectionRulesAndNames)
{
    InputSelection none;
    // No files, no folder and no list: this is a mistake in the call and ends with 2, while
    // troubles with the inputs themselves end with 3.
    ASSERT_FALSE(Read(none));
    ExpectRefusal("cli.input.invalid_selection", "", 2);
    // Recursion has a meaning only for a folder, so asking for it together with named files is
    // refused although the file is fine.
    InputSelection recursiveFiles = Files({Write("a.svg")});
    recursiveFiles.recursive = true;
    ASSERT_FALSE(Read(recursiveFiles));
    ExpectRefusal("cli.input.invalid_selection", "", 2);

    Write(std::string("bad\xff.svg"));
    ASSERT_FALSE(Read(Directory()));
    ExpectRefusal("cli.input.failure", "", 3);
}

// The hook is a plain function pointer and cannot capture anything, so the test passes the folder
// through this global.
fs::path g_swapFolder;

void SwapFolderForLink(const fs::path&)
{
    // The folder moves away and a link to it takes its place: reading by
    // name would now follow the link.
    fs::rename(g_swapFolder, g_swapFolder.string() + ".moved");
    fs::create_directory_symlink(g_swapFolder.string() + ".moved", g_swapFolder);
}

TEST_F(InputsTest, AFolderSwappedForALinkAfterTheCheckIsNotRead)
{
    const fs::path file = Write("folder/a.svg");
    g_swapFolder = root / "folder";
    swcli::SetInputReadHookForTesting(&SwapFolderForLink);
    ASSERT_FALSE(Read(Files({file})));
    ExpectRefusal("cli.input.redirected", "", 3);
    // The finding names the folder that became a link, not the file that was asked for.
    EXPECT_EQ(diagnostics[0].path, root / "folder");
}

fs::path g_decoyFolder;

// Swaps the folder for a link to the decoy just before the second input is
// read, after the first one was read from it.
void SwapFolderBeforeSecondRead(const fs::path& path)
{
    // The hook is told which file is about to be read. Acting only on b.svg lets a.svg be read
    // from the real folder first, and makes the swap happen once.
    if (path.filename() != "b.svg")
        return;
    fs::rename(g_swapFolder, g_swapFolder.string() + ".moved");
    fs::create_directory_symlink(g_decoyFolder, g_swapFolder);
}

// Inputs in one folder share its descriptor: a swap after the folder was
// opened cannot redirect a later read to the link's target.
TEST_F(InputsTest, AFolderSwappedBetweenTwoReadsStillGivesItsOwnFiles)
{
    const fs::path a = Write("folder/a.svg");
    const fs::path b = Write("folder/b.svg");
    Write("decoy/b.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- decoy --></svg>");
    g_swapFolder = root / "folder";
    g_decoyFolder = root / "decoy";
    swcli::SetInputReadHookForTesting(&SwapFolderBeforeSecondRead);
    ASSERT_TRUE(Read(Files({a, b}))) << diagnostics[0].message;
    ASSERT_EQ(set.files.size(), 2u);
    // The decoy holds different bytes under the same name, so equal content shows that the read
    // stayed in the original folder.
    EXPECT_EQ(set.files[1].content, kIcon);
    // A fresh walk meets the link.
    swcli::SetInputReadHookForTesting(nullptr);
    ASSERT_FALSE(Read(Files({b})));
    ExpectRefusal("cli.input.redirected", "", 3);
}

TEST_F(InputsTest, AuxiliaryFilesReadUnderTheCallersLimit)
{
    const fs::path library = Write("Library.json", std::string(5000, ' '));
    swcli::InputFile file;
    // A limit of zero reads nothing and leaves no finding, unlike a limit that is merely too
    // small.
    EXPECT_FALSE(swcli::ReadAuxiliaryInput(library, 0, file, diagnostics));
    EXPECT_TRUE(diagnostics.empty());
    // The limit is inclusive: 4999 refuses the 5000 bytes and 5000 accepts them.
    EXPECT_FALSE(swcli::ReadAuxiliaryInput(library, 4999, file, diagnostics));
    ExpectRefusal("cli.input.auxiliary_unavailable", "The source file exceeds the permitted byte limit.", 3);
    // This function is called directly and not through Read, so the test has to clear the findings
    // itself.
    diagnostics.clear();
    ASSERT_TRUE(swcli::ReadAuxiliaryInput(library, 5000, file, diagnostics));
    EXPECT_EQ(file.relativePath, "Library.json");
    EXPECT_EQ(file.snapshot.byteSize, 5000u);
    EXPECT_EQ(file.snapshot.sha256, sw::Sha256Hex(file.content));
}

// It does nothing on purpose. Merely having a hook set makes the inputs be read in turn.
void NoHook(const fs::path&) {}

// What a read gives, in one text: verdict, findings, then each file read.
std::string Outcome(bool ok, const std::vector<Diagnostic>& diagnostics, const InputSet& set)
{
    // Putting everything in one text allows a single comparison that covers order as well. The
    // file index is included so that reading another file with equal bytes would still show.
    std::string text = ok ? "read\n" : "refused\n";
    for (const Diagnostic& d : diagnostics)
        text += d.code + " | " + d.message + " | " + d.path.string() + " | " + std::to_string(d.exitCode) + "\n";
    for (const auto& file : set.files)
        text += file.path.string() + " " + file.relativePath.string() + " " + std::to_string(file.content.size()) +
                " " + file.snapshot.sha256 + " " + std::to_string(file.snapshot.fileIndex) + "\n";
    return text;
}

// Many inputs are checked and read ahead on every core; whatever is wrong
// with one of them, and wherever, the job ends as when they are read in
// turn (which a read hook forces).
TEST_F(InputsTest, ReadingAheadEndsAsReadingInTurn)
{
    constexpr int kFiles = 150;
    struct Case {
        const char* name;
        std::function<void(std::vector<fs::path>&)> arrange;
        const char* code;  // of the refusal, or empty
    };
    // Each arrange function changes the disk, the list of paths or both, after all the ordinary
    // files have been written. The index it picks places the trouble somewhere in the middle of
    // the 150 inputs.
    const Case cases[] = {
        {"clean", [](std::vector<fs::path>&) {}, ""},
        {"a link on the path",
         [this](std::vector<fs::path>& files) {
             fs::create_directory_symlink(root / "d", root / "link");
             files[100] = root / "link" / files[100].filename();
         },
         "cli.input.redirected"},
        {"not an SVG file", [this](std::vector<fs::path>& files) { files[70] = Write("d/notes.txt"); },
         "cli.input.invalid_type"},
        {"missing", [](std::vector<fs::path>& files) { fs::remove(files[120]); }, "cli.input.unavailable"},
        {"the same path twice", [](std::vector<fs::path>& files) { files[90] = files[10]; }, "cli.input.duplicate"},
        {"a hard link of another input",
         [this](std::vector<fs::path>& files) {
             fs::create_hard_link(files[5], root / "d" / "hard.svg");
             files[130] = root / "d" / "hard.svg";
         },
         "cli.input.duplicate"},
        {"one file over its limit",
         [this](std::vector<fs::path>& files) {
             files[140] = Write("d/over.svg", std::string(swcli::kMaxInputFileBytes + 1, ' '));
         },
         "cli.input.unavailable"},
        {"the job over its limit after many small files",
         [this](std::vector<fs::path>& files) {
             // After 40 tiny files come nine of 16 MiB. Seven of them make 112 MiB, and the tiny
             // ones have used a little of the remaining 16 MiB, so the eighth, at index 47, no
             // longer fits.
             for (int i = 40; i < 49; ++i)
                 files[i] = Write("d/big" + std::to_string(i) + ".svg", std::string(swcli::kMaxInputFileBytes, ' '));
         },
         "cli.input.unavailable"},  // the file that crosses the job's limit, read under what is left
        {"two troubles: the first one counts",
         [this](std::vector<fs::path>& files) {
             // The later trouble is made first. Input 30 comes before input 60 in the list, so the
             // wrong type must be reported and not the missing file.
             fs::remove(files[60]);
             files[30] = Write("d/notes.txt");
         },
         "cli.input.invalid_type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Every case starts from a newly built folder. The link lies outside it and has to be
        // removed separately.
        fs::remove_all(root / "d", ignored);
        fs::remove(root / "link", ignored);
        std::vector<fs::path> files;
        // The appended number gives each file its own bytes and hash, so results that changed
        // places would be noticed.
        for (int i = 0; i < kFiles; ++i)
            files.push_back(Write("d/f" + std::to_string(i) + ".svg", kIcon + std::to_string(i)));
        c.arrange(files);

        // The reading in turn supplies the expected text. Both readings see the same disk, since
        // arrange ran once before them.
        swcli::SetInputReadHookForTesting(&NoHook);
        const bool inTurn = Read(Files(files));
        const std::string expected = Outcome(inTurn, diagnostics, set);
        swcli::SetInputReadHookForTesting(nullptr);
        const bool ahead = Read(Files(files));
        EXPECT_EQ(Outcome(ahead, diagnostics, set), expected);
        // Comparing the two ways alone would pass if both were wrong alike, so the code is also
        // checked against the table.
        EXPECT_EQ(diagnostics.empty() ? std::string() : diagnostics.front().code, c.code);
        if (!*c.code) {
            EXPECT_EQ(set.files.size(), std::size_t(kFiles));
        }
    }
}

// The inputs cover different paddings. The 56-byte text leaves no room for the end mark and the
// length in its block and needs a second one; a million bytes are exactly 15,625 blocks of 64, so
// the padding gets a block of its own.
TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(sw::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sw::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sw::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sw::Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace

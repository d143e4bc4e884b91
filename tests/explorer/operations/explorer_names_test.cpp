/*
 * Checks which file and folder names the explorer accepts, which names it builds, and how its disk
 * steps report success and refusal. The name tests are mostly tables that pair an input with the
 * one verdict expected, so the rows also show which rule wins when a name breaks several. The two
 * disk tests run the steps on files, links and folders in a scratch folder and check the returned
 * value, the error code and what is left on disk. Their statements depend on order, since later
 * checks use items that earlier ones created.
 */
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "support/OperationFixtures.h"

namespace {

using sw::IconExplorerFolderNameCheck;
using sw::IconExplorerSvgNameCheck;

// Repeats a whole string because std::string(n, ch) repeats only a single byte, and the length
// rows need a letter of two bytes. A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(ExplorerNameRules, SvgFileNames)
{
    // Some rows settle precedence. "star.svg." is Invalid, not NotSvgExtension, so the trailing
    // dot is judged before the extension. ".svg" counts as a name without an extension. A device
    // name is refused in either case when it is all that stands before ".svg", so "con.svg" fails
    // and "con.backup.svg" passes. The limit is 255 bytes with the extension: 251 + 4 passes and
    // 252 + 4 fails.
    const struct {
        std::string name;
        IconExplorerSvgNameCheck expected;
    } cases[] = {
        {"con.svg", IconExplorerSvgNameCheck::Invalid},
        {"CON.svg", IconExplorerSvgNameCheck::Invalid},
        {"Com7.svg", IconExplorerSvgNameCheck::Invalid},
        {"Lpt3.svg", IconExplorerSvgNameCheck::Invalid},
        {"COM0.svg", IconExplorerSvgNameCheck::Valid},
        {"CONIN$.svg", IconExplorerSvgNameCheck::Valid},
        {"con.backup.svg", IconExplorerSvgNameCheck::Valid},
        {"Icon.SVG", IconExplorerSvgNameCheck::Valid},
        {"Icon.Svg", IconExplorerSvgNameCheck::Valid},
        {"icon.png", IconExplorerSvgNameCheck::NotSvgExtension},
        {"icon", IconExplorerSvgNameCheck::NotSvgExtension},
        {"Icon.svg.png", IconExplorerSvgNameCheck::NotSvgExtension},
        {".svg", IconExplorerSvgNameCheck::NotSvgExtension},
        {"a\\b.svg", IconExplorerSvgNameCheck::Invalid},
        {"a/b.svg", IconExplorerSvgNameCheck::Invalid},
        {"", IconExplorerSvgNameCheck::Invalid},
        {"..", IconExplorerSvgNameCheck::Invalid},
        {"star.svg.", IconExplorerSvgNameCheck::Invalid},
        {"st:ar.svg", IconExplorerSvgNameCheck::Invalid},
        {std::string("st\x01" "ar.svg"), IconExplorerSvgNameCheck::Invalid},
        {std::string(251, 'a') + ".svg", IconExplorerSvgNameCheck::Valid},
        {std::string(252, 'a') + ".svg", IconExplorerSvgNameCheck::Invalid},
        // Two-byte letters: 126 of them with ".svg" are 130 UTF-16 units but
        // 256 bytes, over the limit; 125 of them are 254 bytes.
        {Repeat("\xC3\xA9", 126) + ".svg", IconExplorerSvgNameCheck::Invalid},
        {Repeat("\xC3\xA9", 125) + ".svg", IconExplorerSvgNameCheck::Valid},
        {Repeat("\xC3\xA9", 100) + ".svg", IconExplorerSvgNameCheck::Valid},
    };
    // EXPECT rather than ASSERT lets the loop go on after a failing row, so one run lists every
    // wrong verdict with its name.
    for (const auto& c : cases)
        EXPECT_EQ(sw::ValidateSvgFileName(c.name), c.expected) << c.name;
}

TEST(ExplorerNameRules, FolderNames)
{
    // Folder rules differ from those for SVG files. The part before the first dot decides a
    // reserved name, without its trailing spaces, so "AUX.old" and "com3 .old" are refused; the
    // bytes C2 B9 are a superscript one, which counts as a digit after LPT. Spaces alone are
    // Empty, but "..." is a trailing dot and not a DotName. "c:x" looks like a drive prefix and is
    // NotSingleName, while "ab:c" merely holds a bad character. No length limit applies: 300 bytes
    // pass.
    const struct {
        std::string name;
        IconExplorerFolderNameCheck expected;
    } cases[] = {
        {"CONIN$", IconExplorerFolderNameCheck::ReservedName},
        {"clock$", IconExplorerFolderNameCheck::ReservedName},
        {"AUX.old", IconExplorerFolderNameCheck::ReservedName},
        {"LPT\xC2\xB9", IconExplorerFolderNameCheck::ReservedName},
        {"com3 .old", IconExplorerFolderNameCheck::ReservedName},
        {"CON", IconExplorerFolderNameCheck::ReservedName},
        {"COM0", IconExplorerFolderNameCheck::Valid},
        {"icons", IconExplorerFolderNameCheck::Valid},
        {"   ", IconExplorerFolderNameCheck::Empty},
        {"", IconExplorerFolderNameCheck::Empty},
        {".", IconExplorerFolderNameCheck::DotName},
        {"..", IconExplorerFolderNameCheck::DotName},
        {"abc.", IconExplorerFolderNameCheck::TrailingDotOrSpace},
        {"abc ", IconExplorerFolderNameCheck::TrailingDotOrSpace},
        {"...", IconExplorerFolderNameCheck::TrailingDotOrSpace},
        {"ab:c", IconExplorerFolderNameCheck::InvalidCharacter},
        {"a\\b", IconExplorerFolderNameCheck::NotSingleName},
        {"a/b", IconExplorerFolderNameCheck::NotSingleName},
        {"c:x", IconExplorerFolderNameCheck::NotSingleName},
        {std::string(300, 'f'), IconExplorerFolderNameCheck::Valid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::ValidateExplorerFolderName(c.name), c.expected) << c.name;
}

TEST(ExplorerNameRules, Builders)
{
    // The first flag puts a hyphen before the number and the second pads it with zeros. Twelve
    // files need two digits, so number 7 becomes "07".
    sw::IconExplorerBatchRenamePattern padded{"icon", true, true};
    EXPECT_EQ(sw::BuildBatchRenameName(padded, 7, sw::BatchRenameWidth(12)), "icon-07.svg");
    EXPECT_EQ(sw::BuildBatchRenameName({"icon", false, false}, 7, 2), "icon7.svg");
    EXPECT_EQ(sw::BuildBatchRenameName({"x", false, true}, 7, 3), "x007.svg");
    // The width is a minimum: 1234 keeps its four digits at width 3, so large numbers are not cut
    // into duplicates.
    EXPECT_EQ(sw::BuildBatchRenameName({"x", false, true}, 1234, 3), "x1234.svg");
    // The width is the count of decimal digits in the number of files, so it grows from 1 to 2
    // between 9 and 10.
    EXPECT_EQ(sw::BatchRenameWidth(9), 1u);
    EXPECT_EQ(sw::BatchRenameWidth(10), 2u);
    // The first copy carries no number, and the second attempt adds "-2".
    EXPECT_EQ(sw::BuildCopyFileName("/a/star.svg", 1), "star-copy.svg");
    EXPECT_EQ(sw::BuildCopyFileName("/a/star.svg", 2), "star-copy-2.svg");
    // An existing "-copy" is not recognised as a suffix to count up from; it is part of the stem
    // and gets another one.
    EXPECT_EQ(sw::BuildCopyFileName("/a/star-copy.svg", 1), "star-copy-copy.svg");
    // The suggestion drops the digits at the end and then one hyphen or space before them. "a--5"
    // loses "5" and a single hyphen, leaving "a-". "icon-" has no digits at its end, so its hyphen
    // stays. A stem of digits alone leaves an empty prefix.
    const struct {
        std::string path;
        std::string prefix;
    } prefixes[] = {{"/a/icon-12.svg", "icon"}, {"/a/Arrow 3.svg", "Arrow"}, {"/a/2024.svg", ""},
                    {"/a/a--5.svg", "a-"},      {"/a/icon-.svg", "icon-"}};
    for (const auto& c : prefixes)
        EXPECT_EQ(sw::SuggestBatchRenamePrefix(c.path), c.prefix) << c.path;
    // "COM" without a digit is an ordinary component, while a trailing space, a backslash and ".."
    // are refused.
    EXPECT_FALSE(sw::IsValidNameComponent("icon "));
    EXPECT_FALSE(sw::IsValidNameComponent("a\\b"));
    EXPECT_FALSE(sw::IsValidNameComponent(".."));
    EXPECT_TRUE(sw::IsValidNameComponent("COM"));
}

TEST(ExplorerFileSteps, TemporaryNamesCountUpAndNeverRepeat)
{
    // The hyphen after the process id closes the number, so id 12 cannot match a name made for id
    // 123.
    const std::string marker = ".shapewright-rename-" + std::to_string(::getpid()) + "-";
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string path = sw::MakeExplorerTemporaryPath("/srv/icons");
        // rfind with position 0 looks only at the start of the string, which makes this a prefix
        // test.
        ASSERT_EQ(path.rfind("/srv/icons/" + marker, 0), 0u) << path;
        ASSERT_EQ(path.substr(path.size() - 4), ".tmp");
        // insert reports false in second when the path was already in the set, so a repeated name
        // fails here.
        EXPECT_TRUE(seen.insert(path).second) << path;
    }
}

TEST(ExplorerFileSteps, DefaultStepsOnDisk)
{
    ops_test::ScratchFolder folder;
    const std::string star = folder.WriteIcon("star.svg");
    const std::string moon = folder.WriteIcon("moon.svg");
    std::filesystem::create_symlink(folder.PathOf("nowhere.svg"), folder.PathOf("dangling.svg"));
    // The error starts out set, so the checks below prove that the call clears it and does not
    // just leave it alone.
    std::error_code error = std::make_error_code(std::errc::io_error);

    // The link's target does not exist, yet the link itself occupies the name, so it must count as
    // an existing item.
    EXPECT_TRUE(sw::ExplorerItemExists(folder.PathOf("dangling.svg"), error));
    EXPECT_FALSE(error);
    error = std::make_error_code(std::errc::io_error);
    EXPECT_FALSE(sw::ExplorerItemExists(folder.PathOf("missing.svg"), error));
    EXPECT_FALSE(error);
    // A missing parent folder is also a plain "no", not an error.
    EXPECT_FALSE(sw::ExplorerItemExists(folder.PathOf("missing/inner.svg"), error));
    EXPECT_FALSE(error);

    // A move onto a taken name is refused with file_exists, and the source must still be there
    // afterwards.
    EXPECT_FALSE(sw::MoveExplorerItem(star, moon, error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(ops_test::ReadText(moon), ops_test::ReadText(folder.PathOf("moon.svg")));
    EXPECT_TRUE(sw::ExplorerItemExists(star, error));

    EXPECT_FALSE(sw::CopyExplorerFileContent(star, moon, error));
    EXPECT_EQ(error, std::errc::file_exists);
    // A source that cannot be read must not leave an empty destination behind.
    EXPECT_FALSE(sw::CopyExplorerFileContent(folder.PathOf("dangling.svg"), folder.PathOf("x.svg"), error));
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("x.svg")));
    // ASSERT, because the staged copy checks below need copy.svg.
    ASSERT_TRUE(sw::CopyExplorerFileContent(star, folder.PathOf("copy.svg"), error)) << error.message();
    EXPECT_EQ(ops_test::ReadText(folder.PathOf("copy.svg")), ops_test::ReadText(star));

    std::filesystem::create_directory(folder.PathOf("dir.svg"));
    // The error code tells the refusals apart: a folder in place of the staged file is
    // invalid_argument, and content that differs from the source is io_error.
    EXPECT_FALSE(sw::VerifyExplorerStagedCopy(star, folder.PathOf("dir.svg"), folder.PathOf("a.svg"), error));
    EXPECT_EQ(error, std::errc::invalid_argument);
    // The same text without its first byte, so the staged file is one byte shorter than its
    // source.
    folder.Write("short.svg", ops_test::ReadText(star).substr(1));
    EXPECT_FALSE(sw::VerifyExplorerStagedCopy(star, folder.PathOf("short.svg"), folder.PathOf("a.svg"), error));
    EXPECT_EQ(error, std::errc::io_error);
    // The staged content is right this time; only the final name "con.svg" is refused.
    EXPECT_FALSE(sw::VerifyExplorerStagedCopy(star, folder.PathOf("copy.svg"), folder.PathOf("con.svg"), error));
    EXPECT_EQ(error, std::errc::invalid_argument);
    EXPECT_TRUE(sw::VerifyExplorerStagedCopy(star, folder.PathOf("copy.svg"), folder.PathOf("a.svg"), error));

    EXPECT_EQ(sw::QueryExplorerDestinationKind(folder.PathOf("dir.svg"), error),
              sw::IconExplorerCreateFolderDestinationKind::Folder);
    // The link is not followed, so a dangling one is an item in the way and not a missing
    // destination.
    EXPECT_EQ(sw::QueryExplorerDestinationKind(folder.PathOf("dangling.svg"), error),
              sw::IconExplorerCreateFolderDestinationKind::OtherItem);
    EXPECT_EQ(sw::QueryExplorerDestinationKind(folder.PathOf("none"), error),
              sw::IconExplorerCreateFolderDestinationKind::Missing);
    // A missing destination is a normal answer and leaves no error set.
    EXPECT_FALSE(error);
}

TEST(ExplorerFileSteps, TargetVerificationFollowsTheDisk)
{
    ops_test::ScratchFolder folder;
    folder.WriteIcon("star.svg");
    std::filesystem::create_directory(folder.PathOf("sub"));
    // The source and both targets are taken while star.svg and sub exist, so they describe the
    // disk as it is at this moment. The later steps change the disk and reuse these old targets.
    const sw::IconExplorerSource source = ops_test::PinnedSource(folder.Text());
    const auto file = ops_test::FileTarget(source, folder.PathOf("star.svg"));
    auto sub = ops_test::FolderTarget(source, folder.PathOf("sub"));
    EXPECT_TRUE(sw::VerifyFileOperationTarget(file));
    EXPECT_TRUE(sw::VerifyFileOperationTarget(sub));
    EXPECT_TRUE(sw::VerifyFolderMutationTarget({source.generation, source}));

    auto withoutIdentity = sub;
    // A folder target without a recorded identity is refused even though its path still exists;
    // the path alone is not enough.
    withoutIdentity.folderIdentity.reset();
    EXPECT_FALSE(sw::VerifyFileOperationTarget(withoutIdentity));

    // Same name, other content: the target taken before the write no longer matches.
    folder.Write("star.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>");
    EXPECT_FALSE(sw::VerifyFileOperationTarget(file));

    // The folder replaced by another of the same name.
    std::filesystem::rename(folder.PathOf("sub"), folder.PathOf("old-sub"));
    // The first folder still exists as old-sub, so the file system cannot hand its inode number to
    // the new one and the identities are sure to differ.
    std::filesystem::create_directory(folder.PathOf("sub"));
    EXPECT_FALSE(sw::VerifyFileOperationTarget(sub));
}

// The rule a refused file name breaks is the one its message names: a
// 300-byte name is too long, a pasted line break is a control character.
TEST(ExplorerNameRules, TheBrokenRuleOfAnSvgName)
{
    using Problem = sw::IconExplorerSvgNameProblem;
    // Each name maps to one problem even when it breaks more than one rule: "star.svg " reports
    // its trailing space and not its extension, and "C:star.svg" its drive part and not the colon.
    const struct {
        std::string name;
        Problem problem;
    } cases[] = {
        {"star.svg", Problem::None},
        {"", Problem::Empty},
        {"..", Problem::DotName},
        {"a/b.svg", Problem::PathParts},
        {"C:star.svg", Problem::PathParts},
        {std::string(296, 'a') + ".svg", Problem::TooLong},
        {std::string(251, 'a') + ".svg", Problem::None},
        {"star\n.svg", Problem::ControlCharacter},
        {"star\t.svg", Problem::ControlCharacter},
        {"st*r.svg", Problem::ReservedCharacter},
        {"star.svg ", Problem::TrailingDotOrSpace},
        {"con.svg", Problem::ReservedName},
        {"star.png", Problem::NotSvgExtension},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sw::DescribeSvgFileNameProblem(c.name), c.problem) << c.name.substr(0, 40);
        // Ties the two functions together: a name has no problem exactly when the validator calls
        // it Valid, so a rule added to only one of them fails here for a name that breaks it.
        EXPECT_EQ(c.problem == Problem::None, sw::ValidateSvgFileName(c.name) == IconExplorerSvgNameCheck::Valid)
            << c.name.substr(0, 40);
    }
}

}  // namespace

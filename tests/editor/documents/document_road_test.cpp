// The headless part of the document road: the unsaved-changes runner, the
// MCP save path rule, default names, the sprite-entry request, the small
// texts of the File menu and the identity of an Explorer's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/arrstr.h>

#include "editor/documents/DocumentRoad.h"

namespace {

using sw::InteractiveDirtyDocumentChoice;
using sw::InteractiveDocumentSaveResult;

// Checks the window-free functions behind closing, saving and naming a document by calling them
// directly, with no file written. Several tests walk a table of rows, each holding an input and
// its expected answer, and SCOPED_TRACE names the row that failed. The save prompt reaches the
// outside only through a record of callbacks, so a test can supply the answers and log the steps.
// The untitled number and the pending sprite entry outlive a single call: the tests read the
// number before using it and leave no sprite request behind.
TEST(SaveChangesPrompt, EachAnswerDecidesWhetherTheCallerGoesOn)
{
    using Choice = InteractiveDirtyDocumentChoice;
    using Save = InteractiveDocumentSaveResult;
    // The first three rows reach no save step, so their saved value plays no part. The first one
    // answers Save although nothing is modified, and its empty trace proves that the question is
    // not even asked.
    const struct {
        const char* name;
        bool modified;
        Choice choice;
        bool hasPath;
        Save saved;
        bool proceeds;
        // One letter for each callback: b before the question, q the question, i save in place, a
        // save as, r the failure report. "bqir" is thus an in-place save that failed and was
        // reported.
        const char* trace;  // the steps that ran, in order
    } cases[] = {
        {"nothing to save", false, Choice::Save, true, Save::Saved, true, ""},
        {"discard", true, Choice::Discard, true, Save::Saved, true, "bq"},
        {"cancel", true, Choice::Cancel, true, Save::Saved, false, "bq"},
        {"saved in place", true, Choice::Save, true, Save::Saved, true, "bqi"},
        {"save as cancelled", true, Choice::Save, false, Save::Cancelled, false, "bqa"},
        {"conflict cancelled", true, Choice::Save, true, Save::Cancelled, false, "bqi"},
        {"write failed", true, Choice::Save, true, Save::Failed, false, "bqir"},
        {"save as failed", true, Choice::Save, false, Save::Failed, false, "bqar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string trace;
        sw::SaveChangesPromptSteps steps;
        steps.hasUnsavedChanges = [&] { return c.modified; };
        steps.beforeQuestion = [&] { trace += 'b'; };
        steps.ask = [&] {
            trace += 'q';
            return c.choice;
        };
        steps.hasFilePath = [&] { return c.hasPath; };
        steps.saveInPlace = [&] {
            trace += 'i';
            return c.saved;
        };
        steps.saveAs = [&] {
            trace += 'a';
            return c.saved;
        };
        steps.reportSaveFailure = [&] { trace += 'r'; };
        EXPECT_EQ(sw::RunSaveChangesPrompt(steps), c.proceeds);
        // A cancelled and a failed save both return false. Only the trace tells them apart,
        // because r must follow a failure and must not follow a cancel.
        EXPECT_EQ(trace, c.trace);
    }
}

// Fills one record step by step. A missing test for changes counts as nothing to save, but once
// changes are known, a missing step has to answer false: true would let the caller go on and lose
// them.
TEST(SaveChangesPrompt, AHalfFilledRecordNeverDropsChanges)
{
    sw::SaveChangesPromptSteps steps;
    EXPECT_TRUE(sw::RunSaveChangesPrompt(steps)) << "no test: nothing to save";
    steps.hasUnsavedChanges = [] { return true; };
    EXPECT_FALSE(sw::RunSaveChangesPrompt(steps)) << "no question: cancelled";
    // The file path test and both save steps are still unset here, so Save has nothing to call and
    // counts as failed.
    steps.ask = [] { return InteractiveDirtyDocumentChoice::Save; };
    EXPECT_FALSE(sw::RunSaveChangesPrompt(steps)) << "no save step: failed";
}

TEST(SaveChangesPrompt, QuestionTexts)
{
    EXPECT_EQ(sw::FormatSaveChangesQuestion(wxS("icon.svg"), false),
              "The document \"icon.svg\" has unsaved changes.\nDo you want to save before quitting?");
    EXPECT_EQ(sw::FormatSaveChangesQuestion(wxString(), false),
              "The document has unsaved changes.\nDo you want to save before quitting?");
    // A hundred letters without a space leave no word boundary to wrap at, so the title itself has
    // to be broken to keep within 72 characters.
    const wxString inlineTitle = wxString(wxS('x'), 100);
    const wxString wrapped = sw::FormatSaveChangesQuestion(inlineTitle, true);
    // The zero escape character turns off wxSplit's default backslash escaping, so the text is cut
    // at each line break.
    for (const wxString& line : wxSplit(wrapped, '\n', '\0'))
        EXPECT_LE(line.length(), 72u);
}

TEST(McpSavePath, AbsolutePathsPassRelativeAndHomePathsAreRefused)
{
    const wxString refusal = "Path is not an absolute path. Use an absolute path such as "
                             "/home/user/Downloads/file.svg, or use document_getSvg and save the SVG yourself.";
    const struct {
        const char* path;
        bool allowed;
    } cases[] = {
        {"/home/user/icon.svg", true}, {"/tmp/a b/é.svg", true},  {"icon.svg", false},         {"./icon.svg", false},
        {"~/icon.svg", false},         {"~user/icon.svg", false}, {"C:\\Icons\\a.svg", false},
    };
    // An empty result means the path is allowed. The home forms are refused as written, not
    // expanded, and a drive letter path is refused because it does not begin with a slash.
    // FromUTF8 keeps the accented name independent of the locale.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(sw::CheckMcpSavePath(wxString::FromUTF8(c.path)), c.allowed ? wxString() : refusal);
    }
}

TEST(DefaultNames, EveryNameHandedOutUsesUpANumber)
{
    // The counter is shared by the whole process, so the test starts from whatever number it
    // finds. Peeking does not use one up: from 3, the names are "Icon 3" and "Icon 4", and the
    // next peek gives 5.
    const int first = sw::PeekUntitledDocumentNumber();
    EXPECT_EQ(sw::TakeDefaultDocumentName(), wxString::Format("Icon %d", first));
    EXPECT_EQ(sw::TakeDefaultDocumentName(), wxString::Format("Icon %d", first + 1));
    EXPECT_EQ(sw::PeekUntitledDocumentNumber(), first + 2);
}

TEST(SpriteEntryRequest, TakenOnceForExactlyItsPath)
{
    sw::SetPendingSpriteEntryRequest(wxS("arrow"), wxS("/icons/Sprite.svg"));
    EXPECT_FALSE(sw::IsSpriteEntryPendingFor(wxS("/icons/sprite.svg"))) << "letter case differs";
    // Taking with the wrong path must not clear the request, or the document it was meant for
    // would find nothing when it comes.
    EXPECT_FALSE(sw::TakeSpriteEntryRequest(wxS("/icons/sprite.svg")).has_value());
    EXPECT_TRUE(sw::IsSpriteEntryPending()) << "still pending for a later attach";
    EXPECT_EQ(sw::TakeSpriteEntryRequest(wxS("/icons/Sprite.svg")), wxString("arrow"));
    EXPECT_FALSE(sw::IsSpriteEntryPending());
    EXPECT_FALSE(sw::TakeSpriteEntryRequest(wxS("/icons/Sprite.svg")).has_value()) << "applies at most once";

    // "b" stands at positions 1 and 2, so the search gives no index instead of picking the first
    // match.
    const std::vector<wxString> ids{"a", "b", "b"};
    EXPECT_EQ(sw::FindUniqueSpriteEntry(ids, "a"), std::optional<std::size_t>(0));
    EXPECT_FALSE(sw::FindUniqueSpriteEntry(ids, "b").has_value()) << "ambiguous";
    EXPECT_FALSE(sw::FindUniqueSpriteEntry(ids, "c").has_value()) << "missing";
}

TEST(FileMenuTexts, CommandLineAndSaveAsFolder)
{
    // Each argument is quoted, even one without spaces, and inner quotes and backslashes each gain
    // a backslash.
    EXPECT_EQ(sw::FormatQuotedCommandLine({"/usr/bin/Shapewright", "/tmp/a \"b\"\\c.svg"}),
              "\"/usr/bin/Shapewright\" \"/tmp/a \\\"b\\\"\\\\c.svg\"");
    // With a file path given, the last used folder wins over the source folder. The source folder
    // counts only when the path is empty, and the last used one is again the fallback when both
    // are empty.
    EXPECT_EQ(sw::ChooseSaveAsFolder("/a/icon.svg", "/a", "/last"), "/last") << "a saved file";
    EXPECT_EQ(sw::ChooseSaveAsFolder("", "/src", "/last"), "/src") << "a flattened copy";
    EXPECT_EQ(sw::ChooseSaveAsFolder("", "", "/last"), "/last");
}

}  // namespace

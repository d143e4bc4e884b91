/*
 * Exercises the cleanup fixes end to end: a small SVG is loaded, an issue is built by hand and
 * passed to a fix function with a command history, and the test then reads back attributes,
 * document text and undo count. The fix calls take no document argument, so a ScriptedDocument has
 * to be alive around them; it installs a host that points at its document and replaces message
 * boxes with scripted answers. The tests pin down three outcomes: a change makes one undo step, a
 * fix with nothing to do succeeds without a step, and a failed fix leaves neither a step nor an
 * open transaction.
 */
#include <gtest/gtest.h>

#include <string>

#include <wx/defs.h>

#include "../history/HistoryTestSupport.h"
#include "commands/cleanup/CleanupFixes.h"
#include "commands/cleanup/ReplaceDocumentSvgCommand.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColorText.h"

using historytest::HostedDocument;

namespace {

// The viewBox equals the pixel size, so one user unit is one pixel and the canvas centre is at
// 12,12. The pixel-grid and centring numbers in the tests rest on this.
std::string FixSvg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" + body +
           "</svg>";
}

// A recording host whose message boxes answer from a script and remember
// what they showed.
class ScriptedHost : public historytest::RecordingHost {
public:
    // Declining is the default, so a test that expects a confirmation to pass has to set wxYES
    // itself.
    int answer = wxNO;
    std::vector<std::string> shown;
    std::vector<long> styles;
    // Empty unless a test fills it, which is how the recolour fix meets the case of no chosen
    // palette.
    std::vector<std::uint32_t> palette;

    int qvMessageBox(const std::string& message, const std::string&, long style) override
    {
        shown.push_back(message);
        styles.push_back(style);
        return answer;
    }
    std::vector<std::uint32_t> SelectedPaletteColours() override { return palette; }
};

struct ScriptedDocument : HostedDocument {
    explicit ScriptedDocument(const std::string& svg) : HostedDocument(svg.c_str())
    {
        // The base class has already built the document here, so its address can be given to the
        // host. The raw pointer is taken before the move, because ownership goes to
        // InstallEditorHost and the local pointer is null afterwards.
        auto owned = std::make_unique<ScriptedHost>();
        scripted = owned.get();
        scripted->document = &document;
        sw::InstallEditorHost(std::move(owned));
    }
    // Not owned: valid only as long as the installed host is, and used by tests to set answers and
    // read what was shown.
    ScriptedHost* scripted = nullptr;
};

// Builds an issue without running the analysis, so a test can also name serials that no analysis
// would report. Fields not set here keep the defaults of CleanupIssue; tests set number or title
// afterwards where a fix needs them.
sw::CleanupIssue IssueFor(sw::CleanupAction action, std::initializer_list<std::uint32_t> serials, bool lowRisk = false)
{
    sw::CleanupIssue issue;
    issue.action = action;
    for (std::uint32_t serial : serials)
        issue.serials.push_back(static_cast<std::int32_t>(serial));
    issue.lowRisk = lowRisk;
    return issue;
}

// The stroke of r states no width, so the SVG default of 1 applies and its edges belong on half
// pixels: 2 and 12 become 2.5 and 12.5, and the width stays 10. The unstroked s belongs on whole
// pixels: 3.2 and 7.2 become 3 and 7. Both elements move in a single undo step.
TEST(CleanupFixes, SnapMovesAOnePixelStrokeToHalfPixelsInOneStep)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" stroke=\"#000\" x=\"2\" y=\"2\" width=\"10\" height=\"10\"/>"
                                "<rect id=\"s\" x=\"3.2\" y=\"3\" width=\"4\" height=\"4\"/>"));
    sw::CommandHistory history;
    ASSERT_TRUE(sw::ApplyCleanupFix(history, IssueFor(sw::kCleanupSnapToGrid, {doc.Serial("r"), doc.Serial("s")})));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_FALSE(history.HasOpenTransaction());
    EXPECT_EQ(doc.Attribute("r", "x"), "2.5");
    EXPECT_EQ(doc.Attribute("r", "width"), "10");
    EXPECT_EQ(doc.Attribute("s", "x"), "3");
    history.Undo();
    EXPECT_EQ(doc.Attribute("r", "x"), "2");
    EXPECT_EQ(doc.Attribute("s", "x"), "3.2");

    // Everything already on the grid records no step.
    history.Redo();
    // The redo has put s back at 3, on the grid. A second history starts at zero, so its count
    // reflects this call alone and not the step recorded earlier.
    sw::CommandHistory untouched;
    ASSERT_TRUE(sw::ApplyCleanupFix(untouched, IssueFor(sw::kCleanupSnapToGrid, {doc.Serial("s")})));
    EXPECT_EQ(untouched.UndoCount(), 0u);
}

// The rect spans 6.05 to 18.05, so its centre is at 12.05, a mere 0.05 from the middle of the
// canvas. The fix reports success because nothing is left to do, and it leaves the attribute text
// untouched.
TEST(CleanupFixes, CentringWithinToleranceSubmitsNothing)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" x=\"6.05\" y=\"6\" width=\"12\" height=\"12\"/>"));
    sw::CommandHistory history;
    EXPECT_TRUE(sw::ApplyCleanupFix(history, IssueFor(sw::kCleanupCenterContent, {doc.Serial("r")})));
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(doc.Attribute("r", "x"), "6.05");
}

TEST(CleanupFixes, FixAllWithAMissingElementLeavesTheDocumentAsBefore)
{
    ScriptedDocument doc(
        FixSvg("<rect id=\"r\" stroke=\"#000\" stroke-width=\"2\" x=\"1\" y=\"1\" width=\"4\" "
               "height=\"4\"/><rect id=\"q\" stroke=\"#000\" x=\"7\" y=\"7\" width=\"4\" height=\"4\"/>"));
    // Comparing the full text catches leftovers that a check of single attributes would miss, such
    // as an added attribute or a changed spelling.
    const wxString before = doc.document.GetSvgText();
    sw::CleanupIssue width = IssueFor(sw::kCleanupNormalizeStrokeWidth, {doc.Serial("r"), doc.Serial("q")}, true);
    // The number carries the target stroke width, which is why r goes from 2 to 1 in the low-risk
    // pass below.
    width.number = 1;
    // The first two issues both have real work: r has a stroke width of 2, and the rects together
    // reach from 1 to 11, far from the centre at 12. The last names a serial that is not in the
    // document and is the one without the low-risk mark, so it fails the full pass and is filtered
    // out of the other.
    const std::vector<sw::CleanupIssue> issues = {
        width, IssueFor(sw::kCleanupCenterContent, {doc.Serial("r"), doc.Serial("q")}, true),
        IssueFor(sw::kCleanupDeleteHidden, {999999})};
    sw::CommandHistory history;
    EXPECT_FALSE(sw::RunAllCleanupFixes(history, issues));
    EXPECT_EQ(doc.document.GetSvgText(), before);
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_FALSE(history.HasOpenTransaction());

    // The low-risk pass leaves the failing fix out and commits one step.
    EXPECT_TRUE(sw::RunLowRiskCleanupFixes(history, issues));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(doc.Attribute("r", "stroke-width"), "1");
    // One undo has to revert the stroke width and the centring together, since the pass grouped
    // them.
    history.Undo();
    EXPECT_EQ(doc.document.GetSvgText(), before);
}

// A pass groups its fixes in a transaction of its own, so it must not run inside someone else's.
// It returns false, the foreign transaction stays open under its own name, and the rect, though
// off centre, does not move.
TEST(CleanupFixes, PassesRefuseAnOpenTransaction)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" x=\"1\" y=\"1\" width=\"4\" height=\"4\"/>"));
    sw::CommandHistory history;
    ASSERT_TRUE(history.BeginTransaction("other", "Other"));
    EXPECT_FALSE(sw::RunLowRiskCleanupFixes(history, {IssueFor(sw::kCleanupCenterContent, {doc.Serial("r")}, true)}));
    EXPECT_EQ(history.GetTransactionName(), "other");
    EXPECT_EQ(doc.Attribute("r", "x"), "1");
}

TEST(CleanupFixes, WholeDocumentFixUndoesToTheExactTextAndKeepsTheFileState)
{
    ScriptedDocument doc(FixSvg("<defs><linearGradient id=\"g\"/></defs><rect width=\"4\" height=\"4\"/>"));
    // Path and modified flag are set before the fix because it replaces the whole document text;
    // the checks then show that this state survives both the replacement and its undo.
    doc.document.SetFilePath("/tmp/icon-under-test.svg");
    doc.document.SetModified(true);
    const wxString before = doc.document.GetSvgText();
    sw::CommandHistory history;
    // The serial list is empty because this fix works on the whole document, not on chosen
    // elements. Gradient g has an id, but nothing refers to it.
    ASSERT_TRUE(sw::ApplyCleanupFix(history, IssueFor(sw::kCleanupRemoveUnusedDefs, {})));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(doc.document.GetSvgText().Find("linearGradient"), wxNOT_FOUND);
    EXPECT_EQ(doc.document.GetFilePath(), "/tmp/icon-under-test.svg");
    EXPECT_TRUE(doc.document.IsModified());
    history.Undo();
    EXPECT_EQ(doc.document.GetSvgText(), before);
    EXPECT_EQ(doc.document.GetFilePath(), "/tmp/icon-under-test.svg");

    // Nothing left to remove: success without a step.
    sw::CommandHistory clean;
    // The redo removes the gradient again, so the call below finds a document without unused
    // definitions.
    history.Redo();
    EXPECT_TRUE(sw::ApplyCleanupFix(clean, IssueFor(sw::kCleanupRemoveUnusedDefs, {})));
    EXPECT_EQ(clean.UndoCount(), 0u);
}

// The replacement text is an unfinished tag, so loading it fails. The exception leaves Submit and
// reaches the caller, the command is not recorded, and the document still has its earlier text.
TEST(CleanupFixes, ATextThatDoesNotLoadFailsTheReplacementAndRecordsNothing)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" width=\"4\" height=\"4\"/>"));
    const wxString before = doc.document.GetSvgText();
    sw::CommandHistory history;
    EXPECT_THROW(history.Submit(std::make_unique<sw::ReplaceDocumentSvgCommand>(before, "<svg")), std::exception);
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(doc.document.GetSvgText(), before);
}

TEST(CleanupFixes, AThrowingFixClosesThePassTransaction)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" stroke=\"#000\" x=\"1\" y=\"1\" width=\"4\" height=\"4\"/>"));
    // A non-finite width makes the stroke command refuse.
    sw::CleanupIssue bad = IssueFor(sw::kCleanupNormalizeStrokeWidth, {doc.Serial("r")}, true);
    // 1e300 fits a double but lies far beyond the largest float, about 3.4e38.
    bad.number = 1e300;
    sw::CommandHistory history;
    // The outcome of the pass itself is left open here: whether it throws or returns, the
    // transaction it began has to be closed. One left open would make later passes on this history
    // refuse to run.
    try {
        sw::RunLowRiskCleanupFixes(history, {IssueFor(sw::kCleanupCenterContent, {doc.Serial("r")}, true), bad});
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(history.HasOpenTransaction());
}

TEST(CleanupFixes, FixAllConfirmationListsEachRiskyTitleOnceAndDefaultsToNo)
{
    ScriptedDocument doc(FixSvg("<rect width=\"4\" height=\"4\"/>"));
    // Issues 0 and 1 share a title and must be listed once. Issue 2 is low risk and must not be
    // listed at all, which leaves two lines in the message.
    std::vector<sw::CleanupIssue> issues(4);
    issues[0].title = "Complex path";
    issues[0].action = sw::kCleanupSimplifyPath;
    issues[1] = issues[0];
    issues[2].title = "Inconsistent line caps";
    issues[2].action = sw::kCleanupNormalizeLineCap;
    issues[2].lowRisk = true;
    issues[3].title = "Empty groups";
    issues[3].action = sw::kCleanupDeleteEmptyGroups;
    EXPECT_FALSE(sw::ConfirmFixAll(issues));
    ASSERT_EQ(doc.scripted->shown.size(), 1u);
    EXPECT_EQ(doc.scripted->shown[0],
              "Fix All will apply every available cleanup action in the current analysis, including fixes\n"
              "that can change geometry, colors, or document structure.\n\n"
              "Additional non-conservative fixes in this pass:\n\xE2\x80\xA2 Complex path\n\xE2\x80\xA2 Empty groups"
              "\n\nDo you want to continue?");
    // With No as the default button, confirming the box by keyboard without reading it declines
    // the pass.
    EXPECT_TRUE(doc.scripted->styles[0] & wxNO_DEFAULT);
    doc.scripted->answer = wxYES;
    EXPECT_TRUE(sw::ConfirmFixAll(issues));
}

TEST(CleanupFixes, RecolourWithoutPaletteAsksForOne)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" fill=\"#123456\" width=\"4\" height=\"4\"/>"));
    sw::CommandHistory history;
    EXPECT_FALSE(sw::ApplyCleanupFix(history, IssueFor(sw::kCleanupRecolorWithPalette, {doc.Serial("r")})));
    ASSERT_EQ(doc.scripted->shown.size(), 1u);
    EXPECT_EQ(doc.scripted->shown[0], "Please select a color palette first.");
    EXPECT_EQ(history.UndoCount(), 0u);
}

// Fill #f01010 is (240, 16, 16), within 16 of pure red in each channel; stroke #1010e0 is (16, 16,
// 224), close to pure blue. Both attributes change in one step.
TEST(CleanupFixes, RecolourTakesTheNearestPaletteColourInOneStep)
{
    ScriptedDocument doc(FixSvg("<rect id=\"r\" fill=\"#f01010\" stroke=\"#1010e0\" width=\"4\" height=\"4\"/>"));
    // Pure red and pure blue, as RGBA with red in the low byte.
    doc.scripted->palette = {0xFF0000FFu, 0xFFFF0000u};
    const wxString before = doc.document.GetSvgText();
    sw::CommandHistory history;
    ASSERT_TRUE(sw::ApplyCleanupFix(history, IssueFor(sw::kCleanupRecolorWithPalette, {doc.Serial("r")})));
    EXPECT_TRUE(doc.scripted->shown.empty());
    EXPECT_EQ(history.UndoCount(), 1u);
    // Parsed colours are compared, not strings, so the test does not depend on how the fix spells
    // a colour. The undo check below does compare text, because the original spelling has to
    // return.
    EXPECT_EQ(sw::ParseSvgPaintColor(doc.Attribute("r", "fill")), sw::Colour(255, 0, 0));
    EXPECT_EQ(sw::ParseSvgPaintColor(doc.Attribute("r", "stroke")), sw::Colour(0, 0, 255));
    history.Undo();
    EXPECT_EQ(doc.document.GetSvgText(), before);
}

}  // namespace

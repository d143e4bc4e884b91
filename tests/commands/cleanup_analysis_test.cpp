/*
 * Checks what the cleanup analysis reports and where its limits lie, along with the element
 * readers and the text filling it relies on. AnalyzeActiveIcon takes no argument, so a
 * HostedDocument made beforehand supplies the icon and must still be alive at the call. Tests then
 * look an issue up by its title and compare counts, details and actions, mostly with one input on
 * each side of a limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "../commands/history/HistoryTestSupport.h"
#include "commands/CleanupAnalysis.h"

using historytest::HostedDocument;

namespace {

// With a 24 by 24 viewBox at the same pixel size, offsets in user units are also offsets in
// pixels, and centred content has its middle at 12,12.
std::string CleanupSvg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" + body +
           "</svg>";
}

// Returns the first match, or null if no issue has the title. The pointer refers into the given
// vector, so callers that read the issue keep the vector in a named variable; a temporary will do
// just for a null check.
const sw::CleanupIssue* FindIssue(const std::vector<sw::CleanupIssue>& issues, const char* title)
{
    for (const sw::CleanupIssue& issue : issues)
        if (issue.title == title)
            return &issue;
    return nullptr;
}

// The opening M counts as an anchor, so the loop adds one fewer L. The coordinates keep
// neighbouring points apart: i = 19 gives "L20 2" and i = 20 wraps to "L1 3".
std::string PolylinePath(int anchors)
{
    std::string d = "M0 0";
    for (int i = 1; i < anchors; ++i)
        d += " L" + std::to_string(i % 20 + 1) + " " + std::to_string(i / 20 + 2);
    return d;
}

TEST(CleanupAnalysis, ComplexPathFromTwentyOneAnchors)
{
    {
        // The inner scope destroys this document before the next one is hosted, so the second
        // analysis cannot see the 20-anchor path.
        HostedDocument doc(CleanupSvg("<path id=\"p\" d=\"" + PolylinePath(20) + "\"/>").c_str());
        EXPECT_EQ(FindIssue(sw::AnalyzeActiveIcon(), "Complex path"), nullptr);
    }
    HostedDocument doc(CleanupSvg("<path d=\"" + PolylinePath(21) + "\"/>").c_str());
    const auto issues = sw::AnalyzeActiveIcon();
    const sw::CleanupIssue* issue = FindIssue(issues, "Complex path");
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->integer, 21);
    EXPECT_EQ(issue->action, sw::kCleanupSimplifyPath);
    // The serial is assigned at load and not known in advance, so the expected name is built from
    // the issue itself.
    const wxString name = wxString::Format("Path #%d", issue->serials.at(0));
    EXPECT_EQ(issue->details, name + " contains 21 anchor points.");
}

TEST(CleanupAnalysis, CentringNeedsMoreThanFiveHundredths)
{
    struct Case {
        const char* rect;
        bool issue;
        const char* details;
    };
    // The first rect is centred at 12.05, exactly at the tolerance, and is not reported. The
    // second is at 12.06 horizontally, and the text gives canvas centre minus content centre: 12 -
    // 12.06 = -0.06.
    const Case cases[] = {
        {"<rect x=\"6.05\" y=\"6.05\" width=\"12\" height=\"12\"/>", false, ""},
        {"<rect x=\"6.06\" y=\"6\" width=\"12\" height=\"12\"/>", true,
         "The drawing is offset by -0.06 px horizontally and 0.00 px vertically."},
    };
    for (const Case& c : cases) {
        HostedDocument doc(CleanupSvg(c.rect).c_str());
        const sw::CleanupIssue* issue = nullptr;
        const auto issues = sw::AnalyzeActiveIcon();
        issue = FindIssue(issues, "Icon content is not centered");
        EXPECT_EQ(issue != nullptr, c.issue) << c.rect;
        if (issue) {
            EXPECT_EQ(issue->details, c.details);
            EXPECT_TRUE(issue->lowRisk);
        }
    }
}

TEST(CleanupAnalysis, ElementReaders)
{
    HostedDocument doc(CleanupSvg("<rect id=\"capR\" stroke=\"#000\" stroke-linecap=\"Round\" width=\"1\"/>"
                                  "<rect id=\"noneN\" stroke=\"None\" width=\"1\"/>"
                                  "<rect id=\"hidU\" visibility=\"HIDDEN\" width=\"1\"/>"
                                  "<rect id=\"hidBlank\" visibility=\" hidden\" width=\"1\"/>"
                                  "<g id=\"ws\"> </g><g id=\"outer\"><g id=\"inner\"/></g>"
                                  "<g id=\"hg\" visibility=\"hidden\"><rect id=\"vis\" visibility=\"visible\" "
                                  "width=\"1\"/></g>")
                           .c_str());
    // The cap keyword is read without regard to case.
    EXPECT_EQ(sw::OwnLineCapKind(doc.Element("capR")), 0);
    // Here case does matter: "None" is not the keyword none, so it counts as a stroke, and with no
    // stroke-width stated its width is 1.
    EXPECT_TRUE(sw::HasOwnStroke(doc.Element("noneN")));
    EXPECT_FLOAT_EQ(sw::OwnStrokeWidth(doc.Element("noneN")), 1.0f);
    // Visibility ignores case but does not trim: "HIDDEN" hides the element, while " hidden" with
    // a leading blank does not.
    EXPECT_TRUE(sw::IsHiddenElement(doc.Element("hidU")));
    EXPECT_FALSE(sw::IsHiddenElement(doc.Element("hidBlank")));
    // White space alone leaves a group empty, but a child group does not, even one that is itself
    // empty. So inner is reported and outer is not.
    EXPECT_TRUE(sw::IsEmptyGroup(doc.Element("ws")));
    EXPECT_FALSE(sw::IsEmptyGroup(doc.Element("outer")));
    EXPECT_TRUE(sw::IsEmptyGroup(doc.Element("inner")));
    // A hidden group whose child is visible still draws that child.
    EXPECT_FALSE(sw::IsHiddenElement(doc.Element("hg")));
}

TEST(CleanupAnalysis, SnapUsesHalfPixelsForOneAndThreePixelStrokes)
{
    HostedDocument doc(CleanupSvg("<rect id=\"s1\" stroke=\"#000\" x=\"2.5\" y=\"2.5\" width=\"10\" height=\"10\"/>"
                                  "<rect id=\"s2\" stroke=\"#000\" stroke-width=\"2\" x=\"2.5\" y=\"2.5\" "
                                  "width=\"10\" height=\"10\"/>"
                                  "<rect id=\"f\" x=\"2.5\" y=\"2.5\" width=\"10\" height=\"10\"/>"
                                  "<rect id=\"z\" stroke=\"#000\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>")
                           .c_str());
    for (const char* id : {"s1", "s2", "f"}) {
        const auto* element = doc.Element(id);
        EXPECT_EQ(sw::SnapBoxToPixelGrid(element, sw::UsesHalfPixelGrid(element), nullptr), std::string(id) != "s1")
            << id;
    }
    sw::GeometryBox snapped;
    // Both edges of z lie midway between two half-pixel lines and go outwards: 0 becomes -0.5 and
    // 10 becomes 10.5, so the box grows from 10 to 11.
    EXPECT_TRUE(sw::SnapBoxToPixelGrid(doc.Element("z"), true, &snapped));
    EXPECT_FLOAT_EQ(snapped.left, -0.5f);
    EXPECT_FLOAT_EQ(snapped.right, 10.5f);
}

TEST(CleanupAnalysis, UnusedDefinitions)
{
    HostedDocument doc(CleanupSvg("<defs><linearGradient/></defs><defs/>"
                                  "<linearGradient id=\"used\"/><linearGradient id=\"unused\"/>"
                                  "<rect fill=\"url(#used)\" width=\"24\" height=\"24\"/>")
                           .c_str());
    const auto issues = sw::AnalyzeActiveIcon();
    const sw::CleanupIssue* issue = FindIssue(issues, "Unused gradients or defs");
    ASSERT_NE(issue, nullptr);
    // The two are the gradient without an id, which nothing could refer to, and the one named
    // unused. The integer counts gradients alone; the empty defs block appears just in the text.
    EXPECT_EQ(issue->integer, 2);
    // No element is listed, in keeping with a fix that works on the whole document.
    EXPECT_TRUE(issue->serials.empty());
    EXPECT_EQ(issue->details, "2 unused gradient definition(s) and 1 empty <defs> block(s) were found.");
}

// A hidden group and an unreferenced gradient are present, yet an icon without shapes yields an
// empty list.
TEST(CleanupAnalysis, NoShapesGiveNoIssues)
{
    HostedDocument doc(CleanupSvg("<g visibility=\"hidden\"/><defs><linearGradient/></defs>").c_str());
    EXPECT_TRUE(sw::AnalyzeActiveIcon().empty());
}

TEST(CleanupAnalysis, PlaceholderFilling)
{
    struct Case {
        const char* templ;
        std::vector<wxString> texts;
        const char* expected;
    };
    // Each placeholder takes the next text whatever its letter, and "%%" becomes a single percent
    // sign without using one up. Surplus texts are ignored. The last case shows that an inserted
    // text is not scanned again: a "%d" coming from a text stays as it is.
    const Case cases[] = {
        {"%zu issue(s): %d error(s), %d warning(s), %d suggestion(s).",
         {"3", "0", "1", "2"},
         "3 issue(s): 0 error(s), 1 warning(s), 2 suggestion(s)."},
        {"Normalize opacity to %d%% now.", {"50"}, "Normalize opacity to 50% now."},
        {"%s #%d", {"Path", "12"}, "Path #12"},
        {"no placeholder", {"x"}, "no placeholder"},
        {"%s", {"%d"}, "%d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::FillPlaceholders(c.templ, c.texts), c.expected) << c.templ;
}

}  // namespace

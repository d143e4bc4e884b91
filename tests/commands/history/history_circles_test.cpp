// Circles read as ellipses are written back as circles through duplicate,
// undo and redo: each step keeps the remembered circles as they were before
// and after it, so every step shares them with the steps beside it.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/SimpleElementCommands.h"
#include "commands/history/CommandHistory.h"

using historytest::HostedDocument;

namespace {

const char kCirclesIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                            R"(<circle id="c" cx="5" cy="5" r="3"/><circle id="d" cx="20" cy="5" r="2"/>)"
                            R"(<ellipse id="e" cx="9" cy="20" rx="4" ry="4"/></svg>)";

std::size_t CountOf(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

struct CircleSteps : ::testing::Test {
    HostedDocument doc{kCirclesIcon, true};
    sw::CommandHistory history;

    std::string Text() const { return doc.document.GetSvgText(nullptr, false).utf8_string(); }
    void Duplicate(const char* id)
    {
        history.Submit(std::make_unique<sw::DuplicateCommand>(std::vector<wxlunasvg::SVGElement*>{doc.Element(id)},
                                                              4.f, 4.f));
    }
};

TEST_F(CircleSteps, DuplicatesStayCirclesThroughUndoRedoAndABranch)
{
    const std::string opened = Text();
    ASSERT_EQ(CountOf(opened, "<circle"), 2u) << opened;
    ASSERT_EQ(CountOf(opened, "<ellipse"), 1u) << opened;

    Duplicate("c");
    const std::string once = Text();
    EXPECT_EQ(CountOf(once, "<circle"), 3u) << once;
    Duplicate("d");
    const std::string twice = Text();
    EXPECT_EQ(CountOf(twice, "<circle"), 4u) << twice;
    // An ellipse of the source stays an ellipse in its copy.
    Duplicate("e");
    const std::string thrice = Text();
    EXPECT_EQ(CountOf(thrice, "<circle"), 4u) << thrice;
    EXPECT_EQ(CountOf(thrice, "<ellipse"), 2u) << thrice;

    const std::string stages[] = {opened, once, twice, thrice};
    for (int round = 0; round < 2; ++round) {
        for (int i = 2; i >= 0; --i) {
            history.Undo();
            EXPECT_EQ(Text(), stages[i]) << "undo to stage " << i;
        }
        for (int i = 1; i <= 3; ++i) {
            history.Redo();
            EXPECT_EQ(Text(), stages[i]) << "redo to stage " << i;
        }
    }

    // A new step after undo starts from the shared earlier state; the
    // dropped branch's copies leave nothing behind.
    history.Undo();
    history.Undo();
    Duplicate("c");
    const std::string branch = Text();
    EXPECT_EQ(CountOf(branch, "<circle"), 4u) << branch;
    history.Undo();
    EXPECT_EQ(Text(), once);
    history.Undo();
    EXPECT_EQ(Text(), opened);
    history.Redo();
    history.Redo();
    EXPECT_EQ(Text(), branch);
}

}  // namespace

// Steps over every path of a large icon through the history, as the editor
// runs them: each undo and redo gives back the exact saved text, and a step
// dropped from the history lets its record go to a thread of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/CompoundPathCommands.h"
#include "commands/PasteCommand.h"
#include "commands/PixelAlignSelectionCommand.h"
#include "commands/core/ChangeSet.h"
#include "commands/history/CommandHistory.h"
#include "commands/history/RecordedCommand.h"
#include "svg/model/StructureElements.h"

using historytest::HostedDocument;
using wxlunasvg::SVGElement;

namespace {

constexpr int kLargePaths = 15000;

// Short closed paths off the pixel grid, each its own colour.
std::string LargeIconBody(int count)
{
    std::mt19937 random(195);
    std::uniform_real_distribution<double> place(0.0, 500.0);
    std::string body;
    char path[160];
    for (int i = 0; i < count; ++i) {
        std::snprintf(path, sizeof path, "<path%s fill=\"#%06X\" d=\"M%.2f %.2fl4.3 0.4l-1.2 3.7z\"/>",
                      i == 0 ? " id=\"first\"" : "", static_cast<unsigned>(random() & 0xFFFFFF), place(random),
                      place(random));
        body += path;
    }
    return body;
}

std::vector<SVGElement*> LargePaths(const HostedDocument& doc)
{
    std::vector<SVGElement*> paths;
    for (wxlunasvg::SVGNode* c = doc.document.GetElementModel()->rootElement()->firstChild(); c; c = c->nextSibling())
        if (c->isElement())
            paths.push_back(static_cast<SVGElement*>(c));
    return paths;
}

std::string LargeSaved(const HostedDocument& doc) { return doc.document.GetSvgTextForSaveUtf8(); }

}  // namespace

TEST(HistoryLargeSteps, EveryPathsStepUndoesAndRedoesToTheExactText)
{
    const std::string body = LargeIconBody(kLargePaths);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">" + body + "</svg>";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<sw::Command>(HostedDocument&)> make;
    };
    const Case cases[] = {
        {"pixel align",
         [](HostedDocument& doc) {
             auto command = std::make_unique<sw::PixelAlignSelectionCommand>(LargePaths(doc));
             command->Prepare();
             return std::unique_ptr<sw::Command>(std::move(command));
         }},
        {"paste of every path",
         [&body](HostedDocument& doc) {
             const wxString clip = wxString::FromUTF8("<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>");
             return std::unique_ptr<sw::Command>(
                 std::make_unique<sw::PasteCommand>(clip, doc.document.GetElementModel(), nullptr, false, false));
         }},
        {"make compound path",
         [](HostedDocument& doc) {
             return std::unique_ptr<sw::Command>(std::make_unique<sw::MakeCompoundPathCommand>(
                 doc.document.GetElementModel(), LargePaths(doc), "nonzero"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostedDocument doc(svg.c_str(), true);
        sw::CommandHistory history;
        const std::string loaded = LargeSaved(doc);
        history.Submit(c.make(doc));
        ASSERT_TRUE(history.CanUndo());
        const std::string done = LargeSaved(doc);
        ASSERT_NE(done, loaded);
        for (int round = 0; round < 2; ++round) {
            history.Undo();
            ASSERT_EQ(LargeSaved(doc), loaded) << "undo " << round;
            history.Redo();
            ASSERT_EQ(LargeSaved(doc), done) << "redo " << round;
        }
        history.Undo();
        // A new step drops the undone one: its record of every path is not
        // freed by this thread.
        const std::uint64_t freedBefore = sw::ChangeSet::RecordsFreedApart();
        std::vector<std::string> log;
        history.Submit(std::make_unique<historytest::WriteAttributeCommand>(doc, "w", log, "first", "fill", "#123456"));
        EXPECT_GE(sw::ChangeSet::RecordsFreedApart() - freedBefore, static_cast<std::uint64_t>(kLargePaths) - 1);
        history.Undo();
        EXPECT_EQ(LargeSaved(doc), loaded);
    }
}

// Building a copy of the tree (the copy the editor keeps of every unsaved
// change) moves the process-wide change count, yet the tree stays as it
// was: the next step is checked by what it changed, with no walk of the
// whole tree, and the index follows the step alone. A change elsewhere
// that is not such a copy (another document loaded) still has the next
// step walk the tree once.
TEST(HistoryLargeSteps, ACopyOfTheTreeBetweenStepsLeavesTheNextStepCheckedByWhatItChanged)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">" + LargeIconBody(200) + "</svg>";
    HostedDocument doc(svg.c_str(), true);
    sw::CommandHistory history;
    std::vector<std::string> log;
    const auto step = [&](const char* fill) {
        history.Submit(std::make_unique<historytest::WriteAttributeCommand>(doc, "w", log, "first", "fill", fill));
    };
    step("#010101");
    step("#020202");
    const unsigned long long printsBefore = sw::WholeTreePrintCount();
    const std::unique_ptr<qvSvgDocument> copy = doc.document.CopyForSaveText();
    ASSERT_TRUE(copy);
    step("#030303");
    EXPECT_EQ(sw::WholeTreePrintCount(), printsBefore);
    history.Undo();
    EXPECT_EQ(sw::WholeTreePrintCount(), printsBefore);
    EXPECT_EQ(doc.Attribute("first", "fill"), "#020202");

    const std::unique_ptr<wxlunasvg::Document> elsewhere =
        wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\"/></svg>");
    ASSERT_TRUE(elsewhere);
    step("#040404");
    EXPECT_EQ(sw::WholeTreePrintCount(), printsBefore + 1);
}

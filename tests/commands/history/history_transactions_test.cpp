// Named transactions and single-step actions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "HistoryTestSupport.h"
#include "commands/MacroCommand.h"
#include "commands/history/CommandHistory.h"

using historytest::Failure;
using historytest::HostedDocument;
using historytest::WhatOf;
using historytest::WriteAttributeCommand;

namespace {

// The starting values matter to every test here: "a" has x = 1 and "b" has x = 8, and these are
// what a full undo or rollback must bring back.
const char kGroupIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                          R"(<rect id="a" x="1" width="4" height="4"/><rect id="b" x="8" width="4" height="4"/></svg>)";

// Each test gets its own document, history and log. The history is declared after the document and
// so is destroyed before it, while the document its commands refer to still exists. Commands share
// `log` by reference, so a test can clear it and then see whether any command was called again.
struct GroupedFixture : ::testing::Test {
    HostedDocument doc{kGroupIcon};
    sw::CommandHistory history;
    std::vector<std::string> log;

    // Builds a command that writes the x attribute of the element `id`; `name` is the label it
    // carries for the log. Nothing changes until the result is submitted.
    std::unique_ptr<sw::Command> Write(const char* name, const char* id, const char* value)
    {
        return std::make_unique<WriteAttributeCommand>(doc, name, log, id, "x", value);
    }
};

TEST_F(GroupedFixture, ACommittedTransactionIsOneStepUndoneInReverse)
{
    history.Submit(Write("p", "b", "9"));
    history.Undo();  // leaves a redo step that the commit drops
    const int before = doc.document.GetChangeCount();
    ASSERT_TRUE(history.BeginTransaction("t", "MCP move"));
    EXPECT_EQ(history.GetTransactionName(), "t");
    EXPECT_EQ(history.GetTransactionLabel(), "MCP move");
    // Submitted commands take effect while the transaction is open, but they are gathered in it
    // and not on the undo stack, so the undo count stays 0 until the commit.
    history.Submit(Write("p", "a", "2"));
    history.Submit(Write("q", "b", "3"));
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_TRUE(history.CanRedo());  // kept until the commit

    // The name must match exactly, including case: "T" does not close "t". A refused commit leaves
    // the transaction open, and a second begin is refused without replacing the open one.
    EXPECT_FALSE(history.CommitTransaction("T"));
    EXPECT_TRUE(history.HasOpenTransaction());
    EXPECT_FALSE(history.BeginTransaction("other", ""));
    EXPECT_EQ(history.GetTransactionName(), "t");

    ASSERT_TRUE(history.CommitTransaction("t"));
    EXPECT_FALSE(history.HasOpenTransaction());
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_FALSE(history.CanRedo());
    // Two commands were submitted, yet the change count rises by one, because the commit makes one
    // step of them.
    EXPECT_EQ(doc.document.GetChangeCount(), before + 1);

    // Undo and redo play the steps' records, newest first on undo; the
    // commands are not asked again.
    log.clear();
    history.Undo();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_EQ(doc.Attribute("b", "x"), "8");
    EXPECT_EQ(doc.document.GetChangeCount(), before);
    history.Redo();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(doc.Attribute("a", "x"), "2");
    EXPECT_EQ(doc.Attribute("b", "x"), "3");
}

TEST_F(GroupedFixture, CommittingOneOrNoCommands)
{
    history.Submit(Write("p", "a", "2"));
    history.Undo();
    // An empty transaction commits successfully but adds no step, and so the redo step left by the
    // undo above survives it.
    ASSERT_TRUE(history.BeginTransaction("empty", ""));
    ASSERT_TRUE(history.CommitTransaction("empty"));
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_TRUE(history.CanRedo());

    ASSERT_TRUE(history.BeginTransaction("one", ""));
    history.Submit(Write("q", "a", "3"));
    ASSERT_TRUE(history.CommitTransaction("one"));
    EXPECT_EQ(history.UndoCount(), 1u);
    // The first write was undone, which took the count back to 0, and the empty commit added
    // nothing, so this commit alone makes it 1.
    EXPECT_EQ(doc.document.GetChangeCount(), 1);
    history.Undo();
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
}

TEST_F(GroupedFixture, RollbackUndoesInReverseAndLeavesTheStacks)
{
    history.Submit(Write("p", "b", "9"));
    ASSERT_TRUE(history.BeginTransaction("t", ""));
    history.Submit(Write("q", "a", "2"));
    // Both commands write the same attribute, 1 to 2 and then 2 to 3, which makes the order
    // visible. Taken back newest first, x goes 3, 2, 1; in the order of submission it would end at
    // 2.
    history.Submit(Write("r", "a", "3"));
    EXPECT_FALSE(history.RollbackTransaction("T"));
    EXPECT_EQ(doc.Attribute("a", "x"), "3");
    log.clear();
    ASSERT_TRUE(history.RollbackTransaction("t"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_FALSE(history.HasOpenTransaction());
    // The step submitted before the transaction is still there, with its own change count of 1;
    // the rollback touches only what was submitted after the begin.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(doc.document.GetChangeCount(), 1);
}

TEST_F(GroupedFixture, ARollbackTakesEveryCommandBackWhateverItsOwnUndoWouldDo)
{
    ASSERT_TRUE(history.BeginTransaction("t", ""));
    // The history takes ownership on Submit; the plain pointer is kept only to reach the command
    // while the history still holds it.
    auto* first = new WriteAttributeCommand(doc, "q", log, "a", "x", "2");
    history.Submit(std::unique_ptr<sw::Command>(first));
    history.Submit(Write("r", "b", "3"));
    // Set after the command has run, so that only its own undo would fail. The rollback throws
    // nothing and restores both attributes, since it does not depend on that undo.
    first->SetFailure(Failure::NumericOnUndo);
    EXPECT_EQ(WhatOf([&] { history.RollbackTransaction("t"); }), "<nothing thrown>");
    EXPECT_FALSE(history.HasOpenTransaction());
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_EQ(doc.Attribute("b", "x"), "8");
    EXPECT_EQ(history.UndoCount(), 0u);
}

TEST_F(GroupedFixture, ASingleStepActionIsOneStepWithItsSelections)
{
    doc.host->selected = {doc.Serial("a")};
    const bool done = history.RunAsSingleStep("Align", [&] {
        // The action runs inside a transaction with a reserved name, not one named after the label
        // "Align".
        EXPECT_EQ(history.GetTransactionName(), sw::CommandHistory::kSingleStepTransaction);
        EXPECT_EQ(history.SingleStepDepth(), 1);
        history.Submit(Write("p", "a", "2"));
        history.Submit(Write("q", "b", "3"));
        // The selection changes inside the action, so the step has two to remember: "a" from
        // before it, given back by undo, and "b" from its end, given back by redo.
        doc.host->selected = {doc.Serial("b")};
        return true;
    });
    EXPECT_TRUE(done);
    EXPECT_FALSE(history.HasOpenTransaction());
    EXPECT_EQ(history.SingleStepDepth(), 0);
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(doc.document.GetChangeCount(), 1);

    history.Undo();
    EXPECT_EQ(doc.host->selected, std::vector<std::uint32_t>{doc.Serial("a")});
    EXPECT_EQ(doc.document.GetChangeCount(), 0);
    history.Redo();
    EXPECT_EQ(doc.host->selected, std::vector<std::uint32_t>{doc.Serial("b")});
    EXPECT_EQ(doc.Attribute("b", "x"), "3");
}

TEST_F(GroupedFixture, AnActionThatSubmitsNothingRecordsNothing)
{
    EXPECT_TRUE(history.RunAsSingleStep("nothing", [] { return true; }));
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_FALSE(history.HasOpenTransaction());
}

TEST_F(GroupedFixture, AFailedActionRestoresDocumentSelectionAndCount)
{
    struct FailureCase {
        const char* name;
        bool throws;
    };
    // An action can fail by returning false or by throwing. Both rounds use the same document and
    // history, so each must leave them as it found them.
    for (const FailureCase c : {FailureCase{"gives false", false}, FailureCase{"throws", true}}) {
        SCOPED_TRACE(c.name);
        // An ordinary step before the action moves "b" from 8 to 9. The failed action must put "b"
        // back to 9, not to 8, which shows that it stops at its own start.
        history.Submit(Write("p", "b", "9"));
        const int count = doc.document.GetChangeCount();
        doc.host->selected = {doc.Serial("a")};
        auto action = [&] {
            history.Submit(Write("q", "a", "2"));
            history.Submit(Write("r", "b", "3"));
            doc.host->selected = {doc.Serial("b")};
            if (c.throws)
                throw std::logic_error("action failed");
            return false;
        };
        if (c.throws) {
            // The exception still reaches the caller with its message unchanged, and the checks
            // below find the document, selection and count already restored.
            EXPECT_EQ(WhatOf([&] { history.RunAsSingleStep("Align", action); }), "action failed");
        } else {
            EXPECT_FALSE(history.RunAsSingleStep("Align", action));
        }
        EXPECT_EQ(doc.Attribute("a", "x"), "1");
        EXPECT_EQ(doc.Attribute("b", "x"), "9");
        EXPECT_EQ(doc.host->selected, std::vector<std::uint32_t>{doc.Serial("a")});
        EXPECT_EQ(doc.document.GetChangeCount(), count);
        EXPECT_FALSE(history.HasOpenTransaction());
        EXPECT_EQ(history.SingleStepDepth(), 0);
        // Takes back this round's first step, so that the next round starts again with x = 8 on
        // "b".
        history.Undo();
    }
}

TEST_F(GroupedFixture, StepsNestInsideStepsAndCallersTransactions)
{
    ASSERT_TRUE(history.BeginTransaction("caller", ""));
    EXPECT_TRUE(history.RunAsSingleStep("outer", [&] {
        history.Submit(Write("p", "a", "2"));
        // The inner action joins the outer one instead of making a step of its own, and its result
        // becomes the outer action's result.
        return history.RunAsSingleStep("inner", [&] {
            history.Submit(Write("q", "b", "3"));
            return true;
        });
    }));
    // The caller's transaction stays open and holds one grouped command.
    EXPECT_EQ(history.GetTransactionName(), "caller");
    EXPECT_EQ(history.UndoCount(), 0u);
    ASSERT_TRUE(history.CommitTransaction("caller"));
    ASSERT_EQ(history.UndoCount(), 1u);
    // One undo takes back the writes of both the outer and the inner action, as they were
    // committed in a single step.
    history.Undo();
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_EQ(doc.Attribute("b", "x"), "8");
}

TEST_F(GroupedFixture, RedoOfAGroupedStepPlaysItsRecordWithoutTheCommands)
{
    ASSERT_TRUE(history.BeginTransaction("u", ""));
    history.Submit(Write("r", "a", "5"));
    auto* failing = new WriteAttributeCommand(doc, "s", log, "b", "x", "6");
    history.Submit(std::unique_ptr<sw::Command>(failing));
    ASSERT_TRUE(history.CommitTransaction("u"));
    history.Undo();
    log.clear();
    // The command would fail now; redo does not ask it.
    failing->SetFailure(Failure::Runtime);
    EXPECT_EQ(WhatOf([&] { history.Redo(); }), "<nothing thrown>");
    EXPECT_EQ(doc.Attribute("a", "x"), "5");
    EXPECT_EQ(doc.Attribute("b", "x"), "6");
    EXPECT_EQ(history.RedoCount(), 0u);
    EXPECT_EQ(history.UndoCount(), 1u);
    // The log was cleared just before the redo, so an empty log means that neither command was
    // called, while the attributes above show that their changes are back.
    EXPECT_TRUE(log.empty());
}

}  // namespace

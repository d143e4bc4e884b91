// A tool's own transaction: opened only when none is open, rolled back on
// every exit but a commit, and joining a client's transaction untouched.
#include <gtest/gtest.h>

#include "commands/history/CommandHistory.h"
#include "mcp/tools/ToolTransaction.h"

namespace {

// The inner blocks matter: leaving one destroys the scope object, and that is what ends a
// transaction that was not committed.
TEST(ToolTransaction, OpensCommitsAndRollsBackOnExit)
{
    sw::CommandHistory history;
    {
        swmcp::ToolTransaction scope(history);
        ASSERT_TRUE(scope.Begin("MCP style"));
        EXPECT_TRUE(scope.OwnsTransaction());
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(scope.Id().rfind("tx-", 0), 0u);
        EXPECT_EQ(history.GetTransactionName(), scope.Id());
        EXPECT_EQ(history.GetTransactionLabel(), "MCP style");
    }
    EXPECT_FALSE(history.HasOpenTransaction()) << "an exit without commit rolls back";
    {
        swmcp::ToolTransaction scope(history);
        ASSERT_TRUE(scope.Begin("MCP style"));
        EXPECT_TRUE(scope.Commit());
        EXPECT_FALSE(history.HasOpenTransaction());
    }
    EXPECT_FALSE(history.HasOpenTransaction());
}

// When a transaction is already open, Begin succeeds without owning it. Commit then returns true
// but must leave it open under its own name, so that the client can still commit it afterwards.
TEST(ToolTransaction, JoinsAnOpenTransaction)
{
    sw::CommandHistory history;
    ASSERT_TRUE(history.BeginTransaction("tx-client", "client"));
    {
        swmcp::ToolTransaction scope(history);
        EXPECT_TRUE(scope.Begin("MCP element.matrix"));
        EXPECT_FALSE(scope.OwnsTransaction());
        EXPECT_TRUE(scope.Commit());
        EXPECT_EQ(history.GetTransactionName(), "tx-client");
    }
    EXPECT_EQ(history.GetTransactionName(), "tx-client") << "the client's transaction stays open";
    EXPECT_TRUE(history.CommitTransaction("tx-client"));
}

TEST(ToolTransaction, IdsCountUp)
{
    sw::CommandHistory history;
    swmcp::ToolTransaction first(history);
    ASSERT_TRUE(first.Begin("a"));
    const std::string id = first.Id();
    // The first transaction has to end before the second begins; otherwise the second would join
    // it and get no transaction of its own.
    first.Rollback();
    swmcp::ToolTransaction second(history);
    ASSERT_TRUE(second.Begin("b"));
    // substr(3) drops "tx-". Only the difference is checked, so the test does not depend on where
    // the count stands, and a rolled-back id is not used again.
    EXPECT_EQ(std::stoull(second.Id().substr(3)), std::stoull(id.substr(3)) + 1);
}

}  // namespace

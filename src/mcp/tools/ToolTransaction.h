// A tool's own transaction over several submitted commands: opened only
// when no transaction is open (inside a client's transaction the commands
// join the client's), committed as one undo step, and rolled back on every
// exit but a successful commit, so a tool that fails half-way leaves no
// half of its edit behind.
#pragma once

#include <string>

namespace sw {
class CommandHistory;
}

namespace swmcp {

class ToolTransaction {
public:
    explicit ToolTransaction(sw::CommandHistory& history) : m_history(history) {}
    ToolTransaction(const ToolTransaction&) = delete;
    ToolTransaction& operator=(const ToolTransaction&) = delete;
    ~ToolTransaction();

    // "MCP " and the dotted tool name make the label ("MCP element.matrix").
    // True when a transaction is open afterwards (this one, or one that was
    // open already); false when the history refused to open one.
    bool Begin(const std::string& label);
    // True when this scope opened the transaction it holds.
    bool OwnsTransaction() const { return m_open; }
    const std::string& Id() const { return m_id; }
    // Folds the commands into one step; a refused commit is rolled back and
    // reported as false. Nothing to do (true) for a joined transaction.
    bool Commit();
    void Rollback();

private:
    sw::CommandHistory& m_history;
    std::string m_id;
    bool m_open = false;
};

}  // namespace swmcp

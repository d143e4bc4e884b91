// Many commands submitted as one: they run in order and the views are
// refreshed once, by the last of them, rather than after each. For edits of
// thousands of elements that each would otherwise pay a refresh of the
// whole document.
#pragma once

#include <memory>
#include <vector>

#include "commands/core/Command.h"

namespace sw {

class CommandBatch : public sw::Command {
public:
    // The children have not run yet.
    explicit CommandBatch(std::vector<std::unique_ptr<Command>> children);

    // A child that throws is counted as run, so that undo takes back what
    // it did before it threw along with the others.
    void execute() override;
    void undo() override;
    void refresh() override;

    std::size_t Size() const { return m_children.size(); }

private:
    std::vector<std::unique_ptr<Command>> m_children;
    std::size_t m_executed = 0;
};

}  // namespace sw

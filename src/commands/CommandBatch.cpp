/*
 * Runs its children in order and undoes them in reverse, with m_executed marking how many count as
 * run.
 */
#include "commands/CommandBatch.h"

#include <utility>

namespace sw {

CommandBatch::CommandBatch(std::vector<std::unique_ptr<Command>> children) : m_children(std::move(children)) {}

void CommandBatch::execute()
{
    while (m_executed < m_children.size()) {
        ++m_executed;
        m_children[m_executed - 1]->execute();
    }
}

void CommandBatch::undo()
{
    while (m_executed > 0) {
        m_children[m_executed - 1]->undo();
        // Lowered only after the undo, so a child whose undo throws still counts as run.
        --m_executed;
    }
}

void CommandBatch::refresh()
{
    if (!m_children.empty())
        m_children.back()->refresh();
}

}  // namespace sw

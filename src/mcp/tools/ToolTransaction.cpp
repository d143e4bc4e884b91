#include "mcp/tools/ToolTransaction.h"

#include "commands/history/CommandHistory.h"
#include "mcp/tools/ToolServices.h"

namespace swmcp {

ToolTransaction::~ToolTransaction()
{
    try {
        Rollback();
    } catch (...) {
        // A rollback whose undo throws keeps the transaction; the failure
        // the caller already reports is the first one.
    }
}

bool ToolTransaction::Begin(const std::string& label)
{
    if (m_history.HasOpenTransaction())
        return true;
    m_id = MakeTransactionId();
    m_open = m_history.BeginTransaction(m_id, label);
    return m_open;
}

bool ToolTransaction::Commit()
{
    if (!m_open)
        return true;
    m_open = false;
    if (m_history.CommitTransaction(m_id))
        return true;
    m_history.RollbackTransaction(m_id);
    return false;
}

void ToolTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_history.RollbackTransaction(m_id);
}

}  // namespace swmcp

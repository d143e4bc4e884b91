// A named transaction of the window's history that a handler opens: closed
// on every way out of the handler, committed on the normal path and rolled
// back otherwise, so that a throwing command never leaves it open for later
// edits to fall into.
#pragma once

#include <string>

#include "editor/controllers/selection/SelectionEditController.h"

namespace sw {

class TransactionScope {
public:
    TransactionScope(SelectionEditHost& host, std::string name) : m_host(host), m_name(std::move(name)) {}
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    ~TransactionScope()
    {
        if (!m_open)
            return;
        try {
            m_host.RollbackTransaction(m_name);
        } catch (...) {
            // A rollback whose undo fails keeps the transaction; the first
            // failure is the one the caller hears of.
        }
    }
    bool Begin(const std::string& label) { return m_open = m_host.BeginTransaction(m_name, label); }
    bool IsOpen() const { return m_open; }
    // True when the commands became one step; a failed commit is rolled back.
    bool Commit()
    {
        if (!m_open)
            return true;
        m_open = false;
        if (m_host.CommitTransaction(m_name))
            return true;
        m_host.RollbackTransaction(m_name);
        return false;
    }
    void Rollback()
    {
        if (m_open)
            m_host.RollbackTransaction(m_name);
        m_open = false;
    }

private:
    SelectionEditHost& m_host;
    std::string m_name;
    bool m_open = false;
};

}  // namespace sw

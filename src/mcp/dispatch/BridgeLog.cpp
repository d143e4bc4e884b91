#include "mcp/dispatch/BridgeLog.h"

#include <cstdio>

#include <wx/log.h>
#include <wx/thread.h>

namespace swmcp {

namespace {

thread_local int t_depth = 0;

}  // namespace

BridgeLogScope::BridgeLogScope()
{
    if (t_depth++ > 0)
        return;
    m_mainThread = wxThread::IsMain();
    m_installed = new wxLogStderr(stderr);
    // The window's thread has the process's target; another thread has one
    // of its own, without which its records wait for the window's thread
    // and reach whatever target that holds then.
    m_previous = m_mainThread ? wxLog::SetActiveTarget(m_installed) : wxLog::SetThreadActiveTarget(m_installed);
}

BridgeLogScope::~BridgeLogScope()
{
    if (--t_depth > 0 || !m_installed)
        return;
    if (m_mainThread)
        wxLog::SetActiveTarget(m_previous);
    else
        wxLog::SetThreadActiveTarget(m_previous);
    delete m_installed;
}

}  // namespace swmcp

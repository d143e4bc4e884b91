/*
 * Starts the bridge's server and turns its outcome into at most one status bar notice, while the
 * return value tells only whether it listens.
 */
#include "mcp/tools/BridgeStart.h"

#include <wx/intl.h>
#include <wx/statusbr.h>

#include "editor/frame/MainFrame.h"
#include "mcp/server/McpTcpServer.h"

namespace swmcp {

bool StartBridgeForWindow(McpTcpServer& server, sw::MainFrame* frame, int port)
{
    wxString warning;
    const bool listening = server.Start(port, &warning);
    wxString notice;
    if (!listening)
        notice = wxString::Format(_("MCP unavailable (127.0.0.1:%d). See the MCP runtime log."), port);
    else if (!warning.empty())
        notice = wxString::Format(_("MCP discovery unavailable (127.0.0.1:%d); direct connections may still work."),
                                  port);
    if (frame && !notice.empty()) {
        frame->CallAfter([frame, notice] {
            // The bar is looked up when the posted event runs, and a window without one shows
            // nothing.
            if (wxStatusBar* bar = frame->GetStatusBar())
                bar->SetStatusText(notice, 0);
        });
    }
    return listening;
}

}  // namespace swmcp

// Starting the automation bridge for the main window: the server listens on
// the requested port (or once more on one the system chooses), and the
// window's status bar says when it could not listen or could not publish
// its discovery record.
#pragma once

namespace sw {
class MainFrame;
}

namespace swmcp {

class McpTcpServer;

// Starts `server` on `port`; when it fails, field 0 of the window's status
// bar gets "MCP unavailable (127.0.0.1:<port>). See the MCP runtime log.",
// and when it listens with a warning "MCP discovery unavailable
// (127.0.0.1:<port>); direct connections may still work." (posted, so the
// text lands after the events already queued). Returns whether it listens.
bool StartBridgeForWindow(McpTcpServer& server, sw::MainFrame* frame, int port);

}  // namespace swmcp

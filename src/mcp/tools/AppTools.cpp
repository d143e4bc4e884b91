// app_ping, app_getInfo, app_getCapabilities, app_get_workspace and
// app_set_workspace.
#include <wx/string.h>

#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "mcp/tools/WindowTools.h"

namespace swmcp {

namespace {

// Answers with the same two words that app_set_workspace accepts, so a client can send a reported
// workspace back unchanged.
std::string CurrentWorkspaceName(sw::MainFrame& frame)
{
    return frame.Workspaces().IsExplorerShown() ? "explorer" : "editor";
}

// Without an environment or a server the record is a JSON null, so app_ping still answers "pong"
// and carries "bridge": null.
nlohmann::json BridgeRecord(const ToolCall& call)
{
    return call.environment && call.environment->server ? call.environment->server->GetStatus() : nlohmann::json();
}

}  // namespace

// The handlers capture nothing: whatever they need comes from the call they are given, so the rows
// can outlive this function.
void AddAppTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"app_ping", [](ToolCall& call) {
                        call.Succeed("pong", {{"ok", true}, {"message", "pong"}, {"bridge", BridgeRecord(call)}});
                    }});
    rows.push_back({"app_getInfo", [](ToolCall& call) {
                        AppInfoFacts facts;
                        // Members not filled in below keep the defaults of AppInfoFacts, so the
                        // tool also answers when there is no environment or no server.
                        if (call.environment) {
                            facts.appName = call.environment->appName;
                            facts.sidecarRunning = call.environment->sidecarRunning;
                            if (call.environment->server)
                                facts.port = call.environment->server->GetPort();
                        }
                        facts.bridgeRecord = BridgeRecord(call);
                        call.Succeed("App info retrieved.", MakeAppInfoJson(call.frame, facts));
                    }});
    rows.push_back({"app_getCapabilities", [](ToolCall& call) {
                        call.Succeed("Capabilities retrieved.", MakeWindowCapabilitiesJson(call.frame));
                    }});
    rows.push_back({"app_get_workspace", [](ToolCall& call) {
                        call.Succeed("Workspace retrieved.", {{"workspace", CurrentWorkspaceName(*call.frame)}});
                    }});
    rows.push_back({"app_set_workspace", [](ToolCall& call) {
                        const bool editor = IsStringArgument(call.arguments, "workspace", "editor");
                        const bool explorer = IsStringArgument(call.arguments, "workspace", "explorer");
                        // Past this check one of the two words was given, so `explorer` alone
                        // tells the controller which way to switch: false means the editor.
                        if (!editor && !explorer) {
                            call.Reject(kJsonRpcInvalidParams, "invalid_workspace",
                                        "workspace must be editor or explorer.");
                            return;
                        }
                        wxString error;
                        // The controller may refuse the switch; its sentence then goes to the
                        // client under "lifecycle_guard", and no workspace is reported.
                        if (!call.frame->Explorer().SetWorkspaceFromMcp(explorer, &error)) {
                            call.Reject(kJsonRpcRefused, "lifecycle_guard", ToUtf8String(error));
                            return;
                        }
                        // Read from the window again instead of echoing the argument, so the
                        // answer names what is shown after the change.
                        call.Succeed("Workspace changed.", {{"workspace", CurrentWorkspaceName(*call.frame)}});
                    }});
}

}  // namespace swmcp

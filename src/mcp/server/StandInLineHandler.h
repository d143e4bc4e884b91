// The line handler of a build without the tool bodies: it proves the editor
// with app_ping and answers every other request plainly, so a client can tell
// an absent tool from a misspelt one.
#pragma once

#include "mcp/server/McpTcpServer.h"

namespace swmcp {

class StandInLineHandler : public McpLineHandler {
public:
    void HandleRequest(McpTcpServer& server, wxSocketBase* client, ReadRequest& request) override;
};

// The reply to one request line, as the stand-in gives it.
nlohmann::json AnswerStandInRequest(const nlohmann::json& bridgeStatus, const std::string& line);
nlohmann::json AnswerStandInRequest(const nlohmann::json& bridgeStatus, ReadRequest& request);

}  // namespace swmcp

// The editor's answer to one request line of the automation bridge: the
// envelope checks, the application-state guards, one table of the 175 tool
// names with their handlers, exceptions turned into replies, the batch
// tools' refusal members, and the serialised reply queued on the same
// connection.
//
// Callers may rely on:
// - every line gets exactly one reply, whatever a tool throws; a tool that
//   defers its reply gets it sent when its finish has run, and its
//   client's next line waits until then;
// - the table holds each catalogue name once, with its tool, and no other
//   name;
// - ArgumentRangeError is answered with -32602, AmbiguousElementId with the
//   "ambiguous_element_id" rejection, any other exception with -32000 and
//   its text;
// - a reply is always valid UTF-8: text that is not (a file name from disk)
//   is written with replacement characters.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ToolCall.h"

namespace sw {
class MainFrame;
}

namespace swmcp {

class ToolDispatcher : public McpLineHandler {
public:
    // Null while no main window exists (before it is made, after it went).
    using FrameSource = std::function<sw::MainFrame*()>;

    ToolDispatcher(FrameSource frame, ToolEnvironment environment);

    void HandleRequest(McpTcpServer& server, wxSocketBase* client, ReadRequest& request) override;
    // The reply to one line or request, not yet serialised (its id is
    // written as the request's idText).
    nlohmann::json Answer(const std::string& line);
    nlohmann::json Answer(ReadRequest& request);

    void SetServer(McpTcpServer* server) { m_environment.server = server; }
    void SetSidecarRunning(bool running) { m_environment.sidecarRunning = running; }

    // The table in dispatch order.
    const std::vector<ToolRow>& Rows() const { return m_rows; }
    // Whether the named row answers with the not-available stand-in.
    // Tests put a handler of their own in place of a row's (the name must
    // be a row already).
    bool ReplaceHandlerForTesting(const std::string& name, ToolHandler handler);
    // Replies whose text would pass this many bytes are written off the
    // window's thread (64 KiB unless a test sets it).
    void SetReplyBytesWrittenOnWindowForTesting(std::size_t bytes) { m_replyBytesOnWindow = bytes; }

private:
    // With `later`, a call whose body deferred its reply is left there and
    // the reply is null; without, its work and finish run at once.
    nlohmann::json Answer(ReadRequest& request, std::unique_ptr<ToolCall>* later);
    nlohmann::json Dispatch(const nlohmann::json& id, const std::string& name, nlohmann::json& arguments,
                            const PackedIntegerArray* packed, sw::MainFrame* frame, std::unique_ptr<ToolCall>* later);
    // The reply of a deferred call whose work is done (or threw `failure`),
    // on the window's thread.
    nlohmann::json FinishDeferred(ToolCall& call, const std::exception_ptr& failure);
    // Queues the reply (as the held turn's answer when `held`); a large one
    // is written off the window's thread and answered once it is.
    void SendReply(McpTcpServer& server, wxSocketBase* client, const McpTcpServer::HeldTurn* held,
                   nlohmann::json reply, std::string idText);

    FrameSource m_frame;
    ToolEnvironment m_environment;
    std::vector<ToolRow> m_rows;
    std::unordered_map<std::string, std::size_t> m_index;
    std::size_t m_replyBytesOnWindow;
};

// The lifecycle guard's question: an interactive open, Save All or another
// document prompt runs, the window is disabled, or a modal dialog shows.
bool IsAwaitingInteractiveChoice(sw::MainFrame& frame);

// Step 13 for the batch tools: the listed refusal categories gain
// can_apply and no_op false and, for an apply, the empty apply outcome.
void AddBatchRefusalMembers(const std::string& name, const nlohmann::json& arguments, nlohmann::json& reply);

}  // namespace swmcp

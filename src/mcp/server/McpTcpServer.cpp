#include "mcp/server/McpTcpServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <vector>

#include <wx/app.h>
#include <wx/sckaddr.h>

#include "common/runtime/BridgeDiscovery.h"
#include "common/runtime/BridgeRuntime.h"
#include "common/runtime/BridgeStatusRecord.h"
#include "common/runtime/RuntimeFiles.h"
#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"

namespace swmcp {

namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 30;
constexpr std::size_t kReadChunk = 4096;
// Bytes read from one client in one turn.
constexpr std::size_t kReadBudget = 1024u * 1024u;
// After refusing an over-long line the rest of the peer's send is read and
// dropped (closing with unread bytes would reset the connection and lose the
// refusal), up to this much.
constexpr std::size_t kRefusalDrainLimit = 16u * 1024u * 1024u;

std::string Compact(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string VersionText()
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%02d", kVersionMajor, kVersionMinor);
    return text;
}

// The attempt record of a listener that could not be made on `port`.
nlohmann::json MakeAttemptRecord(int port, int observed)
{
    nlohmann::json attempt{
        {"stage", "bind/listen"},
        {"code", observed},
        {"source", "errno"},
        {"attemptedPort", port},
    };
    const std::string observedText = observed != 0 ? swplatform::ErrnoText(observed) : "Native error code unavailable.";
    attempt["message"] = "Observed after wxSocketServer startup: " + observedText;
    if (observed == 0 && port > 0) {
        // The toolkit did not leave its errno behind: a bind of our own says
        // what the port does now.
        const nlohmann::json probe = sw::RunDiagnosticBindProbe(port);
        attempt["wxObservedNativeCode"] = 0;
        attempt["diagnosticProbe"] = probe;
        const std::string probeMessage = probe.value("message", std::string());
        if (probe.value("stage", std::string()) == "bind" && probe.value("code", 0) != 0) {
            attempt["code"] = probe.value("code", 0);
            attempt["nativeErrorSource"] = "diagnostic-bind-probe";
            attempt["message"] = "The original wx native code was unavailable. A fresh diagnostic bind to 127.0.0.1:" +
                                 std::to_string(port) + " failed: " + probeMessage +
                                 " This is the diagnostic attempt's error, not the original wx bind/listen error.";
        } else if (!probe.value("succeeded", false)) {
            attempt["message"] =
                "The original wx native code was unavailable. The fresh diagnostic attempt did not establish a bind "
                "result: " +
                probeMessage;
        } else {
            attempt["message"] =
                "The original wx native code was unavailable. A fresh diagnostic bind succeeded and was closed "
                "without listening; the normal fallback will still be attempted.";
        }
    }
    std::string message = attempt["message"].get<std::string>();
    if (message.size() > sw::kBridgeErrorMessageLimit)
        message.resize(sw::kBridgeErrorMessageLimit);
    attempt["message"] = message;
    return attempt;
}

}  // namespace

void McpPlanSlots::Clear()
{
    for (auto& plan : inPlacePlans)
        plan.reset();
    strokesPlanUsesCurrentColor = false;
    exportIconsPlan.reset();
    iconVersionsPlan.reset();
    overlayPlan.reset();
    for (auto& plan : transformPlans)
        plan.reset();
    for (auto& plan : transformExportPlans)
        plan.reset();
}

McpTcpServer::McpTcpServer(McpLineHandler* handler) : m_handler(handler)
{
    m_status = {
        {"schemaVersion", 1},
        {"protocol", "shapewright-mcp-bridge"},
        {"pid", static_cast<std::int64_t>(swplatform::CurrentProcessId())},
        {"instanceId", ""},
        {"requestedPort", 0},
        {"actualPort", 0},
        {"state", "not-started"},
        {"version", VersionText()},
        {"bindError", nullptr},
    };
    Bind(wxEVT_SOCKET, &McpTcpServer::OnServerEvent, this, kListenerId);
    Bind(wxEVT_SOCKET, &McpTcpServer::OnSocketEvent, this, kClientId);
    // Requests run from the application's idle events: the toolkit sends
    // them only once input and painting are done, and a handler that asks
    // for more gets them again after the loop looked for new events.
    if (wxAppConsole* app = wxAppConsole::GetInstance()) {
        app->Bind(wxEVT_IDLE, &McpTcpServer::OnIdle, this);
        m_idleBound = true;
    }
}

McpTcpServer::~McpTcpServer()
{
    Stop();
    if (m_idleBound)
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->Unbind(wxEVT_IDLE, &McpTcpServer::OnIdle, this);
}

void McpTcpServer::Log(const std::string& line) { sw::AppendBridgeLog(m_status, line); }

bool McpTcpServer::Start(int requestedPort, wxString* warning)
{
    Stop();
    if (warning)
        warning->clear();
    try {
        return StartListening(requestedPort, warning);
    } catch (const std::exception& error) {
        return RecordStartupFailure(std::string("MCP startup failed: ") + error.what(), warning);
    }
}

bool McpTcpServer::StartListening(int requestedPort, wxString* warning)
{
    m_status["requestedPort"] = requestedPort;
    m_status["actualPort"] = 0;
    m_status["state"] = "not-started";
    m_status["bindError"] = nullptr;
    m_status["bindAttempts"] = nlohmann::json::array();
    m_status["fallbackAttempted"] = false;
    m_status.erase("discoveryWarning");
    m_status.erase("startupError");
    m_status["instanceId"] = sw::NewRuntimeInstanceId();
    if (requestedPort < 1 || requestedPort > 65535)
        return RecordStartupFailure("The requested MCP port is outside 1–65535.", warning);
    if (!m_failNextStart.empty()) {
        std::string message;
        message.swap(m_failNextStart);
        return RecordStartupFailure(message, warning);
    }
    Log("MCP bridge starting on requested endpoint 127.0.0.1:" + std::to_string(requestedPort));
    // Editors that were killed left their records behind; readers skip them,
    // and the first editor to start again clears them.
    if (const std::size_t cleared = sw::ClearStaleBridgeRecords())
        Log("MCP removed " + std::to_string(cleared) + " discovery record(s) of editors that no longer run.");
    for (const int attemptPort : {requestedPort, 0}) {
        if (attemptPort == 0) {
            m_status["fallbackAttempted"] = true;
            Log("MCP requested endpoint 127.0.0.1:" + std::to_string(requestedPort) +
                " is unavailable; attempting one OS-selected IPv4 loopback fallback on 127.0.0.1:0.");
        }
        wxIPV4address address;
        if (!address.Hostname(wxS("127.0.0.1")) || !address.Service(static_cast<unsigned short>(attemptPort)) ||
            address.IPAddress() != wxS("127.0.0.1"))
            return RecordStartupFailure("Unable to initialize the numeric IPv4 loopback MCP endpoint.", warning);
        errno = 0;
        // Address reuse lets a restart take a port whose last connections
        // wait in TIME_WAIT; Linux still refuses a port another socket
        // listens on.
        auto listener = std::make_unique<wxSocketServer>(address, wxSOCKET_REUSEADDR);
        const int observed = errno;
        if (listener->IsOk()) {
            wxIPV4address local;
            if (!listener->GetLocal(local) || local.IPAddress() != wxS("127.0.0.1") || local.Service() == 0 ||
                (attemptPort != 0 && local.Service() != attemptPort))
                return RecordStartupFailure("The MCP listener did not report the expected IPv4 loopback endpoint.",
                                            warning);
            const int localPort = local.Service();
            m_status["actualPort"] = localPort;
            m_status["state"] = attemptPort == requestedPort ? "listening-configured" : "listening-fallback";
            std::string publishError;
            if (!sw::PublishBridgeRecord(m_status, publishError)) {
                m_status["discoveryWarning"] = publishError;
                if (attemptPort == 0) {
                    listener.reset();
                    return RecordStartupFailure("The MCP fallback endpoint could not be published: " + publishError,
                                                warning);
                }
                if (warning)
                    *warning = wxString::FromUTF8("MCP automatic discovery is unavailable: " + publishError);
                Log("MCP direct endpoint remains available; discovery publication failed: " + publishError);
            }
            m_listener = std::move(listener);
            m_port = localPort;
            m_listener->SetEventHandler(*this, kListenerId);
            m_listener->SetNotify(wxSOCKET_CONNECTION_FLAG);
            m_listener->Notify(true);
            Log("MCP bridge listening: " + Compact(m_status));
            return true;
        }
        const nlohmann::json attempt = MakeAttemptRecord(attemptPort, observed);
        m_status["bindError"] = attempt;
        m_status["bindAttempts"].push_back(attempt);
        Log("MCP bind/listen failed for 127.0.0.1:" + std::to_string(attemptPort) + " " + Compact(attempt));
    }
    return RecordStartupFailure("MCP could not listen on 127.0.0.1:" + std::to_string(requestedPort) +
                                    " or on an automatic fallback port. See the MCP runtime log for bind/listen details.",
                                warning);
}

bool McpTcpServer::RecordStartupFailure(const std::string& message, wxString* warning)
{
    if (m_listener) {
        m_listener->Notify(false);
        m_listener->Close();
        m_listener.reset();
    }
    m_port = 0;
    m_status["actualPort"] = 0;
    m_status["state"] = "failed";
    m_status["startupError"] = message;
    std::string publishError;
    if (!sw::PublishBridgeRecord(m_status, publishError))
        m_status["discoveryWarning"] = publishError;
    Log("MCP bridge startup failed: " + message + " status=" + Compact(m_status));
    if (warning)
        *warning = wxString::FromUTF8(message);
    return false;
}

void McpTcpServer::Stop()
{
    m_plans.Clear();
    for (auto& [client, state] : m_clients) {
        client->Notify(false);
        client->Destroy();
    }
    m_clients.clear();
    m_pendingOutputs.clear();
    m_turns.clear();
    if (m_listener) {
        m_listener->Notify(false);
        m_listener->Close();
        m_listener.reset();
    }
    m_port = 0;
    const auto instance = m_status.find("instanceId");
    if (instance != m_status.end() && instance->is_string() && !instance->get_ref<const std::string&>().empty()) {
        Log("MCP bridge stopped: " + Compact(m_status));
        sw::RemoveBridgeRecord(m_status);
    }
    m_status["actualPort"] = 0;
    m_status["state"] = "not-started";
    m_status["instanceId"] = "";
}

void McpTcpServer::OnServerEvent(wxSocketEvent& event)
{
    if (!m_listener || event.GetSocket() != m_listener.get() || event.GetSocketEvent() != wxSOCKET_CONNECTION)
        return;
    while (wxSocketBase* client = m_listener->Accept(false)) {
        // Another user's process (or one whose owner cannot be told) and
        // connections past the limit are closed before anything is read.
        const auto owner = swplatform::LoopbackPeerOwner(static_cast<int>(client->GetSocket()));
        if (!owner || *owner != swplatform::EffectiveUserId() || m_clients.size() >= kMaxBridgeClients) {
            client->Notify(false);
            client->Destroy();
            continue;
        }
        client->SetEventHandler(*this, kClientId);
        client->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
        client->SetFlags(wxSOCKET_NOWAIT);
        client->Notify(true);
        m_clients[client].serial = ++m_clientSerial;
    }
}

void McpTcpServer::OnSocketEvent(wxSocketEvent& event)
{
    wxSocketBase* client = event.GetSocket();
    if (!client)
        return;
    switch (event.GetSocketEvent()) {
    case wxSOCKET_LOST:
        CloseClient(client);
        break;
    case wxSOCKET_OUTPUT:
        FlushResponses(client);
        break;
    case wxSOCKET_INPUT: {
        const auto it = m_clients.find(client);
        if (it == m_clients.end())
            break;
        // The rest of a refused line is dropped at once; everything else
        // waits for the client's turn.
        if (it->second.closeAfterWrite)
            DrainRefused(client);
        else
            Enqueue(client);
        break;
    }
    default:
        break;
    }
}

void McpTcpServer::ReadAvailable(wxSocketBase* client)
{
    char chunk[kReadChunk];
    std::size_t budget = kReadBudget;
    for (;;) {
        auto it = m_clients.find(client);
        if (it == m_clients.end())
            return;
        it->second.moreInput = false;
        if (!it->second.input.WantsInput()) {
            it->second.readStopped = true;
            return;
        }
        it->second.readStopped = false;
        if (budget < sizeof(chunk)) {
            // One turn reads a bounded amount; the rest waits for the next.
            it->second.moreInput = true;
            return;
        }
        budget -= sizeof(chunk);
        client->Read(chunk, sizeof(chunk));
        const std::size_t got = client->LastReadCount();
        if (got == 0) {
            // The toolkit reports no loss for an end it read itself.
            if (client->IsClosed())
                it->second.peerEnded = true;
            return;
        }
        it->second.input.Append(chunk, got);
    }
}

void McpTcpServer::DrainRefused(wxSocketBase* client)
{
    char chunk[kReadChunk];
    for (;;) {
        auto it = m_clients.find(client);
        if (it == m_clients.end())
            return;
        client->Read(chunk, sizeof(chunk));
        const std::size_t got = client->LastReadCount();
        if (got == 0) {
            if (client->IsClosed()) {
                it->second.peerEnded = true;
                CloseWhenDone(client);
            }
            return;
        }
        it->second.drained += got;
        if (it->second.drained > kRefusalDrainLimit) {
            CloseClient(client);
            return;
        }
    }
}

bool McpTcpServer::OutputFull(wxSocketBase* client) const
{
    const auto output = m_pendingOutputs.find(client);
    return output != m_pendingOutputs.end() &&
           output->second.bytes.size() - output->second.written >= kMaxUnreadReplyBytes;
}

void McpTcpServer::ServeClient(wxSocketBase* client)
{
    auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    if (it->second.closeAfterWrite) {
        DrainRefused(client);
        return;
    }
    if (it->second.handling) {
        it->second.turnWaited = true;
        return;
    }
    if (OutputFull(client)) {
        // Nothing more is read or answered until the client reads; the
        // flush puts it back in turn.
        it->second.parked = true;
        return;
    }
    ReadAvailable(client);
    it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    std::string line;
    switch (it->second.input.TakeLine(line)) {
    case RequestLineBuffer::Result::NeedMore:
        if (it->second.moreInput)
            Enqueue(client);
        else
            CloseWhenDone(client);
        return;
    case RequestLineBuffer::Result::TooLong:
        it->second.closeAfterWrite = true;
        it->second.input = RequestLineBuffer();
        QueueResponse(client, SerializeReply(MakeJsonRpcError(nullptr, kJsonRpcInvalidRequest,
                                                              "Request line exceeds the 64 MiB limit.")));
        DrainRefused(client);
        return;
    case RequestLineBuffer::Result::Line:
        break;
    }
    if (!it->second.admitted) {
        // A browser page can reach the loopback port too; its HTTP request
        // is not JSON and gets nothing back.
        // Measured first: a deep line is never built, only looked at.
        const BoundedJson first = ParseBoundedJson(line);
        const bool isObject = first.status == BoundedJsonStatus::Parsed ? first.value.is_object()
                                                                         : first.status == BoundedJsonStatus::TooDeep &&
                                                                               first.envelope.isObject;
        if (!isObject) {
            CloseClient(client);
            return;
        }
        it->second.admitted = true;
    }
    // A tool that shows a dialog turns the event loop inside the handler;
    // the client's next line waits until this one is answered.
    it->second.handling = true;
    ++m_handlingDepth;
    if (m_handler)
        m_handler->HandleLine(*this, client, line);
    --m_handlingDepth;
    it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    it->second.handling = false;
    const bool turnWaited = it->second.turnWaited;
    it->second.turnWaited = false;
    if (turnWaited || it->second.input.HasLine() || it->second.readStopped || it->second.moreInput)
        Enqueue(client);
    else
        CloseWhenDone(client);
}

void McpTcpServer::CloseWhenDone(wxSocketBase* client)
{
    // A peer that ended its side still gets the replies to what it sent.
    const auto it = m_clients.find(client);
    if (it == m_clients.end() || !it->second.peerEnded || it->second.input.HasLine() ||
        m_pendingOutputs.count(client) != 0)
        return;
    CloseClient(client);
}

void McpTcpServer::Enqueue(wxSocketBase* client)
{
    auto it = m_clients.find(client);
    if (it == m_clients.end() || it->second.queued)
        return;
    it->second.queued = true;
    it->second.parked = false;
    m_turns.emplace_back(client, it->second.serial);
    // Inside a handler that turns the event loop (a tool's dialog) the
    // idle events belong to that loop and may not come here; a posted call
    // serves the others' turns meanwhile.
    if (m_idleBound && m_handlingDepth == 0) {
        wxWakeUpIdle();
        return;
    }
    PostTurnCall();
}

void McpTcpServer::PostTurnCall()
{
    // Without an application object there are no idle events: one posted
    // call per turn.
    if (m_turnPosted)
        return;
    m_turnPosted = true;
    CallAfter([this] {
        m_turnPosted = false;
        RunTurn();
        if (!m_turns.empty())
            PostTurnCall();
    });
}

void McpTcpServer::RunTurn()
{
    while (!m_turns.empty()) {
        const auto [client, serial] = m_turns.front();
        m_turns.pop_front();
        auto it = m_clients.find(client);
        if (it == m_clients.end() || it->second.serial != serial)
            continue;
        it->second.queued = false;
        ServeClient(client);
        return;
    }
}

void McpTcpServer::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    RunTurn();
    if (!m_turns.empty())
        event.RequestMore();
}

void McpTcpServer::CloseClient(wxSocketBase* client)
{
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    m_pendingOutputs.erase(client);
    m_clients.erase(it);
    client->Notify(false);
    client->Destroy();
}

void McpTcpServer::QueueResponse(wxSocketBase* client, const std::string& reply)
{
    if (!client || m_clients.find(client) == m_clients.end())
        return;
    auto found = m_pendingOutputs.find(client);
    if (found == m_pendingOutputs.end()) {
        found = m_pendingOutputs.emplace(client, PendingOutput{}).first;
        found->second.sequence = ++m_outputSequence;
    }
    PendingOutput& output = found->second;
    // A client that asks and never reads cannot hold more than the limit
    // and one reply: at the limit its lines wait (ServeClient).
    if (output.written > 0 && output.written >= output.bytes.size() / 2) {
        output.bytes.erase(0, output.written);
        output.written = 0;
    }
    output.bytes += reply;
    output.bytes += '\n';
    client->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_OUTPUT_FLAG | wxSOCKET_LOST_FLAG);
    FlushResponses(client);
}

void McpTcpServer::FlushResponses(wxSocketBase* client)
{
    if (!client || m_clients.find(client) == m_clients.end())
        return;
    auto found = m_pendingOutputs.find(client);
    if (found == m_pendingOutputs.end())
        return;
    PendingOutput& output = found->second;
    std::size_t thisCall = 0;
    while (output.written < output.bytes.size() && thisCall < kFlushBudget) {
        const std::size_t offer =
            std::min({kWritePiece, static_cast<std::size_t>(output.bytes.size() - output.written), kFlushBudget - thisCall});
        client->Write(output.bytes.data() + output.written, static_cast<wxUint32>(offer));
        const std::size_t accepted = client->LastWriteCount();
        if ((client->Error() && client->LastError() != wxSOCKET_WOULDBLOCK) || accepted > offer) {
            CloseClient(client);
            return;
        }
        output.written += accepted;
        thisCall += accepted;
        if (accepted == 0)
            break;
    }
    if (output.written >= output.bytes.size()) {
        m_pendingOutputs.erase(found);
        if (const auto state = m_clients.find(client); state != m_clients.end() && state->second.parked)
            Enqueue(client);
        const auto state = m_clients.find(client);
        if (state != m_clients.end() && state->second.closeAfterWrite) {
            // Half-close so the refusal is read before the peer sees the end;
            // the connection goes when the peer closes or sends too much.
            swplatform::ShutdownSending(static_cast<int>(client->GetSocket()));
            client->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
            CloseWhenDone(client);
            return;
        }
        client->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
        CloseWhenDone(client);
        return;
    }
    if (const auto state = m_clients.find(client);
        state != m_clients.end() && state->second.parked && !OutputFull(client))
        Enqueue(client);
    // A full socket buffer waits for the output notification; only a spent
    // budget is continued from the event queue.
    if (output.flushPosted || thisCall < kFlushBudget)
        return;
    output.flushPosted = true;
    const std::uint64_t sequence = output.sequence;
    CallAfter([this, client, sequence] {
        auto pending = m_pendingOutputs.find(client);
        if (pending == m_pendingOutputs.end() || pending->second.sequence != sequence ||
            m_clients.find(client) == m_clients.end())
            return;
        pending->second.flushPosted = false;
        FlushResponses(client);
    });
}

}  // namespace swmcp

#include "mcp/server/McpTcpServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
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
// One receive: large enough that a long line costs few calls.
constexpr std::size_t kReadChunk = 64u * 1024u;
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

// The reader threads: each takes its lines in the order given and hands
// every request back to the main thread through the event queue.
class RequestReaders {
public:
    struct Result {
        wxSocketBase* client = nullptr;
        std::uint64_t serial = 0;
        ReadRequest request;
    };

    RequestReaders(McpTcpServer& server, const McpLineHandler* handler) : m_server(server), m_handler(handler)
    {
        // Tests hold each long line's request until they write a byte to
        // this pipe, to look at the window while a line is in the bridge's
        // hands.
        if (const char* gate = std::getenv("SHAPEWRIGHT_MCP_TEST_READ_GATE"))
            m_gatePath = gate;
        for (Lane& lane : m_lanes)
            lane.thread = std::thread([this, &lane] { Run(lane); });
    }

    ~RequestReaders()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        for (Lane& lane : m_lanes)
            lane.wake.notify_all();
        for (Lane& lane : m_lanes)
            lane.thread.join();
        if (m_gate >= 0)
            ::close(m_gate);
    }

    void Submit(wxSocketBase* client, std::uint64_t serial, std::string line)
    {
        Lane& lane = m_lanes[line.size() > kSmallLine ? 1 : 0];
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            lane.jobs.push_back({client, serial, std::move(line)});
        }
        lane.wake.notify_one();
    }

    std::vector<Result> TakeResults()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_posted = false;
        return std::exchange(m_results, {});
    }

private:
    struct Job {
        wxSocketBase* client;
        std::uint64_t serial;
        std::string line;
    };
    struct Lane {
        std::deque<Job> jobs;
        std::condition_variable wake;
        std::thread thread;
    };

    void Run(Lane& lane)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                lane.wake.wait(lock, [&] { return m_stopping || !lane.jobs.empty(); });
                if (m_stopping)
                    return;
                job = std::move(lane.jobs.front());
                lane.jobs.pop_front();
            }
            const bool gated = job.line.size() > kSmallLine && !m_gatePath.empty();
            Result result{job.client, job.serial, ReadRequest()};
            try {
                result.request = m_handler ? m_handler->ReadLine(std::move(job.line)) : ReadRequestLine(job.line);
            } catch (const std::exception&) {
                // Out of memory, say: the line gets the reply of one that
                // does not parse.
                result.request = ReadRequest();
                result.request.error = "The request could not be read.";
            }
            job.line = std::string();
            if (gated)
                WaitAtGate();
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            m_results.push_back(std::move(result));
            if (!m_posted) {
                m_posted = true;
                m_server.CallAfter([server = &m_server] { server->CollectRead(); });
            }
        }
    }

    void WaitAtGate()
    {
        if (m_gate < 0)
            m_gate = ::open(m_gatePath.c_str(), O_RDONLY | O_CLOEXEC);
        char byte = 0;
        if (m_gate >= 0 && ::read(m_gate, &byte, 1) <= 0) {
            ::close(m_gate);
            m_gate = -1;
            m_gatePath.clear();
        }
    }

    McpTcpServer& m_server;
    const McpLineHandler* m_handler;
    std::mutex m_mutex;
    std::array<Lane, 2> m_lanes;
    std::vector<Result> m_results;
    bool m_posted = false;
    bool m_stopping = false;
    std::string m_gatePath;
    int m_gate = -1;
};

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

McpTcpServer::McpTcpServer(McpLineHandler* handler)
    : m_handler(handler), m_readers(std::make_unique<RequestReaders>(*this, handler))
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
    m_pump.SetOwner(this);
    Bind(wxEVT_TIMER, &McpTcpServer::OnPump, this, m_pump.GetId());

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
            // The toolkit listens with a backlog of five.
            if (!swplatform::WidenListenBacklog(static_cast<int>(listener->GetSocket())))
                Log("MCP listener keeps the toolkit's connection backlog: " + swplatform::ErrnoText(errno));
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
    m_pump.Stop();
    JoinOffThread();
    m_plans.Clear();
    for (auto& [client, state] : m_clients) {
        ForgetClient(state);
        client->Destroy();
    }
    m_clients.clear();
    m_pendingOutputs.clear();
    m_turns.clear();
    m_slotWaiters.clear();
    m_slotsTaken = 0;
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

// The loop's calls about one client's descriptor, handed to the server.
class ClientWatch : public wxEventLoopSourceHandler {
public:
    ClientWatch(McpTcpServer& server, wxSocketBase* client) : m_server(server), m_client(client) {}
    void OnReadWaiting() override { m_server.OnClientReady(m_client, false); }
    void OnWriteWaiting() override { m_server.OnClientReady(m_client, true); }
    void OnExceptionWaiting() override { m_server.OnClientReady(m_client, false); }
    // A closed client's watch may still be in the middle of a call.
    void Retire() { m_client = nullptr; }

private:
    McpTcpServer& m_server;
    wxSocketBase* m_client;
};

void McpTcpServer::OnServerEvent(wxSocketEvent& event)
{
    if (!m_listener || event.GetSocket() != m_listener.get() || event.GetSocketEvent() != wxSOCKET_CONNECTION)
        return;
    while (wxSocketBase* client = m_listener->Accept(false)) {
        // Another user's process (or one whose owner cannot be told) and
        // connections past the limit are closed before anything is read.
        const auto owner = swplatform::LoopbackPeerOwner(static_cast<int>(client->GetSocket()));
        // The toolkit's socket only keeps the connection: it ends our
        // sending side as soon as it sees the peer's end, which comes
        // before the last lines are read and answered when a client sends
        // and half-closes at once. The bytes go through a descriptor of
        // our own, watched by the event loop.
        const int fd = owner && *owner == swplatform::EffectiveUserId() && m_clients.size() < kMaxBridgeClients
                           ? swplatform::DuplicateDescriptor(static_cast<int>(client->GetSocket()))
                           : -1;
        client->Notify(false);
        if (fd < 0) {
            client->Destroy();
            continue;
        }
        Client& state = m_clients[client];
        state.serial = ++m_clientSerial;
        state.fd = fd;
        state.watch = std::make_unique<ClientWatch>(*this, client);
        state.wantInput = true;
        UpdateWatch(state);
    }
}

void McpTcpServer::UpdateWatch(Client& state)
{
    const int flags = (state.wantInput ? wxEVENT_SOURCE_INPUT : 0) | (state.wantOutput ? wxEVENT_SOURCE_OUTPUT : 0);
    if (flags == state.watching)
        return;
    state.source.reset();
    state.watching = flags;
    if (flags != 0)
        state.source.reset(wxEventLoopBase::AddSourceForFD(state.fd, state.watch.get(), flags));
}

void McpTcpServer::OnClientReady(wxSocketBase* client, bool output)
{
    const auto it = m_clients.find(client);
    if (!client || it == m_clients.end())
        return;
    if (output) {
        FlushResponses(client);
        return;
    }
    // Told once: the loop would call again while the bytes wait, so the
    // watch goes until a read finds nothing more.
    it->second.wantInput = false;
    UpdateWatch(it->second);
    // The rest of a refused line is dropped at once; everything else
    // waits for the client's turn.
    if (it->second.closeAfterWrite)
        DrainRefused(client);
    else
        Enqueue(client);
}

bool McpTcpServer::MayRead(wxSocketBase* client, Client& state)
{
    const std::size_t held = state.input.Pending() + state.lineBytes;
    if (held > kRequestLineLimit + 1)
        return false;
    if (held < kSmallRequestShare || state.hasSlot)
        return true;
    // Past its small share a client needs a slot; they go in the order
    // asked, so the clients reading long lines always finish them.
    if (m_slotsTaken < kLargeRequestSlots && m_slotWaiters.empty()) {
        state.hasSlot = true;
        ++m_slotsTaken;
        return true;
    }
    if (!state.waitsForSlot) {
        state.waitsForSlot = true;
        m_slotWaiters.emplace_back(client, state.serial);
    }
    return false;
}

void McpTcpServer::ReleaseSlot(Client& state)
{
    if (state.hasSlot && state.input.Pending() + state.lineBytes < kSmallRequestShare) {
        state.hasSlot = false;
        --m_slotsTaken;
    }
    while (m_slotsTaken < kLargeRequestSlots && !m_slotWaiters.empty()) {
        const auto [waiter, serial] = m_slotWaiters.front();
        m_slotWaiters.pop_front();
        const auto it = m_clients.find(waiter);
        if (it == m_clients.end() || it->second.serial != serial || !it->second.waitsForSlot)
            continue;
        it->second.waitsForSlot = false;
        it->second.hasSlot = true;
        ++m_slotsTaken;
        Enqueue(waiter);
    }
}

std::size_t McpTcpServer::HeldRequestBytes() const
{
    std::size_t held = 0;
    for (const auto& [client, state] : m_clients)
        held += state.input.Pending() + state.lineBytes;
    return held;
}

std::size_t McpTcpServer::ReadSome(wxSocketBase* client, Client& state, char* into, std::size_t size)
{
    const std::ptrdiff_t got = swplatform::ReceiveWaiting(state.fd, into, size);
    if (got > 0)
        return static_cast<std::size_t>(got);
    if (got == -1) {
        // Nothing waits: the loop says when more comes.
        if (!state.wantInput) {
            state.wantInput = true;
            UpdateWatch(state);
        }
    } else if (got == 0) {
        state.peerEnded = true;
    } else {
        state.failed = true;
    }
    (void)client;
    return 0;
}

void McpTcpServer::ReadAvailable(wxSocketBase* client)
{
    ReadFromSocket(client);
    m_peakHeld = std::max(m_peakHeld, HeldRequestBytes());
}

void McpTcpServer::ReadFromSocket(wxSocketBase* client)
{
    char chunk[kReadChunk];
    std::size_t budget = kReadBudget;
    for (;;) {
        auto it = m_clients.find(client);
        if (it == m_clients.end())
            return;
        it->second.moreInput = false;
        if (it->second.peerEnded || it->second.failed)
            return;
        if (!it->second.input.WantsInput() || !MayRead(client, it->second)) {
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
        const std::size_t got = ReadSome(client, it->second, chunk, sizeof(chunk));
        if (got == 0)
            return;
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
        const std::size_t got = ReadSome(client, it->second, chunk, sizeof(chunk));
        if (got == 0) {
            if (it->second.failed)
                CloseClient(client);
            else if (it->second.peerEnded)
                CloseWhenDone(client);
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
    return output != m_pendingOutputs.end() && output->second.unsent >= kMaxUnreadReplyBytes;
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
    if (it->second.ready) {
        ReadRequest request = std::move(*it->second.ready);
        it->second.ready.reset();
        if (!it->second.admitted) {
            // A browser page can reach the loopback port too; its HTTP
            // request is not JSON and gets nothing back.
            const bool isObject = (request.status == BoundedJsonStatus::Parsed ||
                                   request.status == BoundedJsonStatus::TooDeep) &&
                                  request.isObject;
            if (!isObject) {
                CloseClient(client);
                return;
            }
            it->second.admitted = true;
        }
        // A tool that shows a dialog turns the event loop inside the
        // handler; the client's next line waits until this one is answered.
        it->second.handling = true;
        ++m_handlingDepth;
        if (m_handler)
            m_handler->HandleRequest(*this, client, request);
        --m_handlingDepth;
        it = m_clients.find(client);
        if (it == m_clients.end() || it->second.held)
            return;
        it->second.handling = false;
        it->second.lineBytes = 0;
        it->second.turnWaited = false;
        ReleaseSlot(it->second);
    }
    ReadAvailable(client);
    it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    if (it->second.failed) {
        // A reset connection: nothing it sent can be answered.
        CloseClient(client);
        return;
    }
    TakeLine(client);
    it = m_clients.find(client);
    if (it == m_clients.end() || it->second.closeAfterWrite)
        return;
    ReleaseSlot(it->second);
    // A client whose line is at a reader comes back when its request does.
    if (it->second.moreInput || (!it->second.reading && it->second.input.HasLine()))
        Enqueue(client);
    else
        CloseWhenDone(client);
}

void McpTcpServer::TakeLine(wxSocketBase* client)
{
    auto it = m_clients.find(client);
    if (it == m_clients.end() || it->second.reading || it->second.ready)
        return;
    std::string line;
    switch (it->second.input.TakeLine(line)) {
    case RequestLineBuffer::Result::NeedMore:
        return;
    case RequestLineBuffer::Result::TooLong:
        it->second.closeAfterWrite = true;
        it->second.input = RequestLineBuffer();
        ReleaseSlot(it->second);
        QueueResponse(client, SerializeReply(MakeJsonRpcError(nullptr, kJsonRpcInvalidRequest,
                                                              "Request line exceeds the 64 MiB limit.")));
        DrainRefused(client);
        return;
    case RequestLineBuffer::Result::Line:
        break;
    }
    // The line's bytes count as held until its request is answered.
    it->second.reading = true;
    it->second.lineBytes = line.size();
    m_readers->Submit(client, it->second.serial, std::move(line));
    ArmPump();
}

void McpTcpServer::CollectRead()
{
    for (RequestReaders::Result& result : m_readers->TakeResults()) {
        const auto it = m_clients.find(result.client);
        if (it == m_clients.end() || it->second.serial != result.serial)
            continue;
        it->second.reading = false;
        it->second.ready = std::move(result.request);
        Enqueue(result.client);
    }
}

void McpTcpServer::CloseWhenDone(wxSocketBase* client)
{
    // A peer that ended its side still gets the replies to what it sent.
    const auto it = m_clients.find(client);
    if (it == m_clients.end() || !it->second.peerEnded || it->second.input.HasLine() || it->second.reading ||
        it->second.ready || it->second.handling || m_pendingOutputs.count(client) != 0)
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
    ArmPump();
    if (m_idleBound && m_handlingDepth == 0) {
        wxWakeUpIdle();
        return;
    }
    PostTurnCall();
}

namespace {
// How long waiting requests may go without an idle event before the pump
// serves them.
constexpr int kPumpMilliseconds = 50;
}  // namespace

void McpTcpServer::ArmPump()
{
    if (!m_pump.IsRunning())
        m_pump.StartOnce(kPumpMilliseconds);
}

bool McpTcpServer::HasWorkWaiting() const
{
    if (!m_turns.empty() || !m_offThread.empty())
        return true;
    for (const auto& [client, state] : m_clients)
        if (state.reading)
            return true;
    return false;
}

void McpTcpServer::OnPump(wxTimerEvent&)
{
    // Each call takes what the idle event would: the reader's requests
    // and one turn; and work done off the thread.
    CollectRead();
    CollectOffThread();
    RunTurn();
    if (HasWorkWaiting())
        ArmPump();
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
    m_retiredWatches.clear();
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
    CollectOffThread();
    RunTurn();
    if (!m_turns.empty())
        event.RequestMore();
}

void McpTcpServer::ForgetClient(Client& state)
{
    state.source.reset();
    if (state.watch) {
        state.watch->Retire();
        m_retiredWatches.push_back(std::move(state.watch));
    }
    swplatform::CloseDescriptor(state.fd);
    state.fd = -1;
}

void McpTcpServer::CloseClient(wxSocketBase* client)
{
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    m_pendingOutputs.erase(client);
    const bool hadSlot = it->second.hasSlot;
    ForgetClient(it->second);
    m_clients.erase(it);
    client->Destroy();
    if (hadSlot) {
        --m_slotsTaken;
        Client none;
        ReleaseSlot(none);
    }
}

void McpTcpServer::QueueResponse(wxSocketBase* client, std::string reply)
{
    ReplyPieces pieces;
    pieces.head = std::move(reply);
    QueueResponse(client, std::move(pieces));
}

void McpTcpServer::QueueResponse(wxSocketBase* client, ReplyPieces reply)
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
    // and one reply: at the limit its lines wait (ServeClient). The pieces
    // are moved in, not copied: a reply as long as the line it answers (a
    // long id echoed) costs the window no pass over its bytes.
    reply.tail += '\n';
    for (std::string* piece : {&reply.head, &reply.id, &reply.tail}) {
        if (piece->empty())
            continue;
        output.unsent += piece->size();
        // Short replies share a piece, so that a burst of them goes out in
        // few writes.
        if (piece->size() < kWritePiece && !output.pieces.empty() && output.pieces.back().size() < kWritePiece)
            output.pieces.back() += *piece;
        else
            output.pieces.push_back(std::move(*piece));
    }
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
    Client& state = m_clients.find(client)->second;
    std::size_t thisCall = 0;
    while (!output.pieces.empty() && thisCall < kFlushBudget) {
        const std::string& front = output.pieces.front();
        if (output.written >= front.size()) {
            output.pieces.pop_front();
            output.written = 0;
            continue;
        }
        const std::size_t offer = std::min({kWritePiece, front.size() - output.written, kFlushBudget - thisCall});
        const std::ptrdiff_t accepted = swplatform::SendWaiting(state.fd, front.data() + output.written, offer);
        if (accepted < 0 || static_cast<std::size_t>(accepted) > offer) {
            CloseClient(client);
            return;
        }
        output.written += static_cast<std::size_t>(accepted);
        output.unsent -= static_cast<std::size_t>(accepted);
        thisCall += static_cast<std::size_t>(accepted);
        if (accepted == 0)
            break;
    }
    // What is left goes out when the loop says the socket takes more, once
    // the peer has read. The watch stays until everything is written, rather
    // than coming and going with each full buffer, and is ready only while
    // the socket has room, so it never holds off the idle events that serve
    // the requests.
    const bool more = output.unsent > 0;
    if (state.wantOutput != more) {
        state.wantOutput = more;
        UpdateWatch(state);
    }
    if (!more) {
        m_pendingOutputs.erase(found);
        if (state.parked)
            Enqueue(client);
        if (state.closeAfterWrite) {
            // Half-close so the refusal is read before the peer sees the end;
            // the connection goes when the peer closes or sends too much.
            swplatform::ShutdownSending(state.fd);
        }
        CloseWhenDone(client);
        return;
    }
    if (state.parked && !OutputFull(client))
        Enqueue(client);
}

struct McpTcpServer::OffThreadJob {
    std::function<void()> work;
    std::function<void()> finish;
    std::atomic<bool> done{false};
    std::thread thread;
};

McpTcpServer::HeldTurn McpTcpServer::HoldTurn(wxSocketBase* client)
{
    const auto it = m_clients.find(client);
    // Only a turn being handled can be held.
    if (it == m_clients.end() || !it->second.handling)
        return {};
    it->second.held = true;
    return {client, it->second.serial};
}

void McpTcpServer::AnswerHeldTurn(const HeldTurn& turn, std::string reply)
{
    ReplyPieces pieces;
    pieces.head = std::move(reply);
    AnswerHeldTurn(turn, std::move(pieces));
}

void McpTcpServer::AnswerHeldTurn(const HeldTurn& turn, ReplyPieces reply)
{
    // The serial tells a client that went from a later one the system
    // gave the same socket object.
    auto it = m_clients.find(turn.client);
    if (it == m_clients.end() || it->second.serial != turn.serial || !it->second.held)
        return;
    it->second.held = false;
    it->second.handling = false;
    it->second.lineBytes = 0;
    it->second.turnWaited = false;
    ReleaseSlot(it->second);
    QueueResponse(turn.client, std::move(reply));
    // Its next line, or its close once the peer ended, comes in its turn.
    Enqueue(turn.client);
}

void McpTcpServer::RunOffThread(std::function<void()> work, std::function<void()> finish)
{
    auto job = std::make_unique<OffThreadJob>();
    job->work = std::move(work);
    job->finish = std::move(finish);
    OffThreadJob* running = job.get();
    try {
        job->thread = std::thread([running] {
            try {
                if (running->work)
                    running->work();
            } catch (...) {
                // The work reports its own failures; nothing may leave
                // the thread.
            }
            // What the work holds goes here, before the finish can run.
            running->work = nullptr;
            running->done.store(true, std::memory_order_release);
            // The finish comes at the next idle turn, which this asks for
            // at once rather than at the pump's next beat.
            wxWakeUpIdle();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work holds the window instead.
        if (job->work)
            job->work();
        job->finish();
        return;
    }
    m_offThread.push_back(std::move(job));
    // The pump comes beside input, where idle events may not.
    ArmPump();
}

void McpTcpServer::CollectOffThread()
{
    std::vector<std::function<void()>> finished;
    for (auto it = m_offThread.begin(); it != m_offThread.end();) {
        if (!(*it)->done.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        (*it)->thread.join();
        finished.push_back(std::move((*it)->finish));
        it = m_offThread.erase(it);
    }
    // A finish may turn the event loop (a tool's dialog), as a handler may.
    for (std::function<void()>& finish : finished) {
        ++m_handlingDepth;
        finish();
        --m_handlingDepth;
    }
}

void McpTcpServer::JoinOffThread()
{
    for (const std::unique_ptr<OffThreadJob>& job : m_offThread)
        if (job->thread.joinable())
            job->thread.join();
    m_offThread.clear();
}

}  // namespace swmcp

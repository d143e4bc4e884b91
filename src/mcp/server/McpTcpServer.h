// The editor's end of the automation bridge: listens on 127.0.0.1 for the
// editor's own user, reads newline-delimited JSON-RPC request lines from each
// connection, has each line read into a request on a reader thread, hands
// every request to the installed line handler on the main thread and writes
// the queued replies back in bounded pieces. It publishes the bridge's status
// record as the discovery record and keeps the runtime log. Sockets, turns
// and handlers run on the main thread: the toolkit accepts a connection and
// keeps its socket open, and the bytes go through a descriptor of the
// server's own that the event loop watches. Only the reading of a line's
// bytes into a request runs on the reader threads, one for lines of up to
// kSmallLine bytes and one for longer ones, so a long line neither holds the
// window nor a short one; and the work a handler hands to RunOffThread runs
// on a thread of its own, its finish back on the main thread.
//
// Callers may rely on:
// - a connection whose peer socket belongs to another user, or whose owner
//   cannot be looked up, is closed before a byte of it is read;
// - a connection whose first line is not a JSON object is closed unanswered;
// - a line longer than kRequestLineLimit gets -32600 and the connection
//   closes once that reply is written;
// - at most kMaxBridgeClients connections at once (later ones are closed);
// - a client whose unread replies reach kMaxUnreadReplyBytes is not read
//   from (and none of its lines is handled) until it has read them below
//   the limit; its connection stays open;
// - the request bytes held (received and not yet answered) stay within
//   kMaxHeldRequestBytes over all clients: each client may hold
//   kSmallRequestShare, and past that only kLargeRequestSlots clients at a
//   time, in the order they asked, may go on reading; the others are not
//   read from (their bytes wait in the system) until a slot is free;
// - each idle turn of the event loop hands at most one request, of one
//   client, to the handler, and returns to the loop before the next, so
//   input and painting come between requests; clients with requests waiting
//   are served in turn, so one busy client cannot starve another; each
//   client's lines are handled in the order it sent them, also when a
//   handler holds a turn and answers it later (HoldTurn);
// - a peer that ended its sending side (or whose connection the toolkit
//   reports lost while its last bytes wait) still gets the reply to every
//   complete line it sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/event.h>
#include <wx/socket.h>
#include <wx/evtloopsrc.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "batch/engine/BatchPlan.h"
#include "batch/engine/export/ExportRecords.h"
#include "mcp/protocol/RequestLines.h"
#include "mcp/protocol/RequestReader.h"

namespace swmcp {

class McpTcpServer;

inline constexpr std::size_t kMaxBridgeClients = 128;
inline constexpr std::size_t kMaxUnreadReplyBytes = 128u * 1024u * 1024u;
inline constexpr std::size_t kMaxHeldRequestBytes = 256u * 1024u * 1024u;
inline constexpr std::size_t kSmallRequestShare = 256u * 1024u;
// Slots of a whole line each, beside every client's small share.
inline constexpr std::size_t kLargeRequestSlots =
    (kMaxHeldRequestBytes - kMaxBridgeClients * kSmallRequestShare) / (kRequestLineLimit + 2u * 1024u * 1024u);
// Lines up to this long go to the reader thread of short lines.
inline constexpr std::size_t kSmallLine = 1024u * 1024u;

// Answers request lines. ReadLine runs on a reader thread (one line at a
// time per thread, touching nothing but the line); HandleRequest runs on
// the main thread once per complete non-empty line with the client that
// sent it, answers only through McpTcpServer::QueueResponse and never
// closes the client.
class McpLineHandler {
public:
    virtual ~McpLineHandler() = default;
    virtual ReadRequest ReadLine(std::string line) const { return ReadRequestLine(line); }
    virtual void HandleRequest(McpTcpServer& server, wxSocketBase* client, ReadRequest& request) = 0;
};

class RequestReaders;
class ClientWatch;

// The batch plans prepared by a "plan" request and consumed by "apply".
struct McpPlanSlots {
    // apply_palette, resize_icons, apply_strokes, replace_colors,
    // adjust_colors, optimize_svg_files, convert_to_current_color.
    std::array<std::optional<sw::IconExplorerBatchPlan>, 7> inPlacePlans;
    bool strokesPlanUsesCurrentColor = false;
    std::optional<sw::IconExplorerExportPlan> exportIconsPlan;
    std::optional<sw::IconExplorerExportPlan> iconVersionsPlan;
    std::optional<sw::IconExplorerExportPlan> overlayPlan;
    // center_fit, rotate_flip, outline_strokes, auto_gradient: originals...
    std::array<std::optional<sw::IconExplorerBatchPlan>, 4> transformPlans;
    // ...and copies.
    std::array<std::optional<sw::IconExplorerExportPlan>, 4> transformExportPlans;

    void Clear();
};

class McpTcpServer : public wxEvtHandler {
public:
    static constexpr int kListenerId = 11500;
    static constexpr int kClientId = 11501;
    // Writes are cut into pieces of this size. A flush writes until the
    // socket's buffer is full, which bounds it (a few MiB on loopback), or
    // past the budget, a backstop for a system that takes more; the rest
    // goes out as the loop says the socket takes more.
    static constexpr std::size_t kWritePiece = 65536;
    static constexpr std::size_t kFlushBudget = 16u * 1024u * 1024u;

    explicit McpTcpServer(McpLineHandler* handler);
    ~McpTcpServer() override;
    McpTcpServer(const McpTcpServer&) = delete;
    McpTcpServer& operator=(const McpTcpServer&) = delete;

    // Stops, then listens on 127.0.0.1:requestedPort, or once more on a port
    // the system chooses. `warning` receives a non-fatal warning or the
    // failure message. Returns whether the server listens.
    bool Start(int requestedPort, wxString* warning = nullptr);
    // Closes every client and the listener and removes the discovery record;
    // harmless when not started.
    void Stop();

    const nlohmann::json& GetStatus() const { return m_status; }
    int GetPort() const { return m_port; }
    std::size_t ClientCount() const { return m_clients.size(); }
    McpPlanSlots& Plans() { return m_plans; }

    // Queues one serialised reply (without line end) for the client; dropped
    // when the client is gone. The text is moved into the queue, piece by
    // piece, never copied whole.
    void QueueResponse(wxSocketBase* client, std::string reply);
    void QueueResponse(wxSocketBase* client, ReplyPieces reply);
    // The request bytes held over all clients now, and the most held after
    // any read since the server was made.
    std::size_t HeldRequestBytes() const;
    std::size_t PeakHeldRequestBytes() const { return m_peakHeld; }

    // A turn whose reply comes after its handler returned.
    struct HeldTurn {
        wxSocketBase* client = nullptr;
        std::uint64_t serial = 0;
    };
    // Called inside HandleRequest by a handler that answers later: the
    // client's next line waits until AnswerHeldTurn, while other clients
    // are served as usual.
    HeldTurn HoldTurn(wxSocketBase* client);
    // Queues the held turn's reply and lets the client's next line go;
    // dropped when that client is gone (or the server stopped since).
    void AnswerHeldTurn(const HeldTurn& turn, std::string reply);
    void AnswerHeldTurn(const HeldTurn& turn, ReplyPieces reply);
    // Runs `work` on a thread of its own, then `finish` on the main thread
    // at a later idle turn or pump. Stop waits for every work still
    // running and drops its finish: no finish runs after Stop.
    void RunOffThread(std::function<void()> work, std::function<void()> finish);
    std::size_t RunningOffThread() const { return m_offThread.size(); }

    // Test hook: the next Start fails with this message before listening.
    void FailNextStartForTesting(std::string message) { m_failNextStart = std::move(message); }

private:
    friend class RequestReaders;
    friend class ClientWatch;
    struct Client {
        RequestLineBuffer input;
        std::uint64_t serial = 0;
        bool admitted = false;      // the first line was a JSON object
        bool readStopped = false;   // input left in the kernel: the buffer is full
        bool moreInput = false;     // the last read stopped at its budget
        bool queued = false;        // waits in the turn queue
        bool parked = false;        // unread replies at the limit
        bool handling = false;      // one of its lines is being answered
        bool held = false;          // ...and its reply comes later
        bool turnWaited = false;    // its turn came while it was
        bool closeAfterWrite = false;
        bool peerEnded = false;     // the peer closed its side
        bool failed = false;        // a read found the connection broken
        bool wantInput = false;     // the loop watches for its input
        bool wantOutput = false;    // ...and for room to write
        int watching = 0;           // the watch's flags now
        int fd = -1;                // our descriptor of the socket
        std::unique_ptr<ClientWatch> watch;
        std::unique_ptr<wxEventLoopSource> source;
        bool reading = false;       // a line of it is at a reader thread
        bool hasSlot = false;       // holds a large-request slot
        bool waitsForSlot = false;  // in m_slotWaiters
        std::size_t lineBytes = 0;  // of the line read or waiting to be handled
        std::optional<ReadRequest> ready;
        std::size_t drained = 0;    // bytes discarded after the refusal
    };
    struct PendingOutput {
        // The replies' text in the order queued; `written` bytes of the
        // first piece are sent, `unsent` bytes wait over all of them.
        std::deque<std::string> pieces;
        std::size_t written = 0;
        std::size_t unsent = 0;
        std::uint64_t sequence = 0;
    };

    struct OffThreadJob;

    void OnServerEvent(wxSocketEvent& event);
    void CollectOffThread();
    void JoinOffThread();
    void OnClientReady(wxSocketBase* client, bool output);
    void UpdateWatch(Client& state);
    void ForgetClient(Client& state);
    void ServeClient(wxSocketBase* client);
    void ReadAvailable(wxSocketBase* client);
    void ReadFromSocket(wxSocketBase* client);
    std::size_t ReadSome(wxSocketBase* client, Client& state, char* into, std::size_t size);
    bool MayRead(wxSocketBase* client, Client& state);
    void ReleaseSlot(Client& state);
    void TakeLine(wxSocketBase* client);
    void CollectRead();
    void DrainRefused(wxSocketBase* client);
    void Enqueue(wxSocketBase* client);
    void OnIdle(wxIdleEvent& event);
    void OnPump(wxTimerEvent& event);
    void ArmPump();
    bool HasWorkWaiting() const;
    void RunTurn();
    void PostTurnCall();
    bool OutputFull(wxSocketBase* client) const;
    void CloseClient(wxSocketBase* client);
    void CloseWhenDone(wxSocketBase* client);
    void FlushResponses(wxSocketBase* client);
    bool RecordStartupFailure(const std::string& message, wxString* warning);
    bool StartListening(int requestedPort, wxString* warning);
    void Log(const std::string& line);

    McpLineHandler* m_handler;
    std::unique_ptr<wxSocketServer> m_listener;
    int m_port = 0;
    nlohmann::json m_status;
    std::unordered_map<wxSocketBase*, Client> m_clients;
    std::unordered_map<wxSocketBase*, PendingOutput> m_pendingOutputs;
    // Clients with work waiting, in the order they are served; an entry
    // whose serial no longer matches its client is skipped.
    std::deque<std::pair<wxSocketBase*, std::uint64_t>> m_turns;
    // Watches of closed clients, kept until no call of the loop can be
    // inside them.
    std::vector<std::unique_ptr<ClientWatch>> m_retiredWatches;
    // Idle events and posted calls come only when the loop has nothing
    // else to do, which a stream of input (menus opened back to back) can
    // hold off for as long as it lasts. While requests wait, this timer,
    // dispatched beside input, also collects read requests and serves
    // turns.
    wxTimer m_pump;
    bool m_idleBound = false;
    bool m_turnPosted = false;
    int m_handlingDepth = 0;
    std::uint64_t m_outputSequence = 0;
    std::uint64_t m_clientSerial = 0;
    McpPlanSlots m_plans;
    std::string m_failNextStart;
    std::size_t m_slotsTaken = 0;
    std::size_t m_peakHeld = 0;
    std::deque<std::pair<wxSocketBase*, std::uint64_t>> m_slotWaiters;
    // Work running on threads of its own (RunOffThread), in start order.
    std::vector<std::unique_ptr<OffThreadJob>> m_offThread;
    // Last: its threads end before the rest goes.
    std::unique_ptr<RequestReaders> m_readers;
};

}  // namespace swmcp

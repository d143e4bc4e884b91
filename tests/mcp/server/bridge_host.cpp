// A headless host of the bridge server for the outside client of
// check_bridge.py. Commands arrive one per line on standard input and every
// answer is one JSON line on standard output:
//   start <port>        Start; {"ok", "warning", "status"}
//   fail-start <port>   Start after the test hook made it fail
//   stop                Stop; {"status"}
//   stats               {"clients", "longestTurnMs", "heldBytes", "peakHeldBytes",
//                        "offThread", "gateWaiters"}
//   open-gate           Lets every "test_gated" work end; {"ok"}
//   close-gate          Holds the next ones again; {"ok"}
//   quit                Stop and end
// Besides the stand-in's tools it answers "test_bigReply" with a result whose
// "blob" holds params.bytes characters, for the write path,
// "test_echoLine" with the line as the handler received it, and
// "test_gated" later: its work runs off the main thread and waits for
// open-gate (or stop), and its reply comes once the work is done.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/socket.h>
#include <wx/timer.h>

#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/RequestReader.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/server/StandInLineHandler.h"

namespace {

// Work of "test_gated" waits here until the gate opens.
class Gate {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiters;
        m_changed.wait(lock, [this] { return m_open; });
        --m_waiters;
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void Close()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }
    int Waiters()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiters;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiters = 0;
};

class TestLineHandler : public swmcp::McpLineHandler {
public:
    Gate& TheGate() { return m_gate; }

    // The echo needs the line as the server cut it.
    swmcp::ReadRequest ReadLine(std::string line) const override
    {
        swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
        if (line.size() <= 65536)
            read.text = std::move(line);
        return read;
    }

    void HandleRequest(swmcp::McpTcpServer& server, wxSocketBase* client, swmcp::ReadRequest& read) override
    {
        const std::string& line = read.text;
        const nlohmann::json request = read.status == swmcp::BoundedJsonStatus::Parsed ? read.request : nlohmann::json();
        if (request.is_object() && request.value("method", std::string()) == "test_bigReply") {
            const std::size_t bytes = request["params"].value("bytes", std::size_t{0});
            nlohmann::json result{{"message", "big"}, {"data", {{"blob", std::string(bytes, 'x')}}}};
            server.QueueResponse(client, swmcp::SerializeReply(swmcp::MakeJsonRpcResult(request["id"], result)));
            return;
        }
        if (request.is_object() && request.value("method", std::string()) == "test_echoLine") {
            nlohmann::json result{{"message", "echo"}, {"data", {{"line", line}}}};
            server.QueueResponse(client, swmcp::SerializeReply(swmcp::MakeJsonRpcResult(request["id"], result)));
            return;
        }
        if (request.is_object() && request.value("method", std::string()) == "test_gated") {
            const swmcp::McpTcpServer::HeldTurn turn = server.HoldTurn(client);
            const nlohmann::json id = request["id"];
            server.RunOffThread([this] { m_gate.Wait(); },
                                [&server, turn, id] {
                                    nlohmann::json result{{"message", "gated"}, {"data", nlohmann::json::object()}};
                                    server.AnswerHeldTurn(turn, swmcp::SerializeReply(swmcp::MakeJsonRpcResult(id, result)));
                                });
            return;
        }
        m_standIn.HandleRequest(server, client, read);
    }

private:
    swmcp::StandInLineHandler m_standIn;
    Gate m_gate;
};

void Emit(const nlohmann::json& value)
{
    std::cout << value.dump() << std::endl;
}

class HostApp : public wxAppConsole {
public:
    bool OnInit() override
    {
        wxSocketBase::Initialize();
        m_server = std::make_unique<swmcp::McpTcpServer>(&m_handler);
        // Turn length: a timer that should fire every 5 ms; the longest gap
        // between its ticks is how long the loop was held.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const auto now = std::chrono::steady_clock::now();
            if (m_lastTick.time_since_epoch().count() != 0)
                m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_lastTick).count());
            m_lastTick = now;
        });
        m_timer.Start(5);
        // The reader outlives the application (it waits on standard input,
        // which the caller may close after the quit): it hands a line over
        // only while the application still takes them.
        m_reader = std::thread([this, lines = m_lines] {
            std::string command;
            bool more = true;
            while (more) {
                more = static_cast<bool>(std::getline(std::cin, command));
                const std::lock_guard<std::mutex> lock(lines->mutex);
                if (!lines->open)
                    return;
                if (!more)
                    command = "quit";
                CallAfter([this, command] { Run(command); });
            }
        });
        m_reader.detach();
        return true;
    }

    int OnExit() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_lines->mutex);
            m_lines->open = false;
        }
        m_timer.Stop();
        m_server.reset();
        return 0;
    }

private:
    void Run(const std::string& command)
    {
        if (m_quitting)
            return;
        if (command.rfind("start ", 0) == 0 || command.rfind("fail-start ", 0) == 0) {
            const bool fail = command[0] == 'f';
            const int port = std::stoi(command.substr(command.find(' ') + 1));
            if (fail)
                m_server->FailNextStartForTesting("Start failed by the test hook.");
            wxString warning;
            const bool ok = m_server->Start(port, &warning);
            m_longest = 0;
            Emit({{"ok", ok}, {"warning", warning.utf8_string()}, {"status", m_server->GetStatus()}});
        } else if (command == "open-gate") {
            m_handler.TheGate().Open();
            Emit({{"ok", true}});
        } else if (command == "close-gate") {
            m_handler.TheGate().Close();
            Emit({{"ok", true}});
        } else if (command == "stop") {
            // Work still running ends, and Stop waits for it.
            m_handler.TheGate().Open();
            m_server->Stop();
            Emit({{"status", m_server->GetStatus()}});
        } else if (command == "stats") {
            Emit({{"clients", m_server->ClientCount()},
                  {"longestTurnMs", m_longest},
                  {"heldBytes", m_server->HeldRequestBytes()},
                  {"peakHeldBytes", m_server->PeakHeldRequestBytes()},
                  {"offThread", m_server->RunningOffThread()},
                  {"gateWaiters", m_handler.TheGate().Waiters()}});
        } else if (command == "quit") {
            m_quitting = true;
            m_handler.TheGate().Open();
            m_server->Stop();
            Emit({{"status", m_server->GetStatus()}});
            ExitMainLoop();
        }
    }

    TestLineHandler m_handler;
    std::unique_ptr<swmcp::McpTcpServer> m_server;
    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_lastTick{};
    double m_longest = 0;
    bool m_quitting = false;
    struct Lines {
        std::mutex mutex;
        bool open = true;
    };
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
    std::thread m_reader;
};

}  // namespace

wxIMPLEMENT_APP_CONSOLE(HostApp);

// The automation bridge under load: a headless server on the main loop,
// client threads sending app_ping one at a time, a raw loopback echo as the
// floor a round trip cannot beat, one 16 MiB reply, and the longest time the
// loop was held (a 5 ms timer's longest gap). Then the backlog case: one
// client sends 200 requests of 15 ms of work each in one write, while a
// second connection sends app_ping one at a time; the loop's worst response
// (what a key press waits for in the editor) and the second client's round
// trips are measured until the first client has all its replies.
// Usage: bridge_bench [--clients N] [--requests M]
// Last line: clients N, probe p50 P ms p99 Q ms, echo p50 E ms, 16MiB reply R ms,
// longest turn L ms (while the probes run); flood 200x15ms: worst loop response
// W ms, second client ping p50 X ms p99 Y ms (K pings)
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/socket.h>
#include <wx/timer.h>

#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/server/StandInLineHandler.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class BenchHandler : public swmcp::McpLineHandler {
public:
    void HandleRequest(swmcp::McpTcpServer& server, wxSocketBase* client, swmcp::ReadRequest& read) override
    {
        nlohmann::json request = read.request;
        const std::string method = request.is_object() ? request.value("method", std::string()) : std::string();
        if (method == "bench_bigReply") {
            nlohmann::json result{{"message", "big"}, {"data", {{"blob", std::string(16u << 20, 'x')}}}};
            server.QueueResponse(client, swmcp::SerializeReply(swmcp::MakeJsonRpcResult(request["id"], result)));
            return;
        }
        if (method == "bench_heavy") {
            // A request that costs the main thread a fixed 15 ms, as a large
            // preview render does in the editor.
            const auto until = Clock::now() + std::chrono::milliseconds(kHeavyMs);
            while (Clock::now() < until) {
            }
            server.QueueResponse(client, swmcp::SerializeReply(swmcp::MakeJsonRpcResult(
                                             request["id"], {{"message", "done"}, {"data", nlohmann::json::object()}})));
            return;
        }
        m_standIn.HandleRequest(server, client, read);
    }

    static constexpr int kHeavyMs = 15;

private:
    swmcp::StandInLineHandler m_standIn;
};

int ConnectLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// Sends the line and reads up to and including the next LF; false when the
// connection ends first.
bool RoundTrip(int fd, const std::string& line, std::string& reply)
{
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return false;
    reply.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return false;
        reply.append(chunk, static_cast<std::size_t>(got));
        if (chunk[got - 1] == '\n')
            return true;
    }
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// A plain echo server on its own thread: what a loopback round trip costs
// without the toolkit or the bridge.
double EchoP50(int requests)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 1);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread echo([listener] {
        const int peer = accept(listener, nullptr, nullptr);
        char chunk[4096];
        ssize_t got;
        while ((got = recv(peer, chunk, sizeof(chunk), 0)) > 0)
            send(peer, chunk, static_cast<std::size_t>(got), MSG_NOSIGNAL);
        close(peer);
    });
    const int fd = ConnectLoopback(ntohs(address.sin_port));
    std::vector<double> times;
    std::string reply;
    const std::string line = R"({"jsonrpc":"2.0","id":1,"method":"app_ping"})" "\n";
    for (int i = 0; i < requests && fd >= 0; ++i) {
        const auto start = Clock::now();
        if (!RoundTrip(fd, line, reply))
            break;
        times.push_back(Ms(Clock::now() - start));
    }
    if (fd >= 0)
        close(fd);
    echo.join();
    close(listener);
    return Percentile(times, 0.5);
}

class BenchApp : public wxAppConsole {
public:
    bool OnInit() override
    {
        for (int i = 1; i + 1 < argc; ++i) {
            if (argv[i] == "--clients")
                m_clients = std::max(1, std::atoi(argv[i + 1].utf8_str()));
            else if (argv[i] == "--requests")
                m_requests = std::max(1, std::atoi(argv[i + 1].utf8_str()));
        }
        wxSocketBase::Initialize();
        m_server = std::make_unique<swmcp::McpTcpServer>(&m_handler);
        wxString warning;
        // The port the system chooses: a held requested port falls back.
        if (!m_server->Start(1 + static_cast<int>(::getpid() % 20000) + 40000, &warning)) {
            std::fprintf(stderr, "bridge_bench: %s\n", warning.utf8_str().data());
            return false;
        }
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const auto now = Clock::now();
            if (m_lastTick != Clock::time_point{})
                m_longest = std::max(m_longest.load(), Ms(now - m_lastTick) - 5.0);
            m_lastTick = now;
        });
        m_timer.Start(5);
        m_driver = std::thread([this] { Drive(); });
        return true;
    }

    int OnExit() override
    {
        if (m_driver.joinable())
            m_driver.join();
        m_timer.Stop();
        m_server.reset();
        return m_failed ? 1 : 0;
    }

private:
    void Drive()
    {
        const int port = m_server->GetPort();
        std::vector<std::vector<double>> times(static_cast<std::size_t>(m_clients));
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < m_clients; ++c) {
            threads.emplace_back([&, c] {
                const int fd = ConnectLoopback(port);
                std::string reply;
                for (int i = 0; i < m_requests && fd >= 0; ++i) {
                    const std::string line =
                        R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"app_ping"})" "\n";
                    const auto start = Clock::now();
                    if (!RoundTrip(fd, line, reply) || reply.find("\"pong\"") == std::string::npos) {
                        ++refused;
                        break;
                    }
                    times[static_cast<std::size_t>(c)].push_back(Ms(Clock::now() - start));
                }
                if (fd < 0)
                    ++refused;
                else
                    close(fd);
            });
        }
        for (auto& t : threads)
            t.join();
        std::vector<double> all;
        for (const auto& list : times)
            all.insert(all.end(), list.begin(), list.end());

        const double probeLongest = m_longest;
        double bigMs = 0;
        {
            const int fd = ConnectLoopback(port);
            std::string reply;
            const auto start = Clock::now();
            if (fd < 0 || !RoundTrip(fd, R"({"jsonrpc":"2.0","id":1,"method":"bench_bigReply"})" "\n", reply) ||
                reply.size() < (16u << 20))
                ++refused;
            bigMs = Ms(Clock::now() - start);
            if (fd >= 0)
                close(fd);
        }
        const double echo = EchoP50(m_requests);
        const double bigLongest = m_longest;

        // The backlog: 200 heavy requests in one write on one connection,
        // app_ping on another until the first has every reply.
        constexpr int kFlood = 200;
        std::vector<double> floodPings;
        double floodWorst = 0;
        {
            const int flooder = ConnectLoopback(port);
            const int second = ConnectLoopback(port);
            std::string first;
            if (flooder < 0 || second < 0 ||
                !RoundTrip(second, R"({"jsonrpc":"2.0","id":0,"method":"app_ping"})" "\n", first))
                ++refused;
            std::string batch;
            for (int i = 0; i < kFlood; ++i)
                batch += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"bench_heavy"})" "\n";
            std::atomic<bool> floodDone{false};
            m_longest = 0;
            std::thread reader([&] {
                int lines = 0;
                char chunk[65536];
                while (lines < kFlood) {
                    const ssize_t got = recv(flooder, chunk, sizeof(chunk), 0);
                    if (got <= 0)
                        break;
                    lines += static_cast<int>(std::count(chunk, chunk + got, '\n'));
                }
                if (lines < kFlood)
                    ++refused;
                floodDone = true;
            });
            if (flooder >= 0 && send(flooder, batch.data(), batch.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(batch.size()))
                ++refused;
            std::string reply;
            while (!floodDone && second >= 0) {
                const auto start = Clock::now();
                if (!RoundTrip(second, R"({"jsonrpc":"2.0","id":1,"method":"app_ping"})" "\n", reply)) {
                    ++refused;
                    break;
                }
                floodPings.push_back(Ms(Clock::now() - start));
            }
            reader.join();
            floodWorst = m_longest;
            if (flooder >= 0)
                close(flooder);
            if (second >= 0)
                close(second);
        }
        m_failed = refused.load() != 0;
        if (m_failed)
            std::printf("refused or unanswered: %d\n", refused.load());
        // The big reply's own turn is the handler building and serialising
        // 16 MiB, not the bridge; it is shown apart.
        std::printf("longest turn with the 16 MiB reply built: %.1f ms\n", bigLongest);
        std::printf("clients %d, probe p50 %.3f ms p99 %.3f ms, echo p50 %.3f ms, 16MiB reply %.1f ms, longest turn "
                    "%.1f ms; flood %dx%dms: worst loop response %.1f ms, second client ping p50 %.1f ms p99 %.1f ms "
                    "(%zu pings)\n",
                    m_clients, Percentile(all, 0.5), Percentile(all, 0.99), echo, bigMs, probeLongest, kFlood,
                    BenchHandler::kHeavyMs, floodWorst, Percentile(floodPings, 0.5), Percentile(floodPings, 0.99),
                    floodPings.size());
        std::fflush(stdout);
        CallAfter([this] { ExitMainLoop(); });
    }

    BenchHandler m_handler;
    std::unique_ptr<swmcp::McpTcpServer> m_server;
    wxTimer m_timer;
    Clock::time_point m_lastTick{};
    // Written by the timer on the main thread, read by the driver.
    std::atomic<double> m_longest{0};
    int m_clients = 1;
    int m_requests = 200;
    bool m_failed = false;
    std::thread m_driver;
};

}  // namespace

wxIMPLEMENT_APP_CONSOLE(BenchApp);

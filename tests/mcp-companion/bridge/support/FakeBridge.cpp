/*
 * Implements a small line-based TCP server for tests, with one thread accepting connections and
 * one thread per connection running Serve. Serve cuts the incoming bytes into lines, logs each
 * method, asks the responder for an answer and writes it as the answer's flags direct. While those
 * threads run, m_mutex guards the client threads, their descriptors and the method log.
 * Descriptors stay open until the destructor has joined the threads that use them.
 */
#include "FakeBridge.h"

#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/FileIo.h"

namespace swmcptest {

// Writes n in hexadecimal from the right into 32 zeros, one digit per four bits. For n = 26 the
// last place gets 'a' (26 & 15 = 10), n becomes 1, the place before it gets '1', and the loop ends
// with 30 zeros in front.
std::string HexInstance(unsigned n)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id(32, '0');
    for (int i = 31; i >= 0 && n != 0; --i, n >>= 4)
        id[static_cast<std::size_t>(i)] = kDigits[n & 0xF];
    return id;
}

FakeBridge::FakeBridge(Responder responder, int port) : m_responder(std::move(responder))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 64) != 0)
        throw std::runtime_error("fake bridge cannot listen");
    // With port 0 the system chooses at bind, so the real number is read back here. This precedes
    // the thread start, so m_port no longer changes once other threads can read it.
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] {
        while (!m_stopping) {
            pollfd watch{m_listener, POLLIN, 0};
            // The 50 ms timeout lets the loop look at m_stopping again when nobody connects; a
            // blocking accept would keep the destructor waiting.
            if (::poll(&watch, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // The descriptor and its thread are added under one lock, so the two lists stay in
            // step.
            std::lock_guard<std::mutex> hold(m_mutex);
            m_clientFds.push_back(client);
            m_clients.emplace_back([this, client] { Serve(client); });
        }
    });
}

FakeBridge::~FakeBridge()
{
    // The acceptor ends first, so no client can be added while the lists are taken down.
    m_stopping = true;
    m_acceptor.join();
    std::vector<std::thread> clients;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Shutting the sockets down wakes threads blocked in recv or poll. The threads are then
        // joined outside the lock, because Serve takes the same mutex to log a method and would
        // deadlock. Closing waits until after the joins, so a descriptor number cannot be reused
        // while Serve still holds it.
        for (const int fd : m_clientFds)
            ::shutdown(fd, SHUT_RDWR);
        clients.swap(m_clients);
    }
    for (auto& thread : clients)
        thread.join();
    for (const int fd : m_clientFds)
        ::close(fd);
    ::close(m_listener);
}

std::vector<std::string> FakeBridge::Methods() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_methods;
}

void FakeBridge::Serve(int client)
{
    std::string buffer;
    char block[4096];
    for (;;) {
        const ssize_t got = ::recv(client, block, sizeof(block), 0);
        if (got <= 0)
            return;
        buffer.append(block, static_cast<std::size_t>(got));
        std::size_t feed = 0;
        // One recv may bring several lines or part of one. Complete lines are answered in order,
        // and a remainder without a line feed stays in the buffer for the next block.
        while ((feed = buffer.find('\n')) != std::string::npos) {
            const std::string line = buffer.substr(0, feed);
            buffer.erase(0, feed + 1);
            // Parsing without exceptions turns bad JSON into a discarded value, which is logged as
            // an empty method and still handed to the responder.
            const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                m_methods.push_back(request.is_object() ? request.value("method", std::string()) : std::string());
            }
            // Called without the lock, so a responder may itself call Methods().
            const FakeAnswer answer = m_responder(request, line);
            if (answer.silent) {
                while (::recv(client, block, sizeof(block), 0) > 0) {
                }
                return;
            }
            if (answer.delay.count() > 0) {
                // Waits for the delay or for the peer to leave, whichever
                // comes first.
                pollfd watch{client, POLLIN, 0};
                // Zero means the delay ran out. A positive result, from a close or from further
                // bytes, ends Serve with no answer written.
                if (::poll(&watch, 1, static_cast<int>(answer.delay.count())) > 0)
                    return;
            }
            std::size_t written = 0;
            // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
            // left into an error return instead of a SIGPIPE that would end the test process.
            while (written < answer.bytes.size()) {
                const ssize_t n =
                    ::send(client, answer.bytes.data() + written, answer.bytes.size() - written, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                written += static_cast<std::size_t>(n);
            }
            // Returning does not close the descriptor, so the shutdown is what lets the peer see
            // the end of the stream.
            if (answer.close) {
                ::shutdown(client, SHUT_RDWR);
                return;
            }
        }
    }
}

// The state follows from the ports: on port 40000, Record(1, 40000) says "listening-configured"
// and Record(1, 4000) says "listening-fallback". The pid is the test process's own.
nlohmann::json FakeBridge::Record(unsigned instance, int requestedPort) const
{
    return {{"schemaVersion", 1},
            {"protocol", "shapewright-mcp-bridge"},
            {"pid", static_cast<std::int64_t>(swplatform::CurrentProcessId())},
            {"instanceId", HexInstance(instance)},
            {"requestedPort", requestedPort},
            {"actualPort", m_port},
            {"state", requestedPort == m_port ? "listening-configured" : "listening-fallback"},
            {"version", "2.30"},
            {"bindError", nullptr}};
}

std::string FakeBridge::Result(const nlohmann::json& request, const nlohmann::json& result)
{
    // dump() without indentation escapes line feeds inside strings, so the one added here is the
    // only one in the line. The id is echoed with its type kept; a request without an id makes
    // at() throw.
    return nlohmann::json{{"jsonrpc", "2.0"}, {"id", request.at("id")}, {"result", result}}.dump() + "\n";
}

FakeBridge::Responder FakeBridge::Editor(const std::function<nlohmann::json()>& record)
{
    // The record callback is copied into the responder and called anew for each ping, so its
    // answer can change between pings.
    return [record](const nlohmann::json& request, const std::string&) {
        if (request.value("method", std::string()) == "app_ping")
            return FakeAnswer{Result(request, {{"message", "pong"},
                                               {"data", {{"ok", true}, {"message", "pong"}, {"bridge", record()}}}})};
        return FakeAnswer{Result(request, {{"message", "done"}, {"data", {{"method", request["method"]}}}})};
    };
}

}  // namespace swmcptest

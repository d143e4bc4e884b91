// A bridge stand-in on 127.0.0.1 for the companion's tests: it accepts
// connections on a thread of its own, logs every request line it reads, and
// answers each with what the test's responder returns.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace swmcptest {

struct FakeAnswer {
    // The bytes written back (a line feed is not added); empty writes
    // nothing.
    std::string bytes;
    // Waits this long before writing.
    std::chrono::milliseconds delay{0};
    // Closes the connection after writing.
    bool close = false;
    // Writes nothing and keeps the connection open until the peer leaves.
    bool silent = false;
};

class FakeBridge {
public:
    using Responder = std::function<FakeAnswer(const nlohmann::json& request, const std::string& line)>;

    // Listens on `port` (0: a port the system picks).
    explicit FakeBridge(Responder responder, int port = 0);
    ~FakeBridge();
    FakeBridge(const FakeBridge&) = delete;
    FakeBridge& operator=(const FakeBridge&) = delete;

    int Port() const { return m_port; }
    std::vector<std::string> Methods() const;

    // A valid discovery record of this fake as a listening bridge.
    nlohmann::json Record(unsigned instance, int requestedPort) const;

    // A reply envelope line for the request.
    static std::string Result(const nlohmann::json& request, const nlohmann::json& result);
    // The answer of a current editor's app_ping with `record`, any other
    // method answered with {"message": "done"}.
    static Responder Editor(const std::function<nlohmann::json()>& record);

private:
    void Serve(int client);

    Responder m_responder;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_clients;
    std::vector<int> m_clientFds;
    std::vector<std::string> m_methods;
};

std::string HexInstance(unsigned n);

}  // namespace swmcptest

// HTTPS requests on a worker thread (libcurl, loaded by the first call that
// needs it rather than with the program). Only https addresses are
// fetched: the first one and every redirect target pass the caller's
// allow-list check, and redirects are followed here one by one so that no
// hop escapes it. The server is verified against the system's certificate
// authorities (or a given CA file). A proxy comes from the environment
// (`https_proxy`, `no_proxy`); proxy headers go to the proxy only, never to
// the server.
//
// The body of a 2xx response is handed to the caller's sink on the worker
// thread; bodies of other responses are dropped. A 401 or 407 ends the
// transfer as AuthenticationRequired instead of waiting for credentials.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace swplatform {

enum class HttpEnd {
    Completed,               // a final response arrived; see `status`
    Failed,                  // connection, name resolution, TLS or protocol failure
    AuthenticationRequired,  // the server (401) or the proxy (407) asked for credentials
    Cancelled,               // Cancel() was called
    TooLarge,                // the 2xx body passed maxBodyBytes
    WriteFailed,             // the sink refused the body
    Blocked,                 // an address (first or redirect) was not https or not allowed
};

struct HttpOptions {
    std::string url;
    // "Name: value" lines sent to the server.
    std::vector<std::string> headers;
    // "Name: value" lines sent to the proxy only (CONNECT).
    std::vector<std::string> proxyHeaders;
    // Extra trusted certificate authorities (PEM); empty: the system's only.
    std::string caFile;
    // Asked for the first address and every redirect target; unset allows
    // every https address.
    std::function<bool(const std::string& url)> allowAddress;
    // 0: no limit.
    std::uint64_t maxBodyBytes = 0;
    int maxRedirects = 10;
    long connectTimeoutSeconds = 30;
    // A transfer that receives nothing for this long fails.
    long stallSeconds = 60;
};

struct HttpOutcome {
    HttpEnd end = HttpEnd::Failed;
    // Status of the last response (0 without one).
    long status = 0;
    // The address of the last request (after redirects).
    std::string url;
    // Plain English reason for every end but Completed.
    std::string error;
    // Body bytes handed to the sink.
    std::uint64_t received = 0;
};

// Receives body bytes on the worker thread; false stops the transfer
// (WriteFailed).
using HttpBodySink = std::function<bool(const char* data, std::size_t size)>;

// True when the address's scheme is https (any letter case) and a host follows.
bool IsHttpsAddress(const std::string& url);

// Loads the HTTP library if no call has yet; false when it cannot be
// loaded, with `error` naming the library and the reason. Every transfer
// then ends as Failed with that error, and ParseHttpAddress returns false.
bool HttpsAvailable(std::string& error);

// The scheme and host of an absolute address as the transfer itself reads
// them, both lower-cased; false when the address does not parse or has no
// host, or the HTTP library cannot be loaded.
bool ParseHttpAddress(const std::string& url, std::string& scheme, std::string& host);

// The Basic credentials value "Basic " + Base64(user ":" password) of the
// UTF-8 bytes as given.
std::string BasicAuthorizationValue(const std::string& userUtf8, const std::string& passwordUtf8);

// One request, started by the constructor. The destructor cancels it and
// waits for the worker.
class HttpTransfer {
public:
    // `onEnd` runs on the worker thread once the outcome is final.
    HttpTransfer(HttpOptions options, HttpBodySink sink, std::function<void()> onEnd = {});
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Stops the transfer; once Cancel has returned the sink is not called
    // again. The worker wakes at once from its wait on the network and ends
    // as soon as the library lets go of the connection.
    void Cancel();
    bool IsDone() const { return m_done.load(); }
    // Body bytes so far and the announced size (0 when unknown).
    void Progress(std::uint64_t& received, std::uint64_t& expected) const;
    // Blocks until the outcome is final.
    HttpOutcome Wait();
    // The final outcome; only meaningful once IsDone().
    HttpOutcome Outcome() const;

    // Used by the transfer's callbacks.
    struct Callbacks;

private:
    void Run();
    // Runs one prepared request (a CURL handle) to its end or to Cancel; the
    // library's result code.
    int Perform(void* easy);

    HttpOptions m_options;
    HttpBodySink m_sink;
    std::function<void()> m_onEnd;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<std::uint64_t> m_received{0};
    std::atomic<std::uint64_t> m_expected{0};
    // Held while the sink runs and while Cancel sets the flag.
    std::mutex m_sinkMutex;
    mutable std::mutex m_mutex;
    // The worker's running transfer group (a CURLM handle) while it waits on
    // the network, for Cancel to wake; guarded by m_wakeMutex.
    void* m_waiting = nullptr;
    std::mutex m_wakeMutex;
    HttpOutcome m_outcome;
    std::thread m_worker;
};

}  // namespace swplatform

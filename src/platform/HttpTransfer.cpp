/*
 * Fetches one HTTPS address on a worker thread and follows redirects itself, so that every hop is
 * checked before it is contacted. The constructor starts Run, which builds a fresh request for
 * each hop and hands it to Perform; Perform drives the library until the request ends or Cancel
 * wakes it. While Perform runs, the library calls back into Callbacks, which passes body bytes to
 * the sink and records why it stopped. Run turns those flags, the status and the result code into
 * one outcome, stores it, marks the transfer done and then calls the end callback. Every library
 * call goes through a table of pointers that Curl fills once per process.
 */
#include "platform/HttpTransfer.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/LoadedLibrary.h"

namespace swplatform {

namespace {

// The library and the TLS, Kerberos and directory libraries behind it are
// loaded by the first address parsed or transfer started, not with the
// program: none of them is needed before the first window.
constexpr const char* kCurlSoname = "libcurl.so.4";

// The library's calls this file makes (the header's own declarations give
// the types; curl_easy_setopt and curl_easy_getinfo take their argument
// through the ellipsis, as the library's own declarations do).
struct CurlCalls {
    // The pointers stay null until Curl resolves them, and Curl hands out the table only when all
    // of them were found, so callers need not test single entries. A new library call needs both a
    // member here and a line in Curl.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// The loaded and initialised library, the same for every thread; nullptr
// with `error` naming the library and what is missing when it cannot be
// loaded (the first attempt's result stands for the run).
const CurlCalls* Curl(std::string& error)
{
    // All of these are function statics shared by every thread. They are written only inside the
    // call_once below, which also makes the writes visible to each thread that returns from it, so
    // the later reads take no lock.
    static LoadedLibrary library(kCurlSoname);
    static CurlCalls calls;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string& e = failure;
        // The chain stops at the first name that cannot be resolved, so the entries after it stay
        // null and `loaded` stays false.
        loaded = library.Resolve("curl_global_init", calls.global_init, e) &&
                 library.Resolve("curl_slist_append", calls.slist_append, e) &&
                 library.Resolve("curl_slist_free_all", calls.slist_free_all, e) &&
                 library.Resolve("curl_url", calls.url, e) && library.Resolve("curl_url_set", calls.url_set, e) &&
                 library.Resolve("curl_url_get", calls.url_get, e) &&
                 library.Resolve("curl_url_cleanup", calls.url_cleanup, e) &&
                 library.Resolve("curl_free", calls.free, e) &&
                 library.Resolve("curl_easy_init", calls.easy_init, e) &&
                 library.Resolve("curl_easy_setopt", calls.easy_setopt, e) &&
                 library.Resolve("curl_easy_getinfo", calls.easy_getinfo, e) &&
                 library.Resolve("curl_easy_cleanup", calls.easy_cleanup, e) &&
                 library.Resolve("curl_easy_strerror", calls.easy_strerror, e) &&
                 library.Resolve("curl_multi_init", calls.multi_init, e) &&
                 library.Resolve("curl_multi_add_handle", calls.multi_add_handle, e) &&
                 library.Resolve("curl_multi_remove_handle", calls.multi_remove_handle, e) &&
                 library.Resolve("curl_multi_perform", calls.multi_perform, e) &&
                 library.Resolve("curl_multi_info_read", calls.multi_info_read, e) &&
                 library.Resolve("curl_multi_poll", calls.multi_poll, e) &&
                 library.Resolve("curl_multi_wakeup", calls.multi_wakeup, e) &&
                 library.Resolve("curl_multi_cleanup", calls.multi_cleanup, e);
        // Once, before any other call of the library, on whichever thread
        // gets here first; the others wait above until it has returned.
        if (loaded)
            calls.global_init(CURL_GLOBAL_DEFAULT);
    });
    // `error` is written only on failure; on success the caller's string keeps what it held.
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &calls;
}

// The calls, for code that runs only once Curl has succeeded.
const CurlCalls& LoadedCurl()
{
    std::string unused;
    // The dereference relies on an earlier successful Curl: its result never changes during the
    // run, so it cannot be null afterwards.
    return *Curl(unused);
}

bool HttpStartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Owns a header list for one request. The library keeps only the pointer it is given for such a
// list, so the object must outlive the request that uses it. Copying is disabled because two
// owners would free the same list.
struct CurlSlist {
    const CurlCalls& curl;
    curl_slist* list = nullptr;
    explicit CurlSlist(const CurlCalls& calls) : curl(calls) {}
    CurlSlist(const CurlSlist&) = delete;
    CurlSlist& operator=(const CurlSlist&) = delete;
    ~CurlSlist() { curl.slist_free_all(list); }
    bool Add(const std::string& line)
    {
        // A failed append returns null and leaves the old list intact, so `list` is replaced only
        // on success and the destructor still frees what was added before.
        curl_slist* next = curl.slist_append(list, line.c_str());
        if (!next)
            return false;
        list = next;
        return true;
    }
};

}  // namespace

bool IsHttpsAddress(const std::string& url)
{
    return HttpStartsWithNoCase(url, "https://") && url.size() > 8 && url[8] != '/';
}

bool HttpsAvailable(std::string& error) { return Curl(error) != nullptr; }

bool ParseHttpAddress(const std::string& url, std::string& scheme, std::string& host)
{
    scheme.clear();
    host.clear();
    std::string unavailable;
    const CurlCalls* curl = Curl(unavailable);
    if (curl == nullptr)
        return false;
    CURLU* handle = curl->url();
    if (!handle)
        return false;
    bool parsed = false;
    // Only the schemes the transfer knows; anything else is refused by it.
    if (curl->url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        // Both start as null because the second url_get is skipped when the first fails, yet both
        // are freed below; freeing null does nothing.
        char* schemePart = nullptr;
        char* hostPart = nullptr;
        if (curl->url_get(handle, CURLUPART_SCHEME, &schemePart, 0) == CURLUE_OK &&
            curl->url_get(handle, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK && hostPart && *hostPart) {
            scheme = schemePart;
            host = hostPart;
            for (std::string* part : {&scheme, &host})
                for (char& c : *part)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
            parsed = true;
        }
        curl->free(schemePart);
        curl->free(hostPart);
    }
    curl->url_cleanup(handle);
    return parsed;
}

// Base64 turns each 3 bytes into 4 characters of 6 bits. User "a" and password "b" make "a:b",
// bytes 61 3A 62 in hexadecimal, which split into 24, 19, 41 and 34: the result is "Basic YTpi".
std::string BasicAuthorizationValue(const std::string& userUtf8, const std::string& passwordUtf8)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string plain = userUtf8 + ":" + passwordUtf8;
    std::string encoded;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    encoded.reserve((plain.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= plain.size(); i += 3) {
        // The cast to an unsigned byte matters where char is signed: a UTF-8 byte of 0x80 or above
        // would otherwise be sign-extended and overwrite the bits of its neighbours.
        const std::uint32_t v = (std::uint32_t(std::uint8_t(plain[i])) << 16) |
                                (std::uint32_t(std::uint8_t(plain[i + 1])) << 8) | std::uint8_t(plain[i + 2]);
        encoded += alphabet[(v >> 18) & 63];
        encoded += alphabet[(v >> 12) & 63];
        encoded += alphabet[(v >> 6) & 63];
        encoded += alphabet[v & 63];
    }
    const std::size_t rest = plain.size() - i;
    // One or two bytes left over are padded with zero bits and filled up to 4 characters with '='.
    // "a:" becomes "YTo=", and a lone ":" from an empty user and password becomes "Og==".
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(plain[i])) << 16;
        if (rest == 2)
            v |= std::uint32_t(std::uint8_t(plain[i + 1])) << 8;
        encoded += alphabet[(v >> 18) & 63];
        encoded += alphabet[(v >> 12) & 63];
        encoded += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        encoded += '=';
    }
    return "Basic " + encoded;
}

// The state of one hop, living on Run's stack while Perform runs. The two flags are needed because
// a size limit and a refusing sink both stop the library by returning 0, which it reports as the
// same write error.
struct HttpTransfer::Callbacks {
    HttpTransfer* transfer;
    const CurlCalls& curl;
    CURL* easy;
    bool tooLarge = false;
    bool sinkRefused = false;
    std::uint64_t received = 0;

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Callbacks*>(user);
        const size_t bytes = size * count;
        long status = 0;
        self->curl.easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
        // Claiming the whole block as consumed drops the body of a redirect or error response
        // without ending the transfer; any other count would make the library abort it.
        if (status < 200 || status > 299)
            return bytes;
        HttpTransfer& transfer = *self->transfer;
        // The lock spans the cancel test and the sink call. Cancel takes the same mutex to set its
        // flag, so it waits for a running sink call and no later one can start. The sink must
        // therefore not call Cancel itself.
        std::lock_guard<std::mutex> lock(transfer.m_sinkMutex);
        if (transfer.m_cancel.load())
            return 0;
        const std::uint64_t limit = transfer.m_options.maxBodyBytes;
        // The block is refused before the sink sees any of it. With a limit of 100 and 90 bytes
        // received, 10 more are accepted and 11 are not.
        if (limit != 0 && self->received + bytes > limit) {
            self->tooLarge = true;
            return 0;
        }
        // The progress callback may run only after the first body bytes: take
        // the announced size here too, so a caller that sees bytes also sees it.
        if (transfer.m_expected.load() == 0) {
            curl_off_t announced = -1;
            if (self->curl.easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
                announced > 0)
                transfer.m_expected.store(static_cast<std::uint64_t>(announced));
        }
        // Without a sink the bytes are still counted but go nowhere.
        if (transfer.m_sink && !transfer.m_sink(data, bytes)) {
            self->sinkRefused = true;
            return 0;
        }
        // Counted only after the sink has accepted the block, so a refused block is missing from
        // the total.
        self->received += bytes;
        transfer.m_received.store(self->received);
        return bytes;
    }

    // A return value other than 0 makes the library abort the transfer. The total is taken only
    // from a 2xx response, so the size of a redirect or error page never appears as the expected
    // size.
    static int Progress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<Callbacks*>(user);
        long status = 0;
        self->curl.easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status <= 299 && total > 0)
            self->transfer->m_expected.store(static_cast<std::uint64_t>(total));
        return self->transfer->m_cancel.load() ? 1 : 0;
    }
};

// The thread starts in the body, after all members are initialised, because Run uses them at once.
HttpTransfer::HttpTransfer(HttpOptions options, HttpBodySink sink, std::function<void()> onEnd)
    : m_options(std::move(options)), m_sink(std::move(sink)), m_onEnd(std::move(onEnd))
{
    // The worker loads the library, so that the first transfer does not keep
    // the caller's thread waiting on it.
    m_worker = std::thread([this] { Run(); });
}

// The worker uses this object's members, so it must have ended before they go away. The worker may
// already have been joined by Wait. Destroying the transfer from its own end callback would make
// the worker join itself, so that must not happen.
HttpTransfer::~HttpTransfer()
{
    Cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void HttpTransfer::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_sinkMutex);
        m_cancel.store(true);
    }
    // The library reads the cancel flag only when it calls back, about once
    // a second on a quiet connection: the worker's wait is woken instead.
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    // The mutex keeps Perform from destroying the group between this test and the wake-up. A
    // non-null pointer also shows that the library is loaded, which LoadedCurl requires.
    if (m_waiting)
        LoadedCurl().multi_wakeup(static_cast<CURLM*>(m_waiting));
}

// The two values are read one after the other, not as one snapshot, so they may belong to slightly
// different moments.
void HttpTransfer::Progress(std::uint64_t& received, std::uint64_t& expected) const
{
    received = m_received.load();
    expected = m_expected.load();
}

// Joining also waits for the end callback, so Wait must not be called from it. A later call finds
// nothing to join and returns the stored outcome.
HttpOutcome HttpTransfer::Wait()
{
    if (m_worker.joinable())
        m_worker.join();
    return Outcome();
}

HttpOutcome HttpTransfer::Outcome() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcome;
}

// Uses the multi interface for a single request because its wait can be woken from another thread.
// The easy handle stays the caller's: it is only detached here, and Run still reads the status
// from it. Failures of the group itself are reported as out of memory.
int HttpTransfer::Perform(void* handle)
{
    const CurlCalls& curl = LoadedCurl();
    CURL* easy = static_cast<CURL*>(handle);
    CURLM* multi = curl.multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
        curl.multi_cleanup(multi);
        return CURLE_OUT_OF_MEMORY;
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Published before the loop first tests the cancel flag. A Cancel that comes earlier finds
        // null here, but its flag is seen by that test; one that comes later can wake the wait.
        m_waiting = multi;
    }
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        if (curl.multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        int queued = 0;
        // The result of a finished request arrives only as a message, so the queue is emptied
        // after each step.
        while (CURLMsg* message = curl.multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                code = message->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        // Cancel sets the flag, then wakes the wait below; a flag set before
        // the wait began is seen here.
        if (m_cancel.load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns on network activity, on a wake-up or after 1000 ms. A wake-up sent just before
        // the wait begins is not lost, because it makes the next poll return at once.
        if (curl.multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    {
        // The pointer is withdrawn before the group is destroyed, so Cancel cannot wake a group
        // that no longer exists.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_waiting = nullptr;
    }
    curl.multi_remove_handle(multi, easy);
    curl.multi_cleanup(multi);
    return code;
}

void HttpTransfer::Run()
{
    HttpOutcome outcome;
    std::string url = m_options.url;
    std::uint64_t received = 0;
    std::string unavailable;
    const CurlCalls* curl = Curl(unavailable);
    for (int hop = 0;; ++hop) {
        outcome.url = url;
        // Tested on each hop, so a redirect target is not contacted once Cancel has been called.
        if (m_cancel.load()) {
            outcome.end = HttpEnd::Cancelled;
            outcome.error = "The request was cancelled.";
            break;
        }
        // Before the address checks: an allow-list that parses the address
        // cannot without the library either.
        if (curl == nullptr) {
            outcome.end = HttpEnd::Failed;
            outcome.error = unavailable;
            break;
        }
        // The https test applies even when the caller supplies its own check, and that check sees
        // redirect targets as well as the first address.
        if (!IsHttpsAddress(url) || (m_options.allowAddress && !m_options.allowAddress(url))) {
            outcome.end = HttpEnd::Blocked;
            outcome.error = hop == 0 ? "The address is not an allowed HTTPS address."
                                     : "The server redirected to an address that is not an allowed HTTPS address.";
            break;
        }
        // Hop 0 is the first address, so a limit of 10 allows 11 requests and the eleventh
        // redirect ends the transfer.
        if (hop > m_options.maxRedirects) {
            outcome.end = HttpEnd::Failed;
            outcome.error = "Too many redirects.";
            break;
        }
        CURL* easy = curl->easy_init();
        if (!easy) {
            outcome.end = HttpEnd::Failed;
            outcome.error = "The request could not be created.";
            break;
        }
        Callbacks callbacks{this, *curl, easy};
        callbacks.received = received;
        // The library writes into this buffer during the request, so it must live until the handle
        // is cleaned up.
        char errorText[CURL_ERROR_SIZE] = {};
        CurlSlist headers(*curl);
        CurlSlist proxyHeaders(*curl);
        bool built = true;
        // After one failed append the remaining lines are skipped and Perform is not run, so no
        // request goes out with part of its headers.
        for (const std::string& line : m_options.headers)
            built = built && headers.Add(line);
        for (const std::string& line : m_options.proxyHeaders)
            built = built && proxyHeaders.Add(line);
        curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        // Redirects are left to this loop; if the library followed them, the address check above
        // would be bypassed.
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps the library from using signals for timeouts, which would be unsuitable in a
        // program with several threads.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to match the host name; the option above checks
        // only its chain of trust.
        curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_options.caFile.empty())
            curl->easy_setopt(easy, CURLOPT_CAINFO, m_options.caFile.c_str());
        // Keeps the two header lists apart, so that proxy lines are not sent to the server.
        curl->easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
        if (headers.list)
            curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
        if (proxyHeaders.list)
            curl->easy_setopt(easy, CURLOPT_PROXYHEADER, proxyHeaders.list);
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_options.connectTimeoutSeconds);
        // Together with the next option this ends a transfer that stays below 1 byte per second
        // for `stallSeconds`.
        curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_options.stallSeconds);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::Write);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, &callbacks);
        curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Callbacks::Progress);
        curl->easy_setopt(easy, CURLOPT_XFERINFODATA, &callbacks);
        // The library calls the progress function only when this option is 0.
        curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        // A name lookup still running when the transfer ends is left to
        // finish on its own rather than waited for.
        curl->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        const CURLcode code = built ? static_cast<CURLcode>(Perform(easy)) : CURLE_OUT_OF_MEMORY;
        long status = 0;
        long connectStatus = 0;
        char* redirect = nullptr;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl->easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
        curl->easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect);
        // The string belongs to the easy handle, so it is copied before the cleanup below.
        const std::string next = redirect ? redirect : "";
        received = callbacks.received;
        outcome.status = status;
        outcome.received = received;
        curl->easy_cleanup(easy);

        // The order of these tests matters. A cancelled, oversized or refused transfer also
        // carries an error code, so its real reason is tested first. A proxy that answers 407
        // while the tunnel is set up can likewise leave an error code and no server status, so
        // authentication comes before the general failure.
        if (m_cancel.load()) {
            outcome.end = HttpEnd::Cancelled;
            outcome.error = "The request was cancelled.";
        } else if (callbacks.tooLarge) {
            outcome.end = HttpEnd::TooLarge;
            outcome.error = "The response is larger than allowed.";
        } else if (callbacks.sinkRefused) {
            outcome.end = HttpEnd::WriteFailed;
            outcome.error = "The response could not be stored.";
        } else if (connectStatus == 407 || status == 407 || status == 401) {
            outcome.end = HttpEnd::AuthenticationRequired;
            outcome.error = connectStatus == 407 || status == 407 ? "The proxy requires authentication."
                                                                  : "The server requires authentication.";
        } else if (code != CURLE_OK) {
            outcome.end = HttpEnd::Failed;
            outcome.error = errorText[0] ? errorText : curl->easy_strerror(code);
        } else if (status >= 300 && status <= 399 && !next.empty()) {
            url = next;
            continue;
        } else {
            // Completed means that a response arrived, not that it was a success: a 404 ends here,
            // as does a 3xx without a redirect address.
            outcome.end = HttpEnd::Completed;
            outcome.error.clear();
        }
        break;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outcome = outcome;
    }
    // Set after the outcome is stored, so whoever sees IsDone as true reads the final outcome. The
    // end callback comes last and can therefore already call Outcome.
    m_done.store(true);
    if (m_onEnd)
        m_onEnd();
}

}  // namespace swplatform

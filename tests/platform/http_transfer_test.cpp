// HTTPS transfers against a local TLS server: outcomes by response, the size
// limit, redirects checked hop by hop, proxy headers kept from the server,
// and cancellation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/HttpTransfer.h"
#include "platform/support/HttpsTestServer.h"

using namespace swplatform;

namespace {

swtest::HttpsTestServer& SharedServer()
{
    // Built on the first call and kept until the process ends, so the certificate is made once.
    // Its proxy log therefore grows across tests.
    static swtest::HttpsTestServer server;
    return server;
}

// Keeps letters, digits and four marks and writes each other byte as % and two hex digits. For ':'
// (0x3A), c >> 4 is 3 and c & 15 is 10, which gives "%3A".
std::string PercentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because isalnum and the index into hex both need a value
    // that is not negative.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

struct Fetched {
    HttpOutcome outcome;
    std::string body;
};

// Runs one transfer to its end and returns the outcome together with the bytes the sink received.
Fetched Fetch(HttpOptions options)
{
    // Shared with the sink, so the string lives as long as either side needs it.
    auto body = std::make_shared<std::string>();
    HttpTransfer transfer(std::move(options), [body](const char* data, std::size_t size) {
        body->append(data, size);
        return true;
    });
    // The body is copied only after Wait has returned, when the sink has finished appending.
    Fetched result{transfer.Wait(), {}};
    result.body = *body;
    return result;
}

class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SharedServer().Ready())
            GTEST_SKIP() << "openssl and python3 are needed for the local HTTPS server";
        // A proxy inherited from the environment would carry these requests away from the direct
        // path, so each test starts without one and sets its own if needed.
        unsetenv("https_proxy");
        unsetenv("HTTPS_PROXY");
    }
    HttpOptions Trusted(const std::string& path) const
    {
        HttpOptions options;
        options.url = SharedServer().Url(path);
        options.caFile = SharedServer().CaFile();
        options.allowAddress = [](const std::string& url) { return url.rfind("https://127.0.0.1:", 0) == 0; };
        return options;
    }
};

TEST(BasicAuthorization, EncodesUtf8BytesWithPadding)
{
    // The expected text is base64 of user, colon and password. "Aladdin:open sesame" has 19 bytes,
    // one over a multiple of three, hence two padding signs; the accented pair has 2 + 1 + 3 = 6
    // bytes and needs none.
    const struct {
        const char* user;
        const char* password;
        const char* expected;
    } cases[] = {
        {"", "", "Basic Og=="},
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"ab", "", "Basic YWI6"},
        // U+00E9 and U+20AC go as their UTF-8 bytes, not one byte each.
        {"\xC3\xA9", "\xE2\x82\xAC", "Basic w6k64oKs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BasicAuthorizationValue(c.user, c.password), c.expected) << c.user << ":" << c.password;
}

TEST(HttpsAddress, OnlyHttpsWithAHost)
{
    EXPECT_TRUE(IsHttpsAddress("https://example.com/a.svg"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(IsHttpsAddress("HTTPS://example.com"));
    EXPECT_FALSE(IsHttpsAddress("http://example.com/a.svg"));
    EXPECT_FALSE(IsHttpsAddress("https:///a.svg"));
    EXPECT_FALSE(IsHttpsAddress("ftp://example.com"));
    EXPECT_FALSE(IsHttpsAddress("https://"));
}

TEST_F(HttpTransferTest, OutcomeFollowsTheResponse)
{
    // Completed means that a response arrived, not that it was a success: 404 and 500 complete
    // too, and callers have to look at the status.
    const struct {
        std::string path;
        HttpEnd end;
        long status;
        std::size_t bodyBytes;
    } cases[] = {
        {"/svg/300", HttpEnd::Completed, 200, 300},
        // Bodies of error responses never reach the sink.
        {"/status/404", HttpEnd::Completed, 404, 0},
        {"/status/500", HttpEnd::Completed, 500, 0},
        // A request for credentials ends the transfer instead of waiting.
        {"/status/401", HttpEnd::AuthenticationRequired, 401, 0},
        {"/status/407", HttpEnd::AuthenticationRequired, 407, 0},
    };
    for (const auto& c : cases) {
        const Fetched fetched = Fetch(Trusted(c.path));
        EXPECT_EQ(fetched.outcome.end, c.end) << c.path << ": " << fetched.outcome.error;
        EXPECT_EQ(fetched.outcome.status, c.status) << c.path;
        EXPECT_EQ(fetched.body.size(), c.bodyBytes) << c.path;
    }
}

TEST_F(HttpTransferTest, BodyLimitIsInclusive)
{
    HttpOptions exact = Trusted("/svg/2097152");
    exact.maxBodyBytes = 2097152;
    const Fetched fits = Fetch(exact);
    EXPECT_EQ(fits.outcome.end, HttpEnd::Completed) << fits.outcome.error;
    EXPECT_EQ(fits.body.size(), 2097152u);

    // One byte past the same 2 MiB limit is enough to be refused.
    HttpOptions over = Trusted("/svg/2097153");
    over.maxBodyBytes = 2097152;
    const Fetched refused = Fetch(over);
    EXPECT_EQ(refused.outcome.end, HttpEnd::TooLarge);
    // Part of the body may have reached the sink before the refusal, so a caller must drop what it
    // holds on TooLarge; just the upper bound is checked.
    EXPECT_LE(refused.body.size(), 2097152u);
}

TEST_F(HttpTransferTest, UntrustedCertificateFails)
{
    HttpOptions options = Trusted("/svg/100");
    // Without this file nothing vouches for the self-signed certificate, so the transfer must fail
    // before any body arrives.
    options.caFile.clear();
    const Fetched fetched = Fetch(options);
    EXPECT_EQ(fetched.outcome.end, HttpEnd::Failed);
    EXPECT_FALSE(fetched.outcome.error.empty());
    EXPECT_TRUE(fetched.body.empty());
}

TEST_F(HttpTransferTest, EveryRedirectPassesTheAllowList)
{
    const std::string allowed = SharedServer().Url("/svg/64");
    // The certificate also covers localhost, so the block comes from allowAddress and not from a
    // failed name check.
    const std::string otherHost = SharedServer().LocalhostUrl("/svg/64");
    const std::string plain = "http://127.0.0.1:1/svg/64";
    const struct {
        std::string target;
        HttpEnd end;
    } cases[] = {
        {allowed, HttpEnd::Completed},
        // The same server under a name the list does not hold.
        {otherHost, HttpEnd::Blocked},
        // No fall-back to plain HTTP, even on an allowed host.
        {plain, HttpEnd::Blocked},
        // Two hops: the second one is checked too.
        {SharedServer().Url("/redirect?to=" + PercentEncode(otherHost)), HttpEnd::Blocked},
    };
    for (const auto& c : cases) {
        // The target is encoded so that it stays one query value. In the two-hop case the inner
        // address is encoded twice, its ':' going from "%3A" to "%253A", one layer for each hop.
        const Fetched fetched = Fetch(Trusted("/redirect?to=" + PercentEncode(c.target)));
        EXPECT_EQ(fetched.outcome.end, c.end) << c.target << ": " << fetched.outcome.error;
        EXPECT_EQ(fetched.body.size(), c.end == HttpEnd::Completed ? 64u : 0u) << c.target;
    }
}

TEST_F(HttpTransferTest, PlainHttpIsNeverRequested)
{
    HttpOptions options;
    // No allowAddress is set here, so the transfer itself must block the plain scheme.
    options.url = "http://127.0.0.1:1/";
    EXPECT_EQ(Fetch(options).outcome.end, HttpEnd::Blocked);
}

TEST_F(HttpTransferTest, ProxyCredentialsGoToTheProxyOnly)
{
    setenv("https_proxy", SharedServer().ProxyAddress().c_str(), 1);
    setenv("no_proxy", "", 1);
    HttpOptions options = Trusted("/headers");
    options.proxyHeaders = {"Proxy-Authorization: " + BasicAuthorizationValue("", "")};
    const Fetched withCredentials = Fetch(options);
    options.proxyHeaders.clear();
    const Fetched without = Fetch(options);
    // Cleared before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the settings to later tests; SetUp does not clear no_proxy.
    unsetenv("https_proxy");
    unsetenv("no_proxy");

    ASSERT_EQ(withCredentials.outcome.end, HttpEnd::Completed) << withCredentials.outcome.error;
    ASSERT_EQ(without.outcome.end, HttpEnd::Completed) << without.outcome.error;
    // Earlier tests may have added lines, so the last two are compared: the fetch with credentials
    // came first, the one without came last.
    const std::vector<std::string> seen = SharedServer().ProxyLogLines();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "Basic Og==");
    EXPECT_EQ(seen.back(), "<none>");
    EXPECT_EQ(withCredentials.body.find("Proxy-Authorization"), std::string::npos) << withCredentials.body;
}

TEST_F(HttpTransferTest, RefusingProxyEndsAsAuthenticationRequired)
{
    // Refusal is chosen when the server starts, so this test needs its own instance instead of the
    // shared one.
    swtest::HttpsTestServer refusing(true);
    ASSERT_TRUE(refusing.Ready());
    setenv("https_proxy", refusing.ProxyAddress().c_str(), 1);
    setenv("no_proxy", "", 1);
    HttpOptions options;
    options.url = refusing.Url("/svg/10");
    options.caFile = refusing.CaFile();
    const Fetched fetched = Fetch(options);
    unsetenv("https_proxy");
    unsetenv("no_proxy");
    EXPECT_EQ(fetched.outcome.end, HttpEnd::AuthenticationRequired) << fetched.outcome.error;
}

TEST_F(HttpTransferTest, CancelStopsTheSinkAtOnce)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    // Declared before the transfer, so it is destroyed after it and the end callback never writes
    // to a dead variable.
    std::atomic<bool> ended{false};
    HttpTransfer transfer(
        Trusted("/slow"),
        [calls](const char*, std::size_t) {
            ++*calls;
            return true;
        },
        [&ended] { ended = true; });
    // Waits at most 500 times 10 ms, about 5 seconds, for the first data, so that the cancel
    // strikes a transfer that is under way.
    for (int i = 0; i < 500 && calls->load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(calls->load(), 0);
    std::uint64_t received = 0, expected = 0;
    transfer.Progress(received, expected);
    EXPECT_EQ(expected, 4u * 1024u * 1024u);
    const auto start = std::chrono::steady_clock::now();
    transfer.Cancel();
    // Read after Cancel has returned; an equal count after Wait shows that the sink was not called
    // again in between.
    const int callsAtCancel = calls->load();
    const HttpOutcome outcome = transfer.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(outcome.end, HttpEnd::Cancelled);
    EXPECT_EQ(calls->load(), callsAtCancel);
    // The end callback must have run by the time Wait returns.
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(transfer.IsDone());
}

}  // namespace

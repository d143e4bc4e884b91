// The command line and environment of the companion: the profile option, the
// bridge endpoint, and the start-up refusals as the program reports them.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/BridgeEndpoint.h"
#include "mcp-companion/protocol/CompanionMain.h"
#include "mcp-companion/protocol/ToolForwarder.h"
#include "mcp-companion/protocol/ToolProfile.h"
#include "mcp-companion/protocol/support/RecordingForwarder.h"

namespace {

using Args = std::vector<std::string>;

// This text answers any argument that begins with --profile but is not exactly that word, so
// --profile=small and --profilex are refused alike and not ignored as unknown options.
const std::string kJoined = "Use --profile small|medium|full (two separate arguments).";
const std::string kTwice = "--profile may be specified only once.";
const std::string kNoValue = "--profile requires a value: small, medium or full.";
const std::string kUnknown = "Unknown MCP tool profile; expected small, medium or full.";

TEST(ProfileOption, Table)
{
    // The profile column counts only where ok is true; in the refused rows it is a filler.
    struct Case {
        Args arguments;
        bool ok;
        swmcp::ToolProfile profile;
        std::string message;
    };
    // Arguments other than the profile option are skipped, as the --port row shows. A following
    // argument that begins with two dashes counts as a missing value, and a second --profile is
    // refused even when it repeats the same value. Values are matched exactly, so "Small" is
    // unknown.
    const std::vector<Case> cases{
        {{}, true, swmcp::ToolProfile::Full, ""},
        {{"--port", "6000"}, true, swmcp::ToolProfile::Full, ""},
        {{"--profile", "small"}, true, swmcp::ToolProfile::Small, ""},
        {{"--profile", "medium"}, true, swmcp::ToolProfile::Medium, ""},
        {{"--profile", "full"}, true, swmcp::ToolProfile::Full, ""},
        {{"--profile=small"}, false, swmcp::ToolProfile::Full, kJoined},
        {{"--profilex"}, false, swmcp::ToolProfile::Full, kJoined},
        {{"--profile"}, false, swmcp::ToolProfile::Full, kNoValue},
        {{"--profile", "--port", "6000"}, false, swmcp::ToolProfile::Full, kNoValue},
        {{"--profile", "small", "--profile", "small"}, false, swmcp::ToolProfile::Full, kTwice},
        {{"--profile", "Small"}, false, swmcp::ToolProfile::Full, kUnknown},
        {{"--profile", "all"}, false, swmcp::ToolProfile::Full, kUnknown},
        // A lone dash is not a following option: it is a wrong value.
        {{"--profile", "-s"}, false, swmcp::ToolProfile::Full, kUnknown},
        // The value is consumed, so it is not read as an option itself.
        {{"--profile", "small", "--profile=x"}, false, swmcp::ToolProfile::Full, kJoined},
    };
    for (const Case& c : cases) {
        // Both outputs start with values that most rows do not expect. With no arguments the
        // parser must itself write Full over Medium, and it must replace the stale message on
        // success as well as on refusal.
        swmcp::ToolProfile profile = swmcp::ToolProfile::Medium;
        std::string message = "stale";
        const bool ok = swmcp::ParseProfileOption(c.arguments, profile, message);
        const std::string label = nlohmann::json(c.arguments).dump();
        EXPECT_EQ(ok, c.ok) << label;
        EXPECT_EQ(message, c.message) << label;
        // After a refusal the profile is not compared, so callers should not rely on what it then
        // holds.
        if (c.ok) {
            EXPECT_EQ(profile, c.profile) << label;
        }
    }
}

TEST(ProfileOption, MembershipAndMeta)
{
    // This tool lies on the border between the two smaller profiles: Medium has it, Small does
    // not.
    EXPECT_FALSE(swmcp::IsToolInProfile(swmcp::ToolProfile::Small, "document_setSvg"));
    EXPECT_TRUE(swmcp::IsToolInProfile(swmcp::ToolProfile::Medium, "document_setSvg"));
    EXPECT_TRUE(swmcp::IsToolInProfile(swmcp::ToolProfile::Medium, "app_ping"));
    // Full accepts any name without consulting the catalogue, so a true answer here is no proof
    // that the tool exists.
    EXPECT_TRUE(swmcp::IsToolInProfile(swmcp::ToolProfile::Full, "anything at all"));
    // Names are compared with their case: app_ping is in Small, App_ping is not.
    EXPECT_FALSE(swmcp::IsToolInProfile(swmcp::ToolProfile::Small, "App_ping"));
    // The profile's own count comes first and the full count second. The JSON library writes
    // object keys in sorted order, which is why fullToolCount leads the text.
    EXPECT_EQ(swmcp::BuildProfileMeta(swmcp::ToolProfile::Medium, 80, 175).dump(),
              R"({"shapewright/toolProfile":{"fullToolCount":175,"name":"medium","toolCount":80}})");
}

// Refused profile options end the program with 2 and one line on standard
// error, before anything is read or written.
TEST(ProfileOption, RefusalsExitBeforeServing)
{
    // One argument list for each of the four refusal messages: joined, repeated, without a value,
    // and unknown.
    for (const Args& arguments : std::vector<Args>{{"--profile=small"}, {"--profile", "small", "--profile", "full"},
                                                   {"--profile"}, {"--profile", "huge"}}) {
        std::stringbuf input("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
        std::ostringstream output;
        std::ostringstream error;
        swmcp::test::RecordingForwarder forwarder;
        EXPECT_EQ(swmcp::RunCompanion(arguments, {}, input, output, error, forwarder), 2);
        EXPECT_EQ(output.str(), "");
        swmcp::ToolProfile profile;
        std::string message;
        // The expected text is taken from the parser itself, so the wording is pinned in the table
        // above and this test pins the prefix and the line feed. The profile may stay
        // uninitialised because it is not read afterwards.
        swmcp::ParseProfileOption(arguments, profile, message);
        // This prefix differs from the one used for a broken catalogue, though both end the
        // program with 2.
        EXPECT_EQ(error.str(), "Shapewright MCP: " + message + "\n");
    }
}

TEST(BridgeEndpoint, Table)
{
    // explicitPort is true when a usable port came from the command line or the environment, and
    // false when the default stands.
    struct Case {
        Args arguments;
        std::string environmentPort;
        std::string environmentHost;
        int port;
        bool explicitPort;
        std::string host;
    };
    // A valid --port wins over the environment, and the environment over 61337. An unusable value
    // falls through to the next source: "60a0" gives way to 5000, while 70000 with no usable
    // environment port ends at the default. 0 and 65536 are both outside the range. "0061" is read
    // as decimal 61, not as octal. In the row "--port --port 7000" the second word is taken as the
    // first one's value, so 7000 is left on its own and not used.
    const std::vector<Case> cases{
        {{}, "", "", 61337, false, "127.0.0.1"},
        {{}, "5000", "", 5000, true, "127.0.0.1"},
        {{"--port", "6000"}, "5000", "", 6000, true, "127.0.0.1"},
        {{"--port", "70000"}, "", "", 61337, false, "127.0.0.1"},
        {{"--port", "60a0"}, "5000", "", 5000, true, "127.0.0.1"},
        {{}, "0", "", 61337, false, "127.0.0.1"},
        {{}, "65536", "", 61337, false, "127.0.0.1"},
        {{}, "123456", "", 61337, false, "127.0.0.1"},
        {{"--port", "0061"}, "", "", 61, true, "127.0.0.1"},
        {{"--port", "7000", "--port", "x", "--port", "7001"}, "", "", 7001, true, "127.0.0.1"},
        {{"--port"}, "", "", 61337, false, "127.0.0.1"},
        {{"--port", "--port", "7000"}, "", "", 61337, false, "127.0.0.1"},
        {{}, "", "10.0.0.5", 61337, false, "10.0.0.5"},
        {{"--host", "not a host"}, "", "10.0.0.5", 61337, false, "not a host"},
        {{"--host", ""}, "", "10.0.0.5", 61337, false, ""},
        {{"--host"}, "", "", 61337, false, "127.0.0.1"},
        // Each option is read on its own: --host takes "--port" as its value
        // while the port scan still sees --port 6000.
        {{"--host", "--port", "6000"}, "", "", 6000, true, "--port"},
    };
    for (const Case& c : cases) {
        // The environment's values are passed in as plain strings, so the rows need not change the
        // process environment and cannot affect one another.
        const swmcp::BridgeEndpoint endpoint =
            swmcp::ResolveBridgeEndpoint(c.arguments, c.environmentPort, c.environmentHost);
        const std::string label = nlohmann::json(c.arguments).dump() + " env " + c.environmentPort;
        EXPECT_EQ(endpoint.port, c.port) << label;
        EXPECT_EQ(endpoint.explicitPort, c.explicitPort) << label;
        // The host is handed on as given, without a check of its form: "not a host" comes back
        // unchanged and wins over the environment's address.
        EXPECT_EQ(endpoint.host, c.host) << label;
    }
}

}  // namespace

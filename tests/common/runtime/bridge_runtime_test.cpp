/*
 * Checks the writing side of the bridge runtime on a temporary folder: resolving the folder,
 * publishing and removing a record, appending to the log, and probing a port. The fixture passes
 * the folder through an environment variable, and Record() and Stem() describe the same instance,
 * so a test can look at the files behind the calls. The port test needs no folder and works on a
 * real loopback socket.
 */
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "common/runtime/BridgeRuntime.h"
#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"

namespace {

class BridgeRuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-bridge-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        // The folder "a" is not created, so the path can only resolve if ".." is removed from the
        // text without asking the file system.
        m_folder = m_base + "/a/../bridge";
        setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("SHAPEWRIGHT_MCP_RUNTIME_DIR");
        std::filesystem::remove_all(m_base);
    }

    // The pid has to be that of this process, since publishing refuses a record with another one.
    nlohmann::json Record() const
    {
        return {{"schemaVersion", 1},  {"protocol", "shapewright-mcp-bridge"},
                {"pid", static_cast<std::int64_t>(swplatform::CurrentProcessId())},
                {"instanceId", std::string(32, 'a')}, {"requestedPort", 4000}, {"actualPort", 4000},
                {"state", "listening-configured"}, {"version", "2.30"}, {"bindError", nullptr}};
    }
    // Path without extension, spelled out by hand so that the tests pin the file name; ".json" is
    // the record and ".log" the log.
    std::string Stem() const
    {
        return m_base + "/bridge/bridge-" + std::to_string(swplatform::CurrentProcessId()) + "-" +
               std::string(32, 'a');
    }
    std::string ReadLog() const
    {
        std::ifstream in(Stem() + ".log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_base;
    std::string m_folder;
};

TEST_F(BridgeRuntimeFolder, FolderRules)
{
    EXPECT_EQ(sw::ResolveRuntimeDirectory(), m_base + "/bridge");
    for (const char* bad : {"relative/dir", "//share/dir"}) {
        setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", bad, 1);
        EXPECT_THROW(sw::ResolveRuntimeDirectory(), std::runtime_error) << bad;
    }
}

TEST_F(BridgeRuntimeFolder, PublishLimitAndRemoveOnlyOwnInstance)
{
    std::string error;
    nlohmann::json record = Record();
    ASSERT_TRUE(sw::PublishBridgeRecord(record, error)) << error;
    record["startupError"] = std::string(17000, 'e');
    EXPECT_FALSE(sw::PublishBridgeRecord(record, error));
    EXPECT_EQ(error, "MCP runtime record is too large.");
    std::size_t files = 0;
    // A leftover temporary file would add 100, so a total of 1 means one ordinary file and none of
    // the other kind. That file is the record published before the oversized attempt.
    for (const auto& entry : std::filesystem::directory_iterator(m_base + "/bridge"))
        files += entry.path().filename().string().find(".tmp-") == std::string::npos ? 1 : 100;
    EXPECT_EQ(files, 1u) << "no temporary file is left";

    nlohmann::json foreign = Record();
    foreign["pid"] = 1;
    EXPECT_FALSE(sw::PublishBridgeRecord(foreign, error));
    EXPECT_EQ(error, "Invalid or foreign MCP runtime record.");

    // A file under our name that names another instance stays.
    nlohmann::json other = Record();
    other["instanceId"] = std::string(32, 'b');
    sw::WritePrivateRuntimeFile(Stem() + ".json", other.dump() + "\n", false);
    sw::RemoveBridgeRecord(Record());
    EXPECT_TRUE(std::filesystem::exists(Stem() + ".json"));
    // Publishing replaces the other instance's file under the same name; after that the name and
    // the content are ours and removal works.
    ASSERT_TRUE(sw::PublishBridgeRecord(Record(), error));
    sw::RemoveBridgeRecord(Record());
    EXPECT_FALSE(std::filesystem::exists(Stem() + ".json"));
}

TEST_F(BridgeRuntimeFolder, LogLinesAreCutAndTheFileStartsOver)
{
    sw::AppendBridgeLog(Record(), "one\r\ntwo");
    // Carriage return and line feed each become a space, so one call stays one line: 3 + 2 + 3
    // characters and the line feed make 9 bytes.
    EXPECT_EQ(ReadLog(), "one  two\n");
    sw::AppendBridgeLog(Record(), std::string(5000, 'x'));
    // The second line is cut from 5,000 to 4,096 bytes before its line feed is added, and it
    // follows the 9 bytes already there.
    EXPECT_EQ(ReadLog().size(), 9u + 4096u + 1u);
    // Fill to 65,000 bytes; a 600-byte line no longer fits and starts over.
    sw::WritePrivateRuntimeFile(Stem() + ".log", std::string(64999, 'z') + "\n", false);
    sw::AppendBridgeLog(Record(), std::string(600, 'n'));
    EXPECT_EQ(ReadLog(), std::string(600, 'n') + "\n");
}

TEST(BridgeBindProbe, HeldAndFreePorts)
{
    const int held = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0, so the kernel picks a free one and getsockname reads it back.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(held, 1), 0);
    socklen_t length = sizeof(address);
    getsockname(held, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    const nlohmann::json busy = sw::RunDiagnosticBindProbe(port);
    EXPECT_EQ(busy["stage"], "bind");
    EXPECT_EQ(busy["succeeded"], false);
    EXPECT_EQ(busy["code"], EADDRINUSE);
    close(held);
    // The listener accepted no connection, so closing it leaves nothing that would hold the port,
    // and the same number can be bound at once.
    const nlohmann::json freed = sw::RunDiagnosticBindProbe(port);
    EXPECT_EQ(freed["succeeded"], true);
    EXPECT_EQ(freed["code"], 0);
    EXPECT_EQ(freed["message"], "The diagnostic bind succeeded; the socket was closed without listening.");
}

}  // namespace

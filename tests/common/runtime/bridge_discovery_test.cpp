/*
 * Runs bridge discovery on a real folder under /tmp and checks both the records it returns and the
 * diagnostic text it leaves. The folder reaches the code through SHAPEWRIGHT_MCP_RUNTIME_DIR,
 * which is state of the whole process, so the fixture sets it before a test and clears it
 * afterwards. A test calls Make() before it writes files, then uses Publish() for a record under
 * its proper name or Write() where name, content or size has to be off. Discover() puts the
 * diagnostic in a member, so an assertion on it belongs to the latest call.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/runtime/BridgeDiscovery.h"
#include "common/runtime/BridgeStatusRecord.h"
#include "common/runtime/RuntimeFiles.h"
#include "platform/FileIo.h"

namespace {

// Writes the hex digits of n from the right into 32 zeros, so 0xb gives thirty-one zeros and a b.
// The fixed width makes text order follow numeric order, which the ordering test needs.
std::string HexId(unsigned n)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id(32, '0');
    for (int i = 31; i >= 0 && n != 0; --i, n >>= 4)
        id[static_cast<std::size_t>(i)] = kDigits[n & 0xF];
    return id;
}

class BridgeDiscoveryFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, hence a writable array. The bridge folder
        // below it is left unmade so that a test can start without one.
        char pattern[] = "/tmp/sw-bridge-discovery-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        m_folder = m_base + "/bridge";
        setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("SHAPEWRIGHT_MCP_RUNTIME_DIR");
        std::filesystem::remove_all(m_base);
    }

    static nlohmann::json Record(std::int64_t pid, unsigned instance, int port = 4000)
    {
        return {{"schemaVersion", 1},          {"protocol", "shapewright-mcp-bridge"},
                {"pid", pid},                  {"instanceId", HexId(instance)},
                {"requestedPort", port},       {"actualPort", port},
                {"state", "listening-configured"}, {"version", "2.30"},
                {"bindError", nullptr}};
    }
    static std::int64_t OwnPid() { return static_cast<std::int64_t>(swplatform::CurrentProcessId()); }

    void Make() const { sw::CreatePrivateRuntimeDirectory(m_folder); }
    // Written without the flush of the runtime writer: the limit tests make
    // thousands of files.
    void Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_folder + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its mode changes. The umask usually leaves a new file readable by others, and
        // discovery would skip it.
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    }
    void Publish(const nlohmann::json& record) const
    {
        Write(sw::BuildRuntimeRecordFileName(record) + ".json", record.dump() + "\n");
    }

    std::vector<nlohmann::json> Discover()
    {
        // Starting from a text that discovery does not produce lets an expected empty diagnostic
        // prove that the call cleared it.
        m_diagnostic = "(unset)";
        return sw::DiscoverBridgeRecords(m_diagnostic);
    }

    std::string m_base;
    std::string m_folder;
    std::string m_diagnostic;
};

TEST_F(BridgeDiscoveryFolder, FolderRefusals)
{
    EXPECT_TRUE(Discover().empty());
    EXPECT_EQ(m_diagnostic, "") << "no folder yet is no failure";

    Make();
    Publish(Record(OwnPid(), 1));
    // The record stays the same throughout; the folder's mode alone decides between refusal at
    // 0755 and one result at 0700.
    ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
    EXPECT_TRUE(Discover().empty());
    EXPECT_EQ(m_diagnostic, "MCP runtime directory is unsafe.");
    ASSERT_EQ(chmod(m_folder.c_str(), 0700), 0);
    EXPECT_EQ(Discover().size(), 1u);
    EXPECT_EQ(m_diagnostic, "");

    // The link leads to the folder just accepted, so the refusal comes from the link itself.
    std::filesystem::create_directory_symlink(m_folder, m_base + "/link");
    setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", (m_base + "/link").c_str(), 1);
    EXPECT_TRUE(Discover().empty());
    EXPECT_EQ(m_diagnostic, "Runtime path contains a symbolic link.");

    for (const char* relative : {"bridge", "./bridge", "//server/bridge"}) {
        setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", relative, 1);
        EXPECT_TRUE(Discover().empty()) << relative;
        EXPECT_EQ(m_diagnostic, "MCP runtime directory must be an absolute local path.") << relative;
    }
}

TEST_F(BridgeDiscoveryFolder, BadFilesAreCountedAndSkipped)
{
    Make();
    const nlohmann::json good = Record(OwnPid(), 1);
    Publish(good);
    nlohmann::json upper = Record(OwnPid(), 2);
    // HexId(2) starts with zeros, so replacing six of them keeps 32 hex digits. File name and
    // record agree, which leaves the letter case as the difference.
    upper["instanceId"] = "ABCDEF" + upper["instanceId"].get<std::string>().substr(6);
    Write("bridge-" + std::to_string(OwnPid()) + "-" + upper["instanceId"].get<std::string>() + ".json",
          upper.dump() + "\n");
    nlohmann::json large = Record(OwnPid(), 3);
    large["padding"] = "";
    // Size of the record with empty padding and its line feed. Each x adds one byte, so the
    // padding brings the file to exactly one byte over the limit.
    const std::size_t base = large.dump().size() + 1;
    large["padding"] = std::string(sw::kBridgeRecordFileLimit + 1 - base, 'x');
    ASSERT_EQ(large.dump().size() + 1, sw::kBridgeRecordFileLimit + 1);
    Publish(large);
    // The good record under another instance's name.
    Write("bridge-" + std::to_string(OwnPid()) + "-" + HexId(4) + ".json", good.dump() + "\n");
    // A process that has ended (reaped, so its pid is free).
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    // Until it is reaped, an ended child still holds its pid as a zombie and could pass for a
    // running process.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    Publish(Record(child, 5));
    // Passed over without being counted.
    Write("bridge-" + std::to_string(OwnPid()) + "-" + HexId(6) + ".JSON", Record(OwnPid(), 6).dump());
    Write("bridge-" + std::to_string(OwnPid()) + "-" + HexId(1) + ".log", "started\n");

    const std::vector<nlohmann::json> live = Discover();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], good);
    // The four are the upper-case id, the oversized record, the good record under instance 4's
    // name and the ended process.
    EXPECT_EQ(m_diagnostic, "Ignored 4 stale, malformed or unsafe MCP runtime records.");

    // A record others may read is not private: skipped too.
    ASSERT_EQ(chmod((m_folder + "/" + sw::BuildRuntimeRecordFileName(good) + ".json").c_str(), 0644), 0);
    EXPECT_TRUE(Discover().empty());
    EXPECT_EQ(m_diagnostic, "Ignored 5 stale, malformed or unsafe MCP runtime records.");
}

TEST_F(BridgeDiscoveryFolder, FileAndRecordLimits)
{
    Make();
    for (unsigned i = 0; i < sw::kMaxDiscoveryFiles; ++i)
        Write("junk-" + std::to_string(i) + ".json", "");
    EXPECT_TRUE(Discover().empty());
    // The limit itself still passes: 4,096 files are examined and counted, and one more refuses
    // the whole folder.
    EXPECT_EQ(m_diagnostic, "Ignored 4096 stale, malformed or unsafe MCP runtime records.");
    Write("junk-last.json", "");
    EXPECT_TRUE(Discover().empty());
    EXPECT_EQ(m_diagnostic, "Too many MCP runtime files; discovery refused.");

    // The junk files are over the file limit and would hide the record limit tested next.
    std::filesystem::remove_all(m_folder);
    Make();
    for (unsigned i = 0; i < sw::kMaxLiveDiscoveryRecords; ++i)
        Publish(Record(OwnPid(), 100 + i));
    EXPECT_EQ(Discover().size(), sw::kMaxLiveDiscoveryRecords);
    EXPECT_EQ(m_diagnostic, "");
    Publish(Record(OwnPid(), 99));
    EXPECT_TRUE(Discover().empty());
    EXPECT_EQ(m_diagnostic, "Too many live MCP runtime records; discovery refused.");
}

// Stems compare as text. "bridge-1-" comes before a longer pid that also starts with 1, because a
// hyphen sorts before any digit. Under the same pid the instance decides: 0xa precedes 0xb
// although it was published later and has the higher port.
TEST_F(BridgeDiscoveryFolder, OrderedByFileStemNotByPort)
{
    Make();
    // Process 1 always runs; its stem sorts first although its port is the
    // highest.
    const nlohmann::json mineHigh = Record(OwnPid(), 0xb, 5002);
    const nlohmann::json mineLow = Record(OwnPid(), 0xa, 5003);
    const nlohmann::json init = Record(1, 0xc, 5009);
    Publish(mineHigh);
    Publish(init);
    Publish(mineLow);
    const std::vector<nlohmann::json> live = Discover();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0], init);
    EXPECT_EQ(live[1], mineLow);
    EXPECT_EQ(live[2], mineHigh);
}

}  // namespace

// The editors' sockets under ordinary conditions that once broke them: a
// long home folder, a peer that connects and says nothing, and sockets left
// behind by editors that were killed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/runtime/EditorMessages.h"
#include "common/runtime/RuntimeFiles.h"
#include "platform/LocalSocket.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

class EditorSockets : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-sockets-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        if (const char* v = std::getenv("XDG_RUNTIME_DIR"))
            savedRuntime_ = v;
        if (const char* v = std::getenv("HOME"))
            savedHome_ = v;
    }
    void TearDown() override
    {
        StopEditorMessageService();
        Restore("XDG_RUNTIME_DIR", savedRuntime_);
        Restore("HOME", savedHome_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A socket file whose server is gone: bound, then closed without removal.
    static void MakeStaleSocket(const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    std::string root_;
    std::optional<std::string> savedRuntime_;
    std::optional<std::string> savedHome_;
};

class Receiver : public EditorDocumentReceiver {
public:
    std::string path;
    bool IsWindowShown() override { return true; }
    bool HasLoadedDocument() override { return true; }
    std::string DocumentFilePath() override { return path; }
    bool IsDocumentModified() override { return true; }
    void BringDocumentWindowForward() override {}
};

// Starts the editors' service for a document of `root`, asks it through its
// one socket whether it shows that document (it does, modified) and stops
// it; the socket's path in `socket`.
void ExpectTheServiceAnswers(const std::string& root, std::string& socket)
{
    Receiver receiver;
    receiver.path = root + "/doc.svg";
    std::ofstream(receiver.path) << "<svg/>";
    std::string message;
    ASSERT_TRUE(StartEditorMessageService(&receiver, &message)) << message;
    const std::string folder = EditorMessagesDirectory();
    const std::vector<std::string> names = swplatform::ListOwnedSockets(folder, "editor-");
    ASSERT_EQ(names.size(), 1u);
    socket = folder + "/" + names[0];
    const auto answer =
        swplatform::SendLocalRequest(socket, kQueryDocumentTag, EncodeDocumentPayload(receiver.path), kQueryTimeoutMs);
    EXPECT_EQ(answer.status, swplatform::LocalSendStatus::Answered);
    EXPECT_EQ(answer.value, kDocumentShownModified);
    StopEditorMessageService();
}

TEST_F(EditorSockets, LongHomeFolderStillTalks)
{
    // An ordinary home path puts the socket past the 107 bytes of an address.
    const std::string home = root_ + "/home/firstname.lastname";
    fs::create_directories(home);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("HOME", home.c_str(), 1);
    std::string path;
    ASSERT_NO_FATAL_FAILURE(ExpectTheServiceAnswers(root_, path));
    ASSERT_GE(path.size(), sizeof(sockaddr_un{}.sun_path));
    EXPECT_FALSE(fs::exists(path));

    // A name that is itself too long still fails clearly.
    EXPECT_THROW(swplatform::LocalMessageServer::Start(root_ + "/" + std::string(120, 'n'), nullptr),
                 std::runtime_error);
}

// The bridge's records or the document windows' coordination may come first
// in a session and make their own private folder below the runtime base: the
// base they make is private too (the editors' messages and the downloads
// live in it), and the editors' service starts there and is found.
TEST_F(EditorSockets, ServiceStartsBelowARuntimeBaseOthersMadeFirst)
{
    for (const char* first : {"mcp/bridge", "document-windows-v1"}) {
        SCOPED_TRACE(first);
        const std::string runtime = root_ + "/runtime-" + std::string(first).substr(0, 3);
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string base = runtime + "/shapewright";
        CreatePrivateRuntimeDirectory(base + "/" + first);
        struct stat st {};
        ASSERT_EQ(::stat(base.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "the runtime base is private";
        std::string socket;
        ExpectTheServiceAnswers(root_, socket);
    }
}

TEST_F(EditorSockets, SilentPeersDelayNobody)
{
    const std::string path = root_ + "/s.sock";
    auto server = swplatform::LocalMessageServer::Start(path, [](std::uint32_t, const std::string&) { return 5; });
    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, "SW", 2, 0), 2);  // a request that never completes
        silent.push_back(fd);
    }
    for (int i = 0; i < 5; ++i) {
        const auto answer = swplatform::SendLocalRequest(path, kQueryDocumentTag, "ab", kQueryTimeoutMs);
        EXPECT_EQ(answer.status, swplatform::LocalSendStatus::Answered) << i;
        EXPECT_EQ(answer.value, 5);
    }
    for (const int fd : silent)
        ::close(fd);
}

TEST_F(EditorSockets, StaleSocketsAreRemovedAndNeverHideALiveOne)
{
    const std::string folder = root_ + "/editors";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // More entries than a listing once looked at, the live socket last.
    for (int i = 0; i < 5000; ++i)
        std::ofstream(folder + "/editor-0-" + std::to_string(10000 + i) + ".sock");
    auto live = swplatform::LocalMessageServer::Start(folder + "/editor-9-zzzz.sock",
                                                      [](std::uint32_t, const std::string&) { return 1; });
    const std::vector<std::string> names = swplatform::ListOwnedSockets(folder, "editor-");
    EXPECT_EQ(names, std::vector<std::string>{"editor-9-zzzz.sock"}) << "plain files are not sockets";

    // Editors that were killed left their sockets behind; asking removes them.
    const std::string runtime = root_ + "/run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    Receiver receiver;
    receiver.path = root_ + "/doc.svg";
    std::string message;
    ASSERT_TRUE(StartEditorMessageService(&receiver, &message)) << message;
    const std::string editors = EditorMessagesDirectory();
    const std::string stale1 = editors + "/editor-999999-a.sock";
    const std::string stale2 = editors + "/editor-999998-b.sock";
    MakeStaleSocket(stale1);
    MakeStaleSocket(stale2);
    EXPECT_EQ(QueryInstancesForDocument(root_ + "/other.svg"), kDocumentNotShown);
    EXPECT_FALSE(fs::exists(stale1));
    EXPECT_FALSE(fs::exists(stale2));
    EXPECT_EQ(swplatform::ListOwnedSockets(editors, "editor-").size(), 1u) << "this editor's own socket stays";

    // Only a socket is ever removed that way.
    EXPECT_FALSE(swplatform::RemoveStaleSocket(folder + "/editor-0-10000.sock")) << "a plain file";
}

}  // namespace

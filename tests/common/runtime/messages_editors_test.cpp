// Messages between running editors, with real second processes: the test
// program starts copies of itself (through /proc/self/exe) that play an
// editor holding a document, or a process of another user.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/runtime/EditorMessages.h"
#include "platform/LocalSocket.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// The flags arrive as argv[1]. main looks for them before GoogleTest starts, so a copy started
// with one plays its part and runs no tests.
constexpr const char* kEditorHelperFlag = "--plumbing-editor-helper";
constexpr const char* kForeignClientFlag = "--plumbing-foreign-client";
constexpr const char* kForeignServerFlag = "--plumbing-foreign-server";
constexpr uid_t kNobody = 65534;

// Stands in for an editor window. Tests set its fields directly and the overrides report them at
// each call, so a change shows in the next answer. A fresh one has an empty path, like a document
// never saved.
class FakeReceiver : public EditorDocumentReceiver {
public:
    bool shown = true;
    bool loaded = true;
    std::string path;
    bool modified = false;
    std::atomic<int> forwardCalls{0};
    // A parent process can't see a helper's forwardCalls, so the line written here carries the
    // news to it.
    int forwardFd = -1;  // when set, each call writes a line to it

    bool IsWindowShown() override { return shown; }
    bool HasLoadedDocument() override { return loaded; }
    std::string DocumentFilePath() override { return path; }
    bool IsDocumentModified() override { return modified; }
    void BringDocumentWindowForward() override
    {
        ++forwardCalls;
        if (forwardFd >= 0) {
            // The size less one leaves out the terminating NUL: 8 bytes go out, and the newline
            // ends the reader's line.
            const char line[] = "forward\n";
            (void)!::write(forwardFd, line, sizeof line - 1);
        }
    }
};

// --- helper processes -------------------------------------------------------

// An editor showing argv[2] (modified when argv[3] is "1"). It says "ready"
// on standard output and serves until its standard input closes.
int RunEditorHelper(int argc, char** argv)
{
    // main has checked only the flag itself, so the path and the modified mark are checked here.
    if (argc < 4)
        return 2;
    FakeReceiver receiver;
    receiver.path = argv[2];
    receiver.modified = std::string(argv[3]) == "1";
    // The "forward" lines share the pipe with "ready", so the parent has to read "ready" first.
    receiver.forwardFd = STDOUT_FILENO;
    std::string message;
    if (!StartEditorMessageService(&receiver, &message)) {
        const std::string line = "failed " + message + "\n";
        (void)!::write(STDOUT_FILENO, line.data(), line.size());
        return 1;
    }
    (void)!::write(STDOUT_FILENO, "ready\n", 6);
    char buffer[64];
    // The read returns 0 once the parent closes its end of the pipe, as Child::Finish does.
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    // Stopped before `receiver` goes out of scope, since the service was given a pointer to it.
    StopEditorMessageService();
    return 0;
}

// Becomes another user, then asks the socket argv[2]; exit code 0 when the
// request went unanswered.
int RunForeignClient(char** argv)
{
    // The group goes first: once the process has given up root it may no longer change it. Exit
    // code 3 keeps a failed switch apart from the results 0 and 1.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return 3;
    const auto answer = swplatform::SendLocalRequest(argv[2], kQueryDocumentTag, "ab", 500);
    return answer.status == swplatform::LocalSendStatus::Answered ? 1 : 0;
}

// Becomes another user and listens at argv[2], answering 2 to everything.
int RunForeignServer(char** argv)
{
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return 3;
    auto server = swplatform::LocalMessageServer::Start(argv[2], [](std::uint32_t, const std::string&) { return 2; });
    (void)!::write(STDOUT_FILENO, "ready\n", 6);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

// A child copy of this program with pipes to its standard input and output.
class Child {
public:
    // `args` is the whole argument list, program name first. When the pipes can't be made, pid_
    // stays -1, ReadLine returns an empty string and Finish returns -1.
    explicit Child(const std::vector<std::string>& args)
    {
        int in[2];
        int out[2];
        // Close-on-exec matters when two children are alive: the later one would otherwise inherit
        // the write end of the earlier one's input, and Finish on the earlier would wait for an
        // end of input that never comes. The dup2 copies don't carry the flag, so descriptors 0
        // and 1 survive execv.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv("/proc/self/exe", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // With the child's ends closed on this side, a read from fromChild_ reports end of file
        // when the child exits.
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    // A failed assertion leaves a test early; the child is still told to stop and is collected
    // here.
    ~Child() { Finish(); }

    // The next line the child writes, or what came of it after the wait.
    std::string ReadLine(int timeoutMs = 5000)
    {
        std::string line;
        for (;;) {
            pollfd p{fromChild_, POLLIN, 0};
            // The wait starts anew for each byte, so a slow line may take longer than timeoutMs in
            // all. Timeout, error and end of file look alike to the caller: each returns what was
            // read so far, possibly nothing.
            if (::poll(&p, 1, timeoutMs) <= 0)
                return line;
            char c;
            // Reading single bytes leaves everything after the newline in the pipe for the next
            // call.
            if (::read(fromChild_, &c, 1) != 1)
                return line;
            if (c == '\n')
                return line;
            line.push_back(c);
        }
    }

    // Closes the child's input and returns its exit status.
    int Finish()
    {
        if (pid_ <= 0)
            return -1;
        // The input has to close before the wait: serving helpers run until their input ends, so
        // waiting first would block both processes.
        if (toChild_ >= 0)
            ::close(toChild_);
        toChild_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Makes a second call, such as the destructor's, return -1 at once instead of waiting for
        // a child already collected.
        pid_ = -1;
        if (fromChild_ >= 0)
            ::close(fromChild_);
        fromChild_ = -1;
        // A child ended by a signal gives -1, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/sw-messages-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            path_ = pattern;
    }
    ~TempFolder()
    {
        // The error code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Every test runs with its own runtime base, never the user's real one.
class EditorMessagesTest : public ::testing::Test {
protected:
    // Helpers inherit the environment through execv, so they meet this process in the same runtime
    // folder. Both documents exist on disk, which lets the comparisons resolve them.
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", (fs::path(temp_.path()) / "run").c_str(), 1);
        fs::create_directories(fs::path(temp_.path()) / "run");
        fs::permissions(fs::path(temp_.path()) / "run", fs::perms::owner_all);
        doc_ = temp_.path() + "/Icon.svg";
        other_ = temp_.path() + "/Other.svg";
        std::ofstream(doc_) << "<svg/>";
        std::ofstream(other_) << "<svg/>";
    }
    // Runs also after tests that started no service or have already stopped it, so stopping must
    // allow for both.
    void TearDown() override { StopEditorMessageService(); }

    TempFolder temp_;
    std::string doc_;
    std::string other_;
};

// --- comparison form ---------------------------------------------------------

TEST_F(EditorMessagesTest, ComparisonForm)
{
    const std::string dir = temp_.path();
    EXPECT_EQ(NormalizePathForCompare(doc_), doc_);
    EXPECT_EQ(NormalizePathForCompare("  \"" + doc_ + "\"\t"), doc_);
    // The folder "sub" is never created: "sub/.." has to cancel out without it, and doubled
    // slashes and "." drop away.
    EXPECT_EQ(NormalizePathForCompare(dir + "//sub/.././/Icon.svg"), doc_);
    EXPECT_EQ(NormalizePathForCompare(dir + "/"), dir);
    for (const char* empty : {"", "   ", "\"\"", " \"\" "})
        EXPECT_EQ(NormalizePathForCompare(empty), "") << "[" << empty << "]";
    // Blanks inside the quotes belong to the name.
    EXPECT_FALSE(IsSamePath("\" " + doc_ + "\"", doc_));

    // The current folder belongs to the whole process, so it is put back before later tests run
    // and before the temporary folder is removed.
    const fs::path saved = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(NormalizePathForCompare("Icon.svg"), doc_);
    EXPECT_TRUE(IsSamePath("./Icon.svg", doc_));
    fs::current_path(saved);
}

TEST_F(EditorMessagesTest, SamePathDecisions)
{
    const std::string dir = temp_.path();
    fs::create_symlink(doc_, dir + "/link.svg");
    fs::create_hard_link(doc_, dir + "/hard.svg");
    fs::create_directory(dir + "/real");
    fs::create_directory_symlink(dir + "/real", dir + "/dirlink");
    // For "dirlink/new.svg" the existing folder is resolved through its link and the missing name
    // kept, giving "real/new.svg" on both sides. An empty path equals nothing, not even another
    // empty path.
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {doc_, "\"" + doc_ + "\"", true},
        {doc_, dir + "/link.svg", true},   // a link resolves to its target
        {doc_, dir + "/hard.svg", true},   // same file through another name
        {doc_, dir + "/icon.svg", false},  // letter case matters here
        {doc_, other_, false},
        {dir + "/dirlink/new.svg", dir + "/real/new.svg", true},  // not on disk yet
        {dir + "/missing.svg", dir + "/./missing.svg", true},
        {"", "", false},
        {doc_, "  ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

// --- receiver rules ------------------------------------------------------------

TEST_F(EditorMessagesTest, ReceiverRules)
{
    // Calls the message handler directly, without a socket, so each refusal comes from its rules
    // alone.
    FakeReceiver r;
    r.path = doc_;
    const std::string good = EncodeDocumentPayload(doc_);
    // Each ASCII character takes two bytes, and so does the terminator. The path here has 32
    // characters, so the payload is 2 * 33 = 66 bytes.
    ASSERT_EQ(good.size(), 2 * (doc_.size() + 1));
    // Without its last two bytes the payload has no terminator; it must be accepted all the same.
    const std::string noNul = good.substr(0, good.size() - 2);

    EXPECT_EQ(HandleEditorDocumentMessage(r, kQueryDocumentTag, good), 1);
    EXPECT_EQ(HandleEditorDocumentMessage(r, kQueryDocumentTag, noNul), 1);
    r.modified = true;
    EXPECT_EQ(HandleEditorDocumentMessage(r, kQueryDocumentTag, good), 2);
    // Queries only report; the window must not have moved so far.
    EXPECT_EQ(r.forwardCalls, 0);
    // Activation answers 1 for accepted, even though the document is modified and a query would
    // give 2.
    EXPECT_EQ(HandleEditorDocumentMessage(r, kActivateDocumentTag, good), 1);
    EXPECT_EQ(r.forwardCalls, 1);

    // Nothing at all, a single byte, an odd length (65 bytes) and a well-formed path of another
    // document. Each gets 0 for both tags, and the counter below stays at 1.
    for (const std::string& bad :
         {std::string(), std::string(1, 'a'), good.substr(0, good.size() - 1), EncodeDocumentPayload(other_)}) {
        EXPECT_EQ(HandleEditorDocumentMessage(r, kQueryDocumentTag, bad), 0) << bad.size();
        EXPECT_EQ(HandleEditorDocumentMessage(r, kActivateDocumentTag, bad), 0) << bad.size();
    }
    EXPECT_EQ(HandleEditorDocumentMessage(r, 0x53574458, good), 0) << "other tag";
    EXPECT_EQ(r.forwardCalls, 1);

    FakeReceiver unsaved;  // a document never saved has no path
    EXPECT_EQ(HandleEditorDocumentMessage(unsaved, kQueryDocumentTag, EncodeDocumentPayload(doc_)), 0);
    FakeReceiver hidden;
    hidden.path = doc_;
    hidden.shown = false;
    EXPECT_EQ(HandleEditorDocumentMessage(hidden, kActivateDocumentTag, good), 0);
    FakeReceiver empty;
    empty.path = doc_;
    empty.loaded = false;
    EXPECT_EQ(HandleEditorDocumentMessage(empty, kQueryDocumentTag, good), 0);

    // Lone surrogate units are not a path.
    std::string lone = std::string("\x00\xD8", 2) + std::string("\x00\x00", 2);
    // The bytes 00 D8 form the little-endian unit 0xD800, the first half of a surrogate pair with
    // no second half. The explicit lengths above keep the zero bytes in the string.
    EXPECT_EQ(HandleEditorDocumentMessage(r, kQueryDocumentTag, lone), 0);
    // Non-ASCII names travel intact.
    const std::string accented = temp_.path() + "/Ic\xC3\xB4ne \xF0\x9F\x98\x80.svg";
    // The name has a two-byte UTF-8 character and a four-byte one, which needs two UTF-16 units.
    std::ofstream(accented) << "<svg/>";
    FakeReceiver a;
    a.path = accented;
    EXPECT_EQ(HandleEditorDocumentMessage(a, kQueryDocumentTag, EncodeDocumentPayload(accented)), 1);
    // 0xC3 opens a two-byte character that never ends, so the encoder returns an empty payload,
    // which the receiver refuses.
    EXPECT_EQ(EncodeDocumentPayload("bad \xC3"), "");
}

// --- two and three processes ------------------------------------------------

TEST_F(EditorMessagesTest, QueryAndActivateAcrossProcesses)
{
    const std::string self = "/proc/self/exe";
    EXPECT_EQ(QueryInstancesForDocument(doc_), 0) << "no editor runs yet";

    Child saved({self, kEditorHelperFlag, doc_, "0"});
    // "ready" is written after the service has started; a query sent before it could find no
    // socket yet.
    ASSERT_EQ(saved.ReadLine(), "ready");
    EXPECT_EQ(QueryInstancesForDocument(doc_), 1);
    EXPECT_EQ(QueryInstancesForDocument("  \"" + doc_ + "\" "), 1);
    EXPECT_EQ(QueryInstancesForDocument(other_), 0);
    EXPECT_EQ(QueryInstancesForDocument(""), 0);

    Child modified({self, kEditorHelperFlag, doc_, "1"});
    ASSERT_EQ(modified.ReadLine(), "ready");
    EXPECT_EQ(QueryInstancesForDocument(doc_), 2) << "the highest answer wins";

    EXPECT_FALSE(ActivateInstanceWithDocument(other_));
    // An editor that was not brought forward writes nothing, so the empty result is the timeout
    // running out.
    EXPECT_EQ(saved.ReadLine(200), "");
    EXPECT_TRUE(ActivateInstanceWithDocument(doc_));
    // The first acceptance ends the round: exactly one editor came forward.
    const int forwards = (saved.ReadLine(300) == "forward") + (modified.ReadLine(300) == "forward");
    // Either editor may be asked first, so the sum is checked and not which one answered.
    EXPECT_EQ(forwards, 1);
    EXPECT_EQ(saved.Finish(), 0);
    EXPECT_EQ(modified.Finish(), 0);
    EXPECT_EQ(QueryInstancesForDocument(doc_), 0) << "stopped editors leave no socket behind";
}

TEST_F(EditorMessagesTest, OwnEditorAnswersInProcessAndIsNeverActivated)
{
    FakeReceiver own;
    own.path = doc_;
    own.modified = true;
    std::string message;
    ASSERT_TRUE(StartEditorMessageService(&own, &message)) << message;
    struct stat st {};
    ASSERT_EQ(::stat(EditorMessagesDirectory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The process's own editor counts for a query. Activation looks only for others, so it finds
    // none here.
    EXPECT_EQ(QueryInstancesForDocument(doc_), 2);
    EXPECT_FALSE(ActivateInstanceWithDocument(doc_));
    EXPECT_EQ(own.forwardCalls, 0);

    Child helper({"/proc/self/exe", kEditorHelperFlag, doc_, "0"});
    ASSERT_EQ(helper.ReadLine(), "ready");
    EXPECT_TRUE(ActivateInstanceWithDocument(doc_));
    EXPECT_EQ(helper.ReadLine(), "forward");
    EXPECT_EQ(own.forwardCalls, 0);
    own.modified = false;
    // The receiver is asked afresh: own editor and helper now both say 1, where the own one gave 2
    // before.
    EXPECT_EQ(QueryInstancesForDocument(doc_), 1);
    StopEditorMessageService();
    EXPECT_EQ(QueryInstancesForDocument(doc_), 1) << "the helper still answers";
    EXPECT_EQ(helper.Finish(), 0);
}

TEST_F(EditorMessagesTest, RefusesProcessesOfAnotherUser)
{
    // Only root can switch to another user, so an ordinary run skips the test instead of failing
    // it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    // A folder both users can reach, so that only the peer check stands
    // between them.
    const std::string shared = temp_.path() + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, for example to 0755 with 022, so the full mode is set
    // again.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    // mkdtemp makes its folder 0700, which the other user could not pass through.
    ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);

    std::atomic<int> handled{0};
    const std::string ours = shared + "/ours.sock";
    auto server = swplatform::LocalMessageServer::Start(ours, [&handled](std::uint32_t, const std::string&) {
        ++handled;
        return 1;
    });
    // Connecting to a Unix socket on Linux needs write permission on its file.
    ASSERT_EQ(::chmod(ours.c_str(), 0666), 0);
    Child client({"/proc/self/exe", kForeignClientFlag, ours});
    EXPECT_EQ(client.Finish(), 0) << "the other user's request went unanswered";
    EXPECT_EQ(handled, 0);
    // The client's exit code is 0 for a server that was not there, too. An answer to our own
    // request shows that it was listening.
    EXPECT_EQ(swplatform::SendLocalRequest(ours, kQueryDocumentTag, "ab", 500).status,
              swplatform::LocalSendStatus::Answered);
    EXPECT_EQ(handled, 1);

    const std::string theirs = shared + "/theirs.sock";
    Child foreign({"/proc/self/exe", kForeignServerFlag, theirs});
    ASSERT_EQ(foreign.ReadLine(), "ready");
    // The sender checks its peer as well: the helper would answer 2, but the result is
    // ForeignPeer.
    EXPECT_EQ(swplatform::SendLocalRequest(theirs, kQueryDocumentTag, "ab", 500).status,
              swplatform::LocalSendStatus::ForeignPeer);
    EXPECT_EQ(foreign.Finish(), 0);
}

TEST_F(EditorMessagesTest, TransportLimitsAndStaleSockets)
{
    const std::string folder = temp_.path() + "/t";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::string seen;
    auto server =
        swplatform::LocalMessageServer::Start(folder + "/s.sock", [&seen](std::uint32_t tag, const std::string& p) {
            seen = p;
            return static_cast<std::int32_t>(tag == kQueryDocumentTag ? -7 : 0);
        });
    // The payload has a NUL in the middle, so it arrives whole only if its length travels with it.
    // The -7 checks that negative answers keep their sign.
    const auto answer =
        swplatform::SendLocalRequest(folder + "/s.sock", kQueryDocumentTag, std::string("a\0b", 3), 500);
    EXPECT_EQ(answer.status, swplatform::LocalSendStatus::Answered);
    EXPECT_EQ(answer.value, -7);
    EXPECT_EQ(answer.peerPid, ::getpid());
    EXPECT_EQ(seen, std::string("a\0b", 3));
    // One byte over the limit is refused, not cut short.
    EXPECT_EQ(swplatform::SendLocalRequest(folder + "/s.sock", kQueryDocumentTag,
                                           std::string(swplatform::kMaxLocalPayloadBytes + 1, 'x'), 500)
                  .status,
              swplatform::LocalSendStatus::Failed);
    EXPECT_EQ(swplatform::SendLocalRequest(folder + "/none.sock", kQueryDocumentTag, "ab", 500).status,
              swplatform::LocalSendStatus::NoListener);
    EXPECT_EQ(swplatform::ListOwnedSockets(folder, "s"), std::vector<std::string>{"s.sock"});
    server.reset();
    EXPECT_FALSE(fs::exists(folder + "/s.sock"));
    // The name alone is longer than the 108 bytes of a Linux socket address, whatever folder it
    // lies in.
    EXPECT_THROW(swplatform::LocalMessageServer::Start(folder + "/" + std::string(120, 'n'), nullptr),
                 std::runtime_error);

    EXPECT_EQ(swplatform::ProcessExecutableName(::getpid()), fs::read_symlink("/proc/self/exe").filename().string());
    EXPECT_FALSE(IsMainProgramProcess(::getpid())) << "this test program is not the editor";
    EXPECT_FALSE(IsMainProgramProcess(0));
}

}  // namespace

// The window process of the document-window tests.
int RunDocumentWindowPeer(int argc, char** argv);
extern const char* const kDocumentWindowPeerFlag;

// A flag with too few arguments for its check falls through to the tests, except the editor
// helper's, which returns 2 itself.
int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kDocumentWindowPeerFlag) == 0)
        return RunDocumentWindowPeer(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], kEditorHelperFlag) == 0)
        return RunEditorHelper(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], kForeignClientFlag) == 0)
        return RunForeignClient(argv);
    if (argc >= 3 && std::strcmp(argv[1], kForeignServerFlag) == 0)
        return RunForeignServer(argv);
    ::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    // With SIGPIPE ignored, writing to a closed peer returns an error instead of ending the
    // program. Ignored signals stay ignored across fork and exec, so the helpers inherit this.
    return RUN_ALL_TESTS();
}

// Save All coordination between editor windows: the records, the folder, the
// coordinator and the exchange. Two coordinators run in this process on a
// temporary folder with a clock the test moves; a copy of this program
// (started through /proc/self/exe) plays a window in another process, so
// that a peer can end for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/runtime/DocumentWindowCoordinator.h"
#include "common/runtime/DocumentWindowRecords.h"
#include "common/runtime/RuntimeFiles.h"

// The body of the peer process; the program's main calls it for the flag.
int RunDocumentWindowPeer(int argc, char** argv);
// A const at namespace scope has internal linkage in C++. This earlier extern declaration gives
// the definition below external linkage, so that another source file can use the flag by name.
extern const char* const kDocumentWindowPeerFlag;
const char* const kDocumentWindowPeerFlag = "--document-window-peer";

namespace document_windows_test {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace sw;

// Shared by the fixture's windows and the peer process, which must agree because a window of
// another version does not count as live. Some assertions spell "2.30" out, and "2.29" stands for
// the other version, so a change here has to reach those too.
constexpr const char* kVersion = "2.30";

// Turns a throwing call into a comparable text: the exception's message, or an empty string when
// nothing was thrown. An exception that is not a std::exception passes through and fails the test.
std::string ErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

std::string OwnExecutable() { return CanonicalExecutablePath("/proc/self/exe"); }

// Pads the decimal number on the left with the letter a, so HexId(7) is thirty-one a's and a 7, a
// valid lower-case id for any n from 0 up. Text order does not follow the numbers: HexId(10) sorts
// before HexId(9), because a digit meets an a in the last place but one.
std::string HexId(int n)
{
    std::string id = std::to_string(n);
    return std::string(32 - id.size(), 'a') + id;
}

// Names this test program as the executable, so a pid running this program passes the process
// check while an ended one, or one that runs something else, does not. Instance and version then
// vary independently.
DocumentWindowIdentity Identity(int pid, const std::string& instanceId, const std::string& version = kVersion)
{
    return DocumentWindowIdentity{pid, instanceId, OwnExecutable(), version};
}

// The expiry is an absolute time in milliseconds, not a duration; callers pass the fixture's clock
// plus or minus an offset.
json WindowRecord(const DocumentWindowIdentity& identity, std::int64_t expiresAtMs)
{
    json record = MakeDocumentWindowRecord("window");
    record["participant"] = DocumentWindowIdentityToJson(identity);
    record["expiresAtMs"] = expiresAtMs;
    return record;
}

// A process id that has just ended: the process was reaped, so nothing runs
// under it (until the kernel hands it out again, which takes a full turn of
// the id space).
int EndedProcessId()
{
    const pid_t pid = ::fork();
    // Leaving through _exit skips the exit handlers and the stdio buffers copied from the parent,
    // which could otherwise print the parent's pending output a second time.
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A copy of this program acting as an editor window in the folder named by
// the environment: it reports "ready <pid> <instanceId>", takes requests
// addressed to it and reports "accepted" without ever answering, until its
// standard input closes.
class PeerWindow {
public:
    // Starts the peer with a pipe on its standard input and another on its standard output. The
    // fixture must have set the runtime folder variable first, because the peer inherits the
    // environment as it is at the fork.
    PeerWindow()
    {
        int in[2];
        int out[2];
        // With close-on-exec the peer keeps just the copies dup2 makes, which do not carry the
        // flag. If it also inherited the write end of its own input pipe, it would never see that
        // input close.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(kDocumentWindowPeerFlag), nullptr};
            ::execv("/proc/self/exe", argv);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_toPeer = in[1];
        m_fromPeer = out[0];
    }
    // The peer is ended before the pipes are closed, so a test that returns early leaves no
    // process behind. Both descriptors keep -1 when the pipes could not be made.
    ~PeerWindow()
    {
        Kill();
        if (m_toPeer >= 0)
            ::close(m_toPeer);
        if (m_fromPeer >= 0)
            ::close(m_fromPeer);
    }
    // Reads single bytes so that nothing of a following line is taken from the pipe. The timeout
    // applies to each byte, not to the whole line. On a timeout or a closed pipe the text so far
    // comes back, possibly empty, so callers compare it with the full line they expect.
    std::string ReadLine(int timeoutMs = 10000)
    {
        std::string line;
        for (;;) {
            pollfd p{m_fromPeer, POLLIN, 0};
            char c = 0;
            if (::poll(&p, 1, timeoutMs) <= 0 || ::read(m_fromPeer, &c, 1) != 1 || c == '\n')
                return line;
            line.push_back(c);
        }
    }
    // SIGKILL gives the peer no chance to run the destructor that would withdraw its window
    // record, which is what a crashed window looks like. The wait reaps it so that the pid no
    // longer exists, not even as a zombie.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        // Makes a second call do nothing. The destructor also comes here after a test's own
        // Kill(), when the number might already belong to another process.
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_toPeer = -1;
    int m_fromPeer = -1;
};

class DocumentWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-document-windows-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The folder is named but not made. Start() creates it, and tests that work without a
        // coordinator create it themselves.
        m_folder = m_root + "/windows";
        ::setenv(kDocumentWindowsRuntimeVariable, m_folder.c_str(), 1);
        // Time starts at the real clock and then stands still until a test assigns to it, so
        // deadlines can be checked to the millisecond without sleeping.
        now = SystemWallClockMs();
    }
    void TearDown() override
    {
        ::unsetenv(kDocumentWindowsRuntimeVariable);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // The function reads the member at each call, so one assignment to now moves every coordinator
    // built with it at the same moment. It holds a pointer to the fixture, so such a coordinator
    // must not outlive the test.
    DocumentWindowClock Clock()
    {
        return [this] { return now; };
    }
    std::unique_ptr<DocumentWindowCoordinator> Started(DocumentWindowClock clock = {})
    {
        // An empty function selects the fixture's clock; the test with a peer process passes the
        // real one instead.
        auto coordinator = std::make_unique<DocumentWindowCoordinator>(clock ? clock : Clock());
        std::string error;
        // A failed start is recorded as a test failure, but the coordinator is still returned, so
        // the caller continues with one that is unavailable.
        EXPECT_TRUE(coordinator->Start("/proc/self/exe", kVersion, error)) << error;
        return coordinator;
    }
    std::string In(const std::string& name) const { return m_folder + "/" + name; }
    // Goes around the publishing function under test and writes any record under any name, which
    // is how tests plant misnamed, foreign or altered files.
    void Write(const std::string& name, const json& record) const
    {
        WritePrivateRuntimeFile(In(name), SerializeDocumentWindowRecord(record), false);
    }
    void WriteWindow(const DocumentWindowIdentity& identity, std::int64_t expiresAtMs) const
    {
        Write(WindowRecordStem(identity) + ".json", WindowRecord(identity, expiresAtMs));
    }
    // Looks at the entry itself without following it, so a symbolic link counts as present even
    // when its target is missing.
    bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(In(name))); }
    // Directory order is unspecified; sorting lets a test compare the whole content of the folder,
    // which also catches files it did not expect.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A request from `requester` to `target` created at `created`, written
    // under its canonical name as the requester would.
    SaveAllRequest WriteRequest(const DocumentWindowIdentity& requester, const DocumentWindowIdentity& target,
                                std::int64_t created, const std::string& token)
    {
        // Both deadlines count from the creation time, not from each other: the first ends the
        // time to accept, the second the time to report a result. Moving created into the past or
        // the future therefore shifts the request as a whole.
        SaveAllRequest request{token, requester, target, created, created + kSaveAllAcceptMs,
                               created + kSaveAllResultMs};
        Write(RequestRecordName(request), SaveAllRequestToJson(request));
        return request;
    }

    std::int64_t now = 0;
    std::string m_root;
    std::string m_folder;
};

// ---- records ----------------------------------------------------------------

TEST_F(DocumentWindowsTest, RecordTextIsCompactSortedAndEndsWithOneLineFeed)
{
    const DocumentWindowIdentity identity{7, HexId(1), "/opt/Ic\xC3\xB4ne/Shapewright", kVersion};
    EXPECT_EQ(SerializeDocumentWindowRecord(WindowRecord(identity, 5)),
              "{\"expiresAtMs\":5,\"kind\":\"window\",\"participant\":{\"executable\":\"/opt/Ic\xC3\xB4ne/"
              "Shapewright\",\"instanceId\":\"" +
                  HexId(1) +
                  "\",\"pid\":7,\"version\":\"2.30\"},\"protocol\":\"shapewright-document-windows\",\"schemaVersion\":"
                  "1}\n");
    EXPECT_EQ(WindowRecordStem(identity), "window-7-" + HexId(1));
    // One identity serves as both requester and target, since the names need only the requester's
    // instance and the token. The last check sends the request through text and back and finds the
    // non-ASCII path unchanged.
    const SaveAllRequest request{HexId(9), identity, identity, 1, 2, 3};
    EXPECT_EQ(RequestRecordName(request), "request-" + HexId(1) + "-" + HexId(9) + ".json");
    EXPECT_EQ(ResultRecordName(request), "result-" + HexId(1) + "-" + HexId(9) + ".json");
    EXPECT_EQ(SaveAllRequestFromJson(json::parse(SerializeDocumentWindowRecord(SaveAllRequestToJson(request))))
                  .requester.executable,
              identity.executable);
}

TEST_F(DocumentWindowsTest, PublishIsWholeAndBounded)
{
    CreatePrivateRuntimeDirectory(m_folder);
    json record = MakeDocumentWindowRecord("window");
    record["pad"] = "";
    // Measures the record with an empty pad, line feed included. Each x then adds exactly one
    // byte, so limit + 1 - bare gives 16,385 bytes and limit - bare gives 16,384, the largest size
    // that is accepted.
    const std::size_t bare = SerializeDocumentWindowRecord(record).size();
    record["pad"] = std::string(kDocumentWindowRecordLimit + 1 - bare, 'x');
    ASSERT_EQ(SerializeDocumentWindowRecord(record).size(), 16385u);
    EXPECT_EQ(ErrorOf([&] { PublishDocumentWindowRecord(In("big.json"), record); }),
              "Document-window runtime record is too large.");
    EXPECT_TRUE(Names().empty()) << "nothing written, no temporary file";

    record["pad"] = std::string(kDocumentWindowRecordLimit - bare, 'x');
    ASSERT_EQ(ErrorOf([&] { PublishDocumentWindowRecord(In("big.json"), record); }), "");
    EXPECT_EQ(fs::file_size(In("big.json")), 16384u);
    EXPECT_EQ(ReadDocumentWindowFile(In("big.json")), SerializeDocumentWindowRecord(record));
    // The mode is read from the finished file, so it also shows that moving the file into place
    // kept it private to its owner.
    struct stat st {};
    ASSERT_EQ(::stat(In("big.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A replace keeps the name and the identity changes: a new file moved in.
    const auto before = st.st_ino;
    ASSERT_EQ(ErrorOf([&] { PublishDocumentWindowRecord(In("big.json"), MakeDocumentWindowRecord("window")); }), "");
    ASSERT_EQ(::stat(In("big.json").c_str(), &st), 0);
    EXPECT_NE(st.st_ino, before);
    EXPECT_EQ(Names(), std::vector<std::string>{"big.json"});

    ASSERT_EQ(::mkdir(In("folder.json").c_str(), 0700), 0);
    EXPECT_EQ(ErrorOf([&] { PublishDocumentWindowRecord(In("folder.json"), record); }),
              "Unsafe existing document-window runtime record.");
    // The target is an ordinary file and is made private below, so the refusal can only come from
    // the link. The link is still there afterwards; a plain rename over it would have replaced it.
    std::ofstream(In("target")) << "x";
    ASSERT_EQ(::symlink(In("target").c_str(), In("link.json").c_str()), 0);
    ::chmod(In("target").c_str(), 0600);
    EXPECT_EQ(ErrorOf([&] { PublishDocumentWindowRecord(In("link.json"), record); }),
              "Unsafe existing document-window runtime record.");
    EXPECT_TRUE(fs::is_symlink(In("link.json")));
}

TEST_F(DocumentWindowsTest, UnsafeFilesAreRefusedBeforeAByteIsRead)
{
    CreatePrivateRuntimeDirectory(m_folder);
    const std::string good = SerializeDocumentWindowRecord(MakeDocumentWindowRecord("window"));
    // The mode is set explicitly after writing because the umask would otherwise take part in
    // deciding it. The lambda returns the path so that a call can stand inside the check.
    auto file = [&](const std::string& name, const std::string& bytes, mode_t mode) {
        std::ofstream(In(name)) << bytes;
        ::chmod(In(name).c_str(), mode);
        return In(name);
    };
    // The two messages tell the kinds of refusal apart. Mode, owner, file type, links and a
    // missing file give the first; size and an access list that the mode does not show give the
    // second.
    const std::string unsafe = "Unsafe document-window runtime file.";
    const std::string oversized = "Unsafe or oversized document-window runtime file.";
    EXPECT_EQ(ReadDocumentWindowFile(file("good.json", good, 0600)), good);
    // The limit is inclusive, and 16,384 spaces are returned as they are: this function judges the
    // file and leaves parsing to its callers.
    EXPECT_EQ(ReadDocumentWindowFile(file("limit.json", std::string(16384, ' '), 0600)).size(), 16384u);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(file("large.json", std::string(16385, ' '), 0600)); }),
              oversized);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(file("open.json", good, 0644)); }), unsafe);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(file("group.json", good, 0640)); }), unsafe);
    ASSERT_EQ(::symlink(In("good.json").c_str(), In("link.json").c_str()), 0);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(In("link.json")); }), unsafe);
    ASSERT_EQ(::mkdir(In("folder.json").c_str(), 0700), 0);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(In("folder.json")); }), unsafe);
    // A FIFO would block a reader that opened it first.
    ASSERT_EQ(::mkfifo(In("fifo.json").c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(In("fifo.json")); }), unsafe);
    EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(In("missing.json")); }), unsafe);

    // Giving a file to another user takes root rights, so the owner check runs just in that case
    // and is passed over silently for an ordinary user.
    if (::geteuid() == 0) {
        const std::string foreign = file("foreign.json", good, 0600);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(foreign); }), unsafe);
    }

    // An access ACL naming another user, its mask empty so that the mode
    // bits still read 0600: only the descriptor check sees it.
    const std::string shared = file("acl.json", good, 0600);
    const unsigned char acl[] = {2, 0, 0, 0,                    // version
                                 0x01, 0, 6, 0, 0xff, 0xff, 0xff, 0xff,  // owner rw
                                 0x02, 0, 6, 0, 0xfe, 0xff, 0,    0,     // user 65534 rw
                                 0x04, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,  // group
                                 0x10, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,  // mask
                                 0x20, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};  // others
    // Not every file system stores access lists. Where the attribute is refused, the test checks
    // that lack of support was the reason, so another error does not pass unnoticed.
    if (::setxattr(shared.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0) {
        struct stat st {};
        ASSERT_EQ(::stat(shared.c_str(), &st), 0);
        // Confirms the premise: the mode still looks private, so the refusal that follows has to
        // come from the access list.
        ASSERT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(ErrorOf([&] { ReadDocumentWindowFile(shared); }), oversized);
        // O_PATH gives a descriptor that refers to the file without opening its content, and the
        // privacy check has to work on such a descriptor too.
        const int fd = ::open(shared.c_str(), O_PATH);
        EXPECT_FALSE(IsOwnerOnlyHandle(fd));
        ::close(fd);
    } else {
        EXPECT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
    }
    const int fd = ::open(In("good.json").c_str(), O_PATH);
    EXPECT_TRUE(IsOwnerOnlyHandle(fd));
    ::close(fd);
    // A folder handle has to pass the same check as a file handle. An invalid descriptor counts as
    // not private, so a failed open cannot be taken for a private file.
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_TRUE(IsOwnerOnlyHandle(folder));
    ::close(folder);
    EXPECT_FALSE(IsOwnerOnlyHandle(-1));
}

TEST_F(DocumentWindowsTest, DetailIsCutWithoutBreakingACharacter)
{
    const std::string euro = "\xE2\x82\xAC";
    auto repeat = [](const std::string& unit, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    // Here kept is the number of bytes that remain. In the fourth case a four-byte character
    // starts after 4,095 bytes; just one of its bytes would fit below 4,096, so the cut falls back
    // to 4,095. A text of exactly 4,096 bytes stays whole.
    const struct {
        std::string detail;
        std::size_t kept;
    } cases[] = {
        {std::string(5000, 'a'), 4096},
        {std::string(4094, 'a') + repeat(euro, 302), 4094},  // 5,000 bytes, a euro across 4,096
        {std::string(4093, 'a') + repeat(euro, 303), 4096},  // a euro ends exactly at 4,096
        {std::string(4095, 'a') + repeat("\xF0\x9F\x98\x80", 2), 4095},
        {std::string(4096, 'a'), 4096},
        {"short", 5},
    };
    for (const auto& c : cases) {
        const std::string cut = CutSaveAllDetail(c.detail);
        EXPECT_EQ(cut.size(), c.kept) << c.detail.size();
        // The size alone would accept other text of the right length; this proves that the result
        // is the beginning of the input.
        EXPECT_EQ(c.detail.compare(0, cut.size(), cut), 0);
    }
}

TEST_F(DocumentWindowsTest, RequestValidation)
{
    const std::int64_t created = 1700000000000;
    // The valid starting point: 15,000 ms to accept and 1,200,000 ms for the result. The second is
    // already the longest time allowed, since one millisecond more is refused below.
    const json base = SaveAllRequestToJson(
        SaveAllRequest{HexId(5), Identity(10, HexId(1)), Identity(11, HexId(2)), created, created + 15000,
                       created + 1200000});
    // A time of the wrong type gives the shorter message, while a time out of range or a bad token
    // gives the longer one. So 1.5e12 fails by type although its value is plausible, and 2^63 is
    // an integer and fails by range because it does not fit a signed 64-bit number.
    const std::string deadlineOrToken = "Invalid Save All deadline or token.";
    const std::string deadline = "Invalid Save All deadline.";
    const std::string identity = "Invalid document-window identity.";
    const std::string process = "Invalid document-window process.";
    const std::string incompatible = "Incompatible document-window record.";
    // Each case changes one member of the valid request, and an empty error means that it is still
    // accepted. The pairs sit on both sides of a limit, such as 60,000 and 60,001 ms to accept, or
    // pid 2,147,483,647 and the number after it.
    const struct {
        const char* name;
        std::function<void(json&)> change;
        std::string error;
    } cases[] = {
        {"as sent", [](json&) {}, ""},
        {"accept window 60,000", [&](json& r) { r["expiresAtMs"] = created + 60000; }, ""},
        {"accept window 60,001", [&](json& r) { r["expiresAtMs"] = created + 60001; }, deadlineOrToken},
        {"result deadline at expiry", [&](json& r) { r["resultDeadlineMs"] = created + 15000; }, deadlineOrToken},
        {"result deadline 1,200,001", [&](json& r) { r["resultDeadlineMs"] = created + 1200001; }, deadlineOrToken},
        {"expiry before creation", [&](json& r) { r["expiresAtMs"] = created; }, deadlineOrToken},
        {"created 0", [&](json& r) { r["createdAtMs"] = 0; }, deadlineOrToken},
        {"created negative", [&](json& r) { r["createdAtMs"] = -5; }, deadlineOrToken},
        {"floating time", [](json& r) { r["createdAtMs"] = 1.5e12; }, deadline},
        {"text time", [](json& r) { r["expiresAtMs"] = "1"; }, deadline},
        {"missing time", [](json& r) { r.erase("resultDeadlineMs"); }, deadline},
        {"huge unsigned time", [](json& r) { r["createdAtMs"] = std::uint64_t(1) << 63; }, deadlineOrToken},
        {"upper-case token", [](json& r) { r["token"] = std::string(31, 'a') + "A"; }, deadlineOrToken},
        {"short token", [](json& r) { r["token"] = std::string(31, 'a'); }, deadlineOrToken},
        {"upper-case instanceId", [](json& r) { r["requester"]["instanceId"] = std::string(31, 'a') + "F"; },
         identity},
        {"pid 0", [](json& r) { r["target"]["pid"] = 0; }, process},
        {"pid beyond 32 bits", [](json& r) { r["target"]["pid"] = 2147483648LL; }, process},
        {"largest pid", [](json& r) { r["target"]["pid"] = 2147483647LL; }, ""},
        {"pid as text", [](json& r) { r["target"]["pid"] = "11"; }, identity},
        {"identity not an object", [](json& r) { r["target"] = 11; }, identity},
        {"empty executable", [](json& r) { r["target"]["executable"] = ""; }, identity},
        {"executable of 8,193 bytes", [](json& r) { r["target"]["executable"] = "/" + std::string(8192, 'x'); },
         identity},
        {"version of 65 bytes", [](json& r) { r["target"]["version"] = std::string(65, '2'); }, identity},
        {"schemaVersion 2", [](json& r) { r["schemaVersion"] = 2; }, incompatible},
        {"schemaVersion as text", [](json& r) { r["schemaVersion"] = "1"; }, incompatible},
        {"protocol in another case", [](json& r) { r["protocol"] = "Shapewright-Document-Windows"; },
         incompatible},
        {"missing protocol", [](json& r) { r.erase("protocol"); }, incompatible},
        {"another kind", [](json& r) { r["kind"] = "result"; }, incompatible},
        {"extra member", [](json& r) { r["note"] = 1; }, ""},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        json record = base;
        c.change(record);
        EXPECT_EQ(ErrorOf([&] { SaveAllRequestFromJson(record); }), c.error) << c.name;
    }
    json noSchema = base;
    noSchema.erase("schemaVersion");
    // For these two missing members the test asks for some error without fixing its text.
    EXPECT_NE(ErrorOf([&] { SaveAllRequestFromJson(noSchema); }), "");
    json noVersion = base;
    noVersion["target"].erase("version");
    EXPECT_NE(ErrorOf([&] { SaveAllRequestFromJson(noVersion); }), "");
    // A record that is not a JSON object is refused with the ordinary message instead of failing
    // on the first member access.
    EXPECT_EQ(ErrorOf([&] { CheckDocumentWindowRecord(json::array(), "window"); }), incompatible);
}

// ---- the folder -------------------------------------------------------------

TEST_F(DocumentWindowsTest, FolderResolution)
{
    // The column expected holds either the resolved path or the error text. Dots and the trailing
    // slash are removed from the text alone, since these folders need not exist; a leading double
    // slash is refused although it begins like an absolute path.
    const struct {
        const char* value;
        std::string expected;
    } cases[] = {
        {"relative/windows", "Document-window runtime directory must be an absolute local path."},
        {"//server/share/windows", "Document-window runtime directory must be an absolute local path."},
        {"/run/a/./b/../windows/", "/run/a/windows"},
        {"/run/user/1000/windows", "/run/user/1000/windows"},
    };
    for (const auto& c : cases) {
        ::setenv(kDocumentWindowsRuntimeVariable, c.value, 1);
        std::string got;
        const std::string error = ErrorOf([&] { got = ResolveDocumentWindowRuntimeDirectory(); });
        EXPECT_EQ(error.empty() ? got : error, c.expected) << c.value;
    }
    ::setenv(kDocumentWindowsRuntimeVariable, "", 1);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
    EXPECT_EQ(ResolveDocumentWindowRuntimeDirectory(), "/run/user/77/shapewright/document-windows-v1");
    // The pointer is used just as a flag for whether the variable was set, so that a variable that
    // was missing is removed again and not left behind as empty.
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(DocumentWindowsTest, StartMakesAPrivateFolderAndRefusesAnOpenOne)
{
    {
        // The inner scope ends the coordinator's life before the folder is looked at again below.
        auto window = Started();
        ASSERT_TRUE(window->IsAvailable());
        struct stat st {};
        ASSERT_EQ(::stat(m_folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const DocumentWindowIdentity& own = window->Identity();
        EXPECT_EQ(own.pid, ::getpid());
        EXPECT_EQ(own.executable, OwnExecutable());
        EXPECT_EQ(own.version, "2.30");
        EXPECT_TRUE(IsDocumentWindowToken(own.instanceId));
        EXPECT_EQ(Names(), std::vector<std::string>{WindowRecordStem(own) + ".json"});
        const json record = json::parse(ReadDocumentWindowFile(window->WindowRecordPath(own)));
        // A window record is valid for 300,000 ms from the moment it is published. The clock
        // stands still here, so the comparison can be exact.
        EXPECT_EQ(record.at("expiresAtMs").get<std::int64_t>(), now + 300000);
        // Every start is a fresh identity; the old record goes.
        const std::string first = own.instanceId;
        std::string error;
        ASSERT_TRUE(window->Start("/proc/self/exe", kVersion, error)) << error;
        // Start() on a running coordinator replaces its identity. One remaining file shows that
        // the record of the first identity did not stay behind as a second window.
        EXPECT_NE(window->Identity().instanceId, first);
        EXPECT_EQ(Names().size(), 1u);
    }
    EXPECT_TRUE(Names().empty()) << "the destructor withdraws the record";

    // Each case breaks one step of starting: the folder's mode, its path, its creation, or the
    // program. Code 20 is ENOTDIR on Linux, because "file" is a regular file where a folder is
    // needed. The last case names a program that exists but is not the one this process runs.
    const struct {
        std::string folder;
        std::function<void()> prepare;
        std::string program;
        std::string error;
    } cases[] = {
        {m_root + "/open", [&] { ::mkdir((m_root + "/open").c_str(), 0755); }, "/proc/self/exe",
         "Unsafe document-window runtime directory."},
        {"relative", [] {}, "/proc/self/exe", "Document-window runtime directory must be an absolute local path."},
        {"//host/windows", [] {}, "/proc/self/exe", "Document-window runtime directory must be an absolute local path."},
        {m_root + "/file/windows", [&] { std::ofstream(m_root + "/file") << "x"; }, "/proc/self/exe",
         "MCP runtime filesystem operation failed (code 20)."},
        {m_root + "/linked", [&] { ::symlink(m_folder.c_str(), (m_root + "/linked").c_str()); }, "/proc/self/exe",
         "Runtime path contains a symbolic link."},
        {m_folder, [] {}, "", "The document-window executable is unavailable."},
        {m_folder, [] {}, "/nonexistent/program", "Cannot identify the document-window executable."},
        {m_folder, [] {}, "/bin/sh", "Cannot validate the document-window process identity."},
    };
    for (const auto& c : cases) {
        // The obstacle must be in place before Start(), which resolves and checks the folder.
        c.prepare();
        ::setenv(kDocumentWindowsRuntimeVariable, c.folder.c_str(), 1);
        DocumentWindowCoordinator window(Clock());
        std::string error;
        EXPECT_FALSE(window.Start(c.program, kVersion, error));
        EXPECT_EQ(error, c.error) << c.folder;
        EXPECT_FALSE(window.IsAvailable());
        // A failed start leaves no folder behind in the object, so later calls cannot work on a
        // path that was refused.
        EXPECT_TRUE(window.RuntimeDirectory().empty());
    }
    struct stat st {};
    ASSERT_EQ(::stat((m_root + "/open").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "an existing folder is never re-secured";
}

// ---- discovery and clean-up -------------------------------------------------

TEST_F(DocumentWindowsTest, LiveWindowsAndTheClockLead)
{
    auto a = Started();
    const int self = ::getpid();
    // The upper limit is the 300,000 ms lifetime plus 2,000 ms by which another clock may lead:
    // 302,000 is live and 302,001 is not. The lower limit is strict, so an expiry equal to now has
    // passed. Allowing expired records lifts the lower limit and leaves the upper one in place.
    const struct {
        std::int64_t expiresIn;
        bool live;
        bool liveWhenExpiredAllowed;
    } cases[] = {
        {303000, false, false}, {302001, false, false}, {302000, true, true},
        {301000, true, true},   {1, true, true},        {0, false, true},
        {-5000, false, true},
    };
    int n = 100;
    for (const auto& c : cases) {
        // A new instance for each case gives it a file of its own. The pid is that of this
        // process, so the process check passes and the expiry alone decides.
        const DocumentWindowIdentity other = Identity(self, HexId(++n));
        WriteWindow(other, now + c.expiresIn);
        EXPECT_EQ(a->IsLiveWindow(other, false), c.live) << c.expiresIn;
        EXPECT_EQ(a->IsLiveWindow(other, true), c.liveWhenExpiredAllowed) << c.expiresIn;
    }
    // A record filed under another window's name does not make that window
    // live, nor does a version or program of another kind.
    const DocumentWindowIdentity named = Identity(self, HexId(200));
    const DocumentWindowIdentity inside = Identity(self, HexId(201));
    // The record inside is valid and names a running process; it merely belongs to a different
    // instance than the file name says.
    Write(WindowRecordStem(named) + ".json", WindowRecord(inside, now + 1000));
    EXPECT_FALSE(a->IsLiveWindow(named, false));
    const DocumentWindowIdentity older = Identity(self, HexId(202), "2.29");
    WriteWindow(older, now + 1000);
    EXPECT_FALSE(a->IsLiveWindow(older, false));
    DocumentWindowIdentity shell = Identity(self, HexId(203));
    // The pid runs this test program while the record claims a shell, so the claim and the process
    // disagree.
    shell.executable = "/bin/sh";
    WriteWindow(shell, now + 1000);
    EXPECT_FALSE(a->IsLiveWindow(shell, false));
    const DocumentWindowIdentity ended = Identity(EndedProcessId(), HexId(204));
    WriteWindow(ended, now + 1000);
    EXPECT_FALSE(a->IsLiveWindow(ended, false));
}

TEST_F(DocumentWindowsTest, CleanUpRemovesOnlyEndedWindowsAfterTheGrace)
{
    auto a = Started();
    auto b = Started();
    const int self = ::getpid();
    // One ended process serves for several records, so they differ in age, version or name but not
    // in whether their process runs.
    const int ended = EndedProcessId();
    const DocumentWindowIdentity deadRecent = Identity(ended, HexId(1));
    const DocumentWindowIdentity deadOld = Identity(ended, HexId(2));
    const DocumentWindowIdentity runningOld = Identity(self, HexId(3));
    const DocumentWindowIdentity otherVersion = Identity(ended, HexId(4), "2.29");
    // Process 1 runs another program: its id is "reused".
    const DocumentWindowIdentity reused = Identity(1, HexId(5));
    // The grace is 2,000 ms after the expiry: 1,000 ms ago is still within it and 2,001 ms ago is
    // past it.
    WriteWindow(deadRecent, now - 1000);
    WriteWindow(deadOld, now - 2001);
    // An hour past its expiry but with a running process. This is what a window looks like that
    // was suspended and could not renew its record.
    WriteWindow(runningOld, now - 3600000);
    WriteWindow(otherVersion, now - 3600000);
    WriteWindow(reused, now - 2001);
    // A valid record copied under another instance's name.
    Write("window-" + std::to_string(ended) + "-" + HexId(6) + ".json", WindowRecord(deadOld, now - 9000));
    // Requests and results of an ended requester.
    const SaveAllRequest oldRequest = WriteRequest(deadOld, a->Identity(), now - 15000 - 2001, HexId(7));
    const SaveAllRequest newRequest = WriteRequest(deadOld, a->Identity(), now - 15000 - 1000, HexId(8));
    json result = MakeDocumentWindowRecord("result");
    // A result is judged by the result deadline instead, so its request is moved back until that
    // deadline lies 2,001 ms in the past. Token and requester stay the same, and with them the
    // file name.
    SaveAllRequest answered = oldRequest;
    answered.createdAtMs = now - 1200000 - 2001;
    answered.expiresAtMs = answered.createdAtMs + 15000;
    answered.resultDeadlineMs = answered.createdAtMs + 1200000;
    result["request"] = SaveAllRequestToJson(answered);
    result["status"] = "saved";
    result["detail"] = "";
    Write(ResultRecordName(answered), result);
    // Neither this file nor the next has the name of a record, and clean-up must leave such files
    // alone.
    std::ofstream(In("publish-" + HexId(9) + ".tmp")) << "left by a writer that ended";
    std::ofstream(In("notes.json")) << "not a record";

    a->RemoveExpiredRecords();
    EXPECT_TRUE(Exists(WindowRecordStem(deadRecent) + ".json")) << "within the grace";
    EXPECT_FALSE(Exists(WindowRecordStem(deadOld) + ".json"));
    EXPECT_TRUE(Exists(WindowRecordStem(runningOld) + ".json")) << "its process still runs this program";
    EXPECT_TRUE(Exists(WindowRecordStem(otherVersion) + ".json")) << "another version's records are not ours";
    EXPECT_FALSE(Exists(WindowRecordStem(reused) + ".json")) << "the id now runs another program";
    EXPECT_TRUE(Exists("window-" + std::to_string(ended) + "-" + HexId(6) + ".json")) << "misnamed";
    EXPECT_FALSE(Exists(RequestRecordName(oldRequest)));
    EXPECT_TRUE(Exists(RequestRecordName(newRequest)));
    EXPECT_FALSE(Exists(ResultRecordName(answered)));
    EXPECT_TRUE(Exists("publish-" + HexId(9) + ".tmp"));
    EXPECT_TRUE(Exists("notes.json"));

    // Discovery lists the two live windows only, in pid and instanceId order.
    std::vector<DocumentWindowIdentity> windows;
    std::string error;
    a->DiscoverWindows(windows, error);
    ASSERT_EQ(error, "");
    // The record of the running process survived the clean-up but is not listed, because listing
    // wants an unexpired record while removal wants an ended process.
    ASSERT_EQ(windows.size(), 2u);
    // Instance ids are new with each start, and both windows share one pid, so the expected order
    // has to be worked out here.
    const bool aFirst = a->Identity().instanceId < b->Identity().instanceId;
    EXPECT_TRUE(windows[0].Equals(aFirst ? a->Identity() : b->Identity()));
    EXPECT_TRUE(windows[1].Equals(aFirst ? b->Identity() : a->Identity()));
}

TEST_F(DocumentWindowsTest, DiscoveryLimits)
{
    auto a = Started();
    std::vector<DocumentWindowIdentity> windows;
    std::string error;
    // 4,096 entries with the own record; each filler is an entry, not a record.
    for (int i = 0; i < 4095; ++i)
        std::ofstream(In("filler-" + std::to_string(i))) << "";
    // The fillers are empty files without a record's name. They count toward the limit of 4,096
    // entries but yield no window and no error.
    a->DiscoverWindows(windows, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(windows.size(), 1u);
    std::ofstream(In("filler-last")) << "";
    a->DiscoverWindows(windows, error);
    EXPECT_EQ(error, "Too many document-window runtime files; discovery refused.");
    // The call before had put one window in the list, so an empty list shows that a refusal clears
    // old results too.
    EXPECT_TRUE(windows.empty());
    for (int i = 0; i < 4095; ++i)
        fs::remove(In("filler-" + std::to_string(i)));
    fs::remove(In("filler-last"));

    // 128 live windows with the own one pass; the 129th refuses them all.
    for (int i = 0; i < 127; ++i)
        WriteWindow(Identity(::getpid(), HexId(1000 + i)), now + 60000);
    // 127 planted records and the window's own make 128. They all carry this process's pid and
    // differ by instance, since a window is told apart by both.
    a->DiscoverWindows(windows, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(windows.size(), 128u);
    WriteWindow(Identity(::getpid(), HexId(2000)), now + 60000);
    a->DiscoverWindows(windows, error);
    EXPECT_EQ(error, "Too many compatible Shapewright windows; discovery refused.");
    EXPECT_TRUE(windows.empty());
}

TEST_F(DocumentWindowsTest, ShutdownWithdrawsOwnRecordsAndLeavesTheCoordinatorUnavailable)
{
    auto a = Started();
    auto b = Started();
    std::string error;
    const std::string token = a->SendSaveAllRequest(b->Identity(), error);
    ASSERT_FALSE(token.empty()) << error;
    SaveAllRequest taken;
    // Taking a request already publishes a result with the status "accepted", which is the fourth
    // file counted below.
    ASSERT_TRUE(b->TakeIncomingRequest(taken, error)) << error;
    ASSERT_EQ(Names().size(), 4u) << "two windows, a request and its result";
    const DocumentWindowIdentity bIdentity = b->Identity();

    a->Shutdown();
    // The requester owns the whole exchange: its shutdown removes its window record, its request
    // and also the result that the other window wrote. The other window's own record is untouched.
    EXPECT_EQ(Names(), std::vector<std::string>{WindowRecordStem(bIdentity) + ".json"});
    const std::string unavailable = "Document-window coordination is unavailable.";
    // From here each call on the stopped coordinator has to fail with the same text and without
    // throwing. The token and the request come from before the shutdown, so they would have been
    // usable had the object kept its state.
    std::vector<DocumentWindowIdentity> windows;
    a->DiscoverWindows(windows, error);
    EXPECT_EQ(error, unavailable);
    EXPECT_FALSE(a->PublishWindowRecord(error));
    EXPECT_EQ(error, unavailable);
    EXPECT_EQ(a->SendSaveAllRequest(bIdentity, error), "");
    EXPECT_EQ(error, unavailable);
    SaveAllOutcome outcome;
    EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Unconfirmed);
    EXPECT_EQ(error, unavailable);
    EXPECT_FALSE(a->TakeIncomingRequest(taken, error));
    EXPECT_EQ(error, unavailable);
    EXPECT_FALSE(a->RespondToRequest(taken, 0, "", error));
    EXPECT_EQ(error, unavailable);
    EXPECT_FALSE(a->IsRequestForThisWindow(taken));
    EXPECT_TRUE(a->Identity().instanceId.empty());

    b.reset();
    EXPECT_TRUE(Names().empty());
}

// ---- the exchange -----------------------------------------------------------

TEST_F(DocumentWindowsTest, RoundTripForEveryOutcome)
{
    auto a = Started();
    auto b = Started();
    // The numbers are what the answering window reports, and the words are what its result
    // carries. A number outside 0 to 4, here 9, becomes a failure, so an unknown code cannot look
    // like a successful save.
    const struct {
        int status;
        SaveAllStatus expected;
        const char* text;
    } cases[] = {{0, SaveAllStatus::Saved, "saved"},         {1, SaveAllStatus::Unchanged, "unchanged"},
                 {2, SaveAllStatus::Cancelled, "cancelled"}, {3, SaveAllStatus::Failed, "failed"},
                 {4, SaveAllStatus::Busy, "busy"},           {9, SaveAllStatus::Failed, "failed"}};
    for (const auto& c : cases) {
        std::string error;
        const std::string token = a->SendSaveAllRequest(b->Identity(), error);
        ASSERT_TRUE(IsDocumentWindowToken(token)) << error;
        EXPECT_TRUE(a->IsRequestPending(token));
        SaveAllOutcome outcome;
        // Pending covers two stages, before the other window has taken the request and while it is
        // saving. The status in the result file tells them apart, not this return value.
        EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Pending);
        SaveAllRequest request;
        ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
        EXPECT_EQ(request.token, token);
        EXPECT_EQ(json::parse(ReadDocumentWindowFile(b->ResultRecordPath(request))).at("status"), "accepted");
        EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Pending) << "accepted, saving";
        // The request file is still in the folder, so the receiver must remember the token;
        // otherwise it would save a second time. Finding nothing to take returns false with an
        // empty error, unlike a real failure.
        EXPECT_FALSE(b->TakeIncomingRequest(request, error)) << "taken once";
        EXPECT_EQ(error, "");
        ASSERT_TRUE(b->RespondToRequest(request, c.status, std::string("note ") + c.text, error)) << error;
        // A second answer is refused, so the result that the requester may already have read
        // cannot change.
        EXPECT_FALSE(b->RespondToRequest(request, c.status, "", error)) << "answered once";
        EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Completed) << error;
        EXPECT_EQ(outcome.status, c.expected);
        EXPECT_EQ(outcome.detail, std::string("note ") + c.text);
        // The requester ends the exchange, which forgets the token and removes both files. This
        // also leaves the folder ready for the next case.
        a->FinishSaveAllRequest(token);
        EXPECT_FALSE(a->IsRequestPending(token));
        EXPECT_FALSE(Exists(RequestRecordName(request)));
        EXPECT_FALSE(Exists(ResultRecordName(request)));
    }
    // Nobody to ask: another version, or a window that is not live.
    std::string error;
    EXPECT_EQ(a->SendSaveAllRequest(Identity(::getpid(), HexId(1), "2.29"), error), "");
    EXPECT_EQ(error, "The requested Shapewright window is unavailable or incompatible.");
    EXPECT_EQ(a->SendSaveAllRequest(Identity(EndedProcessId(), HexId(2)), error), "");
    EXPECT_EQ(error, "The requested Shapewright window is unavailable or incompatible.");
    SaveAllOutcome outcome;
    // A token this window did not send is reported as an unknown request and not as pending, which
    // would keep a caller waiting forever.
    EXPECT_EQ(a->PollSaveAllResult(HexId(3), outcome, error), SaveAllPollState::Unconfirmed);
    EXPECT_EQ(error, "Unknown Save All request.");
}

TEST_F(DocumentWindowsTest, ALongDetailIsCutOnTheWay)
{
    auto a = Started();
    auto b = Started();
    std::string error;
    const std::string token = a->SendSaveAllRequest(b->Identity(), error);
    SaveAllRequest request;
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    std::string detail(4094, 'a');
    // 302 characters of three bytes bring 4,094 to 5,000 bytes. The limit falls inside the first
    // of them, so 4,094 bytes remain.
    while (detail.size() < 5000)
        detail += "\xE2\x82\xAC";
    // The cut has to be made before publishing, because a result with a detail over 4,096 bytes is
    // refused when it is read.
    ASSERT_TRUE(b->RespondToRequest(request, 3, detail, error)) << error;
    SaveAllOutcome outcome;
    ASSERT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Completed) << error;
    EXPECT_EQ(outcome.detail, std::string(4094, 'a'));
}

TEST_F(DocumentWindowsTest, RequestsTakenLateOrFromTheFutureAreRefused)
{
    auto a = Started();
    auto b = Started();
    std::string error;
    const std::string token = a->SendSaveAllRequest(b->Identity(), error);
    // One millisecond past the time to accept. Both windows read the same clock, so the receiver
    // leaves the request alone and the requester stops waiting at the same moment.
    now += 15001;
    SaveAllRequest request;
    EXPECT_FALSE(b->TakeIncomingRequest(request, error));
    EXPECT_EQ(error, "");
    SaveAllOutcome outcome;
    // No result file exists, so the other window did not begin to save. That certainty separates
    // this state from Unconfirmed, where the outcome is unknown.
    EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::NotAccepted);
    EXPECT_EQ(error, "The other Shapewright window did not accept the save request in time.");
    a->FinishSaveAllRequest(token);

    // Created in the receiver's future: 2,500 ms is beyond the clock
    // difference allowed, 1,500 ms within it.
    const SaveAllRequest far = WriteRequest(a->Identity(), b->Identity(), now + 2500, HexId(1));
    EXPECT_FALSE(b->IsRequestForThisWindow(far));
    EXPECT_FALSE(b->TakeIncomingRequest(request, error));
    const SaveAllRequest near = WriteRequest(a->Identity(), b->Identity(), now + 1500, HexId(2));
    EXPECT_TRUE(b->IsRequestForThisWindow(near));
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    EXPECT_EQ(request.token, near.token);

    // A request file that differs from what it claims, or sits under another
    // name, is not taken.
    SaveAllRequest changed = WriteRequest(a->Identity(), b->Identity(), now, HexId(3));
    // An extra member passes the validation of a request, so the refusal here comes from comparing
    // the file with exactly what the request should contain.
    json extra = SaveAllRequestToJson(changed);
    extra["extra"] = true;
    Write(RequestRecordName(changed), extra);
    // The content is a valid request with token 5, filed under the name for token 4.
    Write("request-" + a->Identity().instanceId + "-" + HexId(4) + ".json",
          SaveAllRequestToJson(SaveAllRequest{HexId(5), a->Identity(), b->Identity(), now, now + 15000,
                                              now + 1200000}));
    // The folder also holds the request from too far ahead and the one already taken, so this call
    // passes over four files and still reports no error.
    EXPECT_FALSE(b->TakeIncomingRequest(request, error));
    EXPECT_EQ(error, "");
    // The struct itself is correct. The check reads the file again, which is how it notices that
    // the two differ.
    EXPECT_FALSE(b->IsRequestForThisWindow(changed));
    // Addressed to another window.
    EXPECT_FALSE(a->IsRequestForThisWindow(near));
}

TEST_F(DocumentWindowsTest, RecentRequestsAreBounded)
{
    auto a = Started();
    auto b = Started();
    std::string error;
    SaveAllRequest request;
    // The requests are taken but not answered, because each token has to be remembered until its
    // result deadline, whether or not an answer follows.
    for (int i = 0; i < 256; ++i) {
        WriteRequest(a->Identity(), b->Identity(), now, HexId(i));
        ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << i << " " << error;
    }
    WriteRequest(a->Identity(), b->Identity(), now, HexId(256));
    EXPECT_FALSE(b->TakeIncomingRequest(request, error));
    EXPECT_EQ(error, "Too many recent Save All requests.");
    // A refused request gets no "accepted" result; otherwise its requester would wait for a save
    // that is not going to happen.
    EXPECT_FALSE(Exists("result-" + a->Identity().instanceId + "-" + HexId(256) + ".json"));
    // Once their result deadline has passed they are forgotten, their
    // results removed, and a new request is taken again.
    now += kSaveAllResultMs + 1;
    // The jump in time outlasts the requester's window record. Without renewing it, the new
    // request would come from a window that no longer counts as live.
    ASSERT_TRUE(a->PublishWindowRecord(error)) << error;
    const SaveAllRequest fresh = WriteRequest(a->Identity(), b->Identity(), now, HexId(300));
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    EXPECT_EQ(request.token, fresh.token);
    EXPECT_FALSE(Exists("result-" + a->Identity().instanceId + "-" + HexId(0) + ".json"));
}

TEST_F(DocumentWindowsTest, ResultsThatDoNotAnswerTheRequestExactly)
{
    auto a = Started();
    auto b = Started();
    // Each case alters one member of a result that would otherwise report a successful save. The
    // state is Unconfirmed throughout, because an unreadable answer does not tell whether the
    // files were saved.
    const struct {
        const char* name;
        std::function<void(json&)> change;
        std::string error;
    } cases[] = {
        {"request without protocol", [](json& r) { r["request"].erase("protocol"); }, "Mismatched Save All response."},
        {"request with another token", [](json& r) { r["request"]["token"] = HexId(77); },
         "Mismatched Save All response."},
        {"status in another case", [](json& r) { r["status"] = "Saved"; }, "Invalid Save All result."},
        {"unknown status", [](json& r) { r["status"] = "done"; }, "Invalid Save All result."},
        {"detail over 4,096 bytes", [](json& r) { r["detail"] = std::string(4097, 'x'); },
         "Oversized Save All response."},
        {"result of another kind", [](json& r) { r["kind"] = "window"; }, "Incompatible document-window record."},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string token = a->SendSaveAllRequest(b->Identity(), error);
        SaveAllRequest request;
        ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
        json result = MakeDocumentWindowRecord("result");
        // Built from the request just taken, so before the change it repeats the request exactly.
        // Writing it replaces the "accepted" result under the same name.
        result["request"] = SaveAllRequestToJson(request);
        result["status"] = "saved";
        result["detail"] = "";
        c.change(result);
        Write(ResultRecordName(request), result);
        SaveAllOutcome outcome;
        EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Unconfirmed) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // Forgets the request and removes its files, so that the next case has a single request to
        // take.
        a->FinishSaveAllRequest(token);
    }
}

TEST_F(DocumentWindowsTest, AnAcceptedRequestWithoutAnAnswerIsUnconfirmed)
{
    auto a = Started();
    auto b = Started();
    std::string error;
    const std::string token = a->SendSaveAllRequest(b->Identity(), error);
    SaveAllRequest request;
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    SaveAllOutcome outcome;
    // The deadline itself still counts as in time; the outcome becomes unknown one millisecond
    // later. Since the request was accepted, the save may have happened, which is why the message
    // warns against an automatic retry.
    now += kSaveAllResultMs;
    EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Pending) << error;
    now += 1;
    EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Unconfirmed);
    EXPECT_EQ(error, "The remote save did not report completion; its outcome is unknown. Do not retry automatically.");
    // The answering side keeps the same deadline, so a late answer is refused and cannot
    // contradict what the requester has already reported.
    EXPECT_FALSE(b->RespondToRequest(request, 0, "", error));
    EXPECT_EQ(error, "Save All requester is unavailable or its request expired.");
}

TEST_F(DocumentWindowsTest, NoAnswerOnceTheRequestFileIsGone)
{
    auto a = Started();
    auto b = Started();
    std::string error;
    const std::string token = a->SendSaveAllRequest(b->Identity(), error);
    SaveAllRequest request;
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    // The requester gives up while the other window is still saving, which removes the request and
    // the "accepted" result.
    a->FinishSaveAllRequest(token);
    EXPECT_FALSE(b->RespondToRequest(request, 0, "", error));
    EXPECT_NE(error, "");
    // An answer published now would be a file that nobody waits for, so the receiver has to look
    // for the request before it writes.
    EXPECT_FALSE(Exists(ResultRecordName(request))) << "nothing published";
}

TEST_F(DocumentWindowsTest, RequestsAreTakenInNameOrderOnePerCall)
{
    auto a = Started();
    auto b = Started();
    auto c = Started();
    std::string error;
    const std::string fromA = a->SendSaveAllRequest(b->Identity(), error);
    const std::string fromC = c->SendSaveAllRequest(b->Identity(), error);
    // The names differ first in the requester's instance, which is new with each start, so the
    // test works out the order instead of relying on the order of sending.
    const bool aFirst = "request-" + a->Identity().instanceId < "request-" + c->Identity().instanceId;
    SaveAllRequest request;
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    EXPECT_EQ(request.token, aFirst ? fromA : fromC);
    ASSERT_TRUE(b->TakeIncomingRequest(request, error)) << error;
    EXPECT_EQ(request.token, aFirst ? fromC : fromA);
    EXPECT_FALSE(b->TakeIncomingRequest(request, error));
}

TEST_F(DocumentWindowsTest, AWindowThatEndsAfterAcceptingIsGone)
{
    // Started before this test's own window. Waiting for its "ready" line makes sure that its
    // record is in the folder when discovery runs.
    PeerWindow peer;
    const std::string ready = peer.ReadLine();
    // If the peer could not start, its line begins with "failed" and gives the reason, which then
    // shows in the test's message.
    ASSERT_TRUE(ready.starts_with("ready ")) << ready;
    // The peer runs on the real clock; so does this window.
    auto a = Started(&SystemWallClockMs);
    std::vector<DocumentWindowIdentity> windows;
    std::string error;
    a->DiscoverWindows(windows, error);
    ASSERT_EQ(windows.size(), 2u) << error;
    // The list is ordered by pid and instance, so the peer may come first or second.
    const DocumentWindowIdentity other = windows[0].Equals(a->Identity()) ? windows[1] : windows[0];
    EXPECT_EQ("ready " + std::to_string(other.pid) + " " + other.instanceId, ready);

    const std::string token = a->SendSaveAllRequest(other, error);
    ASSERT_FALSE(token.empty()) << error;
    // The line is written after the peer has taken the request, so the result file exists from
    // here on and the poll below does not race with it.
    EXPECT_EQ(peer.ReadLine(), "accepted " + token);
    SaveAllOutcome outcome;
    EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::Pending) << error;
    peer.Kill();
    // The peer's window record is still unexpired, so the ended process alone shows that it is
    // gone. The requester learns this at once and need not wait for the result deadline.
    EXPECT_EQ(a->PollSaveAllResult(token, outcome, error), SaveAllPollState::PeerGone);
    EXPECT_EQ(error, "The other window closed; its save outcome is unknown. Do not retry automatically.");
    a->FinishSaveAllRequest(token);

    // What the ended window left behind goes 2,000 ms after its expiry.
    const std::string left = WindowRecordStem(other) + ".json";
    ASSERT_TRUE(Exists(left));
    const std::int64_t expires = json::parse(ReadDocumentWindowFile(In(left))).at("expiresAtMs").get<std::int64_t>();
    // The first window runs on the real clock, which the test cannot move. This one uses the
    // fixture's clock, so the grace can pass without waiting.
    auto later = Started();
    // The limit is taken from the expiry in the file itself, because the peer set it by its own
    // clock: 1,000 ms after it the record stays, 2,001 ms after it the record goes.
    now = expires + 1000;
    later->RemoveExpiredRecords();
    EXPECT_TRUE(Exists(left));
    now = expires + 2001;
    later->RemoveExpiredRecords();
    EXPECT_FALSE(Exists(left));
    // The name of a result depends on the requester's instance and the token, so zero times are
    // enough to form it. The file went when the request was finished.
    EXPECT_FALSE(Exists(ResultRecordName(SaveAllRequest{token, a->Identity(), other, 0, 0, 0})));
}

}  // namespace document_windows_test

// Announces its identity, then takes requests until its input closes. The runtime folder comes
// from the inherited environment, and the version has to match the test's own windows for the two
// sides to see each other.
int RunDocumentWindowPeer(int, char**)
{
    sw::DocumentWindowCoordinator window;
    std::string error;
    if (!window.Start("/proc/self/exe", document_windows_test::kVersion, error)) {
        // The failure goes to standard output, where the test reads its line, so it sees a reason
        // and does not wait for the timeout. A direct write needs no flush, which matters because
        // the process may be killed at any moment.
        const std::string line = "failed " + error + "\n";
        (void)!::write(STDOUT_FILENO, line.data(), line.size());
        return 1;
    }
    const std::string ready =
        "ready " + std::to_string(window.Identity().pid) + " " + window.Identity().instanceId + "\n";
    (void)!::write(STDOUT_FILENO, ready.data(), ready.size());
    for (;;) {
        // The wait of 20 ms does two things: it watches the input for its end and sets the pace at
        // which the folder is searched.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // A closed pipe also wakes the poll, and the read then returns 0. Returning from here runs
        // the coordinator's destructor, which withdraws the window record; bytes that do arrive
        // are read and ignored.
        if (::poll(&input, 1, 20) > 0) {
            char c = 0;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                return 0;
        }
        sw::SaveAllRequest request;
        // A false result, with or without an error, just leads to another try on the next turn. A
        // request that is taken stays at "accepted", which holds the requester in the pending
        // state until the test ends this process.
        if (window.TakeIncomingRequest(request, error)) {
            const std::string line = "accepted " + request.token + "\n";
            (void)!::write(STDOUT_FILENO, line.data(), line.size());
        }
    }
}

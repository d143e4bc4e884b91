// Deep links, HTTPS downloads and sample packs with the toolkit running: a
// child run of this program (the toolkit starts once per process) drives a
// main window against a local HTTPS server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "app/DeepLink.h"
#include "app/HttpDownloads.h"
#include "app/SampleIcons.h"
#include "common/runtime/RuntimeFiles.h"
#include "common/settings/Settings.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "editor/documents/AutoSave.h"
#include "editor/frame/MainFrame.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"
#include "platform/support/HttpsTestServer.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"

// Runs window tests in a second process: the parent test copies its environment, adds
// kDownloadChildVariable, spawns this same executable filtered to the DownloadGui tests and judges
// them by the exit status. In the child the fixture starts the toolkit once, then gives each test
// a new main window, scripted message boxes and a trust limited to localhost. The tests start a
// link or a transfer, let events run until it ends, and then look at the boxes, the active
// document and the files on disk. Trust, settings, transfer state and the server belong to the
// process, so a later test sees what an earlier one left unless SetUp sets it again.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Tells the child from the parent. The code tests whether the variable is present and does not
// read its value.
constexpr const char* kDownloadChildVariable = "SW_DOWNLOAD_GUI_CHILD";

// Message boxes answered from a script; every message is kept.
class ScriptedBoxes : public swsvg::DocumentServices {
public:
    // The order matters: the message is recorded, then onShow runs, then the answer is taken. A
    // hook can therefore see the new message, change the answers, or queue input for the moment
    // the caller goes on. With no scripted answer left, a yes/no question gets yes and other boxes
    // get OK.
    int MessageBox(const wxString& message, long style, const wxString&, const std::vector<wxString>&) override
    {
        shown.push_back(message);
        if (onShow)
            onShow();
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    std::vector<wxString> shown;
    std::deque<int> answers;
    std::function<void()> onShow;
};

// Checks the condition before the clock, so a condition that already holds succeeds without
// running events. Downloads here progress through the event loop, so a plain sleep would not do;
// Yield(true) does nothing, instead of complaining, when a yield is already under way. Returns
// false once the time is over.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return true;
}

std::vector<fs::path> DownloadFiles()
{
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty range instead of
    // an exception, so a missing folder counts as no downloads. rfind from position 0 is a test
    // for the prefix.
    for (const auto& entry : fs::directory_iterator(sw::GetRuntimeBaseDirectory(), error))
        if (entry.path().filename().string().rfind("shapewright_", 0) == 0)
            files.push_back(entry.path());
    return files;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails instead of throwing.
std::string ReadDownloaded(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string EncodeForQuery(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned: isalnum needs a non-negative value, and c >> 4 must stay
    // within 0 to 15 to index the digits. For example '/' is 0x2F, which gives digits 2 and 15 and
    // so %2F.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The window and the message boxes last for one test; the toolkit, its event loop and the server
// last for the whole process.
class DownloadGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv(kDownloadChildVariable) == nullptr)
            return;
        // Suite set-up can run again in one process, for instance when the tests are repeated, but
        // the toolkit must not be started twice.
        static bool started = false;
        if (!started) {
            started = true;
            wxApp::SetInstance(new wxApp);
            // wxEntryStart takes a char** and the count by reference, so the name is a writable
            // array, and static so that it outlives this function.
            static char name[] = "Shapewright";
            static char* argv[] = {name, nullptr};
            int argc = 1;
            wxEntryStart(argc, argv);
            wxTheApp->CallOnInit();
            // As under the editor's main loop: progress windows and Yield
            // expect an active loop.
            static wxEventLoop* loop = new wxEventLoop;
            wxEventLoopBase::SetActive(loop);
        }
    }
    void SetUp() override
    {
        // A skip here leaves m_frame null, which is how TearDown, which still runs, knows that
        // there is nothing to undo.
        if (std::getenv(kDownloadChildVariable) == nullptr)
            GTEST_SKIP() << "runs in the child started by DownloadGuiParent";
        ASSERT_TRUE(Server().Ready());
        auto boxes = std::make_unique<ScriptedBoxes>();
        // Ownership moves to the installed services on the next line, so the plain pointer must be
        // taken before that. It is borrowed and must not be used once TearDown has replaced the
        // services.
        m_boxes = boxes.get();
        swsvg::InstallDocumentServices(std::move(boxes));
        sw::MainFrameOptions options;
        // Without a startup document ActiveDocument() is null until a link opens one; the tests of
        // refused links rely on that.
        options.newDocumentAtStartup = false;
        m_frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        // Two certificate settings are needed: the one in the trust serves the links, the one set
        // by SetTransferCaFile serves the direct transfers such as HttpGet.
        sw::DeepLinkTrust trust = sw::DefaultDeepLinkTrust();
        trust.allowedHosts = {"localhost"};
        trust.serviceHost = wxS("localhost");
        trust.caFile = Server().CaFile();
        sw::SetDeepLinkTrust(trust);
        sw::SetTransferCaFile(Server().CaFile());
    }
    void TearDown() override
    {
        if (!m_frame)
            return;
        // Comes before the window is deleted, so that a download left over from a failed test does
        // not outlive the window it would open in.
        sw::DeepLink::CancelPending();
        // At once, so that the next window's recovery lock is free.
        delete m_frame;
        m_frame = nullptr;
        swsvg::InstallDocumentServices(nullptr);
        // A window that goes with an unsaved download keeps its auto-save
        // copy, as at the end of a session; the next window of this process
        // would offer it.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(swplatform::UserDataFolder()) /
                                    sw::AutoSaveFileName(swplatform::CurrentProcessId()),
                                ignored);
    }
    // The name goes in as it is, so callers must pass one without characters that mean something
    // in a query. The address is encoded, because an '&' in it would otherwise end the url value.
    // It uses LocalhostUrl since localhost is the one host that SetUp allows.
    wxString Link(const std::string& name, const std::string& path) const
    {
        return wxString::FromUTF8("shapewright://open?name=" + name +
                                  "&url=" + EncodeForQuery(Server().LocalhostUrl(path)));
    }
    // Starts the link and waits until its download and open are over.
    bool Follow(const wxString& link)
    {
        // The result says whether the link was accepted, not whether the download succeeded. A
        // refused link starts nothing, so the wait ends at once; the extra Yield handles events
        // still queued after the download.
        const bool started = sw::HandleURL(link);
        EXPECT_TRUE(PumpUntil([] { return !sw::DeepLink::IsBusy(); }));
        wxTheApp->Yield(true);
        return started;
    }

    // One server for the child's whole run, started by its first test: its
    // certificate and its interpreter cost more than most tests here, and the
    // tests skipped in the parent never start one.
    static swtest::HttpsTestServer& Server()
    {
        static swtest::HttpsTestServer server;
        return server;
    }

    ScriptedBoxes* m_boxes = nullptr;
    sw::MainFrame* m_frame = nullptr;
};

TEST_F(DownloadGui, LinkOpensTheIconAsANewUnsavedDocument)
{
    ASSERT_TRUE(Follow(Link("A", "/svg/600")));
    // The streamed text is evaluated when the check fails, and then the list has an element, so
    // shown[0] is valid.
    EXPECT_TRUE(m_boxes->shown.empty()) << m_boxes->shown[0];
    qvSvgDocument* document = m_frame->ActiveDocument();
    ASSERT_NE(document, nullptr);
    // The document counts as modified and has no path, although its content came from a file: that
    // temporary file is deleted, so nothing on disk holds the icon under a name the person chose.
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetFilePath().empty());
    EXPECT_EQ(document->GetFileName(), wxS("A"));
    EXPECT_TRUE(DownloadFiles().empty()) << "the temporary file is gone";
    // The recovery copy follows the new document at once.
    const std::string copy = ReadDownloaded(m_frame->Documents().Recovery().GetAutoSavePath().utf8_string());
    EXPECT_EQ(copy.rfind("<!--A-->\n", 0), 0u) << copy.substr(0, 60);
}

TEST_F(DownloadGui, RefusedLinksAndFailedDownloadsSayWhy)
{
    // One byte above the limit of 2 * 1024 * 1024 = 2097152, the size that LargestAllowedIconOpens
    // uses.
    const std::string tooBig = "/svg/2097153";
    // A row with starts false is refused before a request is made; the others fail after HandleURL
    // has accepted them. Both kinds must show exactly one message. In the redirect row the inner
    // address is encoded twice, here and in Link: reading the link undoes one layer and leaves the
    // other for the server's own query.
    const struct {
        wxString link;
        bool starts;
        const char* message;
    } cases[] = {
        {wxS("shapewright://open?name=A"), false, "The edit link is invalid or incomplete."},
        {wxString::FromUTF8("shapewright://open?url=" + EncodeForQuery("http://localhost/a.svg")), false,
         "For security reasons, Shapewright only accepts HTTPS downloads from localhost."},
        {wxString::FromUTF8("shapewright://open?url=" + EncodeForQuery("https://notlocalhost/a.svg")), false,
         "For security reasons, Shapewright only accepts HTTPS downloads from localhost."},
        {Link("A", tooBig), true, "The SVG is too large to open directly."},
        {Link("A", "/status/404"), true, "Download failed (HTTP error)."},
        // Credentials nobody will give: the download ends instead of waiting.
        {Link("A", "/status/401"), true, "Download failed (HTTP error)."},
        {Link("A", "/status/407"), true, "Download failed (HTTP error)."},
        // A redirect off the allowed hosts is refused like the link itself.
        {Link("A", "/redirect?to=" + EncodeForQuery(Server().Url("/svg/100"))), true,
         "For security reasons, Shapewright only accepts HTTPS downloads from localhost."},
        {Link("A", "/svg/0"), true, "Empty response from server."},
    };
    for (const auto& c : cases) {
        // The boxes live as long as the test, so without this the count of one would hold for the
        // first row alone.
        m_boxes->shown.clear();
        EXPECT_EQ(Follow(c.link), c.starts) << c.link;
        ASSERT_EQ(m_boxes->shown.size(), 1u) << c.link;
        EXPECT_EQ(m_boxes->shown[0], wxString::FromUTF8(c.message)) << c.link;
        EXPECT_EQ(m_frame->ActiveDocument(), nullptr) << c.link;
        EXPECT_TRUE(DownloadFiles().empty()) << c.link;
    }
}

TEST_F(DownloadGui, UntrustedCertificateIsANetworkFailure)
{
    sw::DeepLinkTrust trust = sw::CurrentDeepLinkTrust();
    // Without the test certificate file nothing vouches for the server. The host is still allowed,
    // so the link starts and the failure comes from the connection. SetUp restores the file for
    // the next test.
    trust.caFile.clear();
    sw::SetDeepLinkTrust(trust);
    EXPECT_TRUE(Follow(Link("A", "/svg/100")));
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0], wxS("Network request failed (connection or TLS error)."));
}

TEST_F(DownloadGui, LargestAllowedIconOpens)
{
    ASSERT_TRUE(Follow(Link("Big", "/svg/2097152")));
    EXPECT_TRUE(m_boxes->shown.empty()) << m_boxes->shown[0];
    ASSERT_NE(m_frame->ActiveDocument(), nullptr);
    EXPECT_EQ(m_frame->ActiveDocument()->GetFileName(), wxS("Big"));
}

TEST_F(DownloadGui, TemporaryFileIsPrivateAndNew)
{
    // Calls HandleURL instead of Follow, because the file has to be examined while the download is
    // still running; Follow would return after it is gone.
    ASSERT_TRUE(sw::HandleURL(Link("Slow", "/slow")));
    ASSERT_TRUE(PumpUntil([] { return !DownloadFiles().empty(); }));
    const std::vector<fs::path> files = DownloadFiles();
    ASSERT_EQ(files.size(), 1u);
    struct stat file {};
    struct stat folder {};
    // lstat does not follow links, so a symbolic link in place of the file would fail the S_ISREG
    // check below.
    ASSERT_EQ(lstat(files[0].c_str(), &file), 0);
    ASSERT_EQ(lstat(files[0].parent_path().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_uid, geteuid());
    sw::DeepLink::CancelPending();
    // No events are run between the cancel and this check: CancelPending itself must have removed
    // the file.
    EXPECT_TRUE(DownloadFiles().empty());
}

TEST_F(DownloadGui, ProxyAuthorizationOnlyWhenSwitchedOn)
{
    setenv("https_proxy", Server().ProxyAddress().c_str(), 1);
    // An empty list keeps an inherited exclusion from sending the requests past the proxy.
    setenv("no_proxy", "", 1);
    sw::Settings settings = sw::CurrentSettings();
    const std::string host = Server().Url("").substr(8);
    settings.proxyWithAuthentication = true;
    settings.proxyAuthenticationUsername.clear();
    sw::SetCurrentSettings(settings);
    const wxString withHeader = sw::HttpGet(wxString::FromUTF8(host), wxS("/headers"));
    settings.proxyWithAuthentication = false;
    sw::SetCurrentSettings(settings);
    const wxString without = sw::HttpGet(wxString::FromUTF8(host), wxS("/headers"));
    // Cleared before the checks, so that an ASSERT that leaves the test early does not leave the
    // proxy set for later tests.
    unsetenv("https_proxy");
    unsetenv("no_proxy");
    EXPECT_FALSE(withHeader.empty());
    EXPECT_FALSE(without.empty());
    // The outcomes met in these tests are 0 for a finished transfer, 1 for a failed one and 2 for
    // one the person cancelled.
    EXPECT_EQ(sw::CurrentTransferState().lastTransferOutcome, 0);
    const std::vector<std::string> seen = Server().ProxyLogLines();
    // The server is shared and its log may hold older lines, so the two requests are read from the
    // end: the one with the header is last but one, the one without is last.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "Basic Og==");
    EXPECT_EQ(seen.back(), "<none>");
    EXPECT_EQ(withHeader.Find(wxS("Proxy-Authorization")), wxNOT_FOUND) << "never sent to the server";
}

TEST_F(DownloadGui, RefusingProxyFailsTheRequest)
{
    // A server of its own, since the shared one does not refuse proxy requests.
    swtest::HttpsTestServer refusing(true);
    ASSERT_TRUE(refusing.Ready());
    setenv("https_proxy", refusing.ProxyAddress().c_str(), 1);
    setenv("no_proxy", "", 1);
    const auto start = std::chrono::steady_clock::now();
    const wxString text = sw::HttpGet(wxString::FromUTF8(refusing.Url("").substr(8)), wxS("/svg/10"));
    unsetenv("https_proxy");
    unsetenv("no_proxy");
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(sw::CurrentTransferState().lastTransferOutcome, 1);
    // The limit catches a request that waits for credentials or a timeout instead of ending when
    // the proxy refuses.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(DownloadGui, DownloadReplacesTheTargetOnlyWhenItArrivesWhole)
{
    const fs::path folder = fs::path(Server().CaFile()).parent_path() / "target";
    fs::create_directories(folder);
    const fs::path target = folder / "update.bin";
    const wxString host = wxString::FromUTF8(Server().Url("").substr(8));
    // Counts what lies in the folder: 1 means the target alone, 2 would mean that a partial file
    // was left beside it.
    auto entries = [&] {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            (void)entry;
            ++count;
        }
        return count;
    };

    const struct {
        const char* path;
        bool arrives;
        int outcome;
    } cases[] = {
        {"/svg/5000", true, 0},
        {"/status/404", false, 1},
        {"/status/401", false, 1},
    };
    for (const auto& c : cases) {
        // Each row starts from the same old file. The unnamed stream is closed at the end of the
        // statement, so the text is on disk before the download begins.
        std::ofstream(target) << "old";
        EXPECT_EQ(sw::DownloadToFileWithProgress(host, wxString::FromUTF8(c.path), wxString::FromUTF8(target.string()),
                                                 wxS("Download"), wxS("Downloading")),
                  c.arrives)
            << c.path;
        EXPECT_EQ(sw::CurrentTransferState().lastTransferOutcome, c.outcome) << c.path;
        // A whole download has the 5000 bytes asked for; after a failure the 3 bytes of "old" must
        // still be there.
        EXPECT_EQ(fs::file_size(target), c.arrives ? 5000u : 3u) << c.path;
        EXPECT_EQ(entries(), 1u) << c.path << ": no partial file stays";
        EXPECT_EQ(sw::CurrentTransferState().downloadDialog, nullptr);
    }

    // The progress window's Cancel, pressed with the pointer; the click is
    // taken by the download's own wait loop.
    auto pressCancel = [] {
        // Queued, not run now: pressCancel is called before the download has made its window, and
        // the queued part runs when the download's wait loop handles events.
        wxTheApp->CallAfter([] {
            qvProgressDialog* dialog = sw::CurrentTransferState().downloadDialog;
            if (!dialog) {
                ADD_FAILURE() << "no progress window";
                return;
            }
            wxWindow* cancel = dialog->GetCancelButton();
            // The pointer is moved in screen coordinates, so the middle of the button is converted
            // from the button's own.
            const wxPoint at = cancel->ClientToScreen(wxPoint(cancel->GetSize().x / 2, cancel->GetSize().y / 2));
            real_input::Run({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
        });
    };
    // No to the question goes on and the next Cancel asks again; Yes
    // cancels and keeps the old file.
    std::ofstream(target) << "old";
    m_boxes->answers = {wxNO, wxYES};
    int asked = 0;
    // Traced: the first click shows question 1, the hook queues a second click, No lets the
    // download go on, that click shows question 2, and Yes ends it. The hook clicks again for the
    // first question alone, so no click is left over.
    m_boxes->onShow = [&asked, &pressCancel] {
        if (++asked == 1)
            pressCancel();
    };
    pressCancel();
    EXPECT_FALSE(sw::DownloadToFileWithProgress(host, wxS("/slow"), wxString::FromUTF8(target.string()),
                                                wxS("Download"), wxS("Downloading")));
    // The hook refers to asked, a local of this test, while the boxes live until TearDown.
    m_boxes->onShow = nullptr;
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(m_boxes->shown.size(), 2u);
    EXPECT_EQ(m_boxes->shown[0], wxS("Do you really want to cancel download?"));
    EXPECT_EQ(sw::CurrentTransferState().lastTransferOutcome, 2);
    EXPECT_EQ(ReadDownloaded(target), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(DownloadGui, SamplePacksUnpackOnceAndBrokenPacksStay)
{
    const fs::path root = fs::path(Server().CaFile()).parent_path();
    const fs::path source = root / "data";
    const fs::path icons = root / "icons";
    fs::create_directories(source);
    // Writes the pack format: the four letters, then for each entry a length byte, the name, a
    // 32-bit size and the data; a zero length byte ends the pack. A name must fit in one byte, so
    // at most 255 characters. Leaving out the end byte gives a pack that is cut off.
    auto pack = [](const std::vector<std::pair<std::string, std::string>>& entries, bool ended) {
        std::string bytes = "QVPK";
        for (const auto& [name, data] : entries) {
            bytes += static_cast<char>(name.size());
            bytes += name;
            const std::uint32_t size = static_cast<std::uint32_t>(data.size());
            // Lowest byte first: a size of 6 becomes 06 00 00 00.
            for (int i = 0; i < 4; ++i)
                bytes += static_cast<char>((size >> (8 * i)) & 0xff);
            bytes += data;
        }
        if (ended)
            bytes += '\0';
        return bytes;
    };
    std::ofstream(source / "a-b-c.qvp", std::ios::binary) << pack({{"one.svg", "<svg/>"}, {"two.svg", "<svg/>"}}, true);
    std::ofstream(source / "broken.qvp", std::ios::binary) << pack({{"x.svg", "<svg/>"}}, false);
    std::ofstream(source / "notes.txt") << "not a pack";
    // An icon edited since an earlier start, the pack left again meanwhile.
    fs::create_directories(icons / "Quorvel a b c");
    std::ofstream(icons / "Quorvel a b c" / "two.svg") << "<svg id='edited'/>";
    sw::InstallSampleIconsFrom(wxString::FromUTF8(source.string()), wxString::FromUTF8(icons.string()));
    EXPECT_EQ(ReadDownloaded(icons / "Quorvel a b c" / "one.svg"), "<svg/>");
    // A file already in the folder is kept, while the missing one.svg beside it is still unpacked.
    EXPECT_EQ(ReadDownloaded(icons / "Quorvel a b c" / "two.svg"), "<svg id='edited'/>");
    // Removing the pack after a complete unpack is what keeps it from being unpacked again at the
    // next start.
    EXPECT_FALSE(fs::exists(source / "a-b-c.qvp"));
    EXPECT_TRUE(fs::exists(source / "broken.qvp")) << "retried at the next start";
    EXPECT_TRUE(fs::is_directory(icons / "Quorvel broken"));
    EXPECT_TRUE(fs::exists(source / "notes.txt"));
    // The extension goes, each '-' becomes a blank, and the prefix is put in front.
    EXPECT_EQ(sw::SamplePackFolderName(wxS("a-b-c.qvp")), wxS("Quorvel a b c"));
}

// Runs the tests above in a child process with the toolkit started.
TEST(DownloadGuiParent, RunsTheWindowTestsInAChild)
{
    // Keeps the child from starting a child of its own should this test run there.
    if (std::getenv(kDownloadChildVariable) != nullptr)
        GTEST_SKIP();
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    // The link in /proc gives the full path of the running program whatever the current folder is.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=DownloadGui.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kDownloadChildVariable) + "=1");
    // Filled after the last string is added: envp holds pointers into the strings, and a growing
    // vector could move them.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Checked first, because WEXITSTATUS has a meaning only for a child that ended by itself.
    // Skipped tests do not make the status non-zero.
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's test output above";
}

}  // namespace

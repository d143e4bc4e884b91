// Check For Updates against a loopback HTTPS server, through the
// application's web requests: the version file's answers, the server's
// refusals, and the time of the last check. The window tests run in a child
// process with the toolkit started.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include "app/HttpDownloads.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/help/UpdateCheck.h"
#include "editor/controllers/help/WebRequestService.h"
#include "editor/frame/MainFrame.h"
#include "platform/support/HttpsTestServer.h"
#include "svg/document/DocumentServices.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "SW_UPDATE_CHECK_GUI_CHILD";

class RecordedBoxes : public swsvg::DocumentServices {
public:
    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>&) override
    {
        shown.push_back(message);
        captions.push_back(caption);
        styles.push_back(style);
        return answer;
    }
    std::vector<wxString> shown;
    std::vector<wxString> captions;
    std::vector<long> styles;
    int answer = wxNO;
};

class UpdateCheckGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv(kChildVariable) == nullptr)
            return;
        static bool started = false;
        if (!started) {
            started = true;
            wxApp::SetInstance(new wxApp);
            static char name[] = "Shapewright";
            static char* argv[] = {name, nullptr};
            int argc = 1;
            wxEntryStart(argc, argv);
            wxTheApp->CallOnInit();
            static wxEventLoop* loop = new wxEventLoop;
            wxEventLoopBase::SetActive(loop);
        }
    }
    void SetUp() override
    {
        if (std::getenv(kChildVariable) == nullptr)
            GTEST_SKIP() << "runs in the child started by UpdateCheckGuiParent";
        ASSERT_TRUE(Server().Ready());
        char pattern[] = "/tmp/sw-update-check-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_store = std::make_unique<wxFileConfig>(wxString(), wxString(),
                                                 wxString::FromUTF8((m_dir / "settings.conf").string()), wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE);
        auto boxes = std::make_unique<RecordedBoxes>();
        m_boxes = boxes.get();
        swsvg::InstallDocumentServices(std::move(boxes));
        sw::InstallWebRequestService(std::make_unique<sw::HttpWebRequestService>());
        sw::SetTransferCaFile(Server().CaFile());
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        options.settingsStore = m_store.get();
        m_frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
    }
    void TearDown() override
    {
        if (m_frame)
            delete m_frame;
        m_frame = nullptr;
        sw::InstallWebRequestService(nullptr);
        swsvg::InstallDocumentServices(nullptr);
        m_store.reset();
        std::error_code ignored;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ignored);
    }
    // The update server's host as the settings name it: the test server,
    // with a path in front of the version file's that decides the answer.
    void ServeFrom(const std::string& prefix)
    {
        const std::string url = Server().Url(prefix);
        m_store->Write(wxS("Options/UpdateServerHost"), wxString::FromUTF8(url.substr(std::string("https://").size())));
        m_store->DeleteEntry(wxString::FromUTF8(sw::kLastUpdateCheckKey));
    }
    void Check(bool automatic = false)
    {
        sw::UpdateCheckController::SetAutomaticCheck(automatic);
        wxCommandEvent event(wxEVT_MENU, sw::kCommandCheckForUpdates);
        m_frame->ProcessWindowEvent(event);
    }
    bool Checked() const { return !m_store->Read(wxString::FromUTF8(sw::kLastUpdateCheckKey), wxString()).empty(); }

    // One server for the child's whole run, started by its first test (the
    // tests skipped in the parent never start one).
    static swtest::HttpsTestServer& Server()
    {
        static swtest::HttpsTestServer server;
        return server;
    }

    fs::path m_dir;
    std::unique_ptr<wxFileConfig> m_store;
    RecordedBoxes* m_boxes = nullptr;
    sw::MainFrame* m_frame = nullptr;
};

TEST_F(UpdateCheckGui, TheVersionFileDecidesTheAnswer)
{
    const wxString upToDate = wxS("Quorvel Shapewright is up to date.");
    const struct {
        const char* text;
        wxString message;
        long icon;
    } cases[] = {
        {"2%3B30", upToDate, wxICON_INFORMATION},
        {"2%3B31", wxS("Quorvel Shapewright version 2.31 is available.\nDo you want to update now?"),
         wxICON_QUESTION},
        {"3%3B0", wxS("Quorvel Shapewright version 3.00 is available.\nDo you want to update now?"),
         wxICON_QUESTION},
        {"2", upToDate, wxICON_INFORMATION},
        {"no%20numbers", upToDate, wxICON_INFORMATION},
    };
    for (const auto& c : cases) {
        ServeFrom(std::string("/text/") + c.text);
        m_boxes->shown.clear();
        m_boxes->styles.clear();
        Check();
        ASSERT_EQ(m_boxes->shown.size(), 1u) << c.text;
        EXPECT_EQ(m_boxes->shown[0], c.message) << c.text;
        EXPECT_EQ(m_boxes->styles[0] & c.icon, c.icon) << c.text;
        EXPECT_TRUE(Checked()) << c.text;
    }
}

TEST_F(UpdateCheckGui, AFailedFetchIsAnErrorFromTheMenuAndSilenceAutomatically)
{
    const wxString failure =
        wxS("Can't access application information file on server. Please check your Internet connection and try "
            "again.\nIf you access Internet via a Proxy server, please check settings in the Preferences window "
            "(press F2).");
    for (const char* prefix : {"/text/", "/status/404", "/status/401", "/status/407"}) {
        for (const bool automatic : {false, true}) {
            ServeFrom(prefix);
            m_boxes->shown.clear();
            Check(automatic);
            EXPECT_FALSE(sw::UpdateCheckController::IsAutomaticCheck());
            EXPECT_TRUE(Checked()) << prefix << " " << automatic;
            if (automatic) {
                EXPECT_TRUE(m_boxes->shown.empty()) << prefix;
            } else {
                ASSERT_EQ(m_boxes->shown.size(), 1u) << prefix;
                EXPECT_EQ(m_boxes->shown[0], failure) << prefix;
            }
        }
    }
}

TEST_F(UpdateCheckGui, NoToTheQuestionLeavesNothingToDownload)
{
    ServeFrom("/text/2%3B31");
    m_boxes->answer = wxNO;
    Check();
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(m_boxes->shown.size(), 1u) << "no download was posted";
    wxCommandEvent download(wxEVT_MENU, sw::kCommandDownloadUpdate);
    m_frame->ProcessWindowEvent(download);
    EXPECT_EQ(m_boxes->shown.size(), 1u) << "Download does nothing without a Yes";

    m_boxes->answer = wxYES;
    Check();
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    ASSERT_EQ(m_boxes->shown.size(), 3u);
    EXPECT_EQ(m_boxes->shown[2], wxS("Installing updates is not available on this platform."));
}

TEST(UpdateVersionFile, FieldsAreReadAsTheyWouldBeScanned)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"2;30", 230}, {"2;31", 231},   {"3;0", 300},    {"2", 200},     {"", 0},
        {"x;5", 5},    {" 2; 31\n", 231}, {"2\\;9;1", 201}, {"-1;5", -95}, {"2;30;extra", 230},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::ParseUpdateVersionFile(wxString::FromUTF8(c.text)).Number(), c.number) << c.text;
}

// Runs the window tests above in a child process with the toolkit started.
TEST(UpdateCheckGuiParent, RunsTheWindowTestsInAChild)
{
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP();
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=UpdateCheckGui.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's test output above";
}

}  // namespace

// Check For Updates against a loopback HTTPS server, through the
// application's web requests: the version file's answers, the server's
// refusals, the time of the last check, and Download Update with its
// signature check and hand-over. The window tests run in a child
// process with the toolkit started.
#include <gtest/gtest.h>

#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "editor/controllers/documents/DocumentController.h"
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
        const auto byCaption = answers.find(caption);
        return byCaption == answers.end() ? answer : byCaption->second;
    }
    std::vector<wxString> shown;
    std::vector<wxString> captions;
    std::vector<long> styles;
    int answer = wxNO;
    // Answers by caption, before `answer`.
    std::map<wxString, int> answers;
    // Answers the download's "Do you really want to cancel download?".
    int cancelAnswer = wxNO;
};

// Records the start of the installer instead of running it, and trusts a
// key the test made.
class RecordedHandOver : public sw::UpdateHandOver {
public:
    swplatform::SignaturePublicKey TrustedKey() const override { return key; }
    bool Start(const std::vector<std::string>& argv, std::string&) override
    {
        started.push_back(argv);
        // What was started is what was checked: the file as it is now.
        startedMode = fs::status(argv[0]).permissions();
        std::ifstream in(argv[0], std::ios::binary);
        startedBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    swplatform::SignaturePublicKey key{};
    std::vector<std::vector<std::string>> started;
    fs::perms startedMode = fs::perms::none;
    std::string startedBytes;
};

struct KeyPair {
    KeyPair() { crypto_sign_keypair(publicKey.data(), secretKey); }
    std::string Sign(const std::string& bytes) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey);
        return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
    }
    swplatform::SignaturePublicKey publicKey{};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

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
            // What the server's /files/ gives, for the whole run.
            char pattern[] = "/tmp/sw-update-served-XXXXXX";
            if (mkdtemp(pattern))
                setenv("SW_TEST_SERVE_FOLDER", pattern, 1);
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
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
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
        // A hand-over closes the window through its normal road.
        if (m_frame && !wxTheApp->IsScheduledForDestruction(m_frame))
            delete m_frame;
        if (m_frame)
            wxTheApp->ProcessIdle();
        m_frame = nullptr;
        sw::InstallUpdateHandOver(nullptr);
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
    // A newer version in the served folder, and the installer path under it.
    static fs::path Served() { return fs::path(std::getenv("SW_TEST_SERVE_FOLDER")); }
    void OfferUpdateAt(const std::string& installer)
    {
        WriteBytes(Served() / "shapewright/updates/application_version.txt", "2;31");
        const std::string url = Server().Url("/files");
        m_store->Write(wxS("Options/UpdateServerHost"), wxString::FromUTF8(url.substr(std::string("https://").size())));
        m_store->Write(wxString::FromUTF8(sw::kUpdateInstallerPathKey), wxString::FromUTF8(installer));
    }
    // Check For Updates, Yes, and the download the answer posted (which
    // runs to its end inside the handler).
    void CheckAndAccept()
    {
        m_boxes->answer = wxYES;
        Check();
        wxTheApp->ProcessPendingEvents();
    }
    fs::path DataFolder() const { return m_dir / "data" / "Shapewright"; }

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
    wxTheApp->ProcessPendingEvents();
    // Yes posts the download; this server answers every path with the
    // version text, which carries no signature.
    ASSERT_EQ(m_boxes->shown.size(), 3u);
    EXPECT_EQ(m_boxes->shown[2], wxS("The downloaded update has no signature. It was deleted and nothing was installed."));
}

// The installer is started only when its detached signature matches the
// key the editor trusts; anything else is deleted with a message saying
// why, and nothing is started.
TEST_F(UpdateCheckGui, OnlyASignedDownloadIsStartedAndEverythingElseIsDeleted)
{
    const KeyPair trusted;
    const KeyPair other;
    const std::string installer = "#!/bin/sh\necho installing\n" + std::string(70000, 'x');
    const wxString failed = wxS("Can't connect to server or unable to find\nthe update file on the server.");
    const struct {
        const char* what;
        std::string signature;  // empty: none on the server
        bool served;
        wxString message;  // empty: started
    } cases[] = {
        {"signed by another key", other.Sign(installer), true,
         wxS("The downloaded update is not signed by Quorvel. It was deleted and nothing was installed.")},
        {"signed for other bytes", trusted.Sign(installer + "!"), true,
         wxS("The downloaded update is not signed by Quorvel. It was deleted and nothing was installed.")},
        {"without a signature", std::string(), true,
         wxS("The downloaded update has no signature. It was deleted and nothing was installed.")},
        {"with a signature of the wrong length", trusted.Sign(installer).substr(1), true,
         wxS("The downloaded update has no signature. It was deleted and nothing was installed.")},
        {"not on the server", trusted.Sign(installer), false, failed},
        // Last: the hand-over closes the window.
        {"signed by the trusted key", trusted.Sign(installer), true, wxString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "installer-" + std::to_string(n++);
        if (c.served)
            WriteBytes(Served() / name, installer);
        if (!c.signature.empty())
            WriteBytes(Served() / (name + ".sig"), c.signature);
        auto handOver = std::make_unique<RecordedHandOver>();
        handOver->key = trusted.publicKey;
        RecordedHandOver* recorded = handOver.get();
        sw::InstallUpdateHandOver(std::move(handOver));
        // An older read-only copy from an earlier update is replaced.
        WriteBytes(DataFolder() / "update-2", "old");
        fs::permissions(DataFolder() / "update-2", fs::perms::owner_read);
        OfferUpdateAt("/" + name);
        m_boxes->shown.clear();
        CheckAndAccept();
        EXPECT_FALSE(fs::exists(DataFolder() / "update"));
        EXPECT_FALSE(fs::exists(DataFolder() / "update.sig"));
        if (c.message.empty()) {
            ASSERT_EQ(m_boxes->shown.size(), 1u) << "only the question";
            ASSERT_EQ(recorded->started.size(), 1u);
            const std::vector<std::string> expected = {(DataFolder() / "update-2").string(),
                                                       fs::read_symlink("/proc/self/exe").string()};
            EXPECT_EQ(recorded->started[0], expected);
            EXPECT_EQ(recorded->startedBytes, installer);
            EXPECT_EQ(recorded->startedMode, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
            EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_frame)) << "the window closes after the hand-over";
            continue;
        }
        ASSERT_EQ(m_boxes->shown.size(), 2u);
        EXPECT_EQ(m_boxes->shown[1], c.message);
        EXPECT_TRUE(recorded->started.empty());
        // A failed download leaves an earlier copy alone; a refused one is
        // deleted with the copy it replaced.
        EXPECT_EQ(fs::exists(DataFolder() / "update-2"), !c.served);
        EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(m_frame));
    }
}

// An update asks about unsaved work once, and only when one was asked for:
// the close after the installer started stands on that answer.
TEST_F(UpdateCheckGui, UnsavedWorkIsAskedAboutOnceAndOnlyForAnUpdateAskedFor)
{
    const KeyPair trusted;
    const std::string installer = "#!/bin/sh\necho installing\n";
    WriteBytes(Served() / "once", installer);
    WriteBytes(Served() / "once.sig", trusted.Sign(installer));
    auto handOver = std::make_unique<RecordedHandOver>();
    handOver->key = trusted.publicKey;
    RecordedHandOver* recorded = handOver.get();
    sw::InstallUpdateHandOver(std::move(handOver));
    ASSERT_TRUE(m_frame->Documents().CreateNewDocument(wxS("work"), 24, 24, true, nullptr));
    m_frame->ActiveDocument()->NoteChange();
    auto questions = [this] {
        return std::count(m_boxes->captions.begin(), m_boxes->captions.end(), wxString(wxS("Unsaved Changes")));
    };

    // Download Update without an update asked for: nothing to quit for.
    wxCommandEvent download(wxEVT_MENU, sw::kCommandDownloadUpdate);
    m_frame->ProcessWindowEvent(download);
    EXPECT_EQ(questions(), 0);

    // Yes to the update, No to saving: one question, then the window goes.
    OfferUpdateAt("/once");
    m_boxes->answers = {{wxS("New Version Available"), wxYES}, {wxS("Unsaved Changes"), wxNO}};
    Check();
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(recorded->started.size(), 1u);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_frame));
}

// A download the user cancels in its progress window is deleted and shows
// nothing more; nothing is started.
TEST_F(UpdateCheckGui, ACancelledDownloadIsDeletedInSilence)
{
    auto handOver = std::make_unique<RecordedHandOver>();
    RecordedHandOver* recorded = handOver.get();
    sw::InstallUpdateHandOver(std::move(handOver));
    WriteBytes(Served() / "shapewright/updates/application_version.txt", "2;31");
    // The version file from /files, the installer from /slow, which takes
    // seconds: Cancel is pressed (and confirmed) once the download runs.
    const std::string url = Server().Url("/files");
    m_store->Write(wxS("Options/UpdateServerHost"), wxString::FromUTF8(url.substr(std::string("https://").size())));
    m_store->Write(wxString::FromUTF8(sw::kUpdateInstallerPathKey), wxS("/../slow"));
    m_boxes->answer = wxYES;
    Check();
    m_boxes->shown.clear();
    // Pressed while the download waits: the waiting loop handles the
    // application's events.
    wxTheApp->CallAfter([] { sw::CurrentTransferState().downloadCancelRequested = true; });
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0], wxS("Do you really want to cancel download?"));
    EXPECT_FALSE(fs::exists(DataFolder() / "update"));
    EXPECT_FALSE(fs::exists(DataFolder() / "update-2"));
    EXPECT_TRUE(recorded->started.empty());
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

// The key the editor carries is one, and a key is read only from its 64
// hexadecimal digits.
TEST(UpdateSigningKey, OnlyWholeKeysAreRead)
{
    swplatform::SignaturePublicKey key{};
    EXPECT_TRUE(swplatform::ParseSignaturePublicKey(sw::kUpdatePublicKeyHex, key));
    EXPECT_NE(key, swplatform::SignaturePublicKey{});
    const std::string whole(64, 'a');
    for (const std::string& bad : {std::string(), whole.substr(1), whole + "a", "g" + whole.substr(1),
                                   " " + whole.substr(1)})
        EXPECT_FALSE(swplatform::ParseSignaturePublicKey(bad, key)) << bad;
}

// The key updates must be signed with is the setting's when one is
// stored, the carried one otherwise; a stored text that is no whole key
// matches nothing.
TEST(UpdateSigningKey, TheSettingNamesTheTrustedKey)
{
    struct Store : sw::SettingsStore {
        std::map<std::string, std::string> values;
        bool ReadText(const std::string& key, std::string& value) const override
        {
            const auto it = values.find(key);
            if (it == values.end())
                return false;
            value = it->second;
            return true;
        }
        void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }
    } store;
    swplatform::SignaturePublicKey carried{};
    ASSERT_TRUE(swplatform::ParseSignaturePublicKey(sw::kUpdatePublicKeyHex, carried));
    swplatform::SignaturePublicKey other{};
    ASSERT_TRUE(swplatform::ParseSignaturePublicKey(std::string(64, 'b'), other));
    sw::SettingsStore* before = sw::CurrentSettingsStore();
    sw::InstallSettingsStore(&store);
    const sw::UpdateHandOver handOver;
    EXPECT_EQ(handOver.TrustedKey(), carried);
    store.values[sw::kUpdatePublicKeySettingKey] = std::string(64, 'b');
    EXPECT_EQ(handOver.TrustedKey(), other);
    store.values[sw::kUpdatePublicKeySettingKey] = "not a key";
    EXPECT_EQ(handOver.TrustedKey(), swplatform::SignaturePublicKey{});
    sw::InstallSettingsStore(before);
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

// Crash recovery: the recovery copy an editor keeps of unsaved work, which
// copies another starting editor offers (liveness by lock, not process id),
// and the main window's recovery question.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/documents/AutoSave.h"
#include "editor/controllers/window/MainWindowTimer.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "frame_wx_app.h"
#include "platform/FileIo.h"
#include "svg/document/qvSvgDocument.h"

namespace {

namespace fs = std::filesystem;

const char kRecoveryIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                             "viewBox=\"0 0 24 24\"><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" "
                             "fill=\"#e04020\"/></svg>";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The copies of ended editors below carry ids above the largest the system
// gives a process (4194304), so that none is ever this test's own: a copy
// under the window's own id is its own work, recovered in place.
class RecoveryBoxes : public swsvg::DocumentServices {
public:
    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
    {
        shown.push_back(message);
        captions.push_back(caption);
        return answer;
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return savePath; }
    std::vector<wxString> shown;
    std::vector<wxString> captions;
    int answer = wxYES;
    wxString savePath;
};

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-recovery-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldData = old ? old : "";
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        m_data = m_root / "Shapewright";
        fs::create_directories(m_data);
        auto boxes = std::make_unique<RecoveryBoxes>();
        m_boxes = boxes.get();
        swsvg::InstallDocumentServices(std::move(boxes));
    }
    void TearDown() override
    {
        CloseFrame();
        swsvg::InstallDocumentServices(nullptr);
        if (m_oldData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        fs::remove_all(m_root);
    }
    void StartFrame(bool newDocument = true)
    {
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = newDocument;
        m_frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        // The new icons here take the New Icon proposal as it stands.
        m_frame->Documents().SetDocumentRoadSeams(std::make_shared<sw::DocumentRoadSeams>());
        m_frame->Show();
        Pump(30);
    }
    // The window goes at once, as at the end of a normal run.
    void CloseFrame()
    {
        delete m_frame;
        m_frame = nullptr;
    }
    static void Pump(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    static std::unique_ptr<qvSvgDocument> Document(const wxString& path)
    {
        auto document = std::make_unique<qvSvgDocument>();
        EXPECT_TRUE(document->LoadFromData(wxString::FromUTF8(kRecoveryIcon), path, true));
        return document;
    }
    // The files of the data folder; its folders (the palettes folder the
    // window makes, for one) are no recovery's business.
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_data))
            if (!entry.is_directory())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    fs::path m_data;
    std::string m_oldData;
    RecoveryBoxes* m_boxes = nullptr;
    sw::MainFrame* m_frame = nullptr;
};

TEST_F(RecoveryTest, YesOpensTheWorkModifiedAndItNeverSavesIntoTheCopy)
{
    const fs::path copy = m_data / "AutoSave_4194305.svg";
    std::ofstream(copy) << "<!--/icons/star.svg-->\n" << swsvg::kRepairMarker << "\n" << kRecoveryIcon;
    m_boxes->savePath = wxString::FromUTF8((m_root / "saved.svg").string());
    StartFrame();
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0],
              wxS("Quorvel Shapewright quit unexpectedly. Would you like to recover your unsaved work?"));
    EXPECT_EQ(m_boxes->captions[0], wxS("Recover Unsaved Work"));
    qvSvgDocument* document = m_frame->ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->IsMarkedModified()) << "a repaired source still needs an explicit save";
    EXPECT_TRUE(document->GetFilePath().empty());
    EXPECT_EQ(document->GetFileName(), wxS("star.svg"));
    EXPECT_EQ(document->GetFolder(), wxS("/icons"));
    ASSERT_EQ(document->GetElements().empty(), false);

    // The work is safe in this editor's own copy: the old one goes.
    m_frame->Documents().Recovery().DoAutoSave();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_data / "AutoSave_4194305.lock"));
    const std::string own = ReadText(m_frame->Documents().Recovery().GetAutoSavePath().utf8_string());
    EXPECT_EQ(own.rfind("<!--star.svg-->\n" + std::string(swsvg::kRepairMarker) + "\n", 0), 0u) << own;

    // Saving asks for a place; the copy's path is never a save target.
    EXPECT_TRUE(m_frame->Documents().SaveDocument());
    EXPECT_TRUE(fs::exists(m_root / "saved.svg"));
    m_frame->Documents().Recovery().DoAutoSave();
    EXPECT_FALSE(fs::exists(m_frame->Documents().Recovery().GetAutoSavePath().utf8_string()))
        << "nothing unsaved any more";

    // A normal end leaves neither copy nor lock.
    CloseFrame();
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
}

TEST_F(RecoveryTest, NoDeletesTheCopyAndStartsAsUsual)
{
    const fs::path copy = m_data / "AutoSave_4194306.svg";
    std::ofstream(copy) << "<!--star.svg-->\n" << kRecoveryIcon;
    m_boxes->answer = wxNO;
    StartFrame();
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_data / "AutoSave_4194306.lock"));
    ASSERT_NE(m_frame->ActiveDocument(), nullptr) << "the usual new document";
    EXPECT_FALSE(m_frame->ActiveDocument()->IsModified());
    EXPECT_FALSE(m_frame->Documents().Recovery().HasRecoveryToOffer());
}

TEST_F(RecoveryTest, UnsavedWorkDroppedOnCloseLeavesNoCopy)
{
    StartFrame();
    EXPECT_TRUE(m_boxes->shown.empty()) << "nothing to recover";
    ASSERT_NE(m_frame->ActiveDocument(), nullptr);
    m_frame->ActiveDocument()->NoteChange();
    m_frame->Documents().Recovery().DoAutoSave();
    const fs::path own = m_frame->Documents().Recovery().GetAutoSavePath().utf8_string();
    EXPECT_TRUE(fs::exists(own));
    EXPECT_EQ(own.filename(), sw::AutoSaveFileName(swplatform::CurrentProcessId()));
    // "Unsaved Changes": No drops the work, and its copy with it.
    m_boxes->answer = wxNO;
    ASSERT_TRUE(m_frame->Close());
    m_frame = nullptr;
    Pump(10);
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{});
}

TEST_F(RecoveryTest, UnsavedWorkOfAWindowThatEndsUnaskedKeepsItsCopy)
{
    StartFrame();
    ASSERT_NE(m_frame->ActiveDocument(), nullptr);
    m_frame->ActiveDocument()->NoteChange();
    const fs::path own = m_frame->Documents().Recovery().GetAutoSavePath().utf8_string();
    // Cancel keeps the window; a window that then goes without an agreed
    // close (the session ends) leaves the copy for the next start.
    m_boxes->answer = wxCANCEL;
    EXPECT_FALSE(m_frame->Close());
    CloseFrame();
    EXPECT_EQ(DataFiles(), std::vector<std::string>{own.filename().string()});
    fs::remove(own);
}

TEST_F(RecoveryTest, TimerRunsAnIntervalAfterTheEditOrAtADocumentSwitch)
{
    const struct {
        int setting;
        int seconds;
    } cases[] = {{5, 30}, {9, 30}, {10, 10}, {600, 600}, {601, 30}, {-1, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(sw::AutoSaveIntervalSeconds(c.setting), c.seconds) << c.setting;

    StartFrame(false);
    // The ticks below stand for the window's own, which would otherwise take
    // the document switch first on a busy machine.
    m_frame->WindowTimer().Stop();
    const wxLongLong start = sw::MainWindowTimer::SteadyMilliseconds();
    EXPECT_FALSE(m_frame->Documents().Recovery().AutoSaveTick(start + 1000));
    ASSERT_TRUE(m_frame->Documents().NewDocumentInteractive());
    EXPECT_TRUE(m_frame->Documents().Recovery().AutoSaveTick(start + 1100)) << "another document became the active one";
    EXPECT_FALSE(m_frame->Documents().Recovery().AutoSaveTick(start + 1200));
    EXPECT_FALSE(m_frame->Documents().Recovery().AutoSaveTick(start + 1100 + 30000)) << "nothing to save";
    // An edit long after the last save is copied an interval after the
    // tick that finds it, not at the next multiple of the interval.
    m_frame->ActiveDocument()->NoteChange();
    EXPECT_FALSE(m_frame->Documents().Recovery().AutoSaveTick(start + 40000));
    EXPECT_FALSE(m_frame->Documents().Recovery().AutoSaveTick(start + 40000 + 14999));
    EXPECT_TRUE(m_frame->Documents().Recovery().AutoSaveTick(start + 40000 + 30000));
    EXPECT_FALSE(m_frame->Documents().Recovery().AutoSaveTick(start + 40000 + 30100)) << "the copy is current";
}

}  // namespace

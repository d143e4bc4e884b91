// The main window's Preferences command around a scripted sheet: what it
// persists and says after OK, what Cancel leaves, and the refusal while a
// shared symbol is being edited.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <wx/statusbr.h>

#include "commands/EditorHost.h"
#include "commands/SpriteWrappers.h"
#include "common/settings/Settings.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/PreferencesSheetService.h"
#include "frame_wx_app.h"

namespace {

// A sheet that is never shown: it answers with a prepared outcome and
// records the calls.
class ScriptedSheetService : public sw::PreferencesSheetService {
public:
    Outcome answer;
    int shown = 0;
    std::vector<int> persistedIntervals;
    Outcome ShowSheet(wxWindow* parent) override
    {
        EXPECT_NE(parent, nullptr);
        ++shown;
        return answer;
    }
    void PersistPreferences(const Outcome&) override
    {
        persistedIntervals.push_back(sw::CurrentSettings().autoSaveIntervalSec);
    }
};

class MessageLog : public swsvg::DocumentServices {
public:
    explicit MessageLog(std::vector<wxString>* log) : m_log(log) {}
    int MessageBox(const wxString& message, long style, const wxString& caption, const std::vector<wxString>&) override
    {
        EXPECT_TRUE(caption.empty());
        EXPECT_EQ(style & (wxOK | wxYES_NO | wxCANCEL), wxOK) << "an OK button only";
        m_log->push_back(message);
        return wxOK;
    }

private:
    std::vector<wxString>* m_log;
};

// A sprite session whose second entry is under shared-symbol editing (or
// none when `shared` is false).
class FakeSpriteSession : public sw::SpriteEditingSession {
public:
    explicit FakeSpriteSession(bool shared) : m_shared(shared) {}
    std::vector<sw::SpriteEntryKey> EntryKeys() const override { return {11, 12}; }
    std::optional<std::size_t> EntryIndexOf(const qvSvgDocument&) const override { return 0; }
    bool IsEntryEditable(std::size_t) const override { return true; }
    bool IsSharedEditingEntry(std::size_t index) const override { return m_shared && index == 1; }
    std::shared_ptr<qvSvgDocument> PrepareEntryWorkspace(std::size_t) override { return nullptr; }
    bool IsEntryViewAvailable(std::size_t) const override { return true; }
    bool CommitSharedSymbolEdit(std::shared_ptr<const sw::SpriteStructureState>&,
                                std::shared_ptr<const sw::SpriteStructureState>&, std::string&) override
    {
        return false;
    }
    bool RestoreStructureState(const std::shared_ptr<const sw::SpriteStructureState>&, bool, std::string&) override
    {
        return false;
    }
    std::uint64_t CurrentRevision() const override { return 0; }
    void SetCurrentRevision(std::uint64_t) override {}
    std::uint64_t NewRevision() override { return 1; }
    void CountChange() override {}

private:
    bool m_shared;
};

// The main window's host with a sprite session for every document.
class SpriteHost : public sw::EditorHost {
public:
    SpriteHost(std::unique_ptr<sw::EditorHost> frameHost, bool shared)
        : m_frameHost(std::move(frameHost)), m_session(std::make_shared<FakeSpriteSession>(shared))
    {
    }
    qvSvgDocument* ActiveDocument() override { return m_frameHost->ActiveDocument(); }
    std::shared_ptr<sw::SpriteEditingSession> SpriteSessionOf(const qvSvgDocument&) override { return m_session; }
    void RefreshDocumentViews() override { ++refreshes; }
    int refreshes = 0;

private:
    std::unique_ptr<sw::EditorHost> m_frameHost;
    std::shared_ptr<FakeSpriteSession> m_session;
};

class PreferencesCommandTest : public ::testing::Test {
protected:
    sw::MainFrame* frame = nullptr;
    ScriptedSheetService* sheet = nullptr;
    std::vector<wxString> messages;

    void SetUp() override
    {
        sw::SetCurrentSettings(sw::Settings{});
        swsvg::InstallDocumentServices(std::make_unique<MessageLog>(&messages));
        auto service = std::make_unique<ScriptedSheetService>();
        sheet = service.get();
        sw::InstallPreferencesSheetService(std::move(service));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->Show();
        wxYield();
    }
    void TearDown() override
    {
        sw::InstallPreferencesSheetService(nullptr);
        frame->Destroy();
        wxYield();
        swsvg::InstallDocumentServices(nullptr);
        sw::SetCurrentSettings(sw::Settings{});
    }
    // F2 as the menu sends it.
    void Preferences()
    {
        wxCommandEvent event(wxEVT_MENU, wxID_PREFERENCES);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    bool PreferencesEnabled()
    {
        wxUpdateUIEvent event(wxID_PREFERENCES);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
};

TEST_F(PreferencesCommandTest, AutoSaveIntervalFromTheSheetIsKeptWithinItsRange)
{
    const struct {
        double sheet;
        int stored;
    } cases[] = {{5, 30},      {9.99, 30}, {10, 10},  {10.9, 10},  {600, 600},
                 {600.5, 600}, {601, 30},  {-20, 30}, {1e300, 30}, {std::numeric_limits<double>::quiet_NaN(), 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(sw::AutoSaveIntervalFromSheet(c.sheet), c.stored) << c.sheet;
        sheet->answer.result = wxOK;
        sheet->answer.autoSaveInterval = c.sheet;
        Preferences();
        ASSERT_FALSE(sheet->persistedIntervals.empty());
        EXPECT_EQ(sheet->persistedIntervals.back(), c.stored) << "in memory before it is persisted";
        EXPECT_EQ(sw::CurrentSettings().autoSaveIntervalSec, c.stored);
    }
}

TEST_F(PreferencesCommandTest, RestartMessagesFollowWhatChanged)
{
    const wxString language = wxS("Please restart the application to apply the language settings.");
    const wxString interface = wxS("Please restart the application to apply the interface settings.");
    const struct {
        int result;
        bool languageChanged;
        bool appearanceChanged;
        std::vector<wxString> shown;
        bool persisted;
    } cases[] = {
        {wxOK, false, false, {}, true},
        {wxOK, true, false, {language}, true},
        {wxOK, false, true, {interface}, true},
        {wxOK, true, true, {language, interface}, true},
        // Cancel, Escape and the close box: nothing persisted, nothing said.
        {wxID_CANCEL, true, true, {}, false},
        // The toolkit's identifier of the OK button is not OK here.
        {wxID_OK, true, true, {}, false},
    };
    for (const auto& c : cases) {
        messages.clear();
        sheet->persistedIntervals.clear();
        sheet->answer.result = c.result;
        sheet->answer.languageChanged = c.languageChanged;
        sheet->answer.appearanceChanged = c.appearanceChanged;
        sheet->answer.autoSaveInterval = 120;
        Preferences();
        EXPECT_EQ(messages, c.shown) << c.result << c.languageChanged << c.appearanceChanged;
        EXPECT_EQ(sheet->persistedIntervals.size(), c.persisted ? 1u : 0u);
        EXPECT_EQ(sw::CurrentSettings().autoSaveIntervalSec, c.persisted ? 120 : 30);
        sw::SetCurrentSettings(sw::Settings{});
    }
}

TEST_F(PreferencesCommandTest, OkRefreshesTheDocumentViewsAndCancelDoesNot)
{
    ASSERT_TRUE(frame->NewDocument());
    auto host = std::make_unique<SpriteHost>(sw::InstallEditorHost(nullptr), false);
    SpriteHost* spriteHost = host.get();
    sw::InstallEditorHost(std::move(host));
    sheet->answer.result = wxID_CANCEL;
    Preferences();
    EXPECT_EQ(spriteHost->refreshes, 0);
    sheet->answer.result = wxOK;
    Preferences();
    EXPECT_EQ(spriteHost->refreshes, 1);
    EXPECT_EQ(sheet->shown, 2) << "a session without shared-symbol editing does not refuse";
}

TEST_F(PreferencesCommandTest, SharedSymbolEditingRefusesPreferencesInTheStatusBar)
{
    ASSERT_TRUE(frame->NewDocument());
    sw::InstallEditorHost(std::make_unique<SpriteHost>(sw::InstallEditorHost(nullptr), true));
    EXPECT_FALSE(PreferencesEnabled());
    sheet->answer.result = wxOK;
    Preferences();
    EXPECT_EQ(sheet->shown, 0) << "no sheet";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxS("Finish shared-symbol editing before changing preferences."));
    EXPECT_TRUE(sheet->persistedIntervals.empty());
    wx_gui_test::KeepWindowShot(frame, wxS("preferences-refused"));
    // The frame's own host comes back for the teardown.
}

TEST_F(PreferencesCommandTest, WithoutAServiceTheCommandShowsNothing)
{
    sw::InstallPreferencesSheetService(nullptr);
    EXPECT_TRUE(PreferencesEnabled());
    Preferences();
    EXPECT_TRUE(messages.empty());
}

}  // namespace

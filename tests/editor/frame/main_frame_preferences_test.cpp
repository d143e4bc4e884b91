// The main window's Preferences command around a scripted sheet: what it
// persists and says after OK, what Cancel leaves, and the refusal while a
// shared symbol is being edited.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "commands/EditorHost.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "editor/controllers/dispatch/PreferencesSheetService.h"
#include "frame_wx_app.h"

namespace {

// A sheet that is never shown: it answers with a prepared outcome and
// records the calls.
class PreferencesScriptedSheet : public sw::PreferencesSheetService {
public:
    // ShowSheet returns this unchanged on each call, so a field set for one case stays in force
    // until the test overwrites it.
    Outcome answer;
    int shown = 0;
    // One entry per PersistPreferences call, so its size tells how often the command persisted and
    // back() gives the latest interval.
    std::vector<int> persistedIntervals;
    Outcome ShowSheet(wxWindow* parent) override
    {
        EXPECT_NE(parent, nullptr);
        ++shown;
        return answer;
    }
    void PersistPreferences(const Outcome&) override
    {
        // The entry is read from the current settings and not from the outcome passed in. It
        // therefore shows what was in memory at the moment of persisting: for a sheet value of 5
        // it must already be 30.
        persistedIntervals.push_back(sw::CurrentSettings().autoSaveIntervalSec);
    }
};

class PreferencesMessageLog : public swsvg::DocumentServices {
public:
    // The log is borrowed from the fixture and must outlive this object; TearDown uninstalls the
    // services while the fixture's members still exist.
    explicit PreferencesMessageLog(std::vector<wxString>* log) : m_log(log) {}
    int MessageBox(const wxString& message, long style, const wxString& caption, const std::vector<wxString>&) override
    {
        EXPECT_TRUE(caption.empty());
        // The mask keeps the button bits alone, so an icon flag in the style passes while an added
        // Cancel or Yes/No fails.
        EXPECT_EQ(style & (wxOK | wxYES_NO | wxCANCEL), wxOK) << "an OK button only";
        m_log->push_back(message);
        return wxOK;
    }

private:
    std::vector<wxString>* m_log;
};

// Sprite rules of a document in shared-symbol editing, or of one that is not.
class PreferencesSpriteRules : public sw::FrameSpriteRules {
public:
    // One flag drives all three answers. The test keeps a shared pointer to the rules and flips it
    // after handing them over, without installing them again.
    bool shared = false;
    bool IsSharedEditingActive() const override { return shared; }
    bool IsActiveEntryReadOnly() const override { return shared; }
    bool CanManageActiveEntry() const override { return !shared; }
};

// The main window's host, counting the document view refreshes.
class PreferencesCountingHost : public sw::EditorHost {
public:
    // Takes over the host it wraps. Document lookups still reach that host, but refreshes are
    // counted here and not passed on.
    explicit PreferencesCountingHost(std::unique_ptr<sw::EditorHost> frameHost) : m_frameHost(std::move(frameHost)) {}
    qvSvgDocument* ActiveDocument() override { return m_frameHost->ActiveDocument(); }
    void RefreshDocumentViews() override { ++refreshes; }
    int refreshes = 0;

private:
    std::unique_ptr<sw::EditorHost> m_frameHost;
};

class PreferencesCommandTest : public ::testing::Test {
protected:
    sw::MainFrame* frame = nullptr;
    // Borrowed: the installed service owns the sheet, so this pointer must not be used once
    // another service, or none, is installed.
    PreferencesScriptedSheet* sheet = nullptr;
    std::vector<wxString> messages;

    void SetUp() override
    {
        // Starting from default settings matters to the restart test, which expects an interval of
        // 30 wherever nothing was stored.
        sw::SetCurrentSettings(sw::Settings{});
        swsvg::InstallDocumentServices(std::make_unique<PreferencesMessageLog>(&messages));
        auto service = std::make_unique<PreferencesScriptedSheet>();
        sheet = service.get();
        sw::InstallPreferencesSheetService(std::move(service));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        // The new icons here take the New Icon proposal as it stands.
        frame->Documents().SetDocumentRoadSeams(std::make_shared<sw::DocumentRoadSeams>());
        frame->Show();
        wxYield();
    }
    void TearDown() override
    {
        sw::InstallPreferencesSheetService(nullptr);
        // Destroying a top-level window defers its deletion. The yield gives the event loop a
        // chance to finish it while the document services are still installed.
        frame->Destroy();
        wxYield();
        swsvg::InstallDocumentServices(nullptr);
        sw::SetCurrentSettings(sw::Settings{});
    }
    // F2 as the menu sends it.
    void Preferences()
    {
        // ProcessEvent handles the command before it returns, so tests can check the results at
        // once without pumping events.
        wxCommandEvent event(wxEVT_MENU, wxID_PREFERENCES);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    bool PreferencesEnabled()
    {
        wxUpdateUIEvent event(wxID_PREFERENCES);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        // An update handler that never calls Enable() leaves the item as it is, which counts as
        // enabled here; only an explicit disable gives false.
        return !event.GetSetEnabled() || event.GetEnabled();
    }
};

TEST_F(PreferencesCommandTest, AutoSaveIntervalFromTheSheetIsKeptWithinItsRange)
{
    // A value outside the range falls back to 30 and is not clamped to the nearer end. The
    // fraction is dropped before the upper limit matters: 600.5 becomes 600 and is kept, while 601
    // gives 30. NaN and 1e300 have no int equivalent, so they must not reach a plain conversion.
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
        // This has to be an ASSERT, because calling back() on an empty vector is undefined.
        ASSERT_FALSE(sheet->persistedIntervals.empty());
        EXPECT_EQ(sheet->persistedIntervals.back(), c.stored) << "in memory before it is persisted";
        EXPECT_EQ(sw::CurrentSettings().autoSaveIntervalSec, c.stored);
    }
}

// Each change has its own message, and the vectors are compared in order, so with both changes the
// language message must come before the interface one.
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
        // Puts the interval back to its default; otherwise the 120 stored by an OK case would
        // still be there when a cancelled case expects 30.
        sw::SetCurrentSettings(sw::Settings{});
    }
}

TEST_F(PreferencesCommandTest, OkRefreshesTheDocumentViewsAndCancelDoesNot)
{
    ASSERT_TRUE(frame->Documents().NewDocumentInteractive());
    // Installing nullptr hands back the current host, which the wrapper then takes over. No host
    // is installed until the wrapper goes in two lines below, so nothing that needs one may run in
    // between.
    auto host = std::make_unique<PreferencesCountingHost>(sw::InstallEditorHost(nullptr));
    PreferencesCountingHost* counting = host.get();
    sw::InstallEditorHost(std::move(host));
    sheet->answer.result = wxID_CANCEL;
    Preferences();
    EXPECT_EQ(counting->refreshes, 0);
    sheet->answer.result = wxOK;
    Preferences();
    // The counter is not reset after Cancel, so exactly 1 means that OK alone caused a refresh.
    EXPECT_EQ(counting->refreshes, 1);
}

TEST_F(PreferencesCommandTest, F2DuringSharedSymbolEditingShowsTheReasonAndNoSheet)
{
    ASSERT_TRUE(frame->Documents().NewDocumentInteractive());
    auto rules = std::make_shared<PreferencesSpriteRules>();
    frame->CommandDispatch().SetSpriteRules(rules);
    frame->Raise();
    // Sends a real key stroke, which goes to whichever window has the focus, hence the raised
    // frame and the focused canvas. The key arrives asynchronously; 30 rounds of 10 ms allow it at
    // least 300 ms.
    const auto pressF2 = [this] {
        frame->GetCanvas()->SetFocus();
        wxYield();
        wxUIActionSimulator input;
        input.Char(WXK_F2);
        for (int i = 0; i < 30; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    };
    // With Cancel as the answer, the sheet that does open later changes no settings and still
    // counts in shown.
    sheet->answer.result = wxID_CANCEL;
    rules->shared = true;
    EXPECT_FALSE(PreferencesEnabled());
    pressF2();
    EXPECT_EQ(sheet->shown, 0) << "no sheet";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              wxS("Finish shared-symbol editing before changing preferences."));
    wx_gui_test::KeepWindowShot(frame, wxS("preferences-refused"));

    rules->shared = false;
    EXPECT_TRUE(PreferencesEnabled());
    pressF2();
    EXPECT_EQ(sheet->shown, 1) << "F2 runs the sheet once editing is allowed";
    frame->CommandDispatch().SetSpriteRules(nullptr);
}

TEST_F(PreferencesCommandTest, WithoutAServiceTheCommandShowsNothing)
{
    sw::InstallPreferencesSheetService(nullptr);
    // The command's enabled state does not depend on a service being installed; running it without
    // one simply says nothing.
    EXPECT_TRUE(PreferencesEnabled());
    Preferences();
    EXPECT_TRUE(messages.empty());
}

}  // namespace

// The Preferences sheet on its own: what it shows from the settings, what
// OK copies back, and what Cancel, Escape and the close box leave alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "app/languages/InterfaceLanguages.h"
#include "app/languages/support/MoCatalogue.h"
#include "app/ui/PreferencesPropertySheet.h"
#include "common/settings/Settings.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "sheet_wx_app.h"
#include "ui/support/RealInput.h"
#include "svg/document/qvSvgDocument.h"

namespace {

namespace fs = std::filesystem;
using sheet_test::RunSheet;
using sheet_test::Settle;
using sw::PreferencesPropertySheet;

// Records what reaches the settings store, in order.
class RecordingStore : public sw::SettingsStore {
public:
    // Writes are kept as "key=value" and flushes as "flush" in one list, so a test can check the
    // order of both at once.
    std::vector<std::string> log;
    bool flushWorks = true;
    // Reports every key as absent and leaves the output string alone, so no value ever comes from
    // this store.
    bool ReadText(const std::string&, std::string&) const override { return false; }
    void WriteText(const std::string& key, const std::string& value) override { log.push_back(key + "=" + value); }
    // The call is logged before the result is returned, so a flush made to fail still leaves its
    // entry in the log.
    bool Flush() override
    {
        log.push_back("flush");
        return flushWorks;
    }
};

// Czech and French catalogues beside the test program for the language
// list; removed again when the test ends. The build puts its own
// catalogues there too: a language it ships is listed already and is left
// as it is.
class InstalledLanguages {
public:
    // Needs the translations folder to be writable. It must run before a sheet is built for the
    // new languages to be in that sheet's list.
    InstalledLanguages()
    {
        m_root = fs::path(sw::TranslationsFolder().utf8_string());
        for (const char* name : {"cs", "fr"}) {
            // A folder skipped here is not added to m_written, which is what keeps the destructor
            // from deleting a catalogue this object did not create.
            if (fs::exists(m_root / name))
                continue;
            language_test::WriteMoCatalogue(m_root / name / "Shapewright.mo",
                                            language_test::CatalogueEntries({{"Which", name}}));
            m_written.push_back(m_root / name);
        }
    }
    // Takes away only the language folders recorded in m_written.
    ~InstalledLanguages()
    {
        for (const fs::path& folder : m_written)
            fs::remove_all(folder);
        std::error_code ignored;
        // This remove is not recursive: a root that still holds other catalogues stays, and the
        // error code takes that failure so that nothing is thrown from the destructor.
        fs::remove(m_root, ignored);
    }

private:
    fs::path m_root;
    std::vector<fs::path> m_written;
};

// The current settings and the installed store are shared by the whole process. Each test
// therefore starts and ends with default settings and no store, and sets up what it needs before
// it builds a sheet.
class PreferencesSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sw::SetCurrentSettings(sw::Settings{});
        sw::InstallSettingsStore(nullptr);
    }
    // A test installs a store that lives on its own stack, so the pointer is dropped here before
    // the next test can meet it.
    void TearDown() override
    {
        sw::InstallSettingsStore(nullptr);
        sw::SetCurrentSettings(sw::Settings{});
    }
    // Finds the button by its standard identifier, so the label's wording and language do not
    // matter.
    static void PressOk(PreferencesPropertySheet& sheet) { sheet_test::ClickButton(sheet.FindWindow(wxID_OK)); }
    // The simulated key goes to whichever window has the keyboard focus, not to a sheet passed in.
    // Call it only from inside RunSheet, while the sheet is open and in front.
    static void PressKey(int key)
    {
        wxUIActionSimulator input;
        input.Char(key);
        Settle(5);
    }
};

// The remembered page outlives the sheet object. Three sheets in turn show it: OK on page 4 stores
// 4, the second opens on 4 and is cancelled on page 1, and the third still opens on 4.
TEST_F(PreferencesSheetTest, OpensOnThePageInFrontAtTheLastOk)
{
    {
        PreferencesPropertySheet sheet(nullptr);
        EXPECT_EQ(RunSheet(sheet,
                           [](PreferencesPropertySheet& s) {
                               s.GetBookCtrl()->SetSelection(4);
                               PressOk(s);
                           }),
                  wxOK)
            << "OK ends with 4, not the button's identifier";
    }
    {
        PreferencesPropertySheet sheet(nullptr);
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 4) << "the Internet page";
        EXPECT_EQ(RunSheet(sheet,
                           [](PreferencesPropertySheet& s) {
                               s.GetBookCtrl()->SetSelection(1);
                               PressKey(WXK_ESCAPE);
                           }),
                  wxID_CANCEL);
    }
    PreferencesPropertySheet sheet(nullptr);
    EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 4) << "Cancel does not remember its page";
    // Accepting on page 0 puts the remembered page back, since the fixture resets only settings
    // and store and later tests would otherwise open on page 4.
    RunSheet(sheet, [](PreferencesPropertySheet& s) {
        s.GetBookCtrl()->SetSelection(0);
        PressOk(s);
    });
}

TEST_F(PreferencesSheetTest, OkStoresLanguageAndAppearanceAndFlagsWhatChanged)
{
    InstalledLanguages languages;
    // The stored pair is what the settings hold before the sheet is built; language and mode are
    // what they must hold after OK. The two flags are expected on the sheet itself.
    struct Case {
        const char* what;
        long storedLanguage;
        int storedMode;
        std::function<void(PreferencesPropertySheet&)> edit;
        long language;
        int mode;
        bool languageChanged;
        bool appearanceChanged;
    };
    // The flags compare the value before with the value after OK, not whether the user touched
    // anything. Czech (Czechia) becomes Czech with no edit and is flagged; mode 0 to 2 and back to
    // 0 is not; a stored 5 that comes back as 0 is.
    const Case cases[] = {
        {"Czech (Czechia) shows as Czech and is stored as Czech", wxLANGUAGE_CZECH_CZECHIA, 0,
         [](PreferencesPropertySheet&) {}, wxLANGUAGE_CZECH, 0, true, false},
        {"a language without a row keeps its value", wxLANGUAGE_CATALAN, 0, [](PreferencesPropertySheet&) {},
         wxLANGUAGE_CATALAN, 0, false, false},
        {"French chosen", wxLANGUAGE_ENGLISH, 0,
         [](PreferencesPropertySheet& s) {
             // LanguageIdentifiers runs parallel to the list's rows, so the row is looked up by
             // identifier and does not depend on how the list is sorted or how many languages are
             // installed.
             for (std::size_t row = 0; row < s.LanguageIdentifiers().size(); ++row)
                 if (s.LanguageIdentifiers()[row] == wxLANGUAGE_FRENCH)
                     s.LanguageList()->SetSelection(static_cast<int>(row));
         },
         wxLANGUAGE_FRENCH, 0, true, false},
        {"Dark Theme", wxLANGUAGE_ENGLISH, 0, [](PreferencesPropertySheet& s) { s.ThemeButton(2)->SetValue(true); },
         wxLANGUAGE_ENGLISH, 2, false, true},
        {"dark and back to the system setting", wxLANGUAGE_ENGLISH, 0,
         [](PreferencesPropertySheet& s) {
             s.ThemeButton(2)->SetValue(true);
             s.ThemeButton(0)->SetValue(true);
         },
         wxLANGUAGE_ENGLISH, 0, false, false},
        {"a stored mode 5 shows and stores the system setting, never dark", wxLANGUAGE_ENGLISH, 5,
         [](PreferencesPropertySheet& s) { EXPECT_TRUE(s.ThemeButton(0)->GetValue()); }, wxLANGUAGE_ENGLISH, 0, false,
         true},
    };
    // Settings are replaced before each sheet is built, because the sheet takes its starting
    // values from them; a result from the case before cannot leak into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sw::Settings settings;
        settings.applicationLanguage = c.storedLanguage;
        settings.interfaceColorRequestedMode = c.storedMode;
        sw::SetCurrentSettings(settings);
        PreferencesPropertySheet sheet(nullptr);
        // At least three, not exactly three: the build's own catalogues may add further rows.
        ASSERT_GE(sheet.LanguageList()->GetCount(), 3u) << "English, Czech and French rows";
        const int selected = sheet.LanguageList()->GetSelection();
        if (c.storedLanguage == wxLANGUAGE_CZECH_CZECHIA) {
            // Stops the test before the cast below: wxNOT_FOUND is -1 and would turn into a huge
            // row number as unsigned.
            ASSERT_NE(selected, wxNOT_FOUND);
            EXPECT_EQ(sheet.LanguageList()->GetString(static_cast<unsigned>(selected)), wxS("Czech"));
        }
        // With no row to select, the list shows no selection, and OK must then keep the stored
        // identifier instead of falling back to some row.
        if (c.storedLanguage == wxLANGUAGE_CATALAN) {
            EXPECT_EQ(selected, wxNOT_FOUND);
        }
        EXPECT_EQ(RunSheet(sheet,
                           [&c](PreferencesPropertySheet& s) {
                               c.edit(s);
                               PressOk(s);
                           }),
                  wxOK);
        EXPECT_EQ(sw::CurrentSettings().applicationLanguage, c.language);
        EXPECT_EQ(sw::CurrentSettings().interfaceColorRequestedMode, c.mode);
        // The flags are members of the sheet, so they are read after it has closed but while the
        // object still exists.
        EXPECT_EQ(sheet.languageChanged, c.languageChanged);
        EXPECT_EQ(sheet.appearanceChanged, c.appearanceChanged);
    }
}

// Real key presses are used here, because the point is that Enter inside a text field both keeps
// the typed text and ends the sheet.
TEST_F(PreferencesSheetTest, EnterInTheUserNameFieldCommitsTheTextAndClosesWithOk)
{
    for (const int key : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
        sw::Settings settings;
        // The user name field is enabled only with this option on, and a disabled field could not
        // take the focus or the typed keys.
        settings.proxyWithAuthentication = true;
        sw::SetCurrentSettings(settings);
        PreferencesPropertySheet sheet(nullptr);
        // Brings the field's page to the front before the sheet runs, since a control on a hidden
        // page cannot be typed into.
        sheet.GetBookCtrl()->SetSelection(4);
        const int result = RunSheet(sheet, [key](PreferencesPropertySheet& s) {
            s.ProxyUserField()->SetFocus();
            Settle(5);
            wxUIActionSimulator input;
            input.Text("ann");
            Settle(10);
            input.Char(key);
        });
        EXPECT_EQ(result, wxOK) << key;
        EXPECT_EQ(sw::CurrentSettings().proxyAuthenticationUsername, "ann") << key;
    }
}

// The boxes are switched off again before OK, so the values stored at the end come from fields
// that are disabled at that moment.
TEST_F(PreferencesSheetTest, FieldsFollowTheirBoxesAndAreStoredEvenWhenDisabled)
{
    sw::Settings settings;
    settings.proxyWithAuthentication = false;
    settings.svgCodeIndent = true;
    settings.svgCodeIndentSpaces = 2;
    sw::SetCurrentSettings(settings);
    PreferencesPropertySheet sheet(nullptr, wxS("kept"));
    EXPECT_FALSE(sheet.ProxyUserField()->IsEnabled());
    EXPECT_FALSE(sheet.ProxyPasswordField()->IsEnabled());
    EXPECT_TRUE(sheet.IndentSizeControl()->IsEnabled());

    // SetValue on a wxCheckBox sends no event, so the handler that enables the dependent fields
    // would not run. The event is built by hand, with the box as its source and the new state as
    // its integer, which is what IsChecked reads.
    const auto toggle = [&sheet](wxCheckBox* box, bool value) {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(value);
        box->GetEventHandler()->ProcessEvent(event);
    };
    toggle(sheet.ProxyCheckBox(), true);
    EXPECT_TRUE(sheet.ProxyUserField()->IsEnabled());
    EXPECT_TRUE(sheet.ProxyPasswordField()->IsEnabled());
    toggle(sheet.ProxyCheckBox(), false);
    EXPECT_FALSE(sheet.ProxyUserField()->IsEnabled());
    toggle(sheet.IndentCheckBox(), false);
    EXPECT_FALSE(sheet.IndentSizeControl()->IsEnabled());

    EXPECT_EQ(sheet.GetProxyPassword(), wxS("kept")) << "the kept password is shown";
    // ChangeValue sets the text without a text event and works on a disabled field, so OK has to
    // read the fields themselves.
    sheet.ProxyUserField()->ChangeValue(wxS("bob"));
    sheet.ProxyPasswordField()->ChangeValue(wxS("pw"));
    sheet.IndentSizeControl()->SetValue(4);
    EXPECT_EQ(RunSheet(sheet, [](PreferencesPropertySheet& s) { PressOk(s); }), wxOK);
    EXPECT_FALSE(sw::CurrentSettings().proxyWithAuthentication);
    EXPECT_EQ(sw::CurrentSettings().proxyAuthenticationUsername, "bob");
    // The password is read from the sheet and not from the settings; the caller that opened the
    // sheet has to fetch it there.
    EXPECT_EQ(sheet.GetProxyPassword(), wxS("pw"));
    EXPECT_FALSE(sw::CurrentSettings().svgCodeIndent);
    EXPECT_EQ(sw::CurrentSettings().svgCodeIndentSpaces, 4);
}

TEST_F(PreferencesSheetTest, ChosenColoursReachTheSettingsOnlyThroughOk)
{
    const sw::SettingColour stored = sw::CurrentSettings().drawingHelperSelectColor;
    // Stands in for the colour dialog. A colour means the user accepted, an empty optional means
    // the choice was cancelled. The caption is checked on every call, so it can serve only the
    // selection colour's button.
    const auto chooseRed = [](wxWindow*, const wxColour&, const wxString& caption) -> std::optional<wxColour> {
        EXPECT_EQ(caption, wxS("Choose Selection Color"));
        return wxColour(255, 0, 0);
    };
    // The event goes straight to the button's handler and is processed before the call returns, so
    // the working colour can be checked on the next line and the button's page need not be in
    // front.
    const auto clickColour = [](PreferencesPropertySheet& s) {
        wxCommandEvent event(wxEVT_BUTTON, s.ColourButton(0)->GetId());
        event.SetEventObject(s.ColourButton(0));
        s.ColourButton(0)->GetEventHandler()->ProcessEvent(event);
    };
    {
        PreferencesPropertySheet sheet(nullptr);
        sheet.SetColourChooser(chooseRed);
        EXPECT_EQ(RunSheet(sheet,
                           [&](PreferencesPropertySheet& s) {
                               clickColour(s);
                               // The choice lives in the sheet's working copy first; the settings
                               // change only when OK copies it over.
                               EXPECT_EQ(s.WorkingColour(0), wxColour(255, 0, 0));
                               sheet_test::ClickButton(s.FindWindow(wxID_CANCEL));
                           }),
                  wxID_CANCEL);
        EXPECT_EQ(sw::CurrentSettings().drawingHelperSelectColor, stored);
    }
    {
        PreferencesPropertySheet sheet(nullptr);
        EXPECT_EQ(sheet.WorkingColour(0), wxColour(stored.red, stored.green, stored.blue)) << "the old swatch";
        sheet.SetColourChooser([](wxWindow*, const wxColour&, const wxString&) { return std::optional<wxColour>(); });
        RunSheet(sheet, [&](PreferencesPropertySheet& s) {
            clickColour(s);
            EXPECT_EQ(s.WorkingColour(0), wxColour(stored.red, stored.green, stored.blue)) << "a cancelled choice";
            s.SetColourChooser(chooseRed);
            clickColour(s);
            PressOk(s);
        });
    }
    // The fourth component is 255 because a wxColour made from three values is fully opaque.
    EXPECT_EQ(sw::CurrentSettings().drawingHelperSelectColor, (sw::SettingColour{255, 0, 0, 255}));
}

// Both ways out must count as Cancel: the same result code, no change in the settings and no flag
// raised.
TEST_F(PreferencesSheetTest, EscapeAndTheCloseBoxDiscardEveryChange)
{
    const std::function<void(PreferencesPropertySheet&)> closers[] = {
        [](PreferencesPropertySheet&) { PressKey(WXK_ESCAPE); },
        [](PreferencesPropertySheet& s) { s.Close(); },
    };
    RecordingStore store;
    sw::InstallSettingsStore(&store);
    for (const auto& close : closers) {
        PreferencesPropertySheet sheet(nullptr);
        const int result = RunSheet(sheet, [&close](PreferencesPropertySheet& s) {
            s.ThemeButton(2)->SetValue(true);
            s.ProxyUserField()->ChangeValue(wxS("eve"));
            close(s);
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(sw::CurrentSettings().interfaceColorRequestedMode, 0);
        EXPECT_EQ(sw::CurrentSettings().proxyAuthenticationUsername, "");
        EXPECT_FALSE(sheet.appearanceChanged);
    }
    // Checked after both rounds, so neither way of closing wrote a key or even flushed.
    EXPECT_TRUE(store.log.empty());
}

// Two options are switched off beforehand so that the log shows real values and not just defaults:
// svgCodeResponsive false must arrive as "Options/SvgCodeResponsive=0".
TEST_F(PreferencesSheetTest, OkWritesTheSvgCodeOptionsToTheStoreItself)
{
    RecordingStore store;
    sw::InstallSettingsStore(&store);
    sw::Settings settings;
    settings.svgCodeResponsive = false;
    settings.detectLegacySvgSprites = false;
    sw::SetCurrentSettings(settings);
    {
        PreferencesPropertySheet sheet(nullptr);
        RunSheet(sheet, [](PreferencesPropertySheet& s) { PressOk(s); });
    }
    // Order matters here: five keys and a flush, then one more key with a flush of its own. A new
    // key or a changed order in the sheet's OK handling has to be matched in this list.
    const std::vector<std::string> expected{
        "Options/SvgCodeAddGeneratorComment=1",   "Options/SvgCodeResponsive=0",
        "Options/SvgEmbedStylesByDefault=0",      "Options/StrictSvgSyntaxWhenOpeningIcons=1",
        "Options/DetectLegacySvgSprites=0",       "flush",
        "Options/DisplayEmbeddedSvgStylesInfo=1", "flush"};
    EXPECT_EQ(store.log, expected);

    // A store that cannot flush still lets OK finish; without a store only
    // the in-memory settings change.
    store.log.clear();
    store.flushWorks = false;
    {
        PreferencesPropertySheet sheet(nullptr);
        EXPECT_EQ(RunSheet(sheet, [](PreferencesPropertySheet& s) { PressOk(s); }), wxOK);
    }
    // The same eight entries as before: a failed first flush does not stop the second group from
    // being written.
    EXPECT_EQ(store.log.size(), expected.size());
    sw::InstallSettingsStore(nullptr);
    PreferencesPropertySheet sheet(nullptr);
    EXPECT_EQ(RunSheet(sheet,
                       [](PreferencesPropertySheet& s) {
                           s.ThemeButton(1)->SetValue(true);
                           PressOk(s);
                       }),
              wxOK);
    EXPECT_EQ(sw::CurrentSettings().interfaceColorRequestedMode, 1);
}

// A negative precision (the sprite session's rounding off) shows as 0 in
// its box and comes back through OK as it was.
TEST_F(PreferencesSheetTest, ANegativePrecisionOutlivesOk)
{
    // -1 must not come back as the 0 its box shows, while 3 is an ordinary value that passes
    // through unchanged.
    for (const int stored : {-1, 3}) {
        sw::Settings settings;
        settings.decimalPrecision = stored;
        sw::SetCurrentSettings(settings);
        PreferencesPropertySheet sheet(nullptr);
        EXPECT_EQ(RunSheet(sheet, [](PreferencesPropertySheet& s) { PressOk(s); }), wxOK);
        EXPECT_EQ(sw::CurrentSettings().decimalPrecision, stored);
    }
}

TEST_F(PreferencesSheetTest, GpuBoxStaysDisabledAndItsValueIsKept)
{
    // Both values are tried, since a box that always came back ticked or always unticked would
    // pass with one of them.
    for (const bool stored : {true, false}) {
        sw::Settings settings;
        settings.useGpuAcceleration = stored;
        sw::SetCurrentSettings(settings);
        PreferencesPropertySheet sheet(nullptr);
        EXPECT_FALSE(sheet.GpuCheckBox()->IsEnabled());
        EXPECT_NE(sheet.GpuCheckBox()->GetToolTipText().Find(wxS("cairo")), wxNOT_FOUND);
        EXPECT_EQ(sheet.GpuCheckBox()->GetValue(), stored);
        RunSheet(sheet, [](PreferencesPropertySheet& s) { PressOk(s); });
        EXPECT_EQ(sw::CurrentSettings().useGpuAcceleration, stored);
    }
}

TEST_F(PreferencesSheetTest, GeneratorTooltipIsTheCommentSavedFilesCarry)
{
    qvSvgDocument document;
    ASSERT_TRUE(document.New(wxString(), 24, 24, false, false));
    // The text is searched for inside the header, so other header content may stand around it.
    const std::string header = document.AddSvgHeaderUtf8(true);
    EXPECT_NE(header.find(sw::GeneratorCommentText().utf8_string()), std::string::npos) << header;
}

// Screenshots of every page. The dark ones come from a second run of this
// program that starts with GTK's dark theme, as the editor does for the
// dark appearance (the toolkit keeps the colours it met first).
void KeepPageShots(int appearance)
{
    // The appearance is put into the settings before the sheet is built. Proxy authentication is
    // switched on so that the pictures show the user name and password fields enabled and filled.
    sw::Settings settings;
    settings.effectiveAppearance = appearance;
    settings.proxyWithAuthentication = true;
    settings.proxyAuthenticationUsername = "ann";
    sw::SetCurrentSettings(settings);
    PreferencesPropertySheet sheet(nullptr, wxS("secret"));
    RunSheet(sheet, [appearance](PreferencesPropertySheet& s) {
        for (int page = 0; page < 5; ++page) {
            s.GetBookCtrl()->SetSelection(static_cast<size_t>(page));
            Settle(10);
            // Gives names such as preferences-page0-light and preferences-page4-dark, so the two
            // runs do not overwrite each other's pictures.
            wx_gui_test::KeepWindowShot(
                &s, wxString::Format(wxS("preferences-page%d-%s"), page, appearance == 2 ? "dark" : "light"));
        }
        // Cancel leaves the remembered page and the settings as they were, so taking pictures does
        // not affect other tests.
        s.GetBookCtrl()->SetSelection(0);
        sheet_test::ClickButton(s.FindWindow(wxID_CANCEL));
    });
}

TEST_F(PreferencesSheetTest, PagesLightAndDark)
{
    // The second run starts while this object is alive, finds the folders already there and leaves
    // them, so only the first run removes them.
    InstalledLanguages languages;
    // This variable marks the second run. Returning here keeps it from starting yet another copy
    // of itself.
    if (wxGetenv(wxS("SW_SHEET_DARK_RUN"))) {
        KeepPageShots(2);
        return;
    }
    KeepPageShots(1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The copy is waited for directly, not through the toolkit's synchronous
    // run, which once missed the end of a child and waited for ever. Its
    // environment is this one's with the dark theme asked for.
    const char* const previousTheme = std::getenv("GTK_THEME");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string keptTheme = previousTheme ? previousTheme : "";
    ::setenv("GTK_THEME", "Adwaita:dark", 1);
    ::setenv("SW_SHEET_DARK_RUN", "1", 1);
    // Starts as a failure value, so a status that is never filled in cannot pass for a successful
    // run.
    int status = -1;
    real_input::RunProgram({self, "--gtest_filter=PreferencesSheetTest.PagesLightAndDark"}, &status);
    ::unsetenv("SW_SHEET_DARK_RUN");
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (previousTheme)
        ::setenv("GTK_THEME", keptTheme.c_str(), 1);
    else
        ::unsetenv("GTK_THEME");
    EXPECT_EQ(status, 0) << "the dark run";
}

}  // namespace

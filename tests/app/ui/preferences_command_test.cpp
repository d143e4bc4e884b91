// Preferences end to end: F2 on the main window runs the real sheet through
// the application's service, the settings file receives the accepted values
// but never the proxy password, and the next start of the editor follows
// the chosen appearance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/MyApp.h"
#include "app/PreferencesService.h"
#include "app/ProxyPassword.h"
#include "app/SettingsStore.h"
#include "ui/ThemedEntries.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "sheet_wx_app.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class RecordedMessages : public swsvg::DocumentServices {
public:
    explicit RecordedMessages(std::vector<wxString>* log) : m_log(log) {}
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        m_log->push_back(message);
        return wxOK;
    }

private:
    std::vector<wxString>* m_log;
};

// Keeps libsecret away from any real keyring: the session bus points at a
// socket that does not exist.
class NoKeyringBus {
public:
    NoKeyringBus()
    {
        if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            m_previous = previous, m_had = true;
        const fs::path missing = fs::temp_directory_path() / "sw-no-session-bus" / "socket";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + missing.string()).c_str(), 1);
    }
    ~NoKeyringBus()
    {
        if (m_had)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_previous.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    bool m_had = false;
    std::string m_previous;
};

// Standard output of a program run to its end. The program is waited for
// directly: the toolkit's synchronous run, waiting in its event loop for
// word of the child's end, once missed it and waited for ever.
std::string RunForOutput(const std::vector<std::string>& words) { return real_input::RunProgram(words); }

// Starts the editor with its settings under `configHome`, photographs its
// window and returns the picture's mean brightness (0-255), or -1.
double StartEditorAndMeasure(const fs::path& configHome, const wxString& shotName)
{
    wxString program;
    if (!wxGetEnv(wxS("SW_EDITOR_PROGRAM"), &program))
        return -1;
    wxString previousConfig;
    wxGetEnv(wxS("XDG_CONFIG_HOME"), &previousConfig);
    wxSetEnv(wxS("XDG_CONFIG_HOME"), wxString::FromUTF8(configHome.string()));
    // The editor says in its trace when its start-up work is over: until
    // then the update check's progress window may come and go over it.
    const fs::path trace = fs::temp_directory_path() / ("sw-prefs-" + shotName.utf8_string() + ".trace");
    fs::remove(trace);
    wxSetEnv(wxS("SW_EDITOR_TRACE"), wxString::FromUTF8(trace.string()));
    const std::string path = program.utf8_string();
    const char* const argv[] = {path.c_str(), nullptr};
    const long pid = wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC);
    wxSetEnv(wxS("XDG_CONFIG_HOME"), previousConfig);
    wxUnsetEnv(wxS("SW_EDITOR_TRACE"));
    if (pid <= 0)
        return -1;
    const auto startupOver = [&trace] {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            if (line == "startup=over")
                return true;
        return false;
    };
    if (!real_input::PumpUntil(startupOver, 30000)) {
        ADD_FAILURE() << "the editor's start-up work did not end (" << shotName << ")";
        wxKill(pid, wxSIGKILL);
        return -1;
    }
    std::string window;
    for (int attempt = 0; attempt < 100 && window.empty(); ++attempt) {
        wxMilliSleep(100);
        std::istringstream found(RunForOutput(
            {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "Shapewright"}));
        std::getline(found, window);
    }
    double brightness = -1;
    if (!window.empty()) {
        // The window is photographed until two pictures in a row (each
        // taking a good part of a second) are the same and not of one
        // colour: the canvas has had its first paint and nothing still draws.
        const fs::path picture = fs::temp_directory_path() / ("sw-prefs-" + std::to_string(pid) + ".png");
        wxImage image;
        std::vector<unsigned char> previous;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool settled = false;
        while (!settled && std::chrono::steady_clock::now() < until) {
            // A picture that does not come is one more that failed: seen to
            // hang for minutes on a window the display was still mapping.
            RunForOutput({"timeout", "10", "import", "-silent", "-window", window, picture.string()});
            if (!image.LoadFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG) || !image.IsOk())
                continue;
            const unsigned char* data = image.GetData();
            const std::size_t bytes = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight()) * 3u;
            std::vector<unsigned char> pixels(data, data + bytes);
            // One colour: every pixel equals the one before it.
            const bool oneColour = bytes < 3 || std::equal(pixels.begin() + 3, pixels.end(), pixels.begin());
            settled = !oneColour && pixels == previous;
            previous.swap(pixels);
        }
        if (settled) {
            double sum = 0;
            const unsigned char* data = image.GetData();
            const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
            for (long i = 0; i < pixels; ++i)
                sum += 0.299 * data[3 * i] + 0.587 * data[3 * i + 1] + 0.114 * data[3 * i + 2];
            brightness = pixels > 0 ? sum / static_cast<double>(pixels) : -1;
            wxString shots;
            if (wxGetEnv(wxS("SW_GUI_SHOTS"), &shots) && !shots.empty())
                image.SaveFile(shots + wxS("/") + shotName + wxS(".png"), wxBITMAP_TYPE_PNG);
        }
        fs::remove(picture);
    }
    wxKill(pid, wxSIGKILL);
    fs::remove(trace);
    return brightness;
}

TEST(PreferencesCommand, DarkThemeIsStoredTheNextStartIsDarkAndThePasswordStaysOutOfTheFile)
{
    NoKeyringBus noKeyring;
    const fs::path configHome = fs::temp_directory_path() / "sw-preferences-command";
    fs::remove_all(configHome);
    const fs::path file = configHome / "Shapewright" / "Shapewright.conf";
    sw::ApplicationState& state = sw::CurrentApplicationState();
    state.settingsStore = sw::OpenSettingsStore(wxString::FromUTF8(file.string()));
    ASSERT_TRUE(state.settingsStore);
    state.installedStore = std::make_unique<sw::ConfigSettingsStore>(*state.settingsStore);
    sw::InstallSettingsStore(state.installedStore.get());
    sw::SetCurrentSettings(sw::Settings{});

    std::vector<wxString> messages;
    swsvg::InstallDocumentServices(std::make_unique<RecordedMessages>(&messages));
    sw::InstallPreferencesSheetService(
        std::make_unique<sw::AppPreferencesSheetService>([](sw::PreferencesPropertySheet& sheet) {
            sheet.CallAfter([&sheet] {
                sheet_test::Settle();
                sheet.ThemeButton(2)->SetValue(true);
                sheet.ProxyCheckBox()->SetValue(true);
                sheet.ProxyUserField()->ChangeValue(wxS("ann"));
                sheet.ProxyPasswordField()->ChangeValue(wxS("pa55-word-in-memory"));
                sheet_test::ClickButton(sheet.FindWindow(wxID_OK));
            });
        }));

    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    auto* frame = new sw::MainFrame(wxS("Preferences test"), options);
    frame->Show();
    sheet_test::Settle();
    wxCommandEvent event(wxEVT_MENU, wxID_PREFERENCES);
    frame->GetEventHandler()->ProcessEvent(event);
    frame->Destroy();
    sheet_test::Settle();

    EXPECT_EQ(messages, std::vector<wxString>{wxS("Please restart the application to apply the interface settings.")});
    EXPECT_EQ(sw::CurrentSettings().interfaceColorRequestedMode, 2);
    const std::string written = ReadWhole(file);
    EXPECT_NE(written.find("InterfaceColorRequestedMode=2"), std::string::npos) << written;
    EXPECT_NE(written.find("ProxyAuthenticationUsername=ann"), std::string::npos) << written;
    EXPECT_NE(written.find("AutoSaveIntervalSec=30"), std::string::npos) << written;
    EXPECT_EQ(written.find("pa55-word-in-memory"), std::string::npos) << "the password never reaches the file";
    EXPECT_EQ(written.find("ProxyAuthenticationPassword"), std::string::npos) << written;
    EXPECT_EQ(sw::ProxyPassword("ann"), "pa55-word-in-memory") << "kept for this run without a keyring";

    sw::InstallPreferencesSheetService(nullptr);
    swsvg::InstallDocumentServices(nullptr);
    sw::InstallSettingsStore(nullptr);
    state.installedStore.reset();
    state.settingsStore.reset();

    // The next start: dark as stored, against a start with the light mode.
    if (!wxGetenv(wxS("SW_EDITOR_PROGRAM")))
        GTEST_SKIP() << "the editor program is not known to this test run";
    const double dark = StartEditorAndMeasure(configHome, wxS("next-start-dark"));
    const fs::path lightHome = fs::temp_directory_path() / "sw-preferences-light";
    fs::remove_all(lightHome);
    fs::create_directories(lightHome / "Shapewright");
    std::ofstream(lightHome / "Shapewright" / "Shapewright.conf") << "[Options]\nInterfaceColorRequestedMode=1\n";
    const double light = StartEditorAndMeasure(lightHome, wxS("next-start-light"));
    ASSERT_GE(dark, 0);
    ASSERT_GE(light, 0);
    EXPECT_LT(dark + 60, light) << "dark " << dark << ", light " << light;
    fs::remove_all(configHome);
    fs::remove_all(lightHome);
}

// The control bar follows the sheet at once: its selection information
// appears or goes with the option after OK, on the face of the workspace in
// front, and Cancel leaves it as it was.
TEST(PreferencesCommand, ControlBarFollowsTheSelectionInformationOption)
{
    NoKeyringBus noKeyring;
    std::vector<wxString> messages;
    swsvg::InstallDocumentServices(std::make_unique<RecordedMessages>(&messages));
    const struct {
        const char* name;
        bool before;
        bool ticked;
        bool accept;
        bool explorer;
        bool shownAfter;
    } cases[] = {
        {"turned on", false, true, true, false, true},
        {"turned off", true, false, true, false, false},
        {"cancelled", false, true, false, false, false},
        {"turned on in the Explorer", false, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw::Settings start;
        start.showSelectionInformationInControlBar = c.before;
        sw::SetCurrentSettings(start);
        bool found = false;
        sw::InstallPreferencesSheetService(
            std::make_unique<sw::AppPreferencesSheetService>([&](sw::PreferencesPropertySheet& sheet) {
                sheet.CallAfter([&sheet, &c, &found] {
                    sheet_test::Settle();
                    auto* box = dynamic_cast<wxCheckBox*>(
                        wxWindow::FindWindowByLabel(_("Show selection information in the Control Bar"), &sheet));
                    found = box != nullptr;
                    if (box != nullptr)
                        box->SetValue(c.ticked);
                    sheet_test::ClickButton(sheet.FindWindow(c.accept ? wxID_OK : wxID_CANCEL));
                });
            }));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        auto* frame = new sw::MainFrame(wxS("Preferences test"), options);
        frame->Show();
        if (c.explorer)
            frame->Workspaces().SwitchToExplorer();
        sheet_test::Settle();
        sw::ControlBar* bar = frame->ControlBarControls().Bar();
        ASSERT_NE(bar, nullptr);
        wxStaticText* label = bar->GetSelectionLabel();
        ASSERT_EQ(label->IsShown(), c.before && !c.explorer) << "as started";

        wxCommandEvent event(wxEVT_MENU, wxID_PREFERENCES);
        frame->GetEventHandler()->ProcessEvent(event);
        sheet_test::Settle();
        EXPECT_TRUE(found) << "the option's box on the sheet";
        EXPECT_EQ(sw::CurrentSettings().showSelectionInformationInControlBar, c.accept ? c.ticked : c.before);
        EXPECT_EQ(label->IsShown(), c.shownAfter);
        EXPECT_EQ(bar->IsExplorerWorkspace(), c.explorer);
        EXPECT_EQ(bar->GetEditorPanel()->IsShown(), !c.explorer) << "the face of the workspace in front";
        if (c.shownAfter) {
            EXPECT_EQ(label->GetLabel(), _("No Selection"));
            // Laid out: the label has room in the bar and does not cover the
            // fill swatch after it.
            EXPECT_GT(label->GetSize().x, 0);
            EXPECT_FALSE(label->GetRect().Intersects(bar->GetFillButton()->GetRect()));
            wx_gui_test::KeepWindowShot(frame, wxS("preferences_selection_info_on"));
        }
        if (c.explorer) {
            // Back in the Editor the accepted option holds there too.
            frame->Workspaces().SwitchToEditor();
            sheet_test::Settle();
            EXPECT_EQ(label->IsShown(), c.ticked);
        }
        frame->Destroy();
        sheet_test::Settle();
        sw::InstallPreferencesSheetService(nullptr);
    }
    swsvg::InstallDocumentServices(nullptr);
    sw::SetCurrentSettings(sw::Settings{});
}

// The canvas draws transparency as the option says, from the repaint that
// follows OK: the checkerboard's two colours behind the icon's empty part,
// or one plain colour, read back from the screen; and the grid over the
// artwork or, with Show Grid In Back, behind it.
TEST(PreferencesCommand, CanvasDrawsTheCheckerboardAndTheGridAsTheOptionsSay)
{
    NoKeyringBus noKeyring;
    std::vector<wxString> messages;
    swsvg::InstallDocumentServices(std::make_unique<RecordedMessages>(&messages));
    sw::SetCurrentSettings(sw::Settings{});
    ASSERT_TRUE(sw::CurrentSettings().drawCheckerBoard) << "on by default";
    // One small square in the top-left corner: the rest of the icon is
    // transparent.
    const fs::path icon = fs::temp_directory_path() / "sw-preferences-checkerboard.svg";
    std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                           "<rect width=\"3\" height=\"3\" fill=\"#d02020\"/></svg>";
    sw::MainFrameOptions options;
    options.newDocumentAtStartup = false;
    options.startupFile = wxString::FromUTF8(icon.string());
    auto* frame = new sw::MainFrame(wxS("Preferences test"), options);
    frame->SetSize(900, 700);
    frame->Show();
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr; }, 8000));
    sheet_test::Settle();
    sw::SvgCanvas* canvas = frame->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // Without the grid, whose lines would cross the background.
    canvas->SetGridVisible(false);

    // The colours the screen shows over the icon's transparent middle.
    const auto backgroundColours = [&](const wxString& shot) {
        canvas->Refresh();
        canvas->Update();
        sheet_test::Settle();
        wxImage image;
        const wxRect area(canvas->GetScreenPosition(), canvas->GetClientSize());
        std::set<std::uint32_t> colours;
        if (!wx_gui_test::ReadScreenArea(area, image))
            return colours;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const sw::floatPoint at = canvas->ClientToDocument(wxPoint(x, y));
                if (at.x < 8 || at.x > 20 || at.y < 8 || at.y > 20)
                    continue;
                colours.insert(std::uint32_t(image.GetRed(x, y)) << 16 | std::uint32_t(image.GetGreen(x, y)) << 8 |
                               image.GetBlue(x, y));
            }
        wx_gui_test::KeepWindowShot(frame, shot);
        return colours;
    };
    const std::set<std::uint32_t> checkered = backgroundColours(wxS("canvas-checkerboard-on"));
    EXPECT_EQ(checkered.size(), 2u) << "the checkerboard's two colours";

    // The option as the user sets it: its box clicked on the Icon Editor
    // page, then OK.
    const auto setOption = [&](bool wanted, const wxString& label = _("Draw &Transparency As Checkerboard")) {
        bool clicked = false;
        sw::InstallPreferencesSheetService(
            std::make_unique<sw::AppPreferencesSheetService>([&](sw::PreferencesPropertySheet& sheet) {
                sheet.CallAfter([&sheet, &clicked, wanted, label] {
                    sheet_test::Settle();
                    auto* box = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByLabel(label, &sheet));
                    if (box != nullptr) {
                        wxBookCtrlBase* book = sheet.GetBookCtrl();
                        for (std::size_t page = 0; page < book->GetPageCount(); ++page)
                            if (box->GetParent() == book->GetPage(page))
                                book->SetSelection(page);
                        sheet_test::Settle();
                        if (box->GetValue() != wanted)
                            sheet_test::ClickButton(box);
                        clicked = box->GetValue() == wanted;
                    }
                    sheet_test::ClickButton(sheet.FindWindow(wxID_OK));
                });
            }));
        wxCommandEvent event(wxEVT_MENU, wxID_PREFERENCES);
        frame->GetEventHandler()->ProcessEvent(event);
        sheet_test::Settle();
        sw::InstallPreferencesSheetService(nullptr);
        return clicked;
    };
    ASSERT_TRUE(setOption(false)) << "the box on the sheet, unticked by a click";
    EXPECT_FALSE(sw::CurrentSettings().drawCheckerBoard);
    const std::set<std::uint32_t> plain = backgroundColours(wxS("canvas-checkerboard-off"));
    ASSERT_EQ(plain.size(), 1u) << "one plain colour";
    EXPECT_EQ(checkered.count(*plain.begin()), 0u) << "neither of the checkerboard's colours";

    ASSERT_TRUE(setOption(true));
    EXPECT_EQ(backgroundColours(wxS("canvas-checkerboard-again")), checkered);

    // Show Grid In Back: the grid's lines cross the red square unless the
    // grid is drawn behind the artwork.
    const auto colourInsideTheSquare = [&](const wxString& shot) {
        canvas->Refresh();
        canvas->Update();
        sheet_test::Settle();
        wxImage image;
        std::set<std::uint32_t> colours;
        if (!wx_gui_test::ReadScreenArea(wxRect(canvas->GetScreenPosition(), canvas->GetClientSize()), image))
            return colours;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const sw::floatPoint at = canvas->ClientToDocument(wxPoint(x, y));
                if (at.x > 0.25f && at.x < 2.75f && at.y > 0.25f && at.y < 2.75f)
                    colours.insert(std::uint32_t(image.GetRed(x, y)) << 16 |
                                   std::uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y));
            }
        wx_gui_test::KeepWindowShot(frame, shot);
        return colours;
    };
    canvas->SetGridVisible(true);
    EXPECT_GT(colourInsideTheSquare(wxS("canvas-grid-over-artwork")).size(), 1u) << "the grid over the square";
    ASSERT_TRUE(setOption(true, _("Show &Grid In Back")));
    EXPECT_TRUE(sw::CurrentSettings().drawGridInBack);
    EXPECT_EQ(colourInsideTheSquare(wxS("canvas-grid-in-back")), std::set<std::uint32_t>{0xd02020})
        << "only the square's red";
    EXPECT_TRUE(messages.empty());

    if (qvSvgDocument* document = frame->ActiveDocument())
        document->MarkSaved();
    frame->Destroy();
    sheet_test::Settle();
    fs::remove(icon);
    swsvg::InstallDocumentServices(nullptr);
    sw::SetCurrentSettings(sw::Settings{});
}

}  // namespace

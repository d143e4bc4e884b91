// The application object end to end: start-up reads the settings file and
// the environment, the window opens on the welcome panel, exit writes the
// settings back. The run is a child process's (the toolkit starts once per
// process).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/utils.h>

#include "app/McpCompanion.h"
#include "app/MyApp.h"
#include "app/SettingsStore.h"
#include "app_run.h"
#include "editor/frame/MainFrame.h"
#include "svg/writer/SvgNumericError.h"
#include "ui/InterfaceState.h"
#include "ui/ToolkitTheme.h"

namespace {

namespace fs = std::filesystem;

class StartupScriptedServices : public swsvg::DocumentServices {
public:
    explicit StartupScriptedServices(std::vector<wxString>* log) : m_log(log) {}
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        m_log->push_back(message);
        return wxOK;
    }

private:
    std::vector<wxString>* m_log;
};

constexpr const char* kStartupChildVariable = "SW_STARTUP_CHILD";

// The run of the child process below.
void StartUpReadsSettingsAndExitWritesThemBack()
{
    const fs::path config = fs::temp_directory_path() / "sw-startup-test";
    fs::remove_all(config);
    fs::create_directories(config / "Shapewright");
    {
        std::ofstream file(config / "Shapewright" / "Shapewright.conf");
        file << "[Options]\nAutoSaveIntervalSec=601\nNewDocumentAtStartup=0\nAutoGradientAngle=-90\n"
                "InterfaceColorRequestedMode=2\n";
    }
    wxSetEnv(wxS("XDG_CONFIG_HOME"), wxString::FromUTF8(config.string()));
    wxSetEnv(wxS("SHAPEWRIGHT_MCP_PORT"), wxS("70000"));

    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new sw::MyApp));
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    const sw::ApplicationState& state = sw::CurrentApplicationState();
    EXPECT_EQ(state.mcpPort, 61337u);
    EXPECT_EQ(sw::CurrentSettings().autoSaveIntervalSec, 30);
    EXPECT_EQ(sw::CurrentSettings().autoGradientAngle, 270);
    // Dark mode asked for in the file reaches the toolkit before the window.
    EXPECT_EQ(sw::CurrentSettings().effectiveAppearance, 2);
    EXPECT_EQ(sw::ToolkitPrefersDark(), std::optional<bool>(true));
    EXPECT_EQ(sw::EffectiveAppearance(), sw::kAppearanceDark) << "the interface pictures draw dark too";
    ASSERT_NE(sw::CurrentSettingsStore(), nullptr) << "engine helpers reach the settings file";
    std::string angleText;
    EXPECT_TRUE(sw::CurrentSettingsStore()->ReadText("Options/AutoGradientAngle", angleText));
    auto* frame = dynamic_cast<sw::MainFrame*>(wxTheApp->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright"));
    EXPECT_EQ(frame->ActiveDocument(), nullptr) << "NewDocumentAtStartup off: the welcome panel";

    // A numeric failure escaping an edit handler is reported and the editor
    // runs on.
    std::vector<wxString> shown;
    swsvg::InstallDocumentServices(std::make_unique<StartupScriptedServices>(&shown));
    const int failingCommand = wxWindow::NewControlId();
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { throw swsvg::SvgNumericError("NaN in path data"); }, failingCommand);
    wxCommandEvent command(wxEVT_MENU, failingCommand);
    frame->HandleWindowEvent(command);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], wxS("This operation would produce invalid SVG numbers and was cancelled."));

    // The companion: started with its port, once; ended with SIGTERM.
    const fs::path companion = config / "ShapewrightMcp";
    {
        std::ofstream script(companion);
        script << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/companion-args\"\nexec sleep 30\n";
    }
    fs::permissions(companion, fs::perms::owner_all);
    ASSERT_TRUE(sw::StartMcpSidecar(wxString::FromUTF8(companion.string()), 61400));
    for (int i = 0; i < 50 && !fs::exists(config / "companion-args"); ++i) {
        wxYield();
        wxMilliSleep(20);
    }
    std::ifstream arguments(config / "companion-args");
    std::string line;
    std::getline(arguments, line);
    EXPECT_EQ(line, "--port 61400");
    EXPECT_TRUE(sw::IsMcpSidecarRunning());
    sw::StopMcpSidecar();
    EXPECT_FALSE(sw::IsMcpSidecarRunning());
    EXPECT_FALSE(sw::StartMcpSidecar(wxString::FromUTF8(companion.string()), 61400)) << "once per process";

    frame->Close(true);
    wxYield();
    wxTheApp->OnExit();
    wxEntryCleanup();

    std::ifstream file(config / "Shapewright" / "Shapewright.conf");
    std::ostringstream text;
    text << file.rdbuf();
    const std::string written = text.str();
    EXPECT_NE(written.find("AutoSaveIntervalSec=30"), std::string::npos) << written;
    EXPECT_NE(written.find("AutoGradientAngle=270"), std::string::npos) << written;
    for (const char* key : {"ApplicationLanguage", "McpPort", "[Folders"})
        EXPECT_EQ(written.find(key), std::string::npos) << key;
    // Read, never written: the file keeps what the user put there.
    EXPECT_NE(written.find("InterfaceColorRequestedMode=2"), std::string::npos) << written;
    EXPECT_EQ(fs::status(config / "Shapewright" / "Shapewright.conf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(config);
}

// Not a test of its own: the body of the child process that the start-up
// test starts, as the toolkit starts and ends once per process (a second
// run in this process, as a repeated test run makes, would start it again).
TEST(StartupChild, StartsAndEndsTheApplicationOnce)
{
    if (std::getenv(kStartupChildVariable) == nullptr)
        GTEST_SKIP() << "runs only as the child of Startup.ReadsSettingsOpensTheWindowAndWritesBackOnExit";
    StartUpReadsSettingsAndExitWritesThemBack();
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(Startup, ReadsSettingsOpensTheWindowAndWritesBackOnExit)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    app_test::RunTestInChild("StartupChild.StartsAndEndsTheApplicationOnce",
                             {std::string(kStartupChildVariable) + "=1"});
}

}  // namespace

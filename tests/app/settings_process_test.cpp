// The settings as a whole editor run sees them: start-up hands the stored
// drawing options and recent colours to the editor's live values, and exit
// writes back what the run changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/utils.h>

#include "app/MyApp.h"
#include "app_run.h"
#include "editor/controlbar/ColourMenu.h"
#include "platform/support/Programs.h"
#include "styles/library/DrawingDefaults.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsChildVariable = "SW_SETTINGS_CHILD";

// Not a test of its own: the editor run that StoredValuesReachTheRunAndComeBack
// starts with kSettingsChildVariable set. It prints what start-up loaded,
// changes a drawing option and the recent colours, and runs the exit.
TEST(SettingsProcessChild, LoadsChangesAndExits)
{
    if (std::getenv(kSettingsChildVariable) == nullptr)
        GTEST_SKIP() << "runs only as the child of StoredValuesReachTheRunAndComeBack";
    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new sw::MyApp));
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    const std::vector<sw::Colour>& recent = sw::RecentColours();
    std::printf("fill=%d,%d,%d,%d width=%g recent=%zu", options.fillColour.Red(), options.fillColour.Green(),
                options.fillColour.Blue(), options.fillColour.Alpha(), options.strokeWidth, recent.size());
    for (const sw::Colour& colour : recent)
        std::printf(" %s", colour.IsOk() ? sw::ColourHtmlText(colour).utf8_string().c_str() : "unset");
    std::printf("\n");
    std::fflush(stdout);
    options.strokeWidth = 7;
    sw::AddRecentColour(sw::RecentColours(), sw::Colour(9, 9, 9, 255));
    wxTheApp->OnExit();
    std::_Exit(0);
}

TEST(SettingsProcess, StoredValuesReachTheRunAndComeBack)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    const fs::path folder = fs::temp_directory_path() / ("sw-settings-run-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path config = folder / "config";
    fs::create_directories(config / "Shapewright");
    fs::permissions(config / "Shapewright", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path file = config / "Shapewright" / "Shapewright.conf";
    std::ofstream(file) << "[Options]\nGlobalFillColor=4278190335\nGlobalStrokeWidth=2.5\n"
                           "[Persistent_Options/RecentColors]\nCount=2\nColor1=rgb(1, 2, 3)\nColor2=\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

    const fs::path output = folder / "child.txt";
    std::vector<std::string> environment;
    // The first of two equal names wins: the run's own folders replace the
    // ones this program was given.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("XDG_CONFIG_HOME=") && !text.starts_with("XDG_DATA_HOME="))
            environment.push_back(text);
    }
    environment.push_back(std::string(kSettingsChildVariable) + "=1");
    environment.push_back("XDG_CONFIG_HOME=" + config.string());
    environment.push_back("XDG_DATA_HOME=" + (folder / "data").string());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=SettingsProcessChild.LoadsChangesAndExits";
    char* const argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(app_test::LastLineStartingWith(output, "fill="), "fill=255,0,0,255 width=2.5 recent=2 #010203 unset");

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    for (const char* expected :
         {"GlobalStrokeWidth=7", "Count=3", "Color1=rgb(9, 9, 9)", "Color2=rgb(1, 2, 3)", "GlobalFillColor=4278190335"})
        EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in\n" << saved;
    // Helpers the run started may still be writing there for a moment.
    swtest::RemoveScratchTree(folder);
}

}  // namespace

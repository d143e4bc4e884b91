// Where the programs the suite starts run: the folders the caller resolved
// and a working folder of its choosing, and the desktop's own chooser of
// default programs found by the desktop's name.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DefaultApplications.h"
#include "platform/ProcessTimeout.h"
#include "platform/UserFolders.h"

namespace {

namespace fs = std::filesystem;

// Sets variables for one test and puts the old values back.
class Variables {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_old.emplace_back(name, old ? std::string(old) : std::string("\x01"));
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Variables()
    {
        for (auto it = m_old.rbegin(); it != m_old.rend(); ++it) {
            if (it->second == "\x01")
                unsetenv(it->first.c_str());
            else
                setenv(it->first.c_str(), it->second.c_str(), 1);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_old;
};

bool Has(const std::vector<std::string>& environment, const std::string& entry)
{
    return std::find(environment.begin(), environment.end(), entry) != environment.end();
}

bool Named(const std::vector<std::string>& environment, const std::string& name)
{
    return std::any_of(environment.begin(), environment.end(),
                       [&name](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; });
}

TEST(ChildPlaces, RelativeFoldersAreLeftOutAndTheResolvedOnesGiven)
{
    Variables variables;
    variables.Set("XDG_CONFIG_HOME", "rel/config");
    variables.Set("XDG_DATA_HOME", "rel/data");
    variables.Set("XDG_CACHE_HOME", "/abs/cache");
    variables.Set("XDG_STATE_HOME", "rel/state");
    variables.Set("XDG_RUNTIME_DIR", "/run/user/1");
    variables.Set("XDG_DATA_DIRS", "rel/share:/usr/share::/usr/local/share");
    variables.Set("XDG_CONFIG_DIRS", "rel/etc");
    const std::vector<std::string> environment =
        swplatform::EnvironmentWithFolders("/home/a/.local/share", "/home/a/.config", "");
    EXPECT_TRUE(Has(environment, "XDG_DATA_HOME=/home/a/.local/share"));
    EXPECT_TRUE(Has(environment, "XDG_CONFIG_HOME=/home/a/.config"));
    EXPECT_FALSE(Named(environment, "XDG_CACHE_HOME")) << "none given: the child resolves its own";
    EXPECT_FALSE(Named(environment, "XDG_STATE_HOME"));
    EXPECT_TRUE(Has(environment, "XDG_RUNTIME_DIR=/run/user/1"));
    EXPECT_TRUE(Has(environment, "XDG_DATA_DIRS=/usr/share:/usr/local/share"));
    EXPECT_FALSE(Named(environment, "XDG_CONFIG_DIRS"));

    // The program's own environment loses the relative values alike.
    swplatform::DropRelativeFolderVariables();
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
    EXPECT_EQ(std::getenv("XDG_STATE_HOME"), nullptr);
    EXPECT_STREQ(std::getenv("XDG_CACHE_HOME"), "/abs/cache");
    EXPECT_STREQ(std::getenv("XDG_DATA_DIRS"), "/usr/share:/usr/local/share");
    EXPECT_EQ(std::getenv("XDG_CONFIG_DIRS"), nullptr);
}

class ChildFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-child-places-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "work");
    }
    void TearDown() override { fs::remove_all(m_root); }
    void Program(const std::string& name, const std::string& body)
    {
        const fs::path path = m_root / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    std::string Read(const fs::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path m_root;
};

// A child given a setting runs in its working folder with its environment:
// a relative path it writes lands in the folder the caller chose.
TEST_F(ChildFolders, TheChildRunsWhereItIsTold)
{
    Program("where", "pwd > \"$1\"; printf '%s\\n' \"$XDG_CONFIG_HOME\" >> \"$1\"; : > relative-file\n");
    swplatform::ChildSetting setting;
    setting.workingFolder = (m_root / "work").string();
    setting.environment = {"XDG_CONFIG_HOME=/somewhere/config", "PATH=/usr/bin:/bin"};
    const fs::path out = m_root / "out.txt";
    const swplatform::TimedProgramEnd end =
        swplatform::RunProgramWithTimeout({(m_root / "bin/where").string(), out.string()}, 10000, 5000, setting);
    ASSERT_TRUE(end.started) << end.error;
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(Read(out), (m_root / "work").string() + "\n/somewhere/config\n");
    EXPECT_TRUE(fs::exists(m_root / "work/relative-file"));
}

// The chooser of the desktop XDG_CURRENT_DESKTOP names, where its program
// is there; none for a desktop without one, or without the program.
TEST_F(ChildFolders, TheDesktopsOwnChooserOrNone)
{
    Variables variables;
    variables.Set("PATH", (m_root / "bin").c_str());
    Program("xfce4-mime-settings", "exit 0\n");
    Program("kcmshell5", "exit 0\n");
    const struct {
        const char* desktops;
        std::vector<std::string> chooser;
    } cases[] = {
        {"XFCE", {"xfce4-mime-settings"}},
        {"ubuntu:KDE", {"kcmshell5", "filetypes"}},
        {"GNOME", {}},  // its program is not there
        {"Sway", {}},   // no chooser of its own
        {"", {}},
    };
    for (const auto& c : cases) {
        variables.Set("XDG_CURRENT_DESKTOP", c.desktops);
        EXPECT_EQ(swplatform::DefaultApplicationChooser(), c.chooser) << c.desktops;
    }
    variables.Set("XDG_CURRENT_DESKTOP", "Sway");
    EXPECT_FALSE(swplatform::OpenDefaultApplicationChooser()) << "nothing happens";
}

}  // namespace

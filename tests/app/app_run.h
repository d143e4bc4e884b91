// The start of an editor run inside a test process, and what a child run
// printed.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

namespace app_test {

// gtest has dealt this shard of the program its tests before environments
// are set up; a copy of the program a test starts with its own filter must
// run all of that filter, not this shard's part of it.
class ShardSplitStaysHere : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
    }
};

inline ::testing::Environment* const g_shardSplitStaysHere =
    ::testing::AddGlobalTestEnvironment(new ShardSplitStaysHere);

// Starts the toolkit with `app` as the application object and runs its
// start-up, as the program's own main would; call it under
// ASSERT_NO_FATAL_FAILURE. The toolkit starts once per process.
inline void StartApplication(wxApp* app)
{
    wxApp::SetInstance(app);
    // The toolkit keeps the arguments for the whole run.
    static char name[] = "Shapewright";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
}

// The last line of `path` that starts with `prefix`, or empty: a child run
// prints its answer among whatever else the test program writes.
inline std::string LastLineStartingWith(const std::filesystem::path& path, const std::string& prefix)
{
    std::ifstream in(path);
    std::string line;
    std::string found;
    while (std::getline(in, line))
        if (line.starts_with(prefix))
            found = line;
    return found;
}

// Runs this test program again with only `test` (a gtest filter) and with
// `extra` ("NAME=value") added to its environment, and checks that it ended
// by itself with 0; the child prints its own failures.
inline void RunTestInChild(const std::string& test, const std::vector<std::string>& extra)
{
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* const argv[] = {program.data(), filter.data(), nullptr};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's test output above";
}

}  // namespace app_test

// The start of an editor run inside a test process, and what a child run
// printed.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace app_test

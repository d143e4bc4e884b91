// A private runtime file rewritten over a loose one ends up private, so
// that the reader, which refuses loose files, takes what was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "common/runtime/RuntimeFiles.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

TEST(PrivateFileMode, RewriteNarrowsALooseFile)
{
    char pattern[] = "/tmp/sw-private-mode-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const mode_t loose : {mode_t(0644), mode_t(0666), mode_t(0400), mode_t(0700)}) {
        const std::string file = dir + "/record";
        std::ofstream(file) << "old";
        ASSERT_EQ(::chmod(file.c_str(), loose), 0);
        WritePrivateRuntimeFile(file, "new", false);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << std::oct << loose;
        EXPECT_EQ(ReadBoundedRuntimeFile(file, 100), "new") << std::oct << loose;
        fs::remove(file);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

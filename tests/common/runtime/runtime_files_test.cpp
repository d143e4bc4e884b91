#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "common/runtime/RuntimeFiles.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

class RuntimeFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-runtime-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Path(const std::string& rel) const { return (root_ / rel).string(); }

    static std::string MessageOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }

    fs::path root_;
};

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST_F(RuntimeFilesTest, CreatesPrivateFolderWithParents)
{
    const std::string dir = Path("a/b/runtime");
    CreatePrivateRuntimeDirectory(dir);
    EXPECT_EQ(ModeOf(dir), 0700u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(IsPrivateOwnedPath(dir, true));
    EXPECT_FALSE(IsPrivateOwnedPath(dir, false));
    // A second call accepts the folder as it is.
    EXPECT_NO_THROW(CreatePrivateRuntimeDirectory(dir));
}

TEST_F(RuntimeFilesTest, RefusesUnsafeFolders)
{
    const std::string open = Path("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    EXPECT_EQ(MessageOf([&] { CreatePrivateRuntimeDirectory(open); }),
              "Runtime directory is not a private, owned directory.");
    EXPECT_EQ(ModeOf(open), 0755u) << "an existing folder is never re-secured";

    const std::string real = Path("real");
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(real.c_str(), Path("link").c_str()), 0);
    EXPECT_EQ(MessageOf([&] { CreatePrivateRuntimeDirectory(Path("link")); }),
              "Runtime path contains a symbolic link.");
    EXPECT_EQ(MessageOf([&] { CreatePrivateRuntimeDirectory(Path("link/inner")); }),
              "Runtime path contains a symbolic link.");
    EXPECT_FALSE(fs::exists(real + "/inner"));
    EXPECT_EQ(MessageOf([&] { RejectReparsePoints(Path("link/not/yet")); }), "Runtime path contains a symbolic link.");
    EXPECT_NO_THROW(RejectReparsePoints(Path("real/not/yet")));
    EXPECT_FALSE(IsPrivateOwnedPath(Path("link"), true));

    std::ofstream(Path("plain")) << "x";
    EXPECT_EQ(MessageOf([&] { CreatePrivateRuntimeDirectory(Path("plain")); }),
              "Runtime directory is not a private, owned directory.");
}

TEST_F(RuntimeFilesTest, WritesAndReadsPrivateFiles)
{
    const std::string dir = Path("rt");
    CreatePrivateRuntimeDirectory(dir);
    const std::string file = dir + "/record.json";
    WritePrivateRuntimeFile(file, "hello", true);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadBoundedRuntimeFile(file, 5), "hello");
    EXPECT_EQ(MessageOf([&] { ReadBoundedRuntimeFile(file, 4); }), "Unsafe or oversized runtime file.");

    EXPECT_EQ(MessageOf([&] { WritePrivateRuntimeFile(file, "again", true); }), "Cannot write private runtime file.");
    EXPECT_EQ(ReadBoundedRuntimeFile(file, 100), "hello") << "a refused create-new leaves the file alone";

    WritePrivateRuntimeFile(file, "hi", false);
    EXPECT_EQ(ReadBoundedRuntimeFile(file, 100), "hi") << "replacing truncates";

    WritePrivateRuntimeFile(dir + "/empty", "", true);
    EXPECT_EQ(ReadBoundedRuntimeFile(dir + "/empty", 0), "");
}

TEST_F(RuntimeFilesTest, RefusesUnsafeFiles)
{
    const std::string dir = Path("rt");
    CreatePrivateRuntimeDirectory(dir);
    const std::string target = dir + "/target";
    WritePrivateRuntimeFile(target, "secret", true);

    // A link in place of the file is neither read nor written through.
    ASSERT_EQ(::symlink(target.c_str(), (dir + "/link").c_str()), 0);
    EXPECT_EQ(MessageOf([&] { ReadBoundedRuntimeFile(dir + "/link", 100); }), "Unsafe or oversized runtime file.");
    EXPECT_EQ(MessageOf([&] { WritePrivateRuntimeFile(dir + "/link", "x", false); }),
              "Cannot write private runtime file.");
    EXPECT_EQ(ReadBoundedRuntimeFile(target, 100), "secret");

    // A readable-by-others file, a folder, a FIFO and a missing file.
    std::ofstream(dir + "/wide") << "x";
    ASSERT_EQ(::chmod((dir + "/wide").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    for (const char* name : {"wide", "sub", "fifo", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MessageOf([&] { ReadBoundedRuntimeFile(dir + "/" + name, 100); }),
                  "Unsafe or oversized runtime file.");
        EXPECT_FALSE(IsPrivateOwnedPath(dir + "/" + name, false));
    }
    EXPECT_EQ(MessageOf([&] { WritePrivateRuntimeFile(dir + "/fifo", "x", false); }),
              "Cannot write private runtime file.");
    EXPECT_EQ(MessageOf([&] { WritePrivateRuntimeFile(dir + "/nofolder/x", "x", true); }),
              "Cannot write private runtime file.");

    // Another user's file (only root can make one here).
    if (::geteuid() == 0) {
        WritePrivateRuntimeFile(dir + "/foreign", "x", true);
        ASSERT_EQ(::chown((dir + "/foreign").c_str(), 65534, 65534), 0);
        EXPECT_EQ(MessageOf([&] { ReadBoundedRuntimeFile(dir + "/foreign", 100); }),
                  "Unsafe or oversized runtime file.");
        EXPECT_EQ(MessageOf([&] { WritePrivateRuntimeFile(dir + "/foreign", "y", false); }),
                  "Cannot write private runtime file.");
        const std::string foreignDir = Path("foreign-dir");
        ASSERT_EQ(::mkdir(foreignDir.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreignDir.c_str(), 65534, 65534), 0);
        EXPECT_EQ(MessageOf([&] { CreatePrivateRuntimeDirectory(foreignDir); }),
                  "Runtime directory is not a private, owned directory.");
    }

    // A file inside a folder reached through a link is refused too.
    ASSERT_EQ(::symlink(dir.c_str(), Path("dirlink").c_str()), 0);
    EXPECT_EQ(MessageOf([&] { ReadBoundedRuntimeFile(Path("dirlink/target"), 100); }),
              "Unsafe or oversized runtime file.");
}

TEST(RuntimeInstanceId, IsFreshLowercaseHex)
{
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        const std::string id = NewRuntimeInstanceId();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(RuntimeErrorText, FormatsBothKinds)
{
    const std::filesystem::filesystem_error fsError("create_directories", "/x",
                                                    std::error_code(5, std::generic_category()));
    EXPECT_EQ(FormatRuntimeFilesystemError(fsError), "MCP runtime filesystem operation failed (code 5).");
    const std::runtime_error accented("caf\xC3\xA9 ok");
    EXPECT_EQ(FormatRuntimeFilesystemError(accented), "caf?? ok");
}

TEST(RuntimeEnvironment, EmptyAndUnsetAreEmpty)
{
    ::unsetenv("SW_PLUMBING_UNSET");
    ::setenv("SW_PLUMBING_EMPTY", "", 1);
    ::setenv("SW_PLUMBING_SET", "v", 1);
    EXPECT_EQ(GetEnvironmentString("SW_PLUMBING_UNSET"), "");
    EXPECT_EQ(GetEnvironmentString("SW_PLUMBING_EMPTY"), "");
    EXPECT_EQ(GetEnvironmentString("SW_PLUMBING_SET"), "v");
}

// Puts an environment variable back as it was when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    ~SavedVariable()
    {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST(RuntimeBase, FollowsXdgRuntimeDirElseHomeCache)
{
    const SavedVariable runtime("XDG_RUNTIME_DIR");
    const SavedVariable home("HOME");
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(GetRuntimeBaseDirectory(), "/run/user/4242/shapewright");
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(GetRuntimeBaseDirectory(), "/home/someone/.cache/shapewright/runtime");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(GetRuntimeBaseDirectory(), "/home/someone/.cache/shapewright/runtime");
}

}  // namespace

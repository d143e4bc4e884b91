/*
 * Runs the file helpers of swplatform against real files: renaming, exclusive creation, opening,
 * status queries and lock files. Every test gets its own folder, made before it and removed after
 * it, so names such as "file" can repeat. Where a helper returns an error code, EXPECT_FALSE
 * around the call means that it succeeded, while a comparison with std::errc names the failure it
 * must give.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"

namespace fs = std::filesystem;
using namespace swplatform;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/sw-file-io-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next line runs.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

TEST_F(FileIoTest, NoReplaceRenameKeepsAnExistingTarget)
{
    Write("from", "new");
    Write("to", "old");
    // A refused rename must leave both files as they were; the next two checks look at each side.
    EXPECT_EQ(RenameNoReplace(dir_ / "from", dir_ / "to"), std::errc::file_exists);
    EXPECT_EQ(Read("to"), "old");
    EXPECT_TRUE(fs::exists(dir_ / "from"));

    EXPECT_FALSE(RenameNoReplace(dir_ / "from", dir_ / "fresh"));
    EXPECT_EQ(Read("fresh"), "new");
    EXPECT_FALSE(fs::exists(dir_ / "from"));
}

TEST_F(FileIoTest, ExclusiveCreateRefusesDanglingLink)
{
    // The link's target does not exist, so a create that followed the link would succeed and make
    // "nowhere".
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    ScopedFileHandle handle;
    EXPECT_EQ(CreateExclusive(dir_ / "dangling", 0600, handle), std::errc::file_exists);
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(FileIoTest, OpenForReadingRefusesLinksAndDoesNotBlockOnFifo)
{
    Write("file", "x");
    fs::create_symlink(dir_ / "file", dir_ / "link");
    ScopedFileHandle handle;
    EXPECT_EQ(OpenForReading(dir_ / "link", handle), std::errc::too_many_symbolic_link_levels);

    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    ASSERT_FALSE(OpenForReading(dir_ / "fifo", handle));  // would hang without O_NONBLOCK
    FileIdentity identity;
    ASSERT_FALSE(QueryIdentity(handle, identity));
    // Opening succeeded although this is no regular file, so a caller has to ask for the identity
    // before it reads.
    EXPECT_FALSE(identity.regular);
    EXPECT_FALSE(handle.Close());
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_FALSE(handle.Close());  // a second close does nothing
}

TEST_F(FileIoTest, PathStatusAndErrorNames)
{
    Write("file", "x");
    EXPECT_EQ(QueryPathStatus(dir_ / "file", false).type, PathType::Regular);
    EXPECT_EQ(QueryPathStatus(dir_, false).type, PathType::Directory);
    // A missing path is an answer, with its own type and no error; a path below a regular file is
    // an error.
    const PathStatus missing = QueryPathStatus(dir_ / "missing", false);
    EXPECT_EQ(missing.type, PathType::NotFound);
    EXPECT_FALSE(missing.error);
    EXPECT_EQ(QueryPathStatus(dir_ / "file" / "below", false).error, std::errc::not_a_directory);

    EXPECT_EQ(ErrorName(ENOENT), "ENOENT");
    EXPECT_EQ(ErrorName(EACCES), "EACCES");
}

TEST_F(FileIoTest, ReadOnlyMeansNoWriteBitEvenForPrivilegedUsers)
{
    Write("ro", "x");
    Write("rw", "x");
    // Root may write to a 0444 file, so the answer has to come from the mode bits and not from an
    // access test.
    ASSERT_EQ(chmod((dir_ / "ro").c_str(), 0444), 0);
    bool readOnly = false;
    EXPECT_FALSE(IsReadOnlyFile(dir_ / "ro", readOnly));
    EXPECT_TRUE(readOnly);
    // `readOnly` is still true from the call before, so this also shows that it gets reset.
    EXPECT_FALSE(IsReadOnlyFile(dir_ / "rw", readOnly));
    EXPECT_FALSE(readOnly);
}

}  // namespace

#include "platform/FileLock.h"

namespace {

TEST_F(FileIoTest, FileLockIsSeenUntilReleasedAndRefusesLinks)
{
    const fs::path lock = dir_ / "a.lock";
    EXPECT_FALSE(IsFileLockHeld(lock)) << "missing file";
    HeldFileLock first;
    // The second argument decides whether a missing lock file is created.
    EXPECT_EQ(first.Acquire(lock, false), std::errc::no_such_file_or_directory) << "no file to lock yet";
    ASSERT_FALSE(first.Acquire(lock, true));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(IsFileLockHeld(lock));
    struct stat status {};
    ASSERT_EQ(stat(lock.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A second open, even in this process, cannot take it.
    HeldFileLock second;
    // A lock owned by the process, as with plain fcntl locks, would let this second one through.
    EXPECT_EQ(second.Acquire(lock, false), std::errc::resource_unavailable_try_again);
    // Release(false) leaves the file in place, so `second` can take it without creating it;
    // Release(true) removes it.
    first.Release(false);
    EXPECT_FALSE(IsFileLockHeld(lock));
    EXPECT_FALSE(second.Acquire(lock, false));
    second.Release(true);
    EXPECT_FALSE(fs::exists(lock));

    fs::create_symlink(dir_ / "elsewhere", dir_ / "link.lock");
    HeldFileLock viaLink;
    // Creation is asked for, yet the link must be refused without its target appearing.
    EXPECT_TRUE(viaLink.Acquire(dir_ / "link.lock", true));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

}  // namespace

// Unpacking sample packs: many entries at once, each file whole or absent,
// and no writing through a link anywhere on the way to the target folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "common/palette/SamplePack.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// Writes well-formed entries, with the size taken from the data: 6 bytes are stored as 06 00 00
// 00. The end marker is added by its own call.
struct PackBuilder {
    std::string bytes = "QVPK";
    PackBuilder& entry(const std::string& name, const std::string& data)
    {
        bytes.push_back(static_cast<char>(name.size()));
        bytes += name;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((data.size() >> (8 * i)) & 0xFF));
        bytes += data;
        return *this;
    }
    PackBuilder& end()
    {
        bytes.push_back('\0');
        return *this;
    }
};

// Creates just the root directory; each test makes the target folders it needs beneath it.
class PackUnpacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-pack-unpack-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // One fixed path, so each call overwrites the previous pack.
    std::string WritePack(const PackBuilder& pack)
    {
        const std::string path = root_ + "/icons.qvp";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << pack.bytes;
        return path;
    }
    // Gives an empty string when the file is missing.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root_;
};

TEST_F(PackUnpacking, ManyEntriesArriveWholeWithNothingLeftOver)
{
    const std::string out = root_ + "/out";
    fs::create_directory(out);
    std::ofstream(out + "/icon-7.svg") << "old";
    PackBuilder pack;
    for (int i = 0; i < 500; ++i)
        pack.entry("icon-" + std::to_string(i) + ".svg", "<svg id=\"" + std::to_string(i) + "\"/>");
    // A second entry for a name already in the pack: 501 entries, but 500 files.
    pack.entry("icon-3.svg", "second copy wins");
    ASSERT_TRUE(ExtractPackFile(WritePack(pack.end()), out));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(out)) {
        ++files;
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "temporary left: " << e.path();
    }
    // icon-7.svg was there beforehand and is one of the 500 names, so it adds nothing to the
    // count.
    EXPECT_EQ(files, 500u);
    EXPECT_EQ(Read(out + "/icon-7.svg"), "old") << "a file already there stays as it is";
    EXPECT_EQ(Read(out + "/icon-499.svg"), "<svg id=\"499\"/>");
    EXPECT_EQ(Read(out + "/icon-3.svg"), "second copy wins");

    // A failing entry keeps the files before it, in full, and no temporary.
    const std::string failing = root_ + "/failing";
    fs::create_directory(failing);
    // The slash in the second name makes that entry fail after a.svg has been written.
    ASSERT_FALSE(ExtractPackFile(WritePack(PackBuilder().entry("a.svg", "aaa").entry("b/c.svg", "x").end()), failing));
    EXPECT_EQ(Read(failing + "/a.svg"), "aaa");
    // A default-constructed iterator is the end, so the distance is the number of directory
    // entries, hidden ones included.
    EXPECT_EQ(std::distance(fs::directory_iterator(failing), fs::directory_iterator()), 1);
}

// The link may be the target itself or a folder above it. The accepted cases further down need the
// temporary root to be reached without a link as well.
TEST_F(PackUnpacking, RefusesTargetsReachedThroughALink)
{
    fs::create_directories(root_ + "/real/inner");
    fs::create_directory_symlink(root_ + "/real", root_ + "/via");
    const std::string pack = WritePack(PackBuilder().entry("a.svg", "x").end());
    // The last spelling still passes through the link once ".." is resolved, so tidying the path
    // does not get around the check.
    for (const std::string& target : {root_ + "/via/inner", root_ + "/via", root_ + "/via/inner/../inner"}) {
        EXPECT_FALSE(ExtractPackFile(pack, target)) << target;
        EXPECT_FALSE(fs::exists(root_ + "/real/inner/a.svg")) << target;
        EXPECT_FALSE(fs::exists(root_ + "/real/a.svg")) << target;
    }
    // The same folder named without the link is fine, relative names too.
    EXPECT_TRUE(ExtractPackFile(pack, root_ + "/real/inner"));
    EXPECT_TRUE(fs::exists(root_ + "/real/inner/a.svg"));
    // The working directory belongs to the whole process. It is put back before TearDown deletes
    // root_, and the checks in between are EXPECT, not ASSERT, so a failed one still reaches that
    // line.
    const fs::path saved = fs::current_path();
    fs::current_path(root_);
    EXPECT_TRUE(ExtractPackFile(pack, "real"));
    EXPECT_FALSE(ExtractPackFile(pack, "via/inner"));
    fs::current_path(saved);
    // The earlier unpacking went into real/inner, so this file can only come from the call with
    // the relative name.
    EXPECT_TRUE(fs::exists(root_ + "/real/a.svg"));
}

}  // namespace

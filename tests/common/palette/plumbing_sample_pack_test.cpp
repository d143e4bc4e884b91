/*
 * Builds sample packs in memory, writes them to a temporary folder and checks what ExtractPackFile
 * leaves in the target folder. A pack is four magic bytes, then entries of a one-byte name length,
 * the name, a four-byte little-endian size and the data, closed by a zero length byte. Pack can
 * also produce broken packs, since sizes and raw bytes can be appended on their own. The fixture
 * keeps the pack outside the target folder, so a listing of the target shows just what was put or
 * left there. One long test replays a fixed pseudo-random series of installs, starts and edits
 * against a model of the expected files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/palette/SamplePack.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// An aggregate on purpose of the tests: Pack{"QVPk"} replaces the magic and Pack{bytes} wraps a
// ready-made pack. Adding a constructor would break both forms.
struct Pack {
    std::string bytes = "QVPK";
    // The length goes into one byte, so a name may have at most 255 bytes; a longer one would be
    // stored with a wrapped length.
    Pack& entry(const std::string& name, const std::string& data)
    {
        bytes.push_back(static_cast<char>(name.size()));
        bytes += name;
        return size(static_cast<std::uint32_t>(data.size())).raw(data);
    }
    // Low byte first: 100 becomes 64 00 00 00 in hex. Kept apart from entry so that a test can
    // claim a size that does not match the data.
    Pack& size(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Pack& raw(const std::string& data)
    {
        bytes += data;
        return *this;
    }
    // A name length of zero marks the end. The string is built by count because a plain literal
    // would stop at the zero byte.
    Pack& end() { return raw(std::string(1, '\0')); }
};

class SamplePacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-packs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        out_ = root_ + "/out";
        fs::create_directory(out_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The path is the same on every call, so a new pack replaces the one before it.
    std::string WritePack(const Pack& pack)
    {
        const std::string path = root_ + "/icons.qvp";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << pack.bytes;
        return path;
    }
    // Sorted because directory order is unspecified. Names with a leading dot are listed too, so a
    // forgotten temporary file would show up in the comparisons.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root_;
    std::string out_;
};

TEST_F(SamplePacks, ExtractsEntries)
{
    std::ofstream(out_ + "/b.svg") << "edited";
    // 251 + 4 = 255 bytes, the most the length byte can express and the usual Linux limit for a
    // file name. A temporary name made by lengthening this one would not fit.
    const std::string longName = std::string(251, 'n') + ".svg";
    const std::string pack = WritePack(Pack()
                                           .entry("a.svg", "<svg/>")
                                           .entry("b.svg", "<svg id='b'/>")
                                           .entry(longName, "x")
                                           .end()
                                           .raw("ignored after the end"));
    std::vector<std::string> kept;
    ASSERT_TRUE(ExtractPackFile(pack, out_, &kept));
    EXPECT_EQ(Written(), (std::vector<std::string>{"a.svg", "b.svg", longName}));
    EXPECT_EQ(Read(out_ + "/a.svg"), "<svg/>");
    EXPECT_EQ(Read(out_ + "/b.svg"), "edited") << "an existing file is never replaced";
    EXPECT_EQ(kept, std::vector<std::string>{"b.svg"});
    EXPECT_TRUE(fs::exists(pack)) << "the pack stays";

    // Magic and end marker alone count as success. The list of kept files is optional and left out
    // here.
    ASSERT_TRUE(ExtractPackFile(WritePack(Pack().end()), out_)) << "an empty pack";
}

TEST_F(SamplePacks, FailuresKeepEarlierFilesAndWriteNoPartialOne)
{
    // Each row gives a pack and the files that must remain after the failure. In the raw entries
    // the literal is split after \x05 because the b that follows is a hex digit and would be read
    // as part of the escape. The 6 bytes are the length and "b.svg"; the 7 add the first of four
    // size bytes.
    const struct {
        const char* name;
        Pack pack;
        std::vector<std::string> written;
    } cases[] = {
        {"wrong magic", Pack{"QVPk"}.entry("a.svg", "x").end(), {}},
        {"short magic", Pack{"QVP"}, {}},
        {"no end marker", Pack().entry("a.svg", "x").entry("b.svg", "y"), {"a.svg", "b.svg"}},
        {"size zero", Pack().entry("a.svg", "x").entry("b.svg", "").end(), {"a.svg"}},
        {"truncated data",
         Pack()
             .entry("a.svg", "x")
             .raw(std::string("\x05"
                              "b.svg",
                              6))
             .size(100)
             .raw("short"),
         {"a.svg"}},
        {"truncated size",
         Pack()
             .entry("a.svg", "x")
             .raw(std::string("\x05"
                              "b.svg\x01",
                              7)),
         {"a.svg"}},
        {"truncated name",
         Pack().raw(std::string("\x09"
                                "ab",
                                3)),
         {}},
        {"oversized entry",
         Pack()
             .entry("a.svg", "x")
             .raw(std::string("\x05"
                              "b.svg",
                              6))
             .size(kMaxPackEntryBytes + 1),
         {"a.svg"}},
        {"size beyond pack",
         Pack()
             .raw(std::string("\x05"
                              "b.svg",
                              6))
             .size(0xFFFFFFFF)
             .raw("tiny"),
         {}},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty folder, or files from the previous case would be listed
        // as written.
        fs::remove_all(out_);
        fs::create_directory(out_);
        EXPECT_FALSE(ExtractPackFile(WritePack(c.pack), out_)) << c.name;
        EXPECT_EQ(Written(), c.written) << c.name;
    }
    EXPECT_FALSE(ExtractPackFile(root_ + "/missing.qvp", out_));
    // The target folder has to exist beforehand, even for a pack with no entries.
    EXPECT_FALSE(ExtractPackFile(WritePack(Pack().end()), root_ + "/no-such-folder"));
}

TEST_F(SamplePacks, RefusesNamesThatLeaveTheFolder)
{
    // Backslash and colon are refused although Linux allows them in file names. The last name is
    // given its length, 8, since otherwise the string would end at the embedded zero.
    for (const std::string& name : std::vector<std::string>{"../a.svg", "sub/a.svg", "/etc/x", "back\\slash.svg",
                                                            "c:a.svg", ".", "..", std::string("nul\0.svg", 8)}) {
        fs::remove_all(out_);
        fs::create_directory(out_);
        // The good entry in front shows that the refusal comes at the bad entry and leaves earlier
        // files in place.
        EXPECT_FALSE(ExtractPackFile(WritePack(Pack().entry("first.svg", "1").entry(name, "evil").end()), out_))
            << name;
        EXPECT_EQ(Written(), std::vector<std::string>{"first.svg"}) << name;
    }
    // This is where "../a.svg" would have landed, one level above the target.
    EXPECT_FALSE(fs::exists(root_ + "/a.svg"));
}

// A link is refused in three places: at an entry's name, as the target folder and as the pack
// itself.
TEST_F(SamplePacks, RefusesSymbolicLinks)
{
    const std::string outside = root_ + "/outside.svg";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, out_ + "/a.svg");
    EXPECT_FALSE(ExtractPackFile(WritePack(Pack().entry("a.svg", "evil").end()), out_));
    EXPECT_EQ(Read(outside), "keep");

    fs::create_directory_symlink(out_, root_ + "/linked-out");
    EXPECT_FALSE(ExtractPackFile(WritePack(Pack().entry("b.svg", "x").end()), root_ + "/linked-out"));
    // Looks in the real folder, where a write through the link would have ended up.
    EXPECT_FALSE(fs::exists(out_ + "/b.svg"));

    const std::string pack = WritePack(Pack().entry("c.svg", "x").end());
    fs::create_symlink(pack, root_ + "/link.qvp");
    EXPECT_FALSE(ExtractPackFile(root_ + "/link.qvp", out_));
}

// The packs as repeated installations and starts meet them: each
// installation leaves the pack again (with what that release ships), each
// start unpacks whatever pack is there, and between them the person edits,
// deletes and restores icons. An installation may be cut off while it copies
// the pack. Whatever the order, a file the person wrote is never rewritten,
// and a name with no file gets the bytes of the pack that is unpacked.
TEST_F(SamplePacks, EditedIconsSurviveRepeatedInstallsAndStarts)
{
    const std::vector<std::string> names = {"cloud.svg", "sun.svg", "rain.svg", "snow.svg"};
    std::string pack;  // the pack an installation left, "" when none is there
    // Stays complete even when the pack is cut off: a file that does get extracted has to be
    // whole, so its full bytes are the right expectation.
    std::map<std::string, std::string> shipped;  // what that pack holds
    std::map<std::string, std::string> expected;  // name -> bytes; absent: no file
    // A fixed seed makes every run take the same steps, so a step number in a failure message can
    // be reproduced.
    unsigned seed = 161;
    // A linear congruential generator; unsigned overflow wraps by definition. The higher bits are
    // used because the low ones repeat after short periods. n must not be zero.
    auto random = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 400; ++step) {
        // Value 5 does nothing, and neither do 2, 3 and 4 when there is no pack or no such file.
        const unsigned what = random(6);
        const std::string name = names[random(names.size())];
        if (what == 0 || what == 1) {
            // An installation, perhaps cut off while it copies the pack.
            Pack next;
            for (const std::string& n : names) {
                // One of three release numbers goes into the bytes, so an icon rewritten by a
                // later pack can usually be told from the earlier one.
                shipped[n] = "<svg id='" + n + "' data-release='" + std::to_string(random(3)) + "'/>";
                next.entry(n, shipped[n]);
            }
            next.end();
            pack = next.bytes;
            // The new length is between 0 and one less than the full size, so at least the end
            // marker is lost. At length 0 the pack counts as not there.
            if (what == 1)
                pack.resize(random(pack.size()));
        } else if (what == 2 && !pack.empty()) {
            // A start: whatever was written went only where nothing was.
            std::vector<std::string> absent;
            // Has to be worked out before unpacking, while the model still describes the folder as
            // it was.
            for (const std::string& n : names)
                if (!expected.count(n))
                    absent.push_back(n);
            std::vector<std::string> kept;
            const bool unpacked = ExtractPackFile(WritePack(Pack{pack}), out_, &kept);
            // A name that had no file may now have one, which the model takes over from the pack;
            // its bytes are compared at the end of the step. It may still be missing only if
            // unpacking failed.
            for (const std::string& n : absent) {
                if (fs::exists(out_ + "/" + n))
                    expected[n] = shipped[n];
                else
                    EXPECT_FALSE(unpacked) << n << " step " << step;
            }
            // A whole pack is unpacked, and then gone.
            if (unpacked)
                pack.clear();
            // Only a file that was there can have been kept.
            for (const std::string& n : kept)
                EXPECT_EQ(std::find(absent.begin(), absent.end(), n), absent.end()) << n << " step " << step;
        } else if (what == 3 && expected.count(name)) {
            // The step number makes each edit unique, so a return to older content would be
            // noticed.
            const std::string mine = "<svg id='mine-" + std::to_string(step) + "'/>";
            std::ofstream(out_ + "/" + name, std::ios::binary | std::ios::trunc) << mine;
            expected[name] = mine;
        } else if (what == 4 && expected.count(name)) {
            fs::remove(out_ + "/" + name);
            expected.erase(name);
        }
        // The whole model is compared after every step, including names this step did not touch.
        for (const std::string& n : names) {
            const auto found = expected.find(n);
            if (found == expected.end())
                EXPECT_FALSE(fs::exists(out_ + "/" + n)) << n << " step " << step;
            else
                EXPECT_EQ(Read(out_ + "/" + n), found->second) << n << " step " << step;
        }
        // Stops at the first step that fails, because later steps would build on a folder that no
        // longer matches the model.
        if (HasFailure())
            return;
    }
    // Only the pack's own entries are there: no temporary file stays.
    for (const std::string& n : Written())
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST_F(SamplePacks, LaterEntryOfTheSameNameWinsWhereNothingWas)
{
    // The rule that existing files are kept applies to files from before the call: "1", written by
    // this same pack, gives way to "3".
    ASSERT_TRUE(ExtractPackFile(WritePack(Pack().entry("a.svg", "1").entry("b.svg", "2").entry("a.svg", "3").end()),
                                out_));
    EXPECT_EQ(Written(), (std::vector<std::string>{"a.svg", "b.svg"}));
    EXPECT_EQ(Read(out_ + "/a.svg"), "3");
}

// A folder in the way is a failure, unlike a regular file, which is kept and reported.
TEST_F(SamplePacks, RefusesAFolderAtAnEntrysName)
{
    fs::create_directory(out_ + "/a.svg");
    EXPECT_FALSE(ExtractPackFile(WritePack(Pack().entry("a.svg", "x").end()), out_));
    EXPECT_TRUE(fs::is_directory(out_ + "/a.svg"));
}

}  // namespace

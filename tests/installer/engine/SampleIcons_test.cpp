/*
 * Checks where sample icons are looked for and which icons of a pack are left out because the
 * person has changed them. FilterSamplePack edits the pack in place, comparing the files under the
 * given roots with the pack's own contents and with digests recorded earlier. A pack it cannot
 * read must stay as it was.
 */
#include "installer/engine/SampleIcons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/text/Sha256.h"

namespace {

namespace fs = std::filesystem;

// Builds a pack: the magic, then for each icon one byte of name length, the name, four bytes of
// size with the lowest first, and the contents. The length byte limits a name to 255 bytes.
std::string Pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string pack = "QVPK";
    for (const auto& [name, bytes] : entries) {
        pack += static_cast<char>(name.size());
        pack += name;
        const auto size = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) pack += static_cast<char>((size >> (8 * i)) & 0xff);
        pack += bytes;
    }
    // A zero where the next name length would stand ends the list.
    return pack + '\0';
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written out and closed when this statement ends.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SampleIcons, PackFolderAndRoots) {
    EXPECT_EQ(swinstall::SamplePackFolderName("Sample-Weather.qvp"), "Quorvel Sample Weather");
    const fs::path home = fs::temp_directory_path() / ("sw-sample-roots-" + std::to_string(::getpid()));
    Write(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    const std::vector<std::string> roots = swinstall::SampleIconRoots(home.string(), (home / ".config").string());
    fs::remove_all(home);
    // The order matters: the documents folder named in user-dirs.dirs first, then the plain
    // Documents folder, then the home folder. The roots are listed even though none of these
    // folders was created.
    const std::vector<std::string> expected = {(home / "Papers/Shapewright Icons").string(),
                                               (home / "Documents/Shapewright Icons").string(),
                                               (home / "Shapewright Icons").string()};
    EXPECT_EQ(roots, expected);
}

// An icon already unpacked stays out of the new pack unless it still holds
// what was shipped, now or by an earlier installation.
TEST(SampleIcons, OnlyIconsStillAsShippedAreWrittenAgain) {
    const std::string shipped = "<svg>new</svg>";
    const std::string older = "<svg>old</svg>";
    struct Case {
        const char* what;
        bool present;
        std::string held;
        // Whether the earlier installation's digest for this icon is passed in. It decides the two
        // rows holding the older icon: with the record it is replaced, without it the icon counts
        // as the person's own and is kept.
        bool recordedOlder;
        bool kept;
    };
    const Case cases[] = {
        {"not unpacked yet", false, "", false, false},
        {"as shipped now", true, shipped, false, false},
        {"as an earlier installation shipped it", true, older, true, false},
        {"edited, no record", true, "<svg>mine</svg>", false, true},
        {"edited after an earlier installation", true, "<svg>mine</svg>", true, true},
        {"an older shipped icon without a record", true, older, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::temp_directory_path() / ("sw-sample-filter-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // The folder name is the one made from Sample-Set.qvp; the filter finds the icon only if
        // it arrives at the same path.
        const std::string icon = (root / "Quorvel Sample Set" / "a.svg").string();
        if (c.present) Write(icon, c.held);
        std::map<std::string, std::string> before;
        if (c.recordedOlder) before[icon] = sw::Sha256Hex(older);
        std::string pack = Pack({{"a.svg", shipped}, {"b.svg", "<svg>b</svg>"}});
        const swinstall::SampleFilterResult result =
            swinstall::FilterSamplePack(pack, "Sample-Set.qvp", {root.string()}, before);
        fs::remove_all(root);
        EXPECT_EQ(result.kept, c.kept ? std::vector<std::string>{icon} : std::vector<std::string>{});
        EXPECT_EQ(pack, c.kept ? Pack({{"b.svg", "<svg>b</svg>"}}) : Pack({{"a.svg", shipped}, {"b.svg", "<svg>b</svg>"}}));
        // Both icons are listed as shipped, even when a.svg was taken out of the pack. The digest
        // is that of the shipped bytes, not of the edited file on disk.
        ASSERT_EQ(result.shipped.size(), 2u);
        EXPECT_EQ(result.shipped[0].path, icon);
        EXPECT_EQ(result.shipped[0].sha256, sw::Sha256Hex(shipped));
    }
}

TEST(SampleIcons, DamagedPackIsLeftWhole) {
    // The literal is split after \x05 because the a that follows is a hexadecimal digit and would
    // join the escape. The length 14 covers magic, name length, name and size (4 + 1 + 5 + 4), so
    // nine bytes are announced and none follow.
    for (const std::string& damaged : {std::string("QVPX"), std::string("QVPK\x05" "a.svg\x09\0\0\0<svg", 14)}) {
        std::string pack = damaged;
        const auto result = swinstall::FilterSamplePack(pack, "Sample-Set.qvp", {"/nonexistent"}, {});
        EXPECT_EQ(pack, damaged);
        EXPECT_TRUE(result.kept.empty());
    }
}

}  // namespace

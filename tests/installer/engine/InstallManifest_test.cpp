/*
 * Checks that the installer's record survives the trip to JSON and back, even where paths and file
 * contents are not valid UTF-8. Single byte strings go through RecordText and FromRecordText
 * first; then a whole InstallManifest goes through ManifestToJson and ManifestFromJson and must
 * come back with the same bytes. The last test does the same for the lines of a desktop list edit,
 * and reads an older form of the record from which LinesOfEdit has to work the lines out.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "installer/engine/InstallManifest.h"

namespace {

// Any bytes go into the record's text and come back the same; the text is
// always JSON-safe UTF-8; two different byte strings never share a text.
TEST(InstallManifest, RecordTextNamesEveryByteStringAlone) {
    // Several entries are easy to confuse: a lone \xe9 and the pair \xc3\xa9 are the same letter
    // in Latin-1 and in UTF-8, and \xef\xbf\xbd is the replacement character a lossy conversion
    // would put in place of \xe9. Names starting with "bytes:" already look like the escaped form.
    // The explicit length 10 keeps the part after the nul; without it the string would end at
    // "nul".
    std::vector<std::string> cases = {"",
                                      "/home/a/Zuhause-\xe9",
                                      "/home/a/Zuhause-\xc3\xa9",
                                      "/home/a/\xef\xbf\xbd",
                                      "bytes:",
                                      "bytes:%41",
                                      "/odd $'%#;\\ name",
                                      std::string("nul\0inside", 10),
                                      "\xff\xfe",
                                      "/\xe5\xae\xb6 \xe3\x83\x9b\xe3\x83\xbc\xe3\x83\xa0"};
    // The fixed seed gives the same strings in each run, so a failure can be repeated.
    std::mt19937 random(175);
    for (int n = 0; n < 2000; ++n) {
        std::string bytes(random() % 24, '\0');
        for (char& c : bytes) {
            // Mostly the bytes names are made of, with stray ones among them.
            const unsigned pick = random() % 8;
            // One byte in eight is arbitrary and one in eight is a percent sign, the character the
            // escaped form uses; the other six are lower-case letters.
            c = static_cast<char>(pick == 0 ? random() % 256 : pick == 1 ? '%' : 'a' + random() % 26);
        }
        // Puts the escape prefix on n = 0, 7, 14 and so on, so that names which only look escaped
        // are tried in number too.
        if (n % 7 == 0) bytes = "bytes:" + bytes;
        cases.push_back(bytes);
    }
    std::map<std::string, std::string> seen;
    for (const std::string& bytes : cases) {
        const std::string text = swinstall::RecordText(bytes);
        std::string back;
        ASSERT_TRUE(swinstall::FromRecordText(text, back)) << text;
        EXPECT_EQ(back, bytes) << text;
        // With its default settings dump() throws on a string that is not valid UTF-8, so this is
        // the check that the text can go into JSON.
        EXPECT_NO_THROW((void)nlohmann::json(text).dump()) << text;
        // emplace leaves an entry that is already there. The generator can draw the same bytes
        // twice, the empty string for one, so a text seen before is wrong only when it stands for
        // other bytes.
        const auto [at, inserted] = seen.emplace(text, bytes);
        EXPECT_TRUE(inserted || at->second == bytes) << "two names share " << text;
    }
    // UTF-8 names that do not look escaped stay readable as they are.
    EXPECT_EQ(swinstall::RecordText("/home/J\xc3\xbcrgen"), "/home/J\xc3\xbcrgen");
    std::string ignored;
    // G is no hexadecimal digit, and the next text has one digit after the percent sign where two
    // are needed; both must be refused, not read as plain names.
    EXPECT_FALSE(swinstall::FromRecordText("bytes:%G1", ignored));
    EXPECT_FALSE(swinstall::FromRecordText("bytes:%4", ignored));
}

// A record naming folders that are not UTF-8 and the person's files kept
// aside is written without failing and read back whole.
TEST(InstallManifest, RecordWithNamesThatAreNotUtf8ReadsBackWhole) {
    swinstall::InstallManifest record;
    record.installDir = "/home/Zuhause-\xe9/.local/opt/Quorvel/Shapewright";
    record.dataDir = "/home/Zuhause-\xe9/.local/share/Shapewright";
    record.files.push_back({record.installDir + "/Shapewright", "ab", swinstall::PayloadKind::Main});
    record.entries = {"/home/Zuhause-\xe9/.local/bin/Shapewright"};
    record.folders = {"/home/Zuhause-\xe9/.local/opt"};
    record.edits.push_back({"/home/Zuhause-\xe9/.config/mimeapps.list", "text \xff\n", "cd"});
    record.entryStates.push_back({record.entries[0], "link:00"});
    // The length 4 carries the nul and the \xff into the record; kept contents are raw bytes, not
    // text.
    swinstall::PriorState file{"/home/x/.local/bin/ShapewrightCli", swinstall::PriorState::Kind::File,
                               std::string("#!\0\xff", 4), 0755};
    swinstall::PriorState link{"/home/x/.local/bin/Shapewright", swinstall::PriorState::Kind::Link,
                               "../../mybuild/\xe9", 0};
    record.keptAside = {file, link};

    std::string text;
    ASSERT_NO_THROW(text = swinstall::ManifestToJson(record));
    swinstall::InstallManifest read;
    std::string error;
    ASSERT_TRUE(swinstall::ManifestFromJson(text, read, error)) << error;
    EXPECT_EQ(read.installDir, record.installDir);
    EXPECT_EQ(read.dataDir, record.dataDir);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // lists.
    ASSERT_EQ(read.files.size(), 1u);
    EXPECT_EQ(read.files[0].path, record.files[0].path);
    EXPECT_EQ(read.entries, record.entries);
    EXPECT_EQ(read.folders, record.folders);
    ASSERT_EQ(read.edits.size(), 1u);
    EXPECT_EQ(read.edits[0].before, record.edits[0].before);
    ASSERT_EQ(read.entryStates.size(), 1u);
    EXPECT_EQ(read.entryStates[0].digest, "link:00");
    ASSERT_EQ(read.keptAside.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.keptAside[i].path, record.keptAside[i].path);
        EXPECT_EQ(read.keptAside[i].kind, record.keptAside[i].kind);
        EXPECT_EQ(read.keptAside[i].bytes, record.keptAside[i].bytes);
        EXPECT_EQ(read.keptAside[i].mode, record.keptAside[i].mode);
    }
}

// An edit of the desktop's list keeps each line it wrote with the line it
// replaced, the list's mode and link; a record written before it kept them
// still reads, its line found again from the text before.
TEST(InstallManifest, ListEditsKeepTheirLinesAndOlderRecordsStillRead) {
    swinstall::InstallManifest record;
    record.installDir = "/home/a/.local/opt/Quorvel/Shapewright";
    record.dataDir = "/home/a/.local/share/Shapewright";
    swinstall::UserFileEdit edit{"/home/a/.config/mimeapps.list",
                                 "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\n", "ab"};
    sw::DesktopListLine line;
    // Called for what it puts into line, the line written and the one it replaced; the changed
    // list it returns is not needed here.
    sw::WithDesktopListValue(edit.before, sw::kDefaultApplicationsGroup, "x-scheme-handler/shapewright",
                             "shapewright.desktop", line);
    edit.lines = {line};
    edit.hasMode = true;
    // An octal mode, read-only for everyone. hasMode says separately that a mode was recorded, so
    // a record without one can be told apart.
    edit.mode = 0444;
    edit.linkTarget = "../dotfiles/mimeapps.list";
    record.edits = {edit};
    swinstall::InstallManifest read;
    std::string error;
    ASSERT_TRUE(swinstall::ManifestFromJson(swinstall::ManifestToJson(record), read, error)) << error;
    ASSERT_EQ(read.edits.size(), 1u);
    ASSERT_EQ(read.edits[0].lines.size(), 1u);
    EXPECT_EQ(read.edits[0].lines[0].written, "x-scheme-handler/shapewright=shapewright.desktop");
    EXPECT_TRUE(read.edits[0].lines[0].replacedPresent);
    EXPECT_EQ(read.edits[0].lines[0].replaced, "x-scheme-handler/shapewright=mybuild.desktop");
    EXPECT_TRUE(read.edits[0].hasMode);
    EXPECT_EQ(read.edits[0].mode, 0444u);
    EXPECT_EQ(read.edits[0].linkTarget, "../dotfiles/mimeapps.list");

    // The edit here has just a path, the text before and the digest after; lines, mode and link
    // target are missing, as are the record's entryStates and keptAside. Reading must accept that
    // and leave the edit's fields at their empty defaults.
    const std::string older =
        "{\"version\": 1, \"installDir\": \"/o\", \"dataDir\": \"/d\", \"files\": [], \"entries\": [], "
        "\"folders\": [], \"edits\": [{\"path\": \"/home/a/.config/mimeapps.list\", \"before\": "
        "\"[Default Applications]\\nx-scheme-handler/shapewright=mybuild.desktop\\n\", \"afterSha256\": \"cd\"}]}";
    swinstall::InstallManifest old;
    ASSERT_TRUE(swinstall::ManifestFromJson(older, old, error)) << error;
    ASSERT_EQ(old.edits.size(), 1u);
    EXPECT_TRUE(old.edits[0].lines.empty());
    EXPECT_FALSE(old.edits[0].hasMode);
    EXPECT_TRUE(old.edits[0].linkTarget.empty());
    // The list before named mybuild.desktop for the scheme, so that one line must be found as the
    // replaced one although the record holds no lines.
    const std::vector<sw::DesktopListLine> found = swinstall::LinesOfEdit(old.edits[0]);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].replaced, "x-scheme-handler/shapewright=mybuild.desktop")
        << "the person's line comes back, not deleted";
}

}  // namespace

/*
 * Runs the installer's copy step on small payloads and checks what is on disk afterwards, then
 * feeds good and damaged zip archives to the payload reader. A copy is given the digests of an
 * earlier run, Extract writes the files, and then either Commit keeps the result or RollBack takes
 * it back. An interaction callback or a journal has to be set before Extract. The archive tests
 * build their zips in memory and expect a refused archive to give an error and no files at all.
 */
#include "installer/engine/InstallCopy.h"
#include "installer/engine/InstallJournal.h"
#include "installer/engine/PayloadArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include "common/text/Sha256.h"

namespace {

namespace fs = std::filesystem;
using swinstall::CopyAnswer;
using swinstall::ExtractionCode;
using swinstall::InstallCopy;
using swinstall::PayloadFile;
using swinstall::PayloadKind;

class InstallCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built from the seed and the test's name, so a repeated run can meet its own leftovers;
        // they are removed before the folder is made.
        m_root = fs::temp_directory_path() /
                 ("sw-install-copy-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Only joins the path and creates nothing, so a test can hand Extract a destination that does
    // not exist yet.
    std::string Folder(const char* name) const { return (m_root / name).string(); }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file is there.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // An output stream makes no folders, so the parents have to come first.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_root;
};

// Each entry holds name, bytes, mode and modification time. The times differ by one second so that
// a mix-up between files would show. Tests rely on the order: the editor is entry 0 and the file
// in a subfolder is entry 2.
std::vector<PayloadFile> MainFiles() {
    return {{"Shapewright", "editor", 0755, 1700000000},
            {"ShapewrightCli", "cli", 0755, 1700000001},
            {"fr/shapewright.mo", "mo", 0644, 1700000002}};
}

TEST_F(InstallCopyTest, WritesFilesWithModeTimeAndDigest) {
    // The empty map means that no earlier run recorded any files.
    InstallCopy copy({});
    const std::string opt = Folder("opt/sw");
    ASSERT_EQ(copy.Extract(MainFiles(), opt, PayloadKind::Main, {"Shapewright", "ShapewrightCli"}),
              ExtractionCode::Done);
    copy.Commit();
    EXPECT_EQ(Read(opt + "/fr/shapewright.mo"), "mo");
    // The full mask also covers the set-id and sticky bits, so the mode has to be exactly 0755.
    EXPECT_EQ(fs::status(opt + "/Shapewright").permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
    const auto time = fs::last_write_time(opt + "/ShapewrightCli");
    // The file clock may count from another epoch than Unix time, so the value is converted to the
    // system clock and cut to whole seconds before it is compared.
    EXPECT_EQ(std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(time))
                  .time_since_epoch()
                  .count(),
              1700000001);
    ASSERT_EQ(copy.Written().size(), 3u);
    EXPECT_EQ(copy.Written()[0].sha256, sw::Sha256Hex("editor"));
    // Outer folders come first, and parents of the destination count too: opt was missing, so it
    // is listed before opt/sw. The test root existed and is not listed.
    EXPECT_EQ(copy.CreatedFolders(), (std::vector<std::string>{Folder("opt"), opt, opt + "/fr"}));
}

// A DATA file is replaced only while it still holds what the last run wrote.
TEST_F(InstallCopyTest, DataFileTheUserChangedStays) {
    const std::string data = Folder("data");
    Write(data + "/same.qvpal", "old");
    Write(data + "/changed.qvpal", "mine");
    Write(data + "/unrecorded.qvpal", "theirs");
    // Keyed by full path, with the digest of what the earlier run wrote. The first file still
    // matches its digest, the second holds "mine" where "old" was recorded, and the third has no
    // record, so only the first may be replaced.
    std::map<std::string, std::string> previous{{data + "/same.qvpal", sw::Sha256Hex("old")},
                                                {data + "/changed.qvpal", sw::Sha256Hex("old")}};
    InstallCopy copy(previous);
    const std::vector<PayloadFile> files{{"same.qvpal", "new", 0644, 1},
                                         {"changed.qvpal", "new", 0644, 1},
                                         {"unrecorded.qvpal", "new", 0644, 1}};
    // Keeping a user's file is no failure: the result is still Done, and the kept paths are
    // reported through Kept.
    ASSERT_EQ(copy.Extract(files, data, PayloadKind::Data), ExtractionCode::Done);
    copy.Commit();
    EXPECT_EQ(Read(data + "/same.qvpal"), "new");
    EXPECT_EQ(Read(data + "/changed.qvpal"), "mine");
    EXPECT_EQ(Read(data + "/unrecorded.qvpal"), "theirs");
    EXPECT_EQ(copy.Kept(), (std::vector<std::string>{data + "/changed.qvpal", data + "/unrecorded.qvpal"}));
    // After Commit nothing may be left beside the replaced file under this suffix.
    EXPECT_FALSE(fs::exists(data + "/same.qvpal.install-old"));
}

// A folder where the editor goes, with nobody to ask: the copy stops there
// (code 4), and the roll-back deletes only this run's files and restores
// replaced ones.
TEST_F(InstallCopyTest, FailedRunRestoresReplacedAndKeepsOlderFiles) {
    const std::string opt = Folder("opt");
    Write(opt + "/ShapewrightCli", "old cli");
    Write(opt + "/older-file", "from before");
    // A folder that already has the editor's name, so the file cannot be put in its place.
    fs::create_directories(opt + "/Shapewright");
    InstallCopy copy({});
    EXPECT_EQ(copy.Extract(MainFiles(), opt, PayloadKind::Main, {"Shapewright", "ShapewrightCli"}),
              ExtractionCode::Aborted);
    // Stops the test on an empty list, because the next line reads its first element.
    ASSERT_FALSE(copy.Failures().empty());
    // Searching backwards from position 0 matches only at the start, so this asks whether the
    // message begins with the full path and a colon.
    EXPECT_EQ(copy.Failures()[0].rfind(opt + "/Shapewright: ", 0), 0u) << copy.Failures()[0];
    copy.RollBack();
    EXPECT_EQ(Read(opt + "/ShapewrightCli"), "old cli");
    EXPECT_EQ(Read(opt + "/older-file"), "from before");
    EXPECT_FALSE(fs::exists(opt + "/fr"));
    // The folder in the way was there before the run, so the roll-back must not take it.
    EXPECT_TRUE(fs::is_directory(opt + "/Shapewright"));
    EXPECT_FALSE(fs::exists(opt + "/ShapewrightCli.install-old"));
}

TEST_F(InstallCopyTest, InteractionAnswers) {
    const std::string opt = Folder("opt");
    // A folder where the .mo file belongs makes that one file fail in each case; the other two can
    // be written.
    fs::create_directories(opt + "/fr/shapewright.mo");
    // Answers are used in order, one for each question. A retry meets the same folder and asks
    // again, so two retries and one IgnoreAll make three questions.
    struct {
        std::vector<CopyAnswer> answers;
        ExtractionCode code;
        std::size_t asked;
    } cases[] = {
        {{CopyAnswer::Abort}, ExtractionCode::Aborted, 1},
        {{CopyAnswer::Ignore}, ExtractionCode::Done, 1},
        {{CopyAnswer::Retry, CopyAnswer::Retry, CopyAnswer::IgnoreAll}, ExtractionCode::Done, 3},
    };
    for (const auto& c : cases) {
        InstallCopy copy({});
        std::size_t asked = 0;
        copy.SetInteraction([&](const std::string& path, const swinstall::InstallerNote&) {
            EXPECT_EQ(path, opt + "/fr/shapewright.mo");
            // The counter is also the index into the answers, so a case has to list an answer for
            // every question it leads to.
            return c.answers[asked++];
        });
        EXPECT_EQ(copy.Extract(MainFiles(), opt, PayloadKind::Main), c.code);
        EXPECT_EQ(asked, c.asked);
        // Nothing was committed, so even a copy that ended as Done can be taken back. This also
        // gives the next case the same starting tree.
        copy.RollBack();
        EXPECT_FALSE(fs::exists(opt + "/Shapewright"));
    }
}

// The journal names each folder and file before it is made, so that what a
// killed run had begun is known; a line cut short by the kill is passed over.
TEST_F(InstallCopyTest, JournalNamesFoldersAndFilesBeforeTheyAreMade) {
    const std::string opt = Folder("opt");
    const std::string journalPath = Folder("journal");
    {
        swinstall::InstallJournal journal;
        swinstall::InstallerNote error;
        ASSERT_TRUE(journal.Open(journalPath, error)) << swinstall::EnglishNote(error);
        // Noted before the copy starts, while opt is still missing; it comes back in the record's
        // own list of absent paths.
        journal.Absent(opt);
        InstallCopy copy({});
        copy.SetJournal(&journal);
        EXPECT_EQ(copy.Extract(MainFiles(), opt, PayloadKind::Main), ExtractionCode::Done);
        copy.Commit();
    }
    // Has no closing quote, bracket or line end, like a write that was broken off. Reading must
    // still succeed and give the three whole file entries.
    std::ofstream(journalPath, std::ios::binary | std::ios::app) << "[\"file\",\"main\",\"ab";
    swinstall::InstallJournalRecord record;
    ASSERT_TRUE(swinstall::ReadInstallJournal(journalPath, record));
    EXPECT_EQ(record.absent, std::vector<std::string>{opt});
    EXPECT_EQ(record.folders, (std::vector<std::string>{opt, opt + "/fr"}));
    ASSERT_EQ(record.files.size(), 3u);
    EXPECT_EQ(record.files[2].path, opt + "/fr/shapewright.mo");
    EXPECT_EQ(record.files[2].sha256, sw::Sha256Hex("mo"));
    EXPECT_EQ(record.files[2].kind, PayloadKind::Main);
    for (const auto& file : record.files) {
        EXPECT_FALSE(fs::exists(file.path + swinstall::kInstallNewSuffix)) << "no temporary stays: " << file.path;
    }
    // A journal that does not exist gives false, unlike one with a broken last line.
    EXPECT_FALSE(swinstall::ReadInstallJournal(Folder("none"), record));
}

// Packs name and content pairs into a zip in memory, each with mode 0755 and the same time. That
// time is an even number of seconds, which suits the two-second steps of the zip time field.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        for (const auto& [name, bytes] : entries) {
            auto* entry = new wxZipEntry(wxString::FromUTF8(name), wxDateTime(static_cast<time_t>(1700000000)));
            // Has to come before SetMode, which stores the Unix permission bits only for an entry
            // marked as made by Unix.
            entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
            entry->SetMode(0755);
            // The zip stream takes ownership of the entry, so it is not deleted here.
            zip.PutNextEntry(entry);
            zip.Write(bytes.data(), bytes.size());
        }
        // Writes the central directory at the end; the bytes are a complete archive only after
        // this.
        zip.Close();
    }
    // CopyTo fills memory that already exists, so the string gets its full size first.
    std::string out(memory.GetSize(), '\0');
    memory.CopyTo(out.data(), out.size());
    return out;
}

TEST(PayloadArchive, ReadsEntriesAndRefusesBadOnes) {
    const std::string good = ZipOf({{"a/b.txt", std::string(5000, 'x')}, {"c", "y"}});
    const auto read = swinstall::ReadPayloadArchive(good.data(), good.size());
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].name, "a/b.txt");
    EXPECT_EQ(read.files[0].bytes, std::string(5000, 'x'));
    EXPECT_EQ(read.files[0].mode, 0755u);
    EXPECT_EQ(read.files[0].mtime, 1700000000);

    // The second name works out to plain "b", which would stay inside the folder, yet it is
    // refused as well.
    for (const char* bad : {"../up", "a/../b"}) {
        const std::string zip = ZipOf({{bad, "z"}});
        const auto refused = swinstall::ReadPayloadArchive(zip.data(), zip.size());
        EXPECT_TRUE(refused.files.empty()) << bad;
        EXPECT_NE(refused.error.find("would leave"), std::string::npos) << bad << ": " << refused.error;
    }

    // A central-directory record that states 0xE5000000 bytes, stored, in a
    // 47-byte archive (the end record overlaps it): refused as damaged
    // before any memory is taken for it.
    const unsigned char bloated[] = {
        0x50, 0x4b, 0x01, 0x02, 0x14, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe5, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61};
    // Stops the build if a byte is added or lost, since the case depends on this exact length.
    static_assert(sizeof bloated == 47);
    const auto oversized = swinstall::ReadPayloadArchive(bloated, sizeof bloated);
    EXPECT_TRUE(oversized.files.empty());
    EXPECT_NE(oversized.error.find("\"a\" is damaged"), std::string::npos) << oversized.error;

    // An entry of four megabytes that records 3.8 GB, within what deflate can
    // give from its compressed size: read (not refused by its sizes
    // alone) and refused as damaged once what it holds is inflated; the road
    // test runs it under a memory cap.
    {
        std::string noise(4 << 20, '\0');
        std::uint32_t state = 12345;
        for (char& c : noise) {
            // Unsigned arithmetic wraps at 32 bits by definition, and the fixed start value gives
            // the same noise in each run. The top byte is used because the low bits of such a
            // generator repeat quickly.
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        std::string claimed = ZipOf({{"big", noise}});
        // Overwrites four bytes in place, lowest byte first as zip stores numbers: 3800000000 is
        // 0xE27F6600 and becomes 00 66 7f e2.
        const auto put32 = [&claimed](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i) claimed[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        };
        bool patched = false;
        // A central-directory record has 46 fixed bytes, so stopping there keeps the reads and
        // writes at offsets 22 and 24 inside the string.
        for (std::size_t at = 0; at + 46 <= claimed.size(); ++at) {
            if (claimed.compare(at, 4, "PK\x01\x02") == 0) {
                // The uncompressed size is at offset 24 in a central record and at 22 in a local
                // header. The claim is about 906 times the four megabytes of noise, below
                // deflate's limit of roughly 1032 to 1.
                put32(at + 24, 3800000000u);
                patched = true;
            } else if (claimed.compare(at, 4, "PK\x03\x04") == 0 && claimed.compare(at + 22, 4, std::string(4, '\0')) != 0) {
                // Reached only when the local header states a size; a zero there is left alone, as
                // the sizes may follow the data instead.
                put32(at + 22, 3800000000u);
            }
        }
        // Without a changed central record the archive would be honest, and the checks below would
        // test nothing.
        ASSERT_TRUE(patched);
        const auto lying = swinstall::ReadPayloadArchive(claimed.data(), claimed.size());
        EXPECT_TRUE(lying.files.empty());
        EXPECT_EQ(lying.error.rfind("the payload entry \"big\" is damaged", 0), 0u) << lying.error;
        // This wording would mean a refusal by the stated sizes, so its absence shows that the
        // reader got past that check.
        EXPECT_EQ(lying.error.find("does not fit the archive"), std::string::npos) << lying.error;
    }

    std::string damaged = good;
    // The exclusive-or flips four bits, so the byte is sure to change whatever it held.
    damaged[60] ^= 0x55;
    damaged[70] ^= 0x55;
    const auto broken = swinstall::ReadPayloadArchive(damaged.data(), damaged.size());
    EXPECT_TRUE(broken.files.empty());
    // Which message appears is left open; what counts is that there is one and that no file is
    // handed out.
    EXPECT_FALSE(broken.error.empty());
}

}  // namespace

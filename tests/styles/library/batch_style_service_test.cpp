// The batch's saved-style choice: checked alone, written as text, verified
// against the managed library and applied to each file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "styles/library/BatchStyleService.h"
#include "styles/library/LibraryStore.h"

namespace {

namespace fs = std::filesystem;
using namespace swstyles;

// Gives each test a real library file on disk and a choice that matches it. Tests then bend one
// field or touch the file, so a failure can be traced to that single change.
class BatchStyleChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep test processes that run side by side out of each
        // other's folder. It is emptied first because an interrupted run may have left files
        // behind under the same name.
        m_root = fs::temp_directory_path() /
                 ("sw-batch-style-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        StyleLibrary library{"lib", "Library", {}};
        ElementStyle red;
        red.key = "red";
        red.name = "Red";
        red.fill.kind = PaintKind::Solid;
        red.fill.color = "#FF0000";
        library.styles.push_back(red);
        Diagnostic d;
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // choice that was only half filled.
        ASSERT_TRUE(CreateLibrary(StyleLibraryStore(m_root / "Styles"), library, m_stored, d)) << d.message;
        // The choice remembers the file as it was when selected: volume, file index, write time
        // and full text. Verify later compares these with the file on disk.
        m_choice.libraryIdentityValid = m_stored.baseline.trusted;
        m_choice.libraryVolumeSerial = m_stored.baseline.volumeSerial;
        m_choice.libraryFileIndex = m_stored.baseline.fileIndex;
        m_choice.libraryWriteTime = m_stored.baseline.lastWriteTime;
        m_choice.libraryText = m_stored.baseline.bytes;
        m_choice.libraryPath = wxString::FromUTF8(m_stored.path.string());
        m_choice.styleKey = "red";
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    StoredLibrary m_stored;
    sw::IconExplorerBatchStyleOptions m_choice;
    LibraryBatchStyleSnapshot m_service;
};

TEST_F(BatchStyleChoice, ValidityLimits)
{
    EXPECT_TRUE(m_service.IsValid(m_choice));
    // Works on a copy, so each case breaks one rule and the shared choice stays valid for the
    // next.
    auto invalid = [&](auto change) {
        sw::IconExplorerBatchStyleOptions copy = m_choice;
        change(copy);
        return !m_service.IsValid(copy);
    };
    EXPECT_TRUE(invalid([](auto& c) { c.mode = 3; }));
    // This key fails on its form, because of the space. The next one, blue, is well formed but
    // names no style in the library text, so the text is searched too.
    EXPECT_TRUE(invalid([](auto& c) { c.styleKey = "re d"; }));
    EXPECT_TRUE(invalid([](auto& c) { c.styleKey = "blue"; }));
    EXPECT_TRUE(invalid([](auto& c) { c.libraryPath = "Styles/library-lib.qvstyle"; }));
    EXPECT_TRUE(invalid([](auto& c) { c.libraryText.clear(); }));
    // The padding alone is 4 * 1024 * 1024 + 1 bytes, so the text is over 4 MiB whatever the
    // length of the library itself.
    EXPECT_TRUE(invalid([](auto& c) { c.libraryText += std::string(4194305, ' '); }));
    EXPECT_TRUE(invalid([](auto& c) { c.exactIds = {"a", "a"}; }));
    EXPECT_TRUE(invalid([](auto& c) { c.exactIds = {std::string(1025, 'a')}; }));
    // The explicit length 3 keeps the zero byte in the string. Built from the bare literal, it
    // would end at the zero and test the plain id "a" instead.
    EXPECT_TRUE(invalid([](auto& c) { c.exactIds = {std::string("a\0b", 3)}; }));
    EXPECT_TRUE(invalid([](auto& c) {
        for (int i = 0; i < 257; ++i)
            c.exactIds.push_back("id" + std::to_string(i));
    }));
    // The counterpart of the 257 ids refused above: 256 are still accepted.
    sw::IconExplorerBatchStyleOptions many = m_choice;
    for (int i = 0; i < 256; ++i)
        many.exactIds.push_back("id" + std::to_string(i));
    EXPECT_TRUE(m_service.IsValid(many));
    sw::IconExplorerBatchStyleOptions total = m_choice;
    // Each id is 1022 + 2 = 1024 bytes, the longest accepted length, and 64 of them make 65536
    // bytes. The two last characters keep them distinct, since duplicates are refused: i = 0 ends
    // in Aa, 26 in Ab and 63 in Lc.
    for (int i = 0; i < 64; ++i)
        total.exactIds.push_back(std::string(1022, 'a') + char('A' + i % 26) + char('a' + i / 26));
    EXPECT_TRUE(m_service.IsValid(total));
    // One more byte brings the sum to 65537. With 65 ids the count is far below 256, so it is the
    // total size that is refused.
    total.exactIds.push_back("x");
    EXPECT_FALSE(m_service.IsValid(total));
}

TEST_F(BatchStyleChoice, TextForm)
{
    sw::IconExplorerBatchStyleOptions choice = m_choice;
    choice.exactIds = {"a\"b\\c"};
    const std::string text = m_service.Serialize(choice);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("Shapewright.BatchStyle.1\n\"" + m_stored.path.string() + "\"\n\"red\":0\n1:", 0), 0u)
        << text;
    // The ids are preceded by their number. Quotes and backslashes inside an id get a backslash in
    // front, so an id cannot end its own quoted field early.
    EXPECT_NE(text.find("\n1\n\"a\\\"b\\\\c\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // Serialising does not need a valid choice. The unreadable library text is still written as it
    // stands, followed by an empty quoted field and a count of 0 ids.
    sw::IconExplorerBatchStyleOptions broken = m_choice;
    broken.libraryText = "not a library";
    const std::string brokenText = m_service.Serialize(broken);
    EXPECT_NE(brokenText.find("\"not a library\"\n\"\"\n0\n"), std::string::npos) << brokenText;
}

TEST_F(BatchStyleChoice, VerifyFindsATouchedLibrary)
{
    std::string code;
    std::string message;
    ASSERT_TRUE(m_service.Verify(m_choice, code, message)) << code << ": " << message;
    // Gives the clock time to move on, so the new write time differs from the stored one even
    // where file times are coarse.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The bytes stay the same. The new write time alone is enough for Verify to report a changed
    // library.
    fs::last_write_time(m_stored.path, fs::file_time_type::clock::now());
    EXPECT_FALSE(m_service.Verify(m_choice, code, message));
    EXPECT_EQ(code, "batch.style.library_changed");
    EXPECT_EQ(message, "The saved style library changed or was replaced after selection. Go Back and preview again.");

    fs::remove(m_stored.path);
    EXPECT_FALSE(m_service.Verify(m_choice, code, message));
    EXPECT_EQ(code, "batch.style.library_unavailable");
    // The library file is already gone here, yet the answer is invalid_options, so the options are
    // checked before the disk is looked at.
    sw::IconExplorerBatchStyleOptions invalid = m_choice;
    invalid.mode = 7;
    EXPECT_FALSE(m_service.Verify(invalid, code, message));
    EXPECT_EQ(code, "batch.style.invalid_options");
}

TEST_F(BatchStyleChoice, LibraryPathIsRecognised)
{
    const fs::path folder = m_stored.path.parent_path();
    EXPECT_TRUE(m_service.IsLibraryPath(m_choice, wxString::FromUTF8(m_stored.path.string())));
    // The folder sub is never created, so the detour has to be resolved in the path's text and not
    // by walking the file system.
    const fs::path roundabout = folder / "sub" / ".." / m_stored.path.filename();
    EXPECT_TRUE(m_service.IsLibraryPath(m_choice, wxString::FromUTF8(roundabout.string())));
    // A hard link has a different path but is the same file. Comparing paths would miss it, so the
    // match must rest on the file's identity.
    fs::create_hard_link(m_stored.path, m_root / "alias.qvstyle");
    EXPECT_TRUE(m_service.IsLibraryPath(m_choice, wxString::FromUTF8((m_root / "alias.qvstyle").string())));
    EXPECT_FALSE(m_service.IsLibraryPath(m_choice, wxString::FromUTF8((m_root / "other.svg").string())));
}

TEST_F(BatchStyleChoice, PerFileTransform)
{
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    std::string output;
    // Three spellings of the same red. The file counts as unchanged, and the output must be the
    // input byte for byte, not a rewritten form of it. The target count is reported even so.
    const std::string done = head + "<rect fill=\"red\" width=\"1\" height=\"1\"/><circle fill=\"#f00\" r=\"1\"/>"
                                    "<path fill=\"#FF0000\" d=\"M0 0H1\"/></svg>";
    EXPECT_EQ(m_service.ResolveTargets(m_choice, "a.svg", done, output, diagnostics),
              sw::IconExplorerBatchItemState::unchanged);
    EXPECT_EQ(output, done);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].code, "batch.style.targets");
    EXPECT_EQ(diagnostics[0].message, "Style targets: 3 artwork element(s).");
    EXPECT_EQ(diagnostics[0].category, sw::IconExplorerBatchDiagnosticCategory::information);

    diagnostics.clear();
    const std::string blue = head + "<rect fill=\"blue\" width=\"1\" height=\"1\"/></svg>";
    EXPECT_EQ(m_service.ResolveTargets(m_choice, "b.svg", blue, output, diagnostics),
              sw::IconExplorerBatchItemState::changed);
    EXPECT_NE(output, blue);

    diagnostics.clear();
    const std::string use = head + "<use href=\"#x\"/></svg>";
    EXPECT_EQ(m_service.ResolveTargets(m_choice, "c.svg", use, output, diagnostics),
              sw::IconExplorerBatchItemState::unsupported);
    // The output string still held the result for b.svg, so this also shows that an unsupported
    // file hands back its own text.
    EXPECT_EQ(output, use);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].code, "styles.unsupported_reference");
    EXPECT_EQ(diagnostics[0].cause, "styles.unsupported_reference");
    EXPECT_EQ(diagnostics[0].phase, "transform");

    diagnostics.clear();
    sw::IconExplorerBatchStyleOptions missing = m_choice;
    missing.styleKey = "gone";
    EXPECT_EQ(m_service.ResolveTargets(missing, "d.svg", blue, output, diagnostics),
              sw::IconExplorerBatchItemState::failed);
    EXPECT_EQ(diagnostics[0].cause, "invalid_style");
}

}  // namespace

// The starter libraries are copied once and the settings that say so are
// written as a unit, against a real settings file and Styles folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/fileconf.h>

#include "styles/library/LibraryFile.h"
#include "styles/ui/StarterStyleLibraries.h"
#include "editor/frame/frame_wx_app.h"

namespace fs = std::filesystem;
using namespace swstylesui;

namespace {

// A settings file whose flushes can be made to fail, as a full disk would.
class FlakyConfig : public wxFileConfig {
public:
    // The path goes in as the local file name with an empty global name, and
    // wxCONFIG_USE_LOCAL_FILE keeps any system-wide settings file out of the test.
    explicit FlakyConfig(const wxString& path)
        : wxFileConfig(wxS("Shapewright"), wxS("Quorvel"), path, wxString(), wxCONFIG_USE_LOCAL_FILE)
    {
    }
    // While failFlush is set the base Flush is not called, so nothing reaches the disk, though
    // entries already written stay in memory. The tests read that memory, so they see whether the
    // code under test took its entries back.
    bool Flush(bool currentOnly = false) override { return !failFlush && wxFileConfig::Flush(currentOnly); }
    bool failFlush = false;
};

// Each test works in its own temporary folder named after the test, so the folders stay apart as
// long as test names differ.
class StarterLibraries : public ::testing::Test {
protected:
    fs::path scratch, styles, source;
    std::unique_ptr<FlakyConfig> config;

    void SetUp() override
    {
        scratch = fs::temp_directory_path() /
                  ("sw-starters-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run would count as starters already present, so they go
        // first.
        fs::remove_all(scratch);
        // Only the source folder is created here; the Styles folder does not exist until something
        // is written to it.
        styles = scratch / "Styles";
        source = scratch / "StyleLibraries";
        fs::create_directories(source);
        for (const char* id : kStarterLibraryIds)
            WriteLibrary(source, id, std::string("Starter ") + id);
        config = std::make_unique<FlakyConfig>(wxString::FromUTF8((scratch / "settings.conf").string()));
    }
    void TearDown() override
    {
        // A wxFileConfig writes unsaved changes when it is destroyed, so it has to go before its
        // folder does.
        config.reset();
        fs::remove_all(scratch);
    }
    static void WriteLibrary(const fs::path& folder, const std::string& id, const std::string& name)
    {
        swstyles::StyleLibrary library;
        library.id = id;
        library.name = name;
        swstyles::ElementStyle style;
        style.key = "s1";
        style.name = "One";
        library.styles.push_back(style);
        std::string text;
        swstyles::Diagnostic diagnostic;
        // A fatal assertion returns from this helper only; the calling test runs on.
        ASSERT_TRUE(swstyles::WriteStyleLibrary(library, text, diagnostic)) << diagnostic.message;
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(swstyles::ManagedLibraryPath(folder, id), std::ios::binary) << text;
    }
    bool Bool(const wxString& key)
    {
        bool value = false;
        // A missing key reads as false, the same as a stored false; tests that need to tell them
        // apart ask HasEntry.
        config->Read(key, &value, false);
        return value;
    }
    wxString Text(const wxString& key)
    {
        wxString value;
        config->Read(key, &value);
        return value;
    }
    std::string Install()
    {
        // A new store on the same folder with the same config stands for another program start.
        // The result is the id of the library left active.
        return InstallStarterStyleLibraries(swstyles::StyleLibraryStore(styles), {source}, *config);
    }
    static wxString InstalledKey(const char* id) { return kBundledLibrariesKey + wxString::FromUTF8(id); }
};

TEST_F(StarterLibraries, FirstStartCopiesBothAndActivatesTheFirstOnce)
{
    EXPECT_EQ(Install(), kStarterLibraryIds[0]);
    for (const char* id : kStarterLibraryIds) {
        EXPECT_TRUE(fs::exists(swstyles::ManagedLibraryPath(styles, id))) << id;
        EXPECT_TRUE(Bool(InstalledKey(id))) << id;
    }
    EXPECT_EQ(Text(kActiveLibraryKey), wxString::FromUTF8(kStarterLibraryIds[0]));
    EXPECT_TRUE(Bool(kBundledSelectionKey));

    // The user chose the other library; the next start keeps that choice.
    config->Write(kActiveLibraryKey, wxString::FromUTF8(kStarterLibraryIds[1]));
    // The selection key recorded by the first run keeps this one from activating the first starter
    // again.
    EXPECT_EQ(Install(), kStarterLibraryIds[1]);
    EXPECT_EQ(Text(kActiveLibraryKey), wxString::FromUTF8(kStarterLibraryIds[1]));
}

// The record in the settings, not the file's presence, decides whether a starter is copied.
TEST_F(StarterLibraries, ADeletedStarterIsNotCopiedAgain)
{
    Install();
    fs::remove(swstyles::ManagedLibraryPath(styles, kStarterLibraryIds[1]));
    Install();
    EXPECT_FALSE(fs::exists(swstyles::ManagedLibraryPath(styles, kStarterLibraryIds[1])));
    EXPECT_TRUE(Bool(InstalledKey(kStarterLibraryIds[1])));
}

TEST_F(StarterLibraries, OneAlreadyInTheStylesFolderIsMarkedNotReplaced)
{
    WriteLibrary(styles, kStarterLibraryIds[0], "Made elsewhere");
    // The lambda closes its stream before Install runs, so no open handle is left on the file.
    const std::string before = [&] {
        std::ifstream in(swstyles::ManagedLibraryPath(styles, kStarterLibraryIds[0]), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // With the sources gone, the first starter can only come from the Styles folder, and the
    // second from nowhere.
    fs::remove_all(source);
    EXPECT_EQ(Install(), kStarterLibraryIds[0]);
    std::ifstream in(swstyles::ManagedLibraryPath(styles, kStarterLibraryIds[0]), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_TRUE(Bool(InstalledKey(kStarterLibraryIds[0])));
    // Without a source the second cannot be installed; it is tried again.
    EXPECT_FALSE(Bool(InstalledKey(kStarterLibraryIds[1])));
    // Bool would also give false for a stored false, so this shows that no entry was written.
    EXPECT_FALSE(config->HasEntry(InstalledKey(kStarterLibraryIds[1])));
}

TEST_F(StarterLibraries, AFailingFlushRecordsNothing)
{
    config->Write(kActiveLibraryKey, wxS("library-mine"));
    config->failFlush = true;
    EXPECT_EQ(Install(), "library-mine");
    for (const char* id : kStarterLibraryIds)
        EXPECT_FALSE(config->HasEntry(InstalledKey(id))) << id;
    EXPECT_FALSE(config->HasEntry(kBundledSelectionKey));
    EXPECT_EQ(Text(kActiveLibraryKey), wxS("library-mine"));

    // The copies stay; the next start that can write marks them.
    config->failFlush = false;
    // The failed run left no selection key, so this counts as the first activation and the starter
    // replaces library-mine.
    EXPECT_EQ(Install(), kStarterLibraryIds[0]);
    EXPECT_TRUE(Bool(kBundledSelectionKey));
}

// The entries cover a changed text, a changed flag and a key that did not exist. Undoing the last
// means removing it, not leaving it empty.
TEST_F(StarterLibraries, WriteConfigEntriesPutsBackEveryEntryOnFailure)
{
    config->Write(wxS("/Test/Text"), wxS("old"));
    config->Write(wxS("/Test/Flag"), true);
    const std::vector<ConfigEntry> entries = {
        {wxS("/Test/Text"), wxS("new"), false},
        {wxS("/Test/Flag"), wxS("0"), true},
        {wxS("/Test/Fresh"), wxS("1"), true},
    };
    config->failFlush = true;
    EXPECT_FALSE(WriteConfigEntries(*config, entries));
    EXPECT_EQ(Text(wxS("/Test/Text")), wxS("old"));
    EXPECT_TRUE(Bool(wxS("/Test/Flag")));
    EXPECT_FALSE(config->HasEntry(wxS("/Test/Fresh")));

    // The same entries now go through, which shows that the failure above came from the flush
    // alone.
    config->failFlush = false;
    EXPECT_TRUE(WriteConfigEntries(*config, entries));
    EXPECT_EQ(Text(wxS("/Test/Text")), wxS("new"));
    EXPECT_FALSE(Bool(wxS("/Test/Flag")));
    EXPECT_TRUE(Bool(wxS("/Test/Fresh")));
}

// Reads the files in the source tree, without the fixture. The id inside a file has to match the
// id its path is built from.
TEST(StarterLibraryFiles, ShipWithTheirIdsAndParse)
{
    for (const char* id : kStarterLibraryIds) {
        const fs::path path = swstyles::ManagedLibraryPath(fs::path(SW_SOURCE_DIR) / "StyleLibraries", id);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::string text(std::istreambuf_iterator<char>(in), {});
        swstyles::StyleLibrary library;
        swstyles::Diagnostic diagnostic;
        ASSERT_TRUE(swstyles::ParseStyleLibrary(text, library, diagnostic)) << diagnostic.message;
        EXPECT_EQ(library.id, id);
        EXPECT_FALSE(library.styles.empty());
    }
}

}  // namespace

// The start-up tasks on a scratch data folder: the What's New pages put in
// place, the page shown once per release, the daily update check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/settings/Settings.h"
#include "editor/controllers/help/StartupTasks.h"

namespace {

namespace fs = std::filesystem;

// An in-memory store in which a key missing from the map reads as a setting never written. The
// tests clear and fill the map directly to start each case from a known state.
class StoredValues : public sw::SettingsStore {
public:
    std::map<std::string, std::string> values;
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        // Written only when the key exists, so on false the caller's string keeps what it held.
        value = found->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StartupTasksTest : public ::testing::Test {
protected:
    fs::path folder;
    StoredValues store;
    sw::StartupTaskInputs inputs;

    // The folder carries the running test's name, so two tests of this fixture never share one.
    // Removing it first clears what an interrupted run may have left.
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 (std::string("sw-startup-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        inputs.dataFolder = wxString::FromUTF8(folder.string());
        inputs.store = &store;
        // A fixed clock: the ages in the tests are counted back from this value, so results don't
        // depend on the day of the run.
        inputs.now = 1'800'000'000;
    }
    void TearDown() override { fs::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    void Page(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }
    // The English page with a write time of `seconds` and `nanoseconds`.
    void EnglishPage(std::time_t seconds, long nanoseconds)
    {
        Page("whatsnew_en.html", "en");
        // The time is built on the system clock and then converted, because the file clock may
        // count from another epoch.
        const auto since = std::chrono::system_clock::from_time_t(seconds) + std::chrono::nanoseconds(nanoseconds);
        fs::last_write_time(folder / "whatsnew_en.html", fs::file_time_type::clock::from_sys(since));
    }
};

// An update page takes over the name and the text of its regular page. The one with an empty
// language is removed without becoming a page, so five files end as two.
TEST_F(StartupTasksTest, UpdatedPagesReplaceTheirRegularPages)
{
    Page("whatsnew_fr.html", "old fr");
    Page("whatsnewupdate_fr.html", "new fr");
    Page("whatsnewupdate_.html", "no language");
    Page("whatsnew.html", "old");
    Page("whatsnewupdate.html", "new");
    sw::RotateWhatsNewPages(inputs.dataFolder);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"whatsnew.html", "whatsnew_fr.html"}));
    EXPECT_EQ(ReadAll(folder / "whatsnew_fr.html"), "new fr");
    EXPECT_EQ(ReadAll(folder / "whatsnew.html"), "new");
}

TEST_F(StartupTasksTest, WhatsNewOncePerPageAndTheUpdateCheckOnceADay)
{
    constexpr std::time_t kPage = 1'700'000'000;
    // The stored form of the page's time in whole seconds. The file itself is written 0.7 s later,
    // and the two must still count as the same page.
    const std::string pageText = sw::FormatSettingDateTime(kPage);
    struct Case {
        const char* name;
        bool page;
        const char* shownDate;  // null: missing
        std::time_t sinceCheck;  // -1: never checked
        bool deepLink;
        bool autoUpdate;
        bool whatsNew;
        bool check;
    };
    // A check 23 hours old is not yet due and one 25 hours old is. A page to show takes
    // precedence: "page never shown" expects no check although none was ever made.
    const Case cases[] = {
        {"no page, never checked", false, nullptr, -1, false, true, false, true},
        {"page never shown", true, nullptr, -1, false, true, true, false},
        {"page shown, equal in whole seconds", true, pageText.c_str(), 23 * 3600, false, true, false, false},
        {"shown, checked 25 h ago", true, pageText.c_str(), 25 * 3600, false, true, false, true},
        {"a new page suppresses the check", true, "2001-01-01T00:00:00", 25 * 3600, false, true, true, false},
        {"unreadable date shows the page", true, "yesterday", 25 * 3600, false, true, true, false},
        {"deep link: page, no check", true, nullptr, 25 * 3600, true, true, true, false},
        {"deep link, page seen: nothing", true, pageText.c_str(), 25 * 3600, true, true, false, false},
        {"automatic updates off", false, nullptr, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the page of the previous case; removing a file that isn't there is no error.
        fs::remove(folder / "whatsnew_en.html");
        if (c.page)
            EnglishPage(kPage, 700'000'000);
        store.values.clear();
        if (c.shownDate)
            store.values["Persistent_Options/WhatsNewFileDate"] = c.shownDate;
        // With 25 hours this stores the text for 1'800'000'000 - 90'000 = 1'799'910'000. For -1
        // the key stays absent.
        if (c.sinceCheck >= 0)
            store.values["Persistent_Options/LastUpdateCheck"] = sw::FormatSettingDateTime(inputs.now - c.sinceCheck);
        inputs.launchedForDeepLink = c.deepLink;
        inputs.autoUpdate = c.autoUpdate;
        const sw::StartupTaskOutcome outcome = sw::RunStartupTasks(inputs);
        EXPECT_EQ(outcome.showWhatsNew, c.whatsNew);
        EXPECT_EQ(outcome.checkForUpdates, c.check);
    }
}

TEST(SettingDateTime, ReadsWhatItWritesAndNothingElse)
{
    std::time_t time = 0;
    ASSERT_TRUE(sw::ParseSettingDateTime(sw::FormatSettingDateTime(1'700'000'123), time));
    EXPECT_EQ(time, 1'700'000'123);
    // In turn: nothing at all, a month of 13, a space in place of the T, a trailing Z, and a word.
    for (const char* bad : {"", "2024-13-01T00:00:00", "2024-01-01 00:00:00", "2024-01-01T00:00:00Z", "now"})
        EXPECT_FALSE(sw::ParseSettingDateTime(bad, time)) << bad;
}

}  // namespace

// What the uninstaller could not remove: standard error and the quiet run
// keep the English lines the engine writes, the window that tells the user
// shows them in the wizard's language. Registered as the
// "uninstall-result-language" entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/translation.h>

#include "installer/engine/InstallManifest.h"
#include "installer/engine/InstallerLanguages.h"
#include "installer/engine/Uninstallation.h"
#include "installer/ui/InstallerCatalogue.h"
#include "installer/ui/InstallerInterface.h"
#include "platform/FileLock.h"

namespace uninstall_result_language_test {

namespace fs = std::filesystem;

// Rows are numbered from 1, so 0 is free to mean that no row has the name, and a caller has to
// rule it out before applying the result as a language.
int IndexOfCatalogue(const std::string& catalogue)
{
    for (int index = 1; index <= swinstall::kLanguageCount; ++index)
        if (catalogue == swinstall::LanguageRow(index).catalogue)
            return index;
    return 0;
}

// Each test gets a fresh home under /tmp, and RunUninstall is handed only paths below it, so no
// run touches the home of whoever starts the tests.
class UninstallResultLanguage : public ::testing::Test {
protected:
    fs::path root;
    swinstall::UninstallPlaces places;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/sw-uninstall-language.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Set only once the folder exists: TearDown takes an empty root to mean that there is
        // nothing to delete.
        root = pattern;
        places.home = (root / "home").string();
        places.dataHome = (root / "home/.local/share").string();
        places.configHome = (root / "home/.config").string();
        places.cacheHome = (root / "home/.cache").string();
        // Record opens its file in this folder, and an ofstream does not create missing folders.
        fs::create_directories(fs::path(places.dataHome) / "Shapewright");
    }
    void TearDown() override
    {
        // The language outlives the fixture, and an ASSERT that fails halfway through a test can
        // leave German on; the next test expects to start in English.
        swinstall::ApplyInterfaceLanguage(swinstall::kEnglishIndex);
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
    // The stream is a temporary that closes at the end of the statement, so the record is whole on
    // disk before RunUninstall looks for it. A second call overwrites the first record.
    void Record(const swinstall::InstallManifest& record)
    {
        std::ofstream(fs::path(places.dataHome) / "Shapewright" / "installation.json")
            << swinstall::ManifestToJson(record);
    }
};

TEST_F(UninstallResultLanguage, FailureLinesAreEnglishForStandardErrorAndGermanInTheWindow)
{
    struct Case {
        const char* name;
        bool journalBlocked;         // a folder stands where the journal goes
        bool thumbnailerRegistered;  // and its program is gone
        std::string english;         // the start of the line on standard error
        std::string german;          // the start of the same line in the window
    };
    const std::string journal = places.dataHome + "/" + swinstall::kUninstallJournalName;
    const Case cases[] = {
        {"journal", true, false, "the uninstallation journal " + journal + " cannot be written; nothing was removed",
         "das Deinstallationsprotokoll " + journal + " kann nicht geschrieben werden; nichts wurde entfernt"},
        {"thumbnailer", false, true, "the SVG thumbnailer could not be unregistered: ",
         "der SVG-Miniaturgenerator konnte nicht abgemeldet werden: "},
    };
    const int german = IndexOfCatalogue("de");
    ASSERT_GT(german, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swinstall::InstallManifest record;
        // Never created, so the one failure each case expects comes from what the case itself sets
        // up.
        record.installDir = (root / "gone").string();
        record.dataDir = places.dataHome + "/Shapewright";
        record.thumbnailerRegistered = c.thumbnailerRegistered;
        Record(record);
        // A folder under the journal's name makes writing a file there fail even for root, which
        // taking away write permission would not.
        if (c.journalBlocked)
            fs::create_directories(journal);

        const swinstall::UninstallOutcome outcome = swinstall::RunUninstall(places);
        EXPECT_EQ(outcome.code, 1);
        // Fatal, because the lines below index failures[0].
        ASSERT_EQ(outcome.failures.size(), 1u);
        const std::string english = swinstall::EnglishNote(outcome.failures[0]);
        // rfind with position 0 matches only at the start, so this is a "begins with" test.
        EXPECT_EQ(english.rfind(c.english, 0), 0u) << english;
        // What follows the sentence (an error the system gave) is shown as
        // it is.
        const std::string tail = english.substr(c.english.size());

        // The language changes after the run: the same outcome is worded twice, so a failure must
        // not be fixed to the language in force when it arose.
        swinstall::ApplyInterfaceLanguage(german);
        const std::string shown = swinstall::UninstallResultText(outcome.failures, outcome.stays);
        EXPECT_NE(shown.find("Einige Teile konnten nicht entfernt werden:\n\n" + c.german + tail + "\n"),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find(c.english), std::string::npos) << shown;
        // The engine's line stays English while the window's language is German.
        EXPECT_EQ(swinstall::EnglishNote(outcome.failures[0]), english);
        swinstall::ApplyInterfaceLanguage(swinstall::kEnglishIndex);
        EXPECT_NE(swinstall::UninstallResultText(outcome.failures, outcome.stays).find(english), std::string::npos);

        std::error_code ignored;
        // The blocking folder has to go, or the thumbnailer case that follows would stop at the
        // journal as well.
        fs::remove_all(journal, ignored);
    }
}

// A run that removed nothing (another run holds the home, an editor of the
// installation runs, no record) exits non-zero, leaves no plan for a later
// run, and its window says it removed nothing.
TEST_F(UninstallResultLanguage, ARunThatRemovedNothingSaysSoAndLeavesNoPlan)
{
    struct Case {
        const char* name;
        bool recorded, homeHeld, editorHeld;
        int code;
    };
    const Case cases[] = {{"home held", true, true, false, 1},
                          {"editor running", true, false, true, 1},
                          {"no record", false, false, false, 2}};
    const std::string journal = places.dataHome + "/" + swinstall::kUninstallJournalName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swinstall::InstallManifest record;
        record.installDir = (root / "gone").string();
        record.dataDir = places.dataHome + "/Shapewright";
        // The file is listed in the record, so it is one the uninstaller knows of, and its
        // survival shows that nothing was removed.
        const std::string shipped = places.dataHome + "/Shapewright/shipped.txt";
        std::ofstream(shipped) << "x";
        record.files.push_back({shipped, "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881",
                                swinstall::PayloadKind::Data});
        if (c.recorded)
            Record(record);
        // Declared inside the loop, so every case begins with locks that hold nothing.
        swplatform::HeldFileLock home, editor;
        if (c.homeHeld) {
            // Acquiring gives a value that is false on success, hence ASSERT_FALSE for a lock that
            // must be held.
            ASSERT_FALSE(home.AcquireFolder(places.home));
        }
        if (c.editorHeld) {
            ASSERT_FALSE(editor.Acquire(fs::path(record.dataDir) / "AutoSave_1.lock", true));
        }

        const swinstall::UninstallOutcome outcome = swinstall::RunUninstall(places, 0);
        EXPECT_EQ(outcome.code, c.code);
        // removedNothing is required only where the code is 1; the case without a record returns 2
        // and is judged by its code and the checks below.
        EXPECT_TRUE(c.code == 2 || outcome.removedNothing);
        EXPECT_TRUE(fs::exists(shipped)) << "nothing removed";
        EXPECT_FALSE(fs::exists(journal)) << "no plan left for a later run";
        const std::string shown = swinstall::UninstallResultText(outcome.failures, outcome.stays, true);
        EXPECT_NE(shown.find("was not removed."), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Nothing of it stays."), std::string::npos) << shown;
        if (c.homeHeld) {
            // The empty string stands in when there is no failure, so the search below fails with
            // a message instead of indexing an empty list.
            const std::string english = outcome.failures.empty() ? "" : swinstall::EnglishNote(outcome.failures[0]);
            // This process took the lock itself, so the holder named in the line must be its own
            // id.
            EXPECT_NE(english.find("process " + std::to_string(::getpid())), std::string::npos) << english;
            EXPECT_EQ(english.find("Retry"), std::string::npos) << english;
        }
        std::error_code ignored;
        // The last case relies on this: it writes no record and would otherwise find the one from
        // the case before.
        fs::remove(fs::path(places.dataHome) / "Shapewright" / "installation.json", ignored);
    }
}

// A place that stays: standard error names its reason in English, the
// window in the wizard's language, for every reason in every language.
TEST_F(UninstallResultLanguage, StayingPlacesAreEnglishForStandardErrorAndTranslatedInTheWindow)
{
    const struct {
        swinstall::UninstallStay why;
        const char* english;
    } reasons[] = {
        {swinstall::UninstallStay::Changed, "changed since the installation"},
        {swinstall::UninstallStay::Settings, "your settings"},
        {swinstall::UninstallStay::SampleIcons, "the sample icons, now yours"},
        {swinstall::UninstallStay::DataFolder, "what you made or changed there: icons, palettes, styles"},
    };
    // No file is made here and no uninstallation runs; the items are built by hand, as only their
    // wording is checked.
    const std::string path = places.configHome + "/Shapewright/Shapewright.conf";
    for (int language = 1; language <= swinstall::kLanguageCount; ++language) {
        SCOPED_TRACE(swinstall::LanguageRow(language).catalogue);
        swinstall::ApplyInterfaceLanguage(language);
        for (const auto& reason : reasons) {
            const swinstall::UninstallStayItem item{path, reason.why};
            const std::string english = path + " (" + reason.english + ")";
            EXPECT_EQ(swinstall::UninstallStayEnglish(item), english);
            const std::string shown = swinstall::UninstallStayText(item);
            // The path and the opening bracket come first in every language; only the reason
            // inside the brackets is translated.
            EXPECT_EQ(shown.rfind(path + " (", 0), 0u) << shown;
            // In English the two texts may be equal. Elsewhere equality means the reason has no
            // translation and fell back to English.
            if (language != swinstall::kEnglishIndex) {
                EXPECT_NE(shown, english) << "the window keeps the English reason";
            }
        }
    }
}

}  // namespace uninstall_result_language_test

// The desktop's language list read as the C library's message look-up reads
// it: which variable is the messages locale, when LANGUAGE counts, and how
// one entry finds its language among the offered ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/DesktopLanguageChoice.h"

namespace {

bool Everything(const sw::InterfaceLanguage&) { return true; }

TEST(DesktopLanguageChoice, TheListCountsOutsideTheCLocaleOnly)
{
    const struct {
        sw::DesktopLocaleSettings settings;
        std::vector<std::string> entries;
    } cases[] = {
        {{"fr:de", "", "", "C.UTF-8"}, {"fr", "de"}},
        {{"fr:de", "C", "", "fr_FR.UTF-8"}, {}},
        {{"fr", "", "POSIX", "fr_FR.UTF-8"}, {}},
        {{"fr", "", "", ""}, {}},
        {{"", "", "", ""}, {}},
        {{"", "", "de_DE.UTF-8", "fr_FR.UTF-8"}, {"de_DE.UTF-8"}},
        {{"", "ja_JP.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}, {"ja_JP.UTF-8"}},
        {{"::it::", "", "", "fr_FR.UTF-8"}, {"it"}},
        {{":", "", "", "fr_FR.UTF-8"}, {"fr_FR.UTF-8"}},
        {{"pt_BR:C:fr", "", "", "de_DE"}, {"pt_BR", "C", "fr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.language + " / " + c.settings.lcAll + " / " + c.settings.lcMessages + " / " +
                     c.settings.lang);
        EXPECT_EQ(sw::DesktopLanguageEntries(c.settings), c.entries);
    }
}

TEST(DesktopLanguageChoice, AnEntryFindsItsLanguageByTerritoryScriptAndAlias)
{
    const struct {
        const char* entry;
        const char* folder;  // nullptr: none
    } cases[] = {
        {"fr", "fr"},
        {"fr_CA.UTF-8", "fr"},
        {"de_AT", "de"},
        {"cs_CZ.UTF-8", "cz"},
        {"cs", "cz"},
        {"zh_CN.GB18030", "zh"},
        {"nb_NO.UTF-8", "no"},
        {"nn", "no"},
        {"no_NO", "no"},
        {"bs_BA", "hr"},
        {"sr_RS.UTF-8@latin", "sr@latin"},
        {"sr@latin", "sr@latin"},
        {"sr_ME@latin", "sr@latin"},
        {"sr_RS.UTF-8", "sr"},
        {"sr_RS@cyrillic", "sr"},
        {"en_GB.UTF-8", "en"},
        {"de@euro", "de"},
        {"eo", nullptr},
        {"", nullptr},
        {"_FR", nullptr},
        {"frr_DE", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const sw::InterfaceLanguage* row = sw::InterfaceLanguageOfEntry(c.entry, Everything);
        if (!c.folder)
            EXPECT_EQ(row, nullptr);
        else {
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->folder, c.folder);
        }
    }
}

TEST(DesktopLanguageChoice, TheFirstOfferedLanguageWinsAndEnglishEndsTheSearch)
{
    const auto noArabic = [](const sw::InterfaceLanguage& row) { return std::string(row.folder) != "ar"; };
    const struct {
        sw::DesktopLocaleSettings settings;
        const char* folder;
    } cases[] = {
        {{"ar:fr", "", "", "de_DE.UTF-8"}, "fr"},
        {{"eo:ar:fr", "", "", "de_DE.UTF-8"}, "fr"},
        {{"en:fr", "", "", "de_DE.UTF-8"}, "en"},
        {{"C:fr", "", "", "de_DE.UTF-8"}, "en"},
        {{"eo", "", "", "de_DE.UTF-8"}, "en"},
        {{"", "", "", "ar_EG.UTF-8"}, "en"},
        {{"", "", "", "eo.UTF-8"}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.language + " / " + c.settings.lang);
        EXPECT_STREQ(sw::DesktopInterfaceLanguage(c.settings, noArabic).folder, c.folder);
    }
    // Every row, every way the desktop may spell it, and the wizard's view.
    for (const sw::InterfaceLanguage& row : sw::InterfaceLanguages()) {
        const std::string canonical = row.canonical;
        const std::string base = canonical.substr(0, canonical.find('@'));
        const std::string script = canonical.find('@') == std::string::npos ? "" : canonical.substr(canonical.find('@'));
        for (const std::string& entry : {canonical, base + "_ZZ" + script, base + "_ZZ.UTF-8" + script,
                                         base + "_ZZ.ISO-8859-1" + script}) {
            SCOPED_TRACE(entry);
            EXPECT_EQ(sw::InterfaceLanguageOfEntry(entry, Everything), &row);
            const sw::DesktopLocaleSettings settings{"xx:" + entry, "", "", "C.UTF-8"};
            const sw::InterfaceLanguage& wizard = sw::DesktopInterfaceLanguage(settings, sw::OfferedByWizard);
            if (row.wizardIndex != 0)
                EXPECT_EQ(&wizard, &row);
            else
                EXPECT_EQ(&wizard, &sw::EnglishInterfaceLanguage());
        }
    }
}

}  // namespace

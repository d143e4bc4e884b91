// Installed interface languages: which folders count, the order of the
// rows, the Czech catalogue under its three folder names, and the start-up
// choice of the language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/translation.h>

#include "app/languages/InterfaceLanguages.h"
#include "app/languages/support/MoCatalogue.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

namespace fs = std::filesystem;

::testing::Environment* const g_languagesGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("languages-test", false));

// A fresh folder per test, removed again when the test ends however it
// ends: the toolkit keeps every catalogue prefix for the whole run, so a
// catalogue left behind would be found by the tests that come later.
class LanguagesScratch {
public:
    LanguagesScratch()
        : folder_(fs::temp_directory_path() /
                  (std::string("sw-languages-") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~LanguagesScratch()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    LanguagesScratch(const LanguagesScratch&) = delete;
    LanguagesScratch& operator=(const LanguagesScratch&) = delete;
    operator const fs::path&() const { return folder_; }
    fs::path operator/(const fs::path& name) const { return folder_ / name; }

private:
    fs::path folder_;
};

// A language folder whose catalogue translates "Which" to the folder's name.
void AddLanguageFolder(const fs::path& root, const std::string& name)
{
    language_test::WriteMoCatalogue(root / name / "Shapewright.mo", language_test::CatalogueEntries({{"Which", name}}));
}

wxString ToWx(const fs::path& path) { return wxString::FromUTF8(path.string()); }

struct ListCase {
    const char* what;
    std::vector<std::string> withCatalogue;
    std::vector<std::string> withoutCatalogue;
    std::vector<wxString> names;
    std::vector<int> identifiers;
};

TEST(InterfaceLanguages, ListsFoldersThatHoldTheCatalogueInNameOrder)
{
    const ListCase cases[] = {
        {"no language folders", {}, {}, {wxS("English (default)")}, {wxLANGUAGE_ENGLISH}},
        {"fr with, de without, palettes",
         {"fr", "palettes"},
         {"de"},
         {wxS("English (default)"), wxS("French")},
         {wxLANGUAGE_ENGLISH, wxLANGUAGE_FRENCH}},
        {"cz before English",
         {"cz"},
         {},
         {wxS("Czech"), wxS("English (default)")},
         {wxLANGUAGE_CZECH, wxLANGUAGE_ENGLISH}},
        {"cs and cz give one row",
         {"cs", "cz"},
         {},
         {wxS("Czech"), wxS("English (default)")},
         {wxLANGUAGE_CZECH, wxLANGUAGE_ENGLISH}},
        {"cs_CZ counts as Czech",
         {"cs_CZ"},
         {},
         {wxS("Czech"), wxS("English (default)")},
         {wxLANGUAGE_CZECH, wxLANGUAGE_ENGLISH}},
        {"an en folder does not list English twice",
         {"en", "de"},
         {},
         {wxS("English (default)"), wxS("German")},
         {wxLANGUAGE_ENGLISH, wxLANGUAGE_GERMAN}},
    };
    const LanguagesScratch root;
    int number = 0;
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root / std::to_string(number++);
        fs::create_directories(folder);
        for (const std::string& name : c.withCatalogue)
            AddLanguageFolder(folder, name);
        for (const std::string& name : c.withoutCatalogue)
            fs::create_directories(folder / name);
        std::vector<wxString> names{wxS("left over")};
        std::vector<int> identifiers{42};
        sw::ListTranslations(ToWx(folder), names, identifiers);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(identifiers, c.identifiers);
    }
    std::vector<wxString> names;
    std::vector<int> identifiers;
    sw::ListTranslations(ToWx(root / "missing"), names, identifiers);
    EXPECT_EQ(identifiers, std::vector<int>{wxLANGUAGE_ENGLISH}) << "a missing folder lists English alone";
}

TEST(InterfaceLanguages, TranslationsFolderFollowsTheRunningProgramNotItsArgument)
{
    // The toolkit was started with the bare argument "languages-test".
    const wxString folder = sw::TranslationsFolder();
    ASSERT_TRUE(folder.StartsWith(wxS("/"))) << folder;
    ASSERT_TRUE(folder.EndsWith(wxS("/locale"))) << folder;
    const fs::path program = fs::path(folder.utf8_string()).parent_path() / "test_app_languages";
    EXPECT_TRUE(fs::exists(program)) << program;
}

// The name of the catalogue the loader returns for `language`, or "none".
// The catalogues are not deleted: the toolkit does not export what their
// destructor needs outside its translations object, which normally owns
// them.
std::string LoadedFolder(wxTranslationsLoader& loader, const wxString& language)
{
    const wxMsgCatalog* catalogue = loader.LoadCatalog(wxS("Shapewright"), language);
    if (!catalogue)
        return "none";
    const wxString* which = catalogue->GetString(wxS("Which"));
    return which ? which->utf8_string() : "?";
}

TEST(CompatibleCatalogLoader, TriesTheCzechFolderNamesInTurn)
{
    const LanguagesScratch root;
    for (const char* name : {"cs_CZ.UTF-8", "cs_CZ", "cs", "cz", "sk_SK"})
        AddLanguageFolder(root, name);
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(ToWx(root));
    sw::CompatibleCatalogLoader loader;

    // Asked for "cs_CZ.UTF-8": that name, then "cs_CZ", "cs" and "cz".
    for (const char* expected : {"cs_CZ.UTF-8", "cs_CZ", "cs", "cz", "none"}) {
        EXPECT_EQ(LoadedFolder(loader, wxS("cs_CZ.UTF-8")), expected);
        if (std::string(expected) != "none")
            fs::remove_all(root / expected);
    }
    AddLanguageFolder(root, "cz");
    EXPECT_EQ(LoadedFolder(loader, wxS("cs")), "cz");
    EXPECT_EQ(LoadedFolder(loader, wxS("cs_CZ")), "cz");
    // Other languages are left to the toolkit's loader: "sk" is only "sk"
    // (and its own base name), never a Czech folder.
    EXPECT_EQ(LoadedFolder(loader, wxS("sk")), "none");
    EXPECT_EQ(LoadedFolder(loader, wxS("sk_SK")), "sk_SK");
}

TEST(CompatibleCatalogLoader, ReportsCzechForTheOlderFolderNames)
{
    const struct {
        std::vector<std::string> folders;
        bool czech;
    } cases[] = {{{"cz"}, true}, {{"cs_CZ"}, true}, {{"cs", "cz"}, true}, {{"fr"}, false}};
    const LanguagesScratch root;
    int number = 0;
    for (const auto& c : cases) {
        const fs::path folder = root / std::to_string(number++);
        for (const std::string& name : c.folders)
            AddLanguageFolder(folder, name);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(ToWx(folder));
        const wxArrayString available = sw::CompatibleCatalogLoader().GetAvailableTranslations(wxS("Shapewright"));
        int cs = 0;
        for (const wxString& name : available)
            cs += name == wxS("cs");
        EXPECT_EQ(cs, c.czech ? 1 : 0) << c.folders.front();
        for (const std::string& name : c.folders)
            fs::remove_all(folder / name);
    }
}

TEST(InterfaceLanguage, StartUpLoadsAnInstalledCatalogueOrFallsBackToEnglish)
{
    const LanguagesScratch root;
    AddLanguageFolder(root, "fr");
    AddLanguageFolder(root, "cz");
    fs::create_directories(root / "de");

    long language = wxLANGUAGE_ENGLISH;
    EXPECT_FALSE(sw::InitInterfaceLanguage(language, ToWx(root)));
    EXPECT_EQ(language, wxLANGUAGE_ENGLISH);
    EXPECT_EQ(wxGetTranslation(wxS("Which")), wxS("Which"));

    language = wxLANGUAGE_GERMAN;
    EXPECT_FALSE(sw::InitInterfaceLanguage(language, ToWx(root))) << "de holds no catalogue";
    EXPECT_EQ(language, wxLANGUAGE_ENGLISH);

    language = wxLANGUAGE_SPANISH;
    EXPECT_FALSE(sw::InitInterfaceLanguage(language, ToWx(root))) << "no es folder";
    EXPECT_EQ(language, wxLANGUAGE_ENGLISH);

    language = wxLANGUAGE_FRENCH;
    EXPECT_TRUE(sw::InitInterfaceLanguage(language, ToWx(root)));
    EXPECT_EQ(language, wxLANGUAGE_FRENCH);
    EXPECT_EQ(wxGetTranslation(wxS("Which")), wxS("fr"));
    // The toolkit's own texts come from its system-wide catalogue.
    EXPECT_EQ(wxGetTranslation(wxS("Preferences")), wxString::FromUTF8("Préférences"));
    sw::ReleaseInterfaceLanguage();
    EXPECT_EQ(wxGetTranslation(wxS("Which")), wxS("Which"));

    // Czech (Czechia) stays itself and finds the catalogue of the "cz"
    // folder.
    language = wxLANGUAGE_CZECH_CZECHIA;
    EXPECT_TRUE(sw::InitInterfaceLanguage(language, ToWx(root)));
    EXPECT_EQ(language, wxLANGUAGE_CZECH_CZECHIA);
    EXPECT_EQ(wxGetTranslation(wxS("Which")), wxS("cz"));
    sw::ReleaseInterfaceLanguage();
}

// A text both catalogues hold reads as the editor's: its menus are checked
// for clashing accelerators and its words chosen for this program ("Light"
// as a colour theme, not a font weight). The toolkit's catalogue still gives
// the texts only it has.
TEST(InterfaceLanguage, TheEditorsCatalogueComesBeforeTheToolkits)
{
    const LanguagesScratch root;
    language_test::WriteMoCatalogue(root / "fr" / "Shapewright.mo",
                                    language_test::CatalogueEntries({{"&Redo", "editor"}, {"Light", "editor light"}}));
    language_test::WriteMoCatalogue(
        root / "fr" / "wxstd-3.2.mo",
        language_test::CatalogueEntries(
            {{"&Redo", "toolkit"}, {"Light", "toolkit light"}, {"Only the toolkit", "toolkit only"}}));

    long language = wxLANGUAGE_FRENCH;
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, ToWx(root)));
    EXPECT_EQ(wxGetTranslation(wxS("&Redo")), wxS("editor"));
    EXPECT_EQ(wxGetTranslation(wxS("Light")), wxS("editor light"));
    EXPECT_EQ(wxGetTranslation(wxS("Only the toolkit")), wxS("toolkit only"));
    sw::ReleaseInterfaceLanguage();
}

// The desktop's language comes from the environment even where the system
// has not generated that locale (the toolkit then reports none).
TEST(InterfaceLanguage, DefaultFollowsTheEnvironmentsLanguage)
{
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    const struct {
        const char* lcAll;
        const char* lang;
        int language;
    } cases[] = {
        {"", "ja_JP.UTF-8", wxLANGUAGE_JAPANESE},
        {"", "pl_PL.UTF-8", wxLANGUAGE_POLISH},
        {"", "de_DE.UTF-8", wxLANGUAGE_GERMAN},
        {"", "sr_RS@latin", wxLANGUAGE_SERBIAN},
        {"fr_FR.UTF-8", "ja_JP.UTF-8", wxLANGUAGE_FRENCH},
        {"", "C", wxLANGUAGE_ENGLISH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        unsetenv("LC_MESSAGES");
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(sw::DefaultInterfaceLanguage(), c.language);
    }
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

}  // namespace

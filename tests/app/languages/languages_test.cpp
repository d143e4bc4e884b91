// Installed interface languages: which folders count, the order of the
// rows, the Czech catalogue under its three folder names, and the start-up
// choice of the language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/translation.h>

#include "app/languages/InterfaceLanguages.h"
#include "common/text/DesktopLanguageChoice.h"
#include "common/text/InterfaceLanguageTable.h"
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

// The desktop's settings, read by the editor and by the wizard alike, as
// the C library's message look-up reads them: the LANGUAGE list unless the
// messages locale is "C" or "POSIX", with territories, scripts and
// aliases; the locale need not be generated on the system. Each program
// takes a language only where it has the catalogue (the wizard has no
// Arabic, Persian or Hebrew).
class DesktopSettings {
public:
    DesktopSettings()
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~DesktopSettings()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[] = {language, lcAll, lcMessages, lang};
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The editor's catalogue folder for a language number ("en": built in).
std::string EditorFolder(int language)
{
    const sw::InterfaceLanguage* row = sw::InterfaceLanguageOfToolkit(language);
    return row ? row->folder : "?";
}

// The wizard's choice as its start reads it, as a folder of the editor's.
std::string WizardFolder()
{
    const sw::InterfaceLanguage& row =
        sw::DesktopInterfaceLanguage(sw::DesktopLocaleFromEnvironment(), sw::OfferedByWizard);
    const std::string catalogue = row.catalogue;
    return catalogue == "cs" ? "cz" : catalogue;
}

struct DesktopCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* editor;  // the editor's catalogue folder
    const char* wizard;  // the wizard's, nullptr: the editor's
};

void ExpectDesktopCase(const DesktopCase& c, const wxString& folder)
{
    SCOPED_TRACE(::testing::Message() << "LANGUAGE=" << (c.language ? c.language : "(unset)")
                                      << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                                      << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
                                      << " LANG=" << (c.lang ? c.lang : "(unset)"));
    EXPECT_EQ(EditorFolder(sw::DefaultInterfaceLanguage(folder)), c.editor);
    EXPECT_EQ(WizardFolder(), c.wizard ? c.wizard : c.editor);
}

TEST(InterfaceLanguage, TheDesktopsSettingsChooseTheSameCatalogueInBothPrograms)
{
    const wxString folder = sw::TranslationsFolder();
    std::vector<wxString> names;
    std::vector<int> identifiers;
    sw::ListTranslations(folder, names, identifiers);
    ASSERT_GT(identifiers.size(), 30u) << "the build's catalogues are not beside the test";
    DesktopSettings settings;
    const DesktopCase cases[] = {
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja", nullptr},
        {nullptr, nullptr, nullptr, "nb_NO.UTF-8", "no", nullptr},
        {nullptr, nullptr, nullptr, "nn_NO.UTF-8", "no", nullptr},
        {nullptr, nullptr, nullptr, "sr_RS.UTF-8@latin", "sr@latin", nullptr},
        {nullptr, nullptr, nullptr, "sr_RS@latin", "sr@latin", nullptr},
        {"sr@latin:ru", nullptr, nullptr, "ru_RU.UTF-8", "sr@latin", nullptr},
        {nullptr, nullptr, nullptr, "sr_RS.UTF-8", "sr", "sr@latin"},  // the wizard has Latin only
        {"fr:de", nullptr, nullptr, "C.UTF-8", "fr", nullptr},
        {"fr", "C", nullptr, "fr_FR.UTF-8", "en", nullptr},
        {nullptr, "C", nullptr, "fr_FR.UTF-8", "en", nullptr},
        {"de", nullptr, "POSIX", "fr_FR.UTF-8", "en", nullptr},
        {nullptr, nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", "de", nullptr},
        {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "fr", nullptr},
        {"", "", "", "pl_PL.UTF-8", "pl", nullptr},
        {"eo:it", nullptr, nullptr, "en_US.UTF-8", "it", nullptr},
        {"en_GB:fr", nullptr, nullptr, "fr_FR.UTF-8", "en", nullptr},
        {"::pt_BR:fr", nullptr, nullptr, "fr_FR.UTF-8", "pt", nullptr},
        {"C:fr", nullptr, nullptr, "fr_FR.UTF-8", "en", nullptr},
        {nullptr, nullptr, nullptr, "cs_CZ.UTF-8", "cz", nullptr},
        {nullptr, nullptr, nullptr, "fr_CA.UTF-8", "fr", nullptr},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8", "de", nullptr},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh", nullptr},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", "zh", nullptr},
        {nullptr, nullptr, nullptr, "bs_BA.UTF-8", "hr", nullptr},
        {"nb", nullptr, nullptr, "C", "en", nullptr},
        {nullptr, nullptr, nullptr, nullptr, "en", nullptr},
        {"ar:fr", nullptr, nullptr, "fr_FR.UTF-8", "ar", "fr"},  // no Arabic wizard
        {nullptr, nullptr, nullptr, "he_IL.UTF-8", "he", "en"},
    };
    for (const DesktopCase& c : cases) {
        settings.Set(c.language, c.lcAll, c.lcMessages, c.lang);
        ExpectDesktopCase(c, folder);
    }
    // Every shipped language, however the desktop names it.
    for (const sw::InterfaceLanguage& row : sw::InterfaceLanguages()) {
        const std::string canonical = row.canonical;
        const std::size_t script = canonical.find('@');
        const std::string base = canonical.substr(0, script);
        const std::string modifier = script == std::string::npos ? std::string() : canonical.substr(script);
        const std::string wizard = row.wizardIndex == 0 ? std::string("en")
                                   : std::string(row.catalogue) == "cs" ? std::string("cz")
                                                                        : std::string(row.catalogue);
        const std::string locale = base + "_XY.UTF-8" + modifier;
        const std::string listed = "xx:" + base + modifier + ":de";
        const std::string unknownFirst = "eo_XX.UTF-8" + modifier + ":" + locale;
        struct {
            const char* language;
            const char* lcAll;
            const char* lang;
        } spellings[] = {
            {nullptr, nullptr, locale.c_str()},
            {nullptr, locale.c_str(), "de_DE.UTF-8"},
            {listed.c_str(), nullptr, "C.UTF-8"},
            {unknownFirst.c_str(), nullptr, "en_US.UTF-8"},
        };
        for (const auto& spelling : spellings) {
            settings.Set(spelling.language, spelling.lcAll, nullptr, spelling.lang);
            const std::string wizardExpected =
                row.wizardIndex != 0 || spelling.language == nullptr || spelling.language == unknownFirst
                    ? wizard
                    : std::string("de");
            ExpectDesktopCase({spelling.language, spelling.lcAll, nullptr, spelling.lang, row.folder,
                               wizardExpected.c_str()},
                              folder);
        }
        // The "C" locale keeps English whatever the list says.
        settings.Set(listed.c_str(), "C", nullptr, locale.c_str());
        ExpectDesktopCase({listed.c_str(), "C", nullptr, locale.c_str(), "en", nullptr}, folder);
    }
}

// Serbian as the wizard writes it is the Latin catalogue, and the desktop's
// "@latin" reaches it too; the Cyrillic one stays for "sr".
TEST(InterfaceLanguage, SerbianReadsInTheScriptItIsChosenIn)
{
    const wxString folder = sw::TranslationsFolder();
    const wxString one = wxS("Permanently delete %llu selected icon?\n\nThis file will be permanently deleted and cannot be "
                             "restored by Shapewright.");
    const wxString many = wxS("Permanently delete %llu selected icons?\n\nThese files will be permanently deleted and "
                              "cannot be restored by Shapewright.");
    const struct {
        long language;
        const char* starts;
    } cases[] = {
        {wxLANGUAGE_SERBIAN_LATIN, "Trajno izbrisati %llu izabranu ikonu?"},
        {wxLANGUAGE_SERBIAN, "\xD0\xA2\xD1\x80\xD0\xB0\xD1\x98\xD0\xBD\xD0\xBE"},  // Трајно
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        long language = c.language;
        ASSERT_TRUE(sw::InitInterfaceLanguage(language, folder));
        EXPECT_EQ(language, c.language);
        EXPECT_TRUE(wxGetTranslation(one, many, 21).StartsWith(wxString::FromUTF8(c.starts)))
            << wxGetTranslation(one, many, 21);
        sw::ReleaseInterfaceLanguage();
    }
}

}  // namespace

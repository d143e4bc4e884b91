// The one language table the editor and the installer share, held against
// the toolkit this program is built with: each row's canonical name and
// number are the toolkit's, its folder is one the editor's listing accepts,
// and the wizard's 31 indexes appear once each.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <wx/intl.h>

#include "common/text/InterfaceLanguageTable.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

::testing::Environment* const g_tableGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("language-table-test", false));

TEST(InterfaceLanguageTable, EveryRowIsTheToolkitsLanguage)
{
    for (const sw::InterfaceLanguage& row : sw::InterfaceLanguages()) {
        SCOPED_TRACE(row.folder);
        const wxLanguageInfo* byName = wxLocale::FindLanguageInfo(wxString::FromUTF8(row.canonical));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->Language, row.toolkitLanguage);
        EXPECT_EQ(byName->CanonicalName.utf8_string(), row.canonical);
        const wxLanguageInfo* byNumber = wxLocale::GetLanguageInfo(row.toolkitLanguage);
        ASSERT_NE(byNumber, nullptr);
        EXPECT_EQ(byNumber->CanonicalName.utf8_string(), row.canonical);
        EXPECT_EQ(byNumber->LayoutDirection == wxLayout_RightToLeft, row.rightToLeft);
        // The folder the editor lists: its own canonical name, or "cz".
        const std::string lookUp = std::string(row.folder) == "cz" ? "cs" : row.folder;
        const wxLanguageInfo* byFolder = wxLocale::FindLanguageInfo(wxString::FromUTF8(lookUp));
        ASSERT_NE(byFolder, nullptr);
        EXPECT_EQ(byFolder->Language, row.toolkitLanguage);
        EXPECT_EQ(sw::InterfaceLanguageOfToolkit(row.toolkitLanguage), &row);
        EXPECT_EQ(sw::InterfaceLanguageOfFolder(row.folder), &row);
        EXPECT_EQ(sw::InterfaceLanguageOfCanonical(row.canonical), &row);
    }
    EXPECT_EQ(wxLocale::GetLanguageInfo(sw::kToolkitCzechCzechia)->CanonicalName, wxS("cs_CZ"));
    EXPECT_EQ(sw::InterfaceLanguageOfToolkit(sw::kToolkitCzechCzechia), sw::InterfaceLanguageOfFolder("cz"));
    EXPECT_EQ(sw::EnglishInterfaceLanguage().toolkitLanguage, wxLANGUAGE_ENGLISH);
}

TEST(InterfaceLanguageTable, TheEditorsFoldersAndTheWizardsIndexes)
{
    std::set<std::string> folders;
    std::set<int> indexes;
    std::set<std::string> listNames, suffixes;
    for (const sw::InterfaceLanguage& row : sw::InterfaceLanguages()) {
        if (row.toolkitLanguage != wxLANGUAGE_ENGLISH)
            folders.insert(row.folder);
        if (row.wizardIndex == 0) {
            EXPECT_STREQ(row.listName, "") << row.folder;
            continue;
        }
        EXPECT_FALSE(row.rightToLeft) << row.folder;
        // The wizard's row for an index is the one whose catalogue is the
        // wizard's; another script of the language shares the index.
        const sw::InterfaceLanguage* own = sw::InterfaceLanguageOfWizardIndex(row.wizardIndex);
        ASSERT_NE(own, nullptr) << row.folder;
        if (own != &row) {
            EXPECT_STREQ(own->catalogue, row.catalogue) << row.folder;
            EXPECT_STREQ(own->folder, row.catalogue) << row.folder;
            EXPECT_STREQ(own->listName, row.listName) << row.folder;
            continue;
        }
        EXPECT_TRUE(indexes.insert(row.wizardIndex).second) << row.folder;
        listNames.insert(row.listName);
        suffixes.insert(row.suffix);
    }
    // Serbian: the wizard's is Latin, and both scripts start it in Serbian.
    EXPECT_STREQ(sw::InterfaceLanguageOfWizardIndex(27)->folder, "sr@latin");
    EXPECT_EQ(sw::InterfaceLanguageOfWizardIndex(27)->toolkitLanguage, wxLANGUAGE_SERBIAN_LATIN);
    EXPECT_EQ(sw::InterfaceLanguageOfToolkit(wxLANGUAGE_SERBIAN)->wizardIndex, 27);
    const std::set<std::string> editor = {"ar", "bg", "cz", "da", "de", "el", "es", "et", "fa", "fi", "fr",
                                          "he", "hi", "hr", "hu", "it", "ja", "ko", "lt", "lv", "nl", "no",
                                          "pl", "pt", "ro", "ru", "sk", "sl", "sr", "sr@latin", "sv", "tr", "uk", "zh"};
    EXPECT_EQ(folders, editor);
    EXPECT_EQ(indexes.size(), std::size_t(sw::kWizardLanguageCount));
    EXPECT_EQ(*indexes.begin(), 1);
    EXPECT_EQ(*indexes.rbegin(), sw::kWizardLanguageCount);
    EXPECT_EQ(listNames.size(), indexes.size());
    EXPECT_EQ(suffixes.size(), indexes.size());
    EXPECT_EQ(sw::InterfaceLanguageOfWizardIndex(sw::kWizardEnglishIndex), &sw::EnglishInterfaceLanguage());
    for (const int outside : {0, -1, 32})
        EXPECT_EQ(sw::InterfaceLanguageOfWizardIndex(outside), nullptr) << outside;
    for (const long unknown : {177L, 387L, 0L, -1L})
        EXPECT_EQ(sw::InterfaceLanguageOfToolkit(unknown), nullptr) << unknown;
}

}  // namespace

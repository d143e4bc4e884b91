#include "installer/engine/InstallerLanguages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using swinstall::ChooseInterfaceLanguage;

TEST(InstallerLanguages, TableHasThirtyOneDistinctRowsAndEnglishFallback) {
    std::set<std::string> names, suffixes;
    for (int index = 1; index <= swinstall::kLanguageCount; ++index) {
        const auto& row = swinstall::LanguageRow(index);
        EXPECT_EQ(row.index, index);
        names.insert(row.listName);
        suffixes.insert(row.suffix);
        // What a row writes, it reads back as itself.
        EXPECT_EQ(swinstall::LanguageIndexForEditorCode(row.editorCode), index) << row.listName;
    }
    EXPECT_EQ(names.size(), 31u);
    EXPECT_EQ(suffixes.size(), 31u);
    for (const int outside : {0, -1, 32, 1000}) {
        EXPECT_STREQ(swinstall::LanguageRow(outside).listName, "English");
        EXPECT_EQ(swinstall::EditorLanguageCode(outside), 175);
    }
}

TEST(InstallerLanguages, EditorCodesRead) {
    // The editor stores the toolkit's language numbers: German 373, Czech 150
    // (and Czech (Czechia) 151), Serbian 683. Numbers of the editor's other
    // languages and of regional variants are no wizard row; 387 is
    // Gujarati here, not German.
    const struct {
        long code;
        int index;  // 0: no row
    } cases[] = {
        {373, 1},  {175, 2},  {301, 5}, {428, 11}, {150, 14}, {151, 14}, {683, 27}, {129, 10},
        {21, 0},   {398, 0},  {374, 0}, {387, 0},  {177, 0},  {302, 0},  {0xFFFFFFFFL, 0}, {-1, 0},
    };
    for (const auto& c : cases) {
        const auto index = swinstall::LanguageIndexForEditorCode(c.code);
        EXPECT_EQ(index.value_or(0), c.index) << c.code;
    }
}

TEST(InstallerLanguages, StartingLanguageFromLocaleThenEditorSetting) {
    const struct {
        const char* locale;
        const char* settings;
        int index;
    } cases[] = {
        {"fr_FR.UTF-8", "", 5},
        {"sr_RS@latin", "", 27},
        {"bs_BA.UTF-8", "", 13},
        {"ca_ES.UTF-8", "", 2},
        {"he_IL.UTF-8", "", 2},
        {"", "", 2},
        // The editor's saved language wins when it is one of the codes read.
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=373\n", 1},
        {"fr_FR.UTF-8", "[Options]\r\nApplicationLanguage=129\r\n", 10},
        // Unknown codes, other groups and malformed numbers leave the locale.
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=387\n", 5},
        {"fr_FR.UTF-8", "[Other]\nApplicationLanguage=373\n", 5},
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=373x\n", 5},
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=\n", 5},
        {"de_DE.UTF-8", "[UI]\nx=1\n[Options]\nOther=2\nApplicationLanguage=301", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseInterfaceLanguage(c.locale, c.settings), c.index) << c.locale << " / " << c.settings;
    }
}

TEST(InstallerLanguages, DocumentNames) {
    EXPECT_EQ(swinstall::LocalizedDocumentName("Agreement", 5), "Agreement_FR");
    EXPECT_EQ(swinstall::LocalizedDocumentName("Agreement", 2), "Agreement");
    EXPECT_EQ(swinstall::LocalizedDocumentName("Information", 99), "Information");
}

}  // namespace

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
        EXPECT_EQ(swinstall::LanguageIndexForEditorCode(row.codeWritten), index) << row.listName;
    }
    EXPECT_EQ(names.size(), 31u);
    EXPECT_EQ(suffixes.size(), 31u);
    for (const int outside : {0, -1, 32, 1000}) {
        EXPECT_STREQ(swinstall::LanguageRow(outside).listName, "English");
        EXPECT_EQ(swinstall::EditorLanguageCode(outside), 177);
    }
}

TEST(InstallerLanguages, EditorCodesRead) {
    const struct {
        long code;
        int index;  // 0: no row
    } cases[] = {
        {131, 10}, {138, 10}, {139, 0}, {512, 22}, {519, 23}, {607, 24}, {612, 24}, {613, 0}, {666, 26},
        {713, 27}, {726, 27}, {727, 0}, {803, 0},  {804, 30}, {805, 30}, {853, 31}, {640, 0}, {700, 0},
        {0xFFFFFFFFL, 0}, {-1, 0},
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
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=387\n", 1},
        {"fr_FR.UTF-8", "[Options]\r\nApplicationLanguage=131\r\n", 10},
        // Unknown codes, other groups and malformed numbers leave the locale.
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=640\n", 5},
        {"fr_FR.UTF-8", "[Other]\nApplicationLanguage=387\n", 5},
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=387x\n", 5},
        {"fr_FR.UTF-8", "[Options]\nApplicationLanguage=\n", 5},
        {"de_DE.UTF-8", "[UI]\nx=1\n[Options]\nOther=2\nApplicationLanguage=302", 5},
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

/*
 * Holds the language rows in one constant array and answers every look-up by a linear search over
 * it. The order of the rows matters: English has to stay first, because EnglishInterfaceLanguage
 * returns the front row, and "sr@latin" has to stay behind "sr", because the search by wizard
 * index keeps the last match. The pointers and references handed out lead into this array, so they
 * stay valid, need no freeing and can be compared by address.
 */
#include "common/text/InterfaceLanguageTable.h"

#include <array>

namespace sw {

namespace {

// clang-format off
constexpr std::array<InterfaceLanguage, 35> kLanguages = {{
    {"en", "en", 175, 2, "English", "", "en", false},
    {"ar", "ar", 21, 0, "", "", "", true},
    {"bg", "bg", 96, 9, "Български", "_BG", "bg", false},
    {"cz", "cs", 150, 14, "Čeština", "_CZ", "cs", false},
    {"da", "da", 152, 15, "Dansk", "_DA", "da", false},
    {"de", "de", 373, 1, "Deutsch", "_GE", "de", false},
    {"el", "el", 381, 4, "Ελληνική", "_GR", "el", false},
    {"es", "es", 735, 3, "Español", "_SP", "es", false},
    {"et", "et", 285, 18, "Eesti", "_ET", "et", false},
    {"fa", "fa", 295, 0, "", "", "", true},
    {"fi", "fi", 299, 19, "Suomi", "_FI", "fi", false},
    {"fr", "fr", 301, 5, "Français", "_FR", "fr", false},
    {"he", "he", 398, 0, "", "", "", true},
    {"hi", "hi", 400, 20, "हिन्दी", "_HI", "hi", false},
    {"hr", "hr", 147, 13, "Hrvatski", "_HR", "hr", false},
    {"hu", "hu", 402, 21, "Magyar", "_HU", "hu", false},
    {"it", "it", 423, 6, "Italiano", "_IT", "it", false},
    {"ja", "ja", 428, 11, "日本語", "_JA", "ja", false},
    {"ko", "ko", 475, 12, "한국어", "_KO", "ko", false},
    {"lt", "lt", 501, 23, "Lietuvių", "_LT", "lt", false},
    {"lv", "lv", 494, 22, "Latviešu", "_LV", "lv", false},
    {"nl", "nl", 161, 7, "Nederlands", "_DU", "nl", false},
    {"no", "no", 583, 24, "Norsk", "_NO", "no", false},
    {"pl", "pl", 609, 25, "Polski", "_PL", "pl", false},
    {"pt", "pt", 611, 8, "Portuguese", "_PT", "pt", false},
    {"ro", "ro", 638, 26, "Română", "_RO", "ro", false},
    {"ru", "ru", 643, 16, "Русский", "_RU", "ru", false},
    {"sk", "sk", 722, 28, "Slovenčina", "_SK", "sk", false},
    {"sl", "sl", 724, 29, "Slovenščina", "_SL", "sl", false},
    {"sr", "sr", 683, 27, "Srpski", "_SR", "sr@latin", false},
    {"sr@latin", "sr@latin", 690, 27, "Srpski", "_SR", "sr@latin", false},
    {"sv", "sv", 771, 30, "Svenska", "_SV", "sv", false},
    {"tr", "tr", 819, 31, "Türkçe", "_TR", "tr", false},
    {"uk", "uk", 827, 17, "Українська", "_UK", "uk", false},
    {"zh", "zh", 129, 10, "中文", "_CH", "zh", false},
}};
// clang-format on

template <typename Matches>
const InterfaceLanguage* FindRow(Matches matches)
{
    // Stops at the first match, so the order of the rows decides if several would fit.
    for (const InterfaceLanguage& row : kLanguages)
        if (matches(row))
            return &row;
    return nullptr;
}

}  // namespace

std::span<const InterfaceLanguage> InterfaceLanguages() { return kLanguages; }

const InterfaceLanguage& EnglishInterfaceLanguage() { return kLanguages.front(); }

const InterfaceLanguage* InterfaceLanguageOfToolkit(long toolkitLanguage)
{
    // No row carries 151, as the Czech row has 150; without this detour the number would find
    // nothing.
    if (toolkitLanguage == kToolkitCzechCzechia)
        return InterfaceLanguageOfCanonical("cs");
    return FindRow([toolkitLanguage](const InterfaceLanguage& row) { return row.toolkitLanguage == toolkitLanguage; });
}

const InterfaceLanguage* InterfaceLanguageOfFolder(std::string_view folder)
{
    // The string_view makes this a comparison of characters, not of pointers, and case counts.
    // Czech is found here as "cz" only, and by its canonical name as "cs" only.
    return FindRow([folder](const InterfaceLanguage& row) { return folder == row.folder; });
}

const InterfaceLanguage* InterfaceLanguageOfCanonical(std::string_view canonical)
{
    return FindRow([canonical](const InterfaceLanguage& row) { return canonical == row.canonical; });
}

const InterfaceLanguage* InterfaceLanguageOfWizardIndex(int index)
{
    // Index 0 marks the rows that the wizard lacks; searched for, it would wrongly yield the last
    // of them, Hebrew.
    if (index < 1)
        return nullptr;
    // A language the editor has in two scripts lists the wizard's own last.
    const InterfaceLanguage* found = nullptr;
    // Runs to the end on purpose: index 27 first meets "sr", then "sr@latin", which is kept. An
    // index above 31 matches no row and gives nullptr.
    for (const InterfaceLanguage& row : kLanguages)
        if (row.wizardIndex == index)
            found = &row;
    return found;
}

}  // namespace sw

#include "installer/engine/InstallerLanguages.h"

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace swinstall {

namespace {

constexpr InstallerLanguage kLanguages[kLanguageCount] = {
    {1, "Deutsch", "_GE", "de", 387, 387, 387, 0, 0},
    {2, "English", "", "en", 177, 177, 177, 0, 0},
    {3, "Español", "_SP", "es", 764, 764, 764, 0, 0},
    {4, "Ελληνική", "_GR", "el", 395, 395, 395, 0, 0},
    {5, "Français", "_FR", "fr", 302, 302, 302, 0, 0},
    {6, "Italiano", "_IT", "it", 437, 437, 437, 0, 0},
    {7, "Nederlands", "_DU", "nl", 163, 163, 163, 0, 0},
    {8, "Portuguese", "_PT", "pt", 637, 637, 637, 0, 0},
    {9, "Български", "_BG", "bg", 96, 96, 96, 0, 0},
    {10, "中文", "_CH", "zh", 130, 130, 131, 138, 0},
    {11, "日本語", "_JA", "ja", 442, 442, 442, 0, 0},
    {12, "한국어", "_KO", "ko", 491, 491, 491, 0, 0},
    {13, "Hrvatski", "_HR", "hr", 148, 148, 148, 0, 0},
    {14, "Čeština", "_CZ", "cs", 151, 151, 151, 0, 0},
    {15, "Dansk", "_DA", "da", 153, 153, 153, 0, 0},
    {16, "Русский", "_RU", "ru", 669, 669, 669, 0, 0},
    {17, "Українська", "_UK", "uk", 859, 859, 859, 0, 0},
    {18, "Eesti", "_ET", "et", 287, 287, 287, 0, 0},
    {19, "Suomi", "_FI", "fi", 300, 300, 300, 0, 0},
    {20, "हिन्दी", "_HI", "hi", 413, 413, 413, 0, 0},
    {21, "Magyar", "_HU", "hu", 415, 415, 415, 0, 0},
    {22, "Latviešu", "_LV", "lv", 511, 511, 512, 0, 0},
    {23, "Lietuvių", "_LT", "lt", 518, 518, 519, 0, 0},
    {24, "Norsk", "_NO", "no", 607, 607, 612, 0, 0},
    {25, "Polski", "_PL", "pl", 635, 635, 636, 0, 0},
    {26, "Română", "_RO", "ro", 664, 664, 666, 0, 0},
    {27, "Srpski", "_SR", "sr@latin", 712, 712, 726, 0, 0},
    {28, "Slovenčina", "_SK", "sk", 751, 751, 752, 0, 0},
    {29, "Slovenščina", "_SL", "sl", 753, 753, 754, 0, 0},
    {30, "Svenska", "_SV", "sv", 802, 802, 802, 804, 805},
    {31, "Türkçe", "_TR", "tr", 851, 851, 853, 0, 0},
};

// Locale language names that are not a row's own catalogue name.
struct LocaleAlias {
    const char* name;
    int index;
};
constexpr LocaleAlias kAliases[] = {{"bs", 13}, {"nb", 24}, {"nn", 24}, {"sr", 27}};

}  // namespace

const InstallerLanguage& LanguageRow(int index) {
    if (index < 1 || index > kLanguageCount) index = kEnglishIndex;
    return kLanguages[index - 1];
}

int LanguageIndexForLocale(const std::string& locale) {
    // The language part of a POSIX locale name ("sr_RS@latin" gives "sr").
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    if (code.empty()) return kEnglishIndex;
    for (const InstallerLanguage& row : kLanguages) {
        const std::string name = row.catalogue;
        if (name.substr(0, name.find('@')) == code) return row.index;
    }
    for (const LocaleAlias& alias : kAliases) {
        if (code == alias.name) return alias.index;
    }
    return kEnglishIndex;
}

std::optional<int> LanguageIndexForEditorCode(long code) {
    for (const InstallerLanguage& row : kLanguages) {
        if ((code >= row.firstCodeRead && code <= row.lastCodeRead) ||
            (row.otherCodeRead != 0 && code == row.otherCodeRead) ||
            (row.otherCodeRead2 != 0 && code == row.otherCodeRead2)) {
            return row.index;
        }
    }
    return std::nullopt;
}

int EditorLanguageCode(int index) {
    if (index < 1 || index > kLanguageCount) return kEnglishEditorCode;
    return kLanguages[index - 1].codeWritten;
}

std::optional<long> EditorLanguageSetting(const std::string& settingsText) {
    bool inOptions = false;
    std::size_t at = 0;
    while (at < settingsText.size()) {
        std::size_t end = settingsText.find('\n', at);
        if (end == std::string::npos) end = settingsText.size();
        std::string line = settingsText.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inOptions = line == "[Options]";
            continue;
        }
        constexpr std::string_view key = "ApplicationLanguage=";
        if (!inOptions || line.compare(0, key.size(), key) != 0) continue;
        long value = 0;
        const char* first = line.data() + key.size();
        const char* last = line.data() + line.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

int ChooseInterfaceLanguage(const std::string& locale, const std::string& settingsText) {
    int index = LanguageIndexForLocale(locale);
    if (const auto saved = EditorLanguageSetting(settingsText)) {
        if (const auto row = LanguageIndexForEditorCode(*saved)) index = *row;
    }
    return index;
}

std::string LocalizedDocumentName(const std::string& base, int index) {
    return base + LanguageRow(index).suffix;
}

}  // namespace swinstall

/*
 * Translates between the wizard's row index, POSIX locale names and the editor's numeric language
 * codes. The locale, index and code lookups draw on the shared language table; the wizard's own
 * rows are copied from it once and then stay constant. For the starting language, the locale gives
 * an index first, and a code saved in the editor's settings overrides it only if that code leads
 * to a row. Lookups by locale or index fall back to English, while those that start from the
 * editor's side return an empty optional, so the caller can keep what it already has.
 */
#include "installer/engine/InstallerLanguages.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "common/text/DesktopLanguageChoice.h"
#include "common/text/InterfaceLanguageTable.h"

namespace swinstall {

namespace {

// The wizard's rows in index order, taken from the shared language table.
std::array<InstallerLanguage, kLanguageCount> MakeRows() {
    std::array<InstallerLanguage, kLanguageCount> rows{};
    for (const sw::InterfaceLanguage& language : sw::InterfaceLanguages()) {
        // Languages outside 1 to 31 get no row, and the check keeps the write below inside the
        // array. Each index needs an entry in the shared table, because an unfilled slot keeps
        // null name pointers.
        if (language.wizardIndex < 1 || language.wizardIndex > kLanguageCount) continue;
        rows[static_cast<std::size_t>(language.wizardIndex - 1)] = {language.wizardIndex, language.listName,
                                                                    language.suffix,      language.catalogue,
                                                                    language.canonical,   language.toolkitLanguage};
    }
    return rows;
}

const std::array<InstallerLanguage, kLanguageCount>& Rows() {
    // Built on the first call and never changed, so references handed out by LanguageRow stay
    // valid while the program runs.
    static const std::array<InstallerLanguage, kLanguageCount> rows = MakeRows();
    return rows;
}

// Locale language names that are not a row's own catalogue name.
struct LocaleAlias {
    const char* name;
    int index;
};
constexpr LocaleAlias kAliases[] = {{"bs", 13}, {"nb", 24}, {"nn", 24}, {"sr", 27}};

}  // namespace

const InstallerLanguage& LanguageRow(int index) {
    if (index < 1 || index > kLanguageCount) index = kEnglishIndex;
    return Rows()[static_cast<std::size_t>(index - 1)];
}

int LanguageIndexForLocale(const std::string& locale) {
    // The language part of a POSIX locale name ("sr_RS@latin" gives "sr").
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    if (code.empty()) return kEnglishIndex;
    for (const InstallerLanguage& row : Rows()) {
        const std::string name = row.catalogue;
        // The modifier is cut from the catalogue name as it was from the locale, so "sr@latin" is
        // compared as "sr".
        if (name.substr(0, name.find('@')) == code) return row.index;
    }
    for (const LocaleAlias& alias : kAliases) {
        if (code == alias.name) return alias.index;
    }
    return kEnglishIndex;
}

std::optional<int> LanguageIndexForEditorCode(long code) {
    const sw::InterfaceLanguage* language = sw::InterfaceLanguageOfToolkit(code);
    // An index of 0 marks a language that the table knows but the wizard does not offer.
    if (!language || language->wizardIndex == 0) return std::nullopt;
    return language->wizardIndex;
}

int EditorLanguageCode(int index) {
    if (index < 1 || index > kLanguageCount) return kEnglishEditorCode;
    return LanguageRow(index).editorCode;
}

std::optional<long> EditorLanguageSetting(const std::string& settingsText) {
    bool inOptions = false;
    std::size_t at = 0;
    while (at < settingsText.size()) {
        std::size_t end = settingsText.find('\n', at);
        if (end == std::string::npos) end = settingsText.size();
        std::string line = settingsText.substr(at, end - at);
        // After a last line without a newline this lands past the end of the text, which ends the
        // loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Each header line sets the flag anew, so the same key in another section is ignored.
            // The header must match exactly, including case.
            inOptions = line == "[Options]";
            continue;
        }
        constexpr std::string_view key = "ApplicationLanguage=";
        if (!inOptions || line.compare(0, key.size(), key) != 0) continue;
        long value = 0;
        const char* first = line.data() + key.size();
        const char* last = line.data() + line.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // The whole rest of the line must be a number that fits a long: an empty value, "12x" or
        // "12 " gives nothing. The first matching line decides, and later ones are not read.
        if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::string DesktopLanguageCatalogue() {
    return sw::DesktopInterfaceLanguage(sw::DesktopLocaleFromEnvironment(), sw::OfferedByWizard).catalogue;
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

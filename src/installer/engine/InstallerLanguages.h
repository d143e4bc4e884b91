// The installer's 31 interface languages: the names of the language list,
// the suffix of localised documents, the catalogue name, and the mapping to
// and from the editor's language codes.
#pragma once

#include <optional>
#include <string>

namespace swinstall {

inline constexpr int kLanguageCount = 31;
inline constexpr int kEnglishIndex = 2;
// The editor's number for English (the toolkit's language number).
inline constexpr int kEnglishEditorCode = 175;

// A wizard language: a view of its row in the shared language table.
struct InstallerLanguage {
    int index;              // 1 to 31
    const char* listName;   // native name, UTF-8
    const char* suffix;     // "_FR"; "" for English
    const char* catalogue;  // gettext language name ("fr", "sr@latin")
    const char* canonical;  // the toolkit's canonical name ("fr", "sr")
    int editorCode;         // the editor's number: the toolkit's language number
};

// The row of an index; English for anything outside 1 to 31.
const InstallerLanguage& LanguageRow(int index);

// The index for a POSIX locale name ("fr_FR.UTF-8", "sr_RS@latin");
// English without a row.
int LanguageIndexForLocale(const std::string& locale);

// The index whose editor number is `code` (Czech (Czechia) reads as Czech);
// empty when none is.
std::optional<int> LanguageIndexForEditorCode(long code);

// The editor number written for an index; English for anything without a
// row.
int EditorLanguageCode(int index);

// "ApplicationLanguage" under [Options] of the editor's settings text;
// empty when absent or not a whole number.
std::optional<long> EditorLanguageSetting(const std::string& settingsText);

// The desktop's language as the wizard's catalogue name ("fr", "sr@latin",
// "en"), read from the environment as the editor reads it: the LANGUAGE
// list unless the messages locale (LC_ALL, LC_MESSAGES, LANG) is "C" or
// "POSIX", then that locale, among the wizard's languages.
std::string DesktopLanguageCatalogue();

// The starting language: the locale's row, replaced by the editor's saved
// language when that is one of the wizard's.
int ChooseInterfaceLanguage(const std::string& locale, const std::string& settingsText);

// "Agreement" becomes "Agreement_FR" for French; English appends nothing.
std::string LocalizedDocumentName(const std::string& base, int index);

}  // namespace swinstall

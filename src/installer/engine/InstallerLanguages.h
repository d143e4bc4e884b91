// The installer's 31 interface languages: the names of the language list,
// the suffix of localised documents, the catalogue name, and the mapping to
// and from the editor's language codes.
#pragma once

#include <optional>
#include <string>

namespace swinstall {

inline constexpr int kLanguageCount = 31;
inline constexpr int kEnglishIndex = 2;
inline constexpr int kEnglishEditorCode = 177;

struct InstallerLanguage {
    int index;              // 1 to 31
    const char* listName;   // native name, UTF-8
    const char* suffix;     // "_FR"; "" for English
    const char* catalogue;  // gettext language name ("fr", "sr@latin")
    int codeWritten;        // the editor code for this language
    int firstCodeRead;      // editor codes read as this language,
    int lastCodeRead;       // one range per row
    int otherCodeRead;      // one more single code (0: none)
    int otherCodeRead2;
};

// The row of an index; English for anything outside 1 to 31.
const InstallerLanguage& LanguageRow(int index);

// The index for a POSIX locale name ("fr_FR.UTF-8", "sr_RS@latin");
// English without a row.
int LanguageIndexForLocale(const std::string& locale);

// The index whose read codes hold `code`; empty when none does.
std::optional<int> LanguageIndexForEditorCode(long code);

// The code written for an index; 177 for anything without a row.
int EditorLanguageCode(int index);

// "ApplicationLanguage" under [Options] of the editor's settings text;
// empty when absent or not a whole number.
std::optional<long> EditorLanguageSetting(const std::string& settingsText);

// The starting language: the locale's row, replaced by the editor's saved
// language when that is one of the codes read.
int ChooseInterfaceLanguage(const std::string& locale, const std::string& settingsText);

// "Agreement" becomes "Agreement_FR" for French; English appends nothing.
std::string LocalizedDocumentName(const std::string& base, int index);

}  // namespace swinstall

// The interface languages of the editor and the installer's wizard in one
// table: the folder the editor's catalogues sit in, the toolkit's canonical
// name and language number, and the wizard's list name, document suffix and
// catalogue.
//
// The language numbers are those of the toolkit this program is built with
// (Debian's wxWidgets 3.2: English 175, German 373, Japanese 428); they are
// what the editor stores as Options/ApplicationLanguage, and what the
// installer writes there for the editor. Other toolkit versions number the
// languages differently, so a number is only ever matched against this
// table's column, and every row is checked against the toolkit by a test.
#pragma once

#include <span>
#include <string_view>

namespace sw {

struct InterfaceLanguage {
    // The language folder beside the editor and the code of its What's New
    // page ("whatsnew_<folder>.html"); Czech keeps the older "cz". "en" for
    // English, which has no folder.
    const char* folder;
    const char* canonical;  // the toolkit's canonical name: "de", "ja", "cs"
    int toolkitLanguage;    // the toolkit's number for `canonical`
    int wizardIndex;        // 1 to 31 in the wizard's order; 0: the editor only
    const char* listName;   // the wizard's list name, UTF-8; "" for the editor only
    const char* suffix;     // the wizard's document suffix ("_FR"); "" for English
    const char* catalogue;  // the wizard's catalogue name ("sr@latin")
    bool rightToLeft;       // the windows are laid out mirrored
};

inline constexpr int kToolkitEnglish = 175;
inline constexpr int kToolkitCzechCzechia = 151;
inline constexpr int kWizardLanguageCount = 31;
inline constexpr int kWizardEnglishIndex = 2;

// English first, then the 34 catalogues the editor ships, in folder order.
// Serbian has two, Cyrillic ("sr") and Latin ("sr@latin"); both read as the
// wizard's Serbian, which is Latin and is written back as the Latin one.
std::span<const InterfaceLanguage> InterfaceLanguages();

// The row of English.
const InterfaceLanguage& EnglishInterfaceLanguage();

// Look-ups; nullptr when no row matches. A toolkit number matches its row's
// own number only (Czech (Czechia) counts as Czech). A wizard index gives
// the row the wizard writes for it (Latin Serbian for Serbian).
const InterfaceLanguage* InterfaceLanguageOfToolkit(long toolkitLanguage);
const InterfaceLanguage* InterfaceLanguageOfFolder(std::string_view folder);
const InterfaceLanguage* InterfaceLanguageOfCanonical(std::string_view canonical);
const InterfaceLanguage* InterfaceLanguageOfWizardIndex(int index);

}  // namespace sw

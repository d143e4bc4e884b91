// The interface language the desktop asks for, chosen as the C library's
// message look-up chooses its catalogue, so that the editor and the
// installer's wizard, each given the same settings, take the same language.
//
// The settings are the environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
// The locale in effect for messages is LC_ALL, else LC_MESSAGES, else LANG
// (the first that is set and not empty; "C" when none is). When that locale
// is "C" or "POSIX" the texts are the untranslated English ones, whatever
// LANGUAGE says. Otherwise the languages asked for are LANGUAGE's entries
// (separated by ':') in order, or the locale itself when LANGUAGE names
// none; the first entry that names a language offered wins. An entry is
// matched as the C library matches a catalogue folder: with its territory
// and script ("sr_RS@latin", "sr@latin", "sr_RS", "sr"), the code set
// ignored; Norwegian Bokmål and Nynorsk ("nb", "nn") read as Norwegian
// ("no"), Bosnian as Croatian; English, an entry "C" or "POSIX", ends the
// search with the built-in English.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/text/InterfaceLanguageTable.h"

namespace sw {

struct DesktopLocaleSettings {
    std::string language;     // LANGUAGE
    std::string lcAll;        // LC_ALL
    std::string lcMessages;   // LC_MESSAGES
    std::string lang;         // LANG
};

// The four variables as this process's environment holds them.
DesktopLocaleSettings DesktopLocaleFromEnvironment();

// The locale in effect for messages: LC_ALL, LC_MESSAGES or LANG, "C"
// when none is set.
std::string MessagesLocale(const DesktopLocaleSettings& settings);

// The language entries the desktop asks for, in order; empty for the "C"
// and "POSIX" locales.
std::vector<std::string> DesktopLanguageEntries(const DesktopLocaleSettings& settings);

// The names a language entry is tried by, the most specific first, a script
// before a territory: ("sr", "_RS", "@latin") gives "sr_RS@latin",
// "sr@latin", "sr_RS" and "sr". The territory and the modifier keep their
// leading "_" and "@"; either may be empty.
std::vector<std::string> SpecificLocaleNames(const std::string& language, const std::string& territory,
                                             const std::string& modifier);

// The table's row a language entry names ("fr_CA.UTF-8", "sr_RS@latin",
// "nb_NO"), tried from the most to the least specific name; nullptr when
// it names none. `offered` says which rows a program has a catalogue for;
// English is always offered.
const InterfaceLanguage* InterfaceLanguageOfEntry(const std::string& entry,
                                                  const std::function<bool(const InterfaceLanguage&)>& offered);

// The wizard's languages: the rows with a wizard index.
bool OfferedByWizard(const InterfaceLanguage& row);

// The row the desktop's settings choose among the offered ones: English's
// row for the "C" locale, for an English entry or when nothing offered is
// named.
const InterfaceLanguage& DesktopInterfaceLanguage(const DesktopLocaleSettings& settings,
                                                  const std::function<bool(const InterfaceLanguage&)>& offered);

}  // namespace sw

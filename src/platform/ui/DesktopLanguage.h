// The language of the texts the desktop's own parts show in the program's
// windows: the file, folder and colour choosers and the toolkit's dialogs
// take their words from the desktop's catalogues, through the C library's
// message locale, not from the program's.
#pragma once

#include <string>

namespace swplatform {

// Makes those texts read in `language`, named as the interface languages'
// table names it ("de", "ja", "no", "zh", or "sr@latin" for the wizard's
// Serbian); "en" makes them
// read in English whatever the desktop's language. Only the messages
// change: numbers, dates and character classes keep the desktop's locale.
// Takes effect for each text as it is next looked up.
void SpeakDesktopTextsIn(const std::string& language);

// The language list the C library is given for `language`: the desktop's
// catalogues name some languages otherwise ("nb" for "no").
std::string DesktopLanguageList(const std::string& language);

}  // namespace swplatform

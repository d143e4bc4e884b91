// The interface languages installed beside the program, the catalogue loader
// that finds Czech under its three folder names, and the choice of the
// interface language at start-up.
//
// Identifiers are the toolkit's language numbers (wxLANGUAGE_...). Czech
// (Czechia) counts as Czech everywhere here.
#pragma once

#include <vector>

#include <wx/string.h>
#include <wx/translation.h>

struct wxLanguageInfo;

namespace sw {

// The application's catalogue domain: <folder>/<language>/Shapewright.mo.
inline constexpr const char* kCatalogueDomain = "Shapewright";

// <program folder>/locale, the program folder being the folder of the
// running executable (never taken from argv[0]); empty when it is unknown.
wxString TranslationsFolder();

// Fills the two parallel lists with "English (default)" and every language
// folder of `folder` that holds the application's catalogue, sorted by the
// toolkit's English description. Folders that name no language or hold no
// catalogue are skipped.
void ListTranslations(const wxString& folder, std::vector<wxString>& names, std::vector<int>& identifiers);
// The same for TranslationsFolder().
void ListTranslations(std::vector<wxString>& names, std::vector<int>& identifiers);

// Inserts the language at its sorted place unless its identifier is listed.
void AddLanguageSorted(const wxLanguageInfo& language, std::vector<wxString>& names, std::vector<int>& identifiers);

// A stored Czech (Czechia) is looked for and listed as Czech.
int ListedLanguage(long language);

// Finds a Czech catalogue whether its folder is named "cs", "cs_CZ" or the
// older "cz"; every other language as the toolkit's own loader does.
class CompatibleCatalogLoader : public wxFileTranslationsLoader {
public:
    ~CompatibleCatalogLoader() override = default;
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;
};

// The language a missing Options/ApplicationLanguage stands for: the first
// installed language of the desktop's settings, read as the C library's
// message look-up reads them (common/text/DesktopLanguageChoice.h: the
// LANGUAGE list unless the messages locale is "C" or "POSIX", with its
// territory, script and aliases: "fr_CA" gives French, "nb_NO" Norwegian,
// "sr_RS@latin" Latin Serbian); English when none is installed under
// `folder` (TranslationsFolder() without one).
int DefaultInterfaceLanguage(const wxString& folder);
int DefaultInterfaceLanguage();

// Chooses the interface language at start-up from the stored choice
// `language` (Options/ApplicationLanguage). English, a language with no
// installed catalogue under `folder`, or a catalogue that does not load
// leave the built-in English texts, and `language` becomes English in
// memory only: the stored choice is never written back by the caller.
// Otherwise the application's and the toolkit's catalogues are loaded for
// the rest of the run. Returns whether translations are in force.
bool InitInterfaceLanguage(long& language, const wxString& folder);
// Drops the translations set up above (shut-down).
void ReleaseInterfaceLanguage();

// Whether the start-up above chose a language written right to left
// (Arabic, Persian, Hebrew): the windows are then laid out mirrored, and
// left to right in every other language, whatever the desktop's own
// language is. False before the start-up.
bool InterfaceIsRightToLeft();

}  // namespace sw

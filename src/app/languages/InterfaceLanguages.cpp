#include "app/languages/InterfaceLanguages.h"

#include <algorithm>
#include <string>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "common/text/DesktopLanguageChoice.h"
#include "common/text/InterfaceLanguageTable.h"
#include "platform/ProcessSpawn.h"
#include "platform/ui/ButtonLabelText.h"
#include "platform/ui/DesktopLanguage.h"
#include "platform/ui/InterfaceDirection.h"
#include "platform/ui/KeyLabels.h"

namespace sw {

namespace {

bool IsCzech(long language) { return language == wxLANGUAGE_CZECH || language == wxLANGUAGE_CZECH_CZECHIA; }

std::u16string LanguageNameUnits(const wxString& text)
{
    std::u16string units;
    for (const wxUniChar c : text) {
        const char32_t code = c.GetValue();
        if (code >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else
            units.push_back(static_cast<char16_t>(code));
    }
    return units;
}

// Compares as UTF-16 code units, case-sensitive, so that the order does not
// follow the user's locale.
bool LanguageNameBefore(const wxString& left, const wxString& right)
{
    return LanguageNameUnits(left) < LanguageNameUnits(right);
}

}  // namespace

wxString TranslationsFolder()
{
    const std::string program = swplatform::RunningProgramPath();
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return wxString();
    return wxString::FromUTF8(program.substr(0, slash)) + wxS("/locale");
}

int ListedLanguage(long language)
{
    return language == wxLANGUAGE_CZECH_CZECHIA ? wxLANGUAGE_CZECH : static_cast<int>(language);
}

void AddLanguageSorted(const wxLanguageInfo& language, std::vector<wxString>& names, std::vector<int>& identifiers)
{
    if (std::find(identifiers.begin(), identifiers.end(), language.Language) != identifiers.end())
        return;
    std::size_t index = 0;
    while (index < names.size() && LanguageNameBefore(names[index], language.Description))
        ++index;
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(index), language.Description);
    identifiers.insert(identifiers.begin() + static_cast<std::ptrdiff_t>(index), language.Language);
}

void ListTranslations(const wxString& folder, std::vector<wxString>& names, std::vector<int>& identifiers)
{
    names.clear();
    identifiers.clear();
    names.push_back(wxS("English (default)"));
    identifiers.push_back(wxLANGUAGE_ENGLISH);
    if (folder.empty() || !wxDir::Exists(folder))
        return;
    wxLogNull quiet;  // an unreadable folder lists nothing, without a message
    wxDir dir(folder);
    if (!dir.IsOpened())
        return;
    wxString entry;
    for (bool more = dir.GetFirst(&entry, wxS("*"), wxDIR_DIRS); more; more = dir.GetNext(&entry)) {
        const wxString lookUp = entry == wxS("cz") ? wxString(wxS("cs")) : entry;
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(lookUp);
        if (!info)
            continue;
        if (info->Language == wxLANGUAGE_CZECH_CZECHIA)
            info = wxLocale::GetLanguageInfo(wxLANGUAGE_CZECH);
        if (!info)
            continue;
        const wxString catalogue =
            folder + wxFILE_SEP_PATH + entry + wxFILE_SEP_PATH + wxString::FromUTF8(kCatalogueDomain) + wxS(".mo");
        if (!wxFileName::FileExists(catalogue))
            continue;
        AddLanguageSorted(*info, names, identifiers);
    }
}

void ListTranslations(std::vector<wxString>& names, std::vector<int>& identifiers)
{
    ListTranslations(TranslationsFolder(), names, identifiers);
}

wxMsgCatalog* CompatibleCatalogLoader::LoadCatalog(const wxString& domain, const wxString& language)
{
    if (language == wxS("cs") || language == wxS("cs_CZ") || language.StartsWith(wxS("cs_CZ."))) {
        const wxString tries[] = {language, wxS("cs_CZ"), wxS("cs"), wxS("cz")};
        for (const wxString& name : tries)
            if (wxMsgCatalog* catalogue = wxFileTranslationsLoader::LoadCatalog(domain, name))
                return catalogue;
        return nullptr;
    }
    return wxFileTranslationsLoader::LoadCatalog(domain, language);
}

wxArrayString CompatibleCatalogLoader::GetAvailableTranslations(const wxString& domain) const
{
    wxArrayString names = wxFileTranslationsLoader::GetAvailableTranslations(domain);
    const bool czech = names.Index(wxS("cz"), true) != wxNOT_FOUND || names.Index(wxS("cs_CZ"), true) != wxNOT_FOUND;
    if (czech && names.Index(wxS("cs"), true) == wxNOT_FOUND)
        names.push_back(wxS("cs"));
    return names;
}

int DefaultInterfaceLanguage(const wxString& folder)
{
    // Read from the environment as the C library's message look-up reads
    // it, before the start-up hands the C library a language list of its
    // own; a language counts when its catalogue is installed.
    std::vector<wxString> names;
    std::vector<int> identifiers;
    ListTranslations(folder, names, identifiers);
    const InterfaceLanguage& row =
        DesktopInterfaceLanguage(DesktopLocaleFromEnvironment(), [&identifiers](const InterfaceLanguage& language) {
            return std::find(identifiers.begin(), identifiers.end(), ListedLanguage(language.toolkitLanguage)) !=
                   identifiers.end();
        });
    return row.toolkitLanguage;
}

int DefaultInterfaceLanguage() { return DefaultInterfaceLanguage(TranslationsFolder()); }

bool InitInterfaceLanguage(long& language, const wxString& folder)
{
    // English, and every fall-back to it, reads left to right even on a
    // desktop whose own language does not.
    swplatform::SetInterfaceRightToLeft(false);
    // The desktop's own buttons (stock OK and Cancel, the file chooser's)
    // would otherwise read in the desktop's language, English included.
    swplatform::LabelStockItemsInInterfaceLanguage();
    // The choosers and dialogs of the desktop speak the interface language
    // too; English until a catalogue is in.
    swplatform::SpeakDesktopTextsIn("en");
    swplatform::NameKeysInInterfaceLanguage(false);
    if (language == wxLANGUAGE_ENGLISH)
        return false;
    std::vector<wxString> names;
    std::vector<int> identifiers;
    ListTranslations(folder, names, identifiers);
    const int listed = ListedLanguage(language);
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(static_cast<int>(language));
    if (std::find(identifiers.begin(), identifiers.end(), listed) == identifiers.end() || !info) {
        language = wxLANGUAGE_ENGLISH;
        return false;
    }
    // Only the catalogues are switched: the C library's locale stays as it
    // is (numbers keep their full stop), and the language needs no system
    // locale of its own to be installed.
    wxLogNull quiet;
    auto* translations = new wxTranslations;
    translations->SetLanguage(info->CanonicalName);
    if (IsCzech(language))
        translations->SetLoader(new CompatibleCatalogLoader);
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    wxTranslations::Set(translations);
    // A text is looked up in the newest catalogue first: the toolkit's goes
    // in before the editor's, so that a text both hold ("&Redo", "Light")
    // reads as the editor's, whose menus are checked for clashing keys.
    translations->AddStdCatalog();
    if (!translations->AddCatalog(wxString::FromUTF8(kCatalogueDomain))) {
        language = wxLANGUAGE_ENGLISH;
        wxTranslations::Set(nullptr);
        return false;
    }
    // Arabic, Persian and Hebrew windows are laid out mirrored, whatever the
    // desktop's own language.
    const sw::InterfaceLanguage* row = InterfaceLanguageOfToolkit(ListedLanguage(language));
    swplatform::SetInterfaceRightToLeft(row ? row->rightToLeft : info->LayoutDirection == wxLayout_RightToLeft);
    swplatform::SpeakDesktopTextsIn(row ? row->canonical : info->CanonicalName.BeforeFirst('_').utf8_string());
    swplatform::NameKeysInInterfaceLanguage(true);
    return true;
}

void ReleaseInterfaceLanguage()
{
    swplatform::NameKeysInInterfaceLanguage(false);
    wxTranslations::Set(nullptr);
}

bool InterfaceIsRightToLeft() { return swplatform::InterfaceIsRightToLeft(); }

}  // namespace sw

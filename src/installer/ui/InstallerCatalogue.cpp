#include "installer/ui/InstallerCatalogue.h"

#include <string>
#include <string_view>

#include <wx/arrstr.h>
#include <wx/translation.h>

#include "installer/engine/InstallerLanguages.h"
#include "installer/ui/InstallerResources.h"
#include "platform/ui/DesktopLanguage.h"

namespace swinstall {

namespace {

// Serves the catalogues from the program's own bytes.
class EmbeddedCatalogueLoader : public wxTranslationsLoader {
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override {
        const std::string_view bytes = EmbeddedResource(language.ToStdString() + ".mo");
        if (bytes.empty()) return nullptr;
        // The bytes live as long as the program.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(bytes.data(), bytes.size()), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString&) const override {
        wxArrayString languages;
        for (int index = 1; index <= kLanguageCount; ++index) {
            const std::string name = LanguageRow(index).catalogue;
            if (!EmbeddedResource(name + ".mo").empty()) languages.Add(wxString::FromUTF8(name));
        }
        return languages;
    }
};

}  // namespace

void ApplyInterfaceLanguage(int languageIndex) {
    auto* translations = new wxTranslations;
    translations->SetLoader(new EmbeddedCatalogueLoader);
    const InstallerLanguage& row = LanguageRow(languageIndex);
    translations->SetLanguage(wxString::FromUTF8(row.catalogue));
    translations->AddCatalog(kInstallerTextDomain);
    wxTranslations::Set(translations);
    // The folder chooser and the desktop's other parts speak it too.
    swplatform::SpeakDesktopTextsIn(row.catalogue);
}

}  // namespace swinstall

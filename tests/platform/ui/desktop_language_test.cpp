// The desktop's own texts (its choosers' buttons, its dialogs) follow the
// interface language, read through the desktop's catalogues as its toolkit
// reads them.
#include <gtest/gtest.h>

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ui/DesktopLanguage.h"

namespace {

bool DesktopHasCatalogue(const std::string& folder)
{
    return std::ifstream("/usr/share/locale/" + folder + "/LC_MESSAGES/gtk30.mo").good();
}

TEST(DesktopLanguage, ChoosersSpeakTheInterfaceLanguageFromTheCLocaleToo)
{
    const char* language = std::getenv("LANGUAGE");
    const std::string keptLanguage = language ? language : "";
    const std::string keptMessages = std::setlocale(LC_MESSAGES, nullptr);
    // A program on a desktop without a locale of its own.
    std::setlocale(LC_MESSAGES, "C");
    bind_textdomain_codeset("gtk30", "UTF-8");
    const struct {
        const char* language;
        const char* folder;  // the desktop's catalogue that should answer
        const char* cancel;
    } cases[] = {
        {"de", "de", "_Abbrechen"},
        {"ja", "ja", "キャンセル(_C)"},
        // Filed under other names by the desktop.
        {"no", "nb", "_Avbryt"},
        {"zh", "zh_CN", "取消(_C)"},
        // English whatever the language before.
        {"en", "de", "_Cancel"},
    };
    for (const auto& c : cases) {
        if (!DesktopHasCatalogue(c.folder))
            continue;
        swplatform::SpeakDesktopTextsIn(c.language);
        EXPECT_STREQ(dgettext("gtk30", "_Cancel"), c.cancel) << c.language;
    }
    // Only the messages: numbers keep their full stop.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    if (language)
        setenv("LANGUAGE", keptLanguage.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, keptMessages.c_str());
}

}  // namespace

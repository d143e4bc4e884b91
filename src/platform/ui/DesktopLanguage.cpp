#include "platform/ui/DesktopLanguage.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
// The C library's count of catalogue changes; raising it makes the texts
// already looked up be looked up again.
extern "C" int _nl_msg_cat_cntr;
#endif

namespace swplatform {

std::string DesktopLanguageList(const std::string& language)
{
    // The desktop files Norwegian as Bokmål and Chinese by its region.
    if (language == "no")
        return "nb:no";
    if (language == "zh")
        return "zh_CN:zh";
    return language;
}

void SpeakDesktopTextsIn(const std::string& language)
{
    setenv("LANGUAGE", DesktopLanguageList(language).c_str(), 1);
    // The C library reads the language list only outside the "C" locale,
    // whose messages are the untranslated ones; its UTF-8 twin is built in.
    const char* now = std::setlocale(LC_MESSAGES, nullptr);
    if (!now || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
#if defined(__GLIBC__)
    ++_nl_msg_cat_cntr;
#endif
}

}  // namespace swplatform

#include "installer/engine/InstallRegistration.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallRegistration, EditorLanguageFromLocale) {
    const struct {
        const char* lang;
        int code;
    } cases[] = {
        // The wizard's Serbian is Latin, and so is the editor's Serbian it writes.
        {"fr_FR.UTF-8", 301}, {"de_DE.UTF-8", 373}, {"sr_RS@latin", 690}, {"sr_RS.UTF-8", 690},
        {"bs_BA.UTF-8", 147}, {"nb_NO.UTF-8", 583}, {"C.UTF-8", 175},     {"", 175},
        {"en_GB.UTF-8", 175}, {"xx_YY", 175},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::EditorLanguageCodeForLocale(c.lang), c.code) << c.lang;
    }
}

// The chosen language goes into the editor's settings, everything else of
// them kept: the one line replaced where it is, added to the group where the
// group has none, the group added where the file has none.
TEST(InstallRegistration, ApplicationLanguageInSettings) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[Options]\nApplicationLanguage=373\n"},
        {"[Options]\nApplicationLanguage=175\n", "[Options]\nApplicationLanguage=373\n"},
        {"[UI]\nTheme=dark\n[Options]\nGrid=1\nApplicationLanguage = 301\nSnap=0\n[Folders]\nLast=/x\n",
         "[UI]\nTheme=dark\n[Options]\nGrid=1\nApplicationLanguage=373\nSnap=0\n[Folders]\nLast=/x\n"},
        {"[Options]\nGrid=1\n[UI]\nTheme=dark\n", "[Options]\nApplicationLanguage=373\nGrid=1\n[UI]\nTheme=dark\n"},
        {"[UI]\nTheme=dark", "[UI]\nTheme=dark\n\n[Options]\nApplicationLanguage=373\n"},
        // The key in another group is another key; a doubled one is one.
        {"[UI]\nApplicationLanguage=1\n", "[UI]\nApplicationLanguage=1\n\n[Options]\nApplicationLanguage=373\n"},
        {"[Options]\nApplicationLanguage=1\nApplicationLanguage=2\n", "[Options]\nApplicationLanguage=373\n"},
        {"Root=1\n[Options/Sub]\nApplicationLanguage=1\n",
         "Root=1\n[Options/Sub]\nApplicationLanguage=1\n\n[Options]\nApplicationLanguage=373\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::WithApplicationLanguage(c.before, 373), c.after) << c.before;
    }
}

}  // namespace

#include "installer/engine/InstallRegistration.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallRegistration, EditorLanguageFromLocale) {
    const struct {
        const char* lang;
        int code;
    } cases[] = {
        {"fr_FR.UTF-8", 301}, {"de_DE.UTF-8", 373}, {"sr_RS@latin", 683}, {"sr_RS.UTF-8", 683},
        {"bs_BA.UTF-8", 147}, {"nb_NO.UTF-8", 583}, {"C.UTF-8", 175},     {"", 175},
        {"en_GB.UTF-8", 175}, {"xx_YY", 175},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::EditorLanguageCodeForLocale(c.lang), c.code) << c.lang;
    }
}

}  // namespace

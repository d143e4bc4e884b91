#include "installer/engine/InstallRegistration.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallRegistration, EditorLanguageFromLocale) {
    const struct {
        const char* lang;
        int code;
    } cases[] = {
        {"fr_FR.UTF-8", 302}, {"de_DE.UTF-8", 387}, {"sr_RS@latin", 712}, {"sr_RS.UTF-8", 712},
        {"bs_BA.UTF-8", 148}, {"nb_NO.UTF-8", 607}, {"C.UTF-8", 177},     {"", 177},
        {"en_GB.UTF-8", 177}, {"xx_YY", 177},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::EditorLanguageCodeForLocale(c.lang), c.code) << c.lang;
    }
}

}  // namespace

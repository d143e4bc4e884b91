// Copy SVG Usage Code's snippet, read back from the display's clipboard by
// xclip as another program would, and the tool icons' disabled look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "sprites/ui/SpriteUsageCode.h"
#include "ui/support/RealInput.h"

namespace {

// Builds an entry with just the id and kind set. The id goes through FromUTF8 so that the bytes C3
// A9 arrive as one letter and not as two.
swsprite::Entry UsageEntry(const char* id, swsprite::EntryKind kind)
{
    swsprite::Entry entry;
    entry.id = wxString::FromUTF8(id);
    entry.kind = kind;
    return entry;
}

TEST(SpriteUsageCode, SnippetsNameTheFileBesideThePage)
{
    using K = swsprite::EntryKind;
    struct Case {
        const char* id;
        K kind;
        const char* path;
        const char* snippet;
    } const cases[] = {
        {"home", K::Symbol, "/home/me/Icons/my sprite.svg", "<svg><use href=\"my%20sprite.svg#home\"/></svg>"},
        {"home", K::Symbol, "", "<svg><use href=\"#home\"/></svg>"},
        {"caf\xC3\xA9", K::DefsGroupLayer, "/i/s.svg", "<svg><use href=\"s.svg#caf%C3%A9\"/></svg>"},
        {"view-a", K::View, "/i/s.svg", "<img src=\"s.svg#view-a\" alt=\"\"/>"},
        {"layer", K::StackLayer, "a&b.svg", "<img src=\"a%26b.svg#layer\" alt=\"\"/>"},
        {"a~b_c.d-e", K::Symbol, "/x/y", "<svg><use href=\"y#a~b_c.d-e\"/></svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Symbol and DefsGroupLayer entries give a use element, View and StackLayer an img. The
        // folder part of the path is dropped and the rest percent-encoded: "/home/me/Icons/my
        // sprite.svg" ends as my%20sprite.svg, and the ampersand of "a&b.svg" as %26.
        EXPECT_EQ(sw::SpriteUsageSnippet(UsageEntry(c.id, c.kind), wxString::FromUTF8(c.path)).utf8_string(),
                  c.snippet);
    }
}

TEST(SpriteUsageCode, CopiedSnippetReachesOtherPrograms)
{
    if (!real_input::Available() || std::system("command -v xclip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xclip and the virtual display";
    const wxString snippet = sw::SpriteUsageSnippet(UsageEntry("home", swsprite::EntryKind::Symbol), "/a/my sprite.svg");
    ASSERT_TRUE(sw::CopySpriteUsageSnippet(snippet));
    const std::string out = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/usage-clip.txt";
    // On X11 the owner of the clipboard hands over the text when asked, so this process has to
    // keep handling events while xclip waits for its answer. A plain std::system call here would
    // block both.
    ASSERT_TRUE(real_input::RunWhilePumping("xclip -o -selection clipboard > '" + out + "'"));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "<svg><use href=\"my%20sprite.svg#home\"/></svg>");
    std::remove(out.c_str());
    real_input::ReleaseSelections();
}

TEST(SpriteUsageCode, DisabledIconsCarryOneOpacity)
{
    // The root already carries an opacity of 0.5. It has to be replaced, not joined by a second
    // one, because a repeated attribute makes the XML ill-formed.
    const wxString disabled =
        sw::MakeDisabledToolIconSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" opacity=\"0.5\"><path d=\"M0 0h4\"/></svg>");
    EXPECT_NE(disabled.Find("opacity=\"0.3\""), wxNOT_FOUND) << disabled;
    EXPECT_EQ(disabled.Find("0.5"), wxNOT_FOUND) << disabled;
    EXPECT_NE(disabled.Find("<path d=\"M0 0h4\"/>"), wxNOT_FOUND) << disabled;
    // Text without a complete root tag comes back unchanged.
    EXPECT_EQ(sw::MakeDisabledToolIconSvg("<svg"), "<svg");
}

}  // namespace

// A note as a window shows it: a file's name whose bytes are not UTF-8 is
// shown with its undecodable bytes marked, and the sentence around it stays.
#include "bitmaps_wx_app.h"

#include "ui/ShownNote.h"

namespace {

TEST(ShownNoteTest, ANameThatIsNotUtf8IsShownMarkedInItsSentence)
{
    struct Case {
        const char* value;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"/tmp/icons/a.svg", L"Cannot open /tmp/icons/a.svg."},
        {"/tmp/icons/\xff" "b.svg", L"Cannot open /tmp/icons/\uFFFDb.svg."},
        {"/tmp/\xc3", L"Cannot open /tmp/\uFFFD."},
        {"", L"Cannot open ."},
    };
    for (const Case& c : cases) {
        const sw::TextNote note = sw::TextNote("Cannot open {path}.").Value("path", c.value);
        EXPECT_EQ(ShownNote(note), wxString(c.shown)) << c.value;
    }
}

}  // namespace

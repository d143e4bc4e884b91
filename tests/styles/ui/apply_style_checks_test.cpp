// The checks of the batch Apply Style options: exact ids and the folder
// names the suffix check builds on (the suffix and folder checks are the
// batch dialogs' own, tested with them).
#include <gtest/gtest.h>

#include "explorer/operations/ExplorerNameRules.h"
#include "styles/ui/ApplyStyleChecks.h"

namespace apply_style_checks_test {

// Checks the text rules behind the batch options: how ParseExactIds turns lines into ids or a
// refusal message, and which folder names ValidateExplorerFolderName accepts. Ids are trimmed,
// blank lines are skipped, and ids that differ only in case stay distinct. A refusal leaves the id
// list empty.
TEST(ApplyStyleChecks, ExactIdsOnePerLine)
{
    // The long inputs sit one over their limits. The 32,769 character line also breaks the 1,024
    // byte limit for one id, so its expected message requires the check of the whole list to come
    // first. An embedded null character is refused with that same list message.
    struct Case {
        wxString text;
        bool ok;
        std::vector<std::string> ids;
        const char* message;
    } cases[] = {
        {wxS("a\n\n  b  "), true, {"a", "b"}, ""},
        {wxS("a\r\nb\r\n"), true, {"a", "b"}, ""},
        {wxS("A\na"), true, {"A", "a"}, ""},
        {wxString(), true, {}, ""},
        {wxS("a b"), false, {}, "Enter one exact SVG ID per line, without whitespace."},
        {wxS("x\n\tx\t"), false, {}, "Each exact SVG ID must appear only once."},
        {wxString(1025, 'i'), false, {}, "Each exact SVG ID must contain no more than 1,024 UTF-8 bytes."},
        {wxString(32769, 'i'), false, {}, "The SVG ID list must contain no more than 32,768 UTF-8 bytes."},
        {wxS("a") + wxString(wxUniChar(0)) + wxS("b"), false, {},
         "The SVG ID list must contain no more than 32,768 UTF-8 bytes."},
    };
    for (const Case& c : cases) {
        // Both outputs start with old contents, so each row also shows that the call overwrites
        // them, whether it succeeds or fails.
        std::vector<std::string> ids = {"stale"};
        wxString message = wxS("stale");
        EXPECT_EQ(swstylesui::ParseExactIds(c.text, ids, message), c.ok) << c.text.Left(20);
        EXPECT_EQ(ids, c.ids) << c.text.Left(20);
        EXPECT_EQ(message, wxString::FromUTF8(c.message)) << c.text.Left(20);
    }
    // 256 distinct ids pass, 257 do not.
    wxString many;
    // Every line ends in a newline, so the text appended below becomes id 257 instead of
    // lengthening id255.
    for (int i = 0; i < 256; ++i)
        many += wxString::Format(wxS("id%d\n"), i);
    std::vector<std::string> ids;
    wxString message;
    EXPECT_TRUE(swstylesui::ParseExactIds(many, ids, message));
    EXPECT_EQ(ids.size(), 256u);
    EXPECT_FALSE(swstylesui::ParseExactIds(many + wxS("one-more"), ids, message));
    EXPECT_EQ(message, wxS("Select no more than 256 exact SVG IDs."));
    EXPECT_TRUE(ids.empty());
}

TEST(ApplyStyleChecks, FolderNames)
{
    // Besides blank names, relative path parts and separators, the refusals include a control
    // character, a trailing dot and nul.txt, which Windows reserves as a device name even with an
    // extension.
    struct Name {
        const char* text;
        bool ok;
    } names[] = {{"icon", true}, {"", false}, {"   ", false}, {".", false}, {"..", false}, {"a/b", false},
                 {"a\"b", false}, {"bell\x07", false}, {"trailing.", false}, {"nul.txt", false}};
    for (const Name& name : names)
        EXPECT_EQ(sw::ValidateExplorerFolderName(name.text) == sw::IconExplorerFolderNameCheck::Valid, name.ok) << name.text;
}

}  // namespace apply_style_checks_test

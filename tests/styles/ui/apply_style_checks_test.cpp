// The checks of the batch Apply Style options: exact ids, output folder and
// filename suffix.
#include <gtest/gtest.h>

#include "explorer/operations/ExplorerNameRules.h"
#include "styles/ui/ApplyStyleChecks.h"

namespace apply_style_checks_test {

TEST(ApplyStyleChecks, ExactIdsOnePerLine)
{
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
        std::vector<std::string> ids = {"stale"};
        wxString message = wxS("stale");
        EXPECT_EQ(swstylesui::ParseExactIds(c.text, ids, message), c.ok) << c.text.Left(20);
        EXPECT_EQ(ids, c.ids) << c.text.Left(20);
        EXPECT_EQ(message, wxString::FromUTF8(c.message)) << c.text.Left(20);
    }
    // 256 distinct ids pass, 257 do not.
    wxString many;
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

TEST(ApplyStyleChecks, FolderAndSuffix)
{
    EXPECT_TRUE(swstylesui::IsAbsoluteOutputFolder(wxS("/tmp/out")));
    EXPECT_TRUE(swstylesui::IsAbsoluteOutputFolder(wxS("/")));
    for (const wxString& bad : {wxString(), wxString(wxS("out")), wxString(wxS("./out")), wxString(wxS("~/out")),
                                wxS("/tmp/") + wxString(wxUniChar(0)), wxS("/") + wxString(32768, 'f')})
        EXPECT_FALSE(swstylesui::IsAbsoluteOutputFolder(bad)) << bad.Left(20);

    for (const char* good : {"", "-styled", "_v2", " copy", "CON", "é"})
        EXPECT_TRUE(swstylesui::IsValidFilenameSuffix(wxString::FromUTF8(good))) << good;
    for (const char* bad : {"x/y", "x\\y", "a:b", "end.", "end ", "a*b", "a?b", "a|b", "a<b", "tab\t"})
        EXPECT_FALSE(swstylesui::IsValidFilenameSuffix(wxString::FromUTF8(bad))) << bad;

    struct Name {
        const char* text;
        bool ok;
    } names[] = {{"icon", true}, {"", false}, {"   ", false}, {".", false}, {"..", false}, {"a/b", false},
                 {"a\"b", false}, {"bell\x07", false}, {"trailing.", false}, {"nul.txt", false}};
    for (const Name& name : names)
        EXPECT_EQ(sw::ValidateExplorerFolderName(name.text) == sw::IconExplorerFolderNameCheck::Valid, name.ok) << name.text;
}

}  // namespace apply_style_checks_test

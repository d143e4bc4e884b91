// The desktop's file list read and written from each path's own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/FileUriList.h"

namespace {

using Paths = std::vector<std::string>;

// Escapes work on bytes, not characters: ü is the bytes C3 BC and becomes %C3%BC, with upper-case
// digits, and a byte that is no valid UTF-8 is escaped the same way. Every entry ends in CR LF,
// the last one too.
TEST(FileUriList, WritesEachByteOutsideThePathSetAsAnEscape)
{
    const struct {
        const char* label;
        Paths paths;
        std::string list;
    } cases[] = {
        {"plain", {"/tmp/a.svg"}, "file:///tmp/a.svg\r\n"},
        {"space", {"/tmp/a b.svg"}, "file:///tmp/a%20b.svg\r\n"},
        {"percent, hash and question mark", {"/tmp/50%#?.svg"}, "file:///tmp/50%25%23%3F.svg\r\n"},
        {"sub-delimiters kept, as the desktop writes them", {"/tmp/a(1)!$&'*+,=:@~.svg"},
         "file:///tmp/a(1)!$&'*+,=:@~.svg\r\n"},
        {"UTF-8", {"/tmp/\xc3\xbc\xe2\x82\xac.svg"}, "file:///tmp/%C3%BC%E2%82%AC.svg\r\n"},
        {"a byte that is not UTF-8", {"/tmp/bad\xff.svg"}, "file:///tmp/bad%FF.svg\r\n"},
        {"control bytes and a backslash", {"/tmp/a\nb\\c.svg"}, "file:///tmp/a%0Ab%5Cc.svg\r\n"},
        {"two, in order", {"/b.svg", "/a.svg"}, "file:///b.svg\r\nfile:///a.svg\r\n"},
        {"a relative path left out", {"a.svg", "/a.svg"}, "file:///a.svg\r\n"},
        {"none", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sw::WriteFileUriList(c.paths), c.list) << c.label;
        // Every list written reads back to what was written.
        Paths absolute;
        // The writer drops relative paths, so only the absolute ones can come back: a.svg and
        // /a.svg read back as /a.svg alone.
        for (const std::string& path : c.paths)
            if (!path.empty() && path.front() == '/')
                absolute.push_back(path);
        EXPECT_EQ(sw::ReadFileUriList(c.list), absolute) << c.label;
    }
}

// The reader accepts more than the writer produces, such as lower-case escapes, literal spaces and
// bare LF or CR. A line it can't use is skipped without losing the valid ones after it.
TEST(FileUriList, ReadsFileUrisLineByLineAndIgnoresTheRest)
{
    const struct {
        const char* label;
        // A std::string can hold a NUL in the middle. The case that needs it passes its length, 13
        // + 2 + 1 + 13 = 29 bytes, because a plain literal would stop at the NUL and never include
        // the second entry.
        std::string list;
        Paths paths;
    } cases[] = {
        {"plain without a line end", "file:///tmp/a.svg", {"/tmp/a.svg"}},
        {"escapes in either case", "file:///tmp/a%20b%c3%bc%Ff.svg", {"/tmp/a b\xc3\xbc\xff.svg"}},
        {"a literal space", "file:///tmp/a b.svg\r\n", {"/tmp/a b.svg"}},
        {"CR LF, LF and CR separated, with a comment",
         "# copied\r\nfile:///a.svg\r\nfile:///b.svg\nfile:///c.svg\rfile:///d.svg\r\n\r\n",
         {"/a.svg", "/b.svg", "/c.svg", "/d.svg"}},
        {"localhost and the short form", "file://localhost/a.svg\r\nFILE://LocalHost/b.svg\r\nfile:/c.svg",
         {"/a.svg", "/b.svg", "/c.svg"}},
        {"other schemes and hosts ignored",
         "https://example.org/a.svg\r\nfile://otherhost/b.svg\r\nsmb:///c.svg\r\n/d.svg\r\nfile:///e.svg",
         {"/e.svg"}},
        {"broken escapes, an escaped NUL, a relative path and a fragment ignored",
         "file:///a%2.svg\r\nfile:///a%zz.svg\r\nfile:///a%00.svg\r\nfile://a.svg\r\nfile:///a.svg#x\r\nfile:///"
         "ok.svg",
         {"/ok.svg"}},
        {"ended by the sender's NUL", std::string("file:///a.svg\r\n\0file:///b.svg", 29), {"/a.svg"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::ReadFileUriList(c.list), c.paths) << c.label;
}

TEST(FileUriList, TheDataObjectCarriesTheBytesBothWays)
{
    sw::FileUriListDataObject out({"/tmp/bad\xff.svg", "/tmp/a b.svg"});
    EXPECT_EQ(out.GetFormat(), wxDataFormat(wxDF_FILENAME));
    // The buffer has exactly the announced size, so the comparison below would also fail if that
    // size counted a terminating NUL.
    std::string list(out.GetDataSize(), '\0');
    ASSERT_TRUE(out.GetDataHere(list.data()));
    EXPECT_EQ(list, "file:///tmp/bad%FF.svg\r\nfile:///tmp/a%20b.svg\r\n");
    sw::FileUriListDataObject in;
    // Feeding the same bytes to an empty object closes the circle: the byte FF and the space must
    // return unescaped, in the same order.
    ASSERT_TRUE(in.SetData(wxDataFormat(wxDF_FILENAME), list.size(), list.data()));
    EXPECT_EQ(in.Paths(), out.Paths());
}

}  // namespace

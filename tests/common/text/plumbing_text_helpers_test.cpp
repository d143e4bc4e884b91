/*
 * Checks the text helpers for SVG markup, leading comments, XML indentation and nesting, stored
 * time stamps, size lists, file loading and tag scanning, mostly through tables of input and
 * expected output. Tests that read files write them into a TempDir that goes away with the test,
 * and CapturedLog collects what the loader reports so that messages can be compared word for word.
 * The current settings, the log target and the installed settings store are shared by the whole
 * program, so a test that changes one puts the old state back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include <wx/datetime.h>
#include <wx/init.h>
#include <wx/log.h>

#include "common/settings/Settings.h"
#include "common/text/SettingsStamps.h"
#include "common/text/SizeLists.h"
#include "common/text/SvgMarkupText.h"
#include "common/text/TagScan.h"
#include "common/text/TextFiles.h"
#include "common/text/XmlIndentation.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// The settings classes need the textHelpersToolkit set up, as the application does.
const wxInitializer textHelpersToolkit;

class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sw-text-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        fs::remove_all(path, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string p = path + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller opens the returned path. Writing the same name again replaces
        // the old content.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string path;
};

// Collects error messages instead of printing them.
class CapturedLog : public wxLog {
public:
    // SetActiveTarget returns the target it replaces. The destructor has to put that one back,
    // since this object lives on a test's stack and the log would otherwise keep pointing at it.
    CapturedLog() : previous_(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(previous_); }
    wxString errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Error)
            errors += msg + "\n";
    }

private:
    wxLog* previous_;
};

TEST(TextHelpers, ExtractSvgMarkup)
{
    const struct {
        const char* text;
        const char* id;
        const char* expected;
    } cases[] = {
        {"<svg a=\"1\"><rect/></svg>", "g1", "<svg a=\"1\"><g id=\"g1\"><rect/></g></svg>"},
        {"  <?xml version=\"1.0\"?><svg><rect/></svg>\n ", "x",
         "<?xml version=\"1.0\"?><svg><g id=\"x\"><rect/></g></svg>"},
        {"<svg><svg><rect/></svg></svg>", "n", "<svg><g id=\"n\"><svg><rect/></g></svg></svg>"},
        {"<svg>x</svg>", "a\"<b>&amp;", "<svg><g id=\"a&quot;&lt;b&gt;&amp;amp;\">x</g></svg>"},
        {"  <svg/>  ", "g", "  <svg/>  "},
        {" <rect/> ", "g", " <rect/> "},
        {"<svg", "g", "<svg"},
        {"<SVG></SVG>", "g", "<SVG></SVG>"},
    };
    // The wrapped results lose their outer white space, and an id that already holds an entity has
    // its ampersand escaped once more. Input without both a lower-case opening and closing svg tag
    // comes back unchanged, outer spaces included.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractSvgMarkup(wxString::FromUTF8(c.text), wxString::FromUTF8(c.id)).utf8_string(), c.expected)
            << c.text;
}

TEST(TextHelpers, ReadLeadingComment)
{
    TempDir dir;
    const struct {
        const char* content;
        const char* expected;
    } cases[] = {
        {"   <!--   Hello world  --><svg/>\n<!-- second -->", "Hello world"},
        {"<!--caf\xC3\xA9-->\r\n", "caf\xC3\xA9"},
        {"<?xml version=\"1.0\"?>\n<!-- not first -->", ""},
        {"<!-- opens\nand closes later -->", ""},
        {"text <!-- late -->", ""},
        {"", ""},
    };
    // Blanks may precede the comment, but other text may not, and it has to close on the line it
    // opens on. Failing that, the result is empty, the same as for an empty or a missing file.
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingComment(dir.Write("f.svg", c.content)).utf8_string(), c.expected) << c.content;
    EXPECT_EQ(ReadLeadingComment(dir.path + "/missing.svg"), "");
}

TEST(TextHelpers, FormatXmlIndented)
{
    const Settings saved = CurrentSettings();
    Settings settings = saved;
    settings.svgCodeIndentSpaces = 4;
    // The settings are global, so the checks below are EXPECT and not ASSERT: a failed one still
    // lets the test reach the line that restores the saved settings.
    SetCurrentSettings(settings);
    const wxString out = FormatXmlIndented("<svg><g><rect/></g></svg>");
    EXPECT_TRUE(out.StartsWith("<?xml")) << out;
    // With four spaces a level, the group at depth one gets 4 and the rect at depth two gets 8.
    // Markup that does not parse is returned as it was given.
    EXPECT_NE(out.Find("\n    <g>\n        <rect/>"), wxNOT_FOUND) << out;
    const wxString broken = "<svg><g></svg>";
    EXPECT_EQ(FormatXmlIndented(broken), broken);
    SetCurrentSettings(saved);
}

TEST(TextHelpers, NestingLimit)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<g>";
        for (int i = 0; i < depth; ++i)
            text += "</g>";
        return text;
    };
    const struct {
        std::string xml;
        bool within3;
    } cases[] = {
        {nested(3), true},
        {nested(4), false},
        {"<a><b/><b/><b/><b/></a>", true},
        {"<a><b><c x='>' y=\"/>\"><d/></c></b></a>", true},
        {"<a><b><c><d x='>'></d></c></b></a>", false},
        {"<a><!-- <b><c><d> --><?pi <e><f>?><![CDATA[<g><h><i>]]><!DOCTYPE x></a>", true},
    };
    // Elements left open count as levels, self-closing ones do not: with a, b and c open the depth
    // is 3, and a self-closing d inside them still passes while d with its own end tag makes 4.
    // Tags inside comments, processing instructions and CDATA are not counted, nor is a '>' in a
    // quoted value taken as the end of a tag.
    for (const auto& c : cases)
        EXPECT_EQ(XmlNestingWithin(c.xml, 3), c.within3) << c.xml;

    const wxString deep = nested(kMaxXmlNestingDepth + 1);
    EXPECT_EQ(FormatXmlIndented(deep), deep) << "too deep to re-indent: shown as it is";
    EXPECT_NE(FormatXmlIndented(nested(kMaxXmlNestingDepth)), nested(kMaxXmlNestingDepth));
}

// The settings store as a plain map, standing in for the application's.
class MapSettingsStore : public SettingsStore {
public:
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto found = values.find(key);
        // A missing key returns false and leaves value alone, which keeps it distinct from a key
        // stored with empty text.
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }

    std::map<std::string, std::string> values;
};

TEST(TextHelpers, DateTimeStamps)
{
    MapSettingsStore store;
    const wxDateTime when(17, wxDateTime::Mar, 2024, 9, 5, 7);
    FormatDateTime("Stamps/Last", when, &store);
    EXPECT_EQ(store.values["Stamps/Last"], "2024-03-17T09:05:07");
    wxDateTime back;
    ASSERT_TRUE(ReadStoredDateTime("Stamps/Last", back, &store));
    EXPECT_EQ(back, when);

    // The whole text has to match the written form: a zone letter, a space for the T, a missing
    // time and empty text are each refused. A refusal must also leave the caller's date as it was.
    for (const char* bad : {"2024-03-17T09:05:07Z", "2024-03-17 09:05:07", "2024-03-17", ""}) {
        store.values["Stamps/Bad"] = bad;
        wxDateTime untouched = when;
        EXPECT_FALSE(ReadStoredDateTime("Stamps/Bad", untouched, &store)) << bad;
        EXPECT_EQ(untouched, when);
    }
    EXPECT_FALSE(ReadStoredDateTime("Stamps/Missing", back, &store));
}

TEST(TextHelpers, DateTimeStampsGoToTheInstalledStoreOnly)
{
    const wxDateTime when(2, wxDateTime::Jan, 2025, 23, 59, 1);
    wxDateTime back;
    // Nothing installed: nothing is written and nothing read.
    FormatDateTime("Stamps/Last", when);
    EXPECT_FALSE(ReadStoredDateTime("Stamps/Last", back));

    MapSettingsStore store;
    InstallSettingsStore(&store);
    FormatDateTime("Stamps/Last", when);
    // The result is kept and judged only after the store is uninstalled. An ASSERT placed here
    // would return early on failure and leave the installed pointer aimed at a local object that
    // no longer exists.
    const bool read = ReadStoredDateTime("Stamps/Last", back);
    InstallSettingsStore(nullptr);
    EXPECT_EQ(store.values["Stamps/Last"], "2025-01-02T23:59:01");
    ASSERT_TRUE(read);
    EXPECT_EQ(back, when);
}

TEST(TextHelpers, SizeLists)
{
    EXPECT_EQ(JoinSizeList({16, 32, 256}), "16;32;256");
    EXPECT_EQ(JoinSizeList({48}), "48");
    EXPECT_EQ(JoinSizeList({}), "");
    EXPECT_LT(CompareSizes(16, 32), 0);
    EXPECT_EQ(CompareSizes(32, 32), 0);
    EXPECT_EQ(CompareSizes(48, 16), 32);
    // INT_MIN minus 1 and INT_MAX minus -1 do not fit an int, so a plain subtraction could not
    // give the right sign here, although 48 against 16 does return the difference, 32.
    EXPECT_LT(CompareSizes(INT_MIN, 1), 0) << "no overflow";
    EXPECT_GT(CompareSizes(INT_MAX, -1), 0);
}

TEST(TextHelpers, LoadTextFileToString)
{
    TempDir dir;
    CapturedLog log;
    EXPECT_EQ(LoadTextFileToString(dir.Write("u8.txt", "caf\xC3\xA9")).utf8_string(), "caf\xC3\xA9");
    EXPECT_EQ(LoadTextFileToString(dir.Write("bom.txt", "\xEF\xBB\xBFok")), "ok");
    // The explicit length of 6 keeps the zero bytes: two for the byte order mark and two for each
    // letter. Built from the literal alone, the string would end at the first zero.
    EXPECT_EQ(LoadTextFileToString(dir.Write("u16.txt", std::string("\xFF\xFEh\0i\0", 6))), "hi");
    EXPECT_EQ(LoadTextFileToString(dir.Write("empty.txt", "")), "");
    EXPECT_EQ(log.errors, "") << "an empty file is not an error";

    const wxString missing = wxString::FromUTF8(dir.path + "/missing.txt");
    EXPECT_EQ(LoadTextFileToString(missing), "");
    EXPECT_EQ(log.errors, "Cannot open file '" + missing + "'.\n");

    // Messages are appended, so the earlier one has to go before the next exact comparison. A
    // plain blocking open of a FIFO for reading waits for a writer, and none exists here, so a
    // loader that did that would hang the test.
    log.errors.clear();
    const std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadTextFileToString(wxString::FromUTF8(fifo)), "") << "returns instead of blocking";
    EXPECT_EQ(log.errors, "Cannot open file '" + wxString::FromUTF8(fifo) + "'.\n");
}

}  // namespace

namespace {

// The end of a tag: a '>' in either kind of quote is passed over, a quote of
// the other kind inside a value does not close it, and a value left open
// runs to the end of the text.
TEST(FindTagClose, PassesOverQuotedValues)
{
    const struct {
        const char* text;
        std::size_t from;
        std::size_t close;
    } cases[] = {
        {"<a>", 1, 2},
        {"<a b=\"x>y\">", 1, 10},
        {"<a b='x\">y'>", 1, 11},
        {"<a b=\"x'>\" c='>'>", 1, 16},
        {"<a b=\"x>y", 1, std::string_view::npos},
        {"<a b='", 1, std::string_view::npos},
        {"<a b", 1, std::string_view::npos},
        {"<a>\"<b>", 4, 6},
        {"", 0, std::string_view::npos},
    };
    // The start index lies behind the '<', and the result is the index of the closing '>'. In the
    // second row the '>' at 7 is inside quotes, so the answer is 10; in the row starting at 4, the
    // quote at 3 lies before the start and opens nothing.
    for (const auto& c : cases)
        EXPECT_EQ(sw::FindTagClose(c.text, c.from), c.close) << c.text << " from " << c.from;
}

}  // namespace

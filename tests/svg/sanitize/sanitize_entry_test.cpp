// The sanitiser's doors: root checks, coded diagnostics, enable-background
// removal, leading comments, decoding of declared encodings, the bounded file
// read and hostile input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <wx/log.h>

#include "support/XmlTreeSupport.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"

namespace fs = std::filesystem;
using namespace sanitize_test;

namespace {

// An open root tag: each source that starts with it has to add its own "</svg>". The 24 by 24
// canvas is the size a successful run reports.
const std::string kEntryOpen = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)~";

// Holds everything one call reports, so that a test can check the text, the size and the
// diagnostic of the same run together.
struct Outcome {
    std::string text;
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
};

Outcome FromBytes(const std::string& bytes)
{
    Outcome outcome;
    // The call fills the size and the diagnostic through its arguments and returns wide text,
    // which is turned into UTF-8 so that tests can compare it with plain literals.
    outcome.text = swsvg::SanitizeSvgBytesWithDiagnostics(bytes, outcome.size, &outcome.diagnostic).utf8_string();
    return outcome;
}

// An empty code stands for success, so tests compare with "" to ask for a run without a
// diagnostic.
std::string Code(const Outcome& outcome) { return outcome.diagnostic.code.utf8_string(); }

// Owns a real directory for as long as the object lives; the files written into it go with it.
class TempFolder {
public:
    TempFolder()
    {
        // The process id keeps test programs that run side by side apart. Two of these objects
        // alive in one process would share the directory, and the first to go would delete the
        // other's files.
        path_ = fs::temp_directory_path() / ("sw-sanitize-entry-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        // The overload that takes an error code does not throw on a file system error, and an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path Write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out. Binary mode keeps the bytes exactly as given.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return path_ / name;
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

TEST(SanitizeEntry, RootChecksGiveOneCodedDiagnostic)
{
    // An empty code marks a row that must succeed. A prefixed root is refused although its
    // namespace is the right one. A symbol is found at any depth, yet it does not count inside
    // metadata or in another namespace. 1e999 is too large for a double and is refused as a
    // number.
    const struct {
        const char* label;
        std::string source;
        const char* code;
    } cases[] = {
        {"html root", "<html><body/></html>", "svg.source.not_svg"},
        {"prefixed svg root", R"~(<s:svg xmlns:s="http://www.w3.org/2000/svg" viewBox="0 0 2 2"/>)~",
         "svg.source.not_svg"},
        {"view element", kEntryOpen + R"~(<view id="v" viewBox="0 0 4 4"/></svg>)~", "svg.sprite.requires_document"},
        {"symbol deep inside", kEntryOpen + R"~(<defs><g><symbol id="s"/></g></defs></svg>)~",
         "svg.sprite.requires_document"},
        {"symbol only inside metadata", kEntryOpen + R"~(<metadata><symbol id="s"/></metadata><path d="M0 0H4"/></svg>)~",
         ""},
        {"symbol of another namespace", kEntryOpen + R"~(<x:symbol xmlns:x="urn:other"/><path d="M0 0H4"/></svg>)~", ""},
        {"zero width without viewBox", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="5"/>)~",
         "svg.import.canvas"},
        {"infinite number", kEntryOpen + R"~(<rect width="1e999" height="2"/></svg>)~", "svg.source.number"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = FromBytes(c.source);
        EXPECT_EQ(Code(outcome), c.code) << c.label << ": " << outcome.diagnostic.message.utf8_string();
        // With a code there must be no text and no size, and the byte offset stays at -1 because
        // these refusals concern the document and not a place in it. Without a code there must be
        // text.
        if (*c.code) {
            EXPECT_TRUE(outcome.text.empty()) << c.label;
            EXPECT_EQ(outcome.size.width, -1) << c.label;
            EXPECT_EQ(outcome.size.height, -1) << c.label;
            EXPECT_EQ(outcome.diagnostic.byteOffset, -1) << c.label;
        } else {
            EXPECT_FALSE(outcome.text.empty()) << c.label;
        }
    }
    // The root test ignores letter case; the canvas readers that follow do not.
    EXPECT_NE(Code(FromBytes(R"~(<SVG viewBox="0 0 24 24" width="24" height="24"><path d="M0 0H4"/></SVG>)~")),
              "svg.source.not_svg");
    EXPECT_EQ(FromBytes("<html/>").diagnostic.message, "The file does not contain a valid SVG root element.");
    // The width of 0 gives no usable canvas, and there is no viewBox to fall back on.
    EXPECT_EQ(FromBytes(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="0"/>)~").diagnostic.message,
              "The SVG does not contain valid canvas dimensions.");
}

TEST(SanitizeEntry, ParseErrorCarriesParserLineAndColumnPlusOne)
{
    // Line 3, column 4 as the parser counts (from 0): the stray "<" after "abc".
    const Outcome outcome = FromBytes("<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\nabc<</g>\n</svg>");
    EXPECT_EQ(Code(outcome), "svg.source.xml");
    // The parser's line number already counts from 1, so it is passed on as it is.
    EXPECT_EQ(outcome.diagnostic.line, 3);
    // In "abc<</g>" the letters take columns 0 to 2 and the first "<" column 3. The parser stops
    // at the second, column 4, and one is added so that people can count from 1.
    EXPECT_EQ(outcome.diagnostic.column, 5);
    EXPECT_FALSE(outcome.diagnostic.message.empty());
}

TEST(SanitizeEntry, EnableBackgroundLeavesStyleAttributesAndSheets)
{
    // The property name matches in any letter case and with blanks before the colon, and its
    // semicolon goes with it. In the third row the semicolon inside the quotes does not end the
    // declaration, and the one before the removed part stays. In a sheet, rules nested in @media
    // and the text of comments are left as written.
    const struct {
        const char* source;
        bool sheet;
        const char* expected;
    } cases[] = {
        {"fill:red;Enable-Background : 0 0 24 24;stroke:blue", false, "fill:red;stroke:blue"},
        {"enable-background:new", false, ""},
        {"fill:url(\"a;b\");enable-background:new", false, "fill:url(\"a;b\");"},
        {".a{fill:red;enable-background:new;stroke:none}", true, ".a{fill:red;stroke:none}"},
        {"@media print{.a{enable-background:new}}", true, "@media print{.a{enable-background:new}}"},
        {"/* enable-background:new; */ .b{color:red}", true, "/* enable-background:new; */ .b{color:red}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::RemoveEnableBackgroundDeclarations(c.source, c.sheet).utf8_string(), c.expected) << c.source;

    // The same property is placed on an ordinary group, inside metadata and inside foreignObject,
    // as the walk treats these three differently.
    auto document = ParseTree(kEntryOpen + R"~(<g id="g" enable-background="new" style="enable-background:new"/>)~" +
                              R"~(<metadata><g id="m" style="fill:red;enable-background:new"/></metadata>)~" +
                              R"~(<foreignObject><g id="f" enable-background="new"/></foreignObject></svg>)~");
    swsvg::RemoveEnableBackground(document->GetRoot());
    EXPECT_FALSE(HasAttr(ById(*document, "g"), "enable-background"));
    // The property was the style's sole content, so the whole attribute goes and no empty one is
    // left behind.
    EXPECT_FALSE(HasAttr(ById(*document, "g"), "style"));
    // Metadata and foreignObject hold content that is not drawn as SVG of this document, so
    // nothing below them changes.
    EXPECT_EQ(AttrOf(ById(*document, "m"), "style"), "fill:red;enable-background:new");
    EXPECT_TRUE(HasAttr(ById(*document, "f"), "enable-background"));
}

TEST(SanitizeEntry, StyleAttributeLosesEnableBackgroundThroughTheWholeRoad)
{
    // Here the removal runs as one step of the full sanitiser. The fill may be written in another
    // form by then, so the check asks only that the property's name is gone.
    const Outcome outcome = FromBytes(kEntryOpen + R"~(<path d="M0 0H4" style="fill:red;enable-background:new"/></svg>)~");
    ASSERT_EQ(Code(outcome), "");
    EXPECT_EQ(outcome.text.find("enable-background"), std::string::npos) << outcome.text;
}

TEST(SanitizeEntry, LeadingCommentsComeBackBeforeTheRootOnePerLine)
{
    // The two leading comments share a line in the source and must come back on a line each,
    // directly before the root. The third follows the root and is not kept.
    const Outcome outcome = FromBytes("<?xml version=\"1.0\"?>\n<!-- one --><!-- two -->\n" + kEntryOpen +
                                      "<path d=\"M0 0H4\"/></svg><!-- after -->");
    ASSERT_EQ(Code(outcome), "") << outcome.diagnostic.message.utf8_string();
    const std::size_t root = outcome.text.find("<svg");
    ASSERT_NE(root, std::string::npos);
    EXPECT_NE(outcome.text.find("<!-- one -->\n<!-- two -->\n<svg"), std::string::npos) << outcome.text;
    EXPECT_EQ(outcome.text.find("after"), std::string::npos);
    EXPECT_EQ(outcome.size.width, 24);
    EXPECT_EQ(outcome.size.height, 24);
}

// The open takes the sanitised text as UTF-8; it must be the text the wide
// entry gives, comments, decoded characters and refusals included.
TEST(SanitizeEntry, Utf8EntryGivesTheWideEntrysText)
{
    // The first rows give text: comments, UTF-8 in a comment and a title, and a Latin-1 byte that
    // has to be decoded. The last two are refused, one for its symbol and one for a path that is
    // not closed, so there the codes and messages carry the comparison.
    const std::string inputs[] = {
        "<?xml version=\"1.0\"?>\n<!-- one --><!-- two -->\n" + kEntryOpen + "<path d=\"M0 0H4\"/></svg>",
        "<!-- \xC3\xA9t\xC3\xA9 -->" + kEntryOpen + "<title>caf\xC3\xA9</title><path d=\"M0 0H4\"/></svg>",
        std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- caf\xE9 -->") + kEntryOpen +
            "<path d=\"M0 0H4\"/></svg>",
        kEntryOpen + "<symbol id=\"a\"/></svg>",
        kEntryOpen + "<path d=\"M0 0H4\"></svg>",
    };
    for (const std::string& bytes : inputs) {
        const Outcome wide = FromBytes(bytes);
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        const std::string utf8 = swsvg::SanitizeSvgBytesToUtf8(bytes, size, &diagnostic);
        // FromBytes has already turned the wide text into UTF-8, so this compares the same
        // characters in the same encoding.
        EXPECT_EQ(utf8, wide.text) << bytes;
        EXPECT_EQ(diagnostic.code, wide.diagnostic.code) << bytes;
        EXPECT_EQ(diagnostic.message, wide.diagnostic.message) << bytes;
        EXPECT_EQ(size.width, wide.size.width) << bytes;
        EXPECT_EQ(size.height, wide.size.height) << bytes;
    }
}

// An open hands the tree its checks loaded to the sanitiser. What comes out
// must be what the sanitiser gives parsing the bytes itself, and a tree
// that stands for other text, or one already taken, must not be used.
TEST(SanitizeEntry, TheChecksTreeGivesTheTextOfAFreshParse)
{
    // The sources vary what a tree could hold differently from a new parse: declarations, a CDATA
    // section, loose text, doctypes with and without identifiers, and documents that may be
    // refused.
    const std::string inputs[] = {
        "<?xml version=\"1.0\"?>\n<!-- one -->\n" + kEntryOpen + "<g fill=\"red\"><path d=\"M0 0H4\"/></g></svg>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + kEntryOpen + "<title>caf\xC3\xA9</title><path d=\"M0 0H4\"/></svg>",
        kEntryOpen + "<style><![CDATA[.a{fill:blue}]]></style><path class=\"a\" d=\"M0 0H4\"/> text </svg>",
        kEntryOpen + "<g transform=\"translate(2 3)\" style=\"enable-background:new\"><rect width=\"4\" height=\"2\"/></g></svg>",
        "<!DOCTYPE svg>" + kEntryOpen + "<path d=\"M0 0H4\"/></svg>",
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" +
            kEntryOpen + "<path d=\"M0 0H4\"/></svg>",
        kEntryOpen + "<symbol id=\"a\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0H4\"/></svg>",
    };
    for (const std::string& bytes : inputs) {
        swsvg::PixelSize freshSize;
        swsvg::SvgSourceDiagnostic freshDiagnostic;
        // The result without a tree is the reference that every later run in this loop is held
        // against.
        const std::string fresh = swsvg::SanitizeSvgBytesToUtf8(bytes, freshSize, &freshDiagnostic);

        // The checks fill this tree as a by-product, and the sanitiser may take it over through
        // its last argument.
        swsvg::LoadedXmlTree tree;
        (void)swsvg::CheckDecodedSource(true, bytes, {}, true, &tree);
        if (bytes.find("<!DOCTYPE") != std::string::npos) {
            // Without this check a lost tree would go unseen: the sanitiser would parse the bytes
            // itself and still give the expected text.
            EXPECT_NE(tree.document.GetRoot(), nullptr) << "the checks keep no tree of " << bytes;
        }
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        // The two null arguments leave out the style record and the import warnings, which this
        // comparison does not need.
        EXPECT_EQ(swsvg::SanitizeSvgBytesToUtf8(bytes, size, &diagnostic, nullptr, nullptr, &tree), fresh) << bytes;
        EXPECT_EQ(diagnostic.code, freshDiagnostic.code) << bytes;
        EXPECT_EQ(size.width, freshSize.width) << bytes;
        EXPECT_EQ(size.height, freshSize.height) << bytes;
        // The root is gone after the call, also for a refused source: once offered, the tree
        // belongs to the sanitiser.
        EXPECT_EQ(tree.document.GetRoot(), nullptr) << bytes;
        // Taken once: a second preparation parses the bytes again.
        EXPECT_EQ(swsvg::SanitizeSvgBytesToUtf8(bytes, size, &diagnostic, nullptr, nullptr, &tree), fresh) << bytes;

        // A tree of other text is passed over, and freed.
        const std::string other = kEntryOpen + "<circle r=\"3\"/></svg>";
        (void)swsvg::CheckDecodedSource(true, other, {}, true, &tree);
        // The tree must really be filled again, or the null root expected below would prove
        // nothing.
        ASSERT_NE(tree.document.GetRoot(), nullptr);
        // The text has to be that of the bytes passed in, not of the circle in the tree, so the
        // sanitiser has to notice that the two do not belong together.
        EXPECT_EQ(swsvg::SanitizeSvgBytesToUtf8(bytes, size, &diagnostic, nullptr, nullptr, &tree), fresh) << bytes;
        // A tree that was passed over is emptied as well, so the caller never keeps a stale one.
        EXPECT_EQ(tree.document.GetRoot(), nullptr) << bytes;
    }
}

TEST(SanitizeEntry, DeclaredSingleByteEncodingsAreDecodedBeforeParsing)
{
    // A lone E9 byte is not valid UTF-8, so parsing the bytes without decoding them first would
    // fail or spoil the character.
    for (const char* encoding : {"ISO-8859-1", "windows-1252"}) {
        // "caf\xE9" is "café" in both encodings.
        const std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" + kEntryOpen +
                                  "<title>caf\xE9</title><path d=\"M0 0H4\"/></svg>";
        const Outcome outcome = FromBytes(bytes);
        ASSERT_EQ(Code(outcome), "") << encoding << ": " << outcome.diagnostic.message.utf8_string();
        // The result is UTF-8 whatever the source was, so the one byte E9 comes back as the two
        // bytes C3 A9.
        EXPECT_NE(outcome.text.find("caf\xC3\xA9"), std::string::npos) << encoding << ": " << outcome.text;
    }
    // Text that was decoded already keeps its characters whatever the
    // declaration says.
    swsvg::PixelSize size;
    // This entry takes characters, not bytes. Obeying the declaration here would decode a second
    // time and turn the one accented letter into two characters.
    const wxString text =
        swsvg::SanitizeSvgText(wxString::FromUTF8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + kEntryOpen +
                                                  "<title>caf\xC3\xA9</title><path d=\"M0 0H4\"/></svg>"),
                               size);
    EXPECT_NE(text.utf8_string().find("caf\xC3\xA9"), std::string::npos) << text.utf8_string();
}

TEST(SanitizeEntry, TextEntryPointsShareTheCore)
{
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    // Both entries leave a nested svg's viewport as written: an offset viewBox
    // maps inside the nested viewport, which no transform of its own redoes.
    const std::string nested = kEntryOpen + R"~(<svg id="n" x="2" y="2" width="8" height="8" viewBox="5 5 8 8">)~" +
                               R"~(<path d="M5 5H9"/></svg></svg>)~";
    // The nested viewBox starts at 5 5, so dropping it or swapping it for a plain move would show
    // in the text.
    const std::string sprite =
        swsvg::SanitizeSvgTextWithDiagnostics(wxString::FromUTF8(nested), size, &diagnostic).utf8_string();
    EXPECT_NE(sprite.find("viewBox=\"5 5 8 8\""), std::string::npos) << sprite;
    {
        // This entry has no diagnostic argument, so messages from the refusal below could reach
        // the log. wxLogNull silences logging until the end of the block.
        wxLogNull quiet;
        const std::string plain = swsvg::SanitizeSvgText(wxString::FromUTF8(nested), size).utf8_string();
        EXPECT_NE(plain.find("viewBox=\"5 5 8 8\""), std::string::npos) << plain;
        // A translate would mean that the viewport had been rewritten as a transform.
        EXPECT_EQ(plain.find("translate"), std::string::npos) << plain;
        // A refusal shows itself here through the empty text and the size of -1 alone.
        EXPECT_TRUE(swsvg::SanitizeSvgText("<html/>", size).empty());
        EXPECT_EQ(size.width, -1);
    }
}

TEST(SanitizeEntry, EmbeddedStyleRecordFailureCarriesItsOwnCode)
{
    struct FailingReader : swsvg::EmbeddedStyleReader {
        bool ReadDocumentStyles(std::string, swsvg::EmbeddedStyleRecord& record) const override
        {
            record.code = "svg.styles.parse";
            record.message = "The style sheet is malformed.";
            return false;
        }
    } reader;
    // The reader is shared by the whole program and this one lives on the stack. It must be unset
    // before the test returns, or later calls would use a pointer to an object that no longer
    // exists.
    swsvg::SetEmbeddedStyleReader(&reader);
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    swsvg::EmbeddedStyleRecord record;
    const wxString text =
        swsvg::SanitizeSvgBytesWithDiagnostics(kEntryOpen + "<path d=\"M0 0H1\"/></svg>", size, &diagnostic, &record);
    // Unset before the checks, so that the second call below runs with the plain reader.
    swsvg::SetEmbeddedStyleReader(nullptr);
    EXPECT_TRUE(text.empty());
    // The reader's code and message arrive unchanged instead of being replaced by a general import
    // error.
    EXPECT_EQ(diagnostic.code, "svg.styles.parse");
    EXPECT_EQ(diagnostic.message, "The style sheet is malformed.");
    // The plain reader keeps the text for the loader.
    EXPECT_FALSE(
        swsvg::SanitizeSvgBytesWithDiagnostics(kEntryOpen + "<path d=\"M0 0H1\"/></svg>", size, &diagnostic, &record)
            .empty());
    // The record is used again after the failure and now holds the document's text, path included.
    EXPECT_NE(record.text.find("<path"), std::string::npos);
}

TEST(SanitizeEntry, HostileInputGivesOneDiagnosticQuickly)
{
    // 257 groups nested in the root, all closed properly, so the depth is the only thing unusual
    // about this source.
    std::string deep = kEntryOpen;
    for (int i = 0; i < 257; ++i)
        deep += "<g>";
    for (int i = 0; i < 257; ++i)
        deep += "</g>";
    deep += "</svg>";
    std::string huge = kEntryOpen + "<!--";
    // The 9 bytes taken off are the length of the "--></svg>" added next, so the whole comes to 16
    // MiB and one byte: the smallest size over the limit.
    huge.resize(16 * 1024 * 1024 + 1 - 9, 'x');
    huge += "--></svg>";
    ASSERT_EQ(huge.size(), 16u * 1024 * 1024 + 1);
    // Entity b expands to four times "aaaa", just 16 letters, and the source is refused all the
    // same.
    const std::string entities =
        "<!DOCTYPE svg [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" + kEntryOpen + "<title>&b;</title></svg>";
    const std::string instruction = "<?xml-stylesheet href=\"x.css\"?>" + kEntryOpen + "</svg>";
    // Pointers spare a copy of the 16 MiB string in the list.
    for (const std::string* source : std::vector<const std::string*>{&deep, &huge, &entities, &instruction}) {
        // A steady clock cannot be set back or forward during the run, so the measured time is
        // real.
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = FromBytes(*source);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The kinds of refusal differ, so the loop asks for what they share: no text, a code and a
        // message, all within a second.
        EXPECT_TRUE(outcome.text.empty());
        EXPECT_FALSE(outcome.diagnostic.code.empty());
        EXPECT_FALSE(outcome.diagnostic.message.empty());
        EXPECT_LT(seconds, 1.0) << outcome.diagnostic.code.utf8_string();
    }
    EXPECT_EQ(Code(FromBytes(huge)), "svg.source.resource_limit");
}

TEST(SanitizeEntry, FilesAreReadOnceWithinLimits)
{
    TempFolder folder;
    // Shows that the file entry keeps a leading comment just as the entry for bytes does.
    const fs::path good = folder.Write("good.svg", "<!-- kept -->\n" + kEntryOpen + "<path d=\"M0 0H4\"/></svg>");
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    const std::string text =
        swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(good.string()), size, &diagnostic).utf8_string();
    EXPECT_NE(text.find("<!-- kept -->\n<svg"), std::string::npos) << text;
    EXPECT_EQ(size.width, 24);

    // The link points to the good file loaded above, so its refusal is about being a link and not
    // about the content.
    const fs::path link = folder.Path() / "link.svg";
    fs::create_symlink(good, link);
    const fs::path fifo = folder.Path() / "pipe.svg";
    // The pipe has no writer. Opening it for reading in the usual blocking way would wait forever,
    // so the reader has to turn it away without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit. The start is overwritten with a root tag of the same length, which
    // keeps the total size and makes the file look like an SVG.
    std::string big(16 * 1024 * 1024 + 1, ' ');
    big.replace(0, kEntryOpen.size(), kEntryOpen);
    const fs::path large = folder.Write("large.svg", big);
    // The row for the large file has to stay last, because the message checked after the loop is
    // the one it leaves in the shared diagnostic.
    const struct {
        fs::path path;
        const char* code;
    } cases[] = {
        {link, "svg.source.io"},
        {fifo, "svg.source.io"},
        {folder.Path() / "missing.svg", "svg.source.io"},
        {folder.Path(), "svg.source.io"},
        {large, "svg.source.resource_limit"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const wxString result = swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(c.path.string()), size, &diagnostic);
        // The time limit covers the pipe as well as the large file; neither may hold up the
        // caller.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        EXPECT_TRUE(result.empty()) << c.path;
        EXPECT_EQ(diagnostic.code, c.code) << c.path;
        EXPECT_EQ(size.width, -1);
    }
    EXPECT_EQ(diagnostic.message, "The SVG source is larger than the 16 MiB limit.");
    // The link is loaded again to see the wording for a failed read, which differs from that for a
    // source over the limit.
    swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(link.string()), size, &diagnostic);
    EXPECT_EQ(diagnostic.message, "The SVG file could not be read.");
}

// Long texts are held beside the sanitiser's and the checks' own trees as
// UTF-8; a tree the checks hand over holds them itself. Both roads must
// give the same text, findings and refusals, whatever element holds the
// text and whatever it holds.
TEST(SanitizeEntry, LongTextsGiveWhatTheTreeHoldingThemGives)
{
    // The byte count from which a text is held beside the tree; the lengths below are chosen from
    // it.
    const std::size_t held = swsvg::kHeldXmlTextBytes;
    // Each shape is the markup on either side of a long text, so the same text can be placed in
    // every kind of element. The "gradient named" shape ends its description with url(#g), a
    // reference that is only words and must not be taken for a use of the gradient.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } shapes[] = {
        {"description", "<desc>", "</desc>"},
        {"title", "<title>", "</title>"},
        {"text", "<text x=\"1\" y=\"9\">", "</text>"},
        {"runs", "<text x=\"1\" y=\"9\"><tspan>", "</tspan> <tspan>b</tspan></text>"},
        {"section", "<desc><![CDATA[", "]]></desc>"},
        {"metadata", "<metadata>", "</metadata>"},
        {"style sheet", "<style>.a{fill:blue} /*", "*/</style>"},
        {"style section", "<style><![CDATA[.a{fill:red}/*", "*/]]></style>"},
        {"gradient named", "<defs><linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient></defs><desc>",
         "url(#g)</desc>"},
        {"page markup", "<foreignObject width=\"4\" height=\"4\"><p>", "</p></foreignObject>"},
    };
    // The characters take from one to four bytes in UTF-8, so a cut at a fixed byte count could
    // fall inside one. The blanks and line breaks show whether white space is kept alike on both
    // roads.
    const char* const pieces[] = {"lorem ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "a", "\n", "  ", "#g "};
    const char* const escapes[] = {"&amp;", "&lt;", "&gt;", "&#13;"};
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 random(2027);
    for (const auto& shape : shapes) {
        // In a CDATA section an entity is not decoded but stands as written, so these shapes and
        // the style sheets get a plain "x" wherever an escape is drawn.
        const bool raw =
            shape.before.find("CDATA") != std::string::npos || shape.before.find("<style") != std::string::npos;
        // The lengths asked for lie at the threshold, at three times it, and at one random point
        // up to eight times it.
        for (const std::size_t length :
             {held - 1, held, 3 * held, std::uniform_int_distribution<std::size_t>(1, 8 * held)(random)}) {
            // The text begins with a four-byte character and ends with a two-byte one, so both of
            // its edges are outside ASCII and neither is a blank that might be trimmed.
            std::string text = "\xf0\x9f\x98\x80";
            // The loop ends with the first piece that reaches the length, and two more bytes
            // follow, so the text is at least two bytes longer than asked.
            while (text.size() < length) {
                // The range includes both ends: 0 to 7 choose one of the eight pieces and 8 to 11
                // one of the four escapes, so a pick of 9 is escapes[1]. The 3 has to change with
                // the number of escapes.
                const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, std::size(pieces) + 3)(random);
                text += pick < std::size(pieces) ? pieces[pick] : raw ? "x" : escapes[pick - std::size(pieces)];
            }
            text += "\xc3\xa9";
            // The group's fill names #g, which exists in the gradient shape alone; elsewhere the
            // reference leads nowhere, and both roads must treat that alike. The rect's class is
            // the one the style shapes write a rule for.
            const std::string bytes = "<?xml version=\"1.0\"?>\n" + kEntryOpen + "<g fill=\"url(#g)\">" + shape.before +
                                      text + shape.after + "<rect class=\"a\" width=\"4\" height=\"2\"/></g></svg>";
            // Names the shape and the length in any failure below, since the text itself is far
            // too long to recognise.
            SCOPED_TRACE(std::string(shape.name) + " of " + std::to_string(text.size()) + " bytes");

            swsvg::LoadedXmlTree tree;
            // The first check hands its tree over and the second keeps its own, so the two calls
            // hold the long text in different ways and must still agree.
            const swsvg::SvgSourceValidationResult whole = swsvg::CheckDecodedSource(true, bytes, {}, true, &tree);
            const swsvg::SvgSourceValidationResult own = swsvg::CheckDecodedSource(true, bytes, {}, true);
            EXPECT_EQ(own.valid, whole.valid);
            EXPECT_EQ(own.diagnostic.code, whole.diagnostic.code);
            EXPECT_EQ(own.diagnostics.size(), whole.diagnostics.size());
            // Without a tree the last call below would parse the bytes itself, and its result
            // would match for the wrong reason.
            ASSERT_NE(tree.document.GetRoot(), nullptr);

            swsvg::PixelSize size, freshSize;
            swsvg::SvgSourceDiagnostic diagnostic, freshDiagnostic;
            swsvg::EmbeddedStyleRecord styles, freshStyles;
            swsvg::ImportWarnings warnings, freshWarnings;
            const std::string fresh =
                swsvg::SanitizeSvgBytesToUtf8(bytes, freshSize, &freshDiagnostic, &freshStyles, &freshWarnings);
            // Only this call gets the tree; the rest of its arguments match the one before, so any
            // difference comes from where the text was held.
            const std::string taken =
                swsvg::SanitizeSvgBytesToUtf8(bytes, size, &diagnostic, &styles, &warnings, &tree);
            // Compared inside EXPECT_TRUE so that a failure does not print two very long texts;
            // the first 300 bytes are enough to place it.
            EXPECT_TRUE(taken == fresh) << fresh.substr(0, 300);
            EXPECT_EQ(diagnostic.code, freshDiagnostic.code);
            // The style record must hold the same document text on both roads, not merely lead to
            // the same result.
            EXPECT_TRUE(styles.text == freshStyles.text);
            EXPECT_EQ(warnings.size(), freshWarnings.size());
            EXPECT_EQ(size.width, freshSize.width);
        }
    }
}

}  // namespace

// Long texts held as UTF-8 beside a tree instead of in it: every reader and
// the writer must see the same text, and write the same bytes, as with the
// text in the tree itself.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

#include "svg/optimize/XmlTreeWriter.h"
#include "svg/validation/XmlTreeLoader.h"

namespace {

using swsvg::kHeldXmlTextBytes;

// Pieces of source text and what they read as.
struct Piece {
    const char* source;
    const char* text;
};
constexpr Piece kTextPieces[] = {
    {"a", "a"},
    {"lorem ", "lorem "},
    {"\xc3\xa9", "\xc3\xa9"},
    {"\xe2\x82\xac", "\xe2\x82\xac"},
    {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&#13;", "\r"},
    {"&#x41;", "A"},
    {"\r\n", "\n"},
    {"\r", "\n"},
    {"\n", "\n"},
    {"\t", "\t"},
    {" ", " "},
    {"]]&gt;", "]]>"},
    {"\"'", "\"'"},
};
// Inside a section nothing is a reference (and no piece starts with ">",
// which after "]]" would end it).
constexpr Piece kCdataPieces[] = {
    {"a", "a"},
    {"&amp;", "&amp;"},
    {"<b>", "<b>"},
    {"\xc3\xa9", "\xc3\xa9"},
    {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    {"]]", "]]"},
    {" ", " "},
    {"\n", "\n"},
    {"a>", "a>"},
};

// About `bytes` bytes of source from the pieces, beginning and ending with
// a character of several bytes.
std::string Source(std::mt19937& random, std::size_t bytes, bool cdata)
{
    std::string out = "\xf0\x9f\x98\x80";
    const std::size_t count = cdata ? std::size(kCdataPieces) : std::size(kTextPieces);
    while (out.size() < bytes) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
        out += cdata ? kCdataPieces[at].source : kTextPieces[at].source;
    }
    return out + "\xc3\xa9";
}

// Node by node: kinds and names the same, and the content each reader
// gets (a held text through the readers) that of the tree without holder.
void ExpectSameTree(const wxXmlNode* plain, const wxXmlNode* held, std::size_t& longTexts)
{
    for (; plain || held; plain = plain->GetNext(), held = held->GetNext()) {
        ASSERT_TRUE(plain && held);
        ASSERT_EQ(plain->GetType(), held->GetType());
        ASSERT_EQ(plain->GetName(), held->GetName());
        const std::string text = plain->GetContent().utf8_string();
        EXPECT_TRUE(swsvg::XmlNodeText(held) == plain->GetContent());
        EXPECT_TRUE(swsvg::XmlNodeTextUtf8(held) == text);
        EXPECT_EQ(swsvg::XmlNodeTextUtf8Size(held), text.size());
        std::string appended = "x";
        EXPECT_TRUE(swsvg::AppendXmlNodeTextUtf8(appended, held));
        EXPECT_TRUE(appended == "x" + text);
        const bool characterData = plain->GetType() == wxXML_TEXT_NODE || plain->GetType() == wxXML_CDATA_SECTION_NODE;
        const bool mustHold =
            characterData && text.size() >= kHeldXmlTextBytes && text.find_first_not_of(" \t\r\n") != std::string::npos;
        EXPECT_EQ(swsvg::HeldXmlText(held).has_value(), mustHold) << text.size() << " bytes";
        if (mustHold) {
            ++longTexts;
            // The tree holds a stand-in, not the text.
            EXPECT_LT(held->GetContent().length(), 32u);
        }
        ExpectSameTree(plain->GetChildren(), held->GetChildren(), longTexts);
    }
}

// Every held text that reads as a run of the source is a view into it (no
// copy); the others are not.
void ExpectHeldWithin(const wxXmlNode* node, std::string_view source)
{
    for (; node; node = node->GetNext()) {
        if (const std::optional<std::string_view> held = swsvg::HeldXmlText(node)) {
            const bool inside = held->data() >= source.data() && held->data() + held->size() <= source.data() + source.size();
            const bool verbatim = source.find(*held) != std::string_view::npos;
            // A copy could equal a run elsewhere by chance only if it were
            // short; these are kHeldXmlTextBytes long at least.
            EXPECT_EQ(inside, verbatim) << held->size() << " bytes";
        }
        ExpectHeldWithin(node->GetChildren(), source);
    }
}

void ExpectSameWriting(const wxXmlDocument& plain, const wxXmlDocument& held, const std::string& label)
{
    for (const int step : {2, -1}) {
        for (const bool keepTextRuns : {false, true}) {
            std::string ours, theirs;
            EXPECT_EQ(swsvg::WriteXmlTreeAsUtf8(held, step, ours, keepTextRuns),
                      swsvg::WriteXmlTreeAsUtf8(plain, step, theirs, keepTextRuns));
            EXPECT_TRUE(ours == theirs) << label << " indent " << step << (keepTextRuns ? " keeping runs" : "");
        }
    }
}

// One icon of `parts` texts, each in an element or section of its own kind.
std::string Icon(std::mt19937& random, const std::vector<std::size_t>& sizes)
{
    static const char* const kinds[] = {"desc", "title", "text", "tspan", "cdata", "metadata", "blank"};
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">";
    for (const std::size_t size : sizes) {
        const std::string kind = kinds[std::uniform_int_distribution<std::size_t>(0, std::size(kinds) - 1)(random)];
        if (kind == "cdata")
            svg += "<desc>a<![CDATA[" + Source(random, size, true) + "]]>b</desc>";
        else if (kind == "tspan")
            svg += "<text><tspan>" + Source(random, size, false) + "</tspan> <tspan>b</tspan></text>";
        else if (kind == "blank")
            svg += "<g>" + std::string(size, ' ') + "<rect/></g>";
        else
            svg += "<" + kind + ">" + Source(random, size, false) + "</" + kind + ">";
    }
    return svg + "<rect width=\"4\" height=\"4\"/></svg>";
}

TEST(HeldXmlTexts, LongTextsReadAndWriteAsInTheTree)
{
    std::mt19937 random(174);
    std::vector<std::vector<std::size_t>> icons = {
        {kHeldXmlTextBytes - 8},
        {kHeldXmlTextBytes},
        {kHeldXmlTextBytes + 1, 10},
        {4 * kHeldXmlTextBytes, kHeldXmlTextBytes, 3},
    };
    for (int i = 0; i < 30; ++i) {
        std::vector<std::size_t> sizes;
        const int count = std::uniform_int_distribution<int>(1, 4)(random);
        for (int j = 0; j < count; ++j)
            sizes.push_back(std::uniform_int_distribution<std::size_t>(1, 3 * kHeldXmlTextBytes)(random));
        icons.push_back(sizes);
    }
    for (const bool keepWhitespace : {false, true}) {
        for (const std::vector<std::size_t>& sizes : icons) {
            const std::string svg = Icon(random, sizes);
            SCOPED_TRACE(svg.substr(0, 160));
            wxXmlDocument plain;
            ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(svg, plain, keepWhitespace));
            auto texts = std::make_unique<swsvg::HeldXmlTexts>();
            wxXmlDocument held;
            ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(svg, held, keepWhitespace, {}, false, texts.get()));
            std::size_t longTexts = 0;
            ExpectSameTree(plain.GetDocumentNode(), held.GetDocumentNode(), longTexts);
            EXPECT_EQ(texts->Count(), longTexts);
            ExpectSameWriting(plain, held, "loaded");
            // A copy of the tree reads the same texts while the holder lives.
            const wxXmlDocument copy(held);
            longTexts = 0;
            ExpectSameTree(plain.GetDocumentNode(), copy.GetDocumentNode(), longTexts);
            // The toolkit's writer, for what the own writer leaves to it.
            wxXmlDocument plainTyped(plain), heldTyped(held);
            plainTyped.SetDoctype(wxXmlDoctype("svg"));
            heldTyped.SetDoctype(wxXmlDoctype("svg"));
            ExpectSameWriting(plainTyped, heldTyped, "with a document type");
            // A holder that may view the source: texts read as written
            // there are views, the others copies, and every reader and the
            // writer see what they see in the tree.
            {
                swsvg::HeldXmlTexts views(svg);
                wxXmlDocument viewed;
                ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(svg, viewed, keepWhitespace, {}, false, &views));
                longTexts = 0;
                ExpectSameTree(plain.GetDocumentNode(), viewed.GetDocumentNode(), longTexts);
                EXPECT_EQ(views.Count(), longTexts);
                ExpectSameWriting(plain, viewed, "viewed");
                const wxXmlDocument viewedCopy(viewed);
                longTexts = 0;
                ExpectSameTree(plain.GetDocumentNode(), viewedCopy.GetDocumentNode(), longTexts);
                ExpectHeldWithin(viewed.GetDocumentNode(), svg);
            }
            // Once the holder has gone, a stand-in is only what it is.
            texts.reset();
            for (const wxXmlNode* n = held.GetRoot()->GetChildren(); n; n = n->GetNext())
                for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
                    EXPECT_FALSE(swsvg::HeldXmlText(c).has_value());
        }
    }
}

// The checks' reduced tree holds its long texts beside it too.
TEST(HeldXmlTexts, AnOutlineHoldsTheTextsItKeeps)
{
    std::mt19937 random(7);
    const std::string text = Source(random, 2 * kHeldXmlTextBytes, false);
    const std::string svg = "<svg><style>" + text + "</style><desc>" + text + "</desc></svg>";
    swsvg::XmlTreeOutline outline;
    outline.keepContentOf = [](std::string_view name) { return name == "style"; };
    swsvg::HeldXmlTexts texts;
    wxXmlDocument held, plain;
    ASSERT_TRUE(swsvg::LoadXmlOutlineInOnePass(svg, held, false, outline, {}, &texts));
    ASSERT_TRUE(swsvg::LoadXmlOutlineInOnePass(svg, plain, false, outline));
    EXPECT_EQ(texts.Count(), 1u);
    std::size_t longTexts = 0;
    ExpectSameTree(plain.GetDocumentNode(), held.GetDocumentNode(), longTexts);
    EXPECT_EQ(longTexts, 1u);
}

// Which runs a holder given the source views: those whose every piece the
// parser reads is the source's own bytes. A reference, a line end the parser
// rewrites or a section's end anywhere in a run makes the run a copy; the
// text is the same either way.
TEST(HeldXmlTexts, RunsReadAsWrittenAreViewsOfTheSource)
{
    const std::string plain(2 * kHeldXmlTextBytes, 'a');
    const std::string half(kHeldXmlTextBytes, 'b');
    struct Case {
        std::string name;
        std::string body;  // inside the root
        bool view;
    };
    const std::vector<Case> cases = {
        {"letters", "<desc>" + plain + "</desc>", true},
        {"lines", "<desc>" + half + "\n" + half + "\n</desc>", true},
        {"multi-byte", "<title>\xc3\xa9" + plain + "\xf0\x9f\x98\x80</title>", true},
        {"section", "<style><![CDATA[" + half + "<&>" + half + "]]></style>", true},
        {"named reference", "<desc>" + half + "&amp;" + half + "</desc>", false},
        {"reference to the same letter", "<desc>" + half + "&#98;" + half + "</desc>", false},
        {"reference at the end", "<desc>" + plain + "&lt;</desc>", false},
        {"CR LF", "<desc>" + half + "\r\n" + half + "</desc>", false},
        {"CR", "<desc>" + half + "\r" + half + "</desc>", false},
        {"text around a section", "<desc>" + half + "<![CDATA[x]]>" + half + "</desc>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + c.body + "</svg>";
        wxXmlDocument plainTree;
        ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(svg, plainTree, false));
        swsvg::HeldXmlTexts views(svg);
        wxXmlDocument viewed;
        ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(svg, viewed, false, {}, false, &views));
        std::size_t longTexts = 0;
        ExpectSameTree(plainTree.GetDocumentNode(), viewed.GetDocumentNode(), longTexts);
        EXPECT_GE(longTexts, 1u);
        EXPECT_EQ(views.HoldsViews(), c.view);
        ExpectHeldWithin(viewed.GetDocumentNode(), svg);
        ExpectSameWriting(plainTree, viewed, c.name);
        // A holder made for another text copies, as one made for none does.
        const std::string other = svg;
        swsvg::HeldXmlTexts elsewhere(other);
        wxXmlDocument copied;
        ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(svg, copied, false, {}, false, &elsewhere));
        EXPECT_FALSE(elsewhere.HoldsViews());
    }
}

}  // namespace

// The output check gives the XML parser's verdict on every text: the plain
// texts the program writes are proven by a faster reader of their own, which
// must never pass a text the parser refuses, nor lose a number check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/string.h>

#include "svg/validation/OutputValidation.h"

namespace {

using swsvg::ValidateSvgOutputUtf8;

// The declaration has to be the very first bytes of a document. The refusal table below puts one
// space in front of it, or a second declaration behind a first, and expects both texts to fail.
const std::string kOutputDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Puts the body in unescaped between the tags of an SVG root, so a case must carry its own
// references and may be broken on purpose. An empty body leaves a valid document, to which a case
// can append something that is not allowed after the root.
std::string OutputSvg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">" + body + "</svg>";
}

TEST(OutputCheck, WellFormedPlainTexts)
{
    const std::string cases[] = {
        kOutputDeclaration + "<!-- made here -->\n" + OutputSvg("<g fill=\"#f00\">\n  <path d=\"M0,0L8,8z\"/>\n</g>") +
            "\n",
        OutputSvg("<rect width='4' height=\"4\" id=\"a&amp;b&lt;&gt;&quot;&apos;\"/>"),
        OutputSvg("<text x=\"1\">caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 &#233;&#x20AC;<![CDATA[ <raw> & ]]></text>"),
        OutputSvg("<rect\n\twidth = \"4\"\r\n height='4' />"),
        OutputSvg("<!---->") + "<!-- after -->  \n",
        "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:g/></svg:svg>",
        OutputSvg("<metadata><x y=\"NaN\"/></metadata><title>1e40</title>"),
        // Character references and white space inside numeric values.
        OutputSvg("<path d=\"M0&#32;0\r\nL1\t1\"/>"),
    };
    for (const std::string& text : cases) {
        wxString error;
        EXPECT_TRUE(ValidateSvgOutputUtf8(text, &error)) << text << ": " << error;
    }
}

// Each text breaks one rule of XML (or of the limits and numbers) inside
// an otherwise plain document.
TEST(OutputCheck, RefusesWhatTheParserRefuses)
{
    // Breaches of XML itself and a wrong root share this one text, which names no place. Number
    // refusals name the element and attribute, or the style property.
    const std::string generic = "SVG output is empty or is not a valid SVG document.";
    // The number rows turn on the range of a float, whose largest value is about 3.4e38, so 1e39
    // is refused. In the row with &#49; the reference stands for the digit 1, so the value has to
    // be decoded before its number is judged.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {OutputSvg("<rect width=\"1\" width=\"2\"/>"), generic},
        {OutputSvg("<rect width=\"1\"height=\"2\"/>"), generic},
        {OutputSvg("<rect width=\"a<b\"/>"), generic},
        {OutputSvg("<rect id=\"a&b\"/>"), generic},
        {OutputSvg("<rect id=\"&nbsp;\"/>"), generic},
        {OutputSvg("<rect id=\"&#0;\"/>"), generic},
        {OutputSvg("<rect id=\"&#xD800;\"/>"), generic},
        {OutputSvg("<rect id=\"&#x110000;\"/>"), generic},
        {OutputSvg("<rect id=\"\x01\"/>"), generic},
        {OutputSvg("<text>\xc3</text>"), generic},
        {OutputSvg("<text>\xc0\xaf</text>"), generic},
        {OutputSvg("<text>\xed\xa0\x80</text>"), generic},
        {OutputSvg("<text>\xef\xbf\xbe</text>"), generic},
        {OutputSvg("<text>a ]]> b</text>"), generic},
        {OutputSvg("<text>a & b</text>"), generic},
        {OutputSvg("<!-- a -- b -->"), generic},
        {OutputSvg("<!-- a --->"), generic},
        {OutputSvg("<g></G>"), generic},
        {OutputSvg("<g>"), generic},
        {OutputSvg("<rect/ >"), generic},
        {OutputSvg("") + "<svg/>", generic},
        {OutputSvg("") + "text", generic},
        {" " + kOutputDeclaration + OutputSvg(""), generic},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><?xml version=\"1.0\"?>" + OutputSvg(""), generic},
        {"<g/>", generic},
        {OutputSvg("<rect x=\"1e39\"/>"), "SVG contains a non-finite or out-of-range number in rect @x."},
        {OutputSvg("<rect x=\"&#49;e39\"/>"), "SVG contains a non-finite or out-of-range number in rect @x."},
        {OutputSvg("<rect style=\"stroke-width: inf\"/>"),
         "SVG contains a non-finite or out-of-range number in style property stroke-width."},
        {OutputSvg("<style>rect { stroke-width: 1e40 }</style>"),
         "SVG contains a non-finite or out-of-range number in style property stroke-width."},
    };
    for (const auto& c : cases) {
        wxString error;
        EXPECT_FALSE(ValidateSvgOutputUtf8(c.text, &error)) << c.text;
        // The message is compared as well as the verdict, so a text refused for the wrong reason
        // fails here too.
        EXPECT_EQ(error.utf8_string(), c.message) << c.text;
    }
}

// Long values are passed over many bytes at a time: what stops the reader
// or decides a number's check must count wherever it stands in the value.
TEST(OutputCheck, EveryByteOfALongValueCounts)
{
    const std::string generic = "SVG output is empty or is not a valid SVG document.";
    const std::string number = "SVG contains a non-finite or out-of-range number in path @d.";
    // The inserted numbers sit on either side of the float range. 1e38 and the 39-digit integer,
    // about 1.2e38, pass; 1e39 and the 40-digit integer, about 1.2e39, do not, so a long run of
    // digits counts by its value without an exponent to give it away.
    const struct {
        std::string inserted;
        std::string message;  // empty: the text is valid
    } cases[] = {
        {"&amp;", ""},
        {"\t\r\n", ""},
        {"\x7f", ""},
        {"\xc3\xa9", ""},
        {"1e38", ""},
        {"-123456789012345678901234567890123456789", ""},
        {"<", generic},
        {"\"", generic},
        {"&", generic},
        {"\x01", generic},
        {"\xc3", generic},
        {"1e39", number},
        {"-1234567890123456789012345678901234567890", number},
        {"NaN", number},
        {"#IND", number},
    };
    for (const auto& c : cases)
        for (std::size_t at = 0; at <= 40; ++at) {
            // Fills exactly the wanted number of bytes with "0 " pairs and, for an odd length, one
            // last space. For 3 that gives "0 " and then " ". The filler so ends in a space or is
            // empty, and its digits cannot join the inserted text into another number.
            std::string before;
            while (before.size() < at)
                before += before.size() + 1 == at ? " " : "0 ";
            const std::string text = OutputSvg("<path d=\"M" + before + c.inserted + " 1 2 3 4 5 6 7 8 9 10 11 12 13 14\"/>");
            wxString error;
            EXPECT_EQ(ValidateSvgOutputUtf8(text, &error), c.message.empty()) << text;
            // For a valid text the expected message is empty, so this also holds the check to
            // leaving no error behind on success.
            EXPECT_EQ(error.utf8_string(), c.message) << text;
        }
}

TEST(OutputCheck, LimitsHoldOnPlainText)
{
    // The root element is a level of its own, so kMaxXmlDepth groups inside it make one level too
    // many.
    std::string deep;
    for (int i = 0; i < swsvg::kMaxXmlDepth; ++i)
        deep += "<g>";
    for (int i = 0; i < swsvg::kMaxXmlDepth; ++i)
        deep += "</g>";
    wxString error;
    EXPECT_FALSE(ValidateSvgOutputUtf8(OutputSvg(deep), &error));
    EXPECT_NE(error.Find("deep"), wxNOT_FOUND) << error;

    // Here too the root counts: with kMaxXmlElements children the document is one element over the
    // limit. The children are siblings, which keeps the depth limit out of play.
    std::string many;
    for (std::size_t i = 0; i < swsvg::kMaxXmlElements; ++i)
        many += "<g/>";
    EXPECT_FALSE(ValidateSvgOutputUtf8(OutputSvg(many), &error));
    EXPECT_NE(error.Find("elements"), wxNOT_FOUND) << error;
}

// A refused save shows the output check's reason in the interface language:
// each of the checks' own texts gives back the format and the arguments it
// was filled from, and any other text stays a plain message.
TEST(OutputCheck, ARefusalGivesBackItsFormat)
{
    // One group more than the limit, and none of them closed. The expected argument 256 shows that
    // the depth is refused before the missing end tags are noticed.
    std::string deep;
    for (int i = 0; i <= swsvg::kMaxXmlDepth; ++i)
        deep += "<g>";
    const struct {
        std::string text;
        std::vector<wxString> arguments;
    } refused[] = {
        {OutputSvg("<rect x=\"1e39\"/>"), {"rect", "x"}},
        {OutputSvg("<rect style=\"stroke-width: inf\"/>"), {"stroke-width"}},
        {OutputSvg(deep), {"256"}},
        {"<g/>", {}},
        {OutputSvg("<g>"), {}},
    };
    for (const auto& c : refused) {
        // The root's start tag takes 58 characters, so 80 show where the body begins without
        // printing the whole nest of groups.
        SCOPED_TRACE(c.text.substr(0, 80));
        wxString error;
        ASSERT_FALSE(ValidateSvgOutputUtf8(c.text, &error));
        // The finding is made from the message text alone, so the element, attribute or limit has
        // to be read back out of the words.
        const swsvg::SvgSourceDiagnostic finding = swsvg::OutputRefusalFinding(error);
        EXPECT_EQ(finding.message, error);
        EXPECT_FALSE(finding.messageFormat.empty()) << error;
        EXPECT_EQ(finding.messageArguments, c.arguments);
        // Filling the format again must give the same text, which fails if an argument was cut
        // wrongly or put in the wrong order.
        EXPECT_EQ(swsvg::FillDiagnosticFormat(finding.messageFormat, finding.messageArguments), error);
    }
    wxString limits;
    EXPECT_FALSE(swsvg::CheckXmlLimits("", &limits));
    EXPECT_FALSE(swsvg::OutputRefusalFinding(limits).messageFormat.empty()) << limits;
    // The second text is a number refusal cut off before its attribute. A beginning that matches
    // is not enough: the whole sentence must fit, or the text stays a plain message without a
    // format.
    for (const wxString& other : {wxString("Nested sprite viewport serialization failed."),
                                 wxString("SVG contains a non-finite or out-of-range number in rect"), wxString()}) {
        const swsvg::SvgSourceDiagnostic finding = swsvg::OutputRefusalFinding(other);
        EXPECT_EQ(finding.message, other);
        EXPECT_TRUE(finding.messageFormat.empty()) << other;
    }
}

}  // namespace

/*
 * Feeds SVG texts to the check that precedes a batch export and compares its verdict, its exact
 * refusal message, the text it accepts and the XML tree it hands back. The check can be called for
 * a verdict alone, with a full tree, or with a reduced outline, and the verdict table runs every
 * case through all three. Further tests cover removal of the standard document type, very long
 * texts, the contents of the outline, the depth and size limits, and cancellation at points spread
 * over the whole check.
 */
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ExportGate.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

// The one document type declaration that these tests expect to be removed; other declarations stay
// in the text and are refused later.
const std::string kDoctype =
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">";

// Wraps the content in a root element that declares both namespaces, so xlink attributes parse.
// Extra root attributes are inserted as they are and must start with a space.
std::string Svg(const std::string& inner, const std::string& rootAttributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + rootAttributes +
           " width=\"24\" height=\"24\">" + inner + "</svg>";
}

// The tests compare these messages in full, so a change of wording in the gate has to be made here
// too. They also tell the kinds of refusal apart, and this one goes together with the parse-failed
// flag.
constexpr const char* kParse = "Unable to parse SVG for batch export.";
constexpr const char* kDeclaration = "Batch export requires valid SVG without external XML declarations.";
constexpr const char* kElement =
    "Batch export does not support script or foreignObject elements, or images other than embedded PNG, JPEG, GIF, "
    "BMP or WebP pictures.";
constexpr const char* kReference = "Batch export does not allow external or escaped resource references.";
constexpr const char* kStylesheet = "Batch export does not allow external or escaped stylesheet references.";

}  // namespace

TEST(ExportGate, StandardDoctypeIsRemoved)
{
    const std::string body = Svg("<path d=\"M0 0h4\"/>");
    const std::string input = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- icon -->\n" + kDoctype + "\n" + body;
    std::string accepted, message;
    // Starts as true so that the test shows a success resetting it.
    bool parseFailed = true;
    ASSERT_TRUE(CheckBatchExportSvgSafety(input, accepted, message, &parseFailed)) << message;
    EXPECT_FALSE(parseFailed);
    // The byte order mark and the declaration are gone, but the line breaks before and after the
    // declaration both stay, hence the two in a row.
    EXPECT_EQ(accepted, "<?xml version=\"1.0\"?>\n<!-- icon -->\n\n" + body);

    // Quotes may be apostrophes, but must match; other declarations stay.
    std::string text =
        "<!DOCTYPE  svg\tPUBLIC '-//W3C//DTD SVG 1.1//EN'\n'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' >x";
    // The scan edits the string in place. This text has two spaces, a tab, a line break and a
    // space before the closing bracket, all of which are allowed between the parts.
    ScanXmlPrologForExport(text);
    EXPECT_EQ(text, "x");
    for (std::string kept :
         {std::string(
              "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"),
          std::string(
              "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"),
          std::string("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [<!ENTITY a \"b\">]>"),
          std::string("<!-- open <!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">")}) {
        // The four texts differ from the standard declaration by mismatched quotes, another public
        // identifier, an internal subset, and a comment that is never closed and so swallows the
        // declaration. Each has to come back unchanged.
        const std::string before = kept;
        ScanXmlPrologForExport(kept);
        EXPECT_EQ(kept, before);
    }
}

TEST(ExportGate, Verdicts)
{
    struct Case {
        std::string svg;
        const char* message;
    };
    // A null message means the text is accepted. References must stay inside the document: url(#g)
    // passes, while url(other.svg#a), an empty url(#) and an unclosed url(#a are refused, though
    // an empty href is fine. A backslash or a comment mark in an attribute is refused wherever it
    // stands, even in an id. The document type is removed only in its exact letter case, so the
    // lower-case doctype is still there when declarations are checked and is refused.
    const Case cases[] = {
        {Svg("<path fill=\"url(#g)\" d=\"M0 0\"/>"), nullptr},
        {Svg("<path fill=\"url( '#g' )\" d=\"M0 0\"/>"), nullptr},
        {Svg("<use xlink:href=\"#a\"/><use href=\"\"/>"), nullptr},
        {Svg("<g id=\"curl\" class=\"url-ish\"/>"), nullptr},
        {Svg("<style>.a{fill:url(#g)}</style>"), nullptr},
        {Svg("<path fill=\"currentColor\" d=\"M0 0\"/>", " color=\"red\""), nullptr},
        {"<!doctype svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" +
             Svg(""),
         kDeclaration},
        {"<!DOCTYPE svg [<!ENTITY x \"y\">]>" + Svg("<text>&x;</text>"), kDeclaration},
        {"<?xml-stylesheet href=\"a.css\"?>" + Svg(""), kDeclaration},
        {Svg("<path fill=\"url(other.svg#a)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"url(#)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"url(data:image/png;base64,AAAA)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"url(#a\" d=\"M0 0\"/>"), kReference},
        {Svg("<path id=\"a\\62 \" d=\"M0 0\"/>"), kReference},
        {Svg("<path style=\"fill:red/*x*/\" d=\"M0 0\"/>"), kReference},
        {Svg("<path style=\"@IMPORT x\" d=\"M0 0\"/>"), kReference},
        // Letter case aside in every word the gate looks for.
        {Svg("<path style=\"@ImPoRt x\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"URL(x.svg)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"uRl  (x.svg)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"UrL (#g)\" d=\"M0 0\"/><g class=\"u ur URL\"/>"), nullptr},
        // Candidates of either case one after the other before the match.
        {Svg("<path fill=\"uUuU uuUrL(x.svg)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"UuUu UUuRl(x.svg)\" d=\"M0 0\"/>"), kReference},
        {"<!DocType svg [<!ELEMENT svg ANY>]>" + Svg(""), kDeclaration},
        {Svg("<text>&lt;!EnTiTy</text>"), nullptr},
        {"<?XML-STYLESHEET href=\"a.css\"?>" + Svg(""), kDeclaration},
        {Svg("<use xlink:href=\"icons.svg#a\"/>"), kReference},
        {Svg("<g xml:base=\"#\"/>"), kReference},
        {Svg("<image href=\"#a\"/>"), kElement},
        // An embedded raster picture is drawn; other data and other files
        // are not.
        {Svg("<image width=\"2\" height=\"2\" href=\" data:image/PNG;base64,iVBORw0KGgo=\"/>"), nullptr},
        {Svg("<image xlink:href=\"data:image/jpeg;base64,/9j/4AAQ\"/>"), nullptr},
        {Svg("<image href=\"data:image/svg+xml;base64,PHN2Zy8+\"/>"), kReference},
        {Svg("<image href=\"data:text/html,x\"/>"), kReference},
        {Svg("<image href=\"a.png\"/>"), kReference},
        {Svg("<use href=\"data:image/png;base64,iVBORw0KGgo=\"/>"), kReference},
        {Svg("<svg:image xmlns:svg=\"http://www.w3.org/2000/svg\"/>"), kElement},
        {Svg("<script/>"), kElement},
        {Svg("<foreignObject/>"), kElement},
        {Svg("<style>@import url(x.css);</style>"), kStylesheet},
        // A second text or CDATA child of a style element is scanned too.
        {Svg("<style>.a{}<!-- c -->.b{background:url(http://x/y)}</style>"), kStylesheet},
        {Svg("<style><![CDATA[.a{}]]><![CDATA[.b{fill:url(x.svg#a)}]]></style>"), kStylesheet},
        // The first refusal in the visit order decides: an element before
        // its children, a later sibling before an earlier one.
        {Svg("<image/><path fill=\"url(x.svg#a)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\"url(x.svg#a)\" d=\"M0 0\"/><image/>"), kElement},
        {Svg("<g fill=\"url(x.svg#a)\"><image/></g>"), kReference},
        {Svg("<image><g fill=\"url(x.svg#a)\"/></image>"), kElement},
        {Svg("<style>@import url(x.css);</style><g fill=\"url(x.svg#a)\"/>"), kReference},
        {Svg("<g fill=\"url(x.svg#a)\"/><style>@import url(x.css);</style>"), kStylesheet},
        {Svg("<image/>", " fill=\"url(x.svg#a)\""), kReference},
        // A text the parser hands over in pieces (line breaks, references)
        // is scanned whole, and so is an attribute value after decoding.
        {Svg("<style>.a{}\n&#64;import x;</style>"), kStylesheet},
        {Svg("<style>.a{fill:u\nrl(x)} .b{fill:url(\nhttp://x/y)}</style>"), kStylesheet},
        {Svg("<style>\n\n  @import x;</style>"), kStylesheet},
        {Svg("<style>.a{fill:url(&#35;g)}\n.b{}</style>"), nullptr},
        {Svg("<path fill=\"&#117;rl(x.svg)\" d=\"M0 0\"/>"), kReference},
        {Svg("<path id=\"a&#92;62\" d=\"M0 0\"/>"), kReference},
        {Svg("<path fill=\" url(#g)&#10;\" d=\"M0 0\"/>"), nullptr},
        {Svg("<use xlink:href=\"&#10; #a \"/>"), nullptr},
        {Svg("<use xlink:href=\" a#b\"/>"), kReference},
        {Svg("<svg:style xmlns:svg=\"http://www.w3.org/2000/svg\">@import x;</svg:style>"), kStylesheet},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Svg("<path d=\"M0 0\"/>"), nullptr},
        {"", kParse},
        {std::string("<svg>\0</svg>", 12), kParse},
        {"<svg><g></svg>", kParse},
        {"<html/>", kParse},
        {"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", kParse},
        {"<svg>\xff\xfe</svg>", kParse},
        // Not UTF-8: an overlong form, a surrogate, beyond U+10FFFF, cut off.
        {"<svg>\xC0\xAF</svg>", kParse},
        {"<svg>\xED\xA0\x80</svg>", kParse},
        {"<svg>\xF4\x90\x80\x80</svg>", kParse},
        {"<svg>\xE2\x82", kParse},
        // UTF-8 that is not well-formed, whatever the parser would make of it.
        {Svg("<text>\xC0\xAF</text>"), kParse},
        {Svg("<text>\xED\xA0\x80</text>"), kParse},
        {Svg("<text>\xF4\x90\x80\x80</text>"), kParse},
        {Svg("<text>\xE2\x82</text>"), kParse},
        {"\xEF\xBB\xBF", kParse},
        {Svg("<text>\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</text>"), nullptr},
    };
    // The gate reads the text as it parses it, or from the tree it hands
    // back when asked for one, or builds its outline as it reads: all reach
    // the same verdict.
    for (const Case& c : cases) {
        // Way 0 asks for the verdict alone, way 1 also takes the full tree, and way 2 calls the
        // overload that fills an outline.
        for (const int way : {0, 1, 2}) {
            const bool withTree = way == 1;
            std::string accepted, message;
            // Starts as false, so a refusal for bad XML has to set it.
            bool parseFailed = false;
            wxXmlDocument tree;
            const bool ok = way == 2 ? CheckBatchExportSvgSafety(c.svg, accepted, message, tree, nullptr)
                                     : CheckBatchExportSvgSafety(c.svg, accepted, message, &parseFailed,
                                                                 withTree ? &tree : nullptr);
            if (!c.message) {
                EXPECT_TRUE(ok) << c.svg << "\n" << message;
                // In way 0 the tree is not passed to the gate and stays without a root; the other
                // two ways must fill it on success.
                EXPECT_EQ(tree.GetRoot() != nullptr, way != 0) << c.svg;
            } else {
                EXPECT_FALSE(ok) << c.svg;
                EXPECT_EQ(message, c.message) << c.svg << " (way " << way << ")";
                // The outline call has no parse-failed argument, so the flag says nothing in way
                // 2. In the other ways it must be true for the parse message and false for
                // refusals of well-formed SVG.
                if (way != 2) {
                    EXPECT_EQ(parseFailed, std::string(c.message) == kParse) << c.svg;
                }
                // A refused text must not leave a tree behind, not even when parsing succeeded and
                // a later rule refused it.
                EXPECT_EQ(tree.GetRoot(), nullptr) << c.svg;
            }
        }
    }
}

// Texts and values of megabytes reach the parser in many pieces and are
// still judged whole.
TEST(ExportGate, LongTextsAreJudgedWhole)
{
    // 5 * 2^20 bytes, about five megabytes.
    const std::size_t kLong = std::size_t(5) << 20;
    std::string rules;
    while (rules.size() < kLong)
        rules += ".a{fill:url(#g)}\n";
    std::string words;
    while (words.size() < kLong)
        words += "words of a long value ";
    struct Case {
        std::string svg;
        const char* message;
    };
    // The forbidden part stands at the very end, after megabytes of accepted content, so a check
    // that stopped early or looked at just the first piece would let it through.
    const Case cases[] = {
        {Svg("<style>" + rules + "</style>"), nullptr},
        {Svg("<style>" + rules + "@import x;</style>"), kStylesheet},
        {Svg("<desc>" + words + "</desc><path data-a=\"" + words + "\" d=\"M0 0\"/>"), nullptr},
        {Svg("<path data-a=\"" + words + "url(x.svg)\" d=\"M0 0\"/>"), kReference},
    };
    for (const Case& c : cases) {
        std::string accepted, message;
        const bool ok = CheckBatchExportSvgSafety(c.svg, accepted, message);
        if (!c.message) {
            EXPECT_TRUE(ok) << message;
            // There is no document type to remove here, so the accepted text must equal the input
            // byte for byte.
            EXPECT_EQ(accepted, c.svg);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(message, c.message);
        }
    }
}

// The outline holds what the render budget and the filter check read, and
// no more: the elements, their id, href, xlink:href, filter and style, and
// the children of style elements; a long description or data attribute is
// not in it.
TEST(ExportGate, OutlineKeepsWhatTheWalksRead)
{
    // Mixes what the outline keeps with what it drops: the description text, the outer comment,
    // data-note, the text inside the group and the width should all be missing from the result.
    const std::string svg = Svg("<desc>long words</desc><!-- note --><style>.a{filter:none}<!-- c --></style>"
                                "<g id=\"a\" data-note=\"x\" style=\"fill:red\" filter=\"url(#f)\">text"
                                "<use xlink:href=\"#a\" href=\"#b\" width=\"2\"/></g>"
                                "<svg:style xmlns:svg=\"http://www.w3.org/2000/svg\"><![CDATA[.b{}]]></svg:style>");
    std::string accepted, message;
    wxXmlDocument outline;
    ASSERT_TRUE(CheckBatchExportSvgSafety(svg, accepted, message, outline, nullptr)) << message;
    std::string seen;
    // The walk uses its own stack of nodes with their depth and writes one line per node: a space
    // per level, the name, the attributes and the content in brackets.
    std::vector<std::pair<const wxXmlNode*, int>> pending{{outline.GetRoot(), 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        seen += std::string(static_cast<std::size_t>(depth), ' ') + node->GetName().utf8_string();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            seen += " " + a->GetName().utf8_string() + "=" + a->GetValue().utf8_string();
        if (!node->GetContent().empty())
            seen += " [" + node->GetContent().utf8_string() + "]";
        seen += "\n";
        std::vector<const wxXmlNode*> children;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            children.push_back(child);
        // The node pushed last is taken first, so children are pushed in reverse to come out in
        // document order. That is also why they are gathered in a vector first, as GetNext only
        // leads forward.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    // Within a style element the text, comment and CDATA children are kept as separate nodes, and
    // svg:style is treated like style. Elements such as desc stay, but without their text.
    EXPECT_EQ(seen,
              "svg\n"
              " desc\n"
              " style\n"
              "  text [.a{filter:none}]\n"
              "  comment [ c ]\n"
              " g id=a style=fill:red filter=url(#f)\n"
              "  use xlink:href=#a href=#b\n"
              " svg:style\n"
              "  cdata [.b{}]\n");
}

TEST(ExportGate, NestingAndSizeLimits)
{
    // The depth counts the root, so the loops add depth - 1 groups. The attribute values contain >
    // and />, which must not be taken for the end of a tag: read that way, a group would seem to
    // close at once and the depth would be counted too low.
    auto nested = [](int depth, bool closed) {
        std::string svg = "<svg>";
        for (int i = 1; i < depth; ++i)
            svg += "<g a='>' b=\"/>\">";
        if (closed) {
            for (int i = 1; i < depth; ++i)
                svg += "</g>";
            svg += "</svg>";
        }
        return svg;
    };
    std::string accepted, message;
    // A document exactly at the depth limit is still accepted; one level more is refused below.
    EXPECT_TRUE(CheckBatchExportSvgSafety(nested(kMaxBatchExportSvgDepth, true), accepted, message)) << message;
    // Deeper input, closed or not, is refused before the XML parser sees it
    // (which would free a half-built deep tree recursively).
    for (const auto& [depth, closed] : {std::pair{kMaxBatchExportSvgDepth + 1, true}, std::pair{1000000, false}}) {
        bool parseFailed = false;
        // Too much depth is reported as a parse failure, for the closed text one level over the
        // limit as well as for a million open groups.
        EXPECT_FALSE(CheckBatchExportSvgSafety(nested(depth, closed), accepted, message, &parseFailed)) << depth;
        EXPECT_TRUE(parseFailed);
    }

    // One byte over the limit. The replacement has the same 6 bytes as the spaces it overwrites,
    // so the length stays, and a small valid SVG followed by spaces leaves the size as the reason
    // for the refusal.
    std::string huge(kMaxBatchExportSvgBytes + 1, ' ');
    huge.replace(0, 6, "<svg/>");
    bool parseFailed = false;
    EXPECT_FALSE(CheckBatchExportSvgSafety(huge, accepted, message, &parseFailed));
    EXPECT_TRUE(parseFailed);
}

// A cancel query is asked throughout the gate: whenever it first answers
// true, the gate stops with the cancellation and hands out no tree; one that
// never does leaves the verdict and the tree as they are without it.
TEST(ExportGate, CancelQueryStopsAtEveryPoint)
{
    // Twenty thousand paths give the gate enough work to ask the cancel query many times.
    std::string paths;
    for (int i = 0; i < 20000; ++i)
        paths += "<path d=\"M" + std::to_string(i % 24) + " 1h2v2z\"/>";
    const std::string svg = Svg(paths);

    std::string accepted, message;
    wxXmlDocument plain;
    // Reference run without a query; the watched run below must accept the same text and give a
    // tree with the same root name.
    ASSERT_TRUE(CheckBatchExportSvgSafety(svg, accepted, message, nullptr, &plain)) << message;
    // Counts how often a full run asks. The loop below uses this number as its range, so that each
    // stop point is reached before the gate finishes.
    int asked = 0;
    const std::function<bool()> never = [&asked] {
        ++asked;
        return false;
    };
    wxXmlDocument watched;
    ASSERT_TRUE(CheckBatchExportSvgSafety(svg, accepted, message, nullptr, &watched, &never)) << message;
    ASSERT_TRUE(watched.GetRoot());
    EXPECT_EQ(watched.GetRoot()->GetName(), plain.GetRoot()->GetName());
    ASSERT_GT(asked, 8);

    // Tries the first query and then about sixteen more points spread evenly. With 100 queries the
    // step is 100 / 16 = 6, giving 1, 7, 13 and so on up to 97. The lower bound of 1 keeps the
    // loop moving when there are fewer than 16.
    for (int stopAt = 1; stopAt <= asked; stopAt += std::max(1, asked / 16)) {
        int calls = 0;
        // Once it has answered true it keeps doing so, like a real cancel request, in case the
        // gate asks again while it stops.
        const std::function<bool()> cancel = [&calls, stopAt] { return ++calls >= stopAt; };
        wxXmlDocument tree;
        // Starts as true because a cancelled check must report that parsing did not fail; callers
        // can then tell it from bad XML by the flag as well as by the message.
        bool parseFailed = true;
        EXPECT_FALSE(CheckBatchExportSvgSafety(svg, accepted, message, &parseFailed, &tree, &cancel)) << stopAt;
        EXPECT_EQ(message, kBatchExportCheckCancelled) << stopAt;
        EXPECT_FALSE(parseFailed) << stopAt;
        EXPECT_FALSE(tree.GetRoot()) << stopAt;
    }
}

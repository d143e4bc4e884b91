/*
 * Checks the helpers that read and rewrite sprite markup: numbers, lengths, transforms, CSS
 * references and sheets, viewport mappings, and the renaming and canonical writing of elements.
 * Tests that need a tree get it from Parse and pass its nodes to the helper; the nodes belong to
 * the document, which must stay alive while they are used. The other tests pass plain strings.
 * Many helpers return whether they could read the input and hand the result back through a
 * reference, so a test checks both. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <memory>
#include <sstream>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"

using namespace swsprite;

namespace {

// Text nodes of pure white space are kept, so a line break between two elements would become a
// child of its own. Tests that step through children with GetNext depend on markup written without
// such gaps.
std::unique_ptr<wxXmlDocument> Parse(const char* text)
{
    auto document = std::make_unique<wxXmlDocument>();
    wxStringInputStream stream(wxString::FromUTF8(text));
    EXPECT_TRUE(document->Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES)) << text;
    return document;
}

}  // namespace

TEST(SpriteXml, NumberListsAndLengths)
{
    std::vector<double> numbers;
    // A comma with or without spaces around it, or a space alone, separates two numbers, so this
    // reads as 0, 0, 24 and 24.
    EXPECT_TRUE(ParseNumberList("0, 0 ,24 24", numbers));
    EXPECT_EQ(numbers.size(), 4u);
    // Units, exponents and stray letters make the whole list fail, even after a good first number.
    for (const char* bad : {"1 2px", "1e9", "1 x"}) {
        std::vector<double> out;
        EXPECT_FALSE(ParseNumberList(bad, out)) << bad;
    }
    // A blank list succeeds with no numbers, so success alone does not tell a caller how many
    // there are.
    std::vector<double> blank;
    EXPECT_TRUE(ParseNumberList("  ", blank));
    EXPECT_TRUE(blank.empty());

    auto doc = Parse("<svg a=\"50%\" b=\"12px\" c=\"px\" d=\"10%\"/>");
    const wxXmlNode* root = doc->GetRoot();
    double value = 0;
    // The last argument is what a percentage is taken of: 50% of 24 gives 12. The one before it is
    // the value for an absent attribute.
    EXPECT_TRUE(ReadLengthAttribute(root, "a", value, 0, 24));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(ReadLengthAttribute(root, "b", value, 0, 24));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(ReadLengthAttribute(root, "c", value, 0, 24));
    // A percentage of a zero base is refused, while an absent attribute needs no base and gives
    // its fallback, 7.
    EXPECT_FALSE(ReadLengthAttribute(root, "d", value, 0, 0));
    EXPECT_TRUE(ReadLengthAttribute(root, "missing", value, 7, 0));
    EXPECT_EQ(value, 7);
}

TEST(SpriteXml, ZeroLengthsTranslationsAndNumbers)
{
    // Spaces around the value and a unit joined to it are accepted. A space between number and
    // unit is not, and an empty string does not count as zero.
    for (const char* zero : {"0", "0.0", "-0", "0px", " 0 "})
        EXPECT_TRUE(IsZeroLength(zero)) << zero;
    for (const char* other : {"0 px", "px", "", "1"})
        EXPECT_FALSE(IsZeroLength(other)) << other;

    struct Case {
        const char* text;
        bool translation;
        bool identity;
    };
    // The first flag says whether the transform at most moves things, the second whether it leaves
    // them in place. The matrix ending in 2,0 moves by 2, so it is a translation but no identity;
    // an empty value and "none" are both.
    const Case cases[] = {
        {"translate(3)", true, false}, {"translate(0 0)", true, true}, {"matrix(1,0,0,1,0,0)", true, true},
        {"scale(2)", false, false},    {"translate (1)", false, false}, {"", true, true},
        {"none", true, true},          {"matrix(1,0,0,1,2,0)", true, false},
    };
    for (const Case& c : cases) {
        bool identity = false;
        EXPECT_EQ(ClassifyTranslation(c.text, identity), c.translation) << c.text;
        EXPECT_EQ(identity, c.identity) << c.text;
    }
    EXPECT_EQ(FormatRoundTripNumber(12), "12");
    // Seventeen significant digits are enough to read the same double back. They also show that
    // 0.1 is stored as slightly more than a tenth, while 12 gets no trailing zeros.
    EXPECT_EQ(FormatRoundTripNumber(0.1), "0.10000000000000001");
    // Written as a classic-locale stream at precision 17 writes them.
    for (const double value : {0.0, -0.0, 1.0, -2.5, 1e-7, 123456789012345678.0, 1e21, 3.4028234663852886e38,
                               5e-324, -1e-300, 1.0 / 3, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        // The stream sets the expected spelling for the edge values too: negative zero keeps its
        // sign, 1e21 becomes 1e+21 and infinity becomes inf. The classic locale keeps a decimal
        // comma out.
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(17);
        stream << value;
        EXPECT_EQ(FormatRoundTripNumber(value), stream.str());
    }
}

TEST(SpriteXml, ViewBoxesChildTextAndNamespaces)
{
    auto doc = Parse("<svg width=\"30\" height=\"40\"><title><b/></title><o:x xmlns:p=\"u\"/></svg>");
    const wxXmlNode* root = doc->GetRoot();
    std::string text;
    // The root has no viewBox, so one is built from its width and height, starting at 0 0.
    EXPECT_TRUE(EnsureViewBox(root, text));
    EXPECT_EQ(text, "0 0 30 40");
    // The title holds an element but no text of its own, which reads as empty.
    EXPECT_TRUE(ReadChildText(root, "title").empty());
    EXPECT_TRUE(IsSvgNamespaceElement(root));
    // The second child's prefix, o, is declared nowhere; the declaration on it binds p. The root
    // has no namespace declaration either, yet counts as SVG because it has no prefix.
    EXPECT_FALSE(IsSvgNamespaceElement(root->GetChildren()->GetNext()));
}

TEST(SpriteXml, CssUrlReferences)
{
    std::set<std::string> ids;
    EXPECT_TRUE(CollectCssUrlIds("url(#a) url('#b')", ids));
    EXPECT_EQ(ids, (std::set<std::string>{"a", "b"}));
    // Refused are an empty id, an address without a hash, a space inside the id, a missing
    // bracket, and var(), whose value cannot be seen in the text.
    for (const char* bad : {"url(#)", "url(a)", "url(#a b)", "url(#a", "var(--x)"}) {
        std::set<std::string> out;
        EXPECT_FALSE(CollectCssUrlIds(bad, out)) << bad;
    }
    std::set<std::string> none;
    // A value without references succeeds with an empty set, which keeps "none" apart from "could
    // not be read".
    EXPECT_TRUE(CollectCssUrlIds("red", none));
    EXPECT_TRUE(none.empty());
}

TEST(SpriteXml, StackSheetsAndTargetSelectors)
{
    std::string element;
    // The sheet hides the root's children of one element name and shows the targeted one; that
    // name is handed back. Showing it with flex instead of inline, as below, is no match.
    EXPECT_TRUE(MatchDisplayStackSheet(":root>g{display:none}:root>g:target{display:inline}", element));
    EXPECT_EQ(element, "g");
    EXPECT_FALSE(MatchDisplayStackSheet(":root>g{display:none}:root>g:target{display:flex}", element));
    // The selector is found inside a media block as well. A pseudo-element, a longer name that
    // starts the same way and a comment do not count.
    EXPECT_TRUE(SheetUsesTargetSelector("@media screen { svg:target { display: block } }"));
    EXPECT_FALSE(SheetUsesTargetSelector("a::target { } b:targeted { } /* :target{} */"));
    EXPECT_TRUE(IsAbsolutePositionStyle(" position : absolute ; "));
    EXPECT_FALSE(IsAbsolutePositionStyle("Position:absolute"));
}

#include "sprites/engine/SpriteViewport.h"

TEST(SpriteViewport, MappingsMeetSliceAndRefusals)
{
    struct Case {
        const char* svg;
        bool ok;
        double scaleX, scaleY, translateX, translateY;
    };
    // For a 10 by 20 box in 40 by 40 the ratios are 4 and 2. Meet takes 2, so the drawing is 20
    // wide and half of the spare 20 moves it right by 10. Slice takes 4, so it is 80 high and half
    // of the extra 40 moves it up by 20. With "none" each axis keeps its own ratio.
    const Case cases[] = {
        {"<svg viewBox=\"0 0 10 20\" width=\"40\" height=\"40\"/>", true, 2, 2, 10, 0},
        {"<svg viewBox=\"0 0 10 20\" width=\"40\" height=\"40\" preserveAspectRatio=\"xMidYMid slice\"/>", true, 4, 4, 0,
         -20},
        {"<svg viewBox=\"0 0 10 20\" width=\"40\" height=\"40\" preserveAspectRatio=\"none\"/>", true, 4, 2, 0, 0},
        {"<svg viewBox=\"5 5 10 10\" width=\"10\" height=\"10\"/>", true, 1, 1, -5, -5},
        {"<svg viewBox=\"0 0 10 20\" width=\"40\"/>", false, 0, 0, 0, 0},
        {"<svg viewBox=\"0 0 10 20\" width=\"40\" height=\"40\" preserveAspectRatio=\"xMidYMid meet x\"/>", false, 0, 0, 0, 0},
        {"<svg viewBox=\"0 0 10 20\" width=\"50%\" height=\"40\"/>", false, 0, 0, 0, 0},
        {"<svg viewBox=\"0 0 0 20\" width=\"40\" height=\"40\"/>", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto doc = Parse(c.svg);
        ViewportMapping m;
        ASSERT_EQ(ResolveViewportMapping(doc->GetRoot(), m), c.ok) << c.svg;
        // A refused mapping is not read; the zeros in those rows are fillers.
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(m.scaleX, c.scaleX) << c.svg;
        EXPECT_DOUBLE_EQ(m.scaleY, c.scaleY) << c.svg;
        EXPECT_DOUBLE_EQ(m.translateX, c.translateX) << c.svg;
        EXPECT_DOUBLE_EQ(m.translateY, c.translateY) << c.svg;
    }
    // The inner percentages are taken of the outer viewBox: 50% of 24 is 12, the size of the inner
    // viewBox, so the scale is 1 and nothing moves.
    auto nested = Parse("<svg viewBox=\"0 0 24 24\"><svg viewBox=\"0 0 12 12\" width=\"50%\" height=\"50%\"/></svg>");
    ViewportMapping m;
    ASSERT_TRUE(ResolveViewportMapping(nested->GetRoot()->GetChildren(), m));
    EXPECT_TRUE(IsIdentityMapping(m));
    EXPECT_FALSE(HasViewportScaling(m));
}

#include "sprites/engine/SpriteReferences.h"

TEST(SpriteReferences, RewritingKeepsWhatIsNotAReference)
{
    auto doc = Parse("<svg><g id=\"a\" fill=\"URL( #a )\" clip-path=\"url(#a)\" href=\"#a\"/>"
                     "<style>.k{fill:url(#a)}</style><style>.m{fill:url(#a)}<!--x-->.n{fill:red}</style></svg>");
    // The map goes from old id to new. The element's own id changes together with the references
    // to it, or they would point at nothing.
    RewriteIdReferences(doc->GetRoot(), {{"a", "b"}});
    const wxXmlNode* g = doc->GetRoot()->GetChildren();
    EXPECT_EQ(g->GetAttribute("id"), "b");
    // A rewritten reference is also put in plain form, with a lower-case name and no inner spaces.
    EXPECT_EQ(g->GetAttribute("fill"), "url(#b)");
    EXPECT_EQ(g->GetAttribute("clip-path"), "url(#a)");
    EXPECT_EQ(g->GetAttribute("href"), "#b");
    const wxXmlNode* sheet = g->GetNext();
    // The sheet is written out again from its parsed rules, hence the new spacing, the added
    // semicolon and the line break.
    EXPECT_EQ(sheet->GetNodeContent(), ".k { fill: url(#b); }\n");
    // The split sheet stays whole rather than losing the rule after its comment.
    const wxXmlNode* split = sheet->GetNext();
    EXPECT_EQ(split->GetChildren()->GetNext()->GetType(), wxXML_COMMENT_NODE);
    EXPECT_EQ(split->GetChildren()->GetContent(), ".m{fill:url(#a)}");
}

TEST(SpriteReferences, CanonicalTextHashReferencesAndIdLists)
{
    // The two differ in attribute order, namespace declaration, white space and the way the empty
    // element is closed. The canonical text evens these out; the parser kept the white space, so
    // it is dropped there.
    auto first = Parse("<g xmlns=\"u\" b=\"2\" a=\"1\">\n  <p/>  </g>");
    auto second = Parse("<g a=\"1\" b=\"2\"><p></p></g>");
    EXPECT_EQ(CanonicalElementText(first->GetRoot()), CanonicalElementText(second->GetRoot()));
    EXPECT_EQ(CanonicalElementText(second->GetRoot()), "<g a=\"1\" b=\"2\"><p></p></g>");
    // The first reference has its hash percent-encoded and still counts, while z is left out
    // because it is not among the known ids.
    EXPECT_EQ(FindHashReferences("url(%23a) #z #b", {"a", "b"}), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(IsIdReferenceAttribute("aria-labelledby"));
    EXPECT_FALSE(IsIdReferenceAttribute("aria-label"));
    // Single quotes and closing angle brackets may stand in a double-quoted value. The line break
    // is written as a character reference, since an XML parser would turn a raw one into a space.
    EXPECT_EQ(EscapeAttributeText("a\"<'>&\n"), "a&quot;&lt;'>&amp;&#10;");
    auto doc = Parse("<svg><g a=\"1\"/></svg>");
    // The copy has no parent or siblings, so the element is written on its own and the document's
    // tree is left alone.
    wxXmlNode* copy = new wxXmlNode(*doc->GetRoot()->GetChildren());
    // Searching backwards from position 0 tests the beginning alone: a declaration in front would
    // fail, while text after the element is allowed.
    EXPECT_EQ(SerializeWithoutDeclaration(copy).rfind("<g a=\"1\"/>", 0), 0u);
}

/*
 * Exercises the steps that turn a document tree into SVG text and then edit that text: number
 * checks, ellipses written as circles, changes to the root start tag, title and description
 * insertion, and dash scaling that is undone afterwards. Tree tests load a small body through
 * LoadBody and work on its live elements, while text tests pass strings and mostly compare whole
 * results. Errors are compared by message through ThrownMessage, where "<nothing thrown>" stands
 * for a normal return. The larger circle map tests feed serials through one reused ellipse, and
 * one of them keeps a std::set beside each map as its reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "svg/document/OutputSerialization.h"
#include "svg/document/support/NumericErrorSupport.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"

using namespace swsvg;

namespace {

// Wraps the body in a root element in the SVG namespace; rootAttributes lets a case add a viewBox
// or paint to that root. A failed parse is recorded by EXPECT, which does not stop the test, and
// the null pointer still reaches the caller, so the tests that call this assert on the result
// before using it.
std::unique_ptr<wxlunasvg::Document> LoadBody(const std::string& body, const std::string& rootAttributes = "")
{
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' " + rootAttributes + ">" + body + "</svg>";
    auto document = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(document) << text;
    return document;
}

wxlunasvg::Element Root(const wxlunasvg::Document& document) { return wxlunasvg::Element(document.rootElement()); }

using documenttest::ThrownMessage;

TEST(CheckTreeFiniteNumbers, RefusesNonFiniteAttributesAndStyles)
{
    // The limit is that of a float: 1e39 lies above the largest one, about 3.4e38, and is refused,
    // while 1e38 passes. The letters nan at the start of a paint value are not read as a number.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<g><rect x='1' stroke-width='1e39'/></g>",
         "SVG geometry contains a non-finite or out-of-range numeric attribute."},
        {"<path d='M0 0L inf 1'/>", "SVG geometry contains a non-finite or out-of-range numeric attribute."},
        {"<rect x='1' width='1e38' fill='nan-colour'/>", "<nothing thrown>"},
    };
    for (const auto& c : cases) {
        const auto document = LoadBody(c.body);
        ASSERT_TRUE(document);
        EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*document)); }), c.message) << c.body;
    }
    // An empty element handle has nothing to check and must not throw; an exception here would
    // fail the test.
    CheckTreeFiniteNumbers(wxlunasvg::Element());

    // A style attribute written by the program keeps its declarations.
    const auto styled = LoadBody("<g><rect/></g>");
    ASSERT_TRUE(styled);
    styled->rootElement()->firstChildElement()->firstChildElement()->setAttribute("style",
                                                                                  "fill:red; Stroke-Width : 1e40");
    // The declaration was written as "Stroke-Width : 1e40", so the message shows that the property
    // name is lower-cased and the blank before the colon is dropped.
    EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*styled)); }),
              "SVG contains a non-finite or out-of-range number in style property stroke-width.");
}

// Repeated checks pass over what passed unchanged, and only that: an
// attribute changed since (or an element put in a passed one's place) is
// read again.
TEST(CheckTreeFiniteNumbers, ProvenElementsAreReadAgainOnceChanged)
{
    const char* const message = "SVG geometry contains a non-finite or out-of-range numeric attribute.";
    const auto document = LoadBody("<g><path d='M0 0L1 1'/><rect x='1' width='2'/></g>");
    ASSERT_TRUE(document);
    wxlunasvg::SVGElement* group = document->rootElement()->firstChildElement();
    wxlunasvg::SVGElement* path = group->firstChildElement();
    ProvenChecks proven;
    CheckTreeFiniteNumbers(Root(*document), &proven);
    // The four are the root, the group, the path and the rect: containers are stamped as well as
    // shapes.
    EXPECT_EQ(proven.elements.size(), 4u);
    EXPECT_EQ(proven.elements.count(path), 1u);

    // Setting the attribute moves the path's revision on, so the stamp from the first check no
    // longer fits and the new value is read. The refusal does not stick either: the corrected
    // value below passes with the same map.
    path->setAttribute("d", "M0 0L1e40 1");
    EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*document), &proven); }), message);
    path->setAttribute("d", "M0 0L2 2");
    EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*document), &proven); }), "<nothing thrown>");

    // A stamp that does not match the element (another element at the
    // address, say) proves nothing.
    path->setAttribute("d", "M0 0L nan 1");
    // The path holds a bad value from here on, so silence would mean that a false stamp was
    // believed. First only the revision is made wrong, then the revision is current and the serial
    // is one too high: both must match before an element is passed over.
    proven.elements[path].revision = 0;
    EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*document), &proven); }), message);
    proven.elements[path] = {path->serial() + 1, path->attributeRevision()};
    EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*document), &proven); }), message);
    // Without a map the whole tree is read, whatever was proven before.
    EXPECT_EQ(ThrownMessage([&] { CheckTreeFiniteNumbers(Root(*document)); }), message);
}

TEST(RequireValidSvgOutput, ThrowsTheValidationMessage)
{
    // XML names are case-sensitive, so SVG in capitals is no root element. The prefixed root below
    // is accepted because its prefix is bound to the SVG namespace.
    EXPECT_EQ(ThrownMessage([] { RequireValidSvgOutput("<SVG/>"); }),
              "SVG output is empty or is not a valid SVG document.");
    EXPECT_EQ(ThrownMessage([] { RequireValidSvgOutput("<svg><rect x='1e39'/></svg>"); }),
              "SVG contains a non-finite or out-of-range number in rect @x.");
    EXPECT_EQ(ThrownMessage([] { RequireValidSvgOutput("<svg:svg xmlns:svg='http://www.w3.org/2000/svg'/>"); }),
              "<nothing thrown>");
}

wxlunasvg::SVGElement* FirstChildElement(const wxlunasvg::Document& document)
{
    return document.rootElement()->firstChildElement();
}

TEST(SerializationTree, RememberedCirclesAreWrittenAsCircles)
{
    // Being remembered is not enough: radii of 3 and 4 still give an ellipse. Radii are compared
    // once resolved, so 50% of a viewBox 200 wide is 100 and equals ry='100'. A centre that was
    // not given is written as 0.
    const struct {
        const char* ellipse;
        const char* rootAttributes;
        const char* expected;
    } cases[] = {
        {"<ellipse id='e' cx='5' rx='3' ry='3' fill='red'/>", "",
         "<circle id=\"e\" fill=\"red\" cx=\"5\" cy=\"0\" r=\"3\"/>"},
        {"<ellipse cx='5' rx='3' ry='4'/>", "", "<ellipse cx=\"5\" cy=\"0\" rx=\"3\" ry=\"4\"/>"},
        {"<ellipse rx='50%' ry='100'/>", "viewBox='0 0 200 100'", "<circle cx=\"0\" cy=\"0\" r=\"100\"/>"},
    };
    for (const auto& c : cases) {
        const auto document = LoadBody(c.ellipse, c.rootAttributes);
        ASSERT_TRUE(document);
        RememberedCircleMap circles;
        circles.Remember(FirstChildElement(*document));
        const auto tree = CreateSerializationTree(*document, circles);
        ASSERT_TRUE(tree);
        // The tree's elements carry the serials of the elements they stand for, so anything keyed
        // by serial fits both.
        EXPECT_EQ(tree->rootElement()->serial(), document->rootElement()->serial());
        EXPECT_EQ(tree->rootElement()->firstChildElement()->serial(), FirstChildElement(*document)->serial());
        const std::string text = SvgDomSerializer(tree.get(), Root(*tree), nullptr, false, 2);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

TEST(SerializationTree, EllipseWithAnotherSerialStaysAnEllipse)
{
    const auto document = LoadBody("<ellipse rx='3' ry='3'/>");
    ASSERT_TRUE(document);
    wxlunasvg::SVGElement* ellipse = FirstChildElement(*document);
    RememberedCircleMap circles;
    circles.Remember(ellipse);
    const int serial = ellipse->serial();
    // The element keeps its address and its equal radii, and only its serial changes. The map must
    // then no longer know it, which shows that it goes by serial and not by pointer.
    ellipse->setSerial(serial + 100000);
    float radius = 0;
    EXPECT_FALSE(circles.ResolveCircleRadius(ellipse, radius));
    ellipse->setSerial(serial);
    EXPECT_TRUE(circles.ResolveCircleRadius(ellipse, radius));
    EXPECT_EQ(radius, 3.f);
}

// The map keeps serials; one ellipse given each serial in turn stands for
// the elements that held them.
class SerialStandIn {
public:
    SerialStandIn() : m_document(LoadBody("<ellipse rx='3' ry='3'/>")) {}
    // Each call returns the same element with its serial overwritten, so a result must be used
    // before the next call. Two results held at once would both show the later serial.
    const wxlunasvg::SVGElement* operator()(int serial)
    {
        wxlunasvg::SVGElement* ellipse = FirstChildElement(*m_document);
        ellipse->setSerial(serial);
        return ellipse;
    }

private:
    // Owns the ellipse that the returned pointers refer to, so they must not outlive this object.
    std::unique_ptr<wxlunasvg::Document> m_document;
};

// A history keeps every step's map; each is changed from a copy of the one
// before. Every kept map still holds exactly what it held when kept, and two
// maps compare equal exactly when they hold the same serials.
TEST(RememberedCircles, EveryKeptCopyHoldsItsOwnSerials)
{
    SerialStandIn element;
    // Entry 0 is an empty map with an empty set beside it, the state that the first step starts
    // from. The two vectors grow together and share their indices.
    std::vector<RememberedCircleMap> kept(1);
    std::vector<std::set<int>> expected(1);
    // The fixed start value gives the same steps in every run, so a failure can be repeated.
    unsigned state = 7;
    auto next = [&](unsigned range) {
        // The unsigned product wraps by definition. The low eight bits are shifted away because in
        // a generator of this kind they repeat after short periods.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int step = 0; step < 400; ++step) {
        // Steps branch off earlier ones too, as a submit after undo does.
        const std::size_t from = step % 5 == 4 ? next(static_cast<unsigned>(kept.size())) : kept.size() - 1;
        // The changes go to a copy, and kept[from] must not feel them. That shows only because the
        // maps are compared with their sets after all the steps, when later copies have already
        // been changed.
        RememberedCircleMap map = kept[from];
        std::set<int> model = expected[from];
        const unsigned changes = 1 + next(6);
        for (unsigned c = 0; c < changes; ++c) {
            const int serial = static_cast<int>(next(300));
            // About one change in three takes a serial out. With only 300 serials to draw from,
            // some changes repeat a serial that is already held or forget one that is not.
            if (next(3) == 0) {
                map.Forget(element(serial));
                model.erase(serial);
            } else {
                map.Remember(element(serial));
                model.insert(serial);
            }
        }
        kept.push_back(std::move(map));
        expected.push_back(std::move(model));
    }
    // Going through every serial from 0 to 299 finds serials that leaked in from another map as
    // well as those that were lost.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].size(), expected[i].size()) << "map " << i;
        EXPECT_EQ(kept[i].empty(), expected[i].empty());
        for (int serial = 0; serial < 300; ++serial)
            ASSERT_EQ(kept[i].Contains(element(serial)), expected[i].count(serial) != 0)
                << "map " << i << ", serial " << serial;
    }
    // The strides cut the 401 by 401 pairs down to 58 by 134. Both loops still meet at indices
    // such as 0 and 21, so some maps are compared with themselves.
    for (std::size_t i = 0; i < kept.size(); i += 7)
        for (std::size_t j = 0; j < kept.size(); j += 3)
            ASSERT_EQ(kept[i] == kept[j], expected[i] == expected[j]) << "maps " << i << " and " << j;
}

TEST(RememberedCircles, EqualWhateverTheOrderTheyWereMadeIn)
{
    SerialStandIn element;
    RememberedCircleMap ascending, descending, scattered;
    // 769 shares no factor with 2000, so serial * 769 % 2000 takes each value from 0 to 1999
    // exactly once. All three maps therefore get the same serials in different orders.
    for (int serial = 0; serial < 2000; ++serial) {
        ascending.Remember(element(serial));
        descending.Remember(element(1999 - serial));
        scattered.Remember(element((serial * 769) % 2000));
    }
    EXPECT_TRUE(ascending == descending);
    EXPECT_TRUE(ascending == scattered);

    // Remembering a serial already there changes nothing; one taken out and
    // put back leaves a map equal to the one before, one taken out of one
    // and another out of a copy leaves them unequal at the same size.
    RememberedCircleMap copy = scattered;
    copy.Remember(element(5));
    EXPECT_TRUE(copy == scattered);
    copy.Forget(element(1000));
    EXPECT_FALSE(copy == scattered);
    EXPECT_TRUE(scattered.Contains(element(1000)));
    copy.Remember(element(1000));
    EXPECT_TRUE(copy == scattered);
    RememberedCircleMap other = scattered;
    copy.Forget(element(3));
    other.Forget(element(4));
    EXPECT_EQ(copy.size(), other.size());
    EXPECT_FALSE(copy == other);
    // Now both maps lack 3 and 4, taken out in opposite orders, and must be equal again.
    copy.Forget(element(4));
    other.Forget(element(3));
    EXPECT_TRUE(copy == other);

    // Forgetting what the map never held, and everything it held.
    RememberedCircleMap emptied = ascending;
    emptied.Forget(element(5000));
    EXPECT_TRUE(emptied == ascending);
    for (int serial = 0; serial < 2000; ++serial)
        emptied.Forget(element(serial));
    EXPECT_TRUE(emptied.empty());
    // An emptied map equals one that never held anything, so no trace of the removals may count in
    // the comparison. The map it was copied from still has its 2000 serials.
    EXPECT_TRUE(emptied == RememberedCircleMap());
    EXPECT_EQ(ascending.size(), 2000u);
}

TEST(RootStartTag, ReadRemoveAndSplit)
{
    // The tag gathers the awkward forms: a name in capitals looked up in lower case, a value
    // without quotes, a title whose text looks like a width attribute, and an escaped ampersand
    // that is decoded on reading.
    const std::string tag = "<svg a='1' WIDTH='10' height=20 title=\"x width='9'\" data=\"a&amp;b\">";
    wxString value;
    ASSERT_TRUE(ReadRootAttribute(tag, "width", value));
    EXPECT_EQ(value, "10");
    ASSERT_TRUE(ReadRootAttribute(tag, "height", value));
    EXPECT_EQ(value, "20");
    ASSERT_TRUE(ReadRootAttribute(tag, "data", value));
    EXPECT_EQ(value, "a&b");
    EXPECT_FALSE(ReadRootAttribute(tag, "viewBox", value));
    // Removal takes the attribute with one blank beside it and leaves the rest character for
    // character: the width inside the title stays, and the ampersand stays escaped.
    EXPECT_EQ(RemoveRootAttribute(tag, "width"), "<svg a='1' height=20 title=\"x width='9'\" data=\"a&amp;b\">");
    EXPECT_EQ(RemoveRootAttribute(tag, "height"), "<svg a='1' WIDTH='10' title=\"x width='9'\" data=\"a&amp;b\">");
    // A bare ampersand is refused with an exception, not handed back as raw text.
    EXPECT_EQ(ThrownMessage([] {
                  wxString v;
                  ReadRootAttribute("<svg a='x & y'>", "a", v);
              }),
              "An SVG root attribute contains an invalid XML character reference.");

    std::size_t start = 0;
    std::size_t end = 0;
    const std::string text = "<!-- <svg in a comment> --><svg title='a>b'><g/></svg>";
    // The range is half-open: start is at the < and end is one past the closing >. The <svg inside
    // the comment is skipped, and the > inside the quoted title does not end the tag.
    ASSERT_TRUE(FindRootStartTag(text, start, end));
    EXPECT_EQ(text.substr(start, end - start), "<svg title='a>b'>");
    // The name must end after svg, so a longer name that begins with it is no root.
    EXPECT_FALSE(FindRootStartTag("<svgx/>", start, end));

    wxString width;
    wxString height;
    // The size is reported through width and height in both cases, but it is taken out of the text
    // only when a viewBox is there to keep the drawing's extent.
    const wxString withoutViewBox = "<svg width='10' height='20'/>";
    EXPECT_EQ(SplitRootSize(withoutViewBox, width, height), withoutViewBox);
    EXPECT_EQ(width, "10");
    EXPECT_EQ(height, "20");
    EXPECT_EQ(SplitRootSize("<svg width='10' viewBox='0 0 10 20' height='20'><g/></svg>", width, height),
              "<svg viewBox='0 0 10 20'><g/></svg>");
}

TEST(RootAttributeWriters, SizeTitleAndDescription)
{
    const wxString text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" preserveAspectRatio=\"none\">\n"
                          "<g>\n<title>old</title>\n</g>\n</svg>\n";
    // The old title goes although it sits inside a group, and the new one is put right after the
    // root tag. The aspect ratio is trimmed before it is written, and the attributes set here come
    // before xmlns.
    EXPECT_EQ(WriteRootAttributes(text, "24", "", "  xMinYMin ", "A & B", "", false),
              "<svg width=\"24\" preserveAspectRatio=\"xMinYMin\" xmlns=\"http://www.w3.org/2000/svg\">\n"
              "  <title>A &amp; B</title>\n<g>\n\n</g>\n</svg>\n");
    // Empty or blank values remove the attributes they stand for, and the last argument being true
    // leaves out the line break and indent before the inserted element.
    EXPECT_EQ(WriteRootAttributes(text, "", "", "  ", "", "d", true),
              "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>d</desc>\n<g>\n\n</g>\n</svg>\n");
    // Without a root tag the text comes back unchanged.
    EXPECT_EQ(WriteRootAttributes("no root", "1", "1", "", "t", "", false), "no root");

    // Both texts after a leading style sheet, each escaped once, from their
    // UTF-8 forms as from their wide ones.
    const std::string sheet = "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>.a{}</style><g/></svg>";
    const std::string title = "\xf0\x9f\x98\x80 a&b <c> \"d\" \xc3\xa9";
    const std::string description = "\xe2\x82\xac<&>\xe2\x82\xac";
    std::string written = sheet;
    WriteRootAttributesUtf8(written, "", "", "", std::string_view(title), std::string_view(description), false);
    EXPECT_EQ(written, "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>.a{}</style>\n"
                       "  <title>\xf0\x9f\x98\x80 a&amp;b &lt;c&gt; \"d\" \xc3\xa9</title>\n"
                       "  <desc>\xe2\x82\xac&lt;&amp;&gt;\xe2\x82\xac</desc><g/></svg>");
    EXPECT_EQ(wxString::FromUTF8(written),
              WriteRootAttributes(wxString::FromUTF8(sheet), "", "", "", wxString::FromUTF8(title),
                                  wxString::FromUTF8(description), false));
    // Generated texts read back as they were written.
    const char* const pieces[] = {"a", "&", "<", ">", "\"", "'", " ", "\n", "\xc3\xa9", "\xf0\x9f\x98\x80"};
    // The fixed seed builds the same 40 pairs of texts in every run, from 8 to 281 random pieces
    // each. Title and description use different bits of the same state, so they do not run alike.
    std::uint32_t seed = 174;
    for (int round = 0; round < 40; ++round) {
        // Neither text begins or ends with white space, so the comparison does not depend on how
        // blanks at the edges are read back.
        std::string generatedTitle = "\xc3\xa9", generatedDescription = "\xf0\x9f\x98\x80";
        for (int i = 0; i < 8 + round * 7; ++i) {
            seed = seed * 1103515245u + 12345u;
            generatedTitle += pieces[(seed >> 16) % std::size(pieces)];
            generatedDescription += pieces[(seed >> 8) % std::size(pieces)];
        }
        generatedTitle += "\xe2\x82\xac";
        generatedDescription += "x";
        std::string text = sheet;
        WriteRootAttributesUtf8(text, "", "", "", std::string_view(generatedTitle),
                                std::string_view(generatedDescription), round % 2 == 0);
        EXPECT_EQ(ExtractElementTextAsUtf8(text, "title"), generatedTitle) << round;
        EXPECT_EQ(ExtractElementTextAsUtf8(text, "desc"), generatedDescription) << round;
        // Written without them, then given them last (edits of the root tag
        // between), the text is the same; and the comparison with the text
        // they would make tells it from every other one.
        const bool compact = round % 2 == 0;
        // Every third round has no title, so the description is also inserted alone.
        const std::string title = round % 3 == 0 ? std::string() : generatedTitle;
        std::string whole = sheet;
        WriteRootAttributesUtf8(whole, "3", "", "", std::string_view(title), std::string_view(generatedDescription),
                                compact);
        std::string bare = sheet;
        WriteRootAttributesUtf8(bare, "3", "", "", std::string_view(), std::string_view(), compact);
        // The insertion below changes bare in place, while the refusals after it need the text as
        // it was before.
        const std::string beforeInsertion = bare;
        EXPECT_TRUE(IsTitleAndDescriptionInserted(whole, bare, title, generatedDescription, compact)) << round;
        InsertTitleAndDescriptionUtf8(bare, title, generatedDescription, compact);
        EXPECT_EQ(bare, whole) << round;
        // Each refusal differs from the accepted call in one thing: the compact flag, one more
        // character in the description, another title, a trailing blank, a changed byte in the
        // middle, or a missing last character.
        EXPECT_FALSE(IsTitleAndDescriptionInserted(whole, beforeInsertion, title, generatedDescription, !compact));
        EXPECT_FALSE(IsTitleAndDescriptionInserted(whole, beforeInsertion, title, generatedDescription + "x", compact));
        EXPECT_FALSE(IsTitleAndDescriptionInserted(whole, beforeInsertion, generatedTitle + "&", generatedDescription,
                                                   compact));
        EXPECT_FALSE(IsTitleAndDescriptionInserted(whole + " ", beforeInsertion, title, generatedDescription, compact));
        std::string changed = whole;
        // Flipping one bit always gives a different byte, whatever character stands there.
        changed[changed.size() / 2] ^= 1;
        EXPECT_FALSE(IsTitleAndDescriptionInserted(changed, beforeInsertion, title, generatedDescription, compact));
        EXPECT_FALSE(IsTitleAndDescriptionInserted(whole.substr(0, whole.size() - 1), beforeInsertion, title,
                                                   generatedDescription, compact));
    }
    // A description longer than the comparison's pieces, and no root tag.
    const std::string longDescription = std::string(200 * 1024, 'x') + "&<>" + std::string(70 * 1024, 'y');
    std::string bare = sheet;
    InsertTitleAndDescriptionUtf8(bare, "", longDescription, false);
    std::string whole = sheet;
    WriteRootAttributesUtf8(whole, "", "", "", std::string_view(), std::string_view(longDescription), false);
    EXPECT_EQ(bare, whole);
    EXPECT_TRUE(IsTitleAndDescriptionInserted(whole, sheet, "", longDescription, false));
    std::string late = whole;
    // The changed byte lies behind the three escaped characters, more than 200 KB into the
    // description. A comparison that stopped early would miss it, and one that lost step where
    // escapes lengthen the text would fail the accepted case above.
    late[late.find("yyyy") + 2] = 'z';
    EXPECT_FALSE(IsTitleAndDescriptionInserted(late, sheet, "", longDescription, false));
    std::string noRoot = "no root";
    InsertTitleAndDescriptionUtf8(noRoot, "t", "d", false);
    EXPECT_EQ(noRoot, "no root");
    // Nothing can be inserted without a root, so the text that would result is the same text, and
    // equal strings match.
    EXPECT_TRUE(IsTitleAndDescriptionInserted("no root", "no root", "t", "d", false));

    // A given colour replaces the old value and is written in double quotes; an empty one removes
    // the attribute.
    EXPECT_EQ(WriteRootColor("<svg color='red' x=\"1\"/>", "#00f"), "<svg color=\"#00f\" x=\"1\"/>");
    EXPECT_EQ(WriteRootColor("<svg color='red' x=\"1\"/>", ""), "<svg x=\"1\"/>");
}

TEST(RootAttributeWriters, PresentationAttributesComeFromTheModel)
{
    // The model wins over the text: the green fill becomes red, and shape-rendering is dropped
    // because the model does not set it. Attributes that are not presentation attributes, such as
    // xmlns, stay.
    const auto document = LoadBody("", "fill='red' stroke='blue' opacity='.5'");
    ASSERT_TRUE(document);
    EXPECT_EQ(
        WriteRootPresentationAttributes("<svg xmlns=\"n\" fill=\"green\" shape-rendering=\"crisp\">", Root(*document)),
        "<svg opacity=\".5\" stroke=\"blue\" fill=\"red\" xmlns=\"n\">");
}

TEST(TextExtraction, CommentsTitlesAndEscapes)
{
    // Only comments before the root are taken, each ending in a line break; the XML declaration is
    // passed over, and the comment inside the root is left out.
    EXPECT_EQ(ExtractLeadingComments("<?xml version='1.0'?><!--a--> <!--b-->\n<svg><!--c--></svg>"),
              "<!--a-->\n<!--b-->\n");
    // With no root after it, a comment does not count as leading.
    EXPECT_EQ(ExtractLeadingComments("<!--a-->"), "");
    // Tag names match whatever their case, even when the start and end tags differ in it.
    EXPECT_EQ(ExtractElementText("<svg><Title id='t'>x &lt; y</TITLE></svg>", "title"), "x < y");
    // The first title decides even when it is empty; the later one is not used in its place.
    EXPECT_EQ(ExtractElementText("<svg><title/><g/><title>second</title></svg>", "title"), "");
    EXPECT_EQ(ExtractElementText("<svg><titles>no</titles></svg>", "title"), "");
    // A CDATA section's characters are the text, as they stand.
    EXPECT_EQ(ExtractElementText("<svg><title>a<![CDATA[Tom & Jerry <3]]>&amp;<![CDATA[&amp;]]></title></svg>", "title"),
              "aTom & Jerry <3&&amp;");
    // A CDATA opening that is never closed is kept as ordinary text.
    EXPECT_EQ(ExtractElementText("<svg><desc><![CDATA[open</desc></svg>", "desc"), "<![CDATA[open");
    // The apostrophe is left alone, so an escaped value belongs between double quotes. In element
    // text, below, the double quote is left alone as well.
    EXPECT_EQ(EscapeXmlAttribute("a&\"<>'"), "a&amp;&quot;&lt;&gt;'");
    EXPECT_EQ(EscapeXmlText("a&\"<>"), "a&amp;\"&lt;&gt;");
    // Unescaping makes a single pass: &amp;lt; becomes &lt; and is not decoded again into <.
    EXPECT_EQ(UnescapeXmlText("&amp;lt; &lt;&gt;&quot;&apos;"), "&lt; <>\"'");

    // Long titles and comment runs are scanned, not matched by a recursive
    // pattern, so their length does not matter.
    const std::string longTitle(1024 * 1024, 'x');
    const wxString big = wxString::FromUTF8("<!--" + longTitle + "--><svg><title>" + longTitle + "</title></svg>");
    EXPECT_EQ(ExtractElementText(big, "title").length(), longTitle.size());
    // The extra 8 are the four characters that open the comment, the three that close it and the
    // line break after it.
    EXPECT_EQ(ExtractLeadingComments(big).length(), longTitle.size() + 8);
}

TEST(DashScaling, ScalesAndRestores)
{
    const auto document = LoadBody("<path id='p' stroke-width='2' stroke-dasharray='4,2' stroke-dashoffset='3'/>"
                                   "<path id='q' style='stroke-dasharray: 1 1; stroke-linecap: round'/>"
                                   "<path id='n' stroke-dasharray='none'/>");
    ASSERT_TRUE(document);
    const wxlunasvg::Element p = document->getElementById("p");
    const wxlunasvg::Element q = document->getElementById("q");
    // These are read before scaling, so that the end of the test can tell whether the values of q
    // came back.
    const std::string qDashes = q.getAttribute("stroke-dasharray");
    const std::string qCap = q.getAttribute("stroke-linecap");
    std::vector<DashScaleRecord> records;
    ScaleDashesForXaml(Root(*document), records);
    // The path with stroke-dasharray 'none' has nothing to scale and gets no record.
    ASSERT_EQ(records.size(), 2u);
    // Lengths are divided by the stroke width: 4,2 over a width of 2 gives 2 1, and the offset of
    // 3 gives 1.5.
    EXPECT_EQ(p.getAttribute("stroke-dasharray"), "2 1");
    EXPECT_EQ(p.getAttribute("stroke-dashoffset"), "1.5");
    // q sets no stroke width, so SVG's initial width of 1 applies and the dashes keep their
    // numbers.
    EXPECT_EQ(q.getAttribute("stroke-dasharray"), "1 1");
    EXPECT_EQ(q.getAttribute("stroke-linecap"), "round");

    // Restoring uses the records up, so a second call would find nothing left to put back. The old
    // text returns as it was spelled, with the comma in 4,2.
    RestoreScaledDashes(records);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(p.getAttribute("stroke-dasharray"), "4,2");
    EXPECT_EQ(p.getAttribute("stroke-dashoffset"), "3");
    EXPECT_EQ(q.getAttribute("stroke-linecap"), qCap);
    EXPECT_EQ(q.getAttribute("stroke-dasharray"), qDashes);
    // p never had a line cap, so it must not end with one that has a value; an attribute left
    // empty is accepted.
    EXPECT_FALSE(p.hasAttribute("stroke-linecap") && !p.getAttribute("stroke-linecap").empty());
}

}  // namespace

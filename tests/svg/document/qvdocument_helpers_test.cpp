/*
 * Exercises the helper functions that work directly on the SVG model: finding, pruning, replacing
 * and renaming gradients, reading booleans, mapping a selection to list rows, turning circles into
 * ellipses and restoring attributes. Apart from the boolean and row checks, a test builds a small
 * model from text, lets a helper change it in place and reads the result back by id. The list of
 * captured gradients is what links the gradient helpers, since pruning and replacing both take it.
 * Several tests go on with a model they have already changed, so their steps depend on order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/core/ElementAttributeSnapshot.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/LayerListRows.h"
#include "svg/model/StructureElements.h"
#include "svg/normalize/ConvertCirclesToEllipses.h"
#include "svg/writer/SvgNumericError.h"

using namespace sw;
using namespace swsvg;
using namespace wxlunasvg;

namespace {

// ASSERT cannot be used in a function that returns a value, so a failed parse is only recorded and
// null is returned. The tests use the result at once, so the text they pass has to parse.
std::unique_ptr<Document> Load(const std::string& text)
{
    auto doc = Document::loadFromData(text);
    EXPECT_NE(doc, nullptr) << text;
    return doc;
}

// Leaves the root element open: the caller adds the content and the closing tag. The xlink
// namespace is declared for the fragments that use xlink:href.
const std::string kHead =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 10 10\">";

TEST(QvDocumentHelpers, GradientReferencesInEveryForm)
{
    struct Case {
        const char* shape;
        bool referenced;
    };
    // The accepted forms cover quotes, a style declaration and spaces with escaped quotes and a
    // fallback colour. The id g10 begins with g1, so a mere prefix comparison would wrongly report
    // it, and "#g1" without url() is no reference.
    const Case cases[] = {
        {"<rect fill=\"url('#g1')\"/>", true},
        {"<rect style=\"fill:url(#g1)\"/>", true},
        {"<rect stroke=\"url( &quot;#g1&quot; ) red\"/>", true},
        {"<rect fill=\"url(#g10)\"/>", false},
        {"<rect fill=\"#g1\"/>", false},
    };
    for (const Case& c : cases) {
        auto doc = Load(kHead + "<linearGradient id=\"g1\"/>" + c.shape + "</svg>");
        EXPECT_EQ(isGradientReferenced(doc.get(), wxS("g1")), c.referenced) << c.shape;
    }
}

TEST(QvDocumentHelpers, PruneFollowsHrefChains)
{
    auto doc =
        Load(kHead + "<defs><linearGradient id=\"stops\"><stop offset=\"0\" stop-color=\"#f00\"/></linearGradient>"
                     "<linearGradient id=\"user\" xlink:href=\"#stops\"/><linearGradient id=\"unused\"/></defs>"
                     "<rect width=\"5\" height=\"5\" fill=\"url(#user)\"/></svg>");
    const std::vector<wxString> captured = CaptureGradientDefinitions(doc.get());
    ASSERT_EQ(captured.size(), 3u);
    // The rect uses "user", and "stops" is reached only through the href of "user". Both must
    // stay, or the rect would lose its colours; "unused" has no such path and goes. The result
    // lists the survivors, and the model itself is changed as well.
    const std::vector<wxString> kept = PruneGradientDefinitions(doc.get(), captured, wxString());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_FALSE(doc->getElementById("stops").isNull());
    EXPECT_FALSE(doc->getElementById("user").isNull());
    EXPECT_TRUE(doc->getElementById("unused").isNull());
}

TEST(QvDocumentHelpers, ReplaceAndInstallDefinitions)
{
    auto doc = Load(kHead + "<defs><linearGradient id=\"a\"/><radialGradient id=\"b\"/><clipPath id=\"c\"/></defs>"
                            "<linearGradient id=\"d\"/><rect width=\"1\" height=\"1\"/></svg>");
    const auto captured = CaptureGradientDefinitions(doc.get());
    // The three are a, b and d: gradients are found outside defs too, and the clip path is not
    // counted.
    ASSERT_EQ(captured.size(), 3u);
    // Listed gradients stay the elements they are, where they are: one
    // outside defs is not moved in.
    SVGElement* loose = doc->getElementById("d").element();
    EXPECT_TRUE(ReplaceGradientDefinitions(doc.get(), captured));
    SVGElement* defs = doc->rootElement()->firstChildElement();
    ASSERT_EQ(defs->id(), ElementID::Defs);
    // These are a, b and the clip path c. A fourth child would mean that d had been moved in from
    // the root.
    EXPECT_EQ(defs->childCount(), 3);
    // Comparing the pointers shows that the element itself was kept and not replaced by a newly
    // parsed copy with the same id.
    EXPECT_EQ(doc->getElementById("d").element(), loose);
    EXPECT_EQ(loose->parentElement(), doc->rootElement());

    // False means that not every entry could be installed, not that nothing happened. The valid x
    // is in place and the unlisted a is gone, although two entries were unusable.
    EXPECT_FALSE(ReplaceGradientDefinitions(doc.get(), {wxS("<linearGradient id=\"x\"/>"), wxS("<<<"), wxS("")}));
    EXPECT_FALSE(doc->getElementById("x").isNull());
    EXPECT_TRUE(doc->getElementById("a").isNull());

    auto bare = Load(kHead + "<defs><linearGradient id=\"a\"/></defs></svg>");
    // An empty list is a valid request to have no gradients. With its last child gone the defs
    // element is removed too, so the root ends up empty.
    EXPECT_TRUE(ReplaceGradientDefinitions(bare.get(), {}));
    EXPECT_EQ(bare->rootElement()->firstChildElement(), nullptr);

    // Everything inside defs goes, whatever its kind, which is why the clip path c disappears
    // along with the gradient x.
    RemoveDefsAndGradients(doc.get());
    EXPECT_TRUE(doc->getElementById("x").isNull());
    EXPECT_TRUE(doc->getElementById("c").isNull());
}

TEST(QvDocumentHelpers, RenameRewritesEveryReferenceForm)
{
    auto doc =
        Load(kHead + "<linearGradient id=\"a\"/><linearGradient id=\"chain\" xlink:href=\"#a\"/>"
                     "<rect id=\"r1\" fill=\"url(#a)\"/><rect id=\"r2\" fill=\"url(#a) red\"/>"
                     "<rect id=\"r3\" fill=\"url('#a')\"/><rect id=\"r4\" style=\"fill:url(#a);stroke:url(#ab)\"/>"
                     "<g id=\"g\" stroke=\"url(#a)\"/></svg>");
    // Only the id inside a reference is exchanged: the fallback colour of r2 and the quotes of r3
    // stay as written. The id has to match as a whole, so url(#ab) is left alone although it
    // begins with a.
    ReplaceGradientReferences(doc.get(), wxS("a"), wxS("b"));
    auto attr = [&](const char* id, const char* name) { return doc->getElementById(id).getAttribute(name); };
    EXPECT_EQ(attr("r1", "fill"), "url(#b)");
    EXPECT_EQ(attr("r2", "fill"), "url(#b) red");
    EXPECT_EQ(attr("r3", "fill"), "url('#b')");
    // The style attribute reaches the model as its declarations.
    EXPECT_EQ(attr("r4", "fill"), "url(#b)");
    EXPECT_EQ(attr("r4", "stroke"), "url(#ab)");
    EXPECT_EQ(attr("g", "stroke"), "url(#b)");
    EXPECT_EQ(attr("chain", "xlink:href"), "#b");
}

TEST(QvDocumentHelpers, BooleanTextAndRows)
{
    // Upper and lower case are treated alike, but the text must match as a whole. A leading space
    // is not trimmed, and a number other than 1 does not count as true.
    const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"Yes", true},    {"ON", true}, {"1", true},
                                                  {"2", false},   {" true", false}, {"", false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseBooleanText(text), expected) << text;
    int focused = 0;
    // The selected ids are 5 and 9 and the rows show 9, 3, 5, 9. An id can stand in several rows
    // and selects all of them, which gives 0, 2 and 3. The focus goes to the last row with its id,
    // here 3.
    EXPECT_EQ(MapSelectionToRows({5, 9}, 9, {9, 3, 5, 9}, focused), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(focused, 3);
    // No row shows 42. The focus is set to -1 and does not keep the 3 from the call before.
    MapSelectionToRows({}, 42, {1}, focused);
    EXPECT_EQ(focused, -1);
}

TEST(QvDocumentCommands, CirclesBecomeEllipses)
{
    auto doc = Load(kHead + "<g><circle id=\"c\" cx=\"5\" cy=\"5\" r=\"5\" fill=\"red\"/><rect/></g></svg>");
    CircleConversionContext context;
    context.document = doc.get();
    context.root = doc->rootElement();
    CircleOriginSet origins;
    // Called with the old and the new element for a replacement. Recording the new one lets later
    // code recognise an ellipse that was authored as a circle.
    context.onReplaced = [&](SVGElement*, SVGElement* ellipse) { origins.Insert(ellipse); };
    ConvertCirclesToEllipses(context, doc->rootElement());
    EXPECT_EQ(context.converted, 1u);
    SVGElement* e = doc->getElementById("c").element();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id(), ElementID::Ellipse);
    EXPECT_EQ(e->getAttribute(PropertyID::Rx), "5");
    EXPECT_EQ(e->getAttribute(PropertyID::Ry), "5");
    EXPECT_EQ(e->getAttribute(PropertyID::Fill), "red");
    // The single radius has become rx and ry, both 5, and must not be left behind on an element
    // that has no such attribute.
    EXPECT_FALSE(e->hasAttribute(PropertyID::R));
    // The ellipse takes the circle's place among its siblings, so the drawing order stays the
    // same.
    EXPECT_EQ(e->nextSiblingElement()->id(), ElementID::Rect);
    EXPECT_TRUE(origins.Contains(e));

    // The value is beyond the largest float, about 3.4e38. The conversion throws instead of
    // writing an infinite radius.
    auto bad = Load(kHead + "<circle r=\"1e39\"/></svg>");
    CircleConversionContext badContext;
    badContext.document = bad.get();
    EXPECT_THROW(ConvertCirclesToEllipses(badContext, bad->rootElement()), SvgNumericError);
}

TEST(QvDocumentCommands, SnapshotRestoresPaint)
{
    auto doc = Load(kHead + "<rect id=\"r\" width=\"12px\" stroke=\"red\"/></svg>");
    SVGElement* r = doc->getElementById("r").element();
    ElementAttributeSnapshot snapshot;
    snapshot.Capture(r);
    // The unit is resolved on capture, so "12px" is held as the number 12. The missing x is held
    // as 0.
    EXPECT_EQ(snapshot.width, 12.f);
    EXPECT_EQ(snapshot.x, 0.f);
    r->setAttribute("stroke-dasharray", "2 2");
    r->setAttribute("stroke-linecap", "round");
    // The captured rect had no dash pattern, so the one added since is cleared, while the line cap
    // is not touched. The geometry is written from the captured numbers: the width loses its unit
    // and x now appears as an explicit 0.
    snapshot.ApplyGeometry(r);
    EXPECT_EQ(r->getAttribute(PropertyID::Stroke_Dasharray), "");
    EXPECT_EQ(r->getAttribute(PropertyID::Stroke_Linecap), "round");
    EXPECT_EQ(r->getAttribute(PropertyID::Width), "12");
    EXPECT_EQ(r->getAttribute(PropertyID::X), "0");

    ElementAttributeSnapshot drawing;
    DrawingPaintOptions options;
    // With this value the defaults hold neither a stroke nor a stroke width.
    options.strokeColor = 0;
    options.opacityPercent = 40;
    drawing.ApplyDrawingDefaults(options);
    EXPECT_EQ(drawing.stroke, "");
    EXPECT_EQ(drawing.strokeWidth, "");
    // The 40 percent become a fraction, written without the leading zero.
    EXPECT_EQ(drawing.opacity, ".4");
}

}  // namespace

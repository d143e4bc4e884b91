/*
 * Checks the rewriting of a loaded document into a simpler one: transforms baked into path data,
 * gradient end points written as percentages, and group attributes handed to the children. Most
 * tests load a text, run one step on the tree and read the attributes back; some also render it
 * beside an untouched load and limit the difference per channel. Shapes and groups whose look
 * would change must be left as they are, and several cases pin that down. The edits work in place,
 * so the layout is updated before a changed document is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "svg/model/StructureElements.h"
#include "svg/normalize/AttributeEdits.h"
#include "svg/normalize/GroupAttributes.h"
#include "svg/normalize/ShapeNormalization.h"

using namespace swsvg;
using namespace wxlunasvg;

namespace {

// The failed expectation prints the source text but does not stop the test; a null document is
// still returned to the caller.
std::unique_ptr<Document> Load(const char* text)
{
    auto doc = Document::loadFromData(text);
    EXPECT_NE(doc, nullptr) << text;
    return doc;
}

// Starts at the root with the identity transform, then redoes the layout so that a later render
// sees the new paths.
void Bake(Document* doc)
{
    ConvertShapesToTransformedPaths(doc, doc->rootElement(), Transform(), true);
    doc->updateLayout();
}

// The result belongs to the document and is looked up afresh after each edit, because baking
// replaces a shape by a new path element with the same id.
SVGElement* ById(Document* doc, const char* id) { return doc->getElementById(id).element(); }

// Largest per-channel difference between two renderings of the same size.
int DrawnMaxDifference(const Bitmap& a, const Bitmap& b)
{
    EXPECT_FALSE(a.isNull());
    // Two blank renderings would agree perfectly, so the first one must contain at least one pixel
    // with non-zero alpha.
    int opaque = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            opaque += a.data()[y * a.stride() + x * 4 + 3] != 0;
    EXPECT_GT(opaque, 0) << "nothing was drawn";
    // 256 lies above any possible channel difference and so fails every limit.
    if (a.width() != b.width() || a.height() != b.height())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            worst = std::max(worst, std::abs(int(a.data()[y * a.stride() + x]) - int(b.data()[y * b.stride() + x])));
    return worst;
}

TEST(QvDocumentNormalize, PathUnderScaleIsBakedAndTheTransformCleared)
{
    auto doc =
        Load("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\"><g id=\"g\" transform=\"scale(2)\">"
             "<path id=\"p\" d=\"M0 0 h10\"/></g></svg>");
    Bake(doc.get());
    // The relative h10 comes back as an absolute line, with the scale of 2 already applied to its
    // end point.
    EXPECT_EQ(ById(doc.get(), "p")->getAttribute(PropertyID::D), "M0,0L20,0");
    EXPECT_FALSE(ById(doc.get(), "g")->hasAttribute(PropertyID::Transform));
}

TEST(QvDocumentNormalize, ShapesAndIdentities)
{
    auto doc = Load("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">"
                    "<rect id=\"plain\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>"
                    "<g transform=\"translate(10 5)\"><circle cx=\"1\" cy=\"1\" r=\"1\"/>"
                    "<rect id=\"moved\" class=\"k\" width=\"10\" height=\"10\" fill=\"#f00\" data-x=\"1\"/></g>"
                    "<path id=\"tiny\" transform=\"translate(0.0000005 0)\" d=\"M1 1 L2 2\"/>"
                    "<path id=\"arc\" transform=\"translate(1 0)\" d=\"M0 0 A5 5 0 0 1 10 0 Q 5 5 0 0\"/></svg>");
    Bake(doc.get());
    SVGElement* plain = ById(doc.get(), "plain");
    ASSERT_NE(plain, nullptr);
    // Without any transform there is nothing to bake, so the rect stays a rect and its width keeps
    // its text.
    EXPECT_EQ(plain->id(), ElementID::Rect);
    EXPECT_EQ(plain->getAttribute(PropertyID::Width), "10");

    SVGElement* moved = ById(doc.get(), "moved");
    ASSERT_NE(moved, nullptr);
    // The replacement is a path, and the attributes that are not geometry, such as class and fill,
    // move over to it.
    EXPECT_EQ(moved->id(), ElementID::Path);
    EXPECT_EQ(moved->getAttribute(PropertyID::Class), "k");
    EXPECT_EQ(moved->getAttribute(PropertyID::Fill), "#f00");
    const std::string& d = moved->getAttribute(PropertyID::D);
    // The rect has no x or y, so its first corner is the translation itself, (10,5).
    EXPECT_EQ(d.rfind("M10,5", 0), 0u) << d;
    // The allowed characters admit only absolute moves, lines, cubics and closes, and no exponents
    // in the numbers.
    EXPECT_EQ(d.find_first_not_of("MLCZ0123456789.,- "), std::string::npos) << d;
    // The path stands where the rect stood: after the circle's replacement.
    EXPECT_EQ(moved->previousSiblingElement()->id(), ElementID::Path);
    // Nothing follows the new path, so the old rect was removed and not merely joined by its
    // replacement.
    EXPECT_EQ(moved->nextSiblingElement(), nullptr);

    // A shift of 0.0000005 counts as no transform at all: the data keeps its original spelling
    // instead of being written out again.
    EXPECT_EQ(ById(doc.get(), "tiny")->getAttribute(PropertyID::D), "M1 1 L2 2");
    const std::string& arc = ById(doc.get(), "arc")->getAttribute(PropertyID::D);
    // Arcs are rewritten as cubics, whose control points can take any affine transform directly.
    EXPECT_NE(arc.find('C'), std::string::npos) << arc;
    EXPECT_EQ(arc.find('A'), std::string::npos) << arc;
}

// The first source can be baked; the second holds shapes that baking must leave alone. Either way
// the picture has to match the unbaked one.
TEST(QvDocumentNormalize, BakingDrawsTheSame)
{
    const char* sources[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\"><g transform=\"translate(4 4) rotate(30 20 "
        "20)\">"
        "<rect x=\"8\" y=\"8\" width=\"20\" height=\"12\" fill=\"#0a0\"/><g transform=\"scale(0.5)\"><ellipse "
        "cx=\"40\" cy=\"40\" rx=\"12\" ry=\"6\" fill=\"#00f\"/>"
        "<path transform=\"translate(2 2)\" d=\"M10 10 l20 0 l0 20z\" fill=\"#f00\"/></g></g></svg>",
        // Kept as they are: a stroke under a rotation, a clipped shape, text.
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\"><defs><clipPath id=\"c\"><rect width=\"20\" "
        "height=\"20\"/></clipPath></defs>"
        "<g transform=\"rotate(20 24 24)\"><line x1=\"4\" y1=\"4\" x2=\"40\" y2=\"30\" stroke=\"#000\" "
        "stroke-width=\"3\"/></g>"
        "<g transform=\"translate(5 5)\"><rect width=\"30\" height=\"30\" clip-path=\"url(#c)\" "
        "fill=\"#f0f\"/></g></svg>",
    };
    for (const char* source : sources) {
        auto reference = Load(source);
        auto baked = Load(source);
        Bake(baked.get());
        EXPECT_NE(baked->rootElement()->firstChildElement()->id(), ElementID::Unknown);
        const Bitmap a = reference->renderToBitmap(96, 96);
        const Bitmap b = baked->renderToBitmap(96, 96);
        // The limit applies to the single worst channel of the whole picture, so one differing
        // edge pixel counts in full.
        EXPECT_LE(DrawnMaxDifference(a, b), 40) << source;
    }
}

// The clip path is measured in the coordinates of the element it is set on. If the translation
// went into the points and left the element, the clip would stay at the origin while the shape
// moved by 5.
TEST(QvDocumentNormalize, ClippedShapeKeepsItsTransformAndAttributes)
{
    auto doc =
        Load("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\"><defs><clipPath id=\"c\"><rect "
             "width=\"20\" height=\"20\"/></clipPath></defs>"
             "<rect id=\"r\" transform=\"translate(5 5)\" width=\"30\" height=\"30\" clip-path=\"url(#c)\"/></svg>");
    Bake(doc.get());
    SVGElement* r = ById(doc.get(), "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id(), ElementID::Rect);
    EXPECT_EQ(r->getAttribute(PropertyID::Transform), "translate(5 5)");
    EXPECT_EQ(r->getAttribute(PropertyID::Clip_Path), "url(#c)");
}

// One gradient: the attributes it is loaded with and the text each end point must have afterwards.
struct GradientCase {
    const char* attributes;
    const char* x1;
    const char* y1;
    const char* x2;
    const char* y2;
};

TEST(QvDocumentNormalize, LinearGradientEndPoints)
{
    // Fractions become percentages, 0.25 turning into 25%, and missing end points are written out
    // as 0%, 0%, 100%, 0%. A value that is no number, such as "abc", is kept. With userSpaceOnUse,
    // or with a space before the keyword, x1 is not converted.
    const GradientCase cases[] = {
        {"", "0%", "0%", "100%", "0%"},
        {"x1=\"0.25\"", "25%", "0%", "100%", "0%"},
        {"x1=\"50%\" y2=\"1\"", "50%", "0%", "100%", "100%"},
        {"x1=\"abc\"", "abc", "0%", "100%", "0%"},
        {"gradientUnits=\" objectBoundingBox\" x1=\"0.5\"", "0.5", "", "", ""},
        {"gradientUnits=\"userSpaceOnUse\" x1=\"6\"", "6", "", "", ""},
    };
    for (const GradientCase& c : cases) {
        const std::string text =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><linearGradient id=\"g\" ") +
            c.attributes + "/></svg>";
        auto doc = Load(text.c_str());
        NormalizeGradients(doc.get());
        SVGElement* g = ById(doc.get(), "g");
        EXPECT_EQ(g->getAttribute(PropertyID::X1), c.x1) << text;
        EXPECT_EQ(g->getAttribute(PropertyID::Y1), c.y1) << text;
        EXPECT_EQ(g->getAttribute(PropertyID::X2), c.x2) << text;
        EXPECT_EQ(g->getAttribute(PropertyID::Y2), c.y2) << text;
    }
}

// Gradients linked by href are left alone on both ends. Defaults written onto the one that refers
// would hide the values it takes from the other, and here its x1 stays 0.2.
TEST(QvDocumentNormalize, GradientsToViewBoxAndHrefChains)
{
    auto doc = Load(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0,0,24,24\">"
        "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\" x1=\"6\" x2=\"24\"/>"
        "<linearGradient id=\"base\" x1=\"0.5\"/><linearGradient id=\"user\" xlink:href=\"#base\" x1=\"0.2\"/></svg>");
    NormalizeGradients(doc.get());
    EXPECT_EQ(ById(doc.get(), "base")->getAttribute(PropertyID::X1), "0.5");
    EXPECT_EQ(ById(doc.get(), "user")->getAttribute(PropertyID::X1), "0.2");
    EXPECT_EQ(ById(doc.get(), "u")->getAttribute(PropertyID::X1), "6");
    // This second step handles user space: x1 = 6 in a viewBox 24 wide is 6 / 24 = 25%. The units
    // attribute stays, since a percentage in user space is still measured against the viewport.
    NormalizeGradientsToViewBox(doc.get());
    EXPECT_EQ(ById(doc.get(), "u")->getAttribute(PropertyID::X1), "25%");
    EXPECT_EQ(ById(doc.get(), "u")->getAttribute(PropertyID::GradientUnits), "userSpaceOnUse");
}

// Numbers are rounded to six decimals and trailing zeros are dropped. A tiny negative value rounds
// to zero but keeps its sign, so the text is "-0".
TEST(QvDocumentNormalize, NumberText)
{
    EXPECT_EQ(FormatNormalizedNumber(12.5), "12.5");
    EXPECT_EQ(FormatNormalizedNumber(100), "100");
    EXPECT_EQ(FormatNormalizedNumber(0.1234567), "0.123457");
    EXPECT_EQ(FormatNormalizedNumber(-0.0000004), "-0");
}

TEST(QvDocumentGroupPushDown, ComposesTransformsAndKeepsWhatDoesNotInherit)
{
    const char* source = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\"><defs><clipPath "
                         "id=\"c\"><rect width=\"30\" height=\"30\"/></clipPath></defs>"
                         "<g id=\"outer\" transform=\"translate(10 0)\" fill=\"#f00\" opacity=\"0.5\">"
                         "<rect id=\"own\" transform=\"scale(2)\" width=\"5\" height=\"5\"/><rect id=\"bare\" y=\"20\" "
                         "width=\"5\" height=\"5\" fill=\"#00f\"/></g>"
                         "<g id=\"clipped\" transform=\"translate(0 10)\" clip-path=\"url(#c)\"><rect id=\"inner\" "
                         "width=\"40\" height=\"40\"/></g></svg>";
    auto reference = Load(source);
    auto doc = Load(source);
    PushGroupAttributesDown(doc->rootElement());
    doc->updateLayout();

    SVGElement* outer = ById(doc.get(), "outer");
    // What was handed to the children must leave the group, otherwise the translation would be
    // applied twice.
    EXPECT_FALSE(outer->hasAttribute(PropertyID::Transform));
    EXPECT_FALSE(outer->hasAttribute(PropertyID::Fill));
    // Group opacity blends the children as one picture; set on each child, it would show where
    // they overlap, so it stays.
    EXPECT_EQ(outer->getAttribute(PropertyID::Opacity), "0.5");
    // The group's transform is written in front of the child's own, which keeps the nested order:
    // the scale acts on the points first, then the translation.
    EXPECT_EQ(ById(doc.get(), "own")->getAttribute(PropertyID::Transform), "translate(10 0) scale(2)");
    EXPECT_EQ(ById(doc.get(), "own")->getAttribute(PropertyID::Fill), "#f00");
    // A child's own fill wins over the group's.
    EXPECT_EQ(ById(doc.get(), "bare")->getAttribute(PropertyID::Fill), "#00f");
    EXPECT_EQ(ById(doc.get(), "bare")->getAttribute(PropertyID::Transform), "translate(10 0)");

    // The clip is measured in the group's coordinates, so the group keeps its transform together
    // with the clip, and the child receives neither.
    SVGElement* clipped = ById(doc.get(), "clipped");
    EXPECT_EQ(clipped->getAttribute(PropertyID::Transform), "translate(0 10)");
    EXPECT_EQ(clipped->getAttribute(PropertyID::Clip_Path), "url(#c)");
    EXPECT_FALSE(ById(doc.get(), "inner")->hasAttribute(PropertyID::Transform));

    // The shapes themselves are unchanged here, so the limit can be far tighter than for baked
    // paths.
    EXPECT_LE(DrawnMaxDifference(reference->renderToBitmap(96, 96), doc->renderToBitmap(96, 96)), 2);
}

// Whether a path's data parses decides whether its group's transform may be
// baked into it: data that does not parse (as loaded, or as set later) keeps
// the transform on the group and the text as it is; empty or missing data is
// an empty path.
TEST(QvDocumentNormalize, OnlyPathDataThatParsesTakesItsGroupsTransform)
{
    // "M0 0 L10" lacks a coordinate, and "L10 0" does not begin with a move. The last two rows
    // replace good data by bad and bad by good: what counts is the data at the time of baking, not
    // at the load.
    const struct {
        const char* path;      // the path element's attributes
        const char* setLater;  // data set after the load, or null
        bool baked;
    } cases[] = {
        {"d=\"M0 0 L10 0\"", nullptr, true},
        {"d=\"M0 0 L10\"", nullptr, false},
        {"d=\"L10 0\"", nullptr, false},
        {"d=\"\"", nullptr, true},
        {"", nullptr, true},
        {"d=\"M0 0 L10 0\"", "M0 0 X", false},
        {"d=\"M0 0 L10\"", "M0 0 L5 5", true},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">"
                                             "<g id=\"g\" transform=\"translate(3 4)\"><path id=\"p\" ") +
                                 c.path + "/></g></svg>";
        auto doc = Load(text.c_str());
        SVGElement* path = ById(doc.get(), "p");
        ASSERT_NE(path, nullptr) << text;
        if (c.setLater)
            path->setAttribute(kSpecificityProgram, PropertyID::D, c.setLater);
        // Taken after the later edit, so that it holds the text the baking actually starts from.
        const std::string before = path->getAttribute(PropertyID::D);
        Bake(doc.get());
        // A transform gone from the group is the sign that it was baked into the path.
        EXPECT_EQ(!ById(doc.get(), "g")->hasAttribute(PropertyID::Transform), c.baked) << text;
        if (!c.baked) {
            EXPECT_EQ(ById(doc.get(), "p")->getAttribute(PropertyID::D), before) << text;
        }
    }
}

}  // namespace

// Removing a length or a viewBox must give the value an element without the
// attribute has, not leave the old one in force.
TEST(QvDocumentAttributeEdits, RemovedAttributesFallBackToTheirDefaults)
{
    auto doc = Load("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                    "<rect id='r' x='0' y='0' width='20' height='20' fill='#000'/></svg>");
    const Bitmap before = doc->renderToBitmap(20, 20, 0);
    ASSERT_FALSE(before.isNull());
    // The fourth byte of pixel (10,10) is its alpha: the rect covers it completely.
    EXPECT_EQ(before.data()[10 * before.stride() + 10 * 4 + 3], 255);

    // The result tells whether there was an attribute to remove, so a second call on the same one
    // returns false.
    EXPECT_TRUE(swsvg::RemoveAttribute(ById(doc.get(), "r"), PropertyID::Width));
    EXPECT_FALSE(swsvg::RemoveAttribute(ById(doc.get(), "r"), PropertyID::Width));
    // The rect's old width may still be in the layout, so it is redone before the second render.
    doc->updateLayout();
    const Bitmap after = doc->renderToBitmap(20, 20, 0);
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(after.data()[10 * after.stride() + 10 * 4 + 3], 0) << "a rect without width draws nothing";

    SVGElement* rect = ById(doc.get(), "r");
    // This is a copy, so erasing from it leaves the element as it is until the whole list is put
    // back.
    AttributeList list = rect->attributes();
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const AttributeEntry& e) { return e.id == PropertyID::Height; }),
        list.end());
    swsvg::ReplaceAttributeList(rect, list);
    EXPECT_FALSE(rect->hasAttribute(PropertyID::Height));
}

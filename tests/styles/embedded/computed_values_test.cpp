/*
 * Checks how property values are resolved, brought to one canonical spelling and compared.
 * Resolution walks from an element through its ancestors; normalisation then makes equal values
 * equal as text, and the signature and the computed comparison depend on that. Documents are
 * compared in two ways, by element types and computed values and by the rendered picture. The
 * tests are mostly tables of input and expected text, so a new rule usually means a new row.
 */
#include <gtest/gtest.h>

#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/DocumentStyles.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;

namespace {

// Root attributes are appended right after the viewBox, so the text must begin with a space. A
// failed load is reported but does not stop the test, and null is returned.
std::unique_ptr<wxlunasvg::Document> Load(const std::string& body, const std::string& rootAttributes = "")
{
    auto document = wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"" +
                                                      rootAttributes + ">" + body + "</svg>");
    EXPECT_TRUE(document);
    return document;
}

// The innermost element of the first chain of first children.
const wxlunasvg::SVGElement& Deepest(const wxlunasvg::Document& document)
{
    // Follows first children only and returns the root itself when it has none, so a test body
    // should put the element of interest first at each level.
    const wxlunasvg::SVGElement* at = document.rootElement();
    while (at->firstChildElement())
        at = at->firstChildElement();
    return *at;
}

}  // namespace

TEST(ComputedValues, InheritanceAndKeywords)
{
    struct Case {
        const char* body;
        const char* property;
        const char* value;
    };
    // Fill is inherited and opacity is not. So "unset" on fill takes the group's red, while on
    // opacity it falls back to 1; "initial" ignores the group and gives black. A property the code
    // does not know yields an empty string, and outer spaces are trimmed.
    const Case cases[] = {
        {"<g fill=\"red\" opacity=\"0.5\"><path d=\"M0 0\"/></g>", "fill", "red"},
        {"<g fill=\"red\" opacity=\"0.5\"><path d=\"M0 0\"/></g>", "opacity", "1"},
        {"<g opacity=\"0.5\"><g><path opacity=\"inherit\" d=\"M0 0\"/></g></g>", "opacity", "0.5"},
        {"<g fill=\"red\"><path fill=\"unset\" d=\"M0 0\"/></g>", "fill", "red"},
        {"<g opacity=\"0.5\"><path opacity=\"unset\" d=\"M0 0\"/></g>", "opacity", "1"},
        {"<g fill=\"red\"><path fill=\"initial\" d=\"M0 0\"/></g>", "fill", "#000000"},
        {"<path d=\"M0 0\"/>", "font-variant", ""},
        {"<path d=\"M0 0\" stroke=\" blue \"/>", "stroke", "blue"},
    };
    for (const Case& c : cases) {
        auto document = Load(c.body);
        EXPECT_EQ(ComputedPropertyValue(*document, "", Deepest(*document), c.property), c.value) << c.body;
    }
    // The root's colour comes from the given text, whatever the root says.
    auto document = Load("<path d=\"M0 0\"/>", " color=\"red\"");
    EXPECT_EQ(ComputedPropertyValue(*document, "", Deepest(*document), "color"), "#000000");
    EXPECT_EQ(ComputedPropertyValue(*document, "blue", Deepest(*document), "color"), "blue");
}

TEST(ComputedValues, CanonicalForms)
{
    struct Case {
        const char* property;
        const char* value;
        const char* normal;
    };
    // Numbers become digits without trailing zeros plus a power of ten: 1.50px is 15 times 10 to
    // the -1, written 15e-1px. Working on the text keeps an exponent like 9999999 from
    // overflowing. A percentage turns into a fraction for opacity but keeps its sign for
    // stroke-width. Colours become upper-case hex, where a full alpha is dropped and a partial one
    // kept. Values that do not parse, such as #ggg or "4 and 2", are left as they are.
    const Case cases[] = {
        {"stroke-width", "1.50px", "15e-1px"},
        {"stroke-width", "100", "1e2"},
        {"stroke-width", "1", "1e0"},
        {"stroke-width", "-0", "0"},
        {"stroke-width", "1e3", "1e3"},
        {"stroke-width", "1e9999999", "1e9999999"},
        {"stroke-width", "50%", "5e1%"},
        {"opacity", "0.5", "5e-1"},
        {"opacity", ".50", "5e-1"},
        {"opacity", "50%", "5e-1"},
        {"stroke-linecap", "butt", "butt"},
        {"fill", "#f00", "#FF0000"},
        {"fill", "red", "#FF0000"},
        {"fill", " rgb(255,0,0) ", "#FF0000"},
        {"fill", "#abcf", "#AABBCC"},
        {"fill", "#FF000080", "#FF000080"},
        {"fill", "#ggg", "#ggg"},
        {"fill", "rgba(255,0,0,50%)", "rgba(255e0,0,0,5e-1)"},
        {"fill", "rgb(1,2,3,4)", "rgb(1,2,3,4)"},
        {"fill", "rgba(1,2,3)", "rgba(1,2,3)"},
        {"fill", "url(#a)", "url(#a)"},
        {"fill", "currentColor", "currentColor"},
        {"stroke-dasharray", "4 2", "4e0,2e0"},
        {"stroke-dasharray", "4,2", "4e0,2e0"},
        {"stroke-dasharray", "4.0, 2", "4e0,2e0"},
        {"stroke-dasharray", "4 and 2", "4 and 2"},
        {"stroke-dasharray", "none", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePropertyValue(c.property, c.value), c.normal) << c.property << ": " << c.value;
    // Red and #f00 sign alike, and so do a plain and an !important declaration: the signature
    // covers what is shown, not how strongly it is set.
    EXPECT_EQ(AppearanceSignature({{"fill", "red", false}}), AppearanceSignature({{"fill", "#f00", true}}));
    // Each part is preceded by its length, 4 for "fill" and 7 for "#FF0000", so names and values
    // cannot run together into the same signature as another list.
    EXPECT_EQ(AppearanceSignature({{"fill", "red", false}}), "4:fill7:#FF0000");
}

TEST(ComputedValues, AppearanceChecks)
{
    // The first two differ in the spelling of the colour, the third in the colour and the fourth
    // in the element type.
    auto plain = Load("<path fill=\"red\" d=\"M0 0h12v12z\"/>");
    auto same = Load("<path fill=\"#f00\" d=\"M0 0h12v12z\"/>");
    auto other = Load("<path fill=\"blue\" d=\"M0 0h12v12z\"/>");
    auto rect = Load("<rect fill=\"red\" width=\"12\" height=\"12\"/>");
    EXPECT_EQ(CompareComputedAppearance(*plain, *same).kind, AppearanceComparison::Kind::Equal);
    const AppearanceComparison fill = CompareComputedAppearance(*plain, *other);
    EXPECT_EQ(fill.kind, AppearanceComparison::Kind::PropertyDiffers);
    EXPECT_EQ(fill.property, "fill");
    const AppearanceComparison type = CompareComputedAppearance(*plain, *rect);
    EXPECT_EQ(type.kind, AppearanceComparison::Kind::ElementTypeDiffers);
    // The index counts elements in document order from the root at 0, so the shape is at 1.
    EXPECT_EQ(type.index, 1u);

    // Compares the drawn result, so again the spelling makes no difference and the colour does.
    EXPECT_EQ(CompareRenderedIcons(*plain, *same), RenderComparison::Identical);
    EXPECT_EQ(CompareRenderedIcons(*plain, *other), RenderComparison::Differs);
}

// Normalisation must not change what is drawn when a value comes from an
// ancestor: a paint server set on a group, the root or a class rule, and a
// group attribute that a child names with "inherit" or measures a relative
// font size against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "svg/model/StructureElements.h"
#include "svg/normalize/GroupAttributes.h"
#include "svg/normalize/ShapeNormalization.h"

using namespace swsvg;
using namespace wxlunasvg;

namespace {

// A missing bitmap or a size mismatch gives 256, which is more than two bytes can differ, so it
// fails every tolerance. Only the width * 4 bytes of each row that hold pixels are compared, not
// the padding up to the stride.
int MaxDifference(const Bitmap& a, const Bitmap& b)
{
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            worst = std::max(worst, std::abs(int(a.data()[y * a.stride() + x]) - int(b.data()[y * b.stride() + x])));
    return worst;
}

const char* const kGradient =
    "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
    "</linearGradient></defs>";

}  // namespace

// The gradient has the default units, so it is laid out over the shape's own box before the
// rotation. Baking the rotation into the points would give the path a different, upright box and
// shift the colours. The rect itself names no gradient, so the conversion has to notice the one
// that reaches it from the group, the root or the class rule.
TEST(QvDocumentNormalizeInherited, RotatedShapeUnderAnInheritedPaintServerKeepsItsGradient)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"group",
         std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>") + kGradient +
             "<g fill='url(#g)'><rect id='r' x='10' y='5' width='20' height='10' transform='rotate(30 20 10)'/>"
             "</g></svg>"},
        {"root", std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40' fill='url(#g)'>") +
                     kGradient +
                     "<rect id='r' x='10' y='5' width='20' height='10' transform='rotate(30 20 10)'/></svg>"},
        {"class", std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>") + kGradient +
                      "<style>.paint { fill: url(#g) }</style><g class='paint'>"
                      "<rect id='r' x='10' y='5' width='20' height='10' transform='rotate(30 20 10)'/></g></svg>"},
    };
    for (const auto& c : cases) {
        // The conversion edits the document in place, so an untouched second load serves as the
        // reference.
        auto before = Document::loadFromData(c.text);
        auto doc = Document::loadFromData(c.text);
        ASSERT_TRUE(before && doc) << c.name;
        ConvertShapesToTransformedPaths(doc.get(), doc->rootElement(), Transform(), true);
        doc->updateLayout();
        EXPECT_LE(MaxDifference(before->renderToBitmap(80, 80), doc->renderToBitmap(80, 80)), 8) << c.name;
    }
}

// Moving an attribute off a group changes what its children refer to. With red gone from the inner
// group, "inherit" would reach the outer black. In the text cases, 50% and 0.5em both mean 20 only
// while they are measured against the group's 40.
TEST(QvDocumentNormalizeInherited, PushDownKeepsWhatChildrenTakeFromTheGroup)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"inherit", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'><g fill='black'>"
                    "<g fill='red'><rect width='20' height='20' fill='inherit'/><rect x='20' width='20' "
                    "height='20'/></g></g></svg>"},
        {"percent font size", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'><g font-size='40'>"
                              "<text x='2' y='30' font-size='50%'>W</text><text x='20' y='30'>W</text></g></svg>"},
        {"em font size", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'><g font-size='40'>"
                         "<text x='2' y='30' font-size='0.5em'>W</text></g></svg>"},
    };
    for (const auto& c : cases) {
        auto before = Document::loadFromData(c.text);
        auto doc = Document::loadFromData(c.text);
        ASSERT_TRUE(before && doc) << c.name;
        PushGroupAttributesDown(doc->rootElement());
        // The attributes have changed since the load, so the layout is redone before rendering.
        doc->updateLayout();
        EXPECT_LE(MaxDifference(before->renderToBitmap(40, 40), doc->renderToBitmap(40, 40)), 8) << c.name;
    }
}

/*
 * Checks how basic shapes turn into path data, how points lists are moved and mapped, and how
 * stroke widths are scaled, mostly by exact text. Fragments are wrapped in a small SVG document
 * and looked up by id, so the document must outlive each element taken from it. The last test
 * repeats several writers under a locale with a decimal comma and expects the usual dots.
 */
#include "geometry/PathEditor.h"
#include "geometry/PixelAlign.h"
#include "geometry/ShapeAttributes.h"
#include "geometry/support/PathTestSupport.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace sw;

namespace {

using pathtest::CapturingLog;

std::unique_ptr<wxlunasvg::Document> Load(const std::string& content)
{
    return wxlunasvg::Document::loadFromData("<svg xmlns='http://www.w3.org/2000/svg'>" + content + "</svg>");
}

// The element under test must carry the id "s". ASSERT macros work only in functions returning
// void, so a failed load is recorded with EXPECT and a marker text is returned.
std::string ShapePath(const std::string& element)
{
    auto document = Load(element);
    EXPECT_TRUE(document) << element;
    if (!document)
        return "(no document)";
    return std::string(BasicShapeToPathData(document->getElementById("s").element()).utf8_str());
}

TEST(PathShapesTest, WritesShapesAsPathData)
{
    struct Case {
        const char* element;
        const char* expected;
    };
    // Circles and ellipses start at the leftmost point and use four cubics: for r 5 the handle is
    // 2.76, which gives 10 - 2.76 = 7.24. A lone rx also serves as ry. An rx of 0 still writes
    // zero-sized arcs, while a missing rx gives the plain H and V form. Points are copied as text,
    // so "1e1" survives, and a last unpaired number is dropped.
    const Case cases[] = {
        {"<circle id='s' cx='10' cy='10' r='5'/>",
         "M5.00,10.00 C5.00,7.24,7.24,5.00,10.00,5.00 C12.76,5.00,15.00,7.24,15.00,10.00 "
         "C15.00,12.76,12.76,15.00,10.00,15.00 C7.24,15.00,5.00,12.76,5.00,10.00z"},
        {"<ellipse id='s' cx='0' cy='0' rx='2' ry='1'/>",
         "M-2.00,0.00 C-2.00,-0.55,-1.10,-1.00,0.00,-1.00 C1.10,-1.00,2.00,-0.55,2.00,0.00 "
         "C2.00,0.55,1.10,1.00,0.00,1.00 C-1.10,1.00,-2.00,0.55,-2.00,0.00z"},
        {"<rect id='s' x='0' y='0' width='10' height='20'/>", "M0.00,0.00H10.00V20.00H0.00z"},
        {"<rect id='s' x='0' y='0' width='10' height='20' rx='2'/>",
         "M2.00,0.00H8.00A2.00,2.00,0,0,1,10.00,2.00V18.00A2.00,2.00,0,0,1,8.00,20.00H2.00A2.00,2.00,0,0,1,0.00,18.00"
         "V2.00A2.00,2.00,0,0,1,2.00,0.00z"},
        {"<rect id='s' width='10' height='20' rx='0'/>",
         "M0.00,0.00H10.00A0.00,0.00,0,0,1,10.00,0.00V20.00A0.00,0.00,0,0,1,10.00,20.00H0.00A0.00,0.00,0,0,1,0.00,20.00"
         "V0.00A0.00,0.00,0,0,1,0.00,0.00z"},
        // Radii are clamped to half the sides, so no edge runs backwards.
        {"<rect id='s' width='10' height='20' rx='8'/>",
         "M5.00,0.00H5.00A5.00,8.00,0,0,1,10.00,8.00V12.00A5.00,8.00,0,0,1,5.00,20.00H5.00A5.00,8.00,0,0,1,0.00,12.00"
         "V8.00A5.00,8.00,0,0,1,5.00,0.00z"},
        {"<line id='s' x1='1' y1='2' x2='3.456' y2='4'/>", "M1.00,2.00 L3.46,4.00"},
        {"<polyline id='s' points='1,2 3,4 5'/>", "M1,2L3,4"},
        {"<polyline id='s' points='7'/>", ""},
        {"<polygon id='s' points='0 0, 10 0, 10 10'/>", "M0,0L10,0L10,10Z"},
        {"<polygon id='s' points='1e1,2 3,4'/>", "M1e1,2L3,4Z"},
        {"<g id='s'/>", ""},
        {"<path id='s' d='M0 0h1'/>", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapePath(c.element), c.expected) << c.element;
    EXPECT_EQ(BasicShapeToPathData(nullptr), "");
}

TEST(PathShapesTest, CreatesPathElements)
{
    auto document = Load("<circle id='c' cx='10' cy='10' r='5'/><polyline id='p' points='7'/>");
    ASSERT_TRUE(document);
    std::unique_ptr<wxlunasvg::SVGElement> path =
        createPathElementFromBasicElement(document.get(), document->getElementById("c").element());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->id(), wxlunasvg::ElementID::Path);
    EXPECT_EQ(path->getAttribute("d").substr(0, 12), "M5.00,10.00 ");
    // The new element is handed to the caller and not yet inserted, so it has no parent and leaves
    // the document's tree as it was.
    EXPECT_EQ(path->parentElement(), nullptr);

    // Starts after the successful conversion, so the count below covers only the calls that
    // follow.
    CapturingLog log;
    EXPECT_FALSE(createPathElementFromBasicElement(document.get(), document->getElementById("p").element()));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Element type not supported for conversion to path.");
    EXPECT_FALSE(createPathElementFromBasicElement(document.get(), nullptr));
    EXPECT_EQ(log.messages.size(), 1u);  // a missing element logs nothing
}

TEST(PathShapesTest, MovesAndMapsPoints)
{
    EXPECT_EQ(TranslatePointsAttribute("0,0 10,0 10,10", 1, 2), "1,2 11,2 11,12");
    // Even a zero move rewrites the list: pairs are joined by a comma and the leading zero goes.
    EXPECT_EQ(TranslatePointsAttribute("0.5 0.25", 0, 0), ".5,.25");
    EXPECT_EQ(TranslatePointsAttribute("1e-5", 0, 0), "1,-5");  // exponents are not read
    EXPECT_EQ(TranslatePointsAttribute("", 1, 1), "");
    // This is 1e60, while a float ends near 3.4e38.
    const std::string huge = "1" + std::string(60, '0') + " 1";
    EXPECT_EQ(TranslatePointsAttribute(huge, 1, 1), huge);  // out of float range: unchanged
    for (const char* odd : {"1 2 3", "7"}) {
        try {
            TranslatePointsAttribute(odd, 1, 1);
            ADD_FAILURE() << odd;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid points attribute: unmatched coordinate pair.");
        }
    }

    // Boxes are given as two corners, not as a corner and a size. Here x is scaled by 20 / 10 = 2
    // and y by 5 / 10 = 0.5. In the next case x runs from 3 to 3, so dividing by the width would
    // be a division by zero.
    EXPECT_EQ(MapPointsAttribute("0,0 10,10", {0, 0, 10, 10}, {0, 0, 20, 5}), "0,0 20,5");
    EXPECT_EQ(MapPointsAttribute("3,0 3,10", {3, 0, 3, 10}, {5, 0, 9, 20}), "5,0 5,20");  // zero width: x scale 1
    EXPECT_THROW(MapPointsAttribute("1 2 3", {0, 0, 1, 1}, {0, 0, 2, 2}), std::runtime_error);
}

TEST(PathShapesTest, ScalesStrokeWidths)
{
    auto document = Load("<rect id='a' stroke-width='1.5'/><rect id='b' stroke-width='0'/><rect id='c'/>");
    ASSERT_TRUE(document);
    // A scaled width is written with two decimals, a zero keeps its text, and a missing attribute
    // is not added, so an inherited width isn't overridden. The empty Element has only to be
    // tolerated.
    ScaleStrokeWidth(document->getElementById("a"), 2);
    ScaleStrokeWidth(document->getElementById("b"), 2);
    ScaleStrokeWidth(document->getElementById("c"), 2);
    ScaleStrokeWidth(wxlunasvg::Element(), 2);
    EXPECT_EQ(document->getElementById("a").getAttribute("stroke-width"), "3.00");
    EXPECT_EQ(document->getElementById("b").getAttribute("stroke-width"), "0");
    EXPECT_FALSE(document->getElementById("c").hasAttribute("stroke-width"));
}

// A decimal comma and grouping, as a German desktop has them.
class CommaDotNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, not the digit '3', and means groups of three. A plain
    // stream would write 1000.5 as "1.000,5".
    std::string do_grouping() const override { return "\3"; }
};

TEST(PathShapesTest, WritesTheSameUnderACommaLocale)
{
    // Copied at once, because later setlocale calls may overwrite the returned text.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    // The locale takes ownership of the facet, so there is no delete. global() returns the locale
    // it replaces, which is kept to be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDotNumpunct));
    const std::string circle = ShapePath("<circle id='s' cx='1000.5' cy='10' r='5'/>");
    EditablePath path;
    parseSVGPathData(path, "M1000.5 0.25 L2 3", swgfx::Point{0.f, 0.f});
    const std::string written(path.ToPathData().utf8_str());
    const std::string moved = TranslatePointsAttribute("0.5,1 2,3", 1000, 0);
    const std::string aligned = AlignPathDataToPixels("M0.2,0.2 L1000.2,0.2", 0, PixelAlignOptions()).pathData;
    // Results are gathered above and compared only once both locales are back, so the expectations
    // don't run under the comma. The C locale is restored second because setting a named global
    // C++ locale also sets the C one.
    std::locale::global(previous);
    std::setlocale(LC_ALL, oldC.c_str());

    EXPECT_EQ(circle.substr(0, 15), "M995.50,10.00 C");
    EXPECT_EQ(written, "M1000.5,.25L2,3");
    EXPECT_EQ(moved, "1000.5,1 1002,3");
    EXPECT_EQ(aligned, "M0,0 L1000,0");
}

}  // namespace

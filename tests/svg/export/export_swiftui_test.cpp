// SwiftUI shape source of documents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvg;

namespace {

// Loads with EXPECT_TRUE because ASSERT_TRUE may only be used in functions returning void; a
// document that fails to load gives an empty string, and the calling test goes on to fail its own
// comparison.
std::string Source(const std::string& svg, int precision = 2)
{
    auto doc = wxlunasvg::Document::loadFromData(svg);
    EXPECT_TRUE(doc) << svg;
    return doc ? SwiftUIShapeExporter::Export(doc.get(), precision) : std::string();
}

// The command lines of the source, without their eight leading blanks.
std::vector<std::string> Commands(const std::string& body, int precision = 2,
                                  const std::string& rootAttributes = "width=\"24\" height=\"24\"")
{
    const std::string source =
        Source("<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + body + "</svg>", precision);
    std::vector<std::string> lines;
    // The first line made of eight blanks and a closing brace ends the preamble of the path
    // function, and the return line ends the commands. The drawing commands are what stands
    // between the two.
    const std::size_t start = source.find("        }\n");
    const std::size_t end = source.find("        return path\n");
    if (start == std::string::npos || end == std::string::npos)
        return lines;
    // Ten characters are skipped: eight blanks, the brace and the newline.
    std::size_t at = start + 10;
    // Both at and end are starts of lines, so the loop stops exactly at the return line, and the
    // newline it looks for is there in each round. The length eol - at - 8 leaves out the newline
    // and the eight blanks.
    while (at < end) {
        const std::size_t eol = source.find('\n', at);
        lines.push_back(source.substr(at + 8, eol - at - 8));
        at = eol + 1;
    }
    return lines;
}

std::string Constant(const std::string& source, const std::string& name)
{
    const std::string key = "let " + name + ": CGFloat = ";
    const std::size_t a = source.find(key);
    return a == std::string::npos ? "<none>" : source.substr(a + key.size(), source.find('\n', a) - a - key.size());
}

}  // namespace

TEST(SwiftUI, RectInMatchingViewBox)
{
    const std::string source =
        Source(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
        <rect x="2" y="2" width="20" height="20"/></svg>)svg");
    EXPECT_NE(source.find("        let vbW: CGFloat = 24.00\n"), std::string::npos) << source;
    // rfind with position 0 tests for a prefix: the import and the struct header must be the very
    // start of the source.
    EXPECT_EQ(
        source.rfind("import SwiftUI\n\nstruct IconShape: Shape {\n    func path(in rect: CGRect) -> Path {\n", 0), 0u);
    // The far corner is 2 + 20 = 22. The fourth side has no line of its own; closeSubpath draws
    // it.
    EXPECT_NE(source.find("        path.move(to: mapPoint(2.00, 2.00))\n"
                          "        path.addLine(to: mapPoint(22.00, 2.00))\n"
                          "        path.addLine(to: mapPoint(22.00, 22.00))\n"
                          "        path.addLine(to: mapPoint(2.00, 22.00))\n"
                          "        path.closeSubpath()\n"
                          "        return path\n    }\n}\n"),
              std::string::npos)
        << source;
}

TEST(SwiftUI, QuadraticCurvesComeBack)
{
    // A quadratic with control point (10,10) equals the cubic whose control points lie two thirds
    // of the way to it: 0 + 2/3 * 10 = 6.67 and 20 - 2/3 * 10 = 13.33. Both spellings must
    // therefore give the same addQuadCurve.
    const std::vector<std::string> expected{
        "path.move(to: mapPoint(0.00, 0.00))",
        "path.addQuadCurve(to: mapPoint(20.00, 0.00), control: mapPoint(10.00, 10.00))"};
    EXPECT_EQ(Commands(R"svg(<path d="M0 0 Q10 10 20 0"/>)svg"), expected);
    EXPECT_EQ(Commands(R"svg(<path d="M0 0 C6.666667 6.666667 13.333333 6.666667 20 0"/>)svg"), expected);
    // Solving back for a single control point gives x = (3 * 0 - 0) / 2 = 0 from the first end and
    // (3 * 20 - 20) / 2 = 20 from the second. They disagree, so this curve has to stay a cubic.
    const std::vector<std::string> cubic{"path.move(to: mapPoint(0.00, 0.00))",
                                         "path.addCurve(to: mapPoint(20.00, 0.00), control1: mapPoint(0.00, 10.00), "
                                         "control2: mapPoint(20.00, 10.00))"};
    EXPECT_EQ(Commands(R"svg(<path d="M0 0 C0 10 20 10 20 0"/>)svg"), cubic);
}

TEST(SwiftUI, TransformsUsesAndHiddenElements)
{
    EXPECT_EQ(
        Commands(R"svg(<g transform="translate(10 0)"><line x2="4"/></g>)svg"),
        (std::vector<std::string>{"path.move(to: mapPoint(10.00, 0.00))", "path.addLine(to: mapPoint(14.00, 0.00))"}));
    EXPECT_EQ(
        Commands(R"svg(<defs><path id="a" d="M0 0L1 0"/></defs><use href="#a" x="5"/>)svg"),
        (std::vector<std::string>{"path.move(to: mapPoint(5.00, 0.00))", "path.addLine(to: mapPoint(6.00, 0.00))"}));
    // The keywords count in any letter case, and blanks around them are ignored.
    EXPECT_TRUE(
        Commands(R"svg(<g display=" None "><line x2="4"/></g><g visibility="Collapse"><line x2="4"/></g>)svg").empty());
    EXPECT_TRUE(Commands(R"svg(<text>hi</text><image width="2" height="2"/><linearGradient/>)svg").empty());
    // Cycles end: a use of its own parent, two uses of each other, a symbol
    // holding a use of itself.
    EXPECT_EQ(
        Commands(R"svg(<g id="g"><use href="#g"/><line x2="1"/></g><use id="a" href="#b"/><use id="b" href="#a"/>
                            <symbol id="s"><use href="#s"/></symbol><use href="url(#s)"/>)svg"),
        (std::vector<std::string>{"path.move(to: mapPoint(0.00, 0.00))", "path.addLine(to: mapPoint(1.00, 0.00))"}));
}

TEST(SwiftUI, ViewBoxChoices)
{
    const std::string comma =
        Source(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0,0,32,32"/>)svg");
    EXPECT_EQ(Constant(comma, "vbW"), "32.00");
    EXPECT_EQ(Constant(comma, "vbH"), "32.00");
    // A viewBox with a zero width is unusable, so the width attribute decides; with that at 0 too,
    // as in the next document, 24 is the default.
    const std::string zero =
        Source(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 0 32"/>)svg");
    EXPECT_EQ(Constant(zero, "vbW"), "24.00");
    const std::string empty = Source(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>)svg");
    EXPECT_EQ(Constant(empty, "vbX"), "0.00");
    EXPECT_EQ(Constant(empty, "vbW"), "24.00");
    EXPECT_EQ(Constant(empty, "vbH"), "24.00");
    EXPECT_EQ(empty.find("path.move"), std::string::npos);
    float x, y, w, h;
    // Four numbers are enough and what follows them is ignored, while three are a failure. The
    // outputs start uninitialised, so h is read only after the call that succeeded.
    EXPECT_TRUE(ReadViewBoxNumbers("1 2 3 4 junk", x, y, w, h));
    EXPECT_FLOAT_EQ(h, 4.f);
    EXPECT_FALSE(ReadViewBoxNumbers("1 2 3", x, y, w, h));
}

TEST(SwiftUI, NumbersAndBadData)
{
    EXPECT_EQ(Commands(R"svg(<rect x="2" y="2" width="1" height="1"/>)svg", 0).front(),
              "path.move(to: mapPoint(2, 2))");
    // FormatNumber needs just the precision, so a null document will do here.
    SwiftUIShapeExporter exporter(nullptr, 2);
    EXPECT_EQ(exporter.FormatNumber(12.f), "12.00");
    EXPECT_EQ(exporter.FormatNumber(-0.25f), "-0.25");
    // Tiny values are rounded in fixed notation and not written with an exponent; a negative one
    // keeps its sign even when all its digits become zero.
    EXPECT_EQ(exporter.FormatNumber(0.00000005f), "0.00");
    EXPECT_EQ(exporter.FormatNumber(-0.001f), "-0.00");
    // Rejected data adds nothing, not even its valid start.
    EXPECT_EQ(
        Commands(R"svg(<path d="M0 0 L1 1 X"/><line x2="1"/>)svg"),
        (std::vector<std::string>{"path.move(to: mapPoint(0.00, 0.00))", "path.addLine(to: mapPoint(1.00, 0.00))"}));
    EXPECT_EQ(SwiftUIShapeExporter::Export(nullptr, 2), "");
}

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/BooleanPathCommands.h"
#include "geometry/support/IconAreaCheck.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

std::string BooleanSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

std::string Square(double x, double y, double size)
{
    const std::string sx = std::to_string(x), sy = std::to_string(y), s = std::to_string(size);
    return "M" + sx + " " + sy + "h" + s + "v" + s + "h-" + s + "z";
}

double AreaOf(const std::vector<std::string>& data) { return swtest::NonZeroAreaOfPaths(data); }

void ExpectAreaNear(double got, double expected, const char* what)
{
    EXPECT_NEAR(got, expected, expected * 0.005) << what;
}

TEST(PathBoolean, UnionOfOverlappingSquaresKeepsTheReceiverAlone)
{
    const std::string a = Square(0, 0, 40), b = Square(20, 20, 40);
    auto document = LoadIcon("<path id=\"a\" fill=\"red\" d=\"" + a + "\"/><path id=\"b\" d=\"" + b + "\"/>");
    wxlunasvg::SVGElement* receiver = ById(*document, "a");
    sw::PathUnionCommand command(document.get(), ByIds(*document, {"a", "b"}));
    command.execute();
    ExpectAreaNear(AreaOf({receiver->getAttribute("d")}), AreaOf({a, b}), "union");
    EXPECT_EQ(document->getElementById("b").element(), nullptr);
    EXPECT_EQ(receiver->getAttribute("fill"), "red");
    EXPECT_EQ(command.SelectionSerials(), std::vector<std::uint32_t>{static_cast<std::uint32_t>(receiver->serial())});
}

// Union and exclusion of many operands, whatever order they are joined in,
// cover what the squares cover at least once or an odd number of times,
// counted cell by cell on the unit grid.
TEST(PathBoolean, ManyOperandsGiveTheAreaTheirCoverCountsSay)
{
    std::uint32_t state = 7;
    const auto next = [&](int below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(below));
    };
    for (int trial = 0; trial < 24; ++trial) {
        const int count = 2 + trial % 11;
        std::string icon;
        std::vector<std::string> ids;
        int cover[40][40] = {};
        for (int i = 0; i < count; ++i) {
            const int x = next(28), y = next(28), size = 3 + next(9);
            for (int cx = x; cx < x + size; ++cx)
                for (int cy = y; cy < y + size; ++cy)
                    ++cover[cx][cy];
            ids.push_back("p" + std::to_string(i));
            icon += "<path id=\"" + ids.back() + "\" d=\"" + Square(x, y, size) + "\"/>";
        }
        double once = 0, odd = 0;
        for (const auto& column : cover)
            for (const int n : column) {
                once += n > 0 ? 1 : 0;
                odd += n % 2;
            }
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + icon);
        {
            auto document = LoadIcon(icon);
            wxlunasvg::SVGElement* receiver = ById(*document, "p0");
            sw::PathUnionCommand command(document.get(), ByIds(*document, ids));
            command.execute();
            ExpectAreaNear(AreaOf({receiver->getAttribute("d")}), once, "union");
        }
        if (odd > 0) {
            auto document = LoadIcon(icon);
            wxlunasvg::SVGElement* receiver = ById(*document, "p0");
            sw::PathExclusionCommand command(document.get(), ByIds(*document, ids));
            command.execute();
            ExpectAreaNear(AreaOf({receiver->getAttribute("d")}), odd, "exclusion");
        }
    }
}

TEST(PathBoolean, UndoPutsOperandsBackInPlaceWithTheReceiverData)
{
    auto document = LoadIcon("<rect id=\"x\"/><path id=\"a\" d=\"" + Square(0, 0, 10) + "\"/><path id=\"b\" d=\"" +
                             Square(5, 0, 10) + "\"/><rect id=\"y\"/><path id=\"c\" d=\"" + Square(0, 5, 10) + "\"/>");
    const std::string before = BooleanSvgText(*document);
    sw::PathUnionCommand command(document.get(), ByIds(*document, {"a", "b", "c"}));
    command.execute();
    EXPECT_EQ(ChildIds(document->rootElement()), "x a y");
    command.undo();
    EXPECT_EQ(BooleanSvgText(*document), before);
    EXPECT_EQ(command.SelectionSerials().size(), 3u);
    command.execute();
    EXPECT_EQ(ChildIds(document->rootElement()), "x a y");
}

TEST(PathBoolean, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        std::string body;
        int kind;  // 0 union, 1 intersection, 2 difference
        const char* message;
    };
    const Case cases[] = {
        {"receiver without d", "<path id=\"a\"/><path id=\"b\" d=\"" + Square(0, 0, 5) + "\"/>", 0,
         "Failed to Livarot Path to Livarot Shape."},
        {"operand without drawing", "<path id=\"a\" d=\"" + Square(0, 0, 5) + "\"/><path id=\"b\" d=\"\"/>", 0,
         "Failed to Livarot Path to Livarot Shape."},
        {"disjoint intersection",
         "<path id=\"a\" d=\"" + Square(0, 0, 5) + "\"/><path id=\"b\" d=\"" + Square(50, 50, 5) + "\"/>", 1, nullptr},
        {"cutter covers the base",
         "<path id=\"a\" d=\"" + Square(0, 0, 50) + "\"/><path id=\"b\" d=\"" + Square(10, 10, 5) + "\"/>", 2, nullptr},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.body);
        const std::string before = BooleanSvgText(*document);
        const auto targets = ByIds(*document, {"a", "b"});
        std::unique_ptr<sw::BooleanPathCommand> command;
        if (c.kind == 0)
            command = std::make_unique<sw::PathUnionCommand>(document.get(), targets);
        else if (c.kind == 1)
            command = std::make_unique<sw::PathIntersectionCommand>(document.get(), targets);
        else
            command = std::make_unique<sw::PathDifferenceCommand>(document.get(), targets);
        try {
            command->execute();
            ADD_FAILURE() << c.name << ": no refusal";
        } catch (const std::runtime_error& error) {
            if (c.message)
                EXPECT_STREQ(error.what(), c.message) << c.name;
            else
                EXPECT_FALSE(std::string(error.what()).empty()) << c.name;
        }
        EXPECT_EQ(BooleanSvgText(*document), before) << c.name;
    }
}

// Operands in other coordinates are mapped into the receiver's, and each
// element's fill rule decides what it covers.
TEST(PathBoolean, TransformsAndFillRulesOfTheOperandsCount)
{
    {
        auto document = LoadIcon("<path id=\"a\" transform=\"translate(10 0)\" d=\"" + Square(0, 0, 20) +
                                 "\"/><path id=\"b\" transform=\"scale(2)\" d=\"" + Square(20, 0, 10) + "\"/>");
        sw::PathUnionCommand command(document.get(), ByIds(*document, {"a", "b"}));
        command.execute();
        // In the receiver's coordinates b covers 30..50 by 0..20: disjoint.
        ExpectAreaNear(AreaOf({ById(*document, "a")->getAttribute("d")}), AreaOf({Square(0, 0, 20), Square(30, 0, 20)}),
                       "transformed");
    }
    {
        const std::string ring = Square(0, 0, 30) + Square(10, 10, 10);
        auto document = LoadIcon("<path id=\"a\" fill-rule=\"evenodd\" d=\"" + ring + "\"/><path id=\"b\" d=\"" +
                                 Square(40, 0, 10) + "\"/>");
        sw::PathUnionCommand command(document.get(), ByIds(*document, {"a", "b"}));
        command.execute();
        ExpectAreaNear(AreaOf({ById(*document, "a")->getAttribute("d")}), 900 - 100 + 100, "even-odd hole");
    }
}

TEST(PathBoolean, DifferenceTakesTheLastTargetAsBase)
{
    auto document = LoadIcon("<path id=\"c1\" d=\"" + Square(0, 0, 10) + "\"/><path id=\"c2\" d=\"" +
                             Square(30, 0, 10) + "\"/><path id=\"base\" d=\"" + Square(0, 0, 40) + "\"/>");
    sw::PathDifferenceCommand command(document.get(), ByIds(*document, {"c1", "c2", "base"}));
    command.execute();
    ExpectAreaNear(AreaOf({ById(*document, "base")->getAttribute("d")}), 1600 - 200, "difference");
    EXPECT_EQ(ChildIds(document->rootElement()), "base");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>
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

// A square drawn the other way round.
std::string ReversedSquare(double x, double y, double size)
{
    const std::string sx = std::to_string(x), sy = std::to_string(y), s = std::to_string(size);
    return "M" + sx + " " + sy + "v" + s + "h" + s + "v-" + s + "z";
}

// Every kind of boolean over generated sets of operands, each a plain
// square, a square with a hole (drawn either way round) or two overlapping
// squares in one path, under either fill rule: the result covers the unit
// cells whose cover count the kind asks for (one or more, odd, all of them,
// or the receiver's and no other), whatever order the operands are joined in.
TEST(PathBoolean, ManyOperandsGiveTheAreaTheirCoverCountsSay)
{
    std::uint32_t state = 7;
    const auto next = [&](int below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(below));
    };
    constexpr int kGrid = 48;
    enum Kind { kUnion, kExclusion, kIntersection, kDifference };
    for (int trial = 0; trial < 40; ++trial) {
        const int count = 2 + trial % 11;
        std::string icon;
        std::vector<std::string> ids;
        static int cover[kGrid][kGrid];
        static bool last[kGrid][kGrid];
        for (auto& column : cover)
            for (int& n : column)
                n = 0;
        for (int i = 0; i < count; ++i) {
            // Intersections need operands that meet: every one covers the
            // middle when the trial asks for it.
            const bool meet = trial % 3 == 0;
            const int size = 6 + next(10);
            const int x = meet ? 20 - next(size - 2) : next(kGrid - size - 8);
            const int y = meet ? 20 - next(size - 2) : next(kGrid - size - 8);
            const bool evenOdd = next(2) == 1;
            const int shape = next(4);
            // The squares of the path, each with its winding in y-down.
            struct Piece {
                int x, y, size, winding;
            };
            std::vector<Piece> pieces{{x, y, size, 1}};
            std::string d = Square(x, y, size);
            if (shape == 1 || shape == 2) {
                // A hole: drawn the other way under nonzero, either way
                // under even-odd; the same way under nonzero fills it twice.
                const bool reversed = shape == 1;
                pieces.push_back({x + 2, y + 2, size - 4, reversed ? -1 : 1});
                d += reversed ? ReversedSquare(x + 2, y + 2, size - 4) : Square(x + 2, y + 2, size - 4);
            } else if (shape == 3) {
                const int shift = 2 + next(4);
                pieces.push_back({x + shift, y + shift, size, 1});
                d += Square(x + shift, y + shift, size);
            }
            for (int cx = 0; cx < kGrid; ++cx)
                for (int cy = 0; cy < kGrid; ++cy) {
                    int winding = 0;
                    for (const Piece& piece : pieces)
                        if (cx >= piece.x && cx < piece.x + piece.size && cy >= piece.y && cy < piece.y + piece.size)
                            winding += piece.winding;
                    const bool filled = evenOdd ? winding % 2 != 0 : winding != 0;
                    cover[cx][cy] += filled ? 1 : 0;
                    if (i == count - 1)
                        last[cx][cy] = filled;
                }
            ids.push_back("p" + std::to_string(i));
            icon += "<path id=\"" + ids.back() + "\"" + (evenOdd ? " fill-rule=\"evenodd\"" : "") + " d=\"" + d +
                    "\"/>";
        }
        double expected[4] = {};
        for (int cx = 0; cx < kGrid; ++cx)
            for (int cy = 0; cy < kGrid; ++cy) {
                const int n = cover[cx][cy];
                expected[kUnion] += n > 0 ? 1 : 0;
                expected[kExclusion] += n % 2;
                expected[kIntersection] += n == count ? 1 : 0;
                expected[kDifference] += last[cx][cy] && n == 1 ? 1 : 0;
            }
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + icon);
        const char* names[] = {"union", "exclusion", "intersection", "difference"};
        for (int kind = kUnion; kind <= kDifference; ++kind) {
            auto document = LoadIcon(icon, "viewBox=\"0 0 48 48\"");
            const auto targets = ByIds(*document, ids);
            std::unique_ptr<sw::BooleanPathCommand> command;
            if (kind == kUnion)
                command = std::make_unique<sw::PathUnionCommand>(document.get(), targets);
            else if (kind == kExclusion)
                command = std::make_unique<sw::PathExclusionCommand>(document.get(), targets);
            else if (kind == kIntersection)
                command = std::make_unique<sw::PathIntersectionCommand>(document.get(), targets);
            else
                command = std::make_unique<sw::PathDifferenceCommand>(document.get(), targets);
            wxlunasvg::SVGElement* receiver = kind == kDifference ? targets.back() : targets.front();
            const std::string written = receiver->getAttribute("d");
            if (expected[kind] == 0) {
                EXPECT_THROW(command->execute(), std::runtime_error) << names[kind];
                continue;
            }
            command->execute();
            // A difference whose operands all lie clear of the receiver
            // leaves its data as written (under its own fill rule): its own
            // cells are then the whole difference.
            if (kind == kDifference && receiver->getAttribute("d") == written) {
                double own = 0;
                for (int cx = 0; cx < kGrid; ++cx)
                    for (int cy = 0; cy < kGrid; ++cy)
                        own += last[cx][cy] ? 1 : 0;
                EXPECT_EQ(own, expected[kind]) << "left as written, yet an operand meets it";
                continue;
            }
            ExpectAreaNear(AreaOf({receiver->getAttribute("d")}), expected[kind], names[kind]);
        }
    }
}

// The areas the union, the intersection and the difference (the last path
// less the others) of polygon paths cover, by horizontal lines through them:
// along each line the crossings of every ring are sorted and each path's
// winding followed exactly, so only the spacing of the lines (midpoints of
// strips 1/64 high) approximates.
struct Ring {
    std::vector<std::pair<double, double>> points;
};
struct RingPath {
    std::vector<Ring> rings;
    bool evenOdd = false;
};
struct StripAreas {
    double any = 0, all = 0, lastAlone = 0;
};

StripAreas StripAreasOf(const std::vector<RingPath>& paths)
{
    constexpr double kStrip = 1.0 / 64.0;
    double top = 1e300, bottom = -1e300;
    for (const RingPath& path : paths)
        for (const Ring& ring : path.rings)
            for (const auto& [x, y] : ring.points) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    StripAreas areas;
    struct Crossing {
        double x;
        std::size_t path;
        int winding;
    };
    std::vector<Crossing> crossings;
    std::vector<int> winding(paths.size());
    std::vector<char> filled(paths.size());
    const std::size_t last = paths.size() - 1;
    for (double y = std::floor(top) + kStrip / 2; y < bottom; y += kStrip) {
        crossings.clear();
        for (std::size_t p = 0; p < paths.size(); ++p)
            for (const Ring& ring : paths[p].rings)
                for (std::size_t i = 0; i < ring.points.size(); ++i) {
                    const auto [x0, y0] = ring.points[i];
                    const auto [x1, y1] = ring.points[(i + 1) % ring.points.size()];
                    if ((y0 <= y) != (y1 <= y))
                        crossings.push_back({x0 + (y - y0) * (x1 - x0) / (y1 - y0), p, y1 > y0 ? 1 : -1});
                }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        std::fill(winding.begin(), winding.end(), 0);
        std::fill(filled.begin(), filled.end(), 0);
        std::size_t cover = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            const Crossing& c = crossings[i];
            winding[c.path] += c.winding;
            const char now = paths[c.path].evenOdd ? winding[c.path] % 2 != 0 : winding[c.path] != 0;
            cover = cover + now - filled[c.path];
            filled[c.path] = now;
            const double width = (crossings[i + 1].x - c.x) * kStrip;
            areas.any += cover > 0 ? width : 0;
            areas.all += cover == paths.size() ? width : 0;
            areas.lastAlone += cover == 1 && filled[last] ? width : 0;
        }
    }
    return areas;
}

// The ring's data in coordinates that `translate(tx ty) scale(k)` takes to
// where the ring lies.
std::string RingData(const Ring& ring, double tx = 0, double ty = 0, double k = 1)
{
    std::string d;
    char piece[64];
    for (std::size_t i = 0; i < ring.points.size(); ++i) {
        std::snprintf(piece, sizeof piece, "%c%.4f %.4f", i == 0 ? 'M' : 'L', (ring.points[i].first - tx) / k,
                      (ring.points[i].second - ty) / k);
        d += piece;
    }
    return d + "Z";
}

// Sets of paths that cross themselves and each other, scattered from
// densely stacked to mostly apart (so that operands far from the receiver,
// or from each other, are common), under either fill rule, some with a
// second ring, some drawn through a transform: the union, the intersection and the difference, which leave
// out or reorder operands by where they lie, cover the area the strip count
// gives. Ring corners on a 1/8 grid keep the sweep's rounding out of the
// measure. (An exclusion keeps every piece of every edge, and the curve fit
// of that many touching pieces moves its area by more than this allows.)
TEST(PathBoolean, SelfCrossingPathsGiveTheAreaTheirStripCountsSay)
{
    std::mt19937 rng(1760);
    enum Kind { kUnion, kIntersection, kDifference };
    const char* names[] = {"union", "intersection", "difference"};
    for (int trial = 0; trial < 24; ++trial) {
        const int count = 2 + (trial * 7) % 37;
        const double spread = trial % 4 == 0 ? 6 : 20 + 15 * (trial % 5);
        std::uniform_real_distribution<double> centre(20, 20 + spread), step(-1, 1);
        const auto grid = [](double v) { return std::round(v * 8) / 8; };
        std::vector<RingPath> paths;
        std::string icon;
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            RingPath path;
            path.evenOdd = rng() % 2 == 0;
            const int rings = rng() % 5 == 0 ? 2 : 1;
            std::string d;
            // Large rings, and small ones that reach just into others' boxes.
            const double reach = (rng() % 3 == 0) ? 1.5 : 12;
            // The receivers (the first and the last) keep the icon's own
            // coordinates, which their results are measured in.
            const bool moved = rng() % 4 == 0 && i != 0 && i != count - 1;
            const double tx = moved ? static_cast<double>(rng() % 40) : 0, ty = moved ? 30.0 - tx : 0;
            const double k = moved ? (rng() % 2 == 0 ? 0.5 : 2) : 1;
            for (int r = 0; r < rings; ++r) {
                const double cx = centre(rng), cy = centre(rng);
                Ring ring;
                const int corners = 3 + static_cast<int>(rng() % 14);
                for (int c = 0; c < corners; ++c)
                    ring.points.emplace_back(grid(cx + reach * step(rng)), grid(cy + reach * step(rng)));
                d += RingData(ring, tx, ty, k);
                path.rings.push_back(std::move(ring));
            }
            paths.push_back(std::move(path));
            ids.push_back("p" + std::to_string(i));
            char transform[80] = "";
            if (moved)
                std::snprintf(transform, sizeof transform, " transform=\"translate(%g %g) scale(%g)\"", tx, ty, k);
            icon += "<path id=\"" + ids.back() + "\"" + transform +
                    (paths.back().evenOdd ? " fill-rule=\"evenodd\"" : "") + " d=\"" + d + "\"/>";
        }
        const StripAreas areas = StripAreasOf(paths);
        const double expected[3] = {areas.any, areas.all, areas.lastAlone};
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + icon);
        for (int kind = kUnion; kind <= kDifference; ++kind) {
            auto document = LoadIcon(icon, "viewBox=\"0 0 100 100\"");
            const auto targets = ByIds(*document, ids);
            std::unique_ptr<sw::BooleanPathCommand> command;
            if (kind == kUnion)
                command = std::make_unique<sw::PathUnionCommand>(document.get(), targets);
            else if (kind == kIntersection)
                command = std::make_unique<sw::PathIntersectionCommand>(document.get(), targets);
            else
                command = std::make_unique<sw::PathDifferenceCommand>(document.get(), targets);
            std::string data;
            try {
                data = sw::BooleanPathCommand::Compute(command->Input());
            } catch (const std::runtime_error&) {
                // Only an area too small for the sweep's grid may be refused
                // as leaving nothing.
                EXPECT_LT(expected[kind], 0.05) << names[kind];
                continue;
            }
            EXPECT_NEAR(AreaOf({data}), expected[kind], 0.005 * expected[kind] + 0.15) << names[kind];
        }
    }
}

// The work of a boolean can be done apart from the command: the command
// takes a result made for the input it still sees, computes afresh once the
// document has changed, and a cancelled computation gives up with nothing.
TEST(PathBoolean, AResultComputedApartIsTakenOnlyForTheSameInput)
{
    const std::string body = "<path id=\"a\" d=\"" + Square(0, 0, 20) + "\"/><path id=\"b\" d=\"" +
                             Square(10, 10, 20) + "\"/><path id=\"c\" d=\"" + Square(0, 40, 10) + "\"/>";
    {
        auto document = LoadIcon(body);
        sw::PathExclusionCommand command(document.get(), ByIds(*document, {"a", "b", "c"}));
        const sw::BooleanInput input = command.Input();
        ASSERT_EQ(input.paths.size(), 3u);
        sw::BooleanProgress progress;
        const std::string data = sw::BooleanPathCommand::Compute(input, &progress);
        EXPECT_LE(progress.done.load(), progress.total.load());
        ExpectAreaNear(AreaOf({data}), 400 + 400 - 2 * 100 + 100, "computed apart");
        command.UseComputed(input, "M0 0h1v1h-1z");
        command.execute();
        EXPECT_EQ(ById(*document, "a")->getAttribute("d"), "M0 0h1v1h-1z");
        command.undo();
        command.execute();
        EXPECT_EQ(ById(*document, "a")->getAttribute("d"), "M0 0h1v1h-1z") << "a redo keeps the result";
        command.undo();
        ById(*document, "b")->setAttribute("d", Square(50, 50, 10));
        command.execute();
        ExpectAreaNear(AreaOf({ById(*document, "a")->getAttribute("d")}), 400 + 100 + 100, "the changed input");
    }
    for (int kind = 0; kind < 4; ++kind) {
        auto document = LoadIcon(body);
        sw::PathUnionCommand command(document.get(), ByIds(*document, {"a", "b", "c"}));
        sw::BooleanInput input = command.Input();
        input.kind = kind;
        sw::BooleanProgress progress;
        progress.cancel = true;
        EXPECT_THROW(sw::BooleanPathCommand::Compute(input, &progress), sw::BooleanCancelled) << kind;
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

// Operands that all lie clear of the receiver change nothing of it: its data
// stays as written, whatever its shape, fill rule or transform; one that
// comes within reach gives a difference of the area.
TEST(PathBoolean, ADifferenceOfOperandsClearOfTheReceiverLeavesItsDataAsItIs)
{
    std::mt19937 random(9121);
    std::uniform_real_distribution<double> at(0, 30), size(2, 12);
    for (int n = 0; n < 30; ++n) {
        // A receiver that crosses itself, under either rule.
        std::string receiver = "M" + std::to_string(at(random)) + " " + std::to_string(at(random));
        for (int k = 0; k < 6; ++k)
            receiver += " L" + std::to_string(at(random)) + " " + std::to_string(at(random));
        receiver += "z";
        const bool evenOdd = n % 2 == 0;
        std::string body;
        const int operands = 1 + n % 4;
        for (int k = 0; k < operands; ++k)
            body += "<path id=\"o" + std::to_string(k) + "\" d=\"" +
                    Square(100 + 20 * k + at(random), n % 3 == 0 ? -60 : 50 + at(random), size(random)) + "\"/>";
        body += "<path id=\"r\"" + std::string(evenOdd ? " fill-rule=\"evenodd\"" : "") +
                (n % 5 == 0 ? " transform=\"translate(3 4)\"" : "") + " d=\"" + receiver + "\"/>";
        auto document = LoadIcon(body);
        std::vector<std::string> ids;
        for (int k = 0; k < operands; ++k)
            ids.push_back("o" + std::to_string(k));
        ids.push_back("r");
        sw::PathDifferenceCommand command(document.get(), ByIds(*document, ids));
        EXPECT_EQ(sw::BooleanPathCommand::Compute(command.Input()), receiver) << receiver;
        command.execute();
        EXPECT_EQ(ById(*document, "r")->getAttribute("d"), receiver);
        EXPECT_EQ(ChildIds(document->rootElement()), "r");
        command.undo();
        EXPECT_NE(ById(*document, "o0"), nullptr);
    }
    // Within reach: the area is cut.
    auto document = LoadIcon("<path id=\"o\" d=\"" + Square(20, 0, 10) + "\"/><path id=\"r\" d=\"" +
                             Square(0, 0, 25) + "\"/>");
    sw::PathDifferenceCommand command(document.get(), ByIds(*document, {"o", "r"}));
    command.execute();
    ExpectAreaNear(AreaOf({ById(*document, "r")->getAttribute("d")}), 625 - 50, "a touching operand");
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

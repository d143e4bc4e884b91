/*
 * Turns strokes into filled outlines, and offsets or simplifies path data, checking each result
 * and its undo. The outline tests compare child order, carried-over paint and the serialized
 * document. The rewrite tests run Compute on large batches and compare every entry with the
 * single-path functions, then check which refusal is reported and that cancelling stops the work.
 * The random input comes from a fixed seed, so a failing index can be reproduced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/OutlineCommands.h"
#include "geometry/PathOperations.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

std::string OutlineSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

// Skips text and other non-element siblings, and returns null when no element follows.
wxlunasvg::SVGElement* NextElementOf(const wxlunasvg::SVGElement* element)
{
    for (wxlunasvg::SVGNode* node = element->nextSibling(); node; node = node->nextSibling())
        if (node->isElement())
            return static_cast<wxlunasvg::SVGElement*>(node);
    return nullptr;
}

TEST(PathOutline, FilledTargetKeepsItsFillAndIsFollowedByItsOutline)
{
    auto document = LoadIcon("<path id=\"p\" d=\"M10 10H60\" stroke=\"red\" stroke-width=\"4\" fill=\"green\" "
                             "transform=\"translate(5 0)\" stroke-opacity=\".4\"/><rect id=\"after\"/>");
    const std::string before = OutlineSvgText(*document);
    wxlunasvg::SVGElement* target = ById(*document, "p");
    sw::OutlineStrokeCommand command(document.get(), {target});
    // The element is split in two: the target keeps its fill and loses its stroke attributes,
    // while a new element right after it paints the former stroke as a fill. Stroke colour and
    // stroke-opacity therefore become fill and fill-opacity, and the transform is copied because
    // the outline is in the target's own coordinates.
    command.execute();
    // A removed attribute reads back as an empty string.
    EXPECT_EQ(target->getAttribute("stroke"), "");
    EXPECT_EQ(target->getAttribute("stroke-width"), "");
    EXPECT_EQ(target->getAttribute("fill"), "green");
    wxlunasvg::SVGElement* outline = NextElementOf(target);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getAttribute("id"), "p-stroke");
    EXPECT_EQ(outline->getAttribute("fill"), "red");
    EXPECT_EQ(outline->getAttribute("fill-rule"), "evenodd");
    EXPECT_FALSE(outline->getAttribute("d").empty());
    EXPECT_EQ(outline->getAttribute("transform"), "translate(5 0)");
    EXPECT_EQ(outline->getAttribute("fill-opacity"), ".4");
    // The new element must be reachable by id as well as by its place among the siblings.
    EXPECT_EQ(document->getElementById("p-stroke").element(), outline);
    EXPECT_EQ(ChildIds(document->rootElement()), "p p-stroke after");
    command.undo();
    EXPECT_EQ(OutlineSvgText(*document), before);
    command.execute();
    EXPECT_EQ(ChildIds(document->rootElement()), "p p-stroke after");
}

TEST(PathOutline, UnfilledTargetsAreReplacedUntilUndo)
{
    struct Case {
        const char* fill;
        const char* stroke;
        const char* expectedFill;
    };
    // Without a fill attribute the path counts as unfilled here, so the outline takes its place
    // instead of following it. The last case has a stroke-width but no stroke, and its outline is
    // painted #000000.
    const Case cases[] = {{" fill=\"none\"", " stroke=\"blue\"", "blue"},
                          {"", " stroke=\"blue\"", "blue"},
                          {" fill=\"none\"", "", "#000000"}};
    for (const Case& c : cases) {
        auto document = LoadIcon(std::string("<rect id=\"a\"/><path id=\"p\" d=\"M0 0H9\" stroke-width=\"2\"") +
                                 c.fill + c.stroke + "/><rect id=\"b\"/>");
        const std::string before = OutlineSvgText(*document);
        sw::OutlineStrokeCommand command(document.get(), ByIds(*document, {"p"}));
        command.execute();
        EXPECT_EQ(ChildIds(document->rootElement()), "a p-stroke b") << c.fill << c.stroke;
        EXPECT_EQ(ById(*document, "p-stroke")->getAttribute("fill"), c.expectedFill);
        command.undo();
        EXPECT_EQ(OutlineSvgText(*document), before);
    }
}

TEST(PathOutline, UnstrokedPathsAreLeftAlone)
{
    // p has a width but its stroke is none, and q has neither attribute. Both must come through
    // without any change to the document.
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0H9\" stroke=\"none\" stroke-width=\"3\"/><path id=\"q\" d=\"M0 "
                             "0H9\"/>");
    const std::string before = OutlineSvgText(*document);
    sw::OutlineStrokeCommand command(document.get(), ByIds(*document, {"p", "q"}));
    command.execute();
    EXPECT_EQ(OutlineSvgText(*document), before);
}

// Closed polygons of a few dozen sides; every seventh entry is empty (a
// target the rewrite leaves alone).
std::vector<std::string> RewriteInputs(int count)
{
    std::mt19937 engine(29);
    // Dividing the 32-bit engine output by 2 to the power 32 gives a fraction from 0 up to but not
    // including 1. The engine's sequence is fixed by the C++ standard while the library
    // distributions are not, so this scaling keeps the inputs alike across standard libraries.
    const auto between = [&engine](double low, double high) { return low + (high - low) * (engine() / 4294967296.0); };
    std::vector<std::string> paths;
    char text[64];
    for (int i = 0; i < count; ++i) {
        // Leaves indices 3, 10, 17 and so on empty.
        if (i % 7 == 3) {
            paths.emplace_back();
            continue;
        }
        const double cx = between(20, 480);
        const double cy = between(20, 480);
        std::snprintf(text, sizeof text, "M%.2f %.2f", cx, cy);
        std::string d = text;
        // Between 3 and 42 line segments, depending on the index. Points stay within 15 units of
        // the centre, so coordinates lie between 5 and 495 and fit the text buffer easily.
        for (int s = 0; s < 3 + i % 40; ++s) {
            const double x = cx + between(-15, 15);
            const double y = cy + between(-15, 15);
            std::snprintf(text, sizeof text, " L%.2f %.2f", x, y);
            d += text;
        }
        paths.push_back(d + " Z");
    }
    return paths;
}

// Turns the outcome into text that can be compared: the exception's message, or "no refusal" when
// Compute succeeds.
std::string RefusalOf(const sw::PathDataRewriteCommand::Input& input)
{
    try {
        (void)sw::PathDataRewriteCommand::Compute(input);
    } catch (const std::exception& refusal) {
        return refusal.what();
    }
    return "no refusal";
}

TEST(PathOffsetSimplify, EveryPathIsRewrittenAsOnItsOwn)
{
    const std::vector<std::string> paths = RewriteInputs(300);
    struct Case {
        bool offset;
        float value;
    };
    for (const Case c : {Case{false, 0.1f}, Case{false, 1.5f}, Case{true, 1.f}, Case{true, -0.75f}}) {
        sw::PathDataRewriteCommand::Input input;
        input.data = paths;
        input.offset = c.offset;
        input.value = c.value;
        std::atomic<int> done{0};
        const std::vector<std::string> rewritten = sw::PathDataRewriteCommand::Compute(input, nullptr, &done);
        ASSERT_EQ(rewritten.size(), paths.size());
        // Empty entries count as done too, so the counter reaches the full batch size.
        EXPECT_EQ(done.load(), static_cast<int>(paths.size()));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The expected value comes from the single-path function with the same amount. An
            // empty input must stay empty, and results must keep the order of the inputs.
            const std::string alone = paths[i].empty() ? std::string()
                                      : c.offset       ? sw::OffsetPathDataUtf8(paths[i], c.value)
                                                       : sw::SimplifyPathDataUtf8(paths[i], c.value);
            ASSERT_EQ(rewritten[i], alone) << (c.offset ? "offset " : "simplify ") << c.value << ", path " << i;
        }
    }
}

TEST(PathOffsetSimplify, TheRefusalIsTheFirstRefusingPathsAndCancelStops)
{
    // A dense zigzag is refused before any sweep; an unreadable path has a
    // refusal of its own. Whatever the order the paths are worked in, the
    // first one that refuses gives the refusal.
    std::string zigzag = "M0 0";
    for (int i = 1; i <= 30000; ++i)
        zigzag += " L" + std::to_string(i) + (i % 2 ? " 5" : " 0");
    const std::string unreadable = "M0 0 L10";
    const std::string tooComplex = RefusalOf({{zigzag}, 1.f, true});
    const std::string notRead = RefusalOf({{unreadable}, 1.f, true});
    // The two messages must differ from each other and from "no refusal", or the comparisons below
    // could not tell which path was reported.
    ASSERT_NE(tooComplex, notRead);
    ASSERT_NE(tooComplex, "no refusal");
    ASSERT_NE(notRead, "no refusal");
    const std::vector<std::string> paths = RewriteInputs(200);
    // Covers the first entry, the last one and places between them.
    for (const std::size_t first : {std::size_t(0), std::size_t(1), std::size_t(57), std::size_t(199)}) {
        for (const bool zigzagFirst : {false, true}) {
            sw::PathDataRewriteCommand::Input input{paths, 1.f, true};
            input.data[first] = zigzagFirst ? zigzag : unreadable;
            // Plants the other kind of bad path further on: for first = 57 at 70, 99, 128, 157 and
            // 186. For first = 199 the loop does not run, so a lone refusal at the very end is
            // covered as well.
            for (std::size_t later = first + 13; later < input.data.size(); later += 29)
                input.data[later] = zigzagFirst ? unreadable : zigzag;
            EXPECT_EQ(RefusalOf(input), zigzagFirst ? tooComplex : notRead) << "first refusal at " << first;
        }
    }
    sw::PathDataRewriteCommand::Input input{paths, 0.1f, false};
    // The flag is set before the call, so Compute must throw without finishing a single path.
    const std::atomic<bool> cancel{true};
    std::atomic<int> done{0};
    EXPECT_THROW((void)sw::PathDataRewriteCommand::Compute(input, &cancel, &done), std::runtime_error);
    EXPECT_EQ(done.load(), 0);
}

TEST(PathOffsetSimplify, RewriteAndExactUndo)
{
    auto document = LoadIcon("<path id=\"p\" d=\"m0 0 h20 v20 h-20 z\"/>");
    const auto targets = ByIds(*document, {"p"});
    // One snapshot per target, captured before any command runs. Both commands below can share it
    // because each undo brings the captured text back.
    std::vector<sw::ElementAttributeSnapshot> snapshots(1);
    snapshots[0].Capture(targets[0]);
    sw::OffsetPathCommand offset(targets, snapshots, 0.f);
    offset.execute();
    // Even an offset of 0 writes the data anew, so the relative spelling is gone until undo
    // restores it.
    EXPECT_NE(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");
    offset.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");

    sw::SimplifyPathCommand simplify(targets, snapshots, 1.f);
    simplify.execute();
    EXPECT_FALSE(targets[0]->getAttribute("d").empty());
    simplify.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");

    // One target but no snapshots, so there is no captured text to return to. Execute followed by
    // undo must still leave the original data.
    sw::OffsetPathCommand mismatched(targets, {}, 3.f);
    mismatched.execute();
    mismatched.undo();
    EXPECT_EQ(targets[0]->getAttribute("d"), "m0 0 h20 v20 h-20 z");
}

}  // namespace

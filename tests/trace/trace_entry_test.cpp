// The trace entry: which images it refuses and what a refusal leaves, the
// automatic choice of mode, how the palette size reaches both colour
// tracers, and two threads tracing at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/TestImages.h"
#include "trace/TraceSteps.h"
#include "trace/TraceTypes.h"

namespace trace_entry_test {

using trace_test::Rgba;
using trace_test::TestImage;

struct Outcome {
    bool traced = false;
    std::string svg;
    int width = -1;
    int height = -1;
    sw::TraceResult result;
};

Outcome Trace(const sw::TracePixelView& view, const sw::TraceOptions& options = {})
{
    Outcome o;
    o.svg = "left over";
    o.result.mode = sw::TraceMode::Auto;
    o.traced = sw::TracePixels(view, o.svg, o.width, o.height, options, &o.result);
    return o;
}

TEST(TraceEntry, RefusesWhatItCannotTraceAndLeavesTheResultAlone)
{
    TestImage large(1200, 1200);
    large.FillRect(300, 300, 900, 900, {0, 0, 0, 255});
    const Outcome traced = Trace(large.View());
    EXPECT_TRUE(traced.traced) << "1200 x 1200 is the largest image traced";
    EXPECT_EQ(traced.width, 1200);
    EXPECT_EQ(traced.height, 1200);
    EXPECT_EQ(traced.result.mode, sw::TraceMode::Monochrome);

    TestImage tooTall(1200, 1201);
    tooTall.FillRect(300, 300, 900, 900, {0, 0, 0, 255});
    sw::TracePixelView noWidth = large.View();
    noWidth.width = 0;
    noWidth.height = 5;
    sw::TracePixelView noPixels = large.View();
    noPixels.rgb = nullptr;
    const struct {
        const char* name;
        sw::TracePixelView view;
    } refused[] = {{"1200 x 1201", tooTall.View()}, {"0 x 5", noWidth}, {"no pixels", noPixels}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        for (const sw::TraceMode mode : {sw::TraceMode::Monochrome, sw::TraceMode::Color, sw::TraceMode::Auto}) {
            sw::TraceOptions options;
            options.mode = mode;
            const Outcome o = Trace(c.view, options);
            EXPECT_FALSE(o.traced);
            EXPECT_TRUE(o.svg.empty());
            EXPECT_EQ(o.width, 0);
            EXPECT_EQ(o.height, 0);
            EXPECT_EQ(o.result.mode, sw::TraceMode::Auto) << "the caller's mode stays";
        }
    }
    // A failing trace (a blank image) reports the same way.
    const Outcome blank = Trace(TestImage(50, 50).View());
    EXPECT_FALSE(blank.traced);
    EXPECT_TRUE(blank.svg.empty());
    EXPECT_EQ(blank.width, 0);
    EXPECT_EQ(blank.result.mode, sw::TraceMode::Auto);
}

TEST(TraceEntry, AutomaticModeCountsChromaAndTranslucentPlateaus)
{
    auto withChroma = [](int pixels) {
        TestImage image(100, 100, {128, 128, 128, 255});
        for (int i = 0; i < pixels; ++i)
            image.Set(10 * i + 5, 50, {200, 128, 128, 255});  // chroma exactly 72
        return image;
    };
    TestImage clear(40, 40, {0, 0, 0, 0}, true);
    TestImage translucent(40, 40, {60, 60, 60, 247}, true);
    TestImage nearlyOpaque(40, 40, {60, 60, 60, 248}, true);
    TestImage lowChroma(100, 100, {128, 128, 128, 255});
    for (int i = 0; i < 40; ++i)
        lowChroma.Set(2 * i, 10, {150, 128, 128, 255});  // chroma 22, below 24
    TestImage someChroma(100, 100, {128, 128, 128, 255});
    for (int i = 0; i < 50; ++i)
        someChroma.Set(2 * i, 10, {152, 128, 128, 255});  // chroma 24 on 50 = ceil(10000 / 200) pixels
    const struct {
        const char* name;
        TestImage image;
        sw::TraceMode expected;
    } cases[] = {
        {"5 pixels of chroma 72", withChroma(5), sw::TraceMode::Color},
        {"4 pixels of chroma 72", withChroma(4), sw::TraceMode::Monochrome},
        {"fully transparent", clear, sw::TraceMode::Monochrome},
        {"all below alpha 248", translucent, sw::TraceMode::Color},
        {"a translucent plateau among opaque pixels", nearlyOpaque, sw::TraceMode::Monochrome},
        {"chroma below 24", lowChroma, sw::TraceMode::Monochrome},
        {"chroma 24 on q pixels", someChroma, sw::TraceMode::Color},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sw::DecideTraceMode(c.image.View()), c.expected);
    }
    // A translucent plateau beside opaque pixels counts as colour art.
    TestImage plateau(40, 40, {60, 60, 60, 255}, true);
    plateau.FillRect(5, 5, 35, 35, {60, 60, 60, 120});
    EXPECT_EQ(sw::DecideTraceMode(plateau.View()), sw::TraceMode::Color);

    // So does one whose rim touches opaque pixels of its colour: only the
    // rim leaves the count.
    TestImage bordered(40, 40, {60, 60, 60, 0}, true);
    bordered.FillRect(2, 2, 38, 38, {60, 60, 60, 255});
    bordered.FillRect(8, 8, 32, 32, {60, 60, 60, 240});
    EXPECT_EQ(sw::DecideTraceMode(bordered.View()), sw::TraceMode::Color);

    sw::TraceOptions automatic;
    automatic.mode = sw::TraceMode::Auto;
    const Outcome colour = Trace(withChroma(5).View(), automatic);
    ASSERT_TRUE(colour.traced);
    EXPECT_EQ(colour.result.mode, sw::TraceMode::Color);
}

// Single-colour art on transparency with soft edges is monochrome: an edge
// that only grazes a pixel leaves it nearly opaque (alpha 247 and the like)
// beside fully opaque ink, which is no translucent plateau.
TEST(TraceEntry, AutomaticModeKeepsAntiAliasedSingleColourArtMonochrome)
{
    TestImage grazed(40, 40, {0, 0, 0, 0}, true);
    grazed.FillRect(10, 10, 30, 30, {0, 0, 0, 255});
    grazed.FillRect(10, 9, 30, 10, {0, 0, 0, 247});
    // A 45-degree edge as a renderer with exact area coverage draws it:
    // the half-plane x + y < 60.75 over the square from 8 to 56 leaves the
    // pixels on the diagonal i + j = 59 at coverage 31/32 (alpha 247) and
    // the next ones at 9/32 (72), as a rendered check mark shows them.
    TestImage diagonal(64, 64, {0, 0, 0, 0}, true);
    for (int j = 8; j < 56; ++j)
        for (int i = 8; i < 56; ++i) {
            const double u = std::clamp(60.75 - (i + j), 0.0, 2.0);
            const double coverage = u <= 1 ? u * u / 2 : 1 - (2 - u) * (2 - u) / 2;
            if (coverage > 0)
                diagonal.Set(i, j, {0, 0, 0, static_cast<unsigned char>(std::lround(255 * coverage))});
        }
    const struct {
        const char* name;
        const TestImage& image;
    } cases[] = {{"an opaque square whose top edge grazes one row", grazed}, {"a soft diagonal edge", diagonal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sw::DecideTraceMode(c.image.View()), sw::TraceMode::Monochrome);
    }
}

std::set<std::string> Fills(const std::string& svg)
{
    const std::vector<std::string> fills = trace_test::AttributeValues(svg, "fill");
    return std::set<std::string>(fills.begin(), fills.end());
}

// Twenty colour bands, with their own small grain so that they are not
// flat colours: the general tracer takes them.
TestImage GrainyBands()
{
    TestImage image(200, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const int band = x / 10;
            const int grain = ((x * 7 + y * 13) % 5) - 2;
            image.Set(x, y, {static_cast<unsigned char>(20 + band * 11 + grain),
                             static_cast<unsigned char>(230 - band * 9 + grain),
                             static_cast<unsigned char>((band * 53) % 200 + 20), 255});
        }
    return image;
}

// Eighteen flat bands with anti-aliased borders between them: the flat
// tracer takes them.
TestImage FlatBands(int bands)
{
    TestImage image(bands * 12, 40);
    for (int b = 0; b < bands; ++b) {
        const Rgba colour{static_cast<unsigned char>((b * 97) % 256), static_cast<unsigned char>((b * 57 + 80) % 256),
                          static_cast<unsigned char>((b * 151 + 30) % 256), 255};
        image.Paint(trace_test::Rect(b * 12 + (b ? 0.5 : 0), 0, bands * 12, 40), colour);
    }
    return image;
}

TEST(TraceEntry, PaletteSizeReachesBothColourTracers)
{
    const TestImage grainy = GrainyBands();
    const TestImage flat = FlatBands(12);
    sw::FlatColorImage decomposed;
    ASSERT_TRUE(sw::DecomposeFlatColors(flat.View(), 16, decomposed)) << "the flat bands decompose";
    ASSERT_FALSE(sw::DecomposeFlatColors(grainy.View(), 16, decomposed)) << "the grainy bands do not";
    const struct {
        int maxColors;
        std::size_t general;
        std::size_t flat;
    } cases[] = {{0, 8, 12}, {1, 2, 2}, {2, 2, 2}, {5, 5, 5}, {40, 16, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxColors);
        sw::TraceOptions options;
        options.mode = sw::TraceMode::Color;
        options.maxColors = c.maxColors;
        const Outcome general = Trace(grainy.View(), options);
        ASSERT_TRUE(general.traced);
        EXPECT_EQ(Fills(general.svg).size(), c.general);
        const Outcome flatTrace = Trace(flat.View(), options);
        ASSERT_TRUE(flatTrace.traced);
        EXPECT_EQ(Fills(flatTrace.svg).size(), c.flat);
    }
}

TEST(TraceEntry, TwoThreadsTracingAtOnceGiveTheTextsOfOneAtATime)
{
    TestImage mono(300, 200);
    mono.Paint(trace_test::Circle(150, 100, 70), {0, 0, 0, 255});
    mono.FillRect(20, 20, 60, 180, {0, 0, 0, 255});
    const TestImage colour = GrainyBands();
    sw::TraceOptions monoOptions;
    sw::TraceOptions colourOptions;
    colourOptions.mode = sw::TraceMode::Color;
    const Outcome monoAlone = Trace(mono.View(), monoOptions);
    const Outcome colourAlone = Trace(colour.View(), colourOptions);
    ASSERT_TRUE(monoAlone.traced);
    ASSERT_TRUE(colourAlone.traced);

    std::vector<Outcome> monoRuns(3), colourRuns(3);
    std::thread first([&] {
        for (Outcome& o : monoRuns)
            o = Trace(mono.View(), monoOptions);
    });
    std::thread second([&] {
        for (Outcome& o : colourRuns)
            o = Trace(colour.View(), colourOptions);
    });
    first.join();
    second.join();
    for (const Outcome& o : monoRuns)
        EXPECT_EQ(o.svg, monoAlone.svg);
    for (const Outcome& o : colourRuns)
        EXPECT_EQ(o.svg, colourAlone.svg);
}

}  // namespace trace_entry_test

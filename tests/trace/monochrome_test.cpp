// The monochrome tracer: its exact text, the ink rules (threshold, alpha,
// silhouettes on transparency), the parameters it hands potrace, its
// limits, and the step that keeps its own data when the simplifier
// refuses it.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/PathOperations.h"
#include "support/TestImages.h"
#include "trace/TraceSteps.h"
#include "trace/TraceTypes.h"

namespace monochrome_test {

using trace_test::Rgba;
using trace_test::TestImage;

// What one run leaves behind: the SVG text, the ink map with one byte per pixel row by row, and
// the speckle size found in the potrace parameters afterwards.
struct MonoRun {
    bool traced = false;
    std::string svg;
    std::vector<unsigned char> ink;
    int turdsize = -1;
};

// Calls the tracing steps directly instead of TracePixels, because only there can a test switch
// off simplification and see the ink map and parameters.
MonoRun RunMono(const TestImage& image, const sw::TraceOptions& options = {}, bool simplify = true)
{
    MonoRun run;
    sw::PotraceParams params = sw::MakePotraceParams();
    run.traced = sw::TraceMonochromeSteps(image.View(), options, *params, simplify, run.svg, &run.ink);
    // Read after the trace, since the steps write the size they settled on into params.
    run.turdsize = params->turdsize;
    return run;
}

std::string PathData(const std::string& svg)
{
    const std::vector<std::string> d = trace_test::AttributeValues(svg, "d");
    // A run that traced nothing has no d attribute, and front() on an empty vector is undefined.
    return d.empty() ? std::string() : d.front();
}

TEST(MonochromeTrace, WritesOneCurrentColourPathAtAQuarterOfTheSize)
{
    TestImage image(400, 200);
    // A quarter of 100, 50, 300 and 150 is 25, 12.5, 75 and 37.5, the numbers that the raw path is
    // checked against below.
    image.FillRect(100, 50, 300, 150, {0, 0, 0, 255});
    std::string svg;
    int width = 0, height = 0;
    ASSERT_TRUE(sw::TracePixels(image.View(), svg, width, height, sw::TraceOptions{}, nullptr));
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" "
                             "viewBox=\"0 0 100 50\"><path fill=\"currentColor\" stroke=\"none\" "
                             "fill-rule=\"nonzero\" d=\"M";
    EXPECT_EQ(svg.substr(0, head.size()), head);
    // The nine characters close the path element and the svg element directly after the path data.
    EXPECT_EQ(svg.substr(svg.size() - 9), "\"/></svg>") << svg;
    // The simplifier writes its own text ("M 50 12.5 C ... z "): a closed
    // outline in the same place.
    const std::string smoothed = PathData(svg);
    // Both searches must end at the same place: after the closing letter, in either case, only
    // spaces may follow.
    EXPECT_EQ(smoothed.find_last_not_of(' '), smoothed.find_last_of("zZ")) << smoothed;
    EXPECT_EQ(svg.find('\n'), std::string::npos);
    EXPECT_EQ(width, 400) << "the traced image's own size";
    EXPECT_EQ(height, 200);

    // Before simplification: potrace's corners, each number with exactly
    // three decimals, every point on the rectangle scaled by a quarter.
    const MonoRun raw = RunMono(image, {}, false);
    ASSERT_TRUE(raw.traced);
    const std::string data = PathData(raw.svg);
    EXPECT_EQ(data.substr(0, 2), "M ");
    EXPECT_EQ(data.back(), 'Z');
    EXPECT_EQ(data.find('C'), std::string::npos) << "alphamax 0 keeps corners";
    for (std::size_t at = data.find('.'); at != std::string::npos; at = data.find('.', at + 1)) {
        // Guards the three digit reads. If the decimals end the text, data[at + 4] is the string's
        // terminating null, which is not a digit.
        ASSERT_LE(at + 4, data.size());
        EXPECT_TRUE(isdigit(data[at + 1]) && isdigit(data[at + 2]) && isdigit(data[at + 3]));
        EXPECT_FALSE(isdigit(data[at + 4])) << data.substr(at - 3, 9);
    }
    const std::vector<double> numbers = trace_test::PathNumbers(data);
    ASSERT_EQ(numbers.size() % 2, 0u);
    bool corners[4] = {false, false, false, false};
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const double x = numbers[i], y = numbers[i + 1];
        // This line asks for a point on the line of one side, the next for a point within the
        // rectangle; together they put it on the border. Points between the corners are allowed.
        EXPECT_TRUE(x == 25 || x == 75 || y == 12.5 || y == 37.5) << x << " " << y;
        EXPECT_TRUE(x >= 25 && x <= 75 && y >= 12.5 && y <= 37.5) << x << " " << y;
        // The low bit of c picks x and the high bit y, so c = 2 stands for the corner 25, 37.5.
        // Each corner has to turn up at least once.
        for (int c = 0; c < 4; ++c)
            corners[c] = corners[c] || (x == (c % 2 ? 75 : 25) && y == (c / 2 ? 37.5 : 12.5));
    }
    for (bool corner : corners)
        EXPECT_TRUE(corner);

    // A quarter of 5 x 3 is 1.25 x 0.75; the header must give whole numbers and no side of zero.
    TestImage tiny(5, 3, {0, 0, 0, 255});
    ASSERT_TRUE(sw::TracePixels(tiny.View(), svg, width, height, sw::TraceOptions{}, nullptr));
    EXPECT_NE(svg.find("width=\"1\" height=\"1\" viewBox=\"0 0 1 1\""), std::string::npos) << svg;
}

TEST(MonochromeTrace, InkRules)
{
    std::array<long long, 256> single{};
    single[90] = 500;
    EXPECT_EQ(sw::OtsuThreshold(single, 500), 127) << "one luminance";
    std::array<long long, 256> two{};
    two[40] = 300;
    two[200] = 700;
    // Each cut from 40 to 199 splits these two peaks equally well; the lowest one is expected. Ink
    // therefore has to include the threshold itself, or the dark peak would be lost.
    EXPECT_EQ(sw::OtsuThreshold(two, 1000), 40) << "the dark class ends at the dark peak";

    // One grey traces whole (127 by Otsu); blank white has no ink.
    EXPECT_TRUE(RunMono(TestImage(20, 20, {100, 100, 100, 255})).traced);
    // Luminance 255 lies above the fallback threshold of 127, so no pixel becomes ink and the
    // trace reports failure.
    EXPECT_FALSE(RunMono(TestImage(20, 20, {255, 255, 255, 255})).traced);
    EXPECT_FALSE(RunMono(TestImage(20, 20, {0, 0, 0, 0}, true)).traced) << "nothing eligible";

    // Black on white, and inverted.
    TestImage blackOnWhite(20, 20);
    blackOnWhite.FillRect(5, 5, 15, 15, {0, 0, 0, 255});
    sw::TraceOptions inverted;
    inverted.invert = true;
    const MonoRun dark = RunMono(blackOnWhite);
    const MonoRun light = RunMono(blackOnWhite, inverted);
    ASSERT_TRUE(dark.traced);
    ASSERT_TRUE(light.traced);
    // The ink map is indexed as row * width + column: this is the centre of the square, and index
    // 0 is the background corner.
    EXPECT_EQ(dark.ink[10 * 20 + 10], 1);
    EXPECT_EQ(dark.ink[0], 0);
    EXPECT_EQ(light.ink[10 * 20 + 10], 0);
    EXPECT_EQ(light.ink[0], 1);

    // Alpha 127 is never ink, 128 can be.
    TestImage alphas(20, 20, {255, 255, 255, 255}, true);
    // Both bars are black and differ only in alpha, so luminance cannot explain a different
    // result.
    alphas.FillRect(2, 2, 8, 18, {0, 0, 0, 127});
    alphas.FillRect(12, 2, 18, 18, {0, 0, 0, 128});
    const MonoRun byAlpha = RunMono(alphas);
    ASSERT_TRUE(byAlpha.traced);
    EXPECT_EQ(byAlpha.ink[10 * 20 + 5], 0);
    EXPECT_EQ(byAlpha.ink[10 * 20 + 15], 1);

    // A logo of two reds 15 luminance levels apart on transparency: its
    // opaque silhouette, unless inverted or given a threshold.
    TestImage logo(30, 30, {0, 0, 0, 0}, true);
    logo.FillRect(5, 5, 25, 25, {220, 40, 40, 255});   // L 95
    logo.FillRect(10, 10, 20, 20, {240, 60, 60, 255});  // L 113 (within 24)
    const MonoRun silhouette = RunMono(logo);
    ASSERT_TRUE(silhouette.traced);
    EXPECT_EQ(silhouette.ink[15 * 30 + 15], 1);
    EXPECT_EQ(silhouette.ink[7 * 30 + 7], 1);
    EXPECT_EQ(silhouette.ink[2 * 30 + 2], 0);
    sw::TraceOptions threshold;
    // 100 lies between the luminances of the two reds, so the outer one stays ink and the inner
    // one drops out.
    threshold.threshold = 100;
    const MonoRun cut = RunMono(logo, threshold);
    ASSERT_TRUE(cut.traced);
    EXPECT_EQ(cut.ink[7 * 30 + 7], 1);
    EXPECT_EQ(cut.ink[15 * 30 + 15], 0) << "the luminance rule with a threshold";
    // Under the silhouette rule both reds would get the same value; different values show that
    // inverting switches to the luminance rule.
    const MonoRun invertedLogo = RunMono(logo, inverted);
    ASSERT_TRUE(invertedLogo.traced);
    EXPECT_EQ(invertedLogo.ink[7 * 30 + 7], 0) << "Otsu splits the two reds; inverted keeps the lighter";
    EXPECT_EQ(invertedLogo.ink[15 * 30 + 15], 1);
    // Luminances 40 apart are no silhouette: Otsu separates them.
    TestImage twoTone(30, 30, {0, 0, 0, 0}, true);
    twoTone.FillRect(5, 5, 25, 25, {40, 40, 40, 255});
    twoTone.FillRect(10, 10, 20, 20, {80, 80, 80, 255});
    const MonoRun split = RunMono(twoTone);
    ASSERT_TRUE(split.traced);
    // Otsu cuts at the dark peak, 40: the outer grey is at the threshold and counts as ink, the
    // inner one at 80 does not.
    EXPECT_EQ(split.ink[7 * 30 + 7], 1);
    EXPECT_EQ(split.ink[15 * 30 + 15], 0);
}

TEST(MonochromeTrace, SpeckleSizeSimplificationAndLimits)
{
    sw::TraceOptions speckles;
    speckles.turdsize = 5;
    sw::TraceOptions negative;
    negative.turdsize = -3;
    const struct {
        const char* name;
        int side;
        sw::TraceOptions options;
        // The size expected after the run: 3 x 3 pixels turn speckle removal off, 4 x 4 keep the
        // requested 5, and a negative request becomes 0.
        int turdsize;
    } sizes[] = {{"3 x 3", 3, speckles, 0}, {"4 x 4", 4, speckles, 5}, {"negative", 8, negative, 0}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.name);
        TestImage image(c.side, c.side, {0, 0, 0, 255});
        EXPECT_EQ(RunMono(image, c.options).turdsize, c.turdsize);
    }

    // The path data is smoothed from a smaller side of 64 on.
    const struct {
        int width, height;
        bool simplified;
    } smoothing[] = {{64, 64, true}, {63, 200, false}, {200, 63, false}};
    for (const auto& c : smoothing) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestImage image(c.width, c.height);
        // Radius 25 fits even the side of 63, whose half is 31.5, so all three cases trace a whole
        // circle and differ only in image size.
        image.Paint(trace_test::Circle(c.width / 2.0, c.height / 2.0, 25), {0, 0, 0, 255});
        const MonoRun full = RunMono(image);
        const MonoRun raw = RunMono(image, {}, false);
        ASSERT_TRUE(full.traced);
        ASSERT_TRUE(raw.traced);
        // The simplifier rewrites the text, so a text that differs from the raw run shows that it
        // was used.
        EXPECT_EQ(full.svg != raw.svg, c.simplified);
    }

    // Each row of alternating pixels changes 599 times, which makes 359,400 changes over 600 rows
    // from the horizontal ones alone.
    TestImage checkerboard(600, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = (y % 2); x < 600; x += 2)
            checkerboard.Set(x, y, {0, 0, 0, 255});
    EXPECT_FALSE(RunMono(checkerboard).traced) << "over 200,000 transitions";
}

TEST(MonochromeTrace, KeepsItsOwnDataWhenTheSimplifierRefusesIt)
{
    // Path data the simplifier cannot read raises an error there; the
    // tracer keeps what it has instead of letting the error out.
    for (const std::string refused : {"M 1.000 2.000 L", "M 1.000 x 2.000Z", "C 1.000 2.000"}) {
        SCOPED_TRACE(refused);
        // Secures the premise: if the simplifier began to read this text, the checks below would
        // no longer exercise the fallback.
        EXPECT_THROW(sw::SimplifyPathDataUtf8(refused, 1.0f), std::runtime_error) << "the simplifier refuses it";
        // Declared outside the macro, because ASSERT_NO_THROW runs its statement in a block of its
        // own.
        std::string kept;
        ASSERT_NO_THROW(kept = sw::SimplifyTracedPathData(refused));
        EXPECT_EQ(kept, refused);
    }
    const std::string square = "M 0.000 0.000L 10.000 0.000 10.000 10.000L 0.000 10.000 0.000 0.000Z";
    // The counterpart to the loop above: a function that merely handed back its input would pass
    // there but fails here.
    EXPECT_NE(sw::SimplifyTracedPathData(square), square) << "readable data is simplified";
    EXPECT_FALSE(sw::SimplifyTracedPathData(square).empty());
}

}  // namespace monochrome_test

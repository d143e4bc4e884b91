// The per-input review pieces on their own: cancellation inside the source
// check and at every later point of a review, the order of the render
// budgets and the inspection of a small tree.
#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/review/InputReview.h"

namespace {

// The root element is left open; each document adds its content and the closing tag.
const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

TEST(CheckSource, CancellationEndsTheInputWithExitCodeEight)
{
    std::string big = kOpen;
    // Each added line is 21 bytes, so the text ends just above 16 million bytes, long enough for
    // the check to ask the query more than three times.
    while (big.size() < 16000000)
        big += "<path d=\"M1 1h2v3\"/>\n";
    big += "</svg>";
    int polls = 0;
    swcli::SourceCheckResult result;
    // The query answers false three times and true from the fourth call on, so the check is
    // already under way when it is stopped.
    EXPECT_FALSE(swcli::CheckSource(big, "/in/big.svg", true, [&polls] { return ++polls > 3; }, result));
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].diagnostic.code, "svg.source.cancelled");
    EXPECT_EQ(result.notes[0].diagnostic.exitCode, 8);
    // A cancelled check hands over no decoded text, so a caller cannot go on with a partly checked
    // document.
    EXPECT_TRUE(result.utf8.empty());
}

// Wherever in a review the interrupt is first seen (the source check, the
// sprite probe, the gate's parse and walk, the budget, the inspection), the
// input ends as one cancelled source check and is not valid; a query that
// never answers true changes nothing.
TEST(ReviewInput, InterruptAtAnyPointEndsTheInputAsCancelled)
{
    swcli::InputFile input;
    input.path = "/in/many.svg";
    input.relativePath = "many.svg";
    input.content = kOpen;
    // More elements than one walk handles between two looks at the query.
    for (int i = 0; i < 12000; ++i)
        input.content += "<path fill=\"#123456\" d=\"M1 1h2v3\"/>";
    input.content += "</svg>";
    // The two operations are run separately, since the number and place of the cancellation
    // queries may differ between them.
    for (const char* words : {"check", "inspect"}) {
        // An empty query means the review cannot be cancelled; this is the result that the watched
        // run has to match.
        const swcli::InputReview plain = swcli::ReviewInput(input, std::string(words), {});
        ASSERT_TRUE(plain.valid) << words;
        // The query counts its calls and never answers true, because the counter only rises from
        // 0. The count is then the range of points at which a review can be stopped.
        int asked = 0;
        const swcli::InputReview watched =
            swcli::ReviewInput(input, std::string(words), [&asked] { return ++asked < 0; });
        EXPECT_EQ(watched.item, plain.item) << words;
        EXPECT_EQ(watched.notes.size(), plain.notes.size()) << words;
        // More than twelve calls are needed so that the window of last calls tried below fits
        // inside the range.
        ASSERT_GT(asked, 12) << words;
        // The source check asks most often; the later stages ask a few
        // times each near the end, so every one of the last calls is tried.
        std::set<int> points;
        // Spreads about 24 points over the whole run. With 240 calls the step is 10 and the points
        // are 1, 11, up to 231; max keeps the step at 1 when there are fewer than 24 calls, as a
        // step of 0 would loop forever.
        for (int stopAt = 1; stopAt <= asked; stopAt += std::max(1, asked / 24))
            points.insert(stopAt);
        // Adds the last thirteen calls one by one; the set drops those already chosen.
        for (int stopAt = std::max(1, asked - 12); stopAt <= asked; ++stopAt)
            points.insert(stopAt);
        for (const int stopAt : points) {
            int calls = 0;
            // The same input asks the same number of times on one thread, so call stopAt is
            // reached. From there on the answer stays true, as it would after a real interrupt.
            const swcli::InputReview stopped =
                swcli::ReviewInput(input, std::string(words), [&calls, stopAt] { return ++calls >= stopAt; });
            EXPECT_FALSE(stopped.valid) << words << " " << stopAt;
            // The fallback is true, so an item without a "valid" member fails as well.
            EXPECT_EQ(stopped.item.value("valid", true), false) << words << " " << stopAt;
            // The exact member count shows that nothing gathered by an earlier stage is left in
            // the item of a cancelled input.
            EXPECT_EQ(stopped.item.size(), 5u) << words << " " << stopAt << " " << stopped.item.dump();
            // Must stop the test on a mismatch, because the next lines index the first note.
            ASSERT_EQ(stopped.notes.size(), 1u) << words << " " << stopAt;
            EXPECT_EQ(stopped.notes[0].diagnostic.code, "svg.source.cancelled") << words << " " << stopAt;
            EXPECT_EQ(stopped.notes[0].diagnostic.exitCode, 8) << words << " " << stopAt;
            EXPECT_EQ(stopped.notes[0].diagnostic.path, input.path) << words << " " << stopAt;
        }
    }
}

TEST(CheckSource, DecodingFailuresCarryTheDecoderCode)
{
    swcli::SourceCheckResult result;
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 is an ordinary "(" and cannot continue
    // it.
    EXPECT_FALSE(swcli::CheckSource(kOpen + "\xC3\x28</svg>", "/in/a.svg", false, {}, result));
    ASSERT_FALSE(result.notes.empty());
    EXPECT_EQ(result.notes[0].diagnostic.code, "svg.source.encoding");
    EXPECT_EQ(result.notes[0].diagnostic.severity, "error");
}

TEST(RenderBudget, StylesheetWorkThenSurfaces)
{
    // Builds a document with a stylesheet of 1000 characters. The count includes the root and the
    // style element, so the loop starts at 2: document(2000, false) holds 1998 empty groups. The
    // mask comes on top of the count.
    auto document = [](int elements, bool mask) {
        std::string text = kOpen + "<style>" + std::string(1000, 'a') + "</style>";
        for (int i = 2; i < elements; ++i)
            text += "<g/>";
        return text + (mask ? "<mask/>" : "") + "</svg>";
    };
    std::string message;
    EXPECT_TRUE(swcli::RenderBudget(document(2000, false), message)) << message;
    // One element more than the accepted 2000 crosses the limit for a stylesheet of this length.
    EXPECT_FALSE(swcli::RenderBudget(document(2001, false), message));
    EXPECT_EQ(message, "SVG stylesheet layout exceeds the safe CLI work budget; simplify or inline the stylesheet.");
    // Ten elements keep the stylesheet work small, so the refusal comes from the later check on
    // the mask.
    EXPECT_FALSE(swcli::RenderBudget(document(10, true), message));
    // rfind with position 0 tries only the start of the string, so this asks whether the message
    // begins with the text.
    EXPECT_EQ(message.rfind("CLI v1 raster rendering does not yet support", 0), 0u);
    // The two use elements refer to each other, so following the references would never end; the
    // budget has to refuse them.
    EXPECT_FALSE(swcli::RenderBudget(kOpen + "<use id=\"a\" href=\"#b\"/><use id=\"b\" href=\"#a\"/></svg>", message));
    EXPECT_EQ(message.rfind("SVG local references exceed", 0), 0u);
}

TEST(GeometrySourcePreflight, PerValueAndTotalLimits)
{
    // Each path value is 262144 characters, and extra lengthens just the first one. The path
    // inside metadata has 300000, above the limit for one value, so the accepted case also shows
    // that metadata is not counted.
    auto paths = [](std::size_t count, std::size_t extra) {
        std::string text = kOpen + "<metadata><path d=\"" + std::string(300000, '1') + "\"/></metadata>";
        for (std::size_t i = 0; i < count; ++i)
            text += "<path d=\"" + std::string(262144 + (i == 0 ? extra : 0), '1') + "\"/>";
        return text + "</svg>";
    };
    swcli::Diagnostic diagnostic;
    // Eight values of 262144 characters make 2097152 in total, which is still accepted, and the
    // diagnostic stays empty.
    EXPECT_TRUE(swcli::GeometrySourcePreflight(paths(8, 0), diagnostic, "outline-strokes"));
    EXPECT_TRUE(diagnostic.code.empty());
    // A single value of 262145 characters is one above the limit for one value, while the total is
    // far below its own limit.
    EXPECT_FALSE(swcli::GeometrySourcePreflight(paths(1, 1), diagnostic, "outline-strokes"));
    EXPECT_EQ(diagnostic.code, "cli.outline.source_limit");
    // Nine values make 2359296 characters, so the total is refused although no single value is too
    // long. The command name selects the code: versions here, outline above.
    EXPECT_FALSE(swcli::GeometrySourcePreflight(paths(9, 0), diagnostic, "make-versions"));
    EXPECT_EQ(diagnostic.code, "cli.versions.source_limit");
    // Text that cannot be parsed fails the preflight with its own code instead of passing as a
    // document without paths.
    EXPECT_FALSE(swcli::GeometrySourcePreflight("<svg", diagnostic, "palette apply"));
    EXPECT_EQ(diagnostic.code, "cli.palette.preflight_failed");
    EXPECT_EQ(diagnostic.exitCode, 1);
}

TEST(Inspect, AuthoredAttributesOnly)
{
    nlohmann::json item = nlohmann::json::object();
    swcli::Inspect("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"\" fill=\"Red\"/><g id=\"g\" fill=\"red\">"
                   "<path style=\"fill:blue\" stroke=\"none\"/><x:linearGradient xmlns:x=\"u\"/></g></svg>",
                   item);
    EXPECT_EQ(item["dimensions"], (nlohmann::json{{"width", ""}, {"height", ""}, {"viewBox", ""}}));
    // The five are svg, rect, g, path and x:linearGradient.
    EXPECT_EQ(item["elements"]["total"], 5);
    // The rect counts although its id is empty: presence of the attribute matters, not its value.
    EXPECT_EQ(item["elements"]["withId"], 2);
    // The prefixed element belongs to the namespace "u" and not to SVG, so it is no gradient,
    // though it is listed by type under its written name.
    EXPECT_EQ(item["elements"]["gradients"], 0);
    EXPECT_EQ(item["elements"]["byType"]["x:linearGradient"], 1);
    // Values are kept as written, so "Red" and "red" are two paints, sorted by byte with capitals
    // first. The blue set through the style attribute is not listed.
    EXPECT_EQ(item["paints"], (nlohmann::json{"Red", "none", "red"}));
    EXPECT_EQ(item["usesCurrentColor"], false);

    nlohmann::json untouched = nlohmann::json::object();
    // Text that cannot be parsed adds no members at all, not even empty dimensions.
    swcli::Inspect("<svg", untouched);
    EXPECT_TRUE(untouched.empty());
}

// Inputs of every outcome: clean, malformed, a sprite, gated, over the
// render budget, with semantic findings, undecodable, and over the geometry
// preflight.
std::vector<swcli::InputFile> MixedInputs()
{
    // The order follows the list above. The last path exceeds the limit of 262144 characters for
    // one value by its 300000 spaces alone, though it draws almost nothing.
    const std::vector<std::string> texts = {
        kOpen + "<path d=\"M1 1h2v3\"/></svg>",
        kOpen + "<path d=\"M1 1h2\"></svg>",
        kOpen + "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M1 1h2\"/></symbol></svg>",
        kOpen + "<image href=\"x.png\" width=\"1\" height=\"1\"/></svg>",
        kOpen + "<mask id=\"m\"><rect width=\"4\" height=\"4\"/></mask><path d=\"M1 1h2\" mask=\"url(#m)\"/></svg>",
        kOpen + "<path d=\"M1 1h2\" fill=\"url(#missing)\"/><use href=\"#nowhere\"/></svg>",
        kOpen + "\xC3\x28</svg>",
        kOpen + "<path d=\"M0 0" + std::string(300000, ' ') + "h1\"/></svg>",
    };
    std::vector<swcli::InputFile> inputs;
    // Three rounds of eight texts give 24 inputs. Equal texts recur under different names, such as
    // r0-1.svg and r1-1.svg, so notes put on the wrong input show up through their path.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            swcli::InputFile file;
            file.relativePath = "r" + std::to_string(round) + "-" + std::to_string(i) + ".svg";
            file.path = "/in/" + file.relativePath.string();
            file.content = texts[i];
            file.snapshot.byteSize = texts[i].size();
            file.snapshot.sha256 = std::to_string(i);
            inputs.push_back(std::move(file));
        }
    }
    return inputs;
}

// Turns the reviews into nested arrays that can be compared with == and printed when they differ.
// Callers rely on the positions: a row is item, notes, truncated, valid, and a note begins with
// its code.
nlohmann::json Flatten(const std::vector<swcli::InputReview>& reviews)
{
    nlohmann::json all = nlohmann::json::array();
    for (const swcli::InputReview& review : reviews) {
        nlohmann::json notes = nlohmann::json::array();
        for (const swcli::ReviewNote& note : review.notes)
            notes.push_back({note.diagnostic.code, note.diagnostic.message, note.diagnostic.severity,
                             note.diagnostic.path.string(), note.diagnostic.exitCode, note.line, note.column,
                             note.failsOnWarning});
        // The two booleans keep this braced list an array; nlohmann::json makes an object when
        // each element is a pair that begins with a string.
        all.push_back({review.item, notes, review.truncated, review.valid});
    }
    return all;
}

// Several workers give exactly the reviews, in the order, that one thread
// gives input by input, for every kind of operation.
TEST(ReviewInputs, WorkersGiveTheSingleThreadResultInInputOrder)
{
    const std::vector<swcli::InputFile> inputs = MixedInputs();
    for (const char* words : {"export", "check", "inspect", "make-versions", "optimize"}) {
        SCOPED_TRACE(words);
        const swcli::ReviewRequest request{words, std::string(words) == "make-versions", {}};
        std::vector<swcli::InputReview> alone;
        // Reviewing input by input on this thread gives the reference for the runs with workers.
        for (const swcli::InputFile& input : inputs)
            alone.push_back(swcli::ReviewInput(input, request, {}));
        const nlohmann::json expected = Flatten(alone);
        std::set<std::string> outcomes;
        // Index 1 holds the notes of a review, and [0][0] below it the code of the first note; a
        // review without notes counts as "clean".
        for (const nlohmann::json& entry : expected)
            outcomes.insert(entry[1].empty() ? std::string("clean") : entry[1][0][0].get<std::string>());
        // Guards the comparison itself: if most inputs ended alike, a mix-up in their order could
        // go unnoticed.
        EXPECT_GE(outcomes.size(), 4u);
        // The counts cover a single worker, fewer workers than inputs, and 64 workers for only 24
        // inputs.
        for (unsigned workers : {1u, 3u, 8u, 64u})
            EXPECT_EQ(Flatten(swcli::ReviewInputs(inputs, request, {}, workers)), expected) << workers << " workers";
    }
}

// A cancellation leaves a prefix of the reviews, each as a lone thread makes
// it; a run cancelled from the start reviews nothing.
TEST(ReviewInputs, CancellationLeavesAPrefix)
{
    const std::vector<swcli::InputFile> inputs = MixedInputs();
    const swcli::ReviewRequest request{"export", false, {}};
    std::vector<swcli::InputReview> alone;
    for (const swcli::InputFile& input : inputs)
        alone.push_back(swcli::ReviewInput(input, request, {}));
    const nlohmann::json expected = Flatten(alone);

    EXPECT_TRUE(swcli::ReviewInputs(inputs, request, [] { return true; }, 4).empty());
    // Even the largest count, 20, is below the 24 inputs, so the query turns true before it has
    // been asked once for each input.
    for (int after : {1, 7, 20}) {
        // Several workers may ask the query at the same time, so the counter has to be atomic.
        std::atomic<int> polls{0};
        const std::vector<swcli::InputReview> reviews =
            swcli::ReviewInputs(inputs, request, [&polls, after] { return ++polls > after; }, 4);
        EXPECT_LT(reviews.size(), inputs.size()) << after;
        const nlohmann::json got = Flatten(reviews);
        // How many reviews are finished depends on thread timing, so the test fixes no number and
        // compares each one present with the reference at the same index.
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The input under review when the cancellation came may end early
            // with the source check's own cancellation.
            if (!got[i][1].empty() && got[i][1].back()[0] == "svg.source.cancelled")
                continue;
            EXPECT_EQ(got[i], expected[i]) << after << " polls, input " << i;
        }
    }
    // An empty list of inputs gives an empty result even when four workers are asked for.
    EXPECT_TRUE(swcli::ReviewInputs({}, request, {}, 4).empty());
}

}  // namespace

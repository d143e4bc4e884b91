// The engine's two services as the command line gives them: formats they
// refuse, cancellation, unchanged copies, the optimiser's findings, the
// versions' budget, the render hook called from many threads at once, and
// a sprite edit made once for each input's bytes.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "cli/commit/CommitPhase.h"
#include "cli/commit/CopyHooks.h"
#include "cli/review/InputReview.h"
#include "common/raster/ExportGate.h"

namespace {

using Format = sw::IconExplorerExportFormat;
using State = sw::IconExplorerBatchItemState;

// The tests compare results with this text byte for byte, final newline included: the optimiser
// must report it unchanged and its dark version must equal it. An edit that gives the optimiser
// something to shorten, or adds a fixed colour, would break those comparisons.
const std::string kCurrentColor =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\">"
    "<path d=\"M4 4l16 16\"/></svg>\n";
// The six-decimal coordinates and the line breaks give the optimiser something to shorten. With a
// precision of 2, a value such as 4.123456 has to lose digits, which is what triggers the rounding
// warning.
const std::string kRounding =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n  <path d=\"M 4.123456 4.987654 L 20.5 "
    "20.25\" fill=\"#ff0000\"/>\n</svg>\n";

// GoogleTest builds a new fixture object for each test, so the command line, the cancel callback
// and the flag start clean every time. The toolkit is the one thing the tests share.
class CopyHooksTest : public ::testing::Test {
protected:
    // wxInitializer starts wxWidgets in its constructor and shuts it down in its destructor, so
    // one object has to live from before the first test until after the last.
    static void SetUpTestSuite() { s_toolkit = new wxInitializer; }
    static void TearDownTestSuite()
    {
        delete s_toolkit;
        s_toolkit = nullptr;
    }
    // Built afresh for each call, so a test can change the command, options or cancel callback
    // between two calls. The hook writes its cancellation into the fixture's own flag, which is
    // why the tests can read it afterwards.
    swcli::CopyHookContext Context() { return swcli::CopyHookContext{line, cancel, cancelled}; }
    bool Render(const std::string& svg, Format format, std::vector<std::int32_t> sizes, std::string& output,
                std::string& message)
    {
        // Path and colour argument are the same in every call, so results can differ only through
        // the bytes, the format, the sizes and the state held in the context.
        return swcli::RenderCopies(Context(), "/in/a.svg", svg, format, sizes, 0x000000FFu, output, message);
    }
    bool Transform(const std::string& svg, Format format, std::string& output, std::string& message,
                   sw::IconExplorerExportTransformDetails& details)
    {
        return swcli::TransformCopies(Context(), "/in/a.svg", svg, format, output, message, details);
    }

    inline static wxInitializer* s_toolkit = nullptr;
    swcli::CommandLine line;
    // Left empty unless a test sets it; the calls made with the empty callback are expected to run
    // to the end.
    std::function<bool()> cancel;
    std::atomic<bool> cancelled{false};
};

TEST_F(CopyHooksTest, RenderHookMakesRastersAndVersionsAndRefusesTheRest)
{
    line.command = "export";
    std::string output;
    std::string message;
    ASSERT_TRUE(Render(kCurrentColor, Format::Png, {16}, output, message)) << message;
    // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of 1.
    EXPECT_EQ(output.substr(1, 3), "PNG");
    ASSERT_TRUE(Render(kCurrentColor, Format::Ico, {16, 32}, output, message)) << message;
    // The explicit length matters: built from the literal alone, the string would stop at its
    // first NUL and be empty. The four bytes are the ICO header's zero word and its type 1 in
    // little-endian order.
    EXPECT_EQ(output.substr(0, 4), std::string("\0\0\1\0", 4));

    EXPECT_FALSE(Render(kCurrentColor, Format::SvgGeometry, {}, output, message));
    EXPECT_EQ(message, "Unsupported CLI raster format.");
    const std::string masked = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><mask id=\"m\">"
                               "<rect width=\"24\" height=\"24\" fill=\"#fff\"/></mask><path d=\"M1 1h9v9z\" "
                               "mask=\"url(#m)\"/></svg>";
    EXPECT_FALSE(Render(masked, Format::Png, {16}, output, message));
    // Only the presence of a reason is fixed here, not its wording.
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(Render("<svg", Format::Png, {16}, output, message));
    EXPECT_EQ(message, "The frozen source failed bounded SVG validation.");
    // Refusing a format or a source must not look like an interruption. This has to be checked
    // before the cancel callback is set below, because the flag is not reset within the test.
    EXPECT_FALSE(cancelled.load());

    // A currentColor-only icon: its dark version is the icon itself.
    line.command = "make-versions";
    ASSERT_TRUE(Render(kCurrentColor, Format::SvgDark, {}, output, message)) << message;
    EXPECT_EQ(output, kCurrentColor);
    // The 307,200 spaces make the path data large without adding any drawing, so it is the size
    // that the versions have to refuse.
    const std::string huge =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0" + std::string(300 * 1024, ' ') +
        "h1\"/></svg>";
    EXPECT_FALSE(Render(huge, Format::SvgHot, {}, output, message));
    EXPECT_FALSE(message.empty());

    // Interrupted: validation fails and the hook says it saw the cancellation.
    cancel = [] { return true; };
    EXPECT_FALSE(Render(kCurrentColor, Format::Png, {16}, output, message));
    // The text is the same as for a malformed source, so a caller can tell an interruption only by
    // the flag checked next.
    EXPECT_EQ(message, "The frozen source failed bounded SVG validation.");
    EXPECT_TRUE(cancelled.load());
}

// One fixture goes through the outcomes in turn: unchanged, changed with a warning, failed,
// unsupported format and cancelled. The options set midway stay in force for the later calls.
TEST_F(CopyHooksTest, TransformHookOptimisesAndReportsItsFindings)
{
    line.command = "optimize";
    std::string output;
    std::string message;
    sw::IconExplorerExportTransformDetails details;
    ASSERT_TRUE(Transform(kCurrentColor, Format::SvgOptimized, output, message, details)) << message;
    EXPECT_EQ(details.state, State::unchanged);
    EXPECT_EQ(output, kCurrentColor);

    line.optimize.roundPathCoordinates = true;
    line.optimize.decimalPrecision = 2;
    // Starting from empty details keeps findings of the previous call from satisfying the checks
    // below.
    details = {};
    ASSERT_TRUE(Transform(kRounding, Format::SvgOptimized, output, message, details)) << message;
    EXPECT_EQ(details.state, State::changed);
    EXPECT_LT(output.size(), kRounding.size());
    ASSERT_FALSE(details.diagnostics.empty());
    // The rounding warning is expected last; the test leaves room for other findings before it.
    const sw::IconExplorerExportDiagnostic& warning = details.diagnostics.back();
    EXPECT_EQ(warning.code, "cli.optimize.rounded_coordinates");
    EXPECT_EQ(warning.severity, "warning");
    EXPECT_EQ(warning.cause, "explicit_rounding");
    EXPECT_EQ(warning.path, "/in/a.svg");

    details = {};
    EXPECT_FALSE(Transform("<svg xmlns=\"http://www.w3.org/2000/svg\"><g>", Format::SvgOptimized, output, message,
                           details));
    EXPECT_EQ(details.state, State::failed);
    ASSERT_FALSE(details.diagnostics.empty());
    EXPECT_EQ(details.diagnostics[0].severity, "error");
    // The plain message and the first finding must agree, so a caller may show either one.
    EXPECT_EQ(message, details.diagnostics[0].message);

    EXPECT_FALSE(Transform(kCurrentColor, Format::Png, output, message, details));
    EXPECT_EQ(message, "Unsupported CLI transformation.");
    cancel = [] { return true; };
    EXPECT_FALSE(Transform(kCurrentColor, Format::SvgFileTransform, output, message, details));
    // Unlike the render hook, this one has a separate message for cancellation, and it sets the
    // flag as well.
    EXPECT_EQ(message, "The SVG transformation was cancelled.");
    EXPECT_TRUE(cancelled.load());
}

// Engine workers call the render hook at once; each result must be what one
// call alone gives.
TEST_F(CopyHooksTest, RenderHookGivesTheSameBytesFromManyThreads)
{
    line.command = "export";
    std::vector<std::string> icons;
    // The radii run from 3 to 10, so no two icons share their bytes and a result handed to the
    // wrong caller shows up as a difference.
    for (int i = 0; i < 8; ++i)
        icons.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" "
                        "r=\"" + std::to_string(3 + i) + "\" fill=\"currentColor\"/></svg>");
    std::vector<std::string> serial(icons.size());
    std::string message;
    for (std::size_t i = 0; i < icons.size(); ++i)
        ASSERT_TRUE(Render(icons[i], Format::Ico, {16, 48}, serial[i], message)) << message;
    // 32 calls cover each of the 8 icons four times. The vector has its full size before any
    // thread starts, so each thread writes to its own element and nothing is reallocated under it.
    std::vector<std::string> parallel(icons.size() * 4);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (std::size_t t = 0; t < parallel.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread needs its own message, since sharing one string would be a data race.
            // Failures go into an atomic counter and are judged on the main thread after the
            // joins.
            std::string threadMessage;
            if (!Render(icons[t % icons.size()], Format::Ico, {16, 48}, parallel[t], threadMessage))
                ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Call 13, for example, took icon 13 % 8 = 5, so it must equal serial[5].
    for (std::size_t t = 0; t < parallel.size(); ++t)
        EXPECT_EQ(parallel[t], serial[t % icons.size()]) << t;
}

// The review's verdicts stand only for the very bytes it reviewed: a copy
// that differs at the reviewed path is checked again, and a copy that equals
// it gets the output a full check would give, on every call.
TEST_F(CopyHooksTest, RenderHookTakesTheReviewOnlyForTheReviewedBytes)
{
    line.command = "export";
    const std::string masked = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><mask id=\"m\">"
                               "<rect width=\"24\" height=\"24\" fill=\"#fff\"/></mask><path d=\"M1 1h9v9z\" "
                               "mask=\"url(#m)\"/></svg>";
    std::string checkedOutput;
    std::string checkedMessage;
    // This call has no reviewed sources in its context, so its output is the reference for the
    // calls that do.
    ASSERT_TRUE(Render(kCurrentColor, Format::Png, {32}, checkedOutput, checkedMessage)) << checkedMessage;
    std::string maskedMessage;
    std::string ignored;
    ASSERT_FALSE(Render(masked, Format::Png, {32}, ignored, maskedMessage));

    swcli::SourceCheckResult reviewed;
    ASSERT_TRUE(swcli::CheckSource(kCurrentColor, "/in/a.svg", false, cancel, reviewed));
    std::string accepted;
    std::string refusal;
    ASSERT_TRUE(sw::CheckBatchExportSvgSafety(reviewed.utf8, accepted, refusal)) << refusal;
    swcli::ProvenSources proven;
    // The entry ties the path to the exact original bytes, passed by pointer, and to the text the
    // safety check accepted. The pointer stays valid because kCurrentColor is a constant of the
    // whole program run.
    proven.Add(swcli::ProvenSource{"/in/a.svg", &kCurrentColor, accepted});
    swcli::RenderMemo memo;
    const swcli::CopyHookContext context{line, cancel, cancelled, nullptr, nullptr, nullptr, &proven, &memo};
    // Both rounds share one memo, so the second must match even if it is answered from what the
    // first one left there.
    for (int call = 0; call < 2; ++call) {
        std::string output;
        std::string message;
        ASSERT_TRUE(swcli::RenderCopies(context, "/in/a.svg", kCurrentColor, Format::Png, {32}, 0x000000FFu, output,
                                        message))
            << message;
        EXPECT_EQ(output, checkedOutput) << call;
        EXPECT_EQ(message, checkedMessage) << call;
    }
    std::string output;
    std::string message;
    // The path is the reviewed one but the bytes are not. Matching by path alone would let the
    // masked icon through; the message must be the one a full check gave above.
    EXPECT_FALSE(
        swcli::RenderCopies(context, "/in/a.svg", masked, Format::Png, {32}, 0x000000FFu, output, message));
    EXPECT_EQ(message, maskedMessage);
    EXPECT_FALSE(swcli::RenderCopies(context, "/in/a.svg", "<svg", Format::Png, {32}, 0x000000FFu, output, message));
    EXPECT_EQ(message, "The frozen source failed bounded SVG validation.");
}

TEST(CommitPhase, EngineFindingsMapToExitCodes)
{
    struct Case {
        std::string code;
        std::string cause;
        std::int32_t exitCode;
    };
    // In the first row the cancelled code wins over its service_failure cause and gives 8. In the
    // second the same cause goes with 10, the code that service_failed gives without any cause.
    const std::vector<Case> cases = {
        {"explorer.export.cancelled", "service_failure", 8},
        {"explorer.export.output_exists", "service_failure", 10},
        {"explorer.export.service_failed", "", 10},
        {"explorer.export.output_collision", "", 7},
        {"explorer.export.source_changed", "", 7},
        {"explorer.export.invalid_options", "", 2},
        {"explorer.export.commit_failed", "", 11},
        {"explorer.export.output_limit", "", 11},
        {"explorer.export.input_limit", "", 3},
        {"batch.optimize.invalid-svg", "", 1},
    };
    for (const Case& c : cases) {
        sw::IconExplorerExportDiagnostic diagnostic;
        diagnostic.code = c.code;
        diagnostic.cause = c.cause;
        EXPECT_EQ(swcli::ExportErrorExitCode(diagnostic), c.exitCode) << c.code;
    }
}

// The engine transforms each input to plan it and again to stage it: a
// sprite edit's second call on the same bytes gives the first one's result,
// and other bytes get their own.
TEST_F(CopyHooksTest, SpriteEditsAreMadeOncePerBytes)
{
    line.command = "sprite create";
    swcli::SpriteEditMemo memo;
    swcli::CopyHookContext context = Context();
    // Only this context carries the memo. Those made by a plain Context() call have none, so they
    // supply the fresh result to compare with.
    context.spriteEdits = &memo;
    auto edit = [&](const swcli::CopyHookContext& with, const std::string& svg, std::string& output,
                    std::string& message, sw::IconExplorerExportTransformDetails& details) {
        return swcli::TransformCopies(with, "/in/a.svg", svg, Format::SvgFileTransform, output, message, details);
    };
    const std::string other = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"4\" "
                              "cy=\"4\" r=\"2\"/></svg>\n";
    // A source that is already marked as a sprite is refused, which makes it the failing input: a
    // repeated refusal must carry the same message and details as a fresh one.
    const std::string sprite = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"></svg>\n";
    for (const std::string* svg : {&kCurrentColor, &other, &sprite}) {
        std::string fresh, first, again, message, firstMessage, againMessage;
        sw::IconExplorerExportTransformDetails freshDetails, firstDetails, againDetails;
        const bool made = edit(Context(), *svg, fresh, message, freshDetails);
        EXPECT_EQ(edit(context, *svg, first, firstMessage, firstDetails), made);
        EXPECT_EQ(edit(context, *svg, again, againMessage, againDetails), made);
        // The comparison is by address: only the loop entry that points at sprite may fail.
        EXPECT_EQ(made, svg != &sprite) << message;
        EXPECT_EQ(first, fresh);
        EXPECT_EQ(again, fresh);
        EXPECT_EQ(againMessage, message);
        EXPECT_TRUE(againDetails == freshDetails);
        if (made) {
            // One memo serves all three inputs, so the result must hold the element of its own
            // input, the circle for other and the path for kCurrentColor.
            EXPECT_NE(fresh.find(svg == &other ? "<circle" : "<path"), std::string::npos) << fresh;
        }
    }
}

}  // namespace

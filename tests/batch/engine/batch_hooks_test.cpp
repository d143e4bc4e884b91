/*
 * Tests the engine's replaceable callbacks: how missing ones are filled in, what the default file
 * steps refuse, which check each operation's output gets, and how the default transform turns
 * options and input text into a state, an output and diagnostics. The file tests work on real
 * files in a scratch folder. The validation and transform tests work on text, and the paths they
 * pass come back only as labels in diagnostics.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "batch/engine/BatchEngine.h"
#include "support/batch_engine_fixture.h"

namespace sw {
namespace {

using testing::BatchScratch;
using testing::kPlainIcon;
using State = IconExplorerBatchItemState;
using Operation = IconExplorerBatchOperation;

class BatchHooks : public BatchScratch {};

// A caller may supply some callbacks and leave the others empty; the engine keeps the former and
// fills in the latter.
TEST_F(BatchHooks, EmptyHooksGiveWorkingDefaultsAndSuppliedOnesAreKept)
{
    IconExplorerBatchEngine defaults;
    const auto& hooks = defaults.Hooks();
    // An empty callback converts to false, so this shows that each one can be called.
    EXPECT_TRUE(hooks.readFile && hooks.writeFile && hooks.replaceFile && hooks.removeFile && hooks.queryFile &&
                hooks.canRender && hooks.canParse && hooks.transform);

    int calls = 0;
    IconExplorerBatchHooks own;
    // The only callback set. `calls` is captured by reference, so it still counts after the hooks
    // have moved into the engine.
    own.transform = [&calls](Operation, const IconExplorerBatchOptions&, const wxString&, std::string_view,
                             std::string&, std::vector<IconExplorerBatchDiagnostic>&) {
        ++calls;
        return State::unchanged;
    };
    IconExplorerBatchEngine engine(std::move(own));
    std::string output;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    engine.Hooks().transform(Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{}, "x.svg", kPlainIcon, output,
                             diagnostics);
    EXPECT_EQ(calls, 1);

    // The file callbacks are still the real ones.
    Write("a.svg", "abc");
    std::string bytes;
    std::error_code error;
    // readFile was left empty in `own`, so a read that works must come from a default filled in
    // beside the supplied transform.
    ASSERT_TRUE(engine.Hooks().readFile(WxPath("a.svg"), bytes, error));
    EXPECT_EQ(bytes, "abc");
}

// Each refusal must return false, set an error and empty the buffer, so that a caller cannot go on
// with old bytes.
TEST_F(BatchHooks, ReadRefusesWhatIsNoRegularFileWithoutBlocking)
{
    Write("real.svg", "<svg/>");
    // Points at a good file, so the refusal is for the link itself and not for what it leads to.
    std::filesystem::create_symlink(Path("real.svg"), Path("link.svg"));
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo(Path("pipe.svg").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.svg"));
    // One byte over the limit, the smallest size that must be refused.
    Write("big.svg", std::string(kBatchReadByteLimit + 1, ' '));

    for (const char* name : {"link.svg", "pipe.svg", "folder.svg", "big.svg", "missing.svg"}) {
        SCOPED_TRACE(name);
        // Filled beforehand, so that the check for an empty buffer proves it was cleared.
        std::string bytes = "left over";
        std::error_code error;
        EXPECT_FALSE(DefaultBatchReadFile(WxPath(name), bytes, error));
        EXPECT_TRUE(error);
        EXPECT_TRUE(bytes.empty());
    }
    std::string bytes;
    std::error_code error;
    // The same file that link.svg points at reads well under its own name.
    EXPECT_TRUE(DefaultBatchReadFile(WxPath("real.svg"), bytes, error));
    EXPECT_EQ(bytes, "<svg/>");
}

TEST_F(BatchHooks, WriteCreatesOnlyNewFilesAndLeavesNothingBehindOnFailure)
{
    std::error_code error;
    // Three full chunks and 17 bytes more, so the write takes several rounds and ends with a short
    // one. A lost or repeated chunk would show in the comparison.
    const std::string large(3 * kBatchWriteChunk + 17, 'x');
    ASSERT_TRUE(DefaultBatchWriteFile(WxPath("new.svg"), large, error)) << error.message();
    EXPECT_EQ(Read("new.svg"), large);
    // No bytes to write, yet the file must still be created.
    ASSERT_TRUE(DefaultBatchWriteFile(WxPath("empty.svg"), "", error));
    EXPECT_TRUE(std::filesystem::exists(Path("empty.svg")));
    EXPECT_EQ(std::filesystem::file_size(Path("empty.svg")), 0u);

    // A taken name is refused and its content kept. The commit relies on this to leave a file
    // alone that already has one of its stage names.
    EXPECT_FALSE(DefaultBatchWriteFile(WxPath("new.svg"), "other", error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(Read("new.svg"), large);

    // A write refused by the file system leaves no partial file.
    if (geteuid() != 0) {
        // Root is not bound by permission bits, so this part runs for other users only.
        std::filesystem::create_directory(Path("locked"));
        // Read and search without write: no file can be created inside, but the check below can
        // still look for one.
        std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(DefaultBatchWriteFile(WxPath("locked/a.svg"), "x", error));
        EXPECT_EQ(error, std::errc::permission_denied);
        EXPECT_FALSE(std::filesystem::exists(Path("locked/a.svg")));
    }
}

TEST_F(BatchHooks, ReplaceNeverOverwritesAndRemoveOfNothingSucceeds)
{
    Write("from.svg", "new");
    Write("to.svg", "old");
    std::error_code error;
    // With the target there, the move is refused and both files keep their bytes. The commit's
    // swaps use a separate exchange step.
    EXPECT_FALSE(DefaultBatchReplaceFile(WxPath("from.svg"), WxPath("to.svg"), error));
    EXPECT_EQ(Read("to.svg"), "old");
    EXPECT_EQ(Read("from.svg"), "new");

    ASSERT_TRUE(DefaultBatchRemoveFile(WxPath("to.svg"), error));
    EXPECT_FALSE(std::filesystem::exists(Path("to.svg")));
    // The same call succeeds once the target is gone, and the source name disappears, so this is a
    // move and not a copy.
    ASSERT_TRUE(DefaultBatchReplaceFile(WxPath("from.svg"), WxPath("to.svg"), error));
    EXPECT_EQ(Read("to.svg"), "new");
    EXPECT_FALSE(std::filesystem::exists(Path("from.svg")));

    // A missing file already is what removal is meant to achieve, so cleaning up twice gives no
    // error.
    EXPECT_TRUE(DefaultBatchRemoveFile(WxPath("never.svg"), error));
    EXPECT_FALSE(error);
}

TEST_F(BatchHooks, QuerySeesLinksWithoutFollowingThem)
{
    // The link's target does not exist. A query that followed the link would call the name free,
    // although creating a file there would fail.
    std::filesystem::create_symlink(Path("nowhere.svg"), Path("dangling.svg"));
    std::filesystem::create_directory(Path("dir"));
    std::error_code error;
    EXPECT_TRUE(DefaultBatchQueryFile(WxPath("dangling.svg"), error));
    EXPECT_TRUE(DefaultBatchQueryFile(WxPath("dir"), error));
    // False without an error means that nothing has this name; a query that failed would set the
    // error.
    EXPECT_FALSE(DefaultBatchQueryFile(WxPath("nowhere.svg"), error));
    EXPECT_FALSE(error);
}

// Both checks answer true and note their name, so the list shows which one each operation asked.
TEST(BatchValidation, OutputIsCheckedByTheCallbackOfItsOperation)
{
    std::vector<std::string> asked;
    IconExplorerBatchHooks hooks;
    hooks.canRender = [&asked](std::string_view) {
        asked.push_back("render");
        return true;
    };
    hooks.canParse = [&asked](std::string_view) {
        asked.push_back("parse");
        return true;
    };
    IconExplorerBatchEngine engine(std::move(hooks));
    // Runs through the operations by number, 0 to 11, so each place in the expected list is an
    // operation's value. For example, value 3 is only parsed, while value 4 is rendered.
    // Reordering the enumeration means reordering the list.
    for (int value = 0; value < 12; ++value)
        engine.ValidateBatchOutput(static_cast<Operation>(value), "<svg/>");
    const std::vector<std::string> expected = {"render", "render", "render", "parse", "render", "parse",
                                               "parse",  "parse",  "parse",  "parse", "parse",  "parse"};
    // Equal lists also show that each operation asked exactly one check, since 12 calls gave 12
    // entries.
    EXPECT_EQ(asked, expected);

    // The real checks, with one good and one broken text each.
    EXPECT_TRUE(DefaultBatchCanRender(kPlainIcon));
    EXPECT_FALSE(DefaultBatchCanRender("<svg"));
    EXPECT_TRUE(DefaultBatchCanParse(kPlainIcon));
    EXPECT_FALSE(DefaultBatchCanParse("not xml"));
}

// One row of the dispatch table: an operation with its own options type, and the state it must
// give for kPlainIcon.
struct TransformCase {
    const char* name;
    Operation operation;
    IconExplorerBatchOptions options;
    State expected;
    const char* code;  // of the last diagnostic, or empty for none
};

// Shows that each listed operation reaches its own transform with options that have a visible
// effect, plus two rows where the right answer is unchanged.
TEST(BatchDefaultTransform, DispatchesEachOperation)
{
    IconExplorerBatchPaletteOptions palette;
    palette.colors = {Colour(0, 0, 255)};
    IconExplorerBatchResizeOptions resize;
    resize.width = 48;
    resize.height = 48;
    IconExplorerBatchStrokeOptions stroke;
    stroke.strokeWidth = 3.0f;
    IconExplorerBatchGeometryOptions rotate;
    rotate.action = 3;
    IconExplorerBatchReplaceColorsOptions replace;
    // This colour has to occur in kPlainIcon, or the row would come out unchanged, as the one with
    // default options does.
    replace.sourceColor = Colour(255, 0, 0, 255);
    replace.replacementColor = Colour(0, 128, 0, 255);
    IconExplorerBatchAdjustColorsOptions invert;
    invert.adjustment = 4;
    const TransformCase cases[] = {
        {"palette", Operation::ApplyPalette, palette, State::changed, ""},
        {"resize", Operation::ResizeIcons, resize, State::changed, ""},
        {"stroke", Operation::ChangeLineStroke, stroke, State::changed, ""},
        {"replace colours", Operation::ReplaceColors, replace, State::changed, ""},
        {"replace a missing colour", Operation::ReplaceColors, IconExplorerBatchReplaceColorsOptions{},
         State::unchanged, ""},
        {"adjust colours", Operation::AdjustColors, invert, State::changed, ""},
        {"current colour", Operation::ConvertToCurrentColor, IconExplorerBatchCurrentColorOptions{}, State::changed,
         ""},
        {"outline", Operation::OutlineStrokes, IconExplorerBatchOutlineOptions{}, State::changed, ""},
        {"gradient", Operation::ApplyAutoGradient, IconExplorerBatchAutoGradientOptions{}, State::changed, ""},
        {"rotate", Operation::RotateFlip, rotate, State::changed, ""},
        {"style", Operation::ApplyStyle, IconExplorerBatchStyleOptions{}, State::unchanged, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string output;
        std::vector<IconExplorerBatchDiagnostic> diagnostics;
        const State state = DefaultBatchTransform(test.operation, test.options, "/icons/a.svg", kPlainIcon, output,
                                                  diagnostics);
        EXPECT_EQ(state, test.expected);
        // A changed state promises a non-empty output that differs from the input and still
        // parses.
        if (state == State::changed) {
            EXPECT_FALSE(output.empty());
            EXPECT_NE(output, kPlainIcon);
            EXPECT_TRUE(DefaultBatchCanParse(output));
        }
        if (*test.code) {
            ASSERT_FALSE(diagnostics.empty());
            EXPECT_EQ(diagnostics.back().code, test.code);
            EXPECT_EQ(diagnostics.back().category, IconExplorerBatchDiagnosticCategory::unsupported_svg);
            EXPECT_EQ(diagnostics.back().path, "/icons/a.svg");
        }
    }
}

// Resize Icons in place admits what the command line's resize admits: an
// icon it cannot map whole is refused in the command line's own words and
// left as it was.
TEST(BatchDefaultTransform, ResizeIconsRefusesByNameWhatItCannotMapWhole)
{
    // Each body has one thing that resizing cannot map, and the message must name it: the element,
    // or the attribute for a relative length such as 40%.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<defs><clipPath id='k'><rect width='8' height='8'/></clipPath></defs>"
         "<rect width='20' height='20' clip-path='url(#k)'/>",
         "Unsupported SVG element: clipPath."},
        {"<defs><rect id='u' width='6' height='6'/></defs><use href='#u' x='3' y='4'/>",
         "Unsupported SVG element: use."},
        {"<rect x='2' y='2' width='40%' height='10'/>", "Unsupported SVG coordinate or length: width."},
    };
    for (const auto& c : cases) {
        // The root is the same plain 24 by 24 for every case, so a refusal can come only from the
        // body.
        const std::string input = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                                              "viewBox='0 0 24 24'>") +
                                  c.body + "</svg>";
        SCOPED_TRACE(input);
        std::string output;
        std::vector<IconExplorerBatchDiagnostic> diagnostics;
        EXPECT_EQ(DefaultBatchTransform(Operation::ResizeIcons, IconExplorerBatchResizeOptions{48, 48, true, true},
                                        "/icons/a.svg", input, output, diagnostics),
                  State::unsupported);
        // Either result will do, as long as no partly resized text gets out.
        EXPECT_TRUE(output.empty() || output == input);
        ASSERT_FALSE(diagnostics.empty());
        EXPECT_EQ(diagnostics.back().code, "resize_unsupported");
        EXPECT_EQ(diagnostics.back().category, IconExplorerBatchDiagnosticCategory::unsupported_svg);
        EXPECT_EQ(diagnostics.back().message, c.message);
        EXPECT_EQ(diagnostics.back().path, "/icons/a.svg");
    }
}

// Keeps bad input apart from wrong use: broken SVG comes back as a failed state with one
// diagnostic, while options of another operation's type throw.
TEST(BatchDefaultTransform, UnparseableInputFailsAndWrongOptionsThrow)
{
    for (Operation operation : {Operation::ApplyPalette, Operation::ResizeIcons, Operation::ApplyStyle}) {
        std::string output;
        std::vector<IconExplorerBatchDiagnostic> diagnostics;
        // ApplyPalette goes with the default-constructed options. The other two get their own
        // type, since a mismatch throws, as checked below.
        IconExplorerBatchOptions options;
        if (operation == Operation::ResizeIcons)
            options = IconExplorerBatchResizeOptions{24, 24, true, true};
        else if (operation == Operation::ApplyStyle)
            options = IconExplorerBatchStyleOptions{};
        // The g element is not closed, so this is not well-formed XML.
        EXPECT_EQ(DefaultBatchTransform(operation, options, "p.svg", "<svg><g></svg>", output, diagnostics),
                  State::failed);
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].code, "batch.svg.parse_failed");
        EXPECT_EQ(diagnostics[0].category, IconExplorerBatchDiagnosticCategory::parse_failure);
        EXPECT_EQ(diagnostics[0].message, "Unable to parse SVG input");
        EXPECT_EQ(diagnostics[0].phase, "transform");
    }
    std::string output;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    for (Operation operation : {Operation::ResizeIcons, Operation::OptimizeSvgFiles, Operation::CenterAndFit,
                                Operation::ReplaceColors, Operation::ApplyStyle}) {
        // The input is good and the options type is wrong for each operation in the list, so the
        // exception can only be about the options.
        EXPECT_THROW(DefaultBatchTransform(operation, IconExplorerBatchPaletteOptions{}, "p.svg", kPlainIcon, output,
                                           diagnostics),
                     std::invalid_argument);
    }
}

// Adjusting colours reports under codes of its own: the broken text that gives
// batch.svg.parse_failed for other operations gives batch.adjust_colors.parse_failed here. An icon
// with a script parses well but is refused as unsupported.
TEST(BatchDefaultTransform, ColourAdjustmentRefusalsBecomeDiagnostics)
{
    struct RefusalCase {
        const char* name;
        std::string input;
        State expected;
        const char* code;
        IconExplorerBatchDiagnosticCategory category;
    };
    const RefusalCase cases[] = {
        {"unparseable", "<svg><g></svg>", State::failed, "batch.adjust_colors.parse_failed",
         IconExplorerBatchDiagnosticCategory::parse_failure},
        {"scripted", "<svg xmlns='http://www.w3.org/2000/svg'><script>x()</script><rect width='2' height='2'/></svg>",
         State::unsupported, "batch.adjust_colors.unsupported", IconExplorerBatchDiagnosticCategory::unsupported_svg},
    };
    IconExplorerBatchAdjustColorsOptions desaturate;
    desaturate.adjustment = 3;
    for (const RefusalCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::string output;
        std::vector<IconExplorerBatchDiagnostic> diagnostics;
        EXPECT_EQ(DefaultBatchTransform(Operation::AdjustColors, desaturate, "/icons/a.svg", test.input, output,
                                        diagnostics),
                  test.expected);
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].code, test.code);
        EXPECT_EQ(diagnostics[0].category, test.category);
        // Only the presence of a message is checked, so its wording can change freely.
        EXPECT_FALSE(diagnostics[0].message.empty());
        EXPECT_EQ(diagnostics[0].path, "/icons/a.svg");
    }
}

// Follows the optimizer through its three results: text that shrinks, text with nothing left to
// save, and text that cannot be parsed.
TEST(BatchDefaultTransform, OptimizeMapsItsStatusAndFindings)
{
    const std::string spaced = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n\n    <path   "
                               "d=\"M 2.000 2.000 L 20.000 2.000\"   fill=\"#FF0000\"/>\n\n</svg>";
    std::string output;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    EXPECT_EQ(DefaultBatchTransform(Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{}, "p.svg", spaced, output,
                                    diagnostics),
              State::changed);
    // Changed is not enough for this operation; the result must also be shorter.
    EXPECT_LT(output.size(), spaced.size());

    // Optimising the optimised text again saves nothing.
    const std::string once = output;
    diagnostics.clear();
    output.clear();
    EXPECT_EQ(DefaultBatchTransform(Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{}, "p.svg", once, output,
                                    diagnostics),
              State::unchanged);
    // The finding about no saving may be absent. If it is there, it must be information, as an
    // icon that is already small is no problem.
    for (const auto& diagnostic : diagnostics) {
        if (diagnostic.code == "batch.optimize.no-saving") {
            EXPECT_EQ(diagnostic.category, IconExplorerBatchDiagnosticCategory::information);
        }
    }

    diagnostics.clear();
    EXPECT_EQ(DefaultBatchTransform(Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{}, "p.svg", "<svg", output,
                                    diagnostics),
              State::failed);
    // Fatal, so that the first element is not read from an empty list.
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(diagnostics[0].category, IconExplorerBatchDiagnosticCategory::parse_failure);
}

}  // namespace
}  // namespace sw

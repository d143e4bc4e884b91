/*
 * Runs the batch planner over small icons in a scratch folder and pins down what it accepts, how
 * it sorts outcomes and what its plan identifier depends on. Options are validated first, then a
 * selection read from disk is planned item by item, and the identifier is computed from the
 * resulting plan. Trouble with one file marks that item failed or unsupported, while a stale
 * selection, an editor conflict, a cancellation or a throwing transform ends the whole plan
 * without an identifier. A selection remembers the content it was read from, so files have to be
 * written before they are selected, and rewriting one afterwards makes the selection stale.
 */
#include <filesystem>
#include <stdexcept>

#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchPlanText.h"
#include "support/batch_engine_fixture.h"

namespace sw {
namespace {

using testing::BatchScratch;
using testing::kPlainIcon;
using Category = IconExplorerBatchDiagnosticCategory;
using State = IconExplorerBatchItemState;
using Operation = IconExplorerBatchOperation;

// The symbol is what makes this a sprite to the planner; the optimise test expects it to be
// unsupported rather than failed, although it is well-formed.
const char* kSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"a\" viewBox=\"0 0 8 8\"><path d=\"M0 0H8\"/></symbol></svg>";
// Blank lines, runs of spaces and trailing zeros such as 2.000 give the optimiser bytes to save,
// so this icon reliably comes out as changed.
const char* kSpaced = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n\n    <path   "
                      "d=\"M 2.000 2.000 L 20.000 2.000\"   fill=\"#FF0000\"/>\n\n</svg>";

// Checks the option rules alone, with no files and an empty selection. Most rules appear as a pair
// of rows, one just inside the limit and one just outside, so a shifted bound fails by name.
TEST(BatchOptionChecks, RefuseWhatCannotBePlanned)
{
    // The options field can hold the type belonging to another operation, which lets a row pair an
    // operation with the wrong alternative and expect a refusal.
    struct Case {
        const char* name;
        Operation operation;
        IconExplorerBatchOptions options;
        bool valid;
    };
    // All three entries have alpha 0, so although the list has three elements it offers no usable
    // colour and is refused like an empty palette.
    IconExplorerBatchPaletteOptions markers;
    markers.colors = {Colour(0, 0, 0, 0), Colour(1, 0, 1, 0), Colour(1, 2, 0, 0)};
    IconExplorerBatchPaletteOptions palette;
    palette.colors = {Colour(9, 9, 9)};
    IconExplorerBatchPaletteOptions otherRule = palette;
    otherRule.mappingMode = "nearest";
    // Centring and rotating share one options type, and the action number tells them apart. Action
    // 1 is accepted for CenterAndFit and refused for RotateFlip; action 2 is the reverse.
    IconExplorerBatchGeometryOptions fit;
    fit.action = 1;
    fit.margin = 2;
    IconExplorerBatchGeometryOptions rotate;
    rotate.action = 2;
    // A stroke request must change at least one property. This one leaves every property unset,
    // while the next sets only the cap and is already enough.
    IconExplorerBatchStrokeOptions noStroke;
    IconExplorerBatchStrokeOptions capOnly;
    capOnly.lineCap = 1;
    IconExplorerBatchStrokeOptions negative;
    negative.strokeWidth = -1.0f;
    // The source colour must be opaque: alpha 128 is refused, while the default options in the
    // "replace" row pass.
    IconExplorerBatchReplaceColorsOptions translucent;
    translucent.sourceColor = Colour(1, 1, 1, 128);
    IconExplorerBatchCurrentColorOptions oneColour;
    oneColour.colorScope = 1;
    // Copied from the accepted request so that only the colour differs: with scope 1 a valid
    // source colour is required, and a default-constructed one is not valid.
    IconExplorerBatchCurrentColorOptions noColour = oneColour;
    noColour.sourceColor = Colour();
    // Arguments run force, angle, colour, convert. The colour may be nonzero only when convert is
    // set, so 0x123456 is refused with false and accepted with true.
    auto gradient = [](std::int32_t force, std::int32_t angle, std::uint32_t colour, bool convert) {
        IconExplorerBatchAutoGradientOptions options;
        options.force = force;
        options.angle = angle;
        options.currentColor = colour;
        options.convertCurrentColor = convert;
        return options;
    };
    // The kind decides how the two numbers are judged. Kind 1 takes 180 but not 181, kind 2 needs
    // the first below the second (10 and 11 pass, 10 and 10 do not), and kind 4 accepts no nonzero
    // first value.
    auto adjust = [](std::int32_t kind, std::int32_t a, std::int32_t b) {
        return IconExplorerBatchAdjustColorsOptions{kind, a, b};
    };
    const Case cases[] = {
        {"palette of markers", Operation::ApplyPalette, markers, false},
        {"palette", Operation::ApplyPalette, palette, true},
        {"palette other rule", Operation::ApplyPalette, otherRule, false},
        {"resize", Operation::ResizeIcons, IconExplorerBatchResizeOptions{16, 16, true, true}, true},
        {"resize not proportional", Operation::ResizeIcons, IconExplorerBatchResizeOptions{16, 16, false, true}, false},
        {"resize not centred", Operation::ResizeIcons, IconExplorerBatchResizeOptions{16, 16, true, false}, false},
        {"resize zero", Operation::ResizeIcons, IconExplorerBatchResizeOptions{0, 16, true, true}, false},
        {"stroke nothing", Operation::ChangeLineStroke, noStroke, false},
        {"stroke cap", Operation::ChangeLineStroke, capOnly, true},
        {"stroke negative", Operation::ChangeLineStroke, negative, false},
        {"replace translucent", Operation::ReplaceColors, translucent, false},
        {"replace", Operation::ReplaceColors, IconExplorerBatchReplaceColorsOptions{}, true},
        {"levels 10 10", Operation::AdjustColors, adjust(2, 10, 10), false},
        {"levels 10 11", Operation::AdjustColors, adjust(2, 10, 11), true},
        {"hue 180", Operation::AdjustColors, adjust(1, 180, 0), true},
        {"hue 181", Operation::AdjustColors, adjust(1, 181, 0), false},
        {"invert with value", Operation::AdjustColors, adjust(4, 1, 0), false},
        {"unknown adjustment", Operation::AdjustColors, adjust(5, 0, 0), false},
        {"optimize", Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{}, true},
        {"optimize nothing", Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{false, false, false, false, 3}, false},
        {"optimize precision 6", Operation::OptimizeSvgFiles, SvgBatchOptimizeOptions{true, true, true, true, 6}, false},
        {"current colour one", Operation::ConvertToCurrentColor, oneColour, true},
        {"current colour none", Operation::ConvertToCurrentColor, noColour, false},
        {"fit", Operation::CenterAndFit, fit, true},
        {"fit as rotation", Operation::RotateFlip, fit, false},
        {"rotate", Operation::RotateFlip, rotate, true},
        {"rotate as centre", Operation::CenterAndFit, rotate, false},
        {"outline", Operation::OutlineStrokes, IconExplorerBatchOutlineOptions{}, true},
        {"gradient", Operation::ApplyAutoGradient, gradient(15, 90, 0, false), true},
        {"gradient force 0", Operation::ApplyAutoGradient, gradient(0, 90, 0, false), false},
        {"gradient force 51", Operation::ApplyAutoGradient, gradient(51, 90, 0, false), false},
        {"gradient angle 360", Operation::ApplyAutoGradient, gradient(15, 360, 0, false), false},
        {"gradient colour without flag", Operation::ApplyAutoGradient, gradient(15, 90, 0x123456, false), false},
        {"gradient colour with flag", Operation::ApplyAutoGradient, gradient(15, 90, 0x123456, true), true},
        {"style without services", Operation::ApplyStyle, IconExplorerBatchStyleOptions{}, false},
        {"wrong alternative", Operation::ResizeIcons, palette, false},
        {"operation 12", static_cast<Operation>(12), palette, false},
    };
    // Uses EXPECT rather than ASSERT, so one wrong row is reported by its name and the remaining
    // rows still run.
    for (const auto& test : cases) {
        IconExplorerBatchRequest request;
        request.operation = test.operation;
        request.options = test.options;
        EXPECT_EQ(ValidateBatchOptions(request, nullptr), test.valid) << test.name;
    }
}

// Six entries shrink to two: the default-constructed colour and both alpha 0 entries are dropped,
// and the second blue is a duplicate. Red comes out before blue although blue was given first, so
// the result does not keep the input order.
TEST(BatchOptionChecks, PaletteIsNormalised)
{
    const auto colours = NormalizeBatchPalette(
        {Colour(0, 0, 255), Colour(), Colour(255, 0, 0), Colour(0, 0, 255), Colour(1, 0, 1, 0), Colour(0, 0, 0, 0)});
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], Colour(255, 0, 0));
    EXPECT_EQ(colours[1], Colour(0, 0, 255));
}

// Each test gets a fresh fixture with its own engine, and the helpers turn file names in the
// scratch folder into a request ready to plan.
class BatchPlanning : public BatchScratch {
protected:
    // Call this after writing the files. If the selection cannot be read, the failure is recorded
    // and an empty selection is returned, so the optional is not dereferenced while empty and the
    // test carries on to its own checks.
    IconExplorerBatchSelection SelectAll(const std::vector<std::string>& names)
    {
        std::vector<wxString> paths;
        for (const auto& name : names)
            paths.push_back(WxPath(name));
        auto selection = ReadBatchSelection(engine, paths, {}, 3, 4, nullptr);
        EXPECT_TRUE(selection);
        return selection ? *selection : IconExplorerBatchSelection{};
    }

    IconExplorerBatchRequest Optimize(const std::vector<std::string>& names)
    {
        IconExplorerBatchRequest request;
        request.operation = Operation::OptimizeSvgFiles;
        request.options = SvgBatchOptimizeOptions{};
        request.selection = SelectAll(names);
        return request;
    }

    IconExplorerBatchEngine engine;
};

// Four files are chosen so that each lands in a different outcome; the four counters therefore add
// up to the processed count of 4.
TEST_F(BatchPlanning, OptimizePlansEachFileAndCountsItsOutcome)
{
    Write("big.svg", kSpaced);
    Write("sprite.svg", kSprite);
    Write("small.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    Write("broken.svg", "<svg");
    // The names are passed out of order on purpose, so the item checks below also prove that the
    // plan sorts them itself.
    const auto plan = engine.PlanModifyingBatch(Optimize({"sprite.svg", "small.svg", "big.svg", "broken.svg"}));
    ASSERT_EQ(plan.status, IconExplorerBatchStatus::planned);
    // The length is the four characters of the "sw2-" prefix plus 32 more.
    EXPECT_EQ(plan.planId.size(), 36u);
    EXPECT_EQ(plan.planId.rfind("sw2-", 0), 0u);
    ASSERT_EQ(plan.planItems.size(), 4u);
    EXPECT_EQ(plan.selectedCount, 4u);
    EXPECT_EQ(plan.processedCount, 4u);
    EXPECT_EQ(plan.changedCount, 1u);
    EXPECT_EQ(plan.unchangedCount, 1u);
    EXPECT_EQ(plan.unsupportedCount, 1u);
    EXPECT_EQ(plan.failedCount, 1u);

    // Items follow the key order: big, broken, small, sprite.
    const auto& big = plan.planItems[0];
    EXPECT_EQ(big.state, State::changed);
    EXPECT_LT(big.output.size(), std::string(kSpaced).size());
    ASSERT_TRUE(big.byteMetrics);
    EXPECT_EQ(big.byteMetrics->savedBytes, std::string(kSpaced).size() - big.output.size());
    EXPECT_EQ(plan.planItems[1].state, State::failed);
    // A file that failed has no planned size to compare, so its metrics are absent rather than
    // zero.
    EXPECT_FALSE(plan.planItems[1].byteMetrics);
    const auto& small = plan.planItems[2];
    // An unchanged item keeps its metrics but carries no output text. Its planned size equals the
    // original size, so the size must not be taken from the empty output.
    EXPECT_EQ(small.state, State::unchanged);
    ASSERT_TRUE(small.byteMetrics);
    EXPECT_EQ(small.byteMetrics->savedBytes, 0u);
    EXPECT_EQ(small.byteMetrics->originalBytes, small.byteMetrics->plannedBytes);
    EXPECT_TRUE(small.output.empty());
    const auto& sprite = plan.planItems[3];
    EXPECT_EQ(sprite.state, State::unsupported);
    ASSERT_EQ(sprite.diagnostics.size(), 1u);
    EXPECT_EQ(sprite.diagnostics[0].code, "batch.sprite.unsupported");
    EXPECT_EQ(sprite.diagnostics[0].message,
              "SVG sprites require whole-document handling and are not supported by this batch operation.");
    ASSERT_TRUE(plan.byteTotals);
    // The small icon saves 0 bytes and the broken one has no metrics, so the total equals the
    // saving of the big icon alone.
    EXPECT_EQ(plan.byteTotals->savedBytes, big.byteMetrics->savedBytes);

    // Planning the same files again gives the same identifier.
    EXPECT_EQ(engine.PlanModifyingBatch(Optimize({"big.svg", "small.svg", "sprite.svg", "broken.svg"})).planId,
              plan.planId);
}

// Each step provokes a different ending from the same two-file request. The selection inside it is
// read once at the start and never refreshed, which the stale and removed-file steps depend on.
TEST_F(BatchPlanning, JobLevelRefusalsLeaveNoIdentifier)
{
    Write("a.svg", kSpaced);
    Write("b.svg", kSpaced);
    auto request = Optimize({"a.svg", "b.svg"});

    auto invalid = request;
    invalid.options = SvgBatchOptimizeOptions{false, false, false, false, 3};
    auto plan = engine.PlanModifyingBatch(invalid);
    EXPECT_EQ(plan.status, IconExplorerBatchStatus::rejected);
    EXPECT_TRUE(plan.planId.empty());
    ASSERT_EQ(plan.diagnostics.size(), 1u);
    EXPECT_EQ(plan.diagnostics[0].message, "Batch request or options are invalid");

    // Only the second file is open in the editor, yet the whole job is rejected and no item is
    // planned, not even for a.svg.
    auto editor = request;
    editor.hasEditorDocument = true;
    editor.editorDocumentPath = WxPath("b.svg");
    plan = engine.PlanModifyingBatch(editor);
    EXPECT_EQ(plan.status, IconExplorerBatchStatus::rejected);
    EXPECT_EQ(plan.diagnostics.at(0).code, "batch.current_editor_conflict");
    EXPECT_TRUE(plan.planItems.empty());

    // The callback asks to cancel on its first call, so planning stops before any file is
    // processed.
    plan = engine.PlanModifyingBatch(request, [] { return true; });
    EXPECT_EQ(plan.status, IconExplorerBatchStatus::cancelled);
    EXPECT_EQ(plan.processedCount, 0u);
    EXPECT_EQ(plan.diagnostics.at(0).phase, "plan");
    EXPECT_TRUE(plan.planId.empty());

    // One added space is enough to make b.svg differ from the content that was selected. The plan
    // is rejected at that point, but the item already made for a.svg stays in it, hence one item
    // and no identifier.
    Write("b.svg", std::string(kSpaced) + " ");
    plan = engine.PlanModifyingBatch(request);
    EXPECT_EQ(plan.status, IconExplorerBatchStatus::rejected);
    EXPECT_TRUE(plan.planId.empty());
    EXPECT_EQ(plan.diagnostics.at(0).code, "batch.selection.stale");
    EXPECT_EQ(plan.planItems.size(), 1u);

    // A missing file is treated differently from an altered one: it becomes a failed item with its
    // own diagnostic, and the plan as a whole is still planned.
    std::filesystem::remove(Path("b.svg"));
    plan = engine.PlanModifyingBatch(request);
    EXPECT_EQ(plan.status, IconExplorerBatchStatus::planned);
    EXPECT_EQ(plan.failedCount, 1u);
    EXPECT_EQ(plan.planItems.at(1).diagnostics.at(0).code, "batch.input.read_failed");
}

// Replaces the transform with a scripted one to see how the engine handles poor answers: a bare
// failure, an incomplete diagnostic, output that is not SVG, and an exception.
TEST_F(BatchPlanning, TransformResultsAreCheckedAndCompleted)
{
    Write("a.svg", kPlainIcon);
    // Counts transform calls across all four plans. The selection holds one file, so each plan
    // uses up exactly one case, and the plans below must stay in the order of the switch.
    int call = 0;
    IconExplorerBatchHooks hooks;
    hooks.transform = [&call](Operation, const IconExplorerBatchOptions&, const wxString&, std::string_view,
                              std::string& output, std::vector<IconExplorerBatchDiagnostic>& diagnostics) {
        switch (call++) {
        case 0:
            return State::failed;
        case 1:
            // Only the category, code and message are given; path, phase and cause are left empty
            // for the engine to fill in.
            diagnostics.push_back({Category::review_warning, "own.code", "own", {}, {}, {}, {}, {}});
            return State::failed;
        case 2:
            output = "not svg";
            return State::changed;
        default:
            throw std::runtime_error("service broke");
        }
    };
    IconExplorerBatchEngine custom(std::move(hooks));
    IconExplorerBatchRequest request;
    request.operation = Operation::OutlineStrokes;
    request.options = IconExplorerBatchOutlineOptions{};
    request.selection = SelectAll({"a.svg"});

    auto plan = custom.PlanModifyingBatch(request);
    ASSERT_EQ(plan.planItems.at(0).diagnostics.size(), 1u);
    // The hook failed without saying why, so the engine supplies a general diagnostic of its own.
    EXPECT_EQ(plan.planItems[0].diagnostics[0].code, "batch.svg.transform_failed");

    plan = custom.PlanModifyingBatch(request);
    ASSERT_EQ(plan.planItems.at(0).diagnostics.size(), 1u);
    // The hook's own code is kept and no general one is added beside it. The empty fields are
    // completed with the item's path, the phase "transform" and, as the cause, the code itself.
    const auto& own = plan.planItems[0].diagnostics[0];
    EXPECT_EQ(own.code, "own.code");
    EXPECT_EQ(own.path, WxPath("a.svg"));
    EXPECT_EQ(own.phase, "transform");
    EXPECT_EQ(own.cause, "own.code");

    // The hook claims a change, but its text is not SVG, so the item is turned into a failure and
    // the text is discarded.
    plan = custom.PlanModifyingBatch(request);
    EXPECT_EQ(plan.planItems.at(0).state, State::failed);
    EXPECT_TRUE(plan.planItems[0].output.empty());
    EXPECT_EQ(plan.planItems[0].diagnostics.at(0).code, "batch.svg.output_invalid");

    // An exception does not escape to the caller. It rejects the whole plan, and its text becomes
    // the message, with the path showing which file was being worked on.
    plan = custom.PlanModifyingBatch(request);
    EXPECT_EQ(plan.status, IconExplorerBatchStatus::rejected);
    EXPECT_TRUE(plan.planId.empty());
    ASSERT_EQ(plan.diagnostics.size(), 1u);
    EXPECT_EQ(plan.diagnostics[0].message, "service broke");
    EXPECT_EQ(plan.diagnostics[0].phase, "plan");
    EXPECT_EQ(plan.diagnostics[0].cause, "service_failure");
    EXPECT_EQ(plan.diagnostics[0].path, WxPath("a.svg"));
}

// Builds a plan by hand, without engine or disk, and edits one field at a time to see whether the
// identifier moves.
TEST(BatchPlanIdentity, EveryPlannedFactCountsButTheHiddenFlagDoesNot)
{
    IconExplorerBatchPlan plan;
    plan.operation = Operation::CenterAndFit;
    IconExplorerBatchGeometryOptions fit;
    fit.action = 1;
    fit.margin = 0.1;
    plan.options = fit;
    plan.items = {{"/i/a.svg", Fnv128Hex("a"), false}};
    IconExplorerBatchPlanItem item;
    item.path = "/i/a.svg";
    item.fingerprint = Fnv128Hex("a");
    item.state = State::changed;
    item.output = "<svg/>";
    plan.planItems = {item};
    const std::string id = MakeBatchPlanId(plan, nullptr);
    EXPECT_EQ(id.size(), 36u);

    // Edits a copy, so every comparison starts from the same base plan and the edits do not add
    // up.
    auto changed = [&](auto edit) {
        IconExplorerBatchPlan other = plan;
        edit(other);
        return MakeBatchPlanId(other, nullptr);
    };
    // The hidden flag, the stored identifier and the counters are left out of the identifier, so
    // setting them afterwards does not alter it.
    EXPECT_EQ(changed([](auto& p) { p.items[0].hidden = true; }), id);
    EXPECT_EQ(changed([](auto& p) { p.planId = "sw2-x"; }), id);
    EXPECT_EQ(changed([](auto& p) { p.changedCount = 9; }), id);
    EXPECT_NE(changed([](auto& p) { p.planItems[0].output = "<svg />"; }), id);
    // The two margins differ by 1e-10, less than a float can tell apart near 0.1, so this fails if
    // the margin is narrowed or printed with too few digits.
    EXPECT_NE(changed([](auto& p) { std::get<IconExplorerBatchGeometryOptions>(p.options).margin = 0.1000000001; }),
              id);
    EXPECT_NE(changed([](auto& p) { p.planItems[0].path = "/i/A.svg"; }), id);
    EXPECT_NE(changed([](auto& p) { p.explicitContext = "x"; }), id);
    // Both sides carry one extra diagnostic and differ only in whether a clipping report exists,
    // so an all-default report must not read the same as none.
    EXPECT_NE(changed([](auto& p) {
                  IconExplorerBatchDiagnostic d;
                  d.clipping = IconExplorerBatchClippingReport{};
                  p.planItems[0].diagnostics.push_back(d);
              }),
              changed([](auto& p) { p.planItems[0].diagnostics.push_back(IconExplorerBatchDiagnostic{}); }));

    // A message ending in a backslash cannot run into the next field.
    std::string one, two;
    IconExplorerBatchDiagnostic first;
    first.message = "a\\";
    first.path = "b";
    IconExplorerBatchDiagnostic second;
    second.message = "a";
    second.path = "\\b";
    AppendBatchDiagnosticsText(one, {first});
    AppendBatchDiagnosticsText(two, {second});
    EXPECT_NE(one, two);
    // The single backslash is doubled inside the quotes, so it cannot be taken as escaping the
    // closing quote.
    EXPECT_NE(one.find("\"a\\\\\""), std::string::npos);

    IconExplorerBatchDiagnostic clipped;
    clipped.clipping = IconExplorerBatchClippingReport{};
    std::string text;
    AppendBatchDiagnosticsText(text, {clipped});
    EXPECT_NE(text.find(":1:0:0:0:0:0:0:0:0:0:0:0:0:"), std::string::npos) << text;
    // Padded with zeros to sixteen digits, so the length does not depend on the value.
    EXPECT_EQ(FormatHex64(0xab), "00000000000000ab");
}

// The option text must be the same for equal options, since a different text would give the same
// job another identifier. The expected strings are spelled out in full to catch any change of
// field order or number format.
TEST(BatchPlanIdentity, OptionTextsAreCanonical)
{
    IconExplorerBatchStrokeOptions stroke;
    stroke.lineJoin = 2;
    // Unset stroke properties keep their place as empty fields, so the join stays in the third
    // position and cannot be mistaken for a width or cap of 2.
    EXPECT_EQ(BatchOptionsText(stroke, nullptr), "stroke|||2|");
    IconExplorerBatchReplaceColorsOptions replace;
    replace.sourceIsCurrentColor = true;
    replace.replacementColor = Colour(1, 2, 3);
    replace.target = IconExplorerBatchColorTarget::Stroke;
    // The source is written as a word instead of a number when it is currentColor. The replacement
    // is one packed number: 4278387201 is 0xFF030201, with alpha in the highest byte, then blue 3,
    // green 2 and red 1.
    EXPECT_EQ(BatchOptionsText(replace, nullptr), "replace_colors|currentColor|4278387201|2");
    // Nine significant digits are enough to restore any float exactly, which is why 0.1f appears
    // as 0.100000001. The text is produced even though validation refuses a resize that is not
    // centred.
    EXPECT_EQ(BatchOptionsText(IconExplorerBatchResizeOptions{0.1f, 32, true, false}, nullptr),
              "resize|0.100000001|32|1|0");
    EXPECT_EQ(BatchOptionsText(IconExplorerBatchOutlineOptions{}, nullptr), "outline_strokes");
    IconExplorerBatchCurrentColorOptions convert;
    EXPECT_EQ(BatchOptionsText(convert, nullptr), "current_color|0|0");
}

}  // namespace
}  // namespace sw

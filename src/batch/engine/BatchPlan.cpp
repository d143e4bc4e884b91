/*
 * Turns a selection of SVG files into a plan held in memory, writing nothing to disk.
 * PlanModifyingBatch first checks the options, the style library and the open editor document, and
 * any of these can end the whole plan. It then takes the files in path order: read, compare with
 * the selection's fingerprint, transform, validate, count. A file that can't be read or
 * transformed becomes a failed count and planning goes on, while a changed fingerprint or a cancel
 * ends it. A plan id is made only once the loop and the closing style checks are through.
 */
#include "batch/engine/BatchPlan.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "batch/engine/BatchPlanText.h"
#include "svg/document/BatchInputChecks.h"

namespace sw {

namespace {

using Category = IconExplorerBatchDiagnosticCategory;
using State = IconExplorerBatchItemState;
using Operation = IconExplorerBatchOperation;

// The unsigned cast covers both ends of the range with one comparison: a negative value would wrap
// to a huge number and fail as well.
bool ValidTarget(IconExplorerBatchColorTarget target) { return static_cast<std::uint32_t>(target) <= 2u; }
bool OpaqueColour(const Colour& colour) { return colour.IsOk() && colour.Alpha() == 255; }

// Expects the variant to hold the alternative that belongs to the operation already, since
// std::get throws otherwise; ValidateBatchOptions compares the index before calling. Only Apply
// Style looks at the snapshot, and it fails without one.
bool ValidOptions(Operation operation, const IconExplorerBatchOptions& options, const BatchStyleSnapshot* styles)
{
    switch (operation) {
    case Operation::ApplyPalette: {
        const auto& palette = std::get<IconExplorerBatchPaletteOptions>(options);
        // Judged after normalizing, so a palette made up only of invalid or dropped colours counts
        // as empty and is refused.
        return palette.mappingMode == "current_editor_default" && !NormalizeBatchPalette(palette.colors).empty();
    }
    case Operation::ResizeIcons: {
        const auto& resize = std::get<IconExplorerBatchResizeOptions>(options);
        // Infinity would pass the greater-than-zero tests, hence the isfinite calls.
        return std::isfinite(resize.width) && std::isfinite(resize.height) && resize.width > 0 && resize.height > 0 &&
               resize.preserveAspectRatio && resize.centered;
    }
    case Operation::ChangeLineStroke: {
        const auto& stroke = std::get<IconExplorerBatchStrokeOptions>(options);
        // With a width given, the width alone decides, and 0 is allowed. Without one, at least a
        // cap, a join or a colour must be set, or the operation would have nothing to change.
        if (stroke.strokeWidth)
            return std::isfinite(*stroke.strokeWidth) && *stroke.strokeWidth >= 0;
        return stroke.lineCap || stroke.lineJoin || stroke.color;
    }
    case Operation::ReplaceColors: {
        const auto& replace = std::get<IconExplorerBatchReplaceColorsOptions>(options);
        return OpaqueColour(replace.sourceColor) && OpaqueColour(replace.replacementColor) &&
               ValidTarget(replace.target);
    }
    case Operation::AdjustColors: {
        const auto& adjust = std::get<IconExplorerBatchAdjustColorsOptions>(options);
        auto within = [](std::int32_t value, std::int32_t low, std::int32_t high) {
            return value >= low && value <= high;
        };
        // Both values share one pair of fields whose ranges depend on the adjustment, so 150 as
        // value1 passes under 1 but fails under 0.
        switch (adjust.adjustment) {
        case 0:
            return within(adjust.value1, -100, 100) && within(adjust.value2, -100, 100);
        case 1:
            return within(adjust.value1, -180, 180) && within(adjust.value2, -100, 100);
        case 2:
            // The two values must form a rising range within 0 to 255: 0 and 255 pass, 128 and 128
            // fail.
            return adjust.value1 >= 0 && adjust.value1 < adjust.value2 && adjust.value2 <= 255;
        case 3:
        case 4:
            return adjust.value1 == 0 && adjust.value2 == 0;
        default:
            return false;
        }
    }
    case Operation::OptimizeSvgFiles: {
        const auto& optimize = std::get<SvgBatchOptimizeOptions>(options);
        // At least one of the four switches must be on; a precision alone asks for nothing.
        return optimize.decimalPrecision <= 5 &&
               (optimize.compactFormatting || optimize.shortenHexColors || optimize.compactPathNumbers ||
                optimize.roundPathCoordinates);
    }
    case Operation::ConvertToCurrentColor: {
        const auto& convert = std::get<IconExplorerBatchCurrentColorOptions>(options);
        // The source colour matters only for scope 1; under scope 0 it may hold anything, even an
        // invalid colour.
        return (convert.colorScope == 0 || (convert.colorScope == 1 && OpaqueColour(convert.sourceColor))) &&
               ValidTarget(convert.target);
    }
    case Operation::CenterAndFit: {
        const auto& geometry = std::get<IconExplorerBatchGeometryOptions>(options);
        // Center and Fit shares its options type with Rotate and Flip. Actions 0 and 1 belong here
        // and those from 2 up belong there, so neither operation accepts the other's action.
        return geometry.IsValid() && (geometry.action == 0 || geometry.action == 1);
    }
    case Operation::RotateFlip: {
        const auto& geometry = std::get<IconExplorerBatchGeometryOptions>(options);
        return geometry.IsValid() && geometry.action >= 2;
    }
    case Operation::OutlineStrokes:
        return true;
    case Operation::ApplyAutoGradient: {
        const auto& gradient = std::get<IconExplorerBatchAutoGradientOptions>(options);
        // The colour must fit in 24 bits, and any value but 0 needs convertCurrentColor: 0xFF0000
        // with the switch off is refused.
        return gradient.target >= 0 && gradient.target <= 2 && gradient.type >= 0 && gradient.type <= 1 &&
               gradient.angle >= 0 && gradient.angle <= 359 && gradient.force >= 1 && gradient.force <= 50 &&
               gradient.currentColor <= 0xFFFFFFu && (gradient.currentColor == 0 || gradient.convertCurrentColor);
    }
    case Operation::ApplyStyle:
        return styles && styles->IsValid(std::get<IconExplorerBatchStyleOptions>(options));
    }
    // Reached only by an operation value that matches no case above.
    return false;
}

// Fills only blank fields, so whatever a transform or the style snapshot reported itself stays as
// it was.
void CompleteItemDiagnostics(IconExplorerBatchPlanItem& item)
{
    for (auto& diagnostic : item.diagnostics) {
        if (diagnostic.path.empty())
            diagnostic.path = item.path;
        if (diagnostic.phase.empty())
            diagnostic.phase = "transform";
        if (diagnostic.cause.empty())
            diagnostic.cause = diagnostic.code;
    }
}

// The byte counts are unsigned, so planned must not exceed original or the saving would wrap. The
// caller sees to that by turning an optimized output that isn't smaller into an unchanged item. A
// file going from 1000 to 800 bytes adds 200 saved; an unchanged one adds 0.
void AddMetrics(IconExplorerBatchPlan& plan, IconExplorerBatchPlanItem& item, std::uint64_t original,
                std::uint64_t planned)
{
    item.byteMetrics = IconExplorerBatchByteMetrics{original, planned, original - planned};
    // The totals come into being with the first measured file, so a plan that measured none leaves
    // them unset.
    if (!plan.byteTotals)
        plan.byteTotals = IconExplorerBatchByteMetrics{};
    plan.byteTotals->originalBytes += item.byteMetrics->originalBytes;
    plan.byteTotals->plannedBytes += item.byteMetrics->plannedBytes;
    plan.byteTotals->savedBytes += item.byteMetrics->savedBytes;
}

}  // namespace

// Red lands in the lowest byte and alpha in the highest: (1, 2, 3, 255) becomes 0xFF030201. Each
// channel is widened before its shift, because an alpha of 128 or more shifted by 24 would
// overflow a signed int.
std::uint32_t PackBatchColour(const Colour& colour)
{
    return std::uint32_t(colour.Red()) | std::uint32_t(colour.Green()) << 8 | std::uint32_t(colour.Blue()) << 16 |
           std::uint32_t(colour.Alpha()) << 24;
}

// Gives palettes with the same colours one form, whatever their order or repeats. Red, blue, red,
// all opaque, pack to 0xFF0000FF, 0xFFFF0000, 0xFF0000FF and come out as red, blue.
std::vector<Colour> NormalizeBatchPalette(const std::vector<Colour>& colours)
{
    std::vector<Colour> kept;
    for (const Colour& colour : colours) {
        if (!colour.IsOk())
            continue;
        // Only these three exact values are dropped; another colour with alpha 0, such as (5, 5,
        // 5, 0), stays in the palette.
        if (colour == Colour(0, 0, 0, 0) || colour == Colour(1, 0, 1, 0) || colour == Colour(1, 2, 0, 0))
            continue;
        kept.push_back(colour);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Colour& a, const Colour& b) { return PackBatchColour(a) < PackBatchColour(b); });
    // std::unique removes only neighbours, so it relies on the sort just before it.
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const Colour& a, const Colour& b) { return PackBatchColour(a) == PackBatchColour(b); }),
               kept.end());
    return kept;
}

bool ValidateBatchOptions(const IconExplorerBatchRequest& request, const BatchStyleSnapshot* styles)
{
    // A negative index means the operation has no options type, and the request is refused before
    // any std::get could throw.
    const int required = RequiredOptionsIndex(request.operation);
    if (required < 0 || static_cast<int>(request.options.index()) != required)
        return false;
    return ValidOptions(request.operation, request.options, styles);
}

// A null style means the operation isn't Apply Style, and the check passes. Otherwise true also
// proves the snapshot non-null, which the planning loop relies on when it calls the snapshot
// directly. On failure exactly one diagnostic is appended.
bool CheckPlanStyleLibrary(const IconExplorerBatchStyleOptions* style, const BatchStyleSnapshot* styles,
                           const std::vector<IconExplorerBatchSelectionItem>& items,
                           std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    if (!style)
        return true;
    if (!styles) {
        diagnostics.push_back(
            MakeBatchDiagnostic(Category::stale_plan, "batch.style.invalid_options", style->libraryPath,
                                TextNote(SW_TEXT("The saved style snapshot is missing. Preview again."))));
        return false;
    }
    std::string code, message;
    if (!styles->Verify(*style, code, message)) {
        diagnostics.push_back(MakeBatchDiagnostic(Category::stale_plan, code, style->libraryPath, message));
        return false;
    }
    // A selected file that is the style library itself would be both the source of the style and a
    // target of it, so the first match refuses the plan.
    for (const auto& item : items) {
        if (styles->IsLibraryPath(*style, item.path)) {
            diagnostics.push_back(MakeBatchDiagnostic(
                Category::invalid_selection, "batch.style.library_alias", item.path,
                TextNote(
                    SW_TEXT("A selected SVG aliases the saved style library. Exclude it before applying the style."))));
            return false;
        }
    }
    return true;
}

std::uint64_t CountHiddenSelected(const std::vector<IconExplorerBatchSelectionItem>& items)
{
    return static_cast<std::uint64_t>(
        std::count_if(items.begin(), items.end(), [](const auto& item) { return item.hidden; }));
}

IconExplorerBatchPlan IconExplorerBatchEngine::PlanModifyingBatch(const IconExplorerBatchRequest& request,
                                                                  const std::function<bool()>& isCancelled) const
{
    IconExplorerBatchPlan plan;
    plan.selectedCount = request.selection.items.size();
    plan.operation = request.operation;
    plan.items = request.selection.items;
    // Makes the order of the plan independent of the order of selection; items with equal keys
    // keep the order they came in.
    std::stable_sort(plan.items.begin(), plan.items.end(), [](const auto& a, const auto& b) {
        return BatchPathKey(a.path) < BatchPathKey(b.path);
    });
    plan.explorerGeneration = request.selection.explorerGeneration;
    plan.explorerRevision = request.selection.explorerRevision;
    plan.explicitContext = request.selection.explicitContext;
    plan.options = request.options;
    // Changes the plan's own copy, which is what the transform receives; the request keeps its
    // palette as given.
    if (auto* palette = std::get_if<IconExplorerBatchPaletteOptions>(&plan.options))
        palette->colors = NormalizeBatchPalette(palette->colors);

    const BatchStyleSnapshot* styles = m_styles.get();
    // Names the file being worked on for the exception handlers, so it lives outside the try
    // block. It points into plan.items, which must therefore not be resized or reordered during
    // the loop.
    const wxString* current = nullptr;
    try {
        // Must come before the std::get below, which would throw for options of another type.
        if (plan.items.empty() || !ValidateBatchOptions(request, styles)) {
            plan.diagnostics.push_back(MakeBatchDiagnostic(Category::invalid_selection, "batch.request.invalid",
                                                           wxString(),
                                                           TextNote(SW_TEXT("Batch request or options are invalid"))));
            return plan;
        }
        const bool applyStyle = request.operation == Operation::ApplyStyle;
        const IconExplorerBatchStyleOptions* style =
            applyStyle ? &std::get<IconExplorerBatchStyleOptions>(plan.options) : nullptr;
        // Apply Style works through the snapshot instead of this callback, so an empty callback
        // stops only the other operations.
        if (!applyStyle && !m_hooks.transform) {
            plan.diagnostics.push_back(
                MakeBatchDiagnostic(Category::invalid_selection, "batch.transform.unavailable", wxString(),
                                    TextNote(SW_TEXT("No SVG transformation service is available"))));
            return plan;
        }
        if (!CheckPlanStyleLibrary(style, styles, plan.items, plan.diagnostics))
            return plan;
        if (request.hasEditorDocument) {
            // One match refuses the whole batch, before any file has been read.
            for (const auto& item : plan.items) {
                if (IsSameBatchFile(item.path, request.editorDocumentPath)) {
                    plan.diagnostics.push_back(MakeBatchDiagnostic(
                        Category::current_editor_conflict, "batch.current_editor_conflict", item.path,
                        TextNote(SW_TEXT(
                            "The current Editor document is part of this modifying batch; close it or remove it from "
                            "the selection"))));
                    return plan;
                }
            }
        }

        const bool optimize = request.operation == Operation::OptimizeSvgFiles;
        for (const auto& selected : plan.items) {
            current = &selected.path;
            // Asked once before each file, so a cancel during a transform takes effect at the next
            // file. The items planned so far stay in the plan.
            if (isCancelled && isCancelled()) {
                plan.status = IconExplorerBatchStatus::cancelled;
                auto diagnostic = MakeBatchDiagnostic(Category::cancelled, "batch.cancelled", selected.path,
                                                      TextNote(SW_TEXT("Batch planning was cancelled")));
                diagnostic.phase = "plan";
                plan.diagnostics.push_back(std::move(diagnostic));
                return plan;
            }
            IconExplorerBatchPlanItem item;
            item.path = selected.path;
            item.fingerprint = selected.fingerprint;
            // Counted before the read, so that in a finished loop this equals the sum of the
            // changed, unchanged, unsupported and failed counts.
            ++plan.processedCount;

            std::string bytes;
            std::error_code error;
            if (!m_hooks.readFile(selected.path, bytes, error)) {
                item.diagnostics.push_back(
                    MakeBatchDiagnosticFromError(Category::missing_input, "batch.input.read_failed", selected.path,
                                                 error, TextNote(SW_TEXT("Unable to read batch input"))));
                ++plan.failedCount;
                plan.planItems.push_back(std::move(item));
                continue;
            }
            // Unlike a failed read, this rejects the whole plan: the selection no longer describes
            // what is on disk. The stale file is already in processedCount but gets no plan item.
            if (Fnv128Hex(bytes) != selected.fingerprint) {
                plan.status = IconExplorerBatchStatus::rejected;
                plan.diagnostics.push_back(MakeBatchDiagnostic(
                    Category::stale_selection, "batch.selection.stale", selected.path,
                    TextNote(SW_TEXT("Selected SVG content changed after the selection snapshot"))));
                return plan;
            }
            // Tested ahead of both branches below, so neither the snapshot nor the transform gets
            // to see a sprite.
            if (swsvg::IsSvgSpriteSource(bytes)) {
                item.state = State::unsupported;
                item.diagnostics.push_back(
                    MakeBatchDiagnostic(Category::unsupported_svg, "batch.sprite.unsupported", selected.path,
                                        TextNote(SW_TEXT("SVG sprites require whole-document handling and are not "
                                                         "supported by this batch operation."))));
            } else if (applyStyle) {
                item.state = styles->ResolveTargets(*style, selected.path, bytes, item.output, item.diagnostics);
            } else {
                item.state = m_hooks.transform(request.operation, plan.options, selected.path, bytes, item.output,
                                               item.diagnostics);
            }
            CompleteItemDiagnostics(item);
            // An optimized file must get smaller to count as changed; 900 bytes that come out as
            // 900 are left alone. This has to precede the switch, which does the counting, and
            // AddMetrics, which subtracts.
            if (optimize && item.state == State::changed && item.output.size() >= bytes.size()) {
                item.state = State::unchanged;
                item.output.clear();
            }
            // Past this switch only a changed item still holds output, and each item has raised
            // exactly one of the four counts.
            switch (item.state) {
            case State::changed:
                if (ValidateBatchOutput(request.operation, item.output)) {
                    ++plan.changedCount;
                } else {
                    item.state = State::failed;
                    item.output.clear();
                    item.diagnostics.push_back(
                        MakeBatchDiagnostic(Category::validation_failure, "batch.svg.output_invalid", selected.path,
                                            TextNote(SW_TEXT("Transformed SVG did not pass validation"))));
                    ++plan.failedCount;
                }
                break;
            case State::unchanged:
                item.output.clear();
                ++plan.unchangedCount;
                break;
            case State::unsupported:
                item.output.clear();
                ++plan.unsupportedCount;
                break;
            // Takes in any state not handled above as failed, and makes sure the item carries at
            // least one diagnostic to explain it.
            default:
                item.state = State::failed;
                item.output.clear();
                if (item.diagnostics.empty())
                    item.diagnostics.push_back(MakeBatchDiagnostic(Category::parse_failure,
                                                                   "batch.svg.transform_failed", selected.path,
                                                                   TextNote(SW_TEXT("SVG transformation failed"))));
                ++plan.failedCount;
                break;
            }
            // Waits until after the switch, since validation may have turned a changed item into a
            // failed one, and failed or unsupported items add no metrics.
            if (optimize && item.state == State::changed)
                AddMetrics(plan, item, bytes.size(), item.output.size());
            else if (optimize && item.state == State::unchanged)
                AddMetrics(plan, item, bytes.size(), bytes.size());
            plan.planItems.push_back(std::move(item));
        }
        current = nullptr;

        // Apply Style is all or nothing: a single unsupported or failed item withholds the plan
        // id, and its diagnostics are copied to the plan. Other operations can still end as
        // planned with such items in the list.
        if (applyStyle) {
            bool refused = false;
            for (const auto& item : plan.planItems) {
                if (item.state == State::unsupported || item.state == State::failed) {
                    refused = true;
                    plan.diagnostics.insert(plan.diagnostics.end(), item.diagnostics.begin(), item.diagnostics.end());
                }
            }
            // The library is checked a second time because it may have changed while the files
            // were being read and styled.
            if (refused || !CheckPlanStyleLibrary(style, styles, plan.items, plan.diagnostics))
                return plan;
        }
        plan.status = IconExplorerBatchStatus::planned;
        // Made last, when the items, counts and options are final. Should this call throw, the
        // handlers below take back the planned status set just before.
        plan.planId = MakeBatchPlanId(plan, styles);
    } catch (const std::exception& failure) {
        // Without a current file the failure came from outside the per-file loop, and the path
        // stays empty. Items and counts gathered so far remain, but with the id cleared.
        auto diagnostic = MakeBatchDiagnostic(Category::validation_failure, "batch.service.failed",
                                              current ? *current : wxString(), failure.what());
        diagnostic.phase = "plan";
        diagnostic.cause = "service_failure";
        plan.diagnostics.push_back(std::move(diagnostic));
        plan.status = IconExplorerBatchStatus::rejected;
        plan.planId.clear();
    } catch (...) {
        // Catches what doesn't derive from std::exception and so has no message of its own to pass
        // on.
        auto diagnostic =
            MakeBatchDiagnostic(Category::validation_failure, "batch.service.failed", current ? *current : wxString(),
                                TextNote(SW_TEXT("Unexpected batch planning service failure")));
        diagnostic.phase = "plan";
        diagnostic.cause = "service_failure";
        plan.diagnostics.push_back(std::move(diagnostic));
        plan.status = IconExplorerBatchStatus::rejected;
        plan.planId.clear();
    }
    return plan;
}

}  // namespace sw

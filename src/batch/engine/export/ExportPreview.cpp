// The badge-overlay preview: one planned pair composed again and drawn, only
// while it still gives the approved bytes.
#include <exception>
#include <utility>

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "common/text/Sha256.h"

namespace sw {

namespace {

// Captures the file afresh and accepts it only if existence, identity, write time, size and hash
// all equal the planned snapshot, so a file rewritten with the same bytes but a new write time is
// refused too. `bytes` may be null when only the comparison matters; `message` is set on failure
// alone.
bool ReadPreviewInput(const std::filesystem::path& path, const IconExplorerExportFileSnapshot& planned,
                      TextNote& message, std::string* bytes)
{
    IconExplorerExportFileSnapshot now;
    std::string reason;
    if (CaptureFileSnapshot(path, now, bytes, reason, false, 0) && now == planned)
        return true;
    message = TextNote(SW_TEXT("Preview input changed: {path}. Plan the batch again. {reason}"))
                  .Value("path", ToGenericUtf8(path))
                  .Value("reason", reason);
    return false;
}

}  // namespace

// Works through the plan's id, the base/overlay pair, both files on disk, the composed bytes and
// the two renders in that order, and the first failure ends it. On true, `basePreview` holds the
// base alone and `composedPreview` the base with its overlay, both as PNG at size 96.
bool IconExplorerBatchExport::ValidatePreview(const IconExplorerExportPlan& plan, std::size_t outputIndex,
                                              std::string& basePreview, std::string& composedPreview,
                                              std::string& message, TextNote* note) const
{
    basePreview.clear();
    composedPreview.clear();
    message.clear();
    if (note)
        *note = TextNote();
    // Each refusal leaves through here, so false means both previews are empty, even when the base
    // had already rendered and only the composed render failed. The English text is taken before
    // `text` is moved into `note`.
    auto fail = [&](TextNote text) {
        basePreview.clear();
        composedPreview.clear();
        message = EnglishNote(text);
        if (note)
            *note = std::move(text);
        return false;
    };
    try {
        // The id is computed again from the plan's present content and the style service, so a
        // plan altered since it got its id is refused. The index test must come before `outputs`
        // is indexed below.
        if (plan.outcome != IconExplorerExportOutcome::planned || plan.id.empty() ||
            ComputePlanFingerprint(plan, StyleService()) != plan.id || outputIndex >= plan.outputs.size())
            return fail(TextNote(SW_TEXT("The preview plan is stale or invalid. Plan the batch again.")));
        const IconExplorerExportOutput& output = plan.outputs[outputIndex];
        if (output.format != IconExplorerExportFormat::SvgOverlay || !output.overlayIndex ||
            output.inputIndex >= plan.inputs.size() || *output.overlayIndex >= plan.overlays.size())
            return fail(TextNote(SW_TEXT("The preview does not identify a valid base/overlay pair.")));
        const IconExplorerExportInput& base = plan.inputs[output.inputIndex];
        const IconExplorerExportOverlay& overlay = plan.overlays[*output.overlayIndex];
        std::string baseBytes;
        std::string overlayBytes;
        TextNote changed;
        // The overlay is read only once the base has matched, so `changed` describes the first
        // file that failed.
        if (!ReadPreviewInput(base.path, base.snapshot, changed, &baseBytes) ||
            !ReadPreviewInput(overlay.path, overlay.snapshot, changed, &overlayBytes))
            return fail(changed);
        std::string composed;
        std::string text;
        TextNote composeFailure;
        std::vector<IconExplorerExportDiagnostic> diagnostics;
        if (!ComposePair(base.path, baseBytes, overlay.path, overlayBytes, composed, text, diagnostics, nullptr,
                         &composeFailure))
            return fail(composeFailure);
        // Identical bytes are not enough: the findings must also be the ones the plan recorded for
        // this output.
        if (!SameDiagnostics(diagnostics, output.diagnostics))
            return fail(TextNote(SW_TEXT("Preview diagnostics differ from the approved plan. Plan the batch again.")));
        if (composed.size() != output.byteSize || Sha256Hex(composed) != output.sha256)
            return fail(TextNote(SW_TEXT("Preview output differs from the approved plan. Plan the batch again.")));
        // A render failure's text is the engine's own marked text or the
        // render service's, looked up whole.
        const std::uint32_t colour = plan.options.currentColor;
        if (!RenderOrTransform(base, baseBytes, IconExplorerExportFormat::Png, {96}, colour, basePreview, text))
            return fail(TextNote(text));
        // The copy lends the composed bytes the base's path and other fields for the render; the
        // bytes passed beside it are what differ from the first call.
        IconExplorerExportInput composedInput = base;
        if (!RenderOrTransform(composedInput, composed, IconExplorerExportFormat::Png, {96}, colour, composedPreview,
                               text))
            return fail(TextNote(text));
        // Both files are compared once more, without keeping their bytes, so a change made while
        // composing or rendering still discards the previews.
        if (!ReadPreviewInput(base.path, base.snapshot, changed, nullptr) ||
            !ReadPreviewInput(overlay.path, overlay.snapshot, changed, nullptr))
            return fail(changed);
        return true;
    } catch (const std::exception& error) {
        return fail(TextNote("{error}").Value("error", error.what()));
    } catch (...) {
        return fail(TextNote(SW_TEXT("Unexpected pair preview failure.")));
    }
}

}  // namespace sw

// The badge-overlay preview: one planned pair composed again and drawn, only
// while it still gives the approved bytes.
#include <exception>

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "common/text/Sha256.h"

namespace sw {

namespace {

bool ReadPreviewInput(const std::filesystem::path& path, const IconExplorerExportFileSnapshot& planned,
                      std::string& message, std::string* bytes)
{
    IconExplorerExportFileSnapshot now;
    std::string reason;
    if (CaptureFileSnapshot(path, now, bytes, reason, false, 0) && now == planned)
        return true;
    message = "Preview input changed: " + ToGenericUtf8(path) + ". Plan the batch again. " + reason;
    return false;
}

}  // namespace

bool IconExplorerBatchExport::ValidatePreview(const IconExplorerExportPlan& plan, std::size_t outputIndex,
                                              std::string& basePreview, std::string& composedPreview,
                                              std::string& message) const
{
    basePreview.clear();
    composedPreview.clear();
    message.clear();
    auto fail = [&](std::string text) {
        basePreview.clear();
        composedPreview.clear();
        message = std::move(text);
        return false;
    };
    try {
        if (plan.outcome != IconExplorerExportOutcome::planned || plan.id.empty() ||
            ComputePlanFingerprint(plan, StyleService()) != plan.id || outputIndex >= plan.outputs.size())
            return fail("The preview plan is stale or invalid. Plan the batch again.");
        const IconExplorerExportOutput& output = plan.outputs[outputIndex];
        if (output.format != IconExplorerExportFormat::SvgOverlay || !output.overlayIndex ||
            output.inputIndex >= plan.inputs.size() || *output.overlayIndex >= plan.overlays.size())
            return fail("The preview does not identify a valid base/overlay pair.");
        const IconExplorerExportInput& base = plan.inputs[output.inputIndex];
        const IconExplorerExportOverlay& overlay = plan.overlays[*output.overlayIndex];
        std::string baseBytes;
        std::string overlayBytes;
        std::string text;
        if (!ReadPreviewInput(base.path, base.snapshot, text, &baseBytes) ||
            !ReadPreviewInput(overlay.path, overlay.snapshot, text, &overlayBytes))
            return fail(text);
        std::string composed;
        std::vector<IconExplorerExportDiagnostic> diagnostics;
        if (!ComposePair(base.path, baseBytes, overlay.path, overlayBytes, composed, text, diagnostics))
            return fail(text);
        if (!SameDiagnostics(diagnostics, output.diagnostics))
            return fail("Preview diagnostics differ from the approved plan. Plan the batch again.");
        if (composed.size() != output.byteSize || Sha256Hex(composed) != output.sha256)
            return fail("Preview output differs from the approved plan. Plan the batch again.");
        const std::uint32_t colour = plan.options.currentColor;
        if (!RenderOrTransform(base, baseBytes, IconExplorerExportFormat::Png, {96}, colour, basePreview, text))
            return fail(text);
        IconExplorerExportInput composedInput = base;
        if (!RenderOrTransform(composedInput, composed, IconExplorerExportFormat::Png, {96}, colour, composedPreview,
                               text))
            return fail(text);
        if (!ReadPreviewInput(base.path, base.snapshot, text, nullptr) ||
            !ReadPreviewInput(overlay.path, overlay.snapshot, text, nullptr))
            return fail(text);
        return true;
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail("Unexpected pair preview failure.");
    }
}

}  // namespace sw

#include "cli/commit/CopyHooks.h"

#include <wx/colour.h>

#include "batch/transform/IconColorTransform.h"
#include "cli/review/InputReview.h"
#include "common/raster/ExportGate.h"
#include "svg/optimize/BatchOptimizer.h"

namespace swcli {

namespace {

using Format = sw::IconExplorerExportFormat;
using State = sw::IconExplorerBatchItemState;

sw::IconExplorerExportDiagnostic TransformFinding(const std::string& code, const std::string& message,
                                                  const std::filesystem::path& source, const std::string& cause,
                                                  const std::string& severity)
{
    sw::IconExplorerExportDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.message = message;
    diagnostic.path = source;
    diagnostic.phase = "transform";
    diagnostic.cause = cause;
    diagnostic.severity = severity;
    return diagnostic;
}

// Statuses 0 and 1 succeed; 2 stays unsupported; anything else failed.
bool MapStatus(int status, sw::IconExplorerExportTransformDetails& details)
{
    if (status == 0 || status == 1) {
        details.state = static_cast<State>(status);
        return true;
    }
    details.state = status == 2 ? State::unsupported : State::failed;
    return false;
}

bool Optimize(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
              std::string& output, std::string& message, sw::IconExplorerExportTransformDetails& details)
{
    swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(frozen, context.line.optimize);
    const bool ok = MapStatus(static_cast<int>(result.status), details);
    for (const swsvg::OptimizeDiagnostic& finding : result.diagnostics)
        details.diagnostics.push_back(
            TransformFinding(finding.code, finding.message, source, finding.code, ok ? "info" : "error"));
    if (!ok) {
        message = result.diagnostics.empty() ? std::string("The SVG cannot be safely optimized.")
                                             : result.diagnostics.front().message;
        return false;
    }
    if (result.roundedCoordinates)
        details.diagnostics.push_back(TransformFinding(
            "cli.optimize.rounded_coordinates",
            "Coordinates were rounded as requested; inspect the copy because its appearance may change.", source,
            "explicit_rounding", "warning"));
    output = result.status == swsvg::SvgBatchOptimizeStatus::Optimized ? std::move(result.text) : frozen;
    return true;
}

}  // namespace

bool RenderCopies(const CopyHookContext& context, const std::filesystem::path& /*source*/, const std::string& frozen,
                  sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                  std::uint32_t currentColor, std::string& output, std::string& message)
{
    SourceCheckResult checked;
    if (!CheckSource(frozen, {}, false, context.cancelRequested, checked)) {
        if (context.cancelRequested && context.cancelRequested())
            context.cancelled.store(true);
        message = "The frozen source failed bounded SVG validation.";
        return false;
    }
    if (format == Format::SvgHot || format == Format::SvgDisabled || format == Format::SvgDark) {
        Diagnostic preflight;
        if (!GeometrySourcePreflight(checked.utf8, preflight, context.line.command)) {
            message = preflight.message;
            return false;
        }
        const int version = format == Format::SvgHot ? 0 : format == Format::SvgDisabled ? 1 : 2;
        bool changed = false;
        return sw::TransformSvgIconColors(frozen, version, 0, 0, output, changed, message, nullptr, {});
    }
    if (format != Format::Png && format != Format::Ico) {
        message = "Unsupported CLI raster format.";
        return false;
    }
    std::string accepted;
    std::string refusal;
    if (!sw::CheckBatchExportSvgSafety(checked.utf8, accepted, refusal)) {
        message = refusal;
        return false;
    }
    if (!RenderBudget(accepted, message))
        return false;
    const wxColour colour(static_cast<unsigned char>(currentColor >> 24), static_cast<unsigned char>(currentColor >> 16),
                          static_cast<unsigned char>(currentColor >> 8), static_cast<unsigned char>(currentColor));
    return sw::EncodeBatchRaster(checked.utf8, colour, format == Format::Png ? "png" : "ico", sizes, output, message);
}

bool TransformCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                     sw::IconExplorerExportFormat format, std::string& output, std::string& message,
                     sw::IconExplorerExportTransformDetails& details)
{
    if (format == Format::SvgOptimized)
        return Optimize(context, source, frozen, output, message, details);
    if (format != Format::SvgFileTransform) {
        message = "Unsupported CLI transformation.";
        return false;
    }
    if (context.cancelRequested && context.cancelRequested()) {
        context.cancelled.store(true);
        message = "The SVG transformation was cancelled.";
        return false;
    }
    // No whole-file transformation is served by this build: the operations
    // that would ask for one are refused before they reach the engine.
    details.state = State::failed;
    message = "The SVG cannot be transformed safely.";
    return false;
}

}  // namespace swcli

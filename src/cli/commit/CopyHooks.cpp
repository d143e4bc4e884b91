/*
 * Turns the frozen bytes of one input into a picture, a recoloured icon version or a rewritten
 * SVG. A picture of bytes equal to a reviewed input is encoded from the text accepted there; other
 * bytes first pass the source check, the raster gate and the render budget. For a rewrite the
 * command words choose the service, and its status and findings become the engine's details. Two
 * mutex-guarded memos hand a repeated call its earlier result, while the proven inputs carry no
 * lock and must be complete before workers look them up.
 */
#include "cli/commit/CopyHooks.h"

#include <utility>


#include "batch/transform/ColorOperations.h"
#include "batch/transform/IconColorTransform.h"
#include "batch/transform/PaintOperations.h"
#include "cli/output/OutputDestinations.h"
#include "cli/output/SpriteEdit.h"
#include "cli/review/InputReview.h"
#include "common/paint/ColorText.h"
#include "common/raster/ExportGate.h"
#include "geometry/operations/GeometryOperations.h"
#include "geometry/operations/ResizeCanvas.h"
#include "styles/library/SourceStyleApplication.h"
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
    // The cast needs the engine to number its first two states as the services do, 0 for changed
    // and 1 for unchanged. A 3, the value TransformFile starts with, ends as failed.
    if (status == 0 || status == 1) {
        details.state = static_cast<State>(status);
        return true;
    }
    details.state = status == 2 ? State::unsupported : State::failed;
    return false;
}

// `frozen` is here the decoded text that TransformCopies passes, not the raw copy. Findings are
// kept on success too, as information; on failure they become errors and the first one's message
// speaks for the whole result.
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
    // The service's text is taken only for the Optimized status. The other successful status keeps
    // the input text, so nothing relies on what result.text holds then.
    output = result.status == swsvg::SvgBatchOptimizeStatus::Optimized ? std::move(result.text) : frozen;
    return true;
}

bool SpriteEdit(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                std::string& output, std::string& message, sw::IconExplorerExportTransformDetails& details)
{
    SpriteEditMemo::Made made;
    // The key is the raw copy, because sprite commands get here before TransformCopies runs its
    // source check. A hit restores output, message, details and verdict together, so a repeated
    // refusal reads like the first.
    if (context.spriteEdits && context.spriteEdits->Find(source, frozen, made)) {
        output = std::move(made.output);
        message = std::move(made.message);
        details = std::move(made.details);
        return made.ok;
    }
    const std::string none;
    const bool ok = RunSpriteEdit(context.line, frozen, context.auxiliary ? *context.auxiliary : none,
                                  context.cancelRequested, output, message);
    if (!ok) {
        details.state = State::unsupported;
        details.diagnostics.push_back(
            TransformFinding("cli.sprite.operation_failed", message, source, "cli.sprite.operation_failed", "error"));
    } else {
        details.state = output == frozen ? State::unchanged : State::changed;
    }
    // A cancelled edit is not its bytes' result.
    const bool cancelled = context.cancelRequested && context.cancelRequested();
    // Cancellation is asked after the edit, so a result that may have been cut short is not kept.
    // Refusals are kept like successes.
    if (context.spriteEdits && !cancelled)
        context.spriteEdits->Keep(source, frozen, {ok, output, message, details});
    return ok;
}

// The geometry preflight of a checked copy that a path-parsing service is
// about to read. False with the refusal recorded.
bool PreflightCopy(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                   const std::string& text, std::string& output, std::string& message,
                   sw::IconExplorerExportTransformDetails& details)
{
    Diagnostic diagnostic;
    GeometrySourcePreflight(text, diagnostic, context.line.command);
    // The verdict is read from the code alone: an empty code means the text passed.
    if (diagnostic.code.empty())
        return true;
    // The check reads the decoded text, but a refusal hands back the raw copy, so no decoded bytes
    // are left in the output.
    output = frozen;
    message = diagnostic.message;
    details.state = State::unsupported;
    details.diagnostics.push_back(TransformFinding(diagnostic.code, diagnostic.message, source, diagnostic.code, "error"));
    return false;
}

// "#RRGGBB" as the parser stores it; anything else stays opaque black.
sw::Colour OpaqueColour(const std::string& text)
{
    sw::Colour colour(0, 0, 0, 255);
    sw::Colour parsed;
    // Alpha is set to 255 here whatever the parser stored: "#FF8000" gives 255, 128, 0, 255.
    if (sw::ParseColourString(text, parsed))
        colour = sw::Colour(parsed.Red(), parsed.Green(), parsed.Blue(), 255);
    return colour;
}

sw::IconExplorerBatchColorTarget ColorTargetOf(std::int32_t target)
{
    // The command line keeps the target as a plain number, so its values must stay in step with
    // the engine's enum.
    return static_cast<sw::IconExplorerBatchColorTarget>(target);
}

// One transforming service on the frozen copy; its result code and its
// diagnostics become the engine's details.
bool TransformFile(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                   std::string& output, std::string& message, sw::IconExplorerExportTransformDetails& details)
{
    const CommandLine& line = context.line;
    const std::string& words = line.command;
    // Going through UTF-8 keeps non-ASCII file names intact whatever the local encoding is. The
    // text to work on travels separately, in `frozen`.
    const wxString path = wxString::FromUTF8(ToGenericUtf8(source));
    std::vector<sw::IconExplorerBatchDiagnostic> found;
    output = frozen;
    // A command that matches no branch below keeps this 3, which MapStatus turns into failed, and
    // the caller gets the source text with the general message.
    int status = 3;

    if (words == "style apply") {
        swstyles::Diagnostic error;
        std::uint64_t count = 0;
        // Without a style the service is not called, `error` stays empty and both fallback texts
        // below are used.
        const bool applied = context.style != nullptr &&
                             swstyles::MapStyleEditToSource(*context.style, static_cast<std::uint32_t>(line.styleMode),
                                                            line.ids, frozen, output, error, count);
        if (!applied) {
            output = frozen;
            details.state = State::unsupported;
            details.diagnostics.push_back(TransformFinding(
                error.code.empty() ? std::string("cli.style.apply_failed") : error.code,
                error.message.empty() ? std::string("The style could not be applied safely.") : error.message, source,
                error.code, "error"));
            message = details.diagnostics.back().message;
            return false;
        }
        details.state = output == frozen ? State::unchanged : State::changed;
        return true;
    }
    if (words == "palette apply") {
        bool changed = false;
        bool unparseable = false;
        std::string serviceMessage;
        static const std::vector<sw::Colour> kNoColours;
        if (sw::TransformSvgIconColors(frozen, 8, 0, 0, output, changed, serviceMessage, &unparseable,
                                       context.palette ? *context.palette : kNoColours)) {
            // With nothing changed the output is set back to the input, so it does not depend on
            // what the service left in it.
            if (!changed)
                output = frozen;
            details.state = changed ? State::changed : State::unchanged;
            return true;
        }
        output = frozen;
        // Text that could not be parsed counts as failed; a refusal of readable text counts as
        // unsupported.
        details.state = unparseable ? State::failed : State::unsupported;
        details.diagnostics.push_back(TransformFinding("cli.palette.transform_failed", serviceMessage, source,
                                                       "cli.palette.transform_failed", "error"));
        message = serviceMessage;
        return false;
    }

    // Searching back from position 0 can match only at the start, so this is a prefix test for the
    // whole transform family.
    if (words.rfind("transform ", 0) == 0) {
        status = static_cast<int>(sw::ApplyGeometryOperation(line.geometry, path, frozen, output, found));
    } else if (words == "outline-strokes") {
        const sw::IconExplorerBatchOutlineOptions outline;
        status = static_cast<int>(sw::ApplyPaintOperation(&outline, nullptr, path, frozen, output, found));
    } else if (words == "auto-gradient") {
        status = static_cast<int>(sw::ApplyPaintOperation(nullptr, &line.autoGradient, path, frozen, output, found));
    } else if (words == "resize") {
        status = static_cast<int>(sw::ResizeSvgCanvas(line.resize, path, frozen, output, found));
    } else if (words == "stroke") {
        sw::StrokeChangeOptions stroke;
        // The enabled flags tell an absent option from an explicit value: a width of 0 gives
        // enabled and 0, no width gives disabled and 0.
        stroke.widthEnabled = line.stroke.width.has_value();
        stroke.width = line.stroke.width.value_or(0);
        stroke.capEnabled = line.stroke.cap.has_value();
        stroke.cap = line.stroke.cap.value_or("");
        stroke.joinEnabled = line.stroke.join.has_value();
        stroke.join = line.stroke.join.value_or("");
        stroke.colorEnabled = line.stroke.color.has_value();
        stroke.color = line.stroke.color.value_or("");
        stroke.targetIds = line.ids;
        status = static_cast<int>(sw::ApplyStrokeOperation(stroke, path, frozen, output, found));
    } else if (words == "color current-color" ||
               (words == "color replace" && line.colorTo == "currentColor" && line.colorFrom != "currentColor")) {
        // Replacing a fixed colour with currentColor is the same work as color current-color, so
        // both commands come here. From "#FF0000" sets scope 1 with that opaque red; an empty
        // colorFrom leaves the default scope.
        sw::IconExplorerBatchCurrentColorOptions options;
        options.target = ColorTargetOf(line.colorTarget);
        if (!line.colorFrom.empty()) {
            options.colorScope = 1;
            options.sourceColor = OpaqueColour(line.colorFrom);
        }
        status = static_cast<int>(sw::ConvertToCurrentColor(options, path, frozen, output, found, &line.ids));
    } else if (words == "color replace") {
        sw::IconExplorerBatchReplaceColorsOptions options;
        options.target = ColorTargetOf(line.colorTarget);
        // currentColor has no RGB value to match, so it is passed as a flag and sourceColor keeps
        // its default. The branch above took the other replacements that end in currentColor, so
        // here that target implies the same source.
        options.sourceIsCurrentColor = line.colorFrom == "currentColor";
        if (!options.sourceIsCurrentColor)
            options.sourceColor = OpaqueColour(line.colorFrom);
        const bool toCurrentColor = line.colorTo == "currentColor";
        if (!toCurrentColor)
            options.replacementColor = OpaqueColour(line.colorTo);
        status = static_cast<int>(sw::ReplaceSvgColors(options, path, frozen, output, found, &line.ids));
        if (toCurrentColor) {
            // currentColor to currentColor: the service only checks the copy;
            // nothing it could write would differ from the source.
            output = frozen;
            // A reported change becomes unchanged, since the output was just set back to the
            // input. Refusals keep their status and are still reported.
            if (status == 0)
                status = 1;
        }
    }

    const bool ok = MapStatus(status, details);
    for (const sw::IconExplorerBatchDiagnostic& diagnostic : found)
        details.diagnostics.push_back(sw::ToExportDiagnostic(diagnostic));
    if (!ok) {
        // A refused service may have left partial text behind, so the input is put back. The last
        // finding supplies the message here, while Optimize takes the first.
        output = frozen;
        message = details.diagnostics.empty() ? std::string("The SVG cannot be transformed safely.")
                                              : details.diagnostics.back().message;
    }
    return ok;
}

}  // namespace

// Must not run while hooks are working: growing the vector can move the elements, and both Find's
// result and the RenderMemo keys hold their addresses.
void ProvenSources::Add(ProvenSource source)
{
    // The index is taken before the push, so it names the slot that the next line fills; the path
    // must also be read before `source` is moved. For a repeated path emplace keeps the first
    // index, so Find goes on answering with the first source.
    m_byPath.emplace(source.path.generic_string(), m_sources.size());
    m_sources.push_back(std::move(source));
}

const ProvenSource* ProvenSources::Find(const std::filesystem::path& path, const std::string& frozen) const
{
    const auto found = m_byPath.find(path.generic_string());
    if (found == m_byPath.end())
        return nullptr;
    const ProvenSource& source = m_sources[found->second];
    // The path alone proves nothing: the bytes must match in full, and a source without content
    // never matches. On null the caller runs the checks itself.
    return source.content && *source.content == frozen ? &source : nullptr;
}

bool RenderMemo::Find(const Key& key, Made& made) const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_made.find(key);
    if (found == m_made.end())
        return false;
    // The entry is copied while the lock is held, so the caller may move from its copy without
    // emptying the memo.
    made = found->second;
    return true;
}

void RenderMemo::Keep(const Key& key, const Made& made)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // Two workers that miss the same key may both render it; emplace keeps the first result and
    // drops the second, which holds the same bytes.
    m_made.emplace(key, made);
}

bool SpriteEditMemo::Find(const std::filesystem::path& source, const std::string& frozen, Made& made) const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // The path is part of the key because kept findings name their source; two inputs with equal
    // bytes therefore get separate entries.
    const auto found = m_made.find({source.string(), frozen});
    if (found == m_made.end())
        return false;
    made = found->second;
    return true;
}

void SpriteEditMemo::Keep(const std::filesystem::path& source, const std::string& frozen, const Made& made)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_made.insert_or_assign({source.string(), frozen}, made);
}

namespace {

sw::Colour RgbaColour(std::uint32_t rgba)
{
    // Red sits in the top byte and alpha in the lowest, and each cast keeps the low eight bits:
    // 0x3366CCFF gives 51, 102, 204, 255.
    return sw::Colour(static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                      static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba));
}

bool IsIconVersion(Format format)
{
    return format == Format::SvgHot || format == Format::SvgDisabled || format == Format::SvgDark;
}

// Formats other than Hot and Disabled fall through to 2, so ask IsIconVersion first; Png would
// also give 2.
int IconVersionOf(Format format) { return format == Format::SvgHot ? 0 : format == Format::SvgDisabled ? 1 : 2; }

// A picture of a copy equal to a reviewed input: the review's source check,
// gate and budget stand for these bytes, so only the output is made.
bool RenderProvenCopy(const CopyHookContext& context, const ProvenSource& proven, Format format,
                      const std::vector<std::int32_t>& sizes, std::uint32_t currentColor, std::string& output,
                      std::string& message)
{
    // RenderCopies returns through here before its own format test, so the test is repeated.
    if (format != Format::Png && format != Format::Ico) {
        message = "Unsupported CLI raster format.";
        return false;
    }
    // The address of the proven source stands for its text, which holds as long as the proven
    // inputs stay unchanged during the job.
    const RenderMemo::Key key{&proven, static_cast<int>(format), sizes, currentColor};
    RenderMemo::Made made;
    if (context.memo && context.memo->Find(key, made)) {
        output = std::move(made.output);
        message = std::move(made.message);
        return made.ok;
    }
    // Encoding runs outside the memo's lock, so workers can render different outputs at the same
    // time.
    made.ok = sw::EncodeAcceptedBatchRaster(proven.accepted, RgbaColour(currentColor),
                                            format == Format::Png ? "png" : "ico", sizes, made.output, made.message);
    // Keep has to copy the result before the moves below empty it. Failed encodings are kept too,
    // with their message.
    if (context.memo)
        context.memo->Keep(key, made);
    output = std::move(made.output);
    message = std::move(made.message);
    return made.ok;
}

}  // namespace

bool RenderCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                  sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                  std::uint32_t currentColor, std::string& output, std::string& message)
{
    // The path only finds the review of these bytes; the output never
    // depends on it.
    // An icon version is made from the decoded text (below), as the
    // transforms are; the proven raster gate serves the pictures.
    if (const ProvenSource* proven = context.proven ? context.proven->Find(source, frozen) : nullptr;
        proven && !IsIconVersion(format))
        return RenderProvenCopy(context, *proven, format, sizes, currentColor, output, message);
    SourceCheckResult checked;
    // Cancelled and invalid sources share one message; the raised flag is what lets the commit
    // phase tell them apart.
    if (!CheckSource(frozen, {}, false, context.cancelRequested, checked)) {
        if (context.cancelRequested && context.cancelRequested())
            context.cancelled.store(true);
        message = "The frozen source failed bounded SVG validation.";
        return false;
    }
    // This branch has to precede the format test below, which would refuse the icon versions as
    // neither PNG nor ICO.
    if (IsIconVersion(format)) {
        Diagnostic preflight;
        if (!GeometrySourcePreflight(checked.utf8, preflight, context.line.command)) {
            message = preflight.message;
            return false;
        }
        // The flag is not looked at afterwards: a version that comes out equal to its source still
        // succeeds.
        bool changed = false;
        return sw::TransformSvgIconColors(checked.utf8, IconVersionOf(format), 0, 0, output, changed, message, nullptr,
                                          {});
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
    // The budget is measured on the text the gate let through, yet the encoder below is given the
    // decoded text; the accepted text goes only with EncodeAcceptedBatchRaster.
    if (!RenderBudget(accepted, message))
        return false;
    return sw::EncodeBatchRaster(checked.utf8, RgbaColour(currentColor), format == Format::Png ? "png" : "ico", sizes,
                                 output, message);
}

bool TransformCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                     sw::IconExplorerExportFormat format, std::string& output, std::string& message,
                     sw::IconExplorerExportTransformDetails& details)
{
    if (format != Format::SvgOptimized && format != Format::SvgFileTransform) {
        message = "Unsupported CLI transformation.";
        return false;
    }
    if (context.cancelRequested && context.cancelRequested()) {
        context.cancelled.store(true);
        message = "The SVG transformation was cancelled.";
        return false;
    }
    // Sprite commands leave before the source check and work on the raw bytes.
    if (context.line.command.rfind("sprite ", 0) == 0)
        return SpriteEdit(context, source, frozen, output, message, details);
    // The services work on the text the source check decoded, as `check`
    // reads it: a file in ISO-8859-1 (or UTF-16) is optimised or transformed
    // as what it says, and written as UTF-8. A source the check refuses
    // meets the geometry preflight's refusal, or the service's own.
    SourceCheckResult checked;
    const bool valid = CheckSource(frozen, source, false, context.cancelRequested, checked);
    // This has to come before the refusals below, or a cancelled check would be recorded as a
    // fault of the source.
    if (!valid && context.cancelRequested && context.cancelRequested()) {
        context.cancelled.store(true);
        output = frozen;
        message = "The SVG transformation was cancelled.";
        return false;
    }
    // Only commands that need the preflight stop here. Optimising and the other transforms go on
    // with the raw bytes and let the service decide.
    if (!valid && format != Format::SvgOptimized && NeedsGeometryPreflight(context.line.command)) {
        const Diagnostic diagnostic{"cli.geometry.preflight_failed",
                                    "The source failed bounded SVG validation before transformation.", "error",
                                    source, 1};
        output = frozen;
        message = diagnostic.message;
        details.state = State::unsupported;
        details.diagnostics.push_back(
            TransformFinding(diagnostic.code, diagnostic.message, source, diagnostic.code, "error"));
        return false;
    }
    // Whatever a failed check left in the decoded text is replaced by the raw copy.
    if (!valid)
        checked.utf8 = frozen;
    // An é in ISO-8859-1 is the byte E9 but C3 A9 in this text, so the output can differ from the
    // copy even when the service changes nothing; the last test then reports the state as changed.
    const std::string& text = checked.utf8;
    bool ok = false;
    if (format == Format::SvgOptimized) {
        ok = Optimize(context, source, text, output, message, details);
    } else {
        if (NeedsGeometryPreflight(context.line.command) &&
            !PreflightCopy(context, source, frozen, text, output, message, details))
            return false;
        ok = TransformFile(context, source, text, output, message, details);
    }
    // The services put back the decoded text at most, so the raw copy is restored here for every
    // failure.
    if (!ok) {
        output = frozen;
        return false;
    }
    // A copy the service left as it was still differs from the source
    // when the decoding rewrote it.
    if (details.state == State::unchanged && output != frozen)
        details.state = State::changed;
    return true;
}

}  // namespace swcli

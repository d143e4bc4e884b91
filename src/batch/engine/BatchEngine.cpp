/*
 * Turns the text of one SVG into the text a batch operation gives it, and supplies the default
 * file access and checks for the batch engine. The constructor puts these defaults into the hooks
 * that came empty, so a caller can replace one and keep the rest. DefaultBatchTransform picks a
 * path by operation; the paths written here touch no file, add diagnostics for what they cannot
 * do, and fill the output only when they return changed. File helpers report through an error code
 * and a bool, while options of the wrong kind throw. ValidateBatchOutput chooses between rendering
 * and parsing as the test for a finished text.
 */
#include "batch/engine/BatchEngine.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "batch/transform/ColorOperations.h"
#include "batch/transform/IconColorTransform.h"
#include "batch/transform/PaintOperations.h"
#include "commands/InPlaceTransforms.h"
#include "common/text/TextConversion.h"
#include "geometry/operations/GeometryOperations.h"
#include "platform/FileIo.h"
#include "styles/library/BatchStyleService.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "svg/optimize/BatchOptimizer.h"
#include "svg/optimize/OptimizerScan.h"
#include "svg/optimize/SourceTextGate.h"

namespace sw {

namespace {

using Category = IconExplorerBatchDiagnosticCategory;
using State = IconExplorerBatchItemState;

std::filesystem::path FsPath(const wxString& path) { return std::filesystem::path(BatchPathBytes(path)); }

// The adjustment kinds of the dialog onto the colour service's modes.
int AdjustmentMode(std::int32_t kind)
{
    // Kind 1 gives mode 6, for example. A kind outside 1 to 4, zero and negative numbers included,
    // is not reported as an error: it gets mode 5.
    switch (kind) {
    case 1:
        return 6;  // hue and saturation
    case 2:
        return 7;  // levels
    case 3:
        return 3;  // desaturate
    case 4:
        return 4;  // invert
    default:
        return 5;  // brightness and contrast
    }
}

// Runs the colour service on a copy of the input and sorts its answer into the four states. The
// output is assigned only for changed, so after any other state the caller's string is as it was.
State AdjustColors(const IconExplorerBatchAdjustColorsOptions& options, const wxString& path, std::string_view input,
                   std::string& output, std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    bool changed = false;
    bool parseFailed = false;
    std::string message;
    std::string result;
    TextNote note;
    if (!TransformSvgIconColors(std::string(input), AdjustmentMode(options.adjustment), options.value1,
                                options.value2, result, changed, message, &parseFailed, {}, &note)) {
        // The service returns false both for text it cannot parse and for content it does not
        // handle. This flag alone separates failed from unsupported, so it has to be looked at
        // before the note and message are used.
        if (parseFailed) {
            diagnostics.push_back(MakeBatchDiagnostic(Category::parse_failure, "batch.adjust_colors.parse_failed",
                                                      path, std::move(message)));
            return State::failed;
        }
        // The note names the element the message names; a message without
        // one is looked up whole where it is shown.
        if (!note.empty() && EnglishNote(note) == message)
            diagnostics.push_back(
                MakeBatchDiagnostic(Category::unsupported_svg, "batch.adjust_colors.unsupported", path, note));
        else
            diagnostics.push_back(MakeBatchDiagnostic(Category::unsupported_svg, "batch.adjust_colors.unsupported",
                                                      path, std::move(message)));
        return State::unsupported;
    }
    if (!changed)
        return State::unchanged;
    output = std::move(result);
    return State::changed;
}

// Returns a reference into the caller's variant, without a copy, so it is valid only as long as
// that variant lives and keeps its alternative.
template <typename Options>
const Options& Require(const IconExplorerBatchOptions& options)
{
    if (const auto* held = std::get_if<Options>(&options))
        return *held;
    // A mismatch is a mistake of the calling code and not a property of the file, so it is thrown
    // instead of becoming a diagnostic on one path.
    throw std::invalid_argument(SW_TEXT("The batch options do not match the batch operation"));
}

// Palette, resize and strokes edit the element model of a loaded document;
// the output is the document's own writer's text.
State TransformLoadedDocument(IconExplorerBatchOperation operation, const IconExplorerBatchOptions& options,
                              const wxString& path, std::string_view input, std::string& output,
                              std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    // The variant is checked before the file is loaded: a broken contract
    // must not depend on whether the file happens to parse.
    const int required = RequiredOptionsIndex(operation);
    // A negative index means the operation demands no particular alternative, and the check is
    // skipped. For the others the index must be equal, as the std::get calls further down throw a
    // different exception on a wrong alternative, and only after the file was loaded.
    if (required >= 0 && static_cast<int>(options.index()) != required)
        throw std::invalid_argument(SW_TEXT("The batch options do not match the batch operation"));

    // The file is read as the command line reads it: what check refuses is
    // refused here by the same words, not carried into the new text.
    std::string refusal;
    // Both are filled by the judges and read by the lambda through its reference capture when it
    // is called. A filled note wins over the plain refusal text, which is then not used.
    TextNote named;
    auto refuse = [&] {
        diagnostics.push_back(named.empty() ? MakeBatchDiagnostic(Category::unsupported_svg, "batch.svg.unsupported",
                                                                  path, std::move(refusal))
                                            : MakeBatchDiagnostic(Category::unsupported_svg, "batch.svg.unsupported",
                                                                  path, named));
        return State::unsupported;
    };
    // Only an outright refusal stops here; any other verdict goes on to the parser. The later
    // export check is stricter and lets nothing but Passed through.
    if (swsvg::JudgePageReading(input, refusal, &named) == swsvg::KeptSourceVerdict::Refused)
        return refuse();
    qvSvgDocument document;
    // A document that loads but has no element model is treated like one that does not load, since
    // every edit below works on that model.
    if (!document.LoadFromUtf8(input, wxString(), true) || document.GetElementModel() == nullptr) {
        diagnostics.push_back(MakeBatchDiagnostic(Category::parse_failure, "batch.svg.parse_failed", path,
                                                  TextNote(SW_TEXT("Unable to parse SVG input"))));
        return State::failed;
    }
    // Asked after the load, so text the parser rejects is reported as a parse failure and not as
    // unsupported. It judges the input text, not the loaded document.
    if (swsvg::JudgeExportSafety(input, refusal) != swsvg::KeptSourceVerdict::Passed)
        return refuse();
    // The edits change the loaded document in memory. Nothing reaches the caller until the
    // writer's text is taken at the end, so each early return simply drops the document.
    InPlaceTransformResult result;
    switch (operation) {
    case IconExplorerBatchOperation::ApplyPalette:
        result = ApplyPaletteInPlace(document.GetElementModel(), std::get<IconExplorerBatchPaletteOptions>(options));
        break;
    case IconExplorerBatchOperation::ResizeIcons: {
        const auto& resize = std::get<IconExplorerBatchResizeOptions>(options);
        result = ResizeIconInPlace(document.GetElementModel(), resize.width, resize.height);
        break;
    }
    case IconExplorerBatchOperation::ChangeLineStroke:
        result = ApplyStrokeOptionsInPlace(document.GetElementModel(),
                                           IconExplorerBatchStrokeOptions(std::get<IconExplorerBatchStrokeOptions>(options)));
        break;
    default:
        // Apply Style is planned by the engine itself; a parseable file is
        // all the default transform can say about it.
        return State::unchanged;
    }
    if (!result.applied && !result.refusal.empty()) {
        // Refused by name, as the command line's resize refuses it.
        diagnostics.push_back(
            MakeBatchDiagnostic(Category::unsupported_svg, "resize_unsupported", path,
                                result.refusalNote.text.empty() ? TextNote(result.refusal) : result.refusalNote));
        return State::unsupported;
    }
    // Here the transform did not apply and gave no reason, so a general text stands in. The case
    // with a reason has to be tested first, or its reason would be lost.
    if (!result.applied) {
        diagnostics.push_back(
            MakeBatchDiagnostic(Category::unsupported_svg, "batch.svg.unsupported", path,
                                TextNote(SW_TEXT("The selected operation has no supported target in this SVG"))));
        return State::unsupported;
    }
    // Applied without a change must not hand back text: the writer's own form of the document can
    // differ from the input byte for byte, and the file would look changed although no element
    // was.
    if (!result.changed)
        return State::unchanged;
    output = document.GetSvgTextUtf8();
    return State::changed;
}

// Passes on the optimizer's findings as diagnostics, then maps its status to a state. Findings are
// passed on for every status, so a changed file can carry warnings as well.
State Optimize(const SvgBatchOptimizeOptions& options, const wxString& path, std::string_view input,
               std::string& output, std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(input, options);
    for (auto& finding : result.diagnostics) {
        // The code is compared before the status, so a no-saving finding stays information
        // whatever the status is. Otherwise the status decides: the same finding is a parse
        // failure under Invalid, unsupported under Unsupported, and a review warning under
        // Optimized.
        Category category = Category::review_warning;
        if (finding.code == "batch.optimize.no-saving")
            category = Category::information;
        else if (result.status == swsvg::SvgBatchOptimizeStatus::Invalid)
            category = Category::parse_failure;
        else if (result.status == swsvg::SvgBatchOptimizeStatus::Unsupported)
            category = Category::unsupported_svg;
        if (!finding.note.empty())
            diagnostics.push_back(MakeBatchDiagnostic(category, std::move(finding.code), path, finding.note));
        else
            diagnostics.push_back(
                MakeBatchDiagnostic(category, std::move(finding.code), path, std::move(finding.message)));
    }
    switch (result.status) {
    case swsvg::SvgBatchOptimizeStatus::Optimized:
        output = std::move(result.text);
        return State::changed;
    case swsvg::SvgBatchOptimizeStatus::NoSaving:
        return State::unchanged;
    case swsvg::SvgBatchOptimizeStatus::Unsupported:
        return State::unsupported;
    // Invalid ends here, as would a status added later: what is not known to be good counts as
    // failed.
    default:
        return State::failed;
    }
}

}  // namespace

// A name that is not UTF-8 is carried byte for byte, as everywhere else.
std::string BatchPathBytes(const wxString& path) { return sw::WxToPathBytes(path); }

wxString BatchPathFromBytes(const std::string& bytes) { return sw::PathBytesToWx(bytes); }

bool DefaultBatchReadFile(const wxString& path, std::string& bytes, std::error_code& error)
{
    // A name swapped for a FIFO, a device or a huge file must not stall or
    // exhaust the batch: open without following a link and without
    // blocking, accept only a regular file, and read no more than the limit.
    error.clear();
    // Cleared first and filled only by the last step, so a false return leaves the caller with
    // empty bytes and never with part of a file.
    bytes.clear();
    swplatform::ScopedFileHandle handle;
    if ((error = swplatform::OpenForReading(FsPath(path), handle)))
        return false;
    swplatform::FileIdentity identity;
    // Asked of the open handle and not of the path, so type and size belong to the very file being
    // read, even if the name is given to another file meanwhile.
    if ((error = swplatform::QueryIdentity(handle, identity)))
        return false;
    if (!identity.regular) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
    // Checked before the reserve below, which keeps that allocation within the limit. A file of
    // exactly the limit is accepted.
    if (identity.size > kBatchReadByteLimit) {
        error = std::make_error_code(std::errc::file_too_large);
        return false;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(identity.size));
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if ((error = swplatform::ReadSome(handle, buffer, sizeof buffer, got)))
            return false;
        if (got == 0)
            break;
        // The size above is only a snapshot; a file that grows while it is read is stopped here.
        // Being tested before the append, it keeps the data from ever passing the limit.
        if (data.size() + got > kBatchReadByteLimit) {
            error = std::make_error_code(std::errc::file_too_large);
            return false;
        }
        data.append(buffer, got);
    }
    if ((error = handle.Close()))
        return false;
    bytes = std::move(data);
    return true;
}

// Creates a new file and never overwrites: a name already in use is an error. True means that
// every byte was written, flushed and closed; an empty string gives an empty file.
bool DefaultBatchWriteFile(const wxString& path, const std::string& bytes, std::error_code& error)
{
    error.clear();
    const std::filesystem::path target = FsPath(path);
    swplatform::ScopedFileHandle handle;
    // A failure here returns directly and not through the cleanup below, because a file found
    // under that name was not created by this call and must not be removed.
    if ((error = swplatform::CreateExclusive(target, 0666, handle)))
        return false;
    // The cause arrives by value and is stored last, so the results of closing and removing cannot
    // hide the error that started the cleanup. The partly written file goes, which leaves the name
    // free for another try.
    auto fail = [&](std::error_code cause) {
        handle.Close();
        swplatform::RemoveFile(target);
        error = cause;
        return false;
    };
    std::size_t offset = 0;
    // A write may take less than it was offered. If 60 of 100 bytes are taken, the offset moves by
    // 60 and the next piece starts at byte 60.
    while (offset < bytes.size()) {
        const std::size_t piece = std::min(kBatchWriteChunk, bytes.size() - offset);
        std::size_t written = 0;
        if (std::error_code cause = swplatform::WriteSome(handle, bytes.data() + offset, piece, written))
            return fail(cause);
        // No progress without an error would repeat this loop forever, so it is turned into an I/O
        // error.
        if (written == 0)
            return fail(std::make_error_code(std::errc::io_error));
        offset += written;
    }
    if (std::error_code cause = swplatform::FlushToDisk(handle))
        return fail(cause);
    // Some write errors only show on closing, so this result counts too. The close has already
    // been tried, hence the cleanup is written out here without a second one.
    if (std::error_code cause = handle.Close()) {
        swplatform::RemoveFile(target);
        error = cause;
        return false;
    }
    return true;
}

// Moves a file to a free name; a destination that exists is an error and is not overwritten. False
// does not prove that nothing moved: when only the folder sync fails, the file already has its new
// name.
bool DefaultBatchReplaceFile(const wxString& source, const wxString& destination, std::error_code& error)
{
    const std::filesystem::path to = FsPath(destination);
    if ((error = swplatform::RenameNoReplace(FsPath(source), to)))
        return false;
    // The move counts only once the folder entry is on disk.
    error = swplatform::SyncParentFolder(to);
    return !error;
}

// A name that is already gone counts as removed, so a cleanup can be repeated without turning into
// a failure.
bool DefaultBatchRemoveFile(const wxString& path, std::error_code& error)
{
    error = swplatform::RemoveFile(FsPath(path));
    if (error == std::errc::no_such_file_or_directory)
        error.clear();
    return !error;
}

// Has three answers: true for a name that exists, false with an empty error for one that was not
// found, and false with an error set when the lookup failed. A caller that needs to know a name is
// free has to look at the error as well.
bool DefaultBatchQueryFile(const wxString& path, std::error_code& error)
{
    const swplatform::PathStatus status = swplatform::QueryPathStatus(FsPath(path), false);
    error = status.error;
    return !error && status.type != swplatform::PathType::NotFound;
}

// Gives the file a second name without copying its bytes. As with the move, a failed folder sync
// returns false although the new name already exists.
bool DefaultBatchLinkFile(const wxString& source, const wxString& newName, std::error_code& error)
{
    const std::filesystem::path to = FsPath(newName);
    if ((error = swplatform::CreateHardLink(FsPath(source), to)))
        return false;
    error = swplatform::SyncParentFolder(to);
    return !error;
}

bool DefaultBatchExchangeFiles(const wxString& a, const wxString& b, std::error_code& error)
{
    error = swplatform::ExchangeNames(FsPath(a), FsPath(b));
    return !error;
}

// Loading is the whole test: the document is dropped at once and nothing is drawn.
bool DefaultBatchCanRender(std::string_view svg)
{
    return wxlunasvg::Document::loadFromData(svg.data(), svg.size()) != nullptr;
}

bool DefaultBatchCanParse(std::string_view svg) { return swsvg::CheckOptimizableSvg(svg); }

// Each case demands its own options type through Require, so a mismatch throws before the
// transform sees the input.
IconExplorerBatchItemState DefaultBatchTransform(IconExplorerBatchOperation operation,
                                                 const IconExplorerBatchOptions& options, const wxString& path,
                                                 std::string_view input, std::string& output,
                                                 std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    switch (operation) {
    case IconExplorerBatchOperation::ReplaceColors:
        return ReplaceSvgColors(Require<IconExplorerBatchReplaceColorsOptions>(options), path, input, output,
                                diagnostics);
    case IconExplorerBatchOperation::AdjustColors:
        return AdjustColors(Require<IconExplorerBatchAdjustColorsOptions>(options), path, input, output, diagnostics);
    case IconExplorerBatchOperation::OptimizeSvgFiles:
        return Optimize(Require<SvgBatchOptimizeOptions>(options), path, input, output, diagnostics);
    case IconExplorerBatchOperation::ConvertToCurrentColor:
        return ConvertToCurrentColor(Require<IconExplorerBatchCurrentColorOptions>(options), path, input, output,
                                     diagnostics);
    // Both operations share one options type and one function, which receives no operation; what
    // is to be done has to come from the options.
    case IconExplorerBatchOperation::CenterAndFit:
    case IconExplorerBatchOperation::RotateFlip:
        return ApplyGeometryOperation(Require<IconExplorerBatchGeometryOptions>(options), path, input, output,
                                      diagnostics);
    // Outline and gradient share one function, and exactly one of its two option pointers is set
    // in each call.
    case IconExplorerBatchOperation::OutlineStrokes:
        return ApplyPaintOperation(&Require<IconExplorerBatchOutlineOptions>(options), nullptr, path, input, output,
                                   diagnostics);
    case IconExplorerBatchOperation::ApplyAutoGradient:
        return ApplyPaintOperation(nullptr, &Require<IconExplorerBatchAutoGradientOptions>(options), path, input,
                                   output, diagnostics);
    // Takes the operations that edit a loaded document, and also any other not listed above. The
    // options are checked over there by index.
    default:
        return TransformLoadedDocument(operation, options, path, input, output, diagnostics);
    }
}

// After this the styles, the colour collector and the hooks below are set, so ValidateBatchOutput
// can call its hooks without testing them; calling an empty std::function would throw.
IconExplorerBatchEngine::IconExplorerBatchEngine(IconExplorerBatchHooks hooks, BatchColorCollector colors,
                                                 std::shared_ptr<const BatchStyleSnapshot> styles)
    : m_hooks(std::move(hooks)), m_colors(std::move(colors)), m_styles(std::move(styles))
{
    // An empty pointer is replaced by a default-built library snapshot, so later code has an
    // object to ask.
    if (!m_styles)
        m_styles = std::make_shared<const swstyles::LibraryBatchStyleSnapshot>();
    if (!m_colors)
        m_colors = DefaultBatchColorCollector;
    if (!m_hooks.readFile)
        m_hooks.readFile = DefaultBatchReadFile;
    if (!m_hooks.writeFile)
        m_hooks.writeFile = DefaultBatchWriteFile;
    if (!m_hooks.replaceFile)
        m_hooks.replaceFile = DefaultBatchReplaceFile;
    if (!m_hooks.removeFile)
        m_hooks.removeFile = DefaultBatchRemoveFile;
    if (!m_hooks.queryFile)
        m_hooks.queryFile = DefaultBatchQueryFile;
    if (!m_hooks.canRender)
        m_hooks.canRender = DefaultBatchCanRender;
    if (!m_hooks.canParse)
        m_hooks.canParse = DefaultBatchCanParse;
    if (!m_hooks.transform)
        m_hooks.transform = DefaultBatchTransform;
    if (!m_hooks.linkFile)
        m_hooks.linkFile = DefaultBatchLinkFile;
    if (!m_hooks.exchangeFiles)
        m_hooks.exchangeFiles = DefaultBatchExchangeFiles;
}

// The four listed operations must give text the renderer can load; the rest must pass the
// optimizer's parse check. An operation added later gets the parse check unless it is listed here.
bool IconExplorerBatchEngine::ValidateBatchOutput(IconExplorerBatchOperation operation, std::string_view svg) const
{
    switch (operation) {
    case IconExplorerBatchOperation::ApplyPalette:
    case IconExplorerBatchOperation::ResizeIcons:
    case IconExplorerBatchOperation::ChangeLineStroke:
    case IconExplorerBatchOperation::AdjustColors:
        return m_hooks.canRender(svg);
    default:
        return m_hooks.canParse(svg);
    }
}

}  // namespace sw

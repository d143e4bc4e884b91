/*
 * Carries one parsed command from reading its files to writing its report, collecting results and
 * errors in a single JSON envelope. Named files and inputs are read first, then outputs are
 * resolved and the report destination reserved, then the inputs are reviewed, and a writing
 * command commits only if no review failed or was cancelled. The style listing commands and sprite
 * export leave this path early for routines of their own. Later steps hold pointers into the files
 * read at the start, so those must stay in place until the commit returns.
 */
#include "cli/run/Process.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "batch/engine/export/ExportPaths.h"
#include "cli/catalog/CommandCatalog.h"
#include "cli/commit/CommitPhase.h"
#include "cli/commit/SpriteExport.h"
#include "cli/inputs/ReadInputs.h"
#include "cli/output/OutputDestinations.h"
#include "cli/output/ReportWriter.h"
#include "cli/result/ResultEnvelope.h"
#include "cli/review/InputReview.h"
#include "common/palette/PaletteFileReader.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/StylePropertiesJson.h"

namespace swcli {

namespace {

// Upper limits handed to ReadAuxiliaryInput: 4 * 1024 * 1024, 16 * 1024 * 1024 and 64 * 1024.
constexpr std::uint64_t kNamedFileLimit = 4194304;         // style library, palette
constexpr std::uint64_t kSvgFileLimit = 16777216;          // --svg-file
constexpr std::uint64_t kResourceFileLimit = 65536;        // --resource-file

void AddUnavailable(nlohmann::json& envelope)
{
    AddDiagnosticCode(envelope, kOperationUnavailableCode,
                      "This operation is not available in this build of ShapewrightCli.", 10, {}, "error");
}

void AddCount(nlohmann::json& envelope, const char* name)
{
    // The counter must already hold a number: a missing name would be inserted as null, and get
    // would throw on it.
    nlohmann::json& count = envelope["counts"][name];
    count = count.get<std::int64_t>() + 1;
}

void AddAll(nlohmann::json& envelope, const std::vector<Diagnostic>& diagnostics)
{
    for (const Diagnostic& diagnostic : diagnostics)
        AddDiagnostic(envelope, diagnostic);
}

// Adds a file that is not an ordinary input to the set that the output, report and commit steps
// receive. It has to run before ResolveOutputs and ReserveReport so that they see the file, and
// before the file is moved away, since path and snapshot are taken from it here.
void Protect(InputSet& inputs, const InputFile& file)
{
    inputs.sourcePaths.push_back(file.path);
    inputs.protectedInputs.push_back(ProtectedInput{file.path, file.snapshot});
}

// What the job read besides its inputs, alive until the commit phase ends.
struct NamedFiles {
    std::optional<InputFile> library;
    swstyles::StyleLibrary styles;
    // Points into styles.styles, so the library must not be changed, copied elsewhere or reparsed
    // while this is in use. Null when no key was asked for.
    const swstyles::ElementStyle* style = nullptr;
    std::optional<InputFile> palette;
    // Meaningful only when palette is set; RunOperation tests that before passing the colours on.
    sw::ValidatedPalette colours;
    std::optional<InputFile> auxiliary;
};

// Steps before the inputs: the style library or the palette, read and
// parsed once. False after reporting.
bool ReadLibraryFiles(const CommandLine& line, NamedFiles& named, nlohmann::json& envelope)
{
    // True only when the command starts with "style " including the space, which covers "style
    // list" and "style inspect".
    const bool styleCommand = line.command.rfind("style ", 0) == 0;
    if (styleCommand && line.styleLibrary) {
        std::vector<Diagnostic> diagnostics;
        InputFile file;
        if (!ReadAuxiliaryInput(*line.styleLibrary, kNamedFileLimit, file, diagnostics)) {
            AddAll(envelope, diagnostics);
            return false;
        }
        swstyles::Diagnostic error;
        if (!swstyles::ParseStyleLibrary(file.content, named.styles, error)) {
            AddDiagnosticCode(envelope, error.code, error.message, 1, file.path, "error");
            return false;
        }
        envelope["library"] = {{"path", DisplayPath(file.path)},       {"id", named.styles.id},
                               {"name", named.styles.name},             {"styleCount", named.styles.styles.size()},
                               {"byteSize", file.content.size()},       {"sha256", file.snapshot.sha256}};
        // Moved only now because the envelope entry and the error above still read from the local
        // file; from here on the path comes from named.library.
        named.library = std::move(file);
        if (!line.styleKey.empty()) {
            // Takes the address of the element in the library itself, not of a copy, and stops at
            // the first matching key.
            for (const swstyles::ElementStyle& style : named.styles.styles) {
                if (style.key == line.styleKey) {
                    named.style = &style;
                    break;
                }
            }
            if (!named.style) {
                AddDiagnosticCode(envelope, "cli.style.not_found",
                                  "The library does not contain this exact style key: " + line.styleKey, 1,
                                  named.library->path, "error");
                return false;
            }
        }
    }
    // The parsed colours go straight into named, and named.palette is set only after parsing
    // succeeded.
    if (line.command == "palette apply" && line.paletteLibrary) {
        std::vector<Diagnostic> diagnostics;
        InputFile file;
        if (!ReadAuxiliaryInput(*line.paletteLibrary, kNamedFileLimit, file, diagnostics)) {
            AddAll(envelope, diagnostics);
            return false;
        }
        sw::PaletteReadError error;
        if (!sw::ReadPaletteFile(file.content, named.colours, error)) {
            AddDiagnosticCode(envelope, error.code, error.message, 1, file.path, "error");
            return false;
        }
        envelope["palette"] = {{"path", DisplayPath(file.path)},
                               {"name", named.colours.name},
                               {"colorCount", named.colours.colors.size()},
                               {"byteSize", file.content.size()},
                               {"sha256", file.snapshot.sha256}};
        named.palette = std::move(file);
    }
    return true;
}

// style list and style inspect: the library is the only input; it must be
// unchanged since it was first read.
void RunStyleBranch(const CommandLine& line, const ExecutionHooks& hooks, const NamedFiles& named,
                    const InputSet& inputs, const ReportReservation& reservation, nlohmann::json& envelope)
{
    if (!named.library)
        return;  // the parser requires --library for both
    const InputFile& first = *named.library;
    InputFile again;
    std::vector<Diagnostic> ignored;
    // Reads the library a second time and compares snapshots. A failed second read is reported as
    // a change too, so its own diagnostics are dropped.
    if (!ReadAuxiliaryInput(first.path, kNamedFileLimit, again, ignored) ||
        !SameSnapshot(again.snapshot, first.snapshot)) {
        AddDiagnosticCode(envelope, "cli.input.changed", "The style library changed after its initial snapshot.", 7,
                          first.path, "error");
        return;
    }
    if (hooks.Cancelled()) {
        AddDiagnosticCode(envelope, "cli.cancelled", "Style inspection was cancelled.", 8, {}, "error");
        return;
    }
    // RunOperation has set requested from the list of ordinary inputs, which is empty for these
    // commands, so the library is counted here as the one input.
    envelope["counts"]["requested"] = 1;
    envelope["counts"]["reviewed"] = 1;
    envelope["inputs"].push_back({{"path", DisplayPath(first.path)},
                                  {"type", "style-library"},
                                  {"byteSize", first.content.size()},
                                  {"sha256", first.snapshot.sha256},
                                  {"valid", true}});
    if (line.command == "style list") {
        nlohmann::json styles = nlohmann::json::array();
        for (const swstyles::ElementStyle& style : named.styles.styles)
            styles.push_back({{"key", style.key}, {"name", style.name}});
        envelope["styles"] = std::move(styles);
    } else if (named.style) {
        nlohmann::json style = swstyles::StylePropertiesJson(*named.style);
        // Renames the field in the output: the value has to be copied to "key" before "style_key"
        // is erased.
        style["key"] = style["style_key"];
        style.erase("style_key");
        envelope["style"] = std::move(style);
    }
    // No output destinations are passed, because these commands write nothing but the report.
    WriteReport(reservation, inputs, {}, hooks.beforeReportWrite, envelope);
}

// The order of the steps matters: files are read and protected before outputs are resolved, and
// the report is reserved before any review starts. A failure up to the reservation returns with
// its diagnostics in the envelope and without a call to WriteReport.
void RunOperation(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope)
{
    // Without a sprite export service nothing is read for it.
    if (line.command == "sprite export" && !InstalledSpriteExportService()) {
        AddUnavailable(envelope);
        return;
    }
    NamedFiles named;
    // Comes before the inputs are read, so a broken library or an unknown style key ends the run
    // without touching them.
    if (!ReadLibraryFiles(line, named, envelope))
        return;
    const bool styleBranch = line.command == "style list" || line.command == "style inspect";
    InputSet inputSet;
    if (!styleBranch) {
        std::vector<Diagnostic> diagnostics;
        if (!ReadInputs(line.inputSelection, inputSet, diagnostics, hooks.cancelRequested)) {
            AddAll(envelope, diagnostics);
            return;
        }
    }
    if (named.library)
        Protect(inputSet, *named.library);
    if (named.palette)
        Protect(inputSet, *named.palette);
    if (line.svgFile || line.resourceFile) {
        const std::filesystem::path& path = line.svgFile ? *line.svgFile : *line.resourceFile;
        std::vector<Diagnostic> diagnostics;
        InputFile file;
        if (!ReadAuxiliaryInput(path, line.resourceFile ? kResourceFileLimit : kSvgFileLimit, file, diagnostics)) {
            AddAll(envelope, diagnostics);
            return;
        }
        // Protected and described while file still owns its data; the move into named.auxiliary
        // comes last.
        Protect(inputSet, file);
        envelope["spriteAuxiliary"] = {{"path", DisplayPath(file.path)},
                                       {"sha256", file.snapshot.sha256},
                                       {"byteSize", file.content.size()}};
        named.auxiliary = std::move(file);
    }
    envelope["counts"]["requested"] = inputSet.files.size();
    if (hooks.afterInputsResolved)
        hooks.afterInputsResolved();

    CommitServices services;
    services.cancelRequested = hooks.cancelRequested;
    services.exportHooks = hooks.exportHooks;
    // Gets the report hook itself, since none of the reservation, review and report steps below
    // run for this command.
    if (line.command == "sprite export") {
        RunSpriteCommand(line, inputSet, services, hooks.beforeReportWrite, envelope);
        return;
    }

    const bool writes = CommandWritesOutputs(line.command);
    // Stays as constructed for a reading command; its destinations are still passed to
    // ReserveReport and WriteReport.
    sw::IconExplorerExportRequest request;
    if (writes) {
        if (!ResolveOutputs(line, inputSet, request, envelope))
            return;
        if (named.auxiliary) {
            // fileTransform holds JSON as text, so adding a field means parsing it, changing it
            // and writing it back. This must follow ResolveOutputs, which is given the request to
            // fill. The strict handler makes dump throw on invalid UTF-8 instead of replacing it.
            nlohmann::json descriptor = nlohmann::json::parse(request.options.fileTransform);
            descriptor["spriteAuxiliary"] = envelope["spriteAuxiliary"];
            request.options.fileTransform = descriptor.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        }
    }
    ReportReservation reservation;
    // Done before the reviews, so a refused report destination ends the run before that work is
    // spent.
    if (!ReserveReport(line, inputSet, request.options.destinations, reservation, envelope))
        return;
    if (styleBranch) {
        RunStyleBranch(line, hooks, named, inputSet, reservation, envelope);
        return;
    }

    const bool failOnWarning = line.failOn == "warning";
    const ReviewRequest review{line.command, NeedsGeometryPreflight(line.command), line.entryId};
    bool anyFailed = false;
    bool cancelled = false;
    // The reviews run on every core; their findings are added here in input
    // order, so the envelope is the one a single thread would write.
    std::vector<InputReview> reviews = ReviewInputs(inputSet.files, review, hooks.cancelRequested);
    for (std::size_t index = 0; index < inputSet.files.size(); ++index) {
        // ReviewInputs returns an unbroken run from the first input and stops at the first one not
        // reviewed. With 5 inputs and 3 reviews, indexes 0 to 2 are recorded, then index 3 adds a
        // single cancellation diagnostic and ends the loop.
        if (index >= reviews.size()) {
            AddDiagnosticCode(envelope, "cli.cancelled", "Source review was cancelled.", 8, {}, "error");
            cancelled = true;
            break;
        }
        InputReview& reviewed = reviews[index];
        for (const ReviewNote& note : reviewed.notes) {
            AddDiagnostic(envelope, note.diagnostic, note.line, note.column);
            // Lifts the exit code only from 0 to 1, so a code set earlier, such as 8, is kept.
            // anyFailed is left alone here, as it follows the validity of the input and not its
            // warnings.
            if (note.failsOnWarning && failOnWarning && note.diagnostic.severity == "warning" &&
                envelope["exitCode"] == 0)
                envelope["exitCode"] = 1;
        }
        if (reviewed.truncated)
            envelope["diagnosticsTruncated"] = true;
        // Only item is moved out; the proven text of the same review is still needed for the
        // commit below.
        envelope["inputs"].push_back(std::move(reviewed.item));
        // Counts failed inputs as well, so failed is a part of reviewed and not an addition to it.
        AddCount(envelope, "reviewed");
        if (!reviewed.valid) {
            AddCount(envelope, "failed");
            anyFailed = true;
        }
    }
    // An interrupt that came while the last review was finishing (its trees
    // are freed after its last look at the flag) still ends a reading run as
    // interrupted; a writing one is looked at again by the commit phase.
    if (!writes && !cancelled && hooks.Cancelled() && envelope["exitCode"].get<std::int64_t>() < 8) {
        AddDiagnosticCode(envelope, "cli.cancelled", "Source review was cancelled.", 8, {}, "error");
        cancelled = true;
    }
    // One invalid input holds back the commit for all of them.
    if (writes && !anyFailed && !cancelled) {
        // What the review proved of each input stands for the render hook's
        // copies of the same bytes.
        ProvenSources proven;
        // Reviews and files pair up by index, and here both lists have the same length, because a
        // shorter list of reviews has set cancelled. The proof keeps a pointer to the content in
        // inputSet, so the files must not be moved or changed before CommitOutputs returns.
        for (std::size_t index = 0; index < reviews.size(); ++index)
            if (reviews[index].proven)
                proven.Add(ProvenSource{inputSet.files[index].path, &inputSet.files[index].content,
                                        std::move(reviews[index].provenText)});
        // Points to a local of this block, so services must not be used for a commit after the
        // block ends.
        services.proven = &proven;
        // Null tells the commit that the command named no such file; the same holds for the
        // palette below.
        services.auxiliary = named.auxiliary ? &named.auxiliary->content : nullptr;
        services.style = named.style;
        services.palette = named.palette ? &named.colours.colors : nullptr;
        CommitOutputs(line, services, inputSet, request, envelope);
    }
    // Has to come before WriteReport, so that the report carries the final status. Both also run
    // after failed or cancelled reviews, which are therefore reported too.
    FinalizeStatus(envelope);
    WriteReport(reservation, inputSet, request.options.destinations, hooks.beforeReportWrite, envelope);
}

}  // namespace

// Returns nothing: the outcome, including the exit code, is left in the envelope, whose counts and
// exit code must be set up by the caller. Exceptions, such as one rethrown from a review, pass
// through to the caller.
void Process(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope)
{
    // One job: the folders on the way to its inputs and outputs are proved
    // once for all of its files.
    const sw::ExportFolderProofScope proofs;
    RunOperation(line, hooks, envelope);
}

}  // namespace swcli

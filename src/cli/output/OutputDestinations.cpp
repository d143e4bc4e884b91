/*
 * Turns a command line and its gathered inputs into checked, absolute output paths, and reserves
 * the optional report file. ResolveOutputs fills the export request with options, grants and
 * destinations; ReserveReport compares the report with such destinations and records its parent
 * folder's identity and its present content. RevalidateReportReservation holds that record against
 * the disk again, and ReserveReport runs it once itself before it marks the reservation as
 * reserved. Refusals return false, with either a message or a diagnostic in the envelope.
 */
#include "cli/output/OutputDestinations.h"

#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch/engine/export/ExportPaths.h"
#include "cli/output/TransformDescriptor.h"
#include "cli/result/ResultEnvelope.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"

namespace swcli {

namespace fs = std::filesystem;

namespace {

// Folds "." and ".." by text alone, without looking at links on disk. The normal form keeps a
// trailing slash, so it is cut here: "out/" in /work becomes "/work/out". The root "/" survives
// because the loop stops at one character. On failure the result is empty and error is set.
fs::path NormalAbsolute(const fs::path& path, std::error_code& error)
{
    fs::path absolute = fs::absolute(path, error);
    if (error)
        return {};
    std::string text = absolute.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

bool Fail(std::string& message, std::string text)
{
    message = std::move(text);
    return false;
}

// Compares normalised text, so "/work/a/../b.svg" equals "/work/b.svg", but two hard links to one
// file differ. RevalidateReportReservation finds those by volume serial and file index.
bool SameDestination(const fs::path& a, const fs::path& b) { return PathMatchKey(a) == PathMatchKey(b); }

void AddError(nlohmann::json& envelope, const char* code, const std::string& message, std::int32_t exitCode,
              const fs::path& path)
{
    AddDiagnosticCode(envelope, code, message, exitCode, path, "error");
}

// The stem of a file name: without its last extension, except that a name
// whose only dot leads it (".hidden"), "." and ".." stay whole.
std::string Stem(const fs::path& relative)
{
    // Folders are dropped first, so a dot in a folder name is not taken for an extension:
    // "v1.2/logo" gives "logo", and "a/icon.min.svg" gives "icon.min".
    const std::string name = relative.filename().native();
    if (name == "." || name == "..")
        return name;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

// Any format other than hot and disabled gets "-dark", so a further version format needs its own
// case, or its file would take the dark version's name.
const char* VersionSuffix(sw::IconExplorerExportFormat format)
{
    switch (format) {
    case sw::IconExplorerExportFormat::SvgHot:
        return "-hot";
    case sw::IconExplorerExportFormat::SvgDisabled:
        return "-disabled";
    default:
        return "-dark";
    }
}

// What is at the path now, following links: absent, present, or an error.
enum class Presence { Absent, Present, Error };

// Writes message only for Error; callers must not read it after the other two results.
Presence ProbePresence(const fs::path& path, std::string& message)
{
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, true);
    if (!status.error)
        return status.type == swplatform::PathType::NotFound ? Presence::Absent : Presence::Present;
    // A report "in" a file (a component that is not a folder) is just as absent.
    if (status.error == std::errc::no_such_file_or_directory || status.error == std::errc::not_a_directory)
        return Presence::Absent;
    message = status.error.message();
    return Presence::Error;
}

}  // namespace

// If the path cannot be made absolute, the raw text serves as the key, so a comparison still gets
// an answer, though without normalising.
std::string PathMatchKey(const fs::path& path)
{
    std::error_code error;
    const fs::path normal = NormalAbsolute(path, error);
    return error ? path.native() : normal.native();
}

// The whole text is compared, so "palette apply" needs its second word and another palette command
// gives false.
bool NeedsGeometryPreflight(const std::string& commandWords)
{
    return commandWords == "outline-strokes" || commandWords == "resize" || commandWords == "auto-gradient" ||
           commandWords == "make-versions" || commandWords == "palette apply";
}

// Walks from the root down and queries each component without following it, so a link is refused
// wherever it stands, the last component included. For /work/out/a.svg it looks at /work,
// /work/out and then the file. normalised is assigned only on success.
bool RefuseRedirectedOutput(const fs::path& path, fs::path& normalised, std::string& message)
{
    std::error_code error;
    const fs::path absolute = NormalAbsolute(path, error);
    if (error)
        return Fail(message, error.message());
    fs::path prefix = absolute.root_path();
    for (const fs::path& component : absolute.relative_path()) {
        prefix /= component;
        const swplatform::PathStatus status = swplatform::QueryPathStatus(prefix, false);
        if (status.type == swplatform::PathType::NotFound && !status.error)
            continue;  // not there yet: nothing below it is either
        // A file where the path needs a folder: nothing can be written below
        // it, and the sentence says which part of the path is in the way.
        if (status.error == std::errc::not_a_directory ||
            (status.type != swplatform::PathType::Directory && prefix != absolute && !status.error &&
             status.type != swplatform::PathType::Symlink))
            return Fail(message, "The output path cannot be made: " + DisplayPath(prefix) + " is a file, not a folder.");
        if (status.error)
            return Fail(message, "The output path " + DisplayPath(prefix) + " cannot be checked: " +
                                     status.error.message() + ".");
        // The file-in-the-way test above leaves links out, so that they reach this message instead
        // of being called a file.
        if (status.type == swplatform::PathType::Symlink)
            return Fail(message, "Symbolic-link output paths are not supported.");
    }
    if (!sw::ValidateExportPath(absolute, false, message))
        return false;
    normalised = absolute;
    message.clear();
    return true;
}

// Identity and type are read from the opened handle, not from the path a second time, so both
// describe the same object. The two numbers are written before the type is tested, so callers may
// use them only when the result is true.
bool ProbeOrdinaryDirectory(const fs::path& path, std::uint64_t& volumeSerial, std::uint64_t& fileIndex,
                            swplatform::ScopedFileHandle* held)
{
    swplatform::ScopedFileHandle folder;
    // The platform calls return an error value that tests true on failure, so entering the branch
    // means the folder could not be opened.
    if (swplatform::OpenFolderPathWithoutLinks(path, folder))
        return false;
    swplatform::FileIdentity identity;
    if (swplatform::QueryIdentity(folder, identity))
        return false;
    volumeSerial = identity.device;
    fileIndex = identity.inode;
    if (!identity.directory)
        return false;
    // Handed over only after the folder has passed the checks; a caller that passes null gets just
    // the numbers.
    if (held)
        *held = std::move(folder);
    return true;
}

// Settles the root first, then the options, the grants and finally the destinations. A refusal
// adds one diagnostic, and request may be partly filled by then, so it must not be used after
// false.
bool ResolveOutputs(const CommandLine& line, const InputSet& inputs, sw::IconExplorerExportRequest& request,
                    nlohmann::json& envelope)
{
    using Format = sw::IconExplorerExportFormat;
    sw::IconExplorerExportOptions& options = request.options;
    fs::path single;
    fs::path root;
    if (line.output) {
        std::string message;
        if (!RefuseRedirectedOutput(*line.output, single, message)) {
            AddError(envelope, "cli.output.invalid_path", message, 11, *line.output);
            return false;
        }
        root = single.parent_path();
        // Counts generated files, not sizes. One source exported as PNG at 16 and 32 makes two
        // files and is refused, while ICO with the same sizes passes because one file holds both.
        const bool oneAsset = inputs.files.size() == 1 &&
                              !(line.command == "export" && line.assetType == "png" && line.sizes.size() != 1) &&
                              !(line.command == "make-versions" && line.versions.size() != 1);
        if (!oneAsset) {
            AddError(envelope, "cli.output.single_asset_required",
                     "--output requires one source and exactly one generated asset.", 2, {});
            return false;
        }
    } else if (line.outputDir) {
        std::error_code error;
        const fs::path absolute = NormalAbsolute(*line.outputDir, error);
        if (error) {
            AddError(envelope, "cli.output.invalid_path", error.message(), 11, *line.outputDir);
            return false;
        }
        fs::path probe;
        std::string message;
        // The folder is checked through a name placed below it, so that it is not the last
        // component of the walk. If /work/out is a regular file it is then refused as being in the
        // way; walked as the last component it would get past that test. parent_path() below gives
        // the folder back.
        if (!RefuseRedirectedOutput(absolute / kDestinationProbeName, probe, message)) {
            AddError(envelope, "cli.output.invalid_path", message, 11, *line.outputDir);
            return false;
        }
        root = probe.parent_path();
    } else {
        // The parser admits a writing command only with one of the two.
        AddError(envelope, "cli.output.invalid_path", "A writing command requires --output or --output-dir.", 2, {});
        return false;
    }

    options.outputFolder = root;
    // Only the export branch below refills one of these two lists; for other commands both stay
    // empty.
    options.pngSizes.clear();
    options.icoSizes.clear();
    options.currentColor = line.currentColor;
    options.replaceExisting = line.overwrite;
    options.createDirectories = true;
    options.renderPreviews = false;
    options.sourceByteLimit = kMaxInputFileBytes;
    options.sourceTotalByteLimit = kSourceTotalByteLimit;
    options.outputByteLimit = kOutputByteLimit;
    options.outputTotalByteLimit = kOutputTotalByteLimit;
    // An export of any other asset type is handled as ICO, both for the sizes and for the
    // destinations.
    const bool png = line.assetType == "png";
    if (line.command == "optimize") {
        options.optimize = line.optimize;
    } else if (line.command == "make-versions") {
        for (const VersionEntry& version : line.versions)
            options.versions.push_back(sw::IconExplorerExportVersion{version.exportFormat, version.suffix});
    } else if (line.command == "export") {
        (png ? options.pngSizes : options.icoSizes) = line.sizes;
    } else {
        // Every other writing operation transforms whole files; its
        // parameters, with the named file it read, go into the plan's
        // fingerprint. A sprite edit takes the sprite as one document.
        const auto block = [&envelope](const char* name) {
            // The contains test matters because indexing a non-const JSON object with a missing
            // name would insert a null member into the envelope.
            return envelope.contains(name) ? envelope[name] : nlohmann::json(nullptr);
        };
        options.fileTransform = BuildTransformResult(line, block("library"), block("palette"));
        // A backward search from position 0 can match only at the start, so this is a prefix test;
        // the trailing space makes it match the whole first word.
        options.wholeDocumentTransform = line.command.rfind("sprite ", 0) == 0;
    }
    sw::IconExplorerExportGrants grants;
    grants.protectedPaths = inputs.sourcePaths;
    // Must come before heldFolders and inputs are filled below, since assigning the grants later
    // would replace those lists with empty ones.
    request.context.grants = std::move(grants);

    // Each folder of the inputs, each read through its handle without a
    // link, is held for the job from the root without a link, so that the
    // engine proves it by that handle instead of walking every input's path.
    std::vector<sw::IconExplorerHeldFolder>& held = request.context.grants->heldFolders;
    std::set<std::string> heldKeys;
    for (const InputFile& input : inputs.files) {
        const fs::path folder = input.path.parent_path();
        // The path is tested first, so a relative one never enters the set. Ten icons in one
        // folder open it once, and a folder that failed to open is not tried again for its next
        // input.
        if (!input.path.is_absolute() || !heldKeys.insert(folder.native()).second)
            continue;
        // Shared ownership keeps the folder open for as long as a held entry refers to the handle.
        auto handle = std::make_shared<swplatform::ScopedFileHandle>();
        swplatform::FileIdentity found;
        if (swplatform::OpenFolderPathWithoutLinks(folder, *handle) || swplatform::QueryIdentity(*handle, found) ||
            !found.directory)
            continue;  // its inputs are walked by path
        held.push_back({folder, std::move(handle), found.device, found.inode});
    }

    // Each pass appends one source and stamps its destinations with the same index, so sourceIndex
    // is right only if request.sources was empty on entry.
    for (std::size_t index = 0; index < inputs.files.size(); ++index) {
        const InputFile& input = inputs.files[index];
        request.sources.push_back(input.path);
        request.context.grants->inputs.push_back(input.path);
        // The relative path supplies both parts of the destination: "nav/home.svg" gives the stem
        // "home" and the folder nav below root.
        const std::string stem = Stem(input.relativePath);
        // Joined once per input: a path join parses every component again.
        const fs::path folder = line.output ? fs::path() : root / input.relativePath.parent_path();
        auto add = [&](Format format, std::vector<std::int32_t> sizes, const std::string& name) {
            sw::IconExplorerExportDestination destination;
            destination.sourceIndex = index;
            destination.format = format;
            destination.sizes = std::move(sizes);
            // With --output the single path wins and the generated name is ignored; the one-asset
            // check above keeps several assets from sharing that path.
            destination.path = line.output ? single : folder / name;
            options.destinations.push_back(std::move(destination));
        };
        if (line.command == "make-versions") {
            // The name comes from the format alone: "home.svg" in the hot version becomes
            // "home-hot.svg".
            for (const VersionEntry& version : line.versions)
                add(version.exportFormat, {}, stem + VersionSuffix(version.exportFormat) + ".svg");
        } else if (line.command == "export" && png) {
            // Each size is a destination of its own: 16 and 32 for "home.svg" give
            // "home-16x16.png" and "home-32x32.png".
            for (const std::int32_t size : line.sizes) {
                const std::string side = std::to_string(size);
                add(Format::Png, {size}, stem + "-" + side + "x" + side + ".png");
            }
        } else if (line.command == "export") {
            add(Format::Ico, line.sizes, stem + ".ico");
        } else if (line.command == "optimize") {
            add(Format::SvgOptimized, {}, stem + ".svg");
        } else {
            add(Format::SvgFileTransform, {}, stem + ".svg");
        }
        // Tested once per input, so the list may overshoot by one input's assets. The count stays
        // above the limit after the break, which is what makes the test below refuse the job.
        if (options.destinations.size() > kMaxJobDestinations)
            break;  // no need to name thousands more only to refuse them
    }
    if (options.destinations.size() > kMaxJobDestinations) {
        AddError(envelope, "cli.output.artifact_limit", "A CLI job permits at most 8192 generated assets.", 2, {});
        return false;
    }
    return true;
}

// Without --report it returns true and leaves reserved untouched. The path is filled in early and
// stays set after a refusal, so reserved, not the path, tells whether the reservation holds. Name
// comparisons come first, and the file reads follow only when they pass.
bool ReserveReport(const CommandLine& line, const InputSet& inputs,
                   const std::vector<sw::IconExplorerExportDestination>& destinations, ReportReservation& reservation,
                   nlohmann::json& envelope)
{
    if (!line.report)
        return true;
    std::string message;
    if (!RefuseRedirectedOutput(*line.report, reservation.path, message)) {
        AddError(envelope, "cli.report.invalid_path", message, 11, *line.report);
        return false;
    }
    const fs::path& path = reservation.path;
    // From here on the envelope names the report as not written, even if a later check refuses it.
    envelope["report"] = {{"path", DisplayPath(path)}, {"written", false}};
    for (const fs::path& protectedPath : inputs.sourcePaths) {
        if (SameDestination(protectedPath, path)) {
            AddError(envelope, "cli.report.input_collision", "The report cannot replace an input or manifest.", 7, path);
            return false;
        }
    }
    for (const sw::IconExplorerExportDestination& destination : destinations) {
        if (SameDestination(destination.path, path)) {
            AddError(envelope, "cli.report.output_collision", "The report cannot replace a generated asset.", 7, path);
            return false;
        }
    }
    // Unlike the output folder, the report's parent is not created. Its open handle and identity
    // stay in the reservation, so that a later check can tell whether the path still leads to the
    // same folder.
    if (!ProbeOrdinaryDirectory(path.parent_path(), reservation.parentVolumeSerial, reservation.parentFileIndex,
                                &reservation.parent)) {
        AddError(envelope, "cli.report.parent_unavailable",
                 "The report parent must already exist and be an ordinary directory.", 11, path);
        return false;
    }
    const Presence presence = ProbePresence(path, message);
    if (presence == Presence::Error) {
        AddError(envelope, "cli.report.unavailable", message, 11, path);
        return false;
    }
    reservation.existed = presence == Presence::Present;
    // An existing report is read whole as the baseline for later comparison; a new one has no
    // baseline, only the record that nothing was there.
    if (reservation.existed && !sw::ReadSourceFileSnapshot(path, reservation.baseline, &message, kMaxReportBytes)) {
        AddError(envelope, "cli.report.unavailable", message, 11, path);
        return false;
    }
    if (!RevalidateReportReservation(reservation, inputs, destinations, message)) {
        AddError(envelope, "cli.report.collision_or_change", message, 7, path);
        return false;
    }
    // Comes after the collision checks, so a report that is another name for an input is refused
    // as a collision whether or not --overwrite was given.
    if (reservation.existed && !line.overwrite) {
        AddError(envelope, "cli.report.exists", "An existing report requires --overwrite.", 7, path);
        return false;
    }
    reservation.reserved = true;
    return true;
}

// Checks in turn that the parent folder, the report's presence and its content are as recorded,
// then that the report shares no file with a source or asset. It reads all sources and protected
// inputs again, so its cost grows with the job. The reservation itself is not changed.
bool RevalidateReportReservation(const ReportReservation& reservation, const InputSet& inputs,
                                 const std::vector<sw::IconExplorerExportDestination>& destinations,
                                 std::string& message)
{
    const fs::path& path = reservation.path;
    if (!sw::ValidateExportPath(path, false, message))
        return false;
    std::uint64_t serial = 0;
    std::uint64_t index = 0;
    // Both numbers are compared because the path text stays the same when another folder is moved
    // into its place.
    if (!ProbeOrdinaryDirectory(path.parent_path(), serial, index) || serial != reservation.parentVolumeSerial ||
        index != reservation.parentFileIndex)
        return Fail(message, "The report parent directory is unavailable or changed.");
    std::string ignored;
    const Presence presence = ProbePresence(path, ignored);
    // A report that appeared since the reservation counts as a change just as one that vanished
    // does.
    if (presence == Presence::Error || (presence == Presence::Present) != reservation.existed)
        return Fail(message, "The report destination changed.");
    // Filled only when the report existed, so each comparison with it below must first depend on
    // reservation.existed.
    sw::DiskBaseline current;
    if (reservation.existed) {
        std::string readError;
        if (!sw::ReadSourceFileSnapshot(path, current, &readError, kMaxReportBytes) ||
            !reservation.baseline.Matches(current))
            return Fail(message, "The report destination changed or cannot be read safely.");
    }
    for (const fs::path& protectedPath : inputs.sourcePaths) {
        if (SameDestination(protectedPath, path))
            return Fail(message, "A report cannot replace an input or file-list manifest.");
        sw::DiskBaseline read;
        // Runs for a new report too: a source that can no longer be read ends the check, whether
        // or not there is a file to compare it with.
        if (!sw::ReadSourceFileSnapshot(protectedPath, read, &message, kMaxProtectedReadBytes))
            return false;
        // Equal volume and file index mean two names for one file, such as a hard link, which the
        // comparison by name cannot see.
        if (reservation.existed && read.volumeSerial == current.volumeSerial && read.fileIndex == current.fileIndex)
            return Fail(message, "The report aliases an input or file-list manifest.");
    }
    for (const ProtectedInput& protectedInput : inputs.protectedInputs) {
        sw::DiskBaseline read;
        std::string readError;
        const SourceSnapshot& recorded = protectedInput.snapshot;
        // The conditions stop at the first mismatch, so the digest is worked out only when
        // identity, write time and size all agree. It then catches content that was altered with
        // size and time kept.
        if (!sw::ReadSourceFileSnapshot(protectedInput.path, read, &readError, kMaxProtectedReadBytes) ||
            read.volumeSerial != recorded.volumeSerialNumber || read.fileIndex != recorded.fileIndex ||
            read.lastWriteTime != recorded.lastWriteTime || read.bytes.size() != recorded.byteSize ||
            sw::Sha256Hex(read.bytes) != recorded.sha256)
            return Fail(message, "A protected auxiliary input changed after its initial snapshot.");
    }
    for (const sw::IconExplorerExportDestination& destination : destinations) {
        if (SameDestination(destination.path, path))
            return Fail(message, "The report collides with a generated asset.");
        // A report that does not exist yet cannot share a file with an asset, so the name
        // comparison is enough.
        if (!reservation.existed)
            continue;
        std::string statusError;
        const Presence there = ProbePresence(destination.path, statusError);
        if (there == Presence::Error)
            return Fail(message, statusError);
        // An asset still to be created has no file identity to compare.
        if (there == Presence::Absent)
            continue;
        sw::DiskBaseline read;
        if (!sw::ReadSourceFileSnapshot(destination.path, read, &message, kMaxReportBytes))
            return false;
        if (read.volumeSerial == current.volumeSerial && read.fileIndex == current.fileIndex)
            return Fail(message, "The report aliases a generated asset.");
    }
    // Clears text left by the caller or by the calls above that were handed message, so success
    // comes with an empty one.
    message.clear();
    return true;
}

}  // namespace swcli

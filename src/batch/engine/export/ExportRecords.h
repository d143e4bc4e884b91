// The records of an export job: what a caller asks for, what planning froze
// and decided, and the findings both report. Plain values, copied freely; a
// plan owns everything it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"
#include "batch/options/ExportFormatNames.h"
#include "common/text/TextNote.h"
#include "platform/FileIo.h"
#include "svg/document/BatchInputChecks.h"

namespace sw {

// One finding of planning or applying. `code` starts "explorer.export." or is
// the code a service gave; `phase` one of "preflight", "plan", "preview",
// "render", "transform", "validation", "stage", "commit", "rollback";
// `severity` "error", "warning" or "info".
struct IconExplorerExportDiagnostic {
    std::string code;
    std::string message;
    std::filesystem::path path;
    std::string phase;
    std::string cause;
    std::optional<IconExplorerBatchClippingReport> clipping;
    std::string severity = "error";
    // The message in a form a window translates, when the engine made it as
    // one; `message` is then its English.
    TextNote note;
};

// A batch finding of a style service, field by field; its category gives
// the severity.
IconExplorerExportDiagnostic ToExportDiagnostic(const IconExplorerBatchDiagnostic& diagnostic);

// Appends an error "explorer.export.<codeWord>"; an empty cause becomes the
// code word, and a failure code word reported in "preflight" takes the phase
// it names.
void AddExportDiagnostic(std::vector<IconExplorerExportDiagnostic>& diagnostics, const std::string& codeWord,
                         const std::string& message, const std::filesystem::path& path, const std::string& phase,
                         const std::string& cause = {});
// The same with the message as a note.
void AddExportDiagnostic(std::vector<IconExplorerExportDiagnostic>& diagnostics, const std::string& codeWord,
                         const TextNote& note, const std::filesystem::path& path, const std::string& phase,
                         const std::string& cause = {});

struct IconExplorerExportVersion {
    IconExplorerExportFormat format = IconExplorerExportFormat::SvgHot;
    std::string suffix;
};

// An output bound to a path by the caller; a relative path lies in the
// output folder.
struct IconExplorerExportDestination {
    std::uint64_t sourceIndex = 0;
    IconExplorerExportFormat format = IconExplorerExportFormat::Png;
    std::vector<std::int32_t> sizes;
    std::filesystem::path path;

    // For the free sprite formats: ico 1..32 distinct sizes of 1..256, icns
    // of 1..1024 (both sorted), svg_minified and xaml none, svg_standalone
    // never, every other format width and height of 1..2048.
    bool HasValidSizes();
};

struct IconExplorerExportOptions {
    std::filesystem::path outputFolder;
    std::vector<std::int32_t> pngSizes{24};
    std::vector<std::int32_t> icoSizes;
    std::string suffix;
    std::uint32_t currentColor = 0x000000FFu;  // 0xRRGGBBAA, opaque
    bool replaceExisting = false;
    std::vector<IconExplorerExportVersion> versions;
    std::optional<IconExplorerBatchGeometryOptions> geometry;
    bool outline = false;
    std::optional<IconExplorerBatchAutoGradientOptions> autoGradient;
    std::optional<IconExplorerBatchOverlayOptions> overlay;
    std::optional<SvgBatchOptimizeOptions> optimize;
    std::optional<IconExplorerBatchStyleOptions> style;
    std::string fileTransform;
    bool wholeDocumentTransform = false;
    bool standaloneSvg = false;
    bool memoryFormats = false;
    std::vector<IconExplorerExportDestination> destinations;
    bool createDirectories = false;
    bool renderPreviews = true;
    std::uint64_t sourceByteLimit = 0;
    std::uint64_t sourceTotalByteLimit = 0;
    std::uint64_t outputByteLimit = 0;
    std::uint64_t outputTotalByteLimit = 0;
};

// A folder its caller opened from the root without a link and holds for the
// job, with the identity it found there. A granted path directly inside it
// was read by the caller through that handle without following a link: the
// engine proves the folder once per phase by its handle instead of walking
// each such path, and still reads every input again through a folder opened
// from the root before the commit.
struct IconExplorerHeldFolder {
    std::filesystem::path path;  // absolute and lexically normal
    std::shared_ptr<const swplatform::ScopedFileHandle> handle;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

struct IconExplorerExportGrants {
    std::vector<std::filesystem::path> inputs;
    std::vector<std::filesystem::path> protectedPaths;
    std::vector<IconExplorerHeldFolder> heldFolders;
};

struct IconExplorerExportContext {
    std::optional<std::filesystem::path> unsavedEditorDocument;
    std::uint64_t explorerGeneration = 0;
    std::uint64_t explorerRevision = 0;
    std::optional<std::filesystem::path> openEditorDocument;
    std::string sourceContextKey;
    std::string message;
    std::filesystem::path folder;
    std::optional<IconExplorerExportGrants> grants;
};

struct IconExplorerExportOverlayInput {
    std::filesystem::path path;
    std::string suffix;
};

struct IconExplorerExportMemorySource {
    std::string name;  // a portable ".svg" file name
    std::string bytes;
};

struct IconExplorerExportRequest {
    std::vector<std::filesystem::path> sources;
    std::vector<std::filesystem::path> hiddenSelection;
    IconExplorerExportOptions options;
    IconExplorerExportContext context;
    std::vector<IconExplorerExportOverlayInput> overlays;
    std::vector<IconExplorerExportMemorySource> memorySources;
};

// What planning knew of one file. The identity is (st_dev, st_ino), the write
// time st_mtim in nanoseconds.
struct IconExplorerExportFileSnapshot {
    bool exists = false;
    std::uint64_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t size = 0;
    std::string sha256;

    friend bool operator==(const IconExplorerExportFileSnapshot& a, const IconExplorerExportFileSnapshot& b)
    {
        if (a.exists != b.exists)
            return false;
        return !a.exists || (a.volumeSerial == b.volumeSerial && a.fileIndex == b.fileIndex &&
                             a.lastWriteTime == b.lastWriteTime && a.size == b.size && a.sha256 == b.sha256);
    }
    friend bool operator!=(const IconExplorerExportFileSnapshot& a, const IconExplorerExportFileSnapshot& b)
    {
        return !(a == b);
    }
};

struct IconExplorerExportInput {
    std::filesystem::path path;
    IconExplorerExportFileSnapshot snapshot;
    bool hidden = false;
    std::optional<std::string> memoryBytes;

    // Freezes the input: a memory source from its bytes, a file source by
    // reading it (CaptureFileSnapshot). `bytes`, when given, receives them.
    bool Freeze(IconExplorerExportFileSnapshot& into, std::string* bytes, std::string& message,
                std::uint64_t byteLimit, bool allowMissing) const;
};

struct IconExplorerExportOverlay {
    std::filesystem::path path;
    IconExplorerExportFileSnapshot snapshot;
    std::string suffix;
};

struct IconExplorerExportOutput {
    std::uint64_t inputIndex = 0;
    std::filesystem::path path;
    IconExplorerExportFormat format = IconExplorerExportFormat::Png;
    std::vector<std::int32_t> sizes;
    IconExplorerExportFileSnapshot destinationSnapshot;
    std::uint64_t byteSize = 0;
    std::string sha256;
    std::optional<std::uint64_t> overlayIndex;
    std::vector<IconExplorerExportDiagnostic> diagnostics;
};

struct IconExplorerExportTransformReport {
    std::uint64_t inputIndex = 0;
    IconExplorerBatchItemState state = IconExplorerBatchItemState::failed;
    std::vector<IconExplorerExportDiagnostic> diagnostics;
};

// What a transform service returns besides the bytes.
struct IconExplorerExportTransformDetails {
    IconExplorerBatchItemState state = IconExplorerBatchItemState::failed;
    std::vector<IconExplorerExportDiagnostic> diagnostics;

    // Equal when the state and the written diagnostic lists are equal.
    friend bool operator==(const IconExplorerExportTransformDetails& a, const IconExplorerExportTransformDetails& b);
};

struct IconExplorerExportFolderIdentity {
    std::filesystem::path path;
    bool exists = false;
    std::uint64_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
};

enum class IconExplorerExportOutcome : std::int32_t {
    planned = 0,
    completed = 1,
    rejected = 2,
    cancelled = 3,
    rolled_back = 4,
    failed_with_recovery = 5,
};

// "rejected" for any value outside the table as well.
const char* ExportOutcomeName(IconExplorerExportOutcome outcome);

struct IconExplorerExportPlan {
    IconExplorerExportOutcome outcome = IconExplorerExportOutcome::rejected;
    std::string id;
    IconExplorerExportOptions options;
    IconExplorerExportContext context;
    std::vector<IconExplorerExportInput> inputs;
    std::vector<IconExplorerExportOutput> outputs;
    std::vector<IconExplorerExportDiagnostic> diagnostics;
    std::string previewPng;
    std::vector<IconExplorerExportTransformReport> transformReports;
    std::vector<std::string> outputPreviews;
    std::vector<IconExplorerExportOverlay> overlays;
    std::vector<IconExplorerExportInput> protectedInputs;
    std::uint64_t requestedInputCount = 0;
    std::uint64_t reviewedInputCount = 0;
    std::vector<IconExplorerExportFolderIdentity> folderIdentities;

    // Outputs that would replace an existing file.
    std::size_t ReplacementCount() const;
    // Inputs the Explorer view did not show.
    std::size_t HiddenSelectedCount() const;
};

enum class IconExplorerExportFailurePoint : std::int32_t {
    staging = 0,
    backup = 1,
    commit = 2,
    rollback = 3,
    cleanup = 4,
};

// The two optional callbacks of an engine: returning false from the first
// makes the apply step at that point fail; the second hears of progress.
struct IconExplorerExportHooks {
    std::function<bool(IconExplorerExportFailurePoint, const std::filesystem::path&)> failurePoint;
    std::function<void(const std::string& phase, std::uint64_t done, std::uint64_t total)> progress;
};

}  // namespace sw

// The export engine: plans and applies jobs that write new files into an
// output folder. It renders, transforms and composes nothing itself; the
// caller hands it those services at construction and leaves empty the ones
// its jobs do not need.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/engine/export/ExportRecords.h"

namespace sw {

class BatchStyleSnapshot;

struct IconExplorerExportApplyResult {
    IconExplorerExportOutcome outcome = IconExplorerExportOutcome::rejected;
    std::string planId;
    std::vector<IconExplorerExportOutput> committedOutputs;
    std::vector<IconExplorerExportDiagnostic> diagnostics;
    std::filesystem::path recoveryFolder;
    std::vector<std::filesystem::path> committedPaths;
    std::vector<std::filesystem::path> unrecoveredPaths;
};

// Produces every non-transforming output (versions, minified SVG, XAML,
// raster and icon files), and svg_geometry without a transform service.
// `sizes`: one square size for generated PNGs, the icon sizes for ico and
// icns, width and height for other rasters, none for SVG and XAML.
using IconExplorerExportRenderCallback = std::function<bool(
    const std::filesystem::path& source, const std::string& bytes, IconExplorerExportFormat format,
    const std::vector<std::int32_t>& sizes, std::uint32_t currentColor, std::string& output, std::string& message)>;
using IconExplorerExportTransformCallback = std::function<bool(
    const std::filesystem::path& source, const std::string& bytes, IconExplorerExportFormat format,
    std::string& output, std::string& message, IconExplorerExportTransformDetails& details)>;
using IconExplorerExportComposeCallback = std::function<bool(
    const std::filesystem::path& base, const std::string& baseBytes, const std::filesystem::path& overlay,
    const std::string& overlayBytes, std::string& output, std::string& message,
    std::vector<IconExplorerExportDiagnostic>& diagnostics)>;

// A file the caller read whole for the job, from one open: its snapshot
// and bytes stand for the engine's own reads of it while planning and
// staging. The engine still reads each such input once more before the
// commit and compares it with this snapshot.
struct IconExplorerExportReadSource {
    std::filesystem::path path;
    IconExplorerExportFileSnapshot snapshot;
    const std::string* bytes = nullptr;  // alive while the engine runs the job
};

class IconExplorerBatchExport {
public:
    IconExplorerBatchExport(IconExplorerExportRenderCallback render = {}, IconExplorerExportHooks hooks = {},
                            IconExplorerExportTransformCallback transform = {},
                            IconExplorerExportComposeCallback compose = {});

    // Calls the service that makes `format`: the source itself for
    // svg_standalone, the transform service (or the style snapshot for
    // svg_style: `styles`, else the engine's style service) for transforming
    // formats, else the render service. Every
    // failure, exceptions included, is a false result with one message;
    // `serviceFailed` tells a broken or missing service from a file the
    // service refused.
    bool RenderOrTransform(const IconExplorerExportInput& input, const std::string& bytes,
                           IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                           std::uint32_t currentColor, std::string& output, std::string& message,
                           IconExplorerExportTransformDetails* details = nullptr, bool* serviceFailed = nullptr,
                           const BatchStyleSnapshot* styles = nullptr,
                           const IconExplorerBatchStyleOptions* style = nullptr) const;

    // Composes a base and an overlay icon through the compose service. A
    // failure's message names both files; `note`, when given, receives it
    // in the form a window translates.
    bool ComposePair(const std::filesystem::path& base, const std::string& baseBytes,
                     const std::filesystem::path& overlay, const std::string& overlayBytes, std::string& output,
                     std::string& message, std::vector<IconExplorerExportDiagnostic>& diagnostics,
                     bool* serviceFailed = nullptr, TextNote* note = nullptr) const;

    // Checks the request, freezes every input and generates every output once
    // to record its size and hash. Returns a "planned" plan with its id, or a
    // "rejected" or "cancelled" one whose findings say why. Never throws.
    IconExplorerExportPlan Plan(const IconExplorerExportRequest& request,
                                const std::function<bool()>& cancel = {}) const;

    // Carries out an approved plan: checks it and every planned file again,
    // renders every output again into a private staging folder, verifies
    // it against the plan and moves the outputs into place, rolling back or
    // leaving a recovery journal when anything moved. Every write goes
    // through folders held open, never through a path looked up again.
    IconExplorerExportApplyResult Apply(const IconExplorerExportPlan& plan, const std::string& approvedId,
                                        const IconExplorerExportContext& context,
                                        const std::function<bool()>& cancel = {}) const;

    // Composes one planned base/overlay pair again and renders both pictures
    // at 96 pixels, only when the pair still gives the approved bytes.
    // `note`, when given, receives the failure's message as a window shows it.
    bool ValidatePreview(const IconExplorerExportPlan& plan, std::size_t outputIndex, std::string& basePreview,
                         std::string& composedPreview, std::string& message, TextNote* note = nullptr) const;

    // Bitmaps and other rendered outputs are made on this many workers (at
    // least one); the render callback must then be safe to call from several
    // threads at once. Results, order and findings are those of one worker.
    void SetRenderWorkers(unsigned workers) { m_workers = workers == 0 ? 1 : workers; }
    unsigned RenderWorkers() const { return m_workers; }

    const IconExplorerExportHooks& Hooks() const { return m_hooks; }

    // The inputs the caller read already (see IconExplorerExportReadSource).
    void SetReadSources(std::vector<IconExplorerExportReadSource> sources);
    // The caller's read of a file input, or null.
    const IconExplorerExportReadSource* ReadSourceOf(const IconExplorerExportInput& input) const;
    // The caller's read of `input` within `byteLimit` (0: none) as a
    // freeze; else the input frozen from the disk.
    bool FreezeInput(const IconExplorerExportInput& input, IconExplorerExportFileSnapshot& into, std::string* bytes,
                     std::string& message, std::uint64_t byteLimit) const;

    // Saved-style jobs are checked, identified and applied through this
    // service; the engine starts with the style library's own. A null
    // service makes every saved-style job invalid.
    void SetStyleService(std::shared_ptr<const BatchStyleSnapshot> styles) { m_styles = std::move(styles); }
    const BatchStyleSnapshot* StyleService() const { return m_styles.get(); }
    bool HasTransform() const { return static_cast<bool>(m_transform); }

private:
    IconExplorerExportRenderCallback m_render;
    IconExplorerExportHooks m_hooks;
    IconExplorerExportTransformCallback m_transform;
    IconExplorerExportComposeCallback m_compose;
    std::shared_ptr<const BatchStyleSnapshot> m_styles;
    unsigned m_workers = 1;
    std::unordered_map<std::string, IconExplorerExportReadSource> m_readSources;
};

// Time this process spent writing recovery journals, in nanoseconds: the
// journal's share of an apply, for the benchmark.
std::uint64_t ExportJournalNanoseconds();

// Records a failed service call: its own findings, then "render_failed"
// unless they already explain the failure (a service failure always adds it).
void AddServiceFailure(std::vector<IconExplorerExportDiagnostic>& diagnostics,
                       std::vector<IconExplorerExportDiagnostic> serviceDiagnostics, const std::string& message,
                       const std::filesystem::path& source, const std::string& phase, bool serviceFailed);
// The same with the failure's message as a note.
void AddServiceFailure(std::vector<IconExplorerExportDiagnostic>& diagnostics,
                       std::vector<IconExplorerExportDiagnostic> serviceDiagnostics, const TextNote& note,
                       const std::filesystem::path& source, const std::string& phase, bool serviceFailed);

}  // namespace sw

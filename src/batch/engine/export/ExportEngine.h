// The export engine: plans and applies jobs that write new files into an
// output folder. It renders, transforms and composes nothing itself; the
// caller hands it those services at construction and leaves empty the ones
// its jobs do not need.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/engine/export/ExportRecords.h"

namespace sw {

class BatchStyleSnapshot;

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

class IconExplorerBatchExport {
public:
    IconExplorerBatchExport(IconExplorerExportRenderCallback render = {}, IconExplorerExportHooks hooks = {},
                            IconExplorerExportTransformCallback transform = {},
                            IconExplorerExportComposeCallback compose = {});

    // Calls the service that makes `format`: the source itself for
    // svg_standalone, the transform service (or the style snapshot for
    // svg_style) for transforming formats, else the render service. Every
    // failure, exceptions included, is a false result with one message;
    // `serviceFailed` tells a broken or missing service from a file the
    // service refused.
    bool RenderOrTransform(const IconExplorerExportInput& input, const std::string& bytes,
                           IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                           std::uint32_t currentColor, std::string& output, std::string& message,
                           IconExplorerExportTransformDetails* details = nullptr, bool* serviceFailed = nullptr,
                           const BatchStyleSnapshot* styles = nullptr,
                           const IconExplorerBatchStyleOptions* style = nullptr) const;

    bool ComposePair(const std::filesystem::path& base, const std::string& baseBytes,
                     const std::filesystem::path& overlay, const std::string& overlayBytes, std::string& output,
                     std::string& message, std::vector<IconExplorerExportDiagnostic>& diagnostics,
                     bool* serviceFailed = nullptr) const;

    // Checks the request, freezes every input and generates every output once
    // to record its size and hash. Returns a "planned" plan with its id, or a
    // "rejected" or "cancelled" one whose findings say why. Never throws.
    IconExplorerExportPlan Plan(const IconExplorerExportRequest& request,
                                const std::function<bool()>& cancel = {}) const;

    const IconExplorerExportHooks& Hooks() const { return m_hooks; }
    bool HasTransform() const { return static_cast<bool>(m_transform); }

private:
    IconExplorerExportRenderCallback m_render;
    IconExplorerExportHooks m_hooks;
    IconExplorerExportTransformCallback m_transform;
    IconExplorerExportComposeCallback m_compose;
};

// Records a failed service call: its own findings, then "render_failed"
// unless they already explain the failure (a service failure always adds it).
void AddServiceFailure(std::vector<IconExplorerExportDiagnostic>& diagnostics,
                       std::vector<IconExplorerExportDiagnostic> serviceDiagnostics, const std::string& message,
                       const std::filesystem::path& source, const std::string& phase, bool serviceFailed);

}  // namespace sw

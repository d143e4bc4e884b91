// The callbacks the Explorer batch tools hand to the export engine: a
// transform exporter that keeps its own copy of the batch options and an
// overlay exporter that keeps its own overlay options, each forwarding every
// file to the batch tools' services. Those services come with the tools
// (SetMcpExportServices); until then a callback fails with the bridge's
// "This tool is not available in this build.".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/engine/export/ExportEngine.h"
#include "batch/options/BatchOptionRecords.h"
#include "svg/document/BatchInputChecks.h"

namespace swmcp {

struct McpExportServices {
    // The transform and render steps of a transforming batch.
    std::function<bool(const sw::IconExplorerBatchOptions& options, const std::filesystem::path& source,
                       const std::string& bytes, sw::IconExplorerExportFormat format, std::string& output,
                       std::string& message, sw::IconExplorerExportTransformDetails& details)>
        applyTransformToSvg;
    sw::IconExplorerExportRenderCallback renderTransformExportImage;
    // The compose and render steps of a badge-overlay batch.
    std::function<bool(const sw::IconExplorerBatchOverlayOptions& options, const std::filesystem::path& base,
                       const std::string& baseBytes, const std::filesystem::path& overlay,
                       const std::string& overlayBytes, std::string& output, std::string& message,
                       std::vector<sw::IconExplorerExportDiagnostic>& diagnostics)>
        applyOverlayToSvg;
    sw::IconExplorerExportRenderCallback renderOverlayExportImage;
};
void SetMcpExportServices(McpExportServices services);

struct McpExportCallbacks {
    sw::IconExplorerExportRenderCallback render;
    sw::IconExplorerExportTransformCallback transform;
    sw::IconExplorerExportComposeCallback compose;
};

McpExportCallbacks ExplorerTransformExporterForMcp(sw::IconExplorerBatchOptions options);
McpExportCallbacks ExplorerOverlayExporterForMcp(sw::IconExplorerBatchOverlayOptions options);

}  // namespace swmcp

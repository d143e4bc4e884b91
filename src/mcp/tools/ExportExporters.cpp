/*
 * Builds the callback sets for transforming and overlay exports and holds the one set of services
 * they forward to. A callback looks its service up when it runs, not when it is built, so an
 * exporter may be created before the services are installed. Until then its calls return false
 * with a fixed message. The batch options travel the other way: they are copied when the exporter
 * is built and stay fixed for its lifetime.
 */
#include "mcp/tools/ExportExporters.h"

#include <memory>
#include <utility>

namespace swmcp {

namespace {

const char kExportServiceMissing[] = "This tool is not available in this build.";

// The static inside the function is built on first use, so the set exists however early it is
// asked for. Callers get a reference to the shared object and can replace its contents.
McpExportServices& InstalledExportServices()
{
    static McpExportServices services;
    return services;
}

// The render step of either exporter: the service installed at the time of
// the call.
sw::IconExplorerExportRenderCallback ForwardRender(sw::IconExplorerExportRenderCallback McpExportServices::*service)
{
    // The lambda captures which field to read, not the function in it, so a later
    // SetMcpExportServices also reaches callbacks already handed out.
    return [service](const std::filesystem::path& source, const std::string& bytes,
                     sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                     std::uint32_t currentColor, std::string& output, std::string& message) {
        const sw::IconExplorerExportRenderCallback& render = InstalledExportServices().*service;
        if (!render) {
            message = kExportServiceMissing;
            return false;
        }
        return render(source, bytes, format, sizes, currentColor, output, message);
    };
}

}  // namespace

// Replaces the whole set at once: a field left empty in the new set makes its callback fail again,
// even if it was installed before.
void SetMcpExportServices(McpExportServices services) { InstalledExportServices() = std::move(services); }

McpExportCallbacks ExplorerTransformExporterForMcp(sw::IconExplorerBatchOptions options)
{
    // The copy lives as long as the callbacks, whatever the caller does with
    // its own options.
    auto kept = std::make_shared<const sw::IconExplorerBatchOptions>(std::move(options));
    McpExportCallbacks callbacks;
    callbacks.render = ForwardRender(&McpExportServices::renderTransformExportImage);
    // Copies of this callback share one constant options object, so copying the callback does not
    // copy the options. The compose callback stays empty in this exporter.
    callbacks.transform = [kept](const std::filesystem::path& source, const std::string& bytes,
                                 sw::IconExplorerExportFormat format, std::string& output, std::string& message,
                                 sw::IconExplorerExportTransformDetails& details) {
        const auto& transform = InstalledExportServices().applyTransformToSvg;
        if (!transform) {
            message = kExportServiceMissing;
            return false;
        }
        return transform(*kept, source, bytes, format, output, message, details);
    };
    return callbacks;
}

McpExportCallbacks ExplorerOverlayExporterForMcp(sw::IconExplorerBatchOverlayOptions options)
{
    auto kept = std::make_shared<const sw::IconExplorerBatchOverlayOptions>(options);
    McpExportCallbacks callbacks;
    callbacks.render = ForwardRender(&McpExportServices::renderOverlayExportImage);
    // Works on a base icon and an overlay icon together, which is why this exporter fills compose
    // and leaves transform empty.
    callbacks.compose = [kept](const std::filesystem::path& base, const std::string& baseBytes,
                               const std::filesystem::path& overlay, const std::string& overlayBytes,
                               std::string& output, std::string& message,
                               std::vector<sw::IconExplorerExportDiagnostic>& diagnostics) {
        const auto& compose = InstalledExportServices().applyOverlayToSvg;
        if (!compose) {
            message = kExportServiceMissing;
            return false;
        }
        return compose(*kept, base, baseBytes, overlay, overlayBytes, output, message, diagnostics);
    };
    return callbacks;
}

}  // namespace swmcp

// sprite export: every icon (or one) of a symbol sprite written as its own
// file through the export engine, planned against the snapshots the job
// took. The planning and applying service is installed by whoever provides
// it; until one is, the command is reported as not available.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/engine/export/ExportEngine.h"
#include "cli/catalog/CommandLine.h"
#include "cli/commit/CommitPhase.h"
#include "cli/inputs/ReadInputs.h"
#include "cli/output/ReportWriter.h"

namespace swcli {

struct SpriteExportRequest {
    std::string sourceText;  // the validated sprite, UTF-8
    std::filesystem::path sourcePath;
    std::string sourceSha256;
    std::vector<std::filesystem::path> protectedPaths;
    bool allEntries = false;
    std::string entryId;
    bool png = false;  // false: standalone SVG files
    std::vector<std::int32_t> sizes{24};
    std::uint32_t currentColor = kOpaqueBlack;  // 0xRRGGBBAA
    bool replaceExisting = false;
    bool explicitJob = true;
    std::filesystem::path outputFolder;
    std::optional<std::filesystem::path> outputFile;
};

struct SpriteExportPlan {
    std::int32_t status = 1;  // 0 planned, 3 cancelled, anything else failed
    sw::IconExplorerExportPlan plan;
    std::vector<std::string> entryIds;  // per planned output, the icon it shows
};

class SpriteExportService {
public:
    virtual ~SpriteExportService() = default;
    virtual SpriteExportPlan Plan(const sw::IconExplorerExportHooks& hooks, const SpriteExportRequest& request,
                                  const std::function<bool()>& cancelRequested) = 0;
    virtual sw::IconExplorerExportApplyResult Apply(const sw::IconExplorerExportHooks& hooks,
                                                    const SpriteExportPlan& plan, const SpriteExportRequest& request,
                                                    const std::function<bool()>& cancelRequested) = 0;
};

// The program's service, or null. Not owned.
void InstallSpriteExportService(SpriteExportService* service);
SpriteExportService* InstalledSpriteExportService();

// The whole command after the inputs were read: validation, destination,
// plan, report reservation, snapshot check, apply, outputs and report.
void RunSpriteCommand(const CommandLine& line, const InputSet& inputs, const CommitServices& services,
                      const ReportGate& beforeReportWrite, nlohmann::json& envelope);

}  // namespace swcli

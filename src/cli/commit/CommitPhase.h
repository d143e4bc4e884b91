// The commit phase of a writing operation: the export engine plans the job
// from the request, the plan must have frozen exactly the inputs the job
// snapshotted, then it is committed whole (unless this is a dry run or
// something failed) and every planned output is listed in the envelope.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/engine/export/ExportEngine.h"
#include "cli/catalog/CommandLine.h"
#include "cli/commit/CopyHooks.h"
#include "cli/inputs/ReadInputs.h"

namespace swcli {

// Maps one engine finding to the exit code it asks for.
std::int32_t ExportErrorExitCode(const sw::IconExplorerExportDiagnostic& diagnostic);
// Adds the engine's findings in order, each with its phase and cause.
// `listed`: findings already added (the plan's), which are not added again.
void AddExportDiagnostics(const std::vector<sw::IconExplorerExportDiagnostic>& diagnostics, nlohmann::json& envelope,
                          const std::vector<sw::IconExplorerExportDiagnostic>* listed = nullptr);

// Writes an apply's outcome into the envelope: status, the exit code a
// cancelled or failed commit asks for, the recovery folder and the paths it
// could not put back; adds the committed outputs' match keys.
void RecordApplyOutcome(const sw::IconExplorerExportApplyResult& result, nlohmann::json& envelope,
                        std::unordered_set<std::string>& committed);

// True when the plan froze `path` (as a protected input, else as a source)
// with exactly the snapshot `current`.
bool MatchesPlannedSnapshot(const sw::IconExplorerExportPlan& plan, const std::filesystem::path& path,
                            const SourceSnapshot& current);

struct CommitServices {
    std::function<bool()> cancelRequested;
    sw::IconExplorerExportHooks exportHooks;
    // Engine workers that render outputs ahead; 0 means one per core.
    unsigned renderWorkers = 0;
    // What the transform hook reads besides each copy (see CopyHookContext).
    const std::string* auxiliary = nullptr;
    const swstyles::ElementStyle* style = nullptr;
    const std::vector<sw::Colour>* palette = nullptr;
    // The inputs the review proved renderable (see ProvenSource), or null.
    const ProvenSources* proven = nullptr;
};

void CommitOutputs(const CommandLine& line, const CommitServices& services, const InputSet& inputs,
                   const sw::IconExplorerExportRequest& request, nlohmann::json& envelope);

}  // namespace swcli

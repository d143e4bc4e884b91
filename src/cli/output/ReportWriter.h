// The --report file: the job's result, pretty-printed, written last through a
// staged save inside the folder held since the reservation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/output/OutputDestinations.h"

namespace swcli {

using ReportGate = std::function<bool(const ReportReservation&)>;

// Does nothing unless the reservation is reserved. Otherwise writes the
// envelope (with "report"."written" true) unless `gate` answers false or the
// reservation no longer holds; a report that is not written turns the job
// "failed" with "cli.report.write_failed" (exit code 11), outputs untouched.
void WriteReport(const ReportReservation& reservation, const InputSet& inputs,
                 const std::vector<sw::IconExplorerExportDestination>& destinations, const ReportGate& gate,
                 nlohmann::json& envelope);

// The envelope as the report holds it: two-space indentation, members in
// key order, UTF-8 (bad bytes as U+FFFD), one final line feed.
std::string SerializeReport(const nlohmann::json& envelope);

// The staged save relative to the held folder: a new temporary file beside
// the report (named as sw::SaveTemporaryName names it), flushed, then renamed
// over it (with a baseline) or into place without replacing (without).
// `beforeCommit` may throw to abort; the temporary file never survives.
bool SaveReportInFolder(const swplatform::ScopedFileHandle& folder, const std::string& name, const std::string& bytes,
                        const sw::DiskBaseline* baseline, std::string& error,
                        const std::function<void()>& beforeCommit);

// Called once the temporary report is written and closed, before the last
// checks and the rename. For tests that change the tree at that moment.
using ReportSaveHook = void (*)(const std::filesystem::path& reportPath);
void SetReportSaveHookForTesting(ReportSaveHook hook);

}  // namespace swcli

// Staging folders that an export left behind when its process died (a kill,
// a crash, a power cut) before it could roll back or clean up. Each holds
// the recovery journal and the files it names, and only the journal and
// those files tell what the dead run had already changed; a later run into
// the same output folder puts the destinations back through them.
//
// Callers may rely on:
// - only folders named like a staging folder, directly inside the output
//   folder, owned by this user and private to it, whose process no longer
//   runs, are touched; a live export's folder is never looked into;
// - a destination is changed only when it lies strictly inside the output
//   folder, is reached without following a link, is none of the protected
//   files, and holds exactly what the journal says the dead run left there;
//   one that someone changed since keeps the change, and its former file
//   takes a free visible name beside it ("<stem> (before export)<ext>");
// - anything else keeps the folder whole, as the dead run left it, and is
//   reported with the reason;
// - every folder found is named in the diagnostics: recovered, removed,
//   kept, or (report only) found.
#pragma once

#include <filesystem>
#include <vector>

#include "batch/engine/export/ExportRecords.h"

namespace sw {

struct IconExplorerExportRecoveryResult {
    std::vector<IconExplorerExportDiagnostic> diagnostics;
    std::vector<std::filesystem::path> cleared;   // staging folders removed
    std::vector<std::filesystem::path> retained;  // staging folders kept for the user
};

// A dead run that had started replacing destinations is rolled back: each
// destination gets its former file again (or is removed when it did not
// exist). A run that had finished committing only lost its clean-up: its
// outputs stay and the backups go. A run that never touched a destination
// leaves only staged files, which go. With `reportOnly` nothing is changed
// and each folder found is reported as a warning.
IconExplorerExportRecoveryResult RecoverInterruptedExports(const std::filesystem::path& outputFolder,
                                                           const std::vector<std::filesystem::path>& protectedFiles,
                                                           bool reportOnly);

// What every batch that writes into an output folder runs before it plans:
// the dead runs there are put right (only reported with `reportOnly`, for a
// dry run or a preview); the request's sources, hidden selection and badges
// are the protected files.
IconExplorerExportRecoveryResult RecoverBeforeExportPlan(const IconExplorerExportRequest& request, bool reportOnly);

// A record, in a folder of the program's own (`recordsFolder`), of an export
// under way into `outputFolder`, so that the next start finds an export that
// was killed wherever its outputs were going. Removed when the run ends
// (ExportRunRecord's destructor); an empty record path when it could not be
// written (the export goes on: the next export into the folder recovers it).
class ExportRunRecord {
public:
    ExportRunRecord(const std::filesystem::path& recordsFolder, const std::filesystem::path& outputFolder);
    ~ExportRunRecord();
    ExportRunRecord(const ExportRunRecord&) = delete;
    ExportRunRecord& operator=(const ExportRunRecord&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Recovers the output folder of every record whose process has ended (as
// RecoverInterruptedExports, nothing protected beyond its own checks), then
// removes the record; a record of a running process is left alone.
IconExplorerExportRecoveryResult RecoverRecordedExports(const std::filesystem::path& recordsFolder);

}  // namespace sw

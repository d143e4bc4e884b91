// The callbacks handed from the program's entry through the run to every
// step that can be interrupted or observed. Empty callbacks mean: never
// cancelled, nothing to observe.
#pragma once

#include <functional>

#include "batch/engine/export/ExportRecords.h"

namespace swcli {

struct ReportReservation;  // the reserved --report destination, with the report writer

struct ExecutionHooks {
    // True once the user interrupted the run; steps poll it at safe points
    // and end with "cli.cancelled" (exit code 8).
    std::function<bool()> cancelRequested;
    // Called once after inputs and named files are read, before routing.
    std::function<void()> afterInputsResolved;
    // Asked before the report is written; false leaves it unwritten.
    std::function<bool(const ReportReservation&)> beforeReportWrite;
    // Handed unchanged to the export engine of a writing operation: its
    // failure points and progress.
    sw::IconExplorerExportHooks exportHooks;

    bool Cancelled() const { return cancelRequested && cancelRequested(); }
};

// Installs the SIGINT/SIGTERM handling of the program's entry; false when
// the system refused it.
bool InstallInterruptHandling();

// The hooks the entry passes: only the cancellation query, reading the flag
// that the interrupt handler raises.
ExecutionHooks MakeEntryHooks();

}  // namespace swcli
